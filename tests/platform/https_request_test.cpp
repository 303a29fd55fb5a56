#include "platform/https_request.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// What a caller checks before contacting anyone: scheme (in lower case), host as written,
// the written or default port, and whether the URL carries a user or a password.
TEST(HttpsRequest, UrlsSplitIntoWhatIsContacted) {
    struct Case {
        const char* url;
        const char* scheme;
        const char* host;
        unsigned port;
        bool user;
        bool password;
    } cases[] = {
        {"https://api.example.com/repos/a/b/releases?per_page=100", "https", "api.example.com", 443, false, false},
        {"HTTPS://Example.COM:8443/x", "https", "Example.COM", 8443, false, false},
        {"http://example.com/", "http", "example.com", 80, false, false},
        {"https://someone@example.com/", "https", "example.com", 443, true, false},
        {"https://someone:secret@example.com/", "https", "example.com", 443, true, true},
        {"https://127.0.0.1:1/file", "https", "127.0.0.1", 1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        const std::optional<platform::UrlParts> parts = platform::split_url(c.url);
        ASSERT_TRUE(parts);
        EXPECT_EQ(parts->scheme, c.scheme);
        EXPECT_EQ(parts->host, c.host);
        EXPECT_EQ(parts->port, c.port);
        EXPECT_EQ(parts->has_user, c.user);
        EXPECT_EQ(parts->has_password, c.password);
    }
    for (const char* text : {"", "/relative/path", "example.com/no-scheme", "https://"}) {
        EXPECT_FALSE(platform::split_url(text)) << text;
    }
}

// Nothing listens on port 1 of the loopback address: no response, and nothing reaches the sink.
TEST(HttpsRequest, ARefusedConnectionIsUnreachable) {
    platform::HttpsSettings settings;
    settings.user_agent = "VelkorZenvar-Updates/1";
    settings.time_out = std::chrono::milliseconds(3000);
    bool body = false;
    const platform::HttpsResponse response = platform::https_get_once("https://127.0.0.1:1/releases", settings,
                                                                      [&](std::span<const std::uint8_t>) {
                                                                          body = true;
                                                                          return true;
                                                                      },
                                                                      {});
    EXPECT_EQ(response.outcome, platform::HttpsOutcome::unreachable);
    EXPECT_EQ(response.status, 0);
    EXPECT_FALSE(response.location);
    EXPECT_FALSE(body);
}

}  // namespace
