// The positional sound update on a laid-out layer: the mix of one emitter against up to five
// listeners compared with a double-precision model of the same mix, and the update's handling
// of ended, held and still sounds (the server is not running: the tests read what was posted).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "game/core_services/sound_positional.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "tests/game/core_services/sound_layer_fixture.h"

namespace core_services_test {
namespace {

namespace se = game::sound_emitter;
namespace sl = game::sound_listener;

// Guest address of the listener records. The fixture's constructor publishes it as the pool base,
// and set_listeners fills records from here upwards.
constexpr std::uint32_t kListeners = kScratch + 0x5000;
// One more than the five listeners a mix takes in, so that a test can place a sixth and show that
// it is ignored. It is also the largest number of specs set_listeners can hold.
constexpr std::uint32_t kListenerRecords = 6;
// Stored parameter values no mix produces, so every mixed value is posted.
constexpr float kStoredMarker = 7.0f;

struct V3 {
    double x, y, z;
};
// axis_a is the facing direction and axis_b the second axis. The model does not normalise them, so
// they must be perpendicular unit vectors for pan and balance to be plain cosines.
struct ListenerSpec {
    V3 position, axis_a, axis_b;
};
// near_gain applies at distance zero and far_gain at distance range. A range of zero or below
// turns the falloff off.
struct EmitterSpec {
    V3 position;
    double range, near_gain, far_gain;
};
struct Mix {
    double volume, pan, balance;
};

// Values inside the bounds come back untouched, which lets the worked cases be compared to within
// 1e-9.
double clamp(double v, double lo, double hi) { return v < lo ? lo : (v > hi ? hi : v); }

// The mix in double precision.
Mix reference_mix(const EmitterSpec& e, const std::vector<ListenerSpec>& listeners) {
    // All three are sums over the listeners. Pan and balance are weighted by gain here and divided
    // by the total at the end, so a louder listener pulls the result further.
    double total = 0.0, pan = 0.0, balance = 0.0;
    // Listeners past the mixed limit are skipped in spec order, so the comparison holds if the
    // guest's walk meets them in the order in which set_listeners linked them.
    for (std::size_t i = 0; i < listeners.size() && i < game::kSoundListenersMixed; ++i) {
        const ListenerSpec& l = listeners[i];
        V3 d{e.position.x - l.position.x, e.position.y - l.position.y, e.position.z - l.position.z};
        const double length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        // An emitter exactly on a listener has no direction, and dividing by a length of zero
        // would give NaN. The stand-by direction is +x; at gain 1 with a +z facing it adds nothing
        // to either sum, because the side part is scaled by 0 and the front part is x times z.
        d = length == 0.0 ? V3{1.0, 0.0, 0.0} : V3{d.x / length, d.y / length, d.z / length};
        const V3& a = l.axis_a;
        const V3& b = l.axis_b;
        // The side axis is the cross product b x a. Swapping the operands would flip the sign of
        // every pan.
        const V3 c{b.y * a.z - b.z * a.y, b.z * a.x - b.x * a.z, b.x * a.y - b.y * a.x};
        double gain = e.near_gain;
        // Linear from near_gain to far_gain and not held there: beyond the range it keeps going on
        // the same slope, with a floor of 0. With gains 1.0 and 0.2 over a range of 100, distance
        // 30 gives 1 - 0.8 * 0.3 = 0.76, distance 100 gives 0.2 and distance 125 gives 0. There is
        // no upper bound here; the total is clamped later.
        if (e.range > 0.0) gain = std::max(0.0, e.near_gain - (e.near_gain - e.far_gain) * length / e.range);
        // The louder the emitter is for this listener, the closer the sound sits to the centre: a
        // source fully to the side at gain 0.76 pans by 0.24, and at gain 1 by nothing. The front
        // part has no such scaling.
        const double side = (d.x * c.x + d.y * c.y + d.z * c.z) * (1.0 - gain);
        const double front = d.x * a.x + d.y * a.y + d.z * a.z;
        total += gain;
        pan += side * gain;
        balance += front * gain;
    }
    // No listeners, or all of them out of earshot. Returning early avoids 0 / 0 in the averages.
    if (total == 0.0) return {0.0, 0.0, 0.0};
    // Volume is the sum of the gains, not their average, so several listeners can push it past 1
    // before the clamp. Pan and balance divide by the unclamped total, which keeps them true
    // weighted averages.
    return {clamp(total, 0.0, 1.0), clamp(pan / total, -1.0, 1.0), clamp(balance / total, -1.0, 1.0)};
}

void write_v3(std::uint8_t* r, std::uint32_t address, const V3& v) {
    write_f32(r, address, static_cast<float>(v.x));
    write_f32(r, address + 4, static_cast<float>(v.y));
    write_f32(r, address + 8, static_cast<float>(v.z));
}

// Facing +z, with +y as the second axis: the side axis (B x A) is +x.
constexpr V3 kFacingZ{0.0, 0.0, 1.0};
constexpr V3 kUpY{0.0, 1.0, 0.0};

// Adds listener lists and records to the sound layer fixture, and helpers that put a positional
// sound in place by writing guest memory directly. The usual order in a test is set_listeners,
// positional, update, then posted_params.
class SoundPositional : public SoundLayer {
protected:
    SoundPositional() {
        for (std::uint32_t list : {game::g_sound_listener_free_list.address, game::g_sound_listener_list.address}) {
            runtime::fill_guest(rdram(), list, 0, game::guest_list::kSize);
            // Written after the fill, which would otherwise wipe the flag.
            write_u8(rdram(), list + game::guest_list::kDoubly, 1);
        }
        for (std::uint32_t k = 0; k < kListenerRecords; ++k) {
            const std::uint32_t l = listener(k);
            runtime::fill_guest(rdram(), l, 0, sl::kSize);
            write_u8(rdram(), l + sl::kOnFreeList, 1);
            game::guest_list_insert(rdram(), game::g_sound_listener_free_list.address, l, 0);
        }
        write_u32(rdram(), game::g_sound_listeners.address, kListeners);
        write_u32(rdram(), game::g_sound_listener_count.address, kListenerRecords);
        write_u32(rdram(), game::g_sound_emitters.address, kEmitters);
        // Four emitters in all, so a test can have at most four positional sounds alive and must
        // release some before starting more.
        write_u32(rdram(), game::g_sound_emitter_count.address, 4);
    }

    static std::uint32_t listener(std::uint32_t k) { return kListeners + sl::kSize * k; }

    // The listeners in use, in list order, replaced by `specs`.
    void set_listeners(const std::vector<ListenerSpec>& specs) {
        // Unlinks whatever an earlier call left in use, going by the in-use flag in each record.
        // Linking a record again without this would put it on the list twice.
        for (std::uint32_t k = 0; k < kListenerRecords; ++k) {
            const std::uint32_t l = listener(k);
            if (mem_u8(rdram(), l + sl::kInUse) == 0) continue;
            game::guest_list_remove(rdram(), game::g_sound_listener_list.address, l);
            write_u8(rdram(), l + sl::kInUse, 0);
        }
        // Takes records from the start of the pool without a bound check, so specs must not hold
        // more than kListenerRecords entries.
        for (std::uint32_t k = 0; k < specs.size(); ++k) {
            const std::uint32_t l = listener(k);
            write_v3(rdram(), l + sl::kPosition, specs[k].position);
            write_v3(rdram(), l + sl::kAxisA, specs[k].axis_a);
            write_v3(rdram(), l + sl::kAxisB, specs[k].axis_b);
            write_u8(rdram(), l + sl::kInUse, 1);
            game::guest_list_insert(rdram(), game::g_sound_listener_list.address, l, 0);
        }
    }

    // A positional sound as the positional play leaves it: a live instance of kind 1 with a
    // listed emitter; its stored parameters hold the marker. Returns the handle.
    std::uint32_t positional(const EmitterSpec& spec, float pitch = 1.0f) {
        const std::uint32_t handle = play(60);
        // Called for its effect: the play's own command has to be gone, since posted_params
        // expects nothing but parameter commands.
        posted();
        const std::uint32_t record = resolve(handle);
        // Takes the first free emitter, so one of the four must still be free. The list membership
        // and the two flags are changed together, as the tests later check both flags.
        const std::uint32_t emitter = head(game::g_sound_emitter_free_list);
        game::guest_list_remove(rdram(), game::g_sound_emitter_free_list.address, emitter);
        write_u8(rdram(), emitter + se::kOnFreeList, 0);
        game::guest_list_insert(rdram(), game::g_sound_emitter_list.address, emitter, 0);
        write_u8(rdram(), emitter + se::kOnList, 1);
        // The link runs both ways: the emitter holds the handle, and the record's source field
        // below holds the emitter. emitter_of depends on the latter.
        write_u32(rdram(), emitter + se::kHandle, handle);
        set_emitter(emitter, spec);
        write_f32(rdram(), emitter + se::kPitch, pitch);
        write_u32(rdram(), record + si::kKind, 1);
        write_u32(rdram(), record + si::kSource, emitter);
        // A pending command keeps an ended sound from being released, so it is cleared here and
        // tests that want it set it again.
        write_u8(rdram(), record + si::kPending, 0);
        for (std::uint32_t field : {si::kVolume, si::kPan, si::kBalance, si::kPitch}) {
            write_f32(rdram(), record + field, kStoredMarker);
        }
        return handle;
    }
    // Narrows the doubles to the guest's floats. The emitter's handle, pitch and list links are
    // left as they are, so this can also move a sound that is already live.
    void set_emitter(std::uint32_t emitter, const EmitterSpec& spec) {
        write_v3(rdram(), emitter + se::kPosition, spec.position);
        write_f32(rdram(), emitter + se::kRange, static_cast<float>(spec.range));
        write_f32(rdram(), emitter + se::kNearGain, static_cast<float>(spec.near_gain));
        write_f32(rdram(), emitter + se::kFarGain, static_cast<float>(spec.far_gain));
    }
    // The mix of a spare emitter record set to `spec`.
    game::SoundMix mix_of(const EmitterSpec& spec) {
        // The last of the four records, mixed directly without being taken off the free list. It
        // must not be in use by a positional sound at the time; the tests that call this create
        // none.
        const std::uint32_t emitter = kEmitters + se::kSize * 3;
        set_emitter(emitter, spec);
        return game::mix_sound_emitter(rdram(), &ctx(), emitter);
    }
    std::uint32_t emitter_of(std::uint32_t handle) { return mem_u32(rdram(), resolve(handle) + si::kSource); }

    void update() { call().call(game::sound_positional_update); }

    // The one parameter command the update posted for `handle`: volume, pan, balance, pitch.
    std::vector<float> posted_params(std::uint32_t handle) {
        std::vector<float> values;
        for (std::uint32_t c : posted()) {
            EXPECT_EQ(mem_u8(rdram(), c + game::kSoundCommandNumber), game::kSoundCmdSetParams);
            // Commands for other instances are skipped, so an empty result means that nothing was
            // posted for this handle. A released handle resolves to 0 and also gives an empty
            // result.
            if (mem_u32(rdram(), c + game::kSoundCommandInstance) != resolve(handle)) continue;
            EXPECT_TRUE(values.empty()) << "one post per emitter";
            for (std::uint32_t field : {game::kSoundCommandArgument, game::kSoundCommandSecond,
                                        game::kSoundCommandThird, game::kSoundCommandFourth}) {
                values.push_back(mem_f32(rdram(), c + field));
            }
        }
        return values;
    }
};

struct MixCase {
    const char* name;
    EmitterSpec emitter;
    std::vector<ListenerSpec> listeners;
    Mix expected;  // worked by hand; the double model must agree
};

TEST_F(SoundPositional, TheMixAgreesWithWorkedCasesAndTheDoubleModel) {
    const ListenerSpec origin{{0, 0, 0}, kFacingZ, kUpY};
    // The two-listener case by hand: the distances are 25 and 75, so the gains are 0.75 and 0.25
    // and sum to exactly 1. The first listener has the emitter ahead (+1) and the second has it
    // behind (-1), so balance is 0.75 - 0.25 = 0.5.
    const MixCase cases[] = {
        {"listener on the emitter: heard from everywhere",
         {{5, 5, 5}, 100, 1.0, 0.0},
         {{{5, 5, 5}, kFacingZ, kUpY}},
         {1.0, 0.0, 0.0}},
        {"half way along the facing axis", {{0, 0, 50}, 100, 1.0, 0.0}, {origin}, {0.5, 0.0, 1.0}},
        {"behind the listener", {{0, 0, -25}, 100, 1.0, 0.0}, {origin}, {0.75, 0.0, -1.0}},
        {"past the range", {{0, 0, 150}, 100, 1.0, 0.0}, {origin}, {0.0, 0.0, 0.0}},
        {"to the side, side scaled by 1 - gain", {{30, 0, 0}, 100, 1.0, 0.2}, {origin}, {0.76, 0.24, 0.0}},
        {"to the other side", {{-30, 0, 0}, 100, 1.0, 0.2}, {origin}, {0.76, -0.24, 0.0}},
        {"no range: the near gain at any distance", {{0, 0, 5000}, 0.0, 0.6, 0.0}, {origin}, {0.6, 0.0, 1.0}},
        {"negative range: the near gain too", {{0, 0, -5000}, -3.0, 0.4, 0.0}, {origin}, {0.4, 0.0, -1.0}},
        {"two listeners weighted 3:1, volume clamped",
         {{0, 0, 0}, 100, 1.0, 0.0},
         {{{0, 0, -25}, kFacingZ, kUpY}, {{0, 0, 75}, kFacingZ, kUpY}},
         {1.0, 0.0, 0.75 * 1.0 + 0.25 * -1.0}},
        {"no listeners: silent", {{1, 2, 3}, 100, 1.0, 0.0}, {}, {0.0, 0.0, 0.0}},
    };
    for (const MixCase& c : cases) {
        SCOPED_TRACE(c.name);
        set_listeners(c.listeners);
        // The model is checked against the hand-worked values first, so a later mismatch in the
        // posted floats points at the update and not at the model.
        const Mix model = reference_mix(c.emitter, c.listeners);
        EXPECT_NEAR(model.volume, c.expected.volume, 1e-9);
        EXPECT_NEAR(model.pan, c.expected.pan, 1e-9);
        EXPECT_NEAR(model.balance, c.expected.balance, 1e-9);
        const std::uint32_t handle = positional(c.emitter, 0.9f);
        update();
        const std::vector<float> p = posted_params(handle);
        // Has to stop the test on failure, as the lines below index all four values.
        ASSERT_EQ(p.size(), 4u);
        EXPECT_NEAR(p[0], c.expected.volume, 1e-6);
        EXPECT_NEAR(p[1], c.expected.pan, 1e-6);
        EXPECT_NEAR(p[2], c.expected.balance, 1e-6);
        EXPECT_EQ(p[3], 0.9f) << "the emitter's pitch factor";
        // Stops and releases the sound so its emitter goes back to the free list: there are ten
        // cases and four emitters. The final posted() drops what the stop left behind, so the next
        // case starts with no old commands.
        call().u32(handle).call(game::sound_stop);
        with_s0(game::sound_instance_release, resolve(handle));
        posted();
    }
}

TEST_F(SoundPositional, ScatteredEmittersAndListenersAgreeWithTheDoubleModel) {
    // A fixed seed, so a failing round comes up again on the next run with the same library.
    std::mt19937 random(24);
    std::uniform_real_distribution<double> coordinate(-200.0, 200.0);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    // Six is one over the mixed limit, so some rounds also check that the extra listener is left
    // out on both sides.
    std::uniform_int_distribution<int> listener_count(1, 6);
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE(round);
        std::vector<ListenerSpec> listeners;
        for (int k = listener_count(random); k > 0; --k) {
            // An orthonormal frame turned about y: facing a, with b up.
            const double angle = unit(random) * 6.283185307179586;
            // Heights span a tenth of the horizontal spread. The facing vector lies in the
            // horizontal plane and has unit length, so it is perpendicular to kUpY.
            listeners.push_back({{coordinate(random), coordinate(random) / 10, coordinate(random)},
                                 {std::sin(angle), 0.0, std::cos(angle)},
                                 kUpY});
        }
        // near_gain may come out below far_gain, in which case the gain rises with distance and
        // can pass 1. The side factor 1 - gain then turns negative, and the model and the guest
        // must agree there too.
        const EmitterSpec emitter{{coordinate(random), coordinate(random) / 10, coordinate(random)},
                                  unit(random) * 400.0,
                                  unit(random),
                                  unit(random) * 0.5};
        set_listeners(listeners);
        // The model takes the values as the guest holds them.
        for (ListenerSpec& l : listeners) {
            for (V3* v : {&l.position, &l.axis_a, &l.axis_b}) {
                *v = {static_cast<float>(v->x), static_cast<float>(v->y), static_cast<float>(v->z)};
            }
        }
        // A rounded copy of the emitter for the model; mix_of gets the unrounded one and does the
        // same narrowing when it writes to guest memory. Without this the comparison would include
        // the rounding of the inputs.
        EmitterSpec held = emitter;
        held.position = {static_cast<float>(emitter.position.x), static_cast<float>(emitter.position.y),
                         static_cast<float>(emitter.position.z)};
        held.range = static_cast<float>(emitter.range);
        held.near_gain = static_cast<float>(emitter.near_gain);
        held.far_gain = static_cast<float>(emitter.far_gain);
        const Mix model = reference_mix(held, listeners);
        const game::SoundMix mix = mix_of(emitter);
        EXPECT_NEAR(mix.volume, model.volume, 1e-5);
        // Looser than the volume check because pan and balance are quotients: when the total gain
        // is small, float rounding in the sums is magnified by the division.
        EXPECT_NEAR(mix.pan, model.pan, 1e-4);
        EXPECT_NEAR(mix.balance, model.balance, 1e-4);
    }
}

TEST_F(SoundPositional, OnlyTheFirstFiveListenersAreMixed) {
    // Five listeners hear nothing; a sixth, at the emitter, would make it loud.
    std::vector<ListenerSpec> listeners(5, ListenerSpec{{0, 0, 1000}, kFacingZ, kUpY});
    listeners.push_back({{0, 0, 0}, kFacingZ, kUpY});
    set_listeners(listeners);
    // At distance 1000 with a range of 100 the line gives 1 - 10 = -9, which is floored to 0, so
    // the five add nothing. The sixth would give a gain of 1. The results are compared exactly
    // because a zero total yields plain zeros.
    const game::SoundMix mix = mix_of({{0, 0, 0}, 100, 1.0, 0.0});
    EXPECT_EQ(mix.volume, 0.0f);
    EXPECT_EQ(mix.pan, 0.0f);
    EXPECT_EQ(mix.balance, 0.0f);
}

TEST_F(SoundPositional, AStillEmitterPostsOnceAndAMovedOneAgain) {
    set_listeners({{{0, 0, 0}, kFacingZ, kUpY}});
    const std::uint32_t handle = positional({{0, 0, 50}, 100, 1.0, 0.0});
    update();
    ASSERT_EQ(posted_params(handle).size(), 4u);
    // The server stores what it handled.
    const std::uint32_t record = resolve(handle);
    // These are the values the first update mixed: distance 50 of 100 gives 0.5, straight ahead
    // gives pan 0 and balance 1, and the pitch is the default 1. If the marker stayed in place,
    // the second update would see a difference and post again.
    write_f32(rdram(), record + si::kVolume, 0.5f);
    write_f32(rdram(), record + si::kPan, 0.0f);
    write_f32(rdram(), record + si::kBalance, 1.0f);
    write_f32(rdram(), record + si::kPitch, 1.0f);
    // Frees the command slots by hand, again in place of the server, so that the in-use count
    // after the second update shows whether it took a slot.
    for (std::uint32_t c = 0; c < game::kSoundCommandCount; ++c)
        write_u8(rdram(), command(c) + game::kSoundCommandInUse, 0);
    write_u8(rdram(), record + si::kPending, 0);
    update();
    EXPECT_TRUE(posted().empty()) << "nothing changed";
    EXPECT_EQ(commands_in_use(), 0u);
    // Moves the emitter along the same line: the gain goes from 0.5 to 0.75 while the direction,
    // and with it pan and balance, stays put. One command is posted, with the unchanged marker in
    // the other three places.
    set_emitter(emitter_of(handle), {{0, 0, 25}, 100, 1.0, 0.0});
    update();
    const std::vector<float> p = posted_params(handle);
    ASSERT_EQ(p.size(), 4u);
    EXPECT_EQ(p[0], 0.75f);
    EXPECT_EQ(p[1], game::kSoundUnchanged) << "pan unchanged";
    EXPECT_EQ(p[2], game::kSoundUnchanged) << "balance unchanged";
    EXPECT_EQ(p[3], game::kSoundUnchanged) << "pitch unchanged";
    EXPECT_TRUE(lock_free());
}

TEST_F(SoundPositional, EndedSoundsAreReleasedWithTheirEmittersAndHeldOnesLeftAlone) {
    // Stands in for the guest routine that tells whether a channel is still playing, so each case
    // can choose the answer.
    test_support::FakeGuestFunction playing(game::routine::sound_channel_is_playing);
    set_listeners({{{0, 0, 0}, kFacingZ, kUpY}});
    const EmitterSpec near{{0, 0, 10}, 100, 1.0, 0.0};
    struct Case {
        const char* name;
        std::int32_t state;
        std::uint8_t pending, persistent, held;
        std::uint32_t channel_plays;
        bool released, posts;
    };
    // A sound is released when it is voiced, its channel has stopped, no command is pending and it
    // is not persistent; the cases after the first each break one of these. The held case has a
    // playing channel, so it shows that a held sound is skipped for posting and not merely kept
    // alive.
    const Case cases[] = {
        {"voiced, channel ended", game::kSoundVoiced, 0, 0, 0, 0, true, false},
        {"voiced, channel playing", game::kSoundVoiced, 0, 0, 0, 1, false, true},
        {"voiced, ended, a command pending", game::kSoundVoiced, 1, 0, 0, 0, false, true},
        {"voiced, ended, persistent", game::kSoundVoiced, 0, 1, 0, 0, false, true},
        {"asked for", game::kSoundAskedFor, 0, 0, 0, 0, false, true},
        {"waiting", game::kSoundWaiting, 0, 0, 0, 0, false, true},
        {"held", game::kSoundVoiced, 0, 0, 1, 1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::uint32_t handle = positional(near);
        // The record and emitter addresses are read before the update, because a released handle
        // resolves to 0 and could no longer lead to them.
        const std::uint32_t record = resolve(handle);
        const std::uint32_t emitter = emitter_of(handle);
        write_u32(rdram(), record + si::kState, static_cast<std::uint32_t>(c.state));
        write_u8(rdram(), record + si::kPending, c.pending);
        write_u8(rdram(), record + si::kPersistent, c.persistent);
        write_u8(rdram(), record + si::kHeld, c.held);
        playing.returns({c.channel_plays});
        update();
        EXPECT_EQ(resolve(handle) == 0, c.released);
        // On release the emitter must change lists as well as flags; otherwise it would be lost to
        // later sounds or still be walked by the next update.
        EXPECT_EQ(mem_u8(rdram(), emitter + se::kOnFreeList), c.released ? 1u : 0u);
        EXPECT_EQ(mem_u8(rdram(), emitter + se::kOnList), c.released ? 0u : 1u);
        EXPECT_EQ(posted_params(handle).size(), c.posts ? 4u : 0u);
        EXPECT_TRUE(lock_free());
        // Sounds that survived the update are released by hand, since seven cases share four
        // emitters and a leftover one would also be mixed in the next case.
        if (!c.released) {
            write_u8(rdram(), record + si::kPending, 0);
            with_s0(game::sound_instance_release, record);
        }
        posted();
        for (std::uint32_t k = 0; k < game::kSoundCommandCount; ++k)
            write_u8(rdram(), command(k) + game::kSoundCommandInUse, 0);
        expect_lists_consistent();
    }
    // After all the cases every emitter is free again, so neither way of releasing leaks one.
    EXPECT_EQ(count(game::g_sound_emitter_free_list.address), 4u);
    EXPECT_EQ(count(game::g_sound_emitter_list.address), 0u);
}

TEST_F(SoundPositional, EveryListedEmitterIsMixedAndAnEndedOneDoesNotStopTheWalk) {
    test_support::FakeGuestFunction playing(game::routine::sound_channel_is_playing);
    set_listeners({{{0, 0, 0}, kFacingZ, kUpY}});
    std::vector<std::uint32_t> handles;
    for (double z : {10.0, 20.0, 30.0, 40.0}) handles.push_back(positional({{0, 0, z}, 100, 1.0, 0.0}));
    // The list's head is the last one linked; end the one in the middle of the walk.
    write_u32(rdram(), resolve(handles[2]) + si::kState, game::kSoundVoiced);
    // The channel reports stopped, but just the sound at index 2 was set to voiced, so the others
    // must survive the same answer. With four emitters linked, index 2 is at neither end of the
    // list, so the walk has to go on after a node has been unlinked under it.
    playing.returns({0});
    update();
    EXPECT_EQ(resolve(handles[2]), 0u);
    std::uint32_t mixed = 0;
    std::vector<std::uint32_t> commands = posted();
    for (std::uint32_t c : commands) {
        const std::uint32_t record = mem_u32(rdram(), c + game::kSoundCommandInstance);
        // Commands are matched by instance, so the order of the walk does not matter. The emitters
        // stand at 10, 20 and 40 of 100, giving 0.9, 0.8 and 0.6, which is 0.9 - 0.1 * k for k =
        // 0, 1 and 3.
        for (std::uint32_t k : {0u, 1u, 3u}) {
            if (record != resolve(handles[k])) continue;
            ++mixed;
            EXPECT_FLOAT_EQ(mem_f32(rdram(), c + game::kSoundCommandArgument), 0.9f - 0.1f * static_cast<float>(k));
        }
    }
    EXPECT_EQ(mixed, 3u);
    // Together with the count above this shows one command for each surviving sound and none for
    // the ended one.
    EXPECT_EQ(commands.size(), 3u);
}

}  // namespace
}  // namespace core_services_test
