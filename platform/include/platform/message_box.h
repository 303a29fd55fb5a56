#pragma once
// Short modal messages to the user, for programs without a window of their own. Where no
// display can show them, the text goes to standard error instead and a question counts as
// answered with Cancel.
#include <string>

namespace platform {

enum class MessageIcon { error, warning, information, question };

// Shows `text` under `caption` with one OK button and waits until it is closed.
void show_message(const std::string& caption, const std::string& text, MessageIcon icon);

// Asks with OK and Cancel (Enter answers OK, Escape Cancel); true for OK.
bool confirm(const std::string& caption, const std::string& text);

}  // namespace platform
