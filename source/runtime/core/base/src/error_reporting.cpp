// The runtime's error reporting. Errors that the player must see go through one path, so the
// game program's notice (a message box in a windowed run) always shows the same text that the
// log gets.
#include "runtime/base/error_reporting.h"

#include <atomic>
#include <cstdio>

#include "runtime/base/fatal_exit.h"

namespace runtime {

namespace {
std::atomic<ErrorMessageCallback> g_error_callback{nullptr};
}

void set_error_message_callback(ErrorMessageCallback callback) { g_error_callback.store(callback); }

void show_error_message(const std::string& text) {
    std::fprintf(stderr, "%s\n", text.c_str());
    std::fflush(stderr);
    if (ErrorMessageCallback callback = g_error_callback.load()) {
        callback(text.c_str());
    }
}

void fatal_exit(const char* file, int line, const char* function, int status) {
    std::fprintf(stderr, "Exiting with exit status '%i'. Function %s, at file %s:%i\n", status, function, file, line);
    end_process(status);
}

}  // namespace runtime
