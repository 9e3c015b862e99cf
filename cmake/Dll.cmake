# Kovra.dll: the exports over the core library, with the notices of what is linked into it.

enable_language(RC)
# A linker takes no resources from a static library, so each program lists them itself.
file(GLOB_RECURSE resources CONFIGURE_DEPENDS src/*.rc)

target_link_libraries(kovra_core PUBLIC
  advapi32 avifil32 comctl32 comdlg32 gdi32 msvfw32 ole32 oleaut32 shell32 shlwapi user32 uuid)

add_library(kovra SHARED ${export_sources} ${resources} src/exports/kovra.def)
set_target_properties(kovra PROPERTIES OUTPUT_NAME Kovra PREFIX "" LINKER_LANGUAGE CXX)
target_link_libraries(kovra PRIVATE kovra_core)
target_link_options(kovra PRIVATE LINKER:--exclude-all-symbols $<$<CONFIG:Release>:-s>)

if(EXISTS ${KOVRA_PREFIX}/licences)
  file(COPY ${KOVRA_PREFIX}/licences DESTINATION ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
endif()
