// Each model's resource: a chunk directory (object definitions, palette entries, image data),
// the three object definitions in name order, each with one level of detail (the three of the
// model, then the wheels' object every model names), the palette entry, the lists and the
// palette: a grey ramp from black to white. A list that draws nothing only ends; the body's
// draws its textured box or the shaped body's solid one, the wheels' a solid box. Addresses in the lists and the object definitions are offsets in the
// resource, which linking makes absolute.
#include "tests/support/synthetic_game/synthetic_vehicle_models.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "game/core_services/resource_chunks.h"
#include "game/core_services/resource_slots.h"
#include "game/render/scene_node_drawing.h"
#include "game/symbols/main_section_globals.h"
#include "tests/support/synthetic_game/synthetic_game.h"
#include "tests/support/synthetic_game/synthetic_solid_box.h"

namespace test_support {

namespace {

constexpr std::uint32_t kModelsRom = 0x00640000u;
constexpr std::uint32_t kModelRomStride = 0x1000u;
// Main-section data nothing else of the synthetic game uses: the entry names, then the suffixes.
constexpr std::uint32_t kEntryNameTexts = 0x80119B40u;
constexpr std::uint32_t kEntryNameBytes = 12;
constexpr std::uint32_t kSuffixTexts = kEntryNameTexts + kEntryNameBytes * kSyntheticVehicleModels;
constexpr const char* kSuffixes[] = {"A", "B", "C"};
constexpr std::uint32_t kSuffixBytes = 4;
// The wheels' object, one for every model (each model's resource holds it, after its own three).
constexpr std::uint32_t kWheelText = kSuffixTexts + kSuffixBytes * 3;
constexpr const char* kWheelName = "WHEEL";
constexpr const char* kObjectNameFormat = "%s%s";
constexpr const char* kPaletteNameFormat = "VPAL%d";

constexpr std::uint32_t kModelParts = 3;
constexpr std::uint32_t kModelPaletteBytes = 512;
constexpr std::uint32_t kModelDirectoryEntries = 0x10;
constexpr std::uint32_t kModelObjects = 0x40;
constexpr std::uint32_t kModelObjectCount = kModelParts + 1;
constexpr std::uint32_t kModelPalettes = kModelObjects + kModelObjectCount * game::kObjectDefSize;
constexpr std::uint32_t kModelPaletteEntryBytes = 24;
constexpr std::uint32_t kModelEndList = kModelPalettes + kModelPaletteEntryBytes;
constexpr std::uint32_t kModelBodyList = kModelEndList + 8;
constexpr std::uint32_t kModelEndCommand = 0xDF000000u;
void model_word(std::vector<std::uint8_t>& bytes, std::uint32_t at, std::uint32_t value) {
    for (std::uint32_t b = 0; b < 4; ++b) bytes[at + b] = static_cast<std::uint8_t>(value >> (24 - 8 * b));
}

// The body colours, 5551, one a model: none of them grey, white, black or magenta, none the
// colour of the synthetic circuit's road (nor of the textured road's cycled palette entries),
// grass, trees or sky, and none with much red and little blue, the colours of the pulsing texts
// and the banners. The first two stand far in hue from all of those and from the fog's colour at
// any shade, so that no lit or shadowed face of theirs passes for the world. A new profile's
// vehicle (model 2) is purple, a colour no other model has.
constexpr std::uint16_t kBodyColours[kSyntheticVehicleModels] = {0x87F1, 0xC43F, 0x801F, 0x07FF, 0x041F, 0x87FF, 0x4421,
                                                                 0x83C1, 0x2115, 0x403F, 0x07D5, 0x4011, 0x0455};

TexturedBox body_box(std::uint32_t model) {
    TexturedBox box{{-kSyntheticBodyHalfWidth, kSyntheticBodyBottom, -kSyntheticBodyHalfLength},
                    {kSyntheticBodyHalfWidth, kSyntheticBodyTop, kSyntheticBodyHalfLength},
                    {}};
    for (std::uint32_t t = 0; t < kBoxTextureSide; ++t) {
        const bool band = t >= kSyntheticBodyBandFirstRow && t < kSyntheticBodyBandFirstRow + kSyntheticBodyBandRows;
        for (std::uint32_t s = 0; s < kBoxTextureSide; ++s)
            box.texels[kBoxTextureSide * t + s] = band ? kSyntheticBodyBandColour : kBodyColours[model];
    }
    return box;
}

std::string model_entry_name(std::uint32_t model) {
    char text[kEntryNameBytes];
    std::snprintf(text, sizeof text, "VEHICLE%02u", model + 1);
    return text;
}

GuestImage model_text(std::uint32_t address, const std::string& text) {
    GuestImage image(address);
    for (char c : text) image.u8(static_cast<std::uint8_t>(c));
    image.u8(0);
    return image;
}

}  // namespace

std::string vehicle_object_name(std::uint32_t model, std::uint32_t part) {
    return model_entry_name(model) + kSuffixes[part];
}

std::string vehicle_palette_name(std::uint32_t model) {
    char text[16];
    std::snprintf(text, sizeof text, kPaletteNameFormat, model + 1);
    return text;
}

std::uint16_t vehicle_body_colour(std::uint32_t model) { return kBodyColours[model % kSyntheticVehicleModels]; }

std::vector<std::uint8_t> vehicle_model_resource(std::uint32_t model, VehicleBodies bodies) {
    namespace cd = game::chunk_directory;
    namespace od = game::object_def;
    const bool shaped = bodies == VehicleBodies::shaped_player && model == kSyntheticShapedVehicleModel;
    const bool textured = bodies == VehicleBodies::textured;
    const SolidBox box{{-kSyntheticShapedBodyHalfWidth, kSyntheticShapedBodyBottom, -kSyntheticShapedBodyHalfLength},
                       {kSyntheticShapedBodyHalfWidth, kSyntheticShapedBodyTop, kSyntheticShapedBodyHalfLength},
                       {kSyntheticShapedBodyColour[0], kSyntheticShapedBodyColour[1], kSyntheticShapedBodyColour[2]}};
    const std::vector<std::uint8_t> body = shaped     ? solid_box_list(box, kModelBodyList)
                                           : textured ? textured_box_list(body_box(model), kModelBodyList)
                                                      : std::vector<std::uint8_t>{};
    const auto wheel_list = static_cast<std::uint32_t>(kModelBodyList + body.size());
    const SolidBox wheel_box{{-kSyntheticWheelHalfWidth, -kSyntheticWheelHalfSize, -kSyntheticWheelHalfSize},
                             {kSyntheticWheelHalfWidth, kSyntheticWheelHalfSize, kSyntheticWheelHalfSize},
                             {kSyntheticWheelColour[0], kSyntheticWheelColour[1], kSyntheticWheelColour[2]},
                             true};
    const std::vector<std::uint8_t> wheel =
        textured ? solid_box_list(wheel_box, wheel_list) : std::vector<std::uint8_t>{};
    const auto image_data = static_cast<std::uint32_t>(wheel_list + wheel.size());
    std::vector<std::uint8_t> bytes(image_data + kModelPaletteBytes, 0);
    const std::uint32_t chunks[][3] = {{game::kChunkObjects, kModelObjects, kModelObjectCount},
                                       {game::kChunkPalettes, kModelPalettes, 1},
                                       {game::kChunkImageData, image_data, kModelPaletteBytes}};
    model_word(bytes, cd::kEntries, kModelDirectoryEntries);
    model_word(bytes, cd::kCount, static_cast<std::uint32_t>(std::size(chunks)));
    for (std::uint32_t c = 0; c < std::size(chunks); ++c) {
        const std::uint32_t entry = kModelDirectoryEntries + cd::kEntrySize * c;
        model_word(bytes, entry + cd::kEntryTag, chunks[c][0]);
        model_word(bytes, entry + cd::kEntryOffset, chunks[c][1]);
        model_word(bytes, entry + cd::kEntryLength, chunks[c][2]);
    }
    for (std::uint32_t part = 0; part < kModelObjectCount; ++part) {
        const std::uint32_t def = kModelObjects + game::kObjectDefSize * part;
        const std::string name = part < kModelParts ? vehicle_object_name(model, part) : kWheelName;
        std::copy(name.begin(), name.end(), bytes.begin() + def);
        bytes[def + od::kLodCount + 1] = 1;
        const bool drawn = part == 0 ? !body.empty() : part == kModelParts && !wheel.empty();
        const std::uint32_t list = !drawn ? kModelEndList : part == 0 ? kModelBodyList : wheel_list;
        model_word(bytes, def + od::kLods + od::kLodList, list);
        model_word(bytes, def + od::kLods + od::kLodList + 4, list);
    }
    const std::string palette = vehicle_palette_name(model);
    std::copy(palette.begin(), palette.end(), bytes.begin() + kModelPalettes);
    model_word(bytes, kModelPalettes + game::kPaletteEntryAddress, 0);
    model_word(bytes, kModelEndList, kModelEndCommand);
    std::copy(body.begin(), body.end(), bytes.begin() + kModelBodyList);
    std::copy(wheel.begin(), wheel.end(), bytes.begin() + wheel_list);
    for (std::uint32_t c = 0; c < kModelPaletteBytes / 2; ++c) {
        const std::uint32_t level = c >> 3;  // 0 .. 31
        const std::uint32_t colour = level << 11 | level << 6 | level << 1 | 1;
        bytes[image_data + 2 * c] = static_cast<std::uint8_t>(colour >> 8);
        bytes[image_data + 2 * c + 1] = static_cast<std::uint8_t>(colour);
    }
    return bytes;
}

void add_vehicle_models_main_section_data(std::vector<GuestImage>& data) {
    GuestImage names(game::kModelEntryNames);
    for (std::uint32_t m = 0; m < kSyntheticVehicleModels; ++m) {
        names.u32(kEntryNameTexts + kEntryNameBytes * m);
        data.push_back(model_text(kEntryNameTexts + kEntryNameBytes * m, model_entry_name(m)));
    }
    data.push_back(names);
    GuestImage suffixes(game::kModelNameSuffixes);
    for (std::uint32_t k = 0; k < kModelParts; ++k) {
        suffixes.u32(kSuffixTexts + kSuffixBytes * k);
        data.push_back(model_text(kSuffixTexts + kSuffixBytes * k, kSuffixes[k]));
    }
    data.push_back(suffixes);
    data.push_back(model_text(kWheelText, kWheelName));
    GuestImage wheel(game::kSharedPartName);
    wheel.u32(kWheelText);
    data.push_back(wheel);
    data.push_back(model_text(game::kModelNameFormat, kObjectNameFormat));
    data.push_back(model_text(game::kVehiclePaletteName, kPaletteNameFormat));
    for (std::uint32_t m = 0; m < kSyntheticVehicleModels; ++m)
        add_plain_resource(data, kFirstVehicleModelResource + m, kModelsRom + kModelRomStride * m, true);
}

void place_vehicle_models(SyntheticRom& rom, VehicleBodies bodies) {
    for (std::uint32_t m = 0; m < kSyntheticVehicleModels; ++m) {
        const std::vector<std::uint8_t> bytes = vehicle_model_resource(m, bodies);
        if (bytes.size() > kModelRomStride) throw std::length_error("a vehicle model outgrew its room");
        rom.place(kModelsRom + kModelRomStride * m, bytes);
        rom.place_section0_word(game::kResourceSizes + 4 * (kFirstVehicleModelResource + m),
                                static_cast<std::uint32_t>(bytes.size()));
    }
}

}  // namespace test_support
