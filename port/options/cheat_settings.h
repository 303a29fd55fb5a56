#pragma once
// The player's cheat settings (`cheats.cfg` and its ".values" file), the store that holds them
// for the run, and the exchange of cheat state with guest memory.
#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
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

class CheatStore {
public:
    explicit CheatStore(std::filesystem::path path) : path_(std::move(path)) {}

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
    std::mutex& mutex() const { return mutex_; }
    const std::filesystem::path& path() const { return path_; }

    // Taken by a successful save; the caller holds the mutex.
    void commit(const CheatSettings& settings) {
        settings_ = settings;
        ++revision_;
    }

private:
    std::filesystem::path path_;
    mutable std::mutex mutex_;
    CheatSettings settings_;
    std::uint64_t revision_ = 1;
};

// The store of this run (none before start-up loads it).
CheatStore* current_cheat_store();
void set_current_cheat_store(std::unique_ptr<CheatStore> store);

// Builds the store from the settings file at `path`.
std::unique_ptr<CheatStore> load_cheat_settings(const std::filesystem::path& path);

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
