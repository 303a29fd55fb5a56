// The display-list interpreter. Dispatch is one table lookup and one indirect call per command.
// Display lists come from the game, so the walk is bounded three ways: the cursor must stay
// inside guest RAM (a list that runs or jumps out ends there), a list may take only a frame's
// worth of processor time (one that branches onto itself ends), and calls nest only so deep (the
// return stack is cleared for every task). Each of these ends the list with one record on standard error.
#include "lantern/src/hle/interpreter.h"

#include <algorithm>
#include <cstring>

#include "lantern/src/hle/rdp.h"
#include "lantern/src/hle/render_state.h"
#include "lantern/src/hle/rsp.h"
#include "platform/thread_processor_clock.h"

namespace Lantern {

ListClock::time_point ListClock::now() {
    return time_point(duration(static_cast<rep>(platform::thread_processor_nanoseconds())));
}

Interpreter::Interpreter() : extendedDispatcher_(GBIRegistry::extendedDispatcher()) {}

Interpreter::Interpreter(std::vector<GBIDatabaseEntry> textDatabase, std::vector<GBIDatabaseEntry> dataDatabase)
    : registry_(std::move(textDatabase), std::move(dataDatabase)),
      extendedDispatcher_(GBIRegistry::extendedDispatcher()) {}

void Interpreter::loadUCode(std::uint32_t textAddress, std::uint32_t dataAddress, bool taskStart) {
    if (!taskStart) state_->flushDrawCall();
    textAddress &= 0xFFFFF8;
    dataAddress &= 0xFFFFF8;
    if (textAddress != lastTextAddress_ || dataAddress != lastDataAddress_) {
        currentGBI = registry_.detect(state_->rdram, state_->rdramSize, textAddress, dataAddress);
        if (currentGBI != nullptr) state_->rsp->setGeometryModeMap(*currentGBI);
        // An unrecognised microcode is not searched again until one of its addresses changes.
        lastTextAddress_ = textAddress;
        lastDataAddress_ = dataAddress;
    }
    if (currentGBI == nullptr) return;
    GBIHook hook = taskStart ? currentGBI->taskStartHook : currentGBI->loadCommandHook;
    if (hook != nullptr) hook(state_);
}

void Interpreter::processDisplayList(std::uint32_t address, DisplayList* start) {
    state_->displayListTimer.start();
    state_->displayListAddress = address;
    state_->displayListCounter++;
    state_->beginTask();
    state_->prepareDisplayList();
    runDisplayListLoop(start);
    state_->displayListTimer.end();
}

void Interpreter::runDisplayListLoop(DisplayList* start) {
    DisplayList* cursor = start;
    const Clock::time_point started = clock();
    std::uint32_t commands = 0;
    while (cursor != nullptr) {
        if (!state_->commandInRAM(cursor)) {
            state_->reportFault(ListFault::OutsideRAM, state_->addressOf(cursor));
            break;
        }
        if (++commands % kClockInterval == 0 && clock() - started > kListTimeBudget) {
            state_->reportFault(ListFault::TimeBudget, state_->addressOf(cursor));
            break;
        }
        const std::uint8_t opcode = static_cast<std::uint8_t>(cursor->w0 >> 24);
        if (extendedOpcode != 0 && extendedOpcode == opcode) {
            extendedDispatcher_(state_, &cursor);
        } else if (currentGBI != nullptr && currentGBI->table[opcode] != nullptr) {
            currentGBI->table[opcode](state_, &cursor);
        }
        if (cursor == nullptr) break;
        ++cursor;
    }
}

void Interpreter::processRDPList(std::uint32_t address, DisplayList* start, DisplayList* end) {
    state_->displayListTimer.start();
    state_->displayListAddress = address;
    state_->displayListCounter++;
    state_->beginTask();
    state_->prepareDisplayList();
    if (start != nullptr && end != nullptr && start < end) {
        std::uint8_t* first = reinterpret_cast<std::uint8_t*>(start);
        runRDPCommands(first, reinterpret_cast<std::uint8_t*>(end));
    }
    state_->displayListTimer.end();
}

void Interpreter::runRDPCommands(std::uint8_t*& start, std::uint8_t* end) {
    RDP& rdp = *state_->rdp;
    const GBI* table = rdp.commandTable();
    auto run = [&](std::uint32_t id, DisplayList* command) {
        if (table != nullptr && table->table[id] != nullptr) {
            DisplayList* copy = command;
            table->table[id](state_, &copy);
        }
    };

    if (rdp.partialRemaining != 0) {
        const std::uint32_t copied = static_cast<std::uint32_t>(
            std::min<std::ptrdiff_t>(end - start, static_cast<std::ptrdiff_t>(rdp.partialRemaining)));
        std::memcpy(rdp.partialBuffer + rdp.partialFill, start, copied);
        start += copied;
        if (copied < rdp.partialRemaining) {
            rdp.partialFill += copied;
            rdp.partialRemaining -= copied;
            return;
        }
        DisplayList* buffered = reinterpret_cast<DisplayList*>(rdp.partialBuffer);
        run((buffered->w0 >> 24) & 0x3F, buffered);
        rdp.partialFill = 0;
        rdp.partialRemaining = 0;
    }

    DisplayList* cursor = reinterpret_cast<DisplayList*>(start);
    const Clock::time_point started = clock();
    std::uint32_t commands = 0;
    while (reinterpret_cast<std::uint8_t*>(cursor) < end) {
        // An extended branch can move the cursor back; the list must still end.
        if (++commands % kClockInterval == 0 && clock() - started > kListTimeBudget) {
            state_->reportFault(ListFault::TimeBudget, state_->displayListAddress);
            return;
        }
        const std::uint32_t id = (cursor->w0 >> 24) & 0x3F;
        std::uint32_t length = 1;
        if (extendedOpcode != 0 && extendedOpcode == id) {
            extendedDispatcher_(state_, &cursor);
        } else {
            length = rdp.commandLength(id);
            std::uint8_t* here = reinterpret_cast<std::uint8_t*>(cursor);
            if (here + 8 * length > end) {
                const std::uint32_t held = static_cast<std::uint32_t>(end - here);
                std::memcpy(rdp.partialBuffer, here, held);
                rdp.partialFill = held;
                rdp.partialRemaining = 8 * length - held;
                return;
            }
            run(id, cursor);
        }
        if (cursor == nullptr) return;
        cursor += length;
    }
}

}  // namespace Lantern
