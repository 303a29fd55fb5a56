#pragma once
// Objects that belong to one host thread: made on the thread's first use and destroyed when the
// thread ends. A thread_local object whose type has a destructor is not safe with every
// toolchain this project builds with (MinGW-w64's GCC frees a thread's storage before it runs
// such destructors), so these objects are reached through a pointer, which has none, and are
// destroyed by a thread-exit hook of the operating system's threads instead.
#include <new>

namespace platform {

// Calls release(object) when the calling thread ends, before its thread storage goes. Objects of
// the thread that ends the process are not released: the process's end takes them.
void release_at_thread_exit(void* object, void (*release)(void*));

// A T of the calling thread, for a `thread_local ThreadOwned<T>` definition: constant-initialized
// and trivially destructible, so the thread_local itself has no destructor.
template <typename T>
class ThreadOwned {
public:
    constexpr ThreadOwned() = default;

    T& get() {
        if (object_ == nullptr) {
            object_ = new T();
            release_at_thread_exit(object_, [](void* object) { delete static_cast<T*>(object); });
        }
        return *object_;
    }
    T& operator*() { return get(); }
    T* operator->() { return &get(); }

private:
    T* object_ = nullptr;
};

}  // namespace platform
