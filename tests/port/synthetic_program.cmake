# The synthetic build of the game program.
#
# The shipped program accepts only the release's digests (cmake/ReleaseDigests.cmake), which
# no test can supply. The tests therefore build the same program from the same sources with
# one file swapped: in place of port/release_digests.cpp, a file generated at build time by
# synthetic_digest_generator, which builds the synthetic game of tests/support/synthetic_game
# and writes its ROM SHA-1 and code-image SHA-256 values as velkor::expected_digests().
# The test suites that check digests compile the same generated file, so the program, the
# hook tests and the synthetic ROM they write always agree.
add_executable(synthetic_digest_generator ${PROJECT_SOURCE_DIR}/tests/support/synthetic_game/synthetic_digest_generator.cpp)
velkor_warnings(synthetic_digest_generator)
target_link_libraries(synthetic_digest_generator PRIVATE velkor_test_support velkor_tools_shared PkgConfig::VELKOR_XXHASH)

set(VELKOR_SYNTHETIC_DIGESTS_SOURCE ${CMAKE_CURRENT_BINARY_DIR}/generated/synthetic_expected_digests.cpp)
add_custom_command(
  OUTPUT ${VELKOR_SYNTHETIC_DIGESTS_SOURCE}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/generated
  COMMAND synthetic_digest_generator ${VELKOR_SYNTHETIC_DIGESTS_SOURCE}
  DEPENDS synthetic_digest_generator
  COMMENT "Digests of the synthetic game")

add_executable(VelkorWindowsLantern_synthetic ${PROJECT_SOURCE_DIR}/port/main.cpp ${VELKOR_SYNTHETIC_DIGESTS_SOURCE})
velkor_warnings(VelkorWindowsLantern_synthetic)
target_link_libraries(VelkorWindowsLantern_synthetic PRIVATE velkor_port_entry velkor_loopback_release_source)

# Test builds of variants: the same program over a synthetic game that breaks one thing the
# game's start-up relies on, or that draws what one walk looks for (see SyntheticVariant), each
# with its own digests. Only the play runs start them, so they are built with the play runs.
if(VELKOR_BUILD_PLAY_RUNS)
  set(VELKOR_SYNTHETIC_VARIANTS corrupt-overlay-stream overlay-entry-requested equal-mode-words endless-audio-program
      unknown-microcode stray-text-pointers shaped-player-body)
  foreach(variant IN LISTS VELKOR_SYNTHETIC_VARIANTS)
    string(REPLACE "-" "_" variant_name ${variant})
    set(variant_source ${CMAKE_CURRENT_BINARY_DIR}/generated/synthetic_expected_digests_${variant_name}.cpp)
    add_custom_command(
      OUTPUT ${variant_source}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/generated
      COMMAND synthetic_digest_generator ${variant_source} ${variant}
      DEPENDS synthetic_digest_generator
      COMMENT "Digests of the synthetic game (${variant})")
    add_executable(VelkorWindowsLantern_synthetic_${variant_name} ${PROJECT_SOURCE_DIR}/port/main.cpp ${variant_source})
    velkor_warnings(VelkorWindowsLantern_synthetic_${variant_name})
    target_link_libraries(VelkorWindowsLantern_synthetic_${variant_name} PRIVATE velkor_port_entry velkor_loopback_release_source)
  endforeach()
endif()
