# The Windows proof kit: Tarnwick-proof-<version>.zip, which proves on a real Windows machine what
# Wine cannot (the WebView2 routes, cookies, frames, the offline page, toasts, scale). It holds
# tarnwick.exe built for the stand-in's loopback origin, WebView2Loader.dll, the stand-in service
# cross-built for Windows with its pages, the kit's checker tarnwick-proof.exe, prove.ps1 and
# kit.json (version and origin). One command:
#   cmake --build --preset windows --target proof-kit
# in a Windows build configured with -DTARNWICK_SERVICE_ORIGIN=http://127.0.0.1:<port>.
if(NOT WIN32)
  return()
endif()

set(TARNWICK_PROOF_DIR ${PROJECT_SOURCE_DIR}/packaging/windows/proof)
set(TARNWICK_STANDIN_DIR ${PROJECT_SOURCE_DIR}/examples/service)

# ---- the stand-in service, for Windows ---------------------------------------------------------
# cpp-httplib is one header upstream; Debian's is split from its Linux library, so the same
# version's full header comes from Debian's source package (scripts/install-deps fetches it).
set(TARNWICK_HTTPLIB_DIR "$ENV{HOME}/.cache/tarnwick/cpp-httplib-0.11.4+ds-1+deb12u1" CACHE PATH
    "Folder holding cpp-httplib's full httplib.h, for the stand-in's Windows build")
if(DEFINED ENV{XDG_CACHE_HOME} AND NOT EXISTS ${TARNWICK_HTTPLIB_DIR}/httplib.h)
  set(TARNWICK_HTTPLIB_DIR "$ENV{XDG_CACHE_HOME}/tarnwick/cpp-httplib-0.11.4+ds-1+deb12u1")
endif()
set(TARNWICK_PROOF_HEADERS ${CMAKE_BINARY_DIR}/proof-headers)
if(NOT EXISTS ${TARNWICK_HTTPLIB_DIR}/httplib.h)
  message(STATUS "proof kit: ${TARNWICK_HTTPLIB_DIR}/httplib.h is missing (scripts/install-deps "
                 "fetches it): no kit")
  add_custom_target(proof-kit
    COMMAND ${CMAKE_COMMAND} -E echo
            "The proof kit needs cpp-httplib's full header: run scripts/install-deps"
    COMMAND ${CMAKE_COMMAND} -E false)
  return()
endif()
file(MAKE_DIRECTORY ${TARNWICK_PROOF_HEADERS})
file(CREATE_LINK ${TARNWICK_HTTPLIB_DIR}/httplib.h ${TARNWICK_PROOF_HEADERS}/httplib.h
     SYMBOLIC COPY_ON_ERROR)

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

# ---- the zip -----------------------------------------------------------------------------------
set(TARNWICK_PROOF_NAME Tarnwick-proof-${PROJECT_VERSION})
set(TARNWICK_PROOF_ZIP ${CMAKE_BINARY_DIR}/${TARNWICK_PROOF_NAME}.zip)
set(TARNWICK_PROOF_STAGE ${CMAKE_BINARY_DIR}/proof-stage)
set(TARNWICK_PROOF_PORT "")
if(TARNWICK_SERVICE_ORIGIN MATCHES "^http://127\\.0\\.0\\.1:([0-9]+)$")
  set(TARNWICK_PROOF_PORT ${CMAKE_MATCH_1})
endif()
set(port_json null)
if(NOT TARNWICK_PROOF_PORT STREQUAL "")
  set(port_json ${TARNWICK_PROOF_PORT})
endif()
file(GLOB_RECURSE TARNWICK_PROOF_SITE_FILES CONFIGURE_DEPENDS ${TARNWICK_STANDIN_DIR}/site/*)
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/generated/proof/kit.json CONTENT
"{\"version\": \"${PROJECT_VERSION}\", \"origin\": \"${TARNWICK_SERVICE_ORIGIN}\", \"port\": ${port_json}, \"appId\": \"com.tarnwick.desktop\"}\n")

if(TARNWICK_PROOF_PORT STREQUAL "" OR NOT TARNWICK_WEBVIEW2_FOUND)
  add_custom_target(proof-kit
    COMMAND ${CMAKE_COMMAND} -E echo
            "The proof kit needs the WebView2 SDK (scripts/install-deps) and a build for the stand-in: cmake --preset windows -DTARNWICK_SERVICE_ORIGIN=http://127.0.0.1:47615"
    COMMAND ${CMAKE_COMMAND} -E false)
  return()
endif()

add_custom_command(
  OUTPUT ${TARNWICK_PROOF_ZIP}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${TARNWICK_PROOF_STAGE}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${TARNWICK_PROOF_STAGE}/${TARNWICK_PROOF_NAME}
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:tarnwick> ${TARNWICK_WEBVIEW2_LOADER_DLL}
          $<TARGET_FILE:tarnwick_standin> $<TARGET_FILE:tarnwick_proof>
          ${TARNWICK_PROOF_DIR}/prove.ps1 ${TARNWICK_PROOF_DIR}/README.txt
          ${CMAKE_BINARY_DIR}/generated/proof/kit.json
          ${TARNWICK_PROOF_STAGE}/${TARNWICK_PROOF_NAME}/
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${TARNWICK_STANDIN_DIR}/site
          ${TARNWICK_PROOF_STAGE}/${TARNWICK_PROOF_NAME}/site
  COMMAND ${CMAKE_COMMAND} -E rm -f ${TARNWICK_PROOF_ZIP}
  COMMAND ${CMAKE_COMMAND} -E chdir ${TARNWICK_PROOF_STAGE}
          ${CMAKE_COMMAND} -E tar cf ${TARNWICK_PROOF_ZIP} --format=zip ${TARNWICK_PROOF_NAME}
  DEPENDS tarnwick tarnwick_standin tarnwick_proof ${TARNWICK_PROOF_DIR}/prove.ps1
          ${TARNWICK_PROOF_DIR}/README.txt ${CMAKE_BINARY_DIR}/generated/proof/kit.json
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
