// The Controller Pak screen shows its state only through this page: the screen routine keeps
// the port, the cursor, the window and the answer in overlay globals, and the page's sprite
// descriptor callback draws from them every frame: the title, then the port list (each port's
// status in the order a player needs to know it), the note list of the chosen port in its
// cyclic window with the free space underneath, the delete question, or a notice about a rumble
// pak or an unusable pak. Every text is formatted or joined into buffers on the guest stack
// whose room is checked first, so a long text from the game data or a full-length note name is
// shortened, never written past its buffer.
#include "game/frontend_handlers/pak_page.h"

#include <initializer_list>

#include "game/core_services/guest_lists.h"
#include "game/shared_facts/players_and_ports.h"
#include "game/shared_facts/runtime_access.h"
#include "game/shared_facts/text_styles.h"
#include "game/symbols/boot_segment_routines.h"
#include "game/symbols/first_overlay_globals.h"
#include "game/symbols/first_overlay_routines.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system_services/pak_saves/input_tables.h"
#include "game/ui/save_handle_records.h"
#include "game/ui/text_bank_records.h"
#include "game/ui/text_colours.h"
#include "game/ui/text_strings.h"
#include "runtime/base/guest_calling_convention.h"
#include "runtime/base/guest_memory.h"

namespace game {

namespace {

constexpr std::int32_t kTitleColour = 12;
constexpr std::int32_t kChosenFont = 10;
constexpr std::int32_t kTextFont = 11;
constexpr std::int32_t kListFont = 14;
constexpr std::int32_t kCentreX = 160;

// Main strings of the text bank.
namespace text {
constexpr std::uint32_t kSlotHeading = 84;
constexpr std::uint32_t kPagesHeading = 87;
constexpr std::uint32_t kChosenFooter = 83;
constexpr std::uint32_t kNoteWord = 85;
constexpr std::uint32_t kNotesWord = 86;
constexpr std::uint32_t kFreeOne = 91;
constexpr std::uint32_t kFreeMany = 92;
constexpr std::uint32_t kPagesLead = 88;
constexpr std::uint32_t kPagesMiddle = 90;
constexpr std::uint32_t kPagesEnd = 155;
constexpr std::uint32_t kNotice = 102;
constexpr std::uint32_t kRumbleNotice = 106;
constexpr std::uint32_t kQuestion = 141;
constexpr std::uint32_t kQuestionEnd = 142;
constexpr std::uint32_t kEmptySlot = 149;
constexpr std::uint32_t kTitle = 157;
constexpr std::uint32_t kPortReady = 158;
constexpr std::uint32_t kPortInUse = 159;
constexpr std::uint32_t kPortFull = 161;
constexpr std::uint32_t kPortWord = 123;
constexpr std::uint32_t kNoController = 165;
constexpr std::uint32_t kUnusablePak = 166;
constexpr std::uint32_t kUnusableNotice = 167;
constexpr std::uint32_t kNoPak = 168;
constexpr std::uint32_t kRumblePak = 169;
}  // namespace text

// Text groups: the header over the note list and the two answers of the question.
constexpr std::uint32_t kHeaderGroup = 47;
constexpr std::uint32_t kAnswerGroup = 24;

constexpr std::uint32_t kBuffer = 256;
// A note's name and extension fields of its save handle, with room for a two-byte terminator.
constexpr std::uint32_t kNameField = 35;
constexpr std::uint32_t kExtensionField = 11;
constexpr std::uint32_t kStagedField = 40;
// Digits and sign of a formatted number, with margin.
constexpr std::uint32_t kNumberRoom = 12;
// Profiles and recordings a list walk looks at before it gives up on a damaged chain.
constexpr std::uint32_t kMostListElements = 256;

// Scratch on the guest stack for one drawing routine: an empty string, two text buffers and a
// staging area for a note's fields.
class PageBuffers {
public:
    explicit PageBuffers(std::uint8_t* rdram, GuestCpuContext* ctx) : frame_(ctx, 8 + 2 * kBuffer + 2 * kStagedField) {
        runtime::fill_guest(rdram, frame_.address(), 0, frame_.size());
    }
    std::uint32_t empty() const { return frame_.address(); }
    std::uint32_t first() const { return frame_.address(8); }
    std::uint32_t second() const { return frame_.address(8 + kBuffer); }
    std::uint32_t staged(std::uint32_t which) const { return frame_.address(8 + 2 * kBuffer + kStagedField * which); }

private:
    runtime::GuestStackFrame frame_;
};

// Main string `number`, or the empty string when the bank has none.
std::uint32_t message(const std::uint8_t* rdram, const PageBuffers& buffers, std::uint32_t number) {
    const std::uint32_t string = text_bank_message(rdram, number);
    return runtime::guest_ram_bytes_from(string) == 0 ? buffers.empty() : string;
}

std::uint32_t group_string(const std::uint8_t* rdram, const PageBuffers& buffers, std::uint32_t group,
                           std::uint32_t choice) {
    const std::uint32_t string = text_bank_group_string(rdram, group, choice);
    return runtime::guest_ram_bytes_from(string) == 0 ? buffers.empty() : string;
}

// The bytes a string takes at most once joined to others (a one-byte string may become two-byte).
std::uint32_t joined_bytes(const std::uint8_t* rdram, std::uint32_t string) {
    return 2 * text_length(rdram, string) + 3;
}

// `parts` joined into `buffer` as text_strcpy and text_strcat join them, stopping before a part
// that would not fit.
void join(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t buffer, std::initializer_list<std::uint32_t> parts) {
    bool first = true;
    std::uint32_t used = 0;
    for (std::uint32_t part : parts) {
        if (first) {
            copy_text(rdram, buffer, kBuffer / 2, part);
            used = joined_bytes(rdram, buffer);
            first = false;
            continue;
        }
        const std::uint32_t more = joined_bytes(rdram, part);
        if (used + more > kBuffer) return;
        GuestCall(rdram, ctx).u32(buffer).u32(part).call(routine::text_strcat);
        used = joined_bytes(rdram, buffer);
    }
}

// A value passed to the formatter: a number, or a string whose length counts against the room.
struct FormatValue {
    std::uint32_t value;
    bool string;
};
FormatValue number(std::int32_t value) { return {static_cast<std::uint32_t>(value), false}; }
FormatValue string(std::uint32_t address) { return {address, true}; }

// sprintf(buffer, format, values...) when the result surely fits the buffer, else the buffer is
// left empty.
void format(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t buffer, std::uint32_t format_string,
            std::initializer_list<FormatValue> values) {
    std::uint32_t room = runtime::guest_text_length(rdram, format_string, kBuffer) + 1;
    for (const FormatValue& v : values) {
        room += v.string ? runtime::guest_text_length(rdram, v.value, kBuffer) : kNumberRoom;
    }
    runtime::write_u8(rdram, buffer, 0);
    if (room >= kBuffer) return;
    GuestCall call(rdram, ctx);
    call.u32(buffer).u32(format_string);
    for (const FormatValue& v : values) call.u32(v.value);
    call.call(routine::sprintf);
}

void select_font(std::uint8_t* rdram, GuestCpuContext* ctx, std::int32_t font) {
    GuestCall(rdram, ctx).s32(font).call(routine::font_select_locked);
}
void set_colour(std::uint8_t* rdram, GuestCpuContext* ctx, std::int32_t colour) {
    GuestCall(rdram, ctx).s32(colour).call(routine::text_set_color_index);
}
void set_align(std::uint8_t* rdram, GuestCpuContext* ctx, std::int32_t horizontal, std::int32_t vertical) {
    GuestCall(rdram, ctx).s32(horizontal).s32(vertical).call(routine::text_set_align);
}
void draw(std::uint8_t* rdram, GuestCpuContext* ctx, std::int32_t x, std::int32_t y, std::uint32_t string) {
    GuestCall(rdram, ctx)
        .s32(static_cast<std::int16_t>(x))
        .s32(static_cast<std::int16_t>(y))
        .u32(string)
        .call(routine::text_draw);
}
void draw_centred(std::uint8_t* rdram, GuestCpuContext* ctx, std::int32_t centre, std::int32_t y,
                  std::uint32_t string) {
    const auto x =
        static_cast<std::int16_t>(GuestCall(rdram, ctx).u32(string).s32(centre).call(routine::text_center_x));
    draw(rdram, ctx, x, y, string);
}

// The save handle record of a cell, or 0 when the cell does not lead to one in guest RAM.
std::uint32_t handle_record(const std::uint8_t* rdram, std::uint32_t cell) {
    if (cell == 0 || runtime::guest_ram_bytes_from(cell) < 4) return 0;
    const std::uint32_t record = mem_u32(rdram, cell);
    return runtime::guest_ram_bytes_from(record) < kSaveHandleBytes ? 0 : record;
}

// A field of the record copied where a terminator surely follows it, whatever the pak held.
std::uint32_t staged_field(std::uint8_t* rdram, const PageBuffers& buffers, std::uint32_t which, std::uint32_t address,
                           std::uint32_t bytes) {
    std::uint8_t copy[kStagedField] = {};
    runtime::copy_from_guest(rdram, address, copy, bytes);
    runtime::copy_to_guest(rdram, buffers.staged(which), copy, kStagedField);
    return buffers.staged(which);
}

// The note's name, followed by the separator and its extension when it has one.
void note_name(std::uint8_t* rdram, GuestCpuContext* ctx, const PageBuffers& buffers, std::uint32_t record,
               std::uint32_t separator, std::uint32_t into) {
    const std::uint32_t name = staged_field(rdram, buffers, 0, record + handle_field::kName, kNameField);
    const std::uint32_t extension = staged_field(rdram, buffers, 1, record + handle_field::kExtension, kExtensionField);
    if (text_length(rdram, extension) == 0) {
        join(rdram, ctx, into, {name});
    } else {
        join(rdram, ctx, into, {name, separator, extension});
    }
}

// The word of a list element's record at `detail` leads to a save handle on `port`.
bool list_uses_port(const std::uint8_t* rdram, std::uint32_t head, std::uint32_t detail, std::uint32_t port) {
    std::uint32_t element = mem_u32(rdram, head);
    for (std::uint32_t steps = 0; element != 0 && steps < kMostListElements; ++steps) {
        if (runtime::guest_ram_bytes_from(element) < 4) return false;
        const std::uint32_t record = mem_u32(rdram, element);
        if (runtime::guest_ram_bytes_from(record) < detail + 4) return false;
        const std::uint32_t handle = handle_record(rdram, mem_u32(rdram, record + detail));
        if (handle != 0 && mem_u8(rdram, handle + handle_field::kPort) == port) return true;
        element = mem_u32(rdram, record + guest_list::kNext);
    }
    return false;
}

// The profile of a player or a recording is open on a note of the port's pak.
bool port_in_use(const std::uint8_t* rdram, std::uint32_t port) {
    constexpr std::uint32_t kProfileNoteCell = 0x08;
    constexpr std::uint32_t kRecordingNoteCell = 0x04;
    return list_uses_port(rdram, g_profile_list.address + guest_list::kHead, kProfileNoteCell, port) ||
           list_uses_port(rdram, g_recording_list.address + guest_list::kHead, kRecordingNoteCell, port);
}

std::uint32_t port_query(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t routine, std::uint32_t port) {
    return GuestCall(rdram, ctx).u32(port).call(routine);
}

// The status line of a port: the first thing about it a player must know.
void port_status(std::uint8_t* rdram, GuestCpuContext* ctx, const PageBuffers& buffers, std::uint32_t port,
                 std::uint32_t into) {
    std::uint32_t status_format = kPakStatusReadyFormat;
    std::uint32_t words = text::kPortReady;
    const std::uint32_t state = controller_state_address(port);
    if (mem_u8(rdram, state + controller_state::kConnected) == 0) {
        status_format = kPakStatusNoControllerFormat;
        words = text::kNoController;
    } else if (port_query(rdram, ctx, routine::pak_port_flag_1, port) == 0) {
        status_format = kPakStatusNoPakFormat;
        words = text::kNoPak;
    } else if (port_query(rdram, ctx, routine::pak_port_flag_5, port) != 0) {
        status_format = kPakStatusUnusableFormat;
        words = text::kUnusablePak;
    } else if (port_query(rdram, ctx, routine::pak_port_rumble_flag, port) != 0) {
        status_format = kPakStatusRumbleFormat;
        words = text::kRumblePak;
    } else if (port_in_use(rdram, port)) {
        status_format = kPakStatusInUseFormat;
        words = text::kPortInUse;
    } else if (port_query(rdram, ctx, routine::pak_port_count_free_notes, port) == 0 ||
               port_query(rdram, ctx, routine::pak_port_free_pages, port) < mem_u8(rdram, g_pak_pages_needed.address)) {
        status_format = kPakStatusFullFormat;
        words = text::kPortFull;
    }
    format(rdram, ctx, into, status_format, {string(message(rdram, buffers, words))});
}

void draw_notice(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t first, std::uint32_t overlay_text) {
    PageBuffers buffers(rdram, ctx);
    select_font(rdram, ctx, kTextFont);
    set_colour(rdram, ctx, kPlainColour);
    join(rdram, ctx, buffers.first(),
         {message(rdram, buffers, first), overlay_text, message(rdram, buffers, text::kNotice)});
    set_align(rdram, ctx, 1, 1);
    GuestCall(rdram, ctx)
        .s32(kCentreX)
        .s32(130)
        .s32(300)
        .s32(160)
        .s32(-1)
        .u32(0)
        .u32(buffers.first())
        .call(routine::text_draw_block);
    set_align(rdram, ctx, 0, 3);
}

}  // namespace

void fe_pak_port_list_draw(std::uint8_t* rdram, GuestCpuContext* ctx) {
    PageBuffers buffers(rdram, ctx);
    const std::int32_t cursor = mem_s16(rdram, g_pak_screen_port.address);
    for (std::uint32_t port = 0; port < kPorts; ++port) {
        const std::int32_t y = 64 + 36 * static_cast<std::int32_t>(port);
        const std::int32_t c = static_cast<std::int32_t>(port) == cursor ? 1 : 0;
        select_font(rdram, ctx, c != 0 ? kChosenFont : kTextFont);
        set_colour(rdram, ctx, c != 0 ? kPulsingTextColour : kPlainColour);
        format(rdram, ctx, buffers.first(), kPakPortLineFormat,
               {string(message(rdram, buffers, text::kPortWord)), number(static_cast<std::int32_t>(port) + 1)});
        draw_centred(rdram, ctx, kCentreX, y - c, buffers.first());
        port_status(rdram, ctx, buffers, port, buffers.second());
        draw_centred(rdram, ctx, kCentreX, y - c + 12, buffers.second());
    }
}

void fe_record_list_draw(std::uint8_t* rdram, GuestCpuContext* ctx) {
    PageBuffers buffers(rdram, ctx);
    select_font(rdram, ctx, kTextFont);
    set_colour(rdram, ctx, kPlainColour);
    std::int32_t header_y = 45;
    const bool chosen = mem_u32(rdram, g_pak_screen_handle.address) != 0;
    if (chosen) {
        const std::uint32_t lead = group_string(rdram, buffers, kHeaderGroup, 0);
        const std::uint32_t tail = text_bank_group_string(rdram, kHeaderGroup, 1);
        if (runtime::guest_ram_bytes_from(tail) != 0) {
            join(rdram, ctx, buffers.first(), {lead, kPakHeaderSeparator, tail});
        } else {
            join(rdram, ctx, buffers.first(), {lead});
        }
        draw_centred(rdram, ctx, kCentreX, header_y, buffers.first());
        header_y = 55;
    }
    draw(rdram, ctx, 35, 65, message(rdram, buffers, text::kSlotHeading));
    draw_centred(rdram, ctx, 255, 65, message(rdram, buffers, text::kPagesHeading));

    select_font(rdram, ctx, kListFont);
    const std::int32_t rows = mem_s16(rdram, g_pak_screen_rows.address);
    const std::int32_t count = mem_s16(rdram, g_pak_screen_slot_count.address);
    const std::int32_t first = mem_s16(rdram, g_pak_screen_first.address);
    const std::int32_t cursor = mem_s16(rdram, g_pak_screen_cursor.address);
    for (std::int32_t row = 0; row < rows; ++row) {
        const std::int32_t y = 80 + 12 * row;
        std::int32_t slot = row + first;
        if (slot >= count) slot -= count;
        const std::uint32_t cell = GuestCall(rdram, ctx).s32(slot).call(routine::fe_list_find_by_id);
        const std::uint32_t record = handle_record(rdram, cell);
        set_colour(rdram, ctx, slot == cursor ? kPulsingTextColour : kPlainColour);
        format(rdram, ctx, buffers.first(), kPakNoteNumberFormat, {number(slot + 1)});
        draw_centred(rdram, ctx, 23, y, buffers.first());

        std::uint32_t name = message(rdram, buffers, text::kEmptySlot);
        if (record != 0) {
            note_name(rdram, ctx, buffers, record, kPakNameSeparator, buffers.second());
            name = buffers.second();
        }
        draw(rdram, ctx, 35, y, name);
        const std::int32_t pages =
            record != 0 ? static_cast<std::int32_t>(mem_u32(rdram, record + handle_field::kPages)) : 0;
        format(rdram, ctx, buffers.first(), kPakNoteSizeFormat, {number(pages)});
        draw_centred(rdram, ctx, 255, y, buffers.first());
        if (slot == cursor && record != 0) {
            set_colour(rdram, ctx, kPlainColour);
            draw_centred(rdram, ctx, kCentreX, header_y, name);
            header_y += 10;
        }
    }

    select_font(rdram, ctx, kTextFont);
    set_colour(rdram, ctx, kPlainColour);
    if (chosen && runtime::guest_ram_bytes_from(text_bank_message(rdram, text::kChosenFooter)) != 0) {
        draw_centred(rdram, ctx, kCentreX, header_y, text_bank_message(rdram, text::kChosenFooter));
    }
    const std::int32_t free_pages = mem_s16(rdram, g_pak_screen_free_pages.address);
    format(rdram, ctx, buffers.second(), kPakFreeNotesFormat, {number(free_pages)});
    join(rdram, ctx, buffers.first(),
         {buffers.second(), message(rdram, buffers, free_pages == 1 ? text::kNoteWord : text::kNotesWord),
          message(rdram, buffers, free_pages == 1 ? text::kFreeOne : text::kFreeMany)});
    draw_centred(rdram, ctx, kCentreX, 182, buffers.first());
    format(rdram, ctx, buffers.first(), kPakFreePagesFormat,
           {string(message(rdram, buffers, text::kPagesLead)), string(message(rdram, buffers, text::kPagesMiddle)),
            number(mem_u8(rdram, g_pak_pages_needed.address)), string(message(rdram, buffers, text::kNotesWord)),
            string(message(rdram, buffers, text::kPagesEnd))});
    draw_centred(rdram, ctx, kCentreX, 192, buffers.first());
}

void fe_confirm_dialog_draw(std::uint8_t* rdram, GuestCpuContext* ctx) {
    // The screen asks only about a chosen note; without one there is nothing to ask about.
    const std::uint32_t record = handle_record(rdram, mem_u32(rdram, g_pak_screen_handle.address));
    if (record == 0) return;
    PageBuffers buffers(rdram, ctx);
    note_name(rdram, ctx, buffers, record, kPakQuestionSeparator, buffers.second());
    join(rdram, ctx, buffers.first(), {buffers.second(), message(rdram, buffers, text::kQuestionEnd)});
    const std::uint32_t question = message(rdram, buffers, text::kQuestion);

    select_font(rdram, ctx, kTextFont);
    set_colour(rdram, ctx, kPlainColour);
    const auto line = static_cast<std::int32_t>(GuestCall(rdram, ctx).call(routine::text_line_height));
    set_align(rdram, ctx, 1, 1);
    draw(rdram, ctx, kCentreX, 130 - 3 * line, question);
    select_font(rdram, ctx, kListFont);
    draw(rdram, ctx, kCentreX, 130 - 2 * line, buffers.first());
    set_align(rdram, ctx, 0, 3);

    const bool yes = mem_u8(rdram, g_pak_screen_answer.address) != 0;
    const std::uint32_t left = group_string(rdram, buffers, kAnswerGroup, 1);
    select_font(rdram, ctx, yes ? kTextFont : kChosenFont);
    set_colour(rdram, ctx, yes ? kPlainColour : kPulsingTextColour);
    const auto left_x = static_cast<std::int16_t>(GuestCall(rdram, ctx).u32(left).s32(145).call(routine::text_right_x));
    draw(rdram, ctx, left_x, 130 - (yes ? 0 : 1), left);
    select_font(rdram, ctx, yes ? kChosenFont : kTextFont);
    set_colour(rdram, ctx, yes ? kPulsingTextColour : kPlainColour);
    draw(rdram, ctx, 175, 130 - (yes ? 1 : 0), group_string(rdram, buffers, kAnswerGroup, 0));
}

void overlay_a_func_803A7918(std::uint8_t* rdram, GuestCpuContext* ctx) {
    GuestCall(rdram, ctx).f32(0.0f).call(routine::text_set_depth);
    select_font(rdram, ctx, kTitleFont);
    set_colour(rdram, ctx, kTitleColour);
    const std::uint32_t title = text_bank_message(rdram, text::kTitle);
    if (runtime::guest_ram_bytes_from(title) != 0) draw_centred(rdram, ctx, kCentreX, 10, title);

    const auto page = mem_u32(rdram, g_pak_screen_page.address);
    if (mem_u8(rdram, g_pak_screen_page_shown.address) != 0) {
        switch (page) {
            case 0:
                GuestCall(rdram, ctx).call(routine::fe_pak_port_list_draw);
                break;
            case 1:
                GuestCall(rdram, ctx).call(routine::fe_record_list_draw);
                break;
            case 2:
                GuestCall(rdram, ctx).call(routine::fe_confirm_dialog_draw);
                break;
            case 3:
                draw_notice(rdram, ctx, text::kRumbleNotice, kPakRumbleNoticeText);
                break;
            case 4:
                draw_notice(rdram, ctx, text::kUnusableNotice, kPakUnusableNoticeText);
                break;
            default:
                break;
        }
    }
    GuestCall(rdram, ctx).f32(-1.0f).call(routine::text_set_depth);
    runtime::return_u32(ctx, 1);
}

namespace {

constexpr runtime::GuestFunctionRow kPakPageRows[] = {
    {routine::fe_confirm_dialog_draw, fe_confirm_dialog_draw, 0},
    {routine::fe_record_list_draw, fe_record_list_draw, 0},
    {routine::fe_pak_port_list_draw, fe_pak_port_list_draw, 0},
    {routine::overlay_a_func_803A7918, overlay_a_func_803A7918, 0},
};

}  // namespace

runtime::GuestFunctionRows pak_page_rows() { return kPakPageRows; }

}  // namespace game
