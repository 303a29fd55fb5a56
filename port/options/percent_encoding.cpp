// One encoder for the mail draft's subject and the issue form's fields, which keep different
// marks: the rule is the same byte by byte, so it is written once.
#include "port/options/percent_encoding.h"

namespace velkor::options {

std::string percent_encode_keeping(std::string_view text, std::string_view kept_marks) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string encoded;
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        const bool kept = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                          (byte >= '0' && byte <= '9') || kept_marks.find(c) != std::string_view::npos;
        if (kept) {
            encoded += c;
        } else {
            encoded += '%';
            encoded += kHex[byte >> 4];
            encoded += kHex[byte & 0xF];
        }
    }
    return encoded;
}

}  // namespace velkor::options
