# What the two Windows toolchains share.

set(CMAKE_SYSTEM_NAME Windows)
set(triplet ${CMAKE_SYSTEM_PROCESSOR}-w64-mingw32)
set(CMAKE_C_COMPILER ${triplet}-gcc-posix)
set(CMAKE_CXX_COMPILER ${triplet}-g++-posix)
set(CMAKE_RC_COMPILER ${triplet}-windres)

# The folder that scripts/setup.sh fills, unless another prefix is given.
if(NOT "$ENV{KOVRA_CACHE}" STREQUAL "")
  set(cache "$ENV{KOVRA_CACHE}")
elseif(NOT "$ENV{XDG_CACHE_HOME}" STREQUAL "")
  set(cache "$ENV{XDG_CACHE_HOME}/kovra")
else()
  set(cache "$ENV{HOME}/.cache/kovra")
endif()
set(KOVRA_PREFIX ${cache}/${KOVRA_TARGET} CACHE PATH "Where the cross-built libraries are")

set(CMAKE_FIND_ROOT_PATH ${KOVRA_PREFIX} /usr/${triplet})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(ZLIB_USE_STATIC_LIBS ON)

set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../scripts/wine.sh ${KOVRA_TARGET})
