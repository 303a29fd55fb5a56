// Damaged track blocks: lists longer than the trace holds, links that loop or leave the tree,
// indices past their arrays and runs past their counts. Each walk must end quickly, touch no
// guest memory but its own outputs and the stack (a snapshot of the whole RAM before and after
// shows it), and report the damage in at most one record per call; the undamaged parts of the
// track still answer.
#include <gtest/gtest.h>

#include <bit>
#include <chrono>
#include <functional>
#include <random>
#include <vector>

#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system_services/track/track_data_layout.h"
#include "tests/game/system_services/track_machine.h"

namespace system_services_test {
namespace {

using test_support::TrackGeometry;

constexpr std::uint32_t kRamBytes = runtime::kGuestRamSize;
// The end of the 4 KiB from kScratch on, which hold the inputs and results of the calls. The
// comparison of the two snapshots skips this range.
constexpr std::uint32_t kOutputs = kScratch + 0x1000;

// A cell list offset has 17 bits: the quadrant's halfword gives the low 16 and mask bit 4 + q
// gives the top one. A halfword of 0x0012 with that bit set means 0x10012. Mask bits 0 to 3 tell
// which quadrants have a child instead of a cell.
std::uint32_t cell_list_offset(const TrackGeometry& t, std::size_t node, std::uint32_t q) {
    return t.regions[node].quadrants[q] | (static_cast<std::uint32_t>(t.regions[node].mask >> (4 + q) & 1u) << 16);
}

// A node with a child whose own quadrants are all cells, and the child's index.
std::pair<std::size_t, std::size_t> parent_and_leaf(const TrackGeometry& t) {
    // The search starts at node 1, so the parent it finds is not the root. If there is no such
    // pair the result is {0, 0}.
    for (std::size_t n = 1; n < t.regions.size(); ++n)
        for (std::uint32_t q = 0; q < 4; ++q)
            if ((t.regions[n].mask >> q & 1u) != 0 && (t.regions[t.regions[n].quadrants[q]].mask & 0xF) == 0)
                return {n, t.regions[n].quadrants[q]};
    return {0, 0};
}

struct Damage {
    const char* name;
    std::function<void(TrackGeometry&)> apply;
    bool reported;  // whether some call must report the damage
};

class TrackDamage : public ::testing::TestWithParam<int> {
public:
    // Static, because the name generator of the test suite needs the list without a fixture
    // object. Each entry changes the track before it is written to guest memory.
    static std::vector<Damage> damages() {
        return {
            {"a cell list longer than 35",
             [](TrackGeometry& t) {
                 // Changes quadrants that are cells and have a list, and passes over an offset of
                 // 0. The first byte of a list is its count, so 200 claims far more than 35
                 // entries.
                 for (std::size_t n = 0; n < t.regions.size(); ++n)
                     for (std::uint32_t q = 0; q < 4; ++q)
                         if ((t.regions[n].mask >> q & 1u) == 0 && cell_list_offset(t, n, q) != 0)
                             t.cell_lists[cell_list_offset(t, n, q)] = 200;
             },
             true},
            {"a child link looping back to its parent",
             [](TrackGeometry& t) {
                 // All four quadrants of the leaf now lead back to its parent, so a descent that
                 // enters the leaf goes round between the two nodes until something stops it.
                 const auto [parent, leaf] = parent_and_leaf(t);
                 t.regions[leaf].mask = 0x0F;
                 t.regions[leaf].quadrants = {static_cast<std::uint16_t>(parent), static_cast<std::uint16_t>(parent),
                                              static_cast<std::uint16_t>(parent), static_cast<std::uint16_t>(parent)};
             },
             true},
            {"parent links looping",
             [](TrackGeometry& t) {
                 // Each node but the root becomes its own parent. A lookup that starts at such a
                 // node and has to climb never gets any higher.
                 for (std::size_t n = 1; n < t.regions.size(); ++n) t.regions[n].parent = static_cast<std::int16_t>(n);
             },
             true},
            {"child indices past the tree",
             [](TrackGeometry& t) {
                 for (auto& r : t.regions)
                     for (std::uint32_t q = 0; q < 4; ++q)
                         if ((r.mask >> q & 1u) != 0) r.quadrants[q] = 0xFFF0;
             },
             true},
            {"polygon indices past the polygons",
             [](TrackGeometry& t) {
                 // The low five bits of a packed word's first byte are the top bits of its 13-bit
                 // index, so setting them gives an index of at least 0x1F00, or 7936. The step of
                 // 7 reaches bytes at both even and odd places.
                 for (std::size_t k = 1; k + 1 < t.cell_lists.size(); k += 7) t.cell_lists[k] |= 0x1F;
             },
             true},
            {"vertex indices past the vertices",
             [](TrackGeometry& t) {
                 // The high byte of a polygon's first vertex index becomes 0xDF, the highest value
                 // below the run bytes, which start at 0xE0. The index is then at least 0xDF00, or
                 // 57088.
                 for (const auto& p : t.polygons)
                     if (p.list_offset + 1u < t.vertex_lists.size()) t.vertex_lists[p.list_offset] = 0xDF;
             },
             true},
            {"run bytes past the vertex counts",
             [](TrackGeometry& t) {
                 // The byte behind the first index is a run byte if it is 0xE0 or more, and 0xFF
                 // claims 31 further indices. No record is required here, because the decoder just
                 // stops a run at the list's count.
                 for (const auto& p : t.polygons)
                     if (t.vertex_lists[p.list_offset + 2u] >= 0xE0) t.vertex_lists[p.list_offset + 2u] = 0xFF;
             },
             false},
        };
    }
};

TEST_P(TrackDamage, WalksEndWithOneRecordAndNoStrayWrite) {
    const Damage damage = damages()[static_cast<std::size_t>(GetParam())];
    TrackGeometry track = test_support::synthetic_track(31, 300);
    // Done before the bind, which copies the track to guest memory.
    damage.apply(track);
    TrackMachine m;
    m.bind(track);
    std::vector<std::uint8_t> before(kRamBytes), after(kRamBytes);
    // Taken after the bind, so that the comparison at the end sees the writes of the calls and not
    // those of the set-up.
    runtime::copy_from_guest(m.rdram(), runtime::kGuestMemoryBase, before.data(), kRamBytes);

    const auto started = std::chrono::steady_clock::now();
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> any(-511, 511), height(-60, 60);
    std::uniform_int_distribution<int> node(0, static_cast<int>(track.regions.size()) - 1);
    std::uint64_t most_per_call = 0, total = 0;
    // The fault counter runs on over the whole process, so the records of one call are the
    // difference around it. The highest difference is kept beside the sum, because a sum cannot
    // show that one call reported twice.
    const auto count = [&](const std::function<void()>& call) {
        const std::uint64_t was = game::track_data_fault_count();
        call();
        const std::uint64_t records = game::track_data_fault_count() - was;
        most_per_call = std::max(most_per_call, records);
        total += records;
    };
    for (int i = 0; i < 3000; ++i) {
        count([&] {
            // The two points are written inside the skipped range, so changing them does not count
            // as a stray write.
            m.vec(kScratch, {any(rng), height(rng), any(rng)});
            m.vec(kScratch + 12, {any(rng), height(rng), any(rng)});
            m.machine()
                .call()
                .u32(kScratch)
                .u32(kScratch + 12)
                .u32(kScratch + 24)
                .u32(std::bit_cast<std::uint32_t>(0.5f))
                .u32(1)
                .u32(0xFFFF)
                .call(game::routine::vehicle_collide_track);
        });
        count([&] {
            // Odd rounds start the lookup at a random node, which makes it climb the parent links;
            // even rounds pass 0 and start at the root. The node is drawn in both, so the random
            // sequence does not depend on the round.
            const std::uint32_t start = runtime::mem_u32(m.rdram(), game::g_track_regions.address) +
                                        game::kTrackRegionBytes * static_cast<std::uint32_t>(node(rng));
            m.machine()
                .call()
                .u32(i % 2 == 0 ? 0 : start)
                .s32(static_cast<int>(any(rng)))
                .s32(static_cast<int>(any(rng)))
                .u32(kScratch + 0x100)
                .call(game::routine::track_region_lookup);
        });
    }
    // 6000 calls have to fit in the ten seconds, which a walk that circles for long in a damaged
    // link would break.
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    EXPECT_LT(seconds, 10.0) << damage.name;
    EXPECT_LE(most_per_call, 1u) << damage.name;
    if (damage.reported) {
        EXPECT_GT(total, 0u) << damage.name;
    }

    runtime::copy_from_guest(m.rdram(), runtime::kGuestMemoryBase, after.data(), kRamBytes);
    const std::uint32_t outputs_from = kScratch - runtime::kGuestMemoryBase;
    const std::uint32_t outputs_to = kOutputs - runtime::kGuestMemoryBase;
    // From the stack limit to the end of RAM any change is allowed, since the calls keep their
    // frames there.
    const std::uint32_t stack_from = test_support::kGuestStackLimit - runtime::kGuestMemoryBase;
    // The snapshots start at the guest base, so k is an offset from it and the message adds the
    // base back. The ASSERT stops at the first stray byte instead of printing one failure for
    // each.
    for (std::uint32_t k = 0; k < kRamBytes; ++k) {
        if ((k >= outputs_from && k < outputs_to) || k >= stack_from) continue;
        ASSERT_EQ(after[k], before[k]) << damage.name << ": byte written at 0x" << std::hex
                                       << (runtime::kGuestMemoryBase + k);
    }
}

// The range is half open and gives 0 to 6, one for each entry of damages(). A new entry is tested
// only when the upper bound grows with the list.
INSTANTIATE_TEST_SUITE_P(Damages, TrackDamage, ::testing::Range(0, 7), [](const auto& info) {
    // Googletest takes letters, digits and underscores in a parameter name, so the spaces go and
    // each word gets a capital: "a cell list longer than 35" becomes ACellListLongerThan35.
    std::string name = TrackDamage::damages()[static_cast<std::size_t>(info.param)].name;
    std::string out;
    bool upper = true;
    for (const char c : name) {
        if (c == ' ') {
            upper = true;
            continue;
        }
        if (std::isalnum(static_cast<unsigned char>(c)) == 0) continue;
        out += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
        upper = false;
    }
    return out;
});

// The block would start 8 bytes before 0x80800000, too near the end for its 16-byte header. A good
// track is bound first, so that there are addresses to keep: the failed bind must report once and
// leave them alone.
TEST(TrackDamageBinding, ABlockOutsideRamBindsNothing) {
    TrackMachine m;
    m.bind(test_support::synthetic_track(2, 20));
    const std::uint32_t regions = runtime::mem_u32(m.rdram(), game::g_track_regions.address);
    runtime::write_u32(m.rdram(), game::g_track_data_ptr.address, 0x807FFFF8u);
    const std::uint64_t was = game::track_data_fault_count();
    m.machine().call().call(game::routine::track_data_bind);
    EXPECT_EQ(game::track_data_fault_count() - was, 1u);
    EXPECT_EQ(runtime::mem_u32(m.rdram(), game::g_track_regions.address), regions);
}

}  // namespace
}  // namespace system_services_test
