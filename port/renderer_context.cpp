// The renderer behind the runtime's "Gfx Thread": one renderer application drawing into the
// program's window, fed with the emulated machine's memories and registers. Graphics tasks come
// from the game, so they are checked before the renderer walks them; the settings of the options
// become the renderer's user configuration; and the first texture decode and the ubershader
// pipelines are made before the first frame so that the first frames do not stall on them. A
// task the renderer cannot run (outside RDRAM, or for a microcode it does not support) is not
// the verified game's: the program's refusal hook ends the run (as a failed boot check). What
// the program adds to a renderer (its options overlay) comes through a hook too, so that the
// context needs neither the boot checks nor the overlay.
#include "port/renderer_context.h"

#include <SDL2/SDL.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

#include "lantern/src/app/application.h"
#include "lantern/src/gpu/queues/vi_renderer.h"
#include "platform/monotonic_clock.h"
#include "port/renderer_settings.h"
#include "runtime/hardware/graphics_threads.h"
#include "runtime/os/lockstep_clock.h"
#include "runtime/start/stored_rom.h"

namespace velkor {

std::atomic<bool> fill_screen_enabled{true};
std::atomic<bool> lantern_fullscreen_active{false};

namespace {

namespace renderer = guestos::renderer;

constexpr std::uint32_t kPhysicalMask = 0x1FFFFFFF;

thread_local std::uint32_t* renderer_interrupt_reg = nullptr;

std::atomic<std::uint64_t> graphics_task_count{0};
std::span<const AcceptedMicrocode> accepted_microcode;
RendererProgramHooks program_hooks;

[[noreturn]] void refuse_task(std::string_view refusal) {
    const std::string sentence(refusal);
    if (program_hooks.refuse_task != nullptr) program_hooks.refuse_task(sentence);
    std::fflush(stdout);
    std::fprintf(stderr, "%s\n", sentence.c_str());
    std::abort();
}

const Lantern::GBIDescriptor* descriptor_named(std::string_view label) {
    for (const Lantern::GBIDescriptor& descriptor : Lantern::gbiDescriptors()) {
        if (label == descriptor.label) return &descriptor;
    }
    return nullptr;
}

void accept_microcode(Lantern::Application& app) {
    for (const AcceptedMicrocode& row : accepted_microcode) {
        const Lantern::GBIDescriptor* descriptor = descriptor_named(row.label);
        if (descriptor == nullptr) continue;
        app.acceptMicrocode({row.text_size, row.text_hash, {descriptor}}, {row.data_size, row.data_hash, {descriptor}});
    }
}

void check_interrupts() { clear_renderer_interrupt(); }

// An absolute path that names an existing entry; a status error other than "not found" is the
// file system's own error.
bool existing_absolute_path(const char* text, bool directory_only) {
    if (!is_absolute_path(text)) return false;
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(text, error);
    if (error && error != std::errc::no_such_file_or_directory) {
        throw std::filesystem::filesystem_error("exists", text, error);
    }
    if (directory_only) return std::filesystem::is_directory(status);
    return std::filesystem::exists(status);
}

class VelkorRenderer final : public renderer::RendererContext {
public:
    VelkorRenderer(std::uint8_t* rdram, const runtime::WindowHandle& window, bool developer_mode) : rdram_(rdram) {
        rom_header_ = renderer_rom_header(runtime::get_rom());
        Lantern::CoreInterface core;
        core.window = static_cast<SDL_Window*>(window.window);
        core.romHeader = rom_header_.data();
        core.rdram = rdram_;
        core.dmem = dmem_.data();
        core.imem = imem_.data();
        core.miInterrupt = &mi_intr_reg_;
        for (std::size_t i = 0; i < dpc_regs_.size(); ++i) core.dpcRegisters[i] = &dpc_regs_[i];
        // The renderer only reads the presented registers; the runtime keeps them in one place.
        const guestos::ViRegisters& vi = guestos::get_presented_vi_state();
        for (std::size_t i = 0; i < vi.size(); ++i) core.viRegisters[i] = const_cast<std::uint32_t*>(&vi[i]);
        core.checkInterrupts = check_interrupts;
        renderer_interrupt_reg = &mi_intr_reg_;
        Lantern::setFillScreenFlags(&fill_screen_enabled, &lantern_fullscreen_active);

        Lantern::ApplicationOptions options;
        options.applicationId = "lantern";
        options.dataFolderInLocalAppData = false;
        options.configurationFileEnabled = false;
        app_ = std::make_unique<Lantern::Application>(core, options);
        app_->userConfiguration().graphicsAPI = Lantern::GraphicsAPI::Vulkan;
        app_->userConfiguration().developerMode = developer_mode;
        app_->emulatorConfiguration().renderToRAM = 1;

        setup_result_ = static_cast<int>(app_->setup(window.thread_id));
        ready_ = setup_result_ == renderer::kSetupSuccess;
        if (!ready_) return;
        if (program_hooks.prepare_renderer != nullptr) program_hooks.prepare_renderer(*app_);
        accept_microcode(*app_);
        enable_texture_capture();
        load_texture_pack();
        warm_up();
    }

    ~VelkorRenderer() override { shut_down(); }

    bool is_ready() override { return ready_; }
    int setup_result() override { return setup_result_; }
    renderer::GraphicsApi graphics_api() override { return renderer::GraphicsApi::Vulkan; }

    bool apply_config(const renderer::GraphicsConfig&, const renderer::GraphicsConfig& config) override {
        if (!ready_) return false;
        Lantern::UserConfiguration user = app_->userConfiguration();
        bool fill_screen_active = false;
        if (!apply_graphics_config(config, fill_screen_enabled.load(), user, fill_screen_active)) return false;
        app_->applyUserConfiguration(user);
        const bool fullscreen = config.wm_option == 1;
        app_->setFullScreen(fullscreen);
        lantern_fullscreen_active.store(fullscreen);
        std::printf("PORT_LANTERN_CONFIG: resolutionMultiplier=%.1f windowScale=%d fullscreen=%d fillScreen=%d\n",
                    user.resolutionMultiplier, user.resolution == Lantern::Resolution::WindowIntegerScale ? 1 : 0,
                    fullscreen ? 1 : 0, fill_screen_active ? 1 : 0);
        std::fflush(stdout);
        return true;
    }

    void enable_early_present() override {
        if (!ready_) return;
        app_->setPresentEarly();
    }

    void submit_display_list(const guestos::OSTask& task) override {
        const std::string_view refusal = task_refusal(task);
        if (!refusal.empty()) refuse_task(refusal);

        const std::uint64_t number = ++graphics_task_count;
        const bool traced = number <= 2;
        const auto start = std::chrono::steady_clock::now();
        if (traced) print_phase(number, "start");
        app_->processDisplayLists(rdram_, task.data_ptr & kPhysicalMask, 0, true);
        if (traced) print_phase(number, "end");
        const double milliseconds =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        if (number % 60 == 0 || milliseconds > 80.0) {
            std::printf("NATIVE_GFX_TASK: count=%llu submit_ms=%.3f\n", static_cast<unsigned long long>(number),
                        milliseconds);
            std::fflush(stdout);
        }
    }

    // The VI registers the application reads are the presented ones (see the constructor).
    void submit_placeholder_frame(std::uint32_t origin) override {
        if (ready_) app_->submitPlaceholderFrame(origin & kPhysicalMask);
    }

    // A lockstep run's window shows each retrace's frame once the retrace's work is done.
    void update_screen() override {
        if (!ready_) return;
        app_->updateScreen();
        if (guestos::lockstep_clock() != nullptr) app_->waitForPresented();
    }

    void shut_down() override {
        if (app_ != nullptr) {
            std::printf("NATIVE_LANTERN_SHUTDOWN_BEGIN\n");
            std::fflush(stdout);
            app_->end();
            app_.reset();
            std::printf("NATIVE_LANTERN_SHUTDOWN_END\n");
            std::fflush(stdout);
        }
        ready_ = false;
        renderer_interrupt_reg = nullptr;
    }

    int display_refresh_rate() override { return app_ != nullptr ? app_->refreshRate() : 0; }

    float resolution_scale() override { return app_ != nullptr ? static_cast<float>(app_->resolutionScale()) : 1.0f; }

private:
    // Empty when the task can run; its microcode is loaded by then.
    std::string_view task_refusal(const guestos::OSTask& task) {
        if (!ready_) return "Invalid graphics task";
        const std::string_view refusal = graphics_task_refusal(task);
        if (!refusal.empty()) return refusal;
        if (!app_->loadMicrocode(task.ucode & kPhysicalMask, task.ucode_data & kPhysicalMask)) {
            return "Unsupported graphics microcode";
        }
        return {};
    }

    static void print_phase(std::uint64_t number, const char* phase) {
        std::printf("NATIVE_PHASE: task_%llu_%s ns=%lld\n", static_cast<unsigned long long>(number), phase,
                    static_cast<long long>(platform::monotonic_nanoseconds()));
        std::fflush(stdout);
    }

    void enable_texture_capture() {
        const char* folder = std::getenv("VELKOR_REMASTER_CAPTURE");
        if (folder == nullptr) return;
        if (!existing_absolute_path(folder, true)) {
            throw std::runtime_error("Remaster capture requires an existing absolute directory");
        }
        app_->setTextureDumpFolder(folder);
        std::printf("REMASTER_CAPTURE_ENABLED: original Lantern texture dumps\n");
        std::fflush(stdout);
    }

    void load_texture_pack() {
        const char* pack = std::getenv("VELKOR_REMASTER_TEXTURE_PACK");
        if (pack == nullptr) return;
        if (!existing_absolute_path(pack, false)) {
            throw std::runtime_error("Remaster pack requires an existing absolute path");
        }
        if (!app_->loadPack(pack)) throw std::runtime_error("Remaster texture pack could not be loaded");
        std::printf("REMASTER_TEXTURE_PACK_LOADED\n");
        std::fflush(stdout);
    }

    // The first texture decode and the ubershader pipelines, before the first frame.
    void warm_up() {
        const auto start = std::chrono::steady_clock::now();
        app_->warmUp();
        const double milliseconds =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        std::printf("NATIVE_GRAPHICS_WARMUP: texture decode and uber pipeline ready in %.3f ms\n", milliseconds);
        std::fflush(stdout);
    }

    int setup_result_ = 3;
    std::uint8_t* rdram_ = nullptr;
    std::array<std::uint8_t, 64> rom_header_{};
    std::array<std::uint8_t, 4096> dmem_{};
    std::array<std::uint8_t, 4096> imem_{};
    std::uint32_t mi_intr_reg_ = 0;
    std::array<std::uint32_t, 8> dpc_regs_{};
    std::unique_ptr<Lantern::Application> app_;
    bool ready_ = false;
};

}  // namespace

std::uint32_t* clear_renderer_interrupt() {
    if (renderer_interrupt_reg != nullptr) *renderer_interrupt_reg = 0;
    return renderer_interrupt_reg;
}

void set_accepted_microcode(std::span<const AcceptedMicrocode> rows) { accepted_microcode = rows; }

void set_renderer_program_hooks(const RendererProgramHooks& hooks) { program_hooks = hooks; }

std::unique_ptr<renderer::RendererContext> create_render_context(std::uint8_t* rdram,
                                                                 const runtime::WindowHandle& window,
                                                                 bool developer_mode) {
    try {
        return std::make_unique<VelkorRenderer>(rdram, window, developer_mode);
    } catch (...) {
        renderer_interrupt_reg = nullptr;
        throw;
    }
}

}  // namespace velkor
