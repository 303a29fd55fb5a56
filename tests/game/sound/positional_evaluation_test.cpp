// The engine's positional evaluation of an emitter against listeners added through the
// public call (which negates the up axis and builds the world-to-listener transform): worked
// cases, then scattered emitters and listeners, both against a double-precision model of the
// distance curve, listener gains, Doppler ratio and the averaged direction.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "game/sound/positional_evaluation.h"
#include "game/sound/positional_listeners.h"
#include "game/sound/sound_records.h"
#include "game/symbols/boot_segment_globals.h"
#include "tests/game/sound/sound_machine.h"

namespace sound_test {
namespace {

using E = game::SoundEmitterRecord;
using L = game::SoundListenerRecord;
using runtime::write_f32;
using runtime::write_u32;

// Double-precision arithmetic for the model, so that its own rounding stays far below the
// tolerances the engine's single-precision results are held to.
struct V3 {
    double x, y, z;
};
V3 operator-(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V3 operator+(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
V3 operator*(double s, V3 a) { return {s * a.x, s * a.y, s * a.z}; }
double dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
double length(V3 a) { return std::sqrt(dot(a, a)); }
V3 cross(V3 a, V3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
// Rounds each component to single precision and widens it again, so the model starts from the same
// numbers that put() stores for the engine.
V3 as_float(V3 a) { return {static_cast<float>(a.x), static_cast<float>(a.y), static_cast<float>(a.z)}; }

// One listener as the model sees it. The flags word matters only in bit 0, which asks for Doppler,
// and gain_byte runs from 0 for silent to 127 for a gain of 1.
struct Ear {
    V3 position, velocity, forward, up;  // forward and up orthonormal; up as the caller gives it
    double front_range, back_range, speed;
    std::uint32_t flags;
    std::uint8_t gain_byte;
};
// One emitter. The worked cases fill it by position: position, velocity, range, near gain, far
// gain, curve, state.
struct Source {
    V3 position, velocity;
    double range, near_gain, far_gain, curve;
    std::uint32_t state;
};
struct Values {
    double volume, doppler, side, height, front_back;
};

// Shared by the model and the fixture, which writes it into the engine's Doppler time. The two
// must agree, because the choice between approaching and receding depends on it.
constexpr double kLookAhead = 0.5;

// The evaluation in double precision; `ears` in list order (the last added first).
Values reference(const Source& e, const std::vector<Ear>& ears, Values kept) {
    // The volume starts silent and the Doppler ratio neutral whatever was passed in; only the
    // three direction values carry over, and they survive only when the listener list is empty.
    Values out{0.0, 1.0, kept.side, kept.height, kept.front_back};
    double sx = 0.0, sy = 0.0, sfb = 0.0;
    for (const Ear& l : ears) {
        const double d = length(e.position - l.position);
        // The comparison is strict, so an emitter exactly at its range is still heard, at the far
        // gain. A listener skipped here still counts in the division at the end.
        if (d > e.range) continue;
        const double r = d / e.range;
        // The curve blends a straight fall (0) with a quadratic one (1), and t reaches 1 at the
        // range for any blend. With range 80, distance 40 and curve 1, t is 0.25, so gains of 1
        // and 0 give 0.75.
        const double t = e.curve * r * r + (1.0 - e.curve) * r;
        // Listeners add their volumes and the sum is not held to 1, so several listeners close by
        // can push it above 1.
        out.volume += (l.gain_byte / 127.0) * (e.far_gain + (e.near_gain - e.far_gain) * (1.0 - t));
        // Silencing skips the Doppler and direction steps but comes after the volume is added. The
        // division below still runs, so the direction becomes 0 instead of keeping the passed
        // value.
        if (e.state & game::SoundEmitterState::kSilenced) continue;
        // Either side can ask for Doppler, the emitter through its state or the listener through
        // its flag.
        if ((e.state & game::SoundEmitterState::kDoppler) || (l.flags & 1)) {
            // This is the whole relative speed, not its part along the line between the two.
            // Motion across that line therefore shifts the pitch as much as motion along it.
            const double v = length(l.velocity - e.velocity);
            if (v > 0.0) {
                // Only the sign comes from the geometry: the pair counts as approaching when it
                // will be closer after the look-ahead. From 30 away at -10, half a second gives
                // 25, so the ratio is 340 / 330.
                const double later =
                    length((e.position + kLookAhead * e.velocity) - (l.position + kLookAhead * l.velocity));
                // The ratio is assigned, not summed, so the last listener in the list that gets
                // here decides it. That makes the order of `ears` matter.
                out.doppler = later < d ? l.speed / (l.speed - v) : l.speed / (l.speed + v);
            }
        }
        // At zero distance there is no direction and the normalisation below would divide by zero.
        // The listener adds nothing to the sums but still counts in the average.
        if (d == 0.0) continue;
        // The public add call negates the up axis, so the model does too before building the side
        // axis. Up (0, 1, 0) becomes (0, -1, 0), and its cross product with forward (0, 0, 1) is
        // (-1, 0, 0): an emitter at -x has a positive side value.
        const V3 up = -1.0 * l.up;
        const V3 side = cross(up, l.forward);
        const V3 rel = e.position - l.position;
        V3 q{dot(rel, side), dot(rel, up), dot(rel, l.forward)};
        double p;
        // Front/back grows linearly with the distance along the forward axis and is held at 1 and
        // -1 past the two ranges. With a front range of 50, 40 ahead gives 0.8; with a back range
        // of 25, 40 behind gives -1.
        if (q.z >= 0.0) {
            p = l.front_range > q.z ? q.z / l.front_range : 1.0;
        } else {
            p = q.z > -l.back_range ? q.z / l.back_range : -1.0;
        }
        // Taken before q is normalised, because front/back needs the real distance along the axis
        // while side and height need only the direction.
        sfb += p;
        q = (1.0 / length(q)) * q;
        sx += q.x;
        sy += q.y;
    }
    // The sums are divided by the number of listeners in the list, including those out of range or
    // skipped. One listener hearing the emitter fully to its side and one too far away give 0.5.
    if (!ears.empty()) {
        const double n = static_cast<double>(ears.size());
        out.side = sx / n;
        out.height = sy / n;
        out.front_back = sfb / n;
    }
    return out;
}

// The raw bits of a float, for passing it to a guest call as a 32-bit word.
std::uint32_t bits(float f) {
    std::uint32_t b;
    std::memcpy(&b, &f, sizeof(b));
    return b;
}

// Keeps one emitter, one block of argument vectors and a pool of listener records in guest memory,
// all reused from case to case. set_ears() has to run before evaluate(), which works on whatever
// listeners are in the engine's list.
class PositionalEvaluation : public ::testing::Test {
protected:
    PositionalEvaluation() {
        machine_.start_engine(4);
        write_f32(rdram(), game::kSoundDopplerTime, static_cast<float>(kLookAhead));
        // Room for four vectors of three floats, used at offsets 0, 12, 24 and 36 for position,
        // velocity, forward and up.
        vectors_ = machine_.allocate(4 * 12);
        emitter_ = machine_.allocate(E::kSize);
        // Six records is the limit for a scene: set_ears() indexes this pool by listener number
        // without a check, and the scattered scenes draw at most six.
        for (int k = 0; k < 6; ++k) listeners_.push_back(machine_.allocate(L::kSize));
    }
    std::uint8_t* rdram() { return machine_.rdram(); }

    void put(std::uint32_t at, V3 v) {
        write_f32(rdram(), at, static_cast<float>(v.x));
        write_f32(rdram(), at + 4, static_cast<float>(v.y));
        write_f32(rdram(), at + 8, static_cast<float>(v.z));
    }
    // Removes every listener, then adds `ears` in order; returns them in list order.
    std::vector<Ear> set_ears(const std::vector<Ear>& ears) {
        // Goes over the whole pool and not just the records in use, since the number of listeners
        // changes between cases. On the first call none of them has been added yet.
        for (std::uint32_t l : listeners_) machine_.call().u32(l).call(game::sound_listener_remove);
        for (std::size_t k = 0; k < ears.size(); ++k) {
            const Ear& ear = ears[k];
            // The same four vectors serve each listener in turn, so the add call has to take its
            // values before the next pass overwrites them.
            put(vectors_, ear.position);
            put(vectors_ + 12, ear.velocity);
            put(vectors_ + 24, ear.forward);
            put(vectors_ + 36, ear.up);
            machine_.call()
                .u32(listeners_[k])
                .u32(vectors_)
                .u32(vectors_ + 12)
                .u32(vectors_ + 24)
                .u32(vectors_ + 36)
                .u32(bits(static_cast<float>(ear.front_range)))
                .u32(bits(static_cast<float>(ear.back_range)))
                .u32(bits(static_cast<float>(ear.speed)))
                .u32(ear.flags)
                .u32(ear.gain_byte)
                .call(game::sound_listener_add);
        }
        std::vector<Ear> listed;
        // The engine puts the newest listener first, so the list is returned reversed. The model
        // needs this order to let the same listener decide the Doppler ratio.
        for (auto it = ears.rbegin(); it != ears.rend(); ++it) {
            Ear held = *it;
            // The vectors are rounded as the engine received them. The ranges and the speed stay
            // in double precision, a difference the tolerances absorb.
            held.position = as_float(held.position);
            held.velocity = as_float(held.velocity);
            held.forward = as_float(held.forward);
            held.up = as_float(held.up);
            listed.push_back(held);
        }
        return listed;
    }
    // Writes the emitter's fields straight into guest memory and calls the evaluation without
    // registering the emitter. `kept` is a copy that the engine updates in place; its direction
    // values matter when there are no listeners.
    game::EmitterValues evaluate(const Source& e, game::EmitterValues kept = {}) {
        put(emitter_ + E::kPosition, e.position);
        put(emitter_ + E::kVelocity, e.velocity);
        write_f32(rdram(), emitter_ + E::kRange, static_cast<float>(e.range));
        write_f32(rdram(), emitter_ + E::kNearGain, static_cast<float>(e.near_gain));
        write_f32(rdram(), emitter_ + E::kFarGain, static_cast<float>(e.far_gain));
        write_f32(rdram(), emitter_ + E::kCurve, static_cast<float>(e.curve));
        write_u32(rdram(), emitter_ + E::kState, e.state);
        game::evaluate_emitter(rdram(), emitter_, kept);
        return kept;
    }

    SoundMachine machine_;
    std::uint32_t vectors_ = 0;
    std::uint32_t emitter_ = 0;
    std::vector<std::uint32_t> listeners_;
};

// Facing +z with +y up (given as +y; the engine keeps -y).
Ear ear_at(V3 position, std::uint8_t gain = 127) {
    // The ranges 50 ahead and 25 behind and the speed 340 are what the worked numbers build on.
    // The flags are 0, so Doppler applies only when the emitter asks for it.
    return {position, {0, 0, 0}, {0, 0, 1}, {0, 1, 0}, 50.0, 25.0, 340.0, 0, gain};
}

// EXPECT_NEAR accepts a difference equal to the tolerance, so a tolerance of 0 asks for exact
// equality.
void expect_values(const game::EmitterValues& got, const Values& want, double tolerance) {
    EXPECT_NEAR(got.volume, want.volume, tolerance);
    EXPECT_NEAR(got.doppler, want.doppler, tolerance);
    EXPECT_NEAR(got.side, want.side, tolerance);
    EXPECT_NEAR(got.height, want.height, tolerance);
    EXPECT_NEAR(got.front_back, want.front_back, tolerance);
}

TEST_F(PositionalEvaluation, WorkedCases) {
    const std::uint32_t doppler = game::SoundEmitterState::kDoppler;
    const std::uint32_t silenced = game::SoundEmitterState::kSilenced;
    struct Case {
        const char* name;
        Source source;
        std::vector<Ear> ears;
        Values expected;
    };
    const Ear centred = ear_at({0, 0, 0}, 127);
    // Used by the receding case, whose emitter has no Doppler bit: the flag set here turns the
    // ratio on by itself.
    Ear approaching = ear_at({0, 0, 0});
    approaching.flags = 1;
    const Case cases[] = {
        {"at the listener: near gain, no direction",
         {{0, 0, 0}, {0, 0, 0}, 100, 0.8, 0.2, 0.5, 0},
         {ear_at({0, 0, 0})},
         {0.8, 1.0, 0.0, 0.0, 0.0}},
        {"exactly at the range: far gain for any curve",
         {{0, 0, 100}, {0, 0, 0}, 100, 0.8, 0.2, 0.7, 0},
         {centred},
         {0.2, 1.0, 0.0, 0.0, 1.0}},
        {"half the range, linear, ahead within the front range",
         {{0, 0, 40}, {0, 0, 0}, 80, 1.0, 0.0, 0.0, 0},
         {ear_at({0, 0, 0})},
         {0.5, 1.0, 0.0, 0.0, 0.8}},
        {"quadratic curve, behind past the back range",
         {{0, 0, -40}, {0, 0, 0}, 80, 1.0, 0.0, 1.0, 0},
         {ear_at({0, 0, 0})},
         {0.75, 1.0, 0.0, 0.0, -1.0}},
        {"to the side (side axis = up x forward)",
         {{-30, 0, 0}, {0, 0, 0}, 60, 1.0, 0.0, 0.0, 0},
         {ear_at({0, 0, 0})},
         {0.5, 1.0, 1.0, 0.0, 0.0}},
        {"above: the negated up axis",
         {{0, 30, 0}, {0, 0, 0}, 60, 1.0, 0.0, 0.0, 0},
         {ear_at({0, 0, 0})},
         {0.5, 1.0, 0.0, -1.0, 0.0}},
        {"two listeners, one out of range: halved direction",
         {{-30, 0, 0}, {0, 0, 0}, 60, 1.0, 0.0, 0.0, 0},
         {ear_at({0, 0, 0}), ear_at({500, 0, 0})},
         {0.5, 1.0, 0.5, 0.0, 0.0}},
        {"listener gains multiply",
         {{0, 0, 0}, {0, 0, 0}, 60, 1.0, 0.0, 0.0, 0},
         {ear_at({0, 0, 0}, 127), ear_at({0, 0, 0}, 0)},
         {1.0, 1.0, 0.0, 0.0, 0.0}},
        {"silenced: heard, but no direction",
         {{-30, 0, 0}, {0, 0, 0}, 60, 1.0, 0.0, 0.0, silenced},
         {ear_at({0, 0, 0})},
         {0.5, 1.0, 0.0, 0.0, 0.0}},
        {"approaching at 10: s / (s - v)",
         {{0, 0, 30}, {0, 0, -10}, 60, 1.0, 0.0, 0.0, doppler},
         {ear_at({0, 0, 0})},
         {0.5, 340.0 / 330.0, 0.0, 0.0, 0.6}},
        {"receding at 10: s / (s + v)",
         {{0, 0, 30}, {0, 0, 10}, 60, 1.0, 0.0, 0.0, 0},
         {approaching},
         {0.5, 340.0 / 350.0, 0.0, 0.0, 0.6}},
        {"no Doppler without the bits",
         {{0, 0, 30}, {0, 0, 10}, 60, 1.0, 0.0, 0.0, 0},
         {ear_at({0, 0, 0})},
         {0.5, 1.0, 0.0, 0.0, 0.6}},
    };
    // The engine is held to the hand-worked numbers and to the model. This also ties the model to
    // those numbers, which the scattered scenes rely on.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Ear> listed = set_ears(c.ears);
        const Values model = reference(c.source, listed, {});
        const game::EmitterValues got = evaluate(c.source);
        expect_values(got, c.expected, 1e-6);
        expect_values(got, model, 1e-6);
    }
}

// Volume and Doppler go in as 9 and 3 and must come out as 0 and 1, while the direction passes
// through. Its three values are exact in single precision, so the tolerance can be 0.
TEST_F(PositionalEvaluation, WithoutListenersTheDirectionIsKept) {
    set_ears({});
    game::EmitterValues kept;
    kept.side = 0.25f;
    kept.height = -0.5f;
    kept.front_back = 0.75f;
    kept.volume = 9.0f;
    kept.doppler = 3.0f;
    const game::EmitterValues got = evaluate({{1, 2, 3}, {4, 5, 6}, 100, 1.0, 0.5, 0.5, 8}, kept);
    expect_values(got, {0.0, 1.0, 0.25, -0.5, 0.75}, 0.0);
}

TEST_F(PositionalEvaluation, ScatteredScenesAgreeWithTheDoubleModel) {
    // A fixed seed repeats the same scenes from run to run, so a round number in a failure trace
    // leads back to its scene.
    std::mt19937 random(206);
    std::uniform_real_distribution<double> coordinate(-100.0, 100.0);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::uniform_int_distribution<int> count(1, 6);
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE(round);
        std::vector<Ear> ears;
        for (int k = count(random); k > 0; --k) {
            // An orthonormal frame: forward turned about y and tilted, up at right angles.
            const double yaw = unit(random) * 6.283185307179586;
            // Up to half a radian either way. Up is forward's derivative with respect to pitch, so
            // both have length 1 and their dot product is 0, as Ear requires.
            const double pitch = (unit(random) - 0.5) * 1.0;
            const V3 forward{std::cos(pitch) * std::sin(yaw), std::sin(pitch), std::cos(pitch) * std::cos(yaw)};
            const V3 up{-std::sin(pitch) * std::sin(yaw), std::cos(pitch), -std::sin(pitch) * std::cos(yaw)};
            // Speeds stay within 10 on each of two axes, so two of them differ by at most about
            // 28. That keeps s - v well above zero for the speed of 340.
            ears.push_back({{coordinate(random), coordinate(random) / 4, coordinate(random)},
                            {coordinate(random) / 10, 0, coordinate(random) / 10},
                            forward,
                            up,
                            10.0 + 90.0 * unit(random),
                            10.0 + 90.0 * unit(random),
                            340.0,
                            static_cast<std::uint32_t>(unit(random) < 0.5 ? 1 : 0),
                            static_cast<std::uint8_t>(64 + 63 * unit(random))});
        }
        // The gains and the curve are rounded to single precision here, so only the vectors and
        // the range need it below. State 0 leaves Doppler to the listeners' flags.
        const Source source{{coordinate(random), coordinate(random) / 4, coordinate(random)},
                            {coordinate(random) / 10, 0, coordinate(random) / 10},
                            50.0 + 250.0 * unit(random),
                            static_cast<float>(unit(random)),
                            static_cast<float>(0.5 * unit(random)),
                            static_cast<float>(unit(random)),
                            0};
        const std::vector<Ear> listed = set_ears(ears);
        Source held = source;
        held.position = as_float(source.position);
        held.velocity = as_float(source.velocity);
        held.range = static_cast<float>(source.range);
        const Values model = reference(held, listed, {});
        const game::EmitterValues got = evaluate(source);
        // Looser than in the worked cases, to leave room for the engine's single-precision
        // rounding over arbitrary positions and up to six listeners.
        expect_values(got, model, 2e-4);
    }
}

// The public calls take the sound lock, itself a call; the arguments they copy after it must
// still be the caller's.
TEST_F(PositionalEvaluation, UpdatesTakeTheirArgumentsAsGiven) {
    set_ears({ear_at({0, 0, 0})});
    // The listener moves to z = 40 and faces -z. The update takes no ranges, so the front range of
    // 50 from the add still holds and an emitter at the origin gives 40 / 50 = 0.8.
    put(vectors_, {0, 0, 40});
    put(vectors_ + 12, {1, 2, 3});
    put(vectors_ + 24, {0, 0, -1});
    put(vectors_ + 36, {0, 1, 0});
    EXPECT_EQ(machine_.call()
                  .u32(listeners_[0])
                  .u32(vectors_)
                  .u32(vectors_ + 12)
                  .u32(vectors_ + 24)
                  .u32(vectors_ + 36)
                  .u32(64)
                  .call(game::sound_listener_update),
              1u);
    // A different component is read from each vector, and the velocity components all differ, so a
    // swapped pointer or a shifted offset would show.
    EXPECT_EQ(runtime::mem_f32(rdram(), listeners_[0] + L::kPosition + 8), 40.0f);
    EXPECT_EQ(runtime::mem_f32(rdram(), listeners_[0] + L::kVelocity + 4), 2.0f);
    EXPECT_EQ(runtime::mem_f32(rdram(), listeners_[0] + L::kGain), 64.0f / 127.0f);
    // Moved past the origin and turned round: an emitter at the origin is 40 ahead.
    const game::EmitterValues got = evaluate({{0, 0, 0}, {0, 0, 0}, 80, 1.0, 0.0, 0.0, 0});
    EXPECT_NEAR(got.front_back, 0.8, 1e-6);
    EXPECT_NEAR(got.side, 0.0, 1e-6);

    // The evaluation above wrote state 0 into this record, so the registered bit is set by hand in
    // place of an add call.
    write_u32(rdram(), emitter_ + E::kState, game::SoundEmitterState::kRegistered);
    // Above the new near gain of 63 / 127, about 0.496, so the update has to bring it down to that
    // value.
    write_f32(rdram(), emitter_ + E::kFarGain, 0.9f);
    put(vectors_, {7, 8, 9});
    put(vectors_ + 12, {-1, -2, -3});
    EXPECT_EQ(machine_.call().u32(emitter_).u32(vectors_).u32(vectors_ + 12).u32(63).call(game::sound_emitter_update),
              1u);
    EXPECT_EQ(runtime::mem_f32(rdram(), emitter_ + E::kPosition), 7.0f);
    EXPECT_EQ(runtime::mem_f32(rdram(), emitter_ + E::kVelocity + 8), -3.0f);
    EXPECT_EQ(runtime::mem_f32(rdram(), emitter_ + E::kNearGain), 63.0f / 127.0f);
    EXPECT_EQ(runtime::mem_f32(rdram(), emitter_ + E::kFarGain), 63.0f / 127.0f) << "never above the near gain";
}

}  // namespace
}  // namespace sound_test
