/*
 * Stands in for the inspector's sources with plain public fields: a test fills some before the
 * call and reads others after it. Lookups search a map by hash or id and give an empty optional
 * for an unknown key. Requests to change something are only recorded and never alter what the
 * lookups answer. No disk is read and no dialog opens.
 */
#pragma once
// What the debugger reads besides the workload, answered by the test: a texture cache with one
// folder pack or none, tile copies by id, and dialogs that return a chosen path.
#include "lantern/src/inspector/file_dialog.h"
#include "lantern/src/inspector/inspection_sources.h"

#include <map>
#include <tuple>

namespace test_support {

class FakeTextureInspection final : public Lantern::TextureInspection {
public:
    bool singleDirectory() override { return single; }
    std::uint32_t hashVersion() override { return version; }
    std::filesystem::path packDirectory() override { return pack; }
    std::optional<Lantern::StoredReplacement> storedReplacement(std::uint64_t hash) override {
        const auto found = stored.find(hash);
        if (found == stored.end()) return std::nullopt;
        return found->second;
    }
    // Accepts every request and keeps duplicates in call order. `stored` is untouched, so a later
    // storedReplacement() for this hash still answers as before unless the test adds an entry
    // itself.
    bool addReplacement(std::uint64_t hash, const std::string& relativePath, std::uint32_t shift) override {
        added.emplace_back(hash, relativePath, shift);
        return true;
    }
    // Only the last shift per hash survives; a second call overwrites the first.
    void setReplacementShift(std::uint64_t hash, std::uint32_t shift) override { shifts[hash] = shift; }
    void setReplacementOperation(std::uint64_t hash, std::uint32_t operation) override { operations[hash] = operation; }
    // The second argument is ignored, so one entry answers for every value of it. An entry with no
    // bytes still returns a value, unlike a hash that is absent.
    std::optional<std::vector<std::uint8_t>> tmemBytes(std::uint64_t hash, std::uint64_t) override {
        const auto found = tmem.find(hash);
        if (found == tmem.end()) return std::nullopt;
        return found->second;
    }

    bool single = true;
    std::uint32_t version = 5;
    std::filesystem::path pack = "/packs/one";
    std::map<std::uint64_t, Lantern::StoredReplacement> stored;
    std::map<std::uint64_t, std::vector<std::uint8_t>> tmem;
    std::vector<std::tuple<std::uint64_t, std::string, std::uint32_t>> added;
    std::map<std::uint64_t, std::uint32_t> shifts;
    std::map<std::uint64_t, std::uint32_t> operations;
};

class FakeTileCopies final : public Lantern::TileCopySource {
public:
    std::optional<Lantern::TileCopySummary> findTileCopy(std::uint64_t id) override {
        const auto found = copies.find(id);
        if (found == copies.end()) return std::nullopt;
        return found->second;
    }
    std::map<std::uint64_t, Lantern::TileCopySummary> copies;
};

// Open and save share `chosen` and `asked`, so only the order of the entries or their filters tell
// the two kinds of request apart.
class FakeDialogs final : public Lantern::FileDialogService {
public:
    std::string openFile(const std::vector<Lantern::FileFilter>& filters) override {
        asked.push_back(filters);
        return chosen;
    }
    std::string saveFile(const std::vector<Lantern::FileFilter>& filters) override {
        asked.push_back(filters);
        return chosen;
    }
    std::string chosen;  // empty: cancelled
    std::vector<std::vector<Lantern::FileFilter>> asked;
};

}  // namespace test_support
