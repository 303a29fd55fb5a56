// The pack file systems over folders and over zip archives made by the usual tools, and over
// archives and folders made to mislead: links and paths that leave the pack, entries whose
// declared sizes their data cannot produce, offsets past the end.
#include <zip.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "lantern/src/texture/file_system_directory.h"
#include "lantern/src/texture/file_system_zip.h"
#include "tests/lantern/texture/texture_test_tools.h"
#include "tests/support/formats/pack_writers.h"
#include "tests/support/guest_harness/scratch_folder.h"

namespace Lantern {
namespace {

namespace fs = std::filesystem;
using test_support::ScratchFolder;

// Collecting into a set makes the result independent of the iteration order. It also means that a
// name listed twice counts once.
std::set<std::string> listed(FileSystem& fileSystem) {
    std::set<std::string> names;
    for (FileSystemIterator file = fileSystem.begin(), end = fileSystem.end(); !(file == end); ++file) {
        names.insert(*file);
    }
    return names;
}

// Turns every failed load into one marker text, whether the file is missing or cannot be read. An
// empty file that loads gives an empty string and so stays distinct from a failure.
std::string loaded(FileSystem& fileSystem, const std::string& path) {
    std::vector<std::uint8_t> bytes;
    if (!loadWholeFile(fileSystem, path, bytes)) return "<absent>";
    return std::string(bytes.begin(), bytes.end());
}

// --- Folders -------------------------------------------------------------------------------

TEST(FolderPack, ListsRegularFilesAndLinksToFilesButNotFoldersOrBrokenLinks) {
    ScratchFolder folder;
    const fs::path pack = folder / "pack";
    fs::create_directories(pack / "sub" / "deeper");
    test_support::writeFile(pack / "a.png", "A");
    test_support::writeFile(pack / "sub" / "b.dds", "BB");
    test_support::writeFile(pack / "sub" / "deeper" / "c.png", "CCC");
    // Link targets given as relative paths are resolved from the folder that holds the link, so
    // this one points to a.png inside the pack.
    fs::create_symlink("a.png", pack / "link.png");
    fs::create_directory_symlink("sub", pack / "linked-folder");
    fs::create_symlink("missing.png", pack / "broken.png");

    auto fileSystem = FileSystemDirectory::create(pack);
    // The link to a file is listed under its own name. The link to a folder is neither listed nor
    // walked, so b.dds appears once, under sub, and not a second time under linked-folder.
    EXPECT_EQ(listed(*fileSystem), (std::set<std::string>{"a.png", "link.png", "sub/b.dds", "sub/deeper/c.png"}));
    EXPECT_EQ(loaded(*fileSystem, "link.png"), "A");
    EXPECT_EQ(loaded(*fileSystem, "sub\\b.dds"), "<absent>") << "a backslash is part of a name here";
    EXPECT_EQ(loaded(*fileSystem, "sub/deeper/c.png"), "CCC");
}

TEST(FolderPack, AnswersSizeExistenceAndCanonicalForm) {
    ScratchFolder folder;
    fs::create_directories(folder / "sub");
    test_support::writeFile(folder / "a.png", "12345");
    auto fileSystem = FileSystemDirectory::create(folder.path());
    struct Case {
        std::string path;
        std::uint64_t size;
        bool exists;
        std::string canonical;
    };
    // The folder "sub" exists and yet has size 0, so a size of 0 does not tell a missing path from
    // a folder. A missing path has an empty canonical form, and a step up that stays inside the
    // pack is resolved away.
    const Case cases[] = {
        {"a.png", 5, true, "a.png"},
        {"sub/../a.png", 5, true, "a.png"},
        {"missing.png", 0, false, ""},
        {"sub", 0, true, "sub"},
        {"", 0, false, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fileSystem->getSize(c.path), c.size) << c.path;
        EXPECT_EQ(fileSystem->exists(c.path), c.exists) << c.path;
        if (!c.path.empty()) {
            EXPECT_EQ(fileSystem->makeCanonical(c.path), c.canonical) << c.path;
        }
    }
}

TEST(FolderPack, PathsOfPlainNamesAndPathsThroughLinksResolveAlikeInAPackOpenedThroughALink) {
    // Plain names are resolved against the folder as it was found when the pack opened; a path
    // with a link, a dot or an empty name anywhere goes the long way. Both must give the same
    // answers, here for a pack whose own folder is reached through a link.
    ScratchFolder folder;
    const fs::path real = folder / "real" / "pack";
    fs::create_directories(real / "sub" / "deeper");
    test_support::writeFile(real / "a.png", "A");
    test_support::writeFile(real / "sub" / "b.dds", "BB");
    test_support::writeFile(real / "sub" / "deeper" / "c.png", "CCC");
    // The target is relative to "sub", so one step up arrives at a.png in the pack's root and
    // stays inside the pack.
    fs::create_symlink("../a.png", real / "sub" / "link-to-a.png");
    fs::create_directory_symlink("sub", real / "linked-sub");
    fs::create_directory_symlink(real, folder / "pack-link");
    // The path given here differs from the resolved one, which runs through real/pack. Whether a
    // resolved file lies in the pack has to be judged against the resolved folder; compared with
    // the link's path, each file would seem to be outside.
    auto fileSystem = FileSystemDirectory::create(folder / "pack-link");
    struct Case {
        std::string path;
        std::string canonical;
        bool exists;
        std::string content;
    };
    // The canonical form names the target and not the link, so linked-sub/b.dds and sub/b.dds both
    // give sub/b.dds. In "a.png/c.png" a regular file stands where a folder should be, and that
    // counts as missing. "sub/deeper" exists but cannot be loaded, being a folder.
    const Case cases[] = {
        {"a.png", "a.png", true, "A"},
        {"sub/deeper/c.png", "sub/deeper/c.png", true, "CCC"},
        {"sub/deeper", "sub/deeper", true, "<absent>"},
        {"sub/missing.png", "", false, "<absent>"},
        {"missing/c.png", "", false, "<absent>"},
        {"a.png/c.png", "", false, "<absent>"},
        {"linked-sub/b.dds", "sub/b.dds", true, "BB"},
        {"linked-sub/deeper/c.png", "sub/deeper/c.png", true, "CCC"},
        {"sub/link-to-a.png", "a.png", true, "A"},
        {"sub//b.dds", "sub/b.dds", true, "BB"},
        {"./sub/b.dds", "sub/b.dds", true, "BB"},
        {"sub/deeper/../b.dds", "sub/b.dds", true, "BB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(fileSystem->makeCanonical(c.path), c.canonical);
        EXPECT_EQ(fileSystem->exists(c.path), c.exists);
        // The marker stands for a missing file and for a folder alike; both report a size of 0.
        EXPECT_EQ(fileSystem->getSize(c.path), c.content == "<absent>" ? 0 : c.content.size());
        EXPECT_EQ(loaded(*fileSystem, c.path), c.content);
    }
}

TEST(FolderPack, AFileThatShrankAfterSizingDoesNotLoad) {
    ScratchFolder folder;
    test_support::writeFile(folder / "a.png", "0123456789");
    auto fileSystem = FileSystemDirectory::create(folder.path());
    // The buffer gets its size while the file still has ten bytes, as a caller would do who asks
    // for the size first and loads later.
    std::vector<std::uint8_t> buffer(fileSystem->getSize("a.png"), 0xEE);
    ASSERT_EQ(buffer.size(), 10u);
    test_support::writeFile(folder / "a.png", "01234");
    // Only five of the ten requested bytes are there now. The load must report failure and not
    // pass off a half-filled buffer, with 0xEE still in its tail, as the file.
    EXPECT_FALSE(fileSystem->load("a.png", buffer.data(), buffer.size()));
    // With the old length restored the same open pack loads again and gives the new bytes, so
    // neither the earlier failure nor the first content is remembered.
    test_support::writeFile(folder / "a.png", "abcdefghij");
    EXPECT_TRUE(fileSystem->load("a.png", buffer.data(), buffer.size()));
    EXPECT_EQ(std::string(buffer.begin(), buffer.end()), "abcdefghij");
}

TEST(FolderPack, NeverReadsOutsideItsFolder) {
    ScratchFolder folder;
    const fs::path pack = folder / "pack";
    fs::create_directories(pack);
    fs::create_directories(folder / "elsewhere");
    // The files to be kept out of reach lie beside the pack folder, within the same scratch
    // folder, so they really exist and a refusal cannot come from a missing file.
    test_support::writeFile(folder / "secret.png", "SECRET");
    test_support::writeFile(folder / "elsewhere" / "other.png", "OTHER");
    fs::create_symlink(folder / "secret.png", pack / "inside-link.png");
    fs::create_directory_symlink(folder / "elsewhere", pack / "elsewhere-link");
    auto fileSystem = FileSystemDirectory::create(pack);

    // Four ways out: a step to the parent, an absolute path, a link to a file and a link to a
    // folder. The absolute path matters because joining it to a folder with std::filesystem drops
    // the folder and keeps the absolute path alone.
    const std::string outside[] = {"../secret.png", (folder / "secret.png").string(), "inside-link.png",
                                   "elsewhere-link/other.png"};
    for (const std::string& path : outside) {
        EXPECT_EQ(fileSystem->getSize(path), 0u) << path;
        EXPECT_FALSE(fileSystem->exists(path)) << path;
        // Six bytes are exactly the length of "SECRET", so the load of that file cannot be failing
        // because of a wrong buffer size.
        std::vector<std::uint8_t> buffer(6);
        EXPECT_FALSE(fileSystem->load(path, buffer.data(), buffer.size())) << path;
        // The canonical form of such a path is not empty, as it is for a missing file. It has to
        // be one that leavesFolder recognises, so a caller can tell the two apart.
        EXPECT_TRUE(leavesFolder(fileSystem->makeCanonical(path))) << path;
    }
}

// --- Zip archives made by tools ------------------------------------------------------------

struct ArchiveFile {
    std::string name;
    std::string content;
};

const std::vector<ArchiveFile>& sampleFiles() {
    // The list is static because libzip is handed pointers into these strings and reads them
    // later. The long runs shrink well under compression, the word at the end of a.png would
    // reveal a cut-off result, and the single letter is too short to gain anything.
    static const std::vector<ArchiveFile> files = {
        {"a.png", std::string(3000, 'a') + "tail"},
        {"sub/b.dds", "DDS data that compresses: " + std::string(500, 'b')},
        {"sub/deeper/c.png", "c"},
    };
    return files;
}

// The ASSERT macros return from this helper only, not from the test that called it. The method
// applies to each entry, either stored or deflate.
void writeWithLibzip(const fs::path& archive, zip_int32_t method) {
    int error = 0;
    zip_t* zip = zip_open(archive.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(zip, nullptr);
    for (const ArchiveFile& file : sampleFiles()) {
        // The final 0 tells libzip not to free the buffer. It does not copy it either, so the
        // content has to stay alive until zip_close.
        zip_source_t* source = zip_source_buffer(zip, file.content.data(), file.content.size(), 0);
        const zip_int64_t index = zip_file_add(zip, file.name.c_str(), source, ZIP_FL_ENC_UTF_8);
        ASSERT_GE(index, 0);
        // The method is set on the index that zip_file_add returned, so the entry has to be added
        // first.
        zip_set_file_compression(zip, zip_uint64_t(index), method, 0);
    }
    // Adds an entry for the folder itself, so the archive holds something that the listing must
    // leave out.
    zip_dir_add(zip, "sub", ZIP_FL_ENC_UTF_8);
    // The archive is written at this point and not before; the calls above only collect what goes
    // into it.
    ASSERT_EQ(zip_close(zip), 0);
}

void writeSampleFolder(const fs::path& folder) {
    for (const ArchiveFile& file : sampleFiles()) {
        // The parent folders are made for each file because some names contain folders; repeating
        // this for a folder that exists does no harm.
        fs::create_directories((folder / file.name).parent_path());
        test_support::writeFile(folder / file.name, file.content);
    }
}

// Writes the sample files with Python's zipfile, with the given extra writestr arguments.
void writeWithPython(const ScratchFolder& scratch, const fs::path& archive, const std::string& options) {
    // The path is pasted into a raw triple-quoted Python string, so backslashes and single quotes
    // inside it need no escaping. Three quotes in a row would end the string early.
    std::string script = "import zipfile\nwith zipfile.ZipFile(r'''" + archive.string() + "''', 'w') as z:\n";
    for (const ArchiveFile& file : sampleFiles()) {
        // The options are pasted directly after the data argument, so they have to begin with a
        // comma, as in ", compress_type=zipfile.ZIP_DEFLATED".
        script += "    z.writestr(zipfile.ZipInfo('" + file.name + "'), " + "open(r'''" +
                  (scratch / "files" / file.name).string() + "''', 'rb').read()" + options + ")\n";
    }
    runPython(scratch, script);
}

TEST(ZipPack, ReadsArchivesMadeByTheUsualTools) {
    requireTools({kPython, kZip, kZstd});
    ScratchFolder scratch;
    writeSampleFolder(scratch / "files");
    struct Maker {
        const char* name;
        std::function<void(const fs::path&)> write;
    };
    const Maker makers[] = {
        {"libzip stored", [](const fs::path& archive) { writeWithLibzip(archive, ZIP_CM_STORE); }},
        {"libzip deflate", [](const fs::path& archive) { writeWithLibzip(archive, ZIP_CM_DEFLATE); }},
        {"zip",
         [&](const fs::path& archive) {
             // The command changes into the folder first so that the stored names are relative to
             // it, such as sub/b.dds. Packing "." recursively also stores entries for the folders.
             ASSERT_TRUE(test_support::runCommand("cd " + test_support::shellQuoted((scratch / "files").string()) +
                                                  " && " + kZip + " -q -r " +
                                                  test_support::shellQuoted(archive.string()) + " ."));
         }},
        {"python deflate",
         [&](const fs::path& archive) { writeWithPython(scratch, archive, ", compress_type=zipfile.ZIP_DEFLATED"); }},
        {"python zip64",
         [&](const fs::path& archive) {
             // force_zip64 makes Python use the zip64 form of the size fields although these files
             // are tiny, so that form is tested without an archive of several gigabytes.
             std::string script = "import zipfile\nwith zipfile.ZipFile(r'''" + archive.string() + "''', 'w') as z:\n";
             for (const ArchiveFile& file : sampleFiles()) {
                 script += "    with z.open('" + file.name + "', 'w', force_zip64=True) as f: f.write(open(r'''" +
                           (scratch / "files" / file.name).string() + "''', 'rb').read())\n";
             }
             runPython(scratch, script);
         }},
        {"zstd method 93",
         [&](const fs::path& archive) {
             // Here the archive is put together by hand: the zstd tool compresses each file into a
             // frame, and the test's own writer wraps the frames as entries with method 93.
             std::vector<test_support::ZipTestEntry> entries;
             for (const ArchiveFile& file : sampleFiles()) {
                 const fs::path frame = scratch / "frame.zst";
                 // The same frame file serves for every entry. The -f option lets the tool
                 // overwrite the previous one, and the frame is read back before the next round.
                 ASSERT_TRUE(
                     test_support::runCommand(std::string(kZstd) + " -q -f -19 " +
                                              test_support::shellQuoted((scratch / "files" / file.name).string()) +
                                              " -o " + test_support::shellQuoted(frame.string())));
                 // The declared size and checksum are those of the original content, not of the
                 // compressed frame.
                 entries.push_back({file.name, 93, test_support::readFile(frame), file.content.size(),
                                    test_support::crc32Of(file.content)});
             }
             test_support::writeFile(archive, test_support::writeZip(entries));
         }},
    };
    for (const Maker& maker : makers) {
        const fs::path archive = scratch / "pack.ltz";
        // Every maker writes to the same path. The old archive has to go first because the zip
        // tool adds to an archive that it finds, which would mix the files of two makers.
        fs::remove(archive);
        maker.write(archive);
        auto fileSystem = FileSystemZip::create(archive, "");
        ASSERT_NE(fileSystem, nullptr) << maker.name;
        std::set<std::string> names;
        for (const ArchiveFile& file : sampleFiles()) {
            names.insert(file.name);
            EXPECT_EQ(loaded(*fileSystem, file.name), file.content) << maker.name << " " << file.name;
            EXPECT_EQ(fileSystem->makeCanonical(file.name), file.name) << maker.name;
        }
        EXPECT_EQ(listed(*fileSystem), names) << maker.name << ": folders are not listed";
        EXPECT_EQ(fileSystem->getSize("missing.png"), 0u) << maker.name;
        // A missing name comes back unchanged here, whereas a folder pack returns an empty string
        // for it. Code that works with both kinds of pack must ask exists and not judge by the
        // canonical form.
        EXPECT_EQ(fileSystem->makeCanonical("missing.png"), "missing.png") << maker.name;
    }
}

TEST(ZipPack, DuplicateAndBackslashNamesFromPythonAndUnsupportedMethods) {
    requireTools({kPython});
    ScratchFolder scratch;
    const fs::path archive = scratch / "pack.ltz";
    // The backslash is escaped twice, once for C++ and once for Python, so the stored name is sub,
    // one backslash and c.png. The warnings are silenced because Python complains about the second
    // dup.png.
    runPython(scratch,
              "import zipfile, warnings\nwarnings.simplefilter('ignore')\n"
              "with zipfile.ZipFile(r'''" +
                  archive.string() +
                  "''', 'w') as z:\n"
                  "    z.writestr('dup.png', b'first')\n"
                  "    z.writestr('sub\\\\c.png', b'backslashed', compress_type=zipfile.ZIP_DEFLATED)\n"
                  "    z.writestr('lzma.png', b'not readable here', compress_type=zipfile.ZIP_LZMA)\n"
                  "    z.writestr('folder/', b'')\n"
                  "    z.writestr('dup.png', b'second')\n");
    auto fileSystem = FileSystemZip::create(archive, "");
    ASSERT_NE(fileSystem, nullptr);
    // Four things happen to the five entries: the duplicate names merge into one, the backslash
    // turns into a slash, the folder entry is dropped, and so is the one with a method that cannot
    // be read.
    EXPECT_EQ(listed(*fileSystem), (std::set<std::string>{"dup.png", "sub/c.png"}));
    // The later of two entries with one name wins.
    EXPECT_EQ(loaded(*fileSystem, "dup.png"), "second");
    EXPECT_EQ(loaded(*fileSystem, "sub/c.png"), "backslashed");
    // An entry with an unsupported method is left out altogether, so a caller sees it as missing
    // and does not meet it as a file that fails to load.
    EXPECT_FALSE(fileSystem->exists("lzma.png"));
}

TEST(ZipPack, ABasePathMakesAFolderOfTheArchiveThePackRoot) {
    ScratchFolder scratch;
    const fs::path archive = scratch / "pack.ltz";
    // The third entry is a file whose whole name equals the base path. Only names that continue
    // with a slash belong to the folder, so it must not show up as an entry with an empty name.
    test_support::writeFile(archive, test_support::writeZip({test_support::storedEntry("inner/a.png", "A"),
                                                             test_support::storedEntry("other/b.png", "B"),
                                                             test_support::storedEntry("inner", "not a folder")}));
    auto fileSystem = FileSystemZip::create(archive, "inner");
    ASSERT_NE(fileSystem, nullptr);
    // The base path is cut from the names: inner/a.png is listed and loaded as a.png, and
    // other/b.png is not reachable.
    EXPECT_EQ(listed(*fileSystem), (std::set<std::string>{"a.png"}));
    EXPECT_EQ(loaded(*fileSystem, "a.png"), "A");
}

TEST(ZipPack, ABufferSmallerThanTheEntryIsLeftUntouched) {
    ScratchFolder scratch;
    const fs::path archive = scratch / "pack.ltz";
    test_support::writeFile(archive, test_support::writeZip({test_support::deflateEntry("a.png", "0123456789")}));
    auto fileSystem = FileSystemZip::create(archive, "");
    ASSERT_NE(fileSystem, nullptr);
    // Nine bytes are one too few for the ten of the entry. The fill value 0xEE does not occur in
    // the digits, so a single byte written by the decompressor would show.
    std::vector<std::uint8_t> buffer(9, 0xEE);
    // The size has to be checked before decompression starts; filling the buffer and then finding
    // out that it is too small would fail the check below.
    EXPECT_FALSE(fileSystem->load("a.png", buffer.data(), buffer.size()));
    EXPECT_TRUE(std::all_of(buffer.begin(), buffer.end(), [](std::uint8_t b) { return b == 0xEE; }));
}

// --- Archives made to mislead --------------------------------------------------------------

void patch32(std::string& bytes, std::uint64_t offset, std::uint32_t value) {
    // Overwrites four bytes in place with the lowest byte first, as zip fields are stored. The
    // caller must pass an offset with four bytes left after it.
    for (int i = 0; i < 4; i++) bytes[offset + i] = char((value >> (8 * i)) & 0xFF);
}

TEST(ZipPack, EntriesWhoseDataCannotBeWhatTheyDeclareAreAbsentOrFailToLoad) {
    requireTools({kZstd});
    ScratchFolder scratch;
    const std::string content(1000, 'x');
    const fs::path source = scratch / "content.bin";
    test_support::writeFile(source, content);
    // Compresses the content with the zstd tool under the given options. It uses EXPECT because
    // ASSERT cannot be used in a function that returns a value.
    auto zstdFrame = [&](const char* options) {
        const fs::path frame = scratch / "frame.zst";
        EXPECT_TRUE(test_support::runCommand(std::string(kZstd) + " -q -f " + options + " " +
                                             test_support::shellQuoted(source.string()) + " -o " +
                                             test_support::shellQuoted(frame.string())));
        return test_support::readFile(frame);
    };
    // A frame normally records the size of its content, so a false declaration can be noticed
    // without decompressing. The second frame leaves the size out, and the mismatch then appears
    // only while decompressing.
    const std::string sizedFrame = zstdFrame("");
    const std::string unsizedFrame = zstdFrame("--no-content-size");

    using test_support::ZipTestEntry;
    ZipTestEntry deflateBomb = test_support::deflateEntry("deflate-bomb.png", content);
    // Deflate can expand by a factor of about 1032 at most, so the few bytes of this entry cannot
    // produce 400 million. That can be told from the two sizes alone, and the entry is absent from
    // the start.
    deflateBomb.uncompressedSize = 400'000'000;
    ZipTestEntry deflateShort = test_support::deflateEntry("deflate-short.png", content);
    // 2000 bytes would be possible from this much data, so the entry is listed. Only decompression
    // shows that it ends after 1000.
    deflateShort.uncompressedSize = 2000;
    ZipTestEntry storedMismatch = test_support::storedEntry("stored-mismatch.png", content);
    // A stored entry is not compressed, so its two sizes must be equal; 1000 against 2000 is a
    // contradiction that can be seen without reading the data.
    storedMismatch.uncompressedSize = 2000;
    // This frame records no size that could contradict the declared one, so 600 million is refused
    // as a declaration, whereas 1001 with the same frame gets in below.
    const ZipTestEntry zstdCeiling{"zstd-ceiling.png", 93, unsizedFrame, 600'000'000, 0};
    // The frame itself says 1000, so even a declaration that is one byte off keeps this entry out.
    const ZipTestEntry zstdWrongSize{"zstd-wrong-size.png", 93, sizedFrame, 999, 0};
    // One byte more than the frame yields. Nothing shows this beforehand, so the entry exists but
    // its load fails.
    const ZipTestEntry zstdShort{"zstd-short.png", 93, unsizedFrame, 1001, 0};
    const ZipTestEntry zstdGood{"zstd-good.png", 93, sizedFrame, content.size(), test_support::crc32Of(content)};
    const ZipTestEntry good = test_support::deflateEntry("good.png", content);
    const std::vector<ZipTestEntry> entries = {deflateBomb,   deflateShort, storedMismatch, zstdCeiling,
                                               zstdWrongSize, zstdShort,    zstdGood,       good};
    const fs::path archive = scratch / "pack.ltz";
    test_support::writeFile(archive, test_support::writeZip(entries));
    auto fileSystem = FileSystemZip::create(archive, "");
    ASSERT_NE(fileSystem, nullptr);

    // "listed" is what exists must answer once the pack is open, and "loads" is whether the full,
    // correct content comes back. An entry that is listed but does not load was found out during
    // decompression.
    struct Case {
        const char* name;
        bool listed;
        bool loads;
    };
    const Case cases[] = {
        {"deflate-bomb.png", false, false},    {"deflate-short.png", true, false},
        {"stored-mismatch.png", false, false}, {"zstd-ceiling.png", false, false},
        {"zstd-wrong-size.png", false, false}, {"zstd-short.png", true, false},
        {"zstd-good.png", true, true},         {"good.png", true, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fileSystem->exists(c.name), c.listed) << c.name;
        // Comparing with the content means that a load that succeeds with wrong bytes counts as a
        // failure too.
        EXPECT_EQ(loaded(*fileSystem, c.name) == content, c.loads) << c.name;
    }
}

TEST(ZipPack, OffsetsAndLengthsOutsideTheArchiveAreRefused) {
    ScratchFolder scratch;
    const std::vector<test_support::ZipTestEntry> entries = {test_support::storedEntry("a.png", "AAAA"),
                                                             test_support::storedEntry("b.png", "BBBB")};
    const std::string intact = test_support::writeZip(entries);
    const test_support::ZipLayout layout = test_support::zipLayout(entries);
    // A directory record has 46 fixed bytes followed by the name. The first name, a.png, is 5
    // long, so the second record starts 51 bytes after the directory. Changing the first name or
    // giving it extra data would move this offset.
    const std::uint64_t secondRecord = layout.directoryOffset + 46 + 5;

    struct Case {
        const char* what;
        std::function<void(std::string&)> damage;
        bool opens;
    };
    // The first three rows damage only the second entry, so the archive still opens. The others
    // hit the end record, which closes the file with 22 bytes: the directory offset lies 6 bytes
    // before the end and the two entry counts 12 and 14 before it. Writing 0xFE there claims 254
    // entries instead of 2.
    const Case cases[] = {
        {"local header offset past the end", [&](std::string& b) { patch32(b, secondRecord + 42, 0x7FFFFFF0); }, true},
        {"local header signature broken", [&](std::string& b) { b[layout.localHeaderOffsets[1]] = 'X'; }, true},
        {"local name length past the end",
         [&](std::string& b) {
             b[layout.localHeaderOffsets[1] + 26] = char(0xFF), b[layout.localHeaderOffsets[1] + 27] = char(0xFF);
         },
         true},
        {"directory offset past the end", [&](std::string& b) { patch32(b, b.size() - 6, 0x7FFFFFF0); }, false},
        {"archive cut short", [&](std::string& b) { b.resize(b.size() / 2); }, false},
        {"entry count too large", [&](std::string& b) { b[b.size() - 12] = char(0xFE), b[b.size() - 14] = char(0xFE); },
         false},
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh copy, so one kind of damage does not carry over into the
        // next.
        std::string bytes = intact;
        c.damage(bytes);
        const fs::path archive = scratch / "pack.ltz";
        test_support::writeFile(archive, bytes);
        auto fileSystem = FileSystemZip::create(archive, "");
        EXPECT_EQ(fileSystem != nullptr, c.opens) << c.what;
        if (fileSystem == nullptr) continue;
        // Damage to one entry must not cost the others: a.png still loads while b.png is refused.
        EXPECT_EQ(loaded(*fileSystem, "a.png"), "AAAA") << c.what;
        EXPECT_EQ(loaded(*fileSystem, "b.png"), "<absent>") << c.what;
    }
}

TEST(ZipPack, AFileThatCannotBeMappedIsReportedWithTheSystemError) {
    ScratchFolder scratch;
    test_support::writeFile(scratch / "empty.ltz", "");
    struct Case {
        fs::path archive;
        std::string message;
    };
    // The two files fail at different steps. The missing one cannot be opened, which gives error
    // 2. The empty one opens, but a mapping of zero bytes is an invalid argument, which gives
    // error 22.
    const Case cases[] = {
        {scratch / "missing.ltz", "CreateFileW for " + (scratch / "missing.ltz").string() + " failed with error 2.\n"},
        {scratch / "empty.ltz", "CreateFileMappingW failed with error 22.\n"},
    };
    for (const Case& c : cases) {
        // Capturing has to start before the pack is created, since the message is written during
        // that call. Fetching the text ends the capture, so each case starts its own.
        testing::internal::CaptureStderr();
        EXPECT_EQ(FileSystemZip::create(c.archive, ""), nullptr);
        // The whole output is compared, line break included, so any further text on the error
        // stream fails the test as well.
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.message);
    }
}

}  // namespace
}  // namespace Lantern
