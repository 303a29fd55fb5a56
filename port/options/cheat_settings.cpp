// The player's cheat settings. The game keeps its cheats in guest memory and forgets them at
// power-off; the port keeps the player's choice in `cheats.cfg` and writes it into the game
// before the frames that read it, and reads the game's own cheat menu back so that a change the
// player makes in the game is kept too. The ".values" file beside it remembers the values the
// game last showed, valid only for the flags it was written with (its first line), so values
// from an older set of flags are never taken for the current ones.
//
// Saving writes each file through a ".pending" sibling. One left behind by a save that died half
// way is removed, so that one crash does not block every later save; only a save of this
// process writing it right now makes a save fail.
#include "port/options/cheat_settings.h"

#include <charconv>
#include <cstdio>
#include <fstream>
#include <span>
#include <sstream>
#include <stdexcept>
#include <string_view>
#include <system_error>
#include <vector>

#include "game/symbols/main_section_globals.h"
#include "platform/durable_file.h"
#include "port/options/staging_file.h"
#include "runtime/base/guest_memory.h"

namespace velkor::options {

// The row number is also the n of "cheat-<n>" in the settings file and the position in the
// ".values" file, and the row constants below rely on it, so rows must keep their order. game_id
// is a separate number that picks the guest slot: row 0 uses slot 0x0F. For rows 7 and 16 the off
// value is 1 and the on value 0, so "off" must not be taken to mean zero.
const std::array<NativeCheat, kNativeCheatCount> native_cheats = {{
    {"ALL TRACKS", false, nullptr, 0x0F, 0, 0, 1},
    {"ALL CARS", false, nullptr, 0x0E, 0, 0, 1},
    {"ALL PARTS", false, nullptr, 0x10, 0, 0, 1},
    {"RESURRECT IN PLACE", false, nullptr, 0x11, game::g_respawn_in_place_enabled.address, 0, 1},
    {"FRAME SCALE", false, "1", 0x12, game::g_body_scale_setting.address, 0, 1},
    {"TIRE SCALING", false, nullptr, 0x13, game::g_tuning_items_enabled.address, 0, 1},
    {"FOG COLOR", false, "BLACK", 0x14, game::kFogColorByte, 0, 19},
    {"CAR COLLISIONS", true, nullptr, 0x00, game::g_cheat_no_vehicle_contacts.address, 1, 0},
    {"CONE MINES", false, nullptr, 0x01, game::g_cheat_switch_1.address, 0, 1},
    {"CAR MINES", false, nullptr, 0x02, game::g_cheat_switch_2.address, 0, 1},
    {"TRACK ORIENTATION", false, "UPSIDE-DOWN", 0x03, 0, 0, 1},
    {"AUTO ABORT", false, nullptr, 0x04, game::g_cheat_no_auto_reset.address, 0, 1},
    {"SUPER SPEED", false, nullptr, 0x05, game::g_cheat_vehicle_scale.address, 0, 1},
    {"INVINCIBLE", false, nullptr, 0x06, game::g_invulnerable_players.address, 0, 1},
    {"INVISIBLE CAR", false, nullptr, 0x07, game::g_cheat_visual_flag.address, 0, 1},
    {"INVISIBLE TRACK", false, nullptr, 0x08, game::g_track_sections_off.address, 0, 1},
    {"BRAKES", true, nullptr, 0x09, game::g_brake_disabled.address, 1, 0},
    {"SUPER TIRES", false, nullptr, 0x0A, game::g_surface_grip_mode.address, 0, 2},
    {"MASS", false, "HEAVY", 0x0B, game::g_cheat_mass_offset.address, 0, 1},
    {"SUICIDE MODE", false, nullptr, 0x0C, game::g_cheat_crash_mode.address, 0, 1},
    {"BATTLE PAINT SHOP", false, nullptr, 0x0D, 0, 0, 1},
}};

namespace {

constexpr std::string_view kFormatLine = "cheat-preferences=2";
constexpr std::string_view kMenuLinePrefix = "show-cheat-menu=";
constexpr std::string_view kValuesHeaderPrefix = "native-values=1:";
// Rows whose old files stored the opposite of "enabled".
constexpr int kCollisionsRow = 7;
constexpr int kBrakesRow = 16;
constexpr int kFogColorRow = 6;
constexpr int kSuperTiresRow = 17;
// The fog color byte and its halfword count differently: bytes 19 to 26 become halfwords 1 to 8 by
// subtracting the base of 18.
constexpr std::uint16_t kFogColorFirst = 19;
constexpr std::uint16_t kFogColorLast = 26;
constexpr std::uint16_t kFogColorBase = 18;
constexpr std::uint16_t kSuperTiresOn = 2;

// Owns the store of the run. Replacing it destroys the old store, so a pointer from
// current_cheat_store must not be kept across set_current_cheat_store.
std::unique_ptr<CheatStore> g_store;
CheatApplyState g_apply_state;

// Asks for the status of the entry itself, without following links, so a symbolic link is refused
// even when it points to a regular file. A missing entry gives false too.
bool is_regular_file_not_link(const std::filesystem::path& path) {
    return std::filesystem::is_regular_file(std::filesystem::symlink_status(path));
}

// Status of an existing entry; "not found" is no error, anything else is the file system's.
bool entry_exists(const std::filesystem::path& path) {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::symlink_status(path, error);
    if (error && error != std::errc::no_such_file_or_directory) {
        throw std::filesystem::filesystem_error("status", path, error);
    }
    return std::filesystem::exists(status);
}

std::vector<std::string> read_lines(const std::filesystem::path& path) {
    // Binary mode passes line ends through unchanged on every platform, which is why the CR is
    // removed by hand below.
    std::ifstream file(path, std::ios::binary);
    if (!file) throw std::runtime_error("cheat preference is not a regular file");
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();  // a file edited with CRLF line ends
        lines.push_back(std::move(line));
    }
    return lines;
}

// "cheat-<n>=0|1" exactly, n written without leading zeros.
std::optional<bool> cheat_line_value(std::string_view line, int row) {
    // Building the prefix from the row number ties each line to its place: for row 3 only
    // "cheat-3=0" and "cheat-3=1" pass, while "cheat-03=1" or the line of another row is refused.
    const std::string prefix = "cheat-" + std::to_string(row) + "=";
    if (line.size() != prefix.size() + 1 || line.substr(0, prefix.size()) != prefix) return std::nullopt;
    const char value = line.back();
    if (value != '0' && value != '1') return std::nullopt;
    return value == '1';
}

// Fills `settings` while it reads, so after a throw they may be half changed and the caller must
// drop them.
void load_settings_file(const std::filesystem::path& path, CheatSettings& settings) {
    const std::vector<std::string> lines = read_lines(path);
    std::size_t at = 0;
    // A file without the format line is an older one and starts directly with the menu line.
    // Nothing else marks it, and the flag later decides whether two rows are inverted.
    const bool format_2 = !lines.empty() && lines[0] == kFormatLine;
    if (format_2) at = 1;
    if (at >= lines.size()) throw std::runtime_error("invalid cheat preference");
    const std::string& menu_line = lines[at++];
    if (menu_line != std::string(kMenuLinePrefix) + "0" && menu_line != std::string(kMenuLinePrefix) + "1") {
        throw std::runtime_error("invalid cheat preference");
    }
    settings.menu = menu_line.back() == '1';
    int row = 0;
    for (; at < lines.size(); ++at) {
        // Blank lines are skipped only among the cheat lines; one before the menu line makes the
        // file invalid.
        if (lines[at].empty()) continue;
        if (row == kNativeCheatCount) throw std::runtime_error("extra cheat preferences");
        const std::optional<bool> value = cheat_line_value(lines[at], row);
        if (!value) throw std::runtime_error("invalid cheat setting");
        // In an older file "cheat-7=0" therefore loads as selected, while the same line under the
        // format line loads as not selected.
        const bool inverted = !format_2 && (row == kCollisionsRow || row == kBrakesRow);
        settings.selected[static_cast<std::size_t>(row)] = inverted ? !*value : *value;
        ++row;
    }
    // A file with the menu line alone is accepted and leaves every cheat unselected. Once one
    // cheat line is present, all 21 must be.
    if (row != 0 && row != kNativeCheatCount) throw std::runtime_error("incomplete cheat preferences");
}

std::filesystem::path with_suffix(const std::filesystem::path& path, const char* suffix) {
    std::filesystem::path result = path;
    result += suffix;
    return result;
}

// The values recorded for exactly these flags, or nothing (no error: they are only a hint).
std::optional<NativeCheatValues> read_values_file(const std::filesystem::path& path, const CheatSettings& settings) {
    if (!entry_exists(path) || !is_regular_file_not_link(path)) return std::nullopt;
    std::ifstream file(path, std::ios::binary);
    std::string header;
    if (!std::getline(file, header)) return std::nullopt;
    if (!header.empty() && header.back() == '\r') header.pop_back();
    // The header is rebuilt from the settings just loaded, so these must be complete before this
    // call. If one flag differs, the whole file is passed over.
    if (header != native_values_header(settings)) return std::nullopt;
    std::stringstream rest;
    rest << file.rdbuf();
    NativeCheatValues values{};
    std::size_t count = 0;
    for (std::string token; rest >> token;) {
        unsigned value = 0;
        const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), value);
        // The whole token must be a number: "12x" stops early and is refused, and "-1" is no
        // unsigned number.
        if (error != std::errc() || end != token.data() + token.size()) return std::nullopt;
        // Values are kept to one byte, apart from 65535, which marks a value as unknown: 255
        // passes, 256 does not.
        if (value >= 256 && value != kUnknownCheatValue) return std::nullopt;
        // Tested before the store below, so a 22nd number cannot be written past the end of the
        // array.
        if (count == values.size()) return std::nullopt;
        values[count++] = static_cast<std::uint16_t>(value);
    }
    if (count != values.size()) return std::nullopt;
    return values;
}

std::string settings_text(const CheatSettings& settings) {
    std::string text =
        std::string(kFormatLine) + "\n" + std::string(kMenuLinePrefix) + (settings.menu ? "1" : "0") + "\n";
    for (int row = 0; row < kNativeCheatCount; ++row) {
        text += "cheat-" + std::to_string(row) + "=" + (settings.selected[static_cast<std::size_t>(row)] ? "1" : "0") +
                "\n";
    }
    return text;
}

std::string values_text(const CheatSettings& settings) {
    std::string text = native_values_header(settings) + "\n";
    for (std::uint16_t value : settings.values) text += std::to_string(value) + "\n";
    return text;
}

// Does all its checks and claims before it writes, and reports failure by throwing. The store's
// settings are not touched here; save_cheat_settings commits them only after both files are
// written.
void save_files(CheatStore& store, const CheatSettings& settings) {
    const std::filesystem::path& path = store.path();
    if (path.empty()) throw std::runtime_error("no cheat preference path");
    if (entry_exists(path) && !is_regular_file_not_link(path)) {
        throw std::runtime_error("cheat preference is not a regular file");
    }
    // A bare file name has an empty parent path, so there is no directory to create.
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());

    const std::filesystem::path settings_staging = with_suffix(path, ".pending");
    const std::filesystem::path values_path = with_suffix(path, ".values");
    const std::filesystem::path values_staging = with_suffix(values_path, ".pending");
    // The claim comes before the removal: only the holder may delete a leftover staging file,
    // otherwise it could delete one that another save is still writing. Both claims stay in scope
    // until the function ends.
    StagingClaim settings_claim(settings_staging);
    if (!settings_claim.claimed() || !remove_stale_staging_file(settings_staging)) {
        throw std::runtime_error("pending cheat preference already exists");
    }
    StagingClaim values_claim(values_staging);
    if (!values_claim.claimed() || !remove_stale_staging_file(values_staging) ||
        (entry_exists(values_path) && !is_regular_file_not_link(values_path))) {
        throw std::runtime_error("native cheat values are not writable");
    }
    // Must come before the writes, which would replace the refused file. The commit after a
    // successful save clears the reason, so later saves do not move a good file aside.
    if (store.refused_because() && entry_exists(path)) {
        std::string error;
        if (!move_damaged_file_aside(path, error)) {
            throw std::runtime_error("cannot move the damaged cheat preference aside: " + error);
        }
    }
    // The values go first. If the save stops between the two writes and the flags had changed, the
    // new values lie beside the old settings; their header does not match, and the next load
    // ignores them.
    write_through_staging(values_staging, values_path, values_text(settings), "cannot write native cheat values",
                          "cannot replace native cheat values");
    write_through_staging(settings_staging, path, settings_text(settings), "cannot write cheat preference",
                          "cannot replace cheat preference");
}

// The order decides: a closed menu turns every row off, then a recorded value wins, and only an
// unknown value falls back to the flag. A selected fog color with 21 recorded gives 21, not the
// default 19. Code that changes a flag must therefore also reset the row's value to unknown, or
// the recorded value stays in force.
std::uint16_t applied_value(const NativeCheat& cheat, const CheatSettings& settings, std::size_t row) {
    if (!settings.menu) return cheat.off;
    if (settings.values[row] != kUnknownCheatValue) return settings.values[row];
    return settings.selected[row] ? cheat.on : cheat.off;
}

// What the game's value halfword holds for a row's setting.
std::uint16_t value_halfword(int row, std::uint16_t value) {
    if (row == kSuperTiresRow) return value == kSuperTiresOn ? 1 : 0;
    if (row == kFogColorRow) {
        return value >= kFogColorFirst && value <= kFogColorLast ? static_cast<std::uint16_t>(value - kFogColorBase)
                                                                 : 0;
    }
    return value;
}

std::uint32_t value_halfword_address(const NativeCheat& cheat) {
    // One halfword of two bytes per game_id, not per row: row 0 has game_id 0x0F and lies 30 bytes
    // after the base.
    return game::kCheatValueHalfwords + 2u * cheat.game_id;
}

}  // namespace

// One digit for the menu, then one per row. With the menu on and only row 0 selected, the prefix
// is followed by "11" and twenty zeros.
std::string native_values_header(const CheatSettings& settings) {
    std::string header(kValuesHeaderPrefix);
    header += settings.menu ? '1' : '0';
    for (bool selected : settings.selected) header += selected ? '1' : '0';
    return header;
}

CheatStore* current_cheat_store() { return g_store.get(); }
void set_current_cheat_store(std::unique_ptr<CheatStore> store) { g_store = std::move(store); }

std::unique_ptr<CheatStore> load_cheat_settings(const std::filesystem::path& path) {
    // No file is the normal first run, not an error: the store starts on the defaults and the
    // first save creates the file.
    if (!entry_exists(path)) return std::make_unique<CheatStore>(path);
    if (!is_regular_file_not_link(path)) throw std::runtime_error("cheat preference is not a regular file");
    CheatSettings settings;
    load_settings_file(path, settings);
    if (std::optional<NativeCheatValues> values = read_values_file(with_suffix(path, ".values"), settings)) {
        settings.values = *values;
    }
    return std::make_unique<CheatStore>(path, settings);
}

std::unique_ptr<CheatStore> load_cheat_settings_or_defaults(const std::filesystem::path& path) {
    try {
        return load_cheat_settings(path);
    } catch (const std::exception& refusal) {
        // Starts from a fresh store, so nothing read before the refusal survives. The kept reason
        // later makes save_files move the file aside.
        auto store = std::make_unique<CheatStore>(path);
        store->keep_refused_file(refusal.what());
        return store;
    }
}

bool save_cheat_settings(CheatStore& store, const CheatSettings& settings, std::string& error) {
    try {
        save_files(store, settings);
    } catch (const std::exception& failure) {
        error = failure.what();
        return false;
    }
    // Reached only when both files are written; a failed save leaves the store's settings and
    // revision as they were. The raised revision makes the next apply_cheat_settings write the
    // change to the game.
    store.commit(settings);
    return true;
}

CheatApplyState& cheat_apply_state() { return g_apply_state; }

void apply_cheat_settings(std::uint8_t* rdram, bool force) {
    CheatStore* store = g_store.get();
    if (store == nullptr) return;
    CheatApplyState& state = g_apply_state;
    // Revisions start at 1 and only grow, so 0 matches none and the check below cannot skip the
    // write.
    if (force) state.last_revision = 0;
    // Takes the store's mutex itself, so the caller must not hold it. The copy lets the guest
    // writes run without the lock.
    const auto [settings, revision] = store->snapshot_with_revision();
    if (revision == state.last_revision) return;
    state.last_revision = revision;
    // With the menu off now and at the last write there is nothing to undo, so guest memory stays
    // untouched. When the menu has just been switched off, one more pass runs to write the off
    // values.
    if (!settings.menu && !state.last_menu) return;

    unsigned selected_count = 0;
    for (std::size_t row = 0; row < native_cheats.size(); ++row) {
        const NativeCheat& cheat = native_cheats[row];
        const std::uint16_t value = applied_value(cheat, settings, row);
        // Depends on the menu alone: with it on, every cheat is marked available, selected or not.
        runtime::write_u8(rdram, game::kCheatAvailableBytes + cheat.game_id, settings.menu ? 1 : 0);
        // Rows without a guest byte get only the halfword. The unknown mark never arrives here,
        // because applied_value has already replaced it.
        if (cheat.guest_byte != 0) runtime::write_u8(rdram, cheat.guest_byte, static_cast<std::uint8_t>(value));
        runtime::write_u16(rdram, value_halfword_address(cheat), value_halfword(static_cast<int>(row), value));
        if (settings.selected[row]) ++selected_count;
    }
    runtime::write_u8(rdram, game::kCheatMenuByte, settings.menu ? 1 : 0);
    state.last_menu = settings.menu;
    std::printf(
        "CHEAT_SETTINGS_DIRECT_APPLIED: revision=%llu menu=%d selected=%u; title/game thread; no input playback\n",
        static_cast<unsigned long long>(revision), settings.menu ? 1 : 0, selected_count);
}

NativeCheatValues read_native_cheat_values(const std::uint8_t* rdram) {
    NativeCheatValues values{};
    for (std::size_t row = 0; row < native_cheats.size(); ++row) {
        const NativeCheat& cheat = native_cheats[row];
        // The byte is preferred because it holds the full value: super tires reads as 2 and a fog
        // color as 19 to 26, where the halfword has only the converted number. These are the
        // numbers applied_value later writes back.
        values[row] = cheat.guest_byte != 0 ? runtime::mem_u8(rdram, cheat.guest_byte)
                                            : runtime::mem_u16(rdram, value_halfword_address(cheat));
    }
    return values;
}

bool merge_native_cheat_values(CheatSettings& settings, const NativeCheatValues& before,
                               const NativeCheatValues& after) {
    // With the menu off the guest holds the off values, and merging them would overwrite the
    // player's choice.
    if (!settings.menu) return false;
    bool changed = false;
    for (std::size_t row = 0; row < native_cheats.size(); ++row) {
        // Rows equal in both readings keep their flag and recorded value, even an unknown one;
        // only what changed between the readings is taken.
        if (after[row] == before[row]) continue;
        // Super tires counts as selected only at 2, so a change from 0 to 1 leaves it unselected.
        // Other rows compare with their own off value: brakes going from 1 to 0 becomes selected.
        settings.selected[row] = static_cast<int>(row) == kSuperTiresRow ? after[row] == kSuperTiresOn
                                                                         : after[row] != native_cheats[row].off;
        settings.values[row] = after[row];
        changed = true;
    }
    return changed;
}

}  // namespace velkor::options
