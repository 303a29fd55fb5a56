// The mod-config saving thread. Other threads queue requests without waiting; the thread
// gathers them until one second has passed without a new one, then writes the requested option
// files and mods.json in one go, option files first. When the registry ends it, what it had
// gathered is still written: a quick run must not lose the game mode it just chose, unless the
// run gave up the profile (abandon_config_saving). A write that fails is told on standard error,
// one line each.
#include <chrono>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "config_save_queue.h"
#include "runtime/mods/mods_json.h"

namespace runtime::mods {

namespace {

constexpr std::chrono::seconds kGatheringTime{1};
// How often the thread looks at the clock while it gathers (a test's clock moves by itself).
constexpr std::chrono::milliseconds kClockPoll{10};

std::chrono::steady_clock::time_point steady_now() { return std::chrono::steady_clock::now(); }

// A save that failed leaves the previous file and its backup; the player is told once, since
// nothing retries it before the next change.
void report_failed_save(const std::string& what, const std::string& error) {
    std::fprintf(stderr, "Failed to save %s; the file on the disk is unchanged. %s\n", what.c_str(), error.c_str());
}

}  // namespace

ModRegistry::ModRegistry() : save_clock_(steady_now), config_save_queue_(std::make_unique<SavingQueue>()) {
    content_types_.push_back({"mod_syms.bin", false, on_code_content_enabled, nullptr});
    code_content_type_ = 0;
    content_types_.push_back({"patch.bps", false, nullptr, nullptr});
    rom_patch_content_type_ = 1;
    register_container_type("nrm", {}, true);
    config_save_thread_ = std::thread([this] { saving_thread_body(); });
}

ModRegistry::~ModRegistry() { stop_config_saving(); }

void ModRegistry::stop_config_saving() {
    if (!config_save_thread_.joinable()) return;
    push_queue_item({QueueItem::Tag::End, {}});
    config_save_thread_.join();
}

void ModRegistry::abandon_config_saving() {
    std::lock_guard lock(config_write_mutex_);
    config_saving_abandoned_ = true;
}

void ModRegistry::push_queue_item(const QueueItem& item) { config_save_queue_->items.enqueue(item); }

void ModRegistry::set_config_save_clock(ConfigSaveClock clock) {
    save_clock_.store(clock != nullptr ? clock : steady_now);
}

void ModRegistry::queue_mod_config_save(const std::string& mod_id) {
    push_queue_item({QueueItem::Tag::SaveMod, mod_id});
}

void ModRegistry::set_latest_game_mode(const std::string& game_mode) {
    {
        std::lock_guard lock(registry_mutex_);
        latest_game_mode_ = game_mode;
    }
    push_queue_item({QueueItem::Tag::SetLatestGamemode, {}});
}

std::string ModRegistry::latest_game_mode() const {
    std::lock_guard lock(registry_mutex_);
    return latest_game_mode_;
}

void ModRegistry::saving_thread_body() {
    std::set<std::string> pending_mod_ids;
    bool save_mods_json = false;
    // Takes one item into the gathered work; false for the end item.
    auto take = [&](const QueueItem& item) {
        switch (item.tag) {
            case QueueItem::Tag::SaveMod:
                pending_mod_ids.insert(item.mod_id);
                return true;
            case QueueItem::Tag::Save:
            case QueueItem::Tag::SetLatestGamemode:
                save_mods_json = true;
                return true;
            case QueueItem::Tag::End:
                return false;
        }
        return true;
    };
    for (;;) {
        QueueItem item;
        config_save_queue_->items.wait_dequeue(item);
        bool running = take(item);
        auto deadline = save_clock_.load()() + kGatheringTime;
        while (running) {
            if (config_save_queue_->items.wait_dequeue_timed(item, kClockPoll)) {
                running = take(item);
                deadline = save_clock_.load()() + kGatheringTime;
            } else if (save_clock_.load()() >= deadline) {
                // A request queued while the clock was read still gets its full second.
                if (!config_save_queue_->items.try_dequeue(item)) break;
                running = take(item);
                deadline = save_clock_.load()() + kGatheringTime;
            }
        }
        flush_config_saves(pending_mod_ids, save_mods_json);
        if (!running) return;
    }
}

void ModRegistry::flush_config_saves(std::set<std::string>& pending_mod_ids, bool& save_mods_json) {
    std::lock_guard write_lock(config_write_mutex_);
    if (config_saving_abandoned_) {
        pending_mod_ids.clear();
        save_mods_json = false;
        return;
    }
    if (!pending_mod_ids.empty()) {
        std::vector<std::pair<std::filesystem::path, nlohmann::json>> files;
        {
            std::lock_guard registry_lock(registry_mutex_);
            for (const std::string& id : pending_mod_ids) {
                auto found = opened_mod_index_by_id_.find(id);
                if (found == opened_mod_index_by_id_.end()) continue;
                std::lock_guard config_lock(config_mutex_);
                const runtime::config::Config& config = opened_mods_[found->second].config;
                files.emplace_back(config_folder_ / config.file_name(), config.build_config_json());
            }
        }
        for (const auto& [path, object] : files) {
            std::string error;
            if (!runtime::config::write_config_file(path, object, &error)) {
                report_failed_save("the options of mod " + object.value("mod_id", std::string()), error);
            }
        }
        pending_mod_ids.clear();
    }
    if (save_mods_json) {
        std::set<std::string> enabled;
        std::vector<std::string> order;
        std::string game_mode;
        std::filesystem::path path;
        {
            std::lock_guard lock(registry_mutex_);
            for (std::size_t index : mod_order_) order.push_back(opened_mods_[index].manifest.mod_id);
            order = absent_mod_records_.order_with(order);
            enabled = absent_mod_records_.enabled_with(enabled_mods_);
            game_mode = latest_game_mode_;
            path = mods_json_path_;
        }
        std::string error;
        if (!path.empty() && !write_mods_json(path, game_mode, enabled, order, &error)) {
            report_failed_save("the mod list (mods.json)", error);
        }
        mods_json_writes_.fetch_add(1);
        save_mods_json = false;
    }
}

}  // namespace runtime::mods
