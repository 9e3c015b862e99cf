# Kovra.dll: the exports over the core library, with the notices of what is linked into it.

enable_language(RC)
# A linker takes no resources from a static library, so each program lists them itself.
file(GLOB_RECURSE resources CONFIGURE_DEPENDS src/*.rc)

target_link_libraries(kovra_core PUBLIC
  advapi32 avifil32 comctl32 comdlg32 gdi32 msvfw32 ole32 oleaut32 shell32 shlwapi user32 uuid)

add_library(kovra SHARED ${export_sources} ${resources} src/exports/kovra.def)
set_target_properties(kovra PROPERTIES OUTPUT_NAME Kovra PREFIX "" LINKER_LANGUAGE CXX)
target_link_libraries(kovra PRIVATE kovra_core)
target_link_options(kovra PRIVATE LINKER:--exclude-all-symbols,--gc-sections $<$<CONFIG:Release>:-s>)

if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  # A program's __stdcall names are matched to the undecorated imports only if it asks for those.
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS src/exports/kovra.def)
  file(STRINGS src/exports/kovra.def exports REGEX "^ *[A-Za-z0-9]+ +@")
  list(TRANSFORM exports REPLACE "^ *([A-Za-z0-9]+) .*" "LINKER:--undefined=_\\1")
  target_link_options(kovra INTERFACE ${exports})
endif()

if(EXISTS ${KOVRA_PREFIX}/licences)
  file(COPY ${KOVRA_PREFIX}/licences DESTINATION ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
endif()
