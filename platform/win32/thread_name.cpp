// Thread names on Windows are thread descriptions: UTF-16 and without a length limit worth
// shortening for, so the name is kept whole. The two calls came with Windows 10 1607 and are
// missing from MinGW's headers, so they are looked up in kernel32 at run time; where they do
// not exist the thread simply stays unnamed.
#include "platform/thread_name.h"

#include "platform/path_text.h"
#include "windows_headers.h"

namespace platform {

namespace {

using SetThreadDescriptionFunction = HRESULT(WINAPI*)(HANDLE thread, const wchar_t* description);
using GetThreadDescriptionFunction = HRESULT(WINAPI*)(HANDLE thread, wchar_t** description);

template <typename Function>
Function kernel_function(const char* name) {
    HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    if (kernel == nullptr) return nullptr;
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(kernel, name)));
}

}  // namespace

void set_current_thread_name(std::string_view name) {
    static const auto set_description = kernel_function<SetThreadDescriptionFunction>("SetThreadDescription");
    if (set_description == nullptr) return;
    std::u16string wide;
    try {
        wide = utf8_to_utf16(name);
    } catch (const std::exception&) {
        return;
    }
    set_description(GetCurrentThread(), reinterpret_cast<const wchar_t*>(wide.c_str()));
}

std::string current_thread_name() {
    static const auto get_description = kernel_function<GetThreadDescriptionFunction>("GetThreadDescription");
    if (get_description == nullptr) return {};
    wchar_t* description = nullptr;
    if (FAILED(get_description(GetCurrentThread(), &description)) || description == nullptr) return {};
    std::string name;
    try {
        name = utf16_to_utf8(reinterpret_cast<const char16_t*>(description));
    } catch (const std::exception&) {
        name.clear();
    }
    LocalFree(description);
    return name;
}

}  // namespace platform
