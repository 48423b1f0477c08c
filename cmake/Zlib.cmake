# zlib from Debian's MinGW-w64 package (libz-mingw-w64-dev), as the static
# library, so that no zlib DLL has to travel beside the programs.
find_library(LATHE_ZLIB_LIBRARY NAMES libz.a REQUIRED)
find_path(LATHE_ZLIB_INCLUDE_DIR zlib.h REQUIRED)
add_library(lathe_zlib STATIC IMPORTED)
set_target_properties(lathe_zlib PROPERTIES
  IMPORTED_LOCATION ${LATHE_ZLIB_LIBRARY}
  INTERFACE_INCLUDE_DIRECTORIES ${LATHE_ZLIB_INCLUDE_DIR})
