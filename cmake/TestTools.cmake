# Programs that tests run. In continuous integration (the environment variable CI is set to
# anything but "", "0" or "false") a missing one is a configure error that names it and the
# Debian package providing it, so that no check can vanish from a green run. Elsewhere the
# tests needing it are skipped, and configuring says so, naming them; a tool marked REQUIRED
# is needed to build tests at all and is an error everywhere.

set(VELKOR_CI OFF)
if(DEFINED ENV{CI} AND NOT "$ENV{CI}" MATCHES "^(|0|false|FALSE|False)$")
  set(VELKOR_CI ON)
endif()

# velkor_test_tool(<variable> <program> <package> <what needs it> [REQUIRED]): finds <program>
# into the cache <variable>. The Debian package <package> must be listed in .ci/packages.txt.
function(velkor_test_tool variable program package needed_by)
  cmake_parse_arguments(ARG "REQUIRED" "" "" ${ARGN})
  velkor_listed_package(${package})
  find_program(${variable} ${program})
  if(${variable})
    return()
  endif()
  if(VELKOR_CI OR ARG_REQUIRED)
    message(FATAL_ERROR
      "${program} was not found; it comes with the Debian package ${package} and ${needed_by} need it. "
      "Install the packages listed in .ci/packages.txt with .ci/install-packages.")
  endif()
  message(WARNING "${program} was not found (Debian package ${package}): skipping ${needed_by}.")
endfunction()

# velkor_virtual_display(<variable> <what needs it> [REQUIRED]): sets <variable> to the command
# prefix that runs a program under a virtual display of its own (cmake/with_virtual_display.sh
# with the display server and xauth), or to nothing where velkor_test_tool lets them be missing.
function(velkor_virtual_display variable needed_by)
  cmake_parse_arguments(ARG "REQUIRED" "" "" ${ARGN})
  set(required)
  if(ARG_REQUIRED)
    set(required REQUIRED)
  endif()
  velkor_test_tool(VELKOR_XVFB Xvfb xvfb "${needed_by}" ${required})
  velkor_test_tool(VELKOR_XAUTH xauth xauth "${needed_by}" ${required})
  set(${variable} PARENT_SCOPE)
  if(VELKOR_XVFB AND VELKOR_XAUTH)
    set(${variable} ${PROJECT_SOURCE_DIR}/cmake/with_virtual_display.sh ${VELKOR_XVFB} ${VELKOR_XAUTH} PARENT_SCOPE)
  endif()
endfunction()
