// The synthetic game: a fixed internal name and the code images the shared ROM builder places,
// so that the digests generated at build time, the program's ROM and the images the hook tests
// load are the same bytes. Section 0 holds the inflater's tables, the sound engine's tables and
// zeros elsewhere, which the boot takes as they are: a zero deferral byte starts the main
// thread at once. The main section's data is zeros, as a freshly built game's would be where it
// has no value (no optional sound block held), and carries the sound start-up's game data and
// the core services' data the start-up reads: the heap lock not yet created, and the sound
// resources as plain resources over zeros of the ROM. On top of that lies what the
// game's own start-up reads on its way to the front end: the mode words 0 and 0x1 (the boot
// mode requested) and no mode to resume (1), a 320 x 220 screen and the video mode that shows it, the overlays' ROM addresses, the two static display
// lists every frame calls, the frame clock's tick lengths, the front end's resources 54, 58 and
// 59, a text bank whose messages 124 to 128 make up the missing-controller line and whose other
// messages the front-end screens' notices show, the first overlay's descriptor templates of those
// screens (naming the notices' call-backs), the notices' formats and the screens' state words as
// a freshly loaded overlay has them, and the text
// library's data: one font (glyphs shaped as a packaged bitmap font's) under the resources of every font number
// the screens select, the colour table, the pulse colours and the marker of shortened lines. The text
// bank is bank 0, the one the start-up asks for once it has loaded the default bank, so that it
// is read and bound once. The menus' and the game type screen's templates name their call-backs;
// the screens' model tables name one model per number; the save notes' prefix, extension and
// the pak's character codes let a note be named, found again and told apart. The race settings
// and vehicle set-up screens find what their set-ups read (panels, item tables, templates, track
// previews without outlines, the vehicle order, the player models in the resources the vehicle
// set-up loads), so a walk through them sets both up for real. The bad images each
// change one of these. The audio program the
// game's audio tasks name is the tests' synthetic one (or, in one bad image, a loop that never
// ends).
#include "tests/support/synthetic_game/synthetic_game.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>

#include "game/core_services/heap.h"
#include "game/core_services/resource_chunks.h"
#include "game/core_services/resource_slots.h"
#include "game/flow/game_mode.h"
#include "game/frontend/button_codes.h"
#include "game/frontend/main_menu_scene.h"
#include "game/render/frame_render.h"
#include "game/render/texture_records.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/first_overlay_globals.h"
#include "game/symbols/first_overlay_routines.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/ui/fonts.h"
#include "game/ui/screen_adjust_page.h"
#include "game/ui/screen_decorations.h"
#include "game/ui/sprite_descriptors.h"
#include "game/world/frame_start.h"
#include "tests/support/synthetic_game/bitmap_font.h"
#include "tests/support/synthetic_game/control_code_icons.h"
#include "tests/support/synthetic_game/font_writer.h"
#include "tests/support/synthetic_game/sound_game_data.h"
#include "tests/support/synthetic_game/synthetic_angles.h"
#include "tests/support/synthetic_game/synthetic_audio_program.h"
#include "tests/support/synthetic_game/synthetic_cameras.h"
#include "tests/support/synthetic_game/synthetic_decorations.h"
#include "tests/support/synthetic_game/synthetic_depth_curve.h"
#include "tests/support/synthetic_game/synthetic_engine_sounds.h"
#include "tests/support/synthetic_game/synthetic_impact_sounds.h"
#include "tests/support/synthetic_game/synthetic_menu_pointer.h"
#include "tests/support/synthetic_game/synthetic_race_display.h"
#include "tests/support/synthetic_game/synthetic_race_maps.h"
#include "tests/support/synthetic_game/synthetic_race_pause_page.h"
#include "tests/support/synthetic_game/synthetic_race_readouts.h"
#include "tests/support/synthetic_game/synthetic_race_track.h"
#include "tests/support/synthetic_game/synthetic_recordings.h"
#include "tests/support/synthetic_game/synthetic_results_screens.h"
#include "tests/support/synthetic_game/synthetic_set_up_screens.h"
#include "tests/support/synthetic_game/synthetic_sounds.h"
#include "tests/support/synthetic_game/synthetic_type_six.h"
#include "tests/support/synthetic_game/synthetic_vehicle_models.h"
#include "tests/support/synthetic_game/synthetic_vehicle_parts.h"
#include "tests/support/synthetic_game/synthetic_wheel_marks.h"

namespace test_support {

namespace {

// The resources the sound start-up, the front end and the race (10, its first sound bank) load as
// plain resources over zeros, their size and where the ROM holds only zeros. They are given room:
// with 64 bytes each, by the race's end 28-byte records had been written over the heap blocks
// that follow them, and the next heap walk left guest RAM.
constexpr std::uint32_t kSoundResourceIds[] = {6, 7, 8, 10, 58, 59};
constexpr std::uint32_t kSoundResourceSize = 0x4000;
constexpr std::uint32_t kZeroRomRange = 0x00100000u;
// The start-up's group chain, sound data directory and sample table (6, 7, 8) hold their end
// records, each at the start of its own ROM range past the zeros, so that the engine's walks
// over them end as the game's data ends them rather than at a chain of zeros that never moves on.
constexpr std::uint32_t kSoundStartResourceRom = kZeroRomRange + kSoundResourceSize;
constexpr std::uint32_t sound_resource_rom(std::uint32_t id) {
    return id >= 6 && id <= 8 ? kSoundStartResourceRom + kSoundResourceSize * (id - 6) : kZeroRomRange;
}

// The text bank: its resource id and where the ROM holds it.
constexpr std::uint32_t kTextBankId = 0;
constexpr std::uint32_t kTextBankRom = 0x00200000u;
constexpr std::uint32_t kTextBankDefault = game::g_text_bank_default.address;
// The missing-controller line's texts, messages 124 to 128, and its two formats.
constexpr const char* kControllerMessages[] = {"Controller ", " is missing: connect a controller to port ", " for ",
                                               " players", "."};
constexpr std::uint32_t kFirstControllerMessage = 124;
constexpr std::uint32_t kPortNumberFormat = game::kMissingPlayerFormat;
constexpr std::uint32_t kMissingControllerFormat = game::kMissingMessageFormat;

// The fonts the screens select, 0 to 14 (14 the Controller Pak screen's note list): each
// number's metrics (n + 38) and glyph bitmaps (n + 22) are the one synthetic font, stored plain
// where the ROM has room.
constexpr std::uint32_t kFontNumbers = 15;
constexpr std::uint32_t kFontMetricsRom = 0x00220000u;
constexpr std::uint32_t kFontBitmapsRom = 0x00228000u;

// The frame clock's seconds per retrace at 50 and 60 Hz.
constexpr std::uint32_t kSecondsPerTick50Hz = game::g_seconds_per_tick_50hz.address;
constexpr std::uint32_t kSecondsPerTick60Hz = game::g_seconds_per_tick_60hz.address;
constexpr std::uint32_t kScreenWidth = 320;
constexpr std::uint32_t kScreenHeight = 220;
constexpr std::uint32_t kEndDisplayList = 0xDF000000u;

// The save selection keyboard's characters, in the stretch of the first overlay's data that holds
// the front-end screens' model names, after the names (see model_name).
constexpr std::uint32_t kSaveKeyboardCharacters = game::kMainMenuTextureNames[0] + 0x1A0;

void append_text(std::vector<std::uint8_t>& bytes, const char* text) {
    for (const char* c = text; *c != 0; ++c) bytes.push_back(static_cast<std::uint8_t>(*c));
    bytes.push_back(0);
}

void append_be32(std::vector<std::uint8_t>& bytes, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<std::uint8_t>(value >> shift));
}

// Sorts `data` by address and refuses two stretches that overlap, or one that overlaps a stretch
// of `others`, naming both: one would leave a screen reading another's bytes.
void refuse_overlaps(std::vector<GuestImage>& data, const char* where, const std::vector<GuestImage>& others = {}) {
    const auto refuse = [where](const GuestImage& a, const GuestImage& b) {
        std::ostringstream message;
        message << std::hex << "the " << where << "'s data at 0x" << a.base() << " runs into that at 0x" << b.base();
        throw std::logic_error(message.str());
    };
    const auto end = [](const GuestImage& a) { return std::uint64_t{a.base()} + a.bytes().size(); };
    std::sort(data.begin(), data.end(), [](const GuestImage& a, const GuestImage& b) { return a.base() < b.base(); });
    for (std::size_t i = 0; i + 1 < data.size(); ++i) {
        if (end(data[i]) > data[i + 1].base()) refuse(data[i], data[i + 1]);
    }
    for (const GuestImage& a : data) {
        for (const GuestImage& b : others) {
            if (a.base() < end(b) && b.base() < end(a)) refuse(a, b);
        }
    }
}

// Offsets of the missing-controller texts in the stray-text-pointers variant: once the bank's
// address is added, they point below guest memory, into the uncached mirror (outside the host's
// mapping of guest memory) and past the end of RAM.
constexpr std::uint32_t kStrayTextOffsets[] = {0x80000000u, 0x20000000u, 0x00800000u, 0x80000000u, 0x20000000u};

// The messages of the front-end screens the play run shows: the title (32, 235), the start-up
// notice (234) and the Controller Pak space notice (152 to 156, 86 to 90, 236).
// Messages 0 to 236: the highest the screens read is 236.
constexpr std::uint32_t kMessageCount = 237;

struct Message {
    std::uint32_t number;
    const char* text;
};
constexpr Message kFrontEndMessages[] = {{32, "VELKOR ZENVAR"},
                                         {86, "pages"},
                                         {88, "A game note takes"},
                                         {90, ""},
                                         {152, "No Controller Pak found"},
                                         {153, "The Controller Pak is full"},
                                         {154, "for a game note"},
                                         {156, "Controller Pak menu"},
                                         {234, "Loading"},
                                         {235, "PRESS START"},
                                         {236, "Continue without saving"}};

// The menus' texts: the main menu's heading (message 39) and entry names (group 20), the cheat
// menu's title (message 54) and its entries' labels and values (list entry e: text 0 its label,
// 1 + v its text for value v).
constexpr std::uint32_t kMainMenuHeading = 39;
constexpr std::uint32_t kCheatMenuTitle = 54;
constexpr std::uint32_t kMainMenuNameGroup = 20;
constexpr const char* kMainMenuNames[] = {"PLAY",  "RECORDS", "OPTIONS", "SOUND",   "SCREEN",
                                          "AGAIN", "CHEATS",  "FONTS",   "RESTART", "MUSIC"};
constexpr std::uint32_t kCheatEntries = 21;
constexpr const char* kCheatValues[] = {"OFF", "ON", "2", "3", "4", "5", "6", "7", "8"};

// The settings pages' texts: the options page's labels (messages 13 to 26), the sound page's
// race-music name (34), the control assignment page's title format and its hint (37, 38), the
// headers of the options, sound and screen position pages (50, 52, 53) and the word that stands
// for a player whose controller is gone (233). Their choice groups: the options' values and the
// sound page's "no music" (16), the rumble row's values (17), the control rows (19), the sound
// page's rows (39) and its two-valued setting (40); the screen position page's row labels (41) and
// the two texts of its third row's value (42).
constexpr Message kSettingsPageMessages[] = {
    {13, "VIBRATION"}, {14, "SUBTITLES"}, {15, "MIRROR"}, {16, "GHOSTS"}, {17, "MAP"},     {18, "RADAR"},
    {19, "CLOCK"},     {20, "SPEED"},     {21, "GEARS"},  {22, "PLACES"}, {23, "LAPS"},    {24, "NAMES"},
    {25, "LANGUAGE"},  {26, "HINTS"},     {34, "RACE"},   {37, "%s"},     {38, "PRESS A"}, {50, "OPTIONS"},
    {52, "SOUND"},     {53, "SCREEN"},    {233, "GONE"}};
struct SettingsGroup {
    std::uint32_t number;
    std::array<const char*, 12> texts;  // unused places null
};
constexpr std::uint32_t kLastSettingsGroup = 42;
constexpr SettingsGroup kSettingsGroups[] = {
    {16, {"OFF", "ON"}},
    {17, {"LOW", "MID", "HIGH"}},
    {19,
     {"GAS", "BRAKE", "ITEM", "LOOK", "HORN", "VIEW", "SHIFT UP", "SHIFT DOWN", "SPARE", "MAP", "RUMBLE", "DEFAULT"}},
    {39, {"MUSIC", "EFFECTS", "TUNE", "STEREO"}},
    {40, {"MONO", "STEREO"}},
    {41, {"ACROSS", "DOWN", "FILTER", "CENTRE"}},
    {42, {"SOFT", "SHARP"}},
};

// The save selection's texts: a player's title (29, joined to the player's number), the texts of
// a confirmed player (151) and of one still choosing (31), the prompt while no entry is under the
// cursor (95), the marker beside the cursor (51), the keyboard's heading (150), the delete page's
// title, question and notice (140, 141, 142, 145) and the list's status lines, the same words the
// Controller Pak screen gives a port's status (148 an empty pak, 161 a full one, 165 no
// controller, 166 an unusable pak, 168 no pak, 169 a rumble pak). The Controller Pak screen's
// own: its title (157), a port's word and the two other statuses (123, 158, 159), the note list's
// headings, empty row and footers (84, 87, 149, 83, 85, 91, 92, 155) and its notices (102, 106,
// 167). The list's labels (group 21: entries 0 to 2, the note entries, then 11 to 13), the
// answers (group 24: yes, no) and the chosen note's header lines (group 47).
constexpr Message kSaveSelectMessages[] = {
    {29, "PLAYER"},         {31, "WAITING"},   {51, "SETUP"},      {95, "CHOOSE"},
    {140, "DELETE"},        {141, "ERASE"},    {142, "?"},         {145, "%s ERASED"},
    {148, "NO NOTES"},      {150, "NAME"},     {151, "READY"},     {161, "FULL"},
    {165, "NO CONTROLLER"}, {166, "UNUSABLE"}, {168, "NO PAK"},    {169, "RUMBLE"},
    {83, "A ERASES"},       {84, "NOTE"},      {85, " NOTE"},      {87, "PAGES"},
    {91, " FREE"},          {92, " FREE"},     {102, "CHECK"},     {106, "RUMBLE PAK"},
    {123, "PORT"},          {149, "EMPTY"},    {155, "NEEDED"},    {157, "CONTROLLER PAK"},
    {158, "READY"},         {159, "IN USE"},   {167, "CANNOT USE"}};
struct SaveSelectGroup {
    std::uint32_t number;
    std::vector<const char*> texts;
};
const SaveSelectGroup kSaveSelectGroups[] = {
    {21, {"NO PAK", "PAK", "NOTES", "NOTE", "NEW NOTE", "DELETE", "SPARE"}},
    {24, {"YES", "NO"}},
    {47, {"GAME NOTE", "PAK"}},
};

// The Controller Pak message pages' texts: the question of a pak that may be damaged (message
// 111), whose upper answer is the first text of group 25 (its lower one is message 236).
constexpr Message kMessagePageMessages[] = {{111, "THE PAK FAILED. TRY AGAIN?"}};
const SaveSelectGroup kMessagePageGroups[] = {{25, {"TRY AGAIN"}}};

// The bank's six sections in order, each behind its count word: the message table, the groups'
// first indexes, the groups' string table, the lists' base, the list entries' first strings and
// their string table. The tables hold offsets from the bank's start; the lists halfwords, padded
// to whole words.
struct TextBankSections {
    std::vector<std::uint32_t> messages, group_strings, list_strings;  // indexes into `texts`
    std::vector<std::uint16_t> group_firsts, list_base, list_firsts;
    std::vector<std::string> texts;

    std::uint32_t text(const std::string& value) {
        texts.push_back(value);
        return static_cast<std::uint32_t>(texts.size() - 1);
    }
};

void append_halfwords(std::vector<std::uint8_t>& bank, const std::vector<std::uint16_t>& list) {
    append_be32(bank, static_cast<std::uint32_t>(list.size()));
    for (std::uint16_t value : list) {
        bank.push_back(static_cast<std::uint8_t>(value >> 8));
        bank.push_back(static_cast<std::uint8_t>(value));
    }
    if (list.size() % 2 != 0) bank.insert(bank.end(), {0, 0});
}

TextBankSections text_bank_sections() {
    TextBankSections sections;
    const std::uint32_t empty = sections.text("");
    sections.messages.assign(kMessageCount, empty);
    for (std::uint32_t i = 0; i < std::size(kControllerMessages); ++i) {
        sections.messages[kFirstControllerMessage + i] = sections.text(kControllerMessages[i]);
    }
    for (const Message& message : kFrontEndMessages) sections.messages[message.number] = sections.text(message.text);
    sections.messages[kMainMenuHeading] = sections.text("MAIN MENU");
    sections.messages[kCheatMenuTitle] = sections.text("CHEATS");
    for (const Message& message : kSettingsPageMessages)
        sections.messages[message.number] = sections.text(message.text);
    sections.group_firsts.assign(kLastSettingsGroup + 1, 0);
    sections.group_firsts[kMainMenuNameGroup] = 0;  // the main menu's names come first
    for (const char* name : kMainMenuNames) sections.group_strings.push_back(sections.text(name));
    static_assert(kSettingsGroups[0].number == set_up_screens::kNoRecordItemGroup + 1);
    sections.group_firsts[set_up_screens::kNoRecordItemGroup] =
        static_cast<std::uint16_t>(sections.group_strings.size());
    sections.group_strings.push_back(sections.text(set_up_screens::kNoRecordItem));
    for (const SettingsGroup& group : kSettingsGroups) {
        sections.group_firsts[group.number] = static_cast<std::uint16_t>(sections.group_strings.size());
        for (const char* text : group.texts) {
            if (text != nullptr) sections.group_strings.push_back(sections.text(text));
        }
    }
    // The screens after a race: their messages, and choice groups each ended by the next
    // group's first index (the groups between stay empty).
    for (const results_screens::ScreenMessage& message : results_screens::messages())
        sections.messages.at(message.number) = sections.text(message.text);
    for (const results_screens::ChoiceGroup& group : results_screens::choice_groups()) {
        const auto first = static_cast<std::uint16_t>(sections.group_strings.size());
        if (sections.group_firsts.size() < group.number + 2) sections.group_firsts.resize(group.number + 2, first);
        sections.group_firsts[group.number] = first;
        for (const std::string& text : group.texts) sections.group_strings.push_back(sections.text(text));
        sections.group_firsts[group.number + 1] = static_cast<std::uint16_t>(sections.group_strings.size());
    }
    // The save selection's and the Controller Pak screen's texts, each in a message or group of
    // its own: taking one another screen already named would change what that screen shows.
    for (const Message& message : kSaveSelectMessages) {
        if (sections.messages.at(message.number) != empty)
            throw std::logic_error("message " + std::to_string(message.number) + " is named twice");
        sections.messages[message.number] = sections.text(message.text);
    }
    // The race instruments' labels.
    for (const auto& [number, text] : race_readouts::messages()) {
        if (sections.messages.at(number) != empty)
            throw std::logic_error("message " + std::to_string(number) + " is named twice");
        sections.messages[number] = sections.text(text);
    }
    // The race display's lap counter.
    for (const auto& [number, text] : race_display::messages()) {
        if (sections.messages.at(number) != empty)
            throw std::logic_error("message " + std::to_string(number) + " is named twice");
        sections.messages[number] = sections.text(text);
    }
    for (const Message& message : kMessagePageMessages) {
        if (sections.messages.at(message.number) != empty)
            throw std::logic_error("message " + std::to_string(message.number) + " is named twice");
        sections.messages[message.number] = sections.text(message.text);
    }
    const auto add_group = [&sections](const SaveSelectGroup& group) {
        const auto first = static_cast<std::uint16_t>(sections.group_strings.size());
        if (sections.group_firsts.size() < group.number + 1) sections.group_firsts.resize(group.number + 1, first);
        sections.group_firsts[group.number] = first;
        for (const char* text : group.texts) sections.group_strings.push_back(sections.text(text));
    };
    for (const SaveSelectGroup& group : kSaveSelectGroups) add_group(group);
    for (const SaveSelectGroup& group : kMessagePageGroups) add_group(group);
    // The set-up screens' texts, likewise their own, each group ended by the next one's first index.
    for (const auto& [number, text] : set_up_screens::messages()) {
        if (sections.messages.at(number) != empty)
            throw std::logic_error("message " + std::to_string(number) + " is named twice");
        sections.messages[number] = sections.text(text);
    }
    for (const set_up_screens::Group& group : set_up_screens::groups()) {
        sections.group_firsts.at(group.number) = static_cast<std::uint16_t>(sections.group_strings.size());
        for (const std::string& text : group.texts) sections.group_strings.push_back(sections.text(text));
        sections.group_firsts.at(group.number + 1) = static_cast<std::uint16_t>(sections.group_strings.size());
    }
    // The race's pause page: its question, its title's name and its entries, each group ended by
    // the next one's first index.
    for (const auto& [number, text] : race_pause_page::messages()) {
        if (sections.messages.at(number) != empty)
            throw std::logic_error("message " + std::to_string(number) + " is named twice");
        sections.messages[number] = sections.text(text);
    }
    for (const race_pause_page::Group& group : race_pause_page::groups()) {
        const auto first = static_cast<std::uint16_t>(sections.group_strings.size());
        if (sections.group_firsts.size() < group.number + 2) sections.group_firsts.resize(group.number + 2, first);
        sections.group_firsts[group.number] = first;
        for (const std::string& text : group.texts) sections.group_strings.push_back(sections.text(text));
        sections.group_firsts[group.number + 1] = static_cast<std::uint16_t>(sections.group_strings.size());
    }
    sections.list_base = {0};
    for (std::uint32_t e = 0; e < kCheatEntries; ++e) {
        sections.list_firsts.push_back(static_cast<std::uint16_t>(sections.list_strings.size()));
        sections.list_strings.push_back(sections.text("CHEAT " + std::to_string(e)));
        for (const char* value : kCheatValues) sections.list_strings.push_back(sections.text(value));
    }
    return sections;
}

// The text bank: the missing-controller line in messages 124 to 128, the menus' texts, and empty
// strings for every other message.
std::vector<std::uint8_t> text_bank(SyntheticVariant variant) {
    const TextBankSections sections = text_bank_sections();
    std::vector<std::uint8_t> tables;
    std::vector<std::uint32_t> offset_slots;  // where in `tables` an offset to a text goes, and which
    std::vector<std::uint32_t> offset_texts;
    auto append_table = [&](const std::vector<std::uint32_t>& table) {
        append_be32(tables, static_cast<std::uint32_t>(table.size()));
        for (std::uint32_t text : table) {
            offset_slots.push_back(static_cast<std::uint32_t>(tables.size()));
            offset_texts.push_back(text);
            append_be32(tables, 0);
        }
    };
    append_table(sections.messages);
    append_halfwords(tables, sections.group_firsts);
    append_table(sections.group_strings);
    append_halfwords(tables, sections.list_base);
    append_halfwords(tables, sections.list_firsts);
    append_table(sections.list_strings);
    std::vector<std::uint32_t> text_offsets;
    std::vector<std::uint8_t> bank(tables);
    for (const std::string& text : sections.texts) {
        text_offsets.push_back(static_cast<std::uint32_t>(bank.size()));
        append_text(bank, text.c_str());
    }
    for (std::size_t i = 0; i < offset_slots.size(); ++i) {
        std::uint32_t offset = text_offsets[offset_texts[i]];
        const bool controller_message =
            i >= kFirstControllerMessage && i < kFirstControllerMessage + std::size(kControllerMessages);
        if (variant == SyntheticVariant::stray_text_pointers && controller_message) {
            offset = kStrayTextOffsets[i - kFirstControllerMessage];
        }
        for (int b = 0; b < 4; ++b) bank[offset_slots[i] + b] = static_cast<std::uint8_t>(offset >> (24 - 8 * b));
    }
    while (bank.size() % 16 != 0) bank.push_back(0);
    return bank;
}

GuestImage text_at(std::uint32_t address, const char* text) {
    GuestImage image(address);
    for (const char* c = text; *c != 0; ++c) image.u8(static_cast<std::uint8_t>(*c));
    image.u8(0);
    return image;
}

std::uint32_t start_mode_request(SyntheticVariant variant) {
    if (variant == SyntheticVariant::overlay_entry_requested) return game::mode_bit::kOverlayEntry;
    if (variant == SyntheticVariant::equal_mode_words) return 0;
    return game::mode_bit::kStartUp;
}

std::vector<GuestImage> start_up_main_section_data(SyntheticVariant variant) {
    std::vector<GuestImage> data;
    GuestImage mode_words(game::g_game_mode.address);
    mode_words.u32(0);
    mode_words.u32(start_mode_request(variant));
    mode_words.u32(1);  // no mode to resume after a race
    data.push_back(mode_words);
    GuestImage text_bank_rom(game::kResourceRomOffsets + 4 * kTextBankId);
    text_bank_rom.u32(kTextBankRom);
    data.push_back(text_bank_rom);
    GuestImage text_bank_kind(game::kResourceKinds + 4 * kTextBankId);
    text_bank_kind.u32(game::kResourceKindPlain);
    data.push_back(text_bank_kind);
    data.push_back(text_at(kPortNumberFormat, "%d"));
    data.push_back(text_at(kMissingControllerFormat, "%s%s%s%s%s%d%s"));
    return data;
}

std::vector<GuestImage> core_services_main_section_data() {
    std::vector<GuestImage> data;
    GuestImage heap_lock_ready(game::g_heap_lock_ready.address);
    heap_lock_ready.u8(0);
    data.push_back(heap_lock_ready);
    for (std::uint32_t id : kSoundResourceIds) {
        GuestImage rom_offset(game::kResourceRomOffsets + 4 * id);
        rom_offset.u32(sound_resource_rom(id));
        data.push_back(rom_offset);
        GuestImage kind(game::kResourceKinds + 4 * id);
        kind.u32(game::kResourceKindPlain);
        data.push_back(kind);
        GuestImage chunks(game::kResourceChunkFlags + id);
        chunks.u8(0);
        data.push_back(chunks);
    }
    return data;
}

}  // namespace

void add_plain_resource(std::vector<GuestImage>& data, std::uint32_t id, std::uint32_t rom, bool has_chunks) {
    GuestImage rom_offset(game::kResourceRomOffsets + 4 * id);
    rom_offset.u32(rom);
    data.push_back(rom_offset);
    GuestImage kind(game::kResourceKinds + 4 * id);
    kind.u32(game::kResourceKindPlain);
    data.push_back(kind);
    GuestImage chunks(game::kResourceChunkFlags + id);
    chunks.u8(has_chunks ? 1 : 0);
    data.push_back(chunks);
}

namespace {

// The front-end screens' model names, one string per model number, shared by the main menu, the
// save selection and the game type screen (each screen's name table points at them).
constexpr std::uint32_t kModelNames = 8;
// The names lie in a stretch of the overlay's data that nothing else of the synthetic game uses.
std::uint32_t model_name(std::uint32_t m) { return game::kMainMenuTextureNames[0] + 0x120 + 16 * m; }
std::string model_name_text(std::uint32_t m) { return "MENU_MODEL_" + std::to_string(m); }
// The options page's pointer's own model name, in the same stretch after the pak's port names.
constexpr std::uint32_t kOptionsPointerName = game::kMainMenuTextureNames[0] + 0x200;

// The front end's models, resource 54 (loaded plain, with chunks): a chunk directory with one
// table, an object definition per model name in name order (the lookup searches them by halves),
// each with one level of detail whose display list only ends, but the options page's pointer's,
// which draws its solid box.
constexpr std::uint32_t kFrontEndModelsId = 54;
constexpr std::uint32_t kFrontEndModelsRom = 0x00260000u;
// The vehicle set-up screen's resources (62, with 81 for the early tracks or 80 and 61) hold the
// same models, so the names the screen looks up in the last one loaded are found there.
constexpr std::uint32_t kVehicleSetupModelIds[] = {61, 62, 80, 81};

// The vehicle set-up screen's two player models, named after the menu models so the names stay
// in order.
constexpr const char* kPlayerModelNames[] = {"PLAYER_A", "PLAYER_B"};

// The front end's named images, in the same resource after the models: 8 x 8 texels of 4-bit
// intensity each, without a palette, in name order (the lookup searches them by halves), as the fonts' pages are stored. "I"
// is the name the screens' image words point at; the screens' scrolling decorations show
// kDecorationImage.
constexpr const char* kDecorationImage = "STRIPE";
constexpr const char* kFrontEndImageNames[] = {"I", kDecorationImage};
constexpr std::uint32_t kFrontEndImageSide = 8;
constexpr std::uint32_t kFrontEndImageBytes = kFrontEndImageSide * kFrontEndImageSide / 2;
constexpr std::uint32_t kImageEntryBytes = 36;
// 4-bit intensity texels: a lit texel is white, a dark one black.
constexpr std::uint8_t kFrontEndImageTexelSize = 0;
constexpr std::uint8_t kFrontEndImageFormat = 4;

void put_be32_at(std::vector<std::uint8_t>& bytes, std::uint32_t at, std::uint32_t value) {
    for (int b = 0; b < 4; ++b) bytes[at + b] = static_cast<std::uint8_t>(value >> (24 - 8 * b));
}

std::vector<std::uint8_t> front_end_models_resource() {
    std::vector<std::string> names;
    for (std::uint32_t m = 0; m < kModelNames; ++m) names.push_back(model_name_text(m));
    names.push_back(kOptionsPointerModel);
    for (const char* name : kPlayerModelNames) names.push_back(name);
    for (const std::string& name : type_six_object_names()) names.push_back(name);
    const auto count = static_cast<std::uint32_t>(names.size());
    std::vector<std::string> image_names(std::begin(kFrontEndImageNames), std::end(kFrontEndImageNames));
    image_names.insert(image_names.begin() + 1, control_code_icons::kSheetName);  // after "I", in name order
    // The race maps' images after the icons, before the decoration's, in name order.
    const std::vector<race_maps::NamedImage>& maps = race_maps::images();
    for (std::size_t k = 0; k < maps.size(); ++k)
        image_names.insert(image_names.begin() + 2 + static_cast<std::ptrdiff_t>(k), maps[k].name);
    for (const std::string& name : type_six_image_names()) image_names.push_back(name);
    const auto kImages = static_cast<std::uint32_t>(image_names.size());
    constexpr auto kImagesWithTexels = static_cast<std::uint32_t>(std::size(kFrontEndImageNames));
    const std::vector<std::uint8_t> sheet = control_code_icons::sheet_texels();
    const auto sheet_bytes = static_cast<std::uint32_t>(sheet.size());
    // The images whose texels follow the sheet's: the race maps', then the hit-point bars' and the
    // ground marks' of the second overlay (wider than the squares, lit whole).
    std::vector<race_maps::NamedImage> after_sheet = maps;
    after_sheet.push_back({kTypeSixBarImageName, kTypeSixBarImageWidth, kTypeSixBarImageHeight,
                           std::vector<std::uint8_t>(kTypeSixBarImageWidth * kTypeSixBarImageHeight / 2, 0xFF)});
    after_sheet.push_back({kTypeSixMarkImageName, kTypeSixMarkImageSide, kTypeSixMarkImageSide,
                           std::vector<std::uint8_t>(kTypeSixMarkImageSide * kTypeSixMarkImageSide / 2, 0xFF)});
    std::uint32_t after_sheet_bytes = 0;
    for (const race_maps::NamedImage& image : after_sheet)
        after_sheet_bytes += static_cast<std::uint32_t>(image.texels.size());
    constexpr std::uint32_t kEntries = 0x10;
    constexpr std::uint32_t kObjects = 0x40;
    const std::uint32_t list = kObjects + game::kObjectDefSize * count;
    const std::uint32_t pointer_list = list + 8;
    const std::vector<std::uint8_t> pointer = solid_box_list(kOptionsPointerBox, pointer_list);
    const std::uint32_t images = pointer_list + static_cast<std::uint32_t>(pointer.size());
    const std::uint32_t texels = images + kImageEntryBytes * kImages;
    std::vector<std::uint8_t> bytes;
    for (std::uint32_t word :
         {kEntries, 3u, 0u, 0u, game::kChunkObjects, kObjects, count, game::kChunkImages, images, kImages,
          game::kChunkImageData, texels, kImagesWithTexels * kFrontEndImageBytes + sheet_bytes + after_sheet_bytes})
        append_be32(bytes, word);
    bytes.resize(kObjects, 0);
    for (const std::string& name : names) {
        std::vector<std::uint8_t> definition(game::kObjectDefSize, 0);
        std::copy(name.begin(), name.end(), definition.begin());
        definition[game::kObjectDefPartCount + 1] = 1;  // one level of detail, its distance 0 (any)
        const std::uint32_t drawn = name == kOptionsPointerModel ? pointer_list : list;
        for (std::uint32_t at : {game::kObjectDefParts, game::kObjectDefParts + 4}) put_be32_at(definition, at, drawn);
        bytes.insert(bytes.end(), definition.begin(), definition.end());
    }
    append_be32(bytes, kEndDisplayList);
    append_be32(bytes, 0);
    bytes.insert(bytes.end(), pointer.begin(), pointer.end());
    for (std::uint32_t k = 0; k < kImages; ++k) {
        std::vector<std::uint8_t> entry(kImageEntryBytes, 0);
        const std::string& name = image_names[k];
        std::copy(name.begin(), name.end(), entry.begin());
        const bool is_sheet = name == control_code_icons::kSheetName;
        const auto own = std::find_if(after_sheet.begin(), after_sheet.end(),
                                      [&name](const auto& image) { return image.name == name; });
        std::uint32_t height = is_sheet ? control_code_icons::kSheetHeight : kFrontEndImageSide;
        std::uint32_t width = is_sheet ? control_code_icons::kSide : kFrontEndImageSide;
        if (own != after_sheet.end()) {
            width = own->width;
            height = own->height;
        }
        entry[game::image_entry::kWidth] = static_cast<std::uint8_t>(width >> 8);
        entry[game::image_entry::kWidth + 1] = static_cast<std::uint8_t>(width);
        entry[game::image_entry::kHeight] = static_cast<std::uint8_t>(height >> 8);
        entry[game::image_entry::kHeight + 1] = static_cast<std::uint8_t>(height);
        entry[game::image_entry::kSize] = kFrontEndImageTexelSize;
        entry[game::image_entry::kFormat] = kFrontEndImageFormat;
        entry[game::image_entry::kPalette] = 0xFF;  // no palette
        entry[game::image_entry::kPalette + 1] = 0xFF;
        // The code icons' sheet follows the 8 x 8 images' texels, and the race maps' and the bars'
        // images the sheet; the second overlay's other images show the texels of "I".
        const auto square =
            static_cast<std::uint32_t>(std::find(std::begin(kFrontEndImageNames), std::end(kFrontEndImageNames), name) -
                                       std::begin(kFrontEndImageNames));
        std::uint32_t data = square < kImagesWithTexels ? kFrontEndImageBytes * square : 0;
        if (is_sheet) data = kFrontEndImageBytes * kImagesWithTexels;
        if (own != after_sheet.end()) {
            data = kFrontEndImageBytes * kImagesWithTexels + sheet_bytes;
            for (auto image = after_sheet.begin(); image != own; ++image)
                data += static_cast<std::uint32_t>(image->texels.size());
        }
        put_be32_at(entry, game::image_entry::kData, data);
        // An image: drawn on an element or a scene node, and loaded as texels by a material load (the
        // ground marks' quads), never called as a display list.
        put_be32_at(entry, game::image_entry::kFlags, game::image_entry::kIsImage);
        bytes.insert(bytes.end(), entry.begin(), entry.end());
    }
    for (std::uint32_t k = 0; k < kImagesWithTexels; ++k) {
        for (std::uint32_t row = 0; row < kFrontEndImageSide; ++row) {
            // "I" is lit whole; the decoration's image lights every other row.
            const std::uint8_t lit = k == 0 || row % 2 == 0 ? 0xFF : 0x00;
            bytes.insert(bytes.end(), kFrontEndImageSide / 2, lit);
        }
    }
    bytes.insert(bytes.end(), sheet.begin(), sheet.end());
    for (const race_maps::NamedImage& image : after_sheet)
        bytes.insert(bytes.end(), image.texels.begin(), image.texels.end());
    return bytes;
}

std::vector<GuestImage> text_main_section_data() {
    std::vector<GuestImage> data;
    add_plain_resource(data, kFrontEndModelsId, kFrontEndModelsRom, true);
    for (std::uint32_t id : kVehicleSetupModelIds) add_plain_resource(data, id, kFrontEndModelsRom, true);
    for (std::uint32_t n = 0; n < kFontNumbers; ++n) {
        add_plain_resource(data, game::kFontMetricsResource + n, kFontMetricsRom, false);
        add_plain_resource(data, game::kFontBitmapsResource + n, kFontBitmapsRom, true);
    }
    GuestImage colours(game::g_text_color_table.address);
    for (std::uint32_t colour : kSyntheticTextColours) {
        colours.u32(colour);
        colours.u32(0);
    }
    data.push_back(colours);
    GuestImage pulse(game::g_text_pulse_color_hi.address);
    pulse.u32(kSyntheticPulseHigh);
    pulse.u32(kSyntheticPulseLow);
    data.push_back(pulse);
    data.push_back(text_at(game::g_text_fit_marker.address, kSyntheticFitMarker));
    return data;
}

// The message pages' title format and text separators; the code alphabet (32 characters the
// entry screen can offer, kept behind the last separator) with its character table still to be
// built; the vehicle effects' and pace factors' tuning floats.
constexpr const char* kMessageSeparators[] = {" ", " ", " ", " ", " ", " "};
constexpr char kSyntheticCodeAlphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
constexpr std::uint32_t kCodeAlphabetText = game::kMessageSeparatorF + 8;
constexpr float kEffectTuningValues[] = {0.02f, 0.5f, 0.5f, 0.05f, 0.05f, 1.0f, 0.5f, 0.01f, 0.05f, 0.02f};
constexpr float kPaceTuningValues[] = {0.2f, 400.0f, 0.9f, 0.1f};

std::vector<GuestImage> message_page_main_section_data() {
    std::vector<GuestImage> data;
    data.push_back(text_at(game::kMessageTitleFormat, "Controller %d"));
    const std::uint32_t separators[] = {game::kMessageSeparatorA, game::kMessageSeparatorB, game::kMessageSeparatorC,
                                        game::kMessageSeparatorD, game::kMessageSeparatorE, game::kMessageSeparatorF};
    for (std::size_t i = 0; i < std::size(separators); ++i)
        data.push_back(text_at(separators[i], kMessageSeparators[i]));
    GuestImage alphabet_text(kCodeAlphabetText);  // 32 characters, no terminator
    for (std::size_t i = 0; i < std::size(kSyntheticCodeAlphabet) - 1; ++i) {
        alphabet_text.u8(static_cast<std::uint8_t>(kSyntheticCodeAlphabet[i]));
    }
    data.push_back(alphabet_text);
    GuestImage alphabet(game::g_code_alphabet.address);
    alphabet.u32(kCodeAlphabetText);
    for (std::uint32_t c = 0; c < game::g_code_char_values.width; ++c) alphabet.u8(0xFF);
    data.push_back(alphabet);
    GuestImage pending(game::g_code_alphabet_pending.address);
    pending.u32(1);
    data.push_back(pending);
    GuestImage effects(game::kEffectTuning);
    for (float value : kEffectTuningValues) effects.f32(value);
    data.push_back(effects);
    GuestImage pace(game::kPaceTuning);
    for (float value : kPaceTuningValues) pace.f32(value);
    data.push_back(pace);
    return data;
}

// A descriptor template of the default image at the group's origin whose update routine is
// `update` (0: a holder that is never run).
void append_template(GuestImage& templates, std::uint32_t update) {
    templates.u32(update == 0 ? 0xFFFFFFFFu : 0);  // image: the default one, or none
    templates.u16(0);                              // x, y
    templates.u16(0);
    templates.u16(0);  // width, height
    templates.u16(0);
    for (int range = 0; range < 4; ++range) templates.u16(0xFFFF);
    templates.u32(0);    // depth
    templates.u32(255);  // alpha
    templates.u32(update);
    templates.u32(0);  // flags
}

// The icon beside the one view's control assignment row at `position` (from 1, row 8 not
// counted) that shows the row's code as a cell of the code icons' sheet: placed on its first
// frame, with no arrow.
constexpr std::uint32_t kCodeIcons = 10;
constexpr std::uint32_t kIconPlacedOnItsFirstFrame = 1u << 8;
void append_code_icon(GuestImage& templates, std::uint32_t position) {
    templates.u32(game::kPlayerPageIconImage);
    templates.u16(0);  // x, y: the icon places itself
    templates.u16(0);
    templates.u16(control_code_icons::kSide);  // width, height: one cell
    templates.u16(control_code_icons::kSide);
    for (int range = 0; range < 4; ++range) templates.u16(0xFFFF);
    templates.u32(0);    // depth
    templates.u32(255);  // alpha
    templates.u32(game::routine::player_page_icon_update);
    templates.u32(kIconPlacedOnItsFirstFrame | position);  // view 0
}

// The settings pages of the paused race (options, sound, control assignment): every options entry
// but the language (the synthetic game has one text bank) can take the cursor; each page's descriptor templates name its drawing call-backs (the options
// table; the sound page's boxes and list; the control pages of the views, then the one view's
// code icons and holders for the rest); the language and sound bank names (each after its
// table), the level formats and the strings that size the level column, the numbered titles'
// formats, the sound page's fade times, the control pages' boxes for every view count, every
// control code but 23 offered, the code icons' sheet name and cell table, the players' title
// colour, the control pages' scales and the colours the pages pulse between.
constexpr std::uint32_t kLanguages = 6;
constexpr std::int32_t kLanguageEntry = 0;
constexpr const char* kLanguageNameTexts[kLanguages] = {"EN", "FR", "DE", "ES", "IT", "JA"};
constexpr std::uint32_t kSoundBanks = 12;
constexpr std::uint32_t kAssignRaceTemplates = 21;
constexpr std::uint32_t kControlCodes = 26;
constexpr std::uint32_t kRefusedControlCode = 23;

// The sound bank names lie after their table; the language names after those (the language
// table has other data right behind it), in a stretch of data nothing else reads.
constexpr std::uint32_t kLanguageNamesAt = game::kSoundBankNames + 4 * kSoundBanks + 8 * kSoundBanks;

// A table of name addresses at `table` and the names, `spacing` bytes apart, from `texts`.
std::vector<GuestImage> name_table(std::uint32_t table, const std::vector<std::string>& names, std::uint32_t texts,
                                   std::uint32_t spacing) {
    GuestImage addresses(table);
    GuestImage strings(texts);
    for (const std::string& name : names) {
        addresses.u32(strings.here());
        const std::uint32_t end = strings.here() + spacing;
        for (char c : name) strings.u8(static_cast<std::uint8_t>(c));
        strings.zeros(end - strings.here());
    }
    return {addresses, strings};
}

// The options page as a front-end screen: its 32 objects (fourteen labels of kind 0, their
// values of kind 1, the pointer of kind 2 and three decorations) with no node yet, a front-end
// model name per kind (the pointer's a model of its own, which draws), the objects' colours, the
// images of the pointer, the decorations and the rows, the page's floats (pointer spin; row tilt
// threshold, first-row factor, tilt rate and maximum; the decorations' tilt, height and places),
// the tilt from which a row's texts pulse (the row under the cursor tilts to the maximum, the
// others back to none, so only its texts pulse) and its template naming the options table.
constexpr std::uint32_t kOptionsObjects = 32;
constexpr std::uint32_t kOptionsRows = 14;
constexpr std::uint32_t kOptionsObjectKinds = 6;
constexpr std::uint32_t kOptionsPointerKind = 2;

std::vector<GuestImage> options_page_front_end_data() {
    std::vector<GuestImage> data;
    GuestImage objects(game::kOptionsPageObjectNames);
    for (std::uint32_t kind = 0; kind < kOptionsObjectKinds; ++kind)
        objects.u32(kind == kOptionsPointerKind ? kOptionsPointerName : model_name(kind));
    objects.zeros(game::g_options_page_objects.address - objects.here());
    for (std::uint32_t k = 0; k < kOptionsObjects; ++k) {
        objects.u32(k < 2 * kOptionsRows ? k / kOptionsRows : 2 + k - 2 * kOptionsRows);  // kind
        objects.s32(-1);                                                                  // no node
        objects.zeros(56);
    }
    data.push_back(objects);
    GuestImage colours(game::g_options_page_object_colour.address);
    colours.u32(0xFFFFFFFFu);
    colours.u32(0xFFFFFFFFu);  // the rows'
    data.push_back(colours);
    for (std::uint32_t image :
         {game::kOptionsPageImageNames, game::kOptionsPageImageNames + 8, game::kOptionsPageImageNames + 12,
          game::kOptionsPageRowImageRaised, game::kOptionsPageRowImageLowered}) {
        data.push_back(text_at(image, "I"));
    }
    GuestImage floats(game::kOptionsPageObjectFloats);
    for (float value : {6.28f, 0.3f, 1.0f, 2.0f, 0.6f, 0.3f, -80.0f, -100.0f, 100.0f}) floats.f32(value);
    data.push_back(floats);
    GuestImage highlight(game::kOptionDrumHighlight);
    highlight.f32(0.3f);
    data.push_back(highlight);
    GuestImage front_end(game::kOptionsPageFrontTemplate);
    append_template(front_end, game::routine::func_8010AEAC);
    data.push_back(front_end);
    return data;
}

// The screen position page: its four rows all offered, the cursor on the first, its twelve scene
// entries (the rows' labels and values, the marker, the backdrop, the screen and the top) with no
// node yet and a model number past the name table, so that its set-up makes none, and for both of
// its forms (the front end's and the race's) the descriptor templates naming its frame boxes' and
// its test chart's drawing.
std::vector<GuestImage> screen_position_page_data() {
    GuestImage templates(game::kAdjustSceneTemplate);
    for (std::uint32_t form = 0; form < 2; ++form) {
        append_template(templates, game::routine::screen_adjust_boxes_create);
        append_template(templates, game::routine::screen_adjust_chart_draw);
    }
    GuestImage entries(game::g_adjust_items.address);
    for (std::uint32_t k = 0; k < game::kAdjustEntries; ++k) {
        entries.u32(9);   // model
        entries.s32(-1);  // node
        entries.zeros(game::kAdjustEntryBytes - 8);
    }
    GuestImage shown(game::g_adjust_item_shown.address);
    for (std::uint32_t item = 0; item < game::kAdjustItems; ++item) shown.u8(1);
    shown.u32(0);  // selected
    return {templates, entries, shown};
}

std::vector<GuestImage> settings_pages_main_section_data() {
    std::vector<GuestImage> data;
    for (GuestImage& page : screen_position_page_data()) data.push_back(std::move(page));
    GuestImage enabled(game::g_options_page_enabled.address);
    for (std::int32_t entry = 0; entry < 14; ++entry) enabled.u32(entry == kLanguageEntry ? 0 : 1);
    data.push_back(enabled);
    GuestImage options(game::kOptionsPageRaceTemplate);
    append_template(options, game::routine::func_8010AEAC);
    data.push_back(options);
    std::vector<std::string> banks;
    for (std::uint32_t b = 0; b < kSoundBanks; ++b) banks.push_back("tune " + std::to_string(b));
    for (GuestImage& names : name_table(game::kSoundBankNames, banks, game::kSoundBankNames + 4 * kSoundBanks, 8))
        data.push_back(std::move(names));
    for (GuestImage& names : name_table(
             game::kLanguageNames, {std::begin(kLanguageNameTexts), std::end(kLanguageNameTexts)}, kLanguageNamesAt, 4))
        data.push_back(std::move(names));
    GuestImage sound(game::kSoundPageRaceTemplates);
    append_template(sound, game::routine::sound_page_boxes_create);
    append_template(sound, game::routine::sound_page_draw);
    data.push_back(sound);
    for (std::uint32_t format = 0; format < 4; ++format)
        data.push_back(text_at(game::kSoundLevelFormats + 4 * format, "%d"));
    for (std::uint32_t width = 0; width < 2; ++width)
        data.push_back(text_at(game::kSoundLevelWidthTexts + 4 * width, "10"));
    for (std::uint32_t format :
         {game::kSoundPageTitleNumberedFormat, game::kSoundPageTitleFormat, game::kOptionsHeaderNumberedFormat,
          game::kOptionsTitleNumberedFormat, game::kPlayerPageTitleFormat}) {
        data.push_back(text_at(format, "%d %s"));
    }
    GuestImage fades(game::kSoundPageFades);
    for (int fade = 0; fade < 6; ++fade) fades.f32(0.5f);
    data.push_back(fades);
    GuestImage boxes(game::kPlayerPageLayouts);  // per view count n and view i: x, y, width, height, centre, hint y
    for (std::uint32_t n = 1; n <= 4; ++n) {
        for (std::uint32_t i = 0; i < 4; ++i) {
            const std::uint32_t width = n == 1 ? 240 : 150;
            const std::uint32_t height = n <= 2 ? 190 / n : 95;
            const std::uint32_t x = n == 1 ? 40 : 10 + 150 * (i % 2);
            const std::uint32_t y = n == 1 ? 20 : 20 + (n == 2 ? 95 * i : 95 * (i / 2));
            for (std::uint32_t value : {x, y, width, height, x + width / 2, y + height / 2}) boxes.u32(value);
        }
    }
    data.push_back(boxes);
    GuestImage control_pages(game::kAssignRaceTemplatesOne);
    append_template(control_pages, game::routine::player_pages_draw);
    for (std::uint32_t position = 1; position <= kCodeIcons; ++position) append_code_icon(control_pages, position);
    for (std::uint32_t t = 1 + kCodeIcons; t < kAssignRaceTemplates; ++t) append_template(control_pages, 0);
    data.push_back(control_pages);
    data.push_back(text_at(game::kPlayerPageIconImage, control_code_icons::kSheetName));
    GuestImage cells(game::kPlayerValueCells);
    for (std::uint32_t k = 0; k < control_code_icons::kCellWords; ++k) cells.u32(control_code_icons::cell_word(k));
    data.push_back(cells);
    // A sprite drawn at an alpha of its own (as the icons are) takes its colour from this block,
    // times its texels: white, so the icons show their texels as they are.
    GuestImage sprite_tint(game::g_gfx_prim_color_block.address);
    sprite_tint.u32(0xFFFFFFFFu);
    data.push_back(sprite_tint);
    GuestImage codes(game::g_control_code_available.address);
    for (std::uint32_t c = 0; c < kControlCodes; ++c) codes.u8(c == kRefusedControlCode ? 0 : 1);
    data.push_back(codes);
    GuestImage title_colours(game::g_player_colour_index.address);
    for (std::uint32_t p = 0; p < 4; ++p) title_colours.s32(1);
    data.push_back(title_colours);
    GuestImage scales(game::kAssignLayoutScales);
    for (float value : {1.0f, 0.8f, 0.6f}) scales.f32(value);
    data.push_back(scales);
    GuestImage pulse(game::g_pulse_colors_default.address);
    pulse.u32(kSyntheticPulseHigh);
    pulse.u32(kSyntheticPulseLow);
    data.push_back(pulse);
    for (GuestImage& front_end : options_page_front_end_data()) data.push_back(std::move(front_end));
    for (GuestImage& helpers : decorations::main_section_data(kDecorationImage, game::kOptionsPageImageNames))
        data.push_back(std::move(helpers));
    return data;
}

// The identity matrix a view's camera starts from, and the views' projection constants, as a standard single-precision tangent keeps them: the
// argument limit, 2/pi for the quadrant, pi/2 in two parts (the high part exact in a few bits),
// the small-argument threshold and the rational approximation's coefficients (highest order
// first); degrees to radians for both angle arguments, a right angle for views given none, the
// largest screen coordinates a projection keeps, and no change of angle in any quarter of the
// four-view layouts. Without them every tangent is 0: points project to nothing and screens that
// place text over their 3D objects draw it all along the screen's first lines.
constexpr float kTangentConstants[] = {6433.0f,
                                       0.636619772f,
                                       1.5703125f,
                                       4.83826794897e-4f,
                                       2.44140625e-4f,
                                       -0.17861707342254426711e-4f,
                                       0.34248878235890589960e-2f,
                                       -0.13338350006421960681f,
                                       0.49819433993786512270e-6f,
                                       -0.31181531907010027307e-3f,
                                       0.25663832289440112864e-1f,
                                       -0.46671683339755294240f};
// The arctangent's constants: a rational approximation in x squared on |x| up to tan(pi/8) (the
// shared constant term first, then the numerator's and the monic denominator's other
// coefficients, highest order first), the limits tan(pi/8) and tan(3pi/8) between which the
// argument is taken about 1, pi/2 and pi/4, and the answers of atan2 on the axes (pi/2, -pi/2)
// and its offsets for negative x (pi, -pi). The views' vertical angle is an arctangent.
constexpr float kArctangentConstants[] = {733.158730f, 15.5119678f, 242.548753f,  997.822222f, 1492.04233f,
                                          55.0f,       476.666667f, 1430.0f,      1736.42857f, 0.414213562f,
                                          2.41421356f, 1.57079633f, 0.785398163f, 1.57079633f, -1.57079633f,
                                          3.14159265f, -3.14159265f};
constexpr float kDegrees = 0.0174532925f;
constexpr float kRightAngle = 1.57079633f;
constexpr float kLargestScreenCoordinate = 32000.0f;

std::vector<GuestImage> projection_main_section_data() {
    GuestImage identity(game::kIdentityMatrix);  // the views' orientation after a reset, rows of three
    for (std::uint32_t row = 0; row < 3; ++row) {
        for (std::uint32_t column = 0; column < 3; ++column) identity.f32(row == column ? 1.0f : 0.0f);
    }
    GuestImage arctangent(game::arctangent_constants::kCoefficients);
    for (float value : kArctangentConstants) arctangent.f32(value);
    GuestImage constants(game::projection_constants::kTanLimit);
    for (float value : kTangentConstants) constants.f32(value);
    for (float value : {kDegrees, kDegrees, kRightAngle, kLargestScreenCoordinate, kLargestScreenCoordinate})
        constants.f32(value);
    for (std::uint32_t quarter = 0; quarter < 8; ++quarter) constants.f32(1.0f);
    return {identity, arctangent, constants};
}

// The console's raw button bits behind the game's button bits 0 to 13 (the button mask table:
// bit k is set while any raw bit of entry k is held): Start, A, B, the four C buttons, L, Z, R,
// then up, down, left and right on the pad (the menus' previous, next, lower and raise).
constexpr std::uint32_t kButtonMasks[19] = {0x1000, 0x8000, 0x4000, 0x0008, 0x0004, 0x0002, 0x0001,
                                            0x0020, 0x2000, 0x0010, 0x0800, 0x0400, 0x0200, 0x0100};

// Held buttons repeat every half second (a held direction moves a menu's cursor once, then again
// each half second).
constexpr float kRepeatSeconds = 0.5f;

std::vector<GuestImage> input_main_section_data() {
    GuestImage masks(game::g_button_map.address);
    for (std::uint32_t mask : kButtonMasks) masks.u32(mask);
    GuestImage repeat(game::kRepeatSeconds);
    repeat.f32(kRepeatSeconds);
    return {masks, repeat};
}

// The save notes' names: the game's eight-character prefix (the same for the notes it makes and
// the ones it recognises), the character joining it to a player's name, the number format that
// tells equal names apart, the profile notes' extension, the port profiles' name format, the pak
// check's first delay and its "no port being walked", and the Controller Pak's character codes (0x0F blank, 0x10 the digits, 0x1A the capitals, then the
// punctuation the pak knows).
constexpr const char* kNotePrefix = "VELKORZV";
constexpr const char* kProfileExtension = "P";
constexpr char kPakPunctuation[] = "!\"#'*+,-./:=?@";

std::vector<GuestImage> save_note_main_section_data() {
    std::vector<GuestImage> data;
    for (std::uint32_t prefix : {game::kGameNotePrefix, game::kProfileNotePrefix})
        data.push_back(text_at(prefix, kNotePrefix));
    data.push_back(text_at(game::kProfileNoteNameJoin, " "));
    data.push_back(text_at(game::kProfileNoteNumberFormat, "%0*d"));
    for (std::uint32_t extension :
         {game::kProfileNoteCharacter, game::kProfileNoteExtensionFound, game::kProfileNoteExtension}) {
        data.push_back(text_at(extension, kProfileExtension));
    }
    data.push_back(text_at(game::kDefaultProfileNameFormat, "PLAYER %d"));
    GuestImage pak_check(game::g_pak_check_delay.address);
    pak_check.u8(3);  // the third check after start-up walks every port's notes
    pak_check.zeros(game::g_pak_check_port.address - pak_check.base() - 1);
    pak_check.u8(0xFF);  // no port's notes being walked
    data.push_back(pak_check);
    GuestImage characters(game::g_pak_char_table.address);
    characters.zeros(0x0F * 2);
    characters.u16(' ');
    for (char c = '0'; c <= '9'; ++c) characters.u16(static_cast<std::uint16_t>(c));
    for (char c = 'A'; c <= 'Z'; ++c) characters.u16(static_cast<std::uint16_t>(c));
    for (const char* c = kPakPunctuation; *c != 0; ++c) characters.u16(static_cast<std::uint16_t>(*c));
    data.push_back(characters);
    return data;
}

// The four port names the save list shows beside its port entry: the main section's table points
// at them, in a stretch of the first overlay's data that nothing else uses.
constexpr std::uint32_t kPakPortNames = game::kMainMenuTextureNames[0] + 0x1E0;
constexpr const char* kPakPortNameTexts[] = {"1", "2", "3", "4"};

std::uint32_t pak_port_name(std::uint32_t port) { return kPakPortNames + 4 * port; }

GuestImage pak_port_names_main_section_data() {
    GuestImage names(game::kPakPortLabels);
    for (std::uint32_t port = 0; port < 4; ++port) names.u32(pak_port_name(port));
    return names;
}

void place_fonts(SyntheticRom& rom) {
    const std::vector<std::uint8_t> metrics = font_metrics_resource(synthetic_game_font());
    const std::vector<std::uint8_t> bitmaps = font_bitmaps_resource(synthetic_game_font());
    rom.place(kFontMetricsRom, metrics);
    rom.place(kFontBitmapsRom, bitmaps);
    for (std::uint32_t n = 0; n < kFontNumbers; ++n) {
        rom.place_section0_word(game::kResourceSizes + 4 * (game::kFontMetricsResource + n),
                                static_cast<std::uint32_t>(metrics.size()));
        rom.place_section0_word(game::kResourceSizes + 4 * (game::kFontBitmapsResource + n),
                                static_cast<std::uint32_t>(bitmaps.size()));
    }
}

void place_main_section_data(SyntheticRom::CodeImages& images, SyntheticVariant variant) {
    // The main section's code is 561968 bytes; its initialised data follows.
    constexpr std::size_t kCodeBytes = 561968;
    std::fill(images.main_section.begin() + static_cast<std::ptrdiff_t>(kCodeBytes), images.main_section.end(),
              std::uint8_t{0});
    std::vector<GuestImage> all = sound_main_section_data();
    for (GuestImage& data : core_services_main_section_data()) all.push_back(std::move(data));
    for (GuestImage& data : start_up_main_section_data(variant)) all.push_back(std::move(data));
    for (GuestImage& data : text_main_section_data()) all.push_back(std::move(data));
    for (GuestImage& data : message_page_main_section_data()) all.push_back(std::move(data));
    for (GuestImage& data : input_main_section_data()) all.push_back(std::move(data));
    for (GuestImage& data : save_note_main_section_data()) all.push_back(std::move(data));
    for (GuestImage& data : type_six_main_section_data()) all.push_back(std::move(data));
    all.push_back(pak_port_names_main_section_data());
    GuestImage keyboard(game::g_name_entry_charset.address);
    keyboard.u32(kSaveKeyboardCharacters);
    all.push_back(keyboard);
    // The stretches above rewrite some words on purpose (the later one holds); the settings pages'
    // data is placed where nothing else is.
    std::vector<GuestImage> pages = settings_pages_main_section_data();
    for (GuestImage& data : projection_main_section_data()) pages.push_back(std::move(data));
    for (GuestImage& data : angles::main_section_data()) pages.push_back(std::move(data));
    refuse_overlaps(pages, "main section", all);
    for (GuestImage& data : pages) all.push_back(std::move(data));
    std::vector<GuestImage> results = results_screens::main_section_data();
    refuse_overlaps(results, "main section", all);
    for (GuestImage& data : results) all.push_back(std::move(data));
    std::vector<GuestImage> vehicle_names = set_up_screens::main_section_data();
    refuse_overlaps(vehicle_names, "vehicle names", all);
    for (GuestImage& data : vehicle_names) all.push_back(std::move(data));
    std::vector<GuestImage> track = race_track_main_section_data();
    refuse_overlaps(track, "race track", all);
    for (GuestImage& data : track) all.push_back(std::move(data));
    std::vector<GuestImage> camera = cameras::main_section_data();
    refuse_overlaps(camera, "cameras", all);
    for (GuestImage& data : camera) all.push_back(std::move(data));
    std::vector<GuestImage> running_sounds = engine_sounds::main_section_data();
    refuse_overlaps(running_sounds, "engine sounds", all);
    for (GuestImage& data : running_sounds) all.push_back(std::move(data));
    std::vector<GuestImage> blows = impact_sounds::main_section_data();
    refuse_overlaps(blows, "impact sounds", all);
    for (GuestImage& data : blows) all.push_back(std::move(data));
    // The music's bank.
    std::vector<GuestImage> sounds = synthetic_sounds::main_section_data();
    refuse_overlaps(sounds, "sounds", all);
    for (GuestImage& data : sounds) all.push_back(std::move(data));
    // The race HUD's templates with the instruments, their places and the speed's units.
    std::vector<GuestImage> readouts = race_readouts::main_section_data();
    refuse_overlaps(readouts, "race readouts", all);
    for (GuestImage& data : readouts) all.push_back(std::move(data));
    // The HUD chain's templates with the race display's clock, places and lap counters.
    std::vector<GuestImage> display = race_display::main_section_data();
    refuse_overlaps(display, "race display", all);
    for (GuestImage& data : display) all.push_back(std::move(data));
    // The radars' and the track map's places, the radar's scales and their images' names.
    std::vector<GuestImage> maps = race_maps::main_section_data();
    refuse_overlaps(maps, "race maps", all);
    for (GuestImage& data : maps) all.push_back(std::move(data));
    std::vector<GuestImage> curve = depth_curve::main_section_data();
    refuse_overlaps(curve, "depth curve", all);
    for (GuestImage& data : curve) all.push_back(std::move(data));
    std::vector<GuestImage> marks = wheel_marks::main_section_data();
    refuse_overlaps(marks, "wheel marks", all);
    for (GuestImage& data : marks) all.push_back(std::move(data));
    std::vector<GuestImage> kept_runs = recordings::main_section_data();
    refuse_overlaps(kept_runs, "recordings", all);
    for (GuestImage& data : kept_runs) all.push_back(std::move(data));
    for (const GuestImage& data : all) {
        const std::size_t at = data.base() - SyntheticRom::kMainSection.destination;
        std::copy(data.bytes().begin(), data.bytes().end(),
                  images.main_section.begin() + static_cast<std::ptrdiff_t>(at));
    }
}

// Sine and cosine's section-0 constants, as a standard single-precision sine keeps them: the
// odd polynomial's coefficients P1..P4, 1/pi, pi in a high and a low part, and the zero a huge
// argument gives. Without them every sine is its argument and every cosine its reduced argument,
// so a vehicle turned on the track gets an orientation whose rows are not unit vectors.
constexpr double kSineCoefficients[4] = {-0.16666659550427756, 0.008333066246082, -1.980960290193795e-4,
                                         2.6019031396724698e-6};
constexpr double kInversePi = 0.3183098861837907;
constexpr double kPiHigh = 3.1415926218032837;
constexpr double kPiLow = 3.1786509424591713e-08;

void place_trigonometry_section0_data(SyntheticRom& rom) {
    const auto f64 = [](GuestImage& image, double value) {
        std::uint64_t bits;
        std::memcpy(&bits, &value, sizeof(bits));
        image.u32(static_cast<std::uint32_t>(bits >> 32));
        image.u32(static_cast<std::uint32_t>(bits));
    };
    namespace s0 = game::section0;
    for (const auto [coefficients, inverse_pi, pi_high, pi_low, zero] :
         {std::array<std::uint32_t, 5>{s0::kSinCoefficients, s0::kSinInversePi, s0::kSinPiHigh, s0::kSinPiLow,
                                       s0::kSinZero},
          std::array<std::uint32_t, 5>{s0::kCosCoefficients, s0::kCosInversePi, s0::kCosPiHigh, s0::kCosPiLow,
                                       s0::kCosZero}}) {
        GuestImage polynomial(coefficients);
        for (const double c : kSineCoefficients) f64(polynomial, c);
        rom.place_section0(polynomial.base(), polynomial.bytes());
        for (const auto& [at, value] : {std::pair{inverse_pi, kInversePi}, {pi_high, kPiHigh}, {pi_low, kPiLow}}) {
            GuestImage image(at);
            f64(image, value);
            rom.place_section0(image.base(), image.bytes());
        }
        GuestImage nothing(zero);
        nothing.f32(0.0f);
        rom.place_section0(nothing.base(), nothing.bytes());
    }
}

void place_start_up_section0_data(SyntheticRom& rom) {
    place_trigonometry_section0_data(rom);
    angles::place_section0_data(rom);
    rom.place_section0_word(game::g_screen_width_word.address, kScreenWidth);
    rom.place_section0_word(game::g_screen_height_word.address, kScreenHeight);
    rom.place_section0_word(game::g_overlay_a_rom.address, SyntheticRom::kFirstOverlay.rom_offset);
    rom.place_section0_word(game::g_overlay_b_rom.address, SyntheticRom::kSecondOverlay.rom_offset);
    rom.place_section0(kTextBankDefault, std::array<std::uint8_t, 1>{static_cast<std::uint8_t>(kTextBankId)});
    for (std::uint32_t list : game::kFrameStaticLists) {
        rom.place_section0_word(list, kEndDisplayList);
        rom.place_section0_word(list + 4, 0);
    }
    GuestImage ticks(kSecondsPerTick50Hz);
    ticks.f32(1.0f / 50.0f);
    ticks.f32(1.0f / 60.0f);
    rom.place_section0(ticks.base(), ticks.bytes());
}

// The console's mode table holds, at the first NTSC index (the runtime's standard), a
// non-interlaced 16-bit mode whose picture is the synthetic screen, 320 x 220 lines; the other
// modes stay zeros, which no start on NTSC reads. The scale constants turn the screen's size into
// that mode's own scale registers (320 x 1.6 = 0x200; 220 x 4.6 + 16.5 masked to 16ths = 0x400),
// which is what lets the picture be shown once the custom mode is applied. Without a mode the
// video interface would scan out a blank picture whatever the frames draw.
constexpr std::uint32_t kViModeNonInterlaced = 2;
constexpr std::uint32_t kViModeControl = 0x311E;  // 16-bit pixels, gamma, divot, anti-aliased
constexpr float kViXScaleFactor = 1.6f;
constexpr float kViYScaleFactor = 4.6f;

void place_video_mode_section0_data(SyntheticRom& rom) {
    GuestImage mode(game::g_video_mode_table.address);
    mode.u32(kViModeNonInterlaced << 24);  // the type byte, then padding
    mode.u32(kViModeControl);
    mode.u32(kScreenWidth);  // width
    mode.u32(0x03E52239u);   // burst
    mode.u32(0x20D);         // vertical sync
    mode.u32(0xC15);         // horizontal sync
    mode.u32(0x0C150C15u);   // leap
    mode.u32(0x006C02ECu);   // horizontal start and end
    mode.u32(0x200);         // x scale
    mode.u32(0);             // vertical current
    for (int field = 0; field < 2; ++field) {
        mode.u32(kScreenWidth * 2);                           // origin
        mode.u32(0x400);                                      // y scale
        mode.u32(0x25u << 16 | (0x25u + 2 * kScreenHeight));  // vertical start and end, in half lines
        mode.u32(0x000E0204u);                                // vertical burst
        mode.u32(2);                                          // retrace interrupt line
    }
    rom.place_section0(mode.base(), mode.bytes());
    GuestImage factors(game::g_x_scale_factor.address);
    factors.f32(kViXScaleFactor);
    factors.f32(kViYScaleFactor);
    rom.place_section0(factors.base(), factors.bytes());
}

// Fabricated microcode segments, placed in section 0 where the frame tasks name them; returns
// them as guest memory holds them (each word in host order).
std::vector<std::uint8_t> place_microcode_segment(SyntheticRom& rom, std::uint32_t address, std::uint32_t bytes,
                                                  std::uint32_t seed) {
    const std::vector<std::uint8_t> segment = fabricated_code(bytes, seed);
    rom.place_section0(address, segment);
    std::vector<std::uint8_t> in_memory(segment);
    for (std::size_t i = 0; i + 3 < in_memory.size(); i += 4) {
        std::swap(in_memory[i], in_memory[i + 3]);
        std::swap(in_memory[i + 1], in_memory[i + 2]);
    }
    return in_memory;
}

// Zeroed bytes in data a screen reads as its state (not set up, nothing made yet).
GuestImage zeros_at(std::uint32_t address, std::uint32_t bytes) {
    GuestImage data(address);
    data.zeros(bytes);
    return data;
}

// The first overlay's data the front-end screens read: their descriptor templates naming the
// notices' and the menus' call-backs, the notices' formats, and their state words as a freshly loaded overlay
// has them.
std::vector<GuestImage> front_end_overlay_data() {
    std::vector<GuestImage> data;
    GuestImage startup(game::kStartupTemplates);
    append_template(startup, game::routine::fe_notice_draw);
    append_template(startup, 0);
    startup.u32(0);  // the group word
    startup.u32(0);  // the active byte
    data.push_back(startup);
    GuestImage title(game::kTitleTemplates);
    append_template(title, game::routine::fe_message_block_draw);
    append_template(title, 0);
    append_template(title, 0);
    data.push_back(title);
    GuestImage title_state(game::g_title_active.address);
    title_state.zeros(12);  // active, group, selection
    data.push_back(title_state);
    GuestImage pak_space(game::g_fe_pak_choice.address);
    pak_space.zeros(8);  // the choice, then the count
    append_template(pak_space, game::routine::fe_pak_full_notice_draw);
    pak_space.u32(0);  // the group word
    data.push_back(pak_space);
    GuestImage main_menu(game::kMainMenuTemplate);
    append_template(main_menu, game::routine::fe_track_list_draw);
    data.push_back(main_menu);
    GuestImage cheat_menu(game::kCheatMenuTemplate);
    append_template(cheat_menu, game::routine::fe_toggle_list_draw);
    data.push_back(cheat_menu);
    data.push_back(text_at(game::kNoticeNumberFormat, "%d %d"));
    data.push_back(text_at(game::kFeMessageText, ""));
    data.push_back(text_at(game::kPakNoticeFormat, "%s %s. %s%s %d %s."));
    return data;
}

// The overlay's data only: its BSS (from kOverlayABssStart) lies past the image and starts zeroed.
// Each screen's stretches are placed once: two that overlap would leave one screen reading the
// other's bytes, so they are refused, naming both.
void place_in_first_overlay(SyntheticRom::CodeImages& images, std::vector<GuestImage> data) {
    refuse_overlaps(data, "first overlay");
    for (const GuestImage& stretch : data) {
        const std::size_t at = stretch.base() - SyntheticRom::kFirstOverlay.destination;
        if (at + stretch.bytes().size() > images.first_overlay.size())
            throw std::out_of_range("past the first overlay's image");
        std::copy(stretch.bytes().begin(), stretch.bytes().end(),
                  images.first_overlay.begin() + static_cast<std::ptrdiff_t>(at));
    }
}

// The button codes: each cheat entry k is two presses, C-up then C-down (game bits 0x8, 0x10);
// the main menu's cheat entry is C-up, C-down, C-up.
GuestImage code_records() {
    GuestImage records(game::kCodeRecords);
    for (std::uint32_t k = 0; k <= game::kCheatMenuCodeRecord; ++k) {
        const std::vector<std::uint32_t> presses = k == game::kCheatMenuCodeRecord
                                                       ? std::vector<std::uint32_t>{0x8, 0x10, 0x8}
                                                       : std::vector<std::uint32_t>{0x8, 0x10};
        records.u32(static_cast<std::uint32_t>(presses.size()) << 24);
        for (std::uint32_t i = 0; i < game::code_record::kMaxSteps; ++i) records.u32(0);
        for (std::uint32_t i = 0; i < game::code_record::kMaxSteps; ++i)
            records.u32(i < presses.size() ? presses[i] : 0);
    }
    return records;
}

// The main menu's data: entries 0 to 5, 8 and 9 offered (6 is the cheat menu's byte, 7 needs
// button 0x100 held), eight model names, the 18 model records without nodes, the layout and the
// animation's constants, the number formats, the label bounds, and the menus' state words at 0.
std::vector<GuestImage> menu_overlay_data() {
    std::vector<GuestImage> data;
    data.push_back(zeros_at(game::g_cheat_menu_ready.address, 16));
    data.push_back(zeros_at(game::g_code_record.address, 12));
    data.push_back(code_records());
    GuestImage state(game::g_main_menu_ready.address);
    state.u32(0);  // ready byte and padding
    state.u32(0);  // group
    for (std::uint8_t offered : {1, 1, 1, 1, 1, 1, 0, 1, 1, 1}) state.u8(offered);
    state.u16(0);
    for (std::uint32_t m = 0; m < kModelNames; ++m) state.u32(model_name(m));
    for (std::uint32_t k = 0; k < game::menu_model::kCount; ++k) {
        state.u32(k < 10 ? k % 2 : 2 + k % 6);
        state.u32(0xFFFFFFFFu);
        for (std::uint32_t i = 0; i < 13; ++i) state.u32(0);
    }
    state.u32(0);  // models live
    state.u32(0);  // snap
    for (float value : {1.0f, 20.0f, -40.0f, 90.0f, 300.0f, 200.0f}) state.f32(value);
    for (std::uint32_t word = 0; word < 3; ++word) state.u32(0);  // cursor, controllers, action
    state.u32(0xFFFFFFFFu);                                       // the models' colour
    data.push_back(state);
    for (std::uint32_t i = 0; i < 4; ++i) data.push_back(text_at(game::kMainMenuTextureNames[i], "T"));
    for (std::uint32_t m = 0; m < kModelNames; ++m) {
        data.push_back(text_at(model_name(m), model_name_text(m).c_str()));
    }
    data.push_back(text_at(kOptionsPointerName, kOptionsPointerModel));
    for (std::uint32_t image :
         {game::kMainMenuSignRaised, game::kMainMenuSignLowered, game::kMainMenuCountRaised,
          game::kMainMenuCountLowered, game::kMainMenuMarkerRaised, game::kMainMenuMarkerLowered}) {
        data.push_back(text_at(image, "I"));
    }
    for (std::uint32_t format : {game::kTrackListNumberFormat, game::kTrackMapNumberFormat, game::kCheatValueFormat}) {
        data.push_back(text_at(format, "%d"));
    }
    GuestImage constants(game::kMainMenuConstants);
    for (float value :
         {3.0f, 0.5f, 1.0f, 1.2f, 6.0f, 0.3f, 2.0f, 0.4f, 80.0f, -100.0f, 0.3f, 100.0f, -80.0f, 60.0f, -60.0f, 2.0f}) {
        constants.f32(value);
    }
    data.push_back(constants);
    GuestImage bounds(game::kTrackMapBounds);
    for (float value : {400.0f, 350.0f, 1000.0f, 900.0f, 250.0f}) bounds.f32(value);
    data.push_back(bounds);
    return data;
}

// The save selection screen's data. In the first overlay: its 88 preview records with no node
// yet and the default model, its panels' layouts, its descriptor template naming the panels'
// call-back, and the keyboard's 54 characters (the letters, then the digits) after its other
// data; in the main section, the word that points at those characters.
constexpr std::uint32_t kPreviewRecords = 88;

std::vector<GuestImage> save_select_overlay_data() {
    std::vector<GuestImage> data;
    GuestImage names(game::kPreviewModelNames);  // a name per model kind, up to the records
    while (names.base() + names.bytes().size() < game::g_preview_models.address) {
        names.u32(model_name(static_cast<std::uint32_t>(names.bytes().size() / 4) % kModelNames));
    }
    data.push_back(names);
    GuestImage records(game::g_preview_models.address);
    for (std::uint32_t m = 0; m < kPreviewRecords; ++m) {
        records.u32(0);
        records.s32(-1);
        records.zeros(56);
    }
    data.push_back(records);
    GuestImage layouts(game::g_fe_profile_layout.address);
    for (std::uint32_t count = 1; count <= 4; ++count) {
        for (std::uint32_t p = 0; p < 4; ++p) {
            const std::uint32_t columns = count == 1 ? 1 : 2;
            const std::uint32_t width = kScreenWidth / columns;
            const std::uint32_t height = count <= 2 ? kScreenHeight : kScreenHeight / 2;
            layouts.u32(0);
            layouts.u32(count <= 2 ? 40 : 20 + height * (p / 2));
            layouts.u32(width - 20);
            layouts.u32(height - 60);
            layouts.u32(width / 2 + width * (p % columns));
            layouts.u32(0);
        }
    }
    data.push_back(layouts);
    GuestImage panels(game::kSaveSelectTemplates);
    panels.zeros(game::sprite_template::kUpdate);
    panels.u32(game::routine::overlay_a_func_803A9EEC);
    panels.u32(0);
    data.push_back(panels);
    GuestImage state(game::g_save_select_ready.address);  // not set up, no exit, no group
    state.zeros(game::kNameKeyDeleteText - game::g_save_select_ready.address);
    for (const char* key : {"DEL", "END", "SP"}) {  // the keys -2, -1 and -3 in their four bytes
        for (std::size_t i = 0; i < 4; ++i)
            state.u8(i < std::char_traits<char>::length(key) ? static_cast<std::uint8_t>(key[i]) : 0);
    }
    state.u32(0xFFFFFFFFu);  // the boards' colour
    data.push_back(state);
    GuestImage characters(kSaveKeyboardCharacters);
    for (char c = 'A'; c <= 'Z'; ++c) characters.u8(static_cast<std::uint8_t>(c));
    for (char c = 'a'; c <= 'z'; ++c) characters.u8(static_cast<std::uint8_t>(c));
    characters.u8('0');
    characters.u8('1');
    data.push_back(characters);
    return data;
}

// The save selection's and the Controller Pak screen's formats and texts in the first overlay: a
// player's title, the delete question's, the two notices' titles and lines; the pak screen's
// status lines (one string each), port line, separators, note number, size and footers, and its
// notices' texts; and the four port names.
std::vector<GuestImage> save_list_texts_overlay_data() {
    std::vector<GuestImage> data;
    data.push_back(text_at(game::kSaveTitleFormat, "%s %d"));
    data.push_back(text_at(game::kSaveQuestionFormat, "%s %s%s"));
    data.push_back(text_at(game::kSaveNoticeAFormat, "%s %d"));
    data.push_back(text_at(game::kSaveNoticeAText, "NOT LOADED"));
    data.push_back(text_at(game::kSaveNoticeBFormat, "%s %d"));
    data.push_back(text_at(game::kSaveNoticeBText, "NOT IN USE"));
    for (std::uint32_t format :
         {game::kPakStatusNoControllerFormat, game::kPakStatusNoPakFormat, game::kPakStatusUnusableFormat,
          game::kPakStatusRumbleFormat, game::kPakStatusInUseFormat, game::kPakStatusReadyFormat,
          game::kPakStatusFullFormat}) {
        data.push_back(text_at(format, "%s"));
    }
    data.push_back(text_at(game::kPakPortLineFormat, "%s %d"));
    data.push_back(text_at(game::kPakHeaderSeparator, " "));
    data.push_back(text_at(game::kPakNoteNumberFormat, "%d"));
    data.push_back(text_at(game::kPakNameSeparator, "."));
    data.push_back(text_at(game::kPakNoteSizeFormat, "%d"));
    data.push_back(text_at(game::kPakFreeNotesFormat, "%d"));
    data.push_back(text_at(game::kPakFreePagesFormat, "%s %s %d %s %s"));
    data.push_back(text_at(game::kPakQuestionSeparator, "."));
    data.push_back(text_at(game::kPakRumbleNoticeText, "R"));
    data.push_back(text_at(game::kPakUnusableNoticeText, "U"));
    for (std::uint32_t port = 0; port < 4; ++port)
        data.push_back(text_at(pak_port_name(port), kPakPortNameTexts[port]));
    return data;
}

// The game type screen's data, one stretch of the first overlay: its model names, its 13 model
// records with no node yet (the seven boards, the marker, the decorations and the picture), the
// column's layout, its descriptor template naming the menu's call-back, its state words, every
// type offered to every player count, and the models' colour; apart from it, the scene's floats
// (the boards' tilt, rise rate and limit, the marker's spin, the decorations' tilt, height, places
// and turn) and the depth ranges in which the menu's labels hide or fade (none) and pulse.
std::vector<GuestImage> game_type_overlay_data() {
    GuestImage scene(game::kGameTypeBoardTilt);
    for (float value : {0.3f, 2.0f, 0.6f, 6.28f, 0.3f, -80.0f, 80.0f, 0.5f, -100.0f, 100.0f, -80.0f}) scene.f32(value);
    GuestImage ranges(game::kGameTypeMenuHideRange);
    for (float value : {-2.0f, -1.0f, -2.0f, -1.0f, 0.3f}) ranges.f32(value);
    GuestImage data(game::kGameTypeModelNames);
    for (std::uint32_t m = 0; m < kModelNames; ++m) data.u32(model_name(m));
    for (std::uint32_t i = 0; i < 13; ++i) {
        data.u32(i < 7 ? 0 : i - 6);  // kind
        data.s32(-1);
        data.zeros(56);
    }
    data.u32(0);  // models ready
    data.u32(0);  // refresh
    for (float value : {1.0f, 20.0f, -40.0f, 90.0f, 300.0f, 200.0f}) data.f32(value);
    append_template(data, game::routine::fe_mode_menu_draw);
    data.u32(0);  // ready byte and padding
    data.u32(0);  // group
    for (std::uint32_t i = 0; i < game::g_game_type_availability.width; ++i) data.u8(1);
    data.u32(0);  // cursor
    data.u32(0);  // exit
    data.u32(0xFFFFFFFFu);
    return {scene, ranges, data};
}

// The records screen's data, one stretch of the first overlay: its model names, its 23 model
// records with no node yet, the layout (scale, spacing, column x, window top and bottom, card and
// pointer depths), its descriptor template naming the screen's text call-back, its state words
// (not set up, no group, no box), every table and option offered, port 0 and the colours; apart
// from it, the two scenes' floats and the set-up's (tilt, height, the fixed models' places).
std::vector<GuestImage> records_overlay_data() {
    GuestImage data(game::kRecordsModelNames);
    for (std::uint32_t m = 0; m < 14; ++m) data.u32(model_name(m % kModelNames));
    for (std::uint32_t i = 0; i < 23; ++i) {
        data.u32(i % 14);  // kind
        data.s32(-1);
        data.zeros(56);
    }
    for (float value : {1.0f, 20.0f, -40.0f, 90.0f, -90.0f, 300.0f, 200.0f}) data.f32(value);
    append_template(data, game::routine::overlay_a_func_803AD57C);
    data.u32(0);  // ready byte and padding
    data.u32(0);  // group
    data.u32(0);  // box
    data.zeros(game::kRecordsValueEnabled - (data.base() + static_cast<std::uint32_t>(data.bytes().size())));
    for (std::uint32_t i = 0; i < 30; ++i) data.u8(1);
    data.zeros(game::kRecordsOptionEnabled - (data.base() + static_cast<std::uint32_t>(data.bytes().size())));
    for (std::uint32_t i = 0; i < 6 * 13; ++i) data.u8(1);
    data.zeros(game::g_records_port.address - (data.base() + static_cast<std::uint32_t>(data.bytes().size())));
    data.u32(0);  // port 0 and padding
    for (int colour = 0; colour < 3; ++colour) data.u32(0xFFFFFFFFu);
    GuestImage menu_scene(game::kRecordsMenuSceneFloats);
    for (float value : {0.05f, 0.3f, 1.0f, 2.0f, 0.6f}) menu_scene.f32(value);  // spin, tilts, pointer
    GuestImage view_scene(game::kRecordsViewSceneFloats);
    for (float value : {0.05f, 0.3f, 1.0f, 2.0f, 0.6f}) view_scene.f32(value);
    GuestImage setup(game::kRecordsSetupFloats);
    for (float value : {0.3f, -60.0f, -100.0f, 0.5f, 100.0f, -80.0f, 80.0f}) setup.f32(value);
    return results_screens::with_records_screen_data({data, menu_scene, view_scene, setup});
}

// The race settings screen's data. One stretch from its panel: the panel's model names, its 48
// tiles with no node yet (label tiles of kind 0, value tiles of kind 1, then the backdrop, the
// marker and the four fixed parts), the panel's layout (scale, row spacing, left x, band top and
// bottom, depth, divisor), a model name per track and for the map, no title images, the items
// every game type offers (the track, laps and two more rows), the 17 descriptor templates (the
// item texts' and the row markers' call-backs first) and the screen's state: not set up, no
// outlines to build (no course segments), no track data, 20 track previews without a node at
// scale 1. Apart from it: every track available, the map's and previews' places, the colours,
// the panel's image names, the map's and panel's motion floats and the handlers' value formats
// and bounds.
constexpr std::uint32_t kSettingsTemplates = 17;
constexpr std::int32_t kSettingsItemsOffered[] = {0, 3, 4, 5};

std::vector<GuestImage> race_settings_overlay_data() {
    std::vector<GuestImage> data;
    GuestImage panel(game::kSettingsPanelNames);
    for (std::uint32_t m = 0; m < 9; ++m) panel.u32(model_name(m % kModelNames));
    for (std::uint32_t i = 0; i < 48; ++i) {
        panel.u32(i < 21 ? 0 : (i < 42 ? 1 : i - 40));  // kind
        panel.s32(-1);
        panel.zeros(56);
    }
    panel.u32(0);  // built
    panel.u32(0);  // snap
    for (float value : {1.0f, 20.0f, 0.0f, 40.0f, -40.0f, 300.0f, 200.0f}) panel.f32(value);
    for (std::uint32_t t = 0; t < 20; ++t) panel.u32(model_name(t % kModelNames));
    for (std::uint32_t t = 0; t < 19; ++t) panel.u32(0);  // title images: none
    for (std::uint32_t type = 0; type < 7; ++type) {
        for (std::int32_t kind = 0; kind < 21; ++kind) {
            panel.u32(std::count(std::begin(kSettingsItemsOffered), std::end(kSettingsItemsOffered), kind) != 0 ? 1
                                                                                                                : 0);
        }
    }
    panel.zeros(game::kSettingsTemplates - (panel.base() + static_cast<std::uint32_t>(panel.bytes().size())));
    append_template(panel, game::routine::overlay_a_func_803AECE4);
    append_template(panel, game::routine::fe_options_cursor_update);
    for (std::uint32_t t = 2; t < kSettingsTemplates; ++t) append_template(panel, 0);
    panel.u32(0);     // group
    panel.u32(0);     // ready byte and padding
    panel.s32(0);     // course segments: no outlines
    panel.s32(-1);    // no track data loaded
    panel.f32(0.0f);  // sweep phase
    for (std::uint32_t t = 0; t < 20; ++t) {
        panel.s32(-1);    // node
        panel.zeros(12);  // place, turn
        panel.f32(1.0f);  // scale
        panel.f32(1.0f);  // map scale
        panel.zeros(48);  // matrix, position
    }
    panel.s32(-1);  // map node
    panel.u32(0);   // map title descriptor
    panel.u32(0);   // map colour descriptor
    if (panel.base() + panel.bytes().size() != game::g_map_colour_desc.address + 4)
        throw std::logic_error("the race settings screen's data is out of step with its layout");
    data.push_back(panel);
    GuestImage available(game::kTrackAvailable);
    for (std::uint32_t t = 0; t < 19; ++t) available.u8(1);
    data.push_back(available);
    GuestImage places(game::kZoomedMapPlace);
    for (float value : {0.0f, 0.0f, 300.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 300.0f}) places.f32(value);
    places.f32(0.0f);         // map spin
    places.u32(0xFFFFFFFFu);  // outline colour
    for (float value :
         {80.0f, 20.0f, 300.0f, 80.0f, 20.0f, 300.0f, 80.0f, 20.0f, 300.0f, 80.0f, 20.0f, 300.0f, 0.0f, 0.0f, 0.0f}) {
        places.f32(value);  // course, map, battle and sides previews, then the preview offset
    }
    places.u32(0xFFFFFFFFu);  // panel colour
    data.push_back(places);
    for (std::uint32_t image : {game::kColourPanelImage, game::kPanelBackdropImage, game::kPanelMarkerImage,
                                game::kPanelPartImageA, game::kPanelPartImageB, game::kLabelRaisedImage,
                                game::kLabelLoweredImage, game::kValueRaisedImage, game::kValueLoweredImage}) {
        data.push_back(text_at(image, "I"));
    }
    GuestImage motion(game::kCourseMapConstants);
    for (float value : {0.5f, 2.0f, 0.5f, 1.0f, 100.0f, 0.5f, 1.0f}) motion.f32(value);  // the course map
    for (float value : {6.28f, 1.0f, 0.3f, 1.2f, 6.0f, 6.0f}) motion.f32(value);         // the panel's motion
    motion.zeros(game::kSettingsPanelPlacement - (motion.base() + static_cast<std::uint32_t>(motion.bytes().size())));
    for (float value : {0.3f, 100.0f, -150.0f, 0.0f, 150.0f, -100.0f, -150.0f, 150.0f}) motion.f32(value);
    motion.zeros(game::kPreviewBuildConstants - (motion.base() + static_cast<std::uint32_t>(motion.bytes().size())));
    for (float value : {0.3f, 0.3f, 0.0f, 0.0f, 100.0f, 20.0f, 0.01f, 0.0f, 0.3f, 0.3f}) motion.f32(value);
    data.push_back(motion);
    for (std::uint32_t f = 0; f < 7; ++f) data.push_back(text_at(game::kOptionsValueFormats + 4 * f, "%d"));
    GuestImage bounds(game::kOptionsBounds);
    for (float value : {-2.0f, -1.0f, 0.5f, -2.0f, -1.0f, -2.0f, -1.0f, 0.3f, 0.3f}) bounds.f32(value);
    data.push_back(bounds);
    return data;
}

// The vehicle set-up screen's data. One stretch from its text permissions: the records row, a
// model name per panel kind, four players' panel scenes of 44 tiles with no node yet, no player,
// anchor or preview nodes, the screen's state (not set up, no group), stat factor rows of 1.0,
// the 38 descriptor templates (the panel texts', the item markers' and the legend's call-backs
// first), the vehicles in number order, no features, the anchors, colours and depth divisor.
// Apart from it: the names of the player nodes' models, the screen's texts, formats and image
// names, and the panel's, previews' and markers' floats.
constexpr std::uint32_t kVehicleSetupTemplates = 38;
constexpr std::uint32_t kVehicleSetupVehicles = 13;

std::vector<GuestImage> vehicle_setup_overlay_data() {
    std::vector<GuestImage> data;
    GuestImage state(game::g_fe_records_allowed.address);
    state.u32(set_up_screens::kRecordsRowOffered);
    for (std::uint32_t k = 0; k < 9; ++k) state.u32(model_name(k % kModelNames));
    for (std::uint32_t p = 0; p < 4; ++p) {
        for (std::uint32_t i = 0; i < 44; ++i) {
            state.u32(i % 9);  // kind
            state.s32(-1);
            state.zeros(56);
        }
    }
    for (float value : {1.0f, 20.0f, 40.0f, 0.0f, 40.0f, -40.0f, 15.0f, 11.25f}) state.f32(value);  // layout
    state.s32(-1);                                        // the panel pieces' anchor node
    for (std::uint32_t i = 0; i < 8; ++i) state.s32(-1);  // the players' nodes
    state.zeros(game::g_fe_preview_nodes.address - (state.base() + static_cast<std::uint32_t>(state.bytes().size())));
    for (std::uint32_t r = 0; r < 11; ++r) {
        state.s32(-1);
        state.zeros(48);
    }
    state.zeros(game::g_fe_setup_done.address - (state.base() + static_cast<std::uint32_t>(state.bytes().size())));
    state.u32(0);     // set-up done byte and padding
    state.u32(0);     // group
    state.zeros(24);  // part choices, item cursors
    while (state.base() + state.bytes().size() < game::kFeSetupTemplates) state.f32(1.0f);  // stat factors
    append_template(state, game::routine::overlay_a_func_803A44FC);
    append_template(state, game::routine::fe_marker_color_update);
    append_template(state, game::routine::fe_marker_frame_update);
    append_template(state, game::routine::fe_legend_text_draw);
    for (std::uint32_t t = 4; t < kVehicleSetupTemplates; ++t) append_template(state, 0);
    for (std::uint32_t v = 0; v < kVehicleSetupVehicles; ++v) state.u8(static_cast<std::uint8_t>(v));
    state.zeros(3);
    for (std::uint32_t v = 0; v < kVehicleSetupVehicles; ++v) state.u8(0);  // features
    state.zeros(3);
    for (float value : {0.0f, 60.0f, 300.0f, 0.0f, 40.0f, 300.0f, 0.0f, 20.0f, 300.0f}) state.f32(value);  // anchors
    state.u32(0xFFFFFFFFu);  // choice colours: part item, normal
    state.u32(0xFFFFFFFFu);
    state.u32(0xFFFFFFFFu);  // panel colour
    state.f32(200.0f);       // depth divisor
    state.u32(0xFFFFFFFFu);  // item colour
    vehicle_parts::patch_part_tables(state);
    data.push_back(state);
    data.push_back(vehicle_parts::anchor_name());
    data.push_back(text_at(game::kFePlayerNodeNameA, kPlayerModelNames[0]));
    data.push_back(text_at(game::kFePlayerNodeNameB, kPlayerModelNames[1]));
    for (std::uint32_t text : {game::kFeAllReadyText, game::kFeNobodyChoosingText})
        data.push_back(text_at(text, "READY"));
    for (std::uint32_t text : {game::kFeRecordLabelTextA, game::kFeRecordLabelTextB})
        data.push_back(text_at(text, set_up_screens::kRecordLabelWidth));
    for (std::uint32_t format : {game::kFeParticipantFormat, game::kFePartChoiceFormat})
        data.push_back(text_at(format, "%d"));
    data.push_back(text_at(game::kFeTimeFormat, "%d:%d.%d"));
    for (std::uint32_t image :
         {game::kFeLegendIconImage, game::kFePanelPictureImage, game::kFePanelMarkerImage, game::kFePanelChoosingImage,
          game::kFePanelWaitingImage, game::kFePanelRaisedImage, game::kFePanelLoweredImage}) {
        data.push_back(text_at(image, "I"));
    }
    data.push_back(text_at(game::kFeLegendLineImage, set_up_screens::kLegendLineImage));
    GuestImage motion(game::kFePanelMotion);
    for (float value : {6.28f, 1.0f, 0.3f, 1.2f, 6.0f, 6.0f}) motion.f32(value);
    data.push_back(motion);
    GuestImage previews(game::kFePreviewMotion);
    while (previews.base() + previews.bytes().size() < game::kFePanelPlacement) previews.f32(1.0f);
    for (float value : {0.3f, -150.0f, 100.0f, 150.0f, 100.0f, -150.0f, -100.0f, 150.0f, -100.0f, 0.5f})
        previews.f32(value);  // back tilt, the fixed parts' places
    for (float value : set_up_screens::kVehicleOneViewLayout) previews.f32(value);                  // one view
    for (float value : set_up_screens::kVehicleSeveralViewsLayout) previews.f32(value);             // more views
    while (previews.base() + previews.bytes().size() < game::kFeTuningLimits) previews.f32(-1.0f);  // hide ranges
    for (float value : {0.0f, 50.0f, 0.0f, 50.0f, 1.0f}) previews.f32(value);
    for (float value : {1.0f, 60.0f, -60.0f}) previews.f32(value);  // markers: scale, window top, bottom
    for (float value : set_up_screens::kVehicleItemTextBounds) previews.f32(value);
    data.push_back(previews);
    return data;
}

// The Controller Pak screen's data in the first overlay: its state words as a freshly loaded
// overlay has them (not set up, no group, no page shown, no port message), then its one
// descriptor template, naming the page's drawing call-back.
std::vector<GuestImage> pak_screen_overlay_data() {
    GuestImage state(game::g_pak_screen_ready.address);
    state.zeros(game::kPakScreenTemplate - game::g_pak_screen_ready.address);
    append_template(state, game::routine::overlay_a_func_803A7918);
    return {state};
}

void place_code_image_data(SyntheticRom::CodeImages& images, SyntheticVariant variant) {
    place_main_section_data(images, variant);
    std::vector<GuestImage> data = menu_overlay_data();
    for (const auto& screen : {save_select_overlay_data(), save_list_texts_overlay_data(), game_type_overlay_data(),
                               race_settings_overlay_data(), vehicle_setup_overlay_data(), records_overlay_data(),
                               front_end_overlay_data(), pak_screen_overlay_data()}) {
        data.insert(data.end(), screen.begin(), screen.end());
    }
    place_in_first_overlay(images, std::move(data));
    place_type_six_data(images.second_overlay);
}

// Other bytes in place of the microcode text the frame tasks name: the renderer no longer
// recognises it, while the test build still accepts only the standard one.
void replace_microcode_text(SyntheticRom& rom) {
    rom.place_section0(game::frame_task_memory::kMicrocode, fabricated_code(kSyntheticMicrocodeTextBytes, 47));
}

// Inverts a stretch in the middle of the first overlay's compressed stream: the stream still
// starts as the overlay's, but what it inflates to is no longer the verified image.
void damage_first_overlay_stream(SyntheticRom& rom) {
    constexpr std::uint32_t kDamageAt = SyntheticRom::kFirstOverlay.rom_offset + 0x800;
    constexpr std::size_t kDamagedBytes = 64;
    std::vector<std::uint8_t> bytes(rom.bytes().begin() + kDamageAt, rom.bytes().begin() + kDamageAt + kDamagedBytes);
    for (std::uint8_t& byte : bytes) byte = static_cast<std::uint8_t>(~byte);
    rom.place(kDamageAt, bytes);
}

SyntheticGame build_synthetic_game(SyntheticVariant variant) {
    SyntheticGame game{SyntheticRom("VELKOR ZENVAR"), {}, {}, {}, {}, {}};
    for (const GuestImage& data : sound_section0_data()) game.rom.place_section0(data.base(), data.bytes());
    for (std::uint32_t id : kSoundResourceIds) {
        game.rom.place_section0_word(game::kResourceSizes + 4 * id, kSoundResourceSize);
        game.rom.place(sound_resource_rom(id),
                       id >= 6 && id <= 8 ? synthetic_sounds::start_resource(id) : empty_start_resource(id));
    }
    const std::vector<std::uint8_t> music = synthetic_sounds::music_resource();
    game.rom.place(synthetic_sounds::kMusicRom, music);
    game.rom.place(synthetic_sounds::kSampleRom, synthetic_sounds::sample_rom_bytes());
    game.rom.place_section0_word(game::kResourceSizes + 4 * synthetic_sounds::kMusicResource,
                                 static_cast<std::uint32_t>(music.size()));
    const std::vector<std::uint8_t> bank = text_bank(variant);
    game.rom.place(kTextBankRom, bank);
    game.rom.place_section0_word(game::kResourceSizes + 4 * kTextBankId, static_cast<std::uint32_t>(bank.size()));
    place_start_up_section0_data(game.rom);
    place_video_mode_section0_data(game.rom);
    place_fonts(game.rom);
    for (const GuestImage& data : results_screens::section0_data()) game.rom.place_section0(data.base(), data.bytes());
    place_race_track(game.rom);
    place_vehicle_models(game.rom, variant == SyntheticVariant::shaped_player_body ? VehicleBodies::shaped_player
                                                                                   : VehicleBodies::textured);
    const std::vector<std::uint8_t> models = front_end_models_resource();
    game.rom.place(kFrontEndModelsRom, models);
    for (std::uint32_t id : kVehicleSetupModelIds)
        game.rom.place_section0_word(game::kResourceSizes + 4 * id, static_cast<std::uint32_t>(models.size()));
    game.rom.place_section0_word(game::kResourceSizes + 4 * kFrontEndModelsId,
                                 static_cast<std::uint32_t>(models.size()));
    const RspAssembly& audio_program = variant == SyntheticVariant::endless_audio_program
                                           ? failing_audio_program(FailingAudioProgram::endless_loop)
                                           : synthetic_audio_program();
    game.rom.place_audio_program(audio_program.big_endian_bytes(), synthetic_audio_program_data());
    game.microcode_text =
        place_microcode_segment(game.rom, game::frame_task_memory::kMicrocode, kSyntheticMicrocodeTextBytes, 41);
    game.microcode_data =
        place_microcode_segment(game.rom, game::frame_task_memory::kMicrocodeData, kSyntheticMicrocodeDataBytes, 43);
    SyntheticRom::CodeImages images = game.rom.place_code_streams(
        [variant](SyntheticRom::CodeImages& plain) { place_code_image_data(plain, variant); });
    if (variant == SyntheticVariant::corrupt_overlay_stream) damage_first_overlay_stream(game.rom);
    if (variant == SyntheticVariant::unknown_microcode) replace_microcode_text(game.rom);
    game.main_section = std::move(images.main_section);
    game.first_overlay = std::move(images.first_overlay);
    game.second_overlay = std::move(images.second_overlay);
    return game;
}

}  // namespace

const SyntheticGame& synthetic_game(SyntheticVariant variant) {
    switch (variant) {
        case SyntheticVariant::corrupt_overlay_stream: {
            static const SyntheticGame game = build_synthetic_game(variant);
            return game;
        }
        case SyntheticVariant::overlay_entry_requested: {
            static const SyntheticGame game = build_synthetic_game(variant);
            return game;
        }
        case SyntheticVariant::equal_mode_words: {
            static const SyntheticGame game = build_synthetic_game(variant);
            return game;
        }
        case SyntheticVariant::unknown_microcode: {
            static const SyntheticGame game = build_synthetic_game(variant);
            return game;
        }
        case SyntheticVariant::stray_text_pointers: {
            static const SyntheticGame game = build_synthetic_game(variant);
            return game;
        }
        case SyntheticVariant::endless_audio_program: {
            static const SyntheticGame game = build_synthetic_game(variant);
            return game;
        }
        case SyntheticVariant::shaped_player_body: {
            static const SyntheticGame game = build_synthetic_game(variant);
            return game;
        }
        case SyntheticVariant::standard:
            break;
    }
    static const SyntheticGame game = build_synthetic_game(SyntheticVariant::standard);
    return game;
}

bool synthetic_variant_named(std::string_view name, SyntheticVariant& variant) {
    constexpr std::pair<std::string_view, SyntheticVariant> kNames[] = {
        {"standard", SyntheticVariant::standard},
        {"corrupt-overlay-stream", SyntheticVariant::corrupt_overlay_stream},
        {"overlay-entry-requested", SyntheticVariant::overlay_entry_requested},
        {"equal-mode-words", SyntheticVariant::equal_mode_words},
        {"unknown-microcode", SyntheticVariant::unknown_microcode},
        {"stray-text-pointers", SyntheticVariant::stray_text_pointers},
        {"endless-audio-program", SyntheticVariant::endless_audio_program},
        {"shaped-player-body", SyntheticVariant::shaped_player_body},
    };
    for (const auto& [known, value] : kNames) {
        if (known == name) {
            variant = value;
            return true;
        }
    }
    return false;
}

}  // namespace test_support

namespace test_support {

namespace {

GuestImage floats_at(std::uint32_t address, std::initializer_list<float> values) {
    GuestImage image(address);
    for (float value : values) image.f32(value);
    return image;
}

constexpr std::uint32_t kTuningTableEntries = 9 * 3;

GuestImage tuning_table(std::uint32_t address, float value) {
    GuestImage image(address);
    for (std::uint32_t k = 0; k < kTuningTableEntries; ++k) image.f32(value);
    return image;
}

}  // namespace

std::int16_t synthetic_torque_map_value(int row, int column) {
    // Row 0 (closed throttle) brakes the engine; wider throttle gives more, a little more at
    // higher engine speed.
    return static_cast<std::int16_t>((row * (400 + 20 * column)) / 9 - 40);
}

std::vector<GuestImage> vehicle_handling_data(std::uint32_t parameter_block, std::uint32_t models, ShiftSpeeds shifts) {
    constexpr float kMass = 100.0f;
    constexpr float kSpring = kSyntheticGravity * kMass;  // four springs at 0.25 carry the weight
    constexpr std::uint32_t kParamsBytes = 0xB4;
    constexpr std::uint32_t kWheelSpecBytes = 24;
    std::vector<GuestImage> data;

    GuestImage params(parameter_block);
    params.zeros(0x0C);
    for (int axis = 0; axis < 3; ++axis) params.f32(0.002f);  // inverse inertia
    for (int k = 0; k < 4; ++k) params.f32(kSpring);
    params.f32(500.0f);  // anti-roll
    params.zeros(4);
    for (int k = 0; k < 4; ++k) params.f32(400.0f);  // damping while compressing
    for (int k = 0; k < 4; ++k) params.f32(300.0f);
    params.f32(30.0f);   // steering lock
    params.f32(1.0f);    // steering factor
    params.f32(0.002f);  // drag
    params.f32(0.0f);    // rolling resistance (beyond the fixed 30)
    for (std::uint32_t k = 0; k < 4; ++k) params.u32(parameter_block + kParamsBytes + kWheelSpecBytes * k);
    for (float x : {3.0f, -3.0f}) {
        params.f32(x);
        params.f32(-1.0f);
        params.f32(5.0f);
    }
    for (float x : {3.0f, -3.0f}) {
        params.f32(x);
        params.f32(-1.0f);
        params.f32(-5.0f);
    }
    params.f32(10.0f);    // inverse engine inertia
    params.f32(1.0f);     // drivetrain factor
    params.f32(2000.0f);  // clutch capacity
    params.f32(shifts.up);
    params.f32(shifts.down);
    for (int k = 0; k < 4; ++k) {
        // radius, tread stiffness and damping, cornering stiffness, friction, inverse inertia
        for (float value : {1.0f, 20000.0f, 50.0f, 8000.0f, 1.0f, 1.0f}) params.f32(value);
    }
    data.push_back(params);

    // The tables by model: every model the same.
    const auto per_model = [models](std::uint32_t address, std::initializer_list<float> values) {
        GuestImage image(address);
        for (std::uint32_t m = 0; m < models; ++m)
            for (float value : values) image.f32(value);
        return image;
    };
    GuestImage wheel_data(game::kWheelData);
    for (std::uint32_t m = 0; m < models; ++m) wheel_data.u32(parameter_block);
    data.push_back(wheel_data);
    data.push_back(per_model(game::kBrakeFactors, {0.5f}));
    data.push_back(per_model(game::kBaseMasses, {kMass}));
    data.push_back(per_model(game::kBaseContactMasses, {kMass}));
    data.push_back(per_model(game::kBaseImpactThresholds, {20000.0f}));
    // The tables by vehicle type, a row of six gears (reverse, neutral, 1 to 4) each: every type
    // the same. A row left out would read as ratio 0 (no drive at all) and grip 0.
    const auto per_type = [](std::uint32_t address, std::initializer_list<float> row) {
        GuestImage image(address);
        for (std::uint32_t type = 0; type < kSyntheticVehicleTypes; ++type)
            for (float value : row) image.f32(value);
        return image;
    };
    data.push_back(per_type(game::kGearRatios, {-3.0f, 0.0f, 3.0f, 2.0f, 1.4f, 1.0f}));
    // A drive-grip row starts one word before its gear 0's column.
    data.push_back(per_type(game::kRearDriveGrip - 4, {1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f}));
    // The torque scale and the rear grip of every tuning row and column alike (9 rows of 3): the
    // race gives a computer vehicle the row of its number's low two bits.
    data.push_back(tuning_table(game::kTorqueScales, 0.1f));
    data.push_back(tuning_table(game::kRearGripByTuning, 1.0f));
    data.push_back(floats_at(game::kYawFactors, {0.1f}));
    data.push_back(floats_at(game::kRearGripByClass, {1.0f}));
    data.push_back(floats_at(game::kWeightClasses, {0.0f}));
    data.push_back(floats_at(game::kAirControlFactors, {0.5f}));
    GuestImage no_adjust(game::kYawAdjustKinds);
    for (std::uint32_t m = 0; m < models; ++m) no_adjust.u8(1);
    data.push_back(no_adjust);
    // rear smoothing, mass factor, torque scale, final drive, clutch factor, shift-speed scale,
    // rear grip factors, yaw damping
    data.push_back(
        floats_at(game::kVehicleTuningBlocks, {0.5f, 1.0f, 1.0f, 20.0f, 1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.01f, 0.0f}));
    data.push_back(floats_at(game::kSurfaceDragFactors, {0.0f, 0.0f, 0.0f, 1.0f}));
    data.push_back(floats_at(game::kAirGravityFactors, {1.0f}));
    data.push_back(floats_at(game::kAirSpinDamping, {0.001f, 0.002f}));

    GuestImage torque_map(game::kEngineTorqueMap);
    for (int row = 0; row < 10; ++row) {
        for (int column = 0; column < 12; ++column) {
            torque_map.u16(static_cast<std::uint16_t>(synthetic_torque_map_value(row, column)));
        }
    }
    data.push_back(torque_map);
    data.push_back(per_model(game::kCollisionBoxes, {6.0f, 6.0f, 3.5f, 1.5f}));

    data.push_back(floats_at(game::kTyreSlipFarFactors, {0.0025f, 0.0025f, 0.9f, 0.0f, -1.0f / 60.0f, 0.0f}));
    data.push_back(floats_at(game::kSpecialSurfaceGrip, {0.5f, 0.5f, 0.5f}));
    data.push_back(floats_at(game::kVehicleRowLengths, {1.0f, 1.0f, 1.0f}));
    data.push_back(
        floats_at(game::kEngineReadoutFactors, {1.0f, 1.0f, 1.0f / 36.0f, 1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f, 10.0f,
                                                0.0f, 0.0f, 100.0f, 1.0f / 60.0f, 0.0f, 1.2f, 1.0f, 1.0f}));
    // The rear-wheel readout is the rear wheels' mean rim speed x this: 4 makes the readout's
    // quarter (what the race display shows, scaled, and what a player's gear choice compares with
    // 51, 81 and 111) the rim speed in world units a second.
    data.push_back(floats_at(game::kRearReadoutFactor, {4.0f}));
    data.push_back(
        floats_at(game::kBumpThresholds,
                  {0.5f, 1.0f, 2.0f,    0.5f, 0.9f, 0.6f, -0.5f, 0.3f, 0.05f, 0.05f, 0.1f,  12000.0f, 1.0f, 1.0f, 5.0f,
                   0.5f, 0.5f, 1000.0f, 0.5f, 1.0f, 1.0f, 1.0f,  1.0f, 0.6f,  0.8f,  0.95f, 0.1f,     1.0f, 1.0f}));
    return data;
}

}  // namespace test_support
