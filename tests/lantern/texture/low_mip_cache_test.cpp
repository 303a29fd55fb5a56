// The low mip cache file reader: records, their alignment, and files it must refuse whole.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "lantern/src/texture/low_mip_cache.h"
#include "tests/support/formats/pack_writers.h"

namespace Lantern {
namespace {

using test_support::LowMipTestRecord;

// Builds low mip cache files in memory with the test writer and hands them to parseLowMipCache,
// which returns either a list of records or an empty optional. Two tests read good files of two
// records, where the second shows that the reader found the end of the first. The last test
// damages the second record in one way per case and expects nothing back, not even the intact
// first record.
std::optional<std::vector<LowMipCacheRecord>> parse(const std::string& file) {
    return parseLowMipCache(reinterpret_cast<const std::uint8_t*>(file.data()), file.size());
}

// A 4x4 RGBA8 level of 64 bytes at a pitch of 16.
LowMipTestRecord rgbaRecord(const std::string& path) { return {3, 4, 4, 28, {64}, {16}, path, {std::string(64, 'p')}}; }

TEST(LowMipCache, ReadsRecordsWithTheirLevelsAtMultiplesOf512) {
    std::string file;
    test_support::appendLowMipRecord(file, rgbaRecord("ui\\a.png"));
    EXPECT_EQ(file.size(), 576u) << "a 41-byte header, data at 512";
    LowMipTestRecord block = {0, 8, 8, 71, {32, 8}, {16, 8}, "b.dds", {std::string(32, 'b'), std::string(8, 'c')}};
    // The second record starts at 576, and its data at 1024, so alignment counts from the start of
    // the file; counted from the record it would be 1088. The 32-byte level ends at 1056, which
    // puts the next at 1536.
    test_support::appendLowMipRecord(file, block);
    const auto records = parse(file);
    ASSERT_TRUE(records.has_value());
    ASSERT_EQ(records->size(), 2u);
    EXPECT_EQ((*records)[0].path, "ui/a.png");
    EXPECT_EQ((*records)[0].mipOffsets, (std::vector<std::uint64_t>{512}));
    EXPECT_EQ((*records)[1].path, "b.dds");
    EXPECT_EQ((*records)[1].mipOffsets, (std::vector<std::uint64_t>{1024, 1536}));
    EXPECT_EQ((*records)[1].rowPitches, (std::vector<std::uint32_t>{16, 8}));
    EXPECT_FALSE((*records)[1].unsupportedFormat);
}

TEST(LowMipCache, ARecordOfAFormatWithoutTextureFormatIsSteppedOver) {
    std::string file;
    LowMipTestRecord srgb = rgbaRecord("srgb.png");
    srgb.format = 29;
    test_support::appendLowMipRecord(file, srgb);
    test_support::appendLowMipRecord(file, rgbaRecord("next.png"));
    const auto records = parse(file);
    ASSERT_TRUE(records.has_value());
    ASSERT_EQ(records->size(), 2u);
    EXPECT_TRUE((*records)[0].unsupportedFormat);
    EXPECT_EQ((*records)[1].path, "next.png");
    // Reaching 1024 takes stepping over the first record's header and its 64 bytes of level data,
    // though its format is not supported.
    EXPECT_EQ((*records)[1].mipOffsets[0], 1024u);
}

TEST(LowMipCache, RefusesTheWholeFileForOneBadRecord) {
    struct Case {
        const char* what;
        std::function<void(LowMipTestRecord&)> damage;
        std::function<void(std::string&)> damageFile;
    };
    // An intact row is 4 texels of 4 bytes, so a pitch of 12 is too short, 17 splits a texel, and
    // 32 over 4 rows needs 128 bytes of a 64-byte level. A 4x4 image has at most 3 levels (4, 2,
    // 1), so 4 are too many. Index 576 is where the second record begins.
    const Case cases[] = {
        {"version 4", [](LowMipTestRecord& r) { r.version = 4; }, nullptr},
        {"wrong magic", nullptr, [](std::string& f) { f[576] = 'X'; }},
        {"trailing bytes", nullptr, [](std::string& f) { f += "LO"; }},
        {"last level cut short", nullptr, [](std::string& f) { f.pop_back(); }},
        {"mip size past the end", [](LowMipTestRecord& r) { r.mipSizes[0] = 1u << 30; }, nullptr},
        {"path past the end", nullptr, [](std::string& f) { f[576 + 24] = char(0xFF), f[576 + 27] = char(0x7F); }},
        {"too many levels", [](LowMipTestRecord& r) { r.mipSizes.assign(4, 64), r.rowPitches.assign(4, 16); }, nullptr},
        {"pitch below a row", [](LowMipTestRecord& r) { r.rowPitches[0] = 12; }, nullptr},
        {"pitch not whole texels", [](LowMipTestRecord& r) { r.rowPitches[0] = 17; }, nullptr},
        {"rows do not fit the level", [](LowMipTestRecord& r) { r.rowPitches[0] = 32; }, nullptr},
        {"no texels", [](LowMipTestRecord& r) { r.width = 0; }, nullptr},
        {"side above the maximum", [](LowMipTestRecord& r) { r.width = 16385; }, nullptr},
    };
    for (const Case& c : cases) {
        std::string file;
        test_support::appendLowMipRecord(file, rgbaRecord("first.png"));
        LowMipTestRecord second = rgbaRecord("second.png");
        // A nullptr entry makes an empty std::function, which tests false. Field damage has to
        // precede writing, byte damage has to follow it.
        if (c.damage) c.damage(second);
        test_support::appendLowMipRecord(file, second);
        if (c.damageFile) c.damageFile(file);
        EXPECT_FALSE(parse(file).has_value()) << c.what;
    }
}

}  // namespace
}  // namespace Lantern
