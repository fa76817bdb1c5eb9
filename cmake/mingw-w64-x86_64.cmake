# Cross-compiling the Windows program (64-bit, GUI subsystem) on Debian with mingw-w64's posix
# thread model (std::thread and std::mutex need it). The runtime is linked statically, so the
# executables need no libstdc++, libgcc or winpthread DLL beside them.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_SYSTEM_VERSION 10.0)

set(TARNWICK_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${TARNWICK_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TARNWICK_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${TARNWICK_MINGW_TRIPLE}-windres)
set(CMAKE_DLLTOOL ${TARNWICK_MINGW_TRIPLE}-dlltool)

# Only mingw's own folders are searched for libraries and headers; the build machine's
# /usr/include would bring glibc headers along (see cmake/windows.cmake for the header-only
# dependencies taken from it one folder at a time).
set(CMAKE_FIND_ROOT_PATH /usr/${TARNWICK_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The GUI subsystem and the wide-character entry point (-mwindows -municode) are set per program
# by tarnwick_windows_program() in cmake/windows.cmake; test programs stay console programs.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
