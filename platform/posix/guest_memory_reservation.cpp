// Guest memory on POSIX: one anonymous mapping with no access, of which the leading part is
// made readable and writable. The rest stays inaccessible so that a stray guest access
// faults at once instead of corrupting host memory.
#include "platform/guest_memory_reservation.h"

#include <sys/mman.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

namespace platform {

GuestMemoryReservation GuestMemoryReservation::reserve(std::uint64_t reserved_bytes, std::uint64_t accessible_bytes) {
    if (accessible_bytes > reserved_bytes) {
        throw std::runtime_error("The accessible part of guest memory is larger than its reservation.");
    }
    void* base = mmap(nullptr, reserved_bytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (base == MAP_FAILED) {
        throw std::runtime_error(std::string("Could not reserve address space for guest memory: ") +
                                 std::strerror(errno) + ".");
    }
    if (accessible_bytes != 0 && mprotect(base, accessible_bytes, PROT_READ | PROT_WRITE) != 0) {
        int error = errno;
        munmap(base, reserved_bytes);
        throw std::runtime_error(std::string("Could not make guest memory writable: ") + std::strerror(error) + ".");
    }
    GuestMemoryReservation reservation;
    reservation.base_ = static_cast<std::uint8_t*>(base);
    reservation.reserved_ = reserved_bytes;
    reservation.accessible_ = accessible_bytes;
    return reservation;
}

bool GuestMemoryReservation::release() {
    if (base_ == nullptr) {
        return true;
    }
    bool released = munmap(base_, reserved_) == 0;
    base_ = nullptr;
    reserved_ = 0;
    accessible_ = 0;
    return released;
}

}  // namespace platform
