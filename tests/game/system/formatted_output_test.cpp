/*
 * Checks the guest's sprintf, the argument-pointer formatter beneath the same conversions and the
 * digit generator for floating-point numbers. Formats and string arguments are written into guest
 * RAM, the routine is called, and the text is read back together with the returned count. Where
 * the C standard settles the result, the host's snprintf supplies the expectation; elsewhere it is
 * written out. The remaining tests cover addresses outside guest RAM, texts and digits taken from
 * guest data, and writes at the limits of a buffer.
 */
#include "game/system/c_library/formatted_output.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <variant>

#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/boot_segment_routines.h"
#include "game/system/c_library/section0_data.h"
#include "tests/game/system/system_library_fixture.h"

namespace game_system_test {
namespace {

constexpr std::uint32_t kFcvtRecomp = game::routine::fcvt_recomp;
constexpr std::uint32_t kFloatDigits = game::routine::fcvt_float_digits;
// The output, format, string and argument array start 0x1000 bytes apart, so output shorter than
// that cannot overwrite what the formatter is still reading. Some tests also use addresses from
// kScratch + 0x500 on, which is inside the output's span, so their output must stay short.
constexpr std::uint32_t kOutput = kScratch;
constexpr std::uint32_t kFormat = kScratch + 0x1000;
constexpr std::uint32_t kStringArgument = kScratch + 0x2000;
constexpr std::uint32_t kArgumentArray = kScratch + 0x3000;

using Argument = std::variant<std::int32_t, double, std::string>;

class FormattedOutput : public SystemLibraryTest {
protected:
    // sprintf(buffer, format, argument); the text and the returned count.
    std::pair<std::string, std::uint32_t> guest_sprintf(const std::string& format, const Argument& argument) {
        runtime::write_guest_string(rdram(), kFormat, format);
        auto c = call();
        c.u32(kOutput).u32(kFormat);
        // The variant holds one alternative, so one of these three branches adds an argument,
        // after the buffer and the format. A string is first copied into guest RAM and passed as
        // its guest address.
        if (const auto* i = std::get_if<std::int32_t>(&argument)) c.s32(*i);
        if (const auto* d = std::get_if<double>(&argument)) c.f64(*d);
        if (const auto* s = std::get_if<std::string>(&argument)) {
            runtime::write_guest_string(rdram(), kStringArgument, *s);
            c.u32(kStringArgument);
        }
        // The call has to come before the read of the output. The braces on the next line then
        // evaluate to the text and the count of that same call.
        const std::uint32_t count = c.call(game::routine::sprintf);
        return {runtime::read_guest_string(rdram(), kOutput), count};
    }
    std::string text(const std::string& format, const Argument& argument) {
        return guest_sprintf(format, argument).first;
    }
};

// The argument must have the C type its conversion expects, as the host reads it through varargs.
// Results longer than 511 characters would be cut and the comparison would fail.
std::string host_snprintf(const std::string& format, const Argument& argument) {
    char buffer[512];
    if (const auto* i = std::get_if<std::int32_t>(&argument)) std::snprintf(buffer, sizeof(buffer), format.c_str(), *i);
    if (const auto* d = std::get_if<double>(&argument)) std::snprintf(buffer, sizeof(buffer), format.c_str(), *d);
    if (const auto* s = std::get_if<std::string>(&argument)) {
        std::snprintf(buffer, sizeof(buffer), format.c_str(), s->c_str());
    }
    return buffer;
}

TEST_F(FormattedOutput, AgreesWithTheHostLibraryWhereBothDefineTheResult) {
    struct Case {
        const char* format;
        Argument argument;
    };
    // The h cases use values wider than 16 bits to show the cut: 0x18000 prints as -32768 with %hd
    // and 32768 with %hu. Exact halves such as 2.375 to two places are chosen so that rounding
    // half to even and rounding half up agree, here on 2.38. A format that takes no argument is
    // still passed one, which both sides ignore.
    const Case cases[] = {
        {"%d", 0},
        {"%d", 42},
        {"%d", -42},
        {"%i", 2147483647},
        {"%d", std::numeric_limits<std::int32_t>::min()},
        {"[%5d]", 42},
        {"[%-5d]", -42},
        {"[%05d]", -42},
        {"%+d", 7},
        {"% d", 7},
        {"%+ d", 7},
        {"%.3d", 7},
        {"[%8.3d]", 7},
        {"%x", 255},
        {"%X", 0xBEEF},
        {"%#x", 255},
        {"%#X", 255},
        {"%#x", 0},
        {"%o", 8},
        {"%#o", 8},
        {"%u", -1},
        {"%hd", 0x18000},
        {"%hu", 0x18000},
        {"%hx", 0x12345},
        {"%c", 'A'},
        {"[%3c]", 'z'},
        {"%s", std::string("hello")},
        {"[%.2s]", std::string("hello")},
        {"[%10s]", std::string("hi")},
        {"[%-10s]", std::string("hi")},
        {"[%.10s]", std::string("short")},
        {"100%%", 0},
        {"%.0d", 1},
        {"%f", 3.14159},
        {"%.2f", 3.14159},
        {"%f", -2.75},
        {"%.0f", 3.0},
        {"%#.0f", 3.0},
        {"[%10.3f]", 1.5},
        {"[%-10.2f]", 2.375},
        {"%+.1f", 0.75},
        {"%f", 0.0},
        {"%f", 123456.789},
        {"%e", 12345.678},
        {"%E", 0.000123},
        {"%.2e", 1.0},
        {"%e", 0.0},
        {"%e", 1e100},
        {"%e", 1e-100},
        {"%g", 100000.0},
        {"%g", 1000000.0},
        {"%g", 0.5},
        {"%g", 0.00012},
        {"%g", 1.234e-5},
        {"%G", 1.5e-10},
        {"%#g", 1.5},
        {"%g", 123.0},
        {"%.3g", 3.14159},
        {"%g", 0.0},
        {"%08.3f", -1.5},
        {"%f", std::numeric_limits<double>::infinity()},
        {"%f", -std::numeric_limits<double>::infinity()},
        {"%f", std::numeric_limits<double>::quiet_NaN()},
        {"[%6f]", std::numeric_limits<double>::infinity()},
        {"%d items", 3},
        {"no conversion", 0},
    };
    for (const Case& c : cases) {
        const auto [guest, count] = guest_sprintf(c.format, c.argument);
        const std::string host = host_snprintf(c.format, c.argument);
        EXPECT_EQ(guest, host) << c.format;
        // The count is compared apart from the text, and leaves out the terminating NUL.
        EXPECT_EQ(count, host.size()) << c.format;
    }
}

// Where the engine is defined differently from the host library.
TEST_F(FormattedOutput, ItsOwnBehaviours) {
    struct Case {
        const char* format;
        Argument argument;
        std::string expected;
    };
    // The host would print 0.25 as 0.2 and -7 with precision 3 as -007. Here 0.25 becomes 0.3
    // because the next digit is 5, and -07 already has its three characters, so five blanks fill
    // the width of 8. A negative number that rounds to zero loses its minus sign, 9.96 carries
    // into a new leading digit, and an unknown conversion letter prints itself.
    const Case cases[] = {
        {"[%5%]", 0, "[    %]"},
        {"abc%", 0, "abc"},
        {"[%.0d]", 0, "[]"},
        {"[%#.0o]", 0, "[]"},
        {"%p", 0x1234, "0x1234"},
        {"%p", 0, "0x0"},
        {"[%+5d]", 42, "[  +42]"},
        {"[%-05d]", 42, "[42   ]"},
        {"[%05.3d]", 42, "[  042]"},
        {"%b", 5, "101"},
        {"%B", 0, "0"},
        {"%D", -12, "-12"},
        {"%O", 8, "10"},
        {"%U", -1, "4294967295"},
        {"%.1f", 9.96, "10.0"},
        {"%.3f", -0.0004, "0.000"},
        {"%.1f", 0.25, "0.3"},  // rounded by the next digit alone
        {"[%-10.1f]", 2.25, "[2.3       ]"},
        {"[%8.3d]", -7, "[     -07]"},  // the sign counts toward the precision
        {"%ld", -5, "-5"},
        {"%.50g", 0.5, "0.5"},
        {"%.50f", 0.5, "0.5" + std::string(49, '0')},
        {"%s", std::string("(ok)"), "(ok)"},
        {"%y", 0, "y"},
    };
    for (const Case& c : cases) EXPECT_EQ(text(c.format, c.argument), c.expected) << c.format;
}

TEST_F(FormattedOutput, NullStringPrintsTheStoredText) {
    runtime::write_guest_string(rdram(), kFormat, "[%s]");
    // Zero is passed as the string's address, and the surrounding brackets show that formatting
    // goes on after the replacement text.
    call().u32(kOutput).u32(kFormat).u32(0).call(game::routine::sprintf);
    EXPECT_EQ(runtime::read_guest_string(rdram(), kOutput), "[(null)]");
}

// A string argument outside guest RAM prints as an empty text, one that runs into the end of
// RAM stops there; bytes past the end (mapped here, but not guest RAM) are never read.
TEST_F(FormattedOutput, StringArgumentsEndWithGuestRam) {
    constexpr std::uint32_t kLastBytes = runtime::kGuestRamEnd - 4;
    // There is no NUL between the x bytes and the y bytes, so a read that did not stop at the end
    // of RAM would put y into the output.
    runtime::fill_guest(rdram(), kLastBytes, 'x', 4);
    runtime::fill_guest(rdram(), runtime::kGuestRamEnd, 'y', 16);
    struct Case {
        const char* format;
        std::uint32_t argument;
        const char* expected;
    };
    const Case cases[] = {
        {"[%s]", 0x0033AC1Du, "[]"},         // an offset relocated twice, past the top of the address space
        {"[%s]", 0xA0200000u, "[]"},         // the uncached mirror
        {"[%.3s]", 0x0000021Du, "[]"},       // an unrelocated offset, with a precision
        {"[%6s]", 0xFFFFFFF0u, "[      ]"},  // padded as an empty text
        {"[%s]", kLastBytes, "[xxxx]"},     {"[%.2s]", kLastBytes, "[xx]"},
    };
    for (const Case& c : cases) {
        runtime::write_guest_string(rdram(), kFormat, c.format);
        // The address is passed as a bare word instead of through the helper, which would copy a
        // string into RAM and pass that valid address.
        const std::uint32_t count = call().u32(kOutput).u32(kFormat).u32(c.argument).call(game::routine::sprintf);
        EXPECT_EQ(runtime::read_guest_string(rdram(), kOutput), c.expected) << c.format << " " << c.argument;
        EXPECT_EQ(count, std::string(c.expected).size()) << c.format << " " << c.argument;
    }
}

// A format outside guest RAM is an empty one, and output that would leave guest RAM is dropped.
TEST_F(FormattedOutput, AFormatOrBufferOutsideGuestRamReachesNoHostMemory) {
    // Filling the output with letters first shows that the empty result was written by the call,
    // not left over.
    runtime::write_u32(rdram(), kOutput, 0x41414141u);
    EXPECT_EQ(call().u32(kOutput).u32(0x00000100u).call(game::routine::sprintf), 0u);
    EXPECT_EQ(runtime::read_guest_string(rdram(), kOutput), "");

    runtime::write_guest_string(rdram(), kFormat, "%d and more");
    // One buffer lies below guest RAM and one above it. Since no character is stored, the count is
    // 0 and not the length of the formatted text.
    EXPECT_EQ(call().u32(0x00001000u).u32(kFormat).s32(12).call(game::routine::sprintf), 0u);
    EXPECT_EQ(call().u32(0xB0000000u).u32(kFormat).s32(12).call(game::routine::sprintf), 0u);

    // A buffer that ends with RAM keeps what fits; nothing lands past it.
    constexpr std::uint32_t kLastBytes = runtime::kGuestRamEnd - 4;
    runtime::fill_guest(rdram(), runtime::kGuestRamEnd, 'y', 16);
    // The full text is "12 and more", of which four characters fit. No terminator fits either, and
    // the byte after the end must still hold its y.
    call().u32(kLastBytes).u32(kFormat).s32(12).call(game::routine::sprintf);
    EXPECT_EQ(runtime::read_guest_string(rdram(), kLastBytes), "12 a");
    EXPECT_EQ(runtime::mem_u8(rdram(), runtime::kGuestRamEnd), 'y');
}

TEST_F(FormattedOutput, PaddingAndDigitsComeFromTheStoredTexts) {
    // Changing the stored texts in guest RAM must change the output, which shows that the
    // formatter has no copy of its own.
    runtime::copy_to_guest(rdram(), game::section0::kBlankPadding,
                           reinterpret_cast<const std::uint8_t*>("................"), 16);
    runtime::copy_to_guest(rdram(), game::section0::kLowerHexDigits,
                           reinterpret_cast<const std::uint8_t*>("0123456789ghijkl"), 16);
    EXPECT_EQ(text("%5d", 42), "...42");
    // 0xAF has the digits 10 and 15, which pick g and l from the replaced table.
    EXPECT_EQ(text("%x", 0xAF), "gl");
    // One digit in a width of 25 needs 24 padding characters, more than the 16 stored, so the text
    // has to be used more than once.
    EXPECT_EQ(text("%25d", 1), std::string(24, '.') + "1");
}

TEST_F(FormattedOutput, CountIsTheLengthUpToTheFirstNul) {
    runtime::write_guest_string(rdram(), kFormat, "ab%cde");
    // The zero argument makes %c write a NUL after "ab". A standard sprintf would count all five
    // characters, but this one stops at the NUL and returns 2.
    EXPECT_EQ(call().u32(kOutput).u32(kFormat).u32(0).call(game::routine::sprintf), 2u);
}

TEST_F(FormattedOutput, PercentNStoresTheCountSoFar) {
    // The first %n comes after "abc" and a field of five, so it stores 8; the bar makes it 9 for
    // the second.
    runtime::write_guest_string(rdram(), kFormat, "abc%5d%n|%hn");
    // With all bits set beforehand, a halfword store can be told from a word store, which would
    // also clear the upper bits.
    runtime::write_u32(rdram(), kScratch + 0x500, 0xFFFFFFFF);
    runtime::write_u32(rdram(), kScratch + 0x504, 0xFFFFFFFF);
    call().u32(kOutput).u32(kFormat).u32(7).u32(kScratch + 0x500).u32(kScratch + 0x504).call(game::routine::sprintf);
    EXPECT_EQ(runtime::read_guest_string(rdram(), kOutput), "abc    7|");
    EXPECT_EQ(runtime::mem_u32(rdram(), kScratch + 0x500), 8u);
    EXPECT_EQ(runtime::mem_u16(rdram(), kScratch + 0x504), 9u);  // a halfword only
    EXPECT_EQ(runtime::mem_u16(rdram(), kScratch + 0x506), 0xFFFFu);
}

// fcvt_recomp takes an argument pointer: words at 4-byte, doubles at 8-byte alignment.
TEST_F(FormattedOutput, ArgumentPointerSkipsToTheDoublesAlignment) {
    runtime::write_guest_string(rdram(), kFormat, "%d %f %s %*d");
    // The word at offset 0 is followed by four skipped bytes, the double at 8, the string's
    // address at 16, the width at 20 and the last value at 24. Without the skip, the padding word
    // would be read as half of the double and every later argument would shift.
    runtime::write_u32(rdram(), kArgumentArray, 7);
    runtime::write_u32(rdram(), kArgumentArray + 4, 0xDEAD);  // padding before the double
    runtime::write_f64(rdram(), kArgumentArray + 8, 2.5);
    runtime::write_u32(rdram(), kArgumentArray + 16, kStringArgument);
    // A negative width taken from a star means left-justified, so -4 prints 9 followed by three
    // blanks. The whole text is then 2 + 8 + 1 + 3 + 1 + 4 = 19 characters.
    runtime::write_u32(rdram(), kArgumentArray + 20, static_cast<std::uint32_t>(-4));
    runtime::write_u32(rdram(), kArgumentArray + 24, 9);
    runtime::write_guest_string(rdram(), kStringArgument, "str");
    const std::uint32_t length = call().u32(kOutput).u32(kFormat).u32(kArgumentArray).call(kFcvtRecomp);
    EXPECT_EQ(runtime::read_guest_string(rdram(), kOutput), "7 2.500000 str 9   ");
    EXPECT_EQ(length, 19u);
}

// The largest doubles need 309 integer digits: with 39 fraction digits that is more than
// the console's conversion buffer holds; every character must still come out.
TEST_F(FormattedOutput, HugeFixedNotationKeepsEveryCharacter) {
    for (double value : {DBL_MAX, -DBL_MAX}) {
        const std::string guest = text("%.39f", value);
        const std::size_t sign = value < 0 ? 1 : 0;
        // 309 integer digits, the point and 39 decimals make 349 characters, or 350 with a minus
        // sign. The size is asserted first because the positions below depend on it.
        ASSERT_EQ(guest.size(), sign + 309 + 1 + 39) << value;
        EXPECT_EQ(guest.find('.'), sign + 309) << value;
        // The first character after the sign that is not a digit must be the point, and from one
        // past the point there may be only digits. This checks the shape of the text, not the
        // value of its digits.
        EXPECT_EQ(guest.find_first_not_of("0123456789", sign), sign + 309) << value;
        EXPECT_EQ(guest.find_first_not_of("0123456789", sign + 310), std::string::npos) << value;
    }
}

TEST_F(FormattedOutput, DigitGeneratorNeverWritesPastItsEnd) {
    constexpr std::uint32_t kStart = kScratch + 0x600;
    constexpr std::uint32_t kEnd = kStart + 24;
    for (double value :
         {1e300, std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN(), 123456.5}) {
        // The 24-byte buffer is followed directly by 64 guard bytes of 0xEE, and a changed guard
        // byte means a write past the end. 1e300 alone has 301 integer digits, far more than fit.
        runtime::fill_guest(rdram(), kStart, 0, 24);
        runtime::fill_guest(rdram(), kEnd, 0xEE, 64);
        auto c = call();
        // The precision is 39 and the last two arguments bound the buffer, with the end exclusive.
        // The pointer at kScratch + 0x700 lies beyond the guard bytes, which stop at kScratch +
        // 0x658, so a store through it does not disturb them.
        c.f64(value).u32(39).u32(0).u32(kScratch + 0x700).u32('f').u32(kStart).u32(kEnd).call(kFloatDigits);
        // v0 holds the length of the digits produced, which cannot exceed the buffer's 24 bytes.
        EXPECT_LE(static_cast<std::uint32_t>(ctx().r[runtime::kV0]), 24u) << value;
        for (std::uint32_t i = 0; i < 64; ++i) ASSERT_EQ(runtime::mem_u8(rdram(), kEnd + i), 0xEE) << value;
    }
}

// A NaN handed in directly: every integer digit truncates to 0x7FFFFFFF, and '0' added to that
// in 32 bits leaves 0x2F ('/') in the stored byte. The 22 digit slots of a 24-byte buffer (its
// first byte is left for a carry) are moved down one, the point follows, and the fraction's
// digits find the buffer full.
TEST_F(FormattedOutput, ANanDigitGeneratorRunFillsTheBufferWithWrappedDigits) {
    constexpr std::uint32_t kStart = kScratch + 0x600;
    runtime::fill_guest(rdram(), kStart, 0, 24);
    auto c = call();
    c.f64(std::numeric_limits<double>::quiet_NaN())
        .u32(39)
        .u32(0)
        .u32(kScratch + 0x700)
        .u32('f')
        .u32(kStart)
        .u32(kStart + 24)
        .call(kFloatDigits);
    // 22 digit characters and the point make 23.
    ASSERT_EQ(static_cast<std::uint32_t>(ctx().r[runtime::kV0]), 23u);
    std::string text;
    // The text starts one byte into the buffer, so its 23 characters end exactly at the last of
    // the 24 bytes.
    for (std::uint32_t i = 0; i < 23; ++i) text += static_cast<char>(runtime::mem_u8(rdram(), kStart + 1 + i));
    EXPECT_EQ(text, std::string(22, '/') + ".");
}

}  // namespace
}  // namespace game_system_test
