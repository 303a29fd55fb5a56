#pragma once
// Cartridge save memory of the running game: a buffer in host memory, loaded from the game's
// save file at game start, changed by cartridge DMA, and written back by a saving thread that
// batches write requests.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

#include "runtime/base/game_registration.h"

namespace runtime {

// Bytes of save memory per save type (0 for none and unknown types).
std::uint32_t save_buffer_size(SaveType type);

void set_save_type(SaveType type);
SaveType save_type();

// Composes <data folder>/saves/<game id>.bin for the game being started, sizes and loads the
// buffer and starts the saving thread. A second start while a saving thread runs is fatal.
// The id is the one the game start took: an exit request may already have cleared the
// pending one, and the start still ends cleanly.
void start_save_system(std::uint8_t* rdram, const std::string& game_id);
// Joins the saving thread; it ends once the exit flag is set.
void stop_save_system();

// Writes any collected requests, then switches to <data folder>/saves/<subfolder>/<name>.bin
// and loads it.
void change_save_file(const std::string& subfolder, const std::string& name);
std::filesystem::path get_save_file_path();

// Copies between the save buffer and guest memory under the save mutex. Bytes outside the
// buffer read as zero and are not written.
void read_save_memory(std::uint8_t* rdram, std::uint32_t guest_address, std::uint32_t offset, std::uint32_t length);
void write_save_memory(const std::uint8_t* rdram, std::uint32_t guest_address, std::uint32_t offset,
                       std::uint32_t length);

// Tells the saving thread that the buffer changed.
void signal_save_write_request();

// Waits until the saving thread has written every request made so far.
void flush_save_file();

// Save-file writes completed since the process started.
std::uint64_t completed_save_writes();

// How long the saving thread waits for a further request before it writes a batch.
void set_save_batch_window(std::chrono::microseconds window);

// The clock the batch window is measured on: the steady clock unless a test installs its own
// (nullptr puts the steady clock back). A clock that stands still keeps a batch open until it
// is moved on; the saving thread reads it at least every 10 ms while it waits.
using SaveBatchClock = std::chrono::steady_clock::time_point (*)();
void set_save_batch_clock(SaveBatchClock clock);

}  // namespace runtime
