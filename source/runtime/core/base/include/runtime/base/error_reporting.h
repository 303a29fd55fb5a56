#pragma once
// How the runtime tells the player about an error: the text goes to standard error and to the
// game program's error notice, and a fatal exit names where it came from before the process
// ends.
#include <string>

namespace runtime {

using ErrorMessageCallback = void (*)(const char* text);

// The game program's notice (a message box); null for none. Kept per process.
void set_error_message_callback(ErrorMessageCallback callback);

// Prints `text` and a newline on standard error, then passes it to the error callback.
void show_error_message(const std::string& text);

// Prints "Exiting with exit status '<status>'. Function <function>, at file <file>:<line>" on
// standard error and ends the process at once, without static destructors.
[[noreturn]] void fatal_exit(const char* file, int line, const char* function, int status);

}  // namespace runtime
