// URLs of the release service, built from the build's settings in one place so that the list
// request, the asset check and the tests agree on their form.
#include "tools/shared/release_source.h"

namespace velkor::tools {

bool is_allowed_host(const ReleaseSource& source, std::string_view host) {
    return host == source.api_host || host == source.web_host || host == source.asset_hosts[0] ||
           host == source.asset_hosts[1];
}

std::string release_list_url(const ReleaseSource& source) {
    std::string authority = source.api_host;
    if (source.port != 443) authority += ":" + std::to_string(source.port);
    return "https://" + authority + "/repos/" + source.repository + "/releases?per_page=100";
}

std::string expected_download_url(const ReleaseSource& source, std::string_view tag, std::string_view name) {
    return source.web_origin + "/" + source.repository + "/releases/download/" + std::string(tag) + "/" +
           std::string(name);
}

}  // namespace velkor::tools
