#pragma once

// The pieces of the DXIL shader compiler's COM interfaces that the renderer calls, declared here
// from their published description: each interface is a table of methods in a fixed order after
// the three of IUnknown, so a class of pure virtual methods declared in that order, without a
// virtual destructor, has the same table. Only the methods up to the last one called are
// declared; the interfaces go on after them. Result codes are 32-bit HRESULT values, strings
// are wide and zero-terminated.

#include <cstddef>
#include <cstdint>

namespace Lantern::dxc {

using Result = int32_t;
inline constexpr Result Ok = 0;
// A failure result: the severity bit, the facility and the code.
inline constexpr Result failure(uint32_t facility, uint32_t code) {
    return static_cast<Result>((1u << 31) | (facility << 16) | code);
}
inline constexpr Result Fail = failure(0, 0x4005);
inline constexpr Result NoInterface = failure(0, 0x4002);
inline constexpr Result OutOfMemory = failure(7, 0x000E);
inline bool succeeded(Result result) { return result >= 0; }

struct Guid {
    uint32_t data1;
    uint16_t data2;
    uint16_t data3;
    uint8_t data4[8];
};
inline bool operator==(const Guid& a, const Guid& b) {
    if (a.data1 != b.data1 || a.data2 != b.data2 || a.data3 != b.data3) return false;
    for (int i = 0; i < 8; i++) {
        if (a.data4[i] != b.data4[i]) return false;
    }
    return true;
}

// Classes made by the create-instance entry point.
inline constexpr Guid CompilerClass = {0x73e22d93, 0xe6ce, 0x47f3, {0xb5, 0xbf, 0xf0, 0x66, 0x4f, 0x39, 0xc1, 0xb0}};
inline constexpr Guid LinkerClass = {0xef6a8087, 0xb0ea, 0x4d56, {0x9e, 0x45, 0xd0, 0x7e, 0x1a, 0x8b, 0x78, 0x06}};
inline constexpr Guid UtilsClass = {0x6245d6af, 0x66e0, 0x48fd, {0x80, 0xb4, 0x4d, 0x27, 0x17, 0x96, 0x74, 0x8c}};

// Interfaces asked of them.
inline constexpr Guid UnknownInterface = {0x00000000, 0x0000, 0x0000, {0xc0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
inline constexpr Guid BlobInterface = {0x8ba5fb08, 0x5195, 0x40e2, {0xac, 0x58, 0x0d, 0x98, 0x9c, 0x3a, 0x01, 0x02}};
inline constexpr Guid BlobEncodingInterface = {
    0x7241d424, 0x2646, 0x4191, {0x97, 0xc0, 0x98, 0xe9, 0x6e, 0x42, 0xfc, 0x68}};
inline constexpr Guid OperationResultInterface = {
    0xcedb484a, 0xd4e9, 0x445a, {0xb9, 0x91, 0xca, 0x21, 0xca, 0x15, 0x7d, 0xc2}};
inline constexpr Guid CompilerInterface = {
    0x8c210bf3, 0x011f, 0x4422, {0x8d, 0x70, 0x6f, 0x9a, 0xcb, 0x8d, 0xb6, 0x17}};
inline constexpr Guid LinkerInterface = {0xf1b5be2a, 0x62dd, 0x4327, {0xa1, 0xc2, 0x42, 0xac, 0x1e, 0x1e, 0x78, 0xe6}};
inline constexpr Guid UtilsInterface = {0x4605c4cb, 0x2019, 0x492a, {0xad, 0xa4, 0x65, 0xf2, 0x0b, 0xb7, 0xd6, 0x7f}};

// The entry point exported by the compiler library as "DxcCreateInstance".
using CreateInstanceFunction = Result (*)(const Guid* classId, const Guid* interfaceId, void** object);
inline constexpr const char* CreateInstanceName = "DxcCreateInstance";

struct Unknown {
    virtual Result QueryInterface(const Guid& interfaceId, void** object) = 0;
    virtual uint32_t AddRef() = 0;
    virtual uint32_t Release() = 0;
};

struct Blob : Unknown {
    virtual void* GetBufferPointer() = 0;
    virtual size_t GetBufferSize() = 0;
};

struct BlobEncoding : Blob {
    virtual Result GetEncoding(int32_t* known, uint32_t* codePage) = 0;
};

struct OperationResult : Unknown {
    virtual Result GetStatus(Result* status) = 0;
    virtual Result GetResult(Blob** result) = 0;
    virtual Result GetErrorBuffer(BlobEncoding** errors) = 0;
};

struct Define {
    const wchar_t* name;
    const wchar_t* value;
};

struct IncludeHandler;

struct Compiler : Unknown {
    virtual Result Compile(Blob* source, const wchar_t* sourceName, const wchar_t* entryPoint,
                           const wchar_t* targetProfile, const wchar_t** arguments, uint32_t argumentCount,
                           const Define* defines, uint32_t defineCount, IncludeHandler* includeHandler,
                           OperationResult** result) = 0;
};

struct Linker : Unknown {
    virtual Result RegisterLibrary(const wchar_t* libraryName, Blob* library) = 0;
    virtual Result Link(const wchar_t* entryName, const wchar_t* targetProfile, const wchar_t* const* libraryNames,
                        uint32_t libraryCount, const wchar_t* const* arguments, uint32_t argumentCount,
                        OperationResult** result) = 0;
};

struct Utils : Unknown {
    virtual Result CreateBlobFromBlob(Blob* blob, uint32_t offset, uint32_t length, Blob** result) = 0;
    virtual Result CreateBlobFromPinned(const void* data, uint32_t size, uint32_t codePage,
                                        BlobEncoding** blobEncoding) = 0;
};

// Holds one reference and releases it when it goes.
template <typename Interface>
class Reference {
public:
    Reference() = default;
    explicit Reference(Interface* object) : object_(object) {}
    Reference(const Reference&) = delete;
    Reference& operator=(const Reference&) = delete;
    Reference(Reference&& other) noexcept : object_(other.object_) { other.object_ = nullptr; }
    Reference& operator=(Reference&& other) noexcept {
        if (this != &other) {
            reset();
            object_ = other.object_;
            other.object_ = nullptr;
        }
        return *this;
    }
    ~Reference() { reset(); }

    void reset() {
        if (object_ != nullptr) object_->Release();
        object_ = nullptr;
    }
    // Gives the reference up to the caller, who releases it.
    Interface* release() {
        Interface* object = object_;
        object_ = nullptr;
        return object;
    }
    // The slot an out parameter writes into; whatever was held goes first.
    Interface** put() {
        reset();
        return &object_;
    }
    Interface* get() const { return object_; }
    Interface* operator->() const { return object_; }
    explicit operator bool() const { return object_ != nullptr; }

private:
    Interface* object_ = nullptr;
};

}  // namespace Lantern::dxc
