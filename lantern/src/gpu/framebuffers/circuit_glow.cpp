// Some track textures get a glow in the remaster; which ones is a fixed list of texture hashes,
// each with the bits the raster shaders read. The list is data; the switch is the environment,
// read once, since a tile's flags must not change in the middle of a run.

#include "lantern/src/gpu/framebuffers/circuit_glow.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_map>

namespace Lantern {

namespace {

struct GlowEntry {
    uint64_t hash;
    uint32_t flags;
};

constexpr GlowEntry GlowTable[] = {
    {0x06EE8E79B1474B1Eull, 0xF300},  {0x150B6A12A564A74Full, 0x27300}, {0x2947EB24D56C4518ull, 0xB100},
    {0x2A6E0614076CEEBAull, 0x23100}, {0x2F595655209D2F3Eull, 0x5100},  {0x32C984BF92774CBDull, 0x2F300},
    {0x33AA1CCA9EDDD280ull, 0xF100},  {0x391970788C0CDB1Bull, 0xD100},  {0x3EB7F168F33A50C2ull, 0x2F100},
    {0x42E64212DB973769ull, 0x2D100}, {0x42F7E49AE32388EBull, 0x300},   {0x437038498E686106ull, 0x1100},
    {0x4988B55EAA976B9Cull, 0x35100}, {0x4B7EB241A432AC42ull, 0x1D100}, {0x57A19FF270C8CCA6ull, 0x33100},
    {0x62FB819EB64FA12Bull, 0x2B100}, {0x69A461053E55CF97ull, 0x1B100}, {0x73352BC7743A8009ull, 0x17100},
    {0x734E7E8E1D1A56F2ull, 0x1F300}, {0x75F6D16E95B9EDC4ull, 0x3100},  {0x790543CD95241BC6ull, 0x100},
    {0x812006AF156821ACull, 0x27100}, {0x8ADA121EF439CE8Full, 0x13100}, {0x8CFA390F0A6C4381ull, 0x7100},
    {0x8DCBC17583A086A7ull, 0x7300},  {0x97B1C5E5DC7D504Eull, 0x31100}, {0x983DF430ADD9F374ull, 0x19100},
    {0xA57FB6CCD7833BD4ull, 0x11100}, {0xCF5947B2AD1C6AE5ull, 0x17300}, {0xD645A04A41C38C7Full, 0x9100},
    {0xDC29BD010CCACD4Cull, 0x1F100}, {0xDF12DEC8720B573Cull, 0x21100}, {0xE03DBD596D70ABBFull, 0x25100},
    {0xF4A72CCC048E7882ull, 0x29100}, {0xF6BB1DA5822F0706ull, 0x15100},
};

const std::unordered_map<uint64_t, uint32_t>& glowMap() {
    static const std::unordered_map<uint64_t, uint32_t> map = [] {
        std::unordered_map<uint64_t, uint32_t> result;
        for (const GlowEntry& entry : GlowTable) result.emplace(entry.hash, entry.flags);
        return result;
    }();
    return map;
}

}  // namespace

uint32_t circuitGlowFlags(uint64_t hash) {
    const auto& map = glowMap();
    const auto found = map.find(hash);
    return found != map.end() ? found->second : 0;
}

bool circuitGlowValueEnables(const char* value) { return value != nullptr && std::strcmp(value, "1") == 0; }

bool circuitGlowEnabled() {
    static std::once_flag once;
    static bool enabled = false;
    std::call_once(once, [] { enabled = circuitGlowValueEnables(std::getenv("VELKOR_REMASTER_CIRCUIT_GLOW")); });
    return enabled;
}

}  // namespace Lantern
