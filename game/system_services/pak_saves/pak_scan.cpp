// One pass over the four controller ports. Insertions and removals were noted by the
// controller thread (pak_presence_update); the scan acts on them: it opens a newly inserted
// pak, tells a Controller Pak from a rumble pak, asks the player what to do with a pak it
// cannot use, reads a Controller Pak's directory into the port's note slots and gives every
// note a save handle, recognises a pak pulled and put back (in the same port or another one)
// by its ID block, writes pending notes before it lets go of a port's old pak, and closes the
// records of paks that went away.
//
// The scan holds the controller I/O lock except around the error dialog and the flush of a
// port's pending notes. The dialog may run a scan of its own; g_pak_report_port keeps that
// nested scan to the reported port. The lock is given and taken strictly in pairs, so a
// give can never hand another thread a lock it holds.
#include "game/system_services/pak_saves/pak_scan.h"

#include <array>
#include <optional>

#include "game/shared_facts/runtime_access.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system/c_library/memory_routines.h"
#include "game/system/c_library/os_calls.h"
#include "game/system/pak_file_system/pak_mount.h"
#include "game/system/pak_file_system/pak_notes.h"
#include "game/system_services/memory/game_strings.h"
#include "game/system_services/pak_saves/pak_ports.h"
#include "game/system_services/pak_saves/save_notes.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

// Scan makes one pass: scan_port sorts each port into gone, already open or newly inserted, and a
// new pak goes through open, identify and tail, any of which may end the work or send it back to
// open. The pak is first opened into a working handle on the guest stack, so the port's record
// keeps the old pak's file system until pending notes are flushed. Results collect in changed_ and
// reach the records after the last port. Helpers that give the lock take it again before they hand
// control back to the step loop.
constexpr std::int32_t kClassUnusable = 10;
// The open step treats this code as success and resets the stored error class to 0.
constexpr std::uint32_t kCodeNewPak = 2;
constexpr std::uint32_t kDialogUnusable = 10;
constexpr std::uint32_t kDialogNoAnswer = 11;
constexpr std::uint32_t kDialogMotorStopFailed = 12;
constexpr std::uint32_t kDialogMotorStopped = 13;
constexpr std::uint32_t kPakIdBytes = 32;
constexpr std::uint32_t kWorkingPakId = 12;  // the ID block copy inside an OSPfs

// One object serves one pass. The step methods pass their findings along in same_, elsewhere_ and
// other_port_, which describe the port being scanned, while changed_ covers all four ports.
class Scan {
public:
    // The frame lies in guest memory because guest routines need guest addresses for the handle
    // and the answers. The 8 extra bytes after the handle hold the two answer bytes.
    Scan(std::uint8_t* rdram, GuestCpuContext* ctx, bool quiet)
        : rdram_(rdram), ctx_(ctx), quiet_(quiet), frame_(ctx, port_field::kFileSystemBytes + 8) {
        write_u8(rdram, answer_a(), 0);
        write_u8(rdram, answer_b(), 0);
    }

    void run() {
        take();
        for (std::uint32_t port = 0; port < kPakPorts; ++port) scan_port(port);
        give();
        // Written after the whole loop because take_over can still change the result of a port
        // scanned earlier. A port that was skipped gets 0.
        for (std::uint32_t port = 0; port < kPakPorts; ++port) {
            write_u8(rdram_, port_record(port) + port_field::kChanged, changed_[port]);
        }
    }

private:
    // Init opens the pak again from the start, Identify works on the handle just opened, and Done
    // ends the port.
    enum class Step { Init, Identify, Done };

    std::uint32_t working() const { return frame_.address(); }
    std::uint32_t answer_a() const { return frame_.address(port_field::kFileSystemBytes); }
    std::uint32_t answer_b() const { return answer_a() + 1; }
    bool flag(std::uint32_t port, std::uint32_t field) const { return mem_u8(rdram_, port_record(port) + field) != 0; }
    void set(std::uint32_t port, std::uint32_t field, std::uint8_t value) {
        write_u8(rdram_, port_record(port) + field, value);
    }

    void take() {
        take_controller_io_lock(rdram_, ctx_);
        held_ = true;
    }
    void give() {
        // Makes a second give harmless, as when one dialog follows another. There is no such check
        // in take, so it must be called with the lock given.
        if (!held_) return;
        give_controller_io_lock(rdram_, ctx_);
        held_ = false;
    }

    // Returns with the lock given. The caller must take it before it touches the pak or returns a
    // step.
    void dialog(std::uint32_t port, std::uint32_t code, std::uint32_t poll) {
        give();
        show_pak_error(rdram_, ctx_, port, code, 0, answer_a(), answer_b(), poll);
    }

    void copy(std::uint32_t destination, std::uint32_t source, std::uint32_t bytes) {
        GuestCall(rdram_, ctx_).u32(destination).u32(source).u32(bytes).call(game::memcpy);
    }

    bool same_id(std::uint32_t a, std::uint32_t b) const {
        return mem_compare_of(rdram_, a, b, static_cast<std::int32_t>(kPakIdBytes)) == 0;
    }

    // Fills the working handle, leaving the port's record alone. A result of 0 means the pak
    // opened.
    std::uint32_t open_file_system(std::uint32_t port) {
        return GuestCall(rdram_, ctx_).u32(g_motor_queue.address).u32(working()).u32(port).call(pak_fs_init);
    }

    // The result goes straight into the record. The record's file system must already be the new
    // pak's, so callers copy the working handle first.
    void update_free_bytes(std::uint32_t port) {
        std::uint32_t record = port_record(port);
        GuestCall(rdram_, ctx_)
            .u32(record + port_field::kFileSystem)
            .u32(record + port_field::kFreeBytes)
            .call(pak_free_bytes);
    }

    void clear_motor(std::uint32_t port) {
        set(port, port_field::kMotorOn, 0);
        set(port, port_field::kRumbleRequest, 0);
        set(port, port_field::kRumbleLevel, 0);
        runtime::write_u16(rdram_, port_record(port) + port_field::kRumblePhase, 0);
    }

    // The handles go first, so close callbacks still find the record filled in. The clear also
    // wipes kPresent, and pak_presence_update sets it again if a pak is in the port.
    void release_and_clear(std::uint32_t port) {
        GuestCall(rdram_, ctx_).u32(port).call(pak_port_release_handles);
        GuestCall(rdram_, ctx_).u32(0).u32(0).u32(0).u32(port).call(pak_port_record_clear);
    }

    void scan_port(std::uint32_t port) {
        // Read as signed: 0xFF is -1 and lets every port through, while 2 limits the pass to port
        // 2.
        auto reported = static_cast<std::int8_t>(mem_u8(rdram_, g_pak_report_port.address));
        if (reported >= 0 && static_cast<std::uint32_t>(reported) != port) return;
        bool answers = mem_u8(rdram_, g_controller_states.address + 16 * port + kControllerAnswers) != 0;
        // kRemoved wins over kPresent: a pak pulled and put back between passes is closed in this
        // one and opened in a later one.
        if (!answers || !flag(port, port_field::kPresent) || flag(port, port_field::kRemoved)) return gone(port);
        // The pak was dealt with in an earlier pass. This also keeps a refused pak from being
        // asked about again until it goes away.
        if (flag(port, port_field::kOpen)) return;
        // Assumes a change; the paths that bring nothing new set it back to 0.
        changed_[port] = 1;
        set(port, port_field::kOpen, 1);
        same_ = false;
        elsewhere_ = false;
        copy(working(), port_record(port) + port_field::kFileSystem, port_field::kFileSystemBytes);
        Step step = Step::Init;
        while (step != Step::Done) step = step == Step::Init ? open(port) : identify(port);
    }

    // Opens the pak in the port into the working handle.
    Step open(std::uint32_t port) {
        // The word is zeroed so that an open which leaves it unfilled can be told apart. If it is
        // still 0 afterwards, the code is replaced by 1 and treated as an error, even when the
        // call returned 0.
        write_u32(rdram_, working() + 4, 0);
        std::uint32_t code = open_file_system(port);
        if (mem_u32(rdram_, working() + 4) == 0) code = 1;
        std::int32_t error_class = pak_error_class(code);
        write_u32(rdram_, port_record(port) + port_field::kLastErrorClass, static_cast<std::uint32_t>(error_class));
        if (error_class == kClassUnusable) {
            std::optional<Step> next = unusable(port);
            if (next) return *next;
            code = 0;  // opened after all, at the player's request
        }
        set(port, port_field::kRumblePak, 0);
        clear_motor(port);
        if (code == kCodeNewPak) {
            write_u32(rdram_, port_record(port) + port_field::kLastErrorClass, 0);
        } else if (code != 0) {
            // kOpen stays set with the error, so the pak is left alone until it is removed.
            changed_[port] = 0;
            set(port, port_field::kUnusable, 1);
            set(port, port_field::kFileSystemValid, 0);
            return Step::Done;
        }
        return Step::Identify;
    }

    // A pak without a usable file system: a rumble pak, or one the player decides about.
    // Empty when the pak opened after all.
    std::optional<Step> unusable(std::uint32_t port) {
        // A result of 0 means a rumble pak answered. It counts as a change just when the port was
        // not already marked as holding one.
        if (GuestCall(rdram_, ctx_).u32(g_motor_queue.address).u32(working()).u32(port).call(os::kMotorInit) == 0) {
            if (flag(port, port_field::kRumblePak)) {
                changed_[port] = 0;
            } else {
                set(port, port_field::kRumblePak, 1);
            }
            return Step::Done;
        }
        // No dialog is allowed, so kOpen is put back to 0 and a later pass that may ask finds the
        // pak as newly inserted.
        if (quiet_) {
            set(port, port_field::kOpen, 0);
            changed_[port] = 0;
            return Step::Done;
        }
        for (;;) {
            dialog(port, kDialogUnusable, routine::pak_port_flag_1_clear);
            // kOpen can be cleared while the dialog is up, for example by a nested scan that finds
            // the pak gone. The answers are then ignored.
            if (!flag(port, port_field::kOpen)) {
                take();
                changed_[port] = 0;
                return Step::Done;
            }
            // Tested before the other answer, so it wins if both bytes are set.
            if (mem_u8(rdram_, answer_b()) != 0) {
                take();
                // Returns with the lock held and no step, which tells open to carry on as if the
                // first attempt had succeeded.
                if (open_file_system(port) == 0) return std::nullopt;
                std::uint32_t stopped = GuestCall(rdram_, ctx_).u32(working()).call(os::kMotorStop);
                give();
                // A nonzero result reports the failure and asks again. With 0 the second dialog is
                // shown and the pak is opened afresh.
                if (stopped != 0) {
                    dialog(port, kDialogMotorStopFailed, 0);
                    continue;
                }
                dialog(port, kDialogMotorStopped, 0);
                take();
                return Step::Init;
            }
            if (mem_u8(rdram_, answer_a()) != 0) {
                take();
                set(port, port_field::kUnusable, 1);
                set(port, port_field::kFileSystemValid, 0);
                changed_[port] = 0;
                return Step::Done;
            }
            // Neither answer byte is set: say so, then start over from the open.
            dialog(port, kDialogNoAnswer, 0);
            take();
            return Step::Init;
        }
    }

    Step identify(std::uint32_t port) {
        std::uint32_t record = port_record(port);
        std::uint32_t pak_id = working() + kWorkingPakId;
        // The port's own last pak is compared before the other ports, because a match here keeps
        // the handles where they are.
        if (flag(port, port_field::kIdentityKnown) && same_id(record + port_field::kPakId, pak_id)) return same(port);
        set(port, port_field::kIdentityKnown, 1);
        for (std::uint32_t other = 0; other < kPakPorts; ++other) {
            if (other == port || !flag(other, port_field::kIdentityKnown)) continue;
            if (!same_id(pak_id, port_record(other) + port_field::kPakId)) continue;
            elsewhere_ = true;
            other_port_ = other;
            // The port still has a selected note, so nothing is moved and its old handles and
            // slots stay.
            if (flag(port, port_field::kSelected)) {
                changed_[port] = 0;
                return Step::Done;
            }
            return tail(port);
        }
        // An unknown pak must not replace the old notes while the port is busy or has a note
        // selected.
        if (flag(port, port_field::kBusy) || flag(port, port_field::kSelected)) {
            changed_[port] = 0;
            return Step::Done;
        }
        return tail(port);
    }

    // The pak last opened in this port is back: its handles stay, and notes still dirty in
    // memory are marked to be written again.
    Step same(std::uint32_t port) {
        std::uint32_t record = port_record(port);
        changed_[port] = 0;
        copy(record + port_field::kFileSystem, working(), port_field::kFileSystemBytes);
        update_free_bytes(port);
        set(port, port_field::kFileSystemValid, 1);
        // While the port is busy the new file system is in place, but no slot is marked dirty and
        // nothing is flushed.
        if (flag(port, port_field::kBusy)) return Step::Done;
        std::uint32_t cell = mem_u32(rdram_, handle_list(port) + guest_list::kHead);
        for (std::uint32_t steps = 0; cell != 0 && steps < kSaveHandles; ++steps) {
            std::uint32_t handle = mem_u32(rdram_, cell);
            // The mask keeps the index inside the 16 slots.
            std::uint32_t slot = note_slot(port, mem_u8(rdram_, handle + handle_field::kSlot) & 0xF);
            std::uint32_t buffer = mem_u32(rdram_, handle + handle_field::kBuffer);
            if (buffer != 0 && bitmap_has_dirty_block(handle, slot, buffer)) {
                write_u8(rdram_, slot + slot_field::kDirty, 1);
                set(port, port_field::kNeedsWrite, 1);
            }
            cell = mem_u32(rdram_, handle + handle_field::kNext);
        }
        // Must be set before tail, which would otherwise release the handles that were just kept.
        same_ = true;
        return tail(port);
    }

    bool bitmap_has_dirty_block(std::uint32_t handle, std::uint32_t slot, std::uint32_t buffer) const {
        // The buffer's first word is the address of the note's data, and the bitmap follows
        // directly after it. A 1024-byte note has 32 blocks of 32 bytes, so its 4 bitmap bytes
        // start at offset 1024.
        std::uint32_t bitmap = mem_u32(rdram_, buffer) + mem_u32(rdram_, handle + handle_field::kSize);
        std::uint32_t bytes = runtime::mem_u16(rdram_, slot + slot_field::kBitmapBytes);
        for (std::uint32_t i = 0; i < bytes; ++i) {
            if (mem_u8(rdram_, bitmap + i) != 0) return true;
        }
        return false;
    }

    // Writes what is pending on the port (through its previous pak's file system), then lets
    // go of the previous pak's handles unless the same pak is back.
    Step tail(std::uint32_t port) {
        give();
        std::uint32_t flushed = GuestCall(rdram_, ctx_).u32(port).u32(0).call(pak_port_flush);
        take();
        // The flush did not go through, so the old handles and slots are kept and the new pak is
        // not read in.
        if (flushed == 0) {
            changed_[port] = 0;
            return Step::Done;
        }
        // For a different pak, a set flush result sends the port back to the open step, so the
        // working handle is filled and identified anew before any handle is released.
        if (flag(port, port_field::kFlushResult) && !same_) {
            same_ = false;
            elsewhere_ = false;
            return Step::Init;
        }
        if (same_) return Step::Done;
        // The old handles must leave before take_over, which overwrites this port's list header
        // and would lose them.
        GuestCall(rdram_, ctx_).u32(port).call(pak_port_release_handles);
        if (elsewhere_) {
            take_over(port, other_port_);
        } else {
            read_new_pak(port);
        }
        return Step::Done;
    }

    void read_new_pak(std::uint32_t port) {
        std::uint32_t record = port_record(port);
        set(port, port_field::kFileSystemValid, 1);
        set(port, port_field::kSelected, 0);
        set(port, port_field::kNeedsWrite, 0);
        // The free-space query and the sixteen slot reads below use the record's handle, so the
        // copy comes first.
        copy(record + port_field::kFileSystem, working(), port_field::kFileSystemBytes);
        update_free_bytes(port);
        for (std::uint32_t n = 0; n < kNoteSlots; ++n) read_note_slot(port, n);
    }

    void read_note_slot(std::uint32_t port, std::uint32_t n) {
        std::uint32_t record = port_record(port);
        std::uint32_t slot = note_slot(port, n);
        auto code = static_cast<std::uint32_t>(GuestCall(rdram_, ctx_)
                                                   .u32(record + port_field::kFileSystem)
                                                   .u32(n)
                                                   .u32(slot + slot_field::kState)
                                                   .call(pak_file_state));
        // A slot whose state cannot be read is treated as holding no note.
        if (code != 0) write_u32(rdram_, slot + slot_field::kSize, 0);
        std::uint32_t size = mem_u32(rdram_, slot + slot_field::kSize);
        write_u8(rdram_, slot + slot_field::kSelected, 0);
        write_u8(rdram_, slot + slot_field::kDirty, 0);
        write_u8(rdram_, slot + slot_field::kPartial, 0);
        // One bit per 32-byte block, rounded up twice: 1000 bytes give 32 blocks and 4 bytes, 1025
        // give 33 blocks and 5 bytes.
        runtime::write_u16(rdram_, slot + slot_field::kBitmapBytes,
                           static_cast<std::uint16_t>((((size + 31) >> 5) + 7) >> 3));
        // Overwritten for each slot, so after the loop it holds the class of slot 15.
        write_u32(rdram_, record + port_field::kLastErrorClass, static_cast<std::uint32_t>(pak_error_class(code)));
        if (size == 0) return;
        // With all 64 handles in use the note stays in its slot without one.
        std::uint32_t cell = take_free_handle(rdram_, ctx_);
        if (cell == 0) return;
        std::uint32_t handle = mem_u32(rdram_, cell);
        write_u32(rdram_, handle + handle_field::kCloseCallback, 0);
        write_u32(rdram_, handle + handle_field::kRebindCallback, 0);
        write_u8(rdram_, handle + handle_field::kPort, static_cast<std::uint8_t>(port));
        write_u8(rdram_, handle + handle_field::kSlot, static_cast<std::uint8_t>(n));
        // Whole 256-byte pages, rounded up: 1000 bytes take 4.
        write_u32(rdram_, handle + handle_field::kPages, (size + 255) >> 8);
        write_u32(rdram_, handle + handle_field::kSize, size);
        GuestCall(rdram_, ctx_)
            .u32(handle + handle_field::kName)
            .u32(slot + slot_field::kName)
            .u32(16)
            .call(pak_name_decode);
        GuestCall(rdram_, ctx_)
            .u32(handle + handle_field::kExtension)
            .u32(slot + slot_field::kExtension)
            .u32(4)
            .call(pak_name_decode);
        // Cuts the decoded extension to its first character.
        if (mem_u8(rdram_, handle + handle_field::kExtension) != 0) {
            write_u8(rdram_, handle + handle_field::kExtension + 1, 0);
        }
        // No contents are loaded yet. The buffer must be 0 here because the release code frees any
        // other value.
        write_u32(rdram_, handle + handle_field::kBuffer, 0);
        GuestCall(rdram_, ctx_).u32(0).u32(cell).call(pak_handle_attach);
    }

    // The pak was last opened in port `other`: its handles and note slots move here.
    void take_over(std::uint32_t port, std::uint32_t other) {
        std::uint32_t record = port_record(port);
        std::uint32_t other_record = port_record(other);
        copy(record + port_field::kFileSystem, working(), port_field::kFileSystemBytes);
        update_free_bytes(port);
        set(port, port_field::kFileSystemValid, 1);
        // Copying the header hands over the whole chain without touching a cell. The other header
        // is then emptied, or both ports would own the same handles.
        copy(handle_list(port), handle_list(other), kListHeaderBytes);
        write_u32(rdram_, handle_list(other) + guest_list::kCount, 0);
        write_u32(rdram_, handle_list(other) + guest_list::kHead, 0);
        write_u32(rdram_, handle_list(other) + guest_list::kTail, 0);
        std::uint32_t cell = mem_u32(rdram_, handle_list(port) + guest_list::kHead);
        for (std::uint32_t steps = 0; cell != 0 && steps < kSaveHandles; ++steps) {
            std::uint32_t handle = mem_u32(rdram_, cell);
            // return_handle and handle_on_port_list find a cell's list through this byte, so each
            // moved handle must name its new port.
            write_u8(rdram_, handle + handle_field::kPort, static_cast<std::uint8_t>(port));
            cell = mem_u32(rdram_, handle + handle_field::kNext);
        }
        // Slot numbers do not change with the move, so each handle's kSlot still fits.
        copy(record + port_field::kSlots, other_record + port_field::kSlots, kNoteSlots * kNoteSlotBytes);
        // The notes and handles carry over, so the port reports no change, while the port they
        // left does.
        changed_[port] = 0;
        set(other, port_field::kIdentityKnown, 0);
        set(other, port_field::kFileSystemValid, 0);
        // Has gone close the old port's record: later in this pass if its number is higher,
        // otherwise in a later pass.
        if (flag(other, port_field::kOpen) && !flag(other, port_field::kUnusable)) set(other, port_field::kRemoved, 1);
        changed_[other] = 1;
    }

    void gone(std::uint32_t port) {
        set(port, port_field::kRemoved, 0);
        // Unfinished work decides what may be dropped, so it is worked out before the flags below
        // change.
        bool pending =
            flag(port, port_field::kSelected) || flag(port, port_field::kNeedsWrite) || flag(port, port_field::kBusy);
        if (flag(port, port_field::kOpen)) {
            set(port, port_field::kOpen, 0);
            set(port, port_field::kFileSystemValid, 0);
            write_u32(rdram_, port_record(port) + port_field::kLastErrorClass, 0);
            if (flag(port, port_field::kRumblePak)) {
                set(port, port_field::kRumblePak, 0);
                clear_motor(port);
            } else if (pending) {
                set(port, port_field::kUnusable, 0);
            } else {
                // The clear preserves kUnusable, so the line after it has to reset the byte.
                release_and_clear(port);
                set(port, port_field::kUnusable, 0);
            }
            changed_[port] = 1;
        } else if (flag(port, port_field::kIdentityKnown) && !pending) {
            release_and_clear(port);
        }
    }

    std::uint8_t* rdram_;
    GuestCpuContext* ctx_;
    bool quiet_;
    GuestStackFrame frame_;
    std::array<std::uint8_t, kPakPorts> changed_{};
    // Tracks whether this pass holds the lock, so that give can be called in either state.
    bool held_ = false;
    bool same_ = false;
    bool elsewhere_ = false;
    // Meaningful while elsewhere_ is true; otherwise it may hold the value from an earlier port.
    std::uint32_t other_port_ = 0;
};

}  // namespace

void pak_scan_ports(std::uint8_t* rdram, GuestCpuContext* ctx) {
    if (mem_u8(rdram, g_pak_tracking_enabled.address) == 0) return;
    // A nonzero a1 makes the pass quiet: paks that would need a question are left for a later
    // pass.
    Scan(rdram, ctx, runtime::arg_u32(rdram, ctx, 1) != 0).run();
}

namespace {

constexpr runtime::GuestFunctionRow kPakScanRows[] = {
    {routine::pak_scan_ports, pak_scan_ports, 0xC80},
};

}  // namespace

runtime::GuestFunctionRows pak_scan_rows() { return kPakScanRows; }

}  // namespace game
