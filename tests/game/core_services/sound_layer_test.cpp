// The sound layer's primitives on a layer the test lays out as the set-up does: the command
// pool, handles and their serials, taking, releasing and requeueing instances, and the emitter
// a positional instance gives back. After every step each instance is on exactly the list its
// word +8 names.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

#include "game/core_services/guest_lists.h"
#include "game/core_services/sound_layer.h"
#include "tests/game/core_services/core_services_machine.h"

namespace core_services_test {
namespace {

namespace si = game::sound_instance;
using runtime::mem_f32;
using runtime::mem_u32;
using runtime::mem_u8;
using runtime::write_u32;
using runtime::write_u8;

constexpr std::uint32_t kInstances = 80;
constexpr std::uint32_t kShift = 7;
constexpr std::uint32_t kTable = kScratch;
constexpr std::uint32_t kEmitters = kScratch + 0x2000;
constexpr std::uint32_t kEmitterBytes = 44;

class SoundLayer : public CoreServicesTest {
protected:
    SoundLayer() {
        for (std::uint32_t list :
             {game::g_sound_free_list.address, game::g_sound_active_list.address, game::g_sound_voiced_list.address,
              game::kSoundEmitterFreeList, game::kSoundEmitterList}) {
            runtime::fill_guest(rdram(), list, 0, game::guest_list::kSize);
            write_u8(rdram(), list + game::guest_list::kDoubly, 1);
        }
        write_u32(rdram(), game::g_sound_instances.address, kTable);
        write_u32(rdram(), game::g_sound_instance_count.address, kInstances);
        write_u32(rdram(), game::g_sound_handle_shift.address, kShift);
        write_u32(rdram(), game::g_sound_handle_mask.address, (1u << kShift) - 1);
        write_u32(rdram(), game::sound_layer::g_sound_handle_serial.address, 1);
        for (std::uint32_t i = 0; i < kInstances; ++i) {
            const std::uint32_t record = instance(i);
            runtime::fill_guest(rdram(), record, 0, si::kSize);
            write_u32(rdram(), record + si::kHandle, i);
            write_u32(rdram(), record + si::kList, game::g_sound_free_list.address);
            game::guest_list_insert(rdram(), game::g_sound_free_list.address, record, head(game::g_sound_free_list));
        }
        for (std::uint32_t e = 0; e < 4; ++e) {
            const std::uint32_t emitter = kEmitters + kEmitterBytes * e;
            runtime::fill_guest(rdram(), emitter, 0, kEmitterBytes);
            write_u8(rdram(), emitter + game::sound_emitter::kOnFreeList, 1);
            game::guest_list_insert(rdram(), game::kSoundEmitterFreeList, emitter, 0);
        }
        runtime::fill_guest(rdram(), game::g_sound_cmd_pool.address, 0x5A, game::g_sound_cmd_pool.width);
        for (std::uint32_t c = 0; c < game::kSoundCommandCount; ++c) {
            write_u8(rdram(), command(c) + game::kSoundCommandInUse, 0);
        }
    }

    static std::uint32_t instance(std::uint32_t i) { return kTable + si::kSize * i; }
    static std::uint32_t command(std::uint32_t c) {
        return game::g_sound_cmd_pool.address + game::kSoundCommandSize * c;
    }
    std::uint32_t head(const game::GuestGlobal& list) { return head(list.address); }
    std::uint32_t head(std::uint32_t list) { return mem_u32(rdram(), list + game::guest_list::kHead); }
    std::uint32_t count(std::uint32_t list) { return mem_u32(rdram(), list + game::guest_list::kCount); }

    std::uint32_t alloc() { return call().call(game::sound_instance_alloc); }
    std::uint32_t resolve(std::uint32_t handle) { return call().u32(handle).call(game::sound_handle_resolve); }
    void with_s0(runtime::RecompiledFunction routine, std::uint32_t record) {
        ctx().r[runtime::kS0] = runtime::sign_extend(record);
        call().call(routine);
    }
    std::uint32_t handle_of(std::uint32_t record) { return mem_u32(rdram(), record + si::kHandle); }

    // Walks the three instance lists: every instance on exactly one, the one its word +8 names,
    // and each list's count its length.
    void expect_lists_consistent() {
        std::set<std::uint32_t> seen;
        for (std::uint32_t list :
             {game::g_sound_free_list.address, game::g_sound_active_list.address, game::g_sound_voiced_list.address}) {
            std::uint32_t length = 0;
            for (std::uint32_t at = head(list); at != 0 && length <= kInstances;
                 at = mem_u32(rdram(), at + si::kNext)) {
                ++length;
                EXPECT_TRUE(seen.insert(at).second) << "an instance on two lists";
                EXPECT_EQ(mem_u32(rdram(), at + si::kList), list);
            }
            EXPECT_EQ(count(list), length);
        }
        EXPECT_EQ(seen.size(), kInstances);
    }
};

TEST_F(SoundLayer, TheCommandPoolHandsOutRecordsInAddressOrderUntilItIsUsedUp) {
    for (std::uint32_t c = 0; c < game::kSoundCommandCount; ++c) {
        ASSERT_EQ(call().call(game::sound_cmd_alloc), command(c));
        EXPECT_EQ(runtime::mem_s16(rdram(), command(c) + game::kSoundCommandMark), -1);
        EXPECT_EQ(mem_u8(rdram(), command(c) + game::kSoundCommandInUse), 1u);
        EXPECT_EQ(mem_u32(rdram(), command(c) + game::kSoundCommandArgument), 0x5A5A5A5Au) << "nothing else cleared";
    }
    EXPECT_EQ(call().call(game::sound_cmd_alloc), 0u) << "the 129th";
    write_u8(rdram(), command(77) + game::kSoundCommandInUse, 0);
    EXPECT_EQ(call().call(game::sound_cmd_alloc), command(77));
}

TEST_F(SoundLayer, AHandleResolvesOnlyWhileItsInstanceCarriesIt) {
    EXPECT_EQ(resolve(0xFFFFFFFFu), 0u);
    const std::uint32_t first = alloc();
    ASSERT_EQ(first, instance(kInstances - 1)) << "the highest index is first on the free list";
    EXPECT_EQ(mem_u32(rdram(), first + si::kList), game::g_sound_active_list.address);
    EXPECT_EQ(mem_f32(rdram(), first + si::kAge), -1.0f);
    EXPECT_EQ(mem_f32(rdram(), first + si::kPitch), 1.0f);
    const std::uint32_t handle = handle_of(first);
    EXPECT_EQ(handle, (1u << kShift) | (kInstances - 1));
    EXPECT_EQ(resolve(handle), first);
    EXPECT_EQ(resolve(handle & 0x7Fu), 0u) << "the bare index is no handle";
    EXPECT_EQ(resolve((5u << kShift) | 100u), 0u) << "an index past the table";

    with_s0(game::sound_instance_release, first);
    EXPECT_EQ(resolve(handle), 0u) << "stale after the release";
    EXPECT_EQ(head(game::g_sound_free_list), first) << "back at the head of the free list";
    const std::uint32_t again = alloc();
    ASSERT_EQ(again, first) << "the same record is taken again";
    EXPECT_EQ(resolve(handle), 0u) << "stale after the reuse";
    EXPECT_EQ(resolve(handle_of(again)), again);
    expect_lists_consistent();
}

TEST_F(SoundLayer, TheSerialWrapsToOneAndHandlesStayPositive) {
    struct Case {
        std::uint32_t shift, serial, next;
    };
    for (const Case& c :
         {Case{7, 0xFFFFFFu, 1}, Case{7, 0xFFFFFEu, 0xFFFFFFu}, Case{4, 0x7FFFFFFu, 1}, Case{7, 0x1000000u, 1}}) {
        SCOPED_TRACE(c.shift);
        write_u32(rdram(), game::g_sound_handle_shift.address, c.shift);
        write_u32(rdram(), game::g_sound_handle_mask.address, (1u << c.shift) - 1);
        write_u32(rdram(), game::sound_layer::g_sound_handle_serial.address, c.serial);
        const std::uint32_t record = alloc();
        EXPECT_EQ(mem_u32(rdram(), game::sound_layer::g_sound_handle_serial.address), c.next);
        EXPECT_EQ(handle_of(record) >> c.shift, c.serial & (0xFFFFFFFFu >> c.shift));
        if (c.serial <= (0x7FFFFFFFu >> c.shift)) {
            EXPECT_GE(static_cast<std::int32_t>(handle_of(record)), 0) << "no handle reads as -1 or below";
        }
        with_s0(game::sound_instance_release, record);
    }
}

// A release while commands still name the instance leaves it stopped where it is; the release
// of the last command frees it; further releases change nothing.
TEST_F(SoundLayer, PendingCommandsHoldAnInstanceUntilTheLastIsHandled) {
    const std::uint32_t record = alloc();
    write_u32(rdram(), record + si::kState, game::kSoundAskedFor);
    write_u8(rdram(), record + si::kPending, 2);
    const std::uint32_t handle = handle_of(record);
    with_s0(game::sound_instance_release, record);
    EXPECT_EQ(mem_u32(rdram(), record + si::kState), 0u);
    EXPECT_EQ(resolve(handle), 0u);
    EXPECT_EQ(mem_u32(rdram(), record + si::kList), game::g_sound_active_list.address);
    write_u8(rdram(), record + si::kPending, 1);
    with_s0(game::sound_instance_release, record);
    EXPECT_EQ(mem_u32(rdram(), record + si::kList), game::g_sound_active_list.address);
    write_u8(rdram(), record + si::kPending, 0);
    with_s0(game::sound_instance_release, record);
    EXPECT_EQ(mem_u32(rdram(), record + si::kList), game::g_sound_free_list.address);
    const std::uint32_t free_count = count(game::g_sound_free_list.address);
    with_s0(game::sound_instance_release, record);
    EXPECT_EQ(count(game::g_sound_free_list.address), free_count) << "a double release changes nothing";
    expect_lists_consistent();
}

TEST_F(SoundLayer, ARequeuedInstanceWaitsAtTheHeadOfTheActiveList) {
    const std::uint32_t a = alloc();
    const std::uint32_t b = alloc();
    game::guest_list_remove(rdram(), game::g_sound_active_list.address, a);
    game::guest_list_insert(rdram(), game::g_sound_voiced_list.address, a, 0);
    write_u32(rdram(), a + si::kList, game::g_sound_voiced_list.address);
    write_u32(rdram(), a + si::kState, game::kSoundVoiced);
    with_s0(game::sound_instance_requeue, a);
    EXPECT_EQ(mem_u32(rdram(), a + si::kState), static_cast<std::uint32_t>(game::kSoundWaiting));
    EXPECT_EQ(head(game::g_sound_active_list), a);
    EXPECT_EQ(mem_u32(rdram(), a + si::kNext), b);
    EXPECT_EQ(count(game::g_sound_voiced_list.address), 0u);
    expect_lists_consistent();
}

// A positional instance gives its emitter back once: off the emitter list, onto the head of
// the free list; a second release finds no emitter and changes nothing.
TEST_F(SoundLayer, APositionalInstanceGivesItsEmitterBackOnce) {
    const std::uint32_t emitter = head(game::kSoundEmitterFreeList);
    game::guest_list_remove(rdram(), game::kSoundEmitterFreeList, emitter);
    write_u8(rdram(), emitter + game::sound_emitter::kOnFreeList, 0);
    game::guest_list_insert(rdram(), game::kSoundEmitterList, emitter, 0);
    write_u8(rdram(), emitter + game::sound_emitter::kOnList, 1);
    const std::uint32_t record = alloc();
    write_u32(rdram(), record + si::kKind, 1);
    write_u32(rdram(), record + si::kSource, emitter);
    with_s0(game::sound_instance_release, record);
    EXPECT_EQ(head(game::kSoundEmitterFreeList), emitter);
    EXPECT_EQ(count(game::kSoundEmitterFreeList), 4u);
    EXPECT_EQ(count(game::kSoundEmitterList), 0u);
    EXPECT_EQ(mem_u8(rdram(), emitter + game::sound_emitter::kOnFreeList), 1u);
    EXPECT_EQ(mem_u8(rdram(), emitter + game::sound_emitter::kOnList), 0u);
    EXPECT_EQ(mem_u32(rdram(), record + si::kSource), 0u);
    // An emitter already free is not linked in again, even when a record still names it.
    write_u32(rdram(), record + si::kSource, emitter);
    with_s0(game::sound_instance_release, record);
    EXPECT_EQ(count(game::kSoundEmitterFreeList), 4u);
}

// Taking every instance, then releasing them in a scrambled order, keeps the lists whole.
TEST_F(SoundLayer, TakingAndReleasingEveryInstanceKeepsTheListsWhole) {
    std::vector<std::uint32_t> taken;
    for (std::uint32_t i = 0; i < kInstances; ++i) taken.push_back(alloc());
    EXPECT_EQ(count(game::g_sound_free_list.address), 0u);
    EXPECT_EQ(call().call(game::sound_instance_alloc), 0u) << "an empty free list gives nothing";
    for (std::uint32_t k = 0; k < kInstances; ++k) with_s0(game::sound_instance_release, taken[(k * 37) % kInstances]);
    EXPECT_EQ(count(game::g_sound_free_list.address), kInstances);
    expect_lists_consistent();
}

}  // namespace
}  // namespace core_services_test
