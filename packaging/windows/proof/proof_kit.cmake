# The Windows proof kit: Tarnwick-proof-<version>.zip, which proves on a real Windows machine what
# Wine cannot (the WebView2 routes, cookies, frames, the offline page, toasts, scale). It holds
# tarnwick.exe built for the stand-in's loopback origin, WebView2Loader.dll, the stand-in service
# cross-built for Windows with its pages, the kit's checker tarnwick-proof.exe, prove.ps1 and
# kit.json (version, origin and port). One command:
#   cmake --preset windows && cmake --build --preset windows --target proof-kit
if(NOT WIN32)
  return()
endif()

set(TARNWICK_PROOF_DIR ${PROJECT_SOURCE_DIR}/packaging/windows/proof)
set(TARNWICK_STANDIN_DIR ${PROJECT_SOURCE_DIR}/examples/service)

# ---- the stand-in service, for Windows ---------------------------------------------------------
# cpp-httplib is one header upstream; Debian's is split from its Linux library, so the same
# version's full header comes from Debian's source package (scripts/install-deps unpacks it in
# the user's cache folder).
if(DEFINED ENV{XDG_CACHE_HOME})
  set(TARNWICK_HTTPLIB_DEFAULT_DIR "$ENV{XDG_CACHE_HOME}/tarnwick/cpp-httplib")
else()
  set(TARNWICK_HTTPLIB_DEFAULT_DIR "$ENV{HOME}/.cache/tarnwick/cpp-httplib")
endif()
set(TARNWICK_HTTPLIB_DIR "${TARNWICK_HTTPLIB_DEFAULT_DIR}" CACHE PATH
    "Folder holding cpp-httplib's full httplib.h, for the stand-in's Windows build")
set(TARNWICK_PROOF_HEADERS ${CMAKE_BINARY_DIR}/proof-httplib)
if(NOT EXISTS ${TARNWICK_HTTPLIB_DIR}/httplib.h)
  message(STATUS "proof kit: ${TARNWICK_HTTPLIB_DIR}/httplib.h is missing (scripts/install-deps "
                 "fetches it): no kit")
  add_custom_target(proof-kit
    COMMAND ${CMAKE_COMMAND} -E echo
            "The proof kit needs cpp-httplib's full header: run scripts/install-deps"
    COMMAND ${CMAKE_COMMAND} -E false)
  return()
endif()
# A copy, not a link: a compiler cache that follows links would take the header for the file it
# pointed at before.
configure_file(${TARNWICK_HTTPLIB_DIR}/httplib.h ${TARNWICK_PROOF_HEADERS}/httplib.h COPYONLY)

add_library(tarnwick_proof_standin_lib STATIC
  ${TARNWICK_STANDIN_DIR}/alert_store.cpp ${TARNWICK_STANDIN_DIR}/conformance_run.cpp
  ${TARNWICK_STANDIN_DIR}/page_overrides.cpp ${TARNWICK_STANDIN_DIR}/report_log.cpp
  ${TARNWICK_STANDIN_DIR}/site_files.cpp ${TARNWICK_STANDIN_DIR}/standin_options.cpp)
target_include_directories(tarnwick_proof_standin_lib PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(tarnwick_proof_standin_lib PUBLIC nlohmann_json::nlohmann_json
                      PRIVATE tarnwick_warnings)

add_executable(tarnwick_standin ${TARNWICK_STANDIN_DIR}/server.cpp
                                ${TARNWICK_STANDIN_DIR}/stop_request_win.cpp)
target_include_directories(tarnwick_standin SYSTEM PRIVATE ${TARNWICK_PROOF_HEADERS})
target_link_libraries(tarnwick_standin PRIVATE tarnwick_proof_standin_lib ws2_32
                      tarnwick_warnings)
# Beside the pages in the kit: prove.ps1 names the folder with --root.
target_compile_definitions(tarnwick_standin PRIVATE TARNWICK_STANDIN_SITE_DIR="site")

# ---- the kit's checker -------------------------------------------------------------------------
add_executable(tarnwick_proof ${TARNWICK_PROOF_DIR}/proof_check.cpp)
set_target_properties(tarnwick_proof PROPERTIES OUTPUT_NAME tarnwick-proof)
target_link_libraries(tarnwick_proof PRIVATE tarnwick_platform_win32 dwmapi tarnwick_warnings)
target_link_options(tarnwick_proof PRIVATE -municode)

# ---- the program, built for the stand-in -------------------------------------------------------
# The service origin is compiled in (config/build_settings.h.in): the kit's copy of the program
# is linked from the same libraries, with the four files that read the origin compiled once more
# against a build_settings.h naming the stand-in. Its objects come first on the link line, so the
# libraries' own copies of those files are never taken. The port is the build's own when it is
# built for a loopback stand-in, 47615 otherwise.
set(TARNWICK_PROOF_PORT 47615)
if(TARNWICK_SERVICE_ORIGIN MATCHES "^http://127\\.0\\.0\\.1:([0-9]+)$")
  set(TARNWICK_PROOF_PORT ${CMAKE_MATCH_1})
endif()
set(TARNWICK_PROOF_ORIGIN http://127.0.0.1:${TARNWICK_PROOF_PORT})
set(proof_generated ${CMAKE_BINARY_DIR}/generated/proof)
block(SCOPE_FOR VARIABLES)
  set(TARNWICK_SERVICE_ORIGIN ${TARNWICK_PROOF_ORIGIN})
  configure_file(${PROJECT_SOURCE_DIR}/config/build_settings.h.in
                 ${proof_generated}/include/tarnwick/build_settings.h @ONLY)
endblock()
add_library(tarnwick_proof_origin OBJECT
  ${PROJECT_SOURCE_DIR}/config/application_context.cpp
  ${PROJECT_SOURCE_DIR}/shell/modules/app_module.cpp
  ${PROJECT_SOURCE_DIR}/src/command_line.cpp
  ${PROJECT_SOURCE_DIR}/src/mini_window.cpp)
target_include_directories(tarnwick_proof_origin BEFORE PRIVATE ${proof_generated}/include)
target_link_libraries(tarnwick_proof_origin PRIVATE tarnwick_core tarnwick_warnings)
add_executable(tarnwick_proof_program ${PROJECT_SOURCE_DIR}/src/main.cpp
                                      $<TARGET_OBJECTS:tarnwick_proof_origin>)
target_link_libraries(tarnwick_proof_program PRIVATE tarnwick_app
                      tarnwick_platform_${TARNWICK_BACKEND} tarnwick_warnings)
target_compile_definitions(tarnwick_proof_program PRIVATE TARNWICK_HAS_BACKEND=1)
set_target_properties(tarnwick_proof_program PROPERTIES OUTPUT_NAME tarnwick
                      RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/proof-program)
tarnwick_windows_program(tarnwick_proof_program)
add_custom_command(TARGET tarnwick_proof_program POST_BUILD
  COMMAND ${CMAKE_OBJCOPY} --strip-all $<TARGET_FILE:tarnwick_proof_program>
  VERBATIM)

# ---- the zip -----------------------------------------------------------------------------------
set(TARNWICK_PROOF_NAME Tarnwick-proof-${PROJECT_VERSION})
set(TARNWICK_PROOF_ZIP ${CMAKE_BINARY_DIR}/${TARNWICK_PROOF_NAME}.zip)
set(TARNWICK_PROOF_STAGE ${CMAKE_BINARY_DIR}/proof-stage)
file(GLOB_RECURSE TARNWICK_PROOF_SITE_FILES CONFIGURE_DEPENDS ${TARNWICK_STANDIN_DIR}/site/*)
file(CONFIGURE OUTPUT ${proof_generated}/kit.json CONTENT
"{\"version\": \"${PROJECT_VERSION}\", \"origin\": \"${TARNWICK_PROOF_ORIGIN}\", \"port\": ${TARNWICK_PROOF_PORT}, \"appId\": \"com.tarnwick.desktop\"}\n")

if(NOT TARNWICK_WEBVIEW2_FOUND)
  add_custom_target(proof-kit
    COMMAND ${CMAKE_COMMAND} -E echo "The proof kit needs the WebView2 SDK: run scripts/install-deps"
    COMMAND ${CMAKE_COMMAND} -E false)
  return()
endif()

add_custom_command(
  OUTPUT ${TARNWICK_PROOF_ZIP}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${TARNWICK_PROOF_STAGE}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${TARNWICK_PROOF_STAGE}/${TARNWICK_PROOF_NAME}
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:tarnwick_proof_program> ${TARNWICK_WEBVIEW2_LOADER_DLL}
          $<TARGET_FILE:tarnwick_standin> $<TARGET_FILE:tarnwick_proof>
          ${TARNWICK_PROOF_DIR}/prove.ps1 ${TARNWICK_PROOF_DIR}/README.txt
          ${proof_generated}/kit.json
          ${TARNWICK_PROOF_STAGE}/${TARNWICK_PROOF_NAME}/
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${TARNWICK_STANDIN_DIR}/site
          ${TARNWICK_PROOF_STAGE}/${TARNWICK_PROOF_NAME}/site
  COMMAND ${CMAKE_COMMAND} -E rm -f ${TARNWICK_PROOF_ZIP}
  COMMAND ${CMAKE_COMMAND} -E chdir ${TARNWICK_PROOF_STAGE}
          ${CMAKE_COMMAND} -E tar cf ${TARNWICK_PROOF_ZIP} --format=zip ${TARNWICK_PROOF_NAME}
  DEPENDS tarnwick_proof_program tarnwick_standin tarnwick_proof ${TARNWICK_PROOF_DIR}/prove.ps1
          ${TARNWICK_PROOF_DIR}/README.txt ${proof_generated}/kit.json
          ${TARNWICK_PROOF_SITE_FILES}
  COMMENT "Packing ${TARNWICK_PROOF_NAME}.zip"
  VERBATIM)
# With the tests on, every build makes the kit: its check under Wine unpacks it.
if(TARNWICK_TESTS)
  add_custom_target(proof-kit ALL DEPENDS ${TARNWICK_PROOF_ZIP})
else()
  add_custom_target(proof-kit DEPENDS ${TARNWICK_PROOF_ZIP})
endif()
set(TARNWICK_PROOF_KIT_ZIP ${TARNWICK_PROOF_ZIP} CACHE INTERNAL "the proof kit, for its tests")
