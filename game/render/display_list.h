#pragma once
// The two display lists the game writes each frame and the one way a command is appended.
//
// A command is two 32-bit words in guest memory (w0 at the lower address, its top byte the
// opcode). A list is named by the guest word that holds its write pointer: the library list
// (g_gfx_dl_ptr, everything the 2D library draws) and the frame list (g_frame_dl_ptr, the
// frame's set-up and its 3D scene, which calls the library list at its end). Appending reads
// the pointer, writes the words and stores the pointer advanced.
//
// Every list lives in a buffer of fixed size and ends with closing commands that the frame
// submit appends. A group of commands is appended whole or not at all: a group that would
// run into the room kept for the closing commands is dropped, with one record per frame, so
// a list can never spill into the memory behind it and always ends.
#include <cstdint>
#include <initializer_list>

#include "game/core_services/display_list_commands.h"
#include "game/core_services/display_list_prep.h"
#include "game/render/frame_memory.h"
#include "game/symbols/main_section_globals.h"
#include "runtime/base/guest_function_row.h"

namespace game {

// The library list: two buffers of 2400 commands, one per frame in turn.
inline constexpr std::uint32_t kLibraryListBytes = 19200;
inline constexpr std::uint32_t library_list_start(std::uint32_t index) {
    return g_gfx_list_buffers.address + kLibraryListBytes * index;
}

using display_list::kCommandBytes;
// Commands kept free at the end of each list for what closes it: the library list's G_ENDDL;
// the frame list's call of the library list, full sync and G_ENDDL.
inline constexpr std::uint32_t kLibraryListClosingCommands = 1;
inline constexpr std::uint32_t kFrameListClosingCommands = 3;

// The limits the frame's bounded resources report against; one record each per frame.
enum class RenderBound : std::uint8_t {
    library_list,
    frame_list,
    matrix_pool,
    vertex_buffer,
    lookat_slots,
    scene_links,
    count,
};

// Prints the bound's record once until its next reset.
void note_bound_reached(RenderBound bound);
// Called where a frame's resources start over: the library list when it opens, the frame's
// own bounds when the frame is drawn.
void reset_bound_record(RenderBound bound);

// The room of the list whose write pointer is `pointer`: the end of the library buffer or of
// the current frame's list area it lies in, the bytes kept there for the closing commands,
// and the bound it reports against; for any other list the end of guest RAM and no closing
// room. End 0 when the pointer is not in guest RAM at all, so nothing is written through it.
struct ListRoom {
    std::uint32_t end;
    std::uint32_t closing_bytes;
    RenderBound bound;
};
ListRoom display_list_room(const std::uint8_t* rdram, std::uint32_t pointer);

// A list being written by one routine: the word holding its write pointer, the pointer and
// its limit. The pointer goes back to guest memory with store(). A writer nested inside a
// structure that still has to be closed (a pushed matrix, an open culling block) passes on
// a cursor whose limit keeps room for that close.
class DisplayListCursor {
public:
    // The list of the pointer word, up to its closing room.
    DisplayListCursor(std::uint8_t* rdram, std::uint32_t pointer_word);
    // The same list with its closing room open, for the commands that end it.
    static DisplayListCursor closing(std::uint8_t* rdram, std::uint32_t pointer_word);
    DisplayListCursor(std::uint8_t* rdram, std::uint32_t pointer_word, std::uint32_t pointer, std::uint32_t limit,
                      RenderBound bound);

    // Appends the group whole, or drops it and notes the bound.
    bool append(std::initializer_list<DlCommand> group);
    bool append(std::uint32_t w0, std::uint32_t w1) { return append({{w0, w1}}); }
    bool append(const DlCommand& command) { return append({command}); }
    bool fits(std::uint32_t commands) const;

    std::uint32_t position() const { return pointer_; }
    void set_position(std::uint32_t pointer) { pointer_ = pointer; }
    std::uint32_t limit() const { return limit_; }
    // The same list with `commands` more kept free at its end.
    DisplayListCursor keeping(std::uint32_t commands) const;

    std::uint32_t pointer_word() const { return pointer_word_; }
    void store() const;
    std::uint8_t* rdram() const { return rdram_; }

private:
    std::uint8_t* rdram_;
    std::uint32_t pointer_word_;
    std::uint32_t pointer_;
    std::uint32_t limit_;
    RenderBound bound_;
};

// One group appended to the list of `pointer_word`, read and stored back at once.
bool append_commands(std::uint8_t* rdram, std::uint32_t pointer_word, std::initializer_list<DlCommand> group);
inline bool append_library(std::uint8_t* rdram, std::initializer_list<DlCommand> group) {
    return append_commands(rdram, g_gfx_dl_ptr.address, group);
}
inline bool append_frame(std::uint8_t* rdram, std::initializer_list<DlCommand> group) {
    return append_commands(rdram, g_frame_dl_ptr.address, group);
}

// Ends the open library list with G_ENDDL and closes it (g_gfx_dl_ptr = 0); the list's
// start, or 0 when no list was open.
std::uint32_t close_library_list(std::uint8_t* rdram);

// The widths in the address home, checked against the layouts here.
static_assert(g_gfx_list_buffers.width == 2 * kLibraryListBytes);

}  // namespace game
