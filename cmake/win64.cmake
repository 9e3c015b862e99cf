# Toolchain for 64-bit Windows.

set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(KOVRA_TARGET win64)
include(${CMAKE_CURRENT_LIST_DIR}/mingw.cmake)
