// The release service client's transport. Every URL, the first and each redirect target alike,
// is split by the client's own URL parser and must be https on the one allowed port, without
// user name or password, to a host that is byte for byte one of the four allowed; only then is
// it requested. A redirect's Location is taken as the next URL unchanged, so a relative one
// fails the split and is refused rather than resolved. The body is collected in memory up to
// the caller's cap, which is checked before each piece is kept.
#include "tools/shared/https_get.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/https_request.h"
#include "platform/memory_population.h"
#include "platform/path_text.h"

namespace velkor::tools {

namespace {

constexpr int kMostRedirects = 5;
constexpr std::size_t kLongestLocation = 32767;  // bytes, without a terminating null
constexpr std::uint64_t kLargestBodyReserved = 536870912;

platform::HttpsSettings request_settings(const ReleaseSource& source) {
    platform::HttpsSettings settings;
    settings.user_agent = "VelkorZenvar-Updates/1";
    settings.headers = {"Accept: application/vnd.github+json", "X-GitHub-Api-Version: 2022-11-28"};
    settings.ca_file = source.ca_file;
    settings.time_out = std::chrono::milliseconds(5000);
    return settings;
}

[[noreturn]] void fail(const char* sentence) { throw std::runtime_error(sentence); }

bool cancelled(const std::atomic<bool>* cancel) { return cancel != nullptr && cancel->load(); }

void check_url(std::string_view url, const ReleaseSource& source) {
    std::optional<platform::UrlParts> parts = platform::split_url(url);
    if (!parts || parts->scheme != "https" || parts->port != source.port || parts->has_user || parts->has_password) {
        fail("Untrusted update URL");
    }
    if (!is_allowed_host(source, parts->host)) fail("Untrusted update origin");
}

// The player's sentence is the same for every failure of a kind (a refused certificate and a
// refused connection alike cannot reach the service); the log line on standard error says
// which it was, in the transport's words.
void log_transport_failure(const std::string& url, const platform::HttpsResponse& response) {
    const bool failed = response.outcome == platform::HttpsOutcome::cannot_open ||
                        response.outcome == platform::HttpsOutcome::unreachable ||
                        response.outcome == platform::HttpsOutcome::no_status ||
                        response.outcome == platform::HttpsOutcome::body_interrupted;
    if (!failed) return;
    std::fprintf(stderr, "Update request to %s failed: %s\n", url.c_str(),
                 response.failure.empty() ? "no reason given" : response.failure.c_str());
}

bool is_redirect(long status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// Collects a 200's body under the cap, reporting progress; stops on cancel.
struct BodyCollector {
    std::uint64_t maximum;
    const std::atomic<bool>* cancel;
    const DownloadProgress& progress;
    const PieceObserver& observe;
    std::vector<std::uint8_t> bytes;
    bool over_cap = false;

    // Room for the whole body up front when the cap is a declared size: growing a vector of
    // hundreds of MiB piece by piece copies it over and over. The room is mapped in at once, on
    // huge pages where the system has them: taking each page's first fault as its piece arrives
    // cost about a sixth of a 128 MiB download on a virtual machine.
    void reserve() {
        const auto room = static_cast<std::size_t>(std::min<std::uint64_t>(maximum, kLargestBodyReserved));
        bytes.reserve(platform::capacity_for_huge_pages(room));
        platform::populate_for_writing(bytes.data(), room);
    }

    bool take(std::span<const std::uint8_t> piece) {
        if (cancelled(cancel)) return false;
        if (piece.size() > maximum - bytes.size()) {
            over_cap = true;
            return false;
        }
        bytes.insert(bytes.end(), piece.begin(), piece.end());
        if (observe) observe(piece);
        if (progress) progress(bytes.size());
        return !cancelled(cancel);
    }
};

}  // namespace

std::vector<std::uint8_t> https_get(std::string_view url, std::uint64_t maximum, const ReleaseSource& source,
                                    const std::atomic<bool>* cancel, const DownloadProgress& progress,
                                    const PieceObserver& observe) {
    const platform::HttpsSettings settings = request_settings(source);
    std::string current(url);
    int redirects = 0;
    for (;;) {
        if (cancelled(cancel)) fail("Update cancelled");
        platform::utf8_to_utf16(current);  // refuses text that is not UTF-8, with its own sentence
        check_url(current, source);

        BodyCollector body{maximum, cancel, progress, observe, {}};
        body.reserve();
        platform::HttpsResponse response = platform::https_get_once(
            current, settings, [&body](std::span<const std::uint8_t> piece) { return body.take(piece); },
            [cancel] { return cancelled(cancel); });

        log_transport_failure(current, response);
        switch (response.outcome) {
            case platform::HttpsOutcome::cannot_open:
                fail("Update connection failed");
            case platform::HttpsOutcome::unreachable:
                fail("Cannot reach GitHub. Check your connection and try again");
            case platform::HttpsOutcome::no_status:
                fail("Invalid update response");
            case platform::HttpsOutcome::body_interrupted:
                fail("Update download interrupted");
            case platform::HttpsOutcome::stopped:
                if (body.over_cap) fail("Update download exceeds its declared size");
                fail("Update cancelled");
            case platform::HttpsOutcome::response:
                break;
        }
        if (response.status == 200) {
            if (cancelled(cancel)) fail("Update cancelled");
            return std::move(body.bytes);
        }
        if (!is_redirect(response.status)) {
            throw std::runtime_error("GitHub update check returned HTTP " + std::to_string(response.status) +
                                     ". Try again later");
        }
        if (!response.location || response.location->size() > kLongestLocation) fail("Invalid download redirect");
        current = *response.location;
        if (++redirects > kMostRedirects) fail("Too many download redirects");
    }
}

}  // namespace velkor::tools
