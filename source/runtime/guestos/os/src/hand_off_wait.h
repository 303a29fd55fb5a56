#pragma once
// How a parked guest thread waits for the release that hands it the processor.
// The semaphore header relies on the queue header's definitions.
#include <concurrentqueue/concurrentqueue.h>
#include <concurrentqueue/lightweightsemaphore.h>

namespace guestos {

// Waits until `resume` is released (the semaphore must do no polling of its own): polls it
// briefly where another processor can run the releasing thread meanwhile, yields the
// processor a few times, then sleeps on it.
void wait_for_hand_off(moodycamel::LightweightSemaphore& resume);

}  // namespace guestos
