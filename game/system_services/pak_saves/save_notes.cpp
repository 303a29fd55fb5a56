// Save notes on the Controller Pak as the game's save code holds them. A loaded note lives in
// a heap block: the note's data followed by a dirty bitmap with one bit per 32-byte block.
// Saving marks the changed blocks; a flush writes the dirty blocks in maximal runs and clears
// their bits, so a settings change costs a few blocks, not the whole note. A freshly created
// note starts with every block dirty, so its first flush writes all of it.
//
// Every pak operation runs under the controller I/O lock, which is given up around the error
// dialog: the dialog may itself rescan the ports, so after it the routines check that their
// handle is still on its port's list before they touch it again. The answer A of the dialog
// means "try again"; there is no retry limit, because every retry is one more answer of the
// player.
#include "game/system_services/pak_saves/save_notes.h"

#include <optional>

#include "game/core_services/heap.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system/c_library/memory_routines.h"
#include "game/system/pak_file_system/pak_notes.h"
#include "game/system_services/memory/game_strings.h"
#include "game/system_services/pak_saves/pak_ports.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

// Pak codes 7 and 8 both map to this class. create_on_pak gives up after the dialog for it even
// when the answer is A, since the same request would meet the same full pak.
constexpr std::int32_t kClassPakFull = 6;
constexpr std::int32_t kClassNoteExists = 8;
// pak_note_load answers this class by deleting the note without showing its own error dialog
// first.
constexpr std::int32_t kClassBadData = 9;
constexpr std::int32_t kClassDifferentPak = 3;
// This value and the next replace the class from pak_error_class in write_failure_code, when the
// state of the port explains a failed write better than the pak's own code does.
constexpr std::uint32_t kShownNotOpen = 2;
constexpr std::uint32_t kShownNoFileSystem = 3;
// Decoding treats this code and 0 alike: both are trimmed from the end of a name, and a 0 inside a
// name reads as this code.
constexpr std::uint8_t kPakSpace = 15;
// The highest code that still fits one-byte text. A single code above it turns the whole decoded
// string into two-byte characters.
constexpr std::uint32_t kWideCode = 65;
// As the first byte of a text, this marks two-byte characters, high byte first. pak_name_encode
// looks for it and pak_name_decode writes it.
constexpr std::uint8_t kWideText = 0xFF;
// Characters missing from the table produce no output, so the output count alone would not end a
// long text made of them; this bounds the characters read.
constexpr std::uint32_t kLongestText = 0x10000;

// A save handle and the records it leads to.
class Handle {
public:
    // Only the cell address is kept. Every accessor reads guest memory again, so a Handle made
    // before a dialog sees the current record afterwards, but it does not notice that the handle
    // has left its port's list; handle_on_port_list has to be asked for that.
    Handle(const std::uint8_t* rdram, std::uint32_t cell) : rdram_(rdram), cell_(cell) {}

    std::uint32_t cell() const { return cell_; }
    // The cell is one more level of indirection: it holds the address of the record, and the
    // fields are found in the record.
    std::uint32_t record() const { return mem_u32(rdram_, cell_); }
    // The mask keeps the value in 0 to 3, so a stray byte in the record cannot lead past the four
    // port records. slot_index limits itself to 0 to 15 in the same way.
    std::uint32_t port() const { return mem_u8(rdram_, record() + handle_field::kPort) & 0x3; }
    std::uint32_t slot_index() const { return mem_u8(rdram_, record() + handle_field::kSlot) & 0xF; }
    std::uint32_t port_record() const { return game::port_record(port()); }
    std::uint32_t file_system() const { return port_record() + port_field::kFileSystem; }
    std::uint32_t slot() const { return note_slot(port(), slot_index()); }
    std::uint32_t size() const { return mem_u32(rdram_, record() + handle_field::kSize); }
    std::uint32_t buffer() const { return mem_u32(rdram_, record() + handle_field::kBuffer); }
    // The buffer field also names a cell, whose word is the address of the data. It gives 0
    // without a buffer, and bitmap() is then just the size and no address, so callers test
    // buffer() before they use either.
    std::uint32_t data() const { return buffer() != 0 ? mem_u32(rdram_, buffer()) : 0; }
    // The bitmap starts right behind the last data byte. It moves if the size field changes, so
    // the size has to stay as it was when the buffer was allocated.
    std::uint32_t bitmap() const { return data() + size(); }
    std::uint32_t bitmap_bytes() const { return mem_u16(rdram_, slot() + slot_field::kBitmapBytes); }

private:
    const std::uint8_t* rdram_;
    std::uint32_t cell_;
};

// The two answer bytes of the dialog, on the caller's guest stack.
class Answers {
public:
    // Both bytes are cleared here once and not before each later dialog in a retry loop, so an
    // answer left unwritten by the dialog keeps its earlier value.
    Answers(std::uint8_t* rdram, GuestCpuContext* ctx) : rdram_(rdram), frame_(ctx, 8) {
        write_u8(rdram, a(), 0);
        write_u8(rdram, b(), 0);
    }
    std::uint32_t a() const { return frame_.address(); }
    std::uint32_t b() const { return frame_.address(1); }
    // The second answer byte is handed to the dialog but decides nothing in these routines;
    // whatever is not a retry counts as giving up.
    bool retry() const { return mem_u8(rdram_, a()) != 0; }

private:
    std::uint8_t* rdram_;
    GuestStackFrame frame_;
};

// The class stays in the port record after the routine returns. A later success does not reset it
// here, so it tells about the last failure and not about the last operation.
void set_error_class(std::uint8_t* rdram, std::uint32_t port, std::int32_t error_class) {
    write_u32(rdram, game::port_record(port) + port_field::kLastErrorClass, static_cast<std::uint32_t>(error_class));
}

// Direction 0 reads from the pak into the buffer and 1 writes the buffer to the pak. The offset
// counts from the start of the note, and the caller must hold the controller I/O lock.
std::int32_t file_read_write(std::uint8_t* rdram, GuestCpuContext* ctx, const Handle& handle, std::uint32_t direction,
                             std::uint32_t offset, std::uint32_t length, std::uint32_t buffer) {
    return static_cast<std::int32_t>(GuestCall(rdram, ctx)
                                         .u32(handle.file_system())
                                         .u32(handle.slot_index())
                                         .u32(direction)
                                         .u32(offset)
                                         .u32(length)
                                         .u32(buffer)
                                         .call(pak_file_read_write));
}

// Called after a note was created or deleted, while the lock is still held, so the free space
// stored in the port record follows the change.
void update_free_bytes(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t port) {
    GuestCall(rdram, ctx)
        .u32(port_record(port) + port_field::kFileSystem)
        .u32(port_record(port) + port_field::kFreeBytes)
        .call(pak_free_bytes);
}

std::uint32_t allocate_note_buffer(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t bytes) {
    return GuestCall(rdram, ctx).u32(0).u32(bytes).call(mem_alloc_handle);
}

void fill(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t address, std::uint8_t value, std::uint32_t count) {
    GuestCall(rdram, ctx).u32(address).u32(value).u32(count).call(game::memset);
}

// Sets or clears the bits of the blocks [address, address + length) touches; never a bit
// outside the bitmap. An empty range touches no block.
void mark_dirty(std::uint8_t* rdram, const Handle& handle, std::uint32_t address, std::uint32_t length, bool set) {
    if (length == 0) return;
    std::uint32_t data = handle.data();
    // With an address 40 bytes into the data and a length of 60, first is 40 >> 5 = 1 and last is
    // 99 >> 5 = 3, so blocks 1, 2 and 3 change although the first and last are only partly
    // covered.
    std::uint32_t first = (address - data) >> 5;
    std::uint32_t last = (address + length - data - 1) >> 5;
    std::uint32_t bits = 8 * handle.bitmap_bytes();
    // Clipping last keeps a range that runs past the note inside the bitmap. With an empty bitmap,
    // bits - 1 wraps to the largest value, which is why the next line tests bits == 0 as well.
    if (last >= bits) last = bits - 1;
    // An address below the data wraps to a huge block number in first, so such a range ends here
    // and marks nothing, even when its tail reaches into the data.
    if (bits == 0 || first > last) return;
    std::uint32_t bitmap = handle.bitmap();
    for (std::uint32_t block = first; block <= last; ++block) {
        std::uint32_t byte = bitmap + block / 8;
        auto mask = static_cast<std::uint8_t>(1u << (block % 8));
        std::uint8_t value = mem_u8(rdram, byte);
        write_u8(rdram, byte, set ? value | mask : static_cast<std::uint8_t>(value & ~mask));
    }
}

// One unbroken stretch of dirty blocks. The offset counts from the start of the note, the address
// is the same place in guest memory, and the length is in bytes, so offset and length are
// multiples of 32.
struct Run {
    std::uint32_t offset;
    std::uint32_t address;
    std::uint32_t length;
};

// Finds the lowest run and stops at the first clean block behind it. If the first bitmap byte is
// 0x9C, bits 2, 3, 4 and 7 are set: the result has offset 64 and length 96, and block 7 waits for
// a call made after those bits are cleared.
std::optional<Run> next_run(const std::uint8_t* rdram, const Handle& handle) {
    if (handle.buffer() == 0) return std::nullopt;
    std::uint32_t bitmap = handle.bitmap();
    std::uint32_t bits = 8 * handle.bitmap_bytes();
    std::optional<std::uint32_t> start;
    std::uint32_t blocks = 0;
    for (std::uint32_t block = 0; block < bits; ++block) {
        bool dirty = (mem_u8(rdram, bitmap + block / 8) >> (block % 8) & 1) != 0;
        if (dirty) {
            if (!start) start = block;
            ++blocks;
        } else if (start) {
            break;
        }
    }
    if (!start) return std::nullopt;
    return Run{32 * *start, handle.data() + 32 * *start, 32 * blocks};
}

// Lowers the port's flag once no handle on its list has both a buffer and a dirty slot. It can
// only clear the flag; pak_note_request_save raises it.
void refresh_needs_write(std::uint8_t* rdram, std::uint32_t port) {
    std::uint32_t record = port_record(port);
    if (mem_u8(rdram, record + port_field::kNeedsWrite) == 0) return;
    std::uint32_t cell = mem_u32(rdram, handle_list(port) + guest_list::kHead);
    // The step limit ends the walk even if the list were to loop back on itself.
    for (std::uint32_t steps = 0; cell != 0 && steps < kSaveHandles; ++steps) {
        Handle handle(rdram, cell);
        // A dirty slot without a buffer does not keep the flag up, because there is no data to
        // write for it.
        if (handle.buffer() != 0 && mem_u8(rdram, handle.slot() + slot_field::kDirty) != 0) return;
        cell = mem_u32(rdram, handle.record() + handle_field::kNext);
    }
    write_u8(rdram, record + port_field::kNeedsWrite, 0);
}

// The code the dialog shows for a failed note write.
std::uint32_t write_failure_code(const std::uint8_t* rdram, std::uint32_t port, std::int32_t error_class) {
    std::uint32_t record = port_record(port);
    bool open = mem_u8(rdram, record + port_field::kOpen) != 0;
    if (mem_u8(rdram, record + port_field::kRumblePak) != 0) return kShownNoFileSystem;
    if (open && mem_u8(rdram, record + port_field::kFileSystemValid) == 0) return kShownNoFileSystem;
    if (!open) return kShownNotOpen;
    return static_cast<std::uint32_t>(error_class);
}

// Compares two zero-terminated byte strings of at most `bytes` bytes.
bool same_codes(const std::uint8_t* rdram, std::uint32_t a, std::uint32_t b, std::uint32_t bytes) {
    // A string that fills all its bytes has no terminator, so reaching the limit without a
    // difference counts as equal.
    for (std::uint32_t i = 0; i < bytes; ++i) {
        std::uint8_t x = mem_u8(rdram, a + i);
        if (x != mem_u8(rdram, b + i)) return false;
        if (x == 0) return true;
    }
    return true;
}

// The slot holding a note with these codes and names (extension at `codes`, name 4 bytes on).
std::optional<std::uint32_t> slot_with_note(const std::uint8_t* rdram, std::uint32_t port, std::uint32_t codes,
                                            std::uint32_t game_code, std::uint32_t company) {
    for (std::uint32_t i = 0; i < kNoteSlots; ++i) {
        std::uint32_t slot = note_slot(port, i);
        // The 20 bytes span the 4 of the extension and the 16 of the name, but the comparison ends
        // at the first zero. A short extension would thus leave the name unchecked, so the name
        // gets its own comparison.
        if (same_codes(rdram, codes, slot + slot_field::kExtension, 20) &&
            same_codes(rdram, codes + 4, slot + slot_field::kName, 16) &&
            mem_u32(rdram, slot + slot_field::kGameCode) == game_code &&
            mem_u16(rdram, slot + slot_field::kCompany) == company) {
            return i;
        }
    }
    return std::nullopt;
}

// Maps a note slot back to the handle that refers to it. The result is 0 when no handle on the
// port's list does, and the caller must then have nothing to delete.
std::uint32_t handle_for_slot(const std::uint8_t* rdram, std::uint32_t port, std::uint32_t slot) {
    std::uint32_t cell = mem_u32(rdram, handle_list(port) + guest_list::kHead);
    for (std::uint32_t steps = 0; cell != 0 && steps < kSaveHandles; ++steps) {
        if ((mem_u8(rdram, mem_u32(rdram, cell) + handle_field::kSlot)) == slot) return cell;
        cell = mem_u32(rdram, mem_u32(rdram, cell) + handle_field::kNext);
    }
    return 0;
}

// pak_note_delete takes the controller I/O lock itself and may open its own dialog, so both
// callers give the lock before they come here.
void delete_note(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t cell) {
    GuestCall(rdram, ctx).u32(cell).call(pak_note_delete);
}

// A decoded text can be longer than its codes: a wide one needs a marker, two bytes per character
// and a two-byte end. That makes up to 1 + 32 + 2 = 35 bytes for the name and 1 + 8 + 2 = 11 for
// the extension.
void decode_names(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t record, std::uint32_t slot) {
    GuestCall(rdram, ctx).u32(record + handle_field::kName).u32(slot + slot_field::kName).u32(16).call(pak_name_decode);
    GuestCall(rdram, ctx)
        .u32(record + handle_field::kExtension)
        .u32(slot + slot_field::kExtension)
        .u32(4)
        .call(pak_name_decode);
}

// Creates the note on the pak, asking the player what to do when that fails; false when the
// caller is to give up (the lock then stays given).
bool create_on_pak(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t port, std::uint32_t codes,
                   std::uint32_t company, std::uint32_t game_code, std::uint32_t bytes, std::uint32_t pages,
                   std::uint32_t note) {
    std::uint32_t record = port_record(port);
    Answers answers(rdram, ctx);
    // The lock is held at the top of each pass and on the way out with true. Each way out with
    // false has given it already, so the caller must not give it a second time.
    for (;;) {
        auto code = static_cast<std::uint32_t>(GuestCall(rdram, ctx)
                                                   .u32(record + port_field::kFileSystem)
                                                   .u32(company)
                                                   .u32(game_code)
                                                   .u32(codes + 4)
                                                   .u32(codes)
                                                   .u32(bytes)
                                                   .u32(note)
                                                   .call(pak_file_create));
        if (code == 0) return true;
        std::int32_t error_class = pak_error_class(code);
        set_error_class(rdram, port, error_class);
        give_controller_io_lock(rdram, ctx);
        show_pak_error(rdram, ctx, port, static_cast<std::uint32_t>(error_class), pages, answers.a(), answers.b(),
                       error_class == kClassDifferentPak ? 0 : routine::pak_port_flag_1_clear);
        // If the port is closed after the dialog, there is nothing left to create on. The lock was
        // given before the dialog and has not been taken back, so it is right to return directly.
        if (error_class != kClassDifferentPak && mem_u8(rdram, record + port_field::kOpen) == 0) return false;
        take_controller_io_lock(rdram, ctx);
        // Answer A to an existing note means replacing it: the old note is looked up by its codes
        // and deleted through its handle, then the create call runs again.
        if (error_class == kClassNoteExists && answers.retry()) {
            std::optional<std::uint32_t> slot = slot_with_note(rdram, port, codes, game_code, company);
            // The slot table may no longer hold the note, for instance after a rescan during the
            // dialog. The create call is then simply tried again, and its result shows whether the
            // note is still there.
            if (!slot) continue;
            give_controller_io_lock(rdram, ctx);
            if (std::uint32_t cell = handle_for_slot(rdram, port, *slot); cell != 0) delete_note(rdram, ctx, cell);
            take_controller_io_lock(rdram, ctx);
        }
        if (error_class != kClassPakFull && answers.retry()) continue;
        give_controller_io_lock(rdram, ctx);
        return false;
    }
}

// Reads the new note's state into its slot, asking the player while that fails; false when
// the caller is to give up (the lock then given and the slot emptied).
bool read_new_note_state(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t port, std::uint32_t index,
                         std::uint32_t pages) {
    std::uint32_t record = port_record(port);
    std::uint32_t slot = note_slot(port, index);
    Answers answers(rdram, ctx);
    for (;;) {
        auto code = static_cast<std::uint32_t>(GuestCall(rdram, ctx)
                                                   .u32(record + port_field::kFileSystem)
                                                   .u32(index)
                                                   .u32(slot + slot_field::kState)
                                                   .call(pak_file_state));
        // A call that succeeds but reports a size of 0 is treated as a failure too, with class 0
        // for the dialog, because a note without bytes could not be given a buffer.
        if (code == 0 && mem_u32(rdram, slot + slot_field::kSize) != 0) return true;
        std::int32_t error_class = code == 0 ? 0 : pak_error_class(code);
        set_error_class(rdram, port, error_class);
        give_controller_io_lock(rdram, ctx);
        show_pak_error(rdram, ctx, port, static_cast<std::uint32_t>(error_class), pages, answers.a(), answers.b(),
                       routine::pak_port_flag_1_clear);
        if (mem_u8(rdram, record + port_field::kOpen) != 0) {
            take_controller_io_lock(rdram, ctx);
            if (answers.retry()) continue;
            // Takes back the lock state that the closed-port path already has, so both ways of
            // giving up meet below with the lock given.
            give_controller_io_lock(rdram, ctx);
        }
        // A size of 0 marks the slot as empty, as pak_note_delete does, so a half-read state is
        // not left behind as a note.
        write_u32(rdram, slot + slot_field::kSize, 0);
        return false;
    }
}

}  // namespace

std::int32_t pak_error_class(std::uint32_t code) {
    // The index is the code returned by the pak call, for example 5 gives 7 and 9 gives 8. Codes
    // from 12 up give 15, and so does a negative code, since it is a large number once unsigned.
    constexpr std::int32_t kClasses[] = {0, 2, 3, 4, 5, 7, 9, 6, 6, 8, 10, 10};
    return code < std::size(kClasses) ? kClasses[code] : 15;
}

void func_800A1E94(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::return_s32(ctx, pak_error_class(runtime::arg_u32(rdram, ctx, 0)));
}

void pak_note_create(std::uint8_t* rdram, GuestCpuContext* ctx) {
    std::uint32_t port = runtime::arg_u32(rdram, ctx, 0) & 0x3;
    std::uint32_t name = runtime::arg_u32(rdram, ctx, 1);
    std::uint32_t extension = runtime::arg_u32(rdram, ctx, 2);
    std::uint32_t size = runtime::arg_u32(rdram, ctx, 3);
    std::uint32_t company = runtime::arg_u32(rdram, ctx, 4) & 0xFFFF;
    std::uint32_t game_code = runtime::arg_u32(rdram, ctx, 5);
    // Preset to 0, so every early return below reports that no handle was made. Only the end of
    // the routine replaces it with the cell.
    runtime::return_u32(ctx, 0);
    // The codes take 20 bytes, 4 for the extension and 16 for the name, and the word for the new
    // note's number sits at offset 24.
    GuestStackFrame frame(ctx, 24 + 8);
    std::uint32_t codes = frame.address();  // extension, then the name
    std::uint32_t note = frame.address(24);
    take_controller_io_lock(rdram, ctx);
    // A note made without a handle for it would be out of the game's reach.
    if (mem_u32(rdram, g_save_handle_free_list.address + guest_list::kHead) == 0) {
        give_controller_io_lock(rdram, ctx);
        return;
    }
    // The encoder pads with zeros up to the count, so all 20 code bytes are defined before they go
    // to the pak or are compared with a slot.
    GuestCall(rdram, ctx).u32(codes + 4).u32(name).u32(16).call(pak_name_encode);
    GuestCall(rdram, ctx).u32(codes).u32(extension).u32(4).call(pak_name_encode);
    // Rounds up to whole 256-byte pages. A size of 1000 gives 1255 & ~255 = 1024 bytes and 1255 >>
    // 8 = 4 pages; the page count only serves the dialog.
    std::uint32_t bytes = (size + 255u) & ~255u;
    auto pages = static_cast<std::uint32_t>(static_cast<std::int32_t>(size + 255u) >> 8);
    if (!create_on_pak(rdram, ctx, port, codes, company, game_code, bytes, pages, note)) return;
    update_free_bytes(rdram, ctx, port);
    std::uint32_t index = mem_u32(rdram, note) & 0xF;
    if (!read_new_note_state(rdram, ctx, port, index, pages)) return;
    std::uint32_t cell = take_free_handle(rdram, ctx);
    if (cell == 0) {
        // A scan run from the dialog took the last handle; the note stays on the pak and the
        // next scan gives it one.
        give_controller_io_lock(rdram, ctx);
        return;
    }
    std::uint32_t slot = note_slot(port, index);
    std::uint32_t record = mem_u32(rdram, cell);
    // From here on the size the pak reported counts, not the size the caller asked for.
    std::uint32_t note_bytes = mem_u32(rdram, slot + slot_field::kSize);
    write_u32(rdram, record + handle_field::kCloseCallback, 0);
    write_u32(rdram, record + handle_field::kRebindCallback, 0);
    write_u8(rdram, record + handle_field::kPort, static_cast<std::uint8_t>(port));
    write_u8(rdram, record + handle_field::kSlot, static_cast<std::uint8_t>(index));
    write_u32(rdram, record + handle_field::kPages, (note_bytes + 255) >> 8);
    write_u32(rdram, record + handle_field::kSize, note_bytes);
    // One bit for each started 32-byte block, rounded up to whole bytes. For 1024 bytes that is 32
    // blocks and so 4 bytes; the buffer is then 1028 bytes long.
    std::uint32_t bitmap_bytes = (((note_bytes + 31) >> 5) + 7) >> 3;
    runtime::write_u16(rdram, slot + slot_field::kBitmapBytes, static_cast<std::uint16_t>(bitmap_bytes));
    std::uint32_t buffer = allocate_note_buffer(rdram, ctx, note_bytes + bitmap_bytes);
    write_u32(rdram, record + handle_field::kBuffer, buffer);
    std::uint32_t data = mem_u32(rdram, buffer);
    fill(rdram, ctx, data, 0, note_bytes);
    // All bits are set because the zeroed data has not been written to the pak yet.
    fill(rdram, ctx, data + note_bytes, 0xFF, bitmap_bytes);
    write_u8(rdram, slot + slot_field::kSelected, 0);
    // The slot flag stays 0 although the bitmap is full of ones, and write_dirty_note looks at
    // this flag first. Nothing is written until pak_note_request_save raises it; the flush after
    // that writes the whole note, however small the range that was saved.
    write_u8(rdram, slot + slot_field::kDirty, 0);
    write_u8(rdram, slot + slot_field::kPartial, 0);
    decode_names(rdram, ctx, record, slot);
    // The record, the slot and the buffer are filled in before the handle is attached, all under
    // the lock, so nobody holding the lock meets a half-built handle.
    GuestCall(rdram, ctx).u32(0).u32(cell).call(pak_handle_attach);
    give_controller_io_lock(rdram, ctx);
    runtime::return_u32(ctx, cell);
}

void pak_note_load(std::uint8_t* rdram, GuestCpuContext* ctx) {
    std::uint32_t cell = runtime::arg_u32(rdram, ctx, 0);
    std::uint32_t offset = runtime::arg_u32(rdram, ctx, 1);
    std::uint32_t length = runtime::arg_u32(rdram, ctx, 2);
    if (cell == 0) return;
    Handle handle(rdram, cell);
    // A note that already has a buffer is left alone. Reading it again would overwrite changes
    // that are marked but not yet written.
    if (handle.buffer() != 0) return;
    std::uint32_t record = handle.record();
    std::uint32_t buffer = allocate_note_buffer(rdram, ctx, handle.size() + handle.bitmap_bytes());
    write_u32(rdram, record + handle_field::kBuffer, buffer);
    // The data is about to come from the pak, so no block differs from it and the bitmap starts
    // clear.
    fill(rdram, ctx, handle.bitmap(), 0, handle.bitmap_bytes());
    Answers answers(rdram, ctx);
    take_controller_io_lock(rdram, ctx);
    for (;;) {
        auto code = static_cast<std::uint32_t>(
            file_read_write(rdram, ctx, handle, 0, offset, (length + 31) & ~31u, handle.data()));
        if (code == 0) {
            give_controller_io_lock(rdram, ctx);
            // Compares the length as requested, before rounding. The flag is 1 whenever that is
            // not the full size of the note.
            write_u8(rdram, handle.slot() + slot_field::kPartial, length != handle.size() ? 1 : 0);
            return;
        }
        std::int32_t error_class = pak_error_class(code);
        set_error_class(rdram, handle.port(), error_class);
        give_controller_io_lock(rdram, ctx);
        if (error_class == kClassBadData) {
            // The lock was given above because the delete takes it again. A successful delete also
            // frees the buffer allocated here and returns the handle, so the cell must not be used
            // afterwards.
            delete_note(rdram, ctx, cell);
            return;
        }
        show_pak_error(rdram, ctx, handle.port(), static_cast<std::uint32_t>(error_class), 0, answers.a(), answers.b(),
                       routine::pak_port_flag_1_clear);
        take_controller_io_lock(rdram, ctx);
        // Asked under the lock that was just taken back, and before anything is read through the
        // handle for a retry or freed on giving up.
        bool still_held = handle_on_port_list(rdram, cell) && handle.buffer() != 0;
        if (answers.retry() && still_held) continue;
        if (still_held) {
            // Without this a failed load would leave a buffer behind, and the test at the top
            // would make every later load return at once as if the note were there.
            heap_free_locked(rdram, ctx, handle.buffer());
            write_u32(rdram, record + handle_field::kBuffer, 0);
        }
        give_controller_io_lock(rdram, ctx);
        return;
    }
}

void pak_note_load_all(std::uint8_t* rdram, GuestCpuContext* ctx) {
    std::uint32_t cell = runtime::arg_u32(rdram, ctx, 0);
    if (cell == 0) return;
    // Starting at 0 with the full size makes pak_note_load leave the slot's partial flag at 0.
    GuestCall(rdram, ctx).u32(cell).u32(0).u32(Handle(rdram, cell).size()).call(pak_note_load);
}

void pak_note_request_save(std::uint8_t* rdram, GuestCpuContext* ctx) {
    std::uint32_t cell = runtime::arg_u32(rdram, ctx, 0);
    if (cell == 0) return;
    Handle handle(rdram, cell);
    // Without a buffer there is nothing that could be written later.
    if (handle.buffer() == 0) return;
    // Saving touches no pak. It sets three marks that the flush reads from the outside in: the
    // port flag, the slot flag and the block bits. If one of the flags were missing,
    // pak_port_flush would pass over the note.
    mark_dirty(rdram, handle, runtime::arg_u32(rdram, ctx, 1), runtime::arg_u32(rdram, ctx, 2), true);
    write_u8(rdram, handle.slot() + slot_field::kDirty, 1);
    write_u8(rdram, handle.port_record() + port_field::kNeedsWrite, 1);
}

// Changes only the block bits, for setting as well as clearing. The slot and port flags stay as
// they are, so setting bits here does not by itself cause a write.
void pak_note_dirty_mark(std::uint8_t* rdram, GuestCpuContext* ctx) {
    std::uint32_t cell = runtime::arg_u32(rdram, ctx, 0);
    if (cell == 0 || Handle(rdram, cell).buffer() == 0) return;
    // The choice between setting and clearing arrives in register t3, not in one of the usual
    // argument places.
    mark_dirty(rdram, Handle(rdram, cell), runtime::arg_u32(rdram, ctx, 1), runtime::arg_u32(rdram, ctx, 2),
               static_cast<std::uint32_t>(ctx->r[runtime::kT3]) != 0);
}

void pak_note_dirty_run_next(std::uint8_t* rdram, GuestCpuContext* ctx) {
    std::uint32_t cell = runtime::arg_u32(rdram, ctx, 0);
    std::uint32_t length_out = runtime::arg_u32(rdram, ctx, 1);
    // This output pointer and the next arrive in t1 and t2, while the length pointer is an
    // ordinary argument.
    auto offset_out = runtime::guest_address(ctx->r[runtime::kT1]);
    auto address_out = runtime::guest_address(ctx->r[runtime::kT2]);
    runtime::return_u32(ctx, 0);
    if (cell == 0 || Handle(rdram, cell).buffer() == 0) return;
    std::optional<Run> run = next_run(rdram, Handle(rdram, cell));
    // Once the note has a buffer, the length is written even if no block is dirty, and is then 0;
    // the offset and address outputs keep their old contents. Without a handle or buffer none of
    // the three is written.
    write_u32(rdram, length_out, run ? run->length : 0);
    if (!run) return;
    write_u32(rdram, offset_out, run->offset);
    write_u32(rdram, address_out, run->address);
    runtime::return_u32(ctx, 1);
}

// Returns 1 when the note was written or had nothing to write, and 0 when writing stopped on an
// error. The caller must hold the controller I/O lock, and holds it again on every return, even
// though it is given during the dialog.
std::int32_t write_dirty_note(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t cell, std::uint32_t no_retry) {
    if (cell == 0) return 1;
    Handle handle(rdram, cell);
    // A note without a buffer stays dirty until it is loaded again; nothing can be written now.
    if (mem_u8(rdram, handle.slot() + slot_field::kDirty) == 0 || handle.buffer() == 0) return 1;
    // Read once up front, because the port's error class must still be set at a time when the
    // handle is no longer asked.
    std::uint32_t port = handle.port();
    Answers answers(rdram, ctx);
    std::optional<Run> run = next_run(rdram, handle);
    while (run) {
        auto code = static_cast<std::uint32_t>(
            file_read_write(rdram, ctx, handle, 1, run->offset, run->length, handle.data() + run->offset));
        if (code == 0) {
            // Clearing the bits straight after each run means that a later failure costs only the
            // runs still open. A retry or the next flush does not repeat what has reached the pak.
            mark_dirty(rdram, handle, handle.data() + run->offset, run->length, false);
            run = next_run(rdram, handle);
            continue;
        }
        std::int32_t error_class = pak_error_class(code);
        set_error_class(rdram, port, error_class);
        // Leaves without a dialog and with the slot still dirty, so the next flush takes up the
        // remaining runs.
        if (no_retry != 0) return 0;
        std::uint32_t shown = write_failure_code(rdram, port, error_class);
        // Overwrites the class set above, so the port record holds the same code that the player
        // sees.
        set_error_class(rdram, port, static_cast<std::int32_t>(shown));
        give_controller_io_lock(rdram, ctx);
        show_pak_error(rdram, ctx, port, shown, 0, answers.a(), answers.b(), 0);
        take_controller_io_lock(rdram, ctx);
        // A scan run from the dialog may have taken the handle away.
        if (!handle_on_port_list(rdram, cell) || handle.buffer() == 0) return 0;
        if (answers.retry()) continue;
        // The player gave up, so the slot no longer asks to be written. The bits of the unwritten
        // blocks stay set in the bitmap, and these blocks go out with the next save request for
        // this note.
        write_u8(rdram, handle.slot() + slot_field::kDirty, 0);
        refresh_needs_write(rdram, port);
        return 0;
    }
    write_u8(rdram, handle.slot() + slot_field::kDirty, 0);
    refresh_needs_write(rdram, port);
    return 1;
}

void pak_note_write_dirty(std::uint8_t* rdram, GuestCpuContext* ctx) {
    // The flag is read from the guest stack, one word above the stack pointer, and the cell is the
    // third argument. This entry takes no lock, so its guest caller must hold it already.
    std::uint32_t no_retry = mem_u32(rdram, runtime::guest_address(ctx->r[runtime::kSp]) + 4);
    runtime::return_s32(ctx, write_dirty_note(rdram, ctx, runtime::arg_u32(rdram, ctx, 2), no_retry));
}

void pak_port_needs_write_refresh(std::uint8_t* rdram, GuestCpuContext* ctx) {
    refresh_needs_write(rdram, runtime::arg_u32(rdram, ctx, 0) & 0x3);
}

void pak_note_flush(std::uint8_t* rdram, GuestCpuContext* ctx) {
    std::uint32_t cell = runtime::arg_u32(rdram, ctx, 0);
    std::uint32_t no_retry = runtime::arg_u32(rdram, ctx, 1);
    // Without a handle there is no note and no port to write.
    if (cell == 0) {
        // Nothing to write counts as success, as in write_dirty_note.
        runtime::return_s32(ctx, 1);
        return;
    }
    // Fetched before writing starts. A dialog may take the handle away, and the busy flag still
    // has to be cleared on the port where it was set.
    std::uint32_t record = Handle(rdram, cell).port_record();
    take_controller_io_lock(rdram, ctx);
    write_u8(rdram, record + port_field::kBusy, 1);
    // The result byte reads 0 for as long as the write runs, while the busy flag is 1, and the
    // outcome is stored before busy falls. Reading the byte after busy has dropped therefore gives
    // this flush's result.
    write_u8(rdram, record + port_field::kFlushResult, 0);
    std::int32_t written = write_dirty_note(rdram, ctx, cell, no_retry);
    write_u8(rdram, record + port_field::kFlushResult, static_cast<std::uint8_t>(written));
    write_u8(rdram, record + port_field::kBusy, 0);
    give_controller_io_lock(rdram, ctx);
    runtime::return_s32(ctx, runtime::mem_s8(rdram, record + port_field::kFlushResult));
}

void pak_port_flush(std::uint8_t* rdram, GuestCpuContext* ctx) {
    std::uint32_t port = runtime::arg_u32(rdram, ctx, 0) & 0x3;
    std::uint32_t no_retry = runtime::arg_u32(rdram, ctx, 1);
    std::uint32_t record = port_record(port);
    // The byte and the return value mean different things here: the byte becomes 1 once a note has
    // been written, the return value tells whether the end of the list was reached. With nothing
    // pending they are 0 and 1; if the first of two notes is written and the second fails, they
    // are 1 and 0.
    write_u8(rdram, record + port_field::kFlushResult, 0);
    if (mem_u8(rdram, record + port_field::kNeedsWrite) == 0) {
        runtime::return_s32(ctx, 1);
        return;
    }
    take_controller_io_lock(rdram, ctx);
    write_u8(rdram, record + port_field::kBusy, 1);
    bool reached_end = true;
    std::uint32_t cell = mem_u32(rdram, handle_list(port) + guest_list::kHead);
    for (std::uint32_t steps = 0; cell != 0 && steps < kSaveHandles; ++steps) {
        Handle handle(rdram, cell);
        std::uint32_t next = mem_u32(rdram, handle.record() + handle_field::kNext);
        if (handle.buffer() != 0 && mem_u8(rdram, handle.slot() + slot_field::kDirty) != 0) {
            if (write_dirty_note(rdram, ctx, cell, no_retry) == 0) {
                // The first failure ends the flush, so the player is not asked about each
                // remaining note. Those notes keep their dirty flags for the next flush.
                reached_end = false;
                break;
            }
            write_u8(rdram, record + port_field::kFlushResult, 1);
        }
        cell = next;
    }
    write_u8(rdram, record + port_field::kBusy, 0);
    give_controller_io_lock(rdram, ctx);
    runtime::return_s32(ctx, reached_end ? 1 : 0);
}

void pak_note_delete(std::uint8_t* rdram, GuestCpuContext* ctx) {
    std::uint32_t cell = runtime::arg_u32(rdram, ctx, 0);
    if (cell == 0) return;
    Handle handle(rdram, cell);
    Answers answers(rdram, ctx);
    take_controller_io_lock(rdram, ctx);
    for (;;) {
        // Looked up again on each pass, since a rescan during the dialog could change what the
        // record refers to.
        std::uint32_t slot = handle.slot();
        auto code = static_cast<std::uint32_t>(GuestCall(rdram, ctx)
                                                   .u32(handle.file_system())
                                                   .u32(mem_u16(rdram, slot + slot_field::kCompany))
                                                   .u32(mem_u32(rdram, slot + slot_field::kGameCode))
                                                   .u32(slot + slot_field::kName)
                                                   .u32(slot + slot_field::kExtension)
                                                   .call(pak_file_delete));
        if (code == 0) {
            update_free_bytes(rdram, ctx, handle.port());
            // The callback runs before the slot is emptied and the buffer freed, so it can still
            // reach the note's data through the cell. It is called with the lock held.
            if (std::uint32_t close = mem_u32(rdram, handle.record() + handle_field::kCloseCallback); close != 0) {
                GuestCall(rdram, ctx).u32(cell).call(close);
            }
            write_u32(rdram, slot + slot_field::kSize, 0);
            if (std::uint32_t buffer = handle.buffer(); buffer != 0) {
                heap_free_locked(rdram, ctx, buffer);
                write_u32(rdram, handle.record() + handle_field::kBuffer, 0);
            }
            // Comes last of the steps on the handle, because after this the cell can be given out
            // for another note.
            return_handle(rdram, ctx, cell);
            give_controller_io_lock(rdram, ctx);
            return;
        }
        std::int32_t error_class = pak_error_class(code);
        set_error_class(rdram, handle.port(), error_class);
        give_controller_io_lock(rdram, ctx);
        show_pak_error(rdram, ctx, handle.port(), static_cast<std::uint32_t>(error_class), 0, answers.a(), answers.b(),
                       routine::pak_port_flag_1_clear);
        // If the handle has left the list, there is nothing to retry. The lock is still given at
        // this point, so returning here keeps it balanced.
        if (!handle_on_port_list(rdram, cell)) return;
        take_controller_io_lock(rdram, ctx);
        if (answers.retry()) continue;
        give_controller_io_lock(rdram, ctx);
        return;
    }
}

// Gives back the memory without writing anything. Changes still marked in the bitmap go with the
// buffer, and the next load starts with a clear one, so a caller who wants to keep them must flush
// first.
void pak_note_release_buffer(std::uint8_t* rdram, GuestCpuContext* ctx) {
    std::uint32_t cell = runtime::arg_u32(rdram, ctx, 0);
    if (cell == 0) return;
    Handle handle(rdram, cell);
    std::uint32_t buffer = handle.buffer();
    if (buffer == 0) return;
    heap_free_locked(rdram, ctx, buffer);
    write_u32(rdram, handle.record() + handle_field::kBuffer, 0);
    write_u8(rdram, handle.slot() + slot_field::kPartial, 0);
}

// Tells whether the pak still holds the same note in this slot: the state is read afresh and
// compared with the one stored in the slot. The result is 1 only for an open port, a successful
// read and 32 equal bytes, and no dialog is shown on failure.
void pak_note_verify(std::uint8_t* rdram, GuestCpuContext* ctx) {
    std::uint32_t cell = runtime::arg_u32(rdram, ctx, 0);
    runtime::return_u32(ctx, 0);
    if (cell == 0) return;
    Handle handle(rdram, cell);
    if (mem_u8(rdram, handle.port_record() + port_field::kOpen) == 0) return;
    // Zeroed, so the two bytes past the 30-byte state compare as the slot's unused bytes do.
    GuestStackFrame state(ctx, 32);
    runtime::fill_guest(rdram, state.address(), 0, 32);
    take_controller_io_lock(rdram, ctx);
    auto code = static_cast<std::uint32_t>(GuestCall(rdram, ctx)
                                               .u32(handle.file_system())
                                               .u32(handle.slot_index())
                                               .u32(state.address())
                                               .call(pak_file_state));
    give_controller_io_lock(rdram, ctx);
    bool same = code == 0 && mem_compare_of(rdram, state.address(), handle.slot() + slot_field::kState, 32) == 0;
    runtime::return_u32(ctx, same ? 1 : 0);
}

void pak_note_set_selected(std::uint8_t* rdram, GuestCpuContext* ctx) {
    std::uint32_t cell = runtime::arg_u32(rdram, ctx, 0);
    // Only the low byte counts, so a value of 256 deselects the note.
    auto value = static_cast<std::uint8_t>(runtime::arg_u32(rdram, ctx, 1));
    if (cell == 0) return;
    Handle handle(rdram, cell);
    if (mem_u8(rdram, handle.slot() + slot_field::kSelected) == value) return;
    write_u8(rdram, handle.slot() + slot_field::kSelected, value);
    std::uint32_t record = handle.port_record();
    if (value != 0) {
        // The port's flag is the combination of its slots' flags: one selected note is enough to
        // raise it, and it falls only after the loop below finds none selected.
        write_u8(rdram, record + port_field::kSelected, 1);
        return;
    }
    for (std::uint32_t slot = 0; slot < kNoteSlots; ++slot) {
        // This note's own flag is already 0 at this point, so a hit means that another note is
        // selected.
        if (mem_u8(rdram, note_slot(handle.port(), slot) + slot_field::kSelected) != 0) return;
    }
    write_u8(rdram, record + port_field::kSelected, 0);
    // With the last selection gone, a port without a valid file system is closed too, while a port
    // with a valid one stays open.
    if (mem_u8(rdram, record + port_field::kFileSystemValid) == 0) write_u8(rdram, record + port_field::kOpen, 0);
}

void pak_name_encode(std::uint8_t* rdram, GuestCpuContext* ctx) {
    std::uint32_t destination = runtime::arg_u32(rdram, ctx, 0);
    std::uint32_t text = runtime::arg_u32(rdram, ctx, 1);
    std::uint32_t count = runtime::arg_u32(rdram, ctx, 2) & 0xFF;
    bool wide = runtime::guest_ram_bytes_from(text) != 0 && mem_u8(rdram, text) == kWideText;
    std::uint32_t at = wide ? text + 1 : text;
    std::uint32_t written = 0;
    const std::uint32_t character_bytes = wide ? 2 : 1;
    for (std::uint32_t steps = 0; written < count && steps < kLongestText; ++steps) {
        // Stops before reading past the end of guest memory. A wide character needs two bytes
        // there, so a single one left over is not read.
        if (runtime::guest_ram_bytes_from(at) < character_bytes) break;
        std::uint32_t character = mem_u8(rdram, at++);
        if (wide) character = character << 8 | mem_u8(rdram, at++);
        if (character == 0) break;
        // The code is the position of the character in the table, and the lowest match wins. A
        // character that is not in the table is dropped without leaving a gap: with one such
        // character among three and a count of 4, the result is two codes and two zeros.
        for (std::uint32_t code = 0; code < 256; ++code) {
            if (mem_u16(rdram, g_pak_char_table.address + 2 * code) == character) {
                write_u8(rdram, destination + written++, static_cast<std::uint8_t>(code));
                break;
            }
        }
    }
    // Pads the rest with zeros. A text that fills the count gets no terminator, so readers must
    // stop at the count as well.
    for (; written < count; ++written) write_u8(rdram, destination + written, 0);
}

void pak_name_decode(std::uint8_t* rdram, GuestCpuContext* ctx) {
    std::uint32_t destination = runtime::arg_u32(rdram, ctx, 0);
    std::uint32_t codes = runtime::arg_u32(rdram, ctx, 1);
    std::uint32_t count = runtime::arg_u32(rdram, ctx, 2) & 0xFF;
    // Trimming comes first, so codes at the end influence neither the length nor the wide
    // decision. The codes 26, 0, 27, 15, 0 shrink to three, and the 0 in the middle is read as 15.
    while (count > 0) {
        std::uint8_t last = mem_u8(rdram, codes + count - 1);
        if (last != 0 && last != kPakSpace) break;
        --count;
    }
    auto code_at = [&](std::uint32_t i) {
        std::uint8_t code = mem_u8(rdram, codes + i);
        return code == 0 ? kPakSpace : code;
    };
    bool wide = false;
    // The whole name is examined before the first byte is written, because the marker has to come
    // first and applies to all characters.
    for (std::uint32_t i = 0; i < count; ++i) wide = wide || code_at(i) > kWideCode;
    std::uint32_t at = destination;
    if (wide) write_u8(rdram, at++, kWideText);
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint16_t character = mem_u16(rdram, g_pak_char_table.address + 2 * code_at(i));
        if (wide) write_u8(rdram, at++, static_cast<std::uint8_t>(character >> 8));
        write_u8(rdram, at++, static_cast<std::uint8_t>(character));
    }
    // The end is one zero byte for narrow text and two for wide. A name made only of zeros and
    // spaces is trimmed to nothing and gives just a single zero byte.
    write_u8(rdram, at++, 0);
    if (wide) write_u8(rdram, at, 0);
}

namespace {

// Each row ties a guest routine to the function here that carries it out. Renaming or removing one
// of these functions means changing its row as well.
constexpr runtime::GuestFunctionRow kSaveNoteRows[] = {
    {routine::pak_name_encode, pak_name_encode, 0x138},
    {routine::pak_name_decode, pak_name_decode, 0x2CC},
    {routine::pak_note_verify, pak_note_verify, 0x154},
    {routine::pak_port_needs_write_refresh, pak_port_needs_write_refresh, 0xB8},
    {routine::pak_note_dirty_run_next, pak_note_dirty_run_next, 0x168},
    {routine::pak_note_dirty_mark, pak_note_dirty_mark, 0xC0},
    {routine::func_800A1E94, func_800A1E94, 0x84},
    {routine::pak_note_write_dirty, pak_note_write_dirty, 0x28C},
    {routine::pak_port_flush, pak_port_flush, 0x1D4},
    {routine::pak_note_flush, pak_note_flush, 0x18C},
    {routine::pak_note_request_save, pak_note_request_save, 0xBC},
    {routine::pak_note_release_buffer, pak_note_release_buffer, 0xC0},
    {routine::pak_note_delete, pak_note_delete, 0x310},
    {routine::pak_note_load, pak_note_load, 0x354},
    {routine::pak_note_load_all, pak_note_load_all, 0x28},
    {routine::pak_note_create, pak_note_create, 0x6DC},
    {routine::pak_note_set_selected, pak_note_set_selected, 0xE4},
};

}  // namespace

// The table has static storage, so the rows stay valid for as long as the program runs.
runtime::GuestFunctionRows save_note_rows() { return kSaveNoteRows; }

}  // namespace game
