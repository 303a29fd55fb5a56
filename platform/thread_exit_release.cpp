// Releasing a thread's own objects when it ends, through one POSIX thread key (MinGW-w64's -posix
// runtime has the same threads): the key's value is the thread's list of objects, and the key's
// destructor, which the threads library runs as the thread ends, releases them newest first, so
// that an object made while another was in use goes before it.
#include <pthread.h>

#include <cstdlib>

#include "platform/thread_owned.h"

namespace platform {

namespace {

struct Owned {
    void* object;
    void (*release)(void*);
    Owned* older;
};

void release_all(void* newest) {
    for (auto* owned = static_cast<Owned*>(newest); owned != nullptr;) {
        Owned* older = owned->older;
        owned->release(owned->object);
        delete owned;
        owned = older;
    }
}

pthread_key_t owned_objects_key() {
    static const pthread_key_t key = [] {
        pthread_key_t made{};
        if (pthread_key_create(&made, release_all) != 0) std::abort();
        return made;
    }();
    return key;
}

}  // namespace

void release_at_thread_exit(void* object, void (*release)(void*)) {
    const pthread_key_t key = owned_objects_key();
    auto* newest = new Owned{object, release, static_cast<Owned*>(pthread_getspecific(key))};
    pthread_setspecific(key, newest);
}

}  // namespace platform
