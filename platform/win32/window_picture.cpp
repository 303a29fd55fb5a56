// Window pictures on Windows: the window's client area as the screen shows it, copied from the
// screen's device context rather than the window's own, so that what a graphics driver presented
// into the window (which the window's own surface may not hold) is in it.
#include "platform/window_picture.h"

#include "windows_headers.h"

namespace platform {

namespace {

// The screen's device context, and a memory one holding a 32-bit top-down bitmap of the size
// asked for, released together.
class ScreenCopy {
public:
    ScreenCopy(int width, int height) : screen_(GetDC(nullptr)) {
        if (screen_ == nullptr) return;
        memory_ = CreateCompatibleDC(screen_);
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        if (memory_ != nullptr) bitmap_ = CreateDIBSection(screen_, &info, DIB_RGB_COLORS, &bits_, nullptr, 0);
        if (bitmap_ != nullptr) previous_ = SelectObject(memory_, bitmap_);
    }
    ~ScreenCopy() {
        if (previous_ != nullptr) SelectObject(memory_, previous_);
        if (bitmap_ != nullptr) DeleteObject(bitmap_);
        if (memory_ != nullptr) DeleteDC(memory_);
        if (screen_ != nullptr) ReleaseDC(nullptr, screen_);
    }
    ScreenCopy(const ScreenCopy&) = delete;
    ScreenCopy& operator=(const ScreenCopy&) = delete;

    bool ready() const { return previous_ != nullptr; }
    bool copy(POINT from, int width, int height) {
        return BitBlt(memory_, 0, 0, width, height, screen_, from.x, from.y, SRCCOPY) != 0 && GdiFlush() != 0;
    }
    const std::uint8_t* bits() const { return static_cast<const std::uint8_t*>(bits_); }

private:
    HDC screen_ = nullptr;
    HDC memory_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ previous_ = nullptr;
    void* bits_ = nullptr;
};

}  // namespace

std::optional<WindowPicture> read_window_picture(std::uint64_t window, std::string& error) {
    const HWND handle = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(window));
    RECT client{};
    if (window == 0 || !IsWindow(handle) || !GetClientRect(handle, &client)) {
        error = "The window does not exist.";
        return std::nullopt;
    }
    if (!IsWindowVisible(handle)) {
        error = "The window is not shown.";
        return std::nullopt;
    }
    const int width = client.right - client.left;
    const int height = client.bottom - client.top;
    POINT origin{client.left, client.top};
    if (width <= 0 || height <= 0 || !ClientToScreen(handle, &origin)) {
        error = "The window has no area to read.";
        return std::nullopt;
    }
    ScreenCopy copy(width, height);
    if (!copy.ready() || !copy.copy(origin, width, height)) {
        error = "The screen could not be read.";
        return std::nullopt;
    }
    WindowPicture picture{width, height, {}};
    picture.rgb.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
    const std::uint8_t* bgrx = copy.bits();
    for (std::size_t pixel = 0; pixel < picture.rgb.size() / 3; ++pixel) {
        picture.rgb[pixel * 3] = bgrx[pixel * 4 + 2];
        picture.rgb[pixel * 3 + 1] = bgrx[pixel * 4 + 1];
        picture.rgb[pixel * 3 + 2] = bgrx[pixel * 4];
    }
    return picture;
}

}  // namespace platform
