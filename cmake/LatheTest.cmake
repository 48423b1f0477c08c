# lathe_add_gtest(NAME SOURCES... [LIBS libs...]): one test executable, one
# ctest entry (each Wine start is costly, so never one entry per test case).
function(lathe_add_gtest name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} gtest gtest_main)
  add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
  set_tests_properties(${name} PROPERTIES TIMEOUT 300)
endfunction()

# lathe_add_script_test(FILE.4dm): runs a method script in lathe-run.
function(lathe_add_script_test script)
  get_filename_component(stem ${script} NAME_WE)
  get_filename_component(dir ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  add_test(NAME script_${dir}_${stem}
           COMMAND lathe-run --test ${CMAKE_CURRENT_SOURCE_DIR}/${script})
  set_tests_properties(script_${dir}_${stem} PROPERTIES TIMEOUT 120)
endfunction()
