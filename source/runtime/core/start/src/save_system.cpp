// The save system. Games write cartridge save memory in many small DMA transfers, often
// dozens within a few milliseconds; writing the file for each would be slow and would wear the
// disk. The saving thread therefore collects requests until none has come for a short while
// (or 128 have come) and then writes the whole buffer once, through safe replacement so a
// crash never costs the previous save.
#include "runtime/start/save_system.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

#include <concurrentqueue/concurrentqueue.h>  // defines what the semaphore header needs
#include <concurrentqueue/lightweightsemaphore.h>

#include "runtime/base/error_reporting.h"
#include "runtime/base/exit_flag.h"
#include "runtime/base/guest_memory.h"
#include "runtime/base/safe_file.h"
#include "runtime/start/game_registry.h"

namespace runtime {

namespace {

constexpr int kSemaphoreSpins = 10000;
constexpr int kMaximumBatch = 128;
constexpr std::int64_t kIdleWaitMicroseconds = 10'000;
constexpr std::chrono::microseconds kLongestBatchWait{10'000};
constexpr const char* kSaveFolderName = "saves";
constexpr const char* kSaveWriteFailure =
    "Failed to write to the save file. Check your file permissions and whether the save folder has been moved to "
    "Dropbox or similar, as this can cause issues.";

struct SaveState {
    std::mutex mutex;  // the save mutex: buffer and path
    std::vector<std::uint8_t> buffer;
    std::filesystem::path path;
    std::atomic<SaveType> type{SaveType::None};

    moodycamel::LightweightSemaphore write_requests{0, kSemaphoreSpins};
    moodycamel::LightweightSemaphore flush_requests{0, kSemaphoreSpins};
    moodycamel::LightweightSemaphore flush_acknowledgements{0, kSemaphoreSpins};
    std::thread thread;
    std::mutex running_mutex;  // a flush request is made only while the thread will answer it
    bool running = false;
    std::atomic<std::int64_t> batch_window_microseconds{10'000};
    std::atomic<SaveBatchClock> batch_clock{nullptr};
    std::atomic<std::uint64_t> completed_writes{0};
};

SaveState& state() {
    static SaveState instance;
    return instance;
}

std::filesystem::path compose_save_path(const std::string& subfolder, const std::string& name) {
    std::filesystem::path folder = get_data_folder_path() / kSaveFolderName;
    if (!subfolder.empty()) folder /= subfolder;
    return folder / (name + ".bin");
}

// Reads up to the buffer's size; false when the stream did not have all of it.
bool read_into(std::ifstream& file, std::vector<std::uint8_t>& buffer) {
    if (!file) return false;
    file.read(reinterpret_cast<char*>(buffer.data()), static_cast<std::streamsize>(buffer.size()));
    return static_cast<std::size_t>(file.gcount()) == buffer.size();
}

// The save file, or its backup when the file cannot be opened or is shorter than the save
// memory; zeros where neither has data.
void load_save_data() {
    std::lock_guard lock(state().mutex);
    std::filesystem::create_directories(state().path.parent_path());
    std::vector<std::uint8_t>& buffer = state().buffer;
    std::fill(buffer.begin(), buffer.end(), 0);
    if (buffer.empty()) return;
    std::ifstream file = open_input_file(state().path);
    if (read_into(file, buffer)) return;
    std::vector<std::uint8_t> backup(buffer.size(), 0);
    std::ifstream backup_file = open_backup_input_file(state().path);
    if (read_into(backup_file, backup)) buffer = std::move(backup);
}

bool write_save_file() {
    std::vector<std::uint8_t> snapshot;
    std::filesystem::path path;
    {
        std::lock_guard lock(state().mutex);
        snapshot = state().buffer;
        path = state().path;
    }
    return write_output_file(path, snapshot) && finalize_output_file(path);
}

std::chrono::steady_clock::time_point batch_clock_now() {
    SaveBatchClock clock = state().batch_clock.load();
    return clock != nullptr ? clock() : std::chrono::steady_clock::now();
}

// Takes one request if one comes before the window has passed on the batch clock. A request
// already made always joins: only waiting for a new one can time out.
bool take_request_within(std::chrono::microseconds window) {
    const std::chrono::steady_clock::time_point deadline = batch_clock_now() + window;
    for (;;) {
        if (state().write_requests.tryWait()) return true;
        const std::chrono::steady_clock::time_point now = batch_clock_now();
        if (now >= deadline) return false;
        const auto wait = std::min(std::chrono::ceil<std::chrono::microseconds>(deadline - now), kLongestBatchWait);
        if (state().write_requests.wait(wait.count())) return true;
    }
}

// Takes further requests until none comes within the batch window or the batch is full.
void collect_batch() {
    const std::chrono::microseconds window(state().batch_window_microseconds.load());
    for (int taken = 1; taken < kMaximumBatch; ++taken) {
        if (!take_request_within(window)) return;
    }
}

bool has_save_memory() {
    std::lock_guard lock(state().mutex);
    return !state().buffer.empty();
}

void write_batch() {
    collect_batch();
    if (!has_save_memory()) return;  // a game without save memory has nothing to write
    if (write_save_file()) {
        state().completed_writes.fetch_add(1);
    } else {
        show_error_message(kSaveWriteFailure);
    }
}

// A flush is answered after every request signalled before it has been written.
void answer_flush_request() {
    if (state().write_requests.tryWait()) write_batch();
    state().flush_acknowledgements.signal();
}

void saving_thread() {
    while (!exit_requested()) {
        if (state().write_requests.wait(kIdleWaitMicroseconds)) write_batch();
        if (state().flush_requests.tryWait()) answer_flush_request();
    }
    // A write made just before the exit is still saved, and every flush asked for meanwhile
    // is answered so no caller waits for ever.
    if (state().write_requests.tryWait()) write_batch();
    std::lock_guard lock(state().running_mutex);
    state().running = false;
    while (state().flush_requests.tryWait()) state().flush_acknowledgements.signal();
}

}  // namespace

std::uint32_t save_buffer_size(SaveType type) {
    switch (type) {
        case SaveType::Eeprom4k:
            return 512;
        case SaveType::Eeprom16k:
            return 2048;
        case SaveType::Sram:
            return 32768;
        case SaveType::Flashram:
        case SaveType::AllowAll:
            return 131072;
        case SaveType::None:
            break;
    }
    return 0;
}

void set_save_type(SaveType type) { state().type.store(type); }
SaveType save_type() { return state().type.load(); }

void start_save_system(std::uint8_t* rdram, const std::string& game_id) {
    (void)rdram;
    if (state().thread.joinable()) {
        show_error_message("The save system was started twice.");
        fatal_exit(__FILE__, __LINE__, "start_save_system", 1);
    }
    {
        std::lock_guard lock(state().mutex);
        state().path = compose_save_path("", game_id);
        state().buffer.assign(save_buffer_size(save_type()), 0);
    }
    load_save_data();
    std::lock_guard lock(state().running_mutex);
    state().running = true;
    state().thread = std::thread(saving_thread);
}

void stop_save_system() {
    if (state().thread.joinable()) state().thread.join();
}

void change_save_file(const std::string& subfolder, const std::string& name) {
    flush_save_file();
    {
        std::lock_guard lock(state().mutex);
        state().path = compose_save_path(subfolder, name);
    }
    load_save_data();
}

std::filesystem::path get_save_file_path() {
    std::lock_guard lock(state().mutex);
    return state().path;
}

void read_save_memory(std::uint8_t* rdram, std::uint32_t guest_address, std::uint32_t offset, std::uint32_t length) {
    std::lock_guard lock(state().mutex);
    copy_to_guest_zero_padded(rdram, guest_address, state().buffer, offset, length);
}

void write_save_memory(const std::uint8_t* rdram, std::uint32_t guest_address, std::uint32_t offset,
                       std::uint32_t length) {
    std::lock_guard lock(state().mutex);
    std::vector<std::uint8_t>& buffer = state().buffer;
    std::uint32_t available = offset < buffer.size() ? static_cast<std::uint32_t>(buffer.size()) - offset : 0;
    std::uint32_t copied = std::min(available, length);
    if (copied != 0) copy_from_guest(rdram, guest_address, buffer.data() + offset, copied);
}

void signal_save_write_request() { state().write_requests.signal(); }

void flush_save_file() {
    {
        std::lock_guard lock(state().running_mutex);
        if (!state().running) return;
        state().flush_requests.signal();
    }
    state().flush_acknowledgements.wait();
}

std::uint64_t completed_save_writes() { return state().completed_writes.load(); }

void set_save_batch_window(std::chrono::microseconds window) {
    state().batch_window_microseconds.store(window.count());
}

void set_save_batch_clock(SaveBatchClock clock) { state().batch_clock.store(clock); }

}  // namespace runtime
