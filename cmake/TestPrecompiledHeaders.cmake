# The test programs' precompiled header: GoogleTest, GoogleMock and the standard headers most test
# sources include, compiled once per build and read by every test program instead of being parsed
# again in each of its batches (under the sanitizers, about 1.3 s of processor time a batch).
#
# One precompiled header serves every program: GCC takes it wherever the flags that shape code
# generation match (optimisation, position-independent code, sanitizers: the same throughout a
# build) and the macros it reads are defined alike (GoogleTest's own, which every test program
# gets from GTest::gtest). CMake compiles its users with -Winvalid-pch, so a program that can no
# longer take the header says so, and fails under VELKOR_WERROR, instead of quietly parsing it all.
# Clang refuses a precompiled header made with other command-line macros, and test programs define
# their own, so only GCC builds use it; and only unoptimised ones (the sanitizer build, where most
# of the tests' compile time goes): with optimisation, GCC 12's flow warnings inside the standard
# library's string code fire in sources that read it precompiled (an array-bounds report on a
# string concatenation in the window fixture, in the thread sanitizer's build), and those builds
# treat warnings as errors.
#
# ccache caches a source compiled with a precompiled header only with sloppiness pch_defines and
# time_macros (without them it compiles the source every time): the header and its users are
# compiled through a launcher that sets both, as CI sets them for the whole build (.ci/run).
# The header compiled afresh differs byte for byte from a cached one, and its users, which ccache
# hashes with it, then miss the cache once.

set(VELKOR_TEST_PRECOMPILED_HEADERS
  <gtest/gtest.h>
  <gmock/gmock.h>
  <algorithm>
  <array>
  <chrono>
  <cmath>
  <cstdint>
  <cstdio>
  <cstdlib>
  <cstring>
  <filesystem>
  <fstream>
  <functional>
  <map>
  <memory>
  <optional>
  <random>
  <set>
  <sstream>
  <stdexcept>
  <string>
  <thread>
  <vector>)

set(VELKOR_TEST_PRECOMPILED_HEADERS_LAUNCHER)
if(CCACHE_PROGRAM)
  set(VELKOR_TEST_PRECOMPILED_HEADERS_LAUNCHER
    ${CMAKE_COMMAND} -E env CCACHE_SLOPPINESS=pch_defines,time_macros ${CCACHE_PROGRAM})
endif()

if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_BUILD_TYPE STREQUAL "Debug")
  # The header's own target: an object library whose one source (written here, empty) only makes
  # it a C++ target, so that it compiles the header for C++.
  set(source ${CMAKE_CURRENT_BINARY_DIR}/velkor_test_precompiled_headers.cpp)
  file(CONFIGURE OUTPUT ${source} CONTENT "// The test programs' precompiled header is all this target compiles.\n")
  add_library(velkor_test_precompiled_headers OBJECT ${source})
  velkor_warnings(velkor_test_precompiled_headers)
  target_link_libraries(velkor_test_precompiled_headers PRIVATE GTest::gtest)
  target_precompile_headers(velkor_test_precompiled_headers PRIVATE ${VELKOR_TEST_PRECOMPILED_HEADERS})
  if(VELKOR_TEST_PRECOMPILED_HEADERS_LAUNCHER)
    set_target_properties(velkor_test_precompiled_headers PROPERTIES
      CXX_COMPILER_LAUNCHER "${VELKOR_TEST_PRECOMPILED_HEADERS_LAUNCHER}")
  endif()
endif()

# velkor_links_googletest(<target> <out>): whether the target links GoogleTest, itself or through
# the libraries of the build that it links. Each target's answer is kept (a global property), as
# the libraries are shared by many programs.
function(velkor_links_googletest target out)
  get_property(known GLOBAL PROPERTY VELKOR_LINKS_GOOGLETEST_${target} SET)
  if(known)
    get_property(answer GLOBAL PROPERTY VELKOR_LINKS_GOOGLETEST_${target})
    set(${out} ${answer} PARENT_SCOPE)
    return()
  endif()
  set(answer FALSE)
  get_target_property(type ${target} TYPE)
  set(links)
  if(NOT type STREQUAL "INTERFACE_LIBRARY")
    get_target_property(links ${target} LINK_LIBRARIES)
  endif()
  get_target_property(interface_links ${target} INTERFACE_LINK_LIBRARIES)
  foreach(item IN LISTS links interface_links)
    if(item MATCHES "^GTest::(gtest|gmock)(_main)?$")
      set(answer TRUE)
      break()
    endif()
    if(TARGET "${item}")
      get_target_property(aliased ${item} ALIASED_TARGET)
      if(aliased)
        set(item ${aliased})
      endif()
      get_target_property(imported ${item} IMPORTED)
      if(NOT imported)
        velkor_links_googletest(${item} linked)
        if(linked)
          set(answer TRUE)
          break()
        endif()
      endif()
    endif()
  endforeach()
  set_property(GLOBAL PROPERTY VELKOR_LINKS_GOOGLETEST_${target} ${answer})
  set(${out} ${answer} PARENT_SCOPE)
endfunction()

# velkor_use_test_precompiled_headers(<directory>): every program and static library of the
# directory and of the folders below it that links GoogleTest compiles its sources after the test
# programs' precompiled header. Called once every target of the tests exists.
function(velkor_use_test_precompiled_headers directory)
  if(NOT TARGET velkor_test_precompiled_headers)
    return()
  endif()
  get_property(subdirectories DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
  foreach(subdirectory IN LISTS subdirectories)
    velkor_use_test_precompiled_headers(${subdirectory})
  endforeach()
  get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|OBJECT_LIBRARY)$" OR target STREQUAL "velkor_test_precompiled_headers")
      continue()
    endif()
    velkor_links_googletest(${target} links_googletest)
    if(links_googletest)
      target_precompile_headers(${target} REUSE_FROM velkor_test_precompiled_headers)
      if(VELKOR_TEST_PRECOMPILED_HEADERS_LAUNCHER)
        set_target_properties(${target} PROPERTIES CXX_COMPILER_LAUNCHER "${VELKOR_TEST_PRECOMPILED_HEADERS_LAUNCHER}")
      endif()
    endif()
  endforeach()
endfunction()
