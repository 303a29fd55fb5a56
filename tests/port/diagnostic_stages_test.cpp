/*
 * Checks how a stage word given to the program turns into a set of stage levels. One table, keyed
 * by level, says which words set it; the first tests hold parse_stage_word and stage_words against
 * that table. The last test covers the stored levels that stage_levels and stage_at read and
 * set_stage_levels replaces, so there the order of calls matters.
 */
#include "port/diagnostic_stages.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace velkor {
namespace {

using L = StageLevel;

// The ladder as the levels list their words; the code holds it the other way round.
const std::map<StageLevel, std::vector<std::string>>& words_setting_each_level() {
    // The ladder forks after startup_run: "play" sets that level and those before it but neither
    // menu_test nor track_test, while "track-test" sets both and not play. The stage_given row
    // must hold every word, because the tests take their word list from it.
    static const std::map<StageLevel, std::vector<std::string>> table = {
        {L::stage_given,
         {"game-init", "decompress", "game-code", "render-loop", "graphics-task", "framebuffer", "startup-run", "play",
          "menu-test", "track-test"}},
        {L::decompress,
         {"decompress", "game-code", "render-loop", "graphics-task", "framebuffer", "startup-run", "play", "menu-test",
          "track-test"}},
        {L::game_code,
         {"game-code", "render-loop", "graphics-task", "framebuffer", "startup-run", "play", "menu-test",
          "track-test"}},
        {L::render_loop,
         {"render-loop", "graphics-task", "framebuffer", "startup-run", "play", "menu-test", "track-test"}},
        {L::graphics_task, {"graphics-task", "framebuffer", "startup-run", "play", "menu-test", "track-test"}},
        {L::framebuffer, {"framebuffer", "startup-run", "play", "menu-test", "track-test"}},
        {L::startup_run, {"startup-run", "play", "menu-test", "track-test"}},
        {L::menu_test, {"menu-test", "track-test"}},
        {L::track_test, {"track-test"}},
        {L::play, {"play"}},
    };
    return table;
}

TEST(StageWords, EveryWordSetsExactlyItsLevels) {
    const std::vector<std::string> all_words = words_setting_each_level().at(L::stage_given);
    for (const std::string& word : all_words) {
        SCOPED_TRACE(word);
        std::optional<StageLevels> levels = parse_stage_word(word);
        // Ends the test on a refused word, before levels is dereferenced below.
        ASSERT_TRUE(levels.has_value());
        for (const auto& [level, words] : words_setting_each_level()) {
            // Compares both ways, so a level set in excess fails as a missing one does.
            // "framebuffer" is in the rows from stage_given to framebuffer, so six levels are
            // expected and four must be clear.
            bool expected = std::find(words.begin(), words.end(), word) != words.end();
            EXPECT_EQ(levels->has(level), expected) << "level " << static_cast<int>(level);
        }
    }
}

TEST(StageWords, TheTableHoldsTheTenWordsOnce) {
    std::set<std::string> listed;
    for (const StageWord& row : stage_words()) listed.insert(std::string(row.word));
    const std::vector<std::string>& all_words = words_setting_each_level().at(L::stage_given);
    EXPECT_EQ(listed, std::set<std::string>(all_words.begin(), all_words.end()));
    // The set above merges repeats; a word listed twice shows only in this count, as 11 against
    // 10.
    EXPECT_EQ(stage_words().size(), all_words.size());
}

TEST(StageWords, OtherWordsAreRefused) {
    // Near misses: matching is exact in case, spaces and hyphen, and part of a word is not enough.
    for (const char* word : {"", "Play", "PLAY", "play ", " play", "game_init", "menu", "unknown"}) {
        SCOPED_TRACE(word);
        EXPECT_FALSE(parse_stage_word(word).has_value());
    }
}

TEST(StageLevels, NoStageWordSetsNoLevel) {
    // Must come before set_stage_levels, while nothing is stored yet.
    EXPECT_EQ(stage_levels(), StageLevels{});
    for (const auto& [level, words] : words_setting_each_level()) EXPECT_FALSE(stage_at(level));
    set_stage_levels(*parse_stage_word("framebuffer"));
    EXPECT_TRUE(stage_at(L::framebuffer));
    // The next level up stays clear, so the word sets levels up to its own only.
    EXPECT_FALSE(stage_at(L::startup_run));
}

}  // namespace
}  // namespace velkor
