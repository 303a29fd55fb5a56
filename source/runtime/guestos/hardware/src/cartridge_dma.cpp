// Cartridge DMA. On the console the peripheral interface copies between RAM and the cartridge
// while the CPU goes on, and signals completion with an interrupt that the OS turns into a
// message. Here the copy is done at once on the calling guest thread, and the completion
// message is posted through the runtime's external message path, so it reaches the guest
// queue at the next delivery, after the data is in place.
//
// Every transfer is completed, even one the runtime cannot serve: a guest thread usually
// waits for the completion message, and without it would wait for ever.
#include "runtime/hardware/cartridge_dma.h"

#include <cstdio>
#include <stdexcept>

#include "runtime/base/error_reporting.h"
#include "runtime/base/guest_memory.h"
#include "runtime/os/external_messages.h"
#include "runtime/start/save_system.h"
#include "runtime/start/stored_rom.h"

namespace runtime {

namespace {

enum class CartDomain { Rom, Save, None };

CartDomain domain_of(std::uint32_t cart_address) {
    if (cart_address >= kCartRomBase) return CartDomain::Rom;
    if (cart_address >= kCartSaveBase) return CartDomain::Save;
    return CartDomain::None;
}

// Guest memory a transfer may touch: the read/write window from 0x80000000.
bool guest_range_is_valid(std::uint32_t address, std::uint32_t size) {
    std::uint64_t start = address;
    return start >= kGuestMemoryBase && start + size <= kGuestMemoryBase + kGuestAccessibleBytes;
}

void require_save_memory_access() {
    SaveType type = save_type();
    if (type != SaveType::Sram && type != SaveType::AllowAll) {
        show_error_message("Attempted to use SRAM saving with other save type");
        fatal_exit(__FILE__, __LINE__, "do_dma", 1);
    }
}

void read_from_cartridge(std::uint8_t* rdram, std::uint32_t dram_address, std::uint32_t cart_address,
                         std::uint32_t size) {
    switch (domain_of(cart_address)) {
        case CartDomain::Rom:
            copy_rom_to_rdram(rdram, dram_address, cart_address, size);
            break;
        case CartDomain::Save:
            require_save_memory_access();
            read_save_memory(rdram, dram_address, cart_address - kCartSaveBase, size);
            break;
        case CartDomain::None:
            std::fprintf(stderr, "[WARN] PI DMA read from unknown region, phys address 0x%08X\n", cart_address);
            break;
    }
}

void write_to_cartridge(std::uint8_t* rdram, std::uint32_t dram_address, std::uint32_t cart_address,
                        std::uint32_t size) {
    switch (domain_of(cart_address)) {
        case CartDomain::Rom:
            throw std::runtime_error("ROM DMA write unimplemented");
        case CartDomain::Save:
            require_save_memory_access();
            write_save_memory(rdram, dram_address, cart_address - kCartSaveBase, size);
            signal_save_write_request();
            break;
        case CartDomain::None:
            std::fprintf(stderr, "[WARN] PI DMA write to unknown region, phys address 0x%08X\n", cart_address);
            break;
    }
}

}  // namespace

void do_dma(std::uint8_t* rdram, std::uint32_t queue, std::uint32_t dram_address, std::uint32_t cart_address,
            std::uint32_t size, std::uint32_t direction) {
    if (!guest_range_is_valid(dram_address, size)) {
        std::fprintf(stderr, "[WARN] PI DMA outside guest memory, address 0x%08X size 0x%08X\n", dram_address, size);
    } else if (direction == kPiDirectionRead) {
        read_from_cartridge(rdram, dram_address, cart_address, size);
    } else {
        write_to_cartridge(rdram, dram_address, cart_address, size);
    }
    guestos::post_event_message(queue, 0, false, guestos::EventKind::Pi);
}

std::int32_t pi_start_dma(std::uint8_t* rdram, std::uint32_t direction, std::uint32_t cart_address,
                          std::uint32_t dram_address, std::uint32_t size, std::uint32_t queue) {
    std::uint32_t rom_address = (cart_address & 0x0FFFFFFFu) | kCartRomBase;
    do_dma(rdram, queue, dram_address, rom_address, size, direction);
    return 0;
}

std::int32_t pi_read_io(std::uint8_t* rdram, std::uint32_t rom_offset, std::uint32_t destination) {
    constexpr std::uint32_t kLastWordOfRam = 0x7FFFFCu;
    if ((rom_offset & 3u) != 0 || (destination & 3u) != 0) return -1;
    if ((destination >> 30) != 0b10u || (destination & 0x1FFFFFFFu) > kLastWordOfRam) return -1;
    std::uint64_t rom_size = get_rom().size();
    if (std::uint64_t{rom_offset} + 4 > rom_size) return -1;
    std::uint32_t kseg0 = kGuestMemoryBase | (destination & 0x1FFFFFFFu);
    copy_to_guest(rdram, kseg0, get_rom().data() + rom_offset, 4);
    return 0;
}

}  // namespace runtime
