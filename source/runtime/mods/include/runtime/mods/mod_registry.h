#pragma once
// The mod registry: every mod the game program knows of. It finds mods in the mods folder,
// reads their manifests and options, keeps their order and enabled state in mods.json, answers
// queries about them, and, for a game registered with a mod game id, loads the enabled mods'
// code into the running program. One registry serves the process; it is built on first use.
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "runtime/base/game_registration.h"
#include "runtime/base/version.h"
#include "runtime/mods/mod_code_handle.h"
#include "runtime/mods/mod_config.h"
#include "runtime/mods/mod_errors.h"
#include "runtime/mods/mod_manifest.h"
#include "runtime/mods/mods_json.h"
#include "runtime/mods/patch_sections.h"
#include "runtime/recompiler/live_generator.h"
#include "runtime/recompiler/recompiler_context.h"

namespace runtime::mods {

class ModRegistry;
struct OpenedMod;

using ModContentTypeId = std::size_t;

// A kind of content a mod may hold, marked by one file at the mod's root.
struct ModContentType {
    std::string content_filename;
    bool allow_runtime_toggle = false;
    void (*on_enabled)(ModRegistry& registry, OpenedMod& mod) = nullptr;
    void (*on_disabled)(ModRegistry& registry, OpenedMod& mod) = nullptr;
};

// A kind of mod file accepted from the mods folder, by its extension.
struct ModContainerType {
    std::vector<ModContentTypeId> supported_content_types;  // empty: every content type
    bool requires_manifest = true;
};

struct ModDetails {
    std::string mod_id;
    std::string display_name;
    std::string description;
    std::string short_description;
    Version version;
    std::vector<std::string> authors;
    std::vector<Dependency> dependencies;
    bool runtime_toggleable = false;
    bool enabled_by_default = false;
    bool custom_gamemode = false;
};

enum class DependencyStatus : std::int32_t { Met = 0, NotDeclared = 1, NotLoaded = 2, TooOld = 3 };

struct ImportInfo {
    std::string dependency_id;
    std::string function_name;
};

// One opened mod: its manifest and options, and what loading attaches to it.
struct OpenedMod {
    ModManifest manifest;
    runtime::config::Config config;
    // Libraries are declared before the code that may call into them, so that they go last.
    std::vector<NativeLibraryRecord> loaded_native_libraries;
    std::unique_ptr<ModCodeHandle> code_handle;
    recompiler::RecompilerContext recompiler_context;
    std::vector<std::uint32_t> section_load_addresses;
    std::vector<ModContentTypeId> content_types;
    std::vector<std::uint8_t> thumbnail;
    std::unordered_map<std::string, std::size_t> export_index_by_name;
    std::unordered_map<std::string, RecompiledFunction> native_export_by_name;
    std::unordered_map<std::string, std::size_t> event_index_by_name;
    std::vector<std::size_t> supported_game_indices;
    bool runtime_toggleable = true;

    ModDetails get_details() const;
    // The mod's export of that name (its own code first, then its native libraries); null.
    RecompiledFunction get_export_function(const std::string& name) const;
};

struct HookSlotKey {
    std::uint32_t section_vrom = 0;
    std::uint32_t function_vram = 0;
    bool at_return = false;
    auto operator<=>(const HookSlotKey&) const = default;
};

// A hook that no replacement serves, for regeneration of the hooked game function.
struct UnservedHook {
    std::uint32_t section_vrom;
    std::uint32_t function_vram;
    bool at_return;
    std::size_t slot;
};

// A stub written over the start of a native function, and the bytes it covered.
struct WrittenStub {
    std::array<std::uint8_t, 16> original_bytes{};
    std::string mod_id;  // the replacing mod; empty for hook regeneration
};

// The clock the saving thread measures its one-second gathering on (a test may move its own).
using ConfigSaveClock = std::chrono::steady_clock::time_point (*)();

class ModRegistry {
public:
    ModRegistry();
    ~ModRegistry();
    ModRegistry(const ModRegistry&) = delete;
    ModRegistry& operator=(const ModRegistry&) = delete;

    // Paths (data folder / "mods.json", data folder / "mod_config").
    void set_mods_json_path(const std::filesystem::path& path);
    void set_config_folder(const std::filesystem::path& path);
    std::filesystem::path mods_json_path() const;
    std::filesystem::path config_folder() const;
    std::filesystem::path mods_folder() const;

    void register_game_id(const std::string& game_id);
    bool register_container_type(const std::string& extension, std::vector<ModContentTypeId> content_types,
                                 bool requires_manifest);

    // Discovery and opening.
    std::vector<ModOpenErrorDetails> scan_mod_folder(const std::filesystem::path& folder);
    ModOpenError open_mod_from_path(const std::filesystem::path& path, std::string& error_param,
                                    const std::vector<ModContentTypeId>& content_types, bool requires_manifest);
    ModOpenError open_mod_from_memory(std::span<const std::uint8_t> bytes, std::string& error_param,
                                      const std::vector<ModContentTypeId>& content_types, bool requires_manifest);
    // A zip archive in memory opened after the folder, unless a mod of that id was found there.
    void add_builtin_mod_archive(const std::string& name, std::vector<std::uint8_t> bytes);
    ModLoadError check_mod_versions(OpenedMod& mod, std::string& error_param);

    // Order and enabling.
    void apply_saved_mod_list();
    void set_latest_game_mode(const std::string& game_mode);
    std::string latest_game_mode() const;
    void set_mod_enabled(const std::string& mod_id, bool enabled, bool queue_save);

    // Queries (per-index queries take an opened index).
    std::vector<ModDetails> get_mod_details(const std::string& game_id) const;
    std::optional<ModDetails> get_mod_details_by_id(const std::string& mod_id) const;
    runtime::config::ConfigValue get_config_value(std::size_t mod_index, const std::string& option_id) const;
    std::string get_mod_display_name(std::size_t mod_index) const;
    std::string get_mod_id(std::size_t mod_index) const;
    std::filesystem::path get_mod_path(std::size_t mod_index) const;
    Version get_mod_version(std::size_t mod_index) const;
    ImportInfo get_import_info(std::size_t mod_index, std::size_t import_index) const;
    std::size_t get_mod_order_position(std::size_t mod_index) const;
    DependencyStatus get_dependency_status(std::size_t mod_index, const std::string& dependency_id) const;
    bool is_mod_enabled(const std::string& mod_id) const;
    bool is_mod_auto_enabled(const std::string& mod_id) const;
    bool is_mod_version_withheld(const std::string& mod_id, const Version& version) const;
    std::size_t opened_mod_count() const;
    // The native function a loaded mod exports under `name`; null when it has none.
    RecompiledFunction get_mod_export(const std::string& mod_id, const std::string& name) const;
    // The opened mods in the player's order.
    std::vector<std::string> mod_order_ids() const;

    // Loading the enabled mods of a game into guest memory from `load_address` on.
    std::vector<ModLoadErrorDetails> load_enabled_mods(const GameRegistration& game, const std::string& game_mode_id,
                                                       std::uint8_t* rdram, std::uint32_t load_address,
                                                       std::uint32_t& ram_used);
    // Puts back every function the load patched and forgets the linking.
    void unload_mods();
    bool mods_loaded() const { return loaded_game_index_ != kNoGame; }
    std::size_t event_count() const { return event_count_; }

    // The saving thread's clock, and the writes of mods.json it made (for tests).
    void set_config_save_clock(ConfigSaveClock clock);
    std::uint64_t mods_json_writes() const { return mods_json_writes_.load(); }
    // Queues a write of one mod's option file.
    void queue_mod_config_save(const std::string& mod_id);
    // Writes what the saving thread has gathered and ends it; later requests are not written.
    // Runtime shutdown calls it, so the writes happen however the process then ends.
    void stop_config_saving();
    // Lets a write under way finish and writes nothing after it, not even what was gathered. A
    // run that ends before it used the player's profile calls it before taking away what it put
    // there, so that the saving thread puts nothing back (it may be in the middle of a write).
    void abandon_config_saving();

private:
    friend struct ModLoadingSteps;
    friend void on_code_content_enabled(ModRegistry& registry, OpenedMod& mod);

    static constexpr std::size_t kNoGame = static_cast<std::size_t>(-1);

    struct QueueItem;
    struct SavingQueue;

    ModOpenError load_mod_manifest(ModManifest& manifest, std::string& error_param,
                                   const std::vector<ModContentTypeId>& content_types, bool requires_manifest);
    void add_opened_mod(ModManifest manifest, runtime::config::Config config, std::vector<std::size_t> game_indices,
                        std::vector<ModContentTypeId> content_types, std::vector<std::uint8_t> thumbnail);
    void rebuild_mod_order_index();
    void enable_dependencies_of(const std::string& mod_id, std::set<std::string>& into, bool with_callbacks);
    void run_content_callbacks(OpenedMod& mod, bool enabled);
    void saving_thread_body();
    void flush_config_saves(std::set<std::string>& pending_mod_ids, bool& save_mods_json);
    void push_queue_item(const QueueItem& item);

    std::vector<ModContentType> content_types_;
    std::map<std::string, ModContainerType> container_types_;
    std::map<std::string, std::size_t> game_index_by_id_;
    std::map<std::string, std::vector<std::uint8_t>> builtin_mod_archives_;
    std::vector<OpenedMod> opened_mods_;
    std::unordered_map<std::string, std::size_t> opened_mod_index_by_id_;
    std::unordered_map<std::string, std::size_t> opened_mod_index_by_file_name_;
    std::vector<std::size_t> mod_order_;
    std::vector<std::size_t> mod_order_position_;
    mutable std::mutex registry_mutex_;
    std::set<std::string> ids_opened_this_scan_;
    std::set<std::string> enabled_mods_;
    std::set<std::string> auto_enabled_mods_;
    AbsentModRecords absent_mod_records_;  // what mods.json says of mods this scan did not open
    std::map<std::string, std::optional<Version>> withheld_versions_;
    std::map<void*, WrittenStub> replaced_functions_;
    std::map<void*, WrittenStub> hook_stubs_;
    std::map<std::string, std::size_t> loaded_mods_by_id_;
    std::filesystem::path mods_json_path_;
    std::filesystem::path config_folder_;
    std::filesystem::path mods_folder_;
    mutable std::mutex config_mutex_;
    std::vector<std::size_t> loaded_code_mods_;
    std::unique_ptr<LiveRecompilerCodeHandle> base_hook_code_;
    std::unique_ptr<LiveRecompilerCodeHandle> patch_hook_code_;
    std::map<HookSlotKey, std::size_t> hook_slots_;
    std::vector<bool> processed_hook_slots_;
    std::vector<std::unique_ptr<recompiler::CallTrampoline>> import_thunks_;
    // Guest addresses the load entered mod functions at, with what was there before.
    std::vector<std::pair<std::uint32_t, RecompiledFunction>> registered_functions_;
    std::size_t event_count_ = 0;
    ModContentTypeId code_content_type_ = 0;
    ModContentTypeId rom_patch_content_type_ = 0;
    std::size_t loaded_game_index_ = kNoGame;
    std::string latest_game_mode_;
    std::atomic<ConfigSaveClock> save_clock_;
    std::atomic<std::uint64_t> mods_json_writes_{0};
    std::mutex config_write_mutex_;         // held through each flush of the gathered writes
    bool config_saving_abandoned_ = false;  // guarded by config_write_mutex_
    std::unique_ptr<SavingQueue> config_save_queue_;
    std::thread config_save_thread_;
};

// What a failed load tells the player: "Error loading mods:" and a blank line, then one line per
// failure: the mod's display name (its id when it has no record), the error's text, and the
// parameter in parentheses when there is one.
std::string describe_mod_load_failures(const ModRegistry& registry, const std::vector<ModLoadErrorDetails>& failures);

// The "mod_syms.bin" content's callback: a mod being loaded that carries code joins the code
// mods of the load.
void on_code_content_enabled(ModRegistry& registry, OpenedMod& mod);

// The process's registry, built on first use (never during static initialisation: a thread
// started before the process forks would be missing in the child).
ModRegistry& mod_registry();

// The runtime's mod lock: every call into the registry from outside the mod system holds it.
std::mutex& runtime_mod_lock();

// The runtime's fronts: each takes the mod lock for one registry query.
runtime::config::ConfigValue get_mod_config_value(std::size_t mod_index, const std::string& option_id);
std::string get_mod_display_name(std::size_t mod_index);
std::string get_mod_id(std::size_t mod_index);
ImportInfo get_import_info(std::size_t mod_index, std::size_t import_index);
std::filesystem::path get_mod_path(std::size_t mod_index);
Version get_mod_version(std::size_t mod_index);
DependencyStatus get_dependency_status(std::size_t mod_index, const std::string& dependency_id);
bool is_mod_enabled(const std::string& mod_id);
bool is_mod_auto_enabled(const std::string& mod_id);

}  // namespace runtime::mods
