#pragma once
// Where releases come from: the release service's hosts, the project's repository on it, and
// the trust settings of the connection. These are fixed when a program is built; each program
// links the one definition of release_source() that it is built with (the shipped programs the
// public service, the tests a server on this machine).
#include <array>
#include <string>
#include <string_view>

namespace velkor::tools {

struct ReleaseSource {
    std::string api_host;                    // serves the release list
    std::string web_host;                    // release assets' download URLs point here
    std::array<std::string, 2> asset_hosts;  // where download redirects lead
    std::string web_origin;                  // "https://" + the web host (and port when not 443)
    std::string repository;                  // "owner/name"
    unsigned port = 443;                     // the only port requests may use
    std::string ca_file;                     // certificate authorities to trust; empty: the system's
    std::string asset_suffix;                // ends a setup program's name ("-Setup.exe" on Windows)
};

// The settings this program was built with.
const ReleaseSource& release_source();

// True when `host` is one of the four allowed hosts, compared byte for byte.
bool is_allowed_host(const ReleaseSource& source, std::string_view host);

// The release list of the repository, one page of at most 100 releases.
std::string release_list_url(const ReleaseSource& source);

// The only download URL accepted for the asset `name` of the release tagged `tag`.
std::string expected_download_url(const ReleaseSource& source, std::string_view tag, std::string_view name);

}  // namespace velkor::tools
