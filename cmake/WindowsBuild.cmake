# The Windows build: cross-compiled with MinGW-w64 (cmake/mingw-w64-x86_64.cmake), its tests run
# under wine. Debian packages no Windows builds of most libraries the programs use, so SDL2, Dear
# ImGui's core, libzip, zstd and stb are cross-built from Debian's source packages
# (.ci/build-windows-libraries); OpenSSL's and curl's parts are the Windows API's own
# (platform/win32). It holds the whole tree, the four programs and the release folder among it,
# with the suites of the libraries that need no display or GPU of Linux's, and tests of its own
# (tests/windows).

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
# Vulkan's headers and volk, whose loader source ships with its header; the SPIR-V headers and
# the grammar the shader specializer names opcodes by.
velkor_host_headers(Vulkan::Headers vulkan libvulkan-dev)
velkor_host_headers(velkor_vk_video_headers vk_video libvulkan-dev)
velkor_host_headers(velkor_volk_header volk.h libvulkan-volk-dev)
set_property(TARGET Vulkan::Headers APPEND PROPERTY INTERFACE_LINK_LIBRARIES velkor_vk_video_headers
                                                                           velkor_volk_header)
find_path(VOLK_INCLUDE_DIR volk.h PATHS /usr/include NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
velkor_host_headers(SPIRV-Headers::SPIRV-Headers spirv spirv-headers)
velkor_listed_package(spirv-headers)
find_file(SPIRV_GRAMMAR spirv/unified1/spirv.core.grammar.json PATHS /usr/include NO_DEFAULT_PATH
          NO_CMAKE_FIND_ROOT_PATH REQUIRED)

# zlib is the one library Debian builds for Windows, taken static so that no DLL goes beside the
# programs.
velkor_listed_package(libz-mingw-w64-dev)
set(ZLIB_USE_STATIC_LIBS ON)
find_library(ZLIB_LIBRARY NAMES libz.a REQUIRED)
find_package(ZLIB REQUIRED GLOBAL)

# The other libraries are cross-built from Debian's source packages by .ci/build-windows-libraries
# into a prefix of the machine's cache, once per version: configuring runs it (it returns at once
# when the prefix is complete) and takes the prefix from its last line.
velkor_listed_package(dpkg-dev)
set(VELKOR_WINDOWS_LIBRARIES_SCRIPT ${PROJECT_SOURCE_DIR}/.ci/build-windows-libraries)
execute_process(COMMAND ${VELKOR_WINDOWS_LIBRARIES_SCRIPT} OUTPUT_VARIABLE VELKOR_WINDOWS_LIBRARIES_OUTPUT
                RESULT_VARIABLE VELKOR_WINDOWS_LIBRARIES_RESULT)
if(NOT VELKOR_WINDOWS_LIBRARIES_RESULT EQUAL 0)
  message(FATAL_ERROR "The Windows build's libraries could not be built (.ci/build-windows-libraries; its output "
                      "above says why).")
endif()
string(STRIP "${VELKOR_WINDOWS_LIBRARIES_OUTPUT}" VELKOR_WINDOWS_LIBRARIES_OUTPUT)
string(REGEX REPLACE ".*\n" "" VELKOR_WINDOWS_LIBRARIES "${VELKOR_WINDOWS_LIBRARIES_OUTPUT}")
message(STATUS "Windows build's libraries: ${VELKOR_WINDOWS_LIBRARIES}")
list(APPEND CMAKE_FIND_ROOT_PATH ${VELKOR_WINDOWS_LIBRARIES})

# Windows, input, audio output. The programs have mains of their own (wmain for the wide command
# line), so SDL's header leaves main alone.
find_package(SDL2 CONFIG REQUIRED GLOBAL)
set_property(TARGET SDL2::SDL2-static APPEND PROPERTY INTERFACE_COMPILE_DEFINITIONS SDL_MAIN_HANDLED)
# Texture packs: zip archives (static, which its header must be told), zstd entries; image
# reading and writing.
find_package(libzip CONFIG REQUIRED GLOBAL)
set_property(TARGET libzip::zip APPEND PROPERTY INTERFACE_COMPILE_DEFINITIONS ZIP_STATIC)
add_library(PkgConfig::VELKOR_LIBZIP ALIAS libzip::zip)
find_package(zstd CONFIG REQUIRED GLOBAL)
add_library(PkgConfig::VELKOR_ZSTD ALIAS zstd::libzstd_static)
find_path(VELKOR_STB_INCLUDE_DIR stb/stb_image.h REQUIRED)
find_library(VELKOR_STB_ARCHIVE libstb.a REQUIRED)
add_library(PkgConfig::VELKOR_STB STATIC IMPORTED GLOBAL)
set_target_properties(PkgConfig::VELKOR_STB PROPERTIES IMPORTED_LOCATION ${VELKOR_STB_ARCHIVE}
                                                       INTERFACE_INCLUDE_DIRECTORIES ${VELKOR_STB_INCLUDE_DIR})
# Dear ImGui: the core objects' archive, the headers, and the back ends' sources, as the Linux
# build finds them in Debian's package.
find_path(IMGUI_INCLUDE_DIR imgui.h PATH_SUFFIXES imgui REQUIRED)
find_library(IMGUI_ARCHIVE libimgui.a REQUIRED)
find_path(IMGUI_BACKEND_DIR imgui_impl_vulkan.cpp PATHS ${VELKOR_WINDOWS_LIBRARIES}/share/imgui/backends NO_DEFAULT_PATH
          NO_CMAKE_FIND_ROOT_PATH REQUIRED)

# The programs the build runs (the SPIR-V parse check of the renderer's shaders, the release
# build tool, and for the tests the writer of the synthetic game's ROM and digests) are the build
# machine's: the tree configured for it in a folder of this build, building only them, with the
# default build's settings. (Their objects are not the default build's in the compiler cache: it
# keys on paths relative to the build folder, which lies deeper here. They take about a minute on
# two processors.)
include(ExternalProject)
set(VELKOR_HOST_BUILD ${PROJECT_BINARY_DIR}/build-machine)
set(VELKOR_HOST_PROGRAMS lantern/src/gpu/shaders/lantern_spirv_parse_check tools/release_build_tool)
if(VELKOR_BUILD_TESTS)
  list(APPEND VELKOR_HOST_PROGRAMS tests/port/synthetic_digest_generator)
endif()
list(TRANSFORM VELKOR_HOST_PROGRAMS PREPEND ${VELKOR_HOST_BUILD}/ OUTPUT_VARIABLE VELKOR_HOST_PROGRAM_PATHS)
set(VELKOR_HOST_TARGETS ${VELKOR_HOST_PROGRAMS})
list(TRANSFORM VELKOR_HOST_TARGETS REPLACE ".*/" "")
ExternalProject_Add(velkor_build_machine_programs
  SOURCE_DIR ${PROJECT_SOURCE_DIR}
  BINARY_DIR ${VELKOR_HOST_BUILD}
  CMAKE_GENERATOR Ninja
  CMAKE_ARGS -DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG"
             "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" -DVELKOR_WERROR=${VELKOR_WERROR}
             -DVELKOR_BUILD_TESTS=${VELKOR_BUILD_TESTS} -DVELKOR_BUILD_BENCHMARKS=OFF
  BUILD_COMMAND ${CMAKE_COMMAND} --build ${VELKOR_HOST_BUILD} --target ${VELKOR_HOST_TARGETS}
  BUILD_ALWAYS ON
  INSTALL_COMMAND ""
  BUILD_BYPRODUCTS ${VELKOR_HOST_PROGRAM_PATHS}
  USES_TERMINAL_BUILD ON)
foreach(path IN LISTS VELKOR_HOST_PROGRAM_PATHS)
  get_filename_component(name ${path} NAME)
  add_executable(${name} IMPORTED GLOBAL)
  set_target_properties(${name} PROPERTIES IMPORTED_LOCATION ${path})
  add_dependencies(${name} velkor_build_machine_programs)
endforeach()

# The product's folders, the Linux build's list (CMakeLists.txt).
add_subdirectory(third_party)
include(cmake/ReleaseDigests.cmake)
foreach(subdirectory IN LISTS VELKOR_PRODUCT_SUBDIRECTORIES)
  add_subdirectory(${subdirectory})
endforeach()

# The programs' mains are wmain (port/main.cpp, tools/*/main.cpp): they take the command line as
# UTF-16, whole, and are linked as such (the console subsystem, which the game program's
# records are written to).
function(velkor_wide_main_programs directory)
  get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(NOT type STREQUAL "EXECUTABLE")
      continue()
    endif()
    get_target_property(sources ${target} SOURCES)
    get_target_property(folder ${target} SOURCE_DIR)
    list(TRANSFORM sources PREPEND ${folder}/ REGEX "^[^/]")
    list(FILTER sources INCLUDE REGEX "^${PROJECT_SOURCE_DIR}/(port|tools/[a-z]+)/main\\.cpp$")
    if(sources)
      target_link_options(${target} PRIVATE -municode)
    endif()
  endforeach()
  get_property(subdirectories DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
  foreach(subdirectory IN LISTS subdirectories)
    velkor_wide_main_programs(${subdirectory})
  endforeach()
endfunction()

if(VELKOR_BUILD_TESTS)
  include(cmake/WindowsTests.cmake)
endif()
velkor_wide_main_programs(${PROJECT_SOURCE_DIR})
# Every target exists now: the sources of ours that stay out of the unity build's batches, as in
# the Linux build.
include(cmake/unity_exclusions.cmake)
velkor_exclude_from_unity_build(${PROJECT_SOURCE_DIR} ${VELKOR_PRODUCT_UNITY_EXCLUDED})
