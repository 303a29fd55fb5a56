// Standard error held back on POSIX: descriptor 2 is pointed at an unnamed temporary file and
// back. Both stdio's stream and direct writes to the descriptor land in the file, and a file
// (unlike a pipe) never blocks a writer however much is written before it is read.
#include "platform/standard_error_capture.h"

#include <unistd.h>

#include <cstdio>

namespace platform {

StandardErrorCapture::StandardErrorCapture() {
    std::FILE* file = std::tmpfile();
    if (file == nullptr) return;
    held_ = ::dup(::fileno(file));
    std::fclose(file);
    if (held_ < 0) return;
    std::fflush(stderr);
    saved_ = ::dup(STDERR_FILENO);
    if (saved_ < 0 || ::dup2(held_, STDERR_FILENO) < 0) {
        if (saved_ >= 0) ::close(saved_);
        ::close(held_);
        saved_ = held_ = -1;
    }
}

StandardErrorCapture::~StandardErrorCapture() {
    restore();
    if (held_ >= 0) ::close(held_);
}

void StandardErrorCapture::restore() {
    if (saved_ < 0) return;
    std::fflush(stderr);
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
    saved_ = -1;
}

std::string StandardErrorCapture::finish() {
    restore();
    std::string text;
    if (held_ < 0) return text;
    if (::lseek(held_, 0, SEEK_SET) == 0) {
        char buffer[4096];
        ssize_t count = 0;
        while ((count = ::read(held_, buffer, sizeof(buffer))) > 0)
            text.append(buffer, static_cast<std::size_t>(count));
    }
    ::close(held_);
    held_ = -1;
    return text;
}

}  // namespace platform
