// Test values of the section-0 constants and registration of the library's rows.
#include "tests/game/system/system_library_fixture.h"

#include "game/symbols/boot_segment_globals.h"
#include "game/system/c_library/arithmetic64.h"
#include "game/system/c_library/block_memory.h"
#include "game/system/c_library/float_digits.h"
#include "game/system/c_library/float_math.h"
#include "game/system/c_library/formatted_output.h"
#include "game/system/c_library/integer_float_conversion.h"
#include "game/system/c_library/matrix.h"
#include "game/system/c_library/memory_routines.h"
#include "game/system/c_library/section0_data.h"
#include "game/system/c_library/string_routines.h"
#include "runtime/base/guest_memory.h"

namespace game_system_test {

namespace {

using V = Section0TestValues;
namespace s0 = game::section0;

// The sine and cosine routines each read their own block of constants in the same shape, so one
// writer serves both. The four coefficients are doubles 8 bytes apart, while the zero is a
// single-precision float.
void write_trig_constants(std::uint8_t* rdram, std::uint32_t coefficients, std::uint32_t inverse_pi,
                          std::uint32_t pi_high, std::uint32_t pi_low, std::uint32_t zero) {
    for (std::uint32_t i = 0; i < 4; ++i) runtime::write_f64(rdram, coefficients + 8 * i, V::kSinCoefficients[i]);
    runtime::write_f64(rdram, inverse_pi, V::kInversePi);
    // Pi is split into two doubles that add up to 3.14159265358979; they belong together, and
    // changing one alone would shift the reduced angle.
    runtime::write_f64(rdram, pi_high, V::kPiHigh);
    runtime::write_f64(rdram, pi_low, V::kPiLow);
    runtime::write_f32(rdram, zero, V::kZero);
}

// Copies exactly the characters and adds no terminator, so neighbouring constants are not
// overwritten by an extra byte.
void write_text(std::uint8_t* rdram, std::uint32_t address, const std::string& text) {
    runtime::copy_to_guest(rdram, address, reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

}  // namespace

// The fixture calls this for each test before the test body runs, because the routines read these
// words from guest RAM and not from the host's constants.
void write_section0_test_values(std::uint8_t* rdram) {
    write_trig_constants(rdram, s0::kSinCoefficients, s0::kSinInversePi, s0::kSinPiHigh, s0::kSinPiLow, s0::kSinZero);
    write_trig_constants(rdram, s0::kCosCoefficients, s0::kCosInversePi, s0::kCosPiHigh, s0::kCosPiLow, s0::kCosZero);
    runtime::write_u32(rdram, s0::kQuietNan, V::kQuietNanBits);
    runtime::write_f64(rdram, s0::kDegreesToRadians, V::kDegreesToRadians);
    // Both padding texts are exactly 16 characters long and have no terminator.
    write_text(rdram, s0::kBlankPadding, std::string(16, ' '));
    write_text(rdram, s0::kZeroPadding, std::string(16, '0'));
    write_text(rdram, s0::kInfinityText, V::kInfinityText);
    write_text(rdram, s0::kNanText, V::kNanText);
    // In each digit table the digit for n stands at offset n, so offset 10 holds 'a' here and 'A'
    // in the upper-case table.
    write_text(rdram, s0::kPointerDigits, "0123456789abcdef");
    // Unlike the other texts this one is written as a guest string with its terminator.
    runtime::write_guest_string(rdram, s0::kNullStringText, V::kNullStringText);
    write_text(rdram, s0::kUpperHexDigits, "0123456789ABCDEF");
    write_text(rdram, s0::kLowerHexDigits, "0123456789abcdef");
    runtime::write_f64(rdram, s0::kIntegerDigitBias, V::kIntegerDigitBias);
    runtime::write_f64(rdram, s0::kExponentStyleThreshold, V::kExponentStyleThreshold);
}

// Runs once per test, since the test framework builds a new fixture each time, so registering the
// same rows again has to be harmless.
void register_system_library_rows() {
    for (runtime::GuestFunctionRows rows :
         {game::float_math_rows(), game::integer_float_conversion_rows(), game::memory_routine_rows(),
          game::string_routine_rows(), game::arithmetic64_rows(), game::block_memory_rows(), game::matrix_rows(),
          game::float_digit_rows(), game::formatted_output_rows()}) {
        test_support::GuestMachine::register_rows(rows);
    }
}

}  // namespace game_system_test
