// Mod file handles on real archives made by the zip tool and on folders: whole entries, empty
// ones, names matched exactly, a damaged entry among good ones, files that are no archive, and
// an archive that declares more than it is worth reading.
#include "runtime/mods/mod_file_handle.h"

#include <gtest/gtest.h>

#include <fstream>

#include "tests/support/formats/pack_writers.h"
#include "tests/support/guest_harness/scratch_folder.h"

namespace {

#if defined(VELKOR_TEST_ZIP)
// The build passes the tool's path when it has one. Otherwise the pointer is null, and the tests
// that need the tool skip themselves before building a command from it.
constexpr const char* kZip = VELKOR_TEST_ZIP;
#else
constexpr const char* kZip = nullptr;
#endif

using runtime::mods::ModOpenError;

// The exists flag is an output that read_entry sets. Tests often preset it to the opposite of what
// they expect, so a call that left it alone would fail the check after it.
std::string read_text(runtime::mods::ModFileHandle& handle, const std::string& name, bool& exists) {
    const std::vector<std::uint8_t> bytes = handle.read_entry(name, exists);
    return std::string(bytes.begin(), bytes.end());
}

// An archive made by the zip tool from files of a folder: mod.json compressed, an empty entry,
// an entry spelled in capitals, and a second compressible entry.
std::filesystem::path zip_tool_archive(const test_support::ScratchFolder& folder) {
    const std::filesystem::path files = folder / "files";
    std::filesystem::create_directories(files);
    // A run of 200 equal characters makes the tool compress the entry. It is not valid JSON, which
    // does not matter here: a handle returns bytes and does not parse them.
    test_support::writeFile(files / "mod.json", std::string(200, '{'));
    test_support::writeFile(files / "empty.bin", "");
    test_support::writeFile(files / "THUMB.PNG", "picture");
    test_support::writeFile(files / "patch.bps", std::string(4000, 'x') + "end");
    const std::filesystem::path archive = folder / "mod.nrm";
    // Changing into the folder first makes the entries carry bare names such as mod.json, with no
    // folder in front. EXPECT is used because ASSERT needs a function returning void, and this one
    // returns the path.
    EXPECT_TRUE(test_support::runCommand("cd " + test_support::shellQuoted(files.string()) + " && " + kZip + " -q -9 " +
                                         test_support::shellQuoted(archive.string()) +
                                         " mod.json empty.bin THUMB.PNG patch.bps"));
    return archive;
}

TEST(ZipModFile, EntriesReadWholeEmptyOnesExistAndNamesMatchExactly) {
    if (kZip == nullptr) GTEST_SKIP() << "the zip tool was not found";
    test_support::ScratchFolder folder;
    runtime::mods::ModFileHandleResult opened = runtime::mods::open_zip_mod_file(zip_tool_archive(folder));
    ASSERT_EQ(opened.error, ModOpenError::Good);
    bool exists = false;
    EXPECT_EQ(read_text(*opened.handle, "mod.json", exists), std::string(200, '{'));
    EXPECT_TRUE(exists);
    EXPECT_EQ(read_text(*opened.handle, "empty.bin", exists), "");
    EXPECT_TRUE(exists) << "an empty entry exists";
    EXPECT_TRUE(opened.handle->has_entry("THUMB.PNG"));
    EXPECT_FALSE(opened.handle->has_entry("thumb.png")) << "names are matched with their letter case";
    read_text(*opened.handle, "thumb.png", exists);
    EXPECT_FALSE(exists);
}

TEST(ZipModFile, ADamagedEntryReadsAsAbsentAndTheOthersStillRead) {
    if (kZip == nullptr) GTEST_SKIP() << "the zip tool was not found";
    test_support::ScratchFolder folder;
    const std::filesystem::path archive = zip_tool_archive(folder);
    std::string bytes = test_support::readFile(archive);
    // Damage patch.bps's compressed data, after its local header's name and extra field.
    const std::size_t name = bytes.find("patch.bps");
    ASSERT_NE(name, std::string::npos);
    // In a zip local header the length of the extra field is the last two bytes before the name,
    // low byte first. The first match of the name is the local header's, since the central
    // directory comes after all entries.
    const std::size_t extra = static_cast<std::uint8_t>(bytes[name - 2]) | static_cast<std::uint8_t>(bytes[name - 1])
                                                                               << 8;
    // The 9 is the length of "patch.bps"; name, extra field and data follow each other without a
    // gap.
    const std::size_t data = name + 9 + extra;
    // Flips bits of one byte in place, so sizes and offsets stay right. The archive therefore
    // still opens, and the damage shows only when this entry is read.
    bytes[data + 4] = static_cast<char>(bytes[data + 4] ^ 0x55);
    test_support::writeFile(archive, bytes);
    runtime::mods::ModFileHandleResult opened = runtime::mods::open_zip_mod_file(archive);
    ASSERT_EQ(opened.error, ModOpenError::Good);
    bool exists = true;
    EXPECT_TRUE(opened.handle->read_entry("patch.bps", exists).empty());
    EXPECT_FALSE(exists);
    EXPECT_EQ(opened.handle->entry_problem("patch.bps"), "is damaged in the archive");
    EXPECT_EQ(read_text(*opened.handle, "mod.json", exists), std::string(200, '{'));
    EXPECT_TRUE(exists);
    EXPECT_EQ(opened.handle->entry_problem("mod.json"), "");
}

TEST(ZipModFile, AnArchiveHeldInMemoryReadsLikeAFile) {
    // One compressed and one stored entry, so both ways of holding data are covered for an archive
    // in memory.
    const std::string archive = test_support::writeZip(
        {test_support::deflateEntry("mod.json", "{\"id\": 1}"), test_support::storedEntry("mod_syms.bin", "N64RSYMS")});
    const std::vector<std::uint8_t> bytes(archive.begin(), archive.end());
    runtime::mods::ModFileHandleResult opened = runtime::mods::open_zip_mod_memory(bytes);
    ASSERT_EQ(opened.error, ModOpenError::Good);
    bool exists = false;
    EXPECT_EQ(read_text(*opened.handle, "mod.json", exists), "{\"id\": 1}");
    EXPECT_TRUE(opened.handle->has_entry("mod_syms.bin"));
}

TEST(ZipModFile, AnEntryDeclaringMoreThanTheCapReadsAsAbsent) {
    test_support::ZipTestEntry huge = test_support::storedEntry("mod_binary.bin", "tiny");
    // Only the declared size is changed; the entry holds the four bytes "tiny". The refusal must
    // come from the declaration, before a buffer of that size is filled. The cap is 64 * 1024 *
    // 1024 = 67108864, so one more gives the 67108865 in the message.
    huge.uncompressedSize = runtime::mods::kMaximumModEntryBytes + 1;
    const std::string archive = test_support::writeZip({huge, test_support::storedEntry("mod.json", "{}")});
    const std::vector<std::uint8_t> bytes(archive.begin(), archive.end());
    runtime::mods::ModFileHandleResult opened = runtime::mods::open_zip_mod_memory(bytes);
    ASSERT_EQ(opened.error, ModOpenError::Good);
    bool exists = true;
    EXPECT_TRUE(opened.handle->read_entry("mod_binary.bin", exists).empty());
    EXPECT_FALSE(exists);
    EXPECT_EQ(opened.handle->entry_problem("mod_binary.bin"),
              "declares 67108865 bytes, more than a mod file may hold (64 MiB)");
    EXPECT_EQ(read_text(*opened.handle, "mod.json", exists), "{}");
    EXPECT_EQ(opened.handle->entry_problem("absent"), "") << "a missing entry has no problem, it is missing";
}

TEST(ZipModFile, AnEntryDeclaringMoreThanTheArchiveHoldsReadsAsAbsentAndSaysSo) {
    test_support::ZipTestEntry manifest = test_support::storedEntry("mod.json", "{}");
    // 5000 is far below the 64 MiB cap, so that check lets it through and the comparison with the
    // archive's own size has to catch it. The ASSERT below makes sure the archive really is
    // shorter than that.
    manifest.uncompressedSize = 5000;
    const std::string archive = test_support::writeZip({manifest});
    ASSERT_LT(archive.size(), 5000u);
    const std::vector<std::uint8_t> bytes(archive.begin(), archive.end());
    runtime::mods::ModFileHandleResult opened = runtime::mods::open_zip_mod_memory(bytes);
    ASSERT_EQ(opened.error, ModOpenError::Good);
    bool exists = true;
    EXPECT_TRUE(opened.handle->read_entry("mod.json", exists).empty());
    EXPECT_FALSE(exists);
    // The entry is listed but can't be read. has_entry answers the first question only, so after a
    // failed read entry_problem is what tells a bad entry from a missing one.
    EXPECT_TRUE(opened.handle->has_entry("mod.json"));
    EXPECT_EQ(opened.handle->entry_problem("mod.json"), "declares 5000 bytes, more than the archive holds");
}

TEST(ZipModFile, WhatCannotBeReadOrIsNoArchiveFailsWithItsCode) {
    test_support::ScratchFolder folder;
    test_support::writeFile(folder / "notes.nrm", "these are notes, not an archive");
    // A file that can be read but is no archive gives InvalidZipFile, while one that can't be
    // opened gives ReadError, so the user can be told which it was.
    EXPECT_EQ(runtime::mods::open_zip_mod_file(folder / "notes.nrm").error, ModOpenError::InvalidZipFile);
    EXPECT_EQ(runtime::mods::open_zip_mod_file(folder / "absent.nrm").error, ModOpenError::ReadError);
    // 64 bytes are more than the 22 of a zip's end record, so the buffer is refused for what it
    // contains and not just for being too short.
    const std::vector<std::uint8_t> garbage(64, 0x20);
    EXPECT_EQ(runtime::mods::open_zip_mod_memory(garbage).error, ModOpenError::InvalidZipFile);
}

TEST(LooseModFolder, OnlyRegularFilesAreEntries) {
    test_support::ScratchFolder folder;
    test_support::writeFile(folder / "mod.json", "{}");
    test_support::writeFile(folder / "empty.bin", "");
    // A directory and a dangling link carry names a mod really uses. Testing only whether the name
    // exists in the folder would take the directory for an entry.
    std::filesystem::create_directories(folder / "thumb.png");
    std::filesystem::create_symlink(folder / "missing", folder / "patch.bps");
    std::unique_ptr<runtime::mods::ModFileHandle> handle = runtime::mods::open_loose_mod_folder(folder.path());
    bool exists = false;
    EXPECT_EQ(read_text(*handle, "mod.json", exists), "{}");
    EXPECT_TRUE(exists);
    EXPECT_EQ(read_text(*handle, "empty.bin", exists), "");
    EXPECT_TRUE(exists);
    for (const char* name : {"thumb.png", "patch.bps", "absent"}) {
        read_text(*handle, name, exists);
        EXPECT_FALSE(exists) << name;
        EXPECT_FALSE(handle->has_entry(name)) << name;
    }
}

TEST(LooseModFolder, DeviationALinkOutOfTheFolderIsNoEntryAndSaysSo) {
    test_support::ScratchFolder outside;
    test_support::writeFile(outside / "secret.json", "{\"id\": \"elsewhere\"}");
    test_support::ScratchFolder folder;
    std::filesystem::create_directories(folder / "art");
    test_support::writeFile(folder / "art" / "thumb.png", "picture");
    // The first link out of the folder is absolute, the second relative through "..". The relative
    // one relies on both scratch folders having the same parent; otherwise it would dangle and
    // test a different case.
    std::filesystem::create_symlink(outside / "secret.json", folder / "mod.json");
    std::filesystem::create_symlink("../" + outside.path().filename().string() + "/secret.json",
                                    folder / "mod_syms.bin");
    // This target also lies in another folder, but below the mod's own. Links are judged by where
    // they lead, so it must still read.
    std::filesystem::create_symlink("art/thumb.png", folder / "thumb.png");
    std::unique_ptr<runtime::mods::ModFileHandle> handle = runtime::mods::open_loose_mod_folder(folder.path());
    bool exists = true;
    for (const char* name : {"mod.json", "mod_syms.bin"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(read_text(*handle, name, exists), "");
        EXPECT_FALSE(exists);
        EXPECT_FALSE(handle->has_entry(name));
        // A refused link reads like a missing file, and this text is the only sign of the
        // difference; the name "absent" below gives an empty one.
        EXPECT_EQ(handle->entry_problem(name), "is a link out of the mod's folder");
    }
    EXPECT_EQ(read_text(*handle, "thumb.png", exists), "picture") << "a link inside the folder is followed";
    EXPECT_TRUE(exists);
    EXPECT_EQ(handle->entry_problem("absent"), "");
}

}  // namespace
