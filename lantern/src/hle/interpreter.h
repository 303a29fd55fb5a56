#pragma once
// Runs the game's graphics tasks at a high level: recognises the task's microcode, then walks
// its display list and calls one handler per 8-byte command over the emulated RSP and RDP
// state of the render state. A second entry runs raw RDP command lists.
#include <chrono>
#include <cstdint>

#include "lantern/src/hle/display_list.h"
#include "lantern/src/hle/gbi.h"

namespace Lantern {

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

    // How long one display list may run before it is taken for a runaway (a list that branches
    // onto itself) and ended: a frame of a 30 Hz game. Commands differ in cost by orders of
    // magnitude, so no count of them both spares every real frame and stops a loop of costly
    // ones in time. The clock is read once every kClockInterval commands.
    using Clock = std::chrono::steady_clock;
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
