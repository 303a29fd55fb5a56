# A precompiled header shared by many targets: one object library compiles it, and every target
# that takes it reads it instead of parsing its headers again (cmake/TestPrecompiledHeaders.cmake,
# cmake/GamePrecompiledHeaders.cmake).
#
# ccache caches a source compiled with a precompiled header only with sloppiness pch_defines and
# time_macros (without them it compiles the source every time): the header and its users are
# compiled through a launcher that sets both, as CI sets them for the whole build (.ci/run).
# The header compiled afresh differs byte for byte from a cached one, and its users, which ccache
# hashes with it, then miss the cache once.
include_guard(GLOBAL)

set(VELKOR_PRECOMPILED_HEADERS_LAUNCHER)
if(CCACHE_PROGRAM)
  set(VELKOR_PRECOMPILED_HEADERS_LAUNCHER
    ${CMAKE_COMMAND} -E env CCACHE_SLOPPINESS=pch_defines,time_macros ${CCACHE_PROGRAM})
endif()

# velkor_precompiled_headers_target(<target> <headers>...): the header's own target, an object
# library whose one source (written here, empty) only makes it a C++ target, so that it compiles
# the header for C++.
function(velkor_precompiled_headers_target target)
  set(source ${CMAKE_CURRENT_BINARY_DIR}/${target}.cpp)
  file(CONFIGURE OUTPUT ${source} CONTENT "// A precompiled header is all this target compiles.\n")
  add_library(${target} OBJECT ${source})
  velkor_warnings(${target})
  target_precompile_headers(${target} PRIVATE ${ARGN})
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    # Clang writes the headers' modification times into the precompiled header unless told not
    # to: a header compiled afresh would then differ from the cached one every time.
    target_compile_options(${target} PRIVATE -Xclang -fno-pch-timestamp)
  endif()
  if(VELKOR_PRECOMPILED_HEADERS_LAUNCHER)
    set_target_properties(${target} PROPERTIES CXX_COMPILER_LAUNCHER "${VELKOR_PRECOMPILED_HEADERS_LAUNCHER}")
  endif()
endfunction()

# velkor_take_precompiled_headers(<directory> <header target> <choice>): every target of the
# directory and of the folders below it for which the function <choice>(<target> <out>) answers
# true compiles its sources after the header target's precompiled header. Nothing without the
# header target (a build that does not use it).
function(velkor_take_precompiled_headers directory header_target choice)
  if(NOT TARGET ${header_target})
    return()
  endif()
  get_property(subdirectories DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
  foreach(subdirectory IN LISTS subdirectories)
    velkor_take_precompiled_headers(${subdirectory} ${header_target} ${choice})
  endforeach()
  get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    if(target STREQUAL header_target)
      continue()
    endif()
    cmake_language(CALL ${choice} ${target} takes)
    if(takes)
      target_precompile_headers(${target} REUSE_FROM ${header_target})
      if(VELKOR_PRECOMPILED_HEADERS_LAUNCHER)
        set_target_properties(${target} PROPERTIES CXX_COMPILER_LAUNCHER "${VELKOR_PRECOMPILED_HEADERS_LAUNCHER}")
      endif()
    endif()
  endforeach()
endfunction()
