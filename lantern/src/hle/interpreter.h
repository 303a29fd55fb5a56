#pragma once
// Runs the game's graphics tasks at a high level: recognises the task's microcode, then walks
// its display list and calls one handler per 8-byte command over the emulated RSP and RDP
// state of the render state. A second entry runs raw RDP command lists.
#include <chrono>
#include <cstdint>

#include "lantern/src/hle/display_list.h"
#include "lantern/src/hle/gbi.h"

namespace Lantern {

// The processor time the calling thread has used, as a clock.
struct ListClock {
    using rep = std::int64_t;
    using period = std::nano;
    using duration = std::chrono::nanoseconds;
    using time_point = std::chrono::time_point<ListClock>;
    static constexpr bool is_steady = true;
    static time_point now();
};

class Interpreter {
public:
    // With the built-in microcode databases and the additional rows registered so far.
    Interpreter();
    // With the given microcode databases in place of the built-in ones.
    Interpreter(std::vector<GBIDatabaseEntry> textDatabase, std::vector<GBIDatabaseEntry> dataDatabase);

    void setStatePointer(RenderState* state) { state_ = state; }
    void loadUCode(std::uint32_t textAddress, std::uint32_t dataAddress, bool taskStart);
    void processDisplayList(std::uint32_t address, DisplayList* start);
    void processRDPList(std::uint32_t address, DisplayList* start, DisplayList* end);

    GBIRegistry& registry() { return registry_; }
    // Null until a detection succeeds; the caller refuses the task while it is null.
    GBI* currentGBI = nullptr;
    // The opcode that routes a command to the extended commands; 0 = off.
    std::uint8_t extendedOpcode = 0;

    // How much processor time one display list may take before it is taken for a runaway (a
    // list that branches onto itself) and ended: a frame of a 30 Hz game. Commands differ in
    // cost by orders of magnitude, so no count of them both spares every real frame and stops a
    // loop of costly ones in time. The time is the interpreting thread's own (ListClock): on a
    // busy machine the thread waits for a processor, and waiting must not cut a real frame.
    // The clock is read once every kClockInterval commands.
    using Clock = ListClock;
    static constexpr Clock::duration kListTimeBudget = std::chrono::microseconds(1000000 / 30);
    static constexpr std::uint32_t kClockInterval = 256;
    // The clock the budget is measured on; tests put their own in.
    Clock::time_point (*clock)() = &Clock::now;

private:
    void runDisplayListLoop(DisplayList* start);
    void runRDPCommands(std::uint8_t*& start, std::uint8_t* end);

    RenderState* state_ = nullptr;
    GBIRegistry registry_;
    GBIFunction extendedDispatcher_ = nullptr;
    std::uint32_t lastTextAddress_ = 0;
    std::uint32_t lastDataAddress_ = 0;
};

}  // namespace Lantern
