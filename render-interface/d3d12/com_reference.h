#pragma once

// One owned reference to a COM object: released when it goes, moved but never copied, so
// every object the back end takes from Direct3D 12 is released exactly once.

#include "render-interface/d3d12/d3d12_headers.h"

#include <utility>

namespace rhi {

template <typename T>
class ComReference {
public:
    ComReference() = default;
    // Takes over a reference the caller already holds (as a creation call returns one).
    explicit ComReference(T* object) : object_(object) {}
    ComReference(const ComReference&) = delete;
    ComReference& operator=(const ComReference&) = delete;
    ComReference(ComReference&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
    ComReference& operator=(ComReference&& other) noexcept {
        if (this != &other) {
            reset();
            object_ = std::exchange(other.object_, nullptr);
        }
        return *this;
    }
    ~ComReference() { reset(); }

    void reset() {
        if (object_ != nullptr) {
            object_->Release();
            object_ = nullptr;
        }
    }

    // For creation calls that write a new reference: the old one is released first.
    T** put() {
        reset();
        return &object_;
    }
    void** putVoid() { return reinterpret_cast<void**>(put()); }

    T* get() const { return object_; }
    T* operator->() const { return object_; }
    explicit operator bool() const { return object_ != nullptr; }

private:
    T* object_ = nullptr;
};

}  // namespace rhi
