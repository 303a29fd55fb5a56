// What guest memory's reservation does the same way on every system: ownership moves with the
// object, and whoever holds it last gives the range back (release() is each system's own).
#include <utility>

#include "platform/guest_memory_reservation.h"

namespace platform {

GuestMemoryReservation::GuestMemoryReservation(GuestMemoryReservation&& other) noexcept
    : base_(std::exchange(other.base_, nullptr)),
      reserved_(std::exchange(other.reserved_, 0)),
      accessible_(std::exchange(other.accessible_, 0)) {}

GuestMemoryReservation& GuestMemoryReservation::operator=(GuestMemoryReservation&& other) noexcept {
    if (this != &other) {
        release();
        base_ = std::exchange(other.base_, nullptr);
        reserved_ = std::exchange(other.reserved_, 0);
        accessible_ = std::exchange(other.accessible_, 0);
    }
    return *this;
}

GuestMemoryReservation::~GuestMemoryReservation() { release(); }

}  // namespace platform
