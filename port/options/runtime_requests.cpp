// The one set of request atomics shared by the options overlay and the host event loop. It is
// the only state those two threads share besides the overlay's event queue, so it lives on its
// own, below both.
#include "port/options/runtime_requests.h"

namespace velkor::options {

RuntimeRequests& runtime_requests() {
    static RuntimeRequests requests;
    return requests;
}

void reset_runtime_requests() {
    RuntimeRequests& r = runtime_requests();
    for (std::atomic<std::int32_t>* field : {&r.resolution_request, &r.fullscreen_request, &r.aspect_request,
                                             &r.refresh_request, &r.fill_request, &r.vsync_request, &r.page_request}) {
        field->store(kNoRequest);
    }
    r.window_size_request.store(0);
    r.overlay_open.store(false);
    r.menu_bar_height.store(0);
    r.active_vsync.store(false);
    r.fullscreen_active.store(false);
    r.window_size.store(0);
}

}  // namespace velkor::options
