// The stored cartridge. Cartridge DMA is a hardware block below the layer that selects the ROM
// and keeps the save file, so it cannot reach either by name; this file hands it the two at
// run time.
#include "runtime/start/stored_cartridge.h"

#include "runtime/hardware/cartridge_dma.h"
#include "runtime/start/save_system.h"
#include "runtime/start/stored_rom.h"

namespace runtime {

void connect_stored_cartridge() {
    connect_cartridge_memories({
        .rom = get_rom,
        .save_type = save_type,
        .read_save = read_save_memory,
        .write_save = write_save_memory,
        .save_changed = signal_save_write_request,
    });
}

}  // namespace runtime
