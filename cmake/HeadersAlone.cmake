# Every header compiles on its own: for each header of plugin/, interface/,
# toolbox/include/ and harness/, the build compiles a file that includes
# only it, with the include folders of the library it belongs to. A header
# that leans on an include its includer happened to make first fails the
# build here, with its name. The target headers_alone builds them all; the
# default build does too.

# lathe_headers_alone_group(NAME FOLDER LIBS...): the headers under FOLDER
# (searched recursively), each compiled alone against LIBS; headers whose
# path names a test (…test…, testing/) also against the tests' libraries.
function(lathe_headers_alone_group name folder)
  file(GLOB_RECURSE headers CONFIGURE_DEPENDS ${folder}/*.h)
  if(NOT headers)
    return()
  endif()
  set(plain "")
  set(tests "")
  foreach(header ${headers})
    file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${header})
    string(REGEX REPLACE "[/.]" "_" stem ${relative})
    set(source ${CMAKE_BINARY_DIR}/headers_alone/${stem}.cpp)
    file(GENERATE OUTPUT ${source} CONTENT "// Compiles ${relative} alone.\n#include \"${header}\"\n")
    if(relative MATCHES "test")
      list(APPEND tests ${source})
    else()
      list(APPEND plain ${source})
    endif()
  endforeach()
  if(plain)
    add_library(headers_alone_${name} OBJECT ${plain})
    target_link_libraries(headers_alone_${name} PRIVATE ${ARGN})
    add_dependencies(headers_alone headers_alone_${name})
  endif()
  if(tests)
    add_library(headers_alone_${name}_tests OBJECT ${tests})
    target_link_libraries(headers_alone_${name}_tests PRIVATE ${ARGN} harness_testing toolbox_test_support gtest)
    add_dependencies(headers_alone headers_alone_${name}_tests)
  endif()
endfunction()

# lathe_headers_alone(): the groups, once every library is declared. A
# folder of the plug-in is compiled against each library declared in it
# (lathe_subsystem), so that its headers reach what those libraries reach.
function(lathe_headers_alone)
  add_custom_target(headers_alone ALL)
  get_property(subsystems GLOBAL PROPERTY LATHE_SUBSYSTEMS)
  set(folders "")
  foreach(library ${subsystems})
    get_target_property(folder ${library} LATHE_FOLDER)
    list(APPEND folders ${folder})
    list(APPEND libraries_${folder} ${library})
  endforeach()
  list(REMOVE_DUPLICATES folders)
  foreach(folder ${folders})
    string(REPLACE "/" "_" name ${folder})
    lathe_headers_alone_group(plugin_${name} ${PROJECT_SOURCE_DIR}/plugin/${folder} ${libraries_${folder}})
  endforeach()
  lathe_headers_alone_group(interface ${PROJECT_SOURCE_DIR}/interface lathe_interface)
  lathe_headers_alone_group(toolbox ${PROJECT_SOURCE_DIR}/toolbox/include lathe_interface)
  lathe_headers_alone_group(harness ${PROJECT_SOURCE_DIR}/harness harness_script harness_arguments)
endfunction()
