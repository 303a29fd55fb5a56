// Presentation on the software GPU under a virtual display, with the validation layer on: the
// application's screen update takes the image the VI registers point at in guest memory, the
// present thread draws it into the window's swap chain with each output filter, and the pixels
// read back from the X server equal the image; a copy of the image that holds only part of it
// shows that part and black, never what an earlier picture left behind.
#include "lantern/src/app/application.h"
#include "lantern/src/gpu/queues/frame_shared_state.h"
#include "lantern/src/gpu/queues/present_queue.h"
#include "runtime/base/guest_memory.h"
#include "tests/support/renderer/vi_image_registers.h"
#include "tests/support/renderer/windowed_application.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <ostream>

namespace Lantern {
namespace {

constexpr uint32_t Width = 320;
constexpr uint32_t Height = 240;
constexpr uint32_t Image = 0x100000;

using Rgb = std::array<uint8_t, 3>;

// 8x8 cells, one colour on even cells and another on odd ones.
Rgb checkerboard(uint32_t x, uint32_t y, const Rgb& even, const Rgb& odd) {
    return ((x / 8 + y / 8) & 1) == 0 ? even : odd;
}

// An application presenting into a window of the given size with the given output filter.
class PresentationFixture : public test_support::WindowedApplicationFixture {
protected:
    void start(uint32_t filtering, uint32_t windowWidth, uint32_t windowHeight) {
        ASSERT_NO_FATAL_FAILURE(openWindowForApplication("presentation", windowWidth, windowHeight));
        startApplication([&](Application& app) { app.userConfiguration().filtering = filtering; });
    }

    // A 320x240 image at `Image` in the given pixel type (2: 16-bit, 3: 32-bit), with or without
    // the VI's gamma.
    void setRegisters(uint32_t pixelType, bool gamma = false) { showImage(Image, pixelType, gamma); }

    void writeImage(uint32_t pixelType, const Rgb& even, const Rgb& odd) {
        for (uint32_t y = 0; y < Height; y++) {
            for (uint32_t x = 0; x < Width; x++) {
                const Rgb c = checkerboard(x, y, even, odd);
                const uint32_t index = y * Width + x;
                if (pixelType == 2) {
                    const uint16_t value = uint16_t(((c[0] >> 3) << 11) | ((c[1] >> 3) << 6) | ((c[2] >> 3) << 1) | 1);
                    runtime::write_u16(rdram.data(), runtime::kGuestMemoryBase | (Image + index * 2), value);
                } else {
                    runtime::write_u32(rdram.data(), runtime::kGuestMemoryBase | (Image + index * 4),
                                       (uint32_t(c[0]) << 24) | (uint32_t(c[1]) << 16) | (uint32_t(c[2]) << 8) | 255);
                }
            }
        }
    }

    void expectCheckerboard(const std::vector<uint8_t>& pixels, const Rgb& even, const Rgb& odd) {
        expectScaledCheckerboard(pixels, Width, Height, even, odd, 0, 0);
    }

    // The checkerboard scaled to a window of the given size: every pixel whose centre lies at least
    // `margin` source pixels inside a cell has the cell's colour, within `tolerance` per channel.
    void expectScaledCheckerboard(const std::vector<uint8_t>& pixels, uint32_t windowWidth, uint32_t windowHeight,
                                  const Rgb& even, const Rgb& odd, float margin, int tolerance) {
        ASSERT_EQ(pixels.size(), size_t(windowWidth) * windowHeight * 3);
        const float step[2] = {float(Width) / float(windowWidth), float(Height) / float(windowHeight)};
        auto nearSeam = [&](uint32_t pixel, float perPixel) {
            const float inCell = std::fmod((float(pixel) + 0.5f) * perPixel, 8.0f);
            return inCell < margin || inCell > 8.0f - margin;
        };
        uint32_t wrong = 0;
        for (uint32_t y = 0; y < windowHeight; y++) {
            for (uint32_t x = 0; x < windowWidth; x++) {
                if (nearSeam(x, step[0]) || nearSeam(y, step[1])) continue;
                const Rgb expected = checkerboard(uint32_t((float(x) + 0.5f) * step[0]),
                                                  uint32_t((float(y) + 0.5f) * step[1]), even, odd);
                const uint8_t* p = &pixels[(y * windowWidth + x) * 3];
                if (std::abs(p[0] - expected[0]) > tolerance || std::abs(p[1] - expected[1]) > tolerance ||
                    std::abs(p[2] - expected[2]) > tolerance) {
                    if (wrong++ < 4) {
                        ADD_FAILURE() << "pixel " << x << "," << y << ": " << int(p[0]) << " " << int(p[1]) << " "
                                      << int(p[2]);
                    }
                }
            }
        }
        EXPECT_EQ(wrong, 0u);
    }
};

class PresentationTest : public PresentationFixture, public testing::WithParamInterface<uint32_t> {
protected:
    void SetUp() override { start(GetParam(), Width, Height); }
};

// A colour as the VI's gamma shows it: each channel raised to 1 / 2.2.
Rgb withGamma(const Rgb& c) {
    Rgb out;
    for (int i = 0; i < 3; i++) out[i] = uint8_t(std::lround(255.0 * std::pow(c[i] / 255.0, 1.0 / 2.2)));
    return out;
}

TEST_P(PresentationTest, TheVIImageReachesTheWindowPixelForPixel) {
    struct Case {
        const char* name;
        uint32_t pixelType;
        bool gamma;
        Rgb even, odd;
    };
    const Case cases[] = {
        {"16-bit red and blue", 2, false, {255, 0, 0}, {0, 0, 255}},
        {"32-bit grey levels", 3, false, {16, 128, 240}, {200, 64, 8}},
        {"32-bit grey levels with gamma", 3, true, {16, 128, 240}, {200, 64, 8}},
    };
    uint64_t frames = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeImage(c.pixelType, c.even, c.odd);
        setRegisters(c.pixelType, c.gamma);
        application->updateScreen();
        ASSERT_TRUE(waitForPresentedFrames(++frames));
        inside().presentQueue->syncWithPresentThread();
        if (c.gamma) {
            // The power is evaluated on the GPU: a step either way in 8 bits.
            expectScaledCheckerboard(windowPixels(), Width, Height, withGamma(c.even), withGamma(c.odd), 0, 1);
        } else {
            expectCheckerboard(windowPixels(), c.even, c.odd);
        }
    }

    // The same registers and image again: nothing new to show, so no request is made.
    application->updateScreen();
    EXPECT_EQ(inside().renderState->presentCounter, frames);

    // Video off: the window is cleared to black.
    vi[0] = 0;
    application->updateScreen();
    ASSERT_TRUE(waitForPresentedFrames(++frames));
    inside().presentQueue->syncWithPresentThread();
    expectCheckerboard(windowPixels(), {0, 0, 0}, {0, 0, 0});
}

const char* const FilterNames[] = {"Nearest", "Linear", "PixelScaling"};

std::string filterName(const testing::TestParamInfo<uint32_t>& info) { return FilterNames[info.param]; }

// At the image's own size every output filter gives back the image exactly.
INSTANTIATE_TEST_SUITE_P(EachFilter, PresentationTest,
                         testing::Values(Filtering::Nearest, Filtering::Linear, Filtering::AntiAliasedPixelScaling),
                         filterName);

// Requests made here rather than by the screen update, to give the present thread RDRAM copies
// the screen update would not: cut short, or taken from an image that does not start on a word.
class PresentedCopyTest : public PresentationFixture {
protected:
    void SetUp() override { start(Filtering::Nearest, Width, Height); }

    // The VI showing the 16-bit image at `image`, as setRegisters does.
    static VIRegisters sixteenBitRegisters(uint32_t image) { return test_support::viShowingImage(image, 2, Width); }

    // Queues a request showing `copy` for `registers` and waits until it is on the screen.
    void presentCopy(const VIRegisters& registers, std::vector<uint8_t> copy) {
        PresentQueue& queue = *inside().presentQueue;
        PresentRequest& request = queue.entryUnderWriteCursor();
        request.registers = registers;
        request.ramCopy = std::move(copy);
        request.operations.clear();
        request.paused = 0;
        request.overrideValid = 0;
        request.presentId = ++inside().renderState->presentCounter;
        request.workloadId = inside().renderState->workloadCounter;
        const uint64_t before = queue.presentedFrames();
        queue.advanceWriteCursor();
        ASSERT_TRUE(waitForPresentedFrames(before + 1));
        queue.syncWithPresentThread();
    }

    std::vector<uint8_t> guestBytes(uint32_t address, uint32_t count) {
        return std::vector<uint8_t>(rdram.begin() + address, rdram.begin() + address + count);
    }
};

TEST_F(PresentedCopyTest, OnlyTheWholePixelsACopyHoldsAreShownTheRestIsBlack) {
    constexpr uint32_t RowBytes = Width * 2;
    const Rgb red = {255, 0, 0}, blue = {0, 0, 255}, green = {0, 255, 0}, white = {255, 255, 255};
    struct Case {
        const char* name;
        uint32_t image;      // where the VI's image starts
        uint32_t copyBytes;  // how much of it the copy holds
        uint32_t shownRows;  // image rows expected on the screen; below them, black
    };
    const Case cases[] = {
        {"a copy that ends in the middle of row 100", Image, 100 * RowBytes + RowBytes / 2, 100},
        {"an empty copy (the image lies outside guest memory)", Image, 0, 0},
        // Guest words sit in host order: a copy from the middle of a word holds no whole pixel.
        {"an image that starts in the middle of a word", Image + 2, Width * Height * 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Another picture first, so that one left in the target would show.
        writeImage(2, red, blue);
        presentCopy(sixteenBitRegisters(c.image), guestBytes(c.image, Width * Height * 2));
        writeImage(2, green, white);
        presentCopy(sixteenBitRegisters(c.image), guestBytes(c.image, c.copyBytes));

        const std::vector<uint8_t> pixels = windowPixels();
        ASSERT_EQ(pixels.size(), size_t(Width) * Height * 3);
        uint32_t wrong = 0;
        for (uint32_t y = 0; y < Height; y++) {
            for (uint32_t x = 0; x < Width; x++) {
                const Rgb expected = y < c.shownRows ? checkerboard(x, y, green, white) : Rgb{0, 0, 0};
                const uint8_t* p = &pixels[(y * Width + x) * 3];
                if (p[0] != expected[0] || p[1] != expected[1] || p[2] != expected[2]) {
                    if (wrong++ < 4) {
                        ADD_FAILURE() << "pixel " << x << "," << y << ": " << int(p[0]) << " " << int(p[1]) << " "
                                      << int(p[2]);
                    }
                }
            }
        }
        EXPECT_EQ(wrong, 0u);
    }
}

TEST_F(PresentedCopyTest, AnImageWhoseRecordHasNoColourPictureShowsItsCopy) {
    // The display-list side has a record of the image (it was named as a colour image) but drew
    // nothing into it: the picture the game's CPU left in guest memory is shown, not black.
    const Rgb green = {0, 255, 0}, white = {255, 255, 255};
    {
        FrameSharedState& shared = *inside().frameSharedState;
        std::lock_guard lock(shared.renderTargetMutex);
        ASSERT_NE(shared.framebufferManager.get(Image, 2, Width, Height), nullptr);
    }
    writeImage(2, green, white);
    presentCopy(sixteenBitRegisters(Image), guestBytes(Image, Width * Height * 2));
    const std::vector<uint8_t> pixels = windowPixels();
    ASSERT_EQ(pixels.size(), size_t(Width) * Height * 3);
    uint32_t wrong = 0;
    for (uint32_t y = 0; y < Height; y++) {
        for (uint32_t x = 0; x < Width; x++) {
            const Rgb expected = checkerboard(x, y, green, white);
            const uint8_t* p = &pixels[(y * Width + x) * 3];
            if ((p[0] != expected[0] || p[1] != expected[1] || p[2] != expected[2]) && wrong++ < 4) {
                ADD_FAILURE() << "pixel " << x << "," << y << ": " << int(p[0]) << " " << int(p[1]) << " " << int(p[2]);
            }
        }
    }
    EXPECT_EQ(wrong, 0u);
}

// A window larger than the image: how far from a seam between two source pixels a filter may
// blend, and by how much.
struct ScaledCase {
    uint32_t filtering;
    uint32_t windowWidth, windowHeight;
    float margin;  // in source pixels
};

void PrintTo(const ScaledCase& c, std::ostream* os) {
    *os << FilterNames[c.filtering] << " in " << c.windowWidth << "x" << c.windowHeight << ", margin " << c.margin;
}

class ScaledPresentationTest : public PresentationFixture, public testing::WithParamInterface<ScaledCase> {
protected:
    void SetUp() override { start(GetParam().filtering, GetParam().windowWidth, GetParam().windowHeight); }
};

TEST_P(ScaledPresentationTest, TheImageFillsTheWindowAtItsScale) {
    const ScaledCase& c = GetParam();
    const Rgb red = {255, 0, 0}, blue = {0, 0, 255};
    writeImage(2, red, blue);
    setRegisters(2);
    application->updateScreen();
    ASSERT_TRUE(waitForPresentedFrames(1));
    inside().presentQueue->syncWithPresentThread();
    expectScaledCheckerboard(windowPixels(), c.windowWidth, c.windowHeight, red, blue, c.margin, 0);
}

std::string scaledName(const testing::TestParamInfo<ScaledCase>& info) {
    return std::string(FilterNames[info.param.filtering]) + "At" + std::to_string(info.param.windowWidth) + "x" +
           std::to_string(info.param.windowHeight);
}

// Twice the size, nearest and pixel scaling repeat each source pixel exactly; linear filtering
// blends next to the seams, as every filter does at one and a half times the size.
INSTANTIATE_TEST_SUITE_P(WholeAndPartScales, ScaledPresentationTest,
                         testing::Values(ScaledCase{Filtering::Nearest, 640, 480, 0.0f},
                                         ScaledCase{Filtering::AntiAliasedPixelScaling, 640, 480, 0.0f},
                                         ScaledCase{Filtering::Linear, 640, 480, 1.0f},
                                         ScaledCase{Filtering::Nearest, 480, 360, 1.0f},
                                         ScaledCase{Filtering::Linear, 480, 360, 1.0f},
                                         ScaledCase{Filtering::AntiAliasedPixelScaling, 480, 360, 1.0f}),
                         scaledName);

}  // namespace
}  // namespace Lantern
