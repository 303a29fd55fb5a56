#pragma once
// The tests' release service: tests/support/release_server/release_server.py run on loopback
// addresses with the tests' own certificate authority, answering from routes the test sets and
// logging every request it receives. The port is fixed (the tests' release source names it),
// so tests that start one take the release_server_port resource lock.
//
// The hosts are those of the tests' release source: "localhost" serves the list,
// "127.0.0.2" the asset pages, "127.0.0.3" and "127.0.0.4" the asset storage. The server also
// listens on 127.0.0.5, a host no release source allows, to show it is never contacted.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace test_support {

inline constexpr const char* kOffListHost = "127.0.0.5";

struct ReleaseRoute {
    int status = 200;
    std::string body;
    std::optional<std::filesystem::path> body_file;  // served in place of `body`
    std::optional<std::string> location;
    // "normal", "close-mid-body", "stall-body", "stall-headers" or "throttle"
    std::string behaviour = "normal";
    std::size_t piece = 4096;  // throttled: bytes per write
    double delay = 0.01;       // throttled: seconds between writes
};

// A route that answers with `status` and `body`, nothing else.
inline ReleaseRoute answering(int status, std::string body = "") {
    ReleaseRoute route;
    route.status = status;
    route.body = std::move(body);
    return route;
}

struct LoggedRequest {
    std::string address;  // the server address the request reached
    std::string path;     // with its query
    std::string user_agent;
    std::string accept;
    std::string api_version;
};

enum class ServerCertificate { good, expired, wrong_name, self_signed };

class ReleaseServer {
public:
    explicit ReleaseServer(ServerCertificate certificate = ServerCertificate::good);
    ~ReleaseServer();
    ReleaseServer(const ReleaseServer&) = delete;
    ReleaseServer& operator=(const ReleaseServer&) = delete;

    // Answers `path` (with its query) with `route` from now on.
    void route(const std::string& path, const ReleaseRoute& route);

    // Every request received so far, in order.
    std::vector<LoggedRequest> requests() const;

    // "https://<host>:<port><path>".
    static std::string url(const std::string& host, const std::string& path);
    static unsigned port();

    // The folder the server works in (routes, log); bodies may be written here.
    const std::filesystem::path& folder() const { return folder_; }

private:
    std::filesystem::path folder_;
    nlohmann::json routes_ = nlohmann::json::object();
    int process_ = -1;
};

}  // namespace test_support
