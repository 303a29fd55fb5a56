#pragma once
// The system's component objects (the file dialog, shell links) need the calling thread to have
// joined an apartment. One of these joins it for its own life and leaves again after, so that a
// program that never uses them never starts the machinery.
#include "windows_headers.h"

#include <objbase.h>

namespace platform::win32 {

struct ComApartment {
    bool started = false;
    ComApartment() {
        const HRESULT result = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
        started = SUCCEEDED(result);  // S_FALSE (already started) is balanced too
    }
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;
    ~ComApartment() {
        if (started) CoUninitialize();
    }
};

}  // namespace platform::win32
