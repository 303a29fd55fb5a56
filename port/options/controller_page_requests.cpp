// The host event loop's share of the controllers page, on the main thread: it applies a saved
// configuration through the input system, turns a submission request into a review package file
// and an opened issue form, and publishes what the page shows. The page never touches the input
// system or the desktop itself; it only reads and writes the exchange record.
#include "port/options/controller_page_requests.h"

#include <SDL2/SDL.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <stdexcept>

#include "port/input/input_system.h"
#include "port/options/controller_exchange.h"
#include "port/options/controller_submission.h"

namespace velkor::options {

namespace {

void serve_save_request(ControllerExchange& exchange, input::System& system) {
    if (!exchange.save_pending) return;
    std::string error;
    if (system.apply_configuration(exchange.pending_configuration, error)) {
        ++exchange.saves;
        ++exchange.applied_revision;
        std::puts("PORT_CONTROLLER_CONFIG_SAVED");
        std::fflush(stdout);
    }
    exchange.save_error = error;
    exchange.pending_configuration.profiles.clear();
    exchange.save_pending = false;
    exchange.saving = false;
}

// The package file, then the form; the message names where the package was kept.
std::string submit(const ReviewSubject& subject) {
    const std::string text =
        build_review_package(subject).dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
    const char* options = std::getenv("VELKOR_OPTIONS_CONFIG");
    if (options == nullptr) throw std::runtime_error("Options folder is required for controller submissions.");
    const std::filesystem::path saved =
        save_review_package(std::filesystem::path(options).parent_path() / "controller-submissions", text);
    std::string address = submission_form_address(subject, text);
    if (address.size() >= kSubmissionAddressLimit) {
        if (SDL_SetClipboardText(text.c_str()) != 0) throw std::runtime_error("Cannot copy review package.");
        address = submission_form_address(subject, kPastePackageRequest);
    }
    if (SDL_OpenURL(address.c_str()) != 0) {
        throw std::runtime_error("Could not open GitHub. Your review package is saved at " + saved.string());
    }
    return "Review form opened. Complete submission on GitHub. A local copy is saved at " + saved.string();
}

void serve_submission(ControllerExchange& exchange) {
    if (!exchange.submission_pending) return;
    try {
        exchange.submission_message = submit(exchange.pending_submission);
    } catch (const std::exception& failure) {
        exchange.submission_message = failure.what();
    }
    exchange.pending_submission = {};
    exchange.submission_pending = false;
}

void publish_snapshot(ControllerExchange& exchange, const input::System& system) {
    exchange.configuration = system.configuration();
    exchange.devices = system.manager().snapshot();
    exchange.discovered = true;
    for (int port = 0; port < static_cast<int>(exchange.ports.size()); ++port) {
        input::PortState& state = exchange.ports[static_cast<std::size_t>(port)];
        state = {};
        system.manager().port_state(port, state);
    }
}

}  // namespace

ControllerExchange& controller_exchange() {
    static ControllerExchange exchange;
    return exchange;
}

void serve_controller_page_requests() {
    input::System* system = input::current_system();
    if (system == nullptr) return;
    ControllerExchange& exchange = controller_exchange();
    std::lock_guard lock(exchange.mutex);
    serve_save_request(exchange, *system);
    serve_submission(exchange);
    publish_snapshot(exchange, *system);
}

}  // namespace velkor::options
