// Scripted input lets a test harness drive the game through the real controller callback
// without a device: it rewrites a small text file, and every new serial in it becomes one timed
// press on port 0. Re-reading the same serial does nothing, so a harness only has to bump the
// serial to press again. The file's path is looked up on every pass so that a harness can
// point the game at a new file while it runs. The file is read without ever blocking: a path
// that is not a regular file (a FIFO, a device) is refused with one record, since a read that
// waited for a writer would hold the thread, and with it the program's shutdown, for ever.
#include "port/scripted_input.h"

#include <chrono>
#include <cstdlib>
#include <sstream>

#include "platform/monotonic_clock.h"
#include "platform/small_file.h"

namespace velkor {

namespace {

constexpr auto kPollInterval = std::chrono::milliseconds(20);
// A scripted-input file holds one short line; more is never needed to find its five values.
constexpr std::size_t kLongestScript = 4096;

}  // namespace

ScriptedInputState& scripted_input_state() {
    static ScriptedInputState state;
    return state;
}

std::uint64_t scripted_input_now_ms() { return platform::monotonic_nanoseconds() / 1'000'000; }

std::optional<ScriptedPress> parse_scripted_press(std::istream& text) {
    ScriptedPress press;
    if (text >> press.serial >> press.buttons >> press.x >> press.y >> press.duration_ms) return press;
    return std::nullopt;
}

ScriptedInputReader::ScriptedInputReader(ScriptedInputState& state, RecordSink records)
    : state_(state), records_(std::move(records)) {}

bool ScriptedInputReader::poll(const std::filesystem::path& file, std::uint64_t now_ms) {
    platform::SmallFileRead read = platform::read_small_file(file, kLongestScript);
    if (read.status == platform::SmallFileStatus::NotRegularFile) {
        refuse_once(file);
        return false;
    }
    refused_.reset();
    if (read.status != platform::SmallFileStatus::Read) return false;
    std::istringstream text(read.content);
    std::optional<ScriptedPress> press = parse_scripted_press(text);
    if (!press || press->serial == last_serial_) return false;

    state_.buttons.store(static_cast<std::uint16_t>(press->buttons & 0xFFFFu));
    state_.x.store(press->x);
    state_.y.store(press->y);
    state_.expiry_ms.store(now_ms + press->duration_ms);
    records_(format_record("NATIVE_INPUT: serial=%llu buttons=%u x=%.2f y=%.2f duration=%u\n",
                           static_cast<unsigned long long>(press->serial), press->buttons,
                           static_cast<double>(press->x), static_cast<double>(press->y), press->duration_ms));
    last_serial_ = press->serial;
    return true;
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

ScriptedInputThread::ScriptedInputThread(ScriptedInputState& state, FileLocator locate, Clock now_ms,
                                         RecordSink records)
    : reader_(state, std::move(records)),
      locate_(std::move(locate)),
      now_ms_(std::move(now_ms)),
      thread_(kPollInterval, [this] { poll_once(); }) {}

void ScriptedInputThread::poll_once() {
    if (std::optional<std::filesystem::path> file = locate_()) reader_.poll(*file, now_ms_());
}

}  // namespace velkor
