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
