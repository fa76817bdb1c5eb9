# Makes, for the tests under Wine, a folder holding ICU's DLLs for Windows and an icu.dll that
# forwards each name listed in DEF (the unversioned names the program imports) to the versioned
# export of whichever ICU DLL holds it.
# Arguments: DEF, ICU_DIR (icuuc<N>.dll, icuin<N>.dll, icudt<N>.dll), OUT_DIR, OBJDUMP, COMPILER.
file(MAKE_DIRECTORY ${OUT_DIR})
file(GLOB dlls "${ICU_DIR}/icu*.dll")
foreach(dll IN LISTS dlls)
  file(COPY ${dll} DESTINATION ${OUT_DIR})
endforeach()

# The version suffix of the exported names, as in icuuc62.dll.
file(GLOB uc_dll "${ICU_DIR}/icuuc[0-9]*.dll")
if(NOT uc_dll)
  message(FATAL_ERROR "no icuuc<version>.dll in ${ICU_DIR}")
endif()
get_filename_component(uc_name ${uc_dll} NAME_WE)
string(REGEX MATCH "[0-9]+$" version "${uc_name}")

# Which library exports what: the versioned names in objdump's export tables. (Brackets go
# before matching: CMake lists do not split inside them.)
foreach(module icuuc icuin)
  execute_process(COMMAND ${OBJDUMP} -p ${ICU_DIR}/${module}${version}.dll OUTPUT_VARIABLE table
                  COMMAND_ERROR_IS_FATAL ANY)
  # Only the export table's name list: the import tables name other DLLs' functions.
  string(FIND "${table}" "[Ordinal/Name Pointer] Table" start)
  if(start LESS 0)
    message(FATAL_ERROR "${module}${version}.dll has no export table")
  endif()
  string(SUBSTRING "${table}" ${start} -1 table)
  string(REPLACE "[" " " table "${table}")
  string(REPLACE "]" " " table "${table}")
  string(REGEX MATCHALL "[A-Za-z_][A-Za-z0-9_]*_${version}" names "${table}")
  foreach(name IN LISTS names)
    set(owner_${name} ${module}${version})
  endforeach()
endforeach()

file(STRINGS ${DEF} lines)
set(forwards "LIBRARY icu.dll\nEXPORTS\n")
foreach(line IN LISTS lines)
  string(STRIP "${line}" name)
  if(name STREQUAL "" OR name MATCHES "^(LIBRARY|EXPORTS|;)")
    continue()
  endif()
  if(NOT DEFINED owner_${name}_${version})
    message(FATAL_ERROR "${name}_${version} is exported by no ICU DLL in ${ICU_DIR}")
  endif()
  string(APPEND forwards "${name}=${owner_${name}_${version}}.${name}_${version}\n")
endforeach()
file(WRITE ${OUT_DIR}/icu-forward.def "${forwards}")
file(WRITE ${OUT_DIR}/empty.c "")
execute_process(
  COMMAND ${COMPILER} -shared -nostdlib -Wl,-e,0 -o ${OUT_DIR}/icu.dll ${OUT_DIR}/empty.c
          ${OUT_DIR}/icu-forward.def
  COMMAND_ERROR_IS_FATAL ANY)
