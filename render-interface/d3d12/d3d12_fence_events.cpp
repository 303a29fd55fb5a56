// The events fences wake their waiters through: the system's on Windows. Elsewhere there are
// none, and a fence is then waited for by asking the fence itself.

#include "render-interface/d3d12/d3d12_entries.h"

namespace rhi {

#ifdef _WIN32
FenceEvents systemFenceEvents() {
    FenceEvents events;
    events.create = [](HANDLE& event) {
        event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
        return event != nullptr ? S_OK : HRESULT_FROM_WIN32(GetLastError());
    };
    events.wait = [](HANDLE event) { WaitForSingleObjectEx(event, INFINITE, FALSE); };
    events.close = [](HANDLE event) { CloseHandle(event); };
    return events;
}
#else
FenceEvents systemFenceEvents() { return {}; }
#endif

}  // namespace rhi
