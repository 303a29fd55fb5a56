// Shared set-up of the sound engine tests.
#include "tests/game/sound/sound_machine.h"

#include <algorithm>
#include <stdexcept>

#include "game/main_loop/small_routines.h"
#include "game/sound/audio_frame.h"
#include "game/sound/sound_driver.h"
#include "game/sound/sound_groups.h"
#include "game/sound/sound_section_rows.h"
#include "game/sound/synth_voices.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/boot_segment_routines.h"
#include "game/system/c_library/memory_routines.h"
#include "game/system/c_library/os_calls.h"
#include "runtime/base/function_table.h"
#include "runtime/entries/os_entries.h"
#include "runtime/os/external_messages.h"
#include "runtime/os/message_queue.h"
#include "tests/support/synthetic_game/sound_game_data.h"

namespace sound_test {

namespace {

using runtime::arg_u32;
using runtime::mem_u32;
using test_support::FakeGuestFunction;

// Base of the addresses where the fake game operations answer. The constructor registers each fake
// at this base plus its offset in the configuration record, and prepare() stores the same sums in
// the record, so the two must change together.
constexpr std::uint32_t kOperationsBase = 0x80F10000u;
// Test data fills the range from here up to kEngineArena, 2 MiB, so it cannot run into blocks from
// the rig's default arena.
constexpr std::uint32_t kDataArena = 0x80200000u;
constexpr std::uint32_t kDataArenaEnd = kEngineArena;

struct HookedAddress {
    std::uint32_t vram;
    runtime::RecompiledFunction entry;
};
constexpr HookedAddress kHookedAddresses[] = {
    {game::os::kCreateMesgQueue, guestos::osCreateMesgQueue},
    {game::os::kSetEventMesg, guestos::osSetEventMesg},
    {game::os::kCreateThread, guestos::osCreateThread},
    {game::os::kStartThread, guestos::osStartThread},
    {game::os::kRecvMesg, guestos::osRecvMesg},
    {game::os::kSendMesg, guestos::osSendMesg},
    {game::os::kAiSetNextBuffer, guestos::osAiSetNextBuffer},
    {game::os::kPiStartDma, guestos::osPiStartDma},
    {game::routine::mem_clear, game::mem_clear},
};

void register_engine_rows() {
    using test_support::GuestMachine;
    for (runtime::GuestFunctionRows rows : game::sound_boot_segment_row_lists()) GuestMachine::register_rows(rows);
    GuestMachine::register_rows(game::small_routine_section0_rows());
}

}  // namespace

SoundRig::SoundRig(std::uint32_t arena, std::uint32_t arena_end) : next_allocation_(arena), arena_end_(arena_end) {
    guestos::register_os_entries();
    for (const HookedAddress& hooked : kHookedAddresses) runtime::register_function(hooked.vram, hooked.entry);
    register_engine_rows();
    // Puts a fake at the operation's address and keeps it in operations_, so it lives as long as
    // the rig. The bodies capture `this`, which is one reason the rig must not be copied or moved.
    auto operation = [this](std::uint32_t offset, std::function<void(std::uint8_t*, runtime::GuestCpuContext*)> body) {
        auto fake = std::make_unique<FakeGuestFunction>(kOperationsBase + offset);
        fake->on_call(std::move(body));
        operations_.push_back(std::move(fake));
    };
    using C = game::SoundEngineConfig;
    operation(C::kSubmitTask, [this](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
        const std::uint32_t task = arg_u32(rdram, ctx, 0);
        // The data size field is read as a number of records, not of bytes; the byte length is
        // worked out below by multiplying by the record size.
        SoundGameLog::Task logged{mem_u32(rdram, task + game::SoundTask::kDataPointer),
                                  mem_u32(rdram, task + game::SoundTask::kDataSize),
                                  {}};
        // The buffer must have its full length before the copy writes through data(). Copying at
        // submission keeps the list as it was then, even if the guest memory is filled again
        // later.
        logged.records.resize(logged.count * game::SoundBlockRecord::kSize);
        runtime::copy_from_guest(rdram, logged.list, logged.records.data(), logged.records.size());
        log_.tasks.push_back(std::move(logged));
    });
    operation(C::kWaitTask, [this](std::uint8_t*, runtime::GuestCpuContext*) { ++log_.waits; });
    operation(C::kInstallFrameRoutine, [this](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
        log_.installed.push_back(arg_u32(rdram, ctx, 0));
    });
    operation(C::kRemoveFrameRoutine, [this](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
        log_.removed.push_back(arg_u32(rdram, ctx, 0));
    });
    operation(C::kStartDmaList, [this](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
        const std::uint32_t list = arg_u32(rdram, ctx, 0);
        std::vector<SoundGameLog::DmaRequest> requests;
        for (std::uint32_t i = 0; i < arg_u32(rdram, ctx, 1); ++i) {
            // A request is three words: byte count, source, destination. A count of zero is still
            // logged but moves nothing.
            const std::uint32_t r = list + game::SoundDmaRequest::kSize * i;
            SoundGameLog::DmaRequest request{mem_u32(rdram, r), mem_u32(rdram, r + 4), mem_u32(rdram, r + 8)};
            requests.push_back(request);
            for (std::uint32_t b = 0; b < request.count; ++b) {
                const std::uint32_t source = request.source + b;
                std::uint8_t value = 0;
                // The top four bits tell cartridge from RAM. Source 0xB0000010 reads
                // cartridge_[0x10], and an offset past the end of the image reads as 0, so a test
                // need only fill the bytes it cares about.
                if ((source & 0xF0000000u) == kCartridgeBase) {
                    const std::uint32_t at = source - kCartridgeBase;
                    value = at < cartridge_.size() ? cartridge_[at] : 0;
                } else {
                    value = runtime::mem_u8(rdram, source);
                }
                runtime::write_u8(rdram, request.destination + b, value);
            }
        }
        log_.dma_lists.push_back(std::move(requests));
        // The message goes to the queue in the third argument once the whole list has been copied,
        // so whoever receives it finds the data in place. One message answers the list, however
        // many requests it has.
        guestos::send_message(rdram, arg_u32(rdram, ctx, 2), 0, guestos::kMessageNoBlock);
    });
    operation(C::kResolveAddress, [this](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
        const std::uint32_t address = arg_u32(rdram, ctx, 0);
        log_.resolved.push_back(address);
        // Keeps the low 28 bits and sets the cartridge base: 0x00001234 becomes 0xB0001234, which
        // a later DMA reads from cartridge_[0x1234]. An address that is already resolved comes
        // back unchanged.
        runtime::return_u32(ctx, kCartridgeBase | (address & 0x0FFFFFFFu));
    });
    operation(C::kAllocate, [this](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
        const std::uint32_t bytes = arg_u32(rdram, ctx, 0);
        log_.allocation_sizes.push_back(bytes);
        const std::uint32_t block = next_allocation_;
        // Rounds the size up to a multiple of 16, so 20 bytes advance the arena by 32. The log
        // above keeps the size as requested.
        next_allocation_ += (bytes + 15u) & ~15u;
        // The test is on the new end, so a block that ends exactly at arena_end_ still fits.
        if (next_allocation_ > arena_end_) throw std::runtime_error("The engine arena is full.");
        runtime::return_u32(ctx, block);
    });
    // Freeing is recorded but gives no memory back: later allocations continue upwards, and a test
    // that allocates repeatedly uses up the arena.
    operation(C::kFree, [this](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
        log_.freed.push_back(arg_u32(rdram, ctx, 0));
    });
}

SoundRig::~SoundRig() = default;

void SoundRig::prepare(std::uint8_t* rdram) {
    test_support::write_sound_game_data(rdram);
    for (std::uint32_t i = 0; i < 8; ++i) {
        // Word i of the record points to kOperationsBase + 4 * i, where the constructor placed the
        // operation with offset 4 * i. Writing these words after the game data means that they
        // stand whatever that step put there.
        runtime::write_u32(rdram, game::g_sound_engine_config_data.address + 4 * i, kOperationsBase + 4 * i);
    }
}

// Messages sent by the test's own thread travel through the runtime's external queue; none
// may reach the next test's guest memory.
SoundMachine::SoundMachine(std::uint64_t accessible_bytes) : machine_(accessible_bytes), data_next_(kDataArena) {
    guestos::reset_external_messages();
    rig_.prepare(rdram());
}

SoundMachine::~SoundMachine() { guestos::reset_external_messages(); }

void SoundMachine::start_engine(std::uint32_t voices, std::uint32_t rate, std::uint16_t delay_ms, std::uint32_t flags) {
    // Voice limits of the whole voice count for both classes: no class is ever at its limit.
    call().u32(rate).u32(voices).u32(voices).u32(voices).u32(delay_ms).u32(flags).call(
        game::sound_engine_start_without_thread);
    // Rates up to 22050 get 8 buffers, 22051 and above get 16. The ring comes from the test data
    // arena, so it does not appear among the engine's logged allocation sizes.
    set_up_ring(rate < 22051 ? 8 : 16);
}

void SoundMachine::set_up_ring(std::uint32_t count) {
    runtime::write_u16(rdram(), game::g_sound_out_count.address, static_cast<std::uint16_t>(count));
    // One block holds the whole ring; buffer i starts i * kSoundOutBufferBytes into it. Each call
    // takes a new block, as the data arena is never rewound.
    const std::uint32_t ring = allocate(count * game::kSoundOutBufferBytes);
    for (std::uint32_t i = 0; i < count; ++i) {
        runtime::write_u32(rdram(), game::g_sound_out_buffers.address + 4 * i, ring + game::kSoundOutBufferBytes * i);
    }
    runtime::write_u8(rdram(), game::g_sound_out_index.address, 0);
}

// Leaves queued_ alone, so advance_frames() carries on from its own last position and not from the
// buffer passed here.
void SoundMachine::frame(std::uint32_t queued) {
    runtime::write_u8(rdram(), game::g_sound_out_index.address, static_cast<std::uint8_t>(queued));
    call().call(game::sound_frame_routine);
}

void SoundMachine::advance_frames(int calls) {
    const std::uint32_t count = runtime::mem_u16(rdram(), game::g_sound_out_count.address);
    for (int i = 0; i < calls; ++i) {
        // With 8 buffers, 7 is followed by 0. The count is a divisor, so the ring must be set up
        // before this is called with a positive number of calls. queued_ starts at 0, the buffer
        // that set_up_ring() queues.
        queued_ = (queued_ + 1) % count;
        frame(queued_);
    }
}

std::uint32_t SoundMachine::last_rendered_count() {
    // The engine alternates between two lists, and after a call the select byte names the other
    // one: with select 0, the list just filled is list 1.
    const std::uint32_t list = runtime::mem_u8(rdram(), game::g_sound_list_select.address) ^ 1u;
    return runtime::mem_u16(rdram(), game::g_sound_list_counts.address + 2 * list);
}

std::vector<std::uint8_t> SoundMachine::last_rendered_list() {
    const std::uint32_t list = runtime::mem_u8(rdram(), game::g_sound_list_select.address) ^ 1u;
    // The count and the pointer below are both taken through the same flipped select value, so no
    // frame may run between the two reads.
    std::vector<std::uint8_t> bytes(last_rendered_count() * game::SoundBlockRecord::kSize);
    runtime::copy_from_guest(rdram(), runtime::mem_u32(rdram(), game::g_sound_lists.address + 4 * list), bytes.data(),
                             bytes.size());
    return bytes;
}

void SoundMachine::start_voice(std::uint32_t n, const VoiceSpec& spec) {
    // Each start gets its own zeroed descriptor, so voices started earlier keep theirs and fields
    // not written below are 0.
    const std::uint32_t desc = allocate(0x20);
    runtime::write_u32(rdram(), desc + game::SoundSampleDesc::kData, spec.data);
    runtime::write_u32(rdram(), desc + game::SoundSampleDesc::kStart, spec.start);
    runtime::write_u32(rdram(), desc + game::SoundSampleDesc::kEnd, spec.end);
    runtime::write_u32(rdram(), desc + game::SoundSampleDesc::kLoopStart, spec.loop_start);
    runtime::write_u32(rdram(), desc + game::SoundSampleDesc::kLoopLength, spec.loop_length);
    runtime::write_u8(rdram(), desc + game::SoundSampleDesc::kFormat, spec.format);
    call().u32(n).u32(desc).u32(1).call(game::synth_voice_start);
    call().u32(n).u32(spec.pitch).call(game::synth_voice_pitch_set);
    for (std::uint32_t k = 0; k < 4; ++k) {
        // The gains are stored directly in the voice record, between the start and the key-on.
        // They are signed 16-bit values kept as raw bits: -300 is written as 0xFED4.
        runtime::write_u16(rdram(), voice(n) + game::SoundVoice::kGains + 2 * k,
                           static_cast<std::uint16_t>(spec.gains[k]));
    }
    call().u32(n).call(game::synth_voice_key_on);
}

std::uint32_t SoundMachine::voice(std::uint32_t n) {
    // Reads the engine's pointer to its voice array, so the engine must have been started. n is
    // not checked and must be below the voice count given to start_engine().
    return runtime::mem_u32(rdram(), game::g_sound_voices_ptr.address) + game::SoundVoice::kSize * n;
}

test_support::SoundBankSpec single_sound_bank(std::uint16_t sound_id) {
    // These two ids tie the bank together: the definition names the script, and the script names
    // the sample.
    constexpr std::uint16_t kScript = 40;
    constexpr std::uint16_t kSample = 9;
    test_support::SoundBankSpec bank{7, {}, {}, {}};
    bank.scripts.push_back(
        {kScript, {test_support::script::sample_start(kSample), test_support::script::wait_ticks(0xFFFF)}});
    test_support::SoundSampleSpec sample{kSample, test_support::ramp_samples(1024)};
    // The loop length equals the 1024 samples of the ramp, so the whole sample repeats.
    sample.loop_length = 1024;
    bank.samples.push_back(sample);
    test_support::SoundDefinitionSpec sound{sound_id, kScript};
    sound.group = 10;
    sound.same_limit = 4;
    bank.definitions.push_back(sound);
    return bank;
}

test_support::SoundBankLayout SoundMachine::load_bank(const test_support::SoundBankSpec& bank) {
    // The bank's size is known only once it has been written, so it is laid out at the next free
    // address first and the memory is claimed afterwards.
    test_support::GuestImage image(data_next_);
    const test_support::SoundBankLayout layout = test_support::write_sound_bank(image, bank, image.base());
    const std::uint32_t at = allocate(static_cast<std::uint32_t>(image.bytes().size()));
    // Holds as long as nothing allocates between the layout and the claim; the addresses inside
    // the image would otherwise point to the wrong place.
    if (at != image.base()) throw std::logic_error("The bank was laid out for another address.");
    // Must follow allocate(), which clears the block and would wipe an image written earlier.
    image.write_to(rdram());
    const std::uint32_t pushed = call()
                                     .u32(layout.chain)
                                     .u32(bank.group_id)
                                     .u32(image.base())
                                     .u32(layout.sample_table)
                                     .u32(layout.directory)
                                     .call(game::sound_engine_group_push);
    if (pushed != 1) throw std::runtime_error("The engine refused the bank's group.");
    return layout;
}

std::uint32_t SoundMachine::allocate(std::uint32_t bytes) {
    const std::uint32_t block = data_next_;
    data_next_ += (bytes + 15u) & ~15u;
    // Checked before the fill, so a request that does not fit throws without touching guest memory
    // beyond the arena.
    if (data_next_ > kDataArenaEnd) throw std::runtime_error("The test data arena is full.");
    runtime::fill_guest(rdram(), block, 0, bytes);
    return block;
}

}  // namespace sound_test
