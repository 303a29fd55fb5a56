// Computer drivers keep a race close: a leader far ahead eases off, a vehicle far behind speeds
// up, and a computer paired with a lonely player as its rival paces itself on that player. The
// targets are piecewise linear in the gaps, shaped by coefficients in the game's data and
// scaled by the pace level (and, in a series, by the entrant's strength on the track). The
// stored factors move one fixed step a frame, so a change of target shows as a ramp. A race of
// one vehicle has no neighbour to measure against and gets no targets; a race with no
// player-driven vehicle has no last player for the final-lap rule.
#include "game/world/computer_pace.h"

#include <array>
#include <cmath>

#include "game/core_services/vehicle_records.h"
#include "game/shared_facts/driver_kinds.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

// Moves two stored factors, desired speed and time scale, for the pace-controlled race records.
// computer_pace_update first runs vehicle_pace_update, then builds a PaceControl that lives for
// this one call; read_lists must fill its tables before run uses them. Outside the demo mode and
// the opening seconds, run measures distances, pairs players with computers and calls pace for
// each vehicle. pace derives two weights, takes the values of one case from targets and steps the
// stored factors towards them.
constexpr std::int8_t kComputerDriven = 1;
constexpr std::uint32_t kModeDemo = 0x8u;
constexpr float kStartPhaseSeconds = 5.0f;
constexpr std::int8_t kTopPaceLevel = 5;
// Pairing adds 1 at a time, so a count of 10 or more marks a player with another player close by.
constexpr std::int32_t kCrowded = 10;
constexpr std::uint32_t kEntrantRecordSize = 76;
constexpr std::uint32_t kEntrantTrackPace = 0x34;  // s16 per track, the mirrored variants 12 bytes on
constexpr std::uint32_t kMirroredPace = 12;

// The coefficient at guest 0x80124000 + `low` (K63C .. K7E8).
float K(const std::uint8_t* rdram, std::uint32_t low) { return mem_f32(rdram, kPaceConstants - 0x63Cu + low); }

// k weighs the pace level and q the place; PaceControl::pace fills both. At the top level both are
// 0, so a gives Kb, b and c give 1, d gives Ka, and the place no longer matters within a case.
struct Pace {
    const std::uint8_t* rdram;
    float k;
    float q;
    // (k Ka + Kb) - q (k Kc + Kd)
    float a(std::uint32_t ka, std::uint32_t kb, std::uint32_t kc, std::uint32_t kd) const {
        return (k * K(rdram, ka) + K(rdram, kb)) - q * (k * K(rdram, kc) + K(rdram, kd));
    }
    // 1 - q (k Ka + Kb)
    float b(std::uint32_t ka, std::uint32_t kb) const { return 1.0f - q * (k * K(rdram, ka) + K(rdram, kb)); }
    // (k Ka + 1) - q (k Kb + Kc)
    float c(std::uint32_t ka, std::uint32_t kb, std::uint32_t kc) const {
        return (k * K(rdram, ka) + 1.0f) - q * (k * K(rdram, kb) + K(rdram, kc));
    }
    // Ka - q (0.5 k + Kb)
    float d(std::uint32_t ka, std::uint32_t kb) const { return K(rdram, ka) - q * (0.5f * k + K(rdram, kb)); }
};

// t7ec drives the desired speed and t7f0 the time scale factor. The a values are uninterpolated
// substitutes that pace swaps in under its frozen, players-done and final-stretch rules.
struct Targets {
    float t7ec;
    float t7f0;
    float a7ec;
    float a7f0;
};

// A case whose lerp gives the second factor's target: the first's is Fo.
Targets lerp_second(const std::uint8_t* rdram, float x0, float fa, float x1, float fb, float x, float fo, bool alt_fb) {
    // pace_lerp_clamped takes the x1 end first, so fb must go with x1 and fa with x0.
    const float t = pace_lerp_clamped(rdram, x1, x0, x, fb, fa);
    return {fo, t, fo, alt_fb ? fb : fa};
}

// A case whose lerp gives the first factor's target: the second's is Fo.
Targets lerp_first(const std::uint8_t* rdram, float x0, float fa, float x1, float fb, float x, float fo, bool alt_fb) {
    const float t = pace_lerp_clamped(rdram, x1, x0, x, fb, fa);
    return {t, fo, alt_fb ? fb : fa, fo};
}

// Both steps are non-negative amounts. The last one is cut at the target so that the value
// settles: from 1.0 to 0.95 with a down step of 0.02 it goes 0.98, 0.96, 0.95.
float step_toward(float current, float target, float down, float up) {
    if (target < current) {
        const float next = current - down;
        return next < target ? target : next;
    }
    const float next = current + up;
    return next > target ? target : next;
}

// The tables use different indexes: idx_ goes by record slot, order_ by place, and rank_of_,
// crowd_ and dist2_ by vehicle number. All are plain integers, so a mix-up still compiles.
class PaceControl {
public:
    PaceControl(std::uint8_t* rdram, std::int32_t n) : rdram_(rdram), n_(n) {}

    bool read_lists() {
        for (std::int32_t i = 0; i < n_; ++i) {
            const std::int16_t v =
                mem_s16(rdram_, vehicle_race_record(static_cast<std::uint32_t>(i)) + race::kVehicleNumber);
            // The number indexes the tables below, so one value out of range abandons the whole
            // update.
            if (v < 0 || v >= static_cast<std::int32_t>(kVehicleCount)) return false;
            idx_[static_cast<std::size_t>(i)] = v;
            rank_of_[static_cast<std::size_t>(v)] =
                mem_s8(rdram_, vehicle_record(static_cast<std::uint32_t>(v)) + vehicle::kPlace);
        }
        for (std::int32_t r = 0; r < n_; ++r) {
            // If no vehicle holds place r, the last slot's vehicle stands in, so order_ has no
            // hole. If two hold it, the first slot wins.
            std::int32_t b = idx_[static_cast<std::size_t>(n_ - 1)];
            for (std::int32_t i = 0; i < n_; ++i) {
                if (rank_of_[static_cast<std::size_t>(idx_[static_cast<std::size_t>(i)])] == r) {
                    b = idx_[static_cast<std::size_t>(i)];
                    break;
                }
            }
            order_[static_cast<std::size_t>(r)] = b;
            // Walking by place leaves both lists sorted front to back, which the start phase and
            // the final-stretch rule rely on. Any kind other than the player's counts as a
            // computer here.
            if (kind(b) == kPlayerDriver) {
                players_[static_cast<std::size_t>(np_++)] = b;
            } else {
                computers_[static_cast<std::size_t>(nc_++)] = b;
            }
        }
        return true;
    }

    void run() {
        for (std::int32_t j = 0; j < nc_; ++j) {
            // Written before the early returns, so the demo and the start phase get it too; 0 is
            // the foremost computer.
            write_u16(rdram_, vehicle_record(u(computers_[j])) + vehicle::kComputerPosition,
                      static_cast<std::uint16_t>(j));
        }
        if ((runtime::mem_u32(rdram_, g_game_mode.address) & kModeDemo) != 0) {
            for (std::int32_t i = 0; i < n_; ++i) {
                if (kind(idx_[u(i)]) == kComputerDriven)
                    write_f32(rdram_, record(idx_[u(i)]) + race::kDesiredSpeed, 1.0f);
            }
            return;
        }
        if (nc_ == 0) return;
        if (mem_f32(rdram_, g_race_clock.address) < kStartPhaseSeconds) {
            for (std::int32_t j = 0; j < nc_; ++j) {
                write_f32(rdram_, record(computers_[u(j)]) + race::kDesiredSpeed, 1.0f);
                // The rearmost computer gets the base alone and each one further forward adds a
                // step: of four, the foremost gets three. Later stepping starts from these values.
                write_f32(rdram_, record(computers_[u(j)]) + race::kTimeScaleFactor,
                          K(rdram_, 0x63C) + static_cast<float>(nc_ - 1 - j) * K(rdram_, 0x640));
            }
            return;
        }
        measure();
        for (std::int32_t j = 0; j < nc_; ++j) {
            // A vehicle's own number means unpaired. Without this reset before pair_rivals, an
            // earlier frame's partner would remain.
            write_u16(rdram_, record(computers_[u(j)]) + race::kPacePartner,
                      static_cast<std::uint16_t>(computers_[u(j)]));
        }
        pair_rivals();
        // pace divides by n_ - 1 and the leader's case reads order_[1], so both need a second
        // vehicle.
        if (n_ < 2) return;
        for (std::int32_t t = 0; t < n_; ++t) pace(idx_[u(t)]);
    }

private:
    static std::size_t u(std::int32_t i) { return static_cast<std::size_t>(i); }
    static std::uint32_t record(std::int32_t v) { return vehicle_race_record(static_cast<std::uint32_t>(v)); }
    std::int8_t kind(std::int32_t v) const { return mem_s8(rdram_, record(v) + race::kDriverKind); }
    float prog(std::int32_t v) const {
        return mem_f32(rdram_, vehicle_record(static_cast<std::uint32_t>(v)) + vehicle::kProgress);
    }
    float axis(std::int32_t v, std::uint32_t a) const {
        return mem_f32(rdram_, vehicle_record(static_cast<std::uint32_t>(v)) + vehicle::kPosition + 4 * a);
    }

    // Distances stay squared, so a limit compared with them must be squared as well. The inner
    // loop starts at t and mirrors each result. The crowd counts are zeroed here for pair_rivals
    // to build on.
    void measure() {
        for (std::int32_t t = 0; t < n_; ++t) {
            const std::int32_t a = idx_[u(t)];
            crowd_[u(a)] = 0;
            for (std::int32_t w = t; w < n_; ++w) {
                const std::int32_t b = idx_[u(w)];
                if (a == b) {
                    dist2_[u(a)][u(a)] = K(rdram_, 0x644);
                    continue;
                }
                const float dx = axis(a, 0) - axis(b, 0);
                const float dy = axis(a, 1) - axis(b, 1);
                const float dz = axis(a, 2) - axis(b, 2);
                const float d2 = dx * dx + dy * dy + dz * dz;
                dist2_[u(a)][u(b)] = d2;
                dist2_[u(b)][u(a)] = d2;
            }
        }
    }

    // Gives each lone player at most one computer from the places next to it. Players close to one
    // another are marked first and then passed over. Players are taken front to back, so where two
    // could use the same computer the one ahead gets it.
    void pair_rivals() {
        const float near = K(rdram_, 0x648);
        for (std::int32_t t = 0; t < np_; ++t) {
            for (std::int32_t w = t + 1; w < np_; ++w) {
                if (dist2_[u(players_[u(t)])][u(players_[u(w)])] < near) {
                    crowd_[u(players_[u(t)])] += kCrowded;
                    crowd_[u(players_[u(w)])] += kCrowded;
                }
            }
        }
        for (std::int32_t t = 0; t < np_; ++t) {
            const std::int32_t p = players_[u(t)];
            if (crowd_[u(p)] >= kCrowded) continue;
            const std::int32_t r = rank_of_[u(p)];
            if (r < 0 || r >= n_) continue;
            const std::int32_t ahead = r > 0 ? order_[u(r - 1)] : -1;
            const std::int32_t behind = r < n_ - 1 ? order_[u(r + 1)] : -1;
            const auto qualifies = [&](std::int32_t c) {
                // A computer already chosen has a count above zero, so it cannot serve two
                // players.
                return c >= 0 && kind(c) == kComputerDriven && crowd_[u(c)] == 0;
            };
            std::int32_t pick = -1;
            if (qualifies(ahead)) {
                pick = ahead;
                // With a computer on both sides the nearer one wins; a tie goes to the one ahead.
                if (qualifies(behind) && dist2_[u(behind)][u(p)] < dist2_[u(ahead)][u(p)]) pick = behind;
            } else if (qualifies(behind)) {
                pick = behind;
            }
            if (pick < 0) continue;
            crowd_[u(p)] += 1;
            crowd_[u(pick)] += 1;
            write_u16(rdram_, record(pick) + race::kPacePartner, static_cast<std::uint16_t>(p));
        }
    }

    // The end place is excluded, so the ranges 0 to r and r to n_ split the field without overlap.
    std::int32_t kind_two_among(std::int32_t from, std::int32_t to) const {
        std::int32_t count = 0;
        for (std::int32_t i = from; i < to; ++i) count += kind(order_[u(i)]) == kPlayerDriver ? 1 : 0;
        return count;
    }

    // A gap is this vehicle's progress minus the other's, so negative means behind. Pairing is
    // tested first, then first place, last place and the places between. In the lerp cases one
    // factor follows a ramp while the other gets a constant target.
    Targets targets(std::int32_t v, std::int32_t r, const Pace& p) const {
        const std::uint8_t* m = rdram_;
        const std::int16_t partner = mem_s16(m, record(v) + race::kPacePartner);
        if (partner != v) {
            const std::int32_t w = partner >= 0 && partner < static_cast<std::int32_t>(kVehicleCount) ? partner : v;
            const float g = prog(v) - prog(w);
            if (g < -20.0f) {
                // The ramp runs from -60 to -300: between -20 and -60 the clamp holds the near
                // value, and -180 lies halfway.
                return lerp_second(m, -60.0f, p.b(0x660, 0x664), -300.0f, p.a(0x650, 0x654, 0x658, 0x65C), g,
                                   p.c(0x668, 0x66C, 0x670), false);
            }
            if (crowd_[u(w)] < 2) {
                return lerp_first(m, 60.0f, p.c(0x67C, 0x680, 0x684), 200.0f, p.d(0x678, 0x674), g, p.b(0x688, 0x68C),
                                  false);
            }
            const float t7ec = p.c(0x694, 0x698, 0x690);
            const float t7f0 = p.b(0x69C, 0x690);
            return {t7ec, t7f0, t7ec, t7f0};
        }
        if (r == 0) {
            const float d = prog(v) - prog(order_[1]);
            // Below 200 the ramp acts on the time scale factor, from 200 on it acts on the desired
            // speed.
            if (d < 200.0f) {
                return lerp_second(m, 0.0f, p.a(0x6A8, 0x6AC, 0x6B0, 0x6B4), 200.0f, p.b(0x6A0, 0x6A4), d,
                                   p.c(0x6B8, 0x6BC, 0x6C0), true);
            }
            return lerp_first(m, 200.0f, p.c(0x6CC, 0x6D0, 0x6D4), 500.0f, p.d(0x6C8, 0x6C4), d, p.b(0x6D8, 0x6DC),
                              false);
        }
        if (r == n_ - 1) {
            const float d = prog(v) - prog(order_[u(n_ - 2)]);
            if (d < -150.0f) {
                return lerp_second(m, -300.0f, p.a(0x6E8, 0x6EC, 0x6F0, 0x6F4), -150.0f, p.b(0x6E0, 0x6E4), d,
                                   p.c(0x6F8, 0x6FC, 0x700), true);
            }
            return lerp_first(m, 0.0f, p.d(0x714, 0x710), -150.0f, p.c(0x704, 0x708, 0x70C), d, p.b(0x718, 0x71C),
                              true);
        }
        const float da = prog(v) - prog(order_[u(r - 1)]);
        const float db = prog(v) - prog(order_[u(r + 1)]);
        if (da > -150.0f && db < 150.0f) {
            // The ramp follows the distance from the midpoint of the two neighbours. For da = -100
            // and db = 40, mid is -30 and the ramp ends at da - mid = -70, the gap the vehicle
            // would have at the midpoint; there the end value applies in full.
            const float mid = (db + da) / 2.0f;
            if (mid < 0.0f) {
                return lerp_second(m, -200.0f, p.a(0x728, 0x72C, 0x730, 0x734), da - mid, p.b(0x720, 0x724), da,
                                   p.c(0x738, 0x73C, 0x740), true);
            }
            return lerp_first(m, 200.0f, p.d(0x754, 0x750), db - mid, p.c(0x744, 0x748, 0x74C), db, p.b(0x758, 0x75C),
                              true);
        }
        // With more players at or behind this place than ahead of it, the gap behind sets the
        // pace; otherwise, ties included, the gap ahead does.
        if (kind_two_among(0, r) < kind_two_among(r, n_)) {
            if (db >= 150.0f) {
                return lerp_first(m, 150.0f, p.c(0x7CC, 0x7D0, 0x7D4), 500.0f, p.d(0x7C8, 0x7C4), db, p.b(0x7D8, 0x7DC),
                                  false);
            }
            return lerp_second(m, 0.0f, p.a(0x7A8, 0x7AC, 0x7B0, 0x7B4), 150.0f, p.b(0x7A0, 0x7A4), db,
                               p.c(0x7B8, 0x7BC, 0x7C0), true);
        }
        if (da < -150.0f) {
            return lerp_second(m, -300.0f, p.a(0x768, 0x76C, 0x770, 0x774), -150.0f, p.b(0x760, 0x764), da,
                               p.c(0x778, 0x77C, 0x780), true);
        }
        return lerp_first(m, 0.0f, p.d(0x794, 0x790), -150.0f, p.c(0x784, 0x788, 0x78C), da, p.b(0x798, 0x79C), true);
    }

    void pace(std::int32_t v) {
        const std::uint32_t rec = record(v);
        if (runtime::mem_u16(rdram_, rec + race::kPaceControlled) == 0) return;
        const std::int32_t r = rank_of_[u(v)];
        if (r < 0 || r >= n_) return;
        const std::int8_t level = mem_s8(rdram_, g_pace_level.address);
        Pace p{rdram_, 1.0f - static_cast<float>(level) / 5.0f, 0.0f};
        if (level != kTopPaceLevel) {
            // The leader counts as half a place, so its q terms still act. With six vehicles q is
            // 0.1 for the leader, 0.2 for the second and 1 for the last.
            p.q = r == 0 ? 0.5f / static_cast<float>(n_ - 1) : static_cast<float>(r) / static_cast<float>(n_ - 1);
        }
        if (runtime::mem_s32(rdram_, g_game_type.address) == 3) {
            // The row goes by vehicle number and the column by track: track 2 mirrored lies 52 + 4
            // + 12 = 68 bytes into the 76-byte record.
            const std::uint32_t at =
                kEntrantRecords +
                kEntrantRecordSize * static_cast<std::uint32_t>(mem_s16(rdram_, rec + race::kVehicleNumber)) +
                kEntrantTrackPace + 2 * static_cast<std::uint32_t>(mem_s8(rdram_, g_current_track.address)) +
                (mem_u8(rdram_, g_model_variant_option.address) != 0 ? kMirroredPace : 0);
            // A table value of 2 leaves k as it is, 0 gives 0.75 of it and 4 gives 1.25. This must
            // precede the call to targets, which reads k.
            p.k = p.k * (0.75f + 0.125f * static_cast<float>(mem_s16(rdram_, at)));
        }
        Targets t = targets(v, r, p);
        if (mem_u8(rdram_, g_controls_frozen.address) != 0 || mem_u8(rdram_, g_players_done.address) != 0) {
            // Only the time scale factor loses its ramp here; the desired speed keeps its own.
            t.t7f0 = t.a7f0;
        }
        // The last entry of players_ is the rearmost player, and vehicles placed ahead of it lose
        // both ramps. np_ is tested first because with no player the index would be -1.
        if (mem_s8(rdram_, g_final_stretch.address) != 0 && np_ > 0 &&
            r < mem_s8(rdram_, vehicle_record(static_cast<std::uint32_t>(players_[u(np_ - 1)])) + vehicle::kPlace)) {
            t.t7ec = t.a7ec;
            t.t7f0 = t.a7f0;
        }
        // The desired speed has separate down and up steps; the time scale factor uses one step
        // for both.
        write_f32(rdram_, rec + race::kDesiredSpeed,
                  step_toward(mem_f32(rdram_, rec + race::kDesiredSpeed), t.t7ec, K(rdram_, 0x7E0), K(rdram_, 0x7E4)));
        write_f32(
            rdram_, rec + race::kTimeScaleFactor,
            step_toward(mem_f32(rdram_, rec + race::kTimeScaleFactor), t.t7f0, K(rdram_, 0x7E8), K(rdram_, 0x7E8)));
    }

    std::uint8_t* rdram_;
    std::int32_t n_;
    std::array<std::int32_t, kVehicleCount> idx_{};
    std::array<std::int32_t, kVehicleCount> rank_of_{};
    std::array<std::int32_t, kVehicleCount> order_{};
    std::array<std::int32_t, kVehicleCount> computers_{};
    std::array<std::int32_t, kVehicleCount> players_{};
    std::array<std::int32_t, kVehicleCount> crowd_{};
    std::array<std::array<float, kVehicleCount>, kVehicleCount> dist2_{};
    // read_lists appends through these counts, so it may run only once per object.
    std::int32_t nc_ = 0;
    std::int32_t np_ = 0;
};

}  // namespace

// Gives y0 at x0 and y1 at x1, holds those values outside the range, and accepts the ends in
// either order. With x0 = 200, y0 = 1, x1 = 500, y1 = 0.8 and x = 275 it gives 0.8 + (-225)(-0.2)
// / 300 = 0.95.
float pace_lerp_clamped(const std::uint8_t* rdram, float x1, float x0, float x, float y1, float y0) {
    if (x0 > x1) {
        if (x < x1) return y1;
        if (x > x0) return y0;
    } else {
        if (x < x0) return y0;
        if (x > x1) return y1;
    }
    // Ends that nearly coincide give the mean, which avoids dividing by a tiny or zero width.
    if (mem_f32(rdram, kPaceEpsilon) > std::fabs(x1 - x0)) return 0.5f * (y1 + y0);
    return y1 + (x - x1) * (y1 - y0) / (x1 - x0);
}

// The guest passes x1, x0, x, y1 and y0 in float registers 12 to 20, even numbers only.
void lerp_clamped(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::return_f32(ctx, pace_lerp_clamped(rdram, runtime::fpr_float(*ctx, 12), runtime::fpr_float(*ctx, 14),
                                               runtime::fpr_float(*ctx, 16), runtime::fpr_float(*ctx, 18),
                                               runtime::fpr_float(*ctx, 20)));
}

void computer_pace_update(std::uint8_t* rdram, GuestCpuContext* ctx) {
    // Runs even when there are no race records to pace.
    runtime::GuestCall(rdram, ctx).call(routine::vehicle_pace_update);
    std::int32_t n = mem_s8(rdram, g_race_record_count.address);
    if (n <= 0) return;
    // The tables hold kVehicleCount entries, and a larger count would run past them.
    if (n > static_cast<std::int32_t>(kVehicleCount)) n = kVehicleCount;
    PaceControl control(rdram, n);
    if (!control.read_lists()) return;
    control.run();
}

namespace {

constexpr runtime::GuestFunctionRow kComputerPaceRows[] = {
    {routine::lerp_clamped, lerp_clamped, 0},
    {routine::computer_pace_update, computer_pace_update, 0},
};

}  // namespace

runtime::GuestFunctionRows computer_pace_rows() { return kComputerPaceRows; }

}  // namespace game
