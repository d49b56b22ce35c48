# Build speed: a compiler cache that does not depend on the checkout's folder
# (CI builds a fresh clone elsewhere and reuses the objects of earlier builds),
# and precompiled Qt and GoogleTest headers.
find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
  set(CMAKE_CXX_COMPILER_LAUNCHER
      ${CMAKE_COMMAND} -E env
      CCACHE_BASEDIR=${CMAKE_SOURCE_DIR}
      CCACHE_NOHASHDIR=true
      CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
      ${CCACHE_PROGRAM})
endif()
# Debug information names files relative to the checkout, so two clones
# produce the same objects.
add_compile_options(-fdebug-prefix-map=${CMAKE_SOURCE_DIR}=. -fdebug-prefix-map=${CMAKE_BINARY_DIR}=build)

option(RENDALIA_PCH "Precompiled headers" ON)

# Gives every library and executable below `carpeta` the common headers.
function(rendalia_encabezados_precompilados carpeta)
  if(NOT RENDALIA_PCH)
    return()
  endif()
  get_property(objetivos DIRECTORY ${carpeta} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(t IN LISTS objetivos)
    get_target_property(tipo ${t} TYPE)
    get_target_property(propio ${t} RENDALIA_SIN_PCH)
    if(propio OR NOT tipo MATCHES "STATIC_LIBRARY|EXECUTABLE")
      continue()
    endif()
    target_precompile_headers(${t} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/encabezados_comunes.h)
  endforeach()
  get_property(subcarpetas DIRECTORY ${carpeta} PROPERTY SUBDIRECTORIES)
  foreach(s IN LISTS subcarpetas)
    rendalia_encabezados_precompilados(${s})
  endforeach()
endfunction()
