# The tests share one precompiled header (cmake/test_headers.h), compiled
# once in this library; lathe_use_test_headers(TARGET) makes a target built
# from test sources reuse it (lathe_add_gtest does it for its executables).
add_library(lathe_test_headers STATIC ${CMAKE_CURRENT_LIST_DIR}/test_headers.cpp)
target_link_libraries(lathe_test_headers PRIVATE gtest)
target_precompile_headers(lathe_test_headers PRIVATE ${CMAKE_CURRENT_LIST_DIR}/test_headers.h)
function(lathe_use_test_headers target)
  target_precompile_headers(${target} REUSE_FROM lathe_test_headers)
endfunction()

# lathe_add_gtest(NAME SOURCES... [LIBS libs...]): one test executable, one
# ctest entry (each Wine start is costly, so never one entry per test case).
# Its main is lathe_test_main's: a crash fails the test at once, with a
# backtrace (toolbox/test_support/crash_report.h).
function(lathe_add_gtest name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} gtest lathe_test_main)
  lathe_use_test_headers(${name})
  add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
  set_tests_properties(${name} PROPERTIES TIMEOUT 300)
  lathe_note_answers(${name})
endfunction()

# The fail sweeps of each script: the default run sweeps at most this many
# allocation points and as many input/output points of each kind (every point of a script
# that has fewer, a seeded sample of a longer one); the entries labelled
# "long" (scripts/test --long) sweep every point.
set(LATHE_SWEEP_SAMPLE 150 CACHE STRING "points each default fail sweep covers at most")

# lathe_add_script_test(FILE.4dm): runs a method script in lathe-run, and its
# allocation and input/output fail sweeps.
function(lathe_add_script_test script)
  get_filename_component(stem ${script} NAME_WE)
  get_filename_component(dir ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  set(path ${CMAKE_CURRENT_SOURCE_DIR}/${script})
  add_test(NAME script_${dir}_${stem} COMMAND lathe-run --test ${path})
  set_tests_properties(script_${dir}_${stem} PROPERTIES TIMEOUT 120)
  lathe_note_answers(script_${dir}_${stem})
  # The sweeps' failing commands answer errors on purpose: they note no answers.
  add_test(NAME sweep_${dir}_${stem}
           COMMAND lathe-run --fail-sweep --io-sweep --silent-io-sweep --max-runs ${LATHE_SWEEP_SAMPLE} ${path})
  set_tests_properties(sweep_${dir}_${stem} PROPERTIES TIMEOUT 600 LABELS sweep)
  add_test(NAME sweep_full_${dir}_${stem} COMMAND lathe-run --fail-sweep --io-sweep --silent-io-sweep ${path})
  set_tests_properties(sweep_full_${dir}_${stem} PROPERTIES TIMEOUT 3600 LABELS long)
  # A script's runs use the same files and folders: one of its entries at a time.
  set_tests_properties(script_${dir}_${stem} sweep_${dir}_${stem} sweep_full_${dir}_${stem}
                       PROPERTIES RESOURCE_LOCK script_${dir}_${stem})
endfunction()

# lathe_note_answers(TEST): the test's hosts note the answers the plug-in gives
# in LATHE_ANSWER_FOLDER, which the command reference's check reads after the
# last test (tools/command_reference).
function(lathe_note_answers test)
  set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT "LATHE_ANSWER_LOG=${LATHE_ANSWER_FOLDER}")
  set_property(TEST ${test} APPEND PROPERTY FIXTURES_REQUIRED command_answers)
endfunction()
