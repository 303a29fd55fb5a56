// The Updates and Support pages. The service does its network and file work on its own worker;
// the page only reads its status snapshot and starts its operations, so a frame never waits on
// the network. Ending the game for an install or rollback goes through the same quit event as
// closing the window, so the host loop ends the run the normal way.
//
// Links and the clipboard are the desktop's: they run on the main thread (see
// main_thread_tasks.h), and their outcome reaches the page's status line a frame later.
#include "port/options/update_pages.h"

#include <SDL2/SDL.h>
#include <imgui.h>

#include <cfloat>
#include <exception>
#include <mutex>
#include <stdexcept>

#include "port/options/main_thread_tasks.h"
#include "port/options/percent_encoding.h"
#include "port/options/settings_actions.h"
#include "port/options/staging_file.h"

namespace velkor::options {

namespace {

UpdateServiceFactory g_factory;
// Guards g_support_status, which tasks on the main thread write while the page being drawn reads
// it.
std::mutex g_support_mutex;
std::string g_support_status;

void set_support_status(std::string text) {
    std::lock_guard lock(g_support_mutex);
    g_support_status = std::move(text);
}

// Ends the game the way closing its window does.
void push_quit(const char* failure) {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    // SDL_PushEvent returns 1 only when the event was queued; 0 means an event filter dropped it
    // and a negative value an error. Both count as failure here, since the game would not end.
    if (SDL_PushEvent(&quit) != 1) throw std::runtime_error(failure);
}

// The request goes first, so one that throws leaves the game running and its reason is returned.
// If only the quit event fails, the request has already been made, which is why `failure` tells
// the player to close the game by hand.
template <typename Request>
std::string request_and_quit(Request request, const char* failure) {
    try {
        request();
        push_quit(failure);
    } catch (const std::exception& error) {
        return error.what();
    }
    return {};
}

void open_url_on_main_thread(std::string url, std::string success, std::string failure) {
    // The task owns its three strings, because it may run after the caller's frame has returned.
    // An empty `success` clears the status line.
    post_to_main_thread([url = std::move(url), success = std::move(success), failure = std::move(failure)] {
        set_support_status(SDL_OpenURL(url.c_str()) == 0 ? success : failure);
    });
}

void copy_on_main_thread(std::string text, std::string success, std::string failure) {
    post_to_main_thread([text = std::move(text), success = std::move(success), failure = std::move(failure)] {
        // SDL_SetClipboardText returns 0 on success, as SDL_OpenURL does, so both tasks test for
        // zero.
        set_support_status(SDL_SetClipboardText(text.c_str()) == 0 ? success : failure);
    });
}

// ImGui finds a popup by its name, so the button that opens it and draw_confirmation must use the
// same text; hence one constant for both. The name is also the popup's title.
constexpr const char* kInstallPopup = "Install Velkor update?";
constexpr const char* kRollbackPopup = "Restore previous Velkor version?";

// Called in every frame, whether or not the popup is open. `action` runs inside the call, in the
// frame of the click, and its result replaces the status line: a failure's reason, or empty text
// on success.
void draw_confirmation(const char* popup, const char* text, const char* confirm, const char* cancel,
                       const std::function<std::string()>& action,
                       const std::function<void(std::string)>& set_status_text) {
    // EndPopup may be called only when this returned true, so a closed popup must leave here.
    if (!ImGui::BeginPopupModal(popup, nullptr, ImGuiWindowFlags_AlwaysAutoResize)) return;
    ImGui::TextUnformatted(text);
    if (ImGui::Button(confirm)) {
        set_status_text(action());
        // The popup closes whether or not the action succeeded; a failure is read on the status
        // line.
        ImGui::CloseCurrentPopup();
    }
    ImGui::SameLine();
    if (ImGui::Button(cancel)) ImGui::CloseCurrentPopup();
    ImGui::EndPopup();
}

void draw_service_actions(updates::Service& service, const updates::Status& status) {
    // While an operation runs, no second one can be started from here. The disabled part ends
    // before the progress bar, so that Cancel stays clickable.
    ImGui::BeginDisabled(status.busy);
    if (ImGui::Button("Check for updates")) service.check("");
    const updates::RollbackAvailability& rollback = service.load_rollback_availability();
    // There are three outcomes: a reason why rollback is impossible, a button when a previous
    // version is known, or nothing when both texts are empty.
    if (!rollback.unavailable_reason.empty()) {
        ImGui::Text("Rollback unavailable: %s", rollback.unavailable_reason.c_str());
    } else if (!rollback.previous_version.empty()) {
        if (ImGui::Button("Roll back to previous version")) ImGui::OpenPopup(kRollbackPopup);
    }
    ImGui::EndDisabled();
    // The message is passed as an argument and not as the format, so a percent sign in it is
    // printed as it stands.
    ImGui::TextWrapped("%s", status.message.c_str());
    if (status.busy) {
        // A size of zero gives no fraction to show and would be divided by. With 30 of 120 bytes
        // received the bar stands at 0.25.
        if (status.selected_release.size > 0) {
            const float done =
                static_cast<float>(status.bytes_received) / static_cast<float>(status.selected_release.size);
            // A width of -FLT_MIN makes the bar reach the right edge of the window; a height of 0
            // takes ImGui's default.
            ImGui::ProgressBar(done, ImVec2(-FLT_MIN, 0.0f));
        }
        if (ImGui::Button("Cancel")) service.cancel();
    }
}

void draw_selected_release(updates::Service& service, const updates::Status& status) {
    const updates::Release& release = status.selected_release;
    // An empty tag means that no release is selected, so nothing of this part is drawn.
    if (release.tag.empty()) return;
    ImGui::Text("Available version: %s", release.tag.c_str());
    ImGui::TextUnformatted("Release notes:");
    ImGui::BeginChild("Release notes", ImVec2(0.0f, 140.0f), true);
    ImGui::TextWrapped("%s", release.notes.c_str());
    // EndChild is due whatever BeginChild returned. It also has to come before the install button:
    // a popup's identity depends on the window that opens it, and draw_confirmation looks for it
    // in the page's window, not in this child.
    ImGui::EndChild();
    ImGui::BeginDisabled(status.busy);
    // One place holds two buttons in turn: download until the file is verified, then install. So
    // an install cannot be asked for here before verification.
    if (status.download_verified) {
        if (ImGui::Button("Close game and install...")) ImGui::OpenPopup(kInstallPopup);
    } else if (ImGui::Button("Download update")) {
        service.download_selected();
    }
    ImGui::EndDisabled();
}

}  // namespace

void set_update_service_factory(UpdateServiceFactory factory) { g_factory = std::move(factory); }

std::unique_ptr<updates::Service> make_update_service() { return g_factory ? g_factory() : nullptr; }

// A space becomes %20 and not '+', which a mail program would show as a plus sign. The kept marks
// leave a version such as 1.2-beta readable.
std::string encode_mail_subject(std::string_view text) { return percent_encode_keeping(text, "-."); }

std::string compose_support_mail(const std::string& installed_version, const std::string& edition) {
    // Only the subject is encoded. An '&' inside the edition or version becomes %26, so it cannot
    // end the subject and begin another field of the address.
    return std::string("mailto:") + kSupportAddress +
           "?subject=" + encode_mail_subject("Velkor Zenvar " + edition + " Native " + installed_version + " support");
}

// The option is changed before the save, because save_options writes what `options` holds, and is
// put back if the save fails. The box then shows the old choice again in the next frame.
std::string set_update_auto_check(Options& options, updates::Service* service, bool on) {
    const bool before = options.updateAutoCheck;
    options.updateAutoCheck = on;
    // Without an options file the choice stays in effect for this run, and the player is told that
    // it will not last.
    std::string told = options.path.empty() ? kOptionsNotSaved : std::string();
    try {
        save_options(options);
    } catch (const SaveNotConfirmed& error) {
        told = error.what();  // the file holds the new choice: it stays
    } catch (const std::exception& error) {
        options.updateAutoCheck = before;
        return error.what();
    }
    // Reached unless the save failed outright, so turning the option on checks at once even when
    // there is no options file. Turning it off starts nothing.
    if (on && service != nullptr) service->check("");
    return told;
}

std::string confirm_install(updates::Service& service) {
    return request_and_quit([&] { service.request_install(); }, "Close the game normally to finish the queued update");
}

std::string confirm_rollback(updates::Service& service) {
    return request_and_quit([&] { service.request_rollback(); }, "Close the game normally to finish rollback");
}

void open_support_invite() {
    // The empty success text wipes an earlier message, such as a failure from the last try.
    open_url_on_main_thread(kSupportInvite, "", "Could not open your browser. Copy the invite below.");
}

void copy_support_invite() { copy_on_main_thread(kSupportInvite, "Invite copied.", "Could not access the clipboard."); }

void open_support_mail(const std::string& installed_version, const std::string& edition) {
    // A zero from SDL_OpenURL does not prove that a mail program showed the draft, so even the
    // success text names another way.
    open_url_on_main_thread(compose_support_mail(installed_version, edition),
                            "Review the draft in your mail application. If no draft appeared, use Copy email address.",
                            "Could not open your mail application. Use Copy email address.");
}

void copy_support_address() {
    copy_on_main_thread(kSupportAddress, "Email address copied.",
                        "Could not access the clipboard. The address is shown below.");
}

// Returns a copy, so the mutex is free again before the text is drawn.
std::string support_status_text() {
    std::lock_guard lock(g_support_mutex);
    return g_support_status;
}

void draw_updates_page(Options& options, updates::Service* service,
                       const std::function<void(std::string)>& set_status_text) {
    if (service == nullptr) {
        ImGui::TextWrapped("Updates are not available in this build.");
        return;
    }
    // One snapshot serves the whole page, so its buttons, message and progress agree within a
    // frame. What a click starts shows when a later frame takes a new snapshot.
    const updates::Status status = service->status();
    ImGui::Text("Installed version: %s", service->release_version().c_str());
    ImGui::Text("Edition: %s Native | Windows x64 | Experimental", service->edition().c_str());
    ImGui::Text("Releases are published at %s.", kReleaseRepository);
    // The checkbox works on a copy, because set_update_auto_check must still find the old choice
    // in `options` to be able to restore it.
    bool auto_check = options.updateAutoCheck;
    if (ImGui::Checkbox("Check for updates when Velkor starts", &auto_check)) {
        set_status_text(set_update_auto_check(options, service, auto_check));
    }
    ImGui::TextWrapped(
        "Optional checks only notify you. Downloads, installation and restarting always remain your choice.");
    draw_service_actions(*service, status);
    draw_selected_release(*service, status);
    // Both confirmations are drawn on each pass after the buttons that open them, outside any
    // condition on `status`: an open popup has to be submitted in every frame or ImGui closes it.
    draw_confirmation(
        kInstallPopup,
        "Close Velkor and install the selected version? Your existing installation is retained.\n"
        "Your ROM, saves, Memory Pak and preferences stay in the same player-data folder.\n"
        "The game will not restart automatically.",
        "Close game and continue", "Cancel installation", [service] { return confirm_install(*service); },
        set_status_text);
    draw_confirmation(
        kRollbackPopup,
        "Close Velkor and restore the retained, verified previous application?\n"
        "Your ROM, saves, Memory Pak and preferences stay in place.\n"
        "No internet connection is required. The game will not restart automatically.",
        "Close game and restore", "Cancel rollback", [service] { return confirm_rollback(*service); }, set_status_text);
    ImGui::TextWrapped(
        "Rollback verifies and restores the retained previous application offline. Both application folders are "
        "kept; your player-data folder stays the same.");
}

void draw_support_page(const updates::Service* service) {
    // Support must be reachable without an update service too. The mail's subject then reads
    // "Velkor Zenvar original Native unknown support".
    const std::string version = service != nullptr ? service->release_version() : std::string("unknown");
    const std::string edition = service != nullptr ? service->edition() : std::string("original");
    ImGui::TextUnformatted("Velkor Zenvar Support");
    ImGui::TextWrapped(
        "Support is given by %s. Email opens a draft you can review and send. No files or diagnostics are attached "
        "automatically.",
        kSupportProvider);
    if (ImGui::Button("Discord")) open_support_invite();
    ImGui::SameLine();
    if (ImGui::Button("Copy Discord invite")) copy_support_invite();
    // The invite and the address are also printed, so the player can still read them when neither
    // the browser nor the clipboard can be used.
    ImGui::TextUnformatted(kSupportInvite);
    if (ImGui::Button("Email support")) open_support_mail(version, edition);
    ImGui::SameLine();
    if (ImGui::Button("Copy email address")) copy_support_address();
    ImGui::TextUnformatted(kSupportAddress);
    const std::string status = support_status_text();
    if (!status.empty()) ImGui::TextWrapped("%s", status.c_str());
}

}  // namespace velkor::options
