// HTTPS on Windows through WinHTTP, kept to exactly one exchange: https only, redirects handed
// back rather than followed, TLS 1.2 or later, the server's certificate and host name checked
// against the system's trusted authorities (WinHTTP refuses to drop either check unless told
// to, and it is never told), proxies as the system's settings name them. The status is known
// once the response's headers are in; anything but a 200 ends the exchange there, so a
// redirect's or an error's body is never read. A 200's body goes to the caller's sink in
// pieces of at most 64 KiB.
//
// The calls are synchronous. Name resolution, connecting, sending and each wait for data are
// bounded by the time-out, so a stalled body ends after one time-out of silence; the stop poll
// is asked between the steps and between the pieces of the body.
//
// WinHTTP trusts only the system's certificate store; a file of authorities of the caller's
// cannot be handed to it, so a request that names one is refused unsent rather than checked
// against something else.
#include "platform/https_request.h"

// The Windows API types come first: this header uses them without including them.
#include "windows_headers.h"

#include <winhttp.h>

#include <algorithm>
#include <cwctype>
#include <memory>

#include "platform/path_text.h"

namespace platform {

namespace {

struct InternetHandle {
    HINTERNET handle = nullptr;
    InternetHandle() = default;
    explicit InternetHandle(HINTERNET h) : handle(h) {}
    InternetHandle(const InternetHandle&) = delete;
    InternetHandle& operator=(const InternetHandle&) = delete;
    ~InternetHandle() {
        if (handle != nullptr) WinHttpCloseHandle(handle);
    }
};

// The URL's parts as the request sees them; the wide text must outlive them.
struct CrackedUrl {
    std::wstring text;
    URL_COMPONENTS parts{};
};

std::optional<CrackedUrl> crack(std::string_view url) {
    CrackedUrl cracked;
    try {
        const std::u16string wide = utf8_to_utf16(url);
        cracked.text.assign(wide.begin(), wide.end());
    } catch (const std::exception&) {
        return std::nullopt;
    }
    // The text has to be one URL: blanks and control characters would be cut or kept by rules
    // of the parser's own.
    if (cracked.text.empty() ||
        std::any_of(cracked.text.begin(), cracked.text.end(), [](wchar_t c) { return c <= L' ' || c == 0x7F; })) {
        return std::nullopt;
    }
    URL_COMPONENTS& parts = cracked.parts;
    parts.dwStructSize = sizeof(parts);
    // A length of -1 asks for each part in place, as a pointer into the text and a length.
    parts.dwSchemeLength = static_cast<DWORD>(-1);
    parts.dwHostNameLength = static_cast<DWORD>(-1);
    parts.dwUserNameLength = static_cast<DWORD>(-1);
    parts.dwPasswordLength = static_cast<DWORD>(-1);
    parts.dwUrlPathLength = static_cast<DWORD>(-1);
    parts.dwExtraInfoLength = static_cast<DWORD>(-1);
    if (!WinHttpCrackUrl(cracked.text.c_str(), static_cast<DWORD>(cracked.text.size()), 0, &parts)) {
        return std::nullopt;
    }
    if (parts.dwHostNameLength == 0) return std::nullopt;
    return cracked;
}

std::string narrow(const wchar_t* text, DWORD length) {
    if (text == nullptr) return {};
    try {
        return utf16_to_utf8(std::u16string_view(reinterpret_cast<const char16_t*>(text), length));
    } catch (const std::exception&) {
        return {};
    }
}

std::string lower(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

// A header the response may not have; its value as sent (WinHTTP widens each byte).
std::optional<std::string> response_header(HINTERNET request, DWORD which) {
    DWORD size = 0;
    WinHttpQueryHeaders(request, which, WINHTTP_HEADER_NAME_BY_INDEX, WINHTTP_NO_OUTPUT_BUFFER, &size,
                        WINHTTP_NO_HEADER_INDEX);
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || size == 0) return std::nullopt;
    std::wstring value(size / sizeof(wchar_t) + 1, L'\0');
    if (!WinHttpQueryHeaders(request, which, WINHTTP_HEADER_NAME_BY_INDEX, value.data(), &size,
                             WINHTTP_NO_HEADER_INDEX)) {
        return std::nullopt;
    }
    value.resize(size / sizeof(wchar_t));
    std::string text;
    for (wchar_t c : value) text += c < 0x100 ? static_cast<char>(c) : '?';
    return text;
}

DWORD clamp_milliseconds(std::chrono::milliseconds time) {
    return static_cast<DWORD>(std::clamp<std::int64_t>(time.count(), 1, 0x7FFFFFFF));
}

}  // namespace

std::optional<UrlParts> split_url(std::string_view url) {
    std::optional<CrackedUrl> cracked = crack(url);
    if (!cracked) return std::nullopt;
    const URL_COMPONENTS& parts = cracked->parts;
    UrlParts split;
    split.scheme = lower(narrow(parts.lpszScheme, parts.dwSchemeLength));
    split.host = narrow(parts.lpszHostName, parts.dwHostNameLength);
    split.port = parts.nPort;
    split.has_user = parts.lpszUserName != nullptr && parts.dwUserNameLength > 0;
    split.has_password = parts.lpszPassword != nullptr && parts.dwPasswordLength > 0;
    if (split.scheme.empty() || split.host.empty()) return std::nullopt;
    return split;
}

HttpsResponse https_get_once(std::string_view url, const HttpsSettings& settings, const HttpsBodySink& sink,
                             const HttpsStopPoll& stop) {
    HttpsResponse response;
    response.outcome = HttpsOutcome::cannot_open;
    auto stopped = [&stop] { return stop && stop(); };

    std::optional<CrackedUrl> cracked = crack(url);
    if (!cracked || cracked->parts.nScheme != INTERNET_SCHEME_HTTPS || !settings.ca_file.empty()) return response;
    const URL_COMPONENTS& parts = cracked->parts;
    const std::wstring host(parts.lpszHostName, parts.dwHostNameLength);
    std::wstring path(parts.lpszUrlPath != nullptr ? parts.lpszUrlPath : L"", parts.dwUrlPathLength);
    if (parts.lpszExtraInfo != nullptr) {
        // The fragment stays with the caller; the query goes to the server.
        std::wstring extra(parts.lpszExtraInfo, parts.dwExtraInfoLength);
        path += extra.substr(0, extra.find(L'#'));
    }
    if (path.empty()) path = L"/";

    std::wstring agent;
    std::wstring headers;
    try {
        const std::u16string wide_agent = utf8_to_utf16(settings.user_agent);
        agent.assign(wide_agent.begin(), wide_agent.end());
        for (const std::string& line : settings.headers) {
            if (line.find_first_of("\r\n") != std::string::npos) return response;
            const std::u16string wide_line = utf8_to_utf16(line);
            headers.append(wide_line.begin(), wide_line.end());
            headers += L"\r\n";
        }
    } catch (const std::exception&) {
        return response;
    }

    InternetHandle session(WinHttpOpen(agent.c_str(), WINHTTP_ACCESS_TYPE_DEFAULT_PROXY, WINHTTP_NO_PROXY_NAME,
                                       WINHTTP_NO_PROXY_BYPASS, 0));
    if (session.handle == nullptr) return response;
    const int time_out = static_cast<int>(clamp_milliseconds(settings.time_out));
    DWORD protocols = WINHTTP_FLAG_SECURE_PROTOCOL_TLS1_2;
#ifdef WINHTTP_FLAG_SECURE_PROTOCOL_TLS1_3
    protocols |= WINHTTP_FLAG_SECURE_PROTOCOL_TLS1_3;
#endif
    if (!WinHttpSetTimeouts(session.handle, time_out, time_out, time_out, time_out) ||
        !WinHttpSetOption(session.handle, WINHTTP_OPTION_SECURE_PROTOCOLS, &protocols, sizeof(protocols))) {
        return response;
    }
    InternetHandle connection(WinHttpConnect(session.handle, host.c_str(), parts.nPort, 0));
    if (connection.handle == nullptr) return response;
    InternetHandle request(WinHttpOpenRequest(connection.handle, L"GET", path.c_str(), nullptr, WINHTTP_NO_REFERER,
                                              WINHTTP_DEFAULT_ACCEPT_TYPES, WINHTTP_FLAG_SECURE));
    if (request.handle == nullptr) return response;
    DWORD never = WINHTTP_OPTION_REDIRECT_POLICY_NEVER;
    if (!WinHttpSetOption(request.handle, WINHTTP_OPTION_REDIRECT_POLICY, &never, sizeof(never))) return response;
    if (!headers.empty() && !WinHttpAddRequestHeaders(request.handle, headers.c_str(), static_cast<DWORD>(-1),
                                                      WINHTTP_ADDREQ_FLAG_ADD | WINHTTP_ADDREQ_FLAG_REPLACE)) {
        return response;
    }

    if (stopped()) {
        response.outcome = HttpsOutcome::stopped;
        return response;
    }
    if (!WinHttpSendRequest(request.handle, WINHTTP_NO_ADDITIONAL_HEADERS, 0, WINHTTP_NO_REQUEST_DATA, 0, 0, 0)) {
        response.outcome = HttpsOutcome::unreachable;
        return response;
    }
    if (!WinHttpReceiveResponse(request.handle, nullptr)) {
        response.outcome = GetLastError() == ERROR_WINHTTP_INVALID_SERVER_RESPONSE ? HttpsOutcome::no_status
                                                                                   : HttpsOutcome::unreachable;
        return response;
    }
    DWORD status = 0;
    DWORD status_size = sizeof(status);
    if (!WinHttpQueryHeaders(request.handle, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                             WINHTTP_HEADER_NAME_BY_INDEX, &status, &status_size, WINHTTP_NO_HEADER_INDEX) ||
        status < 100 || status > 999) {
        response.outcome = HttpsOutcome::no_status;
        return response;
    }
    response.status = static_cast<long>(status);
    response.location = response_header(request.handle, WINHTTP_QUERY_LOCATION);
    if (status != 200) {
        response.outcome = HttpsOutcome::response;
        return response;
    }

    // A declared length that the body falls short of is an interrupted body, as is a read that
    // fails or waits a whole time-out.
    std::optional<std::uint64_t> declared;
    if (std::optional<std::string> length = response_header(request.handle, WINHTTP_QUERY_CONTENT_LENGTH)) {
        try {
            declared = std::stoull(*length);
        } catch (const std::exception&) {
            declared.reset();
        }
    }
    std::vector<std::uint8_t> piece(kHttpsBodyPiece);
    std::uint64_t received = 0;
    for (;;) {
        if (stopped()) {
            response.outcome = HttpsOutcome::stopped;
            return response;
        }
        DWORD got = 0;
        if (!WinHttpReadData(request.handle, piece.data(), static_cast<DWORD>(piece.size()), &got)) {
            response.outcome = HttpsOutcome::body_interrupted;
            return response;
        }
        if (got == 0) break;
        received += got;
        if (!sink(std::span<const std::uint8_t>(piece.data(), got))) {
            response.outcome = HttpsOutcome::stopped;
            return response;
        }
    }
    response.outcome = declared && received != *declared ? HttpsOutcome::body_interrupted : HttpsOutcome::response;
    return response;
}

}  // namespace platform
