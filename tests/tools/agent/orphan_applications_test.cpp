// The application folders killed updates left beside the running one: removed when surely an
// update's own and kept by nothing, kept in every other case.
#include "tools/agent/orphan_applications.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "tests/support/guest_harness/scoped_environment.h"
#include "tests/support/guest_harness/scratch_folder.h"
#include "tests/support/programs/folder_names.h"
#include "tools/shared/rollback_record.h"

namespace velkor::agent {
namespace {

class OrphanApplications : public ::testing::Test {
protected:
    OrphanApplications() {
        environment.set("XDG_DATA_HOME", (scratch / "user").string());
        std::filesystem::create_directories(data());
        context = {application("App-Remastered-Native-v0.3.3"), data(), "0.3.3", "remastered"};
    }

    std::filesystem::path product() const { return scratch / "VelkorZenvarOriginal"; }
    std::filesystem::path data() const { return product() / "PlayerData"; }

    // An installed folder whose setup program recorded `data_folder` as its player data.
    std::filesystem::path application(const std::string& name, const std::string& data_folder = "") {
        const std::filesystem::path folder = product() / name;
        std::filesystem::create_directories(folder);
        scratch.write((folder / "player-data-location.txt").lexically_relative(scratch.path()).string(),
                      data_folder.empty() ? data().string() : data_folder);
        scratch.write((folder / "VelkorZenvarOriginal").lexically_relative(scratch.path()).string(), "launcher");
        return folder;
    }

    void record(const std::filesystem::path& current, const std::filesystem::path& previous) {
        tools::write_rollback_record(data(), {{"schema", 1},
                                              {"edition", "remastered"},
                                              {"current", {{"path", current.string()}, {"version", "0.3.4"}}},
                                              {"previous", {{"path", previous.string()}, {"version", "0.3.3"}}}});
    }

    std::set<std::string> product_names() const { return test_support::names_in(product()); }

    test_support::ScratchFolder scratch;
    test_support::ScopedEnvironment environment;
    AgentContext context;
};

TEST_F(OrphanApplications, WithoutARecordEveryUpdateFolderOfThisInstallationButTheRunningOneGoes) {
    application("VelkorZenvar-remastered-Native-v0.3.4-1200");
    application("VelkorZenvar-remastered-Native-0.3.5-1300");
    // Kept: another player-data folder's, another edition's, names the agent does not make,
    // a link, a file, a staging folder (the setup program's own to clean).
    application("VelkorZenvar-remastered-Native-v0.3.4-1400", (scratch / "OtherData").string());
    application("VelkorZenvar-original-Native-v0.3.4-1500");
    application("VelkorZenvar-remastered-Native-v0.3.4-16x0");
    application("VelkorZenvar-remastered-Native--1700");
    application("Kept-VelkorZenvar-remastered-Native-v0.3.4-1800");
    const std::filesystem::path target = application("target-of-a-link");
    std::filesystem::create_directory_symlink(target, product() / "VelkorZenvar-remastered-Native-v0.3.4-1900");
    scratch.write("VelkorZenvarOriginal/VelkorZenvar-remastered-Native-v0.3.4-2000", "a file");
    application(".velkor-install-77-2100");
    std::set<std::string> kept = product_names();
    kept.erase("VelkorZenvar-remastered-Native-v0.3.4-1200");
    kept.erase("VelkorZenvar-remastered-Native-0.3.5-1300");

    remove_orphan_applications(context);
    EXPECT_EQ(product_names(), kept);
    EXPECT_TRUE(std::filesystem::exists(target / "VelkorZenvarOriginal"));
}

TEST_F(OrphanApplications, TheRecordsCurrentAndPreviousApplicationsStay) {
    const std::filesystem::path current = application("VelkorZenvar-remastered-Native-v0.3.4-1200");
    const std::filesystem::path previous = application("VelkorZenvar-remastered-Native-v0.3.2-1000");
    application("VelkorZenvar-remastered-Native-v0.3.5-1300");
    // The record's paths are compared in their normal form.
    record(current.string() + "/", product() / "." / previous.filename());
    context.application_folder = current;
    std::set<std::string> kept = product_names();
    kept.erase("VelkorZenvar-remastered-Native-v0.3.5-1300");

    remove_orphan_applications(context);
    EXPECT_EQ(product_names(), kept);
}

// Which folders a rollback still needs cannot be told without the record: nothing goes.
TEST_F(OrphanApplications, ARecordThatCannotBeReadRemovesNothing) {
    application("VelkorZenvar-remastered-Native-v0.3.4-1200");
    scratch.write("VelkorZenvarOriginal/PlayerData/update-history.dat", "not sealed for anyone");
    const std::set<std::string> before = product_names();
    remove_orphan_applications(context);
    EXPECT_EQ(product_names(), before);
}

}  // namespace
}  // namespace velkor::agent
