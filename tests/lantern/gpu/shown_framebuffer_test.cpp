// Which framebuffer the present step shows, and which one it marks as displayed, for the images
// the current workload drew, the VI's snapshot and its recent images; no device needed.

#include "lantern/src/gpu/framebuffers/shown_framebuffer.h"
#include "lantern/src/gpu/framebuffers/framebuffer_manager.h"
#include "tests/support/renderer/vi_image_registers.h"

#include <gtest/gtest.h>

#include <vector>

namespace Lantern {
namespace {

constexpr uint32_t A = 0x100000;
constexpr uint32_t B = 0x200000;
constexpr uint32_t C = 0x300000;
constexpr uint32_t None = 0;

// The VI showing a 16-bit image at `address` of the given width.
VIRegisters showing(uint32_t address, uint32_t width = 320) { return test_support::viShowingImage(address, 2, width); }

TEST(ShownFramebuffer, TheWalkEndsOnTheShownImageAndMarksItDisplayed) {
    struct Case {
        const char* name;
        std::vector<uint32_t> drawn;  // newest first
        uint32_t viImage;
        bool skipBuffering;
        uint32_t recentImage;  // in the VI's history, 320 wide unless `recentWidth` says otherwise
        uint32_t recentWidth;
        uint32_t chosen;
        bool drawnByWorkload;
        std::vector<uint32_t> displayedAfter;
    };
    const Case cases[] = {
        {"the workload drew the VI's image", {A}, A, false, None, 320, A, true, {A, B, C}},
        {"a newer image is passed over on the way", {B, A}, A, false, None, 320, A, true, {A, C}},
        {"the VI's image was not drawn: its old mark stays", {B}, A, false, None, 320, A, false, {A, C}},
        {"an image older than the VI's keeps its mark", {A, C}, A, false, None, 320, A, true, {A, B, C}},
        {"skipping buffering shows a recently shown drawn image", {C, B}, A, true, B, 320, B, true, {A, B}},
        {"but not one of another width than the VI showed", {B}, A, true, B, 160, A, false, {A, C}},
        {"the VI's own image needs no history", {B, A}, A, true, None, 320, A, true, {A, C}},
        {"the VI shows no framebuffer", {A}, 0x500000, false, None, 320, None, false, {A, B, C}},
    };
    // Every image starts marked as displayed by an earlier present.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FramebufferManager framebuffers;
        for (const uint32_t address : {A, B, C}) {
            framebuffers.get(address, 2, 320, 240)->displayed = true;
        }
        VIHistory history;
        if (c.recentImage != None) history.push(showing(c.recentImage), c.recentWidth);
        const ShownFramebuffer shown =
            chooseShownFramebuffer(framebuffers, c.drawn, showing(c.viImage), history, c.skipBuffering);
        EXPECT_EQ(shown.origin, framebuffers.find(c.viImage));
        EXPECT_EQ(shown.chosen, c.chosen == None ? nullptr : framebuffers.find(c.chosen));
        EXPECT_EQ(shown.drawnByWorkload, c.drawnByWorkload);
        std::vector<uint32_t> displayed;
        for (const uint32_t address : {A, B, C}) {
            if (framebuffers.find(address)->displayed) displayed.push_back(address);
        }
        EXPECT_EQ(displayed, c.displayedAfter);
    }
}

TEST(ShownFramebuffer, AnOverrideAddressNamesTheShownImageWhenItHasARecord) {
    struct Case {
        const char* name;
        std::vector<uint32_t> drawn;  // newest first
        uint32_t overrideAddress;
        bool skipBuffering;
        uint32_t chosen;
        bool drawnByWorkload;
    };
    // The VI shows A; B is in the VI's recent images, so that skipping buffering would pick it.
    const Case cases[] = {
        {"the named image is shown, drawn by the workload", {C, A}, C, false, C, true},
        {"the named image is shown though the workload did not draw it", {A}, C, false, C, false},
        {"no recent image is preferred over the named one", {B, C}, C, true, C, true},
        {"still none when the named image has no record", {B, A}, 0x500000, true, A, true},
        {"a named image without a record leaves the VI's", {A}, 0x500000, false, A, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FramebufferManager framebuffers;
        for (const uint32_t address : {A, B, C}) framebuffers.get(address, 2, 320, 240);
        VIHistory history;
        history.push(showing(B), 320);
        const ShownFramebuffer shown =
            chooseShownFramebuffer(framebuffers, c.drawn, showing(A), history, c.skipBuffering, c.overrideAddress);
        EXPECT_EQ(shown.origin, framebuffers.find(A));
        EXPECT_EQ(shown.chosen, framebuffers.find(c.chosen));
        EXPECT_EQ(shown.drawnByWorkload, c.drawnByWorkload);
        EXPECT_EQ(shown.chosen->displayed, c.drawnByWorkload);
    }

    // With no framebuffer at the VI's image, the named one is still shown (nothing was walked).
    FramebufferManager framebuffers;
    framebuffers.get(C, 2, 320, 240);
    const ShownFramebuffer shown = chooseShownFramebuffer(framebuffers, {C}, showing(A), VIHistory(), false, C);
    EXPECT_EQ(shown.origin, nullptr);
    EXPECT_EQ(shown.chosen, framebuffers.find(C));
    EXPECT_FALSE(shown.drawnByWorkload);
}

}  // namespace
}  // namespace Lantern
