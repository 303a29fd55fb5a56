#pragma once
// A Controller Pak kept in memory for the joybus exchange, with the image file's addressing
// rules. It counts the blocks read and written and can be told to fail reads or writes.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "runtime/hardware/controller_pak.h"

namespace test_support {

class MemoryPak final : public velkor_pak::Storage {
public:
    explicit MemoryPak(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {
        bytes_.resize(velkor_pak::kImageBytes);
    }

    bool read_block(std::uint16_t address, velkor_pak::Block out) override {
        if (!addressable(address) || (fail_read && fail_read(address))) return false;
        ++reads;
        std::copy_n(bytes_.begin() + address, out.size(), out.begin());
        return true;
    }
    bool write_block(std::uint16_t address, velkor_pak::ConstBlock in) override {
        if (!addressable(address) || (fail_write && fail_write(address))) return false;
        ++writes_at[address];
        std::copy(in.begin(), in.end(), bytes_.begin() + address);
        return true;
    }

    const std::vector<std::uint8_t>& bytes() const { return bytes_; }
    std::vector<std::uint8_t>& bytes() { return bytes_; }
    int writes() const {
        int total = 0;
        for (const auto& [address, count] : writes_at) total += count;
        return total;
    }

    // Reads or writes of the blocks for which these return true fail.
    std::function<bool(std::uint16_t address)> fail_read;
    std::function<bool(std::uint16_t address)> fail_write;
    int reads = 0;
    std::map<std::uint16_t, int> writes_at;

private:
    static bool addressable(std::uint16_t address) {
        return address % velkor_pak::kBlockBytes == 0 && address <= velkor_pak::kLastBlockAddress;
    }

    std::vector<std::uint8_t> bytes_;
};

}  // namespace test_support
