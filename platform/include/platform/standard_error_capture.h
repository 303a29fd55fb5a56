#pragma once
// Holding back what the process writes to its standard error for a while. Some libraries report
// on standard error themselves, with no way to be told not to (the sound library under SDL
// prints a line for every step of a failed device search); the caller gets their text back and
// decides what of it the player sees. Every thread's writes are held back meanwhile, so the
// caller passes on what is not the library's. One capture at a time.
#include <string>

namespace platform {

class StandardErrorCapture {
public:
    // From now on standard error goes to a private temporary file. When that cannot be set up
    // nothing is held back, and finish() returns "".
    StandardErrorCapture();
    // Restores standard error if finish() has not; what was held back is then dropped.
    ~StandardErrorCapture();
    StandardErrorCapture(const StandardErrorCapture&) = delete;
    StandardErrorCapture& operator=(const StandardErrorCapture&) = delete;

    // Restores standard error and returns what was written to it meanwhile.
    std::string finish();

private:
    void restore();

    int saved_ = -1;  // the real standard error
    int held_ = -1;   // the temporary file that stands in for it
};

}  // namespace platform
