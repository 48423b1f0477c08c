# The package's binaries, Lathe.4DX and transfer-check.exe, come from a build
# of their own: the same tree, configured in build*/package/ with the win32
# thread model (cmake/mingw32-package.cmake), so that no thread runtime is
# linked into the process of the 4D host. The tests, the stand-ins and the
# benchmarks keep the posix model in the main build, which reaches the
# package build through the targets Lathe and transfer-check.
#
# Every package binary carries a version resource, is linked without a time
# stamp, with the source and build folders cut from every path it holds, and
# is stripped; its debugging information goes to build*/debug/NAME.debug,
# which the binary names in its debug link.

file(STRINGS ${PROJECT_SOURCE_DIR}/VERSION LATHE_VERSION LIMIT_COUNT 1)
if(NOT LATHE_VERSION MATCHES "^([0-9]+)\\.([0-9]+)\\.([0-9]+)$")
  message(FATAL_ERROR "VERSION holds '${LATHE_VERSION}', not MAJOR.MINOR.PATCH")
endif()
set(LATHE_VERSION_MAJOR ${CMAKE_MATCH_1})
set(LATHE_VERSION_MINOR ${CMAKE_MATCH_2})
set(LATHE_VERSION_PATCH ${CMAKE_MATCH_3})
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/VERSION)

if(NOT LATHE_PACKAGE_BUILD)
  include(ExternalProject)
  ExternalProject_Add(lathe_package
    SOURCE_DIR ${PROJECT_SOURCE_DIR}
    BINARY_DIR ${CMAKE_BINARY_DIR}/package
    CMAKE_GENERATOR Ninja
    CMAKE_ARGS -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE}
               -DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/mingw32-package.cmake
               -DLATHE_PACKAGE_BUILD=ON
               -DLATHE_PACKAGE_DIR=${LATHE_PACKAGE_DIR}
               -DLATHE_DEBUG_DIR=${CMAKE_BINARY_DIR}/debug
    BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> --target Lathe transfer-check
    BUILD_ALWAYS ON
    INSTALL_COMMAND ""
    USES_TERMINAL_BUILD ON
    BUILD_BYPRODUCTS ${LATHE_PACKAGE_DIR}/Lathe.4DX ${LATHE_PACKAGE_DIR}/transfer-check.exe)
  add_custom_target(Lathe)
  add_custom_target(transfer-check)
  add_dependencies(Lathe lathe_package)
  add_dependencies(transfer-check lathe_package)
  return()
endif()

enable_language(RC)
add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}=. -ffile-prefix-map=${CMAKE_BINARY_DIR}=build)
add_link_options(-Wl,--no-insert-timestamp)

# lathe_package_binary(TARGET DESCRIPTION text): the version resource (from
# VERSION) and, after the link, the strip with the debug file and its link.
function(lathe_package_binary target)
  cmake_parse_arguments(P "" "DESCRIPTION" "" ${ARGN})
  get_target_property(kind ${target} TYPE)
  get_target_property(stem ${target} OUTPUT_NAME)
  if(NOT stem)
    set(stem ${target})
  endif()
  get_target_property(suffix ${target} SUFFIX)
  if(NOT suffix)
    set(suffix ${CMAKE_EXECUTABLE_SUFFIX})
  endif()
  set(LATHE_FILE_NAME ${stem}${suffix})
  set(LATHE_FILE_DESCRIPTION "${P_DESCRIPTION}")
  if(kind STREQUAL SHARED_LIBRARY)
    set(LATHE_FILE_TYPE VFT_DLL)
    # The linker would derive the preferred address from the output's path;
    # a fixed one (in the range DLLs use, away from the default 0x10000000)
    # keeps the bytes the same wherever the tree is built.
    target_link_options(${target} PRIVATE -Wl,--image-base,0x66C00000)
  else()
    set(LATHE_FILE_TYPE VFT_APP)
  endif()
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}_version.rc)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/version.rc.in ${rc} @ONLY)
  target_sources(${target} PRIVATE ${rc})
  set(debug ${LATHE_DEBUG_DIR}/${LATHE_FILE_NAME}.debug)
  # The binary tools would write the time into each file they rewrite; the
  # files keep the link's time stamp, 0.
  set(tool ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=0)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E make_directory ${LATHE_DEBUG_DIR}
    COMMAND ${tool} ${CMAKE_OBJCOPY} --only-keep-debug $<TARGET_FILE:${target}> ${debug}
    COMMAND ${tool} ${CMAKE_STRIP} --strip-all $<TARGET_FILE:${target}>
    COMMAND ${tool} ${CMAKE_OBJCOPY} --add-gnu-debuglink=${debug} $<TARGET_FILE:${target}>
    VERBATIM)
endfunction()
