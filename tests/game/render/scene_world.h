#pragma once
// Synthetic scenes in guest memory: object definitions of one resource slot with their levels
// of detail (each level a tiny display list that names itself), texture and palette entries,
// scene nodes with their transforms and links, a camera, and an open frame.
#include <cstdint>
#include <vector>

#include "tests/game/render/display_list_decoder.h"

namespace render_test {

struct Lod {
    float distance;
    std::uint32_t list_id;  // 0: the level has no list
    std::uint16_t flags = 0;
    std::uint16_t texture = 0;  // ResourceHandle of a texture entry
};

struct Point {
    float x, y, z;
};

class SceneWorld {
public:
    static constexpr std::uint32_t kSlot = 1;
    static constexpr std::uint32_t kObjects = 0x80300000u;
    static constexpr std::uint32_t kTextures = 0x80310000u;
    static constexpr std::uint32_t kPalettes = 0x80318000u;
    static constexpr std::uint32_t kTransforms = 0x80320000u;
    static constexpr std::uint32_t kLists = 0x80330000u;
    static constexpr std::uint32_t kImages = 0x80340000u;
    static constexpr std::uint32_t kLights = 0x80350000u;
    static constexpr std::uint32_t kPaletteData = 0x80360000u;
    // The marker in the first word of a level's list: 0x4C000000 | id.
    static constexpr std::uint32_t kLevelMarker = 0x4C000000u;

    explicit SceneWorld(std::uint8_t* rdram);

    // A new object definition; its ResourceHandle.
    std::uint16_t object(const std::vector<Lod>& lods);
    std::uint32_t list_of(std::uint32_t id) const { return kLists + 16 * id; }
    // A texture entry (ImageAssetEntry); its ResourceHandle and address.
    std::uint16_t texture(std::uint16_t width, std::uint16_t height, std::uint8_t size, std::uint8_t format,
                          std::uint32_t flags, std::int16_t palette = -1);
    std::uint32_t texture_address(std::uint16_t handle) const;
    // A palette entry of entries first..last; its address.
    std::uint32_t palette(std::uint8_t first, std::uint8_t last);
    std::uint32_t palette_data(std::uint32_t entry) const;

    // Node `index` with its own transform (identity orientation) at `at`.
    std::uint32_t node(std::int16_t index, std::uint32_t flags, Point at, std::uint16_t object);
    static std::uint32_t address(std::int16_t index);
    // Links: `first` .. as a sibling chain; the chain as `parent`'s children.
    void chain(const std::vector<std::int16_t>& nodes);
    void children(std::int16_t parent, const std::vector<std::int16_t>& nodes);
    void set_camera(std::uint32_t view, Point at);

    // The frame start's steps for task `task`: the frame memory, the matrix pool and the frame
    // list opened with its fixed opening, and the library list opened.
    void open_frame(std::uint32_t task = 0);
    std::uint32_t frame_list_start() const;
    // The frame list read by the decoder from its start to its write pointer.
    DecodedList decode_frame(const DisplayListDecoder& decoder);

    // The ids of the levels drawn, in the order the list runs them.
    static std::vector<std::uint32_t> levels_drawn(const DecodedList& list);

private:
    std::uint8_t* rdram_;
    std::uint32_t objects_ = 0;
    std::uint32_t textures_ = 0;
    std::uint32_t palettes_ = 0;
};

}  // namespace render_test
