#pragma once
// The test game of the mod tests: four functions whose MIPS words (built by the cross compiler)
// lie in the synthetic ROM at kTestGameRom and whose native bodies are the test's own, each
// with a reserved entry a jump can be written over. The section table lists them (game_plain
// with size 0: not hookable) and registers them at their addresses.
#include <array>
#include <cstdint>
#include <vector>

#include "runtime/base/function_table.h"
#include "tests/support/mips_elf.h"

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
