#pragma once

#include "render-interface/d3d12/com_reference.h"
#include "render-interface/d3d12/d3d12_headers.h"
#include "render-interface/d3d12/d3d12_pipelines.h"
#include "render-interface/render_interface.h"

#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <unordered_map>
#include <vector>

namespace rhi {

class D3D12Device;

// Acceleration-structure memory (results, scratch, instance records) and whole shader
// binding tables are handed out in these units; a shader record is an identifier followed by
// the root arguments of the local layout, raised to the record alignment.
inline constexpr uint64_t kAccelerationStructureAlignment = 256;
inline constexpr uint64_t kShaderIdentifierSize = 32;
inline constexpr uint64_t kRootConstantSize = 4;
inline constexpr uint64_t kRootHandleSize = 8;
inline constexpr uint64_t kShaderRecordAlignment = 64;
inline constexpr uint64_t kShaderBindingTableAlignment = 256;
inline constexpr uint64_t kInstanceRecordSize = 64;

using ShaderIdentifier = std::array<uint8_t, kShaderIdentifierSize>;

D3D12_RAYTRACING_ACCELERATION_STRUCTURE_BUILD_FLAGS accelerationStructureBuildFlags(bool preferFastBuild,
                                                                                    bool preferFastTrace);

// One triangle geometry of a bottom-level structure: never an any-hit shader twice for one
// primitive, opaque when the mesh says so; without an index buffer the index format is UNKNOWN.
D3D12_RAYTRACING_GEOMETRY_DESC bottomLevelGeometry(const RenderBottomLevelASMesh& mesh);

// One 64-byte instance record of a top-level structure. The id and the hit-group contribution
// keep their low 24 bits, the mask its low 8, as the record's fields hold them.
D3D12_RAYTRACING_INSTANCE_DESC topLevelInstance(const RenderTopLevelASInstance& instance);

// The build inputs of a bottom-level structure from its build info, whose build data holds
// the geometries (copied into geometries, which must outlive the inputs).
D3D12_BUILD_RAYTRACING_ACCELERATION_STRUCTURE_INPUTS bottomLevelInputs(
    const RenderBottomLevelASBuildInfo& buildInfo, std::vector<D3D12_RAYTRACING_GEOMETRY_DESC>& geometries);

// The build inputs of a top-level structure over instance records at instancesAddress.
D3D12_BUILD_RAYTRACING_ACCELERATION_STRUCTURE_INPUTS topLevelInputs(const RenderTopLevelASBuildInfo& buildInfo,
                                                                    uint64_t instancesAddress);

// Where a shader record's root arguments lie after its identifier, by root parameter: the
// layout's push constants first, 4 bytes per value, then its descriptor tables and root
// descriptors, 8 bytes each on 8-byte boundaries; size is where the last one ends.
struct RootArgumentLayout {
    std::vector<uint64_t> offsets;
    uint64_t size = 0;
};
// constantValues: the 32-bit values of each push-constant parameter; otherParameters: the
// tables and root descriptors after them.
RootArgumentLayout rootArgumentLayout(const std::vector<uint32_t>& constantValues, uint32_t otherParameters);
RootArgumentLayout rootArgumentLayout(const D3D12PipelineLayout* layout);

// Where the ray-generation, miss, hit-group and callable tables lie in one buffer, one after
// another; a table without programs is all zero. tableSize is the whole, raised to 256.
struct ShaderBindingTableLayout {
    RenderShaderBindingGroupsInfo groups;
    uint64_t recordStride = 0;
    uint64_t tableSize = 0;
};
ShaderBindingTableLayout shaderBindingTableLayout(const RenderShaderBindingGroups& groups, uint64_t rootArgumentsSize);

// The state-object description of a ray-tracing pipeline: the shader libraries with their
// exports, the hit groups, the shader config and the pipeline layout as local root signature
// (both associated with every exported program), the device's empty global and local root
// signatures, the state-object config and the pipeline config. programNames lists what the
// pipeline exports, library symbols first, then hit groups. Valid while it lives.
class RaytracingPipelineDescription {
public:
    struct RootSignatures {
        ID3D12RootSignature* layout = nullptr;       // the pipeline layout's, used as local
        ID3D12RootSignature* emptyGlobal = nullptr;  // the device's
        ID3D12RootSignature* emptyLocal = nullptr;   // the device's
    };

    RaytracingPipelineDescription(const RenderRaytracingPipelineDesc& desc, RootSignatures rootSignatures);
    RaytracingPipelineDescription(const RaytracingPipelineDescription&) = delete;
    RaytracingPipelineDescription& operator=(const RaytracingPipelineDescription&) = delete;

    const D3D12_STATE_OBJECT_DESC& description() const { return description_; }
    const std::vector<std::string>& programNames() const { return programNames_; }

private:
    const wchar_t* wide(const char* name);
    void add(D3D12_STATE_SUBOBJECT_TYPE type, const void* desc);

    std::deque<std::wstring> names_;
    std::deque<std::vector<D3D12_EXPORT_DESC>> exports_;
    std::vector<D3D12_DXIL_LIBRARY_DESC> libraries_;
    std::vector<D3D12_HIT_GROUP_DESC> hitGroups_;
    std::vector<const wchar_t*> exportedPrograms_;
    D3D12_RAYTRACING_SHADER_CONFIG shaderConfig_ = {};
    D3D12_LOCAL_ROOT_SIGNATURE layoutRootSignature_ = {};
    D3D12_GLOBAL_ROOT_SIGNATURE emptyGlobalRootSignature_ = {};
    D3D12_LOCAL_ROOT_SIGNATURE emptyLocalRootSignature_ = {};
    D3D12_SUBOBJECT_TO_EXPORTS_ASSOCIATION shaderConfigAssociation_ = {};
    D3D12_SUBOBJECT_TO_EXPORTS_ASSOCIATION layoutAssociation_ = {};
    D3D12_STATE_OBJECT_CONFIG stateObjectConfig_ = {};
    D3D12_RAYTRACING_PIPELINE_CONFIG pipelineConfig_ = {};
    std::vector<D3D12_STATE_SUBOBJECT> subobjects_;
    std::vector<std::string> programNames_;
    D3D12_STATE_OBJECT_DESC description_ = {};
};

// A ray-tracing pipeline: a state object, made new or (with state updates) grown from the
// previous pipeline's, whose programs keep the previous pipeline's numbers and add their own
// after them. A refused creation prints one line and leaves a pipeline without a state object
// and without programs.
struct D3D12RaytracingPipeline : RenderPipeline {
    // What getProgram gives for a name the pipeline does not export; its shader records get a
    // zero identifier, which runs no shader.
    static constexpr uint32_t kNoProgram = UINT32_MAX;

    D3D12RaytracingPipeline(const D3D12Device& device, const RenderRaytracingPipelineDesc& desc,
                            const RenderPipeline* previousPipeline);
    void setName(const std::string& name) const override;
    RenderPipelineProgram getProgram(const std::string& name) const override;

    // The identifier of a program, or none for a number without one.
    const ShaderIdentifier* shaderIdentifier(RenderPipelineProgram program) const;

    static constexpr D3D12PipelineType type = D3D12PipelineType::RAYTRACING;
    ComReference<ID3D12StateObject> stateObject;
    ComReference<ID3D12StateObjectProperties> stateObjectProperties;
    const D3D12PipelineLayout* pipelineLayout = nullptr;
    std::vector<std::string> programNames;
    std::unordered_map<std::string, RenderPipelineProgram> programs;
    std::vector<ShaderIdentifier> shaderIdentifiers;  // by program number
};

// The shader binding table of the given groups: its layout, and its bytes with each record's
// program identifier followed by the descriptor tables of the given sets at the root indices
// the pipeline's layout gives them. Nothing is filled without a ray-tracing pipeline.
void fillShaderBindingTable(RenderShaderBindingTableInfo& tableInfo, const RenderShaderBindingGroups& groups,
                            const RenderPipeline* pipeline, RenderDescriptorSet* const* descriptorSets,
                            uint32_t descriptorSetCount);

}  // namespace rhi
