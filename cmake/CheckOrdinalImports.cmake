# cmake -DOBJDUMP=... -DMODULE=file -DLIBRARY=name.dll -DTABLE=file -P CheckOrdinalImports.cmake
# Runs after the plug-in's link: stops the build when the plug-in imports
# anything from the Toolbox library by name, which happens when it calls an
# operation that the binding table lacks (the name then comes from the
# stand-in's own import library instead of the table's).
execute_process(COMMAND ${OBJDUMP} -p ${MODULE} OUTPUT_VARIABLE dump RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${MODULE}: ${OBJDUMP} cannot read it")
endif()
string(REPLACE ";" "," dump "${dump}")
string(REPLACE "\n" ";" lines "${dump}")
set(inside FALSE)
set(named "")
foreach(line IN LISTS lines)
  if(line MATCHES "DLL Name: (.*)$")
    string(TOLOWER "${CMAKE_MATCH_1}" dll)
    string(TOLOWER "${LIBRARY}" wanted)
    set(inside FALSE)
    if(dll STREQUAL wanted)
      set(inside TRUE)
    endif()
  elseif(inside AND line MATCHES "^\t[0-9a-f]+\t +[0-9]+  (.+)$")
    if(NOT CMAKE_MATCH_1 STREQUAL "<none>")
      list(APPEND named ${CMAKE_MATCH_1})
    endif()
  elseif(line STREQUAL "")
    set(inside FALSE)
  endif()
endforeach()
if(named)
  list(JOIN named " " names)
  message(FATAL_ERROR "${MODULE} imports ${names} from ${LIBRARY} by name: "
    "the plug-in calls Toolbox operations that ${TABLE} lacks. Give each its line "
    "(an ordinal of its family) in the table.")
endif()
