/*
 * Checks the payload carried at the end of a program file, from writing it to reading it back. A
 * helper appends files to some program bytes, and the tests then fetch them by id, compare the
 * whole output with a layout built by hand, or damage the index and expect it to be refused.
 */
#include "tools/shared/payload_archive.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/guest_harness/scratch_folder.h"

namespace velkor::tools {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes bytes_of(const std::string& text) { return {text.begin(), text.end()}; }

// A program file of `program` bytes carrying the given files under their ids.
std::string program_with_payload(const test_support::ScratchFolder& folder, const std::string& program,
                                 const std::vector<std::pair<std::uint64_t, std::string>>& files) {
    // append_payload takes paths, so each content is first written to the scratch folder under a
    // name made from its id.
    std::vector<std::pair<std::uint64_t, std::filesystem::path>> listed;
    for (const auto& [id, content] : files)
        listed.emplace_back(id, folder.write("file-" + std::to_string(id), content));
    std::ostringstream out;
    out << program;
    // The program's length is passed so that stored offsets count from the start of the whole
    // file: after "PROG" the first content is at 4.
    EXPECT_TRUE(append_payload(out, program.size(), listed));
    return out.str();
}

// Overwrites eight bytes in place, lowest byte first, so 258 becomes 02 01 and six zeros. The text
// must already reach at + 8.
void put_number(std::string& text, std::size_t at, std::uint64_t value) {
    for (int i = 0; i < 8; ++i) text[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

TEST(PayloadArchive, FilesComeBackByTheirIds) {
    test_support::ScratchFolder folder;
    // One file longer than two of the blocks files are copied in, its bytes all different by
    // place, so that a block lost, repeated or cut short shows.
    std::string long_file((std::size_t{1} << 21) + 12345, '\0');
    for (std::size_t i = 0; i < long_file.size(); ++i) long_file[i] = static_cast<char>((i * 7) ^ (i >> 12));
    // The program text is split after \x7f because the E that follows is a hexadecimal digit and
    // would be read as part of the escape.
    const std::string file =
        program_with_payload(folder,
                             "\x7f"
                             "ELF program bytes",
                             {{100, "first"}, {102, ""}, {105, std::string(70000, 'x')}, {106, long_file}});
    const std::filesystem::path program = folder.write("setup", file);
    std::optional<PayloadArchive> archive = PayloadArchive::open(program);
    ASSERT_TRUE(archive);
    EXPECT_EQ(archive->bytes(100), bytes_of("first"));
    // A stored empty file comes back as empty bytes, while id 101, which was never added, gives no
    // value at all. Ids may therefore have gaps.
    EXPECT_EQ(archive->bytes(102), Bytes());
    EXPECT_EQ(archive->bytes(105), bytes_of(std::string(70000, 'x')));
    EXPECT_EQ(archive->bytes(106), bytes_of(long_file));
    EXPECT_EQ(archive->bytes(101), std::nullopt);
}

// The layout is fixed: index entries of id, offset and size, then index offset, count and the
// mark, all little-endian. Worked for a program of 4 bytes carrying "ab" under 100.
TEST(PayloadArchive, LayoutWorkedByHand) {
    test_support::ScratchFolder folder;
    const std::string file = program_with_payload(folder, "PROG", {{100, "ab"}});
    std::string expected = "PROGab";
    // Room for one 24-byte entry, then the index offset and the count at 8 bytes each. The content
    // ends at 6, so the entry fills 6 to 29 and the two numbers start at 30 and 38.
    expected += std::string(24 + 16, '\0');
    put_number(expected, 6, 100);
    put_number(expected, 14, 4);
    put_number(expected, 22, 2);
    put_number(expected, 30, 6);
    put_number(expected, 38, 1);
    // The length is given because the mark contains zero bytes, and without it the string would
    // end at the first one.
    expected += std::string("VelkorPayload\0\0\x01", 16);
    EXPECT_EQ(file, expected);
}

TEST(PayloadArchive, DamagedIndexesAreRefused) {
    test_support::ScratchFolder folder;
    const std::string good = program_with_payload(folder, "PROGRAM", {{100, "abc"}, {101, "defg"}});
    // The contents take 7 + 3 + 4 bytes, so the index starts at 14 and its two entries end at 62,
    // where the trailer begins.
    const std::size_t trailer = good.size() - kPayloadTrailerSize;
    const std::size_t index = trailer - 2 * 24;
    struct Case {
        const char* what;
        // Two cases aim at wrapping arithmetic. The large count times 24 is 2^64 + 8, which wraps
        // to 8. The first entry's offset 7 plus the largest size wraps to 6, which would seem to
        // lie before the index at 14.
        std::function<void(std::string&)> damage;
    } cases[] = {
        {"no payload at all", [](std::string& f) { f = "just a program without anything appended to it at all"; }},
        {"shorter than a trailer", [](std::string& f) { f = f.substr(f.size() - 31); }},
        {"mark changed", [](std::string& f) { f.back() ^= 1; }},
        {"index offset past the trailer", [&](std::string& f) { put_number(f, trailer, trailer + 1); }},
        {"count not matching the index size", [&](std::string& f) { put_number(f, trailer + 8, 3); }},
        {"count overflowing", [&](std::string& f) { put_number(f, trailer + 8, 0x0AAAAAAAAAAAAAABull); }},
        {"entry reaching into the index", [&](std::string& f) { put_number(f, index + 24 + 16, 5); }},
        {"entry offset past the index", [&](std::string& f) { put_number(f, index + 8, index + 1); }},
        {"entry size overflowing", [&](std::string& f) { put_number(f, index + 16, ~0ull); }},
        {"file cut in the trailer", [](std::string& f) { f.pop_back(); }},
    };
    {
        // The undamaged file must be accepted first, otherwise the refusals below would prove
        // nothing about the damage.
        std::istringstream in(good);
        ASSERT_TRUE(read_payload_index(in, good.size()));
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string file = good;
        c.damage(file);
        std::istringstream in(file);
        // The size is taken after the damage, since some cases shorten or replace the file.
        EXPECT_FALSE(read_payload_index(in, file.size()).has_value());
    }
}

TEST(PayloadArchive, AMissingFileCannotBeAppended) {
    std::ostringstream out;
    // The failure is reported through the return value, not by an exception.
    EXPECT_FALSE(append_payload(out, 0, {{100, "/nonexistent/file"}}));
}

}  // namespace
}  // namespace velkor::tools
