#pragma once
// The colours the synthetic game's vehicles show where they are drawn
// (tests/support/synthetic_game/synthetic_vehicle_models.h): a body lit by the scene's light
// shows its model's colour scaled by one factor of 0 to 1 (the band's black is the factor 0),
// and its wheels their dark grey scaled alike. A picture drawn over a vehicle with a
// translucent colour (a panel, a table's cell, a text at an alpha) shows that colour's own part
// plus the part of the vehicle's shade that comes through. A check that reads a screen over a
// vehicle takes these colours as its background, and nothing else: not a text's colour, not
// another vehicle's.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "tests/support/synthetic_game/synthetic_vehicle_models.h"

namespace test_support::vehicle_shades {

struct Rgb {
    double r = 0, g = 0, b = 0;
};

// A 5551 colour as the window shows it: each 5-bit channel widened to eight bits.
inline Rgb widened(std::uint16_t colour) {
    const auto channel = [](unsigned five) { return static_cast<double>(five << 3 | five >> 2); };
    return {channel(colour >> 11 & 31u), channel(colour >> 6 & 31u), channel(colour >> 1 & 31u)};
}

// What a translucent colour drawn over the vehicle leaves: its own part `base` and the part
// `through` (0 to 1) of what lies under it.
struct Over {
    Rgb base;
    double through = 1.0;
};
inline constexpr Over kBare{};

// Whether the pixel is over.base + over.through x (a x first + b x second) for some a, b >= 0
// with a + b <= 1, each channel looked at within the tolerance the other screen checks allow:
// one colour's shade (b = 0), or where two vehicles or a vehicle and black meet, the mix the
// window's scaling filter makes of them. Without `blue`, the blue channel is not looked at.
inline bool mix_of(const std::uint8_t* p, Rgb first, Rgb second, Over over, bool blue = true) {
    constexpr double kTolerance = 5.0;
    const int channels = blue ? 3 : 2;
    const double x[3] = {p[0] - over.base.r, p[1] - over.base.g, p[2] - over.base.b};
    const double c[3] = {first.r * over.through, first.g * over.through, first.b * over.through};
    const double d[3] = {second.r * over.through, second.g * over.through, second.b * over.through};
    const auto fits = [&](double a, double b) {
        for (int i = 0; i < channels; ++i)
            if (std::abs(x[i] - a * c[i] - b * d[i]) > kTolerance) return false;
        return true;
    };
    const auto dot = [channels](const double* u, const double* v) {
        double sum = 0;
        for (int i = 0; i < channels; ++i) sum += u[i] * v[i];
        return sum;
    };
    const double cc = dot(c, c), dd = dot(d, d), cd = dot(c, d), xc = dot(x, c), xd = dot(x, d);
    // The best single shades, the best mix on a + b = 1, and the best mix of all.
    const double a_alone = cc > 0 ? std::clamp(xc / cc, 0.0, 1.0) : 0.0;
    const double b_alone = dd > 0 ? std::clamp(xd / dd, 0.0, 1.0) : 0.0;
    if (fits(a_alone, 0.0) || fits(0.0, b_alone)) return true;
    double e[3];
    for (int i = 0; i < 3; ++i) e[i] = c[i] - d[i];
    double xe[3];
    for (int i = 0; i < 3; ++i) xe[i] = x[i] - d[i];
    const double ee = dot(e, e);
    const double t = ee > 0 ? std::clamp(dot(xe, e) / ee, 0.0, 1.0) : 0.0;
    if (fits(t, 1.0 - t)) return true;
    const double det = cc * dd - cd * cd;
    if (std::abs(det) < 1e-9) return false;
    const double a = (xc * dd - xd * cd) / det, b = (xd * cc - xc * cd) / det;
    return a >= 0 && b >= 0 && a + b <= 1 && fits(a, b);
}

inline Rgb wheel_colour() {
    return {double(kSyntheticWheelColour[0]), double(kSyntheticWheelColour[1]), double(kSyntheticWheelColour[2])};
}

// Whether the pixel shows model `model`'s vehicle (its body, its wheels or where they meet) under
// `over`, or what `over` leaves over black.
inline bool shows_model(const std::uint8_t* p, std::uint32_t model, Over over = kBare) {
    return mix_of(p, widened(vehicle_body_colour(model)), wheel_colour(), over);
}

// Every model's body colour and the wheels'.
inline std::vector<Rgb> vehicle_colours() {
    std::vector<Rgb> colours{wheel_colour()};
    for (std::uint32_t m = 0; m < kSyntheticVehicleModels; ++m) colours.push_back(widened(vehicle_body_colour(m)));
    return colours;
}

// Whether the pixel shows one of `colours` or two of them meeting, under `over`; without
// `blue`, in red and green alone.
inline bool mix_of_any(const std::uint8_t* p, const std::vector<Rgb>& colours, Over over, bool blue = true) {
    for (std::size_t i = 0; i < colours.size(); ++i)
        for (std::size_t j = i; j < colours.size(); ++j)
            if (mix_of(p, colours[i], colours[j], over, blue)) return true;
    return false;
}

}  // namespace test_support::vehicle_shades
