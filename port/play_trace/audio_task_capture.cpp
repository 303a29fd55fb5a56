// The audio task capture. A task reads more than its record: its command list, the voices'
// samples in the engine's caches, the state blocks and the delay line, all of them guest RAM the
// game wrote since the last task. Rather than follow every transfer the program makes, the
// capture keeps a copy of guest RAM as the last task found it and writes, before each task, the
// lines that have changed since; a replay that applies them in order starts each task from the
// very memory it ran on. Between two tasks the game changes little besides its command lists and
// the sound it fetched, so the lines written stay few.
//
// The copy is taken on the "SP Task Thread" while the game's threads run on: a line they are
// writing at that moment may be taken half old, half new, and is written again before the next
// task, once it has settled. What a task reads is the game's to leave alone while the task runs.
#include "port/play_trace/audio_task_capture.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <vector>

#include "game/sound/sound_records.h"
#include "port/guest_hooks/boot_checks.h"
#include "runtime/base/guest_memory.h"
#include "runtime/base/sp_task.h"

namespace velkor {

namespace {

constexpr std::uint32_t kRamBytes = runtime::kGuestRamSize;
constexpr std::uint32_t kLine = kAudioTaskCaptureLineBytes;

struct CaptureFile {
    std::mutex mutex;
    std::ofstream stream;
    bool opened = false;
    // Guest RAM as the last task found it.
    std::vector<std::uint8_t> last_seen;
};

CaptureFile& capture_file() {
    static CaptureFile file;
    return file;
}

const char* capture_path() {
    static const char* const path = std::getenv("VELKOR_AUDIO_TASK_CAPTURE");  // read once: every task asks
    return path != nullptr && *path != '\0' ? path : nullptr;
}

// Opens the file on first use; the caller holds the mutex.
std::ofstream& open_stream(CaptureFile& file) {
    if (!file.opened) {
        file.stream.open(capture_path(), std::ios::binary | std::ios::out | std::ios::trunc);
        file.last_seen.assign(kRamBytes, 0);
        file.opened = true;
    }
    return file.stream;
}

void write_word(std::ofstream& stream, std::uint32_t word) {
    stream.write(reinterpret_cast<const char*>(&word), sizeof(word));
}

void write_record(std::ofstream& stream, AudioTaskRecord kind, std::uint32_t word, const std::uint8_t* bytes,
                  std::uint32_t count) {
    write_word(stream, static_cast<std::uint32_t>(kind));
    write_word(stream, static_cast<std::uint32_t>(sizeof(word)) + count);
    write_word(stream, word);
    stream.write(reinterpret_cast<const char*>(bytes), count);
}

bool line_changed(const CaptureFile& file, const std::uint8_t* rdram, std::uint32_t offset) {
    return std::memcmp(file.last_seen.data() + offset, rdram + offset, kLine) != 0;
}

// Every run of changed lines as one memory record, and the copy brought up to date.
void write_changed_memory(CaptureFile& file, const std::uint8_t* rdram) {
    std::uint32_t offset = 0;
    while (offset < kRamBytes) {
        if (!line_changed(file, rdram, offset)) {
            offset += kLine;
            continue;
        }
        const std::uint32_t start = offset;
        while (offset < kRamBytes && line_changed(file, rdram, offset)) offset += kLine;
        std::memcpy(file.last_seen.data() + start, rdram + start, offset - start);
        write_record(file.stream, AudioTaskRecord::memory, start, file.last_seen.data() + start, offset - start);
    }
}

// The output buffer of each frame of the task's command list: the one its last entry names (the
// first whose output word is not 0). A frame without a last entry ends the task there.
std::vector<std::uint32_t> frame_outputs(const std::uint8_t* rdram, std::uint32_t task) {
    const guestos::OSTask record = guestos::read_os_task(rdram, task);
    std::vector<std::uint32_t> outputs;
    if (record.type != guestos::kTaskTypeAudio) return outputs;
    for (std::uint32_t frame = 0; frame < record.data_size; ++frame) {
        const std::uint32_t block = record.data_ptr + frame * game::SoundBlockRecord::kSize;
        if (physical_address(block) > kRamBytes - game::SoundBlockRecord::kSize) break;
        std::uint32_t output = 0;
        for (std::uint32_t entry = 0; entry < game::kSoundMaxVoices && output == 0; ++entry) {
            output = runtime::mem_u32(rdram, block + game::SoundBlockRecord::kEntries +
                                                 entry * game::SoundVoiceEntry::kSize + game::SoundVoiceEntry::kOutput);
        }
        if (output == 0) break;
        outputs.push_back(output);
    }
    return outputs;
}

void write_outputs(CaptureFile& file, const std::uint8_t* rdram, std::uint32_t task) {
    for (std::uint32_t output : frame_outputs(rdram, task)) {
        const std::uint32_t offset = physical_address(output);
        if (offset > kRamBytes - game::kSoundOutBufferBytes) continue;
        write_record(file.stream, AudioTaskRecord::output, output, rdram + offset, game::kSoundOutBufferBytes);
    }
}

bool (*g_product_run_task)(std::uint8_t* rdram, std::uint32_t task) = nullptr;

bool run_and_capture_task(std::uint8_t* rdram, std::uint32_t task) {
    CaptureFile& file = capture_file();
    {
        std::lock_guard lock(file.mutex);
        open_stream(file);
        write_changed_memory(file, rdram);
        write_record(file.stream, AudioTaskRecord::task, task, nullptr, 0);
        file.stream.flush();
    }
    const bool ran = g_product_run_task(rdram, task);
    std::lock_guard lock(file.mutex);
    if (ran) write_outputs(file, rdram, task);
    file.stream.flush();
    return ran;
}

}  // namespace

bool audio_task_capture_requested() { return capture_path() != nullptr; }

runtime::RspCallbacks with_audio_task_capture(runtime::RspCallbacks product) {
    if (!audio_task_capture_requested() || product.run_task == nullptr) return product;
    g_product_run_task = product.run_task;
    product.run_task = run_and_capture_task;
    return product;
}

void capture_audio_buffer_queued(std::uint32_t buffer) {
    if (!audio_task_capture_requested()) return;
    CaptureFile& file = capture_file();
    std::lock_guard lock(file.mutex);
    write_record(open_stream(file), AudioTaskRecord::queued, buffer, nullptr, 0);
    file.stream.flush();
}

}  // namespace velkor
