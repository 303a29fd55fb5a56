// The stage ladder. Each word sets a fixed set of levels; the sets grow along the boot
// (decompress, game code, render loop, ...) up to startup-run, where the ladder branches: "play"
// adds only the play level, "menu-test" the menu-test level, and "track-test" both test levels
// but not play. The table below is the whole definition.
#include "port/diagnostic_stages.h"

#include <array>
#include <atomic>

namespace velkor {

namespace {

using L = StageLevel;

constexpr std::array<StageWord, 10> kStageWords = {{
    {"game-init", {L::stage_given}},
    {"decompress", {L::stage_given, L::decompress}},
    {"game-code", {L::stage_given, L::decompress, L::game_code}},
    {"render-loop", {L::stage_given, L::decompress, L::game_code, L::render_loop}},
    {"graphics-task", {L::stage_given, L::decompress, L::game_code, L::render_loop, L::graphics_task}},
    {"framebuffer", {L::stage_given, L::decompress, L::game_code, L::render_loop, L::graphics_task, L::framebuffer}},
    {"startup-run",
     {L::stage_given, L::decompress, L::game_code, L::render_loop, L::graphics_task, L::framebuffer, L::startup_run}},
    {"play",
     {L::stage_given, L::decompress, L::game_code, L::render_loop, L::graphics_task, L::framebuffer, L::startup_run,
      L::play}},
    {"menu-test",
     {L::stage_given, L::decompress, L::game_code, L::render_loop, L::graphics_task, L::framebuffer, L::startup_run,
      L::menu_test}},
    {"track-test",
     {L::stage_given, L::decompress, L::game_code, L::render_loop, L::graphics_task, L::framebuffer, L::startup_run,
      L::menu_test, L::track_test}},
}};

std::atomic<StageLevels> g_stage_levels{};

}  // namespace

std::span<const StageWord> stage_words() { return kStageWords; }

std::optional<StageLevels> parse_stage_word(std::string_view word) {
    for (const StageWord& row : kStageWords) {
        if (row.word == word) return row.levels;
    }
    return std::nullopt;
}

void set_stage_levels(StageLevels levels) { g_stage_levels.store(levels); }

StageLevels stage_levels() { return g_stage_levels.load(); }

}  // namespace velkor
