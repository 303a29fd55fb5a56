// Descriptor numbering of every fixed set, built without a device.

#include "lantern/src/common/descriptor_set_definition.h"
#include "lantern/src/gpu/shaders/post_process_descriptor_sets.h"
#include "lantern/src/gpu/shaders/shader_library.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace Lantern {
namespace {

using Type = rhi::RenderDescriptorRangeType;

// Checks how descriptor set definitions number their ranges, without creating a set on a device. A
// table pairs each definition with the ranges it should describe and a reader for its member
// indices; one test builds every row and compares both. A second test builds a set of its own,
// with ranges of more than one descriptor and two sampler ranges, to check the index arithmetic
// and the stored sampler pointers.
struct Range {
    Type type;
    uint32_t binding;
};

// A definition, its expected ranges and its member indices, in order.
struct Layout {
    const char* name;
    // Takes the library because some definitions need its samplers; the others ignore it.
    std::function<std::unique_ptr<DescriptorSetDefinition>(const ShaderLibrary*)> make;
    std::vector<Range> ranges;
    std::function<std::vector<uint32_t>(const DescriptorSetDefinition&)> members;
};

// Wraps a reader for one concrete definition so that all rows share one function type. The cast is
// unchecked, so T must be the class that the same row's make function creates. The reader is
// captured by copy because the returned function outlives the parameter.
template <typename T>
std::function<std::vector<uint32_t>(const DescriptorSetDefinition&)> membersOf(
    std::function<std::vector<uint32_t>(const T&)> read) {
    return [read](const DescriptorSetDefinition& set) { return read(static_cast<const T&>(set)); };
}

// Bindings and member indices are separate numberings. The bindings of the three textures are 1, 2
// and 3, while their member indices are 0, 1 and 2, counted from the start of the set. Each reader
// must list its members in range order, since the test compares them with 0, 1, 2 and so on.
std::vector<Layout> layouts() {
    return {
        {"three textures",
         [](const ShaderLibrary*) { return std::make_unique<ThreeTextureDescriptorSet>(); },
         {{Type::TEXTURE, 1}, {Type::TEXTURE, 2}, {Type::TEXTURE, 3}},
         membersOf<ThreeTextureDescriptorSet>([](const auto& s) {
             return std::vector<uint32_t>{s.firstTexture, s.secondTexture, s.thirdTexture};
         })},
        {"three storage",
         [](const ShaderLibrary*) { return std::make_unique<ThreeStorageDescriptorSet>(); },
         {{Type::READ_WRITE_TEXTURE, 0}, {Type::READ_WRITE_TEXTURE, 1}, {Type::READ_WRITE_TEXTURE, 2}},
         membersOf<ThreeStorageDescriptorSet>([](const auto& s) {
             return std::vector<uint32_t>{s.firstStorage, s.secondStorage, s.thirdStorage};
         })},
        {"video interface",
         [](const ShaderLibrary* l) {
             return std::make_unique<VideoInterfaceDescriptorSet>(l->nearestSampler(SamplerAddressing::BorderBorder));
         },
         {{Type::TEXTURE, 1}, {Type::SAMPLER, 2}},
         membersOf<VideoInterfaceDescriptorSet>([](const auto& s) {
             return std::vector<uint32_t>{s.gInput, s.gSampler};
         })},
        {"filter",
         [](const ShaderLibrary* l) { return std::make_unique<FilterDescriptorSet>(l); },
         {{Type::TEXTURE, 1}, {Type::READ_WRITE_TEXTURE, 2}, {Type::SAMPLER, 3}},
         membersOf<FilterDescriptorSet>([](const auto& s) {
             return std::vector<uint32_t>{s.gInput, s.gOutput, s.gSampler};
         })},
        {"histogram average",
         [](const ShaderLibrary*) { return std::make_unique<HistogramAverageDescriptorSet>(); },
         {{Type::BYTE_ADDRESS_BUFFER, 1}, {Type::READ_WRITE_TEXTURE, 2}},
         membersOf<HistogramAverageDescriptorSet>([](const auto& s) {
             return std::vector<uint32_t>{s.gHistogram, s.gOutput};
         })},
        {"histogram clear",
         [](const ShaderLibrary*) { return std::make_unique<HistogramClearDescriptorSet>(); },
         {{Type::READ_WRITE_BYTE_ADDRESS_BUFFER, 0}},
         membersOf<HistogramClearDescriptorSet>([](const auto& s) { return std::vector<uint32_t>{s.gHistogram}; })},
        {"histogram set",
         [](const ShaderLibrary*) { return std::make_unique<HistogramSetDescriptorSet>(); },
         {{Type::READ_WRITE_TEXTURE, 1}},
         membersOf<HistogramSetDescriptorSet>([](const auto& s) { return std::vector<uint32_t>{s.gOutput}; })},
        {"luminance histogram",
         [](const ShaderLibrary*) { return std::make_unique<LuminanceHistogramDescriptorSet>(); },
         {{Type::TEXTURE, 1}, {Type::READ_WRITE_BYTE_ADDRESS_BUFFER, 2}},
         membersOf<LuminanceHistogramDescriptorSet>([](const auto& s) {
             return std::vector<uint32_t>{s.gInput, s.gHistogram};
         })},
        {"post process",
         [](const ShaderLibrary* l) { return std::make_unique<PostProcessDescriptorSet>(l); },
         {{Type::CONSTANT_BUFFER, 0}, {Type::TEXTURE, 1}, {Type::TEXTURE, 2}, {Type::TEXTURE, 3}, {Type::SAMPLER, 4}},
         membersOf<PostProcessDescriptorSet>([](const auto& s) {
             return std::vector<uint32_t>{s.gConstants, s.gFirstTexture, s.gSecondTexture, s.gThirdTexture, s.gSampler};
         })},
        {"compose",
         [](const ShaderLibrary* l) { return std::make_unique<ComposeDescriptorSet>(l); },
         {{Type::SAMPLER, 0},
          {Type::TEXTURE, 1},
          {Type::TEXTURE, 2},
          {Type::TEXTURE, 3},
          {Type::TEXTURE, 4},
          {Type::TEXTURE, 5},
          {Type::TEXTURE, 6},
          {Type::TEXTURE, 7}},
         membersOf<ComposeDescriptorSet>([](const auto& s) {
             // The sampler comes first here, unlike in the other sets with a sampler, so it has
             // index 0 and the seven textures follow with 1 to 7.
             std::vector<uint32_t> members{s.gSampler};
             members.insert(members.end(), std::begin(s.gTextures), std::end(s.gTextures));
             return members;
         })},
    };
}

TEST(DescriptorSetDefinitionTest, EachDefinitionNumbersItsRangesInOrder) {
    const ShaderLibrary library(false, true);  // no device: its samplers are empty pointers
    for (const Layout& layout : layouts()) {
        SCOPED_TRACE(layout.name);
        const auto set = layout.make(&library);
        // Building the definition only fills in the description; no descriptor set exists yet.
        EXPECT_EQ(set->set, nullptr);
        EXPECT_EQ(set->building, 0);
        // Fatal on a mismatch, because the loop below indexes the description by the expected
        // count.
        ASSERT_EQ(set->description.descriptorRangesCount, layout.ranges.size());
        // The description holds a bare pointer into the ranges vector, so it must point at the
        // storage the vector ended up with after its last growth.
        EXPECT_EQ(set->description.descriptorRanges, set->ranges.data());
        EXPECT_FALSE(set->description.lastRangeIsBoundless);
        std::vector<uint32_t> expectedMembers;
        for (uint32_t i = 0; i < layout.ranges.size(); i++) {
            const rhi::RenderDescriptorRange& range = set->description.descriptorRanges[i];
            EXPECT_EQ(range.type, layout.ranges[i].type) << i;
            EXPECT_EQ(range.binding, layout.ranges[i].binding) << i;
            EXPECT_EQ(range.count, 1u);
            // The field points to a stored list of sampler pointers, so it is non-null for a
            // sampler range even though the pointers in that list are empty here.
            EXPECT_EQ(range.immutableSampler != nullptr, range.type == Type::SAMPLER) << i;
            // Every range in the table holds one descriptor, so a member's index equals the
            // position of its range.
            expectedMembers.push_back(i);
        }
        EXPECT_EQ(set->descriptorTotal, layout.ranges.size());
        EXPECT_EQ(layout.members(*set), expectedMembers);
    }
}

// Two sampler ranges in one set: the first range's sampler pointer survives the second.
class TwoSamplerSet : public DescriptorSetDefinition {
public:
    TwoSamplerSet(const rhi::RenderSampler* first, const rhi::RenderSampler* second) {
        start();
        // The address of a constructor parameter is valid only until the constructor returns, yet
        // the test reads the sampler afterwards, so the pointer itself has to be copied into the
        // set.
        firstIndex = addSamplerRange(0, &first, 1);
        // Twenty ranges of two descriptors each, at bindings 10 to 29, put many additions between
        // the two sampler ranges, so storage that moves as it grows would show up.
        for (int i = 0; i < 20; i++) addRange(rhi::RenderDescriptorRangeType::TEXTURE, 2, 10 + i);
        // The reverse order makes this list differ from the first range's, so a mix-up between the
        // two is visible.
        const rhi::RenderSampler* pair[] = {second, first};
        secondIndex = addSamplerRange(1, pair, 2);
        end(false, 0, nullptr);
    }
    uint32_t firstIndex, secondIndex;
};

TEST(DescriptorSetDefinitionTest, SamplerPointersStayValidAsRangesAreAdded) {
    // Made-up addresses are enough, because the pointers are only stored and compared, never
    // followed.
    const auto* first = reinterpret_cast<const rhi::RenderSampler*>(0x1000);
    const auto* second = reinterpret_cast<const rhi::RenderSampler*>(0x2000);
    TwoSamplerSet set(first, second);
    EXPECT_EQ(set.firstIndex, 0u);
    // An index counts descriptors, not ranges: 1 sampler + 20 x 2 textures = 41. The last range
    // adds two more, which gives the total of 43.
    EXPECT_EQ(set.secondIndex, 41u);
    EXPECT_EQ(set.descriptorTotal, 43u);
    EXPECT_EQ(set.description.descriptorRanges[0].immutableSampler[0], first);
    // Here the index counts ranges: one sampler range and twenty texture ranges come before it, so
    // it is number 21, although its first descriptor is number 41.
    EXPECT_EQ(set.description.descriptorRanges[21].immutableSampler[0], second);
    EXPECT_EQ(set.description.descriptorRanges[21].immutableSampler[1], first);
}

}  // namespace
}  // namespace Lantern
