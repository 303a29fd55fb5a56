#pragma once
// Small helpers shared by the engine parts that work on engine instances: where instance i
// lives, how many instances sound, and the instance a handle word names.
#include <cstdint>

#include "game/sound/sound_records.h"
#include "game/symbols/boot_segment_globals.h"
#include "runtime/base/guest_memory.h"

namespace game {

inline constexpr std::uint32_t kNoHandle = 0xFFFFFFFFu;

inline std::uint32_t engine_instance(std::uint32_t index) {
    return g_sound_engine_instances.address + SoundEngineInstance::kSize * index;
}

// The voice count, held to the 32 instances that exist.
inline std::uint32_t engine_voice_count(const std::uint8_t* rdram) {
    const std::uint32_t count = runtime::mem_u8(rdram, g_sound_voice_count.address);
    return count < SoundEngineInstance::kCount ? count : SoundEngineInstance::kCount;
}

// The instance a handle word names by its low byte, or 0 when the byte names none.
inline std::uint32_t instance_of_word(std::uint32_t word) {
    const std::uint32_t index = word & 0xFFu;
    return index < SoundEngineInstance::kCount ? engine_instance(index) : 0;
}

// True while the instance named by the word's low byte still carries exactly that word.
inline bool word_is_current(const std::uint8_t* rdram, std::uint32_t word) {
    const std::uint32_t instance = instance_of_word(word);
    return word != kNoHandle && instance != 0 &&
           runtime::mem_u32(rdram, instance + SoundEngineInstance::kHandle) == word;
}

inline std::uint32_t instance_flags(const std::uint8_t* rdram, std::uint32_t instance) {
    return runtime::mem_u32(rdram, instance + SoundEngineInstance::kFlags);
}
inline void set_instance_flags(std::uint8_t* rdram, std::uint32_t instance, std::uint32_t flags) {
    runtime::write_u32(rdram, instance + SoundEngineInstance::kFlags, flags);
}

// 32-bit arithmetic that wraps as the console's does (values come from data).
inline std::int32_t wrap_add(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}
inline std::int32_t wrap_sub(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}
inline std::int32_t wrap_mul(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b));
}

// A chain of instances is at most as long as there are instances; a longer walk is a cycle.
inline constexpr std::uint32_t kChainStepLimit = SoundEngineInstance::kCount;

}  // namespace game
