// The vocabulary shared by the configuration file's reader, writer and checks.
#include "port/input/input_configuration.h"

#include <algorithm>

namespace velkor::input {

// Each word must stay a single token of the file, so it can hold no blank or number sign.
const std::array<std::string_view, 7> kControllerTypes{
    "ps3", "ps4", "xbox360", "xbox-one-wired", "xbox-one-wireless", "n64-wired", "n64-wireless"};

bool is_controller_type(std::string_view word) {
    return std::find(kControllerTypes.begin(), kControllerTypes.end(), word) != kControllerTypes.end();
}

// Uppercase is refused so that equal GUIDs are equal as text, which the assignment map and the
// duplicate checks rely on.
bool is_guid_text(std::string_view text) {
    return text.size() == 32 && std::all_of(text.begin(), text.end(),
                                            [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

}  // namespace velkor::input
