// The console OS calls of the game's boot segment, bound to the runtime. The game keeps its
// own copy of the OS library; the routines that touch hardware or threads are replaced here
// by entries that move their arguments out of the guest registers and stack, call the
// runtime's service, and put the result where the game's caller expects it.
#include "runtime/entries/os_entries.h"

#include "runtime/base/function_table.h"
#include "runtime/base/guest_calling_convention.h"
#include "runtime/base/guest_memory.h"
#include "runtime/entries/os_entry_addresses.h"
#include "runtime/entries/os_services.h"

namespace guestos {

using runtime::arg_s32;
using runtime::arg_u32;
using runtime::arg_u64;
using runtime::return_s32;
using runtime::return_u32;
using runtime::return_u64;

namespace {

// Carries guest OS calls over to host services: an entry reads argument slots from the guest
// context, calls one function pointer in the table behind services(), and writes the result
// register when the call has a result. Slots 0 to 3 are a0 to a3, and slot n from 4 up is the
// stack word at sp + 4n, so slot 6 is sp+24. The table is looked up anew on every call, so a
// replaced pointer takes effect at the next guest call. Entries are published in two ways: as rows
// registered by guest address, and as a list handed out by name.
const OsServices& services() { return os_services(); }

// motor_control has two rows because the game reaches that routine at two addresses, and both must
// end in the same service. No function stands both here and in kHookedOsEntries.
constexpr runtime::GuestFunctionRow kOsEntryRows[] = {
    {os_address::kViSetMode, osViSetMode, 0},
    {os_address::kGetTime, osGetTime, 0},
    {os_address::kJamMesg, osJamMesg, 0},
    {os_address::kViGetCurrentFramebuffer, osViGetCurrentFramebuffer, 0},
    {os_address::kViGetNextFramebuffer, osViGetNextFramebuffer, 0},
    {os_address::kSpTaskStartGo, osSpTaskStartGo, 0},
    {os_address::kViSetSpecialFeatures, osViSetSpecialFeatures, 0},
    {os_address::kSetThreadPri, osSetThreadPri, 0},
    {os_address::kContInit, osContInit, 0},
    {os_address::kContStartQuery, osContStartQuery, 0},
    {os_address::kContGetQuery, osContGetQuery, 0},
    {os_address::kContStartReadData, osContStartReadData, 0},
    {os_address::kContGetReadData, osContGetReadData, 0},
    {os_address::kMotorControl, motor_control, 0},
    {os_address::kMotorControlSecond, motor_control, 0},
    {os_address::kMotorInit, osMotorInit, 0},
    {os_address::kMotorStop, osMotorStop, 0},
    {os_address::kAiSetFrequency, osAiSetFrequency, 0},
    {os_address::kGetThreadPri, osGetThreadPri, 0},
    {os_address::kGetCount, osGetCount, 0},
    {os_address::kVirtualToPhysical, osVirtualToPhysical, 0},
    {os_address::kSetTimer, osSetTimer, 0},
    {os_address::kDestroyThread, osDestroyThread, 0},
};

// Paired with names instead of addresses: register_os_entries does not walk this list, so a row
// added here gets no address registration and depends on whoever takes the list from
// hooked_os_entries.
constexpr HookedOsEntry kHookedOsEntries[] = {
    {"osCreateMesgQueue", osCreateMesgQueue},
    {"osViBlack", osViBlack},
    {"osSetEventMesg", osSetEventMesg},
    {"osViSetEvent", osViSetEvent},
    {"osCreateThread", osCreateThread},
    {"osStartThread", osStartThread},
    {"osRecvMesg", osRecvMesg},
    {"osSendMesg", osSendMesg},
    {"osViSwapBuffer", osViSwapBuffer},
    {"osPiReadIo", osPiReadIo},
    {"osPiStartDma", osPiStartDma},
    {"osStopThread", osStopThread},
    {"osAiSetNextBuffer", osAiSetNextBuffer},
    {"osYieldThread", osYieldThread},
};

}  // namespace

// --- Video interface ---

void osViSetMode(std::uint8_t* rdram, GuestCpuContext* ctx) { services().set_vi_mode(rdram, arg_u32(rdram, ctx, 0)); }

// The guest memory parameter stays unnamed because the call has no arguments to fetch; it remains
// in the signature so that the function fits the tables.
void osViGetCurrentFramebuffer(std::uint8_t*, GuestCpuContext* ctx) {
    return_u32(ctx, services().get_current_framebuffer());
}

void osViGetNextFramebuffer(std::uint8_t*, GuestCpuContext* ctx) { return_u32(ctx, services().get_next_framebuffer()); }

void osViSetSpecialFeatures(std::uint8_t* rdram, GuestCpuContext* ctx) {
    services().set_vi_special_features(rdram, arg_u32(rdram, ctx, 0));
}

// The whole 32-bit word is tested, so any non-zero value blanks the picture, 0x100 as well as 1.
void osViBlack(std::uint8_t* rdram, GuestCpuContext* ctx) { services().set_vi_black(arg_u32(rdram, ctx, 0) != 0); }

void osViSetEvent(std::uint8_t* rdram, GuestCpuContext* ctx) {
    // Queue, message and retrace count travel as plain 32-bit values; the service gets no guest
    // memory pointer here, so the queue remains a guest address.
    services().set_vi_event(arg_u32(rdram, ctx, 0), arg_u32(rdram, ctx, 1), arg_u32(rdram, ctx, 2));
}

void osViSwapBuffer(std::uint8_t* rdram, GuestCpuContext* ctx) { services().swap_vi_buffer(arg_u32(rdram, ctx, 0)); }

void osVirtualToPhysical(std::uint8_t* rdram, GuestCpuContext* ctx) {
    // rdram serves only to fetch the argument; the translation works on the address alone and
    // reads no guest memory through this call.
    return_u32(ctx, services().virtual_to_physical(arg_u32(rdram, ctx, 0)));
}

// --- Time and timers ---

void osGetTime(std::uint8_t*, GuestCpuContext* ctx) { return_u64(ctx, services().get_time()); }

void osGetCount(std::uint8_t*, GuestCpuContext* ctx) {
    // The guest's counter register is 32 bits wide, so only the low 32 bits are kept and the value
    // wraps: 0x100000005 would arrive as 5. Callers have to compare counts by unsigned difference.
    return_u32(ctx, static_cast<std::uint32_t>(services().get_count()));
}

// a0 = timer, a2:a3 = countdown, sp+16:sp+20 = interval, sp+24 = queue, sp+28 = message.
void osSetTimer(std::uint8_t* rdram, GuestCpuContext* ctx) {
    // A 64-bit argument starts at an even slot, which is why slot 1 is skipped and the countdown
    // fills slots 2 and 3. The interval then takes slots 4 and 5, so the queue is slot 6 and the
    // message slot 7; reading the interval as one word would shift both.
    return_s32(ctx, services().set_timer(rdram, arg_u32(rdram, ctx, 0), arg_u64(rdram, ctx, 2), arg_u64(rdram, ctx, 4),
                                         arg_u32(rdram, ctx, 6), arg_u32(rdram, ctx, 7)));
}

// --- Messages and events ---

void osCreateMesgQueue(std::uint8_t* rdram, GuestCpuContext* ctx) {
    // The message count is read as signed, unlike the two guest addresses before it. The call has
    // no result, so v0 is left as it was.
    services().create_message_queue(rdram, arg_u32(rdram, ctx, 0), arg_u32(rdram, ctx, 1), arg_s32(rdram, ctx, 2));
}

void osSendMesg(std::uint8_t* rdram, GuestCpuContext* ctx) {
    // v0 is written only after the service returns, so a send that waits for room holds the guest
    // thread inside this entry. Slot 2 is the flag that chooses between waiting and returning at
    // once.
    return_s32(ctx,
               services().send_message(rdram, arg_u32(rdram, ctx, 0), arg_u32(rdram, ctx, 1), arg_s32(rdram, ctx, 2)));
}

void osJamMesg(std::uint8_t* rdram, GuestCpuContext* ctx) {
    // Takes the same slots as osSendMesg but goes to a different service, which puts the message
    // at the front of the queue instead of the back.
    return_s32(ctx,
               services().jam_message(rdram, arg_u32(rdram, ctx, 0), arg_u32(rdram, ctx, 1), arg_s32(rdram, ctx, 2)));
}

void osRecvMesg(std::uint8_t* rdram, GuestCpuContext* ctx) {
    // Slot 1 is a guest address that receives the message, not the message itself as in
    // osSendMesg. The message therefore travels through guest memory, and v0 carries only the
    // status.
    return_s32(
        ctx, services().receive_message(rdram, arg_u32(rdram, ctx, 0), arg_u32(rdram, ctx, 1), arg_s32(rdram, ctx, 2)));
}

void osSetEventMesg(std::uint8_t* rdram, GuestCpuContext* ctx) {
    services().set_event_message(arg_u32(rdram, ctx, 0), arg_u32(rdram, ctx, 1), arg_u32(rdram, ctx, 2));
}

// --- Threads ---

// a0 = thread, a1 = id, a2 = entry, a3 = argument, sp+16 = stack, sp+20 = priority.
void osCreateThread(std::uint8_t* rdram, GuestCpuContext* ctx) {
    // Only the first four arguments fit in registers; slot 4 is sp+16 and slot 5 is sp+20. Id and
    // priority are read as signed, the addresses and the argument word as unsigned.
    services().create_guest_thread(rdram, arg_u32(rdram, ctx, 0), arg_s32(rdram, ctx, 1), arg_u32(rdram, ctx, 2),
                                   arg_u32(rdram, ctx, 3), arg_u32(rdram, ctx, 4), arg_s32(rdram, ctx, 5));
}

void osStartThread(std::uint8_t* rdram, GuestCpuContext* ctx) {
    // The thread is named by the guest address of its record, which is also the handle the stop,
    // destroy and priority entries pass on.
    services().start_guest_thread(rdram, arg_u32(rdram, ctx, 0));
}
void osStopThread(std::uint8_t* rdram, GuestCpuContext* ctx) {
    services().stop_guest_thread(rdram, arg_u32(rdram, ctx, 0));
}

void osDestroyThread(std::uint8_t* rdram, GuestCpuContext* ctx) {
    services().destroy_guest_thread(rdram, arg_u32(rdram, ctx, 0));
}

void osGetThreadPri(std::uint8_t* rdram, GuestCpuContext* ctx) {
    // A thread address of 0, which the console OS takes to mean the calling thread, is passed on
    // as it is; this entry does not resolve it.
    return_s32(ctx, services().get_thread_priority(rdram, arg_u32(rdram, ctx, 0)));
}

void osSetThreadPri(std::uint8_t* rdram, GuestCpuContext* ctx) {
    services().set_thread_priority(rdram, arg_u32(rdram, ctx, 0), arg_s32(rdram, ctx, 1));
}

// The context is unnamed because there is neither an argument to read nor a result to write.
void osYieldThread(std::uint8_t* rdram, GuestCpuContext*) { services().yield_thread(rdram); }

// --- Signal processor ---

void osSpTaskStartGo(std::uint8_t* rdram, GuestCpuContext* ctx) {
    // Only the address of the task record is handed over. A graphics task is copied, so the guest
    // may reuse its record at once, but any other task is queued by address and its record must
    // stay intact until the task thread has run it.
    services().submit_rsp_task(rdram, arg_u32(rdram, ctx, 0));
}

// --- Controllers and rumble ---

// a0 = queue, a1 = the byte that receives the pattern of present controllers, a2 = status array.
void osContInit(std::uint8_t* rdram, GuestCpuContext* ctx) {
    // The service fills a host byte, not guest memory, so the pattern needs its own guest write
    // below. Starting from 0 means no controller is reported if the service leaves the byte alone.
    std::uint8_t present = 0;
    std::int32_t result = services().init_controllers(rdram, arg_u32(rdram, ctx, 0), present, arg_u32(rdram, ctx, 2));
    // Stored whatever the result is, and before v0 is set, so the guest finds the pattern in place
    // when it resumes.
    runtime::write_u8(rdram, arg_u32(rdram, ctx, 1), present);
    return_s32(ctx, result);
}

void osContStartQuery(std::uint8_t* rdram, GuestCpuContext* ctx) {
    // The answer comes in two steps: this call makes the service post the serial event, and the
    // guest then calls osContGetQuery to have the status records written.
    return_s32(ctx, services().start_controller_query(arg_u32(rdram, ctx, 0)));
}

void osContGetQuery(std::uint8_t* rdram, GuestCpuContext* ctx) {
    services().get_controller_status(rdram, arg_u32(rdram, ctx, 0));
}

void osContStartReadData(std::uint8_t* rdram, GuestCpuContext* ctx) {
    // Host input is polled here, not in osContGetReadData, so the pads copied there depend on this
    // call having come first.
    return_s32(ctx, services().start_controller_read(arg_u32(rdram, ctx, 0)));
}

void osContGetReadData(std::uint8_t* rdram, GuestCpuContext* ctx) {
    // A pad that reports an error keeps its earlier guest record, so the guest must look at stale
    // buttons with that in mind.
    services().copy_controller_pads_to_guest(rdram, arg_u32(rdram, ctx, 0));
}

// a0 = pak record, a1 = on (non-zero) or off.
void motor_control(std::uint8_t* rdram, GuestCpuContext* ctx) {
    // The on value is passed as a full word and not reduced to a bool as osViBlack does; what
    // counts as on is left to the service.
    return_s32(ctx, services().set_motor_state(rdram, arg_u32(rdram, ctx, 0), arg_u32(rdram, ctx, 1)));
}

// a0 = queue, a1 = pak record, a2 = channel.
void osMotorInit(std::uint8_t* rdram, GuestCpuContext* ctx) {
    return_s32(ctx,
               services().init_motor(rdram, arg_u32(rdram, ctx, 0), arg_u32(rdram, ctx, 1), arg_s32(rdram, ctx, 2)));
}

void osMotorStop(std::uint8_t* rdram, GuestCpuContext* ctx) {
    return_s32(ctx, services().stop_motor(rdram, arg_u32(rdram, ctx, 0)));
}

// --- Audio ---

void osAiSetFrequency(std::uint8_t* rdram, GuestCpuContext* ctx) {
    // The rate that comes back is the one asked for, so a request for 32000 leaves 32000 in v0.
    return_u32(ctx, services().set_audio_frequency(arg_u32(rdram, ctx, 0)));
}

// a0 = sample buffer, a1 = size in bytes.
void osAiSetNextBuffer(std::uint8_t* rdram, GuestCpuContext* ctx) {
    // The size stays in bytes; the service halves it to 16-bit samples, so 1600 bytes make 800
    // samples. The result is 0 even for a buffer that is ignored.
    return_s32(ctx, services().queue_audio_samples(rdram, arg_u32(rdram, ctx, 0), arg_u32(rdram, ctx, 1)));
}

// --- Cartridge ---

// a0 = ROM offset, a1 = destination word.
void osPiReadIo(std::uint8_t* rdram, GuestCpuContext* ctx) {
    // A refused request, such as a misaligned offset, gives -1 in v0, so the destination word is
    // valid only when the result is 0.
    return_s32(ctx, services().pi_read_io(rdram, arg_u32(rdram, ctx, 0), arg_u32(rdram, ctx, 1)));
}

// a0 = I/O message and a1 = priority (unused), a2 = direction, a3 = cartridge address,
// sp+16 = guest memory address, sp+20 = size, sp+24 = queue.
void osPiStartDma(std::uint8_t* rdram, GuestCpuContext* ctx) {
    // Slots 0 and 1 are skipped, so the guest's I/O message record is never filled in. Completion
    // is told only through the queue in slot 6, and a queue of 0 gets no message.
    return_s32(ctx, services().pi_start_dma(rdram, arg_u32(rdram, ctx, 2), arg_u32(rdram, ctx, 3),
                                            arg_u32(rdram, ctx, 4), arg_u32(rdram, ctx, 5), arg_u32(rdram, ctx, 6)));
}

// --- Tables ---

runtime::GuestFunctionRows os_entry_rows() { return kOsEntryRows; }

// The span points at a constant array with static storage, so callers may keep it for the whole
// run.
std::span<const HookedOsEntry> hooked_os_entries() { return kHookedOsEntries; }

// Has to run before guest code calls one of these addresses through the function table. Only the
// address and function of a row are used; the third column is not passed on.
void register_os_entries() {
    for (const runtime::GuestFunctionRow& row : kOsEntryRows) runtime::register_function(row.vram, row.function);
}

}  // namespace guestos
