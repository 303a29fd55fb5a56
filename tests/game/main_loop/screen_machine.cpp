// The screens after a race are judged by what they ask the text library to draw, so the library
// is replaced here by fakes that note each draw together with the state it was drawn in, and the
// text bank and the players' names are filled with texts that say where they came from.
#include "tests/game/main_loop/screen_machine.h"

#include <cstdio>

#include "game/core_services/player_records.h"
#include "game/main_loop/records_screen.h"
#include "game/main_loop/results_screen.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system/c_library/os_calls.h"
#include "game/ui/text_bank_records.h"

namespace main_loop_test {

namespace {

using runtime::arg_s32;
using runtime::arg_u32;
using runtime::write_u16;
using runtime::write_u32;

// Builds the guest memory and recording fakes that the results and records screens run against.
// The constructor registers both screens, hooks the text library's routines, then fills a text
// bank and player names at fixed addresses that don't overlap. When a screen sets font, colour or
// depth, the fakes keep the value in a member; the draw and block fakes join those values with the
// alignment words read from guest memory into one logged line. text() and place() add further
// strings, and clear() empties the logs between runs.
constexpr std::uint32_t kStrings = 0x80500000u;
constexpr std::uint32_t kMessageTable = 0x80480000u;
constexpr std::uint32_t kGroupTable = 0x80481000u;
constexpr std::uint32_t kChoiceTable = 0x80482000u;
constexpr std::uint32_t kProfiles = 0x80490000u;

std::string guest_text(const std::uint8_t* rdram, std::uint32_t address) {
    // The 256 bounds the read, so an address without a terminated string can't run on through
    // guest memory.
    return runtime::read_guest_string(rdram, address, 256);
}

}  // namespace

ScreenMachine::ScreenMachine() : next_text_(kStrings) {
    test_support::GuestMachine::register_rows(game::results_screen_rows());
    test_support::GuestMachine::register_rows(game::records_screen_rows());
    // The last argument sets how many call arguments enter the call log. With 0 the order of calls
    // is still recorded, while the values that matter are captured by the handlers below.
    calls_.add("lock", game::os::kRecvMesg, 0);
    calls_.add("unlock", game::os::kSendMesg, 0);
    calls_.add("font", game::routine::font_select, 0);
    // The font number is read from register s2, not from an argument slot. The handler captures
    // this, so the ScreenMachine must stay at the address where it was built.
    calls_.on("font", [this](std::uint8_t*, runtime::GuestCpuContext* ctx) {
        font_ = static_cast<std::int32_t>(ctx->r[runtime::kS2]);
    });
    calls_.add("colour", game::routine::text_set_color_index, 1);
    calls_.on("colour",
              [this](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) { colour_ = arg_s32(rdram, ctx, 0); });
    calls_.add("depth", game::routine::text_set_depth, 0);
    // The depth comes in f12, the first float argument register, so the integer argument readers
    // would not find it.
    calls_.on("depth", [this](std::uint8_t*, runtime::GuestCpuContext* ctx) { depth_ = runtime::fpr_float(*ctx, 12); });
    calls_.add("draw", game::routine::text_draw, 0);
    calls_.on("draw", [this](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
        char head[96];
        // Coordinates are cut to signed 16 bits before logging: an argument of 0xFFF6 appears as
        // -10. The depth prints with %g, so -1.0 reads "d-1", the form placed() later skips over.
        std::snprintf(head, sizeof head, "f%d c%d h%d v%d d%g %d,%d '", font_, colour_,
                      runtime::mem_s32(rdram, game::g_text_align_h.address),
                      runtime::mem_s32(rdram, game::g_text_align_v.address), static_cast<double>(depth_),
                      static_cast<std::int16_t>(arg_u32(rdram, ctx, 0)),
                      static_cast<std::int16_t>(arg_u32(rdram, ctx, 1)));
        draws_.push_back(head + guest_text(rdram, arg_u32(rdram, ctx, 2)) + "'");
    });
    calls_.add("width", game::routine::text_width, 0);
    calls_.on("width", [](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
        runtime::return_s32(ctx,
                            kCharWidth * static_cast<std::int32_t>(guest_text(rdram, arg_u32(rdram, ctx, 0)).size()));
    });
    calls_.add("line height", game::routine::text_line_height, 0).returns({kLineHeight});
    calls_.add("fit", game::routine::text_fit_width, 0);
    calls_.on("fit", [](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
        // Keeps as many characters as fit the width.
        const std::string source = guest_text(rdram, arg_u32(rdram, ctx, 1));
        // Division rounds down to whole characters: a width of 20 gives 20 / 6 = 3, so "ABCDE" is
        // copied out as "ABC" with its terminator.
        const auto fits = static_cast<std::size_t>(static_cast<std::int16_t>(arg_u32(rdram, ctx, 2)) / kCharWidth);
        const std::string kept = source.substr(0, fits);
        runtime::copy_to_guest(rdram, arg_u32(rdram, ctx, 0), reinterpret_cast<const std::uint8_t*>(kept.c_str()),
                               kept.size() + 1);
    });
    calls_.add("strlen", game::routine::text_strlen, 0);
    calls_.on("strlen", [](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
        runtime::return_u32(ctx, static_cast<std::uint32_t>(guest_text(rdram, arg_u32(rdram, ctx, 0)).size()));
    });
    calls_.add("block", game::routine::text_draw_block, 0);
    calls_.on("block", [this](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
        char head[96];
        // A block line carries the rectangle, page and skip values in place of a depth. It goes to
        // blocks_, so draws() and placed() don't show it.
        std::snprintf(head, sizeof head, "f%d c%d h%d v%d block %d,%d %dx%d page %d skip %d '", font_, colour_,
                      runtime::mem_s32(rdram, game::g_text_align_h.address),
                      runtime::mem_s32(rdram, game::g_text_align_v.address), arg_s32(rdram, ctx, 0),
                      arg_s32(rdram, ctx, 1), arg_s32(rdram, ctx, 2), arg_s32(rdram, ctx, 3), arg_s32(rdram, ctx, 4),
                      arg_s32(rdram, ctx, 5));
        blocks_.push_back(head + guest_text(rdram, arg_u32(rdram, ctx, 6)) + "'");
    });
    calls_.add("box", game::routine::ui_box_set_rect, 5);
    calls_.add("allows", game::routine::game_type_allows, 1).returns({1});

    write_u32(rdram(), game::g_text_bank.address + game::text_bank_index::kMessages, kMessageTable);
    write_u32(rdram(), game::g_text_bank.address + game::text_bank_index::kList1, kGroupTable);
    write_u32(rdram(), game::g_text_bank.address + game::text_bank_index::kTable2, kChoiceTable);
    write_u16(rdram(), game::g_text_bank.address + game::text_bank_index::kList1Count, kGroups);
    // This count covers the choices of all groups together, 60 x 8 = 480, because they share one
    // flat table.
    write_u16(rdram(), game::g_text_bank.address + game::text_bank_index::kTable2Count, kGroups * kChoicesPerGroup);
    for (std::uint32_t k = 0; k < kMessages; ++k)
        write_u32(rdram(), kMessageTable + 4 * k, text("M" + std::to_string(k)));
    for (std::uint32_t g = 0; g < kGroups; ++g) {
        // A group entry is the 16-bit index of its first choice, not an address. Group 3 starts at
        // 24, so its choice 2, "G3.2", is entry 26 of the choice table.
        write_u16(rdram(), kGroupTable + 2 * g, static_cast<std::uint16_t>(g * kChoicesPerGroup));
        for (std::uint32_t i = 0; i < kChoicesPerGroup; ++i) {
            write_u32(rdram(), kChoiceTable + 4 * (g * kChoicesPerGroup + i),
                      text("G" + std::to_string(g) + "." + std::to_string(i)));
        }
    }
    for (std::uint32_t p = 0; p < game::kPlayerRecordCount; ++p) {
        // A name is reached through two pointers: the player record points to link, and the first
        // word of link points to link + 0x10, where the name sits 0x14 further on. For player 1
        // that is 0x80490100, then 0x80490110, with "P1" at 0x80490124.
        const std::uint32_t link = kProfiles + 0x100 * p;
        write_u32(rdram(), game::player_record(p) + game::player_field::kSaveContext, link);
        write_u32(rdram(), link, link + 0x10);
        place(link + 0x10 + 0x14, "P" + std::to_string(p));
    }
}

std::uint32_t ScreenMachine::text(const std::string& text) {
    const std::uint32_t at = next_text_;
    place(at, text);
    // Room for the terminator is added and the sum rounded up to a multiple of 4, keeping the next
    // string word-aligned: "M10" takes 4 bytes and "M100" takes 8.
    next_text_ += static_cast<std::uint32_t>(text.size() + 1 + 3) & ~3u;
    return at;
}

void ScreenMachine::place(std::uint32_t address, const std::string& text) {
    // The extra byte copies the terminator, which guest_text and the screens' string reads rely
    // on.
    runtime::copy_to_guest(rdram(), address, reinterpret_cast<const std::uint8_t*>(text.c_str()), text.size() + 1);
}

void ScreenMachine::players(std::int16_t count) {
    write_u16(rdram(), game::g_player_count.address, static_cast<std::uint16_t>(count));
}

std::vector<std::string> ScreenMachine::placed() const {
    std::vector<std::string> out;
    for (const std::string& d : draws_) {
        // The first " d" is the depth field, since the fields before it start with f, c, h and v.
        // From "f1 c2 h0 v0 d-1 10,20 'AB'" the part after the depth is "10,20 'AB'", which
        // becomes "10,20 AB". Cutting at the first quote and dropping the last character keeps
        // apostrophes inside the text.
        const std::size_t depth = d.find(" d");
        const std::size_t xy = d.find(' ', depth + 1);
        std::string rest = d.substr(xy + 1);
        const std::size_t quote = rest.find('\'');
        out.push_back(rest.substr(0, quote) + rest.substr(quote + 1, rest.size() - quote - 2));
    }
    return out;
}

void ScreenMachine::clear() {
    // Font, colour and depth are kept, so a draw after a clear still logs the state set before it.
    draws_.clear();
    blocks_.clear();
    calls_.clear();
}

}  // namespace main_loop_test
