// UTF-8 to UTF-16 against glibc's iconv as the oracle: the same sequences are accepted, with
// the same result, and the same ones refused (with the system's code 1113).

#include "lantern/src/common/utf8_conversion.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <optional>
#include <string>
#include <vector>

namespace win32 {
namespace {

std::optional<std::u16string> iconvUtf16(const std::string& input) {
    iconv_t converter = iconv_open("UTF-16LE", "UTF-8");
    EXPECT_NE(converter, iconv_t(-1));
    std::string in = input;
    std::vector<char> out(input.size() * 4 + 8);
    char* inPointer = in.data();
    size_t inLeft = in.size();
    char* outPointer = out.data();
    size_t outLeft = out.size();
    const size_t result = iconv(converter, &inPointer, &inLeft, &outPointer, &outLeft);
    iconv_close(converter);
    if (result == size_t(-1) || inLeft != 0) {
        return std::nullopt;
    }
    const size_t bytes = out.size() - outLeft;
    std::u16string text(bytes / 2, u'\0');
    for (size_t i = 0; i < text.size(); i++) {
        text[i] = char16_t(uint8_t(out[2 * i]) | (uint8_t(out[2 * i + 1]) << 8));
    }
    return text;
}

TEST(Utf8ConversionTest, AgreesWithIconvOnValidAndInvalidSequences) {
    const std::vector<std::string> inputs = {
        "Lantern Workload",
        "caf\xC3\xA9",
        "\xE2\x82\xAC 5",
        "\xF0\x9F\x8E\xAE game",  // outside the basic plane: a surrogate pair
        "\xEF\xBF\xBF",           // U+FFFF
        "\xF4\x8F\xBF\xBF",       // U+10FFFF
        std::string("a\0b", 3),   // an embedded NUL is a character
        "\xC3\x28",               // bad continuation
        "\xC0\xAF",               // overlong
        "\xE0\x80\xAF",           // overlong
        "\xED\xA0\x80",           // a surrogate encoded directly
        "\xF4\x90\x80\x80",       // above U+10FFFF
        "\xF8\x88\x80\x80\x80",   // five-byte form
        "\x80",                   // lone continuation
        "abc\xE2\x82",            // truncated at the end
        "\xFF",
    };
    for (const std::string& input : inputs) {
        SCOPED_TRACE(testing::PrintToString(input));
        const std::optional<std::u16string> expected = iconvUtf16(input);
        if (expected.has_value()) {
            EXPECT_EQ(convertUtf8ToUtf16(input), *expected);
        } else {
            try {
                convertUtf8ToUtf16(input);
                ADD_FAILURE() << "accepted";
            } catch (const Utf8ConversionException& error) {
                EXPECT_STREQ(error.what(), "Invalid UTF-8 sequence found in input string.");
                EXPECT_EQ(error.errorCode(), 1113u);
                EXPECT_EQ(error.kind(), 0u);
            }
        }
    }
}

TEST(Utf8ConversionTest, EmptyInputGivesEmptyResult) { EXPECT_TRUE(convertUtf8ToUtf16("").empty()); }

}  // namespace
}  // namespace win32
