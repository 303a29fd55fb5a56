// Cartridge DMA. On the console the peripheral interface copies between RAM and the cartridge
// while the CPU goes on, and signals completion with an interrupt that the OS turns into a
// message. Here the copy is done at once on the calling guest thread, and the completion
// message is posted through the runtime's external message path, so it reaches the guest
// queue at the next delivery, after the data is in place.
//
// Every transfer is completed, even one the runtime cannot serve: a guest thread usually
// waits for the completion message, and without it would wait for ever.
#include "runtime/hardware/cartridge_dma.h"

#include <atomic>
#include <cstdio>
#include <stdexcept>

#include "runtime/base/error_reporting.h"
#include "runtime/base/guest_memory.h"
#include "runtime/os/external_messages.h"

namespace runtime {

namespace {

// Connected once before the game runs, read by every guest thread that transfers.
struct ConnectedMemories {
    std::atomic<std::span<const std::uint8_t> (*)()> rom{nullptr};
    std::atomic<SaveType (*)()> save_type{nullptr};
    std::atomic<void (*)(std::uint8_t*, std::uint32_t, std::uint32_t, std::uint32_t)> read_save{nullptr};
    std::atomic<void (*)(const std::uint8_t*, std::uint32_t, std::uint32_t, std::uint32_t)> write_save{nullptr};
    std::atomic<void (*)()> save_changed{nullptr};
};

ConnectedMemories& memories() {
    static ConnectedMemories connected;
    return connected;
}

std::span<const std::uint8_t> rom() {
    auto rom_bytes = memories().rom.load();
    return rom_bytes != nullptr ? rom_bytes() : std::span<const std::uint8_t>{};
}

SaveType save_type() {
    auto type = memories().save_type.load();
    return type != nullptr ? type() : SaveType::None;
}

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
            copy_to_guest_zero_padded(rdram, dram_address, rom(), cart_address - kCartRomBase, size);
            break;
        case CartDomain::Save:
            require_save_memory_access();
            memories().read_save.load()(rdram, dram_address, cart_address - kCartSaveBase, size);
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
            memories().write_save.load()(rdram, dram_address, cart_address - kCartSaveBase, size);
            memories().save_changed.load()();
            break;
        case CartDomain::None:
            std::fprintf(stderr, "[WARN] PI DMA write to unknown region, phys address 0x%08X\n", cart_address);
            break;
    }
}

}  // namespace

void connect_cartridge_memories(const CartridgeMemories& connected) {
    memories().rom.store(connected.rom);
    memories().save_type.store(connected.save_type);
    memories().read_save.store(connected.read_save);
    memories().write_save.store(connected.write_save);
    memories().save_changed.store(connected.save_changed);
}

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
    std::span<const std::uint8_t> rom_bytes = rom();
    if (std::uint64_t{rom_offset} + 4 > rom_bytes.size()) return -1;
    std::uint32_t kseg0 = kGuestMemoryBase | (destination & 0x1FFFFFFFu);
    copy_to_guest(rdram, kseg0, rom_bytes.data() + rom_offset, 4);
    return 0;
}

}  // namespace runtime
