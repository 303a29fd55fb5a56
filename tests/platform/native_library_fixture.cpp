// A native library that the native-library tests load: one function and one variable, exported
// under plain C names.
#include <cstdint>

#ifdef _WIN32
#define FIXTURE_EXPORT __declspec(dllexport)
#else
#define FIXTURE_EXPORT [[gnu::visibility("default")]]
#endif

extern "C" {

FIXTURE_EXPORT std::int32_t fixture_value = 41;

FIXTURE_EXPORT std::int32_t fixture_add(std::int32_t a, std::int32_t b) { return a + b + fixture_value; }
}
