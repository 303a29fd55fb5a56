# The libraries and header packages of the system that the programs use, each found once here
# with imported targets every folder sees. Every one comes from a Debian package: a missing one
# stops configuring with the name of the package to install, and that package must be listed in
# .ci/packages.txt, which .ci/install-packages installs (and .ci/check-packages holds every
# system header the sources include to). What only the tests or the benchmarks use is found in
# their folders, the same way.

# The packages .ci/packages.txt lists, for velkor_listed_package.
file(STRINGS ${PROJECT_SOURCE_DIR}/.ci/packages.txt VELKOR_LISTED_PACKAGES REGEX "^[^# \t]")
list(TRANSFORM VELKOR_LISTED_PACKAGES STRIP)

# velkor_listed_package(<package>): a configure error unless .ci/packages.txt lists the Debian
# package <package>, so that a fresh machine gets everything the build looks for.
function(velkor_listed_package package)
  if(NOT package IN_LIST VELKOR_LISTED_PACKAGES)
    message(FATAL_ERROR
      "The build needs the Debian package ${package}, which .ci/packages.txt does not list: add it there.")
  endif()
endfunction()

# velkor_require_package(<find command> <name> <arguments...> DEBIAN <package>): runs
# find_package, find_path, find_file, find_library, find_program or pkg_check_modules with
# <name> and <arguments...>, and stops configuring when it finds nothing, naming the Debian
# package <package> that provides it. A macro, so that what the find sets (targets and
# variables) is the caller's.
macro(velkor_require_package velkor_find_command velkor_find_name)
  cmake_parse_arguments(velkor_require "" "DEBIAN" "" ${ARGN})
  if(NOT velkor_require_DEBIAN)
    message(FATAL_ERROR "velkor_require_package(${velkor_find_command} ${velkor_find_name}): DEBIAN <package> is missing.")
  endif()
  velkor_listed_package(${velkor_require_DEBIAN})
  if("${velkor_find_command}" STREQUAL "find_package")
    find_package(${velkor_find_name} ${velkor_require_UNPARSED_ARGUMENTS} QUIET)
    set(velkor_require_found "${${velkor_find_name}_FOUND}")
  elseif("${velkor_find_command}" STREQUAL "pkg_check_modules")
    pkg_check_modules(${velkor_find_name} QUIET ${velkor_require_UNPARSED_ARGUMENTS})
    set(velkor_require_found "${${velkor_find_name}_FOUND}")
  elseif("${velkor_find_command}" MATCHES "^find_(path|file|library|program)$")
    cmake_language(CALL ${velkor_find_command} ${velkor_find_name} ${velkor_require_UNPARSED_ARGUMENTS})
    set(velkor_require_found "${${velkor_find_name}}")
  else()
    message(FATAL_ERROR "velkor_require_package: ${velkor_find_command} is not a find command it knows.")
  endif()
  if(NOT velkor_require_found)
    string(REPLACE ";" " " velkor_require_call "${velkor_find_command};${velkor_find_name};${velkor_require_UNPARSED_ARGUMENTS}")
    string(STRIP "${velkor_require_call}" velkor_require_call)
    message(FATAL_ERROR
      "${velkor_find_name} was not found (${velkor_require_call}); it comes with the Debian package "
      "${velkor_require_DEBIAN}. Install the packages listed in .ci/packages.txt with .ci/install-packages.")
  endif()
  unset(velkor_require_found)
endmacro()

velkor_require_package(find_package PkgConfig DEBIAN pkg-config)
velkor_require_package(find_package Threads GLOBAL DEBIAN libc6-dev)
velkor_require_package(find_package Python3 COMPONENTS Interpreter GLOBAL DEBIAN python3)

# Direct3D 12: the API's headers from their own folders (never the include root above them, where
# a cross compiler's older copies would win). They compile on Linux too, over the package's
# adapter of the Windows types, so the back end's rules are built and tested here.
velkor_require_package(find_path D3D12_INCLUDE_DIR d3d12.h PATHS /usr/include/directx
                       NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH DEBIAN directx-headers-dev)
velkor_require_package(find_path DXGUIDS_INCLUDE_DIR dxguids.h PATHS /usr/include/dxguids
                       NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH DEBIAN directx-headers-dev)
add_library(DirectX::Headers INTERFACE IMPORTED GLOBAL)
set_target_properties(DirectX::Headers PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "${D3D12_INCLUDE_DIR};${DXGUIDS_INCLUDE_DIR}")
if(NOT WIN32)
  velkor_require_package(find_path DIRECTX_WSL_INCLUDE_DIR winadapter.h PATHS /usr/include/wsl
                         NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH DEBIAN directx-headers-dev)
  set_property(TARGET DirectX::Headers APPEND PROPERTY
    INTERFACE_INCLUDE_DIRECTORIES "${DIRECTX_WSL_INCLUDE_DIR};${DIRECTX_WSL_INCLUDE_DIR}/stubs")
endif()
# The Windows build uses no library of the build machine; cmake/WindowsBuild.cmake says which
# of its own it finds.
if(WIN32)
  return()
endif()

# XXH3-64, XXH3-128 and XXH64.
velkor_require_package(pkg_check_modules VELKOR_XXHASH IMPORTED_TARGET GLOBAL libxxhash DEBIAN libxxhash-dev)
# The runtime's blocking queues, header only.
velkor_require_package(find_path CONCURRENTQUEUE_INCLUDE_DIR concurrentqueue/blockingconcurrentqueue.h
                       DEBIAN libconcurrentqueue-dev)
add_library(concurrentqueue::concurrentqueue INTERFACE IMPORTED GLOBAL)
set_target_properties(concurrentqueue::concurrentqueue PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES ${CONCURRENTQUEUE_INCLUDE_DIR})
# Digests (SHA-1, SHA-256) and data protection; HTTPS requests.
velkor_require_package(find_package OpenSSL GLOBAL DEBIAN libssl-dev)
velkor_require_package(find_package CURL GLOBAL DEBIAN libcurl4-openssl-dev)
# Windows, input, audio output.
velkor_require_package(find_package SDL2 GLOBAL DEBIAN libsdl2-dev)
# The window's pictures that test runs write, read back from the X server.
velkor_require_package(find_package X11 GLOBAL DEBIAN libx11-dev)
# The small programs' message boxes and open-file dialog.
velkor_require_package(pkg_check_modules VELKOR_GTK3 IMPORTED_TARGET GLOBAL gtk+-3.0 DEBIAN libgtk-3-dev)
velkor_require_package(find_package nlohmann_json GLOBAL DEBIAN nlohmann-json3-dev)

# Vulkan: the API's headers, and volk, whose loader source ships with its header.
velkor_require_package(find_package VulkanHeaders CONFIG GLOBAL DEBIAN libvulkan-dev)
velkor_require_package(find_path VOLK_INCLUDE_DIR volk.h DEBIAN libvulkan-volk-dev)
# The SPIR-V headers and the grammar the shader specializer names opcodes by.
velkor_require_package(find_package SPIRV-Headers CONFIG GLOBAL DEBIAN spirv-headers)
velkor_require_package(find_file SPIRV_GRAMMAR spirv/unified1/spirv.core.grammar.json DEBIAN spirv-headers)
# Dear ImGui: the packaged library's core objects and headers, and the sources of its back ends,
# which Debian ships with the examples.
velkor_require_package(find_path IMGUI_INCLUDE_DIR imgui.h PATH_SUFFIXES imgui DEBIAN libimgui-dev)
velkor_require_package(find_library IMGUI_ARCHIVE libimgui.a DEBIAN libimgui-dev)
velkor_require_package(find_path IMGUI_BACKEND_DIR imgui_impl_vulkan.cpp
                       PATHS /usr/share/doc/libimgui-dev/examples/backends NO_DEFAULT_PATH DEBIAN libimgui-dev)
# Native file dialogs: GTK 3's file chooser.
velkor_require_package(pkg_check_modules VELKOR_GTK3 IMPORTED_TARGET GLOBAL gtk+-3.0 DEBIAN libgtk-3-dev)
# Image reading and writing.
velkor_require_package(pkg_check_modules VELKOR_STB IMPORTED_TARGET GLOBAL stb DEBIAN libstb-dev)
# Texture packs: zip archives, zstd and deflate entries.
velkor_require_package(find_package ZLIB GLOBAL DEBIAN zlib1g-dev)
velkor_require_package(pkg_check_modules VELKOR_LIBZIP IMPORTED_TARGET GLOBAL libzip DEBIAN libzip-dev)
velkor_require_package(pkg_check_modules VELKOR_ZSTD IMPORTED_TARGET GLOBAL libzstd DEBIAN libzstd-dev)
