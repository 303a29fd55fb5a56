#pragma once
// The host event loop's share of the controllers page: it serves the page's save and submission
// requests and refreshes the page's snapshot of the configuration, devices and ports. Main
// thread only.
namespace velkor::options {

void serve_controller_page_requests();

}  // namespace velkor::options
