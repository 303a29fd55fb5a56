#pragma once
// Shared set-up of the sound engine tests: every routine of the engine's bottom layer in the
// function table with the stand-ins of the engine parts above it, the console OS entries at
// their guest addresses, the game data the engine reads, and a configuration record of fake
// game operations that record what the engine asks of the game. Sample transfers of a DMA
// list are carried out at once from guest RAM or from a cartridge image the test fills.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "game/sound/sound_records.h"
#include "runtime/base/guest_calling_convention.h"
#include "tests/support/guest_harness/fake_guest_function.h"
#include "tests/support/guest_harness/guest_machine.h"
#include "tests/support/synthetic_game/sound_bank_writer.h"

namespace sound_test {

inline constexpr std::uint32_t kCartridgeBase = 0xB0000000u;
// Where the fake allocation of the game hands out memory by default.
inline constexpr std::uint32_t kEngineArena = 0x80400000u;
inline constexpr std::uint32_t kEngineArenaEnd = 0x80700000u;

// What the fake game operations saw.
struct SoundGameLog {
    struct Task {
        std::uint32_t list;
        std::uint32_t count;
        std::vector<std::uint8_t> records;  // the command list as the task would read it
    };
    struct DmaRequest {
        std::uint32_t count;
        std::uint32_t source;
        std::uint32_t destination;
        bool operator==(const DmaRequest&) const = default;
    };
    std::vector<Task> tasks;
    std::vector<std::vector<DmaRequest>> dma_lists;
    std::vector<std::uint32_t> installed;
    std::vector<std::uint32_t> removed;
    std::vector<std::uint32_t> resolved;
    std::vector<std::uint32_t> allocation_sizes;
    std::vector<std::uint32_t> freed;
    int waits = 0;
};

// Registers every row the engine needs on an empty function table, and the fake game
// operations behind a configuration record at g_sound_engine_config_data.
class SoundRig {
public:
    explicit SoundRig(std::uint32_t arena = kEngineArena, std::uint32_t arena_end = kEngineArenaEnd);
    ~SoundRig();
    SoundRig(const SoundRig&) = delete;
    SoundRig& operator=(const SoundRig&) = delete;

    // The game data, the configuration record and a cleared engine.
    void prepare(std::uint8_t* rdram);
    SoundGameLog& log() { return log_; }
    // Bytes that cartridge addresses from kCartridgeBase read.
    std::vector<std::uint8_t>& cartridge() { return cartridge_; }
    // Where the fake allocation hands out memory next; blocks are 16-byte aligned.
    std::uint32_t next_allocation() const { return next_allocation_; }

private:
    std::vector<std::unique_ptr<test_support::FakeGuestFunction>> operations_;
    SoundGameLog log_;
    std::vector<std::uint8_t> cartridge_;
    std::uint32_t next_allocation_;
    std::uint32_t arena_end_;
};

// A synthesizer voice as a test starts it: the sample, the pitch and the four gains, with
// the default envelope (attack 0, decay 0, sustain 1.0) unless the test sets its own.
struct VoiceSpec {
    std::uint32_t data;
    std::uint32_t start = 0;
    std::uint32_t end = 100000;
    std::uint32_t loop_start = 0;
    std::uint32_t loop_length = 0;
    std::uint8_t format = 0;
    std::uint16_t pitch = 0x1000;
    std::array<std::int16_t, 4> gains{1000, 2000, -300, 0};
};

// A bank (group 7) that defines one sound: `sound_id` runs script 40, which starts sample 9 (a
// 1024-sample loop in RAM) and waits for good; priority group 10, up to four copies at once.
test_support::SoundBankSpec single_sound_bank(std::uint16_t sound_id);

// A machine that has started the engine without its audio thread, with an output ring set
// up as the audio thread would set it.
class SoundMachine {
public:
    explicit SoundMachine(std::uint64_t accessible_bytes = runtime::kGuestAccessibleBytes);
    ~SoundMachine();
    SoundMachine(const SoundMachine&) = delete;
    SoundMachine& operator=(const SoundMachine&) = delete;

    std::uint8_t* rdram() { return machine_.rdram(); }
    runtime::GuestCall call() { return machine_.call(); }
    runtime::GuestCpuContext& ctx() { return machine_.ctx(); }
    SoundGameLog& log() { return rig_.log(); }
    std::vector<std::uint8_t>& cartridge() { return rig_.cartridge(); }

    // sound_engine_start_without_thread(rate, voices, voices, voices, delay ms, flags), then the
    // ring.
    void start_engine(std::uint32_t voices, std::uint32_t rate = 22050, std::uint16_t delay_ms = 0,
                      std::uint32_t flags = 0x10000);
    // The output ring as the audio thread makes it: `count` buffers, buffer 0 queued.
    void set_up_ring(std::uint32_t count);
    // One call of the audio frame routine after the audio interface moved to buffer `queued`.
    void frame(std::uint32_t queued);
    // Calls of the frame routine that each see the audio interface one buffer further on,
    // so that each renders one block (the first call after the install renders none).
    void advance_frames(int calls);
    // The command list the last call filled (it is submitted by the next call), as bytes.
    std::vector<std::uint8_t> last_rendered_list();
    std::uint32_t last_rendered_count();

    // synth_voice_start with the default envelope, the pitch and gains, then the key-on.
    void start_voice(std::uint32_t n, const VoiceSpec& spec);
    std::uint32_t voice(std::uint32_t n);

    // Writes `bank` into test data memory (samples in RAM, their offsets counted from the data's
    // start) and pushes its group onto the started engine's group stack; fails the test when
    // the engine refuses it.
    test_support::SoundBankLayout load_bank(const test_support::SoundBankSpec& bank);

    // Guest memory for test data, 16-byte aligned, below the engine's allocations.
    std::uint32_t allocate(std::uint32_t bytes);

private:
    test_support::GuestMachine machine_;
    SoundRig rig_;
    std::uint32_t data_next_;
    std::uint32_t queued_ = 0;
};

}  // namespace sound_test
