#pragma once

// The window the present thread shows frames in, as that thread sees it: the display's refresh
// rate, read again on request, and whether the window has moved (perhaps onto another display)
// since it last asked. The application's window implements it.

#include <cstdint>

namespace Lantern {

class PresentWindow {
public:
    virtual ~PresentWindow() = default;
    // The display's rate in Hz as last read; 0 or less when the display does not report one.
    virtual int32_t getRefreshRate() const = 0;
    virtual void detectRefreshRate() = 0;
    virtual bool detectWindowMoved() = 0;
};

}  // namespace Lantern
