#pragma once
// A blocking queue that any thread may add to and one thread takes from, in the order the items
// were added, whatever thread added each. The concurrent queue underneath keeps order only among
// the items of one producer, and every host thread that adds without a token of its own is a
// producer of its own: a consumer that finds items from two threads may take the later one
// first. Here every item goes in through one producer, under a mutex.
#include <concurrentqueue/blockingconcurrentqueue.h>

#include <cstddef>
#include <mutex>

namespace runtime {

template <typename T>
class OrderedQueue {
public:
    OrderedQueue() = default;
    // Room for `capacity` items made at once, so that adding them allocates nothing.
    explicit OrderedQueue(std::size_t capacity) : items_(capacity) {}
    OrderedQueue(const OrderedQueue&) = delete;
    OrderedQueue& operator=(const OrderedQueue&) = delete;

    void enqueue(const T& item) {
        std::lock_guard lock(order_);
        items_.enqueue(producer_, item);
    }
    bool try_dequeue(T& item) { return items_.try_dequeue(item); }
    void wait_dequeue(T& item) { items_.wait_dequeue(item); }
    // The timeout in microseconds, or as a duration.
    template <typename Timeout>
    bool wait_dequeue_timed(T& item, const Timeout& timeout) {
        return items_.wait_dequeue_timed(item, timeout);
    }
    std::size_t size_approx() const { return items_.size_approx(); }

private:
    moodycamel::BlockingConcurrentQueue<T> items_;
    std::mutex order_;
    moodycamel::ProducerToken producer_{items_};
};

}  // namespace runtime
