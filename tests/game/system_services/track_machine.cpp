// The track tests' machine: every track routine in the function table and the block bound
// through the game's own binding, so each test reads the same globals the game would.
#include "tests/game/system_services/track_machine.h"

#include <bit>

#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system_services/track/segment_trace.h"
#include "game/system_services/track/track_data_binding.h"
#include "game/system_services/track/track_data_layout.h"
#include "game/system_services/track/track_frame_math.h"
#include "game/system_services/track/track_list_decoders.h"
#include "game/system_services/track/track_regions.h"
#include "game/system_services/track/track_section_contact.h"

namespace system_services_test {

// Drives the game's track routines inside a guest machine. The constructor registers the routine
// tables and sets the arc threshold, bind lays out a track and runs the game's binding, and
// collide passes vectors through scratch memory and turns the returned address into a polygon
// index. bind has to come before collide, because that index is measured from the polygon base
// bind records.
TrackMachine::TrackMachine() {
    using test_support::GuestMachine;
    GuestMachine::register_rows(game::track_data_binding_rows());
    GuestMachine::register_rows(game::track_region_rows());
    GuestMachine::register_rows(game::track_list_decoder_rows());
    GuestMachine::register_rows(game::track_frame_math_rows());
    GuestMachine::register_rows(game::track_section_contact_rows());
    GuestMachine::register_rows(game::segment_trace_rows());
    runtime::write_f32(rdram(), game::kTrackMinArcDistance, 0.01f);
}

void TrackMachine::bind(const test_support::TrackGeometry& track) {
    test_support::place_track(rdram(), kTrackBlock, track, game::g_track_data_ptr.address);
    machine_.call().call(game::routine::track_data_bind);
    // Read after the routine has run, since binding is what settles this global; binding another
    // track refreshes it.
    polygons_ = runtime::mem_u32(rdram(), game::g_track_polygons.address);
}

void TrackMachine::vec(std::uint32_t at, const Vec3f& v) {
    for (std::uint32_t k = 0; k < 3; ++k) runtime::write_f32(rdram(), at + 4 * k, v[k]);
}

Vec3f TrackMachine::vec(std::uint32_t at) {
    return {runtime::mem_f32(rdram(), at), runtime::mem_f32(rdram(), at + 4), runtime::mem_f32(rdram(), at + 8)};
}

int TrackMachine::collide(const Vec3f& start, const Vec3f& end, float radius, bool resolve, std::uint32_t ignored) {
    vec(kScratch, start);
    vec(kScratch + 12, end);
    // Start, end and matrix sit back to back, 12 bytes per vector, so the matrix begins at +24.
    // The radius travels as its raw float bits; converting 0.5f to an integer would pass 0.
    const std::uint32_t hit = machine_.call()
                                  .u32(kScratch)
                                  .u32(kScratch + 12)
                                  .u32(kScratch + 24)
                                  .u32(std::bit_cast<std::uint32_t>(radius))
                                  .u32(resolve ? 1u : 0u)
                                  .u32(ignored)
                                  .call(game::routine::vehicle_collide_track);
    if (hit == 0) return -1;
    // The hit is a guest address: polygons_ + 2 * kTrackPolygonBytes gives index 2.
    return static_cast<int>((hit - polygons_) / game::kTrackPolygonBytes);
}

}  // namespace system_services_test
