# Reads toolbox/binding.table, the one source of the Toolbox binding, and makes
# from it (at configure time, again whenever the table or a Toolbox header
# changes):
#   binding/toolbox.def          the stand-in's exports: the table's operations
#                                by ordinal only, the rest by name
#   binding/toolbox_lacking.def  the same less one operation, for the test of
#                                a library that lacks an ordinal
#   binding/toolbox_imports.def  the plug-in's imports: the table alone
#   binding/toolbox_binding.h    the table for tests (library, ordinals)
#   docs/toolbox-binding.md      the integrators' page (binding/toolbox-binding.md:
#                                the same, for the check of the committed page)
# and sets in the caller's scope TOOLBOX_BINDING_DIR, TOOLBOX_BINDING_LIBRARY
# (the library's file name) and TOOLBOX_BINDING_STEM (without ".dll").
#
# Operations that are not in the table (the test controls of testing.h and
# what only the stand-in host uses) are exported by name, numbered from
# kNamedBase up, above every family: no ordinal the plug-in imports can ever
# land on one of them, even in a library that lacks an operation.

set(_tb_named_base 2000)

# Writes `content` to `path` unless the file already holds it, so that
# unchanged outputs do not rebuild what depends on them.
function(_tb_write path content)
  if(EXISTS "${path}")
    file(READ "${path}" old)
    if(old STREQUAL content)
      return()
    endif()
  endif()
  file(WRITE "${path}" "${content}")
endfunction()

# Escapes a text for a Markdown table cell.
function(_tb_cell out text)
  string(REPLACE "|" "\\|" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# lathe_toolbox_binding(TABLE file HEADERS dir LACKING operation PAGE file [OUT dir])
# OUT defaults to build/binding. Also runs in script mode, for its own tests
# (cmake/ToolboxBindingTest.cmake).
function(lathe_toolbox_binding)
  cmake_parse_arguments(B "" "TABLE;HEADERS;LACKING;PAGE;OUT" "" ${ARGN})
  set(dir ${CMAKE_BINARY_DIR}/binding)
  if(B_OUT)
    set(dir ${B_OUT})
  endif()
  file(MAKE_DIRECTORY ${dir})
  file(GLOB headers ${B_HEADERS}/*.h)
  list(SORT headers)
  if(NOT CMAKE_SCRIPT_MODE_FILE)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${B_TABLE} ${headers})
  endif()

  # Every declaration of the library, and which of them are test controls.
  set(declarations "")
  foreach(h ${headers})
    file(READ ${h} text)
    string(APPEND declarations "${text}\n")
  endforeach()
  string(REGEX MATCHALL "TB_API [^;(]*[ *]Tb[A-Za-z0-9_]+\\(" found "${declarations}")
  set(declared "")
  foreach(d ${found})
    string(REGEX REPLACE ".*[ *](Tb[A-Za-z0-9_]+)\\($" "\\1" name "${d}")
    list(APPEND declared ${name})
  endforeach()
  file(READ ${B_HEADERS}/testing.h text)
  string(REGEX MATCHALL "TB_API [^;(]*[ *]Tb[A-Za-z0-9_]+\\(" found "${text}")
  set(controls "")
  foreach(d ${found})
    string(REGEX REPLACE ".*[ *](Tb[A-Za-z0-9_]+)\\($" "\\1" name "${d}")
    list(APPEND controls ${name})
  endforeach()

  # The table, line by line. Semicolons and brackets would break CMake's
  # lists: they travel as control characters and come back in the texts.
  file(READ ${B_TABLE} content)
  string(ASCII 1 sc)
  string(ASCII 2 lb)
  string(ASCII 3 rb)
  string(REPLACE ";" "${sc}" content "${content}")
  string(REPLACE "[" "${lb}" content "${content}")
  string(REPLACE "]" "${rb}" content "${content}")
  string(REPLACE "\n" ";" lines "${content}")
  get_filename_component(table_name ${B_TABLE} NAME)

  set(library "")
  set(library_text "")
  set(families "")      # family bases, in table order
  set(operations "")    # operation names, in table order
  set(ordinals "")
  set(last "")          # the text a continuation line extends
  set(family "")
  set(number 0)
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    string(REPLACE "${sc}" ";" line "${line}")
    string(REPLACE "${lb}" "[" line "${line}")
    string(REPLACE "${rb}" "]" line "${line}")
    set(where "${table_name}:${number}")
    if(line MATCHES "^[ \t]*$" OR line MATCHES "^#")
      continue()
    elseif(line MATCHES "^library[ \t]+([^ \t]+)[ \t]*$")
      if(library)
        message(FATAL_ERROR "${where}: a second library line")
      endif()
      set(library ${CMAKE_MATCH_1})
      if(NOT library MATCHES "^[A-Za-z0-9_.-]+\\.dll$")
        message(FATAL_ERROR "${where}: the library must be a file name ending in .dll, not \"${library}\"")
      endif()
      set(last library_text)
    elseif(line MATCHES "^family[ \t]+([0-9]+)[ \t]+([^:]+):[ \t]*(.*)$")
      set(base "${CMAKE_MATCH_1}")
      set(fname "${CMAKE_MATCH_2}")
      set(ftext "${CMAKE_MATCH_3}")
      math(EXPR rest "${base} % 100")
      if(rest OR base LESS 100 OR base GREATER_EQUAL _tb_named_base)
        message(FATAL_ERROR "${where}: a family's base is a multiple of 100 from 100 to ${_tb_named_base}, not ${base}")
      endif()
      if(base IN_LIST families)
        message(FATAL_ERROR "${where}: a second family at ${base}")
      endif()
      list(APPEND families ${base})
      set(F${base}_name "${fname}")
      set(F${base}_text "${ftext}")
      set(F${base}_ops "")
      set(family ${base})
      set(last F${base}_text)
    elseif(line MATCHES "^([0-9]+)[ \t]+(Tb[A-Za-z0-9_]+)[ \t]+(.+)$")
      set(ordinal "${CMAKE_MATCH_1}")
      set(name "${CMAKE_MATCH_2}")
      set(otext "${CMAKE_MATCH_3}")
      if(NOT library OR NOT family)
        message(FATAL_ERROR "${where}: an operation before the library and its family lines")
      endif()
      math(EXPR top "${family} + 99")
      if(ordinal LESS family OR ordinal GREATER top)
        message(FATAL_ERROR "${where}: ${name} at ${ordinal} is outside its family's ordinals ${family} to ${top}")
      endif()
      if(ordinal IN_LIST ordinals)
        message(FATAL_ERROR "${where}: ordinal ${ordinal} is given twice")
      endif()
      if(name IN_LIST operations)
        message(FATAL_ERROR "${where}: ${name} is listed twice")
      endif()
      if(name IN_LIST controls)
        message(FATAL_ERROR "${where}: ${name} is a test control of testing.h; the plug-in must never import it")
      endif()
      if(NOT name IN_LIST declared)
        message(FATAL_ERROR "${where}: ${name} is declared in no header of ${B_HEADERS}")
      endif()
      string(REGEX MATCH "TB_API ([^;]*[ *]${name}\\([^;]*\\))[ \t]*;" m "${declarations}")
      string(REGEX REPLACE "[ \t\r\n]+" " " declaration "${CMAKE_MATCH_1}")
      list(APPEND operations ${name})
      list(APPEND ordinals ${ordinal})
      list(APPEND F${family}_ops ${name})
      set(O${name}_ordinal ${ordinal})
      set(O${name}_text "${otext}")
      set(O${name}_declaration "${declaration}")
      set(last O${name}_text)
    elseif(line MATCHES "^[ \t]+(.*)$" AND last)
      string(APPEND ${last} " ${CMAKE_MATCH_1}")
    else()
      message(FATAL_ERROR "${where}: cannot read \"${line}\"")
    endif()
  endforeach()
  if(NOT library)
    message(FATAL_ERROR "${table_name}: no library line")
  endif()
  if(NOT B_LACKING IN_LIST operations)
    message(FATAL_ERROR "${table_name}: the operation left out of the lacking library, ${B_LACKING}, is not in the table")
  endif()
  string(STRIP "${library_text}" library_text)

  # The export lists.
  set(head "; Made by the build from toolbox/${table_name}: edit the table, not this file.\nLIBRARY \"${library}\"\nEXPORTS\n")
  set(table_exports "")
  set(lacking_exports "")
  foreach(name IN LISTS operations)
    string(APPEND table_exports "    ${name} @${O${name}_ordinal} NONAME\n")
    if(NOT name STREQUAL B_LACKING)
      string(APPEND lacking_exports "    ${name} @${O${name}_ordinal} NONAME\n")
    endif()
  endforeach()
  set(named_exports "; Not imported by the plug-in: for the stand-in host and the tests, by name.\n")
  set(next ${_tb_named_base})
  list(REMOVE_DUPLICATES declared)
  foreach(name IN LISTS declared)
    if(NOT name IN_LIST operations)
      string(APPEND named_exports "    ${name} @${next}\n")
      math(EXPR next "${next} + 1")
    endif()
  endforeach()
  _tb_write(${dir}/toolbox.def "${head}${table_exports}${named_exports}")
  _tb_write(${dir}/toolbox_lacking.def "${head}${lacking_exports}${named_exports}")
  _tb_write(${dir}/toolbox_imports.def "${head}${table_exports}")

  # The table for tests.
  set(rows "")
  foreach(name IN LISTS operations)
    string(APPEND rows " \\\n    X(${O${name}_ordinal}, ${name})")
  endforeach()
  _tb_write(${dir}/toolbox_binding.h
"// Made by the build from toolbox/${table_name}: edit the table, not this file.
#pragma once
#define TOOLBOX_BINDING_LIBRARY \"${library}\"
// The operation that the lacking-one stand-in library leaves out.
#define TOOLBOX_BINDING_LACKING \"${B_LACKING}\"
#define TOOLBOX_BINDING_LACKING_ORDINAL ${O${B_LACKING}_ordinal}
// X(ordinal, operation) for every operation the plug-in imports.
#define TOOLBOX_BINDING_OPERATIONS(X)${rows}
")

  # The integrators' page.
  list(LENGTH operations count)
  set(page
"<!-- Made by the build from toolbox/${table_name}: edit the table, not this page. -->
# The Toolbox binding

`Lathe.4DX` reaches memory, resources, files, text conversion, time,
drawing, windows and printing through the Toolbox operations of its host's
compatibility library. It imports them from **`${library}`**, every one
**by ordinal only** (no names), resolved by the Windows loader when the host
loads the plug-in: a library that lacks one of these ordinals makes the load
fail cleanly, before any code of the plug-in runs. This page lists the
${count} operations the plug-in imports, with their ordinals and what the
plug-in relies on, for whoever supplies the library.

## Warning: these ordinals are ours

The numbers below are the numbering of Lathe's stand-in library
(`toolbox/`), not the numbering of the real host's library (`ASINTPPC.dll`),
which is not known here. That is why the binding names `${library}`: in a
real host, which ships no `${library}`, the load of `Lathe.4DX` fails with
\"module not found\" instead of binding these numbers to whatever functions
another library keeps at them. Never point the binding at the real library
with these numbers: every call would reach the wrong function.

Moving to the real library is a change of data, not of code: write a new
`toolbox/${table_name}` whose `library` line names the real library and
whose ordinals are that library's, one for each operation below, and
rebuild. The plug-in's import library, the stand-in's exports, the tests and
this page all follow from the table; no source file names a library or an
ordinal. Check each operation's conventions below against the real one.

## How the binding is built and checked

- `toolbox/${table_name}` is the one source. The build makes from it the
  stand-in's export list (`build/binding/toolbox.def`: these operations by
  ordinal only; the stand-in host's and the tests' own operations by name,
  numbered from ${_tb_named_base} up, above every family), the plug-in's import
  library (`build/lib/libtoolbox_binding.a`, from
  `build/binding/toolbox_imports.def`: these operations alone) and this page.
- The plug-in links against that import library alone, so a call to a
  Toolbox operation that is not in the table fails the link of `Lathe.4DX`
  with an undefined reference to the operation. A check right after the
  link stops the build as well if anything is imported from `${library}`
  by name all the same.
- Windows refuses to load a plug-in whose Toolbox library lacks one of
  its ordinals (error 127). Wine's loader instead binds a missing import
  to a stub that faults when called, so the stand-in host resolves every
  import of a plug-in itself before it loads it (`harness/pe/plugin_imports.cpp`)
  and refuses the load with a message that names what is missing:
  `...\\Lathe.4DX: cannot load the plug-in: it needs ${library} ordinal ${O${B_LACKING}_ordinal}, which ${library} does not export`.
- Tests: `plugin/host/imports_test.cpp` reads the packaged plug-in's import
  table (only the system libraries it needs and `${library}`; from
  `${library}` exactly the table's ordinals, none by name, so no test
  control); `toolbox/binding_test.cpp` checks that the stand-in exports each
  operation at its ordinal, under no name, and that the ordinal reaches the
  declared function; `harness/script/lathe_run_test.cpp` starts `lathe-run` beside
  `build/bin/lacking-one/${library}`, the stand-in built without
  `${B_LACKING}`, and expects the refusal above; `cmake/ToolboxBindingTest.cmake`
  feeds the table's reader a good table and one of each mistake it refuses
  (an ordinal outside its family or given twice, a test control, an
  operation no header declares, ...).
- Check it yourself: `i686-w64-mingw32-objdump -p build/bin/Lathe/Lathe.4DX`
  lists under `DLL Name: ${library}` only ordinals (`<none>` in the name
  column).

## Adding an operation

1. Declare it in its family's header in `toolbox/include/toolbox/` and build
   it in the stand-in (`toolbox/`), with its tests.
2. Add one line to its family in `toolbox/${table_name}`: the next free
   ordinal of the family's hundred, the operation's name, and what the
   plug-in relies on (arguments, results, failures). An ordinal, once given,
   is never renumbered or reused: a plug-in already built imports that
   number.
3. Call it from the plug-in through `plugin/host/toolbox.h`.

Test controls (`toolbox/include/toolbox/testing.h`) never go into the table:
the build refuses them, and the plug-in cannot import them.

## Conventions of every operation

${library_text}

The declarations below are those of the stand-in's headers in
`toolbox/include/toolbox/`.
")
  foreach(base IN LISTS families)
    math(EXPR top "${base} + 99")
    string(STRIP "${F${base}_text}" ftext)
    string(APPEND page "\n## ${F${base}_name} (ordinals ${base} to ${top})\n\n${ftext}\n\n")
    if(F${base}_ops)
      string(APPEND page "| Ordinal | Operation | Declaration | What the plug-in relies on |\n|---:|---|---|---|\n")
      foreach(name IN LISTS F${base}_ops)
        _tb_cell(text "${O${name}_text}")
        _tb_cell(declaration "${O${name}_declaration}")
        string(STRIP "${text}" text)
        string(APPEND page "| ${O${name}_ordinal} | `${name}` | `${declaration}` | ${text} |\n")
      endforeach()
    else()
      string(APPEND page "The plug-in imports no operation of this family yet.\n")
    endif()
  endforeach()
  _tb_write(${B_PAGE} "${page}")
  # The page as made, which a test holds against the one in the source tree
  # (a hand edit there is not written over until the table changes).
  _tb_write(${dir}/toolbox-binding.md "${page}")

  string(REGEX REPLACE "\\.dll$" "" stem "${library}")
  set(TOOLBOX_BINDING_DIR ${dir} PARENT_SCOPE)
  set(TOOLBOX_BINDING_LIBRARY ${library} PARENT_SCOPE)
  set(TOOLBOX_BINDING_STEM ${stem} PARENT_SCOPE)
endfunction()
