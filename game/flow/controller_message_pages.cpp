// A message page is asked something once per frame: the pak service's modal loop, or a front-end
// screen, calls control_settings, which draws the top page of the controller and reads the
// menu buttons into it; the answer goes back through the caller's bytes in the frame the page
// finishes. A page closed from outside still reports once, with both answers 0, so its caller
// always hears the end and the input flags the page saved are always given back.
//
// The modal loop runs the game's frame itself when it is on the main thread (the thread the pak
// service calls it on), so the page is drawn and the buttons arrive; on any other thread it
// gives the processor away each pass and waits for the main thread to answer the page. A third
// page for a controller that already shows two replaces the newer one. Texts missing from the
// text bank read as empty, and joined texts are cut to their buffer.
#include "game/flow/controller_message_pages.h"

#include <algorithm>
#include <array>

#include "game/core_services/pak_port_records.h"
#include "game/core_services/queue_lock.h"
#include "game/flow/game_mode.h"
#include "game/flow/race_states.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/boot_segment_routines.h"
#include "game/symbols/main_section_routines.h"
#include "game/system/scheduler/scheduler.h"
#include "game/system/scheduler/system_threads.h"
#include "game/ui/text_bank_records.h"
#include "game/ui/text_colours.h"
#include "game/ui/text_register_calls.h"
#include "runtime/base/float_conversion.h"
#include "runtime/base/guest_calling_convention.h"
#include "runtime/base/guest_memory.h"
#include "runtime/os/completion_dependency.h"

namespace game {

namespace {

namespace page_field = control_page;

// Font numbers handed to the font select. The page font draws the title, the questions and the
// unchosen answers; the chosen font marks the answer the player stands on.
constexpr std::int32_t kPageFont = 11;
constexpr std::int32_t kChosenFont = 10;
constexpr std::uint32_t kNormalColour = 1;
// Pixels of page height kept back from a question's text box. On a page 180 high, a reserve of 40
// leaves the question a box of 140, and a reserve of 20 leaves one of 160. The 20 also pushes the
// box down past the title, which is drawn at the page's top edge.
constexpr std::int32_t kHeaderReserve = 20;
constexpr std::int32_t kAnswerReserve = 40;
// How long kinds 11 to 13 stay up; control_page_open turns it into ticks when it sets the
// deadline.
constexpr float kPageSeconds = 3.0f;
constexpr std::uint32_t kConfirmSound = 37;

namespace button = race_button;

// Texts of the main string table, and offsets of the index of the second one.
namespace text {
constexpr std::uint32_t kAnyPakQuestion = 101;
constexpr std::uint32_t kRetryOrContinue = 102;
constexpr std::uint32_t kRetryQuestion = 103;
constexpr std::uint32_t kPakChanged = 104;
constexpr std::uint32_t kRumblePakFound = 106;
constexpr std::uint32_t kNoPakFound = 107;
constexpr std::uint32_t kUsePakQuestion = 108;
constexpr std::uint32_t kPakFull = 109;
constexpr std::uint32_t kPressAnyButton = 110;
constexpr std::uint32_t kPakDamaged = 111;
constexpr std::uint32_t kPakRepairQuestion = 112;
constexpr std::uint32_t kDeleteFirst = 113;
constexpr std::uint32_t kDeleteSecond = 114;
constexpr std::uint32_t kNoRoom = 115;
constexpr std::uint32_t kThreeWayQuestion = 118;
constexpr std::uint32_t kTimedFirst = 119;  // kinds 11..13
constexpr std::uint32_t kNo = 236;
// Unlike the numbers above, these three are byte offsets into an index of halfwords: 0x32 is entry
// 25, 0x34 entry 26 and 0x36 entry 27. second_table_text looks up the entry's value in the second
// table.
constexpr std::uint32_t kYesIndex = 0x32;
constexpr std::uint32_t kSecondAnswerIndex = 0x34;
constexpr std::uint32_t kThirdAnswerIndex = 0x36;
}  // namespace text

constexpr std::uint32_t kTitleBytes = 32;
constexpr std::uint32_t kJoinedBytes = 1024;
// The longest single text that join accepts, terminator included: 512 bytes, half of the joined
// buffer.
constexpr std::uint32_t kTextLimit = kJoinedBytes / 2;

std::uint32_t page_of(std::uint32_t controller, std::uint32_t page) { return control_page_record(controller, page); }

bool valid_controller(std::uint32_t controller) { return controller < kControlPageControllers; }

// Kind 0 means that the page is not showing. Opening writes the kind, while finishing and closing
// both put it back to 0.
std::uint32_t page_kind(const std::uint8_t* rdram, std::uint32_t page) {
    return mem_u32(rdram, page + page_field::kKind);
}

// A page's place on screen. The record holds signed halfwords; they are widened here so that sums
// such as x + w / 2 do not wrap at 16 bits.
struct Rect {
    std::int32_t x, y, w, h;
};

Rect page_rect(const std::uint8_t* rdram, std::uint32_t page) {
    return {mem_s16(rdram, page + page_field::kX), mem_s16(rdram, page + page_field::kY),
            mem_s16(rdram, page + page_field::kWidth), mem_s16(rdram, page + page_field::kHeight)};
}

// The text lock is held for the font change and given back before anything is drawn, so callers
// must not already rely on holding it for the drawing that follows.
void select_font(std::uint8_t* rdram, GuestCpuContext* ctx, std::int32_t font) {
    take_queue_lock(rdram, ctx, g_text_lock_queue.address);
    call_font_select(rdram, ctx, font);
    give_queue_lock(rdram, ctx, g_text_lock_queue.address);
}

void set_colour(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t colour) {
    GuestCall(rdram, ctx).u32(colour).call(routine::text_set_color_index);
}

// An address the text routines may read: `text`, or an empty string when it is missing.
std::uint32_t readable(std::uint8_t* rdram, std::uint32_t text_address, std::uint32_t empty) {
    // An address with no guest RAM behind it is replaced by the caller's scratch, whose first byte
    // is cleared again here. The scratch therefore has to stay allocated until the drawing call
    // has returned.
    if (runtime::guest_ram_bytes_from(text_address) != 0) return text_address;
    write_u8(rdram, empty, 0);
    return empty;
}

std::uint32_t message(const std::uint8_t* rdram, std::uint32_t number) { return text_bank_message(rdram, number); }

// The second string table's entry whose number is the halfword at byte `offset` of its index.
std::uint32_t second_table_text(const std::uint8_t* rdram, std::uint32_t offset) {
    const std::uint32_t index = mem_u32(rdram, g_text_bank.address + text_bank_index::kList1);
    const std::uint32_t table = mem_u32(rdram, g_text_bank.address + text_bank_index::kTable2);
    // Both lookups are bounded by the guest RAM that follows the table, not by an entry count: the
    // index needs offset + 2 bytes, and the table needs more than `number` whole words. The
    // address returned is not itself checked, so callers pass it through readable.
    if (runtime::guest_ram_bytes_from(index) < offset + 2) return 0;
    const std::uint32_t number = runtime::mem_u16(rdram, index + offset);
    if (runtime::guest_ram_bytes_from(table) / 4 <= number) return 0;
    return mem_u32(rdram, table + 4 * number);
}

// Bytes of a text up to and including its end (a zero halfword after a leading 0xFF, else a
// zero byte); 0 when it does not end within `limit` bytes or is missing.
std::uint32_t text_bytes(const std::uint8_t* rdram, std::uint32_t address, std::uint32_t limit) {
    // The scan stops at the end of guest RAM or at the limit, whichever comes first, so an
    // unterminated text gives 0 rather than reading on.
    const std::uint32_t reach = std::min<std::uint64_t>(runtime::guest_ram_bytes_from(address), limit);
    if (reach == 0) return 0;
    if (mem_u8(rdram, address) == 0xFF) {
        // After the 0xFF the characters are halfwords at odd offsets, so a single zero byte inside
        // one does not end the text. For 0xFF, one character and a zero halfword, the end is found
        // at i = 3 and the size is 5.
        for (std::uint32_t i = 1; i + 1 < reach; i += 2) {
            if (runtime::mem_u16(rdram, address + i) == 0) return i + 2;
        }
        return 0;
    }
    // In the plain form the terminator counts too: a text of two characters gives 3, and an empty
    // one gives 1.
    for (std::uint32_t i = 0; i < reach; ++i) {
        if (mem_u8(rdram, address + i) == 0) return i + 1;
    }
    return 0;
}

// The texts joined into `buffer` (kJoinedBytes) with text_strcpy and text_strcat; a text that
// is missing, does not end, or would not fit is left out.
std::uint32_t join(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t buffer,
                   std::initializer_list<std::uint32_t> texts) {
    // Two zero bytes make the buffer read as empty if every text is skipped below.
    write_u8(rdram, buffer, 0);
    write_u8(rdram, buffer + 1, 0);
    std::uint32_t used = 0;
    bool first = true;
    for (std::uint32_t text : texts) {
        const std::uint32_t bytes = text_bytes(rdram, text, kTextLimit);
        // `used` counts each text's terminator as well, so it errs high and the joined result
        // stays inside the buffer. Two texts of 512 bytes show the limit: the first fits, the
        // second would make 512 + 512 + 2 = 1026, more than 1024, and is left out.
        if (bytes == 0 || used + bytes + 2 > kJoinedBytes) continue;
        // The first text that passes is copied and later ones are appended. Since `first` changes
        // only here, a missing opening text does not turn the next one into an append.
        GuestCall(rdram, ctx).u32(buffer).u32(text).call(first ? routine::text_strcpy : routine::text_strcat);
        used += bytes;
        first = false;
    }
    return buffer;
}

// cx and cy are the middle of the box, not its corner. The two alignment words are shared by the
// text routines, so they are set for this one call and then put at fixed values, 0 across and 3
// down, whatever they held before.
void draw_block(std::uint8_t* rdram, GuestCpuContext* ctx, std::int32_t cx, std::int32_t cy, std::int32_t w,
                std::int32_t h, std::uint32_t text_address) {
    write_u32(rdram, g_text_align_h.address, 1);
    write_u32(rdram, g_text_align_v.address, 1);
    GuestCall(rdram, ctx).s32(cx).s32(cy).s32(w).s32(h).s32(-1).s32(0).u32(text_address).call(routine::text_draw_block);
    write_u32(rdram, g_text_align_v.address, 3);
    write_u32(rdram, g_text_align_h.address, 0);
}

// One answer line centred on `cx`: the chosen one in the pulsing colour, one pixel higher.
void draw_answer(std::uint8_t* rdram, GuestCpuContext* ctx, std::int32_t cx, std::int32_t y, std::uint32_t text_address,
                 bool chosen) {
    // The font and colour chosen here stay selected after the return. Code that draws something
    // else after an answer line has to select its own.
    select_font(rdram, ctx, chosen ? kChosenFont : kPageFont);
    set_colour(rdram, ctx, chosen ? kPulsingTextColour : kNormalColour);
    write_u32(rdram, g_text_align_h.address, 1);
    GuestCall(rdram, ctx).s32(cx).s32(chosen ? y - 1 : y).u32(text_address).call(routine::text_draw);
    write_u32(rdram, g_text_align_h.address, 0);
}

std::int32_t line_height(std::uint8_t* rdram, GuestCpuContext* ctx) {
    // The routine's result counts as a signed halfword; the upper half of the register is dropped.
    return static_cast<std::int16_t>(GuestCall(rdram, ctx).call(routine::text_line_height));
}

// One line under a question: the guest address of its text, which may be missing because
// draw_question replaces it, and whether it is the line to highlight.
struct Answer {
    std::uint32_t text;
    bool chosen;
};

// The question above its answer lines; the lines stand at the page's foot, L apart.
void draw_question(std::uint8_t* rdram, GuestCpuContext* ctx, const Rect& r, std::uint32_t question,
                   std::int32_t reserve, std::initializer_list<Answer> answers, std::uint32_t empty) {
    // For a page at 10, 10 of 300 by 180 and a reserve of 40, the box is centred at x = 160, y =
    // 10 + 20 + 70 = 100 and is 140 high, so it runs from y = 30, under the title, to y = 170.
    draw_block(rdram, ctx, r.x + r.w / 2, r.y + kHeaderReserve + (r.h - reserve) / 2, r.w, r.h - reserve,
               readable(rdram, question, empty));
    if (answers.size() == 0) return;
    const std::int32_t height = line_height(rdram, ctx);
    // The first answer stands three lines above the page's foot however many there are, so two
    // answers leave the last line free. With a foot at 190 and a line height of 12, the answers
    // stand at 154, 166 and, if there is a third, 178.
    std::int32_t lines_up = 3;
    for (const Answer& answer : answers) {
        draw_answer(rdram, ctx, r.x + r.w / 2, r.y + r.h - lines_up * height, readable(rdram, answer.text, empty),
                    answer.chosen);
        --lines_up;
    }
}

// The page named by a controller and a page number in two registers; false when either is out
// of range.
bool read_page(GuestCpuContext* ctx, int controller_reg, int page_reg, std::uint32_t& page) {
    const auto controller = static_cast<std::uint32_t>(ctx->r[controller_reg]);
    const auto index = static_cast<std::uint32_t>(ctx->r[page_reg]);
    if (!valid_controller(controller) || index >= kControlPagesPerController) return false;
    page = page_of(controller, index);
    return true;
}

// Calls a drawing routine with its inputs in the registers and caller's stack it reads.
void call_drawing(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t routine_address,
                  std::initializer_list<std::pair<int, std::uint32_t>> registers,
                  std::initializer_list<std::uint32_t> stack_words) {
    // The drawing routines take inputs in registers that a callee normally preserves, so the
    // caller's values are saved before they are overwritten below.
    SavedGuestRegisters saved(ctx, {runtime::kS5, runtime::kS6, runtime::kS7, runtime::kFp});
    // Room for six words, the number the three-choice page passes. The callee finds them from its
    // stack pointer upwards, the first word at offset 0, so the order of the list is part of the
    // contract.
    GuestStackFrame area(ctx, 24);
    std::uint32_t offset = 0;
    for (std::uint32_t word : stack_words) {
        write_u32(rdram, area.address(offset), word);
        offset += 4;
    }
    // The guest's registers are 64 bits wide and hold a 32-bit value sign-extended, hence the
    // conversion for addresses as well as for small numbers.
    for (const auto& [reg, value] : registers) ctx->r[reg] = runtime::sign_extend(value);
    runtime::get_function(routine_address)(rdram, ctx);
}

std::uint32_t tick_now(const std::uint8_t* rdram) { return mem_u32(rdram, g_retrace_ticks.address); }

// Sets both per-port switches together; a controller of -1 means all ports.
void set_flags(std::uint8_t* rdram, GuestCpuContext* ctx, std::int32_t controller, std::uint32_t flag) {
    GuestCall(rdram, ctx).s32(controller).u32(flag).call(routine::controller_button_events_set);
    GuestCall(rdram, ctx).s32(controller).u32(flag).call(routine::controller_stick_from_buttons_set);
}

// Gives back the switches that control_page_open saved in this page, port by port, since they may
// have differed between ports. The player records are updated last, after both switches of the
// four ports are back in place.
void restore_flags(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t page) {
    for (std::uint32_t n = 0; n < kControlPageControllers; ++n) {
        GuestCall(rdram, ctx)
            .u32(n)
            .u32(mem_u8(rdram, page + page_field::kButtonEvents + n))
            .call(routine::controller_button_events_set);
        GuestCall(rdram, ctx)
            .u32(n)
            .u32(mem_u8(rdram, page + page_field::kStickFlags + n))
            .call(routine::controller_stick_from_buttons_set);
    }
    GuestCall(rdram, ctx).call(routine::players_input_update);
}

// An address of 0 means that the caller does not want this answer.
void store_answer(std::uint8_t* rdram, std::uint32_t address, std::uint8_t value) {
    if (address != 0) write_u8(rdram, address, value);
}

bool in_front_end(const std::uint8_t* rdram) {
    return (mem_u32(rdram, g_game_mode.address) & mode_mask::kFrontEnd) != 0;
}

// The choice is held in two bytes: (A, B) is (1, 0) for the first answer, (0, 1) for the second
// and (0, 0) for the third. Next walks first, second, third and back to first; previous walks the
// other way. If both bits arrive in one frame the two steps cancel out, because previous starts
// from what next has just written.
void three_way_input(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t page) {
    const std::uint32_t a = page + page_field::kChoiceA;
    const std::uint32_t b = page + page_field::kChoiceB;
    if ((mem_u32(rdram, page + page_field::kPressed) & button::kNext) != 0) {
        GuestCall(rdram, ctx).u32(mem_u32(rdram, page + page_field::kPressed)).call(routine::menu_sound_move);
        if (mem_u8(rdram, a) != 0) {
            write_u8(rdram, a, 0);
            write_u8(rdram, b, 1);
        } else if (mem_u8(rdram, b) != 0) {
            write_u8(rdram, b, 0);
        } else {
            // Neither byte was set, so the third answer was chosen and the walk wraps to the
            // first.
            write_u8(rdram, a, 1);
        }
    }
    if ((mem_u32(rdram, page + page_field::kPressed) & button::kPrevious) != 0) {
        GuestCall(rdram, ctx).u32(mem_u32(rdram, page + page_field::kPressed)).call(routine::menu_sound_move);
        if (mem_u8(rdram, a) != 0) {
            // Clearing A while B is already 0 gives the third answer: the step back from the first
            // wraps round.
            write_u8(rdram, a, 0);
        } else if (mem_u8(rdram, b) != 0) {
            write_u8(rdram, b, 0);
            write_u8(rdram, a, 1);
        } else {
            write_u8(rdram, b, 1);
        }
    }
    // Confirm is looked at after the moves, so a move and a confirm in the same frame finish the
    // page with the moved choice.
    if ((mem_u32(rdram, page + page_field::kPressed) & button::kConfirm) != 0) {
        GuestCall(rdram, ctx).u32(kConfirmSound).u32(0).u32(1).u32(0).call(routine::sound_play);
        write_u8(rdram, page + page_field::kDone, 1);
    }
}

// The kind's input and drawing, input first.
void run_kind(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t controller, std::uint32_t index,
              std::uint32_t page, std::uint32_t joined, std::uint32_t empty) {
    const std::uint32_t kind = page_kind(rdram, page);
    const auto dismiss = [&] {
        // The routine reads the controller and page number from its second and third arguments, so
        // a 0 fills the first place.
        GuestCall(rdram, ctx).u32(0).u32(controller).u32(index).call(routine::control_page_input_dismiss);
    };
    const auto yes_no = [&] {
        GuestCall(rdram, ctx).u32(controller).u32(index).call(routine::control_page_input_yes_no);
    };
    const auto draw_text = [&](std::initializer_list<std::uint32_t> texts) {
        call_drawing(
            rdram, ctx, routine::control_page_draw_text,
            {{runtime::kS5, controller}, {runtime::kS6, index}, {runtime::kS7, join(rdram, ctx, joined, texts)}}, {});
    };
    // Choice A is read from the record when this runs, which is after yes_no in the cases below.
    // Calling it first would highlight the answer of the frame before.
    const auto draw_yes_no = [&](std::initializer_list<std::uint32_t> texts) {
        const std::uint32_t question = join(rdram, ctx, joined, texts);
        call_drawing(rdram, ctx, routine::control_page_draw_yes_no,
                     {{runtime::kS5, mem_u8(rdram, page + page_field::kChoiceA)},
                      {runtime::kS6, controller},
                      {runtime::kS7, index},
                      {runtime::kFp, question}},
                     {});
    };
    switch (kind) {
        case 1: {
            yes_no();
            const Rect r = page_rect(rdram, page);
            // The whole page under the title is one text box here, with no answer lines: on the
            // 300 by 180 page at 10, 10 its centre is y = 10 + 20 + 80 = 110 and its height 160.
            draw_block(rdram, ctx, r.x + r.w / 2, r.y + kHeaderReserve + (r.h - kHeaderReserve) / 2, r.w,
                       r.h - kHeaderReserve,
                       join(rdram, ctx, joined,
                            {message(rdram, text::kAnyPakQuestion), kMessageSeparatorA,
                             message(rdram, text::kRetryOrContinue)}));
            break;
        }
        case 2:
            // In the front end this page is a notice that a button dismisses; elsewhere it is a
            // yes/no question. control_page_draw_mode_notice makes the same test to decide whether
            // to show answers, so the two must stay in step.
            if (in_front_end(rdram)) {
                dismiss();
            } else {
                yes_no();
            }
            call_drawing(rdram, ctx, routine::control_page_draw_mode_notice, {}, {controller, index});
            break;
        case 3:
            yes_no();
            // The record's rumble pak byte was copied when the page opened, so the wording does
            // not change if the port's state does while the page shows.
            draw_yes_no({message(rdram, mem_u8(rdram, page + page_field::kRumblePak) != 0 ? text::kRumblePakFound
                                                                                          : text::kNoPakFound),
                         kMessageSeparatorB, message(rdram, text::kUsePakQuestion)});
            break;
        case 4:
            dismiss();
            draw_text({message(rdram, text::kPakFull), kMessageSeparatorC, message(rdram, text::kPressAnyButton)});
            break;
        case 5:
        case 7:
            yes_no();
            draw_yes_no({message(rdram, text::kPakDamaged)});
            break;
        case 6:
            yes_no();
            draw_text({message(rdram, text::kDeleteFirst), kMessageSeparatorD, message(rdram, text::kDeleteSecond)});
            break;
        case 8:
            yes_no();
            draw_yes_no({message(rdram, text::kPakRepairQuestion)});
            break;
        case 9:
            dismiss();
            draw_text({message(rdram, text::kNoRoom), kMessageSeparatorE, message(rdram, text::kPressAnyButton)});
            break;
        case 10: {
            three_way_input(rdram, ctx, page);
            const std::uint32_t question = join(rdram, ctx, joined, {message(rdram, text::kThreeWayQuestion)});
            // The two bytes of the choice travel in registers and the texts on the stack. The two
            // leading zeros only take up offsets 0 and 4, so that the question lands at 8 and the
            // answers at 12, 16 and 20, where the routine reads them.
            call_drawing(rdram, ctx, routine::control_page_draw_three_choice,
                         {{runtime::kS5, mem_u8(rdram, page + page_field::kChoiceA)},
                          {runtime::kFp, mem_u8(rdram, page + page_field::kChoiceB)},
                          {runtime::kS6, controller},
                          {runtime::kS7, index}},
                         {0, 0, question, readable(rdram, message(rdram, text::kNo), empty),
                          readable(rdram, second_table_text(rdram, text::kSecondAnswerIndex), empty),
                          readable(rdram, second_table_text(rdram, text::kThirdAnswerIndex), empty)});
            break;
        }
        case 11:
        case 12:
        case 13:
            // These kinds read no buttons and end by time. The test is strict: a deadline of 1180
            // still shows at tick 1180 and finishes at 1181. The text is drawn in the finishing
            // frame too.
            if (mem_u32(rdram, page + page_field::kDeadline) < tick_now(rdram))
                write_u8(rdram, page + page_field::kDone, 1);
            // Consecutive texts follow consecutive kinds: kind 11 shows 119, kind 12 shows 120 and
            // kind 13 shows 121.
            draw_text({message(rdram, text::kTimedFirst + (kind - 11))});
            break;
        // Finishes on its first pass without reading a button or drawing a text of its own.
        case 14:
            write_u8(rdram, page + page_field::kDone, 1);
            break;
        case 15:
            dismiss();
            draw_text({message(rdram, text::kPakDamaged), kMessageSeparatorF, message(rdram, text::kRetryOrContinue)});
            break;
        // Another kind gets neither input nor text here and is not marked done, so it stays until
        // control_page_close clears it.
        default:
            break;
    }
}

}  // namespace

namespace {

// A controller's flag byte of `table`; for -1, 1 when all four are on.
std::uint32_t controller_flag(const std::uint8_t* rdram, std::uint32_t table, std::int32_t controller) {
    // One port switched off is enough to make the answer for all ports 0.
    if (controller == -1) {
        for (std::uint32_t n = 0; n < kControlPageControllers; ++n) {
            if (mem_u8(rdram, table + n) == 0) return 0;
        }
        return 1;
    }
    // A port outside 0 to 3 reads as off instead of reading past the table.
    if (controller < 0 || controller >= static_cast<std::int32_t>(kControlPageControllers)) return 0;
    return mem_u8(rdram, table + static_cast<std::uint32_t>(controller));
}

}  // namespace

void controller_button_events_get(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::return_u32(ctx, controller_flag(rdram, g_controller_button_events.address, arg_s32(rdram, ctx, 0)));
}

void controller_stick_from_buttons_get(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::return_u32(ctx, controller_flag(rdram, g_controller_stick_to_buttons.address, arg_s32(rdram, ctx, 0)));
}

// Fills a page record and hands the menu input to the ports that may answer it. Nothing is drawn
// here; control_settings does that, one frame at a time, until the page is done.
void control_page_open(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t controller = arg_u32(rdram, ctx, 0);
    const std::uint32_t kind = arg_u32(rdram, ctx, 1);
    if (!valid_controller(controller)) return;
    if (kind == 10) write_u8(rdram, g_control_page_kind10_opened.address, 1);
    // First use only. Records start as kind 0 with done 1, because control_settings takes kind 0
    // with done 0 for a page closed from outside and would report an end for a page that was never
    // opened.
    if (mem_u8(rdram, g_control_pages_ready.address) == 0) {
        for (std::uint32_t c = 0; c < kControlPageControllers; ++c) {
            for (std::uint32_t i = 0; i < kControlPagesPerController; ++i) {
                write_u32(rdram, page_of(c, i) + page_field::kKind, 0);
                write_u8(rdram, page_of(c, i) + page_field::kDone, 1);
            }
        }
        write_u8(rdram, g_control_pages_ready.address, 1);
    }
    // Page 1 when page 0 shows; a third page takes page 1's place.
    const std::uint32_t page = page_of(controller, page_kind(rdram, page_of(controller, 0)) == 0 ? 0 : 1);
    write_u8(rdram, page + page_field::kDone, 0);
    write_u8(rdram, page + page_field::kChoiceA, 1);
    write_u8(rdram, page + page_field::kChoiceB, 0);
    write_u32(rdram, page + page_field::kKind, kind);
    // Three seconds in ticks, cut to a whole number. At 60 ticks per second that is 180, so a page
    // opened at tick 1000 gets the deadline 1180.
    const float ticks = kPageSeconds * runtime::mem_f32(rdram, g_ticks_per_second.address);
    write_u32(rdram, page + page_field::kDeadline,
              tick_now(rdram) + static_cast<std::uint32_t>(
                                    runtime::guest_convert_to_s32(ticks, runtime::GuestRoundingMode::TowardZero)));
    // The switches must be saved before set_flags changes them below. A page opened over another
    // saves what the lower page had set, so when it ends the lower page gets its own input back.
    for (std::uint32_t n = 0; n < kControlPageControllers; ++n) {
        write_u8(rdram, page + page_field::kButtonEvents + n,
                 static_cast<std::uint8_t>(GuestCall(rdram, ctx).u32(n).call(routine::controller_button_events_get)));
        write_u8(
            rdram, page + page_field::kStickFlags + n,
            static_cast<std::uint8_t>(GuestCall(rdram, ctx).u32(n).call(routine::controller_stick_from_buttons_get)));
        write_u8(rdram, page + page_field::kCleared + n, 0);
    }
    // Both switches go off for all ports first, then on again for those that may answer: all ports
    // for kinds 1 and 2, otherwise just the page's own controller.
    set_flags(rdram, ctx, -1, 0);
    if (kind == 1) {
        set_flags(rdram, ctx, -1, 1);
    } else {
        write_u8(rdram, page + page_field::kOwner, static_cast<std::uint8_t>(controller));
        set_flags(rdram, ctx, kind == 2 ? -1 : static_cast<std::int32_t>(controller), 1);
    }
    // The place and size are cut to 16 bits and read back signed by page_rect, so a negative
    // position survives: -10 is stored as 0xFFF6 and read as -10.
    write_u16(rdram, page + page_field::kX, static_cast<std::uint16_t>(arg_u32(rdram, ctx, 2)));
    write_u16(rdram, page + page_field::kY, static_cast<std::uint16_t>(arg_u32(rdram, ctx, 3)));
    write_u16(rdram, page + page_field::kWidth, static_cast<std::uint16_t>(arg_u32(rdram, ctx, 4)));
    write_u16(rdram, page + page_field::kHeight, static_cast<std::uint16_t>(arg_u32(rdram, ctx, 5)));
    write_u8(rdram, page + page_field::kRumblePak, mem_u8(rdram, port_record(controller) + port_field::kRumblePak));
}

// Clears the kind of the newest showing page, one page per call. The done byte is left at 0 on
// purpose of the protocol: that pair, kind 0 and done 0, tells the next control_settings to report
// the end and give the switches back.
void control_page_close(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t controller = arg_u32(rdram, ctx, 0);
    if (!valid_controller(controller)) return;
    for (std::uint32_t i : {1u, 0u}) {
        if (page_kind(rdram, page_of(controller, i)) != 0) {
            write_u32(rdram, page_of(controller, i) + page_field::kKind, 0);
            return;
        }
    }
}

// One frame of a controller's pages. It lets the caller's poll close the page, reports a page that
// was closed, or else steps and draws the top page and writes its answers when it finishes. The
// done byte is written on each frame that a page is stepped, the two choices only at the end.
void control_settings(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t controller = arg_u32(rdram, ctx, 0);
    const std::uint32_t choice_a = arg_u32(rdram, ctx, 1);
    const std::uint32_t choice_b = arg_u32(rdram, ctx, 2);
    const std::uint32_t done = arg_u32(rdram, ctx, 3);
    const std::uint32_t poll = arg_u32(rdram, ctx, 4);
    if (!valid_controller(controller)) return;
    // The poll gets the same arguments as this routine, and a result other than 0 closes the top
    // page. The close comes before the search below, so its end is reported in this same call.
    if (poll != 0 && GuestCall(rdram, ctx).u32(controller).u32(choice_a).u32(choice_b).u32(done).call(poll) != 0) {
        GuestCall(rdram, ctx).u32(controller).call(routine::control_page_close);
    }
    std::uint32_t index = kControlPagesPerController;
    // Page 1 is looked at first because it lies on top. If it was closed while page 0 still shows,
    // this call reports page 1's end and returns without drawing; the next call finds page 1 done
    // and goes on to page 0.
    for (std::uint32_t i : {1u, 0u}) {
        const std::uint32_t page = page_of(controller, i);
        if (page_kind(rdram, page) != 0) {
            index = i;
            break;
        }
        if (mem_u8(rdram, page + page_field::kDone) == 0) {
            // Marking it done makes the report happen once.
            write_u8(rdram, page + page_field::kDone, 1);
            store_answer(rdram, done, 1);
            store_answer(rdram, choice_a, 0);
            store_answer(rdram, choice_b, 0);
            restore_flags(rdram, ctx, page);
            return;
        }
    }
    // With no page showing and none to report, the caller's bytes are left as they were.
    if (index == kControlPagesPerController) return;
    const std::uint32_t page = page_of(controller, index);
    // The page keeps its own copy of the frame's menu buttons, and the input routines read that
    // copy. It has to be refreshed before run_kind, or they would act on the presses of the frame
    // before.
    write_u32(rdram, page + page_field::kPressed, mem_u32(rdram, g_menu_buttons_pressed.address));
    write_u32(rdram, page + page_field::kHeld, mem_u32(rdram, g_menu_buttons_held.address));

    // Guest stack memory, since the guest text routines need guest addresses: the title at 0, the
    // joined text at 32, and an empty string at 1056.
    GuestStackFrame buffers(ctx, kTitleBytes + kJoinedBytes + 8);
    const std::uint32_t title = buffers.address(0);
    const std::uint32_t joined = buffers.address(kTitleBytes);
    const std::uint32_t empty = buffers.address(kTitleBytes + kJoinedBytes);
    write_u32(rdram, empty, 0);
    // Chosen before the width is measured, so that the title is measured in the font it is drawn
    // in.
    select_font(rdram, ctx, kPageFont);
    set_colour(rdram, ctx, kNormalColour);
    // Ports count from 0 but the title counts from 1: port 0 is shown as 1.
    GuestCall(rdram, ctx).u32(title).u32(kMessageTitleFormat).u32(controller + 1).call(routine::sprintf);
    const Rect r = page_rect(rdram, page);
    const auto title_width =
        static_cast<std::int32_t>(GuestCall(rdram, ctx).u32(title).s32(-1).call(routine::text_width));
    // Centred on the page: with x = 10, w = 300 and a title 80 wide it starts at 10 + 150 - 40 =
    // 120.
    GuestCall(rdram, ctx).s32(r.x + r.w / 2 - title_width / 2).s32(r.y).u32(title).call(routine::text_draw);

    run_kind(rdram, ctx, controller, index, page, joined, empty);

    const std::uint8_t finished = mem_u8(rdram, page + page_field::kDone);
    store_answer(rdram, done, finished);
    if (finished == 1) {
        store_answer(rdram, choice_a, mem_u8(rdram, page + page_field::kChoiceA));
        store_answer(rdram, choice_b, mem_u8(rdram, page + page_field::kChoiceB));
        // The kind goes to 0 while done stays 1, so the next call does not take this page for one
        // closed from outside and report it again.
        write_u32(rdram, page + page_field::kKind, 0);
        restore_flags(rdram, ctx, page);
    }
}

// Ends a page that has nothing to choose. The choice bytes are not touched, so a page dismissed
// this way reports A = 1 and B = 0 as set on opening, while a page closed from outside reports 0
// for both.
void control_page_input_dismiss(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t controller = arg_u32(rdram, ctx, 1);
    const std::uint32_t index = arg_u32(rdram, ctx, 2);
    if (!valid_controller(controller) || index >= kControlPagesPerController) return;
    const std::uint32_t page = page_of(controller, index);
    const std::uint32_t pressed = mem_u32(rdram, page + page_field::kPressed);
    if ((pressed & (button::kPause | button::kConfirm | button::kBack)) == 0) return;
    GuestCall(rdram, ctx).u32(pressed).call(routine::menu_sound_choice);
    write_u8(rdram, page + page_field::kDone, 1);
}

void control_page_input_yes_no(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t controller = arg_u32(rdram, ctx, 0);
    const std::uint32_t index = arg_u32(rdram, ctx, 1);
    if (!valid_controller(controller) || index >= kControlPagesPerController) return;
    const std::uint32_t page = page_of(controller, index);
    const std::uint32_t pressed = mem_u32(rdram, page + page_field::kPressed);
    // With two answers, previous and next both mean "the other one", so either flips choice A;
    // both in one frame flip it once.
    if ((pressed & (button::kPrevious | button::kNext)) != 0) {
        GuestCall(rdram, ctx).u32(pressed).call(routine::menu_sound_adjust);
        write_u8(rdram, page + page_field::kChoiceA, mem_u8(rdram, page + page_field::kChoiceA) == 0 ? 1 : 0);
    }
    // Tested after the flip, so a confirm in the same frame takes the new choice.
    if ((mem_u32(rdram, page + page_field::kPressed) & button::kConfirm) != 0) {
        GuestCall(rdram, ctx).u32(kConfirmSound).u32(0).u32(1).u32(0).call(routine::sound_play);
        write_u8(rdram, page + page_field::kDone, 1);
    }
}

// Takes its inputs in registers: S5 the controller, S6 the page number, S7 the text. The text is
// centred in the whole page, with no reserve for title or answers.
void control_page_draw_text(std::uint8_t* rdram, GuestCpuContext* ctx) {
    std::uint32_t page = 0;
    if (!read_page(ctx, runtime::kS5, runtime::kS6, page)) return;
    const auto text_address = static_cast<std::uint32_t>(ctx->r[runtime::kS7]);
    GuestStackFrame area(ctx, 8);
    write_u32(rdram, area.address(), 0);
    select_font(rdram, ctx, kPageFont);
    set_colour(rdram, ctx, kNormalColour);
    const Rect r = page_rect(rdram, page);
    draw_block(rdram, ctx, r.x + r.w / 2, r.y + r.h / 2, r.w, r.h, readable(rdram, text_address, area.address()));
}

// Here S5 carries the choice, S6 and S7 the controller and page number, and Fp the question. The
// order differs from control_page_draw_text, so the registers of one cannot be reused for the
// other.
void control_page_draw_yes_no(std::uint8_t* rdram, GuestCpuContext* ctx) {
    std::uint32_t page = 0;
    if (!read_page(ctx, runtime::kS6, runtime::kS7, page)) return;
    const auto choice = static_cast<std::uint32_t>(ctx->r[runtime::kS5]);
    const auto question = static_cast<std::uint32_t>(ctx->r[runtime::kFp]);
    GuestStackFrame area(ctx, 8);
    write_u32(rdram, area.address(), 0);
    set_colour(rdram, ctx, kNormalColour);
    select_font(rdram, ctx, kPageFont);
    draw_question(rdram, ctx, page_rect(rdram, page), question, kAnswerReserve,
                  {{second_table_text(rdram, text::kYesIndex), choice == 1}, {message(rdram, text::kNo), choice == 0}},
                  area.address());
}

void control_page_draw_three_choice(std::uint8_t* rdram, GuestCpuContext* ctx) {
    std::uint32_t page = 0;
    if (!read_page(ctx, runtime::kS6, runtime::kS7, page)) return;
    const auto a = static_cast<std::uint32_t>(ctx->r[runtime::kS5]);
    const auto b = static_cast<std::uint32_t>(ctx->r[runtime::kFp]);
    // The stack pointer is read before this routine opens its own frame, because the inputs are
    // counted from the caller's. Opening the frame first would shift the offsets below.
    const std::uint32_t caller_sp = runtime::guest_address(ctx->r[runtime::kSp]);
    const std::uint32_t question = mem_u32(rdram, caller_sp + 8);
    const std::uint32_t first = mem_u32(rdram, caller_sp + 12);
    const std::uint32_t second = mem_u32(rdram, caller_sp + 16);
    const std::uint32_t third = mem_u32(rdram, caller_sp + 20);
    GuestStackFrame area(ctx, 8);
    write_u32(rdram, area.address(), 0);
    set_colour(rdram, ctx, kNormalColour);
    select_font(rdram, ctx, kPageFont);
    draw_question(rdram, ctx, page_rect(rdram, page), question, kAnswerReserve,
                  {{first, a != 0}, {second, b != 0}, {third, a == 0 && b == 0}}, area.address());
}

// Takes both its inputs on the caller's stack, the controller at 0 and the page number at 4, and
// builds its own text instead of being given one.
void control_page_draw_mode_notice(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t caller_sp = runtime::guest_address(ctx->r[runtime::kSp]);
    const std::uint32_t controller = mem_u32(rdram, caller_sp);
    const std::uint32_t index = mem_u32(rdram, caller_sp + 4);
    if (!valid_controller(controller) || index >= kControlPagesPerController) return;
    const std::uint32_t page = page_of(controller, index);
    const bool answers = !in_front_end(rdram);
    // The joined text gets its own buffer here, with an empty string behind it for answers that
    // are missing.
    GuestStackFrame area(ctx, kJoinedBytes + 8);
    const std::uint32_t empty = area.address(kJoinedBytes);
    write_u32(rdram, empty, 0);
    const std::uint32_t notice = join(
        rdram, ctx, area.address(),
        {message(rdram, text::kPakChanged), message(rdram, answers ? text::kRetryQuestion : text::kRetryOrContinue)});
    const std::uint8_t choice = mem_u8(rdram, page + page_field::kChoiceA);
    if (answers) {
        draw_question(
            rdram, ctx, page_rect(rdram, page), notice, kAnswerReserve,
            {{second_table_text(rdram, text::kYesIndex), choice == 1}, {message(rdram, text::kNo), choice == 0}},
            empty);
    } else {
        // Without answer lines just the title's 20 pixels are kept back, so the notice gets a box
        // 160 high on a page of 180.
        draw_question(rdram, ctx, page_rect(rdram, page), notice, kHeaderReserve, {}, empty);
    }
    // Drawing answers can leave the chosen font selected, so the page font is put back.
    select_font(rdram, ctx, kPageFont);
}

namespace {

constexpr std::uint32_t kFogRecordBytes = 8;  // near, far (s16), r, g, b, a
constexpr std::uint32_t kMaxViews = 4;

// False for kinds 10 to 13 and true for the rest; control_message_run checks the controller paks
// on each pass for the kinds that give true.
bool is_untimed_check_kind(std::uint32_t kind) { return kind < 10 || kind > 13; }

}  // namespace

// Shows a page and does not return until it is answered or closed. The two choices are written
// through the addresses in arguments 4 and 5, and argument 6 is a poll routine passed on to
// control_settings, or 0 for none.
void control_message_run(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t controller = arg_u32(rdram, ctx, 0);
    const std::uint32_t kind = arg_u32(rdram, ctx, 1);
    const std::uint32_t choice_a = arg_u32(rdram, ctx, 4);
    const std::uint32_t choice_b = arg_u32(rdram, ctx, 5);
    const std::uint32_t poll = arg_u32(rdram, ctx, 6);
    // No page can open for such a controller, so waiting for its end would not finish; the caller
    // gets two zero answers at once.
    if (!valid_controller(controller)) {
        store_answer(rdram, choice_a, 0);
        store_answer(rdram, choice_b, 0);
        return;
    }
    // The done byte must lie in guest memory because control_settings writes it by address. Behind
    // it is room for four fog records of 8 bytes, 40 bytes in all.
    GuestStackFrame locals(ctx, 8 + kFogRecordBytes * kMaxViews);
    const std::uint32_t done = locals.address(0);
    const std::uint32_t fogs = locals.address(8);
    write_u8(rdram, done, 0);
    const std::uint32_t group =
        GuestCall(rdram, ctx).u32(0).u32(0).u32(kMessagePageTemplate).u32(1).call(routine::sprite_desc_group_create);
    GuestCall(rdram, ctx).u32(controller).u32(kind).u32(10).u32(10).u32(300).u32(180).call(routine::control_page_open);

    // Clamped to the four records reserved above. The count is kept for the restore after the
    // loop, so the same views get their fog back even if the number of views changes meanwhile.
    const std::int32_t views = std::clamp<std::int32_t>(mem_s16(rdram, g_view_count.address), 0, kMaxViews);
    for (std::int32_t v = 0; v < views; ++v) {
        const std::uint32_t fog = fogs + kFogRecordBytes * static_cast<std::uint32_t>(v);
        // The record is filled in the order in which the setter takes its arguments: two halfwords
        // at 0 and 2, then four bytes from 4 to 7. The restore after the loop reads it back in
        // that layout.
        GuestCall(rdram, ctx)
            .u32(fog)
            .u32(fog + 2)
            .u32(fog + 4)
            .u32(fog + 5)
            .u32(fog + 6)
            .u32(fog + 7)
            .s32(v)
            .call(routine::view_get_fog_color);
        GuestCall(rdram, ctx).u32(1000).u32(999).u32(0).u32(0).u32(0).u32(255).s32(v).call(routine::view_set_fog_color);
    }

    // control_settings sets the byte both when the page finishes and when it reports a page closed
    // from outside, so either ends the loop.
    while (mem_u8(rdram, done) == 0) {
        if (static_cast<std::int32_t>(GuestCall(rdram, ctx).u32(0).call(routine::thread_get_id)) == kMainThread.id) {
            GuestCall(rdram, ctx).call(routine::func_800C9AE0);
        } else {
            guestos::completion_dependency_yield(rdram, ctx, routine::control_message_run);
        }
        // Comes before control_settings, so the poll and the page see the state that this pass's
        // check left behind.
        if (is_untimed_check_kind(kind)) GuestCall(rdram, ctx).u32(0).u32(0).call(routine::controller_pak_check);
        GuestCall(rdram, ctx)
            .u32(controller)
            .u32(choice_a)
            .u32(choice_b)
            .u32(done)
            .u32(poll)
            .call(routine::control_settings);
    }

    // The group was created before the page opened and belongs to this call; 0 means there is none
    // to free.
    if (group != 0) GuestCall(rdram, ctx).u32(group).call(routine::sprite_desc_group_free);
    for (std::int32_t v = 0; v < views; ++v) {
        const std::uint32_t fog = fogs + kFogRecordBytes * static_cast<std::uint32_t>(v);
        GuestCall(rdram, ctx)
            .s32(mem_s16(rdram, fog))
            .s32(mem_s16(rdram, fog + 2))
            .u32(mem_u8(rdram, fog + 4))
            .u32(mem_u8(rdram, fog + 5))
            .u32(mem_u8(rdram, fog + 6))
            .u32(mem_u8(rdram, fog + 7))
            .s32(v)
            .call(routine::view_set_fog_color);
    }
}

namespace {

// Ties each guest routine to the function above that carries it out. The array's length is written
// out: a new row needs the 12 raised, and a row taken away without lowering it would leave an
// empty row at the end.
constexpr std::array<runtime::GuestFunctionRow, 12> kControllerMessagePageRows{{
    {routine::control_page_draw_text, control_page_draw_text, 0x110},
    {routine::control_page_draw_three_choice, control_page_draw_three_choice, 0x344},
    {routine::control_page_input_dismiss, control_page_input_dismiss, 0x78},
    {routine::control_page_input_yes_no, control_page_input_yes_no, 0x9C},
    {routine::control_page_draw_yes_no, control_page_draw_yes_no, 0x2CC},
    {routine::control_page_draw_mode_notice, control_page_draw_mode_notice, 0x39C},
    {routine::control_page_close, control_page_close, 0x50},
    {routine::control_settings, control_settings, 0x9F8},
    {routine::controller_stick_from_buttons_get, controller_stick_from_buttons_get, 0x84},
    {routine::controller_button_events_get, controller_button_events_get, 0x84},
    {routine::control_page_open, control_page_open, 0x260},
    {routine::control_message_run, control_message_run, 0x250},
}};

}  // namespace

runtime::GuestFunctionRows controller_message_page_rows() { return kControllerMessagePageRows; }

}  // namespace game
