#pragma once
// The cartridge that cartridge DMA reads and writes: the stored ROM and the save system's
// memory.
namespace runtime {

// Connects the stored ROM and the save memory to cartridge DMA. Runtime start does it before
// the game runs; a test that transfers without starting the runtime does it itself.
void connect_stored_cartridge();

}  // namespace runtime
