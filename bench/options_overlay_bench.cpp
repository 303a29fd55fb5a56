// The options overlay's draw hook on the renderer's present thread, with the settings window open
// on the Display page, against a 60 Hz frame's time budget. The hook is timed on the present
// thread by that thread's own processor clock, so the figure is what the overlay adds to each
// presented frame on one core. The reference is the budget itself, reported as a manual time.
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>
#include <time.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "bench/support/frame_budget.h"
#include "bench/support/ratio_report.h"
#include "lantern/src/app/application.h"
#include "lantern/src/gpu/queues/present_queue.h"
#include "port/options/options_overlay.h"
#include "port/options/runtime_requests.h"
#include "runtime/base/guest_memory.h"
#include "tests/support/renderer/application_test_access.h"
#include "tests/support/renderer/vi_image_registers.h"

namespace {

constexpr uint32_t kWidth = 1280;
constexpr uint32_t kHeight = 720;
// Two images shown in turn, as a game's double buffering does, so every screen update presents.
constexpr uint32_t kImages[2] = {0x100000, 0x140000};

std::atomic<int64_t> hookNanoseconds{0};

int64_t threadProcessorNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return int64_t(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// The overlay's hook, timed.
void timedDraw(rhi::RenderCommandList* list, const rhi::RenderFramebuffer* framebuffer) {
    const int64_t start = threadProcessorNanoseconds();
    velkor::options::draw_overlay(list, framebuffer);
    hookNanoseconds.fetch_add(threadProcessorNanoseconds() - start);
}

struct OverlaySide {
    SDL_Window* window = nullptr;
    std::vector<uint8_t> rdram = std::vector<uint8_t>(runtime::kGuestRamSize);
    std::array<uint32_t, 14> vi = {};
    uint32_t interrupts = 0;
    Lantern::CoreInterface core;
    std::unique_ptr<Lantern::Application> application;
    uint32_t frame = 0;

    bool create() {
        window = SDL_CreateWindow("overlay", 0, 0, kWidth, kHeight, SDL_WINDOW_VULKAN | SDL_WINDOW_SHOWN);
        if (window == nullptr) return false;
        for (uint32_t image : kImages) {
            for (uint32_t i = 0; i < 320 * 240; i++) {
                runtime::write_u16(rdram.data(), runtime::kGuestMemoryBase + image + i * 2, 0x7BDF);
            }
        }
        core.window = window;
        core.rdram = rdram.data();
        core.miInterrupt = &interrupts;
        for (uint32_t i = 0; i < 14; i++) core.viRegisters[i] = &vi[i];
        application = std::make_unique<Lantern::Application>(core, Lantern::ApplicationOptions{});
        if (application->setup(0) != 0) return false;
        ::setenv("VELKOR_PORT_IMGUI", "1", 1);
        ::unsetenv("VELKOR_OPTIONS_CONFIG");
        velkor::options::install_overlay(*application);
        Lantern::setPresentationHooks(nullptr, timedDraw, velkor::options::remove_overlay);
        application->refreshPresentationHooks();
        velkor::options::RuntimeRequests& requests = velkor::options::runtime_requests();
        requests.window_size.store(velkor::options::pack_window_size(kWidth, kHeight));
        requests.page_request.store(1);
        requests.overlay_open.store(true);
        for (int i = 0; i < 30; i++) {
            if (!present()) return false;
        }
        return true;
    }

    // One screen update, returning once the present thread has put it on the window.
    bool present() {
        const uint64_t presented = internals(*application).presentQueue->presentedFrames();
        vi = test_support::viRegisterWords(test_support::viShowingImage(kImages[frame++ & 1], 2, 320));
        application->updateScreen();
        return internals(*application).presentQueue->waitForPresentedFrames(presented, std::chrono::seconds(10));
    }

    void destroy() {
        if (application != nullptr) application->end();
        application.reset();
        if (window != nullptr) SDL_DestroyWindow(window);
        window = nullptr;
    }
};

OverlaySide* overlay = nullptr;

void BM_OverlayDrawHookProcessorTime(benchmark::State& state) {
    for (auto _ : state) {
        hookNanoseconds.store(0);
        if (!overlay->present()) {
            state.SkipWithError("a frame was not presented");
            return;
        }
        state.SetIterationTime(double(hookNanoseconds.load()) * 1e-9);
    }
}

BENCHMARK(BM_OverlayDrawHookProcessorTime)->Unit(benchmark::kMicrosecond)->MinTime(1.0)->UseManualTime();

}  // namespace

int main(int argc, char** argv) {
    bench_support::register_frame_budget_60hz(benchmark::kMillisecond);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "No display for the benchmark: %s\n", SDL_GetError());
        return 1;
    }
    OverlaySide side;
    if (!side.create()) {
        std::fprintf(stderr, "The benchmark's renderer or overlay could not be set up.\n");
        side.destroy();
        SDL_Quit();
        return 1;
    }
    overlay = &side;
    bench_support::RatioReport report;
    report.label = "options overlay draw hook, settings open on the Display page, processor time / 60 Hz frame";
    report.ours = "BM_OverlayDrawHookProcessorTime";
    report.reference = bench_support::kFrameBudget60Hz;
    report.figure = bench_support::Figure::real_time;
    report.goal = 0.05;
    const int status = bench_support::run_with_ratios(argc, argv, {report});
    side.destroy();
    SDL_Quit();
    return status;
}
