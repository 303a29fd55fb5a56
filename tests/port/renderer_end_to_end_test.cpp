// The runtime's real "Gfx Thread" drives the port's renderer context on a shown window, on the
// software GPU under a virtual display with the validation layer on. Before the game starts the
// VI thread shows its placeholder framebuffers; each retrace's screen update goes through the
// context to the renderer, whose present thread puts the image on the window, and the pixels
// read back from the X server are the image in guest memory, or, once a graphics task drew into
// the shown framebuffers, the triangles it drew.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <thread>
#include <vector>

#include "lantern/src/hle/gbi.h"
#include "port/renderer_context.h"
#include "runtime/base/exit_flag.h"
#include "runtime/base/guest_memory.h"
#include "runtime/base/sp_task.h"
#include "runtime/hardware/graphics_threads.h"
#include "runtime/hardware/video_interface.h"
#include "runtime/start/stored_rom.h"
#include "tests/support/renderer/lantern_fakes.h"
#include "tests/support/renderer/window_fixture.h"
#include "tests/support/synthetic_game/gbi_writer.h"

namespace {

constexpr std::uint32_t kWidth = 320;
constexpr std::uint32_t kHeight = 240;

// White on even 8x8 cells, black on odd ones: the placeholder mode's gamma leaves both as they are.
bool white_at(std::uint32_t x, std::uint32_t y) { return ((x / 8 + y / 8) & 1) == 0; }

class RendererEndToEnd : public test_support::WindowFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(openWindow("end to end", kWidth, kHeight));
        runtime::set_rom(std::vector<std::uint8_t>(4096));
        runtime::clear_exit_flag();
        guestos::reset_video_interface();
        guestos::renderer::set_renderer_callbacks({velkor::create_render_context, nullptr});
    }

    void TearDown() override {
        if (started_) {
            runtime::set_exit_flag();
            guestos::join_event_threads();
            runtime::clear_exit_flag();
        }
        WindowFixture::TearDown();
    }

    void write_placeholder_images() {
        for (std::uint32_t framebuffer : guestos::kPlaceholderFramebuffers) {
            for (std::uint32_t y = 0; y < kHeight; y++) {
                for (std::uint32_t x = 0; x < kWidth; x++) {
                    const std::uint16_t pixel = white_at(x, y) ? 0xFFFF : 0x0001;
                    runtime::write_u16(rdram_.data(), framebuffer + (y * kWidth + x) * 2, pixel);
                }
            }
        }
    }

    // Pixels that differ from the checkerboard; the first is remembered.
    std::uint32_t wrong_pixels(const std::vector<std::uint8_t>& pixels) {
        if (pixels.size() != std::size_t(kWidth) * kHeight * 3) return kWidth * kHeight;
        std::uint32_t wrong = 0;
        for (std::uint32_t y = 0; y < kHeight; y++) {
            for (std::uint32_t x = 0; x < kWidth; x++) {
                const std::uint8_t expected = white_at(x, y) ? 255 : 0;
                const std::uint8_t* p = &pixels[(y * kWidth + x) * 3];
                if (p[0] != expected || p[1] != expected || p[2] != expected) {
                    if (wrong++ == 0) first_wrong_ = {x, y, p[0], p[1], p[2]};
                }
            }
        }
        return wrong;
    }

    std::vector<std::uint8_t> rdram_ = std::vector<std::uint8_t>(runtime::kGuestRamSize);
    bool started_ = false;
    std::array<std::uint32_t, 5> first_wrong_{};
};

TEST_F(RendererEndToEnd, PlaceholderFramesReachTheWindowThroughTheGfxThread) {
    write_placeholder_images();
    testing::internal::CaptureStdout();
    guestos::start_event_threads(rdram_.data(), runtime::WindowHandle{window, 0});
    started_ = true;
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("NATIVE_GRAPHICS_WARMUP: "), std::string::npos) << printed;
    EXPECT_EQ(guestos::renderer_setup_result(), 0);

    // The window shows the image once a few retraces have been presented.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    std::uint32_t wrong = kWidth * kHeight;
    while (wrong != 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const std::vector<std::uint8_t> pixels = windowPixels();
        wrong = wrong_pixels(pixels);
    }
    EXPECT_EQ(wrong, 0u) << "first at " << first_wrong_[0] << "," << first_wrong_[1] << ": " << first_wrong_[2] << " "
                         << first_wrong_[3] << " " << first_wrong_[4];
}

// The drawn frame: a blue fill over the whole image and a red square of shaded triangles over
// [80, 240) x [60, 180), whose corners lie on pixel edges.
constexpr std::uint32_t kFillBlue = 0x003F003F;
bool in_square(std::uint32_t x, std::uint32_t y) { return x >= 80 && x < 240 && y >= 60 && y < 180; }

constexpr std::uint32_t kText = 0x100000;
constexpr std::uint32_t kData = 0x102000;
constexpr std::uint32_t kTask = 0x1F0000;
constexpr std::uint32_t kList = 0x200000;
constexpr std::uint32_t kVertices = 0x300000;
constexpr std::uint32_t kModel = 0x310000;
constexpr std::uint32_t kProjection = 0x310040;
constexpr std::uint32_t kViewport = 0x320000;
// Combiner: shade colour and shade alpha in both cycles.
constexpr std::uint32_t kShadeCombine0 = 0xFFFFFF;
constexpr std::uint32_t kShadeCombine1 = 0xFFFE793C;

// Pixels that differ from the drawn frame, two pixels away from the square's edges (the edges
// themselves depend on the rasterizer's rounding); the first is remembered.
std::uint32_t wrong_drawn_pixels(const std::vector<std::uint8_t>& pixels, std::array<std::uint32_t, 5>& first) {
    if (pixels.size() != std::size_t(kWidth) * kHeight * 3) return kWidth * kHeight;
    std::uint32_t wrong = 0;
    for (std::uint32_t y = 0; y < kHeight; y++) {
        for (std::uint32_t x = 0; x < kWidth; x++) {
            const bool near_edge =
                (x >= 78 && x < 82) || (x >= 238 && x < 242) || (y >= 58 && y < 62) || (y >= 178 && y < 182);
            if (near_edge) continue;
            const std::uint8_t* p = &pixels[(y * kWidth + x) * 3];
            const bool red = in_square(x, y);
            if (p[0] != (red ? 255 : 0) || p[1] != 0 || p[2] != (red ? 0 : 255)) {
                if (wrong++ == 0) first = {x, y, p[0], p[1], p[2]};
            }
        }
    }
    return wrong;
}

// Both placeholder framebuffers get the frame, so every retrace shows it.
void write_drawing_task(std::uint8_t* rdram) {
    using namespace test_support;
    const test_support::FabricatedMicrocode microcode =
        fabricateMicrocode(rdram, kText, kData, descriptorNamed("F3DEX2.fifo 2.08"));
    Lantern::registerAdditionalMicrocode(microcode.textRows, microcode.dataRows);
    writeFixedMatrix(rdram, kModel, {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}});
    // Model units of 1/128 of the half screen: the square's corners at +-64 land on pixel edges.
    writeFixedMatrix(rdram, kProjection, {{{1.0 / 128, 0, 0, 0}, {0, 1.0 / 128, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}});
    writeViewport(rdram, kViewport, {640, 480, 511}, {640, 480, 511});
    writeVertices(rdram, kVertices,
                  {{-64, -64, 0, 0, 0, 255, 0, 0, 255},
                   {64, -64, 0, 0, 0, 255, 0, 0, 255},
                   {64, 64, 0, 0, 0, 255, 0, 0, 255},
                   {-64, 64, 0, 0, 0, 255, 0, 0, 255}});
    GbiWriter list(rdram, kList);
    for (std::uint32_t framebuffer : guestos::kPlaceholderFramebuffers) {
        list.colorImage(0, 2, kWidth, framebuffer & 0x00FFFFFF)
            .otherModeH(20, 2, 3 << 20)
            .fillColor(kFillBlue)
            .scissor(0, 0, 0, kWidth << 2, kHeight << 2)
            .fillRect(0, 0, (kWidth - 1) << 2, (kHeight - 1) << 2)
            .pipeSync()
            .otherModeH(20, 2, 0)
            .otherModeL(0, 32, 0)
            .viewport(kViewport)
            .matrix(kProjection, kMtxProjection | kMtxLoad | kMtxNoPush)
            .matrix(kModel, kMtxModelView | kMtxLoad | kMtxNoPush)
            .geometryMode(kGCullBoth | kGZBuffer, kGShade | kGShadingSmooth)
            .combine(kShadeCombine0, kShadeCombine1)
            .vertex(kVertices, 4, 0)
            .triangles({0, 1, 2}, {0, 2, 3})
            .pipeSync();
    }
    list.fullSync().end();
    const std::uint32_t task = runtime::kGuestMemoryBase | kTask;
    for (std::uint32_t i = 0; i < 16; ++i) runtime::write_u32(rdram, task + 4 * i, 0);
    runtime::write_u32(rdram, task + 0, guestos::kTaskTypeGraphics);
    runtime::write_u32(rdram, task + 16, runtime::kGuestMemoryBase | kText);
    runtime::write_u32(rdram, task + 24, runtime::kGuestMemoryBase | kData);
    runtime::write_u32(rdram, task + 48, runtime::kGuestMemoryBase | kList);
}

TEST_F(RendererEndToEnd, ADisplayListDrawnThroughTheGfxThreadReachesTheWindow) {
    write_placeholder_images();
    write_drawing_task(rdram_.data());
    testing::internal::CaptureStdout();
    guestos::start_event_threads(rdram_.data(), runtime::WindowHandle{window, 0});
    started_ = true;
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(guestos::renderer_setup_result(), 0);

    // Like a game, the task is submitted once per frame: the renderer may drop its targets while
    // it settles on the window's size, and the next frame draws them again.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    std::uint32_t wrong = kWidth * kHeight;
    while (wrong != 0 && std::chrono::steady_clock::now() < deadline) {
        guestos::submit_rsp_task(rdram_.data(), runtime::kGuestMemoryBase | kTask);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        wrong = wrong_drawn_pixels(windowPixels(), first_wrong_);
    }
    EXPECT_EQ(wrong, 0u) << "first at " << first_wrong_[0] << "," << first_wrong_[1] << ": " << first_wrong_[2] << " "
                         << first_wrong_[3] << " " << first_wrong_[4];
}

}  // namespace
