# The linker of the builds for this machine: lld. It links a test program in about a third of the
# time the default linker takes, and link steps are a large share of the sanitizer build's time.
# lld takes an archive's members whenever a later input asks for their symbols, not only while
# it reads that archive, so a library that uses another without linking it, or a symbol defined
# twice, shows up here as a link error instead of being hidden by the order of the command line.
# The Windows build keeps its cross compiler's own linker.
if(NOT WIN32)
  velkor_require_package(find_program VELKOR_LLD ld.lld DEBIAN lld)
  add_link_options(-fuse-ld=lld)
endif()
