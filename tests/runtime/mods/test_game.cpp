// The test game of the mod tests (see test_game.h).
#include "tests/runtime/mods/test_game.h"

#include <cstring>
#include <stdexcept>
#include <string>

#include "runtime/base/guest_calling_convention.h"
#include "tests/support/guest_harness/opaque_function.h"
#include "tests/support/synthetic_game/synthetic_rom.h"

namespace mods_test {

namespace {

std::int32_t a0_of(const runtime::GuestCpuContext* ctx) { return static_cast<std::int32_t>(ctx->r[runtime::kA0]); }
void return_word(runtime::GuestCpuContext* ctx, std::int32_t value) {
    ctx->r[runtime::kV0] = runtime::sign_extend(static_cast<std::uint32_t>(value));
}

const TestGameFunction kFunctions[] = {
    {"game_score", native_game_score, true},           {"game_total", native_game_total, true},
    {"game_bonus", native_game_bonus, true},           {"game_plain", native_game_plain, false},
    {"game_twin_a", native_game_twin, true},           {"game_twin_b", native_game_twin, true},
    {"game_unreserved", native_game_unreserved, true},
};

}  // namespace

[[VELKOR_PATCHABLE_FUNCTION]] void native_game_score(std::uint8_t*, runtime::GuestCpuContext* ctx) {
    return_word(ctx, a0_of(ctx) * 3 + 1);
}

// Calls game_score directly, as translated code calls a function it knows.
[[VELKOR_PATCHABLE_FUNCTION]] void native_game_total(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    const std::int32_t x = a0_of(ctx);
    native_game_score(rdram, ctx);
    const auto first = static_cast<std::int32_t>(ctx->r[runtime::kV0]);
    ctx->r[runtime::kA0] = runtime::sign_extend(static_cast<std::uint32_t>(x + 1));
    native_game_score(rdram, ctx);
    return_word(ctx, first + static_cast<std::int32_t>(ctx->r[runtime::kV0]));
}

[[VELKOR_PATCHABLE_FUNCTION]] void native_game_bonus(std::uint8_t*, runtime::GuestCpuContext* ctx) {
    return_word(ctx, (a0_of(ctx) ^ 0x55) + 7);
}

[[VELKOR_PATCHABLE_FUNCTION]] void native_game_plain(std::uint8_t*, runtime::GuestCpuContext* ctx) {
    return_word(ctx, a0_of(ctx) - 1);
}

[[VELKOR_PATCHABLE_FUNCTION]] void native_game_twin(std::uint8_t*, runtime::GuestCpuContext* ctx) {
    return_word(ctx, a0_of(ctx) + 2);
}

[[VELKOR_OPAQUE_FUNCTION]] void native_game_unreserved(std::uint8_t*, runtime::GuestCpuContext* ctx) {
    return_word(ctx, a0_of(ctx) * 5);
}

TestGame::TestGame(const test_support::MipsElf& program, std::vector<std::uint8_t>& rom) {
    const test_support::ElfSection& text = program.section(".text");
    if (text.address != kTestGameVram) throw std::runtime_error("the test game is linked elsewhere");
    test_support::SyntheticRom image;
    image.place(kTestGameRom, text.bytes);
    rom = image.z64();
    for (const TestGameFunction& function : kFunctions) {
        const test_support::ElfSymbol& symbol = program.symbol(function.name);
        entries_.push_back({function.native, symbol.value - kTestGameVram, function.hookable ? symbol.size : 0});
        addresses_.push_back(symbol.value);
    }
    section_ = {kTestGameRom, kTestGameVram, text.size, entries_.data(), entries_.size(), nullptr, 0, 0};
    runtime::register_section_table(&section_, 1, 1, nullptr, 0);
    runtime::init_section_lookup();
    runtime::register_section_at(0, kTestGameVram);
}

TestGame::~TestGame() { runtime::register_section_table(nullptr, 0, 0, nullptr, 0); }

std::uint32_t TestGame::vram_of(const char* name) const {
    for (std::size_t i = 0; i < std::size(kFunctions); ++i) {
        if (std::string(kFunctions[i].name) == name) return addresses_[i];
    }
    throw std::out_of_range(name);
}

TestGame::Snapshot TestGame::snapshot() const {
    Snapshot snapshot;
    for (const TestGameFunction& function : kFunctions) {
        std::array<std::uint8_t, 16> bytes;
        std::memcpy(bytes.data(), reinterpret_cast<const void*>(function.native), bytes.size());
        snapshot.entries.push_back(bytes);
    }
    for (std::uint32_t address : addresses_) snapshot.functions.push_back(runtime::find_function(address));
    for (std::uint32_t address = 0x81000000u; address < 0x81000400u; address += 4) {
        snapshot.functions.push_back(runtime::find_function(address));
    }
    return snapshot;
}

}  // namespace mods_test
