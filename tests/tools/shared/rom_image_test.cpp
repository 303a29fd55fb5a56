/*
 * Checks that a ROM file in any of three byte orders loads as one big-endian image, and that a
 * wrong size, a wrong digest or an unreadable path is refused with its own sentence. Loading reads
 * the file, checks the size, puts the bytes in big-endian order and only then compares the SHA-1.
 * A generated image stands in for a real ROM, so most tests pass its digest explicitly; leaving
 * the argument out selects the release digest. The image and its digest are built once and shared,
 * and tests that alter bytes work on copies.
 */
#include "tools/shared/rom_image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/formats/standard_digest.h"
#include "tests/support/guest_harness/blocking_fifo.h"
#include "tests/support/guest_harness/scratch_folder.h"
#include "tools/shared/hex_digest.h"

namespace velkor::tools {
namespace {

constexpr const char* kMissing = "The saved ROM is missing or unreadable. Select it again.";
constexpr const char* kWrongSize = "Select the original US 12 MiB Velkor Zenvar N64 ROM.";
constexpr const char* kUnsupported = "This ROM is unsupported or has been modified. Select the original US release.";

using Bytes = std::vector<std::uint8_t>;

// A 12 MiB big-endian ROM: the console's header word, then bytes from a fixed generator so that
// any misplaced byte changes the digest.
const Bytes& synthetic_rom() {
    // A function-local static is built on first use and then reused, so the 12 MiB are generated
    // once per run. Callers get a const reference and must copy before changing anything.
    static const Bytes rom = [] {
        Bytes bytes(kRomSize);
        std::uint32_t state = 0x12345678u;
        for (auto& byte : bytes) {
            // Unsigned arithmetic wraps modulo 2^32 by definition, so the sequence is the same on
            // every platform.
            state = state * 1664525u + 1013904223u;
            // The top byte is taken because the low bits of such a generator repeat after short
            // periods, which could hide bytes that were moved.
            byte = static_cast<std::uint8_t>(state >> 24);
        }
        // Written after the fill, which would otherwise overwrite it. The four bytes all differ,
        // so each order starts with a distinct word: 80 37 12 40 as is, 37 80 40 12 with pairs
        // swapped, 40 12 37 80 with fours reversed.
        bytes[0] = 0x80;
        bytes[1] = 0x37;
        bytes[2] = 0x12;
        bytes[3] = 0x40;
        return bytes;
    }();
    return rom;
}

const std::string& synthetic_rom_sha1() {
    static const std::string digest = hex_digest(synthetic_rom(), "SHA1");
    return digest;
}

// Swaps the two bytes of each pair: 80 37 12 40 becomes 37 80 40 12. The parameter is taken by
// value, so the shared image passed in stays untouched.
Bytes as_v64(Bytes bytes) {
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) std::swap(bytes[i], bytes[i + 1]);
    return bytes;
}

// Reverses each group of four: 80 37 12 40 becomes 40 12 37 80. The bound i + 3 keeps the reversal
// inside the buffer when the length is no multiple of four.
Bytes as_n64(Bytes bytes) {
    for (std::size_t i = 0; i + 3 < bytes.size(); i += 4) std::reverse(bytes.begin() + i, bytes.begin() + i + 4);
    return bytes;
}

std::filesystem::path write_rom(const test_support::ScratchFolder& folder, const std::string& name,
                                const Bytes& bytes) {
    // Building the string from a pair of iterators keeps zero bytes, which a C string would end
    // at.
    return folder.write(name, std::string(bytes.begin(), bytes.end()));
}

// Only std::runtime_error is turned into text; any other exception type escapes and fails the
// test. The fixed text for success cannot be mistaken for one of the three sentences.
std::string failure_of(const std::function<void()>& action) {
    try {
        action();
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    return "(no failure)";
}

struct ByteOrderCase {
    const char* file_name;
    // A plain function pointer is enough here, since a lambda without captures converts to one.
    Bytes (*arrange)(Bytes);
};

TEST(RomImage, EveryByteOrderLoadsAsTheSameBigEndianImage) {
    const ByteOrderCase cases[] = {
        {"rom.z64", [](Bytes b) { return b; }},
        {"rom.v64", as_v64},
        {"rom.n64", as_n64},
    };
    test_support::ScratchFolder folder;
    for (const ByteOrderCase& c : cases) {
        SCOPED_TRACE(c.file_name);
        std::filesystem::path path = write_rom(folder, c.file_name, c.arrange(synthetic_rom()));
        // The expected digest is that of the big-endian image for every row, so the swapped files
        // can pass only if they are reordered before hashing.
        RomImage image = load_rom_file(path, synthetic_rom_sha1());
        // The returned image still holds its file open; release_rom_image is what closes it.
        EXPECT_TRUE(image.file.is_open());
        EXPECT_TRUE(image.bytes == synthetic_rom());
    }
}

TEST(RomImage, VerifyNormalisesInPlace) {
    Bytes bytes = as_n64(synthetic_rom());
    verify_rom_image(bytes, synthetic_rom_sha1());
    EXPECT_TRUE(bytes == synthetic_rom());
}

TEST(RomImage, RefusedFilesGiveTheirSentence) {
    test_support::ScratchFolder folder;
    Bytes modified = synthetic_rom();
    // One flipped bit far from the header leaves the size and first word right, so only the digest
    // can refuse the file.
    modified[kRomSize / 2] ^= 0x01;
    Bytes unknown_order = synthetic_rom();
    // Changes just the first byte, so the word at the start fits none of the three orders.
    unknown_order[0] = 0x00;
    std::filesystem::create_directory(folder / "rom-folder.z64");

    // Only a path that cannot be opened gives the missing sentence. A folder and a device exist
    // but are no 12 MiB file, so they give the size sentence, as do files one byte off in either
    // direction.
    struct Case {
        const char* what;
        std::filesystem::path path;
        const char* sentence;
    } cases[] = {
        {"missing file", folder / "absent.z64", kMissing},
        {"folder", folder / "rom-folder.z64", kWrongSize},
        {"device", "/dev/null", kWrongSize},
        {"one byte short", write_rom(folder, "short.z64", Bytes(synthetic_rom().begin(), synthetic_rom().end() - 1)),
         kWrongSize},
        {"one byte long",
         [&] {
             Bytes longer = synthetic_rom();
             longer.push_back(0);
             return write_rom(folder, "long.z64", longer);
         }(),
         kWrongSize},
        {"modified byte", write_rom(folder, "modified.z64", modified), kUnsupported},
        {"unknown first word", write_rom(folder, "unknown.bin", unknown_order), kUnsupported},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(failure_of([&] { load_rom_file(c.path, synthetic_rom_sha1()); }), c.sentence);
    }
}

// An unrecognised first word is not an error in itself: the bytes are hashed in the order they
// came and must not be rearranged on the way to the refusal.
TEST(RomImage, UnknownByteOrderIsLeftAsItIs) {
    Bytes bytes = synthetic_rom();
    bytes[0] = 0x12;
    const Bytes before = bytes;
    EXPECT_EQ(failure_of([&] { verify_rom_image(bytes, synthetic_rom_sha1()); }), kUnsupported);
    EXPECT_TRUE(bytes == before);
    // Only the digest refuses it: against its own digest the same bytes pass.
    EXPECT_NO_THROW(verify_rom_image(bytes, hex_digest(before, "SHA1")));
}

TEST(RomImage, VerifyRefusesAWrongSizeBeforeHashing) {
    // The digest handed in below is the short buffer's own, so it would match; the size check
    // alone can refuse. Taking off 4 keeps the length a multiple of both group sizes.
    Bytes bytes(kRomSize - 4, 0);
    EXPECT_EQ(failure_of([&] { verify_rom_image(bytes, hex_digest(bytes, "SHA1")); }), kWrongSize);
}

// Neither an upper-case digest nor one with an extra character at the end is accepted, which rules
// out both case folding and a comparison of the leading part only.
TEST(RomImage, DigestComparisonIsExact) {
    Bytes bytes = synthetic_rom();
    std::string upper = synthetic_rom_sha1();
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](char c) { return static_cast<char>(std::toupper(c)); });
    EXPECT_EQ(failure_of([&] { verify_rom_image(bytes, upper); }), kUnsupported);
    EXPECT_EQ(failure_of([&] { verify_rom_image(bytes, synthetic_rom_sha1() + "0"); }), kUnsupported);
}

TEST(RomImage, TheReleaseDigestRefusesASyntheticRom) {
    test_support::ScratchFolder folder;
    std::filesystem::path path = write_rom(folder, "rom.z64", synthetic_rom());
    // With no second argument the file is held against the built-in release digest, which the
    // generated bytes do not have.
    EXPECT_EQ(failure_of([&] { load_rom_file(path); }), kUnsupported);
}

TEST(RomImage, ReleaseClosesAndFrees) {
    test_support::ScratchFolder folder;
    std::filesystem::path path = write_rom(folder, "rom.z64", synthetic_rom());
    RomImage image = load_rom_file(path, synthetic_rom_sha1());
    release_rom_image(image);
    EXPECT_FALSE(image.file.is_open());
    EXPECT_TRUE(image.bytes.empty());

    // The loaded image now lives on the heap under RomImageDeleter, which runs when the pointer
    // leaves scope at the end of the test.
    std::unique_ptr<RomImage, RomImageDeleter> held(new RomImage(load_rom_file(path, synthetic_rom_sha1())));
    EXPECT_EQ(held->bytes.size(), kRomSize);
}

// The other two orders made by the standard tools rather than by the test's own code.
TEST(RomImage, FilesReorderedByStandardToolsLoadAsTheOriginal) {
    test_support::ScratchFolder folder;
    const std::filesystem::path z64 = write_rom(folder, "rom.z64", synthetic_rom());
    const std::filesystem::path v64 = folder / "rom.v64";
    const std::filesystem::path n64 = folder / "rom.n64";
    // conv=swab swaps each pair of bytes, and objcopy reverses each group of four. Single quotes
    // keep a path with spaces in one piece for the shell.
    ASSERT_EQ(std::system(("dd if='" + z64.string() + "' of='" + v64.string() + "' conv=swab status=none").c_str()), 0);
    ASSERT_EQ(
        std::system(
            ("objcopy -I binary -O binary --reverse-bytes=4 '" + z64.string() + "' '" + n64.string() + "'").c_str()),
        0);
    const std::string sha1 = test_support::standard_digest("sha1sum", z64);
    // A SHA-1 is 40 hex digits. Stopping here keeps a failed sha1sum from showing up later as a
    // refused ROM.
    ASSERT_EQ(sha1.size(), 40u);
    for (const std::filesystem::path& path : {z64, v64, n64}) {
        SCOPED_TRACE(path.filename().string());
        RomImage image = load_rom_file(path, sha1);
        EXPECT_TRUE(image.bytes == synthetic_rom());
    }
}

// Opening a FIFO for reading normally blocks until a writer appears, so the loader must detect it
// without waiting. The call gets ten seconds to return, and the pipe is then refused with the size
// sentence, like the device above.
TEST(RomImage, APipeIsRefusedWithoutWaitingForAWriter) {
    test_support::ScratchFolder folder;
    test_support::BlockingFifo fifo(folder / "rom.z64");
    std::string failure;
    EXPECT_TRUE(fifo.returns_within(std::chrono::seconds(10), [&] {
        failure = failure_of([&] { load_rom_file(fifo.path(), synthetic_rom_sha1()); });
    }));
    EXPECT_EQ(failure, kWrongSize);
}

}  // namespace
}  // namespace velkor::tools
