// The task runner. A task's microcode is native code, so "loading" it means putting the task
// record at the top of DMEM and the microcode's data at the bottom, as the console's boot
// microcode would, and then calling the native routine with the microcode's guest address.
#include "NativeRsp/rsp_task.h"

#include <atomic>
#include <cstdio>

#include "NativeRsp/dmem.h"
#include "NativeRsp/reciprocal_tables.h"
#include "NativeRsp/velkor_audio.h"
#include "runtime/base/sp_task.h"

namespace rsp {

namespace {

constexpr std::uint32_t kPhysicalMask = 0x1FFFFFFFu;

// The game's audio task: its microcode text and data at these physical addresses and sizes.
constexpr std::uint32_t kAudioMicrocode = 0x2A050u;
constexpr std::uint32_t kAudioMicrocodeData = 0x2E210u;
constexpr std::uint32_t kAudioMicrocodeSize = 0x1000u;
constexpr std::uint32_t kAudioMicrocodeDataSize = 0x800u;

std::atomic<runtime::RspMicrocodeSelector> g_selector{nullptr};

void load_task_record(Dmem& dmem, const std::uint8_t* rdram, std::uint32_t task) {
    for (std::uint32_t i = 0; i < guestos::kTaskRecordSize; i += 4) {
        dmem.write_u32(kDmemTaskRecord + i, runtime::mem_u32(rdram, task + i));
    }
}

}  // namespace

runtime::RspMicrocode get_rsp_microcode(const guestos::OSTask& task) {
    bool audio_task = task.type == guestos::kTaskTypeAudio && (task.ucode & kPhysicalMask) == kAudioMicrocode &&
                      (task.ucode_data & kPhysicalMask) == kAudioMicrocodeData &&
                      task.ucode_size == kAudioMicrocodeSize && task.ucode_data_size == kAudioMicrocodeDataSize;
    return audio_task ? velkor_audio_rsp : nullptr;
}

runtime::RspMicrocodeSelector get_rsp_microcode_callback() { return get_rsp_microcode; }

void set_rsp_microcode_selector(runtime::RspMicrocodeSelector selector) { g_selector.store(selector); }

bool run_rsp_task(std::uint8_t* rdram, std::uint32_t task) {
    guestos::OSTask record = guestos::read_os_task(rdram, task);
    runtime::RspMicrocodeSelector selector = g_selector.load();
    runtime::RspMicrocode microcode = selector != nullptr ? selector(record) : nullptr;
    if (microcode == nullptr) {
        std::fprintf(stderr, "No registered RSP ucode for %u (returned `nullptr`)\n", record.type);
        return false;
    }
    Dmem& dmem = rsp_dmem();
    load_task_record(dmem, rdram, task);
    rsp_dma_read(dmem, rdram, 0, record.ucode_data, kDmemMicrocodeDataLength - 1);
    runtime::RspExitReason reason = microcode(rdram, record.ucode);
    if (reason == runtime::kRspTaskComplete) return true;
    std::fprintf(stderr, "RSP ucode %u exited unexpectedly. exit_reason: %i\n", record.type, reason);
    return false;
}

runtime::RspCallbacks native_rsp_callbacks() { return {init_rsp_reciprocal_tables, run_rsp_task}; }

}  // namespace rsp
