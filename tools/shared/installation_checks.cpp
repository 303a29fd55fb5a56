// Installation checks. An installation is trusted only file by file against the manifest the
// program was built with: each file is read whole and hashed, nothing is cached between runs,
// and files the manifest does not name are not looked at. Player data are only examined:
// what this release cannot read is reported and kept as it is.
#include "tools/shared/installation_checks.h"

#include <stdexcept>
#include <string_view>
#include <system_error>

#include "tools/shared/folder_safety.h"
#include "tools/shared/hex_digest.h"
#include "tools/shared/program_names.h"
#include "tools/shared/rollback_record.h"
#include "tools/shared/whole_files.h"

namespace velkor::tools {

namespace {

// An absent file gives plain false; an error while looking, such as a refused folder, throws, so
// callers never take a file they could not examine for one that is not there.
bool exists_checked(const std::filesystem::path& path) {
    std::error_code error;
    bool found = std::filesystem::exists(path, error);
    if (error) throw std::filesystem::filesystem_error("exists", path, error);
    return found;
}

// The path check comes before the read, and its failure throws rather than returning false. The
// digests are compared as text, so the manifest's must be in lowercase hex to match.
bool file_matches(const std::filesystem::path& file, std::string_view digest) {
    check_folder_safety(file);
    return hex_digest(read_file_capped(file, kInstalledFileCap), "SHA256") == digest;
}

// The newline is left out because has_input_header has already split on it. The carriage return is
// in, so "velkor-input 1\r" from a CRLF file still gives two clean words.
bool is_white_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// The words are views into the caller's text and must not outlive it.
std::vector<std::string_view> words_of(std::string_view line) {
    // Without a '#', find gives npos and substr keeps the whole line.
    line = line.substr(0, line.find('#'));
    std::vector<std::string_view> words;
    std::size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && is_white_space(line[at])) ++at;
        std::size_t end = at;
        while (end < line.size() && !is_white_space(line[end])) ++end;
        // Blanks at the end of a line leave end equal to at, which would otherwise add an empty
        // word.
        if (end > at) words.push_back(line.substr(at, end - at));
        at = end;
    }
    return words;
}

// The first line with a word must be exactly "velkor-input 1".
bool has_input_header(std::string_view text) {
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        std::vector<std::string_view> words = words_of(text.substr(0, end));
        // Blank and comment lines are skipped, so "# pad\n\nvelkor-input 1 # v" passes, while
        // "velkor-input 1 2" and "velkor-input 01" fail.
        if (!words.empty()) return words.size() == 2 && words[0] == "velkor-input" && words[1] == "1";
        // The last line may lack a newline; going on would wrap npos + 1 to 0, remove nothing and
        // loop forever.
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return false;
}

}  // namespace

void verify_installed_files(const std::filesystem::path& application_folder, PayloadManifest manifest) {
    for (const PayloadRow& row : manifest) {
        if (!file_matches(application_folder / row.path, row.digest)) {
            throw std::runtime_error("Installed files changed or are missing. Install a fresh version.");
        }
    }
}

void verify_rollback_helper(const std::filesystem::path& application_folder, const std::filesystem::path& data_folder,
                            PayloadManifest manifest) {
    if (!exists_checked(data_folder / kRollbackRecordName)) {
        throw std::runtime_error("No previous verified application is recorded");
    }
    check_folder_safety(data_folder);
    const std::filesystem::path agent = application_folder / kAgentProgram;
    check_folder_safety(agent);
    // The first row naming the agent decides; the loop only runs out when the manifest has no such
    // row.
    for (const PayloadRow& row : manifest) {
        if (std::filesystem::path(row.path) != kAgentProgram) continue;
        if (!file_matches(agent, row.digest)) throw std::runtime_error("Rollback helper failed verification");
        return;
    }
    throw std::runtime_error("This installation has no verified rollback helper");
}

void check_player_data(const std::filesystem::path& data_folder) {
    check_folder_safety(data_folder);
    const std::filesystem::path pak = data_folder / "controller.mpk";
    // The cap is the exact size, so a shorter file, say 32767 bytes, is read and then refused by
    // the comparison. An absent one passes.
    if (exists_checked(pak) && read_file_capped(pak, kControllerPakSize).size() != kControllerPakSize) {
        throw std::runtime_error("Existing Controller Pak size differs. Your save was preserved.");
    }
    const std::filesystem::path input = data_folder / "input.cfg";
    if (exists_checked(input)) {
        std::vector<std::uint8_t> bytes = read_file_capped(input, kInputConfigCap);
        // The bytes carry no terminating null, so the view is given their length.
        if (!has_input_header(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()))) {
            throw std::runtime_error("Existing controller settings are unsupported. They were preserved.");
        }
    }
}

}  // namespace velkor::tools
