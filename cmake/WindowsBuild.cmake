# The Windows build: cross-compiled with MinGW-w64 (cmake/mingw-w64-x86_64.cmake), its tests run
# under wine. Debian packages no Windows builds of most libraries the programs use (SDL2, Dear
# ImGui, libzip, zstd, OpenSSL, curl), so this build holds the libraries that need none of them,
# each with its test programs; configuring names what is left out and why.

if(NOT CMAKE_CROSSCOMPILING OR NOT MINGW)
  message(FATAL_ERROR "The Windows build is cross-compiled: configure it with the windows preset "
                      "(toolchain cmake/mingw-w64-x86_64.cmake).")
endif()

velkor_listed_package(g++-mingw-w64-x86-64-posix)
velkor_listed_package(gcc-mingw-w64-x86-64-posix)

add_subdirectory(platform)
add_subdirectory(source/runtime/core/base)

message(STATUS "Windows build leaves out the runtime, the game, the port, the renderer, the render interface and "
               "the small programs: they need SDL2, Dear ImGui, libzip, zstd, OpenSSL or curl, which Debian "
               "packages for Linux only.")
message(STATUS "Windows build skips the program VelkorWindowsLantern: SDL2, Dear ImGui, libzip and zstd are not "
               "built for Windows yet.")

if(NOT VELKOR_BUILD_TESTS)
  return()
endif()
include(cmake/WindowsTests.cmake)
