// A library for the compiler-library walk to load: it only says that it was loaded.
extern "C" int velkor_compiler_library_probe() { return 42; }
