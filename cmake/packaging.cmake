# How the program is shipped.
#   Linux:   a Debian package through CPack:   cmake --build --preset release --target package
#   Windows: an NSIS installer through makensis: cmake --build --preset windows --target installer
# Either way the packed executable is a copy stamped with its bundle kind (deb or nsis) by
# tarnwick_stamp_bundle_kind; the executable in the build folder stays unstamped.

set(TARNWICK_PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging)
set(TARNWICK_APP_ID "com.tarnwick.desktop")
set(TARNWICK_ICON_SIZES 16 24 32 48 64 256)

# The Start-menu shortcut writer of the Windows installer; its link-file builder is portable, so
# the unit tests read its output on every platform.
add_library(tarnwick_shell_link STATIC ${TARNWICK_PACKAGING_DIR}/windows/shell_link.cpp)
target_include_directories(tarnwick_shell_link PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(tarnwick_shell_link PRIVATE tarnwick_warnings)

# The stamping tool as a program of the build machine. Built natively it is the tools target;
# in a cross build (mingw on Linux) the tools target is a Windows program, so the two sources it
# needs are compiled once more with the build machine's compiler.
if(CMAKE_CROSSCOMPILING)
  find_program(TARNWICK_HOST_CXX NAMES c++ g++ clang++ REQUIRED NO_CMAKE_FIND_ROOT_PATH)
  set(TARNWICK_HOST_STAMP ${CMAKE_BINARY_DIR}/host/tarnwick_stamp_bundle_kind)
  add_custom_command(
    OUTPUT ${TARNWICK_HOST_STAMP}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/host
    COMMAND ${TARNWICK_HOST_CXX} -std=c++20 -O1 -I${PROJECT_SOURCE_DIR} -o ${TARNWICK_HOST_STAMP}
            ${PROJECT_SOURCE_DIR}/tools/stamp_bundle_kind.cpp
            ${PROJECT_SOURCE_DIR}/shell/modules/bundle_marker.cpp
            ${PROJECT_SOURCE_DIR}/base/utf8_path.cpp
    DEPENDS ${PROJECT_SOURCE_DIR}/tools/stamp_bundle_kind.cpp
            ${PROJECT_SOURCE_DIR}/shell/modules/bundle_marker.cpp
            ${PROJECT_SOURCE_DIR}/base/utf8_path.cpp
            ${PROJECT_SOURCE_DIR}/shell/modules/bundle_marker.h
    COMMENT "Building the bundle-kind stamping tool for the build machine"
    VERBATIM)
  add_custom_target(tarnwick_host_stamp DEPENDS ${TARNWICK_HOST_STAMP})
else()
  set(TARNWICK_HOST_STAMP $<TARGET_FILE:tarnwick_stamp_bundle_kind>)
  add_custom_target(tarnwick_host_stamp DEPENDS tarnwick_stamp_bundle_kind)
endif()

if(WIN32 AND NOT TARGET tarnwick)
  return()  # no program to pack yet
elseif(WIN32)
  # ---- Windows: NSIS installer ---------------------------------------------------------------
  # The shortcut writer runs inside the installer (extracted to its temporary folder), so the
  # installer needs no NSIS plug-in.
  add_executable(tarnwick_make_shortcut ${TARNWICK_PACKAGING_DIR}/windows/make_shortcut.cpp)
  target_link_libraries(tarnwick_make_shortcut PRIVATE tarnwick_shell_link tarnwick_warnings)
  # A GUI program (no console window flashes up during the install), with no DLL of its own.
  target_link_options(tarnwick_make_shortcut PRIVATE -municode -mwindows -static)

  find_program(TARNWICK_MAKENSIS makensis NO_CMAKE_FIND_ROOT_PATH)
  find_program(TARNWICK_ICOTOOL icotool NO_CMAKE_FIND_ROOT_PATH)
  set(TARNWICK_INSTALLER ${CMAKE_BINARY_DIR}/Tarnwick-${PROJECT_VERSION}-setup.exe)
  set(TARNWICK_INSTALLER_STAGE ${CMAKE_BINARY_DIR}/installer-stage)
  # The loader from the WebView2 SDK's NuGet package (cmake/windows.cmake).
  set(TARNWICK_WEBVIEW2_LOADER "${TARNWICK_WEBVIEW2_LOADER_DLL}")

  # Signing (off by default): tarnwick.exe, the uninstaller and the setup program are signed with
  # osslsigncode by packaging/windows/sign_file.sh, which reads the certificate, its password and
  # the timestamp server from the environment when the installer is built.
  option(TARNWICK_SIGN "Sign the Windows programs (certificate from TARNWICK_SIGN_PKCS12)" OFF)
  # Microsoft's WebView2 bootstrapper (MicrosoftEdgeWebview2Setup.exe), carried by the setup program
  # and run when the runtime is missing. It cannot be fetched by this build: give its path.
  set(TARNWICK_WEBVIEW2_BOOTSTRAPPER "" CACHE FILEPATH
      "MicrosoftEdgeWebview2Setup.exe for the installer to carry (empty: none)")

  set(sign_steps)
  set(nsis_options)
  if(TARNWICK_SIGN)
    find_program(TARNWICK_OSSLSIGNCODE osslsigncode NO_CMAKE_FIND_ROOT_PATH REQUIRED)
    set(sign_command bash ${TARNWICK_PACKAGING_DIR}/windows/sign_file.sh)
    set(sign_steps COMMAND ${sign_command} ${TARNWICK_INSTALLER_STAGE}/tarnwick.exe)
    list(APPEND nsis_options "-DSIGN_COMMAND=bash ${TARNWICK_PACKAGING_DIR}/windows/sign_file.sh")
  endif()
  if(TARNWICK_WEBVIEW2_BOOTSTRAPPER)
    list(APPEND nsis_options "-DWEBVIEW2_BOOTSTRAPPER=${TARNWICK_WEBVIEW2_BOOTSTRAPPER}")
  endif()

  set(TARNWICK_INSTALLER_READY OFF)
  if(TARNWICK_MAKENSIS AND TARNWICK_ICOTOOL AND TARNWICK_WEBVIEW2_FOUND)
    set(TARNWICK_INSTALLER_READY ON)
    set(icon_images)
    foreach(size IN LISTS TARNWICK_ICON_SIZES)
      if(size EQUAL 256)
        list(APPEND icon_images --raw=${PROJECT_SOURCE_DIR}/icons/${size}x${size}.png)
      else()
        list(APPEND icon_images ${PROJECT_SOURCE_DIR}/icons/${size}x${size}.png)
      endif()
    endforeach()
    # The packed tarnwick.exe is a stripped copy; its debug information stays in the build folder
    # (tarnwick.exe.debug beside the built program) and the copy links to it. Then it is stamped
    # and, last (a signature covers every byte), signed.
    set(staged_exe ${TARNWICK_INSTALLER_STAGE}/tarnwick.exe)
    # A release build keeps the symbols beside the program when it links (src/CMakeLists.txt)
    # and is stripped already; reading them again from it would overwrite them with nothing.
    set(keep_debug_step)
    if(NOT CMAKE_BUILD_TYPE STREQUAL "Release")
      set(keep_debug_step COMMAND ${CMAKE_OBJCOPY} --only-keep-debug $<TARGET_FILE:tarnwick>
                          $<TARGET_FILE:tarnwick>.debug)
    endif()
    add_custom_command(
      OUTPUT ${TARNWICK_INSTALLER}
      COMMAND ${CMAKE_COMMAND} -E rm -rf ${TARNWICK_INSTALLER_STAGE}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${TARNWICK_INSTALLER_STAGE}
      ${keep_debug_step}
      COMMAND ${CMAKE_STRIP} --strip-all -o ${staged_exe} $<TARGET_FILE:tarnwick>
      COMMAND ${CMAKE_OBJCOPY} --add-gnu-debuglink=$<TARGET_FILE:tarnwick>.debug ${staged_exe}
      COMMAND ${CMAKE_COMMAND} -E copy ${TARNWICK_WEBVIEW2_LOADER} ${TARNWICK_INSTALLER_STAGE}/WebView2Loader.dll
      COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:tarnwick_make_shortcut>
              ${TARNWICK_INSTALLER_STAGE}/make_shortcut.exe
      COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/icons/256x256.png
              ${TARNWICK_INSTALLER_STAGE}/tarnwick.png
      COMMAND ${TARNWICK_ICOTOOL} -c -o ${TARNWICK_INSTALLER_STAGE}/tarnwick.ico ${icon_images}
      COMMAND ${TARNWICK_HOST_STAMP} ${staged_exe} nsis
      ${sign_steps}
      COMMAND ${TARNWICK_MAKENSIS} -V2 -INPUTCHARSET UTF8 -DVERSION=${PROJECT_VERSION}
              -DAPP_ID=${TARNWICK_APP_ID} -DSTAGE=${TARNWICK_INSTALLER_STAGE}
              -DOUTFILE=${TARNWICK_INSTALLER} ${nsis_options} ${TARNWICK_PACKAGING_DIR}/windows/tarnwick.nsi
      DEPENDS tarnwick tarnwick_make_shortcut tarnwick_host_stamp ${TARNWICK_WEBVIEW2_LOADER}
              ${TARNWICK_PACKAGING_DIR}/windows/tarnwick.nsi ${TARNWICK_PACKAGING_DIR}/windows/sign_file.sh
              ${TARNWICK_PACKAGING_DIR}/windows/wizard.bmp
              ${PROJECT_SOURCE_DIR}/icons/256x256.png
      COMMENT "Building ${TARNWICK_INSTALLER}"
      VERBATIM)
    # With the tests on, every build makes the installer: its check under Wine installs it.
    if(TARNWICK_TESTS)
      add_custom_target(installer ALL DEPENDS ${TARNWICK_INSTALLER})
    else()
      add_custom_target(installer DEPENDS ${TARNWICK_INSTALLER})
    endif()
  else()
    add_custom_target(installer
      COMMAND ${CMAKE_COMMAND} -E echo
              "The installer needs makensis, icotool and the WebView2 SDK: run scripts/install-deps"
      COMMAND ${CMAKE_COMMAND} -E false)
  endif()
  return()
endif()

# ---- Linux: Debian package ---------------------------------------------------------------------
include(GNUInstallDirs)
install(TARGETS tarnwick RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${TARNWICK_PACKAGING_DIR}/linux/${TARNWICK_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(size IN LISTS TARNWICK_ICON_SIZES)
  install(FILES ${PROJECT_SOURCE_DIR}/icons/${size}x${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME ${TARNWICK_APP_ID}.png)
endforeach()

# The package's documents: the copyright statement as it is and the changelog packed with
# gzip -9n (no file name or time inside, so the same changelog always packs to the same bytes).
# The version has no Debian revision (a native package), so the changelog is changelog.gz.
set(TARNWICK_DEB_CHANGELOG ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${TARNWICK_PACKAGING_DIR}/linux/changelog)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/packaging)
execute_process(COMMAND gzip -9n -c ${TARNWICK_PACKAGING_DIR}/linux/changelog
                OUTPUT_FILE ${TARNWICK_DEB_CHANGELOG} RESULT_VARIABLE changelog_status)
if(NOT changelog_status EQUAL 0)
  message(FATAL_ERROR "gzip could not pack ${TARNWICK_PACKAGING_DIR}/linux/changelog")
endif()
install(FILES ${TARNWICK_PACKAGING_DIR}/linux/copyright ${TARNWICK_DEB_CHANGELOG}
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tarnwick)
# The manual page, packed the same way.
set(TARNWICK_DEB_MANPAGE ${CMAKE_BINARY_DIR}/packaging/tarnwick.1.gz)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${TARNWICK_PACKAGING_DIR}/linux/tarnwick.1)
execute_process(COMMAND gzip -9n -c ${TARNWICK_PACKAGING_DIR}/linux/tarnwick.1
                OUTPUT_FILE ${TARNWICK_DEB_MANPAGE} RESULT_VARIABLE manpage_status)
if(NOT manpage_status EQUAL 0)
  message(FATAL_ERROR "gzip could not pack ${TARNWICK_PACKAGING_DIR}/linux/tarnwick.1")
endif()
install(FILES ${TARNWICK_DEB_MANPAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# Run by CPack on its staging folder, after the install step (which strips the copy) and before
# packing. The debug information of the built executable is kept beside it in the build folder as
# tarnwick.debug, and the packed copy names that file (a debugger finds it through the link).
find_program(TARNWICK_OBJCOPY NAMES objcopy REQUIRED)
file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/packaging/stamp_deb.cmake CONTENT "\
# Stamps the staged executable of the Debian package with the bundle kind deb and links it to the
# debug information kept in the build folder.
file(GLOB_RECURSE staged \"\${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/${CMAKE_INSTALL_BINDIR}/tarnwick\")
list(LENGTH staged count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR \"expected one staged tarnwick under \${CPACK_TEMPORARY_INSTALL_DIRECTORY}, found: \${staged}\")
endif()
execute_process(COMMAND \"${TARNWICK_HOST_STAMP}\" \${staged} deb RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR \"stamping \${staged} failed\")
endif()
set(debug_file \"$<TARGET_FILE:tarnwick>.debug\")
execute_process(COMMAND \"${TARNWICK_OBJCOPY}\" --only-keep-debug \"$<TARGET_FILE:tarnwick>\" \${debug_file}
                RESULT_VARIABLE status)
if(status EQUAL 0)
  execute_process(COMMAND \"${TARNWICK_OBJCOPY}\" --add-gnu-debuglink=\${debug_file} \${staged}
                  RESULT_VARIABLE status)
endif()
if(NOT status EQUAL 0)
  message(FATAL_ERROR \"keeping the debug information of \${staged} in \${debug_file} failed\")
endif()
")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tarnwick)
set(CPACK_PACKAGE_VENDOR tarnwick)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
# The synopsis does not start with the package's name, and the extended description is wrapped
# (Debian's rules, which lintian checks).
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Taiwan stock price alerts on the desktop (鷺影 台股到價提醒)")
set(CPACK_PACKAGE_DESCRIPTION
    "The desktop edition of the Tarnwick web service, which alerts Taiwan-stock\n\
investors when prices reach their levels: a main window, an always-on-top\n\
mini quote board, a tray icon and desktop notifications.")
set(CPACK_PACKAGE_CONTACT "Tarnwick <desktop@tarnwick.tw>")
set(CPACK_STRIP_FILES ON)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_BINARY_DIR}/packaging/stamp_deb.cmake)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The pages are Chinese: without a CJK font they show boxes.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS fonts-noto-cjk)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://tarnwick.tw")
include(CPack)
