// The string routines against glibc on the same bytes, the binary search against a model
// that counts comparator calls, and the comparison and clock routines of the same range.
#include "game/core_services/string_search.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "game/core_services/service_threads.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "tests/game/core_services/core_services_machine.h"
#include "tests/support/guest_harness/fake_guest_function.h"

namespace core_services_test {
namespace {

// The three areas are 0x100 bytes apart, well beyond the longest text or copy used here, so no
// write can reach its neighbour.
constexpr std::uint32_t kA = kScratch;
constexpr std::uint32_t kB = kScratch + 0x100;
constexpr std::uint32_t kDestination = kScratch + 0x200;

// The C standard fixes just the sign of a comparison result, so host and guest values are reduced
// to it before they are compared.
int sign(int value) { return (value > 0) - (value < 0); }

class Strings : public CoreServicesTest {
protected:
    void put(std::uint32_t address, const std::string& text) { runtime::write_guest_string(rdram(), address, text); }
};

TEST_F(Strings, CompareAndCopyAgreeWithGlibc) {
    // A fixed seed gives the same strings on each run, so a failure can be repeated.
    std::mt19937 random(3);
    // Three letters and at most 11 characters make long common prefixes likely. About one
    // character in nine gets 0x70 added, as in 0x61 + 0x70 = 0xD1, which orders differently when
    // bytes are read as signed.
    auto random_text = [&random] {
        std::string text;
        const std::size_t length = random() % 12;
        for (std::size_t i = 0; i < length; ++i)
            text.push_back(static_cast<char>(0x61 + random() % 3 + (random() % 9 == 0 ? 0x70 : 0)));
        return text;
    };
    for (int i = 0; i < 2000; ++i) {
        const std::string a = random_text();
        // Equal strings would be rare by chance at the longer lengths, so about a quarter of the
        // pairs are made equal.
        const std::string b = random() % 4 == 0 ? a : random_text();
        // Runs from 0 to 13, so it covers cutting a string short, leaving out the terminator, and
        // padding past the end of the longest string.
        const std::uint32_t n = random() % 14;
        SCOPED_TRACE(a + "|" + b + "|" + std::to_string(n));
        put(kA, a);
        put(kB, b);
        const auto guest_cmp = static_cast<std::int32_t>(call().u32(kA).u32(kB).call(game::strcmp));
        // glibc's sign, and the game's exact value: the difference of the bytes where it stopped.
        ASSERT_EQ(sign(guest_cmp), sign(std::strcmp(a.c_str(), b.c_str())));
        std::size_t at = 0;
        while (at < a.size() && a[at] == b[at]) ++at;
        // Both strings read as 0 at their own end, so a prefix works out as well: "ab" against
        // "abc" gives 0 - 0x63 = -99. The casts make the bytes unsigned, as the game compares
        // them.
        ASSERT_EQ(guest_cmp, static_cast<std::uint8_t>(a.c_str()[at]) - static_cast<std::uint8_t>(b.c_str()[at]));
        const auto guest_ncmp = static_cast<std::int32_t>(call().u32(kA).u32(kB).u32(n).call(game::strncmp));
        ASSERT_EQ(sign(guest_ncmp), sign(std::strncmp(a.c_str(), b.c_str(), n)));

        char host[32];
        std::memset(host, 0x5A, sizeof(host));
        // Both buffers start with the same filler, so comparing all 32 bytes also shows that
        // nothing after the first n was touched.
        runtime::fill_guest(rdram(), kDestination, 0x5A, sizeof(host));
        std::strncpy(host, a.c_str(), n);
        ASSERT_EQ(call().u32(kDestination).u32(kA).u32(n).call(game::strncpy), kDestination);
        ASSERT_EQ(read_bytes(rdram(), kDestination, sizeof(host)),
                  std::vector<std::uint8_t>(host, host + sizeof(host)));
    }
    // strncmp with n = 0 reads neither string.
    EXPECT_EQ(call().u32(0).u32(0).u32(0).call(game::strncmp), 0u);
}

TEST_F(Strings, ComparisonRoutines) {
    put(kA, "abcdefghijklmnopXYZ");
    // The two names share 15 characters and differ at the sixteenth, p against Q.
    put(kB, "abcdefghijklmnoQ");
    EXPECT_EQ(call().u32(kA).u32(kB).call(game::routine::object_name_compare), 0u) << "only 15 characters count";
    EXPECT_EQ(static_cast<std::int32_t>(call().u32(0).u32(kB).call(game::routine::object_name_compare)), -1);
    // A zero pointer gives -1 on either side, so swapping the arguments does not turn the sign
    // round.
    EXPECT_EQ(static_cast<std::int32_t>(call().u32(kA).u32(0).call(game::routine::object_name_compare)), -1);
    put(kA + 4, "same");
    put(kB + 4, "same");
    EXPECT_EQ(call().u32(kA).u32(kB).call(0x8008AD48u), 0u) << "names at +4 of 20-byte records";
    put(kA, "ab");
    put(kB, "abc");
    EXPECT_EQ(static_cast<std::int32_t>(call().u32(kA).u32(kB).call(0x8009508Cu)), -'c');
    // Pointers outside guest RAM compare and copy nothing.
    EXPECT_EQ(call().u32(0x00001000u).u32(kB).call(game::strcmp), 0u);
    EXPECT_EQ(call().u32(kA).u32(0xA0000000u).u32(4).call(game::strncmp), 0u);
    EXPECT_EQ(call().u32(0x00001000u).u32(kA).u32(8).call(game::strncpy), 0x00001000u);
}

// A comparator that counts its calls and compares keys as signed words.
class Search : public CoreServicesTest {
protected:
    static constexpr std::uint32_t kCompare = 0x80F10000u;
    static constexpr std::uint32_t kKey = kScratch;
    static constexpr std::uint32_t kBase = kScratch + 0x100;

    Search() : compare_(kCompare) {
        compare_.on_call([this](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
            ++calls_;
            // Both arguments are addresses, the key's first and the element's second, so the words
            // have to be read through them.
            const auto key = runtime::mem_s32(rdram, runtime::arg_u32(rdram, ctx, 0));
            const auto element = runtime::mem_s32(rdram, runtime::arg_u32(rdram, ctx, 1));
            runtime::return_s32(ctx, key < element ? -1 : key > element ? 1 : 0);
        });
    }
    // Elements are 8 bytes apart and compared by their first word. The counter is reset here, so
    // calls_ covers this one search.
    std::uint32_t search(std::int32_t key, std::uint32_t count) {
        runtime::write_u32(rdram(), kKey, static_cast<std::uint32_t>(key));
        calls_ = 0;
        return call().u32(kKey).u32(kBase).u32(count).u32(8).u32(kCompare).call(game::bsearch);
    }

    // The game's halving, step for step, on host values.
    static std::pair<int, int> model(const std::vector<std::int32_t>& values, std::int32_t key) {
        std::size_t base = 0, count = values.size();
        int calls = 0;
        if (count == 0) return {-1, 0};
        while (count != 0) {
            const std::size_t middle = count / 2;
            ++calls;
            const std::int32_t v = values[base + middle];
            if (key == v) return {static_cast<int>(base + middle), calls};
            if (key < v) {
                count = middle;
            } else {
                base = base + middle + 1;
                // What remains to the right is count - middle - 1. For 5 elements that is 2, equal
                // to middle; for 4 it is 1, one less than middle.
                count = (count & 1) != 0 ? middle : middle - 1;
            }
        }
        // Once the range is empty, the element at base is compared once more unless base lies past
        // the end. The loop has already met that element, so this changes the number of calls.
        if (base < values.size()) {
            ++calls;
            if (values[base] == key) return {static_cast<int>(base), calls};
        }
        return {-1, calls};
    }

    test_support::FakeGuestFunction compare_;
    int calls_ = 0;
};

TEST_F(Search, FindsWhatTheModelFindsWithTheSameComparisons) {
    std::mt19937 random(8);
    for (int round = 0; round < 300; ++round) {
        const std::uint32_t count = random() % 20;
        std::vector<std::int32_t> values;
        // Up to 19 values out of 30 often include duplicates. Which of them is found depends on
        // the halving, so the model has to follow the same steps.
        for (std::uint32_t i = 0; i < count; ++i) values.push_back(static_cast<std::int32_t>(random() % 30));
        std::sort(values.begin(), values.end());
        for (std::uint32_t i = 0; i < count; ++i) {
            runtime::write_u32(rdram(), kBase + 8 * i, static_cast<std::uint32_t>(values[i]));
        }
        // Reaches below and above the values 0 to 29, so both ends of the array are searched past.
        for (std::int32_t key = -1; key <= 31; ++key) {
            const auto [index, calls] = model(values, key);
            const std::uint32_t found = search(key, count);
            // The game returns an address, or 0 when nothing matches: index 3 is kBase + 24.
            ASSERT_EQ(found, index < 0 ? 0u : kBase + 8u * static_cast<std::uint32_t>(index)) << round << " " << key;
            ASSERT_EQ(calls_, calls) << round << " " << key;
        }
    }
    // One element: a smaller key compares twice, a larger one once.
    runtime::write_u32(rdram(), kBase, 10);
    EXPECT_EQ(search(5, 1), 0u);
    EXPECT_EQ(calls_, 2);
    EXPECT_EQ(search(15, 1), 0u);
    EXPECT_EQ(calls_, 1);
    EXPECT_EQ(call().u32(kKey).u32(kBase).u32(4).u32(0).u32(kCompare).call(game::bsearch), 0u) << "size 0";
}

TEST_F(Strings, GameClockRoutines) {
    struct Case {
        float clock, start, duration;
        std::uint32_t passed;
    };
    // 14300 + 200 runs over the clock's wrap, so the end lies between 50 and 150 on the restarted
    // clock. Without a wrap the limit is strict: 5 + 4 has not passed at 9 but has at 10.
    for (const Case& c : {Case{50.0f, 14300.0f, 200.0f, 0}, Case{150.0f, 14300.0f, 200.0f, 1},
                          Case{10.0f, 5.0f, 4.0f, 1}, Case{9.0f, 5.0f, 4.0f, 0}}) {
        runtime::write_f32(rdram(), game::g_game_clock.address, c.clock);
        EXPECT_EQ(call().f32(c.start).f32(c.duration).call(game::game_clock_passed), c.passed) << c.clock;
    }
    runtime::write_f32(rdram(), game::g_game_clock.address, 12.5f);
    call().call(game::game_clock_get);
    // The result comes back in floating-point register 0, so it is read from the context and not
    // from the integer return value.
    EXPECT_EQ(runtime::fpr_float(ctx(), 0), 12.5f);
}

}  // namespace
}  // namespace core_services_test
