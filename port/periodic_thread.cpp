// The port's polling threads (scripted input, the audio pump) wait between steps on a
// condition that only a stop request ends, so stopping never waits out an interval.
#include "port/periodic_thread.h"

#include <condition_variable>
#include <mutex>

namespace velkor {

PeriodicThread::PeriodicThread(std::chrono::milliseconds interval, std::function<void()> step)
    : thread_([interval, step = std::move(step)](std::stop_token stop) {
          std::mutex mutex;
          std::condition_variable_any wake;
          while (!stop.stop_requested()) {
              step();
              std::unique_lock lock(mutex);
              wake.wait_for(lock, stop, interval, [] { return false; });
          }
      }) {}

PeriodicThread::~PeriodicThread() { request_stop_and_join(); }

void PeriodicThread::request_stop_and_join() {
    if (!thread_.joinable()) return;
    thread_.request_stop();
    thread_.join();
}

}  // namespace velkor
