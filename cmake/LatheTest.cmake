# The tests share one precompiled header (cmake/test_headers.h), compiled
# once in this library; lathe_use_test_headers(TARGET) makes a target built
# from test sources reuse it (lathe_add_gtest does it for its executables).
add_library(lathe_test_headers STATIC ${CMAKE_CURRENT_LIST_DIR}/test_headers.cpp)
target_link_libraries(lathe_test_headers PRIVATE gtest)
target_precompile_headers(lathe_test_headers PRIVATE ${CMAKE_CURRENT_LIST_DIR}/test_headers.h)
function(lathe_use_test_headers target)
  target_precompile_headers(${target} REUSE_FROM lathe_test_headers)
endfunction()

# lathe_add_gtest(NAME SOURCES... [LIBS libs...] [SHARDS N]): one test
# executable, one ctest entry (each Wine start is costly, so never one entry
# per test case); with SHARDS, N entries NAME_shard1..N that run its tests
# side by side, each a share of them (GoogleTest's sharding), for a program
# too long for one entry. Its main is lathe_test_main's: a crash fails the
# test at once, with a backtrace (toolbox/test_support/crash_report.h).
function(lathe_add_gtest name)
  cmake_parse_arguments(T "" "SHARDS" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} gtest lathe_test_main)
  lathe_use_test_headers(${name})
  if(NOT T_SHARDS)
    add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
    set_tests_properties(${name} PROPERTIES TIMEOUT 300)
    lathe_note_answers(${name})
    return()
  endif()
  foreach(shard RANGE 1 ${T_SHARDS})
    math(EXPR index "${shard} - 1")
    add_test(NAME ${name}_shard${shard} COMMAND ${name} --gtest_brief=1)
    set_tests_properties(${name}_shard${shard} PROPERTIES TIMEOUT 300
                         ENVIRONMENT "GTEST_TOTAL_SHARDS=${T_SHARDS};GTEST_SHARD_INDEX=${index}")
    lathe_note_answers(${name}_shard${shard})
  endforeach()
endfunction()

# The fail sweeps of each script: the default run sweeps at most this many
# allocation points and as many input/output points of each kind (every point of a script
# that has fewer, a seeded sample of a longer one); the entries labelled
# "long" (scripts/test --long) sweep every point.
set(LATHE_SWEEP_SAMPLE 150 CACHE STRING "points each default fail sweep covers at most")

# lathe_add_script_test(FILE.4dm): runs a method script in lathe-run, and its
# allocation, input/output and silent input/output fail sweeps, an entry for
# each (sweep_DIR_NAME_allocation, _io, _silent_io), so that they run side by
# side. A script's runs use the same file names: each entry has a temporary
# folder of its own (LATHE_TEMP, under the build's temp/).
function(lathe_add_script_test script)
  get_filename_component(stem ${script} NAME_WE)
  get_filename_component(dir ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  set(path ${CMAKE_CURRENT_SOURCE_DIR}/${script})
  string(REPLACE "/" "\\" temp "Z:${CMAKE_BINARY_DIR}/temp")
  add_test(NAME script_${dir}_${stem} COMMAND lathe-run --test ${path})
  set_tests_properties(script_${dir}_${stem} PROPERTIES TIMEOUT 120
                       ENVIRONMENT "LATHE_TEMP=${temp}\\script_${dir}_${stem}")
  lathe_note_answers(script_${dir}_${stem})
  # The sweeps' failing commands answer errors on purpose: they note no answers.
  foreach(sweep allocation:--fail-sweep io:--io-sweep silent_io:--silent-io-sweep)
    string(REPLACE ":" ";" sweep ${sweep})
    list(GET sweep 0 kind)
    list(GET sweep 1 option)
    add_test(NAME sweep_${dir}_${stem}_${kind} COMMAND lathe-run ${option} --max-runs ${LATHE_SWEEP_SAMPLE} ${path})
    set_tests_properties(sweep_${dir}_${stem}_${kind} PROPERTIES TIMEOUT 600 LABELS sweep
                         ENVIRONMENT "LATHE_TEMP=${temp}\\sweep_${dir}_${stem}_${kind}")
    add_test(NAME sweep_full_${dir}_${stem}_${kind} COMMAND lathe-run ${option} ${path})
    set_tests_properties(sweep_full_${dir}_${stem}_${kind} PROPERTIES TIMEOUT 3600 LABELS long
                         ENVIRONMENT "LATHE_TEMP=${temp}\\sweep_full_${dir}_${stem}_${kind}")
  endforeach()
endfunction()

# lathe_note_answers(TEST): the test's hosts note the answers the plug-in gives
# in LATHE_ANSWER_FOLDER, which the command reference's check reads after the
# last test (tools/command_reference).
function(lathe_note_answers test)
  set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT "LATHE_ANSWER_LOG=${LATHE_ANSWER_FOLDER}")
  set_property(TEST ${test} APPEND PROPERTY FIXTURES_REQUIRED command_answers)
endfunction()
