// The stand-in for the compiler's companion library: the wrapper only loads it, before the
// compiler, so it needs nothing inside.
extern "C" int dxil_stand_in() { return 42; }
