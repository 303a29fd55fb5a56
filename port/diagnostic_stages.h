#pragma once
// Stage words of the game program's command line and the cumulative levels they set. A level
// switches part of the port on and moves a diagnostic stop point further out; "play" is what the
// launcher passes.
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string_view>

namespace velkor {

enum class StageLevel : std::uint8_t {
    stage_given,
    decompress,
    game_code,
    render_loop,
    graphics_task,
    framebuffer,
    startup_run,
    menu_test,
    track_test,
    play,
};

// A set of levels. Without a stage word no level is set.
class StageLevels {
public:
    constexpr StageLevels() = default;
    constexpr StageLevels(std::initializer_list<StageLevel> levels) {
        for (StageLevel level : levels) bits_ |= bit(level);
    }
    constexpr bool has(StageLevel level) const { return (bits_ & bit(level)) != 0; }
    constexpr bool operator==(const StageLevels&) const = default;

private:
    static constexpr std::uint16_t bit(StageLevel level) {
        return static_cast<std::uint16_t>(1u << static_cast<unsigned>(level));
    }
    std::uint16_t bits_ = 0;
};

struct StageWord {
    std::string_view word;
    StageLevels levels;
};

// Every accepted word with the levels it sets.
std::span<const StageWord> stage_words();

// The levels of `word`; nothing for a word that is not a stage word.
std::optional<StageLevels> parse_stage_word(std::string_view word);

// The levels of this run, set once by the entry before any thread that reads them starts.
void set_stage_levels(StageLevels levels);
StageLevels stage_levels();
inline bool stage_at(StageLevel level) { return stage_levels().has(level); }

}  // namespace velkor
