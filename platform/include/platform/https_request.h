#pragma once
// One HTTPS GET request, nothing more: redirects are not followed but handed back with their
// Location as the server sent it, certificates and host names are always verified, and the
// body arrives in pieces that the caller may stop at any time. What to request and what to do
// with a redirect or a status is the caller's decision.
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// A URL split by the same parser the request uses, so that what a caller checks is what is
// contacted.
struct UrlParts {
    std::string scheme;  // in lower case
    std::string host;    // as written, letter case kept
    unsigned port = 0;   // the written port, or the scheme's default
    bool has_user = false;
    bool has_password = false;
};

// The parts of an absolute URL; empty for text that does not split (a relative URL among it).
std::optional<UrlParts> split_url(std::string_view url);

struct HttpsSettings {
    std::string user_agent;
    std::vector<std::string> headers;  // whole lines without their line end, "Name: value"
    std::string ca_file;               // certificate authorities to trust; empty: the system's
    // For name resolution and connecting together, and for any stretch of the exchange in
    // which nothing arrives (a stalled body counts).
    std::chrono::milliseconds time_out{5000};
};

enum class HttpsOutcome {
    response,          // a complete response: `status`, and for a 200 the body went to the sink
    cannot_open,       // the request could not be set up
    unreachable,       // no response: resolution, connection, certificate, sending or waiting failed
    no_status,         // something answered, but not with a status line
    body_interrupted,  // a 200's body ended early, failed or stalled
    stopped,           // the sink or the stop poll asked to stop
};

struct HttpsResponse {
    HttpsOutcome outcome = HttpsOutcome::cannot_open;
    long status = 0;                      // when a status line arrived
    std::optional<std::string> location;  // the Location header of the response, unchanged
    // What failed, in the transport's own words (a refused certificate, a failed handshake, a
    // time-out...), for a log line; empty when the transport said nothing.
    std::string failure;
};

// The largest piece of body handed to the sink at once.
inline constexpr std::size_t kHttpsBodyPiece = 65536;

// Takes each piece of a status-200 body; returns false to stop the transfer.
using HttpsBodySink = std::function<bool(std::span<const std::uint8_t>)>;
// Asked now and then while the request waits or reads; returns true to stop it. May be empty.
using HttpsStopPoll = std::function<bool()>;

// Sends one GET for `url` (https only; proxies as the environment names them) and reads the
// response. Bodies of other statuses are not read.
HttpsResponse https_get_once(std::string_view url, const HttpsSettings& settings, const HttpsBodySink& sink,
                             const HttpsStopPoll& stop);

}  // namespace platform
