// The recordings' machine: fakes of the note service over host notes, and runs built as the
// race code leaves them.
#include "tests/game/flow/recording_machine.h"

#include <zlib.h>

#include <random>

#include "game/core_services/heap.h"
#include "game/flow/best_recordings.h"
#include "game/flow/heap_trimming.h"
#include "game/flow/recording_notes.h"
#include "game/flow/recording_packing.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system/decoders/rom_inflate.h"
#include "game/system_services/memory/game_strings.h"
#include "game/system_services/pak_saves/pak_ports.h"
#include "tests/support/synthetic_game/synthetic_rom.h"

namespace flow_test {

using runtime::arg_u32;
using runtime::mem_u32;
using runtime::write_u32;
using runtime::write_u8;

// The fakes keep each note's bytes in notes_ under its handle, while the guest's buffer for it
// hangs from the record's kBuffer field as a heap cell. Load and create fill that field; release
// and delete free the cell and zero the field.
RecordingMachine::RecordingMachine()
    : create_(game::routine::pak_note_create),
      load_(game::routine::pak_note_load),
      request_save_(game::routine::pak_note_request_save),
      flush_(game::routine::pak_note_flush),
      port_flush_(game::routine::pak_port_flush),
      release_(game::routine::pak_note_release_buffer),
      delete_(game::routine::pak_note_delete) {
    for (runtime::GuestFunctionRows rows :
         {game::recording_packing_rows(), game::recording_notes_rows(), game::best_recordings_rows(),
          game::heap_trimming_rows(), game::game_string_rows(), game::inflate_rows()}) {
        test_support::GuestMachine::register_rows(rows);
    }
    // The heap must be ready before the fakes or finished_run allocate from it.
    init_heap();
    test_support::write_inflate_tables(rdram());
    // The plane length follows from the track's limit and the tick rate. finished_run spaces its
    // planes by kCapacity, so these values and that constant have to change together.
    runtime::write_u8(rdram(), game::g_current_track.address, kPlaneTrack);
    runtime::write_f32(rdram(), game::kTrackTimeLimits + 4 * kPlaneTrack, kTrackLimit);
    runtime::write_f32(rdram(), game::g_ticks_per_second.address, 60.0f);
    load_.on_call([this](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
        const std::uint32_t handle = arg_u32(rdram, ctx, 0);
        // A handle with no note makes at() throw, so loading a deleted note cannot pass unnoticed.
        const std::vector<std::uint8_t>& note = notes_.at(handle);
        const std::uint32_t cell = runtime::GuestCall(rdram, ctx)
                                       .u32(0)
                                       .u32(static_cast<std::uint32_t>(note.size()))
                                       .call(game::routine::mem_alloc_handle);
        // The allocation returns a cell that holds the block's address, so the address is read
        // through it, and the cell itself goes into the record.
        put(mem_u32(rdram, cell), note);
        write_u32(rdram, mem_u32(rdram, handle) + game::handle_field::kBuffer, cell);
    });
    request_save_.on_call([this](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
        // The whole note is written at the flush: take the bytes now.
        const std::uint32_t handle = arg_u32(rdram, ctx, 0);
        // Three reads lead from the handle to the bytes: handle to record, record to buffer cell,
        // cell to block.
        const std::uint32_t buffer =
            mem_u32(rdram, mem_u32(rdram, mem_u32(rdram, handle) + game::handle_field::kBuffer));
        const std::uint32_t from = arg_u32(rdram, ctx, 1);
        std::vector<std::uint8_t>& note = notes_[handle];
        const std::vector<std::uint8_t> written = bytes(from, arg_u32(rdram, ctx, 2));
        // The distance from the buffer's start is the offset in the note: a save from buffer + 88
        // lands at byte 88. The copy does not grow the note, so the saved range must lie inside
        // it.
        std::copy(written.begin(), written.end(), note.begin() + (from - buffer));
    });
    // A failing flush only changes the result. The bytes were already taken at the request and
    // stay in the host note until it is deleted.
    flush_.on_call(
        [this](std::uint8_t*, runtime::GuestCpuContext* ctx) { runtime::return_s32(ctx, flush_fails ? 0 : 1); });
    release_.on_call([this](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
        const std::uint32_t handle = arg_u32(rdram, ctx, 0);
        // The handle is noted before the cell is looked at, so a release with no buffer to free is
        // counted too.
        released.push_back(handle);
        const std::uint32_t record = mem_u32(rdram, handle);
        const std::uint32_t cell = mem_u32(rdram, record + game::handle_field::kBuffer);
        if (cell != 0) runtime::GuestCall(rdram, ctx).u32(cell).call(game::routine::mem_free);
        // Zeroing the field keeps a later release or delete from freeing the same cell twice.
        write_u32(rdram, record + game::handle_field::kBuffer, 0);
    });
    delete_.on_call([this](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
        const std::uint32_t handle = arg_u32(rdram, ctx, 0);
        deleted.push_back(handle);
        const std::uint32_t record = mem_u32(rdram, handle);
        // As the service does: the note's owner hears of it through the close callback.
        if (const std::uint32_t close = mem_u32(rdram, record + game::handle_field::kCloseCallback); close != 0) {
            // The callback runs while the record, its buffer and the host note are still there for
            // it to read.
            runtime::GuestCall(rdram, ctx).u32(handle).call(close);
        }
        // The cell is read after the callback, which may itself have released the buffer; the
        // field is then zero and the free is skipped.
        const std::uint32_t cell = mem_u32(rdram, record + game::handle_field::kBuffer);
        if (cell != 0) runtime::GuestCall(rdram, ctx).u32(cell).call(game::routine::mem_free);
        write_u32(rdram, record + game::handle_field::kBuffer, 0);
        notes_.erase(handle);
    });
    // A created note: a handle on port a0 with a cleared buffer of a3 bytes.
    create_.on_call([this](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
        const std::uint32_t handle =
            note_handle(arg_u32(rdram, ctx, 0), std::vector<std::uint8_t>(arg_u32(rdram, ctx, 3), 0));
        // The host note and the guest buffer start with the same size and all zeros, so parts that
        // are not saved agree as well.
        const std::uint32_t cell =
            runtime::GuestCall(rdram, ctx).u32(0).u32(arg_u32(rdram, ctx, 3)).call(game::routine::mem_alloc_handle);
        runtime::fill_guest(rdram, mem_u32(rdram, cell), 0, arg_u32(rdram, ctx, 3));
        write_u32(rdram, mem_u32(rdram, handle) + game::handle_field::kBuffer, cell);
        runtime::return_u32(ctx, handle);
    });
}

std::vector<std::uint8_t> RecordingMachine::raw_run(std::uint32_t frames, std::uint32_t seed) {
    // Steps change slowly, as a run's inputs do, so the run packs well.
    std::mt19937 random(seed);
    std::vector<std::uint8_t> raw(3 * std::size_t{frames});
    std::uint8_t value[3] = {0, 128, 64};
    for (std::uint32_t p = 0; p < 3; ++p) {
        for (std::uint32_t f = 0; f < frames; ++f) {
            // A value changes on about one step in eight, and the second draw is made only then.
            // The draws depend on the seed and the frame count alone, so equal arguments give
            // equal runs.
            if (random() % 8 == 0) value[p] = static_cast<std::uint8_t>(random());
            // Planes lie back to back without padding: with 100 frames, step 5 of plane 1 is byte
            // 105.
            raw[p * std::size_t{frames} + f] = value[p];
        }
    }
    return raw;
}

std::vector<std::uint8_t> RecordingMachine::zlib_pack(const std::vector<std::uint8_t>& raw) {
    z_stream stream{};
    // Negative window bits ask for a raw stream with no zlib header, here with a 1024-byte window.
    // Level, window and memory level all shape the output, and the packing test compares it byte
    // for byte.
    EXPECT_EQ(deflateInit2(&stream, 9, Z_DEFLATED, -10, 4, Z_DEFAULT_STRATEGY), Z_OK);
    // With room for deflateBound bytes a single deflate call can finish the stream.
    std::vector<std::uint8_t> packed(deflateBound(&stream, raw.size()));
    stream.next_in = const_cast<Bytef*>(raw.data());
    stream.avail_in = static_cast<uInt>(raw.size());
    stream.next_out = packed.data();
    stream.avail_out = static_cast<uInt>(packed.size());
    EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
    packed.resize(stream.total_out);
    deflateEnd(&stream);
    return packed;
}

std::vector<std::uint8_t> RecordingMachine::zlib_unpack(const std::vector<std::uint8_t>& packed, std::size_t limit) {
    z_stream stream{};
    // The largest window also reads streams made with a smaller one.
    EXPECT_EQ(inflateInit2(&stream, -15), Z_OK);
    // The spare byte shows a stream that is too long: with a limit of 3000, one more byte gives a
    // size of 3001 instead of a match. It also keeps the output buffer from being empty when the
    // limit is 0.
    std::vector<std::uint8_t> raw(limit + 1);
    stream.next_in = const_cast<Bytef*>(packed.data());
    stream.avail_in = static_cast<uInt>(packed.size());
    stream.next_out = raw.data();
    stream.avail_out = static_cast<uInt>(raw.size());
    EXPECT_EQ(inflate(&stream, Z_FINISH), Z_STREAM_END);
    raw.resize(stream.total_out);
    inflateEnd(&stream);
    return raw;
}

// The raw size must be a multiple of three, with at most kCapacity frames for each plane to fit
// its part of the body.
std::uint32_t RecordingMachine::finished_run(const std::vector<std::uint8_t>& raw, float time, std::uint8_t track,
                                             std::uint8_t variant, const char* name) {
    const std::uint32_t frames = static_cast<std::uint32_t>(raw.size() / 3);
    const std::uint32_t header = next_scratch_;
    next_scratch_ += 0x100;
    runtime::fill_guest(rdram(), header, 0, 88);
    write_u8(rdram(), header + 6, track);
    write_u8(rdram(), header + 7, variant);
    // The terminator comes from the zero fill. From 0x16 there are 14 bytes before the halfword at
    // 0x24, so a name may have up to 13 characters.
    for (std::uint32_t i = 0; name[i] != 0; ++i)
        write_u8(rdram(), header + 0x16 + i, static_cast<std::uint8_t>(name[i]));
    write_u32(rdram(), header + 0x28, 0x1000 + track);
    write_u32(rdram(), header + 0x2C, 0x2000);
    // A nonzero value here lets the packing test see that packing clears this halfword in both the
    // header and its copy.
    runtime::write_u16(rdram(), header + 0x24, 0xBEEF);
    runtime::write_f32(rdram(), header + 0x38, time);
    write_u8(rdram(), header + 0x10, 0x77);  // a byte of the race code's, copied unchanged
    // The body has to be a real heap block because packing gives it back to the heap.
    const std::uint32_t body = call().u32(0).u32(3 * kCapacity).call(game::mem_alloc);
    // The filler marks the unused tail of each plane. If packing took those bytes in, the stream
    // and its checksum would no longer match the raw run.
    runtime::fill_guest(rdram(), body, 0xEE, 3 * kCapacity);
    for (std::uint32_t p = 0; p < 3; ++p) {
        // The tight planes are spread out: with 100 frames, raw bytes 100 to 199 go to body +
        // 3600.
        put(body + p * kCapacity, std::vector<std::uint8_t>(raw.begin() + p * frames, raw.begin() + (p + 1) * frames));
    }
    write_u32(rdram(), header + 0x4C, body);
    write_u32(rdram(), header + 0x54, frames);
    return header;
}

std::uint32_t RecordingMachine::pack(std::uint32_t header, std::uint8_t* pages) {
    const std::uint32_t pages_at = next_scratch_;
    next_scratch_ += 0x10;
    // The result is the recording's cell, or 0 when the run was not packed.
    const std::uint32_t cell = call().u32(header).u32(pages_at).call(game::routine::buffer_deflate_store);
    if (pages != nullptr) *pages = runtime::mem_u8(rdram(), pages_at);
    return cell;
}

std::vector<std::uint8_t> RecordingMachine::bytes(std::uint32_t address, std::size_t length) {
    std::vector<std::uint8_t> out(length);
    if (length != 0) runtime::copy_from_guest(rdram(), address, out.data(), length);
    return out;
}

void RecordingMachine::put(std::uint32_t address, const std::vector<std::uint8_t>& data) {
    // An empty vector may have a null data pointer, so nothing is copied for it.
    if (!data.empty()) runtime::copy_to_guest(rdram(), address, data.data(), data.size());
}

std::uint32_t RecordingMachine::data_of(std::uint32_t cell) {
    // The data block hangs from a second cell at record + 0x28, which is zero when no data is
    // held. The address returned is good only until the block moves or is freed, so ask again
    // after a call that may do either.
    const std::uint32_t data_cell = mem_u32(rdram(), record_of(cell) + 0x28);
    return data_cell != 0 ? mem_u32(rdram(), data_cell) : 0;
}

std::uint32_t RecordingMachine::note_handle(std::uint32_t port, const std::vector<std::uint8_t>& note) {
    const std::uint32_t handle = next_scratch_;
    const std::uint32_t record = handle + 0x10;
    next_scratch_ += 0x100;
    // The zero fill leaves the buffer and close callback fields empty, which the release and
    // delete fakes read as nothing to free and nobody to call.
    runtime::fill_guest(rdram(), handle, 0, 0x100);
    write_u32(rdram(), handle, record);
    write_u8(rdram(), record + game::handle_field::kPort, static_cast<std::uint8_t>(port));
    write_u32(rdram(), record + game::handle_field::kSize, static_cast<std::uint32_t>(note.size()));
    notes_[handle] = note;
    return handle;
}

}  // namespace flow_test
