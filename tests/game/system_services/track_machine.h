#pragma once
// A guest machine with the track routines registered and the synthetic track bound, shared by
// the track collision tests.
#include <array>
#include <cstdint>

#include "tests/support/guest_harness/guest_machine.h"
#include "tests/support/synthetic_game/track_geometry_writer.h"

namespace system_services_test {

inline constexpr std::uint32_t kTrackBlock = 0x80400000u;
inline constexpr std::uint32_t kScratch = 0x80300000u;  // test vectors and matrices

using Vec3f = std::array<float, 3>;

class TrackMachine {
public:
    TrackMachine();
    std::uint8_t* rdram() { return machine_.rdram(); }
    test_support::GuestMachine& machine() { return machine_; }

    // Writes `track` at kTrackBlock and binds it with the game's routine.
    void bind(const test_support::TrackGeometry& track);
    // The block's bytes as they stand in guest memory after binding.
    std::uint32_t polygons() const { return polygons_; }

    void vec(std::uint32_t at, const Vec3f& v);
    Vec3f vec(std::uint32_t at);

    // vehicle_collide_track from `start` to `end`; the end is left at kScratch + 12, the matrix at
    // kScratch + 24. Returns the polygon index hit, or -1.
    int collide(const Vec3f& start, const Vec3f& end, float radius, bool resolve = false,
                std::uint32_t ignored = 0xFFFF);

private:
    test_support::GuestMachine machine_;
    std::uint32_t polygons_ = 0;
};

}  // namespace system_services_test
