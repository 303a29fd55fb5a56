#pragma once
// A range of guest memory that a walk over data from the ROM may touch, and the record of
// the faults that made such a walk skip something. Every address the walk follows is checked
// against the range before it is read or written.
#include <cstdint>
#include <string>

namespace game {

struct GuestSpan {
    std::uint32_t begin;
    std::uint32_t end;  // exclusive

    // True when `bytes` bytes from `address` lie inside.
    bool holds(std::uint32_t address, std::uint64_t bytes) const {
        return address >= begin && address <= end && std::uint64_t{end} - address >= bytes;
    }
};

// The console's RAM.
GuestSpan guest_ram_span();

// Counts faults and keeps the first one's description; report() prints one record for them.
class WalkFaults {
public:
    void note(const char* what) {
        if (count_++ == 0) first_ = what;
    }
    int count() const { return count_; }
    const std::string& first() const { return first_; }
    // One line, tag first, when anything was noted.
    void report(const char* tag, const std::string& subject) const;

private:
    int count_ = 0;
    std::string first_;
};

}  // namespace game
