// The audio task's flow, the reference of the audio programs the tests run. A task's data is data_size consecutive frames of 2576 bytes:
// a 16-byte header and up to 32 records of 80 bytes, the last record being the first whose
// word at offset 68 (the guest address that receives the frame's 768-byte stereo output) is
// not 0. Per frame the flow reads the header (and, for the task's first frame, the 408-byte
// state block from P + 256), reads the optional 72-byte delay block, walks the records through
// the two record buffers, gathers one 8-byte result entry per record (written to P in batches
// of 16), writes the delay line's new block back, and builds the output: the two mix buses
// scaled by the two volumes at the start of the state block, interleaved left/right. After the
// last frame the state block goes back to P + 256 of that frame's header.
//
// The result counter starts at 0 with each frame, so a frame's entries land in the 256 bytes
// from P on. The delay line's read distance belongs to the per-record processing, which asks
// for the read through read_circular_samples; how the read is addressed and split, and the
// write-back of DMEM 0xD60, belong to the flow.
//
// Bounds the game's data cannot break: a walk stops after a frame's 32nd record (a frame holds
// no more) and abandons the task when none of them was the last; every transfer is at most
// 4 KiB; a task of 0 frames does nothing.
#include "tests/NativeRsp/audio_flow_reference.h"

#include <algorithm>
#include <cstdio>

#include "NativeRsp/vector_unit.h"

namespace rsp_test {

using namespace rsp;

namespace {

using namespace audio_dmem;

constexpr std::uint32_t kResultBatchBytes = kResultBatchEntries * kResultEntryBytes;
constexpr std::uint32_t kOutputGroups = kFrameSamples / kVectorLanes;
constexpr std::uint32_t kSampleBytes = 2;

// Registers the output stage uses.
constexpr unsigned kLeftRegister = 0;
constexpr unsigned kRightRegister = 1;
constexpr unsigned kVolumeRegister = 2;
constexpr unsigned kSelectElement0 = 8;  // broadcast element 0
constexpr unsigned kSelectElement1 = 9;  // broadcast element 1

std::uint16_t clamp_to_s16(std::int32_t value) {
    return static_cast<std::uint16_t>(static_cast<std::int16_t>(std::clamp(value, -32768, 32767)));
}

// The delay line named by the block at DMEM 0x600: its guest address, its length in samples
// and the frame's position in it. Positions and distances are taken modulo the length, which
// leaves every valid value as it is; a line shorter than a block is not used.
struct CircularBuffer {
    std::uint32_t address;
    std::uint32_t length;
    std::uint32_t position;

    static CircularBuffer of_frame(const Dmem& dmem) {
        CircularBuffer buffer{dmem.u32(kDelayBlock), dmem.u32(kDelayBlock + 4), 0};
        if (buffer.usable()) {
            std::uint64_t position = std::uint64_t{dmem.u16(kFrameHeader + kHeaderDelayPosition)} * kFrameSamples;
            buffer.position = static_cast<std::uint32_t>(position % buffer.length);
        }
        return buffer;
    }
    bool usable() const { return length >= kFrameSamples; }
    std::uint32_t sample_address(std::uint32_t sample) const { return address + sample * kSampleBytes; }
    // Samples from `start` to the line's end, at most one block.
    std::uint32_t run_from(std::uint32_t start) const { return std::min(kFrameSamples, length - start); }
};

void write_circular_samples(std::uint8_t* rdram, const Dmem& dmem) {
    CircularBuffer buffer = CircularBuffer::of_frame(dmem);
    if (!buffer.usable()) return;
    std::uint32_t first = buffer.run_from(buffer.position);
    rsp_dma_write(dmem, rdram, kCircularWrite, buffer.sample_address(buffer.position), first * kSampleBytes - 1);
    if (first == kFrameSamples) return;
    rsp_dma_write(dmem, rdram, kCircularWrite + first * kSampleBytes, buffer.address,
                  (kFrameSamples - first) * kSampleBytes - 1);
}

class AudioTaskRun {
public:
    AudioTaskRun(std::uint8_t* rdram, Dmem& dmem, AudioRecordProcessor process)
        : rdram_(rdram), dmem_(dmem), process_(process) {}

    runtime::RspExitReason run() {
        std::uint32_t frame = dmem_.u32(kTaskDataPointer);
        std::uint32_t frames = dmem_.u32(kTaskDataSize);
        if (frames == 0) return runtime::kRspTaskComplete;
        for (std::uint32_t left = frames; left > 0; --left, frame += kFrameBytes) {
            read_frame_header(frame, left == frames);
            std::uint32_t output = walk_records(frame);
            if (output == 0) return kAudioExitFrameWithoutEnd;
            write_result_entries();
            if (delay_block() != 0) write_circular_samples(rdram_, dmem_);
            write_frame_output(output);
        }
        rsp_dma_write(dmem_, rdram_, kStateBlock, persistent_area() + kStateBlockOffset, kStateBlockBytes - 1);
        return runtime::kRspTaskComplete;
    }

private:
    std::uint32_t persistent_area() const { return dmem_.u32(kFrameHeader + kHeaderPersistentArea); }
    std::uint32_t delay_block() const { return dmem_.u32(kFrameHeader + kHeaderDelayBlock); }

    void read_frame_header(std::uint32_t frame, bool first_frame) {
        rsp_dma_read(dmem_, rdram_, kFrameHeader, frame, kFrameHeaderBytes - 1);
        if (first_frame) {
            rsp_dma_read(dmem_, rdram_, kStateBlock, persistent_area() + kStateBlockOffset, kStateBlockBytes - 1);
        }
    }

    // Returns the frame's output address, or 0 when none of its 32 records ended it.
    std::uint32_t walk_records(std::uint32_t frame) {
        dmem_.write_u32(kFrameAddress, frame);
        bool delay = delay_block() != 0;
        if (delay) rsp_dma_read(dmem_, rdram_, kDelayBlock, delay_block(), kDelayBlockBytes - 1);
        dmem_.write_u8(kResultCount, 0);
        for (std::uint32_t index = 0; index < kRecordsPerFrame; ++index) {
            std::uint32_t buffer = index % 2 == 0 ? kRecordBufferA : kRecordBufferB;
            rsp_dma_read(dmem_, rdram_, buffer, frame + kFrameHeaderBytes + index * kRecordBytes, kRecordBytes - 1);
            // Read before the processing, which may use the buffer as it likes.
            std::uint32_t output = dmem_.u32(buffer + kRecordOutputWord);
            AudioRecordStep step{rdram_, dmem_, vector_, buffer, index, output != 0, delay, {}};
            process_(step);
            add_result_entry(step.result);
            if (output != 0) return output;
        }
        std::fprintf(stderr, "velkor_audio_rsp: the frame at 0x%08X ends none of its %u records; task abandoned\n",
                     frame, kRecordsPerFrame);
        return 0;
    }

    // A full batch is written out when the next entry arrives.
    void add_result_entry(const std::array<std::uint8_t, kResultEntryBytes>& entry) {
        std::uint32_t count = dmem_.u8(kResultCount);
        if (count != 0 && count % kResultBatchEntries == 0) {
            std::uint32_t batch = count / kResultBatchEntries - 1;
            rsp_dma_write(dmem_, rdram_, kResultEntries, persistent_area() + batch * kResultBatchBytes,
                          kResultBatchBytes - 1);
        }
        std::uint32_t slot = kResultEntries + (count % kResultBatchEntries) * kResultEntryBytes;
        for (std::uint32_t i = 0; i < kResultEntryBytes; ++i) dmem_.write_u8(slot + i, entry[i]);
        dmem_.write_u8(kResultCount, static_cast<std::uint8_t>(count + 1));
    }

    void write_result_entries() {
        std::uint32_t count = dmem_.u8(kResultCount);
        if (count == 0) return;
        std::uint32_t gathered = count % kResultBatchEntries == 0 ? kResultBatchEntries : count % kResultBatchEntries;
        std::uint32_t batch = (count - 1) / kResultBatchEntries;
        rsp_dma_write(dmem_, rdram_, kResultEntries, persistent_area() + batch * kResultBatchBytes,
                      gathered * kResultEntryBytes - 1);
    }

    // Both buses scaled by their volume (VMULF, so 0x7FFF is just below unity), then one
    // sample of each per stereo frame, 24 groups of eight frames.
    void write_frame_output(std::uint32_t output) {
        const VectorOps& ops = vector_ops();
        vector_.vr[kVolumeRegister][0] = clamp_to_s16(dmem_.s32(kStateBlock));
        vector_.vr[kVolumeRegister][1] = clamp_to_s16(dmem_.s32(kStateBlock + 4));
        for (std::uint32_t group = 0; group < kOutputGroups; ++group) {
            std::uint32_t offset = group * kVectorLanes * kSampleBytes;
            load_vector_line(vector_, dmem_, kLeftRegister, kMixBus0 + offset, 0);
            load_vector_line(vector_, dmem_, kRightRegister, kMixBus1 + offset, 0);
            ops.vmulf(vector_, kLeftRegister, kLeftRegister, kVolumeRegister, kSelectElement0);
            ops.vmulf(vector_, kRightRegister, kRightRegister, kVolumeRegister, kSelectElement1);
            std::uint32_t frames = kFrameOutput + 2 * offset;
            for (unsigned lane = 0; lane < kVectorLanes; ++lane) {
                dmem_.write_u16(frames + lane * 4, vector_.vr[kLeftRegister][lane]);
                dmem_.write_u16(frames + lane * 4 + 2, vector_.vr[kRightRegister][lane]);
            }
        }
        rsp_dma_write(dmem_, rdram_, kFrameOutput, output, kFrameOutputBytes - 1);
    }

    std::uint8_t* rdram_;
    Dmem& dmem_;
    AudioRecordProcessor process_;
    VectorState vector_{};
};

}  // namespace

void read_circular_samples(const std::uint8_t* rdram, Dmem& dmem, std::uint32_t distance) {
    CircularBuffer buffer = CircularBuffer::of_frame(dmem);
    if (!buffer.usable()) {
        dmem.fill_zero(kCircularRead, kFrameSamples * kSampleBytes);
        return;
    }
    std::uint32_t behind = distance % buffer.length;
    std::uint32_t start =
        buffer.position >= behind ? buffer.position - behind : buffer.position + buffer.length - behind;
    std::uint32_t first = buffer.run_from(start);
    rsp_dma_read(dmem, rdram, kCircularRead, buffer.sample_address(start), first * kSampleBytes - 1);
    if (first == kFrameSamples) return;
    rsp_dma_read(dmem, rdram, kCircularRead + first * kSampleBytes, buffer.address,
                 (kFrameSamples - first) * kSampleBytes - 1);
}

runtime::RspExitReason run_audio_task(std::uint8_t* rdram, Dmem& dmem, AudioRecordProcessor process) {
    return AudioTaskRun(rdram, dmem, process).run();
}

}  // namespace rsp_test
