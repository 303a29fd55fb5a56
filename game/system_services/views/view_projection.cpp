// A view's projection turns its field of view into the factors the frame's view set-up and
// the point projection use: the tangents of the half angles and their reciprocal halves. A
// view given no horizontal angle gets the fixed angle of the game's data for both; a view
// given no vertical angle derives it from the horizontal one and the view's shape (on the
// interlaced screens a view's lines count half). view_setup also fixes the near and far
// planes, a black opaque fog and a black clear colour, and writes the view's size and centre
// into the one viewport block it always uses.
//
// The tangent is the game's own: a reduction by a multiple of pi/2 in two parts and a
// rational approximation on the rest, every constant read from the game's data.
#include "game/system_services/views/view_projection.h"

#include <cmath>

#include "game/shared_facts/runtime_access.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/boot_segment_routines.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system_services/views/viewports.h"
#include "runtime/base/float_conversion.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

namespace constants = projection_constants;

constexpr float kNearPlane = 2.5f;
constexpr float kFarPlane = 2000.0f;
constexpr std::int16_t kFogNear = 1000;
constexpr std::int16_t kFogFar = 999;
constexpr std::uint32_t kBlackFillColor = 0x00010001u;
// From this many lines on the screen is interlaced.
constexpr std::int32_t kInterlacedLines = 241;

// modff of the system layer: the fraction, with the integral part in `integral`.
float split(std::uint8_t* rdram, GuestCpuContext* ctx, float x, float& integral) {
    runtime::GuestStackFrame slot(ctx, 8);
    GuestCall call(rdram, ctx);
    call.f32(x).u32(slot.address()).call(routine::modff);
    integral = mem_f32(rdram, slot.address());
    return call.result_f32();
}

float constant(const std::uint8_t* rdram, std::uint32_t address) { return mem_f32(rdram, address); }

// The nearest multiple of pi/2, in quadrants, ties away from zero.
float quadrant_of(std::uint8_t* rdram, GuestCpuContext* ctx, float x) {
    float n = 0.0f;
    const float fraction = split(rdram, ctx, x * constant(rdram, projection_constants::kTanQuadrantFactor), n);
    if (std::fabs(fraction) >= 0.5f) n = x >= 0.0f ? n + 1.0f : n - 1.0f;
    return n;
}

float reduced(std::uint8_t* rdram, GuestCpuContext* ctx, float x, float n) {
    float whole = 0.0f;
    const float fraction = split(rdram, ctx, x, whole);
    return ((whole - n * constant(rdram, projection_constants::kTanReductionHigh)) + fraction) -
           n * constant(rdram, projection_constants::kTanReductionLow);
}

bool is_interlaced(const std::uint8_t* rdram) {
    return runtime::mem_s32(rdram, g_screen_height_word.address) >= kInterlacedLines;
}

std::int16_t doubled_halfword(float value) {
    return static_cast<std::int16_t>(
        runtime::guest_convert_to_s32(2.0f * value, runtime::GuestRoundingMode::TowardZero));
}

void write_setup_block(std::uint8_t* rdram, const ViewGeometry& geometry) {
    runtime::write_u16(rdram, kSetupViewportBlock + 0, static_cast<std::uint16_t>(doubled_halfword(geometry.width)));
    runtime::write_u16(rdram, kSetupViewportBlock + 2, static_cast<std::uint16_t>(doubled_halfword(geometry.height)));
    runtime::write_u16(rdram, kSetupViewportBlock + 8, static_cast<std::uint16_t>(doubled_halfword(geometry.centre_x)));
    runtime::write_u16(rdram, kSetupViewportBlock + 10,
                       static_cast<std::uint16_t>(doubled_halfword(geometry.centre_y)));
}

ViewGeometry geometry_from_arguments(const std::uint8_t* rdram, const GuestCpuContext* ctx, int first) {
    return {runtime::arg_f32_bits(rdram, ctx, first),     runtime::arg_f32_bits(rdram, ctx, first + 1),
            runtime::arg_f32_bits(rdram, ctx, first + 2), runtime::arg_f32_bits(rdram, ctx, first + 3),
            runtime::arg_f32_bits(rdram, ctx, first + 4), runtime::arg_f32_bits(rdram, ctx, first + 5)};
}

}  // namespace

float guest_tanf(std::uint8_t* rdram, GuestCpuContext* ctx, float x) {
    if (std::fabs(x) > constant(rdram, projection_constants::kTanLimit)) return 0.0f;
    const float n = quadrant_of(rdram, ctx, x);
    const float r = reduced(rdram, ctx, x, n);
    float numerator = r;
    float denominator = 1.0f;
    if (std::fabs(r) >= constant(rdram, projection_constants::kTanSmallArgument)) {
        const auto c = [&](std::uint32_t i) { return constant(rdram, projection_constants::kTanNumerator + 4 * i); };
        const auto d = [&](std::uint32_t i) { return constant(rdram, projection_constants::kTanDenominator + 4 * i); };
        const float z = r * r;
        numerator = r + r * (z * (c(2) + z * (c(1) + z * c(0))));
        denominator = 1.0f + z * (d(3) + z * (d(2) + z * (d(1) + z * d(0))));
    }
    const std::int32_t k = runtime::guest_convert_to_s32(n, runtime::GuestRoundingMode::TowardZero);
    if ((k & 1) == 0) return numerator / denominator;
    return denominator / (-numerator);
}

std::uint32_t setup_view_projection(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t view,
                                    const ViewGeometry& geometry) {
    const std::uint32_t record = viewport_record(view);
    write_f32(rdram, record + viewport::kHeight, geometry.height);
    write_f32(rdram, record + viewport::kWidth, geometry.width);
    write_f32(rdram, record + viewport::kCentreX, geometry.centre_x);
    write_f32(rdram, record + viewport::kCentreY, geometry.centre_y);
    const bool interlaced = is_interlaced(rdram);
    const float lines = interlaced ? 0.5f * geometry.height : geometry.height;
    write_f32(rdram, record + viewport::kAspect, geometry.width / lines);
    float horizontal = 0.0f;
    float vertical = 0.0f;
    if (geometry.horizontal_angle > 0.0f) {
        horizontal = geometry.horizontal_angle * constant(rdram, projection_constants::kHorizontalAngleFactor);
        if (geometry.vertical_angle > 0.0f) {
            vertical = geometry.vertical_angle * constant(rdram, projection_constants::kVerticalAngleFactor);
        } else {
            const float slope = (lines * guest_tanf(rdram, ctx, 0.5f * horizontal)) / geometry.width;
            GuestCall call(rdram, ctx);
            call.f32(slope).call(routine::atanf);
            vertical = 2.0f * call.result_f32();
        }
        runtime::write_u32(rdram, record + viewport::kProjectionKind, 0);
    } else {
        horizontal = constant(rdram, projection_constants::kFixedAngle);
        vertical = horizontal;
        runtime::write_u32(rdram, record + viewport::kProjectionKind, 1);
    }
    write_f32(rdram, record + viewport::kHorizontalAngle, horizontal);
    write_f32(rdram, record + viewport::kVerticalAngle, vertical);
    const float tan_horizontal = guest_tanf(rdram, ctx, 0.5f * horizontal);
    write_f32(rdram, record + viewport::kTanHorizontal, tan_horizontal);
    const float tan_vertical = guest_tanf(rdram, ctx, 0.5f * vertical);
    write_f32(rdram, record + viewport::kTanVertical, tan_vertical);
    write_f32(rdram, record + viewport::kFactorX, 0.5f / tan_horizontal);
    write_f32(rdram, record + viewport::kFactorY, 0.5f / tan_vertical);
    return record;
}

std::uint32_t setup_view(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t view, std::uint32_t block,
                         std::uint32_t rect, const ViewGeometry& geometry) {
    const std::uint32_t record = viewport_record(view);
    write_f32(rdram, record + viewport::kNear, kNearPlane);
    write_f32(rdram, record + viewport::kFar, kFarPlane);
    write_f32(rdram, g_draw_distance.address, kFarPlane);
    runtime::write_u32(rdram, record + viewport::kTemplate, block);
    runtime::write_u32(rdram, record + viewport::kRect, rect);
    write_setup_block(rdram, geometry);
    setup_view_projection(rdram, ctx, view, geometry);
    runtime::write_u16(rdram, record + viewport::kFogStart, static_cast<std::uint16_t>(kFogNear));
    runtime::write_u16(rdram, record + viewport::kFogEnd, static_cast<std::uint16_t>(kFogFar));
    for (std::uint32_t channel = 0; channel < 3; ++channel)
        runtime::write_u8(rdram, record + viewport::kFogColour + channel, 0);
    runtime::write_u8(rdram, record + viewport::kFogColour + 3, 255);
    runtime::write_u32(rdram, g_fill_color.address, kBlackFillColor);
    return record;
}

void view_setup(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const ViewGeometry geometry = geometry_from_arguments(rdram, ctx, 3);
    runtime::return_u32(ctx, setup_view(rdram, ctx, runtime::arg_u32(rdram, ctx, 0), runtime::arg_u32(rdram, ctx, 1),
                                        runtime::arg_u32(rdram, ctx, 2), geometry));
}

void view_projection_setup(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const ViewGeometry geometry = geometry_from_arguments(rdram, ctx, 1);
    runtime::return_u32(ctx, setup_view_projection(rdram, ctx, runtime::arg_u32(rdram, ctx, 0), geometry));
}

void tanf(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::return_f32(ctx, guest_tanf(rdram, ctx, runtime::fpr_float(*ctx, 12)));
}

namespace {

constexpr runtime::GuestFunctionRow kViewProjectionRows[] = {
    {routine::tanf, tanf, 0},
    {routine::view_projection_setup, view_projection_setup, 0},
    {routine::view_setup, view_setup, 0},
};

}  // namespace

runtime::GuestFunctionRows view_projection_rows() { return kViewProjectionRows; }

}  // namespace game
