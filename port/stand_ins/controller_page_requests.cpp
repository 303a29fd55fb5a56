// Stand-in for the controllers page's requests: there is no page yet, so there is never a save
// or submission request to serve and nobody reads a snapshot. The page's exchange replaces this
// body; port/options/controller_page_requests.h stays its contract.
#include "port/options/controller_page_requests.h"

namespace velkor::options {

void serve_controller_page_requests() {}

}  // namespace velkor::options
