#pragma once
// The player's cheat settings (`cheats.cfg` and its ".values" file), the store that holds them
// for the run, and the exchange of cheat state with guest memory.
#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

namespace velkor::options {

inline constexpr int kNativeCheatCount = 21;
inline constexpr std::uint16_t kUnknownCheatValue = 0xFFFF;

using NativeCheatValues = std::array<std::uint16_t, kNativeCheatCount>;

struct CheatSettings {
    bool menu = false;
    std::array<bool, kNativeCheatCount> selected{};
    NativeCheatValues values = filled_unknown();

    static NativeCheatValues filled_unknown() {
        NativeCheatValues v;
        v.fill(kUnknownCheatValue);
        return v;
    }
};

// One cheat of the game's cheat menu as the port shows and writes it.
struct NativeCheat {
    const char* name;
    bool disable_label;      // shown as "Disable " + name (the cheat switches something off)
    const char* value_text;  // shown while the game's own value is not known; null for none
    std::uint8_t game_id;
    std::uint32_t guest_byte;  // 0 for the cheats that have none
    std::uint16_t off;
    std::uint16_t on;
};
extern const std::array<NativeCheat, kNativeCheatCount> native_cheats;

// The first line of the ".values" file: the flags the values were recorded with.
std::string native_values_header(const CheatSettings& settings);

class CheatStore {
public:
    explicit CheatStore(std::filesystem::path path) : path_(std::move(path)) {}
    CheatStore(std::filesystem::path path, const CheatSettings& loaded) : path_(std::move(path)), settings_(loaded) {}

    CheatSettings snapshot() const {
        std::lock_guard lock(mutex_);
        return settings_;
    }
    // The settings and their revision, taken together.
    std::pair<CheatSettings, std::uint64_t> snapshot_with_revision() const {
        std::lock_guard lock(mutex_);
        return {settings_, revision_};
    }
    // The caller holds the mutex.
    std::uint64_t revision() const { return revision_; }
    const CheatSettings& snapshot_locked() const { return settings_; }
    std::mutex& mutex() const { return mutex_; }
    const std::filesystem::path& path() const { return path_; }

    // Taken by a successful save; the caller holds the mutex.
    void commit(const CheatSettings& settings) {
        settings_ = settings;
        ++revision_;
        refused_because_.reset();
    }

    // A settings file that was refused at start-up is kept as it was; the store runs on the
    // defaults and the first save moves the file aside. The caller holds the mutex.
    const std::optional<std::string>& refused_because() const { return refused_because_; }
    void keep_refused_file(std::string reason) { refused_because_ = std::move(reason); }

private:
    std::filesystem::path path_;
    mutable std::mutex mutex_;
    CheatSettings settings_;
    std::uint64_t revision_ = 1;
    std::optional<std::string> refused_because_;
};

// The store of this run (none before start-up loads it).
CheatStore* current_cheat_store();
void set_current_cheat_store(std::unique_ptr<CheatStore> store);

// Builds the store from the settings file at `path`. Throws std::runtime_error with the
// sentence for a file that is refused.
std::unique_ptr<CheatStore> load_cheat_settings(const std::filesystem::path& path);
// The same, but a refused file gives a store on the defaults that keeps the file (see above).
std::unique_ptr<CheatStore> load_cheat_settings_or_defaults(const std::filesystem::path& path);

// Writes both files; the caller holds the store mutex. False with `error` on failure.
bool save_cheat_settings(CheatStore& store, const CheatSettings& settings, std::string& error);

// What the apply routine remembers between calls.
struct CheatApplyState {
    std::uint64_t last_revision = 0;
    bool last_menu = false;
};
CheatApplyState& cheat_apply_state();

void apply_cheat_settings(std::uint8_t* rdram, bool force);
NativeCheatValues read_native_cheat_values(const std::uint8_t* rdram);
bool merge_native_cheat_values(CheatSettings& settings, const NativeCheatValues& before,
                               const NativeCheatValues& after);

}  // namespace velkor::options
