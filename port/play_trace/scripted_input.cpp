// Scripted input lets a test harness drive the game through the real controller callback
// without a device: it rewrites a small text file, and every new serial in it becomes one timed
// press on port 0, or on port 1 for a line that names it, so one file drives two players.
// Re-reading the same serial of a port does nothing, so a harness only has to bump the serial to
// press again; each port keeps its own last serial, so a line left unchanged for one port never
// presses it again while the other port's line changes. Lines are read one by one: a malformed
// line is passed over and never touches the other port's press. The file's path is looked up on
// every pass so that a harness can point the game at a new file while it runs. The file is read
// without ever blocking: a path that is not a regular file (a FIFO, a device) is refused with one
// record, since a read that waited for a writer would hold the thread, and with it the program's
// shutdown, for ever.
#include "port/play_trace/scripted_input.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "platform/monotonic_clock.h"
#include "platform/small_file.h"
#include "runtime/os/lockstep_clock.h"

namespace velkor {

namespace {

constexpr auto kPollInterval = std::chrono::milliseconds(20);
// A scripted-input file holds a short line per port; more is never needed.
constexpr std::size_t kLongestScript = 4096;

// Whether nothing but blanks is left in `text`.
bool at_end(std::istringstream& text) { return (text >> std::ws).eof(); }

// A whole number that is not negative (a stream reads "-1" into an unsigned as its largest value).
template <typename Number>
bool read_count(std::istringstream& text, Number& value) {
    text >> std::ws;
    return text.peek() != '-' && static_cast<bool>(text >> value);
}

// An optional port (0 or 1) and nothing after it; false when the rest is anything else.
bool read_port(std::istringstream& text, int& port) {
    if (at_end(text)) return true;
    return text >> port && port >= 0 && port < kScriptedPorts && at_end(text);
}

}  // namespace

ScriptedInputStates& scripted_input_states() {
    static ScriptedInputStates states;
    return states;
}

std::uint64_t scripted_input_now_ms() {
    if (guestos::lockstep_clock() != nullptr) return guestos::elapsed_nanoseconds() / 1'000'000;
    return platform::monotonic_nanoseconds() / 1'000'000;
}

std::optional<ScriptedPress> parse_scripted_press(const std::string& line) {
    std::istringstream text(line);
    ScriptedPress press;
    if (!(text >> press.serial >> press.buttons >> press.x >> press.y >> press.duration_ms)) return std::nullopt;
    if (!read_port(text, press.port)) return std::nullopt;
    return press;
}

std::optional<FramedPress> parse_framed_press(const std::string& line) {
    std::istringstream text(line);
    std::string word;
    FramedPress press;
    if (!(text >> word) || word != "retrace") return std::nullopt;
    if (!read_count(text, press.retrace) || !read_count(text, press.retraces) || !read_count(text, press.buttons) ||
        !(text >> press.x >> press.y))
        return std::nullopt;
    if (!read_port(text, press.port)) return std::nullopt;
    return press;
}

std::optional<std::uint64_t> parse_run_until(const std::string& line) {
    std::istringstream text(line);
    std::string word;
    std::uint64_t retrace = 0;
    if (!(text >> word) || word != "until" || !read_count(text, retrace) || !at_end(text)) return std::nullopt;
    return retrace;
}

std::optional<ShotRequest> parse_shot_request(const std::string& line) {
    std::istringstream text(line);
    std::string word;
    std::string file;
    ShotRequest shot;
    if (!(text >> word) || word != "shot" || !(text >> shot.retrace >> file) || !at_end(text)) return std::nullopt;
    shot.file = file;
    if (!shot.file.is_absolute()) return std::nullopt;
    return shot;
}

FramedScript::FramedScript(ScriptedInputStates& states, RecordSink records)
    : states_(states), records_(std::move(records)) {}

void FramedScript::poll(const std::filesystem::path& file) {
    platform::SmallFileRead read = platform::read_small_file(file, kLongestFramedScript);
    if (read.status == platform::SmallFileStatus::Read) take(read.content);
}

void FramedScript::take(const std::string& content) {
    // A file read before says nothing new: its presses were kept (or begun) then.
    if (content == last_content_) return;
    last_content_ = content;
    std::istringstream text(content);
    for (std::string line; std::getline(text, line);) {
        if (const std::optional<FramedPress> press = parse_framed_press(line)) keep(*press);
        if (const std::optional<ShotRequest> shot = parse_shot_request(line)) keep(*shot);
        if (const std::optional<std::uint64_t> until = parse_run_until(line)) {
            run_until_ = std::max(run_until_.value_or(0), *until);
        }
    }
}

void FramedScript::keep(const FramedPress& press) {
    states_[press.port].named.store(true);
    // A line read before (the file grew, or was written again with it) is the same press.
    const auto same = [&press](const FramedPress& read) {
        return read.retrace == press.retrace && read.port == press.port && read.retraces == press.retraces &&
               read.buttons == press.buttons && read.x == press.x && read.y == press.y;
    };
    if (std::any_of(read_.begin(), read_.end(), same)) return;
    read_.push_back(press);
    if (begun_ && press.retrace <= *begun_) {
        records_(format_record("NATIVE_INPUT_LATE: port=%d retrace=%llu came once retrace %llu had begun\n", press.port,
                               static_cast<unsigned long long>(press.retrace),
                               static_cast<unsigned long long>(*begun_)));
        return;
    }
    kept_.push_back(press);
}

void FramedScript::keep(const ShotRequest& shot) {
    if (std::find(kept_shots_.begin(), kept_shots_.end(), shot) != kept_shots_.end()) return;
    if (begun_ && shot.retrace < *begun_) {
        records_(format_record("LOCKSTEP_SHOT_REFUSED: retrace=%llu file=%s came once retrace %llu had begun\n",
                               static_cast<unsigned long long>(shot.retrace), shot.file.string().c_str(),
                               static_cast<unsigned long long>(*begun_)));
        return;
    }
    kept_shots_.push_back(shot);
}

std::vector<ShotRequest> FramedScript::take_shots(std::uint64_t presented) {
    std::vector<ShotRequest> taken;
    for (const ShotRequest& shot : kept_shots_)
        if (shot.retrace <= presented) taken.push_back(shot);
    std::erase_if(kept_shots_, [presented](const ShotRequest& shot) { return shot.retrace <= presented; });
    return taken;
}

void FramedScript::start_presses(std::uint64_t retrace, const std::function<std::uint64_t(std::uint64_t)>& ms_at) {
    if (begun_ && retrace <= *begun_) return;
    begun_ = retrace;
    for (const FramedPress& press : kept_) {
        if (press.retrace != retrace) continue;
        ScriptedInputState& state = states_[press.port];
        state.buttons.store(static_cast<std::uint16_t>(press.buttons & 0xFFFFu));
        state.x.store(press.x);
        state.y.store(press.y);
        state.expiry_ms.store(ms_at(retrace + press.retraces));
        // Port 0's record names no port, as the wall-clock form's does.
        char port[16] = "";
        if (press.port != 0) std::snprintf(port, sizeof(port), "port=%d ", press.port);
        records_(format_record("NATIVE_INPUT: %sretrace=%llu retraces=%u buttons=%u x=%.2f y=%.2f\n", port,
                               static_cast<unsigned long long>(retrace), press.retraces, press.buttons,
                               static_cast<double>(press.x), static_cast<double>(press.y)));
    }
    std::erase_if(kept_, [retrace](const FramedPress& press) { return press.retrace <= retrace; });
}

ScriptedInputReader::ScriptedInputReader(ScriptedInputStates& states, RecordSink records)
    : states_(states), records_(std::move(records)) {}

bool ScriptedInputReader::poll(const std::filesystem::path& file, std::uint64_t now_ms) {
    platform::SmallFileRead read = platform::read_small_file(file, kLongestScript);
    if (read.status == platform::SmallFileStatus::NotRegularFile) {
        refuse_once(file);
        return false;
    }
    refused_.reset();
    return read.status == platform::SmallFileStatus::Read && take(read.content, now_ms);
}

bool ScriptedInputReader::take(const std::string& content, std::uint64_t now_ms) {
    refused_.reset();
    std::istringstream text(content);
    std::array<bool, kScriptedPorts> named{};
    bool applied = false;
    for (std::string line; std::getline(text, line);) {
        const std::optional<ScriptedPress> press = parse_scripted_press(line);
        if (!press || named[press->port]) continue;
        named[press->port] = true;
        states_[press->port].named.store(true);
        if (press->serial == last_serial_[press->port]) continue;
        apply(*press, now_ms);
        applied = true;
    }
    return applied;
}

void ScriptedInputReader::apply(const ScriptedPress& press, std::uint64_t now_ms) {
    ScriptedInputState& state = states_[press.port];
    state.buttons.store(static_cast<std::uint16_t>(press.buttons & 0xFFFFu));
    state.x.store(press.x);
    state.y.store(press.y);
    state.expiry_ms.store(now_ms + press.duration_ms);
    // Port 0's record keeps the form it had before a second port could be scripted.
    char port[16] = "";
    if (press.port != 0) std::snprintf(port, sizeof(port), "port=%d ", press.port);
    records_(format_record("NATIVE_INPUT: %sserial=%llu buttons=%u x=%.2f y=%.2f duration=%u\n", port,
                           static_cast<unsigned long long>(press.serial), press.buttons, static_cast<double>(press.x),
                           static_cast<double>(press.y), press.duration_ms));
    last_serial_[press.port] = press.serial;
}

void ScriptedInputReader::refuse_once(const std::filesystem::path& file) {
    if (refused_ == file) return;
    records_(format_record("NATIVE_INPUT_REFUSED: %s is not a regular file; scripted input ignores it\n",
                           file.string().c_str()));
    refused_ = file;
}

std::optional<std::filesystem::path> scripted_input_file_from_environment() {
    const char* path = std::getenv("VELKOR_NATIVE_INPUT");
    if (path == nullptr) return std::nullopt;
    return std::filesystem::path(path);
}

ScriptedInputThread::ScriptedInputThread(ScriptedInputStates& states, FileLocator locate, Clock now_ms,
                                         RecordSink records)
    : reader_(states, std::move(records)),
      locate_(std::move(locate)),
      now_ms_(std::move(now_ms)),
      first_pass_applied_(poll_once()),
      thread_(kPollInterval, [this] { poll_once(); }) {}

bool ScriptedInputThread::poll_once() {
    std::optional<std::filesystem::path> file = locate_();
    return file && reader_.poll(*file, now_ms_());
}

}  // namespace velkor
