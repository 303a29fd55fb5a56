// Appending to the game's display lists. The game appends without looking at the end of a
// list's buffer; here every group of commands is checked against the room its list has left
// (the buffer's end less the commands that close the list) before anything is written, so a
// frame that draws too much loses what does not fit instead of writing over the memory that
// follows its list, and every list still ends. A frame within its bounds is written exactly
// as the game writes it.
#include "game/render/display_list.h"

#include <array>
#include <atomic>
#include <cstdio>

#include "game/core_services/display_list_commands.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/main_section_globals.h"
#include "runtime/base/guest_memory.h"

namespace game {

namespace {

constexpr std::array<const char*, static_cast<std::size_t>(RenderBound::count)> kBoundRecords{
    "RENDER_BOUND: the library display list is full (2400 commands); what does not fit is left out of this "
    "frame.",
    "RENDER_BOUND: the frame display list is full (4000 commands); what does not fit is left out of this frame.",
    "RENDER_BOUND: the frame's matrix pool is used up (600 matrices); nodes without a matrix are left out of this "
    "frame.",
    "RENDER_BOUND: the frame's vertex buffer is full (3200 vertices); quads that do not fit are left out of this "
    "frame.",
    "RENDER_BOUND: the frame's 32 LookAt slots are used up; reflection-mapped nodes without a slot are left out of "
    "this frame.",
    "RENDER_BOUND: the scene tree's links visit more nodes than the table holds; the walk stops there.",
};

std::array<std::atomic<bool>, static_cast<std::size_t>(RenderBound::count)> g_bound_reported{};

bool in_guest_ram(std::uint32_t address) {
    return address >= runtime::kGuestMemoryBase && address < runtime::kGuestRamEnd;
}

// The frame list's area of the frame being built, or {0, 0} when no frame memory is set.
struct Area {
    std::uint32_t begin;
    std::uint32_t end;
};
Area frame_list_area(const std::uint8_t* rdram) {
    const std::uint32_t base = mem_u32(rdram, g_frame_mem_base.address);
    if (!in_guest_ram(base) || runtime::kGuestRamEnd - base < kFrameMemoryBytes) return {0, 0};
    return {base + frame_memory::kDisplayList, base + kFrameMemoryBytes};
}

}  // namespace

void note_bound_reached(RenderBound bound) {
    const auto index = static_cast<std::size_t>(bound);
    if (g_bound_reported[index].exchange(true)) return;
    std::puts(kBoundRecords[index]);
    std::fflush(stdout);
}

void reset_bound_record(RenderBound bound) { g_bound_reported[static_cast<std::size_t>(bound)].store(false); }

ListRoom display_list_room(const std::uint8_t* rdram, std::uint32_t pointer) {
    if (!in_guest_ram(pointer)) return {0, 0, RenderBound::frame_list};
    for (std::uint32_t index = 0; index < 2; ++index) {
        const std::uint32_t start = library_list_start(index);
        if (pointer >= start && pointer < start + kLibraryListBytes) {
            return {start + kLibraryListBytes, kLibraryListClosingCommands * kCommandBytes, RenderBound::library_list};
        }
    }
    const Area frame = frame_list_area(rdram);
    if (pointer >= frame.begin && pointer < frame.end) {
        return {frame.end, kFrameListClosingCommands * kCommandBytes, RenderBound::frame_list};
    }
    return {runtime::kGuestRamEnd, 0, RenderBound::frame_list};
}

DisplayListCursor::DisplayListCursor(std::uint8_t* rdram, std::uint32_t pointer_word)
    : rdram_(rdram), pointer_word_(pointer_word), pointer_(mem_u32(rdram, pointer_word)) {
    const ListRoom room = display_list_room(rdram, pointer_);
    limit_ = room.end - room.closing_bytes;
    bound_ = room.bound;
}

DisplayListCursor DisplayListCursor::closing(std::uint8_t* rdram, std::uint32_t pointer_word) {
    const std::uint32_t pointer = mem_u32(rdram, pointer_word);
    const ListRoom room = display_list_room(rdram, pointer);
    return DisplayListCursor(rdram, pointer_word, pointer, room.end, room.bound);
}

DisplayListCursor::DisplayListCursor(std::uint8_t* rdram, std::uint32_t pointer_word, std::uint32_t pointer,
                                     std::uint32_t limit, RenderBound bound)
    : rdram_(rdram), pointer_word_(pointer_word), pointer_(pointer), limit_(limit), bound_(bound) {}

bool DisplayListCursor::fits(std::uint32_t commands) const {
    return pointer_ <= limit_ && limit_ - pointer_ >= commands * kCommandBytes;
}

bool DisplayListCursor::append(std::initializer_list<DlCommand> group) {
    if (!fits(static_cast<std::uint32_t>(group.size()))) {
        note_bound_reached(bound_);
        return false;
    }
    for (const DlCommand& command : group) {
        write_u32(rdram_, pointer_, command.w0);
        write_u32(rdram_, pointer_ + 4, command.w1);
        pointer_ += kCommandBytes;
    }
    return true;
}

DisplayListCursor DisplayListCursor::keeping(std::uint32_t commands) const {
    const std::uint32_t room = commands * kCommandBytes;
    const std::uint32_t limit = limit_ >= room ? limit_ - room : 0;
    return DisplayListCursor(rdram_, pointer_word_, pointer_, limit, bound_);
}

void DisplayListCursor::store() const { write_u32(rdram_, pointer_word_, pointer_); }

bool append_commands(std::uint8_t* rdram, std::uint32_t pointer_word, std::initializer_list<DlCommand> group) {
    DisplayListCursor cursor(rdram, pointer_word);
    if (!cursor.append(group)) return false;
    cursor.store();
    return true;
}

std::uint32_t close_library_list(std::uint8_t* rdram) {
    if (mem_u32(rdram, g_gfx_dl_ptr.address) == 0) return 0;
    DisplayListCursor::closing(rdram, g_gfx_dl_ptr.address).append({gfx::kEndList});
    write_u32(rdram, g_gfx_dl_ptr.address, 0);
    return library_list_start(mem_u32(rdram, g_gfx_list_index.address));
}

}  // namespace game
