// Several tests walk the front end the way a player does, each with runs on one pak file; the
// run, its checks and the presses that reach the save selection are kept here once so that
// every walk presses and judges alike.
#include "tests/play/front_end_walk.h"

#include <gtest/gtest-spi.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <thread>

#include "tests/play/window_session.h"
#include "tests/support/formats/save_data_format.h"

namespace test_support::front_end_walk {

namespace {

// How long of the run's time a walk waits for the pak to hold what it writes. A walk that leaves
// the pak as it was waits all of it, in a lockstep run the same stretch of the game's own time
// on any machine. A paced run's time is the host's, which an overloaded machine gives it slowly:
// its wait (which ends when the pak holds the write) is longer.
constexpr unsigned kPakWriteLimitMs = 20000;
constexpr unsigned kPacedPakWriteLimitMs = 120000;

// Whether `check` reports no failure, its reports kept from the test's.
bool passes_quietly(const std::function<void()>& check) {
    ::testing::TestPartResultArray reports;
    {
        // The reporter stands in only until this block closes, and only for the calling thread; a
        // failure that the check raised on another thread would still reach the test.
        const ::testing::ScopedFakeTestPartResultReporter quiet(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &reports);
        check();
    }
    // A look that reported nothing leaves the array empty and passes. An ASSERT that cut the check
    // short counts just as an EXPECT does.
    for (int i = 0; i < reports.size(); ++i)
        if (reports.GetTestPartResult(i).failed()) return false;
    return true;
}

}  // namespace

// Builds a pak that holds a single note, the game's own, with the save inside it named after the
// player. "VELKORZV" takes 8 of the note name's 16 characters, so the player's name has 8 left.
pak_format::Bytes pak_with_the_games_note(const std::string& player,
                                          const std::function<void(test_support::save_format::SaveImage&)>& change) {
    namespace save_format = test_support::save_format;
    pak_format::Note note;
    note.game_code = kGameCode;
    note.company = kCompany;
    note.extension = pak_format::pak_text<4>("P");
    note.name = pak_format::pak_text<16>("VELKORZV" + player);
    save_format::SaveImage save = save_format::SaveImage::defaults({}, 1);
    std::copy(player.begin(), player.end(), save.bytes().begin() + kSaveName);
    // The caller's change comes before the sealing, so the seals cover it. Changed afterwards, the
    // save would count as damaged and only_note_save would refuse it.
    if (change) change(save);
    save.seal_all();
    note.data.assign(save.bytes().begin(), save.bytes().end());
    pak_format::PakWriter pak;
    pak.add_note(note);
    return pak.bytes();
}

ScriptedStep press(unsigned buttons) { return {"", buttons, kHoldMs, kGapMs, {}}; }

ScriptedStep press_once_on(const std::string& record, unsigned buttons) {
    return {record, buttons, kHoldMs, kScreenSettleMs, {}};
}

// The trailing " frame=" closes the page's name, so "pause menu, entry 1" does not match a record
// of "pause menu, entry 10".
std::string race_page_on(const std::string& page) { return "GUEST_RACE_PAGE: " + page + " frame="; }

ScriptedStep press_on_race_page(const std::string& page, unsigned buttons) {
    return {race_page_on(page), buttons, kRaceHoldMs, kGapMs, {}};
}

ScriptedStep press_once_built(const std::string& page, unsigned buttons) {
    return {race_page_on(page), buttons, kRaceHoldMs, kScreenSettleMs, {}};
}

// Returns a step whose drive is a small state machine, moved on one phase at a time by the calls
// made to it: Right held, nothing, A held, each for its own time. It finishes without a press when
// the race ends first or the question does not come within the limit.
ScriptedStep answering_the_quit_question() {
    // Waiting for the question or the race's end, then right held, let go, and A held.
    enum class Phase { waiting, yes, gap, confirm, done };
    struct Answer {
        Phase phase = Phase::waiting;
        // The clock's zero value marks a drive not called yet. The limit counts from the first
        // call, not from when the step was built, which is before the program starts.
        std::chrono::steady_clock::time_point since{};  // on play_time
    };
    constexpr auto kQuestionLimit = std::chrono::seconds(20);
    // A std::function may be copied; the shared pointer makes such copies go on from one phase and
    // one clock.
    auto answer = std::make_shared<Answer>();
    ScriptedStep step{"", 0, kRaceHoldMs, 0, {}};
    step.drive = [answer, kQuestionLimit](const std::string& output) -> std::optional<HeldControls> {
        const auto now = play_time();
        if (answer->since == std::chrono::steady_clock::time_point{}) answer->since = now;
        const auto after = [&](unsigned ms) { return now - answer->since >= std::chrono::milliseconds(ms); };
        // Each phase is timed from the call that entered it, so calls that come late make a press
        // longer, never shorter.
        const auto next = [&](Phase phase) {
            answer->phase = phase;
            answer->since = now;
        };
        switch (answer->phase) {
            case Phase::waiting: {
                // Only what follows the last "pause menu, entry 7" record counts: the output also
                // holds the mode changes that led into the race, and perhaps an earlier question.
                // With no such record the search covers the whole output.
                const std::size_t quit = output.rfind(race_page_on("pause menu, entry 7"));
                const std::size_t from = quit == std::string::npos ? 0 : quit;
                // Looked at before the question, so that once the mode has changed no Right or A
                // goes to whatever screen comes next.
                if (output.find("GUEST_GAME_MODE: ", from) != std::string::npos) return std::nullopt;
                if (output.find(race_page_on("other page 8"), from) != std::string::npos) {
                    next(Phase::yes);
                    return HeldControls{raw_button::kRight};
                }
                if (now - answer->since >= kQuestionLimit) return std::nullopt;
                return HeldControls{};
            }
            case Phase::yes:
                if (!after(kRaceHoldMs)) return HeldControls{raw_button::kRight};
                next(Phase::gap);
                return HeldControls{};
            case Phase::gap:
                if (!after(kGapMs)) return HeldControls{};
                next(Phase::confirm);
                return HeldControls{raw_button::kA};
            case Phase::confirm:
                if (!after(kRaceHoldMs)) return HeldControls{raw_button::kA};
                next(Phase::done);
                return HeldControls{};
            case Phase::done:
                return std::nullopt;
        }
        // Not reached while the phase is one of those above, each of which returns; it gives the
        // lambda a value on every path.
        return std::nullopt;
    };
    return step;
}

// Appends four steps: Start pauses the race, Up from entry 0 goes round to entry 7, A chooses it,
// and the last answers the question. The two menu presses name the entry they act on, so A is
// meant for entry 7 and not for the one before it.
void quit_the_race(std::vector<ScriptedStep>& steps, const std::string& from) {
    steps.push_back({from, raw_button::kStart, kRaceHoldMs, kRacingMs, {}});
    steps.push_back(press_on_race_page("pause menu, entry 0", raw_button::kUp));
    steps.push_back(press_on_race_page("pause menu, entry 7", raw_button::kA));
    steps.push_back(answering_the_quit_question());
}

// Taps A once a second until `next` appears in the output. The whole output is searched, so a
// record printed before this step began ends it without a tap.
ScriptedStep tapping_a_until(const std::string& on, const std::string& next) {
    ScriptedStep step{on, 0, kHoldMs, kScreenSettleMs, {}};
    step.drive = [next, start = std::optional<std::chrono::steady_clock::time_point>{}](
                     const std::string& output) mutable -> std::optional<HeldControls> {
        if (output.find(next) != std::string::npos) return std::nullopt;
        const auto now = play_time();
        if (!start) start = now;
        // The time since the first call, folded into one second: 2300 ms after it the value is
        // 300, so A is down only if kHoldMs is more than 300. The first tap therefore starts with
        // the first call.
        const auto into = std::chrono::duration_cast<std::chrono::milliseconds>(now - *start).count() % 1000;
        if (into < static_cast<long long>(kHoldMs)) return HeldControls{raw_button::kA};
        return HeldControls{};
    };
    return step;
}

// The third step presses nothing: it gives the save list its time to settle, since the plain
// presses that callers add name no screen of their own.
std::vector<ScriptedStep> to_the_save_list() {
    return {press_once_on(kToTitle, raw_button::kStart), press_once_on(kToMainMenu, raw_button::kStart),
            press_once_on(kToSaves, 0)};
}

std::vector<ScriptedStep> naming_the_note(const std::filesystem::path& pak) {
    namespace raw = raw_button;
    std::vector<ScriptedStep> steps = to_the_save_list();
    for (unsigned buttons :
         {raw::kDown, raw::kDown, raw::kA, raw::kA, raw::kRight, raw::kA, raw::kDown, raw::kA, raw::kStart, raw::kA}) {
        steps.push_back(press(buttons));
    }
    // The path is captured by value because the action runs after this function has returned.
    steps.back().action = [pak] { wait_for_the_note(pak); };
    return steps;
}

// Reads the file afresh at each try. One caught half written fails the checks in only_note_save
// and counts as not there yet. Running out of time is not reported here; the caller has to judge
// the pak.
void wait_for_the_note(const std::filesystem::path& pak) {
    go_on_until(
        [&pak] {
            std::ifstream in(pak, std::ios::binary);
            const pak_format::Bytes bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
            return saved_setting(bytes, 0).has_value();
        },
        kPakWriteLimitMs);
}

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Gives the save only when the pak reads without problems, holds exactly one note and no part of
// the save is damaged. Anything else, an empty file's bytes included, is left to the caller as no
// value.
std::optional<save_format::SaveImage> only_note_save(const pak_format::Bytes& bytes) {
    const pak_format::PakContents contents = pak_format::read_pak(bytes);
    if (!contents.problems.empty() || contents.notes.size() != 1u) return std::nullopt;
    const pak_format::Note& note = contents.notes.front().note;
    // Checked before the copy, which would otherwise read past the end of a short note. Bytes
    // beyond the save's size are ignored.
    if (note.data.size() < save_format::kSaveDataBytes) return std::nullopt;
    save_format::SaveImage save;
    std::copy_n(note.data.begin(), save_format::kSaveDataBytes, save.bytes().begin());
    if (!save.damaged().empty()) return std::nullopt;
    return save;
}

std::optional<int> saved_setting(const pak_format::Bytes& bytes, unsigned n) {
    std::optional<save_format::SaveImage> save = only_note_save(bytes);
    if (!save) return std::nullopt;
    const auto place = save_format::setting_place(n, save_format::TrackGroup::race);
    if (!place) return std::nullopt;
    // The byte is read as signed: 0xFF gives -1, not 255.
    return static_cast<std::int8_t>(save->bytes()[place->offset]);
}

std::vector<std::string> trace_records(const std::string& output, const std::string& tag) {
    std::vector<std::string> records;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        // The tag has to open the line; one further along does not count. The records come back
        // without it, ready for sscanf.
        if (line.rfind(tag, 0) == 0) records.push_back(line.substr(tag.size()));
    }
    return records;
}

std::vector<RaceVehicle> race_vehicles(const std::string& output) {
    std::vector<RaceVehicle> vehicles;
    for (const std::string& record : trace_records(output, "GUEST_RACE_VEHICLE: ")) {
        RaceVehicle v;
        char when[8] = {};
        // %7s leaves room for the terminating zero in `when`. A longer word stops the scan at "
        // vehicle=", so the record is dropped rather than cut.
        const int read = std::sscanf(record.c_str(), "%7s vehicle=%d x=%lf y=%lf z=%lf ground=%u,%u,%u,%u progress=%lf",
                                     when, &v.vehicle, &v.x, &v.y, &v.z, &v.ground[0], &v.ground[1], &v.ground[2],
                                     &v.ground[3], &v.progress);
        // Ten values are one word, the vehicle, three coordinates, four ground numbers and the
        // progress. A record short of any is left out, so there may be fewer vehicles than
        // records.
        if (read != 10) continue;
        v.when = when;
        vehicles.push_back(v);
    }
    return vehicles;
}

std::vector<RaceResult> race_results(const std::string& output) {
    std::vector<RaceResult> results;
    for (const std::string& record : trace_records(output, "GUEST_RACE_RESULT: ")) {
        RaceResult r;
        if (std::sscanf(record.c_str(), "vehicle=%d place=%d laps=%d time=%lf", &r.vehicle, &r.place, &r.laps,
                        &r.time) == 4)
            results.push_back(r);
    }
    return results;
}

// Keeps the race and mode lines in their order as one text that can be compared whole, without the
// DRIVE records that come every racing frame.
std::string race_records(const std::string& output) {
    std::istringstream lines(output);
    std::string records;
    for (std::string line; std::getline(lines, line);)
        if ((line.rfind("GUEST_RACE_", 0) == 0 && line.rfind("GUEST_RACE_DRIVE", 0) != 0) ||
            line.rfind("GUEST_GAME_MODE", 0) == 0)
            records += line + "\n";
    return records;
}

void FrontEndWalkTest::write_pak(const pak_format::Bytes& bytes) {
    // The stream is a temporary, closed at the end of the statement, so the bytes are in the file
    // before a walk starts the program.
    std::ofstream(pak(), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

pak_format::Bytes FrontEndWalkTest::read_pak() const {
    std::ifstream in(pak(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Plays the steps against one run of the program and checks how the run went. The added last step
// waits for `last`, gives the pak time to satisfy `written`, then ends the session. Neither a pak
// that never satisfies it nor a picture that never satisfies `shows` fails here: callers check
// those afterwards.
ProgramRun FrontEndWalkTest::walk(std::vector<ScriptedStep> steps,
                                  const std::function<bool(const pak_format::Bytes&)>& written,
                                  const std::map<std::size_t, std::string>& screenshots, const std::string& last,
                                  const std::function<bool(const std::filesystem::path&)>& shows) {
    const std::filesystem::path input = scratch_ / "input.txt";
    // A button held from power-on stays held for as long as the whole run may take.
    std::ofstream(input) << "0 " << held_from_power_on_ << " 0 0 "
                         << (held_from_power_on_ != 0 ? kWalkTimeLimitSeconds * 1000 : 0) << "\n";
    const WindowSession session(scratch_.path());
    // The indices count the caller's steps, and one out of range throws. A look replaces any
    // action its step already had.
    for (const auto& [index, file] : screenshots) {
        steps.at(index).action = [&session, &shows, path = scratch_ / file] {
            go_on_until(
                [&] {
                    // A picture that does not yet show what is wanted is taken again until the
                    // limit, and the last one stays in the file. A screenshot that could not be
                    // taken is a failure at once and ends the tries.
                    if (session.step_screenshot(path)) return !shows || shows(path);
                    ADD_FAILURE() << path;
                    return true;
                },
                kLookLimitMs);
        };
    }
    steps.push_back({last, 0, 0, kScreenSettleMs, [&] {
                         go_on_until([&] { return written(read_pak()); },
                                     paced_ ? kPacedPakWriteLimitMs : kPakWriteLimitMs);
                         session.end();
                     }});
    // Counted before the steps are moved into the player, with the closing step included.
    const std::size_t count = steps.size();
    const std::filesystem::path output = scratch_ / "stdout.txt";  // where the run's output goes
    std::filesystem::remove(output);                               // not the run before's
    ScriptedPlayer player(output, input, std::move(steps));
    // A paced run's own time is the host's, which an overloaded machine gives it slowly: its own
    // bound is then the backstop's (it ends at its last screen anyway).
    const int bound = paced_ ? kWalkTimeLimitSeconds : std::stoi(run_seconds_);
    const int backstop =
        paced_ ? kWalkTimeLimitSeconds + 60 : std::max(kWalkTimeLimitSeconds, bound * kBoundsPerBackstop);
    ProgramRun result = run({synthetic_rom().string(), profile(), "play"}, session.prefix(display_wrapper()),
                            {{"VELKOR_RUN_SECONDS", std::to_string(bound)},
                             {"VELKOR_VERBOSE_TRACE", "1"},
                             {"VELKOR_CONTROLLER_PAK", pak().string()},
                             {"VELKOR_NATIVE_INPUT", input.string()},
                             {"VELKOR_LOCKSTEP", paced_ ? "0" : "1"}},
                            backstop);
    // The actions refer to this function's locals and arguments, so the player is stopped before
    // any of them goes, and before its count is read.
    player.stop();
    EXPECT_EQ(player.steps_taken(), count) << "still waiting for \"" << player.waiting_for() << "\"\n"
                                           << result.standard_output;
    EXPECT_FALSE(result.timed_out) << result.standard_output << result.standard_error;
    EXPECT_EQ(result.exit_status, 0) << result.standard_output << result.standard_error;
    const std::string all = result.standard_output + result.standard_error;
    EXPECT_FALSE(has(all, "has no translated body")) << all;
    EXPECT_FALSE(has(all, "NATIVE_BOUND_REACHED")) << "the run was not ended once its last screen was on\n" << all;
    EXPECT_FALSE(has(all, "Validation")) << all;
    return result;
}

// Each look's check runs quietly during the walk, to decide whether to take the picture again, and
// once more afterwards with its failures reported. The files need distinct plain names: they are
// the keys by which a picture finds its check.
ProgramRun FrontEndWalkTest::walk_with_looks(std::vector<ScriptedStep> steps, const std::map<std::size_t, Look>& looks,
                                             const std::string& last) {
    std::map<std::size_t, std::string> screenshots;
    std::map<std::string, const Look*> by_file;
    for (const auto& [index, look] : looks) {
        screenshots[index] = look.file;
        by_file[look.file] = &look;
    }
    const auto shows = [&by_file](const std::filesystem::path& file) {
        const Screenshot shot = read_screenshot(file);
        return passes_quietly([&] { by_file.at(file.filename().string())->check(shot); });
    };
    ProgramRun run = walk(
        std::move(steps), [](const pak_format::Bytes&) { return true; }, screenshots, last, shows);
    for (const auto& [index, look] : looks) {
        SCOPED_TRACE(look.file);
        look.check(read_screenshot(scratch_ / look.file));
    }
    return run;
}

// Two runs share one pak file: the first names the note, the second chooses it from the list. Both
// must go through the same modes, and the second must leave every byte as it was.
void FrontEndWalkTest::name_then_choose_again(const PakCheck& holds,
                                              const std::map<std::size_t, std::string>& screenshots) {
    const auto held = [&holds](const pak_format::Bytes& bytes) { return bool(holds(bytes)); };
    const ProgramRun first = walk(naming_the_note(pak()), held, screenshots);
    EXPECT_EQ(mode_changes(first.standard_output), kWalkModes) << first.standard_output;
    const pak_format::Bytes written = read_pak();
    EXPECT_TRUE(holds(written)) << "after the first run";

    std::vector<ScriptedStep> choosing = to_the_save_list();
    for (unsigned buttons : {raw_button::kDown, raw_button::kDown, raw_button::kA}) choosing.push_back(press(buttons));
    const ProgramRun second = walk(choosing, [](const pak_format::Bytes&) { return true; });
    EXPECT_EQ(mode_changes(second.standard_output), kWalkModes) << second.standard_output;
    const pak_format::Bytes kept = read_pak();
    EXPECT_TRUE(holds(kept)) << "after the second run";
    EXPECT_TRUE(kept == written) << "choosing and loading the note changed the pak";
}

}  // namespace test_support::front_end_walk
