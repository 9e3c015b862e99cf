# Toolchain for 32-bit Windows.

set(CMAKE_SYSTEM_PROCESSOR i686)
set(KOVRA_TARGET win32)
# SSE2 arithmetic rounds as the 64-bit builds do. A host's stack is aligned to 4 bytes only.
set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse -mstackrealign")
set(CMAKE_CXX_FLAGS_INIT "${CMAKE_C_FLAGS_INIT}")
include(${CMAKE_CURRENT_LIST_DIR}/mingw.cmake)
