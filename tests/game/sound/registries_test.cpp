// The id registries, sample banks and sound record tables, against plain models where the
// layout does not matter and against layouts worked by hand where it does.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <random>

#include "game/sound/sample_table_bounds.h"
#include "game/sound/sound_data_guard.h"
#include "game/sound/sound_registries.h"
#include "game/symbols/boot_segment_globals.h"
#include "tests/game/sound/sound_machine.h"
#include "tests/support/synthetic_game/sound_data_writer.h"

namespace sound_test {
namespace {

using runtime::mem_u16;
using runtime::mem_u32;

// Each test gets a new fixture and so its own started engine with empty registries. The helpers
// call the guest routines, and the tests also read the guest tables directly where the layout
// itself is checked.
class Registries : public ::testing::Test {
protected:
    Registries() { machine_.start_engine(2); }

    // Passes three words whichever registry is called; only the registry 3 test gives the last one
    // a value other than 0.
    std::uint32_t add(runtime::RecompiledFunction routine, std::uint32_t id, std::uint32_t data,
                      std::uint32_t parameter = 0) {
        return machine_.call().u32(id).u32(data).u32(parameter).call(routine);
    }
    std::uint32_t one(runtime::RecompiledFunction routine, std::uint32_t argument) {
        return machine_.call().u32(argument).call(routine);
    }
    // Reads the ids in stored order, so a test can see the sorting as well as the contents. An
    // entry takes 8 bytes, with the 16-bit id at offset 4.
    std::vector<std::uint16_t> registry1_ids() {
        std::vector<std::uint16_t> ids;
        for (std::uint32_t i = 0; i < mem_u32(rdram(), game::g_sound_registry1_count.address); ++i) {
            ids.push_back(mem_u16(rdram(), game::g_sound_registry1_entries.address + 8 * i + 4));
        }
        return ids;
    }
    std::uint8_t* rdram() { return machine_.rdram(); }

    SoundMachine machine_;
};

TEST_F(Registries, SortedAddsKeepOneEntryPerIdWithAReferenceCount) {
    // Added out of order on purpose: the table must come out as 3, 4, 5.
    for (std::uint32_t id : {5, 3, 4}) EXPECT_EQ(add(game::sound_registry1_add, id, 0x80300000u + id), 1u);
    EXPECT_EQ(registry1_ids(), (std::vector<std::uint16_t>{3, 4, 5}));
    // The 0 means that no entry was made, not that the call had no effect. The count for id 4 is
    // now 2, which is why it takes two removes to drop it.
    EXPECT_EQ(add(game::sound_registry1_add, 4, 0x80399999u), 0u);
    EXPECT_EQ(registry1_ids().size(), 3u);
    EXPECT_EQ(one(game::sound_registry1_find, 4), 0x80300004u) << "the second add keeps the first data";
    EXPECT_EQ(one(game::sound_registry1_remove, 4), 0u) << "one reference left";
    EXPECT_EQ(one(game::sound_registry1_find, 4), 0x80300004u);
    EXPECT_EQ(one(game::sound_registry1_remove, 4), 1u);
    EXPECT_EQ(one(game::sound_registry1_find, 4), 0u);
    EXPECT_EQ(one(game::sound_registry1_remove, 99), 0u) << "an id never added";
}

// Ids share a bucket in runs of 64: 70 and 71 fall into bucket 1 and 10 into bucket 0. Bucket 1 is
// used first, so its entries lie first in the table.
TEST_F(Registries, RegistryZeroLaysItsBucketsOutInTheOrderOfFirstUse) {
    add(game::sound_registry0_add, 70, 0x80300070u);  // bucket 1
    add(game::sound_registry0_add, 10, 0x80300010u);  // bucket 0
    auto entry_id = [&](std::uint32_t i) {
        return mem_u16(rdram(), game::g_sound_registry0_entries.address + 8 * i + 4);
    };
    // A bucket record takes 4 bytes, and the half at offset 2 is the index of its first entry.
    auto first = [&](std::uint32_t b) { return mem_u16(rdram(), game::g_sound_registry0_buckets.address + 4 * b + 2); };
    EXPECT_EQ(entry_id(0), 70u);
    EXPECT_EQ(entry_id(1), 10u);
    // Id 71 joins 70 in bucket 1, so the entry of bucket 0 behind it moves from index 1 to 2 and
    // that bucket's first index must follow.
    add(game::sound_registry0_add, 71, 0x80300071u);
    EXPECT_EQ(entry_id(1), 71u);
    EXPECT_EQ(entry_id(2), 10u);
    EXPECT_EQ(first(0), 2u);
    EXPECT_EQ(first(1), 0u);
    // The expected data turns the two decimal digits of the id into hex digits, as the adds above
    // did: 71 gives 7 * 16 + 1 = 0x71.
    for (std::uint32_t id : {70, 71, 10})
        EXPECT_EQ(one(game::sound_registry0_find, id), 0x80300000u + (id / 10) * 16 + id % 10);
}

TEST_F(Registries, RegistryZeroRefusesIdsWithoutABucket) {
    // The word just past the 512 bucket records. At 64 ids a bucket, 0x8000 would be bucket 512
    // and land exactly here, so a missing bounds check in add, find or remove could change it.
    const std::uint32_t behind = game::g_sound_registry0_buckets.address + 512 * 4;
    const std::uint32_t before = mem_u32(rdram(), behind);
    EXPECT_EQ(add(game::sound_registry0_add, 0x8000, 0x80300000u), 0u);
    EXPECT_EQ(add(game::sound_registry0_add, 0xFFFE, 0x80300000u), 0u);
    EXPECT_EQ(mem_u32(rdram(), game::g_sound_registry0_total.address), 0u);
    EXPECT_EQ(one(game::sound_registry0_find, 0x8000), 0u);
    EXPECT_EQ(one(game::sound_registry0_remove, 0x8000), 0u);
    EXPECT_EQ(mem_u32(rdram(), behind), before);
}

// Find returns the data and writes the parameter through its second argument as 16 bits. The
// marker value put there first shows whether the call wrote at all.
TEST_F(Registries, RegistryThreeKeepsTheFirstParameterAndLeavesTheOutputAloneOnAMiss) {
    add(game::sound_registry3_add, 9, 0x80300009u, 3);
    // Only the parameter differs from the first add, so reading back 3 shows that the repeated add
    // left the stored one alone.
    add(game::sound_registry3_add, 9, 0x80300009u, 4);
    const std::uint32_t out = machine_.allocate(4);
    runtime::write_u16(rdram(), out, 0xBEEF);
    EXPECT_EQ(machine_.call().u32(9).u32(out).call(game::sound_registry3_find), 0x80300009u);
    EXPECT_EQ(mem_u16(rdram(), out), 3u);
    runtime::write_u16(rdram(), out, 0xBEEF);
    EXPECT_EQ(machine_.call().u32(8).u32(out).call(game::sound_registry3_find), 0u);
    EXPECT_EQ(mem_u16(rdram(), out), 0xBEEFu);
}

TEST_F(Registries, AFullRegistryRefusesNewIdsButStillCountsKnownOnes) {
    // Ids 0 to 255 fill all 256 entries, so the next new id must be refused.
    for (std::uint32_t id = 0; id < 256; ++id) ASSERT_EQ(add(game::sound_registry2_add, id, 0x80300000u + id), 1u);
    EXPECT_EQ(add(game::sound_registry2_add, 1000, 0x80300000u), 0u);
    EXPECT_EQ(one(game::sound_registry2_find, 1000), 0u);
    // A known id needs no free entry, so this add still raises its count in a full table; the two
    // removes below show it.
    add(game::sound_registry2_add, 7, 0);
    EXPECT_EQ(one(game::sound_registry2_remove, 7), 0u) << "the second reference keeps it";
    EXPECT_EQ(one(game::sound_registry2_remove, 7), 1u);
}

// Seeded adds and removes on registries 0 and 1 against a model of reference counts.
TEST_F(Registries, AddsAndRemovesAgreeWithACountingModel) {
    // The two registries lay out their tables differently but take the same calls, so one loop can
    // drive both.
    struct Registry {
        runtime::RecompiledFunction add, remove, find;
    };
    const Registry registries[] = {
        {game::sound_registry0_add, game::sound_registry0_remove, game::sound_registry0_find},
        {game::sound_registry1_add, game::sound_registry1_remove, game::sound_registry1_find},
    };
    for (const Registry& r : registries) {
        std::map<std::uint16_t, int> model;
        // Seeded inside the loop, so both registries go through the same sequence of adds and
        // removes.
        std::mt19937 random(77);
        for (int step = 0; step < 600; ++step) {
            const auto id = static_cast<std::uint16_t>(random() % 300);
            if (random() % 3 != 0) {
                // Indexing the map creates a missing id with count 0, so the old value is 0
                // exactly when the id is not held, and the engine must then report a new entry.
                const bool fresh = model[id]++ == 0;
                EXPECT_EQ(add(r.add, id, 0x80300000u + id), fresh ? 1u : 0u);
            } else {
                // Removes also go to ids that are not held, which must leave the registry as it
                // was. The result is not compared here; the sweep below would show a wrong count
                // as an id kept or lost.
                machine_.call().u32(id).call(r.remove);
                // The count() test comes first so that a remove of an unknown id does not create
                // it in the model with a negative count.
                if (model.count(id) != 0 && --model[id] == 0) model.erase(id);
            }
        }
        // Goes over the whole range of ids, so one that should be gone is checked as well as those
        // still held.
        for (std::uint16_t id = 0; id < 300; ++id) {
            const bool held = model.count(id) != 0 && model[id] > 0;
            EXPECT_EQ(one(r.find, id), held ? 0x80300000u + id : 0u) << id;
        }
        // The run leaves ids registered, so everything is cleared before the next registry starts.
        machine_.call().call(game::sound_registries_reset);
    }
}

class SampleBanks : public Registries {
protected:
    // Builds the table in an image and copies it to guest memory, returning its guest address. The
    // block of 0x400 bytes holds 36 records of 28 bytes, the end record included.
    std::uint32_t table(const std::vector<test_support::SampleRecordSpec>& samples) {
        test_support::GuestImage image(machine_.allocate(0x400));
        const std::uint32_t at = test_support::write_sample_table(image, samples);
        image.write_to(rdram());
        return at;
    }
};

TEST_F(SampleBanks, ASampleFoundFillsItsDescriptionByteExactAnywhere) {
    const std::uint32_t t = table({{100, 0x40, 3, 5000, 100, 900, 0xCAFE0001u}});
    EXPECT_EQ(machine_.call().u32(t).u32(0x80350000u).call(game::sound_sample_bank_add), 1u);
    machine_.call().u32(100).u32(t).call(game::sound_sample_use);
    // The second pass writes to an odd address, so the words of the description must come out
    // right without alignment.
    for (std::uint32_t offset : {0u, 1u}) {
        const std::uint32_t out = machine_.allocate(0x20) + offset;
        // Here 0 means found and -1 not found, unlike the registry finds, which return the data or
        // 0.
        EXPECT_EQ(machine_.call().u32(100).u32(out).call(game::sound_sample_find), 0u);
        // Big-endian words followed by a single byte. The second word is the bank's base plus the
        // sample's offset, 0x80350000 + 0x40, and 5000 and 900 appear as 0x1388 and 0x0384.
        const std::uint8_t expected[] = {0xCA, 0xFE, 0x00, 0x01, 0x80, 0x35, 0x00, 0x40, 0, 0,    0,    0, 0,
                                         0,    0x13, 0x88, 0,    0,    0,    100,  0,    0, 0x03, 0x84, 3};
        for (std::uint32_t i = 0; i < sizeof(expected); ++i) {
            EXPECT_EQ(runtime::mem_u8(rdram(), out + i), expected[i]) << "byte " << i << " at offset " << offset;
        }
    }
    EXPECT_EQ(
        static_cast<std::int32_t>(machine_.call().u32(101).u32(machine_.allocate(0x20)).call(game::sound_sample_find)),
        -1);
}

TEST_F(SampleBanks, UseCountsKeepABankUntilItsLastSampleIsReleased) {
    const std::uint32_t t = table({{100, 0}, {101, 0x100}});
    machine_.call().u32(t).u32(0x80350000u).call(game::sound_sample_bank_add);
    // Two uses of the same sample, as two groups sharing it would make. Sample 101 is not used at
    // all, so it does not keep the bank alive.
    for (int group = 0; group < 2; ++group) machine_.call().u32(100).u32(t).call(game::sound_sample_use);
    // The use count lives in the table itself, in the 16 bits at offset 2 of the sample's record.
    EXPECT_EQ(mem_u16(rdram(), t + 2), 2u);
    EXPECT_EQ(one(game::sound_sample_release, 100), 1u);
    EXPECT_EQ(mem_u32(rdram(), game::g_sound_sample_bank_count.address), 1u);
    // The last use in the bank goes, so the bank count drops to 0 although the call returns the
    // same 1 as the release before.
    EXPECT_EQ(one(game::sound_sample_release, 100), 1u);
    EXPECT_EQ(mem_u32(rdram(), game::g_sound_sample_bank_count.address), 0u);
    EXPECT_EQ(one(game::sound_sample_release, 100), 0u) << "no bank holds it";
}

TEST_F(SampleBanks, AnEmptyTableMakesABankWithoutRecords) {
    const std::uint32_t t = table({});
    EXPECT_EQ(machine_.call().u32(t).u32(0x80350000u).call(game::sound_sample_bank_add), 1u);
    // The 16 bits at offset 8 of a bank entry hold the number of records its walk counted.
    EXPECT_EQ(mem_u16(rdram(), game::g_sound_sample_banks.address + 8), 0u);
    // Adding a known table returns 1 again, where a registry add returns 0 for a known id, so only
    // the bank count shows that no second bank was made.
    EXPECT_EQ(machine_.call().u32(t).u32(0).call(game::sound_sample_bank_add), 1u) << "already registered";
    EXPECT_EQ(mem_u32(rdram(), game::g_sound_sample_bank_count.address), 1u);
}

// The resource that holds a table ends its walk: a table whose end record lies inside counts
// as before, a damaged one without it counts only the whole records inside (one fault line),
// and neither the set-up nor notes on its samples write a byte past the resource.
TEST_F(SampleBanks, ATableWithoutItsEndRecordIsCountedOnlyInsideItsResource) {
    // When `ended` is false, resource_bytes must be set, because it gives the number of zero bytes
    // to write. In the 64-byte case, two whole records take 56 bytes and the last 8 are not
    // counted.
    struct Case {
        const char* name;
        std::uint32_t samples;  // records before the end record; none written when `ended` is false
        bool ended;
        std::optional<std::uint32_t> resource_bytes;
        std::uint16_t expected_records;
        std::uint64_t expected_faults;
    };
    const Case cases[] = {
        {"ended inside its resource", 3, true, 4 * 28, 3, 0},
        {"only the end record's id inside", 3, true, 3 * 28 + 2, 3, 0},
        {"ended, no resource declared", 3, true, std::nullopt, 3, 0},
        {"64 zero bytes without an end record", 0, false, 64, 2, 1},
        {"an empty resource", 0, false, 0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the bank of the previous case, so that the first bank entry read below belongs to
        // this one.
        machine_.call().call(game::sound_registries_reset);
        const std::uint32_t t = machine_.allocate(0x200);
        // A non-zero fill around the table makes a stray write visible and keeps the bytes past
        // the resource distinct from the zeroed records.
        runtime::fill_guest(rdram(), t, 0x5A, 0x200);
        if (c.ended) {
            std::vector<test_support::SampleRecordSpec> samples;
            for (std::uint32_t i = 0; i < c.samples; ++i) samples.push_back({static_cast<std::uint16_t>(i), 0x40});
            test_support::GuestImage image(t);
            test_support::write_sample_table(image, samples);
            image.write_to(rdram());
        } else {
            runtime::fill_guest(rdram(), t, 0, *c.resource_bytes);
        }
        // Has to come before the bank is added, since that call walks the table and needs the
        // limit by then.
        if (c.resource_bytes) game::declare_sample_table_bytes(t, *c.resource_bytes);
        // The first byte outside the resource, or the end of three records and the end record when
        // none is declared. With only the end record's id inside, the rest of that record counts
        // as outside and must stay unchanged too.
        const std::uint32_t outside = c.resource_bytes.value_or(4 * 28);
        std::vector<std::uint8_t> beside;
        for (std::uint32_t i = outside; i < 0x200; ++i) beside.push_back(runtime::mem_u8(rdram(), t + i));

        // The fault counter runs on from case to case, so the check is on its increase.
        const std::uint64_t faults = game::sound_data_fault_count();
        EXPECT_EQ(machine_.call().u32(t).u32(0x80350000u).call(game::sound_sample_bank_add), 1u);
        EXPECT_EQ(mem_u16(rdram(), game::g_sound_sample_banks.address + 8), c.expected_records);
        EXPECT_EQ(game::sound_data_fault_count(), faults + c.expected_faults);
        // The notes are made for the empty resource as well, where there is no record to hold a
        // count and nothing may be written.
        for (int note = 0; note < 3; ++note) machine_.call().u32(0).u32(t).call(game::sound_sample_use);
        if (c.expected_records > 0) {
            EXPECT_EQ(mem_u16(rdram(), t + 2), 3u) << "sample 0 counts its notes";
        }
        for (std::uint32_t i = outside; i < 0x200; ++i) {
            ASSERT_EQ(runtime::mem_u8(rdram(), t + i), beside[i - outside]) << "byte " << i << " past the resource";
        }
    }
}

// Records take 12 bytes and start with their id. Table a holds 3 and 8, table b holds 8 and 9, so
// id 8 shows which table is searched first.
TEST_F(Registries, RecordTablesAreKeptPerGroupAndSearchedOldestFirst) {
    test_support::GuestImage image(machine_.allocate(0x100));
    const std::uint32_t a = image.here();
    for (std::uint16_t id : {3, 8}) {
        image.u16(id);
        image.zeros(10);
    }
    const std::uint32_t b = image.here();
    for (std::uint16_t id : {8, 9}) {
        image.u16(id);
        image.zeros(10);
    }
    image.write_to(rdram());
    EXPECT_EQ(machine_.call().u32(1).u32(a).u32(2).call(game::sound_record_table_add), 1u);
    EXPECT_EQ(machine_.call().u32(1).u32(b).u32(2).call(game::sound_record_table_add), 0u) << "group 1 has one";
    EXPECT_EQ(machine_.call().u32(2).u32(b).u32(2).call(game::sound_record_table_add), 1u);
    // The image wrote zero here, so registration changes the caller's table in place.
    EXPECT_EQ(runtime::mem_u8(rdram(), a + 9), 31u) << "fader code 31 at registration";
    // Group 1 was registered first, so its record is found, the second one in a. Once that group
    // is removed, the same id leads to the first record of b.
    EXPECT_EQ(one(game::sound_record_find, 8), a + 12);
    EXPECT_EQ(one(game::sound_record_find, 9), b + 12);
    EXPECT_EQ(one(game::sound_record_table_remove, 1), 1u);
    EXPECT_EQ(one(game::sound_record_find, 8), b);
    machine_.call().call(game::sound_registries_reset);
    EXPECT_EQ(one(game::sound_record_find, 9), 0u);
}

}  // namespace
}  // namespace sound_test
