#pragma once
// The synthetic game's vehicle models, resources 88 to 100 (model m is resource m + 88), in the
// least form a race loads: per model its three object definitions (body, part 1 and decal; each
// a display list that only ends) named from the model's entry name and the three suffixes, the
// wheels' object "WHEEL", and its 256-colour palette named from the palette name format and m + 1.
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/guest_image.h"
#include "tests/support/synthetic_rom.h"

namespace test_support {

inline constexpr std::uint32_t kSyntheticVehicleModels = 13;
inline constexpr std::uint32_t kFirstVehicleModelResource = 88;

// Model m's object names ("VEHICLE01A" ...) and palette name ("VPAL1" ...).
std::string vehicle_object_name(std::uint32_t model, std::uint32_t part);
std::string vehicle_palette_name(std::uint32_t model);
// Model m's resource bytes, as the ROM holds them.
std::vector<std::uint8_t> vehicle_model_resource(std::uint32_t model);
// The main-section data: the models' resource entries, the entry names, the suffixes and the two
// name formats.
void add_vehicle_models_main_section_data(std::vector<GuestImage>& data);
// The resources' bytes in the ROM and their sizes in section 0.
void place_vehicle_models(SyntheticRom& rom);

}  // namespace test_support
