// The texts of the mod system's result codes, as the player reads them after a scan or a failed
// game start.
#include "runtime/mods/mod_errors.h"

#include <array>

namespace runtime::mods {

namespace {

// Gives the three kinds of result code their text by using the number of the code as an index into
// a table. Each public function casts its enum to a 32-bit integer and passes it to one shared
// template, with its own table and the words to show for a number outside that table. The order of
// the strings is therefore their meaning: a new text has to stand at the position of its enum
// value, since one put in the middle shifts the text of each code after it.
constexpr std::array<const char*, 21> kOpenErrorTexts = {
    "Good",
    "Mod does not exist",
    "Mod is not a file or folder",
    "Error reading mod file(s)",
    "Mod is an invalid zip file",
    "Mod is missing a mod.json",
    "Failed to parse mod's mod.json",
    "Mod's mod.json has an invalid schema",
    "Incorrect type for field in mod.json",
    "Missing required field in config schema in mod.json",
    "Incorrect type for field in config schema in mod.json",
    "Invalid default for option in config schema in mod.json",
    "Invalid version string in mod.json",
    "Invalid minimum runtime version string in mod.json",
    "Invalid dependency string in mod.json",
    "Missing required field in mod.json",
    "Duplicate mod found",
    "Mod is for a different game",
    "Invalid disable option dependency in mod.json",
    "Invalid hidden option dependency in mod.json",
    "Duplicate enum strings found in mod.json (enum strings are case insensitive)",
};

constexpr std::array<const char*, 8> kLoadErrorTexts = {
    "Good",
    "Invalid game",
    "Mod requires a newer version of this project",
    "Missing dependency",
    "Wrong dependency version",
    "Failed to load mod code",
    "ROM patch mod conflict",
    "Invalid ROM patch",
};

// The length is written out for a reason to watch: one string too many does not compile, but one
// too few leaves a null pointer at the end, which passes the range check and cannot be made into a
// std::string.
constexpr std::array<const char*, 24> kCodeLoadErrorTexts = {
    "Good",
    "Code mod loading internal error",
    "Mod has a symbol file but no binary file",
    "Mod has a binary file but no symbol file",
    "Failed to parse mod symbol file",
    "Dependency is present in mod symbols but not in the manifest",
    "Failed to load offline mod library",
    "Failed to load mod library",
    "Failed to find native export",
    "Failed to recompile mod",
    "Reference symbol does not exist",
    "Imported function not found",
    "Event for callback not found",
    "Function to be replaced does not exist",
    "Function hooks are currently unavailable in this project",
    "Function to be hooked does not exist",
    "Function is not hookable",
    "Failed to find replacement function",
    "Attempted to replace a function that's been patched by the base runtime",
    "Conflicts with other mod",
    "Duplicate exports in mod",
    "Offline recompiled mod has a function hooked by another mod",
    "Mod DLL does not specify an API version",
    "Mod DLL has an unsupported API version",
};

template <std::size_t N>
std::string text_of(const std::array<const char*, N>& texts, std::int32_t code, const char* unknown_prefix) {
    // A number outside the table is shown instead of read. With 21 texts, code 20 is the last one
    // found, and code 21 becomes "Unknown mod opening error: 21". The prefix is joined as it
    // stands, so it has to bring its own closing space.
    if (code < 0 || static_cast<std::size_t>(code) >= N) return unknown_prefix + std::to_string(code);
    return texts[static_cast<std::size_t>(code)];
}

}  // namespace

std::string mod_open_error_to_string(ModOpenError error) {
    return text_of(kOpenErrorTexts, static_cast<std::int32_t>(error), "Unknown mod opening error: ");
}

std::string mod_load_error_to_string(ModLoadError error) {
    return text_of(kLoadErrorTexts, static_cast<std::int32_t>(error), "Unknown mod loading error ");
}

std::string code_mod_load_error_to_string(CodeModLoadError error) {
    return text_of(kCodeLoadErrorTexts, static_cast<std::int32_t>(error), "Unknown code mod loading error ");
}

}  // namespace runtime::mods
