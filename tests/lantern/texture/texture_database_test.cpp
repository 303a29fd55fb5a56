// The pack database: its defaults and version rules, reading and writing, wildcard filters,
// resolution against folder and zip packs, and saving into the pack folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "lantern/src/texture/file_system_directory.h"
#include "lantern/src/texture/file_system_zip.h"
#include "lantern/src/texture/texture_database.h"
#include "tests/lantern/texture/texture_test_tools.h"
#include "tests/support/formats/pack_writers.h"
#include "tests/support/guest_harness/scratch_folder.h"

namespace Lantern {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using test_support::ScratchFolder;
using Operation = ReplacementOperation;
using Shift = ReplacementShift;

// Parses the text and loads it with fromJson into a fresh database, so nothing carries over
// between calls. Exceptions pass through to the caller, which the wrong-type test relies on.
TextureDatabase read(const std::string& text) {
    TextureDatabase database;
    database.fromJson(json::parse(text));
    return database;
}

// An absent configuration and one that leaves keys out are different cases. With no configuration
// at all, the hash version is 5 and the shift is half. Once the object exists, a missing
// hashVersion reads as 1, and a missing or older configurationVersion turns the default shift to
// none.
TEST(TextureDatabase, ConfigurationDefaultsDependOnWhatTheFileSays) {
    struct Case {
        const char* text;
        ReplacementAutoPath autoPath;
        Operation operation;
        Shift shift;
        std::int32_t hashVersion;
    };
    // The second row gives a hashVersion but no configurationVersion, so it keeps 5 and still gets
    // no shift. The third and fourth rows differ only in configurationVersion, 2 against 3, and
    // that alone moves the shift from none to half. The last row holds values that name no member:
    // an unknown autoPath falls back to lantern, the number 1 reads as preload, and null reads as
    // no shift.
    const Case cases[] = {
        {R"({})", ReplacementAutoPath::Lantern, Operation::Stream, Shift::Half, 5},
        {R"({"configuration": {"hashVersion": 5}})", ReplacementAutoPath::Lantern, Operation::Stream, Shift::None, 5},
        {R"({"configuration": {"configurationVersion": 2}})", ReplacementAutoPath::Lantern, Operation::Stream,
         Shift::None, 1},
        {R"({"configuration": {"configurationVersion": 3}})", ReplacementAutoPath::Lantern, Operation::Stream,
         Shift::Half, 1},
        {R"({"configuration": {"autoPath": "rice", "defaultOperation": "stall", "defaultShift": "auto"}})",
         ReplacementAutoPath::Rice, Operation::Stall, Shift::Auto, 1},
        {R"({"configuration": {"autoPath": "other", "defaultOperation": 1, "defaultShift": null}})",
         ReplacementAutoPath::Lantern, Operation::Preload, Shift::None, 1},
    };
    for (const Case& c : cases) {
        const TextureDatabase database = read(c.text);
        EXPECT_EQ(database.configuration.autoPath, c.autoPath) << c.text;
        EXPECT_EQ(database.configuration.defaultOperation, c.operation) << c.text;
        EXPECT_EQ(database.configuration.defaultShift, c.shift) << c.text;
        EXPECT_EQ(database.configuration.hashVersion, c.hashVersion) << c.text;
        // The version in memory is 3 whatever the file said, even for the row that states 2. The
        // older number only steers the defaults while reading.
        EXPECT_EQ(database.configuration.configurationVersion, 3) << c.text;
    }
}

// The key lanternv1 stands in for lantern only where lantern is absent. The second entry carries
// both, bb under the old key and cc under the new one, and must come out as cc.
TEST(TextureDatabase, EntriesTakeTheirDefaultsAndTheOlderHashKey) {
    const TextureDatabase database = read(R"({"textures": [
        {"hashes": {"lanternv1": "00000000000000aa"}},
        {"hashes": {"lanternv1": "00000000000000bb", "lantern": "00000000000000cc"}, "operation": "preload"},
        {"path": "ui/x", "operation": 1, "shift": "half"},
        {"hashes": {"lantern": "00000000000000cc"}, "path": "later"}
    ]})");
    // A fatal check, because the lines below index up to the fourth entry.
    ASSERT_EQ(database.textures.size(), 4u);
    EXPECT_EQ(database.textures[0].hashes.lantern, "00000000000000aa");
    EXPECT_EQ(database.textures[0].operation, Operation::Auto);
    EXPECT_EQ(database.textures[0].shift, Shift::Auto);
    EXPECT_EQ(database.textures[1].hashes.lantern, "00000000000000cc");
    EXPECT_EQ(database.textures[1].operation, Operation::Preload);
    EXPECT_EQ(database.textures[2].operation, Operation::Preload) << "a number reads as the first member";
    EXPECT_EQ(database.textures[2].shift, Shift::Half);
    // Entries 1 and 3 both carry cc, so the index must point at 3. Resolving a pack settles
    // duplicates the other way: there the first entry that finds a file keeps the hash.
    EXPECT_EQ(database.hashIndex.at(0xcc), 3u) << "a later entry of the same hash takes the index";
    EXPECT_EQ(database.hashIndex.count(0), 0u) << "an entry without a hash is not indexed";
}

TEST(TextureDatabase, ValuesOfTheWrongTypeThrow) {
    // All of these are well-formed JSON, so the exception has to come from fromJson and not from
    // the parser. The range cases matter because a plain narrowing would hide them: 4294967301 is
    // 2^32 + 5 and would turn into a believable version 5. The last one, -2147483649, is just one
    // below the smallest 32-bit value.
    const char* documents[] = {
        R"([])",
        R"({"configuration": []})",
        R"({"configuration": {"hashVersion": "five"}})",
        R"({"textures": {}})",
        R"({"textures": [5]})",
        R"({"textures": [{"path": 5}]})",
        R"({"textures": [{"hashes": "aa"}]})",
        R"({"operationFilters": [{"wildcard": []}]})",
        R"({"extraFiles": [1]})",
        // Versions beyond 32 bits, which no conversion could hold.
        R"({"configuration": {"configurationVersion": 1e20}})",
        R"({"configuration": {"hashVersion": -3e9}})",
        R"({"configuration": {"hashVersion": 4294967301}})",
        R"({"configuration": {"configurationVersion": -2147483649}})",
    };
    // The type is part of the contract: a number out of range is reported as json::type_error too,
    // so a caller needs one handler for both kinds of bad value.
    for (const char* text : documents) {
        EXPECT_THROW(read(text), json::type_error) << text;
    }
    // Both ends of the signed 32-bit range are still accepted, the lower one even when written as
    // a floating-point number.
    EXPECT_EQ(read(R"({"configuration": {"hashVersion": 2147483647}})").configuration.hashVersion, 2147483647);
    // The expected value is spelled as a subtraction because 2147483648 does not fit an int, and
    // the minus sign is applied only after the literal has been given its type.
    EXPECT_EQ(read(R"({"configuration": {"hashVersion": -2147483648.0}})").configuration.hashVersion, -2147483647 - 1);
}

TEST(TextureDatabase, AVersionWrittenUnsignedReadsBackAsItWas) {
    // The file holds hashVersion unsigned: -2 is written as 4294967294 and must read as -2 again.
    TextureDatabase database = read(R"({"configuration": {"hashVersion": -2}})");
    ASSERT_EQ(database.configuration.hashVersion, -2);
    json written;
    database.toJson(written);
    // Adding 2^32 to -2 gives 4294967294, the unsigned number with the same 32 bits.
    EXPECT_EQ(written["configuration"]["hashVersion"], 4294967294u);
    // Going through dump and parse checks the text form, where the number arrives as a large
    // positive integer and has to be folded back to -2.
    EXPECT_EQ(read(written.dump()).configuration.hashVersion, -2);
    // The folding also covers a floating-point spelling: 4294967295.0 less 2^32 is -1.
    EXPECT_EQ(read(R"({"configuration": {"hashVersion": 4294967295.0}})").configuration.hashVersion, -1);
}

// The input is deliberately in an older shape, so that writing also shows the upgrade: version 2
// becomes 3, lanternv1 becomes lantern, and the backslash in the wildcard becomes a slash.
// Textures leave out operation and shift when they are auto, but an empty rice name is still
// written. The shift filter that names no shift is written with half.
TEST(TextureDatabase, WritesEveryKeyOnceWithAutoValuesLeftOut) {
    TextureDatabase database = read(R"({
        "configuration": {"configurationVersion": 2, "hashVersion": 4, "defaultShift": "half"},
        "textures": [{"path": "a", "hashes": {"lanternv1": "0000000000000001"}},
                     {"path": "b", "hashes": {"lantern": "0000000000000002", "rice": "r"}, "operation": "preload",
                      "shift": "none"}],
        "operationFilters": [{"wildcard": "ui\\*", "operation": "stall"}],
        "shiftFilters": [{"wildcard": "*"}],
        "extraFiles": ["notes.txt"]})");
    json document;
    database.toJson(document);
    const json expected = json::parse(R"({
        "configuration": {"autoPath": "lantern", "configurationVersion": 3, "defaultOperation": "stream",
                          "defaultShift": "half", "hashVersion": 4},
        "extraFiles": ["notes.txt"],
        "operationFilters": [{"operation": "stall", "wildcard": "ui/*"}],
        "shiftFilters": [{"shift": "half", "wildcard": "*"}],
        "textures": [{"hashes": {"lantern": "0000000000000001", "rice": ""}, "path": "a"},
                     {"hashes": {"lantern": "0000000000000002", "rice": "r"}, "operation": "preload", "path": "b",
                      "shift": "none"}]})");
    // Comparing parsed documents ignores layout and key order, so this checks content only.
    // Indentation and order in the saved file are checked by the saving test.
    EXPECT_EQ(document, expected);
    // Needs its own check, because the JSON library treats a signed 4 and an unsigned 4 as equal
    // and the comparison above would pass with either.
    EXPECT_TRUE(document["configuration"]["hashVersion"].is_number_unsigned());
}

TEST(TextureDatabase, HashTextsConvertLikeABase16Reader) {
    struct Case {
        const char* text;
        std::uint64_t value;
    };
    // Reading skips leading blanks, accepts a 0x prefix and both letter cases, and stops at the
    // first character that is no hex digit, so 12zz gives 0x12. Text without any digit gives 0,
    // the same value as no hash. The last text has 17 digits, one more than 64 bits hold, and ends
    // at the maximum instead of wrapping.
    const Case cases[] = {
        {"00ff00ff00ff00ff", 0x00ff00ff00ff00ffull},
        {"00FF00ff00FF00ff", 0x00ff00ff00ff00ffull},
        {"  0x1f", 0x1f},
        {"12zz", 0x12},
        {"zz", 0},
        {"", 0},
        {"1ffffffffffffffff", std::numeric_limits<std::uint64_t>::max()},
    };
    for (const Case& c : cases) EXPECT_EQ(TextureDatabase::stringToHash(c.text), c.value) << c.text;
    // The written form is padded to 16 lower-case digits. File names built from a hash, such as
    // ui/00ff00ff00ff00ff.png, depend on that width.
    EXPECT_EQ(TextureDatabase::hashToString(0xab), "00000000000000ab");
}

TEST(TextureDatabase, WildcardsMatchTheWholePath) {
    struct Case {
        const char* pattern;
        const char* path;
        bool matches;
    };
    const Case cases[] = {
        {"a*b?c", "aXYbZc", true},
        {"a*b?c", "abZc", true},
        {"a*b?c", "abc", false},
        {"*", "", true},
        {"", "", true},
        {"**", "", true},
        {"", "a", false},
        {"ui/*.png", "ui/a.png", true},
        {"ui/*.png", "ui/sub/a.png", true},
        {"ui/*.png", "x/a.png", false},
        {"*.PNG", "a.png", false},
        {"a*", "*", false},
        {"*", "*", true},
        {"?", "", false},
    };
    // An empty pattern or path prints as nothing in the failure message, so such a row is
    // recognised by the gap beside the word on.
    for (const Case& c : cases) {
        EXPECT_EQ(matchWildcard(c.pattern, c.path), c.matches) << c.pattern << " on " << c.path;
    }
}

TEST(TextureDatabase, TheLastMatchingFilterDecidesAnAutoOperation) {
    TextureDatabase database = read(R"({"operationFilters": [{"wildcard": "*", "operation": "stall"},
                                                             {"wildcard": "ui/*.png", "operation": "preload"}]})");
    EXPECT_EQ(database.resolveOperation("ui/a.png", Operation::Auto), Operation::Preload);
    EXPECT_EQ(database.resolveOperation("b.png", Operation::Auto), Operation::Stall);
    // An entry with an operation of its own is not touched by filters, even though the star
    // pattern matches this path.
    EXPECT_EQ(database.resolveOperation("b.png", Operation::Stream), Operation::Stream);
    // After the swap the general star filter comes last and overrides the more specific one, which
    // shows that position decides and not how narrow the pattern is.
    std::swap(database.operationFilters[0], database.operationFilters[1]);
    EXPECT_EQ(database.resolveOperation("ui/a.png", Operation::Auto), Operation::Stall);
    EXPECT_EQ(database.resolveShift("b.png", Shift::Auto), Shift::Half) << "no shift filter: the default";
}

// --- Applying a database to a pack ---------------------------------------------------------

const char* kPackDatabase = R"({
    "configuration": {"configurationVersion": 3, "hashVersion": 5, "defaultOperation": "stream"},
    "operationFilters": [{"wildcard": "ui/*", "operation": "preload"}],
    "textures": [
        {"path": "sub\\x.png", "hashes": {"lantern": "0000000000000001"}},
        {"path": "both.png", "hashes": {"lantern": "0000000000000002"}, "shift": "none"},
        {"path": "", "hashes": {"lantern": "00ff00ff00ff00ff"}},
        {"path": "missing", "hashes": {"lantern": "0000000000000004"}},
        {"path": "both", "hashes": {"lantern": "0000000000000002"}, "operation": "stall"},
        {"path": "ui/menu.dds", "hashes": {"lantern": "0000000000000005"}}
    ]})";

const std::vector<std::pair<std::string, std::string>> kPackFiles = {
    {"sub/x.dds", "X"}, {"both.png", "P"}, {"both.dds", "D"}, {"ui/00ff00ff00ff00ff.png", "U"}, {"ui/menu.png", "M"},
};

// One row of the expected outcome: the path as the pack names the file, with the operation and
// shift left after filters and defaults have replaced auto.
struct Resolved {
    std::uint64_t hash;
    const char* path;
    Operation resolvedOperation;
    Shift resolvedShift;
};

const Resolved kExpected[] = {
    {1, "sub/x.dds", Operation::Stream, Shift::Half},
    {2, "both.dds", Operation::Stream, Shift::None},
    {0x00ff00ff00ff00ffull, "ui/00ff00ff00ff00ff.png", Operation::Preload, Shift::Half},
    {5, "ui/menu.png", Operation::Preload, Shift::Half},
};

// Runs the same checks on whichever pack it is given; kind only labels failures. A fatal check in
// here returns from this helper alone, and the calling test goes on.
void expectResolved(FileSystem& fileSystem, const char* kind) {
    const TextureDatabase database = read(kPackDatabase);
    ReplacementLayerMap layerMap;
    ReplacementPathSet preloads;
    // Layer 3 is an arbitrary nonzero number, so that finding it in the entries shows it was
    // passed on and not left at a default.
    database.resolvePaths(fileSystem, 3, layerMap, preloads);
    // Equal size together with the lookups below rules out surplus entries, such as one for the
    // missing file.
    EXPECT_EQ(layerMap.size(), std::size(kExpected)) << kind;
    for (const Resolved& expected : kExpected) {
        ASSERT_EQ(layerMap.count(expected.hash), 1u) << kind << " " << expected.path;
        const ReplacementResolvedPath& entry = layerMap.at(expected.hash);
        EXPECT_EQ(entry.layer, 3u);
        EXPECT_EQ(entry.path, expected.path) << kind;
        EXPECT_EQ(entry.resolvedOperation, expected.resolvedOperation) << kind << " " << expected.path;
        EXPECT_EQ(entry.resolvedShift, expected.resolvedShift) << kind << " " << expected.path;
    }
    // The set holds paths in the pack rather than hashes, and only those whose final operation is
    // preload.
    EXPECT_EQ(preloads, (ReplacementPathSet{"ui/00ff00ff00ff00ff.png", "ui/menu.png"})) << kind;
}

TEST(TextureDatabase, ResolvesEntriesAgainstFolderAndZipPacksAlike) {
    ScratchFolder scratch;
    std::vector<test_support::ZipTestEntry> entries;
    // Both packs are filled from one list in one loop, so a difference between the two results can
    // only come from the pack kinds.
    for (const auto& [name, content] : kPackFiles) {
        fs::create_directories((scratch / "pack" / name).parent_path());
        test_support::writeFile(scratch / "pack" / name, content);
        entries.push_back(test_support::storedEntry(name, content));
    }
    test_support::writeFile(scratch / "pack.ltz", test_support::writeZip(entries));
    auto folder = FileSystemDirectory::create(scratch / "pack");
    expectResolved(*folder, "folder");
    auto zip = FileSystemZip::create(scratch / "pack.ltz", "");
    // The next line dereferences the pointer, so a failed open has to end the test here.
    ASSERT_NE(zip, nullptr);
    expectResolved(*zip, "zip");
}

// In GAME#1A2B3C4D#0#2_all.png the key runs from the first number sign to the last underscore,
// giving 1A2B3C4D#0#2, and it matches the lower-case name in the database. In NOKEY_all#x.png the
// last underscore stands before the number sign, so there is no text between them and the file
// offers no key; hash 8 must stay unresolved.
TEST(TextureDatabase, RiceNamesFindTheirFilesByTheTextBetweenNumberSignAndLastUnderscore) {
    ScratchFolder scratch;
    test_support::writeFile(scratch / "GAME#1A2B3C4D#0#2_all.png", "R");
    test_support::writeFile(scratch / "NOKEY_all#x.png", "N");
    const TextureDatabase database = read(R"({"configuration": {"autoPath": "rice"}, "textures": [
        {"hashes": {"lantern": "0000000000000007", "rice": "1a2b3c4d#0#2"}},
        {"hashes": {"lantern": "0000000000000008", "rice": "all#x"}}]})");
    auto folder = FileSystemDirectory::create(scratch.path());
    ReplacementLayerMap layerMap;
    ReplacementPathSet preloads;
    database.resolvePaths(*folder, 0, layerMap, preloads);
    ASSERT_EQ(layerMap.size(), 1u);
    EXPECT_EQ(layerMap.at(7).path, "GAME#1A2B3C4D#0#2_all.png");
}

TEST(TextureDatabase, EntriesWhoseFileLiesOutsideThePackAreSkippedWithAMessage) {
    ScratchFolder scratch;
    fs::create_directories(scratch / "pack" / "ui");
    test_support::writeFile(scratch / "secret.png", "S");
    test_support::writeFile(scratch / "pack" / "kept.png", "K");
    // The link itself lies in the pack under the very name that is looked for from hash cc. Only
    // its target is outside, so checking the spelling of the path would not be enough.
    fs::create_symlink(scratch / "secret.png", scratch / "pack" / "ui" / "00000000000000cc.png");
    // The raw string is interrupted to splice in an absolute path. Together the first three
    // entries cover the ways out: a parent step, an absolute path and a link.
    const TextureDatabase database = read(R"({"textures": [
        {"path": "../secret.png", "hashes": {"lantern": "00000000000000aa"}},
        {"path": ")" + (scratch / "secret").string() +
                                          R"(", "hashes": {"lantern": "00000000000000bb"}},
        {"hashes": {"lantern": "00000000000000cc"}},
        {"path": "kept", "hashes": {"lantern": "00000000000000dd"}}]})");
    auto folder = FileSystemDirectory::create(scratch / "pack");
    ReplacementLayerMap layerMap;
    ReplacementPathSet preloads;
    testing::internal::CaptureStderr();
    database.resolvePaths(*folder, 0, layerMap, preloads);
    const std::string messages = testing::internal::GetCapturedStderr();
    ASSERT_EQ(layerMap.size(), 1u);
    EXPECT_EQ(layerMap.at(0xdd).path, "kept.png");
    // One line for each of the three skipped entries, and none for the kept one.
    EXPECT_EQ(std::count(messages.begin(), messages.end(), '\n'), 3) << messages;
    EXPECT_NE(messages.find("../secret.png"), std::string::npos) << messages;
}

// A pack of a few hundred entries of every kind (a .dds beside a .png, a .png alone, missing,
// outside through a link or "..", found by key, a hash named twice), resolved on one thread
// and on several: the same map, preload set and messages in the same order.
TEST(TextureDatabase, ResolvingOnSeveralThreadsGivesWhatOneThreadGives) {
    ScratchFolder scratch;
    fs::create_directories(scratch / "pack" / "ui");
    test_support::writeFile(scratch / "secret.png", "S");
    std::string text = R"({"configuration": {"defaultOperation": "preload"}, "textures": [)";
    for (int i = 0; i < 400; ++i) {
        char hash[17];
        // Entries 390 to 399 get hashes 1 to 10 again. Because 390 is a multiple of 6, each
        // repeats the kind of the entry whose hash it takes: entry 390 is a .dds with a .png
        // beside it, just like entry 0. The buffer holds 16 digits and the terminator.
        std::snprintf(hash, sizeof(hash), "%016x", i % 390 + 1);
        const std::string name = "t" + std::to_string(i);
        // Kind 2 has no case on purpose: its entry names a file that is never made. Kind 5 needs
        // none either, as its path leads out of the pack.
        switch (i % 6) {
            case 0:
                test_support::writeFile(scratch / "pack" / (name + ".dds"), "D");
                test_support::writeFile(scratch / "pack" / (name + ".png"), "P");
                break;
            case 1:
                test_support::writeFile(scratch / "pack" / (name + ".png"), "P");
                break;
            case 3:
                fs::create_symlink(scratch / "secret.png", scratch / "pack" / (name + ".png"));
                break;
            case 4:
                test_support::writeFile(scratch / "pack" / "ui" / (std::string(hash) + ".png"), "K");
                break;
        }
        text += std::string(i == 0 ? "" : ",") + "{";
        if (i % 6 == 5) {
            text += R"("path": "../)" + name + R"(", )";
        } else if (i % 6 != 4) {
            text += R"("path": ")" + name + R"(", )";
        }
        text += R"("hashes": {"lantern": ")" + std::string(hash) + R"("}})";
    }
    const TextureDatabase database = read(text + "]}");
    auto folder = FileSystemDirectory::create(scratch / "pack");

    // Returns what was written to stderr during this one run. The capture starts and ends inside
    // the call, so the messages of different runs cannot mix.
    auto resolve = [&](std::uint32_t threads, ReplacementLayerMap& layerMap, ReplacementPathSet& preloads) {
        testing::internal::CaptureStderr();
        database.resolvePaths(*folder, 1, layerMap, preloads, threads);
        return testing::internal::GetCapturedStderr();
    };
    ReplacementLayerMap serialMap;
    ReplacementPathSet serialPreloads;
    // The run on one thread is the reference for the others.
    const std::string serialMessages = resolve(1, serialMap, serialPreloads);
    // The kinds that find a file are 0, 1 and 4, which makes 65 * 3 = 195 of the 390 distinct
    // hashes.
    EXPECT_EQ(serialMap.size(), 390u / 6 * 3) << "three kinds in six find a file; the last ten repeat hashes";
    // Entry 390 has the same hash and a file of its own, t390.dds. Seeing t0.dds means the earlier
    // entry keeps the hash, and the threaded runs must keep that order too.
    EXPECT_EQ(serialMap.at(1).path, "t0.dds");
    EXPECT_EQ(serialMap.at(2).path, "t1.png");
    EXPECT_EQ(serialMap.at(5).path, "ui/0000000000000005.png");
    for (std::uint32_t threads : {2u, 4u, 16u}) {
        ReplacementLayerMap layerMap;
        ReplacementPathSet preloads;
        EXPECT_EQ(resolve(threads, layerMap, preloads), serialMessages) << threads;
        EXPECT_EQ(preloads, serialPreloads) << threads;
        // With the sizes equal, finding each hash of the serial map in the other one proves that
        // both have the same keys.
        ASSERT_EQ(layerMap.size(), serialMap.size()) << threads;
        for (const auto& [hash, entry] : serialMap) {
            ASSERT_EQ(layerMap.count(hash), 1u) << threads;
            EXPECT_EQ(layerMap.at(hash).path, entry.path) << threads;
        }
    }
}

// A listing of no file.
class EmptyListing : public FileSystemIteratorImplementation {
public:
    const std::string& value() override { return none_; }
    void increment() override {}
    // Any two positions are equal, so begin equals end at once and a loop over the listing stops
    // before it asks for a value.
    bool equals(const FileSystemIteratorImplementation&) const override { return true; }

private:
    // value returns a reference, so the empty text has to live in the object and not in the call.
    std::string none_;
};

// A pack whose file system fails on one entry: the entries before it are resolved, and the
// failure is thrown, however many threads look the files up. It lists nothing, so that no
// entry is found from the listing and every one is looked up through it.
class FailingFileSystem : public FileSystem {
public:
    FileSystemIterator begin() override { return FileSystemIterator(std::make_shared<EmptyListing>()); }
    FileSystemIterator end() override { return FileSystemIterator(std::make_shared<EmptyListing>()); }
    bool load(const std::string& path, std::uint8_t* destination, std::size_t length) override {
        return inner_->load(path, destination, length);
    }
    std::uint64_t getSize(const std::string& path) override { return inner_->getSize(path); }
    bool exists(const std::string& path) override {
        // Just this one name fails; others go to the real folder. The check keeps no state, so it
        // gives the same answer whichever thread asks and in whatever order.
        if (path == "broken.png") throw std::runtime_error("cannot examine broken.png");
        return inner_->exists(path);
    }
    std::string makeCanonical(const std::string& path) override { return inner_->makeCanonical(path); }

    explicit FailingFileSystem(const fs::path& folder) : inner_(FileSystemDirectory::create(folder)) {}

private:
    // Owned here, so the folder pack lives exactly as long as the wrapper that forwards to it.
    std::unique_ptr<FileSystemDirectory> inner_;
};

TEST(TextureDatabase, AFileSystemErrorEndsResolvingAtItsEntryOnAnyNumberOfThreads) {
    ScratchFolder scratch;
    std::string text = R"({"textures": [)";
    for (int i = 0; i < 300; ++i) {
        // The broken entry has a real file like its neighbours, so what stops resolving is the
        // exception and not a missing file.
        const std::string name = i == 150 ? "broken" : "t" + std::to_string(i);
        test_support::writeFile(scratch / (name + ".png"), "P");
        char hash[17];
        std::snprintf(hash, sizeof(hash), "%016x", i + 1);
        text +=
            std::string(i == 0 ? "" : ",") + R"({"path": ")" + name + R"(", "hashes": {"lantern": ")" + hash + R"("}})";
    }
    const TextureDatabase database = read(text + "]}");
    FailingFileSystem fileSystem(scratch.path());
    for (std::uint32_t threads : {1u, 4u}) {
        ReplacementLayerMap layerMap;
        ReplacementPathSet preloads;
        // The map is filled through a reference, so what was entered before the exception can
        // still be examined after it.
        EXPECT_THROW(database.resolvePaths(fileSystem, 0, layerMap, preloads, threads), std::runtime_error) << threads;
        // Entries 0 to 149 carry hashes 1 to 150, and the broken entry 150 would be hash 151.
        // Other threads may already have looked up later files, yet none of those may show up in
        // the map.
        EXPECT_EQ(layerMap.size(), 150u) << threads;
        EXPECT_EQ(layerMap.count(151), 0u) << threads;
    }
}

// The names another pack lists, none of them claimed canonical: every entry is looked up.
class ListedNames : public FileSystemIteratorImplementation {
public:
    // Each iterator holds its own copy of the names, so it stays valid independently of the
    // listing it came from.
    ListedNames(std::vector<std::string> names, std::size_t at) : names_(std::move(names)), at_(at) {}
    // Must not be called at the end position, where the index equals the number of names.
    const std::string& value() override { return names_[at_]; }
    void increment() override { at_++; }
    // Two iterators at their ends are equal whatever their indexes; otherwise the indexes decide.
    // The names themselves are not compared, so the result means something only for iterators over
    // the same listing.
    bool equals(const FileSystemIteratorImplementation& other) const override {
        const auto* listed = dynamic_cast<const ListedNames*>(&other);
        if (listed == nullptr) return false;
        const bool atEnd = at_ >= names_.size(), otherAtEnd = listed->at_ >= listed->names_.size();
        return atEnd == otherAtEnd && (atEnd || at_ == listed->at_);
    }

private:
    std::vector<std::string> names_;
    std::size_t at_;
};

// Forwards all access to another pack and replaces only its listing, so a difference in results
// can come from nothing but how the listing is used.
class UnclaimedListing : public FileSystem {
public:
    explicit UnclaimedListing(FileSystem& inner) : inner_(inner) {
        // The names are copied once, at construction. Files added to the inner pack later do not
        // appear in this listing, though exists and load would still reach them.
        for (FileSystemIterator file = inner.begin(), end = inner.end(); !(file == end); ++file) {
            names_.push_back(*file);
        }
    }
    FileSystemIterator begin() override { return FileSystemIterator(std::make_shared<ListedNames>(names_, 0)); }
    FileSystemIterator end() override {
        return FileSystemIterator(std::make_shared<ListedNames>(names_, names_.size()));
    }
    bool load(const std::string& path, std::uint8_t* destination, std::size_t length) override {
        return inner_.load(path, destination, length);
    }
    std::uint64_t getSize(const std::string& path) override { return inner_.getSize(path); }
    bool exists(const std::string& path) override { return inner_.exists(path); }
    std::string makeCanonical(const std::string& path) override { return inner_.makeCanonical(path); }

private:
    // A reference without ownership: the inner pack has to outlive this object.
    FileSystem& inner_;
    std::vector<std::string> names_;
};

TEST(TextureDatabase, EntriesFoundInTheFolderListingResolveAsLookingEachOneUpDoes) {
    // A folder pack's listing names its files in their canonical form unless they are links;
    // entries that name such a file are taken from it. Links, odd spellings, a .dds beside a
    // .png and names outside must come out as looking every entry up gives them.
    ScratchFolder scratch;
    const fs::path pack = scratch / "pack";
    fs::create_directories(pack / "sub");
    fs::create_directories(pack / "ui");
    for (const char* name : {"a.png", "both.dds", "both.png", "sub/c.png", "ui/00000000000000ee.png"}) {
        test_support::writeFile(pack / name, "I");
    }
    test_support::writeFile(scratch / "secret.png", "S");
    // A relative link target is taken from the folder of the link, so this one points to a.png
    // inside the pack, unlike the links to secret.png, which lead out.
    fs::create_symlink("a.png", pack / "link.png");
    fs::create_directory_symlink("sub", pack / "linked");
    fs::create_symlink(scratch / "secret.png", pack / "out.png");
    fs::create_symlink(scratch / "secret.png", pack / "ui" / "00000000000000ef.png");
    // Apart from plain names, these are spellings that differ from the listing: links to a file
    // and to a folder, a leading dot, a doubled slash, and another letter case. Each has its own
    // hash, so no entry can hide the result of another.
    const std::pair<const char*, std::uint64_t> named[] = {
        {"a", 1},       {"both", 2},   {"sub/c", 3},   {"link", 4},    {"linked/c", 5},
        {"./a.png", 6}, {"sub//c", 7}, {"missing", 8}, {"out.png", 9}, {"A", 10},
    };
    json textures = json::array();
    for (const auto& [path, hash] : named) {
        textures.push_back({{"path", path}, {"hashes", {{"lantern", TextureDatabase::hashToString(hash)}}}});
    }
    // These two have no path and are looked up by hash under ui/. The first is a real file there,
    // the second a link that leads out of the pack.
    textures.push_back({{"hashes", {{"lantern", "00000000000000ee"}}}});
    textures.push_back({{"hashes", {{"lantern", "00000000000000ef"}}}});
    const TextureDatabase database = read(json{{"textures", textures}}.dump());

    auto folder = FileSystemDirectory::create(pack);
    UnclaimedListing unclaimed(*folder);
    auto resolve = [&](FileSystem& fileSystem, ReplacementLayerMap& layerMap) {
        ReplacementPathSet preloads;
        testing::internal::CaptureStderr();
        database.resolvePaths(fileSystem, 0, layerMap, preloads, 2);
        return testing::internal::GetCapturedStderr();
    };
    ReplacementLayerMap fromListing, lookedUp;
    const std::string listingMessages = resolve(*folder, fromListing);
    EXPECT_EQ(resolve(unclaimed, lookedUp), listingMessages);
    // Reduced to hash and path in ordered maps, so that the results compare as a whole.
    std::map<std::uint64_t, std::string> paths, lookedUpPaths;
    for (const auto& [hash, entry] : fromListing) paths[hash] = entry.path;
    for (const auto& [hash, entry] : lookedUp) lookedUpPaths[hash] = entry.path;
    EXPECT_EQ(paths, lookedUpPaths);
    // Links and odd spellings come out as the file they lead to: link gives a.png, and linked/c
    // gives sub/c.png. Hashes 8, 9, 10 and ef are absent, as they name no file, a file outside, a
    // wrong letter case and a file outside.
    EXPECT_EQ(paths, (std::map<std::uint64_t, std::string>{{1, "a.png"},
                                                           {2, "both.dds"},
                                                           {3, "sub/c.png"},
                                                           {4, "a.png"},
                                                           {5, "sub/c.png"},
                                                           {6, "a.png"},
                                                           {7, "sub/c.png"},
                                                           {0xee, "ui/00000000000000ee.png"}}));
    // The messages are for out.png and the link under ui/. Entries that merely find no file,
    // missing and A, are passed over silently.
    EXPECT_EQ(std::count(listingMessages.begin(), listingMessages.end(), '\n'), 2) << listingMessages;
}

// --- Saving --------------------------------------------------------------------------------

TEST(TextureDatabase, SavingKeepsThePreviousFileAsTheBackupAndWritesJsonThatPythonReads) {
    requireTools({kPython});
    ScratchFolder scratch;
    test_support::writeFile(scratch / "lantern.json", "previous");
    // An older backup is already in place, so the save has to replace it and not fail on the
    // existing name.
    test_support::writeFile(scratch / "lantern.json.old", "older");
    TextureDatabase database = read(R"({"textures": [{"path": "a", "hashes": {"lantern": "00000000000000aa"}}]})");
    ASSERT_TRUE(writeDatabaseFile(database, scratch.path()));
    EXPECT_EQ(test_support::readFile(scratch / "lantern.json.old"), "previous");
    // The .new file is the temporary one and must be gone once the save has succeeded.
    EXPECT_FALSE(fs::exists(scratch / "lantern.json.new"));
    const std::string saved = test_support::readFile(scratch / "lantern.json");
    EXPECT_EQ(saved.back(), '\n');
    EXPECT_NE(saved.find("\n    \"configuration\": {\n        \"autoPath\""), std::string::npos) << saved;

    // The path goes into a raw Python string, so backslashes in it would not be read as escapes.
    // Python keeps object keys in file order, so comparing list(d) checks the order in which the
    // sections were written, which a comparison of parsed documents in C++ would not show.
    runPython(scratch,
              "import json\n"
              "d = json.load(open(r'''" +
                  (scratch / "lantern.json").string() +
                  "'''))\n"
                  "assert list(d) == ['configuration', 'extraFiles', 'operationFilters', 'shiftFilters', "
                  "'textures'], list(d)\n"
                  "assert d['configuration']['configurationVersion'] == 3\n"
                  "assert d['textures'] == [{'hashes': {'lantern': '00000000000000aa', 'rice': ''}, "
                  "'path': 'a'}], d['textures']\n");

    // A second save turns the first one's output into the backup, byte for byte.
    ASSERT_TRUE(writeDatabaseFile(database, scratch.path()));
    EXPECT_EQ(test_support::readFile(scratch / "lantern.json.old"), saved);
}

TEST(TextureDatabase, SavingIntoAFolderThatCannotTakeTheFileLeavesTheOldOneAndSaysWhy) {
    ScratchFolder scratch;
    test_support::writeFile(scratch / "lantern.json", "previous");
    // A folder of that name blocks the file even when the process has rights to write everywhere,
    // which removing write permission would not ensure.
    fs::create_directory(scratch / "lantern.json.new");  // the temporary file cannot be made
    testing::internal::CaptureStderr();
    EXPECT_FALSE(writeDatabaseFile(TextureDatabase(), scratch.path()));
    EXPECT_FALSE(testing::internal::GetCapturedStderr().empty());
    EXPECT_EQ(test_support::readFile(scratch / "lantern.json"), "previous");
    // No backup may appear either: the existing file is not moved aside before the new one has
    // been written.
    EXPECT_FALSE(fs::exists(scratch / "lantern.json.old"));
}

}  // namespace
}  // namespace Lantern
