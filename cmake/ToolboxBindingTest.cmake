# cmake -DHEADERS=toolbox/include/toolbox -DWORK=dir -P ToolboxBindingTest.cmake
# The binding table's reader: a good table gives the export and import lists,
# and each kind of mistake stops the configuration with a message naming the
# line. Each case runs this script again with CASE set, in a cmake of its own,
# since a refused table ends the run.
cmake_minimum_required(VERSION 3.20)
include(${CMAKE_CURRENT_LIST_DIR}/ToolboxBinding.cmake)

if(DEFINED CASE)
  lathe_toolbox_binding(TABLE ${WORK}/${CASE}/binding.table HEADERS ${HEADERS} LACKING ${LACKING}
    PAGE ${WORK}/${CASE}/toolbox-binding.md OUT ${WORK}/${CASE})
  return()
endif()

set(good_head "library toolbox.dll\nfamily 100 Memory: blocks\n")
set(good "${good_head}101 TbNewHandle a block\n102 TbDisposeHandle frees\n  it\n")
# name | table | operation left out of the lacking library | what the refusal says ("" = accepted)
set(cases
  "good|${good}|TbNewHandle|"
  "no library|family 100 Memory: blocks\n101 TbNewHandle a block\n|TbNewHandle|an operation before the library"
  "no library at all|# nothing\n|TbNewHandle|binding.table: no library line"
  "library without .dll|library toolbox\n|TbNewHandle|binding.table:1: the library must be a file name ending in .dll"
  "second library|library a.dll\nlibrary b.dll\n|TbNewHandle|binding.table:2: a second library line"
  "family base|library a.dll\nfamily 150 Memory: x\n|TbNewHandle|binding.table:2: a family's base is a multiple of 100"
  "family twice|library a.dll\nfamily 100 A: x\nfamily 100 B: y\n|TbNewHandle|binding.table:3: a second family at 100"
  "outside its family|${good_head}201 TbNewHandle a block\n|TbNewHandle|binding.table:3: TbNewHandle at 201 is outside its family's ordinals 100 to 199"
  "ordinal twice|${good_head}101 TbNewHandle a\n101 TbDisposeHandle b\n|TbNewHandle|binding.table:4: ordinal 101 is given twice"
  "operation twice|${good_head}101 TbNewHandle a\n102 TbNewHandle b\n|TbNewHandle|binding.table:4: TbNewHandle is listed twice"
  "test control|${good_head}101 TbTestFailAllocation a\n|TbTestFailAllocation|binding.table:3: TbTestFailAllocation is a test control of testing.h"
  "undeclared|${good_head}101 TbNoSuchOperation a\n|TbNoSuchOperation|binding.table:3: TbNoSuchOperation is declared in no header"
  "unreadable line|${good_head}TbNewHandle 101 a\n|TbNewHandle|binding.table:3: cannot read"
  "no text|${good_head}101 TbNewHandle\n|TbNewHandle|binding.table:3: cannot read"
  "lacking not in the table|${good}|TbLockHandle|the operation left out of the lacking library, TbLockHandle, is not in the table"
)

set(failures "")
foreach(c IN LISTS cases)
  string(REPLACE "|" ";" fields "${c}")
  list(GET fields 0 name)
  list(GET fields 1 table)
  list(GET fields 2 lacking)
  list(LENGTH fields n)
  set(expected "")
  if(n GREATER 3)
    list(GET fields 3 expected)
  endif()
  string(MAKE_C_IDENTIFIER "${name}" id)
  file(REMOVE_RECURSE ${WORK}/${id})
  file(WRITE ${WORK}/${id}/binding.table "${table}")
  execute_process(COMMAND ${CMAKE_COMMAND} -DCASE=${id} -DWORK=${WORK} -DHEADERS=${HEADERS} -DLACKING=${lacking}
                          -P ${CMAKE_CURRENT_LIST_FILE}
                  RESULT_VARIABLE failed ERROR_VARIABLE err OUTPUT_QUIET)
  string(REGEX REPLACE "[ \t\r\n]+" " " err "${err}")
  if(expected STREQUAL "")
    if(failed)
      list(APPEND failures "${name}: expected the table to be accepted, got: ${err}")
    endif()
  elseif(NOT failed)
    list(APPEND failures "${name}: expected a refusal saying \"${expected}\", the table was accepted")
  else()
    string(FIND "${err}" "${expected}" at)
    if(at LESS 0)
      list(APPEND failures "${name}: expected \"${expected}\", got: ${err}")
    endif()
  endif()
endforeach()

# What the good table makes.
function(expect_in what path wanted)
  file(READ ${path} text)
  string(FIND "${text}" "${wanted}" at)
  if(at LESS 0)
    set(failures ${failures} "good table: ${what} lacks \"${wanted}\"" PARENT_SCOPE)
  endif()
endfunction()
expect_in("the stand-in's exports" ${WORK}/good/toolbox.def "LIBRARY \"toolbox.dll\"\nEXPORTS\n    TbNewHandle @101 NONAME\n    TbDisposeHandle @102 NONAME\n")
expect_in("the stand-in's exports" ${WORK}/good/toolbox.def "    TbTestFailAllocation @")
expect_in("the plug-in's imports" ${WORK}/good/toolbox_imports.def "EXPORTS\n    TbNewHandle @101 NONAME\n    TbDisposeHandle @102 NONAME\n")
expect_in("the lacking library's exports" ${WORK}/good/toolbox_lacking.def "EXPORTS\n    TbDisposeHandle @102 NONAME\n")
expect_in("the tests' header" ${WORK}/good/toolbox_binding.h "X(101, TbNewHandle) \\\n    X(102, TbDisposeHandle)")
expect_in("the page" ${WORK}/good/toolbox-binding.md "| 102 | `TbDisposeHandle` | `void TbDisposeHandle(Handle h)` | frees it |")
file(READ ${WORK}/good/toolbox_imports.def imports)
file(READ ${WORK}/good/toolbox.def exports)
foreach(forbidden "TbTest" "@2000" "TbLockHandle")
  string(FIND "${imports}" "${forbidden}" at)
  if(at GREATER_EQUAL 0)
    list(APPEND failures "good table: the imports hold \"${forbidden}\", which is no operation of the table")
  endif()
endforeach()
string(REGEX MATCH "TbLockHandle @([0-9]+)\n" m "${exports}")
if(NOT m OR CMAKE_MATCH_1 LESS 2000)
  list(APPEND failures "good table: an operation outside the table is exported at \"${m}\", not by name from 2000 up")
endif()

if(failures)
  list(JOIN failures "\n  " text)
  message(FATAL_ERROR "binding table checks failed:\n  ${text}")
endif()
message(STATUS "binding table: every case as expected")
