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

// Returns null when the library or the function cannot be found. A module loaded here is not
// freed, so the returned pointers stay valid while the process runs.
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

// A flip-model swap chain with its frame-latency waitable object, taken once the latency is set.
class SystemDxgiSwapChain final : public DxgiSwapChain {
public:
    explicit SystemDxgiSwapChain(ComReference<IDXGISwapChain3> swapChain) : swapChain_(std::move(swapChain)) {}
    // Copying is ruled out because two owners would close the same waitable handle twice.
    SystemDxgiSwapChain(const SystemDxgiSwapChain&) = delete;
    SystemDxgiSwapChain& operator=(const SystemDxgiSwapChain&) = delete;
    ~SystemDxgiSwapChain() override {
        if (waitable_ != nullptr) {
            CloseHandle(waitable_);
        }
    }

    HRESULT present(uint32_t syncInterval, uint32_t flags) override { return swapChain_->Present(syncInterval, flags); }
    // Zeros and DXGI_FORMAT_UNKNOWN keep the buffer count and format and take the size from the
    // window's client area. The flags must repeat those used at creation, as the tearing and
    // waitable-object flags cannot be changed by a resize.
    HRESULT resizeBuffers(uint32_t swapChainFlags) override {
        return swapChain_->ResizeBuffers(0, 0, 0, DXGI_FORMAT_UNKNOWN, swapChainFlags);
    }
    // Adds a reference to the buffer, which the caller has to release before resizeBuffers.
    HRESULT getBuffer(uint32_t index, ComReference<ID3D12Resource>& buffer) override {
        return swapChain_->GetBuffer(index, __uuidof(ID3D12Resource), buffer.putVoid());
    }
    uint32_t currentBackBufferIndex() override { return swapChain_->GetCurrentBackBufferIndex(); }
    void setMaximumFrameLatency(uint32_t frames) override {
        swapChain_->SetMaximumFrameLatency(frames);
        // The handle is fetched once and kept, so later latency changes leave just one handle for
        // the destructor to close.
        if (waitable_ == nullptr) {
            waitable_ = swapChain_->GetFrameLatencyWaitableObject();
        }
    }
    // Each successful wait uses up one signal of the object, so this belongs once in a frame.
    // Without a handle it returns at once.
    void waitForFrameLatency() override {
        if (waitable_ != nullptr) {
            WaitForSingleObject(waitable_, INFINITE);
        }
    }

private:
    ComReference<IDXGISwapChain3> swapChain_;
    HANDLE waitable_ = nullptr;
};

class SystemDxgiFactory final : public DxgiFactory {
public:
    explicit SystemDxgiFactory(ComReference<IDXGIFactory4> factory) : factory_(std::move(factory)) {}

    // An index past the last adapter returns DXGI_ERROR_NOT_FOUND from EnumAdapters1, which is how
    // a caller counting up from 0 learns where to stop. The outputs are written only after both
    // DXGI calls succeed.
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
        // The length is bounded by the array, so a name that fills it without a terminator is not
        // read past its end.
        size_t length = 0;
        while (length < sizeof(desc.Description) / sizeof(desc.Description[0]) && desc.Description[length] != 0) {
            length++;
        }
        description.description.assign(reinterpret_cast<const char16_t*>(desc.Description), length);
        description.vendorId = desc.VendorId;
        description.dedicatedVideoMemory = desc.DedicatedVideoMemory;
        description.flags = desc.Flags;
        adapter = ComReference<IUnknown>(found.get());
        // found gives up its reference on return; this extra one belongs to adapter and keeps the
        // object alive for the caller.
        found.get()->AddRef();
        return S_OK;
    }

    // A system without IDXGIFactory5 counts as one without tearing. The query must succeed and
    // also report TRUE, because success alone only means that the feature is known.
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

    // For Direct3D 12, DXGI takes the command queue where older versions pass a device, and
    // presents go through that queue. swapChain is set only on full success.
    HRESULT createSwapChain(ID3D12CommandQueue* queue, const DxgiSwapChainRequest& request,
                            std::unique_ptr<DxgiSwapChain>& swapChain) override {
        if (request.window.handle == nullptr) {
            return E_INVALIDARG;
        }
        DXGI_SWAP_CHAIN_DESC1 desc = {};
        desc.Width = request.width;
        desc.Height = request.height;
        desc.Format = request.format;
        desc.Stereo = FALSE;
        // Flip-model chains accept no multisampling, so the count has to be 1; multisampled
        // rendering must be resolved into a back buffer.
        desc.SampleDesc = {1, 0};
        desc.BufferUsage = DXGI_USAGE_RENDER_TARGET_OUTPUT;
        desc.BufferCount = request.bufferCount;
        desc.Scaling = DXGI_SCALING_STRETCH;
        desc.SwapEffect = DXGI_SWAP_EFFECT_FLIP_DISCARD;
        desc.AlphaMode = DXGI_ALPHA_MODE_UNSPECIFIED;
        desc.Flags = request.swapChainFlags;
        ComReference<IDXGISwapChain1> made;
        HRESULT result =
            factory_->CreateSwapChainForHwnd(queue, request.window.handle, &desc, nullptr, nullptr, made.put());
        if (FAILED(result)) {
            return result;
        }
        // Creation yields only IDXGISwapChain1, while currentBackBufferIndex needs
        // IDXGISwapChain3. If the query fails, made releases the new chain on return.
        ComReference<IDXGISwapChain3> swapChain3;
        result = made->QueryInterface(__uuidof(IDXGISwapChain3), swapChain3.putVoid());
        if (FAILED(result)) {
            return result;
        }
        swapChain = std::make_unique<SystemDxgiSwapChain>(std::move(swapChain3));
        return S_OK;
    }

    HRESULT makeWindowAssociation(RenderWindow window) override {
        if (window.handle == nullptr) {
            return E_INVALIDARG;
        }
        // Stops DXGI from switching to full screen by itself on Alt+Enter, leaving that key to the
        // program. It has to follow the swap chain's creation for the window.
        return factory_->MakeWindowAssociation(window.handle, DXGI_MWA_NO_ALT_ENTER);
    }

private:
    ComReference<IDXGIFactory4> factory_;
};

}  // namespace

D3D12Entries systemD3D12Entries() {
    D3D12Entries entries;
    // dxgi.dll is looked up when this entry is called, whereas d3d12.dll is looked up while the
    // entries are being built. On failure factory stays as it was.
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
    // This pointer and the next are null when d3d12.dll or the function is absent, so they need a
    // check before use.
    entries.createDevice = libraryFunction<PFN_D3D12_CREATE_DEVICE>(L"d3d12.dll", "D3D12CreateDevice");
    entries.serializeRootSignature =
        libraryFunction<PFN_D3D12_SERIALIZE_ROOT_SIGNATURE>(L"d3d12.dll", "D3D12SerializeRootSignature");
    // A missing handle, a failed query and a minimised window all give 0x0, which the swap chain
    // treats as nothing to draw to. A client rectangle starts at 0,0, so right and bottom are
    // already the width and height.
    entries.windowClientSize = [](RenderWindow window) {
        RECT rect = {};
        if (window.handle == nullptr || !GetClientRect(window.handle, &rect)) {
            return WindowClientSize{};
        }
        return WindowClientSize{static_cast<uint32_t>(rect.right - rect.left),
                                static_cast<uint32_t>(rect.bottom - rect.top)};
    };
    return entries;
}

#else

D3D12Entries systemD3D12Entries() { return {}; }

#endif

}  // namespace rhi
