// Guest memory on Windows: one reserved range of address space, of which the leading part is
// committed readable and writable. The rest stays reserved only, so that a stray guest access
// faults at once instead of corrupting host memory, and it costs no commit charge.
#include "platform/guest_memory_reservation.h"

#include <stdexcept>
#include <string>

#include "message_text.h"

namespace platform {

GuestMemoryReservation GuestMemoryReservation::reserve(std::uint64_t reserved_bytes, std::uint64_t accessible_bytes) {
    if (accessible_bytes > reserved_bytes) {
        throw std::runtime_error("The accessible part of guest memory is larger than its reservation.");
    }
    void* base = VirtualAlloc(nullptr, reserved_bytes, MEM_RESERVE, PAGE_NOACCESS);
    if (base == nullptr) {
        throw std::runtime_error(
            "Could not reserve address space for guest memory: " + win32::system_error_text(GetLastError()) + ".");
    }
    // Committed pages read as zero, like the anonymous mapping of the POSIX build.
    if (accessible_bytes != 0 && VirtualAlloc(base, accessible_bytes, MEM_COMMIT, PAGE_READWRITE) == nullptr) {
        DWORD error = GetLastError();
        VirtualFree(base, 0, MEM_RELEASE);
        throw std::runtime_error("Could not make guest memory writable: " + win32::system_error_text(error) + ".");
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
    bool released = VirtualFree(base_, 0, MEM_RELEASE) != 0;
    base_ = nullptr;
    reserved_ = 0;
    accessible_ = 0;
    return released;
}

}  // namespace platform
