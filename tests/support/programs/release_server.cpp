// Starting and stopping the tests' release server. Its certificates are made once per build
// tree by make_certificates.py (with the openssl tool), which puts the whole folder that the
// tests' release source trusts in place at once, so tests starting side by side never see half
// of it. The server itself is started per fixture in a work folder of its own, and the fixture
// waits until it listens and says on which port; the port is then named in this process's
// environment until the server stops. Proxy variables are cleared for the whole test process
// first, so that the client goes straight to the loopback server.
#include "tests/support/programs/release_server.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <random>
#include <stdexcept>
#include <thread>

#include "tools/shared/release_source.h"

// Runs one Python release server as a child process for the life of a ReleaseServer object and
// talks to it through files in a work folder. The constructor prepares the environment, folder and
// certificates, spawns the server, polls for its ready file and then publishes the port in the
// environment. Later calls to route rewrite a routes file, and requests reads back the log. The
// destructor and the failure checks after the spawn share stop, which ends the child, restores the
// port variable and deletes the folder.
extern char** environ;

namespace test_support {

namespace {

constexpr const char* kServerHosts = "127.0.0.1,127.0.0.2,127.0.0.3,127.0.0.4,127.0.0.5";

const char* certificate_name(ServerCertificate certificate) {
    switch (certificate) {
        case ServerCertificate::good:
            return "good";
        case ServerCertificate::expired:
            return "expired";
        case ServerCertificate::wrong_name:
            return "wrong-name";
        case ServerCertificate::self_signed:
            break;
    }
    return "self-signed";
}

// The cleared variables stay cleared: stop puts back the port variable but not these.
void clear_proxy_variables() {
    for (const char* name :
         {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY", "all_proxy", "NO_PROXY", "no_proxy"}) {
        ::unsetenv(name);
    }
}

// Starts arguments[0] with its standard error going to error_file, emptied first, and returns the
// process id, which the caller must reap with waitpid. The program must be given as a path, since
// posix_spawn does not search PATH. The child gets this process's environment as it stands at the
// call.
int spawn(const std::vector<std::string>& arguments, const std::filesystem::path& error_file) {
    std::vector<char*> argv;
    // The pointers borrow the strings' own storage, so `arguments` must stay unchanged until
    // posix_spawn returns.
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, error_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t process = -1;
    // posix_spawn returns the error number itself, so 0 is the only success.
    int failed = posix_spawn(&process, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) throw std::runtime_error("cannot start " + arguments[0]);
    return process;
}

std::string file_text(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void make_certificates_once(const std::filesystem::path& error_file) {
    const std::filesystem::path folder = VELKOR_RELEASE_SERVER_CERTIFICATES;
    // ca.pem stands for the whole set: once it exists, the script is not run again.
    if (std::filesystem::exists(folder / "ca.pem")) return;
    int process =
        spawn({VELKOR_PYTHON3, VELKOR_RELEASE_SERVER_SCRIPTS "/make_certificates.py", VELKOR_OPENSSL, folder.string()},
              error_file);
    int status = 0;
    ::waitpid(process, &status, 0);
    // A script killed by a signal has no exit status, so WIFEXITED is tested before the status is
    // read.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        throw std::runtime_error("making the test certificates failed: " + file_text(error_file));
    }
}

// The port the server wrote into its ready file, which appears whole.
unsigned announced_port(const std::filesystem::path& ready) {
    const std::string text = file_text(ready);
    // 0 means no usable port: an empty file, a character other than a digit before the line end,
    // or a number above 65535. "8443" followed by a newline gives 8443, while "70000" passes the
    // loop and is turned into 0 at the end.
    unsigned port = 0;
    for (char c : text) {
        if (c == '\n') break;
        // Testing the range before each further digit keeps the sum at 655359 or below, so a long
        // run of digits cannot overflow.
        if (c < '0' || c > '9' || port > 65535) return 0;
        port = port * 10 + static_cast<unsigned>(c - '0');
    }
    return port <= 65535 ? port : 0;
}

// Keeps an unset variable (nullopt) apart from one set to an empty text, so that stop can restore
// either state. The value is copied because a later setenv may invalidate getenv's pointer.
std::optional<std::string> variable(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
}

bool g_server_running = false;

}  // namespace

ReleaseServer::ReleaseServer(ServerCertificate certificate) {
    if (g_server_running) throw std::logic_error("only one release server runs at a time in a test program");
    clear_proxy_variables();
    // The token is drawn once per process, so successive servers of one test program use the same
    // folder name, while another process gets a name with its own id.
    static const std::string token = std::to_string(std::random_device{}());
    folder_ =
        std::filesystem::temp_directory_path() / ("velkor-release-server-" + std::to_string(::getpid()) + "-" + token);
    // A ready file left by an earlier server would end the wait below at once with the wrong port,
    // so the folder starts empty.
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    make_certificates_once(folder_ / "make_certificates.err");
    process_ = spawn(
        {VELKOR_PYTHON3, VELKOR_RELEASE_SERVER_SCRIPTS "/release_server.py", "--certificates",
         VELKOR_RELEASE_SERVER_CERTIFICATES, "--certificate", certificate_name(certificate), "--avoid-port",
         std::to_string(VELKOR_RELEASE_SERVER_IDLE_PORT), "--work", folder_.string(), "--addresses", kServerHosts},
        folder_ / "server.err");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!std::filesystem::exists(folder_ / "ready")) {
        int status = 0;
        // With WNOHANG, waitpid returns 0 while the server still runs and its id once it has
        // ended, so an early exit is reported at once instead of after the full wait.
        if (::waitpid(process_, &status, WNOHANG) == process_) {
            // The child is already reaped and its id may be reused, so it is forgotten before stop
            // could signal it. The error text is read before stop deletes the folder.
            process_ = -1;
            const std::string error = file_text(folder_ / "server.err");
            stop();
            throw std::runtime_error("the release server ended: " + error);
        }
        if (std::chrono::steady_clock::now() > deadline) {
            stop();
            throw std::runtime_error("the release server did not start within 20 s");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const unsigned chosen = announced_port(folder_ / "ready");
    if (chosen == 0) {
        stop();
        throw std::runtime_error("the release server announced no port");
    }
    // The old value is saved before it is overwritten; stop uses it only once g_server_running is
    // set.
    earlier_port_ = variable(kReleaseServerPortVariable);
    ::setenv(kReleaseServerPortVariable, std::to_string(chosen).c_str(), 1);
    g_server_running = true;
    // port() asks the release source, so this proves that the client will reach this very server.
    // The flag is already set, so stop also undoes the variable here.
    if (port() != chosen) {
        stop();
        throw std::logic_error("the tests' release source does not follow " + std::string(kReleaseServerPortVariable));
    }
}

ReleaseServer::~ReleaseServer() { stop(); }

// Works from a half-finished start as well as a full one, and a repeated call finds nothing left
// to undo. The child is reaped before its folder goes, so it cannot write there during the
// removal.
void ReleaseServer::stop() {
    // The guard matters: kill with -1 would signal every process this user may signal.
    if (process_ > 0) {
        ::kill(process_, SIGKILL);
        int status = 0;
        ::waitpid(process_, &status, 0);
        process_ = -1;
    }
    if (g_server_running) {
        if (earlier_port_) {
            ::setenv(kReleaseServerPortVariable, earlier_port_->c_str(), 1);
        } else {
            ::unsetenv(kReleaseServerPortVariable);
        }
        g_server_running = false;
    }
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

void ReleaseServer::route(const std::string& path, const ReleaseRoute& route) {
    nlohmann::json entry = {
        {"status", route.status}, {"behaviour", route.behaviour}, {"piece", route.piece}, {"delay", route.delay}};
    if (route.body_file) {
        entry["body_file"] = route.body_file->string();
    } else {
        entry["body"] = route.body;
    }
    if (route.location) entry["location"] = *route.location;
    // Routes add up over calls, and a path given again replaces its earlier entry; the full table
    // is written each time.
    routes_[path] = entry;
    const std::filesystem::path staging = folder_ / "routes.json.new";
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the rename. The rename within one folder replaces the old table in one step, and a reader
    // sees either the old or the new one.
    std::ofstream(staging) << routes_.dump();
    std::filesystem::rename(staging, folder_ / "routes.json");
}

// A log that does not exist yet gives an empty list; an entry without one of the five fields
// throws.
std::vector<LoggedRequest> ReleaseServer::requests() const {
    std::vector<LoggedRequest> logged;
    std::ifstream log(folder_ / "requests.log");
    for (std::string line; std::getline(log, line);) {
        nlohmann::json entry = nlohmann::json::parse(line);
        logged.push_back({entry.at("address"), entry.at("path"), entry.at("user_agent"), entry.at("accept"),
                          entry.at("api_version")});
    }
    return logged;
}

std::string ReleaseServer::url(const std::string& host, const std::string& path) {
    return "https://" + host + ":" + std::to_string(port()) + path;
}

unsigned ReleaseServer::port() { return velkor::tools::release_source().port; }

}  // namespace test_support
