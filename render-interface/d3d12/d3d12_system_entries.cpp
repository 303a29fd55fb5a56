// What the Direct3D 12 back end takes from the system on Windows: DXGI's factory, wrapped as the
// back end's DxgiFactory, and the two functions of d3d12.dll it calls directly. Both libraries
// are loaded only when the entries are made, so that a program starting on Vulkan never
// touches them.

#include "render-interface/d3d12/d3d12_system_entries.h"

#ifdef _WIN32
#include <dxgi1_6.h>
#endif

namespace rhi {

#ifdef _WIN32

namespace {

template <typename Function>
Function libraryFunction(const wchar_t* library, const char* name) {
    HMODULE module = GetModuleHandleW(library);
    if (module == nullptr) {
        module = LoadLibraryW(library);
    }
    if (module == nullptr) {
        return nullptr;
    }
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

using CreateFactory2 = HRESULT(WINAPI*)(UINT flags, REFIID id, void** factory);

class SystemDxgiFactory final : public DxgiFactory {
public:
    explicit SystemDxgiFactory(ComReference<IDXGIFactory4> factory) : factory_(std::move(factory)) {}

    HRESULT enumAdapter(uint32_t index, ComReference<IUnknown>& adapter, DxgiAdapterDescription& description) override {
        ComReference<IDXGIAdapter1> found;
        HRESULT result = factory_->EnumAdapters1(index, found.put());
        if (FAILED(result)) {
            return result;
        }
        DXGI_ADAPTER_DESC1 desc = {};
        result = found->GetDesc1(&desc);
        if (FAILED(result)) {
            return result;
        }
        size_t length = 0;
        while (length < sizeof(desc.Description) / sizeof(desc.Description[0]) && desc.Description[length] != 0) {
            length++;
        }
        description.description.assign(reinterpret_cast<const char16_t*>(desc.Description), length);
        description.vendorId = desc.VendorId;
        description.dedicatedVideoMemory = desc.DedicatedVideoMemory;
        description.flags = desc.Flags;
        adapter = ComReference<IUnknown>(found.get());
        found.get()->AddRef();
        return S_OK;
    }

    bool tearingSupported() override {
        ComReference<IDXGIFactory5> factory5;
        if (FAILED(factory_->QueryInterface(__uuidof(IDXGIFactory5), factory5.putVoid()))) {
            return false;
        }
        BOOL allowed = FALSE;
        return SUCCEEDED(
                   factory5->CheckFeatureSupport(DXGI_FEATURE_PRESENT_ALLOW_TEARING, &allowed, sizeof(allowed))) &&
               allowed;
    }

    HRESULT userModeDriverVersion(IUnknown* adapter, uint64_t& version) override {
        ComReference<IDXGIAdapter> dxgiAdapter;
        HRESULT result = adapter->QueryInterface(__uuidof(IDXGIAdapter), dxgiAdapter.putVoid());
        if (FAILED(result)) {
            return result;
        }
        LARGE_INTEGER umd = {};
        result = dxgiAdapter->CheckInterfaceSupport(__uuidof(IDXGIDevice), &umd);
        if (SUCCEEDED(result)) {
            version = static_cast<uint64_t>(umd.QuadPart);
        }
        return result;
    }

    HRESULT createSwapChain(ID3D12CommandQueue*, const DxgiSwapChainRequest&,
                            std::unique_ptr<DxgiSwapChain>&) override {
        return E_NOTIMPL;
    }

    HRESULT makeWindowAssociation(RenderWindow) override { return E_NOTIMPL; }

private:
    ComReference<IDXGIFactory4> factory_;
};

}  // namespace

D3D12Entries systemD3D12Entries() {
    D3D12Entries entries;
    entries.createFactory = [](std::unique_ptr<DxgiFactory>& factory) {
        const auto create = libraryFunction<CreateFactory2>(L"dxgi.dll", "CreateDXGIFactory2");
        if (create == nullptr) {
            return HRESULT_FROM_WIN32(ERROR_PROC_NOT_FOUND);
        }
        ComReference<IDXGIFactory4> made;
        const HRESULT result = create(0, __uuidof(IDXGIFactory4), made.putVoid());
        if (SUCCEEDED(result)) {
            factory = std::make_unique<SystemDxgiFactory>(std::move(made));
        }
        return result;
    };
    entries.createDevice = libraryFunction<PFN_D3D12_CREATE_DEVICE>(L"d3d12.dll", "D3D12CreateDevice");
    entries.serializeRootSignature =
        libraryFunction<PFN_D3D12_SERIALIZE_ROOT_SIGNATURE>(L"d3d12.dll", "D3D12SerializeRootSignature");
    entries.windowClientSize = [](RenderWindow) { return WindowClientSize{}; };
    return entries;
}

#else

D3D12Entries systemD3D12Entries() { return {}; }

#endif

}  // namespace rhi
