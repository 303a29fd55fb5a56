# Libraries found through pkg-config, each found once here so that every folder links the
# same imported target.

find_package(PkgConfig REQUIRED)

# XXH3-64, XXH3-128 and XXH64.
pkg_check_modules(VELKOR_XXHASH REQUIRED IMPORTED_TARGET libxxhash)
