#pragma once
// Scripted input: a test harness writes one line "serial buttons x y duration" into the file
// named by VELKOR_NATIVE_INPUT; each new serial presses the buttons and holds the stick on
// port 0 for `duration` milliseconds.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <istream>
#include <optional>

#include "port/diagnostic_record.h"
#include "port/periodic_thread.h"

namespace velkor {

// Shared between the scripted-input thread (writer) and the guest thread polling the
// controllers (reader); each value is atomic on its own.
struct ScriptedInputState {
    std::atomic<std::uint16_t> buttons{0};
    std::atomic<float> x{0.0f};
    std::atomic<float> y{0.0f};
    std::atomic<std::uint64_t> expiry_ms{0};

    // A press is active strictly before its expiry; a duration of 0 never shows.
    bool active(std::uint64_t now_ms) const { return now_ms < expiry_ms.load(); }
};

// The process-wide state that the native-input layer reads.
ScriptedInputState& scripted_input_state();

// The time base of presses and their expiry: milliseconds of the monotonic clock.
std::uint64_t scripted_input_now_ms();

struct ScriptedPress {
    std::uint64_t serial = 0;
    unsigned buttons = 0;
    float x = 0.0f;
    float y = 0.0f;
    unsigned duration_ms = 0;
};

// The five values of a scripted-input file; nothing unless all five are there.
std::optional<ScriptedPress> parse_scripted_press(std::istream& text);

// One pass over the scripted-input file: a press with a serial not yet applied is applied.
// A pass never blocks: a path that is not a regular file is refused, with one record until
// the path changes or becomes readable.
class ScriptedInputReader {
public:
    ScriptedInputReader(ScriptedInputState& state, RecordSink records);

    // Returns whether a new press was applied.
    bool poll(const std::filesystem::path& file, std::uint64_t now_ms);

private:
    void refuse_once(const std::filesystem::path& file);

    ScriptedInputState& state_;
    RecordSink records_;
    std::optional<std::uint64_t> last_serial_;
    std::optional<std::filesystem::path> refused_;
};

// The file named by VELKOR_NATIVE_INPUT now, or nothing when the variable is unset.
std::optional<std::filesystem::path> scripted_input_file_from_environment();

// The thread that polls the file every 20 ms until it is stopped.
class ScriptedInputThread {
public:
    using FileLocator = std::function<std::optional<std::filesystem::path>()>;
    using Clock = std::function<std::uint64_t()>;

    ScriptedInputThread(ScriptedInputState& state, FileLocator locate, Clock now_ms, RecordSink records);

    void request_stop_and_join() { thread_.request_stop_and_join(); }

private:
    void poll_once();

    ScriptedInputReader reader_;
    FileLocator locate_;
    Clock now_ms_;
    PeriodicThread thread_;  // last: stopped and joined before the state it polls with goes
};

}  // namespace velkor
