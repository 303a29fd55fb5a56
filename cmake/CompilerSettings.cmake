# Compiler settings shared by every target of the project.

find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
  set(CMAKE_C_COMPILER_LAUNCHER ${CCACHE_PROGRAM})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${CCACHE_PROGRAM})
endif()

if(VELKOR_SANITIZE AND VELKOR_THREAD_SANITIZER)
  message(FATAL_ERROR "VELKOR_SANITIZE and VELKOR_THREAD_SANITIZER cannot be combined: pick one sanitizer build.")
endif()
# The fuzz targets run under the address and undefined-behaviour sanitizers too, whether their
# build is the sanitizer build or one of their own.
if(VELKOR_SANITIZE OR VELKOR_FUZZ)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
if(VELKOR_FUZZ)
  # Coverage for libFuzzer in every library the targets link; only the targets themselves link
  # libFuzzer's driver (fuzz/CMakeLists.txt). Combined with VELKOR_SANITIZE (the sanitizer
  # preset), the one build compiles the tests and the fuzz targets: the sanitizer runtime
  # answers the coverage calls where no driver is linked, so the tests run as before.
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "VELKOR_FUZZ needs clang (the fuzz and sanitizer presets use clang++-14 from the clang-14 package).")
  endif()
  if(VELKOR_THREAD_SANITIZER)
    message(FATAL_ERROR "VELKOR_FUZZ needs the address sanitizer: do not combine it with the thread sanitizer.")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
if(VELKOR_THREAD_SANITIZER)
  # ThreadSanitizer does not model stand-alone fences, and GCC warns wherever one is inlined.
  # The only ones are inside the lock-free queue's header; every queue here is its blocking
  # form, whose semaphore (atomics ThreadSanitizer does see) orders each item's enqueue before
  # its dequeue.
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options(-Wno-tsan)
  endif()
  add_link_options(-fsanitize=thread)
endif()

# Warnings for our own targets; third-party headers come in as system headers.
function(velkor_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(VELKOR_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
    # GCC 12 at -O3 reports a possible overlap inside the standard library's string
    # concatenation ("." + std::string) that cannot happen; it stays a warning there, so the
    # release build does not fail on the library's own code.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
      target_compile_options(${target} PRIVATE -Wno-error=restrict)
    endif()
  endif()
endfunction()

# Targets that hold guest code must follow the console's floating point step by step:
# no contraction into fused multiply-adds, and the rounding mode can change at run time.
function(velkor_guest_code target)
  target_compile_options(${target} PRIVATE -ffp-contract=off -frounding-math -fno-fast-math)
endfunction()

# Folders above the runtime (game, port, tools, render-interface, tests, bench) find their own
# headers from the repository root: "game/system/x.h".
function(velkor_repository_headers target)
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
endfunction()

# One static library per subsystem folder.
function(velkor_library target)
  add_library(${target} STATIC ${ARGN})
  velkor_warnings(${target})
endfunction()
