/*
 * Converts file path text between UTF-16 and UTF-8. One table of matching pairs is run in both
 * directions, and two tables of malformed input must make the converter throw std::runtime_error
 * with the exact message for its direction.
 */
#include "platform/path_text.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace platform {
namespace {

TEST(PathText, WellFormedTextRoundTrips) {
    struct Case {
        const char* what;
        std::u16string utf16;
        std::string utf8;
    } cases[] = {
        {"empty", u"", ""},
        {"ascii", u"C:\\Games\\rom.z64", "C:\\Games\\rom.z64"},
        {"two-byte", u"caf\u00e9", "caf\xc3\xa9"},
        {"three-byte", u"\u20ac", "\xe2\x82\xac"},
        {"surrogate pair", u"\U0001F3CE", "\xf0\x9f\x8f\x8e"},
        {"largest code point", u"\U0010FFFF", "\xf4\x8f\xbf\xbf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(utf16_to_utf8(c.utf16), c.utf8);
        EXPECT_EQ(utf8_to_utf16(c.utf8), c.utf16);
    }
}

// A high surrogate (D800 to DBFF) needs a low one (DC00 to DFFF) right after it. D83C begins the
// valid pair D83C DFCE for U+1F3CE, but here a letter follows it.
TEST(PathText, UnpairedSurrogatesAreRefused) {
    const std::u16string cases[] = {
        std::u16string(1, char16_t(0xD800)),
        std::u16string{char16_t(0xD83C), u'a'},
        std::u16string(1, char16_t(0xDC00)),
        std::u16string{u'a', char16_t(0xDFFF), char16_t(0xD800)},
    };
    for (const std::u16string& text : cases) {
        try {
            utf16_to_utf8(text);
            // Reached when the conversion returns instead of throwing; the failure is recorded and
            // the loop goes on to the next case.
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), "Invalid text in file path.");
        }
    }
}

// Several entries would yield a value if their bits were simply joined: C0 AF and E0 80 AF both
// give 2F, a slash, ED A0 80 gives the surrogate D800, and F4 90 80 80 gives 110000, one past the
// largest code point.
TEST(PathText, MalformedUtf8IsRefused) {
    struct Case {
        const char* what;
        std::string text;
    } cases[] = {
        {"lone continuation byte", "\x80"},
        {"truncated sequence", "\xe2\x82"},
        {"overlong slash", "\xc0\xaf"},
        {"overlong three-byte", "\xe0\x80\xaf"},
        {"encoded surrogate", "\xed\xa0\x80"},
        {"beyond U+10FFFF", "\xf4\x90\x80\x80"},
        {"five-byte lead", "\xf8\x88\x80\x80\x80"},
        {"lead followed by ascii", "\xc3("},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            utf8_to_utf16(c.text);
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), "Invalid saved file path.");
        }
    }
}

}  // namespace
}  // namespace platform
