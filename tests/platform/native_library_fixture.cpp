// A native library that the native-library tests load: one function and one variable, exported
// under plain C names.
#include <cstdint>

extern "C" {

[[gnu::visibility("default")]] std::int32_t fixture_value = 41;

[[gnu::visibility("default")]] std::int32_t fixture_add(std::int32_t a, std::int32_t b) {
    return a + b + fixture_value;
}
}
