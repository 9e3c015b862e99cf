# Sources are found by pattern, so a new file needs no entry anywhere.

# Sets `result` to the files that match the patterns at any depth, relative to the current folder.
# Folders named win32 belong to the Windows builds alone, and those named posix to the others.
function(kovra_glob result)
  file(GLOB_RECURSE files CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${ARGN})
  if(WIN32)
    list(FILTER files EXCLUDE REGEX "(^|/)posix/")
  else()
    list(FILTER files EXCLUDE REGEX "(^|/)win32/")
  endif()
  set(${result} ${files} PARENT_SCOPE)
endfunction()
