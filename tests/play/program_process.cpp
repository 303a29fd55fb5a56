// Child processes through the shell: every word is single-quoted, so arguments reach the
// program byte for byte, and the shell writes the child's exit status to a file.
#include "tests/play/program_process.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace test_support {

namespace {

constexpr int kKillGraceSeconds = 10;
// What timeout exits with when it stopped the child, by the terminating or the kill signal.
constexpr int kTimedOutStatus = 124;
constexpr int kKilledStatus = 137;

std::string quoted(const std::string& word) {
    std::string text = "'";
    for (char c : word) {
        if (c == '\'') {
            text += "'\\''";
        } else {
            text += c;
        }
    }
    return text + "'";
}

// Appends a space and the word, quoted. (Built by appending: GCC 12 at -O3 warns falsely
// about overlapping copies in `" " + text`.)
void append_word(std::string& line, const std::string& word) {
    line += ' ';
    line += quoted(word);
}

std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

ProgramRun run_program(const ProgramCommand& command, const std::filesystem::path& work_folder) {
    std::filesystem::path out = work_folder / "stdout.txt";
    std::filesystem::path err = work_folder / "stderr.txt";
    std::filesystem::path status = work_folder / "status.txt";
    std::string line = "env";
    for (const auto& [name, value] : command.environment) append_word(line, name + "=" + value);
    if (command.timeout_seconds > 0) {
        // timeout signals its whole process group, so a display wrapper's children go too.
        line += " timeout -k";
        append_word(line, std::to_string(kKillGraceSeconds));
        append_word(line, std::to_string(command.timeout_seconds));
    }
    for (const std::string& word : command.prefix) append_word(line, word);
    append_word(line, command.program.string());
    for (const std::string& argument : command.arguments) append_word(line, argument);
    line += " >";
    line += quoted(out.string());
    line += " 2>";
    line += quoted(err.string());
    line += " </dev/null; echo $? >";
    line += quoted(status.string());
    if (std::system(line.c_str()) != 0) return {};
    ProgramRun run;
    run.exit_status = std::stoi(read_file(status));
    run.timed_out =
        command.timeout_seconds > 0 && (run.exit_status == kTimedOutStatus || run.exit_status == kKilledStatus);
    run.standard_output = read_file(out);
    run.standard_error = read_file(err);
    return run;
}

}  // namespace test_support
