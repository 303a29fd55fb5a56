# The game libraries' precompiled header: the standard headers that every game source reads
# (through the runtime's guest memory and calling convention headers, or its own), compiled once
# per build and read by every source of the game's libraries instead of being parsed again.
#
# The game sources are compiled one by one (game/CMakeLists.txt) and are small: under
# the sanitizers a typical one took 0.8 s of processor time, more than half of it parsing these
# headers, and 0.5 s after the precompiled header. Only standard headers nearly all game sources
# include already are in it, so no source sees a name it did not see before. The other layers do
# not take it: their sources that are compiled on their own are fewer and larger, code generation
# dominates, and loading the header cost the small ones more than it saved.
#
# Only unoptimised builds use it (the sanitizer build, where most of the game's compile time goes),
# with GCC or clang. Unlike the test programs' header (cmake/TestPrecompiledHeaders.cmake), it
# suits clang as well: the game's libraries define no macros of their own on the command line.
# The compiler takes it where the flags that shape code generation match, and CMake compiles its
# users with -Winvalid-pch so that a library that can no longer take it fails under VELKOR_WERROR
# instead of quietly parsing it all.
include(${CMAKE_CURRENT_LIST_DIR}/PrecompiledHeaders.cmake)

set(VELKOR_GAME_PRECOMPILED_HEADERS
  <array>
  <cstddef>
  <cstdint>
  <cstdio>
  <cstdlib>
  <cstring>
  <span>
  <string>
  <string_view>
  <vector>)

if(CMAKE_CXX_COMPILER_ID MATCHES "^(GNU|Clang)$" AND CMAKE_BUILD_TYPE STREQUAL "Debug")
  velkor_precompiled_headers_target(velkor_game_precompiled_headers ${VELKOR_GAME_PRECOMPILED_HEADERS})
  # The guest code's floating point flags (cmake/CompilerSettings.cmake), as all but one of the
  # game's libraries have.
  velkor_guest_code(velkor_game_precompiled_headers)
endif()

# velkor_takes_game_precompiled_headers(<target> <out>): whether the target is a static library of
# guest code. GCC refuses the header in a source compiled without the guest code's rounding flag
# (it defines __ROUNDING_MATH__), so the section table's library goes without.
function(velkor_takes_game_precompiled_headers target out)
  get_target_property(type ${target} TYPE)
  set(options)
  if(type STREQUAL "STATIC_LIBRARY")
    get_target_property(options ${target} COMPILE_OPTIONS)
  endif()
  if("-frounding-math" IN_LIST options)
    set(${out} TRUE PARENT_SCOPE)
  else()
    set(${out} FALSE PARENT_SCOPE)
  endif()
endfunction()

# velkor_use_game_precompiled_headers(<directory>): every static library of guest code of the
# directory and of the folders below it compiles its sources after the game libraries'
# precompiled header.
function(velkor_use_game_precompiled_headers directory)
  velkor_take_precompiled_headers(${directory} velkor_game_precompiled_headers velkor_takes_game_precompiled_headers)
endfunction()
