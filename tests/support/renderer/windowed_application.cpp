// The application half every presentation test shares: the core record the port would fill,
// set-up with the test's own settings, and the VI registers of a 320x240 picture.
#include "tests/support/renderer/windowed_application.h"

#include "lantern/src/gpu/queues/frame_shared_state.h"
#include "lantern/src/gpu/queues/present_queue.h"
#include "lantern/src/gpu/queues/workload_queue.h"
#include "lantern/src/hle/interpreter.h"
#include "lantern/src/hle/render_state.h"
#include "tests/support/renderer/lantern_fakes.h"
#include "tests/support/renderer/vi_image_registers.h"

#include <chrono>
#include <mutex>

namespace test_support {

void WindowedApplicationFixture::openWindowForApplication(const char* title, std::uint32_t width,
                                                          std::uint32_t height) {
    // A fatal assertion in openWindow returns from that function alone; this wrapper ends this one
    // too, so a null window never reaches the core record.
    ASSERT_NO_FATAL_FAILURE(openWindow(title, width, height));
    core.window = window;
    core.rdram = rdram.data();
    core.miInterrupt = &interrupts;
    // The record gets the addresses of the fixture's own words, so a value written to `vi` later
    // is there at the next read without wiring it again.
    for (std::uint32_t i = 0; i < 14; i++) core.viRegisters[i] = &vi[i];
}

void WindowedApplicationFixture::startApplication(const std::function<void(Lantern::Application&)>& configure,
                                                  const Lantern::ApplicationOptions& options) {
    application = std::make_unique<Lantern::Application>(core, options);
    // An empty `configure` tests false and is skipped. The call stands between construction and
    // setup, so that set-up already sees the fields it changes.
    if (configure) configure(*application);
    testing::internal::CaptureStdout();
    const std::uint32_t result = application->setup(0);
    testing::internal::GetCapturedStdout();
    // Checked after the capture has ended, because a failed assertion returns at once and would
    // leave stdout captured.
    ASSERT_EQ(result, Lantern::SetupResult::Success);
}

void WindowedApplicationFixture::startAtRate(std::uint32_t targetRate) {
    Lantern::ApplicationOptions options;
    options.configurationFileEnabled = false;
    ASSERT_NO_FATAL_FAILURE(startApplication(
        [&](Lantern::Application& app) {
            Lantern::UserConfiguration& configuration = app.userConfiguration();
            configuration.resolution = Lantern::Resolution::Original;
            configuration.aspectRatio = Lantern::AspectRatio::Original;
            configuration.filtering = Lantern::Filtering::Nearest;  // antialiasing stays off by default
            configuration.idleWorkActive = false;
            // A target of 0 picks Original, while 30 picks Manual with a target of 30.
            configuration.refreshRate = targetRate != 0 ? Lantern::RefreshRate::Manual : Lantern::RefreshRate::Original;
            configuration.refreshRateTarget = std::int32_t(targetRate);
        },
        options));
    // Comes after startApplication because the queues and shared state it changes are reached
    // through the application.
    holdTargetRate();
}

void WindowedApplicationFixture::holdTargetRate() {
    inside().workloadQueue->microsecondClock = [] { return std::int64_t(0); };
    std::lock_guard lock(inside().frameSharedState->configurationMutex);
    inside().frameSharedState->displayRefreshRate = 0;
}

void WindowedApplicationFixture::installInterpreter(std::uint32_t text, std::uint32_t data) {
    const FabricatedMicrocode microcode =
        fabricateMicrocode(rdram.data(), text, data, descriptorNamed("F3DEX2.fifo 2.08"));
    Lantern::RenderState& state = *inside().renderState;
    inside().interpreter = std::make_unique<Lantern::Interpreter>(microcode.textRows, microcode.dataRows);
    inside().interpreter->setStatePointer(&state);
    // A copy of the services in use, with the interpreter alone replaced, so the repeated setup
    // keeps the other services as they were.
    Lantern::RenderStateSetup services = state.services();
    services.interpreter = inside().interpreter.get();
    state.setup(services);
    // Loaded once the state and the interpreter know each other. The assertion after it stops the
    // test when no GBI was chosen for the fabricated microcode.
    inside().interpreter->loadUCode(text, data, true);
    ASSERT_NE(inside().interpreter->currentGBI, nullptr);
}

void WindowedApplicationFixture::endApplication() {
    // Lets a test end the application itself: the reset below leaves null, so the call from
    // TearDown then does nothing.
    if (application == nullptr) return;
    application->end();
    application.reset();
}

void WindowedApplicationFixture::TearDown() {
    // The application draws into the window, so it goes before the base class destroys it.
    // Validation messages raised while it ends are still counted by the base's check.
    endApplication();
    WindowFixture::TearDown();
}

void WindowedApplicationFixture::showImage(std::uint32_t image, std::uint32_t pixelType, bool gamma) {
    // For a 16-bit image at 0x100000 the origin becomes 0x100000 + 320 * 2 = 0x100280, for a
    // 32-bit one 0x100500. All fourteen words are replaced in place, so an earlier call's gamma
    // bit is gone and the core's pointers stay valid.
    vi = viRegisterWords(viShowingImage(image, pixelType));
    // Word 0 is the status: pixel type 2 becomes 0xA, type 3 becomes 0xB.
    if (gamma) vi[0] |= 8;
}

bool WindowedApplicationFixture::waitForPresentedFrames(std::uint64_t count) {
    // The queue is asked for count - 1, so 3 frames wait for number 2. Zero is answered first, as
    // the unsigned subtraction would wrap to the largest value.
    return count == 0 || inside().presentQueue->waitForPresentedFrames(count - 1, std::chrono::seconds(60));
}

}  // namespace test_support
