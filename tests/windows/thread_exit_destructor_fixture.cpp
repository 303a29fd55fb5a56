// What the thread_local destructor check must find: a thread_local object whose type has a
// destructor. Compiled for the check's own test, never linked.
#include <vector>

std::vector<int>& fixture_scratch_of_thread() {
    thread_local std::vector<int> scratch;
    return scratch;
}
