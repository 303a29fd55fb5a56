// The release service client against the tests' loopback release server: each row sets the
// server's routes, fetches a URL and compares the sentence (or the body) and the requests the
// server logged. A request refused before connecting shows as an empty log.
#include "tools/shared/https_get.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/forked_call.h"
#include "platform/standard_error_capture.h"
#include "tests/support/guest_harness/scratch_folder.h"
#include "tests/support/programs/release_server.h"

namespace velkor::tools {
namespace {

using test_support::ReleaseRoute;
using test_support::ReleaseServer;
using test_support::ServerCertificate;

// This sentence is for a URL of the wrong form: another scheme or port, a user name or password,
// or no host at all. The next one is for a well-formed URL whose host is not on the list, and an
// upper-case spelling of a listed host counts as that.
constexpr const char* kUntrustedUrl = "Untrusted update URL";
constexpr const char* kUntrustedOrigin = "Untrusted update origin";
// Expected when the failure comes before the response's headers, as with a refused certificate or
// a silent server. Once the body has begun, the next sentence is expected instead.
constexpr const char* kUnreachable = "Cannot reach GitHub. Check your connection and try again";
constexpr const char* kInterrupted = "Update download interrupted";
constexpr const char* kTooLarge = "Update download exceeds its declared size";

std::string url(const std::string& host, const std::string& path) { return ReleaseServer::url(host, path); }

ReleaseRoute body(std::string text) { return test_support::answering(200, std::move(text)); }

// The location is sent as given, which lets a row hand out a relative one.
ReleaseRoute redirect(const std::string& location, int status = 302) {
    ReleaseRoute route;
    route.status = status;
    route.location = location;
    return route;
}

// Starts from an ordinary 200 answer and adds the name of the way in which the server departs from
// it.
ReleaseRoute behaving(std::string behaviour, std::string text) {
    ReleaseRoute route = body(std::move(text));
    route.behaviour = std::move(behaviour);
    return route;
}

// "<host> <path>" for each logged request; both loopback forms of localhost read "localhost".
std::vector<std::string> logged_since(const ReleaseServer& server, std::size_t first) {
    std::vector<std::string> lines;
    std::vector<test_support::LoggedRequest> requests = server.requests();
    for (std::size_t i = first; i < requests.size(); ++i) {
        std::string host = requests[i].address;
        // Which of the two addresses a client reaches depends on how the machine resolves
        // localhost. The other loopback addresses stay as they are, so that a row can tell which
        // host was asked.
        if (host == "127.0.0.1" || host == "::1") host = "localhost";
        lines.push_back(host + " " + requests[i].path);
    }
    return lines;
}

struct Fetched {
    std::string outcome;  // the body, or the failure's sentence
    // Keeps a body that happens to read like a failure's sentence apart from a real failure.
    bool failed = false;
};

// Turns both ends of a download into one value that a row can compare. Only runtime_error is
// caught: an exception of another kind leaves here and fails the test.
Fetched fetch(const std::string& address, std::uint64_t cap, const std::atomic<bool>* cancel = nullptr,
              const DownloadProgress& progress = {}) {
    try {
        std::vector<std::uint8_t> bytes = https_get(address, cap, release_source(), cancel, progress);
        return {std::string(bytes.begin(), bytes.end()), false};
    } catch (const std::runtime_error& error) {
        return {error.what(), true};
    }
}

struct Row {
    const char* name;
    std::vector<std::pair<std::string, ReleaseRoute>> routes;
    std::string url;
    std::uint64_t cap;
    Fetched expected;
    // Compared whole and in order, so an extra request fails the row as much as a missing one.
    std::vector<std::string> logged;
};

void run_rows(ReleaseServer& server, const std::vector<Row>& rows) {
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Routes are added to the one server that all rows share, and none are taken away. A row
        // that needs its own answers therefore uses paths of its own, such as /a1 to /a6 and /b1
        // to /b7.
        for (const auto& [path, route] : row.routes) server.route(path, route);
        // The log grows from row to row; its length before the fetch marks where this row's
        // requests begin.
        std::size_t first = server.requests().size();
        Fetched fetched = fetch(row.url, row.cap);
        EXPECT_EQ(fetched.outcome, row.expected.outcome);
        EXPECT_EQ(fetched.failed, row.expected.failed);
        EXPECT_EQ(logged_since(server, first), row.logged);
    }
}

Fetched success(std::string body) { return {std::move(body), false}; }
Fetched failure(std::string sentence) { return {std::move(sentence), true}; }

TEST(HttpsGet, RequestsRedirectsAndRefusalsAgainstTheServerLog) {
    ReleaseServer server;
    const std::string list_path = "/repos/velkor-tests/releases/releases?per_page=100";
    // Shows that the cap itself is still allowed: these 1024 bytes arrive under a cap of 1024 and
    // fail under 1023.
    const std::string one_kib(1024, 'x');
    // Five redirects make six requests, /a1 to /a6. In the next chain /b6 answers with the sixth
    // redirect, so the log ends at /b6 and /b7 is not asked for. Where a redirect is refused, the
    // log still holds the request that was answered with it. In the last row the cap is well above
    // the 200000 bytes promised, so only the closed connection can be the cause.
    const std::vector<Row> rows = {
        {"the release list",
         {{list_path, body("[]")}},
         release_list_url(release_source()),
         kReleaseListCap,
         success("[]"),
         {"localhost " + list_path}},
        {"an asset exactly as long as the cap",
         {{"/asset", body(one_kib)}},
         url("127.0.0.3", "/asset"),
         1024,
         success(one_kib),
         {"127.0.0.3 /asset"}},
        {"a body one byte over the cap",
         {{"/asset", body(one_kib)}},
         url("127.0.0.3", "/asset"),
         1023,
         failure(kTooLarge),
         {"127.0.0.3 /asset"}},
        {"not found",
         {},
         url("127.0.0.2", "/missing"),
         1024,
         failure("GitHub update check returned HTTP 404. Try again later"),
         {"127.0.0.2 /missing"}},
        {"a server error",
         {{"/error", test_support::answering(500, "no")}},
         url("127.0.0.2", "/error"),
         1024,
         failure("GitHub update check returned HTTP 500. Try again later"),
         {"127.0.0.2 /error"}},
        {"five redirects of every kind are followed",
         {{"/a1", redirect(url("127.0.0.3", "/a2"), 301)},
          {"/a2", redirect(url("127.0.0.4", "/a3"), 302)},
          {"/a3", redirect(url("localhost", "/a4"), 303)},
          {"/a4", redirect(url("127.0.0.2", "/a5"), 307)},
          {"/a5", redirect(url("127.0.0.3", "/a6"), 308)},
          {"/a6", body("arrived")}},
         url("127.0.0.2", "/a1"),
         1024,
         success("arrived"),
         {"127.0.0.2 /a1", "127.0.0.3 /a2", "127.0.0.4 /a3", "localhost /a4", "127.0.0.2 /a5", "127.0.0.3 /a6"}},
        {"a sixth redirect is refused before it is followed",
         {{"/b1", redirect(url("127.0.0.3", "/b2"))},
          {"/b2", redirect(url("127.0.0.3", "/b3"))},
          {"/b3", redirect(url("127.0.0.3", "/b4"))},
          {"/b4", redirect(url("127.0.0.3", "/b5"))},
          {"/b5", redirect(url("127.0.0.3", "/b6"))},
          {"/b6", redirect(url("127.0.0.3", "/b7"))},
          {"/b7", body("never")}},
         url("127.0.0.3", "/b1"),
         1024,
         failure("Too many download redirects"),
         {"127.0.0.3 /b1", "127.0.0.3 /b2", "127.0.0.3 /b3", "127.0.0.3 /b4", "127.0.0.3 /b5", "127.0.0.3 /b6"}},
        {"a redirect to a host off the list",
         {{"/c1", redirect(url(test_support::kOffListHost, "/c2"))}},
         url("127.0.0.2", "/c1"),
         1024,
         failure(kUntrustedOrigin),
         {"127.0.0.2 /c1"}},
        {"a relative Location stays relative",
         {{"/d1", redirect("/d2")}, {"/d2", body("never")}},
         url("127.0.0.2", "/d1"),
         1024,
         failure(kUntrustedUrl),
         {"127.0.0.2 /d1"}},
        {"a redirect without a Location",
         {{"/e1", test_support::answering(302)}},
         url("127.0.0.2", "/e1"),
         1024,
         failure("Invalid download redirect"),
         {"127.0.0.2 /e1"}},
        {"a Location too long",
         {{"/f1", redirect(url("127.0.0.2", "/" + std::string(32767, 'f')))}},
         url("127.0.0.2", "/f1"),
         1024,
         failure("Invalid download redirect"),
         {"127.0.0.2 /f1"}},
        {"http",
         {},
         "http://localhost:" + std::to_string(ReleaseServer::port()) + "/x",
         1024,
         failure(kUntrustedUrl),
         {}},
        {"another port", {}, "https://localhost:8443/x", 1024, failure(kUntrustedUrl), {}},
        {"the default port", {}, "https://localhost/x", 1024, failure(kUntrustedUrl), {}},
        {"a user name",
         {},
         "https://user@localhost:" + std::to_string(ReleaseServer::port()) + "/x",
         1024,
         failure(kUntrustedUrl),
         {}},
        {"a password",
         {},
         "https://:secret@localhost:" + std::to_string(ReleaseServer::port()) + "/x",
         1024,
         failure(kUntrustedUrl),
         {}},
        {"an upper-case host", {}, url("LOCALHOST", "/x"), 1024, failure(kUntrustedOrigin), {}},
        {"a host off the list", {}, url(test_support::kOffListHost, "/x"), 1024, failure(kUntrustedOrigin), {}},
        {"a relative URL", {}, "/x", 1024, failure(kUntrustedUrl), {}},
        {"an empty URL", {}, "", 1024, failure(kUntrustedUrl), {}},
        {"text that is not UTF-8", {}, url("localhost", "/\xff"), 1024, failure("Invalid saved file path."), {}},
        {"a server closing mid-body",
         {{"/g1", behaving("close-mid-body", std::string(200000, 'g'))}},
         url("127.0.0.4", "/g1"),
         1000000,
         failure(kInterrupted),
         {"127.0.0.4 /g1"}},
    };
    run_rows(server, rows);
}

TEST(HttpsGet, EveryRequestCarriesTheClientsHeaders) {
    ReleaseServer server;
    server.route("/h", body("ok"));
    ASSERT_EQ(fetch(url("127.0.0.2", "/h"), 16).outcome, "ok");
    std::vector<test_support::LoggedRequest> requests = server.requests();
    // Has to hold before the first entry is read below; it also shows that one fetch makes a
    // single request.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].user_agent, "VelkorZenvar-Updates/1");
    // GitHub's REST API chooses the format of its answer by the Accept header and its behaviour by
    // the version header, so both are part of what the client relies on.
    EXPECT_EQ(requests[0].accept, "application/vnd.github+json");
    EXPECT_EQ(requests[0].api_version, "2022-11-28");
}

// The player reads the one sentence for a service that cannot be reached; the log line on
// standard error says what was wrong with the certificate, in words of the failure itself.
TEST(HttpsGet, CertificatesThatDoNotProveTheHostAreRefusedBeforeAnyRequest) {
    struct Case {
        ServerCertificate certificate;
        std::vector<std::string> words;  // any one of them names the failure
    };
    const Case cases[] = {
        {ServerCertificate::expired, {"expired"}},
        {ServerCertificate::self_signed, {"self-signed", "self signed"}},
        {ServerCertificate::wrong_name, {"name"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.certificate));
        // The certificate is given when the server is made, so each case needs a new server.
        ReleaseServer server(c.certificate);
        // Were the certificate accepted, this body would come back as the outcome in place of the
        // sentence.
        server.route("/x", body("secret"));
        for (const std::string& address : {url("127.0.0.2", "/x"), url("localhost", "/x")}) {
            SCOPED_TRACE(address);
            // Has to be in place before the fetch, which writes the log line while it runs.
            platform::StandardErrorCapture capture;
            EXPECT_EQ(fetch(address, 16).outcome, kUnreachable);
            const std::string logged = capture.finish();
            const std::string start = "Update request to " + address + " failed: ";
            ASSERT_TRUE(logged.starts_with(start)) << logged;
            // One line break in all, together with the check that the text ends in one, means
            // exactly one line was written.
            EXPECT_EQ(std::count(logged.begin(), logged.end(), '\n'), 1) << logged;
            EXPECT_TRUE(logged.ends_with("\n")) << logged;
            EXPECT_NE(logged.find("certificate"), std::string::npos) << logged;
            bool named = false;
            for (const std::string& word : c.words)
                named = named || logged.find(word, start.size()) != std::string::npos;
            EXPECT_TRUE(named) << logged;
        }
        // The TLS handshake comes before any HTTP, so a client that refuses the certificate has
        // sent no path or header for the server to log.
        EXPECT_TRUE(server.requests().empty());
    }
}

// The log line says it was a silence, and how long it lasted.
TEST(HttpsGet, ASilentServerTimesOutBeforeAndInsideTheBody) {
    // The same silence gives two different sentences, depending on whether it falls before the
    // headers or inside the body. Both caps are far above the bodies, so the size plays no part.
    ReleaseServer server;
    server.route("/headers", behaving("stall-headers", "late"));
    server.route("/body", behaving("stall-body", std::string(100000, 's')));
    platform::StandardErrorCapture capture;
    EXPECT_EQ(fetch(url("127.0.0.2", "/headers"), 1000000).outcome, kUnreachable);
    EXPECT_EQ(fetch(url("127.0.0.2", "/body"), 1000000).outcome, kInterrupted);
    // The whole captured text is compared: one line for each fetch, in the order they were made,
    // and nothing else on standard error.
    EXPECT_EQ(capture.finish(), "Update request to " + url("127.0.0.2", "/headers") +
                                    " failed: nothing arrived for 5000 ms\nUpdate request to " +
                                    url("127.0.0.2", "/body") + " failed: nothing arrived for 5000 ms\n");
}

TEST(HttpsGet, TheCapFailsWhenThePieceThatCrossesItArrives) {
    ReleaseServer server;
    // 10000 bytes in pieces of 1000 with a pause between them, so that each piece reaches the
    // client as a read of its own. The exact totals below depend on that.
    ReleaseRoute slow = behaving("throttle", std::string(10000, 'p'));
    slow.piece = 1000;
    slow.delay = 0.05;
    server.route("/slow", slow);
    std::vector<std::uint64_t> totals;
    Fetched fetched =
        fetch(url("127.0.0.3", "/slow"), 2500, nullptr, [&](std::uint64_t total) { totals.push_back(total); });
    EXPECT_EQ(fetched.outcome, kTooLarge);
    // The third piece would make 3000, over the cap of 2500. The download fails on it before the
    // progress callback is told, so 3000 is missing here and the seven remaining pieces are not
    // waited for.
    EXPECT_EQ(totals, (std::vector<std::uint64_t>{1000, 2000}));
}

TEST(HttpsGet, CancelBeforeTheRequestAndBetweenReads) {
    ReleaseServer server;
    ReleaseRoute slow = behaving("throttle", std::string(10000, 'p'));
    slow.piece = 1000;
    slow.delay = 0.05;
    server.route("/slow", slow);

    // Already set when the fetch begins: the client has to look at it before it connects, which
    // the empty log shows.
    std::atomic<bool> cancel{true};
    EXPECT_EQ(fetch(url("127.0.0.3", "/slow"), 100000, &cancel).outcome, "Update cancelled");
    EXPECT_TRUE(server.requests().empty());

    cancel = false;
    std::vector<std::uint64_t> totals;
    Fetched fetched = fetch(url("127.0.0.3", "/slow"), 100000, &cancel, [&](std::uint64_t total) {
        totals.push_back(total);
        // Set from inside the callback, the flag takes effect before another piece is reported, so
        // 4000 does not appear. The cap of 100000 is above the whole body and cannot be what ends
        // the download.
        if (total >= 3000) cancel = true;
    });
    EXPECT_EQ(fetched.outcome, "Update cancelled");
    EXPECT_EQ(totals, (std::vector<std::uint64_t>{1000, 2000, 3000}));
}

// Written whole under its name, for a process that waits for it.
void publish(const std::filesystem::path& path, const std::string& text) {
    // The stream is a temporary that is closed at the end of this statement, so the text is
    // written out before the rename. The rename puts the finished file under its name in one step,
    // and awaited(), which looks only for the name, cannot read half of it.
    std::ofstream(path.string() + ".new") << text;
    std::filesystem::rename(path.string() + ".new", path);
}

std::string text_of(const std::filesystem::path& path) {
    // A file that cannot be opened reads as an empty text, which is what awaited() returns when
    // its time runs out.
    std::ifstream file(path);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Waits for `path` to appear, at most a minute; its text ("" when it never came).
std::string awaited(const std::filesystem::path& path) {
    // A steady clock, so that setting the system's time neither shortens nor stretches the wait.
    const auto backstop = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!std::filesystem::exists(path) && std::chrono::steady_clock::now() < backstop) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return text_of(path);
}

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

// Another test run on this machine, here a forked copy of this program, holds a server of its
// own while this one starts one: each client reaches its own server only.
TEST(HttpsGet, ServersOfTwoTestRunsAtOnceAnswerOnlyTheirOwnClients) {
    test_support::ScratchFolder scratch;
    const std::filesystem::path other_answer = scratch / "other-answer";
    const std::filesystem::path done = scratch / "done";
    const std::filesystem::path other_log = scratch / "other-log";
    // The child has its own copy of the memory after the fork, so nothing it stores in variables
    // reaches the parent. It reports through files: its port and answer first, its server's log
    // once it is told to finish.
    platform::ForkedChild other([&] {
        try {
            ReleaseServer server;
            server.route("/who", body("other run"));
            publish(other_answer,
                    std::to_string(ReleaseServer::port()) + " " + fetch(url("localhost", "/who"), 16).outcome);
            // Keeps this server running until the other process has made its fetches. Only then is
            // the log read, so a request that strayed here would be in it.
            awaited(done);
            publish(other_log, joined(logged_since(server, 0)));
        } catch (const std::exception& error) {
            // Published under the name the parent waits for, so a failure shows at once with its
            // reason and not as a minute's wait.
            publish(other_answer, std::string("failed: ") + error.what());
        }
    });
    // The other server is known to be running from here on, which makes the two overlap.
    const std::string answer = awaited(other_answer);

    std::string failure;
    unsigned port = 0;
    std::vector<std::string> outcomes;
    std::vector<std::string> logged;
    // A failure is kept as text and checked later, because the child has to be told to finish in
    // either case; otherwise it would wait out its minute.
    try {
        ReleaseServer server;
        port = ReleaseServer::port();
        server.route("/who", body("this run"));
        for (const char* host : {"localhost", "127.0.0.2", "127.0.0.3", "127.0.0.4"}) {
            outcomes.push_back(fetch(url(host, "/who"), 16).outcome);
        }
        logged = logged_since(server, 0);
    } catch (const std::exception& error) {
        failure = error.what();
    }
    // Comes before the wait: the child ends only after it sees this file, so in the other order
    // both would stand still until the child's wait ran out.
    publish(done, "");
    const platform::ForkedCallResult ended = other.wait();

    EXPECT_TRUE(ended.exited && ended.exit_status == 0);
    EXPECT_EQ(failure, "");
    // Split at the first space only, since the answer after the port, "other run", has a space of
    // its own.
    const std::size_t space = answer.find(' ');
    ASSERT_NE(space, std::string::npos) << answer;
    EXPECT_EQ(answer.substr(space + 1), "other run");
    EXPECT_NE(answer.substr(0, space), std::to_string(port));
    EXPECT_EQ(outcomes, (std::vector<std::string>(4, "this run")));
    EXPECT_EQ(logged,
              (std::vector<std::string>{"localhost /who", "127.0.0.2 /who", "127.0.0.3 /who", "127.0.0.4 /who"}));
    // Read without waiting, as the child has ended by now. The one line is the child's own fetch;
    // none of the four made by this process may be there.
    EXPECT_EQ(text_of(other_log), "localhost /who\n");
}

}  // namespace
}  // namespace velkor::tools
