#pragma once
// The mod system's result codes: opening a mod and reading its manifest, loading an enabled mod
// when a game starts, and loading, linking and patching a mod's code. Each failure travels with
// an error parameter (the offending key, entry, id or version text) and is turned into the
// English text shown to the player only where it is reported.
#include <cstdint>
#include <filesystem>
#include <string>

namespace runtime::mods {

enum class ModOpenError : std::int32_t {
    Good = 0,
    DoesNotExist = 1,
    NotAFileOrFolder = 2,
    ReadError = 3,
    InvalidZipFile = 4,
    MissingManifest = 5,
    ManifestParseFailed = 6,
    InvalidManifestSchema = 7,
    IncorrectFieldType = 8,
    MissingConfigSchemaField = 9,
    IncorrectConfigSchemaFieldType = 10,
    InvalidConfigSchemaDefault = 11,
    InvalidVersionString = 12,
    InvalidMinimumVersionString = 13,
    InvalidDependencyString = 14,
    MissingRequiredField = 15,
    DuplicateMod = 16,
    DifferentGame = 17,
    InvalidDisableDependency = 18,
    InvalidHiddenDependency = 19,
    DuplicateEnumStrings = 20,
};

enum class ModLoadError : std::int32_t {
    Good = 0,
    InvalidGame = 1,
    RequiresNewerVersion = 2,
    MissingDependency = 3,
    WrongDependencyVersion = 4,
    FailedToLoadCode = 5,
    RomPatchConflict = 6,
    InvalidRomPatch = 7,
};

enum class CodeModLoadError : std::int32_t {
    Good = 0,
    InternalError = 1,
    HasSymbolsNoBinary = 2,
    HasBinaryNoSymbols = 3,
    FailedToParseSymbols = 4,
    DependencyNotInManifest = 5,
    FailedToLoadOfflineLibrary = 6,
    FailedToLoadLibrary = 7,
    NativeExportNotFound = 8,
    RecompileFailed = 9,
    ReferenceSymbolMissing = 10,
    ImportNotFound = 11,
    CallbackEventNotFound = 12,
    ReplacedFunctionMissing = 13,
    HooksUnavailable = 14,
    HookedFunctionMissing = 15,
    NotHookable = 16,
    ReplacementNotFound = 17,
    ReplacesPatchedFunction = 18,
    ConflictsWithOtherMod = 19,
    DuplicateExports = 20,
    OfflineModHooked = 21,
    MissingApiVersion = 22,
    UnsupportedApiVersion = 23,
};

std::string mod_open_error_to_string(ModOpenError error);
std::string mod_load_error_to_string(ModLoadError error);
std::string code_mod_load_error_to_string(CodeModLoadError error);

struct ModOpenErrorDetails {
    std::filesystem::path mod_path;  // for a mod held in memory, its name
    ModOpenError error = ModOpenError::Good;
    std::string error_param;
};

struct ModLoadErrorDetails {
    std::string mod_id;  // the game's mod game id for InvalidGame, empty for hook regeneration
    ModLoadError error = ModLoadError::Good;
    std::string error_param;  // often empty
};

}  // namespace runtime::mods
