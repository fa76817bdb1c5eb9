# Dependencies and helpers of the Windows build (cross-compiled with mingw-w64, see
# cmake/mingw-w64-x86_64.cmake). Included by the top-level CMakeLists.txt when WIN32, in place of
# the Linux packages' find_package calls; it provides the same target names.

# Wide-character Windows API; Windows 10 is the oldest system the program supports.
add_compile_definitions(UNICODE _UNICODE WINVER=0x0A00 _WIN32_WINNT=0x0A00)

# --- header-only libraries from the build machine ---------------------------------------------
# Debian's nlohmann-json, asio and ICU headers are plain C/C++ and serve the Windows build as well,
# but /usr/include cannot be on mingw's include path (glibc's headers would shadow mingw's). A folder
# in the build tree links to just these.
set(TARNWICK_HOST_INCLUDE_DIR "/usr/include" CACHE PATH
    "Folder holding the nlohmann, asio and unicode (ICU) header folders of the build machine")
set(TARNWICK_SHIM_INCLUDE_DIR ${CMAKE_BINARY_DIR}/host-headers)
file(MAKE_DIRECTORY ${TARNWICK_SHIM_INCLUDE_DIR})
foreach(entry nlohmann asio asio.hpp unicode)
  if(NOT EXISTS ${TARNWICK_HOST_INCLUDE_DIR}/${entry})
    message(FATAL_ERROR "${TARNWICK_HOST_INCLUDE_DIR}/${entry} is missing: run scripts/install-deps")
  endif()
  file(CREATE_LINK ${TARNWICK_HOST_INCLUDE_DIR}/${entry} ${TARNWICK_SHIM_INCLUDE_DIR}/${entry}
       SYMBOLIC COPY_ON_ERROR)
endforeach()

add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${TARNWICK_SHIM_INCLUDE_DIR})
set(ASIO_INCLUDE_DIR ${TARNWICK_SHIM_INCLUDE_DIR})

# --- ICU: the system's icu.dll (Windows 10 1903 and later) ------------------------------------
# icu.dll exports ICU's C API under unversioned names and no C++ API. The executable does not
# import it: platform/win32/system_icu.cpp loads it from the system folder while the program
# starts and jumps through a pointer for each function of cmake/windows/icu.def, the list of
# exactly the functions the program calls (a function missing there fails the link). Where
# icu.dll is missing, the program can then say which Windows it needs.
set(TARNWICK_ICU_DEF ${PROJECT_SOURCE_DIR}/cmake/windows/icu.def)
file(STRINGS ${TARNWICK_ICU_DEF} icu_def_lines)
set(icu_functions "")
set(icu_in_exports FALSE)
foreach(line IN LISTS icu_def_lines)
  if(line STREQUAL "EXPORTS")
    set(icu_in_exports TRUE)
  elseif(icu_in_exports AND line MATCHES "^[A-Za-z_][A-Za-z0-9_]*$")
    string(APPEND icu_functions "TARNWICK_ICU_FUNCTION(${line})\n")
  endif()
endforeach()
set(TARNWICK_ICU_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated/system_icu)
file(CONFIGURE OUTPUT ${TARNWICK_ICU_GENERATED_DIR}/system_icu_functions.inc
     CONTENT "${icu_functions}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${TARNWICK_ICU_DEF})
add_library(tarnwick_icu STATIC ${PROJECT_SOURCE_DIR}/platform/win32/system_icu.cpp)
target_include_directories(tarnwick_icu PRIVATE ${PROJECT_SOURCE_DIR} ${TARNWICK_ICU_GENERATED_DIR})
target_compile_definitions(tarnwick_icu PRIVATE UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX
                           _WIN32_WINNT=0x0A00 WINVER=0x0A00)
# The system's words for a failed load come from platform/win32/support, which needs nothing else.
target_link_libraries(tarnwick_icu PRIVATE tarnwick_win32_support tarnwick_warnings)
target_include_directories(tarnwick_icu SYSTEM INTERFACE ${TARNWICK_SHIM_INCLUDE_DIR})
# Unversioned names, and the headers' C API only.
target_compile_definitions(tarnwick_icu INTERFACE U_DISABLE_RENAMING=1 U_SHOW_CPLUSPLUS_API=0)
add_library(ICU::uc ALIAS tarnwick_icu)
add_library(ICU::i18n ALIAS tarnwick_icu)

# --- WebView2 SDK from NuGet -------------------------------------------------------------------
# Restored by scripts/install-deps (cmake/windows/nuget-packages.csproj, which pins the version)
# into the NuGet cache; only its headers and the loader DLL are used. The loader is loaded at run time
# with LoadLibraryW, so nothing links against it.
set(TARNWICK_NUGET_PROJECT ${PROJECT_SOURCE_DIR}/cmake/windows/nuget-packages.csproj)
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${TARNWICK_NUGET_PROJECT})
# The cached folder of the NuGet package `name` at the version the restore project pins.
function(tarnwick_nuget_package_dir name out_var)
  file(STRINGS ${TARNWICK_NUGET_PROJECT} reference REGEX "Include=\"${name}\" Version=")
  string(REGEX REPLACE ".*Version=\"([^\"]+)\".*" "\\1" version "${reference}")
  set(packages "$ENV{NUGET_PACKAGES}")
  if(packages STREQUAL "")
    set(packages "$ENV{HOME}/.nuget/packages")
  endif()
  string(TOLOWER "${name}" folder)
  set(${out_var} "${packages}/${folder}/${version}" PARENT_SCOPE)
endfunction()

tarnwick_nuget_package_dir(Microsoft.Web.WebView2 webview2_dir)
set(TARNWICK_WEBVIEW2_SDK_DIR "${webview2_dir}"
    CACHE PATH "The restored NuGet package Microsoft.Web.WebView2 (its build/native folder is used)")
set(TARNWICK_WEBVIEW2_INCLUDE_DIR ${TARNWICK_WEBVIEW2_SDK_DIR}/build/native/include)
set(TARNWICK_WEBVIEW2_LOADER_DLL ${TARNWICK_WEBVIEW2_SDK_DIR}/build/native/x64/WebView2Loader.dll)
if(EXISTS ${TARNWICK_WEBVIEW2_INCLUDE_DIR}/WebView2.h
   AND EXISTS ${TARNWICK_WEBVIEW2_INCLUDE_DIR}/WebView2EnvironmentOptions.h
   AND EXISTS ${TARNWICK_WEBVIEW2_LOADER_DLL})
  set(TARNWICK_WEBVIEW2_FOUND TRUE)
  add_library(tarnwick_webview2_sdk INTERFACE)
  target_include_directories(tarnwick_webview2_sdk SYSTEM INTERFACE ${TARNWICK_WEBVIEW2_INCLUDE_DIR})
  # WebView2.h includes "EventToken.h"; mingw spells that header in lower case, and this build
  # machine's file names are case-sensitive.
  set(case_folder ${CMAKE_BINARY_DIR}/webview2-case)
  file(WRITE ${case_folder}/EventToken.h.new "#pragma once\n#include <eventtoken.h>\n")
  file(COPY_FILE ${case_folder}/EventToken.h.new ${case_folder}/EventToken.h ONLY_IF_DIFFERENT)
  target_include_directories(tarnwick_webview2_sdk SYSTEM INTERFACE ${case_folder})
  # The runtime version these headers describe, which environments ask for as the oldest they
  # work with (the SDK's own options helper needs a COM library mingw lacks, so we read it here).
  file(STRINGS ${TARNWICK_WEBVIEW2_INCLUDE_DIR}/WebView2EnvironmentOptions.h target_version_line
       REGEX "#define CORE_WEBVIEW_TARGET_PRODUCT_VERSION ")
  string(REGEX REPLACE ".*L\"([0-9.]+)\".*" "\\1" target_version "${target_version_line}")
  target_compile_definitions(tarnwick_webview2_sdk INTERFACE
                             TARNWICK_WEBVIEW2_TARGET_VERSION=L\"${target_version}\")
else()
  set(TARNWICK_WEBVIEW2_FOUND FALSE)
  message(WARNING "WebView2 SDK not found at ${TARNWICK_WEBVIEW2_SDK_DIR}: run scripts/install-deps "
                  "or set TARNWICK_WEBVIEW2_SDK_DIR")
endif()

# --- executables -------------------------------------------------------------------------------
# The program's resources: version block, icon group and manifest (resources/tarnwick.rc.in).
set(TARNWICK_ICON_FILES 32x32 16x16 24x24 48x48 64x64 256x256)
list(TRANSFORM TARNWICK_ICON_FILES PREPEND ${PROJECT_SOURCE_DIR}/icons/)
list(TRANSFORM TARNWICK_ICON_FILES APPEND .png)
set(TARNWICK_RC_FILE ${CMAKE_BINARY_DIR}/generated/resources/tarnwick.rc)
include(${PROJECT_SOURCE_DIR}/cmake/windows/resources.cmake)

# A GUI program (no console window) with a wide-character entry point, the program's resources,
# and the WebView2 loader copied beside it.
function(tarnwick_windows_program target)
  target_link_options(${target} PRIVATE -mwindows -municode)
  # The product lands at the top of the build folder, with the loader beside it.
  if(target STREQUAL "tarnwick")
    set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
  endif()
  target_sources(${target} PRIVATE ${TARNWICK_RC_FILE})
  if(TARNWICK_WEBVIEW2_FOUND)
    add_custom_command(TARGET ${target} POST_BUILD
      COMMAND ${CMAKE_COMMAND} -E copy_if_different ${TARNWICK_WEBVIEW2_LOADER_DLL}
              $<TARGET_FILE_DIR:${target}>/WebView2Loader.dll
      VERBATIM)
  endif()
endfunction()
