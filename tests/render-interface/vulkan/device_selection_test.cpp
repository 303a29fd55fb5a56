/*
 * Checks two start-up choices of the Vulkan back end: which physical device to use, and which
 * queue family serves each kind of queue. Both are tested as plain functions over hand-made
 * property tables, so no Vulkan instance or GPU is needed. Results are positions in the input
 * table, which makes the order of rows part of each case.
 */
#include "render-interface/vulkan/device_selection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rhi {
namespace {

constexpr auto Discrete = VK_PHYSICAL_DEVICE_TYPE_DISCRETE_GPU;
constexpr auto Integrated = VK_PHYSICAL_DEVICE_TYPE_INTEGRATED_GPU;
constexpr auto Cpu = VK_PHYSICAL_DEVICE_TYPE_CPU;
constexpr auto Other = VK_PHYSICAL_DEVICE_TYPE_OTHER;

struct PickCase {
    std::string name;
    std::vector<PhysicalDeviceCandidate> devices;
    std::string preferred;
    // Index into devices; nullopt means that no device is acceptable.
    std::optional<size_t> expected;
};

TEST(DeviceSelection, PicksByScoreUnlessAPreferredNameMatches) {
    const PickCase cases[] = {
        {"discrete beats integrated", {{Integrated, "igpu"}, {Discrete, "dgpu"}}, "", 1},
        {"preferred integrated wins even later", {{Discrete, "dgpu"}, {Integrated, "igpu"}}, "igpu", 1},
        {"first of two discrete", {{Discrete, "a"}, {Discrete, "b"}}, "", 0},
        {"unknown preferred name is ignored", {{Cpu, "cpu"}, {Discrete, "a"}}, "nothing", 1},
        {"software device when nothing better", {{Cpu, "llvmpipe"}}, "", 0},
        {"only OTHER is never chosen by score", {{Other, "x"}}, "", std::nullopt},
        {"OTHER chosen by its name", {{Discrete, "a"}, {Other, "x"}}, "x", 1},
        {"undefined device type is skipped even by name",
         {{static_cast<VkPhysicalDeviceType>(9), "x"}},
         "x",
         std::nullopt},
        {"first device of the preferred name", {{Cpu, "same"}, {Cpu, "same"}}, "same", 0},
        {"no devices", {}, "", std::nullopt},
    };
    // A matching name overrides the score, and can even select OTHER, but it does not admit a
    // device type outside the known ones. Ties go to the lower index, by score as well as by name.
    for (const PickCase& c : cases) {
        EXPECT_EQ(pickPhysicalDevice(c.devices, c.preferred), c.expected) << c.name;
    }
}

// Builds a family in which just the flags and the queue count are set; the remaining properties
// stay zero.
VkQueueFamilyProperties family(VkQueueFlags flags, uint32_t count) {
    VkQueueFamilyProperties properties = {};
    properties.queueFlags = flags;
    properties.queueCount = count;
    return properties;
}

constexpr VkQueueFlags G = VK_QUEUE_GRAPHICS_BIT, C = VK_QUEUE_COMPUTE_BIT, T = VK_QUEUE_TRANSFER_BIT,
                       S = VK_QUEUE_SPARSE_BINDING_BIT;

struct FamilyCase {
    std::string name;
    std::vector<VkQueueFamilyProperties> families;
    std::array<uint32_t, 3> expected;  // DIRECT, COMPUTE, COPY
};

TEST(DeviceSelection, QueueFamiliesPreferTheMostSpecialisedFamily) {
    const FamilyCase cases[] = {
        {"graphics, async compute and transfer families",
         {family(G | C | T | S, 1), family(C | T, 2), family(T, 1)},
         {0, 1, 2}},
        {"one family serves everything", {family(G | C | T, 1)}, {0, 0, 0}},
        {"equal families: more queues wins", {family(C | T, 1), family(G | C | T, 1), family(C | T, 4)}, {1, 2, 2}},
        {"equal families: an unused one wins over a used one",
         {family(G | C | T, 1), family(C | T, 1), family(C | T, 1)},
         {0, 1, 2}},
        {"no family qualifies: family 0", {family(T, 1)}, {0, 0, 0}},
    };
    // Queue count weighs more than being unused: in the third case COPY shares family 2 with
    // COMPUTE, since its 4 queues beat the single queue of the idle family 0. In the fourth case
    // the counts are equal, so COPY moves on to the unused family 2.
    for (const FamilyCase& c : cases) {
        EXPECT_EQ(pickQueueFamilies(c.families), c.expected) << c.name;
    }
}

}  // namespace
}  // namespace rhi
