// BPS patches: the encoder's patches give their targets back, each action reads what it should,
// and every way a patch can point outside its data, run off its end or ask for more output
// than it declares is refused with the target left alone.
#include "runtime/mods/bps_patch.h"

#include <gtest/gtest.h>

#include <random>

#include "tests/support/formats/mod_builder.h"

namespace {

using runtime::mods::BpsResult;
using test_support::ModBytes;

// The patch of the header: the sizes and an empty metadata, then the actions given, then a
// footer of zeros (check sums are not compared).
class PatchWriter {
public:
    PatchWriter(std::uint64_t source_size, std::uint64_t target_size) {
        bytes_ = {'B', 'P', 'S', '1'};
        number(source_size);
        number(target_size);
        number(0);
    }
    PatchWriter& number(std::uint64_t value) {
        for (;;) {
            const std::uint8_t low = value & 0x7F;
            value >>= 7;
            if (value == 0) {
                bytes_.push_back(low | 0x80);
                return *this;
            }
            bytes_.push_back(low);
            --value;
        }
    }
    PatchWriter& action(std::uint64_t command, std::uint64_t length) { return number(((length - 1) << 2) | command); }
    PatchWriter& offset(std::int64_t delta) {
        return number(delta < 0 ? (static_cast<std::uint64_t>(-delta) << 1) | 1
                                : static_cast<std::uint64_t>(delta) << 1);
    }
    PatchWriter& raw(std::initializer_list<std::uint8_t> bytes) {
        bytes_.insert(bytes_.end(), bytes);
        return *this;
    }
    ModBytes finish() const {
        ModBytes patch = bytes_;
        patch.resize(patch.size() + 12, 0);
        return patch;
    }

private:
    ModBytes bytes_;
};

BpsResult apply(const ModBytes& source, const ModBytes& patch, ModBytes& target) {
    return runtime::mods::apply_bps_patch(source, patch, target);
}

TEST(BpsPatch, EncodedPatchesGiveTheirTargetsBack) {
    std::mt19937 random(54);
    auto bytes = [&](std::size_t size) {
        ModBytes out(size);
        for (std::uint8_t& byte : out) byte = static_cast<std::uint8_t>(random() % 4);
        return out;
    };
    for (int round = 0; round < 40; ++round) {
        ModBytes source = bytes(random() % 300);
        ModBytes target = source;
        target.resize(random() % 400, 0x55);
        for (int edit = 0; edit < 8 && !target.empty(); ++edit) target[random() % target.size()] ^= 0xA0;
        if (round % 3 == 0 && source.size() > 16) {
            std::rotate(target.begin(), target.begin() + static_cast<std::ptrdiff_t>(target.size() / 3), target.end());
        }
        ModBytes result = {1, 2, 3};
        ASSERT_EQ(apply(source, test_support::encode_bps(source, target), result), BpsResult::Ok) << round;
        EXPECT_EQ(result, target) << round;
    }
}

TEST(BpsPatch, EachActionReadsFromItsOwnPlace) {
    const ModBytes source = {10, 11, 12, 13, 14, 15, 16, 17};
    // Source read of 2 (at the output's position), target read of 2, source copy of 3 from 5,
    // source copy of 2 going back 7 from the previous copy's end, target copy of 5 from 1.
    const ModBytes patch = PatchWriter(8, 14)
                               .action(0, 2)
                               .action(1, 2)
                               .raw({99, 98})
                               .action(2, 3)
                               .offset(5)
                               .action(2, 2)
                               .offset(-7)
                               .action(3, 5)
                               .offset(1)
                               .finish();
    ModBytes target;
    ASSERT_EQ(apply(source, patch, target), BpsResult::Ok);
    EXPECT_EQ(target, (ModBytes{10, 11, 99, 98, 15, 16, 17, 11, 12, 11, 99, 98, 15, 16}));
}

TEST(BpsPatch, ACopyOfTheOutputOverlappingItselfRepeatsItsPattern) {
    const ModBytes patch = PatchWriter(0, 8).action(1, 2).raw({1, 2}).action(3, 6).offset(0).finish();
    ModBytes target;
    ASSERT_EQ(apply({}, patch, target), BpsResult::Ok);
    EXPECT_EQ(target, (ModBytes{1, 2, 1, 2, 1, 2, 1, 2}));
}

// Target copies of every kind of overlap, against the copy as the format defines it: one byte
// at a time, each read from the output as written so far. The longest fills megabytes from a
// pattern of a few bytes, as a patch may.
TEST(BpsPatch, ATargetCopyGivesWhatCopyingOneByteAtATimeGives) {
    struct Case {
        std::size_t written;  // bytes of output before the copy
        std::size_t start;    // where the copy reads from
        std::size_t length;
    };
    const Case cases[] = {
        {5, 0, 3}, {5, 1, 4},  {5, 4, 1},  {5, 4, 9},       {5, 2, 3},
        {5, 2, 4}, {7, 4, 11}, {7, 0, 30}, {3, 0, 4000003}, {1, 0, 8 << 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.written << " written, from " << c.start << ", " << c.length);
        ModBytes written;
        for (std::size_t i = 0; i < c.written; ++i) written.push_back(static_cast<std::uint8_t>(0x31 + 7 * i));
        ModBytes expected = written;
        for (std::size_t i = 0; i < c.length; ++i) expected.push_back(expected[c.start + i]);
        PatchWriter writer(0, expected.size());
        writer.action(1, c.written);
        for (std::uint8_t byte : written) writer.raw({byte});
        const ModBytes patch = writer.action(3, c.length).offset(static_cast<std::int64_t>(c.start)).finish();
        ModBytes target;
        ASSERT_EQ(apply({}, patch, target), BpsResult::Ok);
        EXPECT_TRUE(target == expected);
    }
}

TEST(BpsPatch, APatchForASourceOfAnotherSizeIsTheWrongSource) {
    ModBytes target = {7};
    EXPECT_EQ(apply({1, 2, 3}, PatchWriter(4, 1).action(1, 1).raw({5}).finish(), target), BpsResult::WrongSource);
    EXPECT_EQ(target, ModBytes{7});
}

TEST(BpsPatch, MalformedPatchesAreRefusedAndLeaveTheTargetAlone) {
    const ModBytes source = {1, 2, 3, 4};
    ModBytes over_long_number = {'B', 'P', 'S', '1'};
    over_long_number.insert(over_long_number.end(), 12, 0x7F);
    over_long_number.push_back(0x80);
    ModBytes huge_metadata = {'B', 'P', 'S', '1', 0x84, 0x80, 0xFF};
    huge_metadata.resize(40, 0);
    struct Case {
        const char* what;
        ModBytes patch;
    };
    const Case cases[] = {
        {"no magic", {'B', 'P', 'S', '2', 0x84, 0x80, 0x80}},
        {"too short for its footer", {'B', 'P', 'S', '1', 0x84, 0x80, 0x80}},
        {"a number wider than 64 bits", over_long_number},
        {"metadata past the end", huge_metadata},
        {"a source read past the source", PatchWriter(4, 6).action(0, 6).finish()},
        {"a target read past the actions", PatchWriter(4, 3).action(1, 3).raw({1, 2}).finish()},
        {"a source copy before the source", PatchWriter(4, 1).action(2, 1).offset(-1).finish()},
        {"a source copy past the source", PatchWriter(4, 2).action(2, 2).offset(3).finish()},
        {"a target copy of output not yet written", PatchWriter(4, 2).action(0, 1).action(3, 1).offset(1).finish()},
        {"a target copy of an empty output", PatchWriter(4, 1).action(3, 1).offset(0).finish()},
        {"more output than declared", PatchWriter(4, 3).action(0, 4).finish()},
        {"an action cut off by the footer", PatchWriter(4, 4).raw({0x0C}).finish()},
        {"a length of nearly 2^64", PatchWriter(4, 4).number(~0ull - 1).finish()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ModBytes target = {9, 9};
        EXPECT_EQ(apply(source, c.patch, target), BpsResult::Malformed);
        EXPECT_EQ(target, (ModBytes{9, 9}));
    }
}

TEST(BpsPatch, AnEmptyActionListGivesAnEmptyTarget) {
    ModBytes target = {1};
    ASSERT_EQ(apply({1, 2}, PatchWriter(2, 0).finish(), target), BpsResult::Ok);
    EXPECT_TRUE(target.empty());
}

}  // namespace
