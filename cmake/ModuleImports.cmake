# Run after the progress windows' module is linked (cmake -P): writes the
# linker's dynamic list of the symbols the module takes from the program,
# so that the program exports those and not its whole symbol table. The
# file is rewritten only when the list changes, so the program is linked
# again only then.
#   -DNM=nm -DMODULE=libzorban-progresswindows.so -DLIST=out.list
execute_process(COMMAND ${NM} -D --undefined-only ${MODULE}
                OUTPUT_VARIABLE undefined RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${NM} could not read ${MODULE}")
endif()
string(REGEX MATCHALL "[^ \n]+\n" lines "${undefined}")
set(list "{\n")
foreach(line IN LISTS lines)
  string(STRIP "${line}" symbol)
  # "U name" or "w name", possibly with a version after "@".
  string(REGEX REPLACE "@.*" "" symbol "${symbol}")
  if(NOT symbol STREQUAL "U" AND NOT symbol STREQUAL "w" AND NOT symbol STREQUAL "")
    string(APPEND list "  ${symbol};\n")
  endif()
endforeach()
string(APPEND list "};\n")
if(EXISTS ${LIST})
  file(READ ${LIST} old)
endif()
if(NOT old STREQUAL list)
  file(WRITE ${LIST} "${list}")
endif()
