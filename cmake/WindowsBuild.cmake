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

# Header-only libraries of the build machine are seen through a folder of the build folder
# that holds only their headers: the build machine's /usr/include as a whole would hide
# MinGW's own C library.
set(VELKOR_HOST_HEADERS ${PROJECT_BINARY_DIR}/host-headers)
file(MAKE_DIRECTORY ${VELKOR_HOST_HEADERS})

# velkor_host_headers(<target> <header or folder under /usr/include> <package> [<definitions>...]):
# the imported target <target> whose include folder shows /usr/include/<header> alone, with
# <definitions> for its users. A missing header stops configuring, naming the Debian package.
function(velkor_host_headers target header package)
  velkor_listed_package(${package})
  if(NOT EXISTS /usr/include/${header})
    message(FATAL_ERROR "/usr/include/${header} was not found; it comes with the Debian package ${package}. Install "
                        "the packages listed in .ci/packages.txt with .ci/install-packages.")
  endif()
  file(CREATE_LINK /usr/include/${header} ${VELKOR_HOST_HEADERS}/${header} SYMBOLIC)
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  set_target_properties(${target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${VELKOR_HOST_HEADERS}
                                             INTERFACE_COMPILE_DEFINITIONS "${ARGN}")
endfunction()

# The runtime's blocking queues and the JSON reader and writer.
velkor_host_headers(concurrentqueue::concurrentqueue concurrentqueue libconcurrentqueue-dev)
velkor_host_headers(nlohmann_json::nlohmann_json nlohmann nlohmann-json3-dev)
# xxHash compiled into each user from its header: Debian's library is a Linux one.
velkor_host_headers(PkgConfig::VELKOR_XXHASH xxhash.h libxxhash-dev XXH_INLINE_ALL)

# zlib is the one library Debian builds for Windows.
velkor_require_package(find_package ZLIB GLOBAL DEBIAN libz-mingw-w64-dev)

add_subdirectory(platform)
add_subdirectory(third_party)
add_subdirectory(source/runtime/core/base)
add_subdirectory(source/runtime/recompiler)
add_subdirectory(source/NativeRsp)
add_subdirectory(source/runtime/guestos/os)
add_subdirectory(source/runtime/guestos/hardware)
add_subdirectory(source/runtime/guestos/entries)
# The render interface with its Direct3D 12 back end, once the Direct3D 12 headers are found for
# this build (cmake/SystemLibraries.cmake) and render-interface/ builds only that back end here.
if(TARGET DirectX::Headers)
  add_subdirectory(render-interface)
else()
  message(STATUS "Windows build leaves out the render interface: the Direct3D 12 headers are not set up for it.")
endif()

# The renderer's shader compiler wrapper, which needs only the render interface's headers.
include(lantern/src/gpu/shader_compiler.cmake)

message(STATUS "Windows build leaves out the runtime's mod system and start layer, the game (which links them), the "
               "port, the renderer, the Vulkan back end and the small programs: they need SDL2, Dear ImGui, libzip, "
               "zstd, OpenSSL or curl, which Debian packages for Linux only.")
message(STATUS "Windows build skips the program VelkorWindowsLantern: SDL2, Dear ImGui, libzip and zstd are not "
               "built for Windows yet.")

if(NOT VELKOR_BUILD_TESTS)
  return()
endif()
include(cmake/WindowsTests.cmake)
