// The texts of the mod system's result codes, including values no code has.
#include "runtime/mods/mod_errors.h"

#include <gtest/gtest.h>

namespace {

using runtime::mods::CodeModLoadError;
using runtime::mods::ModLoadError;
using runtime::mods::ModOpenError;

// The three enumerations have their own functions and their own wording for unknown values: the
// opening text puts a colon before the number, the loading text does not.
TEST(ModErrors, CodesGiveTheirTextsAndUnknownValuesSayWhatTheyAre) {
    EXPECT_EQ(runtime::mods::mod_open_error_to_string(ModOpenError::DifferentGame), "Mod is for a different game");
    EXPECT_EQ(runtime::mods::mod_open_error_to_string(ModOpenError::DuplicateEnumStrings),
              "Duplicate enum strings found in mod.json (enum strings are case insensitive)");
    // A number outside the enumeration must still give a readable text instead of an empty one or
    // a lookup past the end of a table.
    EXPECT_EQ(runtime::mods::mod_open_error_to_string(static_cast<ModOpenError>(21)), "Unknown mod opening error: 21");
    // The number is printed as signed, so -3 stays -3 and does not become 4294967293.
    EXPECT_EQ(runtime::mods::mod_open_error_to_string(static_cast<ModOpenError>(-3)), "Unknown mod opening error: -3");
    EXPECT_EQ(runtime::mods::mod_load_error_to_string(ModLoadError::InvalidRomPatch), "Invalid ROM patch");
    EXPECT_EQ(runtime::mods::mod_load_error_to_string(static_cast<ModLoadError>(8)), "Unknown mod loading error 8");
    EXPECT_EQ(runtime::mods::code_mod_load_error_to_string(CodeModLoadError::UnsupportedApiVersion),
              "Mod DLL has an unsupported API version");
    EXPECT_EQ(runtime::mods::code_mod_load_error_to_string(CodeModLoadError::Good), "Good");
}

}  // namespace
