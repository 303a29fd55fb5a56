// Update requests and the rollback information, with rollback records sealed by the user data
// protection as the update agent writes them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/user_data_protection.h"
#include "port/updates/rollback_information.h"
#include "port/updates/update_request.h"
#include "port/updates/update_service.h"
#include "tests/support/guest_harness/scoped_environment.h"
#include "tests/support/guest_harness/scratch_folder.h"
#include "tests/support/programs/failure_text.h"
#include "tools/shared/rollback_record.h"

namespace velkor::updates {
namespace {

using test_support::failure_text;

// Gives each test a scratch folder and points the process environment into it, then checks the
// request files and the rollback information read from there. record() makes the plain JSON and
// seal() protects and stores it, so a test can alter a record before it is sealed. Tests call
// write_update_request and rollback_previous_version directly, or reach them through Service. The
// environment is shared state: a change made inside a test holds for the calls after it.
class UpdateRequests : public ::testing::Test {
protected:
    UpdateRequests() {
        // Comes first because the streams that later write into this folder do not create it.
        std::filesystem::create_directories(data);
        // The user data folder is redirected as well, because sealing depends on it: a record
        // sealed under one value of XDG_DATA_HOME cannot be opened under another.
        environment.set("VELKOR_OPTIONS_CONFIG", (data / "options.json").string())
            .set("VELKOR_RELEASE_VERSION", "0.3.3")
            .set("VELKOR_RELEASE_EDITION", "original")
            .set("VELKOR_UPDATE_REQUEST", (data / "request.json").string())
            .set("XDG_DATA_HOME", (scratch / "user").string());
    }

    // A record as the update agent keeps it: current and previous catalogs, sealed.
    nlohmann::json record(const std::string& current_version = "0.3.3",
                          const std::string& path = application_folder().string()) const {
        // The path defaults to the running test program's folder, since a record is accepted only
        // for the installation that asks. Versions may be written with or without the leading v,
        // and the two catalogs here use one form each.
        return {{"schema", 1},
                {"edition", "original"},
                {"current", {{"version", current_version}, {"path", path}, {"files", nlohmann::json::object()}}},
                {"previous", {{"version", "v0.3.2"}, {"path", "/opt/old"}, {"files", nlohmann::json::object()}}}};
    }
    void seal(const std::string& text) const {
        std::vector<std::uint8_t> sealed =
            *platform::protect_for_user(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
        // Opening the stream replaces any earlier record, and binary mode keeps the sealed bytes
        // unchanged. The stream is a temporary that closes at the end of the statement, so the
        // record is complete before a test reads it.
        std::ofstream(data / tools::kRollbackRecordName, std::ios::binary)
            .write(reinterpret_cast<const char*>(sealed.data()), static_cast<std::streamsize>(sealed.size()));
    }

    // Members are built in the order they are declared, and `data` is made from `scratch`, so
    // `scratch` has to stay above it.
    test_support::ScratchFolder scratch;
    test_support::ScopedEnvironment environment;
    std::filesystem::path data = scratch / "data";
};

TEST_F(UpdateRequests, RequestsAreExactCompactJsonInANewFile) {
    // The tag is given first but the action is written first, because the JSON library keeps
    // object keys sorted. The text is therefore the same whatever order the caller uses.
    write_update_request({{"tag", "v0.3.4"}, {"action", "install"}}, data);
    EXPECT_EQ(scratch.read("data/request.json"), R"({"action":"install","tag":"v0.3.4"})");
    // Counts the bytes on disk: 35 is exactly the text above, so no line break or padding follows
    // it.
    EXPECT_EQ(std::filesystem::file_size(data / "request.json"), 35u);

    // A new name is needed because a request that already exists is refused.
    environment.set("VELKOR_UPDATE_REQUEST", (data / "rollback.json").string());
    write_update_request({{"action", "rollback"}}, data);
    EXPECT_EQ(scratch.read("data/rollback.json"), R"({"action":"rollback"})");
    EXPECT_EQ(std::filesystem::file_size(data / "rollback.json"), 21u);
}

TEST_F(UpdateRequests, RefusedRequestsLeaveEverythingAsItWas) {
    const nlohmann::json install = {{"action", "install"}, {"tag", "v0.3.4"}};
    // Stands for a request already waiting, and its text is compared again at the end to show that
    // the refusal did not overwrite it.
    scratch.write("data/existing.json", "the launcher's");
    struct Case {
        const char* name;
        std::optional<std::string> variable;  // nullopt: unset
        std::filesystem::path folder;
        std::string failure;
    };
    // The request must lie directly in the player-data folder, so the folder above and a folder
    // below are both refused. The last row is the one that succeeds: "data/./new.json" and "data/"
    // are spelled differently but name the same folder.
    const std::vector<Case> cases = {
        {"no variable", std::nullopt, data, "Start Velkor with the installed launcher to install updates"},
        {"an empty variable", "", data, "Start Velkor with the installed launcher to install updates"},
        {"another folder", (scratch / "request.json").string(), data, "Invalid update request folder"},
        {"a folder below", (data / "sub" / "request.json").string(), data, "Invalid update request folder"},
        {"no player-data folder", "request.json", "", "Invalid update request folder"},
        {"an existing request", (data / "existing.json").string(), data, "An update request already exists"},
        {"the same folder spelled with a dot", (data / "." / "new.json").string(), data / "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.variable) {
            environment.set("VELKOR_UPDATE_REQUEST", *c.variable);
        } else {
            // The fixture has set the variable and rows inherit what the row before left, so a row
            // without one has to remove it. An empty value is a case of its own with the same
            // sentence.
            environment.unset("VELKOR_UPDATE_REQUEST");
        }
        EXPECT_EQ(failure_text([&] { write_update_request(install, c.folder); }), c.failure);
    }
    EXPECT_EQ(scratch.read("data/existing.json"), "the launcher's");
    // The path that the "another folder" row asked for, where a file would mean that the request
    // was written before its folder was checked.
    EXPECT_FALSE(std::filesystem::exists(scratch / "request.json"));
}

TEST_F(UpdateRequests, RollbackInformationFromSealedRecords) {
    const std::string folder = application_folder().string();
    // Takes a JSON pointer, so a nested field such as "/previous/version" can be replaced in a
    // copy of the record.
    auto with = [](nlohmann::json value, const nlohmann::json::json_pointer& at, nlohmann::json replacement) {
        value[at] = std::move(replacement);
        return value;
    };
    using ptr = nlohmann::json::json_pointer;
    struct Case {
        const char* name;
        std::optional<std::string> plain;  // nullopt: no record file
        std::string outcome;               // the previous version, or the failure
    };
    // The folder is compared as a place and not as text: a trailing separator, a trailing dot, a
    // detour through the parent and a doubled first separator all still match. Both versions must
    // parse, including the previous one that is only reported. Having no record is no failure and
    // gives an empty version.
    const std::vector<Case> cases = {
        {"no record", std::nullopt, ""},
        {"a matching record", record().dump(), "v0.3.2"},
        {"current as v0.3.3", record("v0.3.3").dump(), "v0.3.2"},
        {"the folder with a trailing separator", record("0.3.3", folder + "/").dump(), "v0.3.2"},
        {"the folder with a trailing dot", record("0.3.3", folder + "/.").dump(), "v0.3.2"},
        {"the folder through its parent",
         record("0.3.3", folder + "/../" + application_folder().filename().string()).dump(), "v0.3.2"},
        {"the folder with doubled separators", record("0.3.3", "/" + folder).dump(), "v0.3.2"},
        {"schema 2", with(record(), ptr("/schema"), 2).dump(), "Unsupported rollback information"},
        {"version 0.3.2 while 0.3.3 runs", record("0.3.2").dump(),
         "Rollback history does not match this installed edition/version"},
        {"another edition", with(record(), ptr("/edition"), "remastered").dump(),
         "Rollback history does not match this installed edition/version"},
        {"another folder", record("0.3.3", "/opt/another").dump(), "Rollback belongs to another installation folder"},
        {"a previous version that is not one", with(record(), ptr("/previous/version"), "old").dump(),
         "Unsupported release version"},
        {"a current version that is not one", record("current").dump(), "Unsupported release version"},
        {"no previous",
         [&] {
             nlohmann::json r = record();
             r.erase("previous");
             return r.dump();
         }(),
         "[json.exception.out_of_range.403] key 'previous' not found"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Rows use the same file, so the record of the row before is removed. Otherwise a row
        // without a record would read an old one.
        std::filesystem::remove(data / tools::kRollbackRecordName);
        if (c.plain) seal(*c.plain);
        std::string previous;
        std::string failure = failure_text(
            [&] { previous = rollback_previous_version(data, "0.3.3", "original", application_folder()); });
        EXPECT_EQ(failure.empty() ? previous : failure, c.outcome);
    }
}

// Two sentences are told apart here: one for a record that cannot be unsealed, the other for a
// file that is refused while being read.
TEST_F(UpdateRequests, UnreadableRecordsAreRefusedWithTheReadersSentence) {
    const std::string damaged = "Rollback information is damaged or belongs to another Windows user";
    auto outcome = [&] {
        return failure_text([&] { rollback_previous_version(data, "0.3.3", "original", application_folder()); });
    };

    seal(record().dump());
    std::string sealed = scratch.read("data/update-history.dat");
    std::string flipped = sealed;
    // Changes a single bit in the middle of the sealed bytes, which must be noticed as damage and
    // not decoded into a different record.
    flipped[flipped.size() / 2] ^= 0x01;
    scratch.write("data/update-history.dat", flipped);
    EXPECT_EQ(outcome(), damaged);

    // One byte more than 16 * 1024 * 1024. The sentence differs from the one for damage, so the
    // size is refused before any unsealing.
    scratch.write("data/update-history.dat", std::string(16777217, ' '));
    EXPECT_EQ(outcome(), "Cannot read rollback information");

    // The intact record is put back first, so the user data folder is the only thing that differs
    // from a record that opens.
    scratch.write("data/update-history.dat", sealed);
    environment.set("XDG_DATA_HOME", (scratch / "another user").string());
    // Shows that sealing works under the new folder, so the refusal that follows is due to the
    // record having been sealed under the old one.
    ASSERT_TRUE(platform::protect_for_user({}));
    EXPECT_EQ(outcome(), damaged);
}

TEST_F(UpdateRequests, TheServiceAsksForARollbackOnlyWithAVerifiedPrevious) {
    Service service;
    EXPECT_EQ(failure_text([&] { service.request_rollback(); }), "No verified previous installation is available");
    EXPECT_FALSE(std::filesystem::exists(data / "request.json"));

    // The same service was refused a moment ago and now succeeds, so request_rollback looks at the
    // record at each call and does not reuse an earlier answer.
    seal(record().dump());
    service.request_rollback();
    EXPECT_EQ(scratch.read("data/request.json"), R"({"action":"rollback"})");

    // request.json still exists from the step above, yet the missing variable is what gets
    // reported, so it is checked before the file.
    environment.unset("VELKOR_UPDATE_REQUEST");
    EXPECT_EQ(failure_text([&] { service.request_rollback(); }),
              "Start Velkor with the installed launcher to install updates");
}

TEST_F(UpdateRequests, RollbackAvailabilityIsWorkedOutOnce) {
    // The record names 0.3.2 as current while 0.3.3 runs, so the first answer is a refusal with a
    // reason.
    seal(record("0.3.2").dump());
    Service service;
    const RollbackAvailability& first = service.load_rollback_availability();
    EXPECT_EQ(first.previous_version, "");
    EXPECT_EQ(first.unavailable_reason, "Rollback history does not match this installed edition/version");
    // This record would be accepted, but the service has already worked out its answer and repeats
    // the refusal. A new service, below, reads the file again and finds v0.3.2.
    seal(record().dump());
    const RollbackAvailability& again = service.load_rollback_availability();
    EXPECT_EQ(again.previous_version, "");
    EXPECT_EQ(again.unavailable_reason, "Rollback history does not match this installed edition/version");

    Service fresh;
    EXPECT_EQ(fresh.load_rollback_availability().previous_version, "v0.3.2");
    EXPECT_EQ(fresh.load_rollback_availability().unavailable_reason, "");
}

TEST(ApplicationFolder, IsTheFolderOfTheRunningProgram) {
    // The expected folder is given by the build. The fixture's records use application_folder() as
    // their default path, so the rollback tests rest on this result.
    EXPECT_EQ(application_folder(), std::filesystem::path(VELKOR_TEST_PROGRAM_FOLDER));
}

}  // namespace
}  // namespace velkor::updates
