// The tests' release source: the port its variable names at the moment of each call, the port it
// was built with while the variable names none, and the rest of its settings the same on every
// port.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/guest_harness/scoped_environment.h"
#include "tools/shared/release_source.h"

namespace velkor::tools {
namespace {

constexpr const char* kVariable = VELKOR_RELEASE_SERVER_PORT_VARIABLE;
constexpr unsigned kIdlePort = VELKOR_RELEASE_SERVER_IDLE_PORT;

TEST(LoopbackReleaseSource, ThePortNamedNowBuildsEveryUrl) {
    test_support::ScopedEnvironment environment;
    environment.set(kVariable, "40001");
    const ReleaseSource& source = release_source();
    EXPECT_EQ(source.port, 40001u);
    EXPECT_EQ(source.web_origin, "https://127.0.0.2:40001");
    EXPECT_EQ(release_list_url(source), "https://localhost:40001/repos/velkor-tests/releases/releases?per_page=100");
    EXPECT_EQ(expected_download_url(source, "v1.0.0", "setup"),
              "https://127.0.0.2:40001/velkor-tests/releases/releases/download/v1.0.0/setup");

    environment.set(kVariable, "40002");
    const ReleaseSource& next = release_source();
    EXPECT_EQ(next.port, 40002u);
    EXPECT_EQ(next.web_origin, "https://127.0.0.2:40002");
    EXPECT_EQ(source.port, 40001u);  // a caller's earlier source keeps its port
    EXPECT_EQ(source.web_origin, "https://127.0.0.2:40001");
    environment.set(kVariable, "40001");
    EXPECT_EQ(&release_source(), &source);

    for (const ReleaseSource* each : {&source, &next}) {
        EXPECT_EQ(each->api_host, "localhost");
        EXPECT_EQ(each->web_host, "127.0.0.2");
        EXPECT_EQ(each->asset_hosts[0], "127.0.0.3");
        EXPECT_EQ(each->asset_hosts[1], "127.0.0.4");
        EXPECT_TRUE(each->ca_file.ends_with("/ca.pem")) << each->ca_file;
    }
}

TEST(LoopbackReleaseSource, ValuesThatNameNoPortLeaveTheBuiltInOne) {
    struct Case {
        const char* value;  // nullptr: the variable is not set
        unsigned port;
    };
    const std::vector<Case> cases = {
        {nullptr, kIdlePort},
        {"", kIdlePort},
        {"0", kIdlePort},
        {"65536", kIdlePort},
        {"-1", kIdlePort},
        {"+40001", kIdlePort},
        {" 40001", kIdlePort},
        {"40001 ", kIdlePort},
        {"4000x", kIdlePort},
        {"port", kIdlePort},
        {"18446744073709551617", kIdlePort},
        {"1", 1},
        {"65535", 65535},
        {"040001", 40001},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value != nullptr ? c.value : "(not set)");
        test_support::ScopedEnvironment environment;
        if (c.value != nullptr) {
            environment.set(kVariable, c.value);
        } else {
            environment.unset(kVariable);
        }
        EXPECT_EQ(release_source().port, c.port);
    }
}

}  // namespace
}  // namespace velkor::tools
