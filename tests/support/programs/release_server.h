#pragma once
// The tests' release service: tests/support/programs/release_server/release_server.py run on loopback
// addresses with the tests' own certificate authority, answering from routes the test sets and
// logging every request it receives. Each server listens on a port the system chose for it, so
// that test runs side by side on one machine never meet; while it runs, this process's
// environment names the port to the tests' release source (kReleaseServerPortVariable), for this
// process and the programs it starts. One server runs at a time in a test program.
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

// The variable that names the running server's port; a program started with an environment of
// its own is given it by the test.
inline constexpr const char* kReleaseServerPortVariable = VELKOR_RELEASE_SERVER_PORT_VARIABLE;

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

    // "https://<host>:<port><path>" on the port of the server running now.
    static std::string url(const std::string& host, const std::string& path);
    // The port of the server running now: the one the tests' release source uses.
    static unsigned port();

    // The folder the server works in (routes, log); bodies may be written here.
    const std::filesystem::path& folder() const { return folder_; }

private:
    void stop();

    std::filesystem::path folder_;
    nlohmann::json routes_ = nlohmann::json::object();
    int process_ = -1;
    std::optional<std::string> earlier_port_;  // the variable's value before this server
};

}  // namespace test_support
