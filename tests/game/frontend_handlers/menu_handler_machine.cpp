// The menu handlers' machine.
#include "tests/game/frontend_handlers/menu_handler_machine.h"

#include "game/frontend/main_menu.h"
#include "game/frontend_handlers/cheat_list.h"
#include "game/frontend_handlers/main_menu_labels.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/ui/text_bank_records.h"
#include "runtime/base/guest_memory.h"
#include "tests/support/synthetic_game/font_writer.h"

namespace handler_test {

namespace {

using runtime::write_u16;
using runtime::write_u32;
namespace tb = game::text_bank_index;

// Sets up the guest-side state in which a menu callback runs and captures the library words it
// appends, to be compared with the words of a list of model draws. Strings are first collected in
// maps and reach guest memory through bind_text_bank, which therefore has to run before a callback
// that reads the bank. run_callback and model both start a new list, mark its position and return
// what was appended after the mark; expect_same_words then compares the two results.
constexpr std::uint32_t kBankTables = 0x802A0000u;
constexpr std::uint32_t kBankStrings = 0x802B0000u;
constexpr std::uint32_t kModelTexts = 0x802C0000u;
constexpr std::uint32_t kDescriptor = 0x802D0000u;

test_support::FontDescription font_variant(std::int8_t spacing, std::uint8_t line_gap) {
    test_support::FontDescription font = test_support::synthetic_font();
    font.char_spacing = spacing;
    font.line_gap = line_gap;
    return font;
}

}  // namespace

MenuHandlerTest::MenuHandlerTest() {
    install_font(10, font_variant(1, 2));
    install_font(11, font_variant(3, 5));
    install_font(12, font_variant(1, 1));
    install_font(13, font_variant(2, 3));
    for (auto rows : {game::cheat_list_rows(), game::main_menu_label_rows(), game::main_menu_rows()}) {
        test_support::GuestMachine::register_rows(rows);
    }
    for (std::uint32_t i = 0; i < 22; ++i) {
        // Entries are 8 bytes apart with the colour in the first word, so colour 14 goes to offset
        // 112.
        write_u32(rdram(), game::g_text_color_table.address + 8 * i, test_support::kSyntheticTextColours[i]);
    }
    write_u32(rdram(), game::g_pulse_colors_default.address, kDefaultPulse[0]);
    write_u32(rdram(), game::g_pulse_colors_default.address + 4, kDefaultPulse[1]);
    projection_ = std::make_unique<test_support::FakeGuestFunction>(game::routine::project_point_to_screen);
    // Register a1 holds the anchor's address; argument 4, counted from zero, is where x and y go
    // as two halfwords. The map is searched at call time, so project() can be used up to the draw.
    // An anchor without an entry lands at (-1000, -1000).
    projection_->on_call([this](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
        const auto at = projections_.find(static_cast<std::uint32_t>(ctx->r[runtime::kA1]));
        const std::uint32_t out = runtime::arg_u32(rdram, ctx, 4);
        const auto xy = at != projections_.end() ? at->second : std::pair<std::int32_t, std::int32_t>{-1000, -1000};
        write_u16(rdram, out, static_cast<std::uint16_t>(xy.first));
        write_u16(rdram, out + 2, static_cast<std::uint16_t>(xy.second));
    });
    allow_in_lists(kBankStrings, 0x10000, "the menu texts");
    allow_in_lists(kModelTexts, 0x10000, "the model's texts");
}

void MenuHandlerTest::message(std::uint32_t n, const std::string& text) { messages_[n] = text; }
void MenuHandlerTest::group_string(std::uint32_t g, std::uint32_t i, const std::string& text) { groups_[g][i] = text; }
void MenuHandlerTest::list_string(std::uint32_t e, std::uint32_t j, const std::string& text) { lists_[e][j] = text; }

void MenuHandlerTest::bind_text_bank() {
    std::uint32_t next_string = kBankStrings;
    auto put = [&](const std::string& text) {
        const std::uint32_t at = next_string;
        put_text(text, at);
        // Room for the text and its ending zero, rounded up to a word: 5 characters take (5 + 4) &
        // ~3 = 8 bytes, 3 characters take 4.
        next_string += static_cast<std::uint32_t>(text.size() + 1 + 3) & ~3u;
        return at;
    };
    // Messages: a word each.
    const std::uint32_t messages = kBankTables;
    // The group table starts 0x1000 bytes further on, so message numbers must stay below 1024.
    for (const auto& [n, text] : messages_) write_u32(rdram(), messages + 4 * n, put(text));
    // Groups: a first index per group into one string table.
    const std::uint32_t group_firsts = kBankTables + 0x1000;
    const std::uint32_t group_strings = kBankTables + 0x2000;
    std::uint32_t first = 0;
    for (const auto& [g, strings] : groups_) {
        write_u16(rdram(), group_firsts + 2 * g, static_cast<std::uint16_t>(first));
        for (const auto& [i, text] : strings) write_u32(rdram(), group_strings + 4 * (first + i), put(text));
        // Groups get 16 string slots each, in ascending order of number. With groups 7 and 24 the
        // first indexes are 0 and 16, and string 2 of group 24 is word 18. An index of 16 or more
        // would land in the next group's slots.
        first += 16;
    }
    // Lists: the base halfword (5), a first string per entry, one string table.
    const std::uint32_t list_base = kBankTables + 0x3000;
    const std::uint32_t list_firsts = kBankTables + 0x3100;
    const std::uint32_t list_strings = kBankTables + 0x4000;
    // A list string takes two lookups: base plus entry picks a first index, and that plus j picks
    // the word. If entry 2 is the lowest, halfword 5 + 2 = 7 holds 3, and its string 1 is word 4.
    // Entries are 8 words apart, so j can go up to 7.
    constexpr std::uint16_t kBase = 5;
    write_u16(rdram(), list_base, kBase);
    std::uint32_t list_first = 3;
    for (const auto& [e, strings] : lists_) {
        write_u16(rdram(), list_firsts + 2 * (kBase + e), static_cast<std::uint16_t>(list_first));
        for (const auto& [j, text] : strings) write_u32(rdram(), list_strings + 4 * (list_first + j), put(text));
        list_first += 8;
    }
    const std::uint32_t bank = game::g_text_bank.address;
    write_u32(rdram(), bank + tb::kMessages, messages);
    write_u32(rdram(), bank + tb::kList1, group_firsts);
    write_u32(rdram(), bank + tb::kTable2, group_strings);
    write_u32(rdram(), bank + tb::kList3, list_base);
    write_u32(rdram(), bank + tb::kList4, list_firsts);
    write_u32(rdram(), bank + tb::kTable5, list_strings);
}

void MenuHandlerTest::set_default_text_state() {
    call().f32(-1.0f).call(game::routine::text_set_depth);
    call().f32(-1.0f).call(game::routine::text_set_alpha);
    call().u32(0).u32(3).call(game::routine::text_set_align);
    call().u32(kDefaultPulse[0]).u32(kDefaultPulse[1]).call(game::routine::text_set_pulse_colors);
}

void MenuHandlerTest::expect_default_text_state() {
    EXPECT_EQ(runtime::mem_f32(rdram(), game::g_text_depth.address), -1.0f);
    EXPECT_EQ(runtime::mem_f32(rdram(), game::g_text_alpha.address), -1.0f);
    EXPECT_EQ(runtime::mem_s32(rdram(), game::g_text_align_h.address), 0);
    EXPECT_EQ(runtime::mem_s32(rdram(), game::g_text_align_v.address), 3);
    EXPECT_EQ(runtime::mem_u32(rdram(), game::g_text_pulse_color_hi.address), kDefaultPulse[0]);
    EXPECT_EQ(runtime::mem_u32(rdram(), game::g_text_pulse_color_lo.address), kDefaultPulse[1]);
}

std::vector<std::string> MenuHandlerTest::run_callback(std::uint32_t vram, std::int32_t* result) {
    // The mark has to follow the switch to a new list and precede the call, so that what lies
    // after it is the callback's own output.
    next_library_list();
    const std::uint32_t mark = library_pointer();
    const std::int32_t v0 = static_cast<std::int32_t>(call().u32(kDescriptor).call(vram));
    if (result != nullptr) *result = v0;
    return library_words_since(mark);
}

void MenuHandlerTest::expect_same_words(const std::vector<std::string>& drawn,
                                        const std::vector<std::string>& expected) {
    // A length difference doesn't end the check: the loop still searches the common part for the
    // first differing word. It stops there, because one extra word would shift the rest and make
    // them differ too.
    EXPECT_EQ(drawn.size(), expected.size());
    for (std::size_t i = 0; i < drawn.size() && i < expected.size(); ++i) {
        if (drawn[i] == expected[i]) continue;
        ADD_FAILURE() << "word " << i << " drawn " << drawn[i] << ", expected " << expected[i]
                      << (i > 0 ? " after " + drawn[i - 1] : std::string());
        return;
    }
}

std::vector<std::string> MenuHandlerTest::model(const std::vector<Draw>& draws, std::int32_t h_align,
                                                std::int32_t v_align) {
    next_library_list();
    const std::uint32_t mark = library_pointer();
    call().f32(0.0f).call(game::routine::text_set_depth);
    call().s32(h_align).s32(v_align).call(game::routine::text_set_align);
    for (const Draw& draw : draws) {
        call().s32(draw.font).call(game::routine::font_select_locked);
        if (draw.index >= 0) {
            call().s32(draw.index).call(game::routine::text_set_color_index);
        } else {
            // The shift binds before the mask, so 0x11223344 is passed as 0x11, 0x22, 0x33 and
            // 0x44.
            call()
                .u32(draw.rgba >> 24)
                .u32(draw.rgba >> 16 & 0xFF)
                .u32(draw.rgba >> 8 & 0xFF)
                .u32(draw.rgba & 0xFF)
                .call(game::routine::text_set_color);
        }
        call().f32(draw.alpha).call(game::routine::text_set_alpha);
        const std::uint32_t text = put_text(draw.text, kModelTexts + next_model_text_);
        // A slot of 64 bytes holds 63 characters and the end. The offset carries over between
        // calls and returns to 0 after 1024 texts, which keeps it inside the range the constructor
        // declared for lists.
        next_model_text_ = (next_model_text_ + 64) % 0x10000;
        call().s32(draw.x).s32(draw.y).u32(text).call(game::routine::text_draw);
    }
    // Read before the state is put back, so anything the setters append stays out of the result.
    // Font and colour remain as the last draw left them.
    std::vector<std::string> words = library_words_since(mark);
    set_default_text_state();
    return words;
}

}  // namespace handler_test
