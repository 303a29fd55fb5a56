# Tests of the Windows build, run by wine. GoogleTest is built from the sources Debian ships in
# the googletest package (its gtest binaries are Linux programs). Each test program runs as one
# wine process, all its cases inside it: starting wine costs far more than any case.

velkor_listed_package(googletest)
velkor_listed_package(wine)
velkor_listed_package(wine64)
find_path(VELKOR_GOOGLETEST_SOURCE CMakeLists.txt PATHS /usr/src/googletest NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
if(NOT VELKOR_GOOGLETEST_SOURCE)
  message(FATAL_ERROR "GoogleTest's sources were not found in /usr/src/googletest; they come with the Debian package "
                      "googletest. Install the packages listed in .ci/packages.txt with .ci/install-packages.")
endif()
find_program(VELKOR_WINE wine NO_CMAKE_FIND_ROOT_PATH)
find_program(VELKOR_WINESERVER wineserver NO_CMAKE_FIND_ROOT_PATH)
if(NOT VELKOR_WINE OR NOT VELKOR_WINESERVER)
  message(FATAL_ERROR "wine was not found; it comes with the Debian packages wine and wine64 and runs the Windows "
                      "build's tests. Install the packages listed in .ci/packages.txt with .ci/install-packages.")
endif()

set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
# GoogleTest's headers are system headers to our tests, so that our warnings stay on our code.
add_subdirectory(${VELKOR_GOOGLETEST_SOURCE} ${PROJECT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)

# The wine prefix lives in the build folder, made once by the first test (a fixture the others
# wait for), so that the tests touch nothing of the user's and two builds never share one.
set(VELKOR_WINE_PREFIX ${PROJECT_BINARY_DIR}/wine-prefix)
set(VELKOR_WINE_RUNNER ${PROJECT_SOURCE_DIR}/cmake/run_under_wine.sh ${VELKOR_WINE} ${VELKOR_WINE_PREFIX})
set(CMAKE_CROSSCOMPILING_EMULATOR ${VELKOR_WINE_RUNNER})
enable_testing()
add_test(NAME WinePrefix.Made COMMAND ${VELKOR_WINE_RUNNER} wineboot -i)
set_tests_properties(WinePrefix.Made PROPERTIES FIXTURES_SETUP wine_prefix)

# Build-machine programs that tests use (the MIPS tools of the oracles), found as in the Linux build.
include(${PROJECT_SOURCE_DIR}/cmake/TestTools.cmake)

# The test programs compile in batches, as in the Linux build.
set(CMAKE_UNITY_BUILD ${VELKOR_UNITY_BUILD})
set(CMAKE_UNITY_BUILD_BATCH_SIZE ${VELKOR_UNITY_BATCH_SIZE})

# velkor_test(<name> [THREADED] [WINDOW] SOURCES <files...> LIBRARIES <targets...> [PROPERTIES
# <ctest properties...>]): as in tests/CMakeLists.txt, but the whole program is one test, run
# once by wine. THREADED is accepted and means nothing here: there is no ThreadSanitizer for
# Windows. WINDOW runs the program on a virtual display of its own, as the Linux build's window
# tests run: wine's windows, and its Direct3D 12 (over the software Vulkan driver), need an X
# server. Wine makes one desktop per wine server, on the display of the process that first needs
# it: a WINDOW program therefore runs alone (RUN_SERIAL), after the server of the programs before
# it has ended, so that its desktop is made on its own display, and its own server ends before
# its display does.
function(velkor_test name)
  cmake_parse_arguments(ARG "THREADED;WINDOW" "" "SOURCES;LIBRARIES;PROPERTIES" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  velkor_warnings(${name})
  target_link_libraries(${name} PRIVATE velkor_test_support ${ARG_LIBRARIES} GTest::gtest GTest::gtest_main)
  if(ARG_WINDOW)
    velkor_virtual_display(VELKOR_VIRTUAL_DISPLAY "the Windows build's tests with a window" REQUIRED)
    # sh -c <script> <wineserver> <prefix> <runner and program...>; the script is one argument.
    set(alone "server=\"$0\" prefix=\"$1\"; shift; WINEPREFIX=\"$prefix\" \"$server\" -w; \"$@\"; status=$?; ")
    string(APPEND alone "WINEPREFIX=\"$prefix\" \"$server\" -w; exit $status")
    add_test(NAME ${name}
             COMMAND ${VELKOR_VIRTUAL_DISPLAY} /bin/sh -c "${alone}"
                     ${VELKOR_WINESERVER} ${VELKOR_WINE_PREFIX} ${VELKOR_WINE_RUNNER} $<TARGET_FILE:${name}>)
    list(APPEND ARG_PROPERTIES LABELS window RUN_SERIAL TRUE)
  else()
    add_test(NAME ${name} COMMAND ${name})
  endif()
  set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED wine_prefix ${ARG_PROPERTIES})
endfunction()

add_subdirectory(tests)
