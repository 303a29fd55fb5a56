/*
 * Covers ray tracing from sizing to dispatch on a recording device: build infos for acceleration
 * structures, state objects for pipelines, shader binding tables and the commands that use them.
 * Data flows in that order. A build info is filled from meshes or instances and later read by a
 * build command, while a pipeline numbers its programs, and those numbers choose the identifiers
 * written into a table's records. The fixtures supply a device with ray tracing switched on, and a
 * recipe describes a small pipeline that tests alter before making it.
 */
#include "render-interface/d3d12/d3d12_raytracing.h"

#include "render-interface/d3d12/d3d12_command_list.h"
#include "render-interface/d3d12/d3d12_descriptor_set.h"
#include "tests/render-interface/d3d12/d3d12_device_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace rhi {
namespace {

using recording::DeviceFixture;
using recording::FakeBlob;
using recording::RecordingDevice;
using recording::StateObjectMade;

// One blob serves as the serialised form of every layout in these tests; its content is not
// examined.
FakeBlob gRaytracingLayoutBlob{"root signature"};

HRESULT WINAPI serializeRaytracingLayout(const D3D12_ROOT_SIGNATURE_DESC*, D3D_ROOT_SIGNATURE_VERSION, ID3DBlob** blob,
                                         ID3DBlob** errors) {
    // Each receiver releases what it is given, so a reference is added per call to keep the shared
    // blob's count from running down.
    gRaytracingLayoutBlob.AddRef();
    *blob = &gRaytracingLayoutBlob;
    *errors = nullptr;
    return S_OK;
}

// A device with ray tracing, whose layouts get root signatures; prepare scripts the recording
// device first.
struct RaytracingFixture {
    // Prepare is called with the recording device while the DeviceFixture is being built, so a
    // test can change what the real device object finds during its own creation.
    template <typename Prepare>
    explicit RaytracingFixture(Prepare prepare) : devices(adapter(), prepare) {}
    RaytracingFixture() : RaytracingFixture([](RecordingDevice&) {}) {}

    static DeviceFixture::Adapter adapter() {
        DeviceFixture::Adapter made;
        made.raytracing = true;
        // Without a serialiser that succeeds, layouts would have no root signature, and the checks
        // that compare root signature pointers would have nothing to compare.
        made.serializeRootSignature = serializeRaytracingLayout;
        return made;
    }

    D3D12Device& device() { return *devices.device; }
    RecordingDevice& d3d() { return devices.d3d; }

    std::unique_ptr<RenderBuffer> buffer(RenderBufferFlags flags) {
        return device().createBuffer({1024, RenderHeapType::DEFAULT, flags, false});
    }

    DeviceFixture devices;
};

// A pipeline over one library exporting a ray-generation shader, a miss shader under another
// name and a closest-hit shader, with one hit group using the closest hit.
struct PipelineRecipe {
    RaytracingFixture& fixture;
    std::unique_ptr<RenderShader> shader;
    // The three symbols cover the ways to name an export: a null name and an empty name both keep
    // the library's name, and a given name replaces it.
    RenderRaytracingPipelineLibrarySymbol symbols[3] = {
        {"RayGen", 1, nullptr, nullptr, 0}, {"Miss", 2, "MissRenamed", nullptr, 0}, {"Hit", 3, "", nullptr, 0}};
    RenderRaytracingPipelineLibrary library;
    RenderRaytracingPipelineHitGroup hitGroup = {"HitGroup", "Hit", nullptr, nullptr};
    // Points at library and hitGroup in this same object, so a recipe must stay where it was
    // built. Tests change those members in place and the description follows.
    RenderRaytracingPipelineDesc desc;

    PipelineRecipe(RaytracingFixture& fixture, const RenderPipelineLayout* layout) : fixture(fixture) {
        // The content does not matter to the recording device; the size of 48 is what the state
        // object test looks for.
        const uint8_t code[48] = {};
        shader = fixture.device().createShader(code, sizeof(code), nullptr, RenderShaderFormat::DXIL);
        library = {shader.get(), symbols, 3};
        desc.libraries = &library;
        desc.librariesCount = 1;
        desc.hitGroups = &hitGroup;
        desc.hitGroupsCount = 1;
        desc.globalPipelineLayout = layout;
        desc.maxPayloadSize = 16;
        desc.maxAttributeSize = 8;
        desc.maxRecursionDepth = 2;
    }

    std::unique_ptr<D3D12RaytracingPipeline> make(const RenderPipeline* previous = nullptr) {
        auto made = fixture.device().createRaytracingPipeline(desc, previous);
        // The create call returns the base type. Ownership is released and taken up again under
        // the derived type, whose members the tests read.
        return std::unique_ptr<D3D12RaytracingPipeline>(static_cast<D3D12RaytracingPipeline*>(made.release()));
    }
};

// The recording device numbers the names in statePrograms from 1 and fills each one's identifier
// with that number, so the second name listed has identifierFilledWith(2).
ShaderIdentifier identifierFilledWith(uint8_t value) {
    ShaderIdentifier identifier;
    identifier.fill(value);
    return identifier;
}

TEST(D3D12Raytracing, BuildFlagsFollowTheTwoPreferences) {
    struct Case {
        bool fastBuild;
        bool fastTrace;
        uint32_t flags;
    };
    // Each preference adds its own bit, 0x8 for fast build and 0x4 for fast trace, and asking for
    // both gives 0x8 + 0x4 = 0xC instead of one winning.
    for (const Case& c :
         {Case{false, false, 0x0}, Case{true, false, 0x8}, Case{false, true, 0x4}, Case{true, true, 0xC}}) {
        EXPECT_EQ(static_cast<uint32_t>(accelerationStructureBuildFlags(c.fastBuild, c.fastTrace)), c.flags)
            << c.fastBuild << c.fastTrace;
    }
}

TEST(D3D12Raytracing, BottomLevelInfoHoldsOneTriangleGeometryPerMeshAndAlignedSizes) {
    RaytracingFixture fixture;
    const auto vertices = fixture.buffer(RenderBufferFlag::ACCELERATION_STRUCTURE_INPUT);
    const auto indices = fixture.buffer(RenderBufferFlag::ACCELERATION_STRUCTURE_INPUT);
    // The first mesh is indexed and opaque, with offsets into both buffers; the second has neither
    // indices nor the opaque flag, so both branches are seen in one call.
    RenderBottomLevelASMesh meshes[2];
    meshes[0].indexBuffer = {indices.get(), 0x40};
    meshes[0].vertexBuffer = {vertices.get(), 0x80};
    meshes[0].indexFormat = RenderFormat::R32_UINT;
    meshes[0].vertexFormat = RenderFormat::R32G32B32_FLOAT;
    meshes[0].indexCount = 36;
    meshes[0].vertexCount = 24;
    meshes[0].vertexStride = 12;
    meshes[0].isOpaque = true;
    meshes[1].vertexBuffer = {vertices.get(), 0};
    meshes[1].indexFormat = RenderFormat::R16_UINT;  // no index buffer: not used
    meshes[1].vertexFormat = RenderFormat::R32G32B32_FLOAT;
    meshes[1].vertexCount = 9;
    meshes[1].vertexStride = 16;
    meshes[1].isOpaque = false;

    RenderBottomLevelASBuildInfo info;
    info.scratchSize = 77;  // left from an earlier use
    fixture.device().setBottomLevelASBuildInfo(info, meshes, 2, true, false);

    EXPECT_EQ(info.meshCount, 2u);
    // Triangles come from the index count where there are indices, 36 / 3 = 12, and from the
    // vertex count otherwise, 9 / 3 = 3.
    EXPECT_EQ(info.primitiveCount, 12u + 3u);
    EXPECT_TRUE(info.preferFastBuild);
    EXPECT_FALSE(info.preferFastTrace);
    // The device answered 2000 and 600 bytes.
    EXPECT_EQ(info.accelerationStructureSize, 2048u);
    EXPECT_EQ(info.scratchSize, 768u);

    ASSERT_EQ(fixture.d3d().prebuildInputs.size(), 1u);
    const auto& inputs = fixture.d3d().prebuildInputs[0];
    EXPECT_EQ(inputs.Type, D3D12_RAYTRACING_ACCELERATION_STRUCTURE_TYPE_BOTTOM_LEVEL);
    // Fast build was asked for and fast trace was not, which leaves the one bit 0x8.
    EXPECT_EQ(static_cast<uint32_t>(inputs.Flags), 0x8u);
    EXPECT_EQ(inputs.DescsLayout, D3D12_ELEMENTS_LAYOUT_ARRAY);
    const auto& geometries = fixture.d3d().prebuildGeometries[0];
    ASSERT_EQ(geometries.size(), 2u);

    const auto& indexed = geometries[0];
    EXPECT_EQ(indexed.Type, D3D12_RAYTRACING_GEOMETRY_TYPE_TRIANGLES);
    // 0x1 is the opaque bit and 0x2 asks for a single any-hit call per primitive. The second mesh
    // is not opaque and keeps only 0x2.
    EXPECT_EQ(static_cast<uint32_t>(indexed.Flags), 0x3u) << "opaque, any-hit once";
    EXPECT_EQ(indexed.Triangles.IndexFormat, DXGI_FORMAT_R32_UINT);
    EXPECT_EQ(indexed.Triangles.VertexFormat, DXGI_FORMAT_R32G32B32_FLOAT);
    EXPECT_EQ(indexed.Triangles.IndexCount, 36u);
    EXPECT_EQ(indexed.Triangles.VertexCount, 24u);
    // The reference's offset is added to the buffer's address, for indices here and for vertices
    // below.
    EXPECT_EQ(indexed.Triangles.IndexBuffer, indices->getDeviceAddress() + 0x40);
    EXPECT_EQ(indexed.Triangles.VertexBuffer.StartAddress, vertices->getDeviceAddress() + 0x80);
    EXPECT_EQ(indexed.Triangles.VertexBuffer.StrideInBytes, 12u);
    EXPECT_EQ(indexed.Triangles.Transform3x4, 0u);

    const auto& unindexed = geometries[1];
    EXPECT_EQ(static_cast<uint32_t>(unindexed.Flags), 0x2u);
    // The mesh names R16_UINT, but without an index buffer the format has to be UNKNOWN, which is
    // how D3D12 marks geometry that is not indexed.
    EXPECT_EQ(unindexed.Triangles.IndexFormat, DXGI_FORMAT_UNKNOWN);
    EXPECT_EQ(unindexed.Triangles.IndexBuffer, 0u);
    EXPECT_EQ(unindexed.Triangles.IndexCount, 0u);
    EXPECT_EQ(unindexed.Triangles.VertexCount, 9u);

    // The info's build data is what the build reads back.
    std::vector<D3D12_RAYTRACING_GEOMETRY_DESC> copied;
    const auto rebuilt = bottomLevelInputs(info, copied);
    ASSERT_EQ(rebuilt.NumDescs, 2u);
    // Compared byte for byte with the descriptions the size query received. A structure's memory
    // was sized for exactly those inputs, so a build that used different ones could need more than
    // was reserved.
    EXPECT_EQ(std::memcmp(rebuilt.pGeometryDescs, geometries.data(), sizeof(geometries[0]) * 2), 0);
}

TEST(D3D12Raytracing, BuildSizesAreRaisedToWholeStructureUnits) {
    // The recording device answers 1000 bytes of result and 300 of scratch per description.
    struct Case {
        uint32_t count;
        uint64_t result;
        uint64_t scratch;
    };
    // For three descriptions the device answers 3000 and 900 bytes, raised to 12 x 256 = 3072 and
    // 4 x 256 = 1024. With none, both sizes stay 0 and are not raised to one unit.
    for (const Case& c : {Case{0, 0, 0}, Case{1, 1024, 512}, Case{2, 2048, 768}, Case{3, 3072, 1024}}) {
        RaytracingFixture fixture;
        const auto vertices = fixture.buffer(RenderBufferFlag::ACCELERATION_STRUCTURE_INPUT);
        // Default-made meshes and instances are enough, since the recording device's answer
        // depends on the number of descriptions alone.
        std::vector<RenderBottomLevelASMesh> meshes(c.count);
        std::vector<RenderTopLevelASInstance> instances(c.count);
        RenderBottomLevelASBuildInfo bottom;
        fixture.device().setBottomLevelASBuildInfo(bottom, meshes.data(), c.count, false, true);
        EXPECT_EQ(bottom.accelerationStructureSize, c.result) << c.count;
        EXPECT_EQ(bottom.scratchSize, c.scratch) << c.count;
        RenderTopLevelASBuildInfo top;
        fixture.device().setTopLevelASBuildInfo(top, instances.data(), c.count, false, true);
        EXPECT_EQ(top.accelerationStructureSize, c.result) << c.count;
        EXPECT_EQ(top.scratchSize, c.scratch) << c.count;
    }
}

TEST(D3D12Raytracing, InstanceRecordsPackTheirFieldsIntoSixtyFourBytes) {
    RaytracingFixture fixture;
    const auto bottomLevel = fixture.buffer(RenderBufferFlag::ACCELERATION_STRUCTURE);
    struct Case {
        uint32_t id;
        uint32_t mask;
        uint32_t hitGroup;
        bool cullDisable;
        uint32_t idAndMask;         // word at byte 48
        uint32_t hitGroupAndFlags;  // word at byte 52
    };
    // In the first word the ID takes the low 24 bits and the mask the high 8, so ID 5 with mask
    // 0xFF gives 0xFF000005. The second word has the hit group in its low 24 bits and the flags
    // above, where disabling culling adds 0x01000000. In the third case 0x1234567 is cut to
    // 0x234567, 0x1AB to 0xAB and 0x1000001 to 1, so that an oversized value cannot spill into its
    // neighbour.
    const Case cases[] = {
        {5, 0xFF, 2, false, 0xFF000005u, 0x00000002u},
        {0x0ABCDEF, 0x01, 0xFFFFFF, true, 0x01ABCDEFu, 0x01FFFFFFu},
        // Wider values keep only what their fields hold.
        {0x1234567, 0x1AB, 0x1000001, false, 0xAB234567u, 0x00000001u},
    };
    std::vector<RenderTopLevelASInstance> instances;
    for (const Case& c : cases) {
        RenderTopLevelASInstance instance;
        instance.bottomLevelAS = bottomLevel.get();
        instance.instanceID = c.id;
        instance.instanceMask = c.mask;
        instance.instanceContributionToHitGroupIndex = c.hitGroup;
        instance.cullDisable = c.cullDisable;
        for (int row = 0; row < 3; row++) {
            for (int column = 0; column < 4; column++) {
                // Each element gets a different value, from 0.5 to 11.5 along the rows, so a
                // transposed matrix cannot pass.
                instance.transform[row][column] = static_cast<float>(row * 4 + column) + 0.5f;
            }
        }
        instances.push_back(instance);
    }
    RenderTopLevelASBuildInfo info;
    fixture.device().setTopLevelASBuildInfo(info, instances.data(), 3, true, true);
    // Three records of 64 bytes take 192, and the data is raised to 256.
    ASSERT_EQ(info.instancesBufferData.size(), 256u);
    EXPECT_EQ(info.instanceCount, 3u);
    for (size_t i = 0; i < std::size(cases); i++) {
        const char* record = info.instancesBufferData.data() + 64 * i;
        float transform[12];
        uint32_t idAndMask = 0;
        uint32_t hitGroupAndFlags = 0;
        uint64_t address = 0;
        // The record is a run of chars with no promised alignment for wider types, so fields are
        // copied out instead of read through a cast pointer. They sit at bytes 0, 48, 52 and 56.
        std::memcpy(transform, record, 48);
        std::memcpy(&idAndMask, record + 48, 4);
        std::memcpy(&hitGroupAndFlags, record + 52, 4);
        std::memcpy(&address, record + 56, 8);
        for (int k = 0; k < 12; k++) {
            EXPECT_EQ(transform[k], static_cast<float>(k) + 0.5f) << "row by row";
        }
        EXPECT_EQ(idAndMask, cases[i].idAndMask) << i;
        EXPECT_EQ(hitGroupAndFlags, cases[i].hitGroupAndFlags) << i;
        EXPECT_EQ(address, bottomLevel->getDeviceAddress()) << i;
    }
    // The 64 bytes that fill up the last unit must be zero.
    EXPECT_TRUE(std::all_of(info.instancesBufferData.begin() + 192, info.instancesBufferData.end(),
                            [](char byte) { return byte == 0; }));
    const auto& inputs = fixture.d3d().prebuildInputs.back();
    EXPECT_EQ(inputs.Type, D3D12_RAYTRACING_ACCELERATION_STRUCTURE_TYPE_TOP_LEVEL);
    EXPECT_EQ(inputs.NumDescs, 3u);
    EXPECT_EQ(static_cast<uint32_t>(inputs.Flags), 0xCu);
}

TEST(D3D12Raytracing, InstanceDataIsWholeUnitsOfTwoHundredFiftySixBytes) {
    RaytracingFixture fixture;
    // Four records of 64 bytes fill 256 exactly and must not take a second unit; the fifth brings
    // 320 bytes and so 512. No instances means no data at all.
    for (const auto& [count, bytes] : std::vector<std::pair<uint32_t, size_t>>{{0, 0}, {1, 256}, {4, 256}, {5, 512}}) {
        std::vector<RenderTopLevelASInstance> instances(count);
        RenderTopLevelASBuildInfo info;
        fixture.device().setTopLevelASBuildInfo(info, instances.data(), count, false, false);
        EXPECT_EQ(info.instancesBufferData.size(), bytes) << count;
    }
}

TEST(D3D12Raytracing, ADeviceWithoutRaytracingInterfacesLeavesZeroSizesWithOneLine) {
    // The device then refuses the query for its ray-tracing interface, so no sizes can be asked
    // for.
    RaytracingFixture fixture([](RecordingDevice& d3d) { d3d.raytracingInterfaces = false; });
    RenderBottomLevelASMesh mesh;
    RenderBottomLevelASBuildInfo info;
    ::testing::internal::CaptureStderr();
    fixture.device().setBottomLevelASBuildInfo(info, &mesh, 1, false, false);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "QueryInterface failed with error code 0x80004002.\n");
    // What comes from the caller is still recorded; only the sizes, which need the device, stay 0.
    // A caller can recognise the failure by them.
    EXPECT_EQ(info.meshCount, 1u);
    EXPECT_EQ(info.accelerationStructureSize, 0u);
    EXPECT_EQ(info.scratchSize, 0u);
}

TEST(D3D12Raytracing, ShaderBindingTablesLayTheFourTablesOneAfterAnother) {
    struct Case {
        uint32_t rayGen, miss, hitGroup, callable, rootArgumentBytes;
        uint64_t stride;
        uint64_t missOffset, hitGroupOffset, callableOffset;
        uint64_t tableSize;
    };
    // Records hold a 32-byte identifier and the root arguments, raised to a multiple of 64: 32 +
    // 40 = 72 gives a stride of 128. In the second case the stride is 64, so one ray generation
    // record, two miss records and three hit groups put the tables at 0, 64, 192 and 384. The
    // callable record ends at 448, and the whole is raised to 512.
    const Case cases[] = {
        {1, 1, 1, 0, 0, 64, 64, 128, 0, 256}, {1, 2, 3, 1, 32, 64, 64, 192, 384, 512},
        {1, 0, 0, 0, 40, 128, 0, 0, 0, 256},  {2, 1, 0, 0, 96, 128, 256, 0, 0, 512},
        {0, 0, 0, 0, 0, 64, 0, 0, 0, 0},
    };
    // Only the number of programs matters to the layout, so four default entries serve all four
    // groups.
    const RenderPipelineProgram programs[4] = {};
    for (const Case& c : cases) {
        RenderShaderBindingGroups groups;
        groups.rayGen = {programs, c.rayGen};
        groups.miss = {programs, c.miss};
        groups.hitGroup = {programs, c.hitGroup};
        groups.callable = {programs, c.callable};
        const ShaderBindingTableLayout layout = shaderBindingTableLayout(groups, c.rootArgumentBytes);
        const auto expect = [&](const RenderShaderBindingGroupInfo& table, uint32_t count, uint64_t offset,
                                const char* name) {
            if (count == 0) {
                // The fields are unsigned, so their small sum is zero only if each one is. An
                // offset into the buffer would otherwise suggest a table where there is none.
                EXPECT_EQ(table.offset + table.stride + table.size, 0u) << name << " without programs is zero";
                return;
            }
            EXPECT_EQ(table.offset, offset) << name;
            EXPECT_EQ(table.stride, c.stride) << name;
            EXPECT_EQ(table.size, c.stride * count) << name;
            EXPECT_EQ(table.startIndex, 0u) << name;
            EXPECT_EQ(table.offset % 64, 0u) << name << " starts on a table boundary";
        };
        expect(layout.groups.rayGen, c.rayGen, 0, "ray generation");
        expect(layout.groups.miss, c.miss, c.missOffset, "miss");
        expect(layout.groups.hitGroup, c.hitGroup, c.hitGroupOffset, "hit groups");
        expect(layout.groups.callable, c.callable, c.callableOffset, "callable");
        EXPECT_EQ(layout.tableSize, c.tableSize);
    }
}

TEST(D3D12Raytracing, DeviationRootConstantsInShaderRecordsTakeFourBytesPerValueNotEightPerParameter) {
    // Tables and root descriptors take 8 bytes on 8-byte boundaries; constants their values.
    // Where a layout's constants are wider than 8 bytes, 8 bytes per parameter would put the
    // tables inside the constants the driver reads.
    struct Case {
        std::vector<uint32_t> constantValues;
        uint32_t others;
        std::vector<uint64_t> offsets;
        uint64_t size;
    };
    // Constants follow one another at 4 bytes per value, and the first 8-byte argument after them
    // is raised to a multiple of 8. For {3, 2} with one other, the constants start at 0 and 12 and
    // end at 20, so the table starts at 24 and the size is 32. For {4} with two others, 16 bytes
    // of constants put the tables at 16 and 24.
    const Case cases[] = {
        {{}, 0, {}, 0},         {{}, 3, {0, 8, 16}, 24},   {{2}, 1, {0, 8}, 16},  {{1}, 1, {0, 8}, 16},
        {{1, 1}, 0, {0, 4}, 8}, {{4}, 2, {0, 16, 24}, 32}, {{3}, 1, {0, 16}, 24}, {{3, 2}, 1, {0, 12, 24}, 32},
    };
    for (const Case& c : cases) {
        const RootArgumentLayout layout = rootArgumentLayout(c.constantValues, c.others);
        EXPECT_EQ(layout.offsets, c.offsets) << c.constantValues.size() << " constants, " << c.others << " others";
        EXPECT_EQ(layout.size, c.size) << c.constantValues.size() << " constants, " << c.others << " others";
    }
}

TEST(D3D12Raytracing, APipelineIsOneStateObjectOfLibrariesHitGroupsConfigsAndRootSignatures) {
    RaytracingFixture fixture;
    const auto layout = fixture.device().createPipelineLayout({});
    PipelineRecipe recipe(fixture, layout.get());
    const auto pipeline = recipe.make();
    ASSERT_TRUE(pipeline->stateObject);
    ASSERT_EQ(fixture.d3d().stateObjectsMade.size(), 1u);
    const StateObjectMade& made = fixture.d3d().stateObjectsMade[0];

    EXPECT_EQ(made.type, D3D12_STATE_OBJECT_TYPE_RAYTRACING_PIPELINE);
    EXPECT_EQ(made.grownFrom, nullptr);
    // The order is checked as a whole. Each association comes straight after the subobject it
    // refers to, the shader config and the first local root signature; the second local root
    // signature has none.
    EXPECT_EQ(
        made.subobjects,
        (std::vector<D3D12_STATE_SUBOBJECT_TYPE>{
            D3D12_STATE_SUBOBJECT_TYPE_DXIL_LIBRARY, D3D12_STATE_SUBOBJECT_TYPE_HIT_GROUP,
            D3D12_STATE_SUBOBJECT_TYPE_RAYTRACING_SHADER_CONFIG,
            D3D12_STATE_SUBOBJECT_TYPE_SUBOBJECT_TO_EXPORTS_ASSOCIATION,
            D3D12_STATE_SUBOBJECT_TYPE_LOCAL_ROOT_SIGNATURE,
            D3D12_STATE_SUBOBJECT_TYPE_SUBOBJECT_TO_EXPORTS_ASSOCIATION,
            D3D12_STATE_SUBOBJECT_TYPE_GLOBAL_ROOT_SIGNATURE, D3D12_STATE_SUBOBJECT_TYPE_LOCAL_ROOT_SIGNATURE,
            D3D12_STATE_SUBOBJECT_TYPE_STATE_OBJECT_CONFIG, D3D12_STATE_SUBOBJECT_TYPE_RAYTRACING_PIPELINE_CONFIG}));

    ASSERT_EQ(made.libraries.size(), 1u);
    ASSERT_EQ(made.libraries[0].size(), 3u);
    EXPECT_EQ(made.libraries[0][0].name, "RayGen");
    // The recording device writes (none) for a null string, so this shows that no rename was
    // passed for a name that stays the same.
    EXPECT_EQ(made.libraries[0][0].renamedFrom, "(none)");
    EXPECT_EQ(made.libraries[0][1].name, "MissRenamed");
    EXPECT_EQ(made.libraries[0][1].renamedFrom, "Miss");
    EXPECT_EQ(made.libraries[0][2].name, "Hit") << "an empty export name keeps the library's";
    EXPECT_EQ(made.libraries[0][2].renamedFrom, "(none)");
    EXPECT_EQ(made.librarySizes, (std::vector<SIZE_T>{48}));

    ASSERT_EQ(made.hitGroups.size(), 1u);
    EXPECT_EQ(made.hitGroups[0].name, "HitGroup");
    EXPECT_EQ(made.hitGroups[0].closestHit, "Hit");
    EXPECT_EQ(made.hitGroups[0].anyHit, "(none)");
    EXPECT_EQ(made.hitGroups[0].intersection, "(none)");
    EXPECT_EQ(made.hitGroups[0].type, D3D12_HIT_GROUP_TYPE_TRIANGLES);

    // Associations use the names under which programs are exported, MissRenamed and not Miss, and
    // the hit group is included along with the shaders.
    const std::vector<std::string> everyProgram = {"RayGen", "MissRenamed", "Hit", "HitGroup"};
    ASSERT_EQ(made.associations.size(), 2u);
    EXPECT_EQ(made.associations[0].subobject, D3D12_STATE_SUBOBJECT_TYPE_RAYTRACING_SHADER_CONFIG);
    EXPECT_EQ(made.associations[0].exports, everyProgram);
    EXPECT_EQ(made.associations[1].subobject, D3D12_STATE_SUBOBJECT_TYPE_LOCAL_ROOT_SIGNATURE);
    EXPECT_EQ(made.associations[1].exports, everyProgram);

    // The layout given to the pipeline is expected as the first local root signature, the one
    // associated with the programs. The device's own dummy layouts fill the second local place and
    // the global one.
    const auto* own = static_cast<const D3D12PipelineLayout*>(layout.get());
    ASSERT_NE(fixture.device().rtDummyLocalPipelineLayout(), nullptr);
    EXPECT_EQ(made.localRootSignatures,
              (std::vector<ID3D12RootSignature*>{own->rootSignature.get(),
                                                 fixture.device().rtDummyLocalPipelineLayout()->rootSignature.get()}));
    EXPECT_EQ(made.globalRootSignatures,
              (std::vector<ID3D12RootSignature*>{fixture.device().rtDummyGlobalPipelineLayout()->rootSignature.get()}));
    EXPECT_NE(made.localRootSignatures[0], nullptr);
    EXPECT_NE(made.globalRootSignatures[0], nullptr);

    EXPECT_EQ(made.shaderConfig.MaxPayloadSizeInBytes, 16u);
    EXPECT_EQ(made.shaderConfig.MaxAttributeSizeInBytes, 8u);
    EXPECT_EQ(made.flags, D3D12_STATE_OBJECT_FLAG_NONE);
    EXPECT_EQ(made.maxRecursion, 2u);
}

TEST(D3D12Raytracing, ProgramsAreNumberedInExportOrderWithTheirIdentifiers) {
    // Hit is left out of the names for which the state object knows an identifier, since a shader
    // used only through a hit group has none.
    RaytracingFixture fixture([](RecordingDevice& d3d) { d3d.statePrograms = {"RayGen", "MissRenamed", "HitGroup"}; });
    PipelineRecipe recipe(fixture, nullptr);
    const auto pipeline = recipe.make();
    struct Case {
        const char* name;
        uint32_t index;
    };
    for (const Case& c :
         {Case{"RayGen", 0}, Case{"MissRenamed", 1}, Case{"Hit", 2}, Case{"HitGroup", 3},
          Case{"Miss", D3D12RaytracingPipeline::kNoProgram}, Case{"", D3D12RaytracingPipeline::kNoProgram}}) {
        // Numbers follow the library's symbols first and then the hit groups. The renamed shader
        // is no longer found under its old name, and an unknown name gives kNoProgram.
        EXPECT_EQ(pipeline->getProgram(c.name).index, c.index) << c.name;
    }
    ASSERT_NE(pipeline->shaderIdentifier({0}), nullptr);
    EXPECT_EQ(*pipeline->shaderIdentifier({0}), identifierFilledWith(1));
    EXPECT_EQ(*pipeline->shaderIdentifier({1}), identifierFilledWith(2));
    // Two kinds of missing are kept apart: a numbered program without an identifier gives an
    // all-zero one, while kNoProgram gives a null pointer.
    EXPECT_EQ(*pipeline->shaderIdentifier({2}), ShaderIdentifier{}) << "a hit group's shader has no identifier";
    EXPECT_EQ(*pipeline->shaderIdentifier({3}), identifierFilledWith(3));
    EXPECT_EQ(pipeline->shaderIdentifier({D3D12RaytracingPipeline::kNoProgram}), nullptr);
    EXPECT_EQ(fixture.d3d().stateObjectsMade[0].associations.size(), 1u)
        << "without a layout only the shader config is associated";
}

TEST(D3D12Raytracing, AnIntersectionShaderMakesAProceduralHitGroup) {
    RaytracingFixture fixture;
    PipelineRecipe recipe(fixture, nullptr);
    // The fields after the name are closest hit, any hit and intersection. Only the intersection
    // shader changes the group's type from triangles to procedural.
    recipe.hitGroup = {"Procedural", "Hit", "", "Sphere"};
    // The pipeline is dropped at once; the checks read the recording device's own account of the
    // creation.
    recipe.make();
    const auto& group = fixture.d3d().stateObjectsMade[0].hitGroups[0];
    EXPECT_EQ(group.type, D3D12_HIT_GROUP_TYPE_PROCEDURAL_PRIMITIVE);
    EXPECT_EQ(group.intersection, "Sphere");
    EXPECT_EQ(group.anyHit, "(none)") << "an empty name is no shader";
}

TEST(D3D12Raytracing, AFailedCreationLeavesAnEmptyPipelineWithOneLine) {
    struct Case {
        const char* name;
        void (*prepare)(RecordingDevice&);
        const char* line;
    };
    // The cases fail at different steps: making the state object, asking the finished object for
    // its properties, and asking the device for its ray-tracing interface. All must end in the
    // same empty pipeline.
    const Case cases[] = {
        {"refused", [](RecordingDevice& d3d) { d3d.stateObjectResult = E_OUTOFMEMORY; },
         "CreateStateObject failed with error code 0x8007000E.\n"},
        {"no properties", [](RecordingDevice& d3d) { d3d.stateObjectsAnswerProperties = false; },
         "QueryInterface failed with error code 0x80004002.\n"},
        {"older device", [](RecordingDevice& d3d) { d3d.raytracingInterfaces = false; },
         "QueryInterface failed with error code 0x80004002.\n"},
    };
    for (const Case& c : cases) {
        RaytracingFixture fixture([&c](RecordingDevice& d3d) {
            // A name the device would know is scripted first, so a missing program below is due to
            // the failure and not to the script.
            d3d.statePrograms = {"RayGen"};
            c.prepare(d3d);
        });
        PipelineRecipe recipe(fixture, nullptr);
        ::testing::internal::CaptureStderr();
        const auto pipeline = recipe.make();
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.line) << c.name;
        // In the second case an object had already been made when its properties were refused, and
        // it must not be kept either.
        EXPECT_FALSE(pipeline->stateObject) << c.name;
        EXPECT_FALSE(pipeline->stateObjectProperties) << c.name;
        EXPECT_EQ(pipeline->getProgram("RayGen").index, D3D12RaytracingPipeline::kNoProgram) << c.name;
        // Naming a pipeline without a state object has to be harmless, as callers may do so before
        // noticing the failure.
        pipeline->setName("unnamed");

        const RenderPipelineProgram rayGen[] = {pipeline->getProgram("RayGen")};
        RenderShaderBindingGroups groups;
        groups.rayGen = {rayGen, 1};
        RenderShaderBindingTableInfo table;
        fixture.device().setShaderBindingTableInfo(table, groups, pipeline.get(), nullptr, 0);
        // The unknown program still takes up a record, so the table keeps its shape: one record of
        // 64 bytes, raised to 256. Its zero identifier is D3D12's null shader.
        ASSERT_EQ(table.tableBufferData.size(), 256u) << c.name;
        EXPECT_TRUE(std::all_of(table.tableBufferData.begin(), table.tableBufferData.end(),
                                [](char byte) { return byte == 0; }))
            << c.name << ": a record that runs no shader";
    }
}

TEST(D3D12Raytracing, StateUpdatesGrowThePreviousStateObjectKeepingItsPrograms) {
    RaytracingFixture fixture([](RecordingDevice& d3d) { d3d.statePrograms = {"RayGen", "Shadow"}; });
    PipelineRecipe first(fixture, nullptr);
    // The first pipeline has to allow additions when it is created; D3D12 cannot grow a state
    // object made without that flag.
    first.desc.stateUpdateEnabled = true;
    const auto base = first.make();

    PipelineRecipe second(fixture, nullptr);
    RenderRaytracingPipelineLibrarySymbol shadow[] = {{"Shadow", 2, nullptr, nullptr, 0}};
    second.library.symbols = shadow;
    second.library.symbolsCount = 1;
    // The hit group is already part of the base, so the addition brings only the new shader.
    second.desc.hitGroupsCount = 0;
    second.desc.stateUpdateEnabled = true;
    const auto grown = second.make(base.get());

    ASSERT_EQ(fixture.d3d().stateObjectsMade.size(), 2u);
    EXPECT_EQ(fixture.d3d().stateObjectsMade[0].flags, D3D12_STATE_OBJECT_FLAG_ALLOW_STATE_OBJECT_ADDITIONS);
    EXPECT_EQ(fixture.d3d().stateObjectsMade[1].grownFrom, base->stateObject.get());
    // Numbers given out by the base stay valid in the grown pipeline: its four programs keep 0 to
    // 3, and Shadow continues at 4. Program numbers a caller has stored need no new lookup.
    EXPECT_EQ(grown->getProgram("RayGen").index, 0u);
    EXPECT_EQ(grown->getProgram("HitGroup").index, 3u);
    EXPECT_EQ(grown->getProgram("Shadow").index, 4u);
    // The identifier comes from the grown state object, where Shadow is the second scripted name.
    EXPECT_EQ(*grown->shaderIdentifier({4}), identifierFilledWith(2));

    // Without state updates the previous pipeline is not grown from.
    PipelineRecipe fresh(fixture, nullptr);
    const auto separate = fresh.make(base.get());
    EXPECT_EQ(fixture.d3d().stateObjectsMade[2].grownFrom, nullptr);
    // The separate pipeline starts its own list of programs, so nothing carries over from the one
    // passed in.
    EXPECT_EQ(separate->getProgram("Shadow").index, D3D12RaytracingPipeline::kNoProgram);
}

TEST(D3D12Raytracing, ARefusedGrowthSaysSo) {
    RaytracingFixture fixture;
    PipelineRecipe first(fixture, nullptr);
    first.desc.stateUpdateEnabled = true;
    const auto base = first.make();
    // Set only after the base exists, so that just the growth fails. The printed line names
    // AddToStateObject, which tells this case from a refused creation.
    fixture.d3d().stateObjectResult = E_INVALIDARG;
    ::testing::internal::CaptureStderr();
    const auto grown = first.make(base.get());
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "AddToStateObject failed with error code 0x80070057.\n");
    EXPECT_FALSE(grown->stateObject);
}

TEST(D3D12Raytracing, ShaderRecordsHoldTheIdentifierThenTheSetsTablesAtTheirRootIndices) {
    RaytracingFixture fixture([](RecordingDevice& d3d) { d3d.statePrograms = {"RayGen", "MissRenamed", "HitGroup"}; });
    // Root parameters: 0 the push constants (two values), 1 the set's view table, 2 its sampler
    // table.
    const RenderPushConstantRange constants[] = {{0, 0, 0, 8, RenderShaderStageFlag::COMPUTE}};
    // A set with both a view and a sampler range needs two tables, because D3D12 keeps samplers in
    // a heap of their own.
    const RenderDescriptorRange ranges[] = {{RenderDescriptorRangeType::CONSTANT_BUFFER, 1, 0},
                                            {RenderDescriptorRangeType::SAMPLER, 1, 0}};
    const RenderDescriptorSetDesc setDesc{ranges, 2};
    RenderPipelineLayoutDesc layoutDesc;
    layoutDesc.pushConstantRanges = constants;
    layoutDesc.pushConstantRangesCount = 1;
    layoutDesc.descriptorSetDescs = &setDesc;
    layoutDesc.descriptorSetDescsCount = 1;
    layoutDesc.isLocal = true;
    const auto layout = fixture.device().createPipelineLayout(layoutDesc);
    PipelineRecipe recipe(fixture, layout.get());
    const auto pipeline = recipe.make();
    // A set before it, so that this one's tables are not at the heaps' starts.
    const auto before = fixture.device().createDescriptorSet(setDesc);
    const auto set = fixture.device().createDescriptorSet(setDesc);
    const auto* d3d12Set = static_cast<const D3D12DescriptorSet*>(set.get());

    const RenderPipelineProgram rayGen[] = {pipeline->getProgram("RayGen")};
    // The second miss entry is a name the pipeline does not have, which puts an empty record in
    // the middle of a table.
    const RenderPipelineProgram miss[] = {pipeline->getProgram("MissRenamed"), pipeline->getProgram("Nothing")};
    const RenderPipelineProgram hits[] = {pipeline->getProgram("HitGroup")};
    RenderShaderBindingGroups groups;
    groups.rayGen = {rayGen, 1};
    groups.miss = {miss, 2};
    groups.hitGroup = {hits, 1};
    RenderDescriptorSet* sets[] = {set.get(), set.get()};  // the second is past the layout's sets
    RenderShaderBindingTableInfo table;
    fixture.device().setShaderBindingTableInfo(table, groups, pipeline.get(), sets, 2);

    // 32 + 3 x 8 = 56 bytes, raised to 64; four records fill 256 bytes.
    EXPECT_EQ(table.groups.rayGen.stride, 64u);
    EXPECT_EQ(table.groups.miss.offset, 64u);
    EXPECT_EQ(table.groups.hitGroup.offset, 192u);
    ASSERT_EQ(table.tableBufferData.size(), 256u);

    const uint64_t views = d3d12Set->viewTableStart()->ptr;
    const uint64_t samplers = d3d12Set->samplerTableStart()->ptr;
    // If both sets began at the same place, a record holding the heap's start instead of this
    // set's table would go unnoticed.
    ASSERT_NE(views, static_cast<const D3D12DescriptorSet*>(before.get())->viewTableStart()->ptr);
    struct Record {
        uint64_t offset;
        ShaderIdentifier identifier;
    };
    // The offsets are ray generation at 0, two miss records at 64 and 128, and the hit group at
    // 192. The unknown program at 128 has a zero identifier, yet its arguments are filled like the
    // others.
    for (const Record& r : {Record{0, identifierFilledWith(1)}, Record{64, identifierFilledWith(2)},
                            Record{128, ShaderIdentifier{}}, Record{192, identifierFilledWith(3)}}) {
        const char* record = table.tableBufferData.data() + r.offset;
        ShaderIdentifier identifier;
        std::memcpy(identifier.data(), record, 32);
        uint64_t arguments[3];
        // The arguments start right after the 32-byte identifier. Here each takes 8 bytes, the two
        // constant values included, so an argument's place in this array equals its root index.
        std::memcpy(arguments, record + 32, sizeof(arguments));
        EXPECT_EQ(identifier, r.identifier) << r.offset;
        // The binding table call is given no constant values, so their space in each record is
        // left at zero.
        EXPECT_EQ(arguments[0], 0u) << r.offset << ": the push constants' slot";
        EXPECT_EQ(arguments[1], views) << r.offset;
        EXPECT_EQ(arguments[2], samplers) << r.offset;
        // The 8 bytes between the end of the arguments at 56 and the stride of 64 stay zero.
        EXPECT_TRUE(std::all_of(record + 56, record + 64, [](char byte) { return byte == 0; })) << r.offset;
    }
}

TEST(D3D12Raytracing, DeviationARecordsTableFollowsTheWholeConstantsBeforeIt) {
    RaytracingFixture fixture([](RecordingDevice& d3d) { d3d.statePrograms = {"RayGen"}; });
    // Ten bytes of constants are three values (12 bytes); the view table then starts on the
    // next 8-byte boundary, 16 bytes into the arguments.
    const RenderPushConstantRange constants[] = {{0, 0, 0, 10, RenderShaderStageFlag::COMPUTE}};
    const RenderDescriptorRange ranges[] = {{RenderDescriptorRangeType::CONSTANT_BUFFER, 1, 0}};
    const RenderDescriptorSetDesc setDesc{ranges, 1};
    RenderPipelineLayoutDesc layoutDesc;
    layoutDesc.pushConstantRanges = constants;
    layoutDesc.pushConstantRangesCount = 1;
    layoutDesc.descriptorSetDescs = &setDesc;
    layoutDesc.descriptorSetDescsCount = 1;
    layoutDesc.isLocal = true;
    const auto layout = fixture.device().createPipelineLayout(layoutDesc);
    PipelineRecipe recipe(fixture, layout.get());
    const auto pipeline = recipe.make();
    const auto set = fixture.device().createDescriptorSet(setDesc);
    const RenderPipelineProgram rayGen[] = {pipeline->getProgram("RayGen")};
    RenderShaderBindingGroups groups;
    groups.rayGen = {rayGen, 1};
    RenderDescriptorSet* sets[] = {set.get()};
    RenderShaderBindingTableInfo table;
    fixture.device().setShaderBindingTableInfo(table, groups, pipeline.get(), sets, 1);
    // The identifier's 32 bytes, 16 up to the table and 8 for the table itself make 56, raised to
    // 64.
    ASSERT_EQ(table.groups.rayGen.stride, 64u);
    // Read as three 8-byte words, the arguments hold 12 bytes of constants and 4 of padding in the
    // first two, and the table's address in the third.
    uint64_t arguments[3];
    std::memcpy(arguments, table.tableBufferData.data() + 32, sizeof(arguments));
    EXPECT_EQ(arguments[0], 0u);
    EXPECT_EQ(arguments[1], 0u) << "eight bytes per parameter would put the table here, inside the constants";
    EXPECT_EQ(arguments[2], static_cast<const D3D12DescriptorSet*>(set.get())->viewTableStart()->ptr);
}

TEST(D3D12Raytracing, OnlyRaytracingPipelinesHaveShaderBindingTables) {
    RaytracingFixture fixture;
    const auto compute = fixture.device().createComputePipeline({});
    // Index 0 would be a usable program in a ray-tracing pipeline, so the empty result is due to
    // the kind of pipeline alone.
    const RenderPipelineProgram program[] = {{0}};
    RenderShaderBindingGroups groups;
    groups.rayGen = {program, 1};
    RenderShaderBindingTableInfo table;
    // Old content has to be cleared on refusal too, or a caller could upload a table from an
    // earlier pipeline.
    table.tableBufferData = "stale";
    fixture.device().setShaderBindingTableInfo(table, groups, compute.get(), nullptr, 0);
    EXPECT_TRUE(table.tableBufferData.empty());
    EXPECT_EQ(table.groups.rayGen.size, 0u);
}

// A direct list on the ray-tracing device, recording.
struct RaytracingListFixture {
    RaytracingListFixture() {
        queue = fixture.device().createCommandQueue(RenderCommandListType::DIRECT);
        list = queue->createCommandList(RenderCommandListType::DIRECT);
        list->begin();
        // Drops whatever begin recorded, so that tests compare only the commands they issue
        // themselves.
        recorded().calls.clear();
    }
    // Takes the device's newest list, which is the fixture's own as long as a test creates no
    // further one.
    recording::FakeCommandList& recorded() { return fixture.d3d().lists.back(); }

    // Declared first, so the device is destroyed only after the queue and the list that were
    // created from it.
    RaytracingFixture fixture;
    std::unique_ptr<RenderCommandQueue> queue;
    std::unique_ptr<RenderCommandList> list;
};

TEST(D3D12Raytracing, BuildsWriteTheStructureAtItsBufferWithTheInfosInputs) {
    RaytracingListFixture lists;
    auto& fixture = lists.fixture;
    const auto storage = fixture.buffer(RenderBufferFlag::ACCELERATION_STRUCTURE);
    const auto scratch = fixture.buffer(RenderBufferFlag::ACCELERATION_STRUCTURE_SCRATCH);
    const auto instances = fixture.buffer(RenderBufferFlag::ACCELERATION_STRUCTURE_INPUT);
    const auto vertices = fixture.buffer(RenderBufferFlag::ACCELERATION_STRUCTURE_INPUT);
    // Both structures share one buffer: the bottom level covers 0x100 up to 0x300, and the top
    // level begins there. This shows that builds use each structure's own offset and not the
    // buffer's start.
    const auto bottom = fixture.device().createAccelerationStructure(
        {RenderAccelerationStructureType::BOTTOM_LEVEL, {storage.get(), 0x100}, 0x200});
    const auto top = fixture.device().createAccelerationStructure(
        {RenderAccelerationStructureType::TOP_LEVEL, {storage.get(), 0x300}, 0x100});

    RenderBottomLevelASMesh mesh;
    mesh.vertexBuffer = {vertices.get(), 0};
    mesh.vertexFormat = RenderFormat::R32G32B32_FLOAT;
    mesh.vertexCount = 3;
    mesh.vertexStride = 12;
    RenderBottomLevelASBuildInfo bottomInfo;
    fixture.device().setBottomLevelASBuildInfo(bottomInfo, &mesh, 1, false, true);
    RenderTopLevelASInstance instance;
    instance.bottomLevelAS = storage.get();
    RenderTopLevelASBuildInfo topInfo;
    fixture.device().setTopLevelASBuildInfo(topInfo, &instance, 1, true, false);

    // The scratch offsets differ between the two builds, so a mix-up between them would show in
    // the addresses below.
    lists.list->buildBottomLevelAS(bottom.get(), {scratch.get(), 0x40}, bottomInfo);
    lists.list->buildTopLevelAS(top.get(), {scratch.get(), 0x80}, {instances.get(), 0x20}, topInfo);

    const auto& builds = lists.recorded().builds;
    ASSERT_EQ(builds.size(), 2u);
    const auto& bottomBuild = builds[0];
    EXPECT_EQ(bottomBuild.desc.DestAccelerationStructureData, storage->getDeviceAddress() + 0x100);
    EXPECT_EQ(bottomBuild.desc.ScratchAccelerationStructureData, scratch->getDeviceAddress() + 0x40);
    // No source structure: this is a full build and not an update of an earlier one.
    EXPECT_EQ(bottomBuild.desc.SourceAccelerationStructureData, 0u);
    EXPECT_EQ(bottomBuild.desc.Inputs.Type, D3D12_RAYTRACING_ACCELERATION_STRUCTURE_TYPE_BOTTOM_LEVEL);
    // The flags come from the preferences stored in each info: fast trace gives 0x4 here, and the
    // top level's fast build gives 0x8.
    EXPECT_EQ(static_cast<uint32_t>(bottomBuild.desc.Inputs.Flags), 0x4u);
    ASSERT_EQ(bottomBuild.geometries.size(), 1u);
    EXPECT_EQ(bottomBuild.geometries[0].Triangles.VertexBuffer.StartAddress, vertices->getDeviceAddress());
    EXPECT_EQ(bottomBuild.geometries[0].Triangles.VertexCount, 3u);

    const auto& topBuild = builds[1];
    EXPECT_EQ(topBuild.desc.DestAccelerationStructureData, storage->getDeviceAddress() + 0x300);
    EXPECT_EQ(topBuild.desc.ScratchAccelerationStructureData, scratch->getDeviceAddress() + 0x80);
    EXPECT_EQ(topBuild.desc.Inputs.Type, D3D12_RAYTRACING_ACCELERATION_STRUCTURE_TYPE_TOP_LEVEL);
    EXPECT_EQ(topBuild.desc.Inputs.NumDescs, 1u);
    // The build reads instances from the buffer passed to the command, not from the info's
    // instancesBufferData. Copying those bytes into the buffer beforehand is the caller's task.
    EXPECT_EQ(topBuild.desc.Inputs.InstanceDescs, instances->getDeviceAddress() + 0x20);
    EXPECT_EQ(static_cast<uint32_t>(topBuild.desc.Inputs.Flags), 0x8u);
    EXPECT_EQ(lists.recorded().calls, (std::vector<std::string>{"BuildRaytracingAccelerationStructure 0",
                                                                "BuildRaytracingAccelerationStructure 0"}));
}

TEST(D3D12Raytracing, ARaytracingPipelineIsSetAsItsStateObjectAndRaysDispatchedThroughIt) {
    RaytracingListFixture lists;
    PipelineRecipe recipe(lists.fixture, nullptr);
    const auto pipeline = recipe.make();
    const auto table = lists.fixture.buffer(RenderBufferFlag::SHADER_BINDING_TABLE);
    RenderShaderBindingGroupsInfo groups;
    groups.rayGen = {0, 64, 64, 0};
    // The fields are offset, stride, size and start index, so this table begins at byte 64 and is
    // entered at its third record.
    groups.hitGroup = {64, 64, 192, 2};
    lists.list->setPipeline(pipeline.get());
    lists.list->traceRays(8, 4, 1, {table.get(), 0}, groups);
    // A ray-tracing pipeline goes through SetPipelineState1 with its state object, and it is set
    // before the dispatch that relies on it.
    EXPECT_EQ(lists.recorded().calls,
              (std::vector<std::string>{
                  "SetPipelineState1 " + recording::hex(reinterpret_cast<uintptr_t>(pipeline->stateObject.get())),
                  "DispatchRays"}));
    const auto& rays = lists.recorded().dispatches.at(0);
    // The start index moves the address by whole records: 64 + 2 x 64 puts it 192 bytes into the
    // buffer. The size is passed on unchanged.
    EXPECT_EQ(rays.HitGroupTable.StartAddress, table->getDeviceAddress() + 64 + 2 * 64);
    EXPECT_EQ(rays.HitGroupTable.SizeInBytes, 192u);
    // Groups left at their defaults get address 0 and not the buffer's own address, which would
    // point at the ray generation record.
    EXPECT_EQ(rays.MissShaderTable.StartAddress, 0u);
    EXPECT_EQ(rays.Width * rays.Height * rays.Depth, 32u);
}

}  // namespace
}  // namespace rhi
