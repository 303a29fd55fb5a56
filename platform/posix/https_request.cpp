// HTTPS on Linux through libcurl. curl is told to do exactly one exchange: https only, no
// redirects of its own, peer and host name verified, proxies from the environment as curl
// reads them. The status is known once the header block ends; anything but a 200 stops the
// transfer there, so a redirect's or an error's body is never read. A 200's body goes to the
// caller's sink in pieces of at most 64 KiB. A silence of the time-out's length, before the
// headers or inside the body, ends the transfer: the last arrival is noted with every header
// line and body piece, and curl's progress callback (called about once a second while idle)
// compares it with the clock. curl's own low-speed check averages over a window and would
// let a stalled body run for twice the time-out.
#include "platform/https_request.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>

namespace platform {

namespace {

struct UrlHandleDeleter {
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
using UrlHandle = std::unique_ptr<CURLU, UrlHandleDeleter>;

struct EasyDeleter {
    void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct HeaderListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

void initialise_curl_once() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// One part of a split URL; nullopt when the URL does not have it.
std::optional<std::string> url_part(CURLU* url, CURLUPart part, unsigned flags = 0) {
    char* text = nullptr;
    if (curl_url_get(url, part, &text, flags) != CURLUE_OK || text == nullptr) return std::nullopt;
    std::string copy(text);
    curl_free(text);
    return copy;
}

UrlHandle parsed_url(std::string_view url) {
    UrlHandle handle(curl_url());
    if (!handle) return nullptr;
    if (curl_url_set(handle.get(), CURLUPART_URL, std::string(url).c_str(), 0) != CURLUE_OK) return nullptr;
    return handle;
}

bool starts_with_ignoring_case(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    return std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    });
}

std::string_view trimmed(std::string_view text) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

// What one transfer learns from curl's callbacks.
struct Exchange {
    const HttpsBodySink* sink = nullptr;
    const HttpsStopPoll* stop = nullptr;
    long status = 0;
    bool status_seen = false;
    bool headers_done = false;
    bool stopped = false;
    bool stalled = false;
    std::chrono::milliseconds time_out{0};
    std::chrono::steady_clock::time_point last_arrival = std::chrono::steady_clock::now();
    std::optional<std::string> location;
    char error_text[CURL_ERROR_SIZE] = {};

    void arrived() { last_arrival = std::chrono::steady_clock::now(); }
};

// A status line starts a header block (an interim 1xx block is followed by another); the
// empty line ends it.
size_t on_header(char* data, size_t size, size_t count, void* user) {
    auto* exchange = static_cast<Exchange*>(user);
    const std::size_t length = size * count;
    exchange->arrived();
    std::string_view line(data, length);
    if (starts_with_ignoring_case(line, "HTTP/")) {
        std::string_view rest = line.substr(line.find(' ') == std::string_view::npos ? line.size() : line.find(' '));
        rest = trimmed(rest);
        long status = 0;
        std::size_t digits = 0;
        while (digits < rest.size() && digits < 3 && std::isdigit(static_cast<unsigned char>(rest[digits]))) {
            status = status * 10 + (rest[digits] - '0');
            ++digits;
        }
        exchange->status = status;
        exchange->status_seen = digits == 3;
        exchange->location.reset();
        return length;
    }
    if (starts_with_ignoring_case(line, "Location:")) {
        exchange->location = std::string(trimmed(line.substr(9)));
        return length;
    }
    if (trimmed(line).empty() && exchange->status_seen && exchange->status >= 200) {
        exchange->headers_done = true;
        // Only a 200's body is wanted; ending here leaves the rest unread.
        if (exchange->status != 200) return 0;
    }
    return length;
}

size_t on_body(char* data, size_t size, size_t count, void* user) {
    auto* exchange = static_cast<Exchange*>(user);
    const std::size_t length = size * count;
    exchange->arrived();
    if (exchange->status != 200) return 0;
    for (std::size_t done = 0; done < length;) {
        std::size_t piece = std::min(length - done, kHttpsBodyPiece);
        if (!(*exchange->sink)(
                std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(data) + done, piece))) {
            exchange->stopped = true;
            return 0;
        }
        done += piece;
    }
    return length;
}

int on_progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* exchange = static_cast<Exchange*>(user);
    if (*exchange->stop && (*exchange->stop)()) {
        exchange->stopped = true;
        return 1;
    }
    if (std::chrono::steady_clock::now() - exchange->last_arrival > exchange->time_out) {
        exchange->stalled = true;
        return 1;
    }
    return 0;
}

bool configure(CURL* easy, CURLU* url, const HttpsSettings& settings, curl_slist* headers, Exchange& exchange) {
    bool ok = true;
    auto set = [&ok](CURLcode code) { ok = ok && code == CURLE_OK; };
    set(curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, exchange.error_text));
    set(curl_easy_setopt(easy, CURLOPT_CURLU, url));
    set(curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "https"));
    set(curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L));
    set(curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L));
    set(curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L));
    set(curl_easy_setopt(easy, CURLOPT_SSLVERSION, CURL_SSLVERSION_TLSv1_2));
    if (!settings.ca_file.empty()) set(curl_easy_setopt(easy, CURLOPT_CAINFO, settings.ca_file.c_str()));
    set(curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L));
    set(curl_easy_setopt(easy, CURLOPT_USERAGENT, settings.user_agent.c_str()));
    set(curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers));
    set(curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(settings.time_out.count())));
    set(curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, static_cast<long>(kHttpsBodyPiece)));
    set(curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, on_header));
    set(curl_easy_setopt(easy, CURLOPT_HEADERDATA, &exchange));
    set(curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, on_body));
    set(curl_easy_setopt(easy, CURLOPT_WRITEDATA, &exchange));
    set(curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L));
    set(curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, on_progress));
    set(curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &exchange));
    return ok;
}

// curl's detailed text when it wrote one (the certificate check's reason among them), else the
// text of its code.
std::string failure_text(CURLcode code, const Exchange& exchange) {
    if (exchange.stalled) return "nothing arrived for " + std::to_string(exchange.time_out.count()) + " ms";
    if (code == CURLE_OK) return {};
    std::string text = exchange.error_text[0] != '\0' ? std::string(exchange.error_text) : curl_easy_strerror(code);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
}

HttpsResponse outcome_of(CURLcode code, const Exchange& exchange) {
    HttpsResponse response;
    response.status = exchange.status;
    response.location = exchange.location;
    response.failure = failure_text(code, exchange);
    if (exchange.stopped) {
        response.outcome = HttpsOutcome::stopped;
    } else if (exchange.headers_done && exchange.status != 200) {
        response.outcome = HttpsOutcome::response;
    } else if (code == CURLE_OK) {
        response.outcome = exchange.status_seen ? HttpsOutcome::response : HttpsOutcome::no_status;
    } else if (exchange.headers_done) {
        response.outcome = HttpsOutcome::body_interrupted;
    } else if (code == CURLE_WEIRD_SERVER_REPLY || code == CURLE_UNSUPPORTED_PROTOCOL) {
        response.outcome = HttpsOutcome::no_status;
    } else {
        response.outcome = HttpsOutcome::unreachable;
    }
    return response;
}

}  // namespace

std::optional<UrlParts> split_url(std::string_view url) {
    initialise_curl_once();
    UrlHandle handle = parsed_url(url);
    if (!handle) return std::nullopt;
    std::optional<std::string> scheme = url_part(handle.get(), CURLUPART_SCHEME);
    std::optional<std::string> host = url_part(handle.get(), CURLUPART_HOST);
    std::optional<std::string> port = url_part(handle.get(), CURLUPART_PORT, CURLU_DEFAULT_PORT);
    if (!scheme || !host || !port) return std::nullopt;
    UrlParts parts;
    parts.scheme = *scheme;
    parts.host = *host;
    parts.port = static_cast<unsigned>(std::stoul(*port));
    parts.has_user = url_part(handle.get(), CURLUPART_USER).has_value();
    parts.has_password = url_part(handle.get(), CURLUPART_PASSWORD).has_value();
    return parts;
}

HttpsResponse https_get_once(std::string_view url, const HttpsSettings& settings, const HttpsBodySink& sink,
                             const HttpsStopPoll& stop) {
    initialise_curl_once();
    HttpsResponse cannot_open;
    UrlHandle parsed = parsed_url(url);
    std::unique_ptr<CURL, EasyDeleter> easy(curl_easy_init());
    if (!parsed || !easy) return cannot_open;

    std::unique_ptr<curl_slist, HeaderListDeleter> headers;
    for (const std::string& line : settings.headers) {
        curl_slist* longer = curl_slist_append(headers.get(), line.c_str());
        if (longer == nullptr) return cannot_open;
        headers.release();
        headers.reset(longer);
    }
    Exchange exchange;
    exchange.sink = &sink;
    exchange.stop = &stop;
    exchange.time_out = settings.time_out;
    if (!configure(easy.get(), parsed.get(), settings, headers.get(), exchange)) return cannot_open;
    exchange.arrived();
    CURLcode code = curl_easy_perform(easy.get());
    return outcome_of(code, exchange);
}

}  // namespace platform
