# Build speed: a compiler cache that does not depend on the checkout's folder
# (CI builds a fresh clone elsewhere and reuses the objects of earlier builds),
# and precompiled Qt and GoogleTest headers. Depend mode: a miss runs the
# compiler once and takes the headers from its dependency file, with no
# preprocessor run of its own (which a cold build pays for every file). A
# header changed while a compile reads it is not cached (ccache's own check of
# the headers' times stays on): the object would be the old text's under the
# new text's hash, and a later build, here or in another clone, would reuse it.
find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
  set(CMAKE_CXX_COMPILER_LAUNCHER
      ${CMAKE_COMMAND} -E env
      CCACHE_BASEDIR=${CMAKE_SOURCE_DIR}
      CCACHE_NOHASHDIR=true
      CCACHE_DEPEND=true
      CCACHE_SLOPPINESS=pch_defines,time_macros
      ${CCACHE_PROGRAM})
endif()
# Debug information names files relative to the checkout, so two clones
# produce the same objects.
add_compile_options(-fdebug-prefix-map=${CMAKE_SOURCE_DIR}=. -fdebug-prefix-map=${CMAKE_BINARY_DIR}=build)

option(RENDALIA_PCH "Precompiled headers" ON)

# Test programs: their own code unoptimised and without debug information. It
# is two fifths of what a build compiles, it runs the libraries' code (built
# as configured) far more than its own, and a failure names its file and line
# through the test macros, not the debugger.
set(RENDALIA_OPCIONES_PRUEBAS -O0 -g0 CACHE STRING "Compile options of the test programs' own sources")
# Test programs compiled a few sources at a time: each compile pays some
# seconds of its own (the precompiled header read, QTest and the project's
# headers parsed, the same templates instantiated), which one file of eight
# pays once. 0 compiles each source alone (quicker after editing one test).
set(RENDALIA_UNIDAD_PRUEBAS 8 CACHE STRING "Test sources compiled together (0: one at a time)")

# Every target defined in `carpeta` and the folders below it.
function(_rendalia_objetivos carpeta salida)
  set(todos "")
  set(pendientes ${carpeta})
  while(pendientes)
    list(POP_FRONT pendientes c)
    get_property(objetivos DIRECTORY ${c} PROPERTY BUILDSYSTEM_TARGETS)
    get_property(subcarpetas DIRECTORY ${c} PROPERTY SUBDIRECTORIES)
    list(APPEND todos ${objetivos})
    list(APPEND pendientes ${subcarpetas})
  endwhile()
  set(${salida} ${todos} PARENT_SCOPE)
endfunction()

# Whether `t` reaches `buscado` through its own or its libraries' links.
function(_rendalia_enlaza t buscado salida)
  set(vistos "")
  set(pendientes ${t})
  while(pendientes)
    list(POP_FRONT pendientes x)
    if(x MATCHES "^\\$<LINK_ONLY:(.+)>$")
      set(x ${CMAKE_MATCH_1})
    endif()
    if(x STREQUAL buscado)
      set(${salida} ON PARENT_SCOPE)
      return()
    endif()
    if(x IN_LIST vistos OR NOT TARGET ${x})
      continue()
    endif()
    list(APPEND vistos ${x})
    get_target_property(importado ${x} IMPORTED)
    if(NOT importado AND x STREQUAL t)
      get_target_property(enlaces ${x} LINK_LIBRARIES)
      if(enlaces)
        list(APPEND pendientes ${enlaces})
      endif()
    endif()
    get_target_property(enlaces ${x} INTERFACE_LINK_LIBRARIES)
    if(enlaces)
      list(APPEND pendientes ${enlaces})
    endif()
  endwhile()
  set(${salida} OFF PARENT_SCOPE)
endfunction()

# Gives every library and executable below `carpeta` the common headers. One
# precompiled header serves each set of targets that would compile the same
# one: without widgets, with them, with GoogleTest, plus the extra headers a
# target asks for itself. A small object library per set compiles it, with
# no project library to wait for, and the set's targets reuse it: a header of
# some 200 MB for each target filled the disk and cost the build more than it
# saved. Every target compiles with the same options; the definitions that
# differ (Qt modules, paths) appear in none of these headers, which GCC
# accepts (-Winvalid-pch says so when it does not).
function(rendalia_encabezados_precompilados carpeta)
  if(NOT RENDALIA_PCH)
    return()
  endif()
  _rendalia_objetivos(${carpeta} objetivos)
  foreach(t IN LISTS objetivos)
    get_target_property(tipo ${t} TYPE)
    get_target_property(propio ${t} RENDALIA_SIN_PCH)
    if(propio OR NOT tipo MATCHES "STATIC_LIBRARY|EXECUTABLE")
      continue()
    endif()
    get_target_property(propios ${t} PRECOMPILE_HEADERS)
    if(NOT propios)
      set(propios "")
    endif()
    set(modulos Qt6::Core Qt6::Sql)
    foreach(m Qt6::Widgets GTest::gtest)
      _rendalia_enlaza(${t} ${m} usa)
      if(usa)
        list(APPEND modulos ${m})
      endif()
    endforeach()
    string(MD5 clave "${modulos};${propios}")
    string(SUBSTRING ${clave} 0 8 clave)
    set(duenio rendalia_pch_${clave})
    if(NOT TARGET ${duenio})
      file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/${duenio}.cpp CONTENT "")
      add_library(${duenio} OBJECT ${PROJECT_BINARY_DIR}/${duenio}.cpp)
      set_target_properties(${duenio} PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
      target_link_libraries(${duenio} PRIVATE ${modulos})
      target_precompile_headers(${duenio} PRIVATE ${propios} ${PROJECT_SOURCE_DIR}/cmake/encabezados_comunes.h)
      # The test programs' header is compiled with their options (tests/).
      if(GTest::gtest IN_LIST modulos)
        target_compile_options(${duenio} PRIVATE ${RENDALIA_OPCIONES_PRUEBAS})
      endif()
    endif()
    set_property(TARGET ${t} PROPERTY PRECOMPILE_HEADERS)
    target_precompile_headers(${t} REUSE_FROM ${duenio})
  endforeach()
endfunction()

# `nombre`: every executable below the given folders (the tests and the
# benchmarks), with what they start; CI builds that and not the demo windows.
function(rendalia_objetivo_de nombre)
  add_custom_target(${nombre})
  foreach(carpeta IN LISTS ARGN)
    _rendalia_objetivos(${carpeta} objetivos)
    foreach(t IN LISTS objetivos)
      get_target_property(tipo ${t} TYPE)
      if(tipo STREQUAL "EXECUTABLE")
        add_dependencies(${nombre} ${t})
      endif()
    endforeach()
  endforeach()
endfunction()
