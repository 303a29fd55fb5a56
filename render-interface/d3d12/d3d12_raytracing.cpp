// Ray tracing on the Direct3D 12 back end: acceleration-structure build infos and their sizes,
// ray-tracing pipelines as state objects, and shader binding tables laid out for them. The
// device interfaces that carry ray tracing are asked for when they are needed, so a device
// without them refuses with one line instead of failing later.

#include "render-interface/d3d12/d3d12_raytracing.h"

#include "platform/path_text.h"
#include "platform/thread_owned.h"
#include "render-interface/block_suballocator.h"
#include "render-interface/d3d12/d3d12_command_list.h"
#include "render-interface/d3d12/d3d12_descriptor_set.h"
#include "render-interface/d3d12/d3d12_device.h"
#include "render-interface/d3d12/d3d12_failure.h"
#include "render-interface/d3d12/d3d12_formats.h"
#include "render-interface/d3d12/d3d12_resources.h"
#include "render-interface/d3d12/d3d12_shader.h"

#include <algorithm>
#include <cstring>
#include <exception>

namespace rhi {

namespace {

// A null buffer gives address 0 and its offset is ignored, so an absent buffer never turns into a
// small bogus address.
uint64_t referenceAddress(RenderBufferReference reference) {
    return reference.ref != nullptr ? reference.ref->getDeviceAddress() + reference.offset : 0;
}

// A newer interface of the device, or empty after one line when the device lacks it.
template <typename Interface>
ComReference<Interface> deviceInterface(ID3D12Device* device) {
    ComReference<Interface> newer;
    // A null device takes the same path as one without the interface: one line printed and an
    // empty reference returned. On success the reference taken by QueryInterface belongs to the
    // returned object.
    const HRESULT result =
        device != nullptr ? device->QueryInterface(__uuidof(Interface), newer.putVoid()) : E_NOINTERFACE;
    if (FAILED(result)) {
        reportD3D12Failure("QueryInterface", result);
        newer.reset();
    }
    return newer;
}

// The sizes a build of these inputs needs, each raised to the structure alignment; zero when
// the device cannot build acceleration structures.
D3D12_RAYTRACING_ACCELERATION_STRUCTURE_PREBUILD_INFO prebuildSizes(
    ID3D12Device* device, const D3D12_BUILD_RAYTRACING_ACCELERATION_STRUCTURE_INPUTS& inputs) {
    D3D12_RAYTRACING_ACCELERATION_STRUCTURE_PREBUILD_INFO info = {};
    const auto device5 = deviceInterface<ID3D12Device5>(device);
    if (!device5) {
        return info;
    }
    device5->GetRaytracingAccelerationStructurePrebuildInfo(&inputs, &info);
    // D3D12 wants structures and scratch memory at 256-byte boundaries. Raising the sizes lets a
    // caller pack several into one buffer: 1000 bytes become 1024, and the next one can start
    // right behind.
    info.ResultDataMaxSizeInBytes = alignUp(info.ResultDataMaxSizeInBytes, kAccelerationStructureAlignment);
    info.ScratchDataSizeInBytes = alignUp(info.ScratchDataSizeInBytes, kAccelerationStructureAlignment);
    return info;
}

// A table of count records from offset; empty when it has no records.
RenderShaderBindingGroupInfo tableAt(uint64_t& offset, uint32_t count, uint64_t stride) {
    // An empty table leaves the offset alone, so the next table takes the place it would have had.
    if (count == 0) {
        return {};
    }
    RenderShaderBindingGroupInfo table;
    table.offset = offset;
    table.stride = stride;
    table.size = stride * count;
    // The offset is the caller's running position. With a stride of 64, a table of 2 records at
    // offset 64 has size 128 and moves the position to 192.
    offset += table.size;
    return table;
}

}  // namespace

// The two wishes are turned into flags independently. Sizing and building both come through here
// with the values stored in the build info, so the flags used to compute the sizes match those of
// the build.
D3D12_RAYTRACING_ACCELERATION_STRUCTURE_BUILD_FLAGS accelerationStructureBuildFlags(bool preferFastBuild,
                                                                                    bool preferFastTrace) {
    auto flags = D3D12_RAYTRACING_ACCELERATION_STRUCTURE_BUILD_FLAG_NONE;
    if (preferFastTrace) {
        flags |= D3D12_RAYTRACING_ACCELERATION_STRUCTURE_BUILD_FLAG_PREFER_FAST_TRACE;
    }
    if (preferFastBuild) {
        flags |= D3D12_RAYTRACING_ACCELERATION_STRUCTURE_BUILD_FLAG_PREFER_FAST_BUILD;
    }
    return flags;
}

D3D12_RAYTRACING_GEOMETRY_DESC bottomLevelGeometry(const RenderBottomLevelASMesh& mesh) {
    D3D12_RAYTRACING_GEOMETRY_DESC geometry = {};
    geometry.Type = D3D12_RAYTRACING_GEOMETRY_TYPE_TRIANGLES;
    // Set for every geometry: any-hit shaders then run at most once per triangle and ray, which
    // matters to shaders that accumulate something there.
    geometry.Flags = D3D12_RAYTRACING_GEOMETRY_FLAG_NO_DUPLICATE_ANYHIT_INVOCATION;
    if (mesh.isOpaque) {
        geometry.Flags |= D3D12_RAYTRACING_GEOMETRY_FLAG_OPAQUE;
    }
    auto& triangles = geometry.Triangles;
    triangles.Transform3x4 = 0;
    // The presence of an index buffer decides between the two forms. Without one D3D12 expects an
    // unknown index format, a count of 0 and a null address, and reads the vertices three by
    // three, so a stale indexFormat or indexCount in the mesh is ignored.
    const bool indexed = mesh.indexBuffer.ref != nullptr;
    triangles.IndexFormat = indexed ? toDXGI(mesh.indexFormat) : DXGI_FORMAT_UNKNOWN;
    triangles.IndexCount = indexed ? mesh.indexCount : 0;
    triangles.IndexBuffer = referenceAddress(mesh.indexBuffer);
    triangles.VertexFormat = toDXGI(mesh.vertexFormat);
    triangles.VertexCount = mesh.vertexCount;
    triangles.VertexBuffer.StartAddress = referenceAddress(mesh.vertexBuffer);
    triangles.VertexBuffer.StrideInBytes = mesh.vertexStride;
    return geometry;
}

// Builds the fixed record the GPU reads for one instance. The masks keep values within the
// record's bit fields, 24 bits for the ID and hit-group contribution and 8 for the mask: an
// instanceID of 0x1000005 is stored as 5.
D3D12_RAYTRACING_INSTANCE_DESC topLevelInstance(const RenderTopLevelASInstance& instance) {
    D3D12_RAYTRACING_INSTANCE_DESC record = {};
    // The copy length is that of the record's transform, a row-major matrix of 3 rows by 4
    // columns, 48 bytes in all.
    std::memcpy(record.Transform, instance.transform, sizeof(record.Transform));
    record.InstanceID = instance.instanceID & 0xFFFFFF;
    record.InstanceMask = instance.instanceMask & 0xFF;
    record.InstanceContributionToHitGroupIndex = instance.instanceContributionToHitGroupIndex & 0xFFFFFF;
    record.Flags = instance.cullDisable ? D3D12_RAYTRACING_INSTANCE_FLAG_TRIANGLE_CULL_DISABLE
                                        : D3D12_RAYTRACING_INSTANCE_FLAG_NONE;
    // Address 0 makes the instance inactive, so it keeps its place in the list but rays never hit
    // it.
    record.AccelerationStructure = instance.bottomLevelAS != nullptr ? instance.bottomLevelAS->getDeviceAddress() : 0;
    return record;
}

// The returned inputs point into geometries, so the caller must keep that vector alive and
// unchanged until the inputs have been used. This is why it is passed in and not made here.
D3D12_BUILD_RAYTRACING_ACCELERATION_STRUCTURE_INPUTS bottomLevelInputs(
    const RenderBottomLevelASBuildInfo& buildInfo, std::vector<D3D12_RAYTRACING_GEOMETRY_DESC>& geometries) {
    // The build data is bytes; the geometries are copied out so that they are aligned.
    geometries.resize(buildInfo.buildData.size() / sizeof(D3D12_RAYTRACING_GEOMETRY_DESC));
    if (!geometries.empty()) {
        std::memcpy(geometries.data(), buildInfo.buildData.data(),
                    geometries.size() * sizeof(D3D12_RAYTRACING_GEOMETRY_DESC));
    }
    D3D12_BUILD_RAYTRACING_ACCELERATION_STRUCTURE_INPUTS inputs = {};
    inputs.Type = D3D12_RAYTRACING_ACCELERATION_STRUCTURE_TYPE_BOTTOM_LEVEL;
    inputs.Flags = accelerationStructureBuildFlags(buildInfo.preferFastBuild, buildInfo.preferFastTrace);
    inputs.NumDescs = static_cast<UINT>(geometries.size());
    inputs.DescsLayout = D3D12_ELEMENTS_LAYOUT_ARRAY;
    inputs.pGeometryDescs = geometries.empty() ? nullptr : geometries.data();
    return inputs;
}

// Needs just the address of the instance records, not their contents. setTopLevelASBuildInfo
// passes 0, since the sizes follow from the count and the flags.
D3D12_BUILD_RAYTRACING_ACCELERATION_STRUCTURE_INPUTS topLevelInputs(const RenderTopLevelASBuildInfo& buildInfo,
                                                                    uint64_t instancesAddress) {
    D3D12_BUILD_RAYTRACING_ACCELERATION_STRUCTURE_INPUTS inputs = {};
    inputs.Type = D3D12_RAYTRACING_ACCELERATION_STRUCTURE_TYPE_TOP_LEVEL;
    inputs.Flags = accelerationStructureBuildFlags(buildInfo.preferFastBuild, buildInfo.preferFastTrace);
    inputs.NumDescs = buildInfo.instanceCount;
    inputs.DescsLayout = D3D12_ELEMENTS_LAYOUT_ARRAY;
    inputs.InstanceDescs = instancesAddress;
    return inputs;
}

// Computes where each root parameter sits behind the shader identifier in a record. offsets is
// indexed by root parameter number, with the constants parameters first. With 4-byte constants and
// 8-byte handles, one parameter of 3 constants and two others give offsets 0, 16 and 24 and a size
// of 32.
RootArgumentLayout rootArgumentLayout(const std::vector<uint32_t>& constantValues, uint32_t otherParameters) {
    RootArgumentLayout layout;
    for (const uint32_t values : constantValues) {
        layout.offsets.push_back(layout.size);
        layout.size += kRootConstantSize * values;
    }
    for (uint32_t i = 0; i < otherParameters; i++) {
        // Descriptor handles and root descriptor addresses are 64-bit values and must be 8-byte
        // aligned, so an odd number of constants before them leaves a gap of 4 bytes.
        layout.size = alignUp(layout.size, kRootHandleSize);
        layout.offsets.push_back(layout.size);
        layout.size += kRootHandleSize;
    }
    return layout;
}

RootArgumentLayout rootArgumentLayout(const D3D12PipelineLayout* layout) {
    if (layout == nullptr) {
        return {};
    }
    // The constants parameters hold whole values, as the root signature declares them.
    std::vector<uint32_t> constantValues;
    for (const RenderPushConstantRange& range : layout->pushConstantRanges) {
        // A range of 6 bytes is rounded up to 8 and so counts as 2 values.
        constantValues.push_back(static_cast<uint32_t>(alignUp(range.size, kRootConstantSize) / kRootConstantSize));
    }
    // The parameters that are not constants are found by subtraction, and each is taken as one
    // handle-sized slot, be it a table or a root descriptor.
    const uint32_t parameters = layout->rootCount + static_cast<uint32_t>(layout->rootDescriptors.size());
    return rootArgumentLayout(constantValues, parameters - static_cast<uint32_t>(constantValues.size()));
}

// Lays the four tables one behind the other in the order ray generation, miss, hit group,
// callable, with one stride for all, since every record carries the same root arguments. With a
// stride of 64 and counts 1, 2, 3 and 0, they start at 0, 64 and 192, the callable table is empty,
// and the total is 384.
ShaderBindingTableLayout shaderBindingTableLayout(const RenderShaderBindingGroups& groups, uint64_t rootArgumentsSize) {
    ShaderBindingTableLayout layout;
    // With D3D12's 32-byte identifier and 32-byte record alignment, 20 bytes of arguments make 52
    // and a stride of 64.
    layout.recordStride = alignUp(kShaderIdentifierSize + rootArgumentsSize, kShaderRecordAlignment);
    uint64_t offset = 0;
    layout.groups.rayGen = tableAt(offset, groups.rayGen.programsCount, layout.recordStride);
    layout.groups.miss = tableAt(offset, groups.miss.programsCount, layout.recordStride);
    layout.groups.hitGroup = tableAt(offset, groups.hitGroup.programsCount, layout.recordStride);
    layout.groups.callable = tableAt(offset, groups.callable.programsCount, layout.recordStride);
    layout.tableSize = alignUp(offset, kShaderBindingTableAlignment);
    return layout;
}

// Gathers the whole state object description in members, because D3D12 takes it as a web of
// pointers: subobjects_ points at the libraries, hit groups and configs, and those point at names.
// The object must stay in place and alive until the create call returns; a copy would still point
// into the original.
RaytracingPipelineDescription::RaytracingPipelineDescription(const RenderRaytracingPipelineDesc& desc,
                                                             RootSignatures rootSignatures) {
    // Every subobject is counted first: associations point into the array.
    subobjects_.reserve(desc.librariesCount + desc.hitGroupsCount + 8);
    // These two are reserved because the address of each element is stored in a subobject as soon
    // as it is pushed; a reallocation would leave those pointers dangling.
    libraries_.reserve(desc.librariesCount);
    hitGroups_.reserve(desc.hitGroupsCount);

    for (uint32_t i = 0; i < desc.librariesCount; i++) {
        const RenderRaytracingPipelineLibrary& library = desc.libraries[i];
        auto& exports = exports_.emplace_back();
        for (uint32_t j = 0; j < library.symbolsCount; j++) {
            const RenderRaytracingPipelineLibrarySymbol& symbol = library.symbols[j];
            const char* imported = symbol.importName != nullptr ? symbol.importName : "";
            // A symbol is renamed only when its export name is non-empty and differs from the
            // import name. Import "main" with export "shadowMiss" gives Name "shadowMiss" and
            // ExportToRename "main"; import "main" with no export name gives Name "main" and no
            // rename.
            const bool renamed = symbol.exportName != nullptr && symbol.exportName[0] != '\0' &&
                                 std::strcmp(symbol.exportName, imported) != 0;
            const char* exported = renamed ? symbol.exportName : imported;
            D3D12_EXPORT_DESC exportDesc = {};
            exportDesc.Name = wide(exported);
            exportDesc.ExportToRename = renamed ? wide(imported) : nullptr;
            exportDesc.Flags = D3D12_EXPORT_FLAG_NONE;
            exports.push_back(exportDesc);
            // The two lists grow in step: the wide names feed the associations below, and the
            // narrow ones fix the program numbers. Library symbols are numbered first, in order,
            // and hit groups follow, so reordering these loops would change the numbers.
            exportedPrograms_.push_back(exportDesc.Name);
            programNames_.emplace_back(exported);
        }
        D3D12_DXIL_LIBRARY_DESC libraryDesc = {};
        libraryDesc.DXILLibrary = bytecodeOf(library.shader);
        // Taken once the list is complete, as its storage may move while it grows. A count of 0
        // tells D3D12 to export everything in the library, but such programs get no number here.
        libraryDesc.NumExports = static_cast<UINT>(exports.size());
        libraryDesc.pExports = exports.empty() ? nullptr : exports.data();
        libraries_.push_back(libraryDesc);
        add(D3D12_STATE_SUBOBJECT_TYPE_DXIL_LIBRARY, &libraries_.back());
    }

    const auto optionalName = [this](const char* name) {
        // D3D12 takes null to mean that a shader is absent, while an empty string would be looked
        // up as a name, so both unset forms become null.
        return name != nullptr && name[0] != '\0' ? wide(name) : nullptr;
    };
    for (uint32_t i = 0; i < desc.hitGroupsCount; i++) {
        const RenderRaytracingPipelineHitGroup& group = desc.hitGroups[i];
        D3D12_HIT_GROUP_DESC hitGroup = {};
        hitGroup.HitGroupExport = wide(group.hitGroupName);
        hitGroup.ClosestHitShaderImport = optionalName(group.closestHitName);
        hitGroup.AnyHitShaderImport = optionalName(group.anyHitName);
        hitGroup.IntersectionShaderImport = optionalName(group.intersectionName);
        // A group with its own intersection shader hits procedural primitives, not triangles.
        hitGroup.Type = hitGroup.IntersectionShaderImport != nullptr ? D3D12_HIT_GROUP_TYPE_PROCEDURAL_PRIMITIVE
                                                                     : D3D12_HIT_GROUP_TYPE_TRIANGLES;
        hitGroups_.push_back(hitGroup);
        add(D3D12_STATE_SUBOBJECT_TYPE_HIT_GROUP, &hitGroups_.back());
        // A hit group counts as an export of its own, with its own identifier, so it is associated
        // and numbered like the library programs.
        exportedPrograms_.push_back(hitGroup.HitGroupExport);
        programNames_.emplace_back(group.hitGroupName != nullptr ? group.hitGroupName : "");
    }

    // Ties the subobject added last to all programs and hit groups. It must therefore be called
    // directly after the add it belongs to, and after both loops, when the list of exports is
    // complete and its storage no longer moves.
    const auto associateWithPrograms = [this](D3D12_SUBOBJECT_TO_EXPORTS_ASSOCIATION& association) {
        association.pSubobjectToAssociate = &subobjects_.back();
        association.NumExports = static_cast<UINT>(exportedPrograms_.size());
        association.pExports = exportedPrograms_.empty() ? nullptr : exportedPrograms_.data();
        add(D3D12_STATE_SUBOBJECT_TYPE_SUBOBJECT_TO_EXPORTS_ASSOCIATION, &association);
    };

    // These limits cover every program of the pipeline. D3D12 needs them to hold the largest
    // payload and hit attributes that the shaders use.
    shaderConfig_.MaxPayloadSizeInBytes = desc.maxPayloadSize;
    shaderConfig_.MaxAttributeSizeInBytes = desc.maxAttributeSize;
    add(D3D12_STATE_SUBOBJECT_TYPE_RAYTRACING_SHADER_CONFIG, &shaderConfig_);
    associateWithPrograms(shaderConfigAssociation_);

    if (rootSignatures.layout != nullptr) {
        // The pipeline's layout is attached as a local root signature, not a global one. Its
        // arguments are therefore read from the shader records, which is why
        // fillShaderBindingTable copies the descriptor tables into each of them.
        layoutRootSignature_.pLocalRootSignature = rootSignatures.layout;
        add(D3D12_STATE_SUBOBJECT_TYPE_LOCAL_ROOT_SIGNATURE, &layoutRootSignature_);
        associateWithPrograms(layoutAssociation_);
    }
    if (rootSignatures.emptyGlobal != nullptr) {
        // The two empty root signatures are added without an association, unlike the layout above.
        emptyGlobalRootSignature_.pGlobalRootSignature = rootSignatures.emptyGlobal;
        add(D3D12_STATE_SUBOBJECT_TYPE_GLOBAL_ROOT_SIGNATURE, &emptyGlobalRootSignature_);
    }
    if (rootSignatures.emptyLocal != nullptr) {
        emptyLocalRootSignature_.pLocalRootSignature = rootSignatures.emptyLocal;
        add(D3D12_STATE_SUBOBJECT_TYPE_LOCAL_ROOT_SIGNATURE, &emptyLocalRootSignature_);
    }

    // D3D12 requires this flag of a state object that is to be extended later, so a pipeline made
    // without stateUpdateEnabled cannot serve as the base of a grown one.
    stateObjectConfig_.Flags =
        desc.stateUpdateEnabled ? D3D12_STATE_OBJECT_FLAG_ALLOW_STATE_OBJECT_ADDITIONS : D3D12_STATE_OBJECT_FLAG_NONE;
    add(D3D12_STATE_SUBOBJECT_TYPE_STATE_OBJECT_CONFIG, &stateObjectConfig_);
    pipelineConfig_.MaxTraceRecursionDepth = desc.maxRecursionDepth;
    add(D3D12_STATE_SUBOBJECT_TYPE_RAYTRACING_PIPELINE_CONFIG, &pipelineConfig_);

    description_.Type = D3D12_STATE_OBJECT_TYPE_RAYTRACING_PIPELINE;
    // Taken last, since a subobject added after this point would not be counted.
    description_.NumSubobjects = static_cast<UINT>(subobjects_.size());
    description_.pSubobjects = subobjects_.data();
}

// Converts a name and keeps it, because the descriptions hold the bare pointer that is returned.
// names_ must not move its strings when it grows, or the earlier pointers would dangle. A null
// name, or one that cannot be converted, becomes the empty string, so no exception leaves here.
const wchar_t* RaytracingPipelineDescription::wide(const char* name) {
    std::u16string utf16;
    try {
        utf16 = platform::utf8_to_utf16(name != nullptr ? name : "");
    } catch (const std::exception&) {
        utf16.clear();
    }
    return names_.emplace_back(utf16.begin(), utf16.end()).c_str();
}

// Stores the pointer without copying what it points at; desc must be a member or an element whose
// address no longer changes.
void RaytracingPipelineDescription::add(D3D12_STATE_SUBOBJECT_TYPE type, const void* desc) {
    subobjects_.push_back({type, desc});
}

// Builds a new state object or grows the previous one, then numbers the programs and copies their
// identifiers. An early return leaves stateObject and the program lists empty, so a failed
// pipeline answers kNoProgram for every name. The layout is kept as a pointer that
// fillShaderBindingTable reads later, so it must outlive the pipeline.
D3D12RaytracingPipeline::D3D12RaytracingPipeline(const D3D12Device& device, const RenderRaytracingPipelineDesc& desc,
                                                 const RenderPipeline* previousPipeline)
    : pipelineLayout(static_cast<const D3D12PipelineLayout*>(desc.globalPipelineLayout)) {
    RaytracingPipelineDescription::RootSignatures rootSignatures;
    rootSignatures.layout = pipelineLayout != nullptr ? pipelineLayout->rootSignature.get() : nullptr;
    if (const auto* empty = device.rtDummyGlobalPipelineLayout()) {
        rootSignatures.emptyGlobal = empty->rootSignature.get();
    }
    if (const auto* empty = device.rtDummyLocalPipelineLayout()) {
        rootSignatures.emptyLocal = empty->rootSignature.get();
    }
    const RaytracingPipelineDescription description(desc, rootSignatures);

    const auto* previous = dynamic_cast<const D3D12RaytracingPipeline*>(previousPipeline);
    // Growing needs the wish, a previous pipeline of this kind and a state object in it. If one of
    // them is missing, a complete new object is created, and the description must then hold all
    // programs, not just additions.
    const bool extend = desc.stateUpdateEnabled && previous != nullptr && previous->stateObject;
    if (extend) {
        const auto device7 = deviceInterface<ID3D12Device7>(device.d3d());
        // Growing requires the newer device interface. Without it there is no fallback to a fresh
        // object, because the description may hold just the additions.
        if (!device7) {
            return;
        }
        const HRESULT result = device7->AddToStateObject(&description.description(), previous->stateObject.get(),
                                                         __uuidof(ID3D12StateObject), stateObject.putVoid());
        if (FAILED(result)) {
            reportD3D12Failure("AddToStateObject", result);
            stateObject.reset();
            return;
        }
    } else {
        const auto device5 = deviceInterface<ID3D12Device5>(device.d3d());
        if (!device5) {
            return;
        }
        const HRESULT result =
            device5->CreateStateObject(&description.description(), __uuidof(ID3D12StateObject), stateObject.putVoid());
        if (FAILED(result)) {
            reportD3D12Failure("CreateStateObject", result);
            stateObject.reset();
            return;
        }
    }
    const HRESULT queried =
        stateObject->QueryInterface(__uuidof(ID3D12StateObjectProperties), stateObjectProperties.putVoid());
    if (FAILED(queried)) {
        reportD3D12Failure("QueryInterface", queried);
        // A state object without its properties could not supply shader identifiers, so both are
        // dropped and the pipeline looks like one that was never created.
        stateObjectProperties.reset();
        stateObject.reset();
        return;
    }

    // A grown state object still exports the earlier programs, under their earlier numbers.
    if (extend) {
        programNames = previous->programNames;
    }
    // New programs go behind the old ones: if the previous pipeline had programs 0 and 1, the
    // first new one is number 2, and numbers handed out before stay valid.
    programNames.insert(programNames.end(), description.programNames().begin(), description.programNames().end());
    shaderIdentifiers.assign(programNames.size(), ShaderIdentifier{});
    for (size_t i = 0; i < programNames.size(); i++) {
        // emplace keeps the first entry, so a name that occurs twice resolves to its lower number,
        // while the later entry still takes up an index. The index in programNames, the program
        // number and the index in shaderIdentifiers are the same.
        programs.emplace(programNames[i], RenderPipelineProgram{static_cast<uint32_t>(i)});
        std::u16string utf16;
        try {
            utf16 = platform::utf8_to_utf16(programNames[i]);
        } catch (const std::exception&) {
            // The program keeps its number but its identifier stays at the initial value; skipping
            // the number would shift all later programs.
            continue;
        }
        const std::wstring name(utf16.begin(), utf16.end());
        // Shaders that only belong to hit groups have no identifier of their own.
        if (const void* identifier = stateObjectProperties->GetShaderIdentifier(name.c_str())) {
            // Identifiers are copied because the returned pointer belongs to the state object.
            // They are asked for again after growing, for earlier programs too, so that they all
            // come from the object now in use.
            std::memcpy(shaderIdentifiers[i].data(), identifier, kShaderIdentifierSize);
        }
    }
}

void D3D12RaytracingPipeline::setName(const std::string& name) const {
    // Guards against a pipeline whose creation failed, which has no object to name.
    if (!stateObject || name.empty()) {
        return;
    }
    nameObject(stateObject.get(), name);
}

RenderPipelineProgram D3D12RaytracingPipeline::getProgram(const std::string& name) const {
    const auto found = programs.find(name);
    // An unknown name gives a marker and not an error; the caller has to compare the index with
    // kNoProgram.
    return found != programs.end() ? found->second : RenderPipelineProgram{kNoProgram};
}

const ShaderIdentifier* D3D12RaytracingPipeline::shaderIdentifier(RenderPipelineProgram program) const {
    // The bounds test turns a number this pipeline never gave out into null, which
    // fillShaderBindingTable takes as a record without a shader.
    return program.index < shaderIdentifiers.size() ? &shaderIdentifiers[program.index] : nullptr;
}

// Produces the bytes of the table and the position of each group in them; uploading them is left
// to the caller. The descriptor handles are copied in as they are now, so the table has to be
// filled again when a set's tables move or another pipeline is used.
void fillShaderBindingTable(RenderShaderBindingTableInfo& tableInfo, const RenderShaderBindingGroups& groups,
                            const RenderPipeline* pipeline, RenderDescriptorSet* const* descriptorSets,
                            uint32_t descriptorSetCount) {
    // Cleared before the pipeline is checked, so a null pipeline or one of another kind leaves an
    // empty table and not the data of an earlier call.
    tableInfo = {};
    const auto* raytracing = dynamic_cast<const D3D12RaytracingPipeline*>(pipeline);
    if (raytracing == nullptr) {
        return;
    }
    const D3D12PipelineLayout* layout = raytracing->pipelineLayout;
    const RootArgumentLayout argumentLayout = rootArgumentLayout(layout);
    const ShaderBindingTableLayout table = shaderBindingTableLayout(groups, argumentLayout.size);
    tableInfo.groups = table.groups;
    // Zeros matter here: a record whose program has no identifier keeps a zero one, which D3D12
    // treats as no shader to run, and padding between records has a fixed value.
    tableInfo.tableBufferData.assign(table.tableSize, '\0');

    // The root arguments every record carries: the descriptor tables of the given sets.
    std::vector<uint8_t> arguments(argumentLayout.size, 0);
    const auto putTable = [&](uint32_t rootIndex, D3D12_GPU_DESCRIPTOR_HANDLE handle) {
        // An index without a matching root parameter is skipped, which keeps the copy inside the
        // block.
        if (rootIndex < argumentLayout.offsets.size()) {
            std::memcpy(arguments.data() + argumentLayout.offsets[rootIndex], &handle.ptr, sizeof(handle.ptr));
        }
    };
    // The smaller count wins: with 3 sets given and 2 in the layout, the third is ignored, and the
    // per-set index arrays are never read past their end.
    const uint32_t sets = layout != nullptr ? std::min(descriptorSetCount, layout->setCount) : 0;
    for (uint32_t i = 0; i < sets; i++) {
        const auto* set = static_cast<const D3D12DescriptorSet*>(descriptorSets[i]);
        if (set == nullptr) {
            continue;
        }
        // A set may have views, samplers, both or neither. A missing table leaves its slot at
        // zero.
        if (const auto views = set->viewTableStart()) {
            putTable(layout->setViewRootIndices[i], *views);
        }
        if (const auto samplers = set->samplerTableStart()) {
            putTable(layout->setSamplerRootIndices[i], *samplers);
        }
    }

    const auto fill = [&](const RenderShaderBindingGroup& group, const RenderShaderBindingGroupInfo& info) {
        for (uint32_t i = 0; i < group.programsCount; i++) {
            // Record i of a group starts at the group's offset plus i strides: with offset 64 and
            // stride 64, the second record is at 128.
            char* record = tableInfo.tableBufferData.data() + info.offset + info.stride * i;
            if (const ShaderIdentifier* identifier = raytracing->shaderIdentifier(group.programs[i])) {
                std::memcpy(record, identifier->data(), kShaderIdentifierSize);
            }
            // The arguments follow the identifier directly, and the stride was computed from the
            // same argument size, so the copy cannot reach the next record.
            if (!arguments.empty()) {
                std::memcpy(record + kShaderIdentifierSize, arguments.data(), arguments.size());
            }
        }
    };
    // Each group is paired with the position computed from its own program count, so the pairs
    // must match; swapping two would write one group's records over another's.
    fill(groups.rayGen, table.groups.rayGen);
    fill(groups.miss, table.groups.miss);
    fill(groups.hitGroup, table.groups.hitGroup);
    fill(groups.callable, table.groups.callable);
}

void D3D12CommandList::buildBottomLevelAS(const RenderAccelerationStructure* dstAccelerationStructure,
                                          RenderBufferReference scratchBuffer,
                                          const RenderBottomLevelASBuildInfo& buildInfo) {
    // Without the command list interface that carries ray tracing, or without a destination,
    // nothing is recorded and nothing is reported.
    if (!commandList4 || dstAccelerationStructure == nullptr) {
        return;
    }
    // Recording allocates nothing once the geometries of the largest build have been seen.
    thread_local platform::ThreadOwned<std::vector<D3D12_RAYTRACING_GEOMETRY_DESC>> geometriesOfThread;
    std::vector<D3D12_RAYTRACING_GEOMETRY_DESC>& geometries = *geometriesOfThread;
    D3D12_BUILD_RAYTRACING_ACCELERATION_STRUCTURE_DESC build = {};
    // The structure has no resource of its own here: its address is that of the buffer range it
    // was described with.
    build.DestAccelerationStructureData =
        referenceAddress(static_cast<const D3D12AccelerationStructure*>(dstAccelerationStructure)->desc.buffer);
    // The inputs point into the thread's vector, which the next build on this thread overwrites;
    // they are used up by the call below.
    build.Inputs = bottomLevelInputs(buildInfo, geometries);
    build.ScratchAccelerationStructureData = referenceAddress(scratchBuffer);
    // No barrier is recorded, so ordering this build before a top-level build or a trace that
    // reads its result is up to the caller. No post-build information is requested either.
    commandList4->BuildRaytracingAccelerationStructure(&build, 0, nullptr);
}

void D3D12CommandList::buildTopLevelAS(const RenderAccelerationStructure* dstAccelerationStructure,
                                       RenderBufferReference scratchBuffer, RenderBufferReference instancesBuffer,
                                       const RenderTopLevelASBuildInfo& buildInfo) {
    if (!commandList4 || dstAccelerationStructure == nullptr) {
        return;
    }
    D3D12_BUILD_RAYTRACING_ACCELERATION_STRUCTURE_DESC build = {};
    build.DestAccelerationStructureData =
        referenceAddress(static_cast<const D3D12AccelerationStructure*>(dstAccelerationStructure)->desc.buffer);
    // Here the real address of the uploaded records is needed, unlike in the sizing step. The
    // buffer is expected to hold the bytes setTopLevelASBuildInfo prepared, and the count comes
    // from the same build info.
    build.Inputs = topLevelInputs(buildInfo, referenceAddress(instancesBuffer));
    build.ScratchAccelerationStructureData = referenceAddress(scratchBuffer);
    commandList4->BuildRaytracingAccelerationStructure(&build, 0, nullptr);
}

std::unique_ptr<RenderPipeline> D3D12Device::createRaytracingPipeline(const RenderRaytracingPipelineDesc& desc,
                                                                      const RenderPipeline* previousPipeline) {
    // The result is never null; a failed creation shows as a pipeline with an empty stateObject.
    return std::make_unique<D3D12RaytracingPipeline>(*this, desc, previousPipeline);
}

// Prepares everything a later buildBottomLevelAS needs: the geometry descriptions as bytes and the
// sizes of the buffers to create. The mesh buffers' GPU addresses are baked into these bytes, so
// the buffers must exist by now and stay in place until the build has run.
void D3D12Device::setBottomLevelASBuildInfo(RenderBottomLevelASBuildInfo& buildInfo,
                                            const RenderBottomLevelASMesh* meshes, uint32_t meshCount,
                                            bool preferFastBuild, bool preferFastTrace) {
    // Starting afresh matters because primitiveCount is summed up below; a reused build info would
    // otherwise carry over its old total.
    buildInfo = {};
    buildInfo.meshCount = meshCount;
    buildInfo.preferFastBuild = preferFastBuild;
    buildInfo.preferFastTrace = preferFastTrace;
    buildInfo.buildData.resize(sizeof(D3D12_RAYTRACING_GEOMETRY_DESC) * meshCount);
    for (uint32_t i = 0; i < meshCount; i++) {
        const D3D12_RAYTRACING_GEOMETRY_DESC geometry = bottomLevelGeometry(meshes[i]);
        std::memcpy(buildInfo.buildData.data() + sizeof(geometry) * i, &geometry, sizeof(geometry));
        const RenderBottomLevelASMesh& mesh = meshes[i];
        // Whole triangles are counted per mesh, from indices if there are any and from vertices
        // otherwise: 36 indices give 12, and 100 give 33 because the division drops the rest.
        buildInfo.primitiveCount += (mesh.indexBuffer.ref != nullptr ? mesh.indexCount : mesh.vertexCount) / 3;
    }
    // Must outlive the sizing call, as the inputs point into it. The geometries are read back from
    // the stored bytes, so the sizes are computed from the same data the build will use. If the
    // device cannot do ray tracing, both sizes come out as 0.
    std::vector<D3D12_RAYTRACING_GEOMETRY_DESC> geometries;
    const auto sizes = prebuildSizes(device_.get(), bottomLevelInputs(buildInfo, geometries));
    buildInfo.scratchSize = sizes.ScratchDataSizeInBytes;
    buildInfo.accelerationStructureSize = sizes.ResultDataMaxSizeInBytes;
}

// The top-level counterpart writes the instance records into instancesBufferData for the caller to
// upload. The records hold the addresses of the bottom-level structures, so those need their
// buffers before this is called.
void D3D12Device::setTopLevelASBuildInfo(RenderTopLevelASBuildInfo& buildInfo,
                                         const RenderTopLevelASInstance* instances, uint32_t instanceCount,
                                         bool preferFastBuild, bool preferFastTrace) {
    buildInfo = {};
    buildInfo.instanceCount = instanceCount;
    buildInfo.preferFastBuild = preferFastBuild;
    buildInfo.preferFastTrace = preferFastTrace;
    // Rounded up to the structure alignment and zero-filled: with 64-byte records and an alignment
    // of 256, 3 instances take 256 bytes, the last 64 of them zeros. instanceCount, not this size,
    // tells the build how many records there are.
    buildInfo.instancesBufferData.assign(alignUp(kInstanceRecordSize * instanceCount, kAccelerationStructureAlignment),
                                         '\0');
    for (uint32_t i = 0; i < instanceCount; i++) {
        const D3D12_RAYTRACING_INSTANCE_DESC record = topLevelInstance(instances[i]);
        std::memcpy(buildInfo.instancesBufferData.data() + kInstanceRecordSize * i, &record, sizeof(record));
    }
    // The records are not uploaded yet, so there is no address to give.
    const auto sizes = prebuildSizes(device_.get(), topLevelInputs(buildInfo, 0));
    buildInfo.scratchSize = sizes.ScratchDataSizeInBytes;
    buildInfo.accelerationStructureSize = sizes.ResultDataMaxSizeInBytes;
}

void D3D12Device::setShaderBindingTableInfo(RenderShaderBindingTableInfo& tableInfo,
                                            const RenderShaderBindingGroups& groups, const RenderPipeline* pipeline,
                                            RenderDescriptorSet** descriptorSets, uint32_t descriptorSetCount) {
    fillShaderBindingTable(tableInfo, groups, pipeline, descriptorSets, descriptorSetCount);
}

}  // namespace rhi
