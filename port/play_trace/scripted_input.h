#pragma once
// Scripted input: a test harness writes lines "serial buttons x y duration [port]" into the file
// named by VELKOR_NATIVE_INPUT; each new serial of a port presses the buttons and holds the stick
// on that port (0 when the line names none, or 1) for `duration` milliseconds. A lockstep run
// (see lockstep_run.h) also takes presses keyed to the frame, "retrace R N buttons x y [port]"
// (held from retrace R for N retraces), "until R", the last retrace it may run before the file
// says more, and "shot R FILE", the window's picture once retrace R's frame is presented.
#include <array>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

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
    // Set once a well-formed line of the file has named the port: from then on the port has a
    // controller for the rest of the run, so a harness can play a second player without a device.
    std::atomic<bool> named{false};

    // A press is active strictly before its expiry; a duration of 0 never shows.
    bool active(std::uint64_t now_ms) const { return now_ms < expiry_ms.load(); }
};

// The ports a scripted-input file can drive: port 0 and port 1, one press state each.
inline constexpr int kScriptedPorts = 2;
using ScriptedInputStates = std::array<ScriptedInputState, kScriptedPorts>;

// The process-wide states that the play trace merges into each controller read.
ScriptedInputStates& scripted_input_states();

// The time base of presses and their expiry: milliseconds of the monotonic clock, or of the
// lockstep clock in a lockstep run.
std::uint64_t scripted_input_now_ms();

struct ScriptedPress {
    std::uint64_t serial = 0;
    unsigned buttons = 0;
    float x = 0.0f;
    float y = 0.0f;
    unsigned duration_ms = 0;
    int port = 0;
};

// One line of a scripted-input file: its five values and an optional port (0 or 1); nothing
// unless all five are there, the port is one of the two and nothing else follows.
std::optional<ScriptedPress> parse_scripted_press(const std::string& line);

// One pass over the scripted-input file: for each port, the first well-formed line naming it
// marks the port named and, when its serial is not yet applied to that port, is applied. A
// malformed line, or a later line of a port already named, changes nothing. A pass never blocks:
// a path that is not a regular file is refused, with one record until the path changes or
// becomes readable.
class ScriptedInputReader {
public:
    ScriptedInputReader(ScriptedInputStates& states, RecordSink records);

    // Returns whether a new press was applied to any port.
    bool poll(const std::filesystem::path& file, std::uint64_t now_ms);
    // The same pass over a file's content the caller has read.
    bool take(const std::string& content, std::uint64_t now_ms);

private:
    void apply(const ScriptedPress& press, std::uint64_t now_ms);
    void refuse_once(const std::filesystem::path& file);

    ScriptedInputStates& states_;
    RecordSink records_;
    std::array<std::optional<std::uint64_t>, kScriptedPorts> last_serial_;
    std::optional<std::filesystem::path> refused_;
};

// A press keyed to the frame: held from retrace `retrace` for `retraces` retraces on `port`.
struct FramedPress {
    std::uint64_t retrace = 0;
    unsigned retraces = 0;
    unsigned buttons = 0;
    float x = 0.0f;
    float y = 0.0f;
    int port = 0;
};

// "retrace R N buttons x y [port]", nothing else on the line; nothing when it is not one.
std::optional<FramedPress> parse_framed_press(const std::string& line);
// "until R", nothing else on the line; nothing when it is not one.
std::optional<std::uint64_t> parse_run_until(const std::string& line);

// A request for the window's picture once retrace `retrace`'s frame is presented, written to
// `file` as a PNG.
struct ShotRequest {
    std::uint64_t retrace = 0;
    std::filesystem::path file;
    bool operator==(const ShotRequest&) const = default;
};

// "shot R FILE" with FILE an absolute path (without blanks, which end it), nothing else on the
// line; nothing when it is not one.
std::optional<ShotRequest> parse_shot_request(const std::string& line);

// The frame-keyed lines of a scripted-input file, for lockstep runs. Every press a pass reads is
// kept until its retrace comes, so a harness may leave a press out of the file once the run has
// gone past the retrace it held at; a press for a retrace already begun cannot be taken any more
// and is refused with a record. A press names its port, which has a controller from then on. The
// largest "until" read bounds the run. A shot request is kept alike until the run takes it; one
// for a retrace before the one begun last (whose frame the window no longer shows) is refused
// with a record.
class FramedScript {
public:
    FramedScript(ScriptedInputStates& states, RecordSink records);

    void poll(const std::filesystem::path& file);
    // The same pass over a file's content the caller has read.
    void take(const std::string& content);
    // The last retrace the run may begin, or nothing when no line has said (the run is free).
    std::optional<std::uint64_t> run_until() const { return run_until_; }
    // Starts the presses kept for `retrace`, each held until `ms_at(retrace + N)` milliseconds;
    // from then on a press for `retrace` or before is refused. A port with two presses for one
    // retrace takes the one read last.
    void start_presses(std::uint64_t retrace, const std::function<std::uint64_t(std::uint64_t)>& ms_at);
    // The shot requests kept for `presented` or before (in the order read), which are no longer
    // kept.
    std::vector<ShotRequest> take_shots(std::uint64_t presented);

private:
    void keep(const FramedPress& press);
    void keep(const ShotRequest& shot);

    ScriptedInputStates& states_;
    RecordSink records_;
    std::vector<FramedPress> read_;  // every press any pass has read
    std::vector<FramedPress> kept_;
    std::vector<ShotRequest> kept_shots_;
    std::optional<std::uint64_t> run_until_;
    std::optional<std::uint64_t> begun_;  // the last retrace whose presses were started
    std::string last_content_;
};

// The longest scripted-input file a lockstep run reads: a harness writes the frame-keyed presses
// it has added since the run last held.
inline constexpr std::size_t kLongestFramedScript = 65536;

// The file named by VELKOR_NATIVE_INPUT now, or nothing when the variable is unset.
std::optional<std::filesystem::path> scripted_input_file_from_environment();

// The thread that polls the file every 20 ms until it is stopped. Its first pass is made before
// the constructor returns, so the ports a file names when the program starts already have their
// controllers when the game first asks which controllers are there.
class ScriptedInputThread {
public:
    using FileLocator = std::function<std::optional<std::filesystem::path>()>;
    using Clock = std::function<std::uint64_t()>;

    ScriptedInputThread(ScriptedInputStates& states, FileLocator locate, Clock now_ms, RecordSink records);

    void request_stop_and_join() { thread_.request_stop_and_join(); }

private:
    bool poll_once();

    ScriptedInputReader reader_;
    FileLocator locate_;
    Clock now_ms_;
    [[maybe_unused]] bool first_pass_applied_;  // the pass made before the thread starts
    PeriodicThread thread_;                     // last: stopped and joined before the state it polls with goes
};

}  // namespace velkor
