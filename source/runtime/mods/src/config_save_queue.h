#pragma once
// The work of the mod-config saving thread: what other threads ask it to write. Private to the
// registry's sources.
#include <concurrentqueue/blockingconcurrentqueue.h>

#include <string>

#include "runtime/mods/mod_registry.h"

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

struct ModRegistry::SavingQueue {
    moodycamel::BlockingConcurrentQueue<QueueItem> items;
};

}  // namespace runtime::mods
