// The update agent's main flow. The hand-off is checked before anything is waited for or
// locked: six arguments, safe folders, a request file of the expected name directly in the
// player-data folder. The agent then waits for its launcher to end, takes the session lock for
// its whole run and refuses to work beside any other program of the product. The request is
// deleted as soon as it is read, before the player is asked anything, so a declined or failed
// run never repeats by itself.
#include "tools/agent/agent_main.h"

#include <cstdio>
#include <exception>
#include <stdexcept>
#include <system_error>

#include "platform/child_process.h"
#include "platform/message_box.h"
#include "platform/path_text.h"
#include "tools/agent/agent_files.h"
#include "tools/agent/installer_cache.h"
#include "tools/agent/program_runs.h"
#include "tools/agent/release_candidates.h"
#include "tools/agent/rollback.h"
#include "tools/agent/shortcut_activation.h"
#include "tools/agent/verified_install.h"
#include "tools/shared/folder_safety.h"
#include "tools/shared/https_get.h"
#include "tools/shared/product_processes.h"
#include "tools/shared/release_rules.h"

namespace velkor::agent {

namespace {

// Every sentence given here can reach the player: agent_main catches the exception and shows its
// text in a message box.
[[noreturn]] void fail(const char* sentence) { throw std::runtime_error(sentence); }

constexpr std::uintmax_t kRequestCap = 4096;
constexpr tools::SessionLockSentences kAgentLockSentences{
    "Velkor is still running. Close it before installing",
    "Player data is in use. Close the other Velkor session first"};

// The launcher's process id as the standard library's stoul reads it, within 32 bits.
std::uint32_t process_id_argument(const std::string& text) {
    unsigned long value = 0;
    try {
        value = std::stoul(text);
    } catch (const std::invalid_argument&) {
        fail("invalid stoul argument");
    } catch (const std::out_of_range&) {
        fail("stoul argument out of range");
    }
    // Where unsigned long has 64 bits, stoul accepts 4294967296 and this line refuses it; where it
    // has 32 bits, stoul has already thrown out_of_range. Both ways end in the same sentence.
    if (value > 0xFFFFFFFFul) fail("stoul argument out of range");
    return static_cast<std::uint32_t>(value);
}

// What the six arguments become. The launcher's id stays 0 until check_hand_off has parsed the
// last argument.
struct HandOff {
    AgentContext context;
    std::filesystem::path request;
    std::uint32_t launcher = 0;
};

HandOff check_hand_off(std::span<const std::string> arguments) {
    if (arguments.size() != 6) fail("Start updates from Velkor's Updates tab");
    // The order is fixed by the launcher's command line: application folder, data folder, version,
    // edition, request file, process id. The first four fill AgentContext in the order of its
    // fields, so reordering that struct would silently mix them up.
    HandOff hand_off{{arguments[0], arguments[1], arguments[2], arguments[3]}, arguments[4], 0};
    platform::utf8_to_utf16(hand_off.context.version);
    platform::utf8_to_utf16(hand_off.context.edition);
    hand_off.launcher = process_id_argument(arguments[5]);
    check_agent_path(hand_off.context.application_folder);
    check_agent_path(hand_off.context.data_folder);
    check_agent_path(hand_off.request);
    // consume_request later deletes this file, so the check limits the deletion to a file directly
    // in the data folder whose name has the prefix: "update-request-7" passes, "settings.json"
    // does not. Both folders go through comparable_folder so that they are compared in one form.
    if (tools::comparable_folder(hand_off.request.parent_path()) !=
            tools::comparable_folder(hand_off.context.data_folder) ||
        !hand_off.request.filename().string().starts_with("update-request-")) {
        fail("Invalid update request");
    }
    return hand_off;
}

nlohmann::json consume_request(const std::filesystem::path& request) {
    std::vector<std::uint8_t> bytes = read_update_file(request, kRequestCap);
    nlohmann::json parsed = nlohmann::json::parse(bytes.begin(), bytes.end());
    std::error_code error;
    std::filesystem::remove(request, error);
    // A request that cannot be deleted stops the run here, because it could otherwise be carried
    // out again. One that has already vanished is no error: remove then returns false and leaves
    // the error code clear.
    if (error) throw std::filesystem::filesystem_error("remove", request, error);
    return parsed;
}

std::string install_question(const AgentContext& context, const std::string& tag) {
    return "Install Velkor Zenvar " + context.edition + " " + tag +
           "?\n\nThe previous application is retained. Your ROM and player data stay in place. Velkor will not "
           "restart automatically.";
}

// The finished application's folder, or empty when the player declined.
std::filesystem::path carry_out(const HandOff& hand_off, const nlohmann::json& request,
                                const tools::ReleaseSource& source) {
    // A request without an action counts as an install. Any other word than the two known ones is
    // refused before the player is asked.
    const std::string action = request.value("action", std::string("install"));
    if (action != "install" && action != "rollback") fail("Unsupported update action");
    if (action == "rollback") {
        if (!platform::confirm("Velkor Zenvar rollback",
                               "Restore the previous verified application? Your saves and preferences stay in place. "
                               "The game will not restart automatically.")) {
            // The empty path tells agent_main that the player declined, so it shows no completion
            // message and still returns 0.
            return {};
        }
        return rollback_release(hand_off.context, activate_desktop_shortcut);
    }
    const std::string tag = request.at("tag").get<std::string>();
    // The parsed version is not kept; a failure thrown here comes before the tag appears in the
    // question to the player.
    tools::parse_release_version(tag);
    if (!platform::confirm("Velkor Zenvar update", install_question(hand_off.context, tag))) return {};
    // Nothing is fetched until the player has agreed, so a declined update makes no network
    // request.
    std::vector<std::uint8_t> list_bytes =
        tools::https_get(tools::release_list_url(source), tools::kReleaseListCap, source);
    const nlohmann::json list = nlohmann::json::parse(list_bytes.begin(), list_bytes.end());
    // The request supplies only the tag. The release itself is picked from the list just fetched,
    // by edition, running version and tag, so the request cannot name a download of its own.
    const ReleaseCandidate candidate =
        select_release(parse_release_list(list, hand_off.context.edition, source), hand_off.context.version, tag);
    const std::filesystem::path setup = fetch_setup_program(candidate, hand_off.context.data_folder, source);
    return install_verified_release(hand_off.context, candidate, setup, run_installer, activate_desktop_shortcut);
}

}  // namespace

tools::SessionLock acquire_agent_lock(const std::filesystem::path& data_folder) {
    tools::SessionLock lock = tools::acquire_session_lock(data_folder, kAgentLockSentences);
    // Asked only once the lock is held. An empty answer means that the processes could not be
    // checked, and it is refused just like a found program.
    std::optional<bool> other = tools::other_product_process_running();
    if (!other || *other) {
        // The lock must be released here: the caller has not received it yet, so the handler in
        // agent_main would find its own lock empty and release nothing.
        tools::release_session_lock(lock);
        fail(other ? "Another Velkor game, launcher or installer is running. Installation refused"
                   : "Cannot check running games");
    }
    return lock;
}

// The lock and the finished folder are declared outside the try block, so that the failure path
// can release the lock and the success path can still use both. Callers must set settings.source,
// which is null by default and is dereferenced below.
int agent_main(std::span<const std::string> arguments, const AgentSettings& settings) {
    std::optional<tools::SessionLock> lock;
    std::filesystem::path finished;
    try {
        const HandOff hand_off = check_hand_off(arguments);
        // Only a timeout cancels the run; any other result of the wait lets it go on. A run
        // stopped here or by the lock has not read the request, so that file stays where it is.
        if (platform::wait_for_process_end(hand_off.launcher, settings.launcher_wait) ==
            platform::ProcessEndWait::timed_out) {
            fail("The launcher is still running; installation cancelled");
        }
        lock = acquire_agent_lock(hand_off.context.data_folder);
        finished = carry_out(hand_off, consume_request(hand_off.request), *settings.source);
    } catch (const std::exception& error) {
        // The lock is given up before the message appears, so the player data is not held while
        // the message is on screen. It is empty when the failure came before the lock was taken.
        if (lock) tools::release_session_lock(*lock);
        // Also for whoever reads the launcher's output when no one is at the screen.
        std::fprintf(stderr, "%s\n", error.what());
        platform::show_message("Velkor Zenvar update \u2014 action required", error.what(),
                               platform::MessageIcon::error);
        return 1;
    }
    if (!finished.empty()) {
        platform::show_message("Velkor Zenvar complete",
                               "Application verified. Player data preserved.\n\nApplication folder:\n" +
                                   finished.string() +
                                   "\n\nUse the Velkor shortcut to play. The other application folder is retained.",
                               platform::MessageIcon::information);
    }
    // After a success the lock is held until the completion message has returned.
    if (lock) tools::release_session_lock(*lock);
    return 0;
}

}  // namespace velkor::agent
