// Sprite descriptors against a host model of the table: seeded sequences of allocations, group
// creations and frees keep the table a permutation of the pool and match the model entry for
// entry; templates worked by hand; update routines that end creation; the full pool and the
// allocation that finds no sprite slot.
#include "game/ui/sprite_descriptors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

#include "game/core_services/sprite_desc_records.h"
#include "game/core_services/sprite_slots.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "tests/game/ui/element_machine.h"
#include "tests/support/guest_harness/fake_guest_function.h"

namespace ui_test {
namespace {

using runtime::mem_s16;
using runtime::mem_u16;
using runtime::mem_u32;
using runtime::mem_u8;
using runtime::write_u16;
using runtime::write_u32;
namespace sd = game::sprite_desc;
namespace st = game::sprite_template;
namespace ss = game::sprite_slot;

constexpr std::uint32_t kTemplates = kElementData;
constexpr std::uint32_t kNoImage = 0xFFFFFFFFu;
constexpr std::uint32_t kDefaultColour = 0x80110664u;
// Update routines of the tests (guest addresses with recording fakes behind them).
constexpr std::uint32_t kKeepRoutine = 0x80290000u;
constexpr std::uint32_t kEndRoutine = 0x80290100u;

// The table as the allocator and the group release keep it.
struct TableModel {
    std::vector<std::uint32_t> table;
    std::uint32_t count = 0;

    std::uint32_t alloc() { return count < table.size() ? table[count++] : 0; }
    void free(std::uint32_t d) {
        for (std::uint32_t i = 0; i < count; ++i) {
            if (table[i] != d) continue;
            --count;
            table[i] = table[count];
            table[count] = d;
            return;
        }
    }
};

class SpriteDescriptors : public ElementTest {
protected:
    SpriteDescriptors() {
        for (std::uint32_t i = 0; i < game::kSpriteDescCapacity; ++i) model_.table.push_back(pool_record(i));
    }

    std::uint32_t create(std::int16_t x, std::int16_t y, const std::vector<Template>& templates) {
        for (std::size_t k = 0; k < templates.size(); ++k)
            write_template(rdram(), kTemplates + st::kBytes * static_cast<std::uint32_t>(k), templates[k]);
        return call()
            .s32(x)
            .s32(y)
            .u32(kTemplates)
            .s32(static_cast<std::int32_t>(templates.size()))
            .call(game::routine::sprite_desc_group_create);
    }
    std::vector<std::uint32_t> chain(std::uint32_t first) {
        std::vector<std::uint32_t> members;
        for (std::uint32_t d = first; d != 0 && members.size() <= game::kSpriteDescCapacity;
             d = mem_u32(rdram(), d + sd::kNext)) {
            members.push_back(d);
        }
        return members;
    }
    std::uint32_t slot_of(std::uint32_t d) { return mem_u16(rdram(), d + sd::kSlot); }
    std::uint8_t slot_state(std::uint32_t slot) {
        return mem_u8(rdram(), game::g_sprite_slot_table.address + game::kSpriteSlotSize * slot + ss::kState);
    }
    // The guest table against the model, the table a permutation of the pool, and each live
    // descriptor on a sprite slot of its own that is in use; no other slot in use.
    void expect_matches_model(const std::string& step) {
        ASSERT_EQ(desc_count(), model_.count) << step;
        std::set<std::uint32_t> seen;
        for (std::uint32_t i = 0; i < game::kSpriteDescCapacity; ++i) {
            ASSERT_EQ(table_entry(i), model_.table[i]) << step << " entry " << i;
            seen.insert(table_entry(i));
        }
        EXPECT_EQ(seen.size(), game::kSpriteDescCapacity) << step;
        std::set<std::uint32_t> slots;
        for (std::uint32_t i = 0; i < model_.count; ++i) {
            const std::uint32_t slot = slot_of(table_entry(i));
            ASSERT_LT(slot, game::kSpriteSlotCount) << step;
            EXPECT_NE(slot_state(slot), ss::kStateFree) << step;
            slots.insert(slot);
        }
        EXPECT_EQ(slots.size(), model_.count) << step;
        std::uint32_t used = 0;
        for (std::uint32_t s = 0; s < mem_u32(rdram(), game::g_sprite_slot_count.address); ++s)
            used += slot_state(s) != ss::kStateFree ? 1 : 0;
        EXPECT_EQ(used, model_.count) << step;
    }

    TableModel model_;
};

TEST_F(SpriteDescriptors, SeededSequencesKeepTheTableAPermutationAndMatchAHostModel) {
    const std::uint32_t image = add_image("FLAG", 24, 16);
    for (std::uint32_t seed : {1u, 7u, 2024u}) {
        std::mt19937 random(seed);
        std::vector<std::uint32_t> groups;
        for (int step = 0; step < 400; ++step) {
            const std::string where = "seed " + std::to_string(seed) + " step " + std::to_string(step);
            const std::uint32_t op = random() % 3;
            if (op == 0 || groups.empty()) {
                const std::uint32_t size = 1 + random() % 8;
                std::vector<Template> templates(size);
                for (Template& t : templates) t.image = random() % 2 == 0 ? 0 : image;
                const std::uint32_t first = create(static_cast<std::int16_t>(random() % 300), 20, templates);
                std::vector<std::uint32_t> expected;
                for (std::uint32_t k = 0; k < size; ++k) {
                    const std::uint32_t d = model_.alloc();
                    if (d == 0) break;
                    expected.push_back(d);
                }
                ASSERT_EQ(first, expected.empty() ? 0u : expected.front()) << where;
                EXPECT_EQ(chain(first), expected) << where;
                if (first != 0) groups.push_back(first);
            } else if (op == 1) {
                const std::size_t pick = random() % groups.size();
                const std::vector<std::uint32_t> members = chain(groups[pick]);
                free_group(groups[pick]);
                for (std::uint32_t d : members) model_.free(d);
                groups.erase(groups.begin() + static_cast<std::ptrdiff_t>(pick));
            } else {
                const std::uint32_t d = alloc(0, 5, 5);
                ASSERT_EQ(d, model_.alloc()) << where;
                if (d != 0) groups.push_back(d);
            }
            expect_matches_model(where);
            if (HasFatalFailure()) return;
        }
        for (std::uint32_t first : groups) {
            for (std::uint32_t d : chain(first)) model_.free(d);
            free_group(first);
        }
        expect_matches_model("seed " + std::to_string(seed) + " end");
        EXPECT_EQ(desc_count(), 0u);
    }
}

TEST_F(SpriteDescriptors, FreeingMovesTheLastLiveEntryIntoTheGap) {
    const std::uint32_t a = alloc(0, 0, 0);
    const std::uint32_t b = alloc(0, 0, 0);
    const std::uint32_t c = alloc(0, 0, 0);
    const std::uint32_t d = alloc(0, 0, 0);
    free_group(d);  // the most recent one: the others keep their places
    EXPECT_EQ((std::vector<std::uint32_t>{table_entry(0), table_entry(1), table_entry(2), table_entry(3)}),
              (std::vector<std::uint32_t>{a, b, c, d}));
    free_group(a);  // an earlier one: the last live entry moves into its place
    EXPECT_EQ((std::vector<std::uint32_t>{table_entry(0), table_entry(1), table_entry(2), table_entry(3)}),
              (std::vector<std::uint32_t>{c, b, a, d}));
    EXPECT_EQ(desc_count(), 2u);
    free_group(a);  // freed twice: nothing changes
    free_group(0);
    EXPECT_EQ(desc_count(), 2u);
    EXPECT_EQ(table_entry(0), c);
}

TEST_F(SpriteDescriptors, TemplatesAreCopiedOverTheBoundImage) {
    const std::uint32_t flag = add_image("FLAG", 24, 16);
    test_support::FakeGuestFunction holder_routine(kKeepRoutine);
    Template named;
    named.image = flag;
    named.x = 3;
    named.y = -4;
    named.h = 9;  // the width stays the image's
    named.ranges[0] = 1;
    named.ranges[1] = 14;
    named.ranges[2] = 2;
    named.ranges[3] = 20;
    named.depth = 0x12345;
    named.alpha = 0x180;
    Template plain;
    plain.x = 10;
    plain.w = 30;
    plain.h = 5;
    Template holder;
    holder.image = kNoImage;
    holder.update = kKeepRoutine;
    holder.flags = 0x80000042u;
    const std::uint32_t first = create(100, 50, {named, plain, holder});
    const std::vector<std::uint32_t> members = chain(first);
    ASSERT_EQ(members.size(), 3u);

    const std::uint32_t n = members[0];
    EXPECT_EQ(mem_u32(rdram(), n + sd::kImageId), flag);
    EXPECT_EQ(mem_u32(rdram(), n + sd::kWord04), 0u);
    EXPECT_EQ(mem_u32(rdram(), n + sd::kWord08), image_entry(flag));
    EXPECT_EQ(mem_u16(rdram(), n + sd::kHandle), image_handle(flag));
    EXPECT_EQ(mem_s16(rdram(), n + sd::kX), 103);
    EXPECT_EQ(mem_s16(rdram(), n + sd::kY), 46);
    EXPECT_EQ(mem_u16(rdram(), n + sd::kWidth), 24);
    EXPECT_EQ(mem_u16(rdram(), n + sd::kHeight), 9);
    EXPECT_EQ(mem_u16(rdram(), n + sd::kDepth), 0x2345);
    EXPECT_EQ(mem_u8(rdram(), n + sd::kAlpha), 0x80);
    EXPECT_EQ(
        (std::vector<std::int16_t>{mem_s16(rdram(), n + sd::kFirstRow), mem_s16(rdram(), n + sd::kLastRow),
                                   mem_s16(rdram(), n + sd::kFirstColumn), mem_s16(rdram(), n + sd::kLastColumn)}),
        (std::vector<std::int16_t>{1, 14, 2, 20}));
    EXPECT_EQ(mem_u32(rdram(), n + sd::kParameter), 0xFFFFFFFFu);
    EXPECT_EQ(mem_u32(rdram(), n + sd::kUser), 0xFFFFFFFFu);
    // The slot shows what the descriptor holds.
    const std::uint32_t slot = game::g_sprite_slot_table.address + game::kSpriteSlotSize * slot_of(n);
    EXPECT_EQ(mem_s16(rdram(), slot + ss::kX), 103);
    EXPECT_EQ(mem_u16(rdram(), slot + ss::kHeight), 9);
    EXPECT_EQ(mem_u32(rdram(), slot + ss::kImage), image_entry(flag));
    EXPECT_EQ(mem_u16(rdram(), slot + ss::kLastColumn), 20);

    const std::uint32_t p = members[1];
    EXPECT_EQ(mem_u32(rdram(), p + sd::kWord04), kDefaultColour);
    EXPECT_EQ(mem_u32(rdram(), p + sd::kWord08), 0u);
    EXPECT_EQ(mem_u16(rdram(), p + sd::kHandle), 0u);
    EXPECT_EQ(mem_s16(rdram(), p + sd::kX), 110);
    EXPECT_EQ(mem_u16(rdram(), p + sd::kWidth), 30);
    EXPECT_EQ(mem_u16(rdram(), p + sd::kHeight), 5);

    // A holder keeps its routine in +0x08 and itself in +0x04; the routine is not run.
    const std::uint32_t h = members[2];
    EXPECT_EQ(mem_u32(rdram(), h + sd::kWord04), h);
    EXPECT_EQ(mem_u32(rdram(), h + sd::kWord08), kKeepRoutine);
    EXPECT_EQ(mem_u32(rdram(), h + sd::kUpdate), 0u);
    EXPECT_EQ(mem_u32(rdram(), h + sd::kParameter), 0x42u);
    EXPECT_EQ(mem_u16(rdram(), h + sd::kWidth), 0u);
    EXPECT_TRUE(holder_routine.calls().empty());
}

TEST_F(SpriteDescriptors, AnUpdateRoutineAnsweringZeroEndsTheGroupThere) {
    test_support::FakeGuestFunction keep(kKeepRoutine);
    keep.returns({1});
    test_support::FakeGuestFunction end(kEndRoutine);
    end.returns({0});
    Template kept;
    kept.update = kKeepRoutine;
    kept.flags = 0xFFFFFFFFu;
    Template ended;
    ended.update = kEndRoutine;
    const std::uint32_t first = create(0, 0, {Template{}, kept, ended, Template{}});
    const std::vector<std::uint32_t> members = chain(first);
    ASSERT_EQ(members.size(), 2u);
    EXPECT_EQ(members[0], pool_record(0));
    EXPECT_EQ(members[1], pool_record(1));
    ASSERT_EQ(keep.calls().size(), 1u);
    EXPECT_EQ(keep.calls()[0].args[0], pool_record(1));
    EXPECT_EQ(mem_u32(rdram(), pool_record(1) + sd::kUpdate), kKeepRoutine);
    EXPECT_EQ(mem_u32(rdram(), pool_record(1) + sd::kParameter), 0x7FFFFFFFu);
    ASSERT_EQ(end.calls().size(), 1u);
    EXPECT_EQ(end.calls()[0].args[0], pool_record(2));
    // The ended descriptor went back to the free part and gave its slot back.
    EXPECT_EQ(desc_count(), 2u);
    EXPECT_EQ(table_entry(2), pool_record(2));
    EXPECT_EQ(slot_state(slot_of(pool_record(2))), ss::kStateFree);

    // When the first descriptor ends, there is no group.
    EXPECT_EQ(create(0, 0, {ended, Template{}}), 0u);
    EXPECT_EQ(desc_count(), 2u);
}

TEST_F(SpriteDescriptors, NoTemplatesMakeNoGroup) {
    for (std::int32_t count : {0, -1, -32768}) {
        EXPECT_EQ(call().s32(0).s32(0).u32(kTemplates).s32(count).call(game::routine::sprite_desc_group_create), 0u);
        EXPECT_EQ(desc_count(), 0u);
    }
}

// Guest RAM below the harness's stack, to show what a call wrote; the templates the test
// writes before each call read as zeros.
std::vector<std::uint8_t> snapshot(const std::uint8_t* rdram) {
    std::vector<std::uint8_t> bytes(test_support::kGuestStackLimit - 0x80000000u);
    runtime::copy_from_guest(rdram, 0x80000000u, bytes.data(), bytes.size());
    std::fill_n(bytes.begin() + (kTemplates - 0x80000000u), 8 * st::kBytes, 0);
    return bytes;
}

// The first address where two snapshots differ, 0 when none.
std::uint32_t first_difference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    const auto at = std::mismatch(a.begin(), a.end(), b.begin());
    return at.first == a.end() ? 0u : 0x80000000u + static_cast<std::uint32_t>(at.first - a.begin());
}

TEST_F(SpriteDescriptors, TheTwoHundredAndFirstAllocationReturnsZeroAndChangesNothing) {
    for (std::uint32_t i = 0; i < game::kSpriteDescCapacity; ++i) ASSERT_EQ(alloc(0, 1, 1), pool_record(i));
    const std::vector<std::uint8_t> before = snapshot(rdram());
    EXPECT_EQ(alloc(0, 1, 1), 0u);
    EXPECT_EQ(create(0, 0, {Template{}}), 0u);
    EXPECT_EQ(first_difference(snapshot(rdram()), before), 0u);
}

TEST_F(SpriteDescriptors, MendAnAllocationWithoutASpriteSlotGivesTheDescriptorBack) {
    const std::uint32_t kept = alloc(0, 1, 1);
    // Every sprite slot taken by something else.
    write_u32(rdram(), game::g_sprite_slot_count.address, game::kSpriteSlotCount);
    for (std::uint32_t s = 0; s < game::kSpriteSlotCount; ++s) {
        runtime::write_u8(rdram(), game::g_sprite_slot_table.address + game::kSpriteSlotSize * s + ss::kState, 0);
    }
    std::vector<std::uint8_t> before = snapshot(rdram());
    EXPECT_EQ(alloc(0, 1, 1), 0u);
    EXPECT_EQ(create(0, 0, {Template{}, Template{}}), 0u);
    EXPECT_EQ(desc_count(), 1u);
    EXPECT_EQ(table_entry(1), pool_record(1));
    // Only the record that was tried and given back may differ; the slot table and everything
    // past it (where a slot 0xFFFF would point) is as it was.
    std::vector<std::uint8_t> after = snapshot(rdram());
    const std::uint32_t record = pool_record(1) - 0x80000000u;
    std::fill(before.begin() + record, before.begin() + record + game::kSpriteDescRecordBytes, 0);
    std::fill(after.begin() + record, after.begin() + record + game::kSpriteDescRecordBytes, 0);
    EXPECT_EQ(first_difference(after, before), 0u);
    // Freeing what the failed calls returned, and the live one, touches its own slot only.
    free_group(0);
    free_group(kept);
    EXPECT_EQ(desc_count(), 0u);
    EXPECT_EQ(slot_state(slot_of(kept)), ss::kStateFree);
}

}  // namespace
}  // namespace ui_test
