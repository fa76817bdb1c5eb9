# The proof kit in the Windows build: unpacked and run under Wine as far as Wine allows. Wine has
# no WebView2 runtime, so the kit must say exactly that; the cross-built stand-in must serve the
# conformance pages and end a run with its closing line. Included from CMakeLists.txt.
if(NOT TARGET tarnwick_proof OR NOT DEFINED TARNWICK_PROOF_KIT_ZIP)
  return()
endif()
add_executable(tarnwick_proof_texts_print print_proof_texts.cpp)
target_include_directories(tarnwick_proof_texts_print PRIVATE ${PROJECT_SOURCE_DIR})
add_test(NAME windows.proof_kit
         COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/check_kit_wine.sh --kit ${TARNWICK_PROOF_KIT_ZIP}
                 --prefix ${CMAKE_BINARY_DIR}/wine-prefix
                 --expected-line $<TARGET_FILE:tarnwick_proof_texts_print>)
set_tests_properties(windows.proof_kit PROPERTIES FIXTURES_REQUIRED wine_prefix TIMEOUT 300
                     LABELS wine RUN_SERIAL TRUE)
