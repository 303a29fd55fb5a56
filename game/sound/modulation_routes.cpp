// Modulation routes. A route's terms are evaluated in order into an accumulator R: bipolar
// sources (the pitch-like and pan-like controllers and the two modulators) are centred on 0
// and clamped to -8192..8191, unipolar ones run 0..16383; mode 0 replaces, 1 adds and 2
// multiplies. Each instance's routes start as one term of its default source at full amount.
#include "game/sound/modulation_routes.h"

#include <algorithm>

#include "game/shared_facts/runtime_access.h"
#include "game/sound/channel_state.h"
#include "game/sound/engine_instances.h"
#include "game/symbols/boot_segment_routines.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

using I = SoundEngineInstance;
using R = SoundRoute;

// Indexed by the Route enumeration: entry 3 is the bend route's source, 128. A change in the order
// of Route needs the same change here.
constexpr std::uint8_t kDefaultSources[R::kCount] = {7, 10, 131, 128, 132, 1, 64, 65, 91};
// Amounts are signed with 8 fraction bits: 256 keeps a source as it is, 128 halves it and -256
// inverts it.
constexpr std::int32_t kFullAmount = 256;
constexpr std::int32_t kCentre = 8192;
constexpr std::int32_t kTop = 16383;

// Decides both how source_value centres a source and which arithmetic evaluate_route uses. The two
// must agree, so both ask this function.
bool is_bipolar(std::uint32_t source) {
    return source == 1 || source == 10 || source == 128 || source == 131 || source == 132 || source == kSourceLfo0 ||
           source == kSourceLfo1;
}

std::int32_t source_value(const std::uint8_t* rdram, std::uint32_t instance, std::uint32_t source) {
    if (source == kSourceLfo0 || source == kSourceLfo1) {
        const std::uint32_t lfo = I::kLfos + (source == kSourceLfo0 ? 0 : SoundLfo::kSize);
        // The LFO output is already centred on 0, so it is doubled to the controller span and
        // returned without subtracting kCentre. It comes from the instance itself and needs no
        // controller row.
        return mem_s16(rdram, instance + lfo + SoundLfo::kOutput) * 2;
    }
    const auto value = static_cast<std::int32_t>(
        read_controller14(rdram, source, mem_u8(rdram, instance + I::kRow), mem_u8(rdram, instance + I::kPlayerCode)));
    return is_bipolar(source) ? value - kCentre : value;
}

}  // namespace

// Writes just the first term and sets the count to 1. Old contents of the other terms may remain,
// but evaluate_route does not reach them until the count is raised.
void reset_routes(std::uint8_t* rdram, std::uint32_t instance) {
    for (std::uint32_t n = 0; n < R::kCount; ++n) {
        const std::uint32_t route = instance + I::kRoutes + R::kSize * n;
        write_u8(rdram, route + R::kTermSource, kDefaultSources[n]);
        write_u8(rdram, route + R::kTermMode, 0);
        runtime::write_u16(rdram, route + R::kTermAmount, static_cast<std::uint16_t>(kFullAmount));
        write_u8(rdram, route + R::kTermsUsed, 1);
    }
}

std::uint32_t evaluate_route(const std::uint8_t* rdram, std::uint32_t instance, std::uint32_t route) {
    std::int32_t r = 0;
    // p keeps the last bipolar result, centred on 0, while r is the running value in 0..16383. As
    // r starts at 0 and not at the centre, a first bipolar term in add mode works from -8192: a
    // value of 4096 then gives 4096.
    std::int32_t p = 0;
    // The stored count is capped so that a larger one cannot make the loop read past the route's
    // own terms.
    const std::uint32_t terms = std::min<std::uint32_t>(mem_u8(rdram, route + R::kTermsUsed), R::kTermsMax);
    for (std::uint32_t k = 0; k < terms; ++k) {
        const std::uint32_t term = route + R::kTermSize * k;
        const std::uint32_t source = mem_u8(rdram, term + R::kTermSource);
        const std::uint32_t mode = mem_u8(rdram, term + R::kTermMode);
        const std::int32_t amount = mem_s16(rdram, term + R::kTermAmount);
        const std::int32_t value = source_value(rdram, instance, source);
        if (is_bipolar(source)) {
            // A source at 4096 with amount 128 gives 2048. The clamp keeps v in the signed 14-bit
            // range, which also takes in a doubled LFO peak of 8192.
            const std::int32_t v = std::clamp((value * amount) >> 8, -kCentre, kCentre - 1);
            if (mode == 0) {
                p = v;
                r = v + kCentre;
            } else if (mode == 1 || mode == 2) {
                // Both modes work on the distance from the centre. With r at 12288 (+4096) and v
                // at 4096, adding gives +8192, which is capped to r = 16383; multiplying gives
                // 4096 * 4096 >> 13 = 2048, so r = 10240.
                const std::int32_t x = mode == 1 ? (r - kCentre) + v : ((r - kCentre) * v) >> 13;
                if (x < -kCentre) {
                    p = -kCentre;
                    r = 0;
                } else {
                    p = std::min(x, kCentre - 1);
                    r = p + kCentre;
                }
            } else {
                // Any other mode ignores this term's value and puts back the last bipolar result,
                // or the centre if there was none. The unipolar branch instead leaves r as it was.
                r = p + kCentre;
            }
        } else {
            std::int32_t v = (value * amount) >> 8;
            // The upper end is limited before the mode is applied, so an amount above 256
            // saturates at 16383.
            if (v >= kTop + 1) v = kTop;
            if (mode == 0) {
                r = v;
            } else if (mode == 1) {
                r = r + v;
                // The comparison is unsigned, so a sum below 0 ends at kTop as well.
                if (static_cast<std::uint32_t>(r) >= static_cast<std::uint32_t>(kTop + 1)) r = kTop;
            } else if (mode == 2) {
                // Treats 16384 as one: 8192 times 8192 gives 4096, and two full values give 16382.
                // As the first term, multiplying yields 0 because r is still 0.
                const std::uint32_t product = static_cast<std::uint32_t>(v) * static_cast<std::uint32_t>(r);
                r = static_cast<std::int32_t>(product >> 14);
                if (r >= kTop + 1) r = kTop;
            }
        }
    }
    return static_cast<std::uint32_t>(r);
}

// The enumeration value is the index into the instance's array of routes, so Route must stay
// contiguous from 0.
std::uint32_t route_address(std::uint32_t instance, Route route) {
    return instance + I::kRoutes + R::kSize * static_cast<std::uint32_t>(route);
}

std::uint32_t route_value(const std::uint8_t* rdram, std::uint32_t instance, Route route) {
    return evaluate_route(rdram, instance, route_address(instance, route));
}

void sound_routes_reset(std::uint8_t* rdram, GuestCpuContext* ctx) { reset_routes(rdram, arg_u32(rdram, ctx, 0)); }

void sound_route_evaluate(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::return_u32(ctx, evaluate_route(rdram, arg_u32(rdram, ctx, 0), arg_u32(rdram, ctx, 1)));
}

namespace {

// The guest calls name the route by the routine alone and pass just the instance, so the template
// fixes the route at compile time.
template <Route N>
void route_entry(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::return_u32(ctx, route_value(rdram, arg_u32(rdram, ctx, 0), N));
}

}  // namespace

// The number in these names is the route's default source. The result comes from the terms the
// route holds now, which may use other sources.
void sound_route_cc7(std::uint8_t* rdram, GuestCpuContext* ctx) { route_entry<Route::kVolume>(rdram, ctx); }
void sound_route_cc10(std::uint8_t* rdram, GuestCpuContext* ctx) { route_entry<Route::kPan>(rdram, ctx); }
void sound_route_cc131(std::uint8_t* rdram, GuestCpuContext* ctx) { route_entry<Route::kSendA>(rdram, ctx); }
void sound_route_cc128(std::uint8_t* rdram, GuestCpuContext* ctx) { route_entry<Route::kBend>(rdram, ctx); }
void sound_route_cc132(std::uint8_t* rdram, GuestCpuContext* ctx) { route_entry<Route::kPitchScale>(rdram, ctx); }
void sound_route_cc1(std::uint8_t* rdram, GuestCpuContext* ctx) { route_entry<Route::kModulation>(rdram, ctx); }
void sound_route_cc64(std::uint8_t* rdram, GuestCpuContext* ctx) { route_entry<Route::kHold>(rdram, ctx); }
void sound_route_cc65(std::uint8_t* rdram, GuestCpuContext* ctx) { route_entry<Route::kPortamento>(rdram, ctx); }
void sound_route_cc91(std::uint8_t* rdram, GuestCpuContext* ctx) { route_entry<Route::kSendB>(rdram, ctx); }

namespace {

constexpr runtime::GuestFunctionRow kModulationRouteRows[] = {
    {routine::sound_routes_reset, sound_routes_reset, 0}, {routine::sound_route_evaluate, sound_route_evaluate, 0},
    {routine::sound_route_cc7, sound_route_cc7, 0},       {routine::sound_route_cc10, sound_route_cc10, 0},
    {routine::sound_route_cc131, sound_route_cc131, 0},   {routine::sound_route_cc128, sound_route_cc128, 0},
    {routine::sound_route_cc132, sound_route_cc132, 0},   {routine::sound_route_cc1, sound_route_cc1, 0},
    {routine::sound_route_cc64, sound_route_cc64, 0},     {routine::sound_route_cc65, sound_route_cc65, 0},
    {routine::sound_route_cc91, sound_route_cc91, 0},
};

}  // namespace

// The rows live in static storage, so they outlast the call.
runtime::GuestFunctionRows modulation_route_rows() { return kModulationRouteRows; }

}  // namespace game
