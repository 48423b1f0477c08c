# The package build (cmake/LathePackage.cmake): the win32 thread model, whose
# runtime needs no thread library, for Lathe.4DX and transfer-check.exe.
set(LATHE_MINGW_THREADS win32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw32.cmake)
