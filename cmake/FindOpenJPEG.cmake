# Defines OpenJPEG::OpenJPEG. Debian's own package file is of no use: it insists on programs that
# the library does not need.

find_path(OpenJPEG_INCLUDE_DIR openjpeg.h PATH_SUFFIXES openjpeg-2.5 openjpeg-2.4)
find_library(OpenJPEG_LIBRARY openjp2)

include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(OpenJPEG REQUIRED_VARS OpenJPEG_LIBRARY OpenJPEG_INCLUDE_DIR)

if(OpenJPEG_FOUND)
  add_library(OpenJPEG::OpenJPEG INTERFACE IMPORTED)
  target_include_directories(OpenJPEG::OpenJPEG INTERFACE ${OpenJPEG_INCLUDE_DIR})
  target_link_libraries(OpenJPEG::OpenJPEG INTERFACE ${OpenJPEG_LIBRARY})
  if(OpenJPEG_LIBRARY MATCHES "openjp2\\.a$")
    target_compile_definitions(OpenJPEG::OpenJPEG INTERFACE OPJ_STATIC)
  endif()
endif()
