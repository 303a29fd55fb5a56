// The compiler stand-in the wrapper's tests load in place of the real compiler library (see
// dxc_stand_in.h). Every object counts itself in the control record while it lives, so a test
// sees whether the wrapper released all it was given.
#include "tests/lantern/gpu/dxc_stand_in.h"

#include <atomic>
#include <cstring>
#include <map>
#include <mutex>

namespace {

namespace dxc = Lantern::dxc;

// One record serves the whole library. Objects read their settings from it when they are called or
// made, so a change a test makes applies from the next call on.
DxcStandInControl control;
// Guards the control record inside this library. It is not recursive, so code holding it must not
// call record, countObject or controlled, nor make or destroy an object, because each of those
// locks it again.
std::mutex controlMutex;

void record(const std::string& call) {
    std::lock_guard lock(controlMutex);
    control.calls.push_back(call);
}

void countObject(int change) {
    std::lock_guard lock(controlMutex);
    control.liveObjects += change;
}

// Keeps the low byte of each wide character, which is exact for ASCII text only. A null pointer
// becomes "(null)", so an omitted name still shows in the record.
std::string narrow(const wchar_t* text) {
    std::string result;
    if (text == nullptr) return "(null)";
    for (; *text != 0; text++) result += static_cast<char>(*text);
    return result;
}

template <typename Interface>
class Object : public Interface {
public:
    Object() { countObject(1); }
    virtual ~Object() { countObject(-1); }
    dxc::Result QueryInterface(const dxc::Guid& interfaceId, void** object) override {
        if (interfaceId == dxc::UnknownInterface || answers(interfaceId)) {
            // The pointer handed out carries its own reference, so a caller that queries has one
            // more Release to make. A refused query leaves the count alone and gives null.
            AddRef();
            *object = static_cast<Interface*>(this);
            return dxc::Ok;
        }
        *object = nullptr;
        return dxc::NoInterface;
    }
    uint32_t AddRef() override { return ++references; }
    uint32_t Release() override {
        // The new count is kept in a local because the object, its counter included, is gone after
        // the delete.
        const uint32_t left = --references;
        if (left == 0) delete this;
        return left;
    }

protected:
    virtual bool answers(const dxc::Guid& interfaceId) const = 0;

private:
    // Starts at one: whoever makes the object passes that first reference on to the receiver
    // without calling AddRef.
    std::atomic<uint32_t> references{1};
};

class StandInBlob final : public Object<dxc::BlobEncoding> {
public:
    // Pinned: the bytes stay the caller's.
    StandInBlob(const void* data, size_t size) : pinned(static_cast<const char*>(data)), size(size) {}
    // Member order matters here: owned is declared before size, so it already holds the moved
    // bytes when size reads its length.
    explicit StandInBlob(std::string bytes) : owned(std::move(bytes)), size(owned.size()) {}
    void* GetBufferPointer() override { return const_cast<char*>(pinned != nullptr ? pinned : owned.data()); }
    size_t GetBufferSize() override { return size; }
    dxc::Result GetEncoding(int32_t* known, uint32_t* codePage) override {
        *known = 1;
        *codePage = 65001;
        return dxc::Ok;
    }

private:
    bool answers(const dxc::Guid& id) const override {
        return id == dxc::BlobInterface || id == dxc::BlobEncodingInterface;
    }
    const char* pinned = nullptr;
    std::string owned;
    size_t size;
};

std::string bytesOf(dxc::Blob* blob) {
    return std::string(static_cast<const char*>(blob->GetBufferPointer()), blob->GetBufferSize());
}

class StandInResult final : public Object<dxc::OperationResult> {
public:
    // Copies the settings when the result is made, so changing the control record afterwards does
    // not alter a result already handed out.
    explicit StandInResult(std::string output) : output(std::move(output)) {
        std::lock_guard lock(controlMutex);
        status = control.operationStatus;
        errorText = control.errorText;
        errorBufferFails = control.errorBufferFails;
    }
    dxc::Result GetStatus(dxc::Result* value) override {
        *value = status;
        return dxc::Ok;
    }
    // The call itself succeeds even when the operation failed; the failure shows as a null blob.
    // Each call on a successful operation makes a new blob for the caller to release, so asking
    // twice means releasing twice.
    dxc::Result GetResult(dxc::Blob** result) override {
        *result = dxc::succeeded(status) ? new StandInBlob(output) : nullptr;
        return dxc::Ok;
    }
    // An empty error text still gives a blob, of size zero. Only errorBufferFails leaves the
    // caller without one.
    dxc::Result GetErrorBuffer(dxc::BlobEncoding** errors) override {
        if (errorBufferFails) {
            *errors = nullptr;
            return dxc::Fail;
        }
        *errors = new StandInBlob(errorText);
        return dxc::Ok;
    }

private:
    bool answers(const dxc::Guid& id) const override { return id == dxc::OperationResultInterface; }
    std::string output;
    dxc::Result status;
    std::string errorText;
    bool errorBufferFails;
};

dxc::Result controlled(dxc::Result DxcStandInControl::*field) {
    std::lock_guard lock(controlMutex);
    return control.*field;
}

class StandInCompiler final : public Object<dxc::Compiler> {
public:
    dxc::Result Compile(dxc::Blob* source, const wchar_t* sourceName, const wchar_t* entryPoint,
                        const wchar_t* targetProfile, const wchar_t** arguments, uint32_t argumentCount,
                        const dxc::Define*, uint32_t defineCount, dxc::IncludeHandler* includeHandler,
                        dxc::OperationResult** result) override {
        // With source "x", no name, entry "main", target "t", arguments "-a" and "-b", no defines
        // and no include handler, the record reads "Compile source=x name=(null) entry=main
        // target=t arguments=-a -b defines=0 include=none".
        std::string call = "Compile source=" + bytesOf(source) + " name=" + narrow(sourceName) +
                           " entry=" + narrow(entryPoint) + " target=" + narrow(targetProfile) + " arguments=";
        for (uint32_t i = 0; i < argumentCount; i++) call += (i > 0 ? " " : "") + narrow(arguments[i]);
        call += " defines=" + std::to_string(defineCount) + (includeHandler == nullptr ? " include=none" : "");
        record(call);
        // A failing compileCall gives no result object at all. A compile that runs but reports
        // errors is asked for through operationStatus instead, and then this call still succeeds.
        const dxc::Result answer = controlled(&DxcStandInControl::compileCall);
        *result = dxc::succeeded(answer) ? new StandInResult("compiled:" + bytesOf(source)) : nullptr;
        return answer;
    }

private:
    bool answers(const dxc::Guid& id) const override { return id == dxc::CompilerInterface; }
};

class StandInLinker final : public Object<dxc::Linker> {
public:
    // Gives back the reference kept for each registered library; otherwise the blobs would still
    // be counted in liveObjects after the linker is gone.
    ~StandInLinker() override {
        for (auto& [name, blob] : libraries) blob->Release();
    }
    dxc::Result RegisterLibrary(const wchar_t* libraryName, dxc::Blob* library) override {
        record("RegisterLibrary name=" + narrow(libraryName) + " bytes=" + bytesOf(library));
        const dxc::Result answer = controlled(&DxcStandInControl::registerLibrary);
        if (!dxc::succeeded(answer)) return answer;
        // Taken before the map is touched, so registering the same blob again under its name
        // cannot drop its last reference in the Release below.
        library->AddRef();
        auto [place, added] = libraries.emplace(narrow(libraryName), library);
        // emplace leaves an existing entry as it was, so a repeated name has its old blob released
        // and replaced, which keeps one reference per entry.
        if (!added) {
            place->second->Release();
            place->second = library;
        }
        return dxc::Ok;
    }
    dxc::Result Link(const wchar_t* entryName, const wchar_t* targetProfile, const wchar_t* const* libraryNames,
                     uint32_t libraryCount, const wchar_t* const*, uint32_t argumentCount,
                     dxc::OperationResult** result) override {
        std::string call = "Link entry=" + narrow(entryName) + " target=" + narrow(targetProfile) + " libraries=";
        std::string output = "linked:";
        for (uint32_t i = 0; i < libraryCount; i++) {
            const std::string name = narrow(libraryNames[i]);
            call += (i > 0 ? "," : "") + name;
            // Looking up by name makes the output follow the link's own order, not the order of
            // registration. If "a" holds "A" and "b" was not registered, linking b, a gives
            // "linked:(unregistered)|A|".
            auto found = libraries.find(name);
            output += (found != libraries.end() ? bytesOf(found->second) : "(unregistered)") + "|";
        }
        record(call + " arguments=" + std::to_string(argumentCount));
        *result = new StandInResult(output);
        return dxc::Ok;
    }

private:
    bool answers(const dxc::Guid& id) const override { return id == dxc::LinkerInterface; }
    std::map<std::string, dxc::Blob*> libraries;
};

class StandInUtils final : public Object<dxc::Utils> {
public:
    dxc::Result CreateBlobFromBlob(dxc::Blob*, uint32_t, uint32_t, dxc::Blob** result) override {
        *result = nullptr;
        return dxc::Fail;
    }
    dxc::Result CreateBlobFromPinned(const void* data, uint32_t size, uint32_t codePage,
                                     dxc::BlobEncoding** blob) override {
        record("CreateBlobFromPinned size=" + std::to_string(size) + " codePage=" + std::to_string(codePage));
        const dxc::Result answer = controlled(&DxcStandInControl::createBlobFromPinned);
        *blob = dxc::succeeded(answer) ? new StandInBlob(data, size) : nullptr;
        return answer;
    }

private:
    bool answers(const dxc::Guid& id) const override { return id == dxc::UtilsInterface; }
};

// Makes one object of a class the entry point knows, answering as the control record says.
template <typename Made, typename Interface>
dxc::Result make(const char* name, dxc::Result DxcStandInControl::*answerField, const dxc::Guid& answeredInterface,
                 const dxc::Guid* interfaceId, void** object) {
    // Recorded before any check, so a refused creation still appears among the calls.
    record(std::string("create ") + name);
    *object = nullptr;
    const dxc::Result answer = controlled(answerField);
    if (!dxc::succeeded(answer)) return answer;
    // Checked before the object is made, so asking for the wrong interface leaves liveObjects
    // unchanged.
    if (!(*interfaceId == answeredInterface)) return dxc::NoInterface;
    *object = static_cast<Interface*>(new Made());
    return dxc::Ok;
}

}  // namespace

#if defined(_WIN32)
#define STAND_IN_EXPORT extern "C" __declspec(dllexport)
#else
#define STAND_IN_EXPORT extern "C" __attribute__((visibility("default")))
#endif

STAND_IN_EXPORT dxc::Result DxcCreateInstance(const dxc::Guid* classId, const dxc::Guid* interfaceId, void** object) {
    if (*classId == dxc::CompilerClass) {
        return make<StandInCompiler, dxc::Compiler>("compiler", &DxcStandInControl::createCompiler,
                                                    dxc::CompilerInterface, interfaceId, object);
    }
    if (*classId == dxc::UtilsClass) {
        return make<StandInUtils, dxc::Utils>("utils", &DxcStandInControl::createUtils, dxc::UtilsInterface,
                                              interfaceId, object);
    }
    if (*classId == dxc::LinkerClass) {
        return make<StandInLinker, dxc::Linker>("linker", &DxcStandInControl::createLinker, dxc::LinkerInterface,
                                                interfaceId, object);
    }
    record("create unknown class");
    *object = nullptr;
    return static_cast<dxc::Result>(0x80040111u);  // class not available
}

// The pointer is to a variable of this library, so it is valid only while the library stays
// loaded. Access through it does not take controlMutex and belongs between calls into the library,
// not during them.
STAND_IN_EXPORT DxcStandInControl* dxc_stand_in_control() { return &control; }
