#pragma once
// The synthetic game's vehicle models, resources 88 to 100 (model m is resource m + 88), in the
// least form a race loads: per model its three object definitions (body, part 1 and decal)
// named from the model's entry name and the three suffixes, the wheels' object "WHEEL", and its
// 256-colour palette named from the palette name format and m + 1. Every model's body draws a
// textured box about the vehicle's size, every face showing the model's body colour crossed by a
// black band along its middle, and the wheels' object a dark box the size of a wheel: races and
// the vehicle set-up's preview show every vehicle. In the game with a shaped body, the body of
// model 2, a new profile's vehicle, is instead a box in one solid colour that nothing else of the
// synthetic game shows, and no model draws wheels or any other body, so that a screenshot finds
// the vehicle where its position and heading put it; the computer drivers never draw the
// player's model. Twelve triangles a box keep the race's frames cheap on the software GPU.
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/guest_harness/guest_image.h"
#include "tests/support/synthetic_game/synthetic_rom.h"

namespace test_support {

inline constexpr std::uint32_t kSyntheticVehicleModels = 13;
inline constexpr std::uint32_t kFirstVehicleModelResource = 88;

// The shaped body's model: in the vehicle's frame (x along its right axis, y up, z forward, in
// world units about the body node's origin, which the game puts 0.25 above the vehicle's
// position), the box spans x and z to the half width and half length (the wheels' corners) and
// y from bottom to top; it is shaded in one colour (8-bit red, green, blue), with no depth test.
inline constexpr std::uint32_t kSyntheticShapedVehicleModel = 2;
inline constexpr double kSyntheticShapedBodyHalfWidth = 3.0;
inline constexpr double kSyntheticShapedBodyHalfLength = 5.0;
inline constexpr double kSyntheticShapedBodyBottom = -0.5;
inline constexpr double kSyntheticShapedBodyTop = 1.5;
inline constexpr std::uint8_t kSyntheticShapedBodyColour[3] = {0xFF, 0x00, 0xFF};

// The textured body's box, in the same frame, and its colours (5551): texel rows 3 and 4 of
// every face are the band, the others the model's colour.
inline constexpr double kSyntheticBodyHalfWidth = 2.5;
inline constexpr double kSyntheticBodyHalfLength = 4.5;
inline constexpr double kSyntheticBodyBottom = 0.0;
inline constexpr double kSyntheticBodyTop = 2.0;
inline constexpr std::uint32_t kSyntheticBodyBandFirstRow = 3;
inline constexpr std::uint32_t kSyntheticBodyBandRows = 2;
inline constexpr std::uint16_t kSyntheticBodyBandColour = 0x0001;
std::uint16_t vehicle_body_colour(std::uint32_t model);
// The wheels' box about each wheel node's origin: its half width across the vehicle, half
// height and half length; in one dark colour (8-bit red, green, blue).
inline constexpr double kSyntheticWheelHalfWidth = 0.5;
inline constexpr double kSyntheticWheelHalfSize = 1.0;
inline constexpr std::uint8_t kSyntheticWheelColour[3] = {0x20, 0x20, 0x20};

// Model m's object names ("VEHICLE01A" ...) and palette name ("VPAL1" ...).
std::string vehicle_object_name(std::uint32_t model, std::uint32_t part);
std::string vehicle_palette_name(std::uint32_t model);
// What the models draw: model 2's solid box alone; every model's textured body and its wheels.
enum class VehicleBodies { shaped_player, textured };
// Model m's resource bytes, as the ROM holds them.
std::vector<std::uint8_t> vehicle_model_resource(std::uint32_t model, VehicleBodies bodies);
// The main-section data: the models' resource entries, the entry names, the suffixes and the two
// name formats.
void add_vehicle_models_main_section_data(std::vector<GuestImage>& data);
// The resources' bytes in the ROM and their sizes in section 0.
void place_vehicle_models(SyntheticRom& rom, VehicleBodies bodies);

}  // namespace test_support
