// The queue of tasks for the main thread. Tasks are taken out under the mutex and run outside
// it, so a task may post another one (it runs on the next call).
#include "port/options/main_thread_tasks.h"

#include <mutex>
#include <vector>

namespace velkor::options {

namespace {

std::mutex g_mutex;
std::vector<std::function<void()>> g_tasks;

}  // namespace

void post_to_main_thread(std::function<void()> task) {
    std::lock_guard lock(g_mutex);
    g_tasks.push_back(std::move(task));
}

void run_main_thread_tasks() {
    std::vector<std::function<void()>> tasks;
    {
        std::lock_guard lock(g_mutex);
        tasks.swap(g_tasks);
    }
    for (const std::function<void()>& task : tasks) task();
}

}  // namespace velkor::options
