// Shortening thread names to an operating-system limit while keeping them recognisable.
// Every word but the last is reduced step by step (first spaces go, then words shrink to
// their initials) because the last word is what tells sibling threads apart.
#include <vector>

#include "platform/thread_name.h"

namespace platform {

namespace {

std::vector<std::string> split_words(std::string_view name) {
    std::vector<std::string> words;
    std::string current;
    for (char c : name) {
        if (c == ' ') {
            if (!current.empty()) words.push_back(std::move(current));
            current.clear();
        } else {
            current.push_back(c);
        }
    }
    if (!current.empty()) words.push_back(std::move(current));
    return words;
}

std::string join(const std::vector<std::string>& words, std::string_view separator) {
    std::string out;
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (i != 0) out += separator;
        out += words[i];
    }
    return out;
}

}  // namespace

std::string shorten_thread_name(std::string_view name, std::size_t limit) {
    if (name.size() <= limit) {
        return std::string(name);
    }
    std::vector<std::string> words = split_words(name);
    if (words.size() > 1) {
        std::string joined = join(words, "");
        if (joined.size() <= limit) {
            return joined;
        }
        // Reduce the leading words to initials, from the first on, until the name fits.
        for (std::size_t i = 0; i + 1 < words.size(); ++i) {
            words[i] = words[i].substr(0, 1);
            std::string spaced = join(words, " ");
            if (spaced.size() <= limit) return spaced;
            joined = join(words, "");
            if (joined.size() <= limit) return joined;
        }
        joined = join(words, "");
        // Keep the end, where the distinguishing part is.
        return joined.substr(joined.size() - limit);
    }
    return std::string(name.substr(0, limit));
}

}  // namespace platform
