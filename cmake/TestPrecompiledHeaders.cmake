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
# their own, so only GCC builds use it; and only where the tests are compiled unoptimised (a Debug
# build, or the Linux optimised build, whose test sources are compiled unoptimised:
# tests/CMakeLists.txt; the Windows build's GoogleTest, built from its sources, has no GoogleMock):
# with optimisation, GCC 12's flow warnings inside the standard library's string code fire in
# sources that read it precompiled (an array-bounds report on a string concatenation in the window
# fixture, in the thread sanitizer's build), and those builds treat warnings as errors. The
# optimised build's support library keeps its optimisation, so it does not take the header. The
# header target and how its users take it, with the launcher ccache needs to cache them:
# cmake/PrecompiledHeaders.cmake.
include(${CMAKE_CURRENT_LIST_DIR}/PrecompiledHeaders.cmake)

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

if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND (CMAKE_BUILD_TYPE STREQUAL "Debug" OR (VELKOR_TESTS_UNOPTIMISED AND NOT WIN32)))
  velkor_precompiled_headers_target(velkor_test_precompiled_headers ${VELKOR_TEST_PRECOMPILED_HEADERS})
  target_link_libraries(velkor_test_precompiled_headers PRIVATE GTest::gtest)
  if(VELKOR_TESTS_UNOPTIMISED)
    target_compile_options(velkor_test_precompiled_headers PRIVATE -O0)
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

# velkor_takes_test_precompiled_headers(<target> <out>): whether the target is a program or a static
# library that links GoogleTest.
function(velkor_takes_test_precompiled_headers target out)
  set(answer FALSE)
  get_target_property(type ${target} TYPE)
  get_target_property(source_dir ${target} SOURCE_DIR)
  if(VELKOR_TESTS_UNOPTIMISED AND source_dir MATCHES "^${PROJECT_SOURCE_DIR}/tests/support(/|$)")
    # Compiled optimised: the header, compiled unoptimised, does not fit it.
  elseif(type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|OBJECT_LIBRARY)$")
    velkor_links_googletest(${target} answer)
  endif()
  set(${out} ${answer} PARENT_SCOPE)
endfunction()

# velkor_use_test_precompiled_headers(<directory>): every program and static library of the
# directory and of the folders below it that links GoogleTest compiles its sources after the test
# programs' precompiled header. Called once every target of the tests exists.
function(velkor_use_test_precompiled_headers directory)
  velkor_take_precompiled_headers(${directory} velkor_test_precompiled_headers velkor_takes_test_precompiled_headers)
endfunction()
