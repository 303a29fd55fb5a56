// A freshly formatted Controller Pak. The identification block is written four times (the
// game repairs a damaged one from a copy); its checksum pair is the sum of its first fourteen
// big-endian halfwords and 0xFFF2 minus that sum. The page table is written twice, every data
// page (5 to 127) marked free, with the table's one-byte sum over those entries in byte 1.
#include "tools/setup/blank_controller_pak.h"

#include <stdexcept>

#include "platform/random_bytes.h"

namespace velkor::setup {

namespace {

constexpr std::size_t kIdBlockOffsets[] = {0x20, 0x60, 0x80, 0xC0};
constexpr std::size_t kIndexTableOffsets[] = {0x100, 0x200};
constexpr std::uint16_t kFreePage = 0x0003;

std::array<std::uint8_t, 32> identification_block(std::span<const std::uint8_t, 24> serial) {
    std::array<std::uint8_t, 32> block{};
    std::copy(serial.begin(), serial.end(), block.begin());
    block[25] = 0x01;
    block[26] = 0x01;
    block[27] = 0x01;
    std::uint16_t sum = 0;
    for (std::size_t i = 0; i < 28; i += 2) sum = static_cast<std::uint16_t>(sum + (block[i] << 8 | block[i + 1]));
    const std::uint16_t complement = static_cast<std::uint16_t>(0xFFF2 - sum);
    block[28] = static_cast<std::uint8_t>(sum >> 8);
    block[29] = static_cast<std::uint8_t>(sum);
    block[30] = static_cast<std::uint8_t>(complement >> 8);
    block[31] = static_cast<std::uint8_t>(complement);
    return block;
}

std::array<std::uint8_t, 256> index_table() {
    std::array<std::uint8_t, 256> table{};
    for (std::size_t entry = 5; entry < 128; ++entry) {
        table[entry * 2] = static_cast<std::uint8_t>(kFreePage >> 8);
        table[entry * 2 + 1] = static_cast<std::uint8_t>(kFreePage);
    }
    std::uint8_t sum = 0;
    for (std::size_t i = 10; i < table.size(); ++i) sum = static_cast<std::uint8_t>(sum + table[i]);
    table[1] = sum;
    return table;
}

}  // namespace

std::vector<std::uint8_t> blank_controller_pak(std::span<const std::uint8_t, 24> serial) {
    std::vector<std::uint8_t> pak(kBlankPakSize, 0);
    const std::array<std::uint8_t, 32> id = identification_block(serial);
    for (std::size_t offset : kIdBlockOffsets) std::copy(id.begin(), id.end(), pak.begin() + offset);
    const std::array<std::uint8_t, 256> table = index_table();
    for (std::size_t offset : kIndexTableOffsets) std::copy(table.begin(), table.end(), pak.begin() + offset);
    return pak;
}

std::vector<std::uint8_t> new_blank_controller_pak() {
    std::array<std::uint8_t, 24> serial{};
    if (!platform::fill_random(serial)) throw std::runtime_error("Cannot initialize a Controller Pak.");
    return blank_controller_pak(serial);
}

}  // namespace velkor::setup
