#pragma once
// The work of the mod-config saving thread: what other threads ask it to write. Private to the
// registry's sources.
#include <string>

#include "runtime/mods/mod_registry.h"
#include "runtime/os/ordered_queue.h"

namespace runtime::mods {

struct ModRegistry::QueueItem {
    enum class Tag {
        SaveMod,            // write one mod's option file
        Save,               // write mods.json
        End,                // end the thread
        SetLatestGamemode,  // write mods.json (the game mode is in the registry)
    };
    Tag tag = Tag::Save;
    std::string mod_id;
};

// In the order queued, whatever thread queued each: the end item, queued at exit, must not be
// taken before a save another thread asked for just before it.
struct ModRegistry::SavingQueue {
    runtime::OrderedQueue<QueueItem> items;
};

}  // namespace runtime::mods
