# The shapes of the test and benchmark programs, for the tests/ and bench/
# folders and for the modules (tickets/, learning/, ...) that add their own.

# One test program per subsystem; each lists its own files.
function(zorban_test name)
  add_executable(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE zorbantestsupport)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 300)
endfunction()

# The test program <module>_tests of a module's own folder, from the files
# named relative to tests/<module>/.
function(zorban_module_tests module)
  set(files ${ARGN})
  list(TRANSFORM files PREPEND ${CMAKE_SOURCE_DIR}/tests/${module}/)
  zorban_test(${module}_tests ${files})
endfunction()

# Every benchmark shares one entry point.
function(zorban_bench name)
  add_executable(${name} ${ARGN} ${CMAKE_SOURCE_DIR}/bench/support/benchmain.cpp)
  target_link_libraries(${name} PRIVATE zorbantestplatform zorbanprogresswindows benchmark::benchmark)
  target_compile_definitions(${name} PRIVATE ZORBAN_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
endfunction()
