# lathe_subsystem(NAME [SOURCES files...] [DEPENDS names...] [EXPORTS headers...] [LIBS libs...])
#
# One library of the plug-in, lathe_NAME, made of files of the current
# folder. Its headers are included as "FOLDER/header.h" (FOLDER: the
# current folder's name), and only by code that links it: the library's own
# sources and tests, and the libraries that name it among their DEPENDS. An
# include of a library not declared so fails to compile ("No such file or
# directory"), which keeps the layering one-way.
#
# DEPENDS names the plug-in libraries (without lathe_) it may call; LIBS
# names other libraries it links (Windows import libraries, for instance).
# EXPORTS, when given, limits the headers others see to those listed: a
# leaf that shares a folder with the library above it (the twin generator
# in cipher/) exports only its own. Without SOURCES the library is header-only.
function(lathe_subsystem name)
  cmake_parse_arguments(S "" "" "SOURCES;DEPENDS;EXPORTS;LIBS" ${ARGN})
  lathe_header_root(root ${name} ${CMAKE_CURRENT_SOURCE_DIR} ${S_EXPORTS})

  if(S_SOURCES)
    add_library(lathe_${name} STATIC ${S_SOURCES})
    set(scope PUBLIC)
  else()
    add_library(lathe_${name} INTERFACE)
    set(scope INTERFACE)
  endif()
  target_include_directories(lathe_${name} ${scope} ${root})
  list(TRANSFORM S_DEPENDS PREPEND lathe_)
  target_link_libraries(lathe_${name} ${scope} ${S_DEPENDS} ${S_LIBS})
  set_property(GLOBAL APPEND PROPERTY LATHE_SUBSYSTEMS lathe_${name})
  # What the layering table of docs/architecture.md shows (lathe_layering_table).
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR}/plugin ${CMAKE_CURRENT_SOURCE_DIR})
  set_target_properties(lathe_${name} PROPERTIES
    LATHE_FOLDER "${folder}" LATHE_DEPENDS "${S_DEPENDS}" LATHE_EXPORTS "${S_EXPORTS}")
endfunction()

# lathe_layering_table(FILE): writes the rows of the layering table, one per
# library declared with lathe_subsystem, layer by layer from the leaves up (a
# library's layer is one above the highest of those it depends on), in the
# order of declaration within a layer. The test layering_table holds the
# table in docs/architecture.md against it.
function(lathe_layering_table file)
  get_property(libraries GLOBAL PROPERTY LATHE_SUBSYSTEMS)
  set(pending ${libraries})
  set(top 0)
  while(pending)
    set(placed FALSE)
    foreach(library ${pending})
      get_target_property(depends ${library} LATHE_DEPENDS)
      set(layer 0)
      foreach(dependency ${depends})
        if(NOT DEFINED layer_${dependency})
          set(layer "")
          break()
        endif()
        math(EXPR above "${layer_${dependency}} + 1")
        if(above GREATER layer)
          set(layer ${above})
        endif()
      endforeach()
      if(NOT layer STREQUAL "")
        set(layer_${library} ${layer})
        if(layer GREATER top)
          set(top ${layer})
        endif()
        list(REMOVE_ITEM pending ${library})
        set(placed TRUE)
      endif()
    endforeach()
    if(NOT placed)
      message(FATAL_ERROR "the plug-in's libraries depend on each other in a cycle: ${pending}")
    endif()
  endwhile()
  set(rows "")
  foreach(layer RANGE ${top})
    foreach(library ${libraries})
      if(NOT layer_${library} EQUAL layer)
        continue()
      endif()
      get_target_property(folder ${library} LATHE_FOLDER)
      get_target_property(depends ${library} LATHE_DEPENDS)
      get_target_property(exports ${library} LATHE_EXPORTS)
      set(where "${folder}/")
      if(exports)
        list(TRANSFORM exports REPLACE "(.+)" "`\\1`")
        list(JOIN exports ", " exports)
        string(APPEND where ", only ${exports}")
      endif()
      if(depends)
        list(TRANSFORM depends REPLACE "^lathe_" "")
        list(JOIN depends ", " depends)
      else()
        set(depends "—")
      endif()
      string(APPEND rows "| `${library}` | ${where} | ${depends} |\n")
    endforeach()
  endforeach()
  file(WRITE ${file} "${rows}")
endfunction()

# lathe_header_root(VAR NAME FOLDER [headers...]): sets VAR to an include
# directory in the build tree through which FOLDER's headers (or only those
# listed) are reached as "FOLDER-NAME/header.h" and nothing else is.
function(lathe_header_root var name folder)
  get_filename_component(prefix ${folder} NAME)
  set(root ${CMAKE_BINARY_DIR}/include/${name})
  file(REMOVE_RECURSE ${root})
  if(ARGN)
    file(MAKE_DIRECTORY ${root}/${prefix})
    foreach(header ${ARGN})
      file(CREATE_LINK ${folder}/${header} ${root}/${prefix}/${header} SYMBOLIC)
    endforeach()
  else()
    file(MAKE_DIRECTORY ${root})
    file(CREATE_LINK ${folder} ${root}/${prefix} SYMBOLIC)
  endif()
  set(${var} ${root} PARENT_SCOPE)
endfunction()
