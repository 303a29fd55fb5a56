// The replay reads the capture's records in order: memory records are written to both machines,
// a task is run on both as soon as its record is read (every line it ran on has come before
// it), and its output records, which the run wrote once the task had returned, find both
// machines as the task left them. A queued buffer takes the program's last output to it.
#include "tests/play/audio_task_replay.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>

#include "NativeRsp/dmem.h"
#include "NativeRsp/reciprocal_tables.h"
#include "NativeRsp/rsp_task.h"
#include "game/sound/sound_records.h"
#include "port/play_trace/audio_task_capture.h"
#include "runtime/base/guest_memory.h"
#include "runtime/base/sp_task.h"
#include "tests/NativeRsp/audio_flow_reference.h"
#include "tests/NativeRsp/synthetic_audio_reference.h"
#include "tests/support/guest_harness/guest_machine.h"

namespace test_support::audio_task_replay {

namespace {

using velkor::AudioTaskRecord;

constexpr std::uint32_t kOutputBytes = game::kSoundOutBufferBytes;
// Drops the top three address bits, so a KSEG0 and a KSEG1 address of the same buffer compare
// equal: 0x80001000 and 0xA0001000 both become 0x00001000.
constexpr std::uint32_t kPhysicalMask = 0x1FFFFFFFu;

// One record of the capture. `bytes` points into the buffer the file was read into and owns
// nothing, so that buffer must outlive the record; `count` leaves out the four bytes of `word`.
struct Record {
    AudioTaskRecord kind;
    std::uint32_t word;
    const std::uint8_t* bytes;
    std::uint32_t count;
};

// A file that cannot be opened reads as empty, which replay_audio_tasks then reports as a capture
// without records.
std::vector<std::uint8_t> file_bytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Copies the word out because a payload of odd length can leave the next record unaligned. The
// caller makes sure that four bytes remain at `at`.
std::uint32_t word_at(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    std::uint32_t word;
    std::memcpy(&word, bytes.data() + at, sizeof(word));
    return word;
}

// The records of `bytes`, or a problem with them.
std::vector<Record> records_in(const std::vector<std::uint8_t>& bytes, std::string& problem) {
    std::vector<Record> records;
    std::size_t at = 0;
    while (at < bytes.size()) {
        // A head is three words: kind, length and the record's own word. The records read before a
        // cut stay in the result.
        if (bytes.size() - at < 12) {
            problem = "the capture ends inside a record's head";
            break;
        }
        const std::uint32_t length = word_at(bytes, at + 4);
        // The length counts the record's word as well as its payload, so less than 4 would make
        // `length - 4` wrap. Comparing with the bytes left, at least 4 here, avoids a sum that
        // could overflow.
        if (length < 4 || bytes.size() - at - 8 < length) {
            problem = "the capture ends inside a record";
            break;
        }
        // For a 768-byte payload the length is 772: the payload starts 12 bytes in, and the next
        // record 780 bytes in.
        records.push_back({static_cast<AudioTaskRecord>(word_at(bytes, at)), word_at(bytes, at + 8),
                           bytes.data() + at + 12, length - 4});
        at += 8 + length;
    }
    return records;
}

// Returns a copy, so tasks replayed later cannot change it. It checks no range; take_output does
// that before calling.
std::vector<std::uint8_t> buffer_at(const std::uint8_t* rdram, std::uint32_t address) {
    const std::uint8_t* from = rdram + (address & kPhysicalMask);
    return {from, from + kOutputBytes};
}

// The reference flow over a DMEM of its own, loaded as run_rsp_task loads the process-wide one.
bool run_reference(std::uint8_t* rdram, std::uint32_t task) {
    // A new DMEM for each task keeps anything an earlier task left there out of the reference's
    // result.
    auto dmem = std::make_unique<rsp::Dmem>();
    for (std::uint32_t i = 0; i < guestos::kTaskRecordSize; i += 4) {
        dmem->write_u32(rsp::kDmemTaskRecord + i, runtime::mem_u32(rdram, task + i));
    }
    // The DMA length is given as one less than the byte count, as the RSP's length registers take
    // it.
    rsp::rsp_dma_read(*dmem, rdram, 0, guestos::read_os_task(rdram, task).ucode_data,
                      rsp::kDmemMicrocodeDataLength - 1);
    return rsp_test::run_audio_task(rdram, *dmem, rsp_test::synthetic_program_record) == runtime::kRspTaskComplete;
}

class Replayer {
public:
    // This setup is process-wide and has to come before the first run_rsp_task.
    Replayer() {
        rsp::init_rsp_reciprocal_tables();
        rsp::set_rsp_microcode_selector(rsp::get_rsp_microcode);
    }

    void take(const Record& record) {
        switch (record.kind) {
            case AudioTaskRecord::memory:
                return write_memory(record);
            case AudioTaskRecord::task:
                return run_task(record.word);
            case AudioTaskRecord::output:
                return take_output(record);
            case AudioTaskRecord::queued:
                return take_queued(record.word);
        }
        // Reached only by a kind outside the enumeration, which the unchecked cast in records_in
        // lets through.
        if (replay_.problem.empty()) replay_.problem = "a record of an unknown kind";
    }

    Replay finish(std::string problem) {
        // A problem met during the replay takes precedence over one from reading the records.
        if (replay_.problem.empty()) replay_.problem = std::move(problem);
        return std::move(replay_);
    }

private:
    void write_memory(const Record& record) {
        // Testing the offset first keeps the subtraction from wrapping; a record that ends exactly
        // at the end of RAM is accepted.
        if (record.word > runtime::kGuestRamSize || runtime::kGuestRamSize - record.word < record.count) {
            replay_.problem = "a memory record past guest RAM";
            return;
        }
        std::memcpy(program_.rdram() + record.word, record.bytes, record.count);
        std::memcpy(reference_.rdram() + record.word, record.bytes, record.count);
    }

    void run_task(std::uint32_t task) {
        ReplayedTask replayed;
        replayed.task = task;
        replayed.program_completed = rsp::run_rsp_task(program_.rdram(), task);
        replayed.reference_completed = run_reference(reference_.rdram(), task);
        replay_.tasks.push_back(std::move(replayed));
    }

    void take_output(const Record& record) {
        if (replay_.tasks.empty() || record.count != kOutputBytes ||
            (record.word & kPhysicalMask) > runtime::kGuestRamSize - kOutputBytes) {
            replay_.problem = "an output record without its task, or of another size";
            return;
        }
        // Output records belong to the latest task. The three lists grow together, so one index
        // names the same frame in each.
        ReplayedTask& task = replay_.tasks.back();
        task.recorded.push_back({record.word, {record.bytes, record.bytes + record.count}});
        task.program.push_back({record.word, buffer_at(program_.rdram(), record.word)});
        task.reference.push_back({record.word, buffer_at(reference_.rdram(), record.word)});
        last_output_[record.word & kPhysicalMask] = task.program.back().bytes;
    }

    void take_queued(std::uint32_t buffer) {
        // Looks up the copy kept by take_output, not the machine's memory.
        const auto written = last_output_.find(buffer & kPhysicalMask);
        const std::vector<std::uint8_t> bytes =
            written != last_output_.end() ? written->second : std::vector<std::uint8_t>(kOutputBytes, 0);
        replay_.queued.insert(replay_.queued.end(), bytes.begin(), bytes.end());
        ++replay_.queued_buffers;
    }

    // Separate memories, so that neither run can read what the other wrote.
    GuestMachine program_;
    GuestMachine reference_;
    std::map<std::uint32_t, std::vector<std::uint8_t>> last_output_;
    Replay replay_;
};

}  // namespace

Replay replay_audio_tasks(const std::filesystem::path& capture) {
    const std::vector<std::uint8_t> bytes = file_bytes(capture);
    std::string problem;
    const std::vector<Record> records = records_in(bytes, problem);
    if (records.empty() && problem.empty()) problem = "the capture holds no record";
    Replayer replayer;
    for (const Record& record : records) replayer.take(record);
    return replayer.finish(problem);
}

std::size_t queued_buffers_in(const std::filesystem::path& capture) {
    const std::vector<std::uint8_t> bytes = file_bytes(capture);
    std::string problem;
    // The problem is ignored here: a capture still being written may end inside a record, and the
    // whole records before that point still count.
    const std::vector<Record> records = records_in(bytes, problem);
    return static_cast<std::size_t>(std::count_if(
        records.begin(), records.end(), [](const Record& record) { return record.kind == AudioTaskRecord::queued; }));
}

}  // namespace test_support::audio_task_replay
