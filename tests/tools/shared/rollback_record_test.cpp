/*
 * Checks how the rollback record is stored: JSON sealed for the current user, read back under a
 * size cap, and refused when altered, sealed by another user or of an unknown schema. Reading goes
 * in stages, raw bytes first, then unsealing, parsing and the schema check, and the tests enter at
 * different stages to tell their failures apart. The sealing depends on XDG_DATA_HOME, so the
 * fixture points that variable into a scratch folder before anything is sealed.
 */
#include "tools/shared/rollback_record.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "platform/user_data_protection.h"
#include "tests/support/guest_harness/scoped_environment.h"
#include "tests/support/guest_harness/scratch_folder.h"
#include "tests/support/programs/failure_text.h"

namespace velkor::tools {
namespace {

constexpr const char* kCannotRead = "Cannot read rollback information";
constexpr const char* kDamaged = "Rollback information is damaged or belongs to another Windows user";

class RollbackRecordFile : public ::testing::Test {
protected:
    RollbackRecordFile() {
        // Must be set before the first call that seals: the last test shows that a record sealed
        // under one value cannot be opened under another.
        environment.set("XDG_DATA_HOME", (scratch / "user").string());
        std::filesystem::create_directories(scratch / "data");
    }

    // Seals any text directly, without write_rollback_record, so that the parser can be given
    // wrong schemas and malformed JSON inside a valid seal.
    std::vector<std::uint8_t> sealed(const std::string& text) {
        return *platform::protect_for_user(
            std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    }

    // Members are destroyed in reverse order, so the environment object goes before the folder its
    // variable points into.
    test_support::ScratchFolder scratch;
    test_support::ScopedEnvironment environment;
};

// The cap is inclusive, and a longer file is refused, not cut short: four bytes pass with a cap of
// 4 and fail with a cap of 3. A missing file and a folder give the same sentence.
TEST_F(RollbackRecordFile, WholeFilesUpToTheCapOnly) {
    scratch.write("four", "1234");
    std::filesystem::create_directory(scratch / "folder");
    EXPECT_EQ(read_rollback_file(scratch / "four", 4), (std::vector<std::uint8_t>{'1', '2', '3', '4'}));
    EXPECT_EQ(test_support::failure_text([&] { read_rollback_file(scratch / "four", 3); }), kCannotRead);
    EXPECT_EQ(test_support::failure_text([&] { read_rollback_file(scratch / "missing", 4); }), kCannotRead);
    EXPECT_EQ(test_support::failure_text([&] { read_rollback_file(scratch / "folder", 4); }), kCannotRead);
}

TEST_F(RollbackRecordFile, RecordsAreUnsealedParsedStrictlyAndNeedSchemaOne) {
    struct Case {
        const char* name;
        std::string plain;
        std::string failure;
    };
    // The schema is compared as a JSON number, so 1.0 equals 1 while the text "1" does not. The
    // comment row takes its expected message from the library's own strict parse, so the row does
    // not depend on that message's wording.
    const std::vector<Case> cases = {
        {"schema 1", R"({"schema":1,"edition":"original"})", ""},
        {"schema 1.0", R"({"schema":1.0})", ""},
        {"schema 2", R"({"schema":2})", "Unsupported rollback information"},
        {"schema as text", R"({"schema":"1"})", "Unsupported rollback information"},
        {"no schema", R"({"edition":"original"})", "[json.exception.out_of_range.403] key 'schema' not found"},
        {"an array", R"([1])", "[json.exception.type_error.304] cannot use at() with array"},
        {"a comment", "{\"schema\":1} // note",
         test_support::failure_text([] { auto parsed = nlohmann::json::parse("{\"schema\":1} // note"); })},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(test_support::failure_text([&] { parse_rollback_record(sealed(c.plain)); }), c.failure);
    }
    std::vector<std::uint8_t> bytes = sealed(R"({"schema":1})");
    // One flipped bit in the middle of the sealed bytes is enough to have the record reported as
    // damaged, instead of reaching the JSON parser as altered text.
    bytes[bytes.size() / 2] ^= 1;
    EXPECT_EQ(test_support::failure_text([&] { parse_rollback_record(bytes); }), kDamaged);
    // Plain JSON without a seal is refused as damaged too; there is no fallback to reading
    // unsealed text.
    EXPECT_EQ(test_support::failure_text([] { parse_rollback_record({'{', '}'}); }), kDamaged);
}

TEST_F(RollbackRecordFile, AWrittenRecordReadsBackAndReplacesTheOldOne) {
    const nlohmann::json first = {{"schema", 1}, {"edition", "original"}, {"current", {{"version", "0.3.3"}}}};
    const nlohmann::json second = {{"schema", 1}, {"edition", "remastered"}, {"current", {{"version", "0.3.4"}}}};
    write_rollback_record(scratch / "data", first);
    EXPECT_EQ(read_rollback_record(scratch / "data"), first);
    // Edition and version both differ from the first record, so a write that left the old file in
    // place would show in the next read.
    write_rollback_record(scratch / "data", second);
    EXPECT_EQ(read_rollback_record(scratch / "data"), second);
    // Only the record is left: no temporary file outlives a write.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(scratch / "data"), {}), 1);
    // Compact, keys in order, sealed: the plain text is exactly the compact form.
    std::vector<std::uint8_t> file = read_rollback_file(scratch / "data" / kRollbackRecordName, kRollbackRecordCap);
    std::optional<std::vector<std::uint8_t>> plain = platform::unprotect_for_user(file);
    ASSERT_TRUE(plain);
    // The record was built with "schema" first, yet it comes last here: nlohmann::json keeps
    // object keys sorted by default.
    EXPECT_EQ(std::string(plain->begin(), plain->end()),
              R"({"current":{"version":"0.3.4"},"edition":"remastered","schema":1})");
}

TEST_F(RollbackRecordFile, AnotherUsersRecordReadsAsDamaged) {
    write_rollback_record(scratch / "data", {{"schema", 1}});
    environment.set("XDG_DATA_HOME", (scratch / "another-user").string());
    // Gives the second data folder its own key, so the refusal below comes from a key that does
    // not fit and not from the lack of one.
    ASSERT_TRUE(platform::protect_for_user({}));  // the other user has a key of their own
    EXPECT_EQ(test_support::failure_text([&] { read_rollback_record(scratch / "data"); }), kDamaged);
}

}  // namespace
}  // namespace velkor::tools
