// UTF-16 <-> UTF-8 for paths. Both directions are strict, like the system conversions they stand
// in for: a path that cannot be represented exactly is an error, never a path to a different
// file.
#include "platform/path_text.h"

#include <cstdint>
#include <stdexcept>

namespace platform {

namespace {

constexpr const char* kInvalidUtf16 = "Invalid text in file path.";
constexpr const char* kInvalidUtf8 = "Invalid saved file path.";

bool is_high_surrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool is_low_surrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

void append_utf8(std::string& out, char32_t code_point) {
    if (code_point < 0x80) {
        out.push_back(static_cast<char>(code_point));
    } else if (code_point < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (code_point >> 6)));
        out.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
    } else if (code_point < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (code_point >> 12)));
        out.push_back(static_cast<char>(0x80 | ((code_point >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (code_point >> 18)));
        out.push_back(static_cast<char>(0x80 | ((code_point >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((code_point >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
    }
}

void append_utf16(std::u16string& out, char32_t code_point) {
    if (code_point < 0x10000) {
        out.push_back(static_cast<char16_t>(code_point));
        return;
    }
    char32_t offset = code_point - 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (offset >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (offset & 0x3FF)));
}

struct Utf8Lead {
    int continuation_bytes;
    char32_t initial_bits;
    char32_t smallest;  // below this the sequence is overlong
};

Utf8Lead classify_lead(std::uint8_t lead) {
    if (lead < 0x80) return {0, lead, 0};
    if ((lead & 0xE0) == 0xC0) return {1, static_cast<char32_t>(lead & 0x1F), 0x80};
    if ((lead & 0xF0) == 0xE0) return {2, static_cast<char32_t>(lead & 0x0F), 0x800};
    if ((lead & 0xF8) == 0xF0) return {3, static_cast<char32_t>(lead & 0x07), 0x10000};
    throw std::runtime_error(kInvalidUtf8);
}

// Decodes the code point starting at `position` and moves past it.
char32_t decode_utf8(std::string_view text, std::size_t& position) {
    Utf8Lead lead = classify_lead(static_cast<std::uint8_t>(text[position++]));
    char32_t code_point = lead.initial_bits;
    for (int i = 0; i < lead.continuation_bytes; ++i) {
        if (position >= text.size()) throw std::runtime_error(kInvalidUtf8);
        auto unit = static_cast<std::uint8_t>(text[position++]);
        if ((unit & 0xC0) != 0x80) throw std::runtime_error(kInvalidUtf8);
        code_point = (code_point << 6) | (unit & 0x3F);
    }
    bool overlong = code_point < lead.smallest;
    bool surrogate = code_point >= 0xD800 && code_point <= 0xDFFF;
    if (overlong || surrogate || code_point > 0x10FFFF) throw std::runtime_error(kInvalidUtf8);
    return code_point;
}

}  // namespace

std::string utf16_to_utf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t unit = text[i];
        if (is_low_surrogate(unit)) throw std::runtime_error(kInvalidUtf16);
        if (is_high_surrogate(unit)) {
            if (i + 1 >= text.size() || !is_low_surrogate(text[i + 1])) throw std::runtime_error(kInvalidUtf16);
            char32_t low = text[++i];
            unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
        }
        append_utf8(out, unit);
    }
    return out;
}

std::u16string utf8_to_utf16(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    std::size_t position = 0;
    while (position < text.size()) append_utf16(out, decode_utf8(text, position));
    return out;
}

}  // namespace platform
