// GuestList and PoolList against host models: seeded sequences of inserts and removes (singly,
// doubly and indirect lists) and of takes, removes and rebuilds (singly and doubly linked
// pools), compared after every step; and the edge cases of both.
#include "game/core_services/guest_lists.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <list>
#include <random>

#include "game/system_services/memory/pool_lists.h"
#include "tests/game/core_services/core_services_machine.h"

namespace core_services_test {
namespace {

using runtime::mem_s32;
using runtime::mem_u32;
using runtime::write_u32;
using runtime::write_u8;
namespace gl = game::guest_list;
namespace pl = game::pool_list;

// Runs the game's list and pool functions on structures laid out in scratch guest memory, repeats
// each operation on a standard container and compares the two by reading the guest's words
// directly. The Lists tests change a list through insert and remove, and expect_list walks its
// links; the Pools tests take, release and rebuild, and chain collects the free and the used
// items. make_list or init has to run before the other operations of its fixture. The random tests
// use fixed seeds, so a failing step can be reproduced exactly.
constexpr std::uint32_t kList = kScratch;
constexpr std::uint32_t kElements = kScratch + 0x100;
constexpr std::uint32_t kLinkRecords = kScratch + 0x8000;
// With a stride of 16 the elements fill 0x280 bytes, from kScratch + 0x100 to kScratch + 0x380,
// and the link records as many from kScratch + 0x8000. A larger count or stride must keep the
// first range below the second.
constexpr std::uint32_t kElementCount = 40;
constexpr std::uint32_t kElementStride = 16;
constexpr std::uint32_t kLinkStride = 16;

class Lists : public CoreServicesTest {
protected:
    // Only the 16 header bytes and the first word of each element are reset. Links from an earlier
    // form stay in the other words and in the link records, so a list matches its model only if
    // the insert writes the links that are followed later. The flags come after the clearing so
    // that it cannot wipe them out.
    void make_list(bool indirect, bool doubly) {
        for (std::uint32_t i = 0; i < 16; ++i) runtime::write_u8(rdram(), kList + i, 0);
        write_u8(rdram(), kList + gl::kIndirect, indirect ? 1 : 0);
        write_u8(rdram(), kList + gl::kDoubly, doubly ? 1 : 0);
        for (std::uint32_t i = 0; i < kElementCount; ++i) {
            write_u32(rdram(), element(i), indirect ? kLinkRecords + kLinkStride * i : 0);
        }
        indirect_ = indirect;
        doubly_ = doubly;
    }
    std::uint32_t element(std::uint32_t i) const { return kElements + kElementStride * i; }
    // An indirect element's first word holds the address of its link record, while a direct
    // element carries its links itself, so the same link offsets serve both forms.
    std::uint32_t links(std::uint32_t e) { return indirect_ ? mem_u32(rdram(), e) : e; }
    // A before of 0 appends at the tail; otherwise the tests pass an element that is already in
    // the list.
    void insert(std::uint32_t e, std::uint32_t before) { call().u32(kList).u32(e).u32(before).call(game::list_insert); }
    void remove(std::uint32_t e) { call().u32(kList).u32(e).call(game::list_remove); }

    // The walk takes one step per model entry and compares each address before following it, so a
    // wrong or circular link ends in a failure, not an endless loop. A chain longer than the model
    // is caught by the final check for 0. The ASSERT macros leave only this function, which is why
    // callers wrap it in ASSERT_NO_FATAL_FAILURE.
    void expect_list(const std::list<std::uint32_t>& model) {
        ASSERT_EQ(mem_s32(rdram(), kList + gl::kCount), static_cast<std::int32_t>(model.size()));
        ASSERT_EQ(mem_u32(rdram(), kList + gl::kHead), model.empty() ? 0 : model.front());
        ASSERT_EQ(mem_u32(rdram(), kList + gl::kTail), model.empty() ? 0 : model.back());
        std::uint32_t previous = 0;
        std::uint32_t at = mem_u32(rdram(), kList + gl::kHead);
        for (std::uint32_t expected : model) {
            ASSERT_EQ(at, expected);
            if (doubly_) {
                ASSERT_EQ(mem_u32(rdram(), links(at) + gl::kPrevious), previous);
            }
            previous = at;
            at = mem_u32(rdram(), links(at) + gl::kNext);
        }
        ASSERT_EQ(at, 0u);
        if (indirect_) {
            // A link stored in an element's first word would destroy the way to its record, so all
            // 40 are checked, whether in the list or outside it.
            for (std::uint32_t i = 0; i < kElementCount; ++i) {
                ASSERT_EQ(mem_u32(rdram(), element(i)), kLinkRecords + kLinkStride * i) << "first words untouched";
            }
        }
    }

    bool indirect_ = false;
    bool doubly_ = false;
};

TEST_F(Lists, SeededInsertsAndRemovesMatchAModelInEveryForm) {
    struct Form {
        const char* name;
        bool indirect;
        bool doubly;
    };
    for (const Form& form : {Form{"singly", false, false}, Form{"doubly", false, true},
                             Form{"indirect_singly", true, false}, Form{"indirect_doubly", true, true}}) {
        SCOPED_TRACE(form.name);
        make_list(form.indirect, form.doubly);
        std::list<std::uint32_t> model;
        std::vector<std::uint32_t> outside;
        for (std::uint32_t i = 0; i < kElementCount; ++i) outside.push_back(element(i));
        // The generator restarts with the same seed for each form, and the choices depend only on
        // its draws and the sizes of the host containers, so all four forms go through the same
        // 3000 operations.
        std::mt19937 random(11);
        for (int step = 0; step < 3000; ++step) {
            SCOPED_TRACE(step);
            // Each element is in exactly one of model and outside. An empty model forces an insert
            // and an empty outside forces a remove, so no modulo below divides by zero.
            const bool add = !outside.empty() && (model.empty() || random() % 2 == 0);
            if (add) {
                const std::size_t pick = random() % outside.size();
                const std::uint32_t e = outside[pick];
                outside.erase(outside.begin() + static_cast<std::ptrdiff_t>(pick));
                if (model.empty() || random() % 3 == 0) {
                    insert(e, 0);
                    model.push_back(e);
                } else {
                    auto before = std::next(model.begin(), static_cast<std::ptrdiff_t>(random() % model.size()));
                    insert(e, *before);
                    model.insert(before, e);
                }
            } else {
                auto it = std::next(model.begin(), static_cast<std::ptrdiff_t>(random() % model.size()));
                // Both uses of the address come before the erase, which makes the iterator
                // invalid.
                remove(*it);
                outside.push_back(*it);
                model.erase(it);
            }
            ASSERT_NO_FATAL_FAILURE(expect_list(model));
        }
    }
}

TEST_F(Lists, EdgeCases) {
    make_list(false, true);
    insert(element(0), 0);
    ASSERT_NO_FATAL_FAILURE(expect_list({element(0)}));
    insert(element(1), element(0));
    EXPECT_EQ(mem_u32(rdram(), element(1) + gl::kPrevious), 0u) << "inserted before the head: no previous";
    remove(element(1));
    remove(element(0));
    ASSERT_NO_FATAL_FAILURE(expect_list({}));
    insert(0, 0);
    remove(0);
    ASSERT_NO_FATAL_FAILURE(expect_list({})) << "element 0 changes nothing";

    // A removed element keeps its old links; inserted again it is linked exactly once.
    make_list(false, false);
    // Builds 0, 1, 2 without previous links. Taking out 1 leaves 0 and 2; taking out 2 must then
    // make 0 the tail, although no element stores its predecessor.
    for (std::uint32_t i = 0; i < 3; ++i) insert(element(i), 0);
    remove(element(1));
    EXPECT_EQ(mem_u32(rdram(), element(1) + gl::kNext), element(2)) << "stale link kept";
    remove(element(2));
    EXPECT_EQ(mem_u32(rdram(), kList + gl::kTail), element(0)) << "removing the tail makes its predecessor the tail";
    // Element 1 still points at element 2 here. The insert has to replace that link with element
    // 0, or the walk would lead to an element no longer in the list.
    insert(element(1), element(0));
    ASSERT_NO_FATAL_FAILURE(expect_list({element(1), element(0)}));
}

class Pools : public CoreServicesTest {
protected:
    static constexpr std::uint32_t kPool = kScratch;
    static constexpr std::uint32_t kStorage = kScratch + 0x100;
    static constexpr std::uint32_t kItemSize = 24;

    void init(std::uint32_t count, bool doubly, std::uint32_t storage = kStorage) {
        call().u32(kPool).u32(storage).u32(kItemSize).u32(count).u32(doubly ? 1 : 0).call(game::pool_list_init);
    }
    std::uint32_t take() { return call().u32(kPool).call(game::pool_take); }
    void release(std::uint32_t item) { call().u32(kPool).u32(item).call(game::pool_list_remove); }
    std::uint32_t item(std::uint32_t i) const { return kStorage + kItemSize * i; }

    // One helper reads both chains, depending on the head field passed in. The cap of 1000 ends a
    // circular chain; the largest pool here has 30 items, so a capped result cannot equal the
    // model.
    std::vector<std::uint32_t> chain(std::uint32_t head_field) {
        std::vector<std::uint32_t> items;
        for (std::uint32_t at = mem_u32(rdram(), kPool + head_field); at != 0 && items.size() < 1000;
             at = mem_u32(rdram(), at + pl::kNext)) {
            items.push_back(at);
        }
        return items;
    }
};

TEST_F(Pools, SeededTakesRemovesAndRebuildsMatchAModel) {
    for (bool doubly : {false, true}) {
        SCOPED_TRACE(doubly);
        constexpr std::uint32_t kCount = 30;
        init(kCount, doubly);
        std::vector<std::uint32_t> free_chain;  // front = next handed out
        std::vector<std::uint32_t> used;        // front = newest
        for (std::uint32_t i = 0; i < kCount; ++i) free_chain.push_back(item(i));
        std::mt19937 random(doubly ? 5 : 6);
        for (int step = 0; step < 3000; ++step) {
            SCOPED_TRACE(step);
            const std::uint32_t roll = random() % 100;
            // Out of 100 rolls, 2 rebuild, 53 take and 45 release. A rebuild takes back the used
            // items too and restores storage order, whatever order the releases had left.
            if (roll < 2) {
                call().u32(kPool).call(game::pool_list_rebuild);
                free_chain.clear();
                used.clear();
                for (std::uint32_t i = 0; i < kCount; ++i) free_chain.push_back(item(i));
            } else if (roll < 55) {
                const std::uint32_t taken = take();
                ASSERT_EQ(taken, free_chain.empty() ? 0u : free_chain.front());
                // A take from an exhausted pool must leave both chains as they were, so the model
                // changes only for a nonzero result.
                if (taken != 0) {
                    free_chain.erase(free_chain.begin());
                    used.insert(used.begin(), taken);
                }
            } else if (!used.empty()) {
                const std::size_t pick = random() % used.size();
                const std::uint32_t it = used[pick];
                used.erase(used.begin() + static_cast<std::ptrdiff_t>(pick));
                release(it);
                // A released item goes to the front of the free chain and is therefore the next
                // one handed out.
                free_chain.insert(free_chain.begin(), it);
            }
            ASSERT_EQ(chain(pl::kFirstFree), free_chain);
            ASSERT_EQ(chain(pl::kFirstUsed), used);
            if (doubly) {
                for (std::size_t i = 0; i < used.size(); ++i) {
                    // The used chain runs from newest to oldest, so an item's previous link names
                    // the one taken into use after it, and the head's is 0.
                    ASSERT_EQ(mem_u32(rdram(), used[i] + pl::kPrevious), i == 0 ? 0u : used[i - 1]);
                }
            }
        }
    }
}

TEST_F(Pools, EdgeCases) {
    init(1, false);
    EXPECT_EQ(take(), item(0));
    EXPECT_EQ(take(), 0u) << "an exhausted pool gives 0";
    release(item(0));
    EXPECT_EQ(take(), item(0));

    init(4, false, 0);
    EXPECT_EQ(take(), 0u) << "a pool over storage 0 hands out nothing";

    init(10, false);
    // Items 0 to 5 are now in use. Releasing 3, 5 and 1 puts each in front of the last, so the
    // free chain reads 1, 5, 3, 6 and so on, which is the order the takes below expect.
    for (int i = 0; i < 6; ++i) take();
    release(item(3));
    release(item(5));
    release(item(1));
    EXPECT_EQ(take(), item(1));
    EXPECT_EQ(take(), item(5));
    EXPECT_EQ(take(), item(3));
    EXPECT_EQ(take(), item(6));

    // A singly linked pool's remove of an item not in use still frees it.
    init(3, false);
    take();
    release(item(2));
    EXPECT_EQ(mem_u32(rdram(), kPool + pl::kFirstFree), item(2));
    EXPECT_EQ(mem_u32(rdram(), kPool + pl::kFirstUsed), item(0));
    release(0);
    EXPECT_EQ(mem_u32(rdram(), kPool + pl::kFirstFree), item(2)) << "item 0 changes nothing";
}

}  // namespace
}  // namespace core_services_test
