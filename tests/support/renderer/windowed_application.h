#pragma once
// A renderer application drawing into a test's window, wired to guest memory, an interrupt
// register and the fourteen VI registers as the port wires its core record; the VI registers
// are the fixture's own, so a test points the VI at an image by writing them.
#include "lantern/src/app/application.h"
#include "runtime/base/guest_memory.h"
#include "tests/support/renderer/application_test_access.h"
#include "tests/support/renderer/window_fixture.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace test_support {

class WindowedApplicationFixture : public WindowFixture {
protected:
    // Opens the window and fills the core record with it and the fixture's guest memory and
    // registers.
    void openWindowForApplication(const char* title, std::uint32_t width, std::uint32_t height);
    // Creates the application, lets `configure` set its fields, and sets it up (what set-up prints
    // is swallowed); the test stops when set-up fails.
    void startApplication(const std::function<void(Lantern::Application&)>& configure = {},
                          const Lantern::ApplicationOptions& options = {});
    // An application without a configuration file showing at `targetRate` (0: the game's rate),
    // at the original resolution and aspect, with nearest filtering and no idle work. Its
    // workload clock is stopped, so that no frame is given up for time however slow the software
    // GPU is, and the display's own rate is unknown, so that the target rate holds.
    void startAtRate(std::uint32_t targetRate);
    // Stops the application's workload clock and forgets the display's rate, as startAtRate does.
    void holdTargetRate();
    // Gives the application an interpreter of a microcode fabricated at `text` / `data`, wired in
    // as set-up wires its own: the port loads each task's microcode before it hands the task over.
    void installInterpreter(std::uint32_t text, std::uint32_t data);
    // Ends and deletes the application, when there is one.
    void endApplication();
    void TearDown() override;

    // Points the VI at a 320x240 image at `image`: pixel type 2 (16-bit) or 3 (32-bit), with or
    // without the VI's gamma. The origin register lies one line past the image's first byte.
    void showImage(std::uint32_t image, std::uint32_t pixelType, bool gamma = false);
    // Waits until `count` frames have been put on the screen in all; false after a long timeout.
    bool waitForPresentedFrames(std::uint64_t count);
    // The application's objects (tests/support/renderer/application_test_access.h).
    Lantern::ApplicationInternals inside() { return Lantern::internals(*application); }

    std::vector<std::uint8_t> rdram = std::vector<std::uint8_t>(runtime::kGuestRamSize);
    std::uint32_t interrupts = 0;
    std::array<std::uint32_t, 14> vi = {};
    Lantern::CoreInterface core;
    std::unique_ptr<Lantern::Application> application;
};

}  // namespace test_support
