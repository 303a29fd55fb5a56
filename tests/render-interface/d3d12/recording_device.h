/*
 * Plays the part of a Direct3D 12 driver in memory, so that tests can run the back end without a
 * GPU and read afterwards what it asked for. RecordingDevice is the root: its Create methods store
 * a fake object in a member container, hand out its address and keep a copy of the description.
 * The objects live in deques because adding at the end leaves earlier addresses valid, and they
 * belong to the device, which has to outlive every pointer it gave out. Tests steer failures and
 * driver age through the device's public fields, which must be set before the call they should
 * affect.
 */
#pragma once

// A recording Direct3D 12 device for the back end's objects: it makes descriptor heaps at
// invented addresses and notes every descriptor written, where and with which description;
// it makes resources, queues, command lists and fences that note what is asked of them.

#include "recording_d3d12.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace rhi::recording {

// Hands back the two start addresses it was built with. They are plain numbers for handle
// arithmetic, with no memory behind them, so nothing may read or write through a handle.
class FakeDescriptorHeap final : public RecordingID3D12DescriptorHeap {
public:
    FakeDescriptorHeap(const D3D12_DESCRIPTOR_HEAP_DESC& desc, SIZE_T cpuStart, UINT64 gpuStart)
        : desc(desc), cpuStart(cpuStart), gpuStart(gpuStart) {}

#if defined(_MSC_VER) || !defined(_WIN32)
    // These compilers' headers declare the method as returning the handle by value.
    D3D12_CPU_DESCRIPTOR_HANDLE STDMETHODCALLTYPE GetCPUDescriptorHandleForHeapStart() override { return {cpuStart}; }
    D3D12_GPU_DESCRIPTOR_HANDLE STDMETHODCALLTYPE GetGPUDescriptorHandleForHeapStart() override { return {gpuStart}; }
#else
    // Other Windows compilers see the returned structure as an explicit pointer parameter. The
    // override has to match that signature, fill the handle and return the same pointer.
    D3D12_CPU_DESCRIPTOR_HANDLE* STDMETHODCALLTYPE
    GetCPUDescriptorHandleForHeapStart(D3D12_CPU_DESCRIPTOR_HANDLE* handle) override {
        handle->ptr = cpuStart;
        return handle;
    }
    D3D12_GPU_DESCRIPTOR_HANDLE* STDMETHODCALLTYPE
    GetGPUDescriptorHandleForHeapStart(D3D12_GPU_DESCRIPTOR_HANDLE* handle) override {
        handle->ptr = gpuStart;
        return handle;
    }
#endif

    D3D12_DESCRIPTOR_HEAP_DESC desc;
    SIZE_T cpuStart;
    UINT64 gpuStart;
};

// A resource with a GPU address and, for mapping, bytes of its own.
class FakeResource final : public RecordingID3D12Resource {
public:
    explicit FakeResource(UINT64 address) : address(address) {}
    D3D12_GPU_VIRTUAL_ADDRESS STDMETHODCALLTYPE GetGPUVirtualAddress() override { return address; }
    // Fails when the resource has no bytes, which is how RecordingDevice leaves textures and
    // buffers over 1 MiB. Otherwise the caller gets the vector's own memory, so bytes must not be
    // resized while it is mapped. The subresource and range are ignored.
    HRESULT STDMETHODCALLTYPE Map(UINT, const D3D12_RANGE*, void** data) override {
        record("Map");
        *data = bytes.data();
        return bytes.empty() ? E_FAIL : S_OK;
    }
    // Leaves bytes as they are, so a test can read what was written after the unmapping.
    void STDMETHODCALLTYPE Unmap(UINT, const D3D12_RANGE*) override { record("Unmap"); }

    UINT64 address;
    std::vector<uint8_t> bytes;
};

// Every call is noted with the arguments that matter, in one log per object.
inline std::string hex(uint64_t value) {
    // The longest text is "0x", 16 digits and the terminator, 19 characters in all. The cast below
    // matches %llx on platforms where uint64_t is a different type.
    char text[24];
    std::snprintf(text, sizeof(text), "0x%llx", static_cast<unsigned long long>(value));
    return text;
}

// The API's wide names as plain text (the test names are ASCII); "(none)" for an absent one.
inline std::string narrow(const wchar_t* name) {
    // Keeps an absent name distinct from an empty one, which gives an empty string.
    if (name == nullptr) {
        return "(none)";
    }
    std::string text;
    for (; *name != 0; name++) {
        text.push_back(static_cast<char>(*name));
    }
    return text;
}

// Copies the geometries of a bottom-level build, since the caller's array need only last for the
// call. Other inputs give an empty list.
inline std::vector<D3D12_RAYTRACING_GEOMETRY_DESC> geometriesOf(
    const D3D12_BUILD_RAYTRACING_ACCELERATION_STRUCTURE_INPUTS& inputs) {
    // A top-level build stores a GPU address in the same union as pGeometryDescs, and the pointer
    // layout stores an array of pointers there. Reading either as an array of geometries would
    // follow a wrong address, so type and layout are checked before the pointer.
    if (inputs.Type != D3D12_RAYTRACING_ACCELERATION_STRUCTURE_TYPE_BOTTOM_LEVEL ||
        inputs.DescsLayout != D3D12_ELEMENTS_LAYOUT_ARRAY || inputs.pGeometryDescs == nullptr) {
        return {};
    }
    return {inputs.pGeometryDescs, inputs.pGeometryDescs + inputs.NumDescs};
}

// A ray-tracing state object's properties: an identifier for each program it was told it
// exports (32 bytes, each the program's number plus one), none for any other name.
class FakeStateObjectProperties final : public RecordingID3D12StateObjectProperties {
public:
    // Searches the program list for the name; the first match wins, and its position decides the
    // identifier. The lookup is logged before the search, so names that are not found show up in
    // calls too.
    void* STDMETHODCALLTYPE GetShaderIdentifier(LPCWSTR name) override {
        const std::string text = narrow(name);
        calls.push_back("GetShaderIdentifier " + text);
        for (size_t i = 0; i < programs.size(); i++) {
            if (programs[i] == text) {
                // Grows on demand: asking for program 2 first makes three arrays, of which 0 and 1
                // stay zero until they are asked for. Growing a deque at its end keeps identifiers
                // already returned at their addresses.
                if (identifiers.size() <= i) {
                    identifiers.resize(i + 1);
                }
                // Program 0 gets 32 bytes of 1 and program 1 gets 32 bytes of 2, so a record
                // copied into a shader table shows which program it came from. The value has to
                // fit a byte, so the numbers are distinct for the first 255 programs.
                identifiers[i].fill(static_cast<uint8_t>(i + 1));
                return identifiers[i].data();
            }
        }
        return nullptr;
    }
    std::vector<std::string> programs;
    std::deque<std::array<uint8_t, 32>> identifiers;
};

// Offers the properties interface and nothing else. The properties object is a member, so a
// pointer to it is valid only as long as the state object.
class FakeStateObject final : public RecordingID3D12StateObject {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
        // With answersProperties off, even this query is refused, which lets a test take the path
        // where the interface is missing.
        if (answersProperties && id == __uuidof(ID3D12StateObjectProperties)) {
            // A successful query hands the caller a reference, as COM requires.
            properties.AddRef();
            *object = &properties;
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    HRESULT STDMETHODCALLTYPE SetName(LPCWSTR name) override {
        calls.push_back("SetName " + narrow(name));
        return S_OK;
    }
    bool answersProperties = true;
    FakeStateObjectProperties properties;
};

// What a state-object description held, copied while the call lasted.
struct StateObjectMade {
    struct Export {
        std::string name;
        // Holds "(none)" when the export keeps its own name, because narrow() turns the null
        // pointer into that text.
        std::string renamedFrom;
    };
    struct HitGroup {
        std::string name;
        std::string closestHit;
        std::string anyHit;
        std::string intersection;
        D3D12_HIT_GROUP_TYPE type;
    };
    struct Association {
        // The type alone is kept, since the subobject it was read from belongs to the caller's
        // description.
        D3D12_STATE_SUBOBJECT_TYPE subobject;
        std::vector<std::string> exports;
    };

    D3D12_STATE_OBJECT_TYPE type = D3D12_STATE_OBJECT_TYPE_COLLECTION;
    // Null for an object made from scratch, the existing object for one made by AddToStateObject.
    ID3D12StateObject* grownFrom = nullptr;
    std::vector<D3D12_STATE_SUBOBJECT_TYPE> subobjects;
    std::vector<std::vector<Export>> libraries;
    // Runs parallel to libraries: entry i is the byte code length of library i. The code itself is
    // not copied.
    std::vector<SIZE_T> librarySizes;
    std::vector<HitGroup> hitGroups;
    std::vector<Association> associations;
    std::vector<ID3D12RootSignature*> localRootSignatures;
    std::vector<ID3D12RootSignature*> globalRootSignatures;
    // Zero until a subobject sets it, so zero sizes also mean that the description held no shader
    // configuration. The flags and recursion depth below likewise keep their defaults.
    D3D12_RAYTRACING_SHADER_CONFIG shaderConfig = {};
    D3D12_STATE_OBJECT_FLAGS flags = D3D12_STATE_OBJECT_FLAG_NONE;
    UINT maxRecursion = 0;

    // Walks the subobjects in order and copies each into the list for its type, following the
    // pointers that are only good during the call. Repeated configuration subobjects overwrite one
    // another, so the last one stands; lists gather all of theirs.
    StateObjectMade(const D3D12_STATE_OBJECT_DESC& desc, ID3D12StateObject* grownFrom)
        : type(desc.Type), grownFrom(grownFrom) {
        for (UINT i = 0; i < desc.NumSubobjects; i++) {
            const D3D12_STATE_SUBOBJECT& subobject = desc.pSubobjects[i];
            // Noted before the switch, so kinds that the switch passes over still appear, in their
            // place in the order.
            subobjects.push_back(subobject.Type);
            switch (subobject.Type) {
                case D3D12_STATE_SUBOBJECT_TYPE_DXIL_LIBRARY: {
                    const auto* library = static_cast<const D3D12_DXIL_LIBRARY_DESC*>(subobject.pDesc);
                    // Added even when the library lists no exports, which keeps the index in step
                    // with librarySizes.
                    auto& exports = libraries.emplace_back();
                    for (UINT j = 0; j < library->NumExports; j++) {
                        exports.push_back(
                            {narrow(library->pExports[j].Name), narrow(library->pExports[j].ExportToRename)});
                    }
                    librarySizes.push_back(library->DXILLibrary.BytecodeLength);
                    break;
                }
                case D3D12_STATE_SUBOBJECT_TYPE_HIT_GROUP: {
                    const auto* group = static_cast<const D3D12_HIT_GROUP_DESC*>(subobject.pDesc);
                    hitGroups.push_back({narrow(group->HitGroupExport), narrow(group->ClosestHitShaderImport),
                                         narrow(group->AnyHitShaderImport), narrow(group->IntersectionShaderImport),
                                         group->Type});
                    break;
                }
                case D3D12_STATE_SUBOBJECT_TYPE_SUBOBJECT_TO_EXPORTS_ASSOCIATION: {
                    const auto* association =
                        static_cast<const D3D12_SUBOBJECT_TO_EXPORTS_ASSOCIATION*>(subobject.pDesc);
                    auto& made = associations.emplace_back();
                    made.subobject = association->pSubobjectToAssociate->Type;
                    for (UINT j = 0; j < association->NumExports; j++) {
                        made.exports.push_back(narrow(association->pExports[j]));
                    }
                    break;
                }
                case D3D12_STATE_SUBOBJECT_TYPE_LOCAL_ROOT_SIGNATURE:
                    // Only the pointer is kept and no reference is taken, so it serves for
                    // comparison with a signature that the test still holds.
                    localRootSignatures.push_back(
                        static_cast<const D3D12_LOCAL_ROOT_SIGNATURE*>(subobject.pDesc)->pLocalRootSignature);
                    break;
                case D3D12_STATE_SUBOBJECT_TYPE_GLOBAL_ROOT_SIGNATURE:
                    globalRootSignatures.push_back(
                        static_cast<const D3D12_GLOBAL_ROOT_SIGNATURE*>(subobject.pDesc)->pGlobalRootSignature);
                    break;
                case D3D12_STATE_SUBOBJECT_TYPE_RAYTRACING_SHADER_CONFIG:
                    shaderConfig = *static_cast<const D3D12_RAYTRACING_SHADER_CONFIG*>(subobject.pDesc);
                    break;
                case D3D12_STATE_SUBOBJECT_TYPE_STATE_OBJECT_CONFIG:
                    flags = static_cast<const D3D12_STATE_OBJECT_CONFIG*>(subobject.pDesc)->Flags;
                    break;
                case D3D12_STATE_SUBOBJECT_TYPE_RAYTRACING_PIPELINE_CONFIG:
                    maxRecursion =
                        static_cast<const D3D12_RAYTRACING_PIPELINE_CONFIG*>(subobject.pDesc)->MaxTraceRecursionDepth;
                    break;
                default:
                    break;
            }
        }
    }
};

// Logs requests and completes nothing by itself. The name is what tells fences apart in a queue's
// log.
class FakeFence final : public RecordingID3D12Fence {
public:
    FakeFence(std::string name, UINT64 initialValue) : name(std::move(name)), initialValue(initialValue) {}
    // Returns at once and does not set the event; the log entry holds the value and the event
    // handle, such as "SetEventOnCompletion 3 0x10".
    HRESULT STDMETHODCALLTYPE SetEventOnCompletion(UINT64 value, HANDLE event) override {
        calls.push_back("SetEventOnCompletion " + std::to_string(value) + " " +
                        hex(reinterpret_cast<uintptr_t>(event)));
        return S_OK;
    }
    std::string name;
    UINT64 initialValue;
};

class FakeCommandQueue final : public RecordingID3D12CommandQueue {
public:
    FakeCommandQueue(const D3D12_COMMAND_QUEUE_DESC& desc, UINT64 frequency, HRESULT frequencyResult)
        : desc(desc), frequency(frequency), frequencyResult(frequencyResult) {}
    HRESULT STDMETHODCALLTYPE Wait(ID3D12Fence* fence, UINT64 value) override {
        // The cast relies on every fence reaching this queue having been made by RecordingDevice.
        calls.push_back("Wait " + static_cast<FakeFence*>(fence)->name + " " + std::to_string(value));
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Signal(ID3D12Fence* fence, UINT64 value) override {
        calls.push_back("Signal " + static_cast<FakeFence*>(fence)->name + " " + std::to_string(value));
        return S_OK;
    }
    void STDMETHODCALLTYPE ExecuteCommandLists(UINT count, ID3D12CommandList* const* lists) override {
        calls.push_back("ExecuteCommandLists " + std::to_string(count));
        // Replaced on each call, so executed shows the latest submission only; the number of lists
        // in earlier ones remains in calls.
        executed.assign(lists, lists + count);
    }
    // Writes the frequency even when the configured result is a failure, so a caller has to go by
    // the result and not by the value.
    HRESULT STDMETHODCALLTYPE GetTimestampFrequency(UINT64* value) override {
        record("GetTimestampFrequency");
        *value = frequency;
        return frequencyResult;
    }
    D3D12_COMMAND_QUEUE_DESC desc;
    UINT64 frequency;
    HRESULT frequencyResult;
    std::vector<ID3D12CommandList*> executed;
};

// A graphics command list that answers for the newer list interfaces unless told it is an
// older driver's, and notes the calls whose arguments the back end decides.
class FakeCommandList final : public RecordingID3D12GraphicsCommandList4 {
public:
    FakeCommandList(D3D12_COMMAND_LIST_TYPE type, bool newerInterfaces)
        : type(type), newerInterfaces(newerInterfaces) {}

    // Answers for both newer interfaces with this same object, since the fourth version derives
    // from the first. With newerInterfaces off, the caller gets null and must manage with the base
    // interface.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
        if (newerInterfaces &&
            (id == __uuidof(ID3D12GraphicsCommandList1) || id == __uuidof(ID3D12GraphicsCommandList4))) {
            AddRef();
            *object = this;
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // Makes one entry per call, not per barrier, so a test can see whether barriers were batched.
    // A transition from 0x1 to 0x2 followed by a UAV barrier reads "ResourceBarrier 0x1>0x2 UAV".
    // The resources are not logged.
    void STDMETHODCALLTYPE ResourceBarrier(UINT count, const D3D12_RESOURCE_BARRIER* barriers) override {
        std::string entry = "ResourceBarrier";
        for (UINT i = 0; i < count; i++) {
            if (barriers[i].Type == D3D12_RESOURCE_BARRIER_TYPE_UAV) {
                entry += " UAV";
            } else {
                entry += " " + hex(barriers[i].Transition.StateBefore) + ">" + hex(barriers[i].Transition.StateAfter);
            }
        }
        calls.push_back(entry);
    }
    // Logs samples per pixel and pixels, but not the positions themselves.
    void STDMETHODCALLTYPE SetSamplePositions(UINT samples, UINT pixels, D3D12_SAMPLE_POSITION*) override {
        calls.push_back("SetSamplePositions " + std::to_string(samples) + " " + std::to_string(pixels));
    }
    void STDMETHODCALLTYPE IASetPrimitiveTopology(D3D12_PRIMITIVE_TOPOLOGY topology) override {
        calls.push_back("IASetPrimitiveTopology " + std::to_string(topology));
    }
    void STDMETHODCALLTYPE OMSetStencilRef(UINT reference) override {
        calls.push_back("OMSetStencilRef " + std::to_string(reference));
    }
    // The log order is root parameter, number of values, first value; the constants themselves are
    // left out.
    void STDMETHODCALLTYPE SetGraphicsRoot32BitConstants(UINT root, UINT count, const void*, UINT first) override {
        calls.push_back("SetGraphicsRoot32BitConstants " + std::to_string(root) + " " + std::to_string(count) + " " +
                        std::to_string(first));
    }
    void STDMETHODCALLTYPE SetComputeRoot32BitConstants(UINT root, UINT count, const void*, UINT first) override {
        calls.push_back("SetComputeRoot32BitConstants " + std::to_string(root) + " " + std::to_string(count) + " " +
                        std::to_string(first));
    }
    void STDMETHODCALLTYPE SetGraphicsRootDescriptorTable(UINT root, D3D12_GPU_DESCRIPTOR_HANDLE table) override {
        calls.push_back("SetGraphicsRootDescriptorTable " + std::to_string(root) + " " + hex(table.ptr));
    }
    void STDMETHODCALLTYPE SetComputeRootDescriptorTable(UINT root, D3D12_GPU_DESCRIPTOR_HANDLE table) override {
        calls.push_back("SetComputeRootDescriptorTable " + std::to_string(root) + " " + hex(table.ptr));
    }
    void STDMETHODCALLTYPE SetGraphicsRootConstantBufferView(UINT root, D3D12_GPU_VIRTUAL_ADDRESS address) override {
        calls.push_back("SetGraphicsRootConstantBufferView " + std::to_string(root) + " " + hex(address));
    }
    void STDMETHODCALLTYPE SetDescriptorHeaps(UINT count, ID3D12DescriptorHeap* const* heaps) override {
        calls.push_back("SetDescriptorHeaps " + std::to_string(count));
        // Each call replaces the set of bound heaps, as it does on a real command list.
        boundHeaps.assign(heaps, heaps + count);
    }
    // Writes the colour handles in order and says whether a depth view was bound, as in
    // "OMSetRenderTargets 1 0x100000 no depth".
    void STDMETHODCALLTYPE OMSetRenderTargets(UINT count, const D3D12_CPU_DESCRIPTOR_HANDLE* colors, BOOL single,
                                              const D3D12_CPU_DESCRIPTOR_HANDLE* depth) override {
        std::string entry = "OMSetRenderTargets " + std::to_string(count);
        for (UINT i = 0; i < count; i++) {
            entry += " " + hex(colors[i].ptr);
        }
        entry += single ? " single" : "";
        entry += depth != nullptr ? " depth " + hex(depth->ptr) : " no depth";
        calls.push_back(entry);
    }
    void STDMETHODCALLTYPE DrawInstanced(UINT vertices, UINT instances, UINT, UINT) override {
        calls.push_back("DrawInstanced " + std::to_string(vertices) + " " + std::to_string(instances));
    }
    // Each view is written as address/size/stride. A null array, which unbinds the slots, is
    // logged as "none", and the loop condition keeps it from being read.
    void STDMETHODCALLTYPE IASetVertexBuffers(UINT start, UINT count, const D3D12_VERTEX_BUFFER_VIEW* views) override {
        std::string entry = "IASetVertexBuffers " + std::to_string(start) + " " + std::to_string(count);
        for (UINT i = 0; views != nullptr && i < count; i++) {
            entry += " " + hex(views[i].BufferLocation) + "/" + std::to_string(views[i].SizeInBytes) + "/" +
                     std::to_string(views[i].StrideInBytes);
        }
        calls.push_back(entry + (views == nullptr ? " none" : ""));
    }
    void STDMETHODCALLTYPE IASetIndexBuffer(const D3D12_INDEX_BUFFER_VIEW* view) override {
        calls.push_back(view == nullptr ? std::string("IASetIndexBuffer none")
                                        : "IASetIndexBuffer " + hex(view->BufferLocation) + "/" +
                                              std::to_string(view->SizeInBytes) + "/" + std::to_string(view->Format));
    }
    // std::to_string prints the depth with six decimals, so a clear to 1 appears as "1.000000".
    // Only the number of rectangles is noted.
    void STDMETHODCALLTYPE ClearDepthStencilView(D3D12_CPU_DESCRIPTOR_HANDLE view, D3D12_CLEAR_FLAGS flags, FLOAT depth,
                                                 UINT8 stencil, UINT rects, const D3D12_RECT*) override {
        calls.push_back("ClearDepthStencilView " + hex(view.ptr) + " " + std::to_string(flags) + " " +
                        std::to_string(depth) + " " + std::to_string(stencil) + " " + std::to_string(rects));
    }
    void STDMETHODCALLTYPE CopyTextureRegion(const D3D12_TEXTURE_COPY_LOCATION* dst, UINT x, UINT y, UINT z,
                                             const D3D12_TEXTURE_COPY_LOCATION* src, const D3D12_BOX*) override {
        calls.push_back("CopyTextureRegion " + std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(z));
        // The text entry has only the destination offset; the full locations are kept here for
        // tests that check footprints or subresources. The source box is not recorded.
        copies.push_back({*dst, *src});
    }
    void STDMETHODCALLTYPE EndQuery(ID3D12QueryHeap*, D3D12_QUERY_TYPE type, UINT index) override {
        calls.push_back("EndQuery " + std::to_string(type) + " " + std::to_string(index));
    }
    // The destination appears as its invented GPU address, which needs the resource to be a
    // FakeResource.
    void STDMETHODCALLTYPE ResolveQueryData(ID3D12QueryHeap*, D3D12_QUERY_TYPE type, UINT start, UINT count,
                                            ID3D12Resource* destination, UINT64 offset) override {
        calls.push_back("ResolveQueryData " + std::to_string(type) + " " + std::to_string(start) + " " +
                        std::to_string(count) + " " + hex(static_cast<FakeResource*>(destination)->address) + " " +
                        std::to_string(offset));
    }
    void STDMETHODCALLTYPE SetPipelineState1(ID3D12StateObject* stateObject) override {
        calls.push_back("SetPipelineState1 " + hex(reinterpret_cast<uintptr_t>(stateObject)));
    }
    void STDMETHODCALLTYPE BuildRaytracingAccelerationStructure(
        const D3D12_BUILD_RAYTRACING_ACCELERATION_STRUCTURE_DESC* desc, UINT postbuildCount,
        const D3D12_RAYTRACING_ACCELERATION_STRUCTURE_POSTBUILD_INFO_DESC*) override {
        calls.push_back("BuildRaytracingAccelerationStructure " + std::to_string(postbuildCount));
        // The geometries are copied separately because the stored description still points at the
        // caller's array, which may be gone when the test looks.
        builds.push_back({*desc, geometriesOf(desc->Inputs)});
    }
    void STDMETHODCALLTYPE DispatchRays(const D3D12_DISPATCH_RAYS_DESC* desc) override {
        calls.push_back("DispatchRays");
        dispatches.push_back(*desc);
    }
    HRESULT STDMETHODCALLTYPE Close() override {
        record("Close");
        return S_OK;
    }
    // Only logs the call. The lists of heaps, copies, builds and dispatches are not cleared, so
    // they run on across recordings.
    HRESULT STDMETHODCALLTYPE Reset(ID3D12CommandAllocator*, ID3D12PipelineState*) override {
        record("Reset");
        return S_OK;
    }

    struct Copy {
        D3D12_TEXTURE_COPY_LOCATION dst;
        D3D12_TEXTURE_COPY_LOCATION src;
    };

    // A build as recorded: its description and a copy of the geometries it pointed at.
    struct Build {
        D3D12_BUILD_RAYTRACING_ACCELERATION_STRUCTURE_DESC desc;
        std::vector<D3D12_RAYTRACING_GEOMETRY_DESC> geometries;
    };

    D3D12_COMMAND_LIST_TYPE type;
    bool newerInterfaces;
    std::vector<ID3D12DescriptorHeap*> boundHeaps;
    std::vector<Copy> copies;
    std::vector<Build> builds;
    std::vector<D3D12_DISPATCH_RAYS_DESC> dispatches;
};

// Keeps its description so that CreatePlacedResource can report the heap properties of what is
// placed in it.
class FakeHeap final : public RecordingID3D12Heap {
public:
    D3D12_HEAP_DESC desc = {};
};

class FakeCommandAllocator final : public RecordingID3D12CommandAllocator {
public:
    HRESULT STDMETHODCALLTYPE Reset() override {
        record("Reset");
        return S_OK;
    }
};

// Serialised bytes, or a serialiser's message.
class FakeBlob final : public ID3D10Blob {
public:
    // Takes over the text that GetBufferPointer() and GetBufferSize() then expose.
    explicit FakeBlob(std::string bytes) : bytes(std::move(bytes)) {}
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** object) override {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references; }
    // Counts down without deleting, so the blob stays with whoever created it. A test can read
    // references, which starts at 1, to see whether every reference was given back.
    ULONG STDMETHODCALLTYPE Release() override { return --references; }
    LPVOID STDMETHODCALLTYPE GetBufferPointer() override { return bytes.data(); }
    SIZE_T STDMETHODCALLTYPE GetBufferSize() override { return bytes.size(); }

    std::string bytes;
    ULONG references = 1;
};

class RecordingDevice final : public RecordingID3D12Device8 {
public:
    // Descriptor i of a heap lies 32 * i bytes past its start: number 5 of the first heap, at
    // 0x100000, has the handle 0x1000A0.
    static constexpr UINT kIncrement = 32;

    // The ray-tracing device interfaces are this device itself, unless it is told it is an
    // older driver's.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
        if (raytracingInterfaces && (id == __uuidof(ID3D12Device5) || id == __uuidof(ID3D12Device7))) {
            AddRef();
            *object = static_cast<ID3D12Device8*>(this);
            return S_OK;
        }
        // Only refused queries are logged; the granted ones return above.
        record("QueryInterface");
        *object = nullptr;
        return E_NOINTERFACE;
    }
    HRESULT STDMETHODCALLTYPE CreateStateObject(const D3D12_STATE_OBJECT_DESC* desc, REFIID,
                                                void** stateObject) override {
        // The description is copied into a StateObjectMade before anything else happens, while its
        // pointers are still good.
        return makeStateObject(StateObjectMade(*desc, nullptr), stateObject);
    }
    HRESULT STDMETHODCALLTYPE AddToStateObject(const D3D12_STATE_OBJECT_DESC* addition, ID3D12StateObject* grownFrom,
                                               REFIID, void** stateObject) override {
        return makeStateObject(StateObjectMade(*addition, grownFrom), stateObject);
    }
    // Sizes as a driver might give them, not yet aligned: per description 1000 bytes of result
    // and 300 of scratch.
    void STDMETHODCALLTYPE GetRaytracingAccelerationStructurePrebuildInfo(
        const D3D12_BUILD_RAYTRACING_ACCELERATION_STRUCTURE_INPUTS* inputs,
        D3D12_RAYTRACING_ACCELERATION_STRUCTURE_PREBUILD_INFO* info) override {
        // Keeps the inputs as they came, with their pointer to the caller's array; the next line
        // copies the geometries, under the same index.
        prebuildInputs.push_back(*inputs);
        prebuildGeometries.push_back(geometriesOf(*inputs));
        // Three descriptions give 3000 and 900 bytes. Neither is a multiple of 256, so a caller
        // that forgets to align them shows up in a test.
        info->ResultDataMaxSizeInBytes = 1000ull * inputs->NumDescs;
        info->ScratchDataSizeInBytes = 300ull * inputs->NumDescs;
        info->UpdateScratchDataSizeInBytes = 0;
    }
    // Shared end of both ways to make a state object. The description is noted before the result
    // is checked, so refused attempts are on record too, and stateObjectsMade can be longer than
    // stateObjects.
    HRESULT makeStateObject(StateObjectMade made, void** stateObject) {
        stateObjectsMade.push_back(std::move(made));
        if (FAILED(stateObjectResult)) {
            *stateObject = nullptr;
            return stateObjectResult;
        }
        stateObjects.emplace_back();
        stateObjects.back().answersProperties = stateObjectsAnswerProperties;
        // Copied at creation: changing statePrograms later affects only the state objects made
        // after that.
        stateObjects.back().properties.programs = statePrograms;
        *stateObject = &stateObjects.back();
        return S_OK;
    }

    // One descriptor written. Of the four optionals at most the one matching kind is set; for an
    // SRV or UAV it stays empty when the back end passed no description, which Direct3D 12 allows.
    struct Write {
        const char* kind;  // "CBV", "SRV", "UAV", "Sampler"
        SIZE_T handle;
        ID3D12Resource* resource;
        std::optional<D3D12_CONSTANT_BUFFER_VIEW_DESC> constantView;
        std::optional<D3D12_SHADER_RESOURCE_VIEW_DESC> shaderView;
        std::optional<D3D12_UNORDERED_ACCESS_VIEW_DESC> unorderedView;
        std::optional<D3D12_SAMPLER_DESC> sampler;
    };

    HRESULT STDMETHODCALLTYPE CreateDescriptorHeap(const D3D12_DESCRIPTOR_HEAP_DESC* desc, REFIID,
                                                   void** heap) override {
        record("CreateDescriptorHeap");
        // Makes the request fail as if memory had run out, without adding a heap.
        if (refuseHeaps) {
            *heap = nullptr;
            return E_OUTOFMEMORY;
        }
        // Each heap at its own invented address, far apart.
        const SIZE_T base = 0x100000 * (heaps.size() + 1);
        // The first heap starts at CPU address 0x100000 and GPU address 0x80100000, the second at
        // 0x200000 and 0x80200000. The different ranges expose a CPU handle used where a GPU one
        // belongs. The spacing leaves room for 32768 descriptors of 32 bytes before handles reach
        // the next heap.
        heaps.emplace_back(*desc, base, base + 0x80000000ull);
        *heap = &heaps.back();
        return S_OK;
    }
    UINT STDMETHODCALLTYPE GetDescriptorHandleIncrementSize(D3D12_DESCRIPTOR_HEAP_TYPE) override { return kIncrement; }
    void STDMETHODCALLTYPE CreateConstantBufferView(const D3D12_CONSTANT_BUFFER_VIEW_DESC* desc,
                                                    D3D12_CPU_DESCRIPTOR_HANDLE handle) override {
        // The description is copied directly, so it must not be null, unlike those of the two view
        // kinds below.
        writes.push_back({"CBV", handle.ptr, nullptr, *desc, {}, {}, {}});
    }
    void STDMETHODCALLTYPE CreateShaderResourceView(ID3D12Resource* resource,
                                                    const D3D12_SHADER_RESOURCE_VIEW_DESC* desc,
                                                    D3D12_CPU_DESCRIPTOR_HANDLE handle) override {
        Write write{"SRV", handle.ptr, resource, {}, {}, {}, {}};
        if (desc != nullptr) {
            write.shaderView = *desc;
        }
        writes.push_back(write);
    }
    void STDMETHODCALLTYPE CreateUnorderedAccessView(ID3D12Resource* resource, ID3D12Resource*,
                                                     const D3D12_UNORDERED_ACCESS_VIEW_DESC* desc,
                                                     D3D12_CPU_DESCRIPTOR_HANDLE handle) override {
        // The counter resource is not recorded; only the main resource and the description are.
        Write write{"UAV", handle.ptr, resource, {}, {}, {}, {}};
        if (desc != nullptr) {
            write.unorderedView = *desc;
        }
        writes.push_back(write);
    }
    void STDMETHODCALLTYPE CreateSampler(const D3D12_SAMPLER_DESC* desc, D3D12_CPU_DESCRIPTOR_HANDLE handle) override {
        writes.push_back({"Sampler", handle.ptr, nullptr, {}, {}, {}, *desc});
    }

    HRESULT STDMETHODCALLTYPE CreateRootSignature(UINT, const void* blob, SIZE_T size, REFIID,
                                                  void** rootSignature) override {
        // Copies the serialised bytes, embedded zeros included, before the result is checked, so a
        // refused signature can be inspected too.
        rootSignatureBlobs.emplace_back(static_cast<const char*>(blob), size);
        if (FAILED(rootSignatureResult)) {
            *rootSignature = nullptr;
            return rootSignatureResult;
        }
        rootSignatures.emplace_back();
        *rootSignature = &rootSignatures.back();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE CreateGraphicsPipelineState(const D3D12_GRAPHICS_PIPELINE_STATE_DESC* desc, REFIID,
                                                          void** state) override {
        // A shallow copy: the byte code and input element pointers inside it still refer to the
        // caller's memory and may be followed only while that lasts.
        graphicsStates.push_back(*desc);
        pipelineStates.emplace_back();
        *state = &pipelineStates.back();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE CreateComputePipelineState(const D3D12_COMPUTE_PIPELINE_STATE_DESC* desc, REFIID,
                                                         void** state) override {
        computeStates.push_back(*desc);
        // Graphics and compute pipelines share this deque in order of creation. After one of each,
        // the compute pipeline is pipelineStates[1] while its description is computeStates[0].
        pipelineStates.emplace_back();
        *state = &pipelineStates.back();
        return S_OK;
    }
    void STDMETHODCALLTYPE CreateRenderTargetView(ID3D12Resource* resource, const D3D12_RENDER_TARGET_VIEW_DESC* desc,
                                                  D3D12_CPU_DESCRIPTOR_HANDLE handle) override {
        // Needs a description, which it copies, and keeps the handle so that a test can match the
        // view to the targets later bound.
        colorViews.push_back({resource, *desc, handle.ptr});
    }
    void STDMETHODCALLTYPE CreateDepthStencilView(ID3D12Resource* resource, const D3D12_DEPTH_STENCIL_VIEW_DESC* desc,
                                                  D3D12_CPU_DESCRIPTOR_HANDLE handle) override {
        depthViews.push_back({resource, *desc, handle.ptr});
    }

    HRESULT STDMETHODCALLTYPE CreateCommittedResource(const D3D12_HEAP_PROPERTIES* heap, D3D12_HEAP_FLAGS,
                                                      const D3D12_RESOURCE_DESC* desc, D3D12_RESOURCE_STATES state,
                                                      const D3D12_CLEAR_VALUE* clear, REFIID,
                                                      void** resource) override {
        // Addresses step by 64 KiB per resource already made: the first is at 0x100000000, the
        // second at 0x100010000. They identify a resource and do not reserve its size.
        return makeResource({*heap, *desc, state, optionalClear(clear), nullptr, 0},
                            0x100000000ull + 0x10000 * resources.size(), resource);
    }
    HRESULT STDMETHODCALLTYPE CreateHeap(const D3D12_HEAP_DESC* desc, REFIID, void** heap) override {
        record("CreateHeap");
        if (FAILED(heapResult)) {
            *heap = nullptr;
            return heapResult;
        }
        memoryHeaps.emplace_back();
        // The size, alignment and flags asked for can be read back from here.
        memoryHeaps.back().desc = *desc;
        *heap = &memoryHeaps.back();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE CreatePlacedResource(ID3D12Heap* heap, UINT64 offset, const D3D12_RESOURCE_DESC* desc,
                                                   D3D12_RESOURCE_STATES state, const D3D12_CLEAR_VALUE* clear, REFIID,
                                                   void** resource) override {
        // Each heap at its own invented address, far apart.
        UINT64 base = 0;
        // Finds the heap by address to learn its number. An offset of 0x20000 in the first heap
        // gives the resource the address 0x1000020000, so both the heap and the offset can be read
        // from it.
        for (size_t i = 0; i < memoryHeaps.size(); i++) {
            if (&memoryHeaps[i] == heap) {
                base = 0x1000000000ull * (i + 1);
            }
        }
        return makeResource(
            {static_cast<FakeHeap*>(heap)->desc.Properties, *desc, state, optionalClear(clear), heap, offset},
            base + offset, resource);
    }
#if defined(_MSC_VER) || !defined(_WIN32)
    D3D12_RESOURCE_ALLOCATION_INFO STDMETHODCALLTYPE
    GetResourceAllocationInfo(UINT, UINT, const D3D12_RESOURCE_DESC* desc) override {
        return allocationInfo(*desc);
    }
#else
    D3D12_RESOURCE_ALLOCATION_INFO* STDMETHODCALLTYPE GetResourceAllocationInfo(
        D3D12_RESOURCE_ALLOCATION_INFO* info, UINT, UINT, const D3D12_RESOURCE_DESC* desc) override {
        *info = allocationInfo(*desc);
        return info;
    }
#endif
    // 64 KiB units: a buffer's width, a texture's texels at four bytes (mips and samples not counted).
    static D3D12_RESOURCE_ALLOCATION_INFO allocationInfo(const D3D12_RESOURCE_DESC& desc) {
        constexpr UINT64 kUnit = 0x10000;
        // Direct3D 12 reports a description it cannot size with UINT64_MAX, so an unset dimension
        // lets a test reach that path.
        if (desc.Dimension == D3D12_RESOURCE_DIMENSION_UNKNOWN) {
            return {UINT64_MAX, kUnit};
        }
        const UINT64 bytes = desc.Dimension == D3D12_RESOURCE_DIMENSION_BUFFER
                                 ? desc.Width
                                 : desc.Width * desc.Height * desc.DepthOrArraySize * 4;
        // Rounds up to whole units: a buffer of 65537 bytes takes 131072, and a 256 by 256
        // texture, at 262144 bytes, takes exactly four units.
        return {(bytes + kUnit - 1) / kUnit * kUnit, kUnit};
    }
    HRESULT STDMETHODCALLTYPE CreateCommandQueue(const D3D12_COMMAND_QUEUE_DESC* desc, REFIID, void** queue) override {
        record("CreateCommandQueue");
        if (FAILED(queueResult)) {
            *queue = nullptr;
            return queueResult;
        }
        // The queue takes the frequency and its result as they are now, so both fields have to be
        // set before it is created.
        queues.emplace_back(*desc, timestampFrequency, timestampResult);
        *queue = &queues.back();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE CreateCommandAllocator(D3D12_COMMAND_LIST_TYPE, REFIID, void** allocator) override {
        record("CreateCommandAllocator");
        allocators.emplace_back();
        *allocator = &allocators.back();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE CreateCommandList(UINT, D3D12_COMMAND_LIST_TYPE type, ID3D12CommandAllocator*,
                                                ID3D12PipelineState* initial, REFIID, void** list) override {
        // The two texts tell a list made with an initial pipeline from one made without.
        record(initial == nullptr ? "CreateCommandList" : "CreateCommandList with a pipeline");
        lists.emplace_back(type, newerListInterfaces);
        *list = &lists.back();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE CreateFence(UINT64 initialValue, D3D12_FENCE_FLAGS, REFIID, void** fence) override {
        record("CreateFence");
        if (FAILED(fenceResult)) {
            *fence = nullptr;
            return fenceResult;
        }
        // Fences are named by order of creation, "fence0" first; these names are what the queue's
        // Wait and Signal entries show. A refused creation uses up no number.
        fences.emplace_back("fence" + std::to_string(fences.size()), initialValue);
        *fence = &fences.back();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE CreateQueryHeap(const D3D12_QUERY_HEAP_DESC* desc, REFIID, void** heap) override {
        record("CreateQueryHeap");
        // Noted before the result is checked, so queryHeapDescs also holds the refused requests.
        queryHeapDescs.push_back(*desc);
        if (FAILED(queryHeapResult)) {
            *heap = nullptr;
            return queryHeapResult;
        }
        queryHeaps.emplace_back();
        *heap = &queryHeaps.back();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE CheckFeatureSupport(D3D12_FEATURE feature, void* data, UINT size) override {
        // Answers the multisample question alone; other features, or a structure of the wrong
        // size, are refused before data is read.
        if (feature != D3D12_FEATURE_MULTISAMPLE_QUALITY_LEVELS ||
            size != sizeof(D3D12_FEATURE_DATA_MULTISAMPLE_QUALITY_LEVELS)) {
            return E_NOTIMPL;
        }
        auto* levels = static_cast<D3D12_FEATURE_DATA_MULTISAMPLE_QUALITY_LEVELS*>(data);
        // Logged ahead of the format check, so a query that fails still shows which sample count
        // was asked for.
        sampleCountQueries.push_back(levels->SampleCount);
        if (levels->Format == static_cast<DXGI_FORMAT>(-1)) {
            return E_INVALIDARG;
        }
        // Sample counts are powers of two and so serve as bits of the mask: with the default 0x1 |
        // 0x4, a count of 4 has one quality level and a count of 2 has none.
        levels->NumQualityLevels = (supportedSampleCounts & levels->SampleCount) != 0 ? 1 : 0;
        return S_OK;
    }
#if defined(_MSC_VER) || !defined(_WIN32)
    D3D12_HEAP_PROPERTIES STDMETHODCALLTYPE GetCustomHeapProperties(UINT, D3D12_HEAP_TYPE type) override {
        return customHeap(type);
    }
#else
    D3D12_HEAP_PROPERTIES* STDMETHODCALLTYPE GetCustomHeapProperties(D3D12_HEAP_PROPERTIES* properties, UINT,
                                                                     D3D12_HEAP_TYPE type) override {
        *properties = customHeap(type);
        return properties;
    }
#endif
    // An upload heap as a unified-memory adapter describes it.
    static D3D12_HEAP_PROPERTIES customHeap(D3D12_HEAP_TYPE type) {
        D3D12_HEAP_PROPERTIES heap = {};
        heap.Type = D3D12_HEAP_TYPE_CUSTOM;
        // Only the upload type is visible to the CPU; every other type is answered as not
        // available, readback included. The node mask is ignored.
        heap.CPUPageProperty = type == D3D12_HEAP_TYPE_UPLOAD ? D3D12_CPU_PAGE_PROPERTY_WRITE_COMBINE
                                                              : D3D12_CPU_PAGE_PROPERTY_NOT_AVAILABLE;
        heap.MemoryPoolPreference = D3D12_MEMORY_POOL_L0;
        return heap;
    }

    // A resource made, committed (placedIn empty) or placed in a heap at offset.
    struct Made {
        D3D12_HEAP_PROPERTIES heap;
        D3D12_RESOURCE_DESC desc;
        D3D12_RESOURCE_STATES state;
        std::optional<D3D12_CLEAR_VALUE> clear;
        ID3D12Heap* placedIn;
        UINT64 offset;
    };
    // Copies the clear value, which the caller need only keep for the call, and keeps "none given"
    // apart from a clear to zero.
    static std::optional<D3D12_CLEAR_VALUE> optionalClear(const D3D12_CLEAR_VALUE* clear) {
        return clear != nullptr ? std::optional<D3D12_CLEAR_VALUE>(*clear) : std::nullopt;
    }
    // Shared end of committed and placed creation. The request is noted first, so after a failure
    // made has an entry with no counterpart in resources, and the indices of the two no longer
    // agree.
    HRESULT makeResource(const Made& record, UINT64 address, void** resource) {
        made.push_back(record);
        if (FAILED(resourceResult)) {
            *resource = nullptr;
            return resourceResult;
        }
        resources.emplace_back(address);
        // Bytes to map for small buffers only (large ones only test placement).
        const bool mappable = record.desc.Dimension == D3D12_RESOURCE_DIMENSION_BUFFER && record.desc.Width <= 0x100000;
        // The bytes start at zero. A buffer of exactly 0x100000 bytes still gets them; one byte
        // more, or any texture, leaves the vector empty, and Map() then fails.
        resources.back().bytes.resize(mappable ? record.desc.Width : 0);
        *resource = &resources.back();
        return S_OK;
    }

    // One render target or depth view as written; Desc is the matching native description type.
    template <typename Desc>
    struct TargetView {
        ID3D12Resource* resource;
        Desc desc;
        SIZE_T handle;
    };

    // A deque, like the other containers whose elements are handed out by address; a vector would
    // move its elements as it grows and leave the back end with dead pointers.
    std::deque<FakeDescriptorHeap> heaps;
    std::vector<Write> writes;
    bool refuseHeaps = false;
    // Results such as this one are returned by the matching Create method, and a failing value
    // also makes it give out null.
    HRESULT rootSignatureResult = S_OK;
    std::vector<std::string> rootSignatureBlobs;
    std::deque<RecordingID3D12RootSignature> rootSignatures;
    std::deque<RecordingID3D12PipelineState> pipelineStates;
    std::vector<D3D12_GRAPHICS_PIPELINE_STATE_DESC> graphicsStates;
    std::vector<D3D12_COMPUTE_PIPELINE_STATE_DESC> computeStates;
    std::vector<TargetView<D3D12_RENDER_TARGET_VIEW_DESC>> colorViews;
    std::vector<TargetView<D3D12_DEPTH_STENCIL_VIEW_DESC>> depthViews;

    std::vector<Made> made;
    std::deque<FakeHeap> memoryHeaps;
    HRESULT heapResult = S_OK;
    std::deque<FakeResource> resources;
    HRESULT resourceResult = S_OK;
    std::deque<FakeCommandQueue> queues;
    HRESULT queueResult = S_OK;
    // Ten million ticks a second, so one tick is 100 ns.
    UINT64 timestampFrequency = 10000000;
    HRESULT timestampResult = S_OK;
    std::deque<FakeCommandAllocator> allocators;
    std::deque<FakeCommandList> lists;
    // Read when a list is created; lists that already exist keep the answer they were made with.
    bool newerListInterfaces = true;
    std::deque<FakeFence> fences;
    HRESULT fenceResult = S_OK;
    std::vector<D3D12_QUERY_HEAP_DESC> queryHeapDescs;
    std::deque<RecordingID3D12QueryHeap> queryHeaps;
    HRESULT queryHeapResult = S_OK;
    uint32_t supportedSampleCounts = 0x1 | 0x4;
    std::vector<UINT> sampleCountQueries;

    bool raytracingInterfaces = true;
    HRESULT stateObjectResult = S_OK;
    bool stateObjectsAnswerProperties = true;
    std::vector<std::string> statePrograms;  // what the state objects made have identifiers for
    std::vector<StateObjectMade> stateObjectsMade;
    std::deque<FakeStateObject> stateObjects;
    std::vector<D3D12_BUILD_RAYTRACING_ACCELERATION_STRUCTURE_INPUTS> prebuildInputs;
    // Entry i holds the copied geometries of prebuildInputs[i], and is empty for a top-level
    // structure.
    std::vector<std::vector<D3D12_RAYTRACING_GEOMETRY_DESC>> prebuildGeometries;
};

}  // namespace rhi::recording
