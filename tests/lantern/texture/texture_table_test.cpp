// The texture table and the texture pool, against small reference models driven by tables of
// operations: LRU eviction by frame of last use, index reuse, replacement assignment and the
// pool's reference counts, released list and limit.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>

#include "lantern/src/texture/texture_table.h"

namespace Lantern {
namespace {

// Only the dimensions are filled in; the table's bookkeeping is tested without a device or any GPU
// resource.
std::unique_ptr<Texture> cachedTexture(std::uint32_t width = 32, std::uint32_t height = 16) {
    auto texture = std::make_unique<Texture>();
    texture->width = width;
    texture->height = height;
    return texture;
}

// Gathers what findTexture returns through its reference parameters, so that a test can compare
// one lookup field by field.
struct Lookup {
    bool found = false;
    std::uint32_t index = 0;
    std::array<float, 2> scale{};
    // Width, height and mip count, all as floats.
    std::array<float, 3> size{};
    bool replaced = false;
    bool hasMipmaps = false;
    bool halfShift = false;
};

// A lookup is not a pure read: a hit counts as a use in the given frame and so puts off the
// texture's eviction.
Lookup find(TextureTable& table, std::uint64_t hash, std::uint64_t frame) {
    Lookup lookup;
    lookup.found = table.findTexture(hash, frame, lookup.index, lookup.scale, lookup.size, lookup.replaced,
                                     lookup.hasMipmaps, lookup.halfShift);
    return lookup;
}

// Checks that the returned flag agrees with the list of hashes, then hands the hashes back as a
// set, so the order in which the table evicts is not compared.
std::set<std::uint64_t> evict(TextureTable& table, std::uint64_t frame) {
    std::vector<std::uint64_t> hashes;
    const bool any = table.evict(frame, hashes);
    EXPECT_EQ(any, !hashes.empty());
    return {hashes.begin(), hashes.end()};
}

// --- Eviction against a model ----------------------------------------------------------------

// What eviction should do when frames only move forward: a texture goes once it has not been
// used for as long as it had been in use, clamped to 8..128 frames.
class EvictionModel {
public:
    // Adding a hash again overwrites its entry, while the table gives the second texture an index
    // of its own. Step lists for runAgainstModel therefore must not add a hash that is still live.
    void add(std::uint64_t hash, std::uint64_t frame) { live_[hash] = {frame, frame}; }
    bool find(std::uint64_t hash, std::uint64_t frame) {
        auto found = live_.find(hash);
        if (found == live_.end()) return false;
        // Only the last use moves. The creation frame stays, so each later use lengthens the
        // lifetime and with it the time the texture may sit unused, up to the cap.
        found->second.lastUse = frame;
        return true;
    }
    std::set<std::uint64_t> evict(std::uint64_t frame) {
        std::set<std::uint64_t> evicted;
        for (auto entry = live_.begin(); entry != live_.end();) {
            // Created at 0 and last used at 300 gives 300, clamped to 128, so the entry goes at
            // frame 428. Created and last used at 100 gives 0, raised to 8, so it goes at 108.
            const std::uint64_t threshold =
                std::clamp<std::uint64_t>(entry->second.lastUse - entry->second.creation, 8, 128);
            // Both values are unsigned: a frame earlier than the last use would wrap to a huge age
            // and evict the entry at once.
            if (frame - entry->second.lastUse >= threshold) {
                evicted.insert(entry->first);
                entry = live_.erase(entry);
            } else {
                ++entry;
            }
        }
        return evicted;
    }

private:
    struct Entry {
        std::uint64_t creation, lastUse;
    };
    std::map<std::uint64_t, Entry> live_;
};

enum class Op { Add, Find, Evict };
// The hash is ignored for Evict, which works on the whole table; such steps carry 0.
struct Step {
    Op op;
    std::uint64_t hash;
    std::uint64_t frame;
};

// Feeds every step to the table and to the model and compares their answers. The assertions are
// fatal because once the two have drifted apart, later differences say nothing new.
void runAgainstModel(const std::vector<Step>& steps) {
    TextureTable table;
    EvictionModel model;
    for (std::size_t i = 0; i < steps.size(); i++) {
        const Step& step = steps[i];
        switch (step.op) {
            case Op::Add:
                table.addTexture(step.hash, step.frame, cachedTexture());
                model.add(step.hash, step.frame);
                break;
            case Op::Find:
                // Both calls also record the use, so they have to be made on both sides for every
                // Find step, including those that miss.
                ASSERT_EQ(find(table, step.hash, step.frame).found, model.find(step.hash, step.frame)) << "step " << i;
                break;
            case Op::Evict:
                ASSERT_EQ(evict(table, step.frame), model.evict(step.frame)) << "step " << i;
                break;
        }
        // Each index is either mapped by a hash or on the free list. The sum holds only while no
        // live hash is added twice, since two indices would then share one map entry.
        ASSERT_EQ(table.hashMap.size() + table.freeIndices.size(), table.indexCount()) << "step " << i;
    }
}

// Hash 1 is found at 107, which moves its last use: its lifetime of 7 is raised to 8, so it
// survives 114 and goes at 115. Hash 3 has an age of 0 when evicting at 1000, and is still well
// within its 128 frames when hash 4 goes at 1040.
TEST(TextureTable, EvictsByAgeAndLifetimeAsTheModelDoes) {
    runAgainstModel({
        // Used once at 100: gone at 108, not at 107.
        {Op::Add, 1, 100},
        {Op::Evict, 0, 107},
        {Op::Find, 1, 107},
        {Op::Evict, 0, 114},
        {Op::Evict, 0, 115},
        // Used from 0 to 300: survives 127 frames past its last use, gone at 428.
        {Op::Add, 2, 0},
        {Op::Find, 2, 300},
        {Op::Evict, 0, 427},
        {Op::Evict, 0, 428},
        {Op::Find, 2, 428},
        // Used in the current frame: never evicted.
        {Op::Add, 3, 500},
        {Op::Find, 3, 1000},
        {Op::Evict, 0, 1000},
        {Op::Find, 3, 1000},
        // A lifetime of 20 frames keeps it 20 frames.
        {Op::Add, 4, 1000},
        {Op::Find, 4, 1020},
        {Op::Evict, 0, 1039},
        {Op::Evict, 0, 1040},
    });
}

TEST(TextureTable, AgreesWithTheModelOverARandomRunOfOperations) {
    // The fixed seed gives the same sequence on every run, so a reported step number can be
    // reproduced.
    std::mt19937 random(19);
    std::vector<Step> steps;
    std::uint64_t frame = 1;
    for (int i = 0; i < 4000; i++) {
        // Out of ten, three choices add, five look up and two evict.
        const int choice = int(random() % 10);
        const std::uint64_t hash = 1 + random() % 40;
        if (choice < 3) {
            // The step number makes each added hash unique: 12 at step 5 becomes 5012. This keeps
            // the index count in runAgainstModel valid.
            steps.push_back({Op::Add, hash + 1000 * std::uint64_t(i), frame});
        } else if (choice < 8) {
            // Picks an earlier step's range of hashes, so it hits only if that step added this
            // very hash and it is still live. The max avoids a modulo by zero at step 0.
            steps.push_back({Op::Find, hash + 1000 * (random() % std::max(1, i)), frame});
        } else {
            steps.push_back({Op::Evict, 0, frame});
            // Time advances by 0 to 11 frames, and only after an eviction, so several evictions
            // can fall in one frame.
            frame += random() % 12;
        }
    }
    runAgainstModel(steps);
}

TEST(TextureTable, ReusesTheLastFreedIndexWithAHigherVersion) {
    TextureTable table;
    for (std::uint64_t hash = 1; hash <= 6; hash++) table.addTexture(hash, 0, cachedTexture());
    // Hashes 1 to 6 hold indices 0 to 5. Using the first five at frame 50 leaves hash 6 as the
    // only one old enough to go, which frees index 5.
    for (std::uint64_t hash = 1; hash <= 5; hash++) find(table, hash, 50);
    const std::uint32_t versionBefore = table.versions[5];
    EXPECT_EQ(evict(table, 50), (std::set<std::uint64_t>{6}));
    EXPECT_EQ(table.versions[5], versionBefore) << "eviction does not change the version";
    const Lookup gone = find(table, 6, 50);
    EXPECT_FALSE(gone.found);
    EXPECT_EQ(gone.index, 0u);
    table.addTexture(7, 50, cachedTexture());
    EXPECT_EQ(find(table, 7, 50).index, 5u);
    // The version rises when the index is filled again, which is how a new texture at index 5 can
    // be told from the old one.
    EXPECT_EQ(table.versions[5], versionBefore + 1);
    // The evicted texture is handed to the deletion list instead of being destroyed on the spot.
    EXPECT_EQ(table.texturesToDelete.size(), 1u);
}

TEST(TextureTable, EvictingAnOlderIndexOfARequeuedHashKeepsTheNewerMapping) {
    TextureTable table;
    table.addTexture(9, 0, cachedTexture());  // the warm-up's upload, say
    table.addTexture(9, 200, cachedTexture());
    const Lookup newer = find(table, 9, 200);
    ASSERT_TRUE(newer.found);
    EXPECT_EQ(newer.index, 1u);
    // Index 0 has gone unused for 200 frames and goes; index 1 was made in this frame and stays.
    // The hash is reported as evicted although it can still be found through index 1.
    EXPECT_EQ(evict(table, 200), (std::set<std::uint64_t>{9}));
    const Lookup after = find(table, 9, 200);
    EXPECT_TRUE(after.found) << "the newer index still holds the hash";
    EXPECT_EQ(after.index, 1u);
}

// --- Replacements and the pool -------------------------------------------------------------

std::unique_ptr<Texture> replacementTexture(std::uint32_t width, std::uint32_t height, std::uint64_t memorySize,
                                            std::uint32_t mipmaps = 1) {
    auto texture = std::make_unique<Texture>();
    texture->width = width;
    texture->height = height;
    // The size is stated by the test and not derived from the dimensions, so the pool's byte
    // counts can be checked with round numbers.
    texture->memorySize = memorySize;
    texture->mipmaps = mipmaps;
    return texture;
}

TEST(TextureTable, AReplacementReportsItsScaleSizeAndShiftWhileReplacementsAreOn) {
    TextureTable table;
    table.addTexture(1, 0, cachedTexture(32, 16));
    ReplacementMap& map = table.replacementMap;
    map.addLoadedTexture(replacementTexture(128, 32, 100, 3), 0, "a.dds", true);
    // The map keeps ownership; the table is given a plain pointer.
    Texture* replacement = map.getLoadedTexture(0, "a.dds");
    table.setReplacement(1, replacement, true, true);
    table.setReplacement(1, replacement, false, true);
    EXPECT_EQ(map.loadedTextures.begin()->second.referenceCount, 1u) << "the same replacement twice counts once";
    EXPECT_EQ(map.usedBytes, 100u);

    Lookup lookup = find(table, 1, 0);
    EXPECT_TRUE(lookup.replaced);
    // The scale is replacement size over original size: 128 / 32 = 4 across and 32 / 16 = 2 down.
    EXPECT_EQ(lookup.scale, (std::array<float, 2>{4.0f, 2.0f}));
    EXPECT_EQ(lookup.size, (std::array<float, 3>{128.0f, 32.0f, 3.0f}));
    EXPECT_TRUE(lookup.hasMipmaps);
    EXPECT_FALSE(lookup.halfShift) << "the second assignment set the shift";

    // The assignment stays in place, but lookups now report the cached texture's own size, a scale
    // of 1 and one mip level.
    table.replacementsEnabled = false;
    lookup = find(table, 1, 0);
    EXPECT_FALSE(lookup.replaced);
    EXPECT_EQ(lookup.scale, (std::array<float, 2>{1.0f, 1.0f}));
    EXPECT_EQ(lookup.size, (std::array<float, 3>{32.0f, 16.0f, 1.0f}));
}

// The pool as a model: loaded textures with sizes and reference counts, a released list with
// the most recently released first, and eviction from its back while over the limit.
class PoolModel {
public:
    // A freshly loaded texture has no references, so it starts on the released list and can be
    // evicted before anything has used it.
    void load(const std::string& path, std::uint64_t size) {
        sizes_[path] = size;
        references_[path] = 0;
        released_.push_front(path);
        cached_ += size;
    }
    void reference(const std::string& path) {
        // Only the step from 0 to 1 takes the texture off the released list and counts its bytes
        // as used. The path must be loaded, otherwise the search finds nothing to erase.
        if (references_[path]++ == 0) {
            released_.erase(std::find(released_.begin(), released_.end(), path));
            used_ += sizes_[path];
        }
    }
    void release(const std::string& path) {
        // Needs a count above zero, since an unsigned 0 would wrap. Bytes stop counting as used
        // here but stay in the cached total until eviction.
        if (--references_[path] == 0) {
            released_.push_front(path);
            used_ -= sizes_[path];
        }
    }
    std::set<std::string> evictOver(std::uint64_t limit) {
        std::set<std::string> evicted;
        // Referenced textures are not on the list, so the cached total may stay above the limit
        // once the list is empty.
        while (cached_ > limit && !released_.empty()) {
            const std::string path = released_.back();
            released_.pop_back();
            cached_ -= sizes_[path];
            sizes_.erase(path);
            references_.erase(path);
            evicted.insert(path);
        }
        return evicted;
    }
    bool loaded(const std::string& path) const { return sizes_.count(path) != 0; }
    std::uint64_t used() const { return used_; }
    std::uint64_t cached() const { return cached_; }

private:
    std::map<std::string, std::uint64_t> sizes_;
    std::map<std::string, std::uint32_t> references_;
    std::deque<std::string> released_;
    std::uint64_t used_ = 0;
    std::uint64_t cached_ = 0;
};

// With a and b assigned, the limit of 150 evicts only c and leaves 200 bytes cached. Assigning d
// to hash 1 releases a, which the limit of 0 then removes. Frame 8 releases d and b, and both go
// in the same row. Later e is evicted as soon as it is loaded, and loading g brings the total to
// 100 against a limit of 60, so f, released earlier, goes.
TEST(TexturePool, EvictsTheLeastRecentlyReleasedTexturesBeyondTheLimitAsTheModelDoes) {
    struct Row {
        enum Kind { Load, Assign, EvictIndex, Limit } kind;
        std::string path;     // Load, Assign
        std::uint64_t value;  // Load: size; Assign: hash; EvictIndex: frame; Limit: bytes
    };
    // Hashes 1..4 are table entries made at frame 0 and never used since; an evict at frame 8
    // drops them all, releasing their replacements.
    const std::vector<Row> rows = {
        {Row::Limit, "", 1000}, {Row::Load, "a", 100},  {Row::Load, "b", 100}, {Row::Load, "c", 100},
        {Row::Assign, "a", 1},  {Row::Assign, "b", 2},  {Row::Limit, "", 150}, {Row::Limit, "", 1000},
        {Row::Load, "d", 100},  {Row::Assign, "d", 1},  {Row::Limit, "", 0},   {Row::EvictIndex, "", 8},
        {Row::Load, "e", 50},   {Row::Limit, "", 1000}, {Row::Load, "f", 50},  {Row::Limit, "", 60},
        {Row::Load, "g", 50},
    };
    TextureTable table;
    ReplacementMap& map = table.replacementMap;
    PoolModel model;
    std::uint64_t limit = 0;
    for (std::uint64_t hash = 1; hash <= 4; hash++) table.addTexture(hash, 0, cachedTexture());
    for (std::size_t i = 0; i < rows.size(); i++) {
        const Row& row = rows[i];
        switch (row.kind) {
            case Row::Load:
                map.addLoadedTexture(replacementTexture(64, 64, row.value), 0, row.path, true);
                model.load(row.path, row.value);
                break;
            case Row::Assign: {
                // Read before setReplacement overwrites it. It is null when the hash had no
                // replacement; then no loaded entry matches and nothing is released in the model.
                Texture* previous = table.replacements[table.hashMap.at(row.value)];
                table.setReplacement(row.value, map.getLoadedTexture(0, row.path), false, true);
                for (const auto& [key, entry] : map.loadedTextures) {
                    if (entry.texture.get() == previous) model.release(entry.path);
                }
                model.reference(row.path);
                break;
            }
            case Row::EvictIndex: {
                std::vector<std::string> assigned;
                // The assignments are noted before the eviction, which removes the hashes from the
                // table. The lookups with at() need all four hashes present, so the rows can hold
                // only one EvictIndex.
                for (std::uint64_t hash = 1; hash <= 4; hash++) {
                    Texture* texture = table.replacements[table.hashMap.at(hash)];
                    for (const auto& [key, entry] : map.loadedTextures) {
                        if (entry.texture.get() == texture) assigned.push_back(entry.path);
                    }
                }
                evict(table, row.value);
                for (const std::string& path : assigned) model.release(path);
                break;
            }
            case Row::Limit:
                limit = row.value;
                map.poolLimit = limit;
                break;
        }
        // Runs after every row, so a load that exceeds the limit or a release under a low limit
        // shows its effect in that same row.
        map.evictOverLimit(table.texturesToDelete);
        const std::set<std::string> evicted = model.evictOver(limit);
        for (const std::string& path : evicted) {
            EXPECT_EQ(map.getLoadedTexture(0, path), nullptr) << "row " << i << " " << path;
        }
        // Checks every path in both directions, so a texture the pool drops but the model keeps is
        // noticed too.
        for (const char* path : {"a", "b", "c", "d", "e", "f", "g"}) {
            EXPECT_EQ(map.getLoadedTexture(0, path) != nullptr, model.loaded(path)) << "row " << i << " " << path;
        }
        EXPECT_EQ(map.usedBytes, model.used()) << "row " << i;
        EXPECT_EQ(map.cachedBytes, model.cached()) << "row " << i;
    }
}

TEST(TexturePool, PreloadedAndLowMipTexturesAreNeverEvictedAndClearingEmptiesEverything) {
    TextureTable table;
    ReplacementMap& map = table.replacementMap;
    map.poolLimit = 0;
    map.requestedPaths.assign(1, {"streamed.png", "kept.png"});
    // The last argument marks whether the texture takes part in eviction. With false its bytes are
    // not counted by the call, so the test adds them to both totals by hand.
    map.addLoadedTexture(replacementTexture(8, 8, 40), 0, "kept.png", false);
    map.usedBytes += 40;
    map.cachedBytes += 40;
    map.addLoadedTexture(replacementTexture(8, 8, 10), 0, "streamed.png", true);
    map.lowMipCache["low.png"].texture = replacementTexture(2, 2, 4);
    map.evictOverLimit(table.texturesToDelete);
    EXPECT_NE(map.getLoadedTexture(0, "kept.png"), nullptr);
    EXPECT_EQ(map.getLoadedTexture(0, "streamed.png"), nullptr);
    EXPECT_EQ(map.requestedPaths[0], (ReplacementPathSet{"kept.png"})) << "an evicted path can be streamed again";
    EXPECT_EQ(map.cachedBytes, 40u);
    // Only streamed.png has gone so far. Clearing adds kept.png and the low mip texture, which
    // makes three.
    EXPECT_EQ(table.texturesToDelete.size(), 1u);

    map.clear(table.texturesToDelete);
    EXPECT_EQ(table.texturesToDelete.size(), 3u);
    EXPECT_EQ(map.usedBytes, 0u);
    EXPECT_EQ(map.cachedBytes, 0u);
    EXPECT_EQ(map.poolLimit, 0u);
    EXPECT_TRUE(map.lowMipCache.empty());
}

TEST(TexturePool, PruningKeepsEntriesWithAPathOrAFileFoundByName) {
    ReplacementMap map;
    map.database.textures = {
        {"a", {"0000000000000001", ""}, ReplacementOperation::Auto, ReplacementShift::Auto},
        {"", {"0000000000000002", ""}, ReplacementOperation::Auto, ReplacementShift::Auto},
        {"", {"0000000000000003", ""}, ReplacementOperation::Auto, ReplacementShift::Auto},
    };
    map.database.buildHashMap();
    map.layerMaps.resize(1);
    // The key 2 is the numeric value of the second entry's hash, so that entry is kept for its
    // file although its path is empty. The third has neither a path nor a file and is pruned.
    map.layerMaps[0][2] = {0, 2, "ui/0000000000000002.png"};
    map.pruneDatabase();
    ASSERT_EQ(map.database.textures.size(), 2u);
    EXPECT_EQ(map.database.textures[1].hashes.lantern, "0000000000000002");
    // The index by hash has to follow the pruning, or it would still lead to an entry that is
    // gone.
    EXPECT_EQ(map.database.hashIndex.count(3), 0u);
}

}  // namespace
}  // namespace Lantern
