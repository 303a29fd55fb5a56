// One race frame of the four instruments at four views, run by the descriptor table's runner as
// in a race: the clock (3:05 left, so four figures with their shadows), each view's three speed
// digits over their unlit cells with the unit below, each view's gear with its label, and the
// four speed icons placed and published to their sprite slots. The text goes through the real
// text library into the library list, so the figure is what the instruments cost a frame on one
// core; the goal is at most 1 % of a 60 Hz frame.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <stdexcept>
#include <string>

#include "bench/race_hud_machine.h"
#include "bench/support/frame_budget.h"
#include "bench/support/ratio_report.h"
#include "game/core_services/sprite_desc_records.h"
#include "game/core_services/vehicle_records.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/boot_segment_routines.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/ui/text_bank_records.h"
#include "game/world/race_hud_readouts.h"

namespace {

using bench_race_hud::kViews;
using runtime::write_f32;
using runtime::write_u16;
using runtime::write_u32;
using runtime::write_u8;

constexpr std::uint32_t kGear = 0x730;  // s8 of the race record
constexpr std::uint32_t kSeveralViewsGroup = 2;
constexpr float kSecondsLeft = 185.5f;

struct ReadoutsFrame {
    bench_race_hud::RaceHudMachine m{{1, 5, 12}};
    std::uint8_t* rdram = m.rdram();

    ReadoutsFrame() {
        test_support::GuestMachine::register_rows(game::race_hud_readout_rows());
        race();
        places();
        descriptors();
        check_drawn();
    }

    // A timed race (game type 2) with every instrument on, four players at speed in third gear.
    void race() {
        write_u32(rdram, game::g_game_mode.address, 0x400000u);
        write_u32(rdram, game::g_game_type.address, 2);
        write_u8(rdram, game::g_hud_clock_enabled.address, 1);
        write_u8(rdram, game::g_hud_speed_enabled.address, 1);
        write_u8(rdram, game::g_hud_gear_enabled.address, 1);
        write_u8(rdram, game::g_sound_effects_enabled.address, 0);
        write_u32(rdram, game::g_clock_warning_second.address, 30);
        write_u32(rdram, game::g_race_clock_color.address, 0xFFFFFFC0u);
        m.call().f32(kSecondsLeft).call(game::routine::frame_timer_start);
        write_f32(rdram, game::kSpeedFactor, 0.25f);
        write_f32(rdram, game::kSpeedFactorAlt, 0.625f);
        const std::uint32_t messages = m.text(std::string(4 * 240, '\0'));
        write_u32(rdram, game::g_text_bank.address + game::text_bank_index::kMessages, messages);
        write_u32(rdram, messages + 4 * 202, m.text("KM/H"));
        write_u32(rdram, messages + 4 * 203, m.text("MPH"));
        write_u32(rdram, messages + 4 * 204, m.text("GEAR"));
        for (std::uint32_t v = 0; v < game::kVehicleCount; ++v) {
            write_u16(rdram, game::vehicle_race_record(v) + game::race::kVehicleNumber, static_cast<std::uint16_t>(v));
            write_u16(rdram, game::vehicle_record(v) + game::vehicle::kSpeed,
                      static_cast<std::uint16_t>(3000 + 97 * v));
            write_u8(rdram, game::vehicle_race_record(v) + kGear, 3);
        }
    }

    // The quarters' places, as the game's tables hold them for every view count.
    void places() {
        for (std::uint32_t n = 0; n <= kViews; ++n) {
            write_u32(rdram, game::kHudClockPlaces + 8 * n, 160);
            write_u32(rdram, game::kHudClockPlaces + 8 * n + 4, 112);
            for (std::uint32_t i = 0; i < kViews; ++i) {
                const std::uint32_t x = 120 + 160 * (i % 2);
                const std::uint32_t y = 90 + 120 * (i / 2);
                write_u32(rdram, game::kHudSpeedPlaces + 32 * n + 8 * i, x);
                write_u32(rdram, game::kHudSpeedPlaces + 32 * n + 8 * i + 4, y);
                write_u32(rdram, game::kHudGearPlaces + 32 * n + 8 * i, x - 80);
                write_u32(rdram, game::kHudGearPlaces + 32 * n + 8 * i + 4, y);
            }
        }
    }

    // The instruments' group as the HUD's templates make it: three drawing descriptors and an
    // icon per view.
    void descriptors() {
        std::vector<ui_test::Template> templates(3);
        templates[0].update = game::routine::race_clock_draw;
        templates[1].update = game::routine::speed_readout_draw;
        templates[2].update = game::routine::gear_readout_draw;
        for (std::uint32_t v = 0; v < kViews; ++v) {
            ui_test::Template icon;
            icon.w = 12;
            icon.h = 8;
            icon.update = game::routine::speed_icon_sprite_update;
            icon.flags = v | kSeveralViewsGroup << 4;
            templates.push_back(icon);
        }
        m.group(templates);
    }

    // Every instrument draws: the clock's 8 glyphs, each view's 14 speed and 10 gear glyphs, two
    // commands a glyph at least; and each icon shown at its view's speed place.
    void check_drawn() {
        m.open_frame();
        const std::uint32_t mark = m.library_list_mark();
        m.run_descriptors();
        const std::uint32_t commands = m.commands_since(mark);
        m.next_library_list();
        std::fprintf(stderr, "readouts: %u commands, %u descriptors\n", commands, m.live_descriptors());
        if (commands < 2 * (8 + kViews * (14 + 10))) throw std::runtime_error("The instruments drew too little.");
        if (commands > 1500) throw std::runtime_error("The instruments come close to the list's bound.");
        std::uint32_t shown = 0;
        for (std::uint32_t i = 0; i < m.live_descriptors(); ++i) {
            const std::uint32_t d = runtime::mem_u32(rdram, game::g_sprite_desc_table.address + 4 * i);
            if (runtime::mem_u32(rdram, d + game::sprite_desc::kUpdate) == game::routine::speed_icon_sprite_update &&
                runtime::mem_u8(rdram, d + game::sprite_desc::kHidden) == 0) {
                ++shown;
            }
        }
        if (shown != kViews) throw std::runtime_error("The speed icons are not all shown.");
    }

    void frame() {
        m.open_frame();
        m.run_descriptors();
        m.next_library_list();
    }
};

ReadoutsFrame& readouts_frame() {
    static ReadoutsFrame f;
    return f;
}

void BM_ReadoutsFourViews(benchmark::State& state) {
    ReadoutsFrame& f = readouts_frame();
    for (auto _ : state) {
        f.frame();
        benchmark::DoNotOptimize(f.rdram);
    }
}
BENCHMARK(BM_ReadoutsFourViews)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    bench_support::register_frame_budget_60hz(benchmark::kMicrosecond);
    bench_support::RatioReport report;
    report.label = "the four race instruments at four views through the descriptor run / a 60 Hz frame";
    report.ours = "BM_ReadoutsFourViews";
    report.reference = bench_support::kFrameBudget60Hz;
    report.figure = bench_support::Figure::real_time;
    report.goal = 0.01;
    return bench_support::run_with_ratios(argc, argv, {report});
}
