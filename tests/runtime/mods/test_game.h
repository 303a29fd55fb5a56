#pragma once
// The test game of the mod tests: functions whose MIPS words (built by the cross compiler) lie in
// the synthetic ROM at kTestGameRom and whose native bodies are the test's own, most with a
// reserved entry a jump can be written over. The section table lists them and registers them at
// their addresses. Not hookable: game_plain (listed with size 0), game_twin_a and game_twin_b
// (one native body for both, as identical code is folded) and game_unreserved (a body without
// the reserved entry).
#include <array>
#include <cstdint>
#include <vector>

#include "runtime/base/function_table.h"
#include "tests/support/guest_harness/mips_elf.h"

namespace mods_test {

inline constexpr std::uint32_t kTestGameRom = 0x300000u;
inline constexpr std::uint32_t kTestGameVram = 0x80200000u;

struct TestGameFunction {
    const char* name;
    runtime::RecompiledFunction native;
    bool hookable;
};

// The native bodies: what the MIPS code computes.
void native_game_score(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void native_game_total(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void native_game_bonus(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void native_game_plain(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void native_game_twin(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void native_game_unreserved(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

class TestGame {
public:
    // Lays the code into a synthetic ROM (returned through `rom`) and registers the section.
    TestGame(const test_support::MipsElf& program, std::vector<std::uint8_t>& rom);
    ~TestGame();

    std::uint32_t vram_of(const char* name) const;
    // The first 16 bytes of every native body, and every game address's function.
    struct Snapshot {
        std::vector<std::array<std::uint8_t, 16>> entries;
        std::vector<runtime::RecompiledFunction> functions;
        bool operator==(const Snapshot&) const = default;
    };
    Snapshot snapshot() const;

private:
    std::vector<runtime::RecompiledFunctionEntry> entries_;
    runtime::RecompiledSection section_{};
    std::vector<std::uint32_t> addresses_;
};

}  // namespace mods_test
