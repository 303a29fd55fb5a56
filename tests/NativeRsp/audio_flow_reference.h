#pragma once
// The audio task's flow written out in C++, the reference an audio program run on the signal
// processor must match: it walks the task's frames (one 192-sample block each) and their
// 80-byte records, gathers result entries, keeps the state block across tasks, feeds the delay
// line and writes each frame's stereo output over DMEM and the vector unit. What a record does
// to the mix buses is a per-record processing passed in, so that one flow serves as the
// reference of any program.
#include <array>
#include <cstdint>

#include "NativeRsp/dmem.h"
#include "NativeRsp/vector_state.h"
#include "runtime/base/runtime_configuration.h"

namespace rsp_test {

using rsp::Dmem;
using rsp::VectorState;

// DMEM as the audio microcode uses it.
namespace audio_dmem {
inline constexpr std::uint32_t kFrameHeader = 0x250;
inline constexpr std::uint32_t kRecordBufferA = 0x260;
inline constexpr std::uint32_t kRecordBufferB = 0x2B0;
inline constexpr std::uint32_t kMixBus0 = 0x300;
inline constexpr std::uint32_t kMixBus1 = 0x480;
inline constexpr std::uint32_t kFrameOutput = 0x600;
inline constexpr std::uint32_t kDelayBlock = 0x600;  // read there before the output is built
inline constexpr std::uint32_t kCircularRead = 0x7D0;
inline constexpr std::uint32_t kSamplePieces = 0xA00;
inline constexpr std::uint32_t kResultEntries = 0xB40;
inline constexpr std::uint32_t kStateBlock = 0xBC0;
inline constexpr std::uint32_t kResultCount = 0xD58;
inline constexpr std::uint32_t kFrameAddress = 0xD5C;
inline constexpr std::uint32_t kCircularWrite = 0xD60;
inline constexpr std::uint32_t kPredictorTable = 0xEE0;
inline constexpr std::uint32_t kTaskDataPointer = 0xFF0;
inline constexpr std::uint32_t kTaskDataSize = 0xFF4;
}  // namespace audio_dmem

inline constexpr std::uint32_t kFrameSamples = 192;
inline constexpr std::uint32_t kFrameBytes = 2576;
inline constexpr std::uint32_t kFrameHeaderBytes = 16;
inline constexpr std::uint32_t kRecordBytes = 80;
inline constexpr std::uint32_t kRecordsPerFrame = 32;
inline constexpr std::uint32_t kRecordOutputWord = 68;
inline constexpr std::uint32_t kFrameOutputBytes = 768;
inline constexpr std::uint32_t kStateBlockBytes = 408;
inline constexpr std::uint32_t kStateBlockOffset = 256;  // from the persistent area P
inline constexpr std::uint32_t kDelayBlockBytes = 72;
inline constexpr std::uint32_t kResultEntryBytes = 8;
inline constexpr std::uint32_t kResultBatchEntries = 16;
// Header words: +2 the delay position in blocks, +8 the persistent area P, +12 the delay block.
inline constexpr std::uint32_t kHeaderDelayPosition = 2;
inline constexpr std::uint32_t kHeaderPersistentArea = 8;
inline constexpr std::uint32_t kHeaderDelayBlock = 12;

// A frame whose 32 records hold no last one (output word not 0): the task is abandoned.
inline constexpr runtime::RspExitReason kAudioExitFrameWithoutEnd = 4;

// What one record's processing works with. `result` is its 8-byte result entry (guest byte
// order), which the flow gathers and writes to the persistent area.
struct AudioRecordStep {
    std::uint8_t* rdram;
    Dmem& dmem;
    VectorState& vector;
    std::uint32_t record;  // DMEM address of the record (one of the two record buffers)
    std::uint32_t index;   // the record's place in its frame, 0 first
    bool last;             // its output word is not 0: it ends the frame
    bool delay;            // the frame's header names a delay block, now at DMEM 0x600
    std::array<std::uint8_t, kResultEntryBytes> result{};
};
using AudioRecordProcessor = void (*)(AudioRecordStep& step);

// The task whose record and program data are in `dmem`, with `process` as the per-record
// processing. Returns kRspTaskComplete, or kAudioExitFrameWithoutEnd after printing which
// frame had no last record.
runtime::RspExitReason run_audio_task(std::uint8_t* rdram, Dmem& dmem, AudioRecordProcessor process);

// The delay line's read for the current frame: 192 samples that start `distance` samples behind
// the frame's position, into DMEM 0x7D0, in two reads when they pass the line's end.
void read_circular_samples(const std::uint8_t* rdram, Dmem& dmem, std::uint32_t distance);

}  // namespace rsp_test
