// Desktop entry files. Values follow the desktop entry rules: in every string value a
// backslash, a line end or a tab is written as an escape, and in Exec the program's path is
// quoted, with the four characters that quoting protects escaped by a backslash and a percent
// sign doubled (a lone one would be a field code). Reading undoes the same two layers, so a
// file we wrote always names the program we put in it.
#include "tools/shared/desktop_shortcut.h"

#include <cstdint>
#include <sstream>
#include <system_error>

#include "platform/durable_file.h"
#include "tools/shared/program_names.h"
#include "tools/shared/whole_files.h"

namespace velkor::tools {

namespace {

// In bytes; the file being read may have been written by another program, so its size is not taken
// for granted.
constexpr std::uintmax_t kLongestEntry = 32768;

std::string escaped_value(std::string_view text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                out.push_back(c);
        }
    }
    return out;
}

// This is the inner layer, so its result still has to go through escaped_value. A folder named a$b
// becomes a\$b here and a\\$b in the file; a single backslash ends up as four.
std::string quoted_exec_argument(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') out.push_back('\\');
        if (c == '%') out.push_back('%');
        out.push_back(c);
    }
    return out + "\"";
}

// Gives nothing for an unknown escape or a lone backslash at the end, rather than guessing. It
// also accepts \s and \; which escaped_value does not write, since an entry from elsewhere may
// hold them.
std::optional<std::string> unescaped_value(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out.push_back(text[i]);
            continue;
        }
        // Steps onto the character after the backslash; the loop's own increment then moves past
        // the pair.
        if (++i == text.size()) return std::nullopt;
        switch (text[i]) {
            case '\\':
                out.push_back('\\');
                break;
            case 'n':
                out.push_back('\n');
                break;
            case 't':
                out.push_back('\t');
                break;
            case 'r':
                out.push_back('\r');
                break;
            case 's':
                out.push_back(' ');
                break;
            case ';':
                out.push_back(';');
                break;
            default:
                return std::nullopt;
        }
    }
    return out;
}

// The first argument of an Exec value.
std::optional<std::string> first_exec_argument(std::string_view exec) {
    std::string program;
    if (exec.empty()) return std::nullopt;
    if (exec.front() != '"') {
        // An unquoted program ends at the first space, or at the end of the value when there is
        // none. A value that starts with a space therefore gives an empty program, which
        // desktop_entry_program turns away.
        std::string_view word = exec.substr(0, exec.find(' '));
        if (word.find_first_of("\"`$\\") != std::string_view::npos) return std::nullopt;
        for (std::size_t i = 0; i < word.size(); ++i) {
            // For "%%" the index moves to the second sign and one is kept, so 50%% reads as 50%. A
            // field code such as %f, or a sign at the end, makes the value unusable. The length
            // test must come first, as it guards the read of the next character.
            if (word[i] == '%' && (i + 1 == word.size() || word[++i] != '%')) return std::nullopt;
            program.push_back(word[i]);
        }
        return program;
    }
    for (std::size_t i = 1; i < exec.size(); ++i) {
        char c = exec[i];
        // Whatever follows the closing quote is further arguments and is ignored.
        if (c == '"') return program;
        if (c == '\\') {
            if (++i == exec.size()) return std::nullopt;
            c = exec[i];
        } else if (c == '%') {
            // `c` still holds the percent sign here, so a doubled one adds a single character to
            // the program.
            if (++i == exec.size() || exec[i] != '%') return std::nullopt;
        }
        program.push_back(c);
    }
    // The value ended before its closing quote, so the path may be cut short and is not returned.
    return std::nullopt;
}

// The raw Exec value of the main group.
std::optional<std::string> main_group_exec(const std::string& text) {
    std::istringstream lines(text);
    std::string line;
    bool in_main_group = false;
    while (std::getline(lines, line)) {
        if (line.starts_with("[")) {
            // A group header must match exactly. Other groups, such as those for extra actions,
            // can have an Exec line of their own, which must not be taken for the program's.
            in_main_group = line == "[Desktop Entry]";
            continue;
        }
        // The first match wins, and the value is returned with its escapes still in place.
        if (in_main_group && line.starts_with("Exec=")) return line.substr(5);
    }
    return std::nullopt;
}

}  // namespace

std::string shortcut_file_name(std::string_view title) { return std::string(title) + kShortcutSuffix; }

std::string desktop_entry_text(const std::filesystem::path& application_folder, std::string_view title) {
    const std::filesystem::path launcher = application_folder / kLauncherProgram;
    // Exec takes both layers, quoting first and escaping second. Path and Icon are plain strings
    // without field codes, so they are only escaped, and a percent sign in them stays single.
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Version=1.0\n"
           "Name=" +
           escaped_value(title) + "\nExec=" + escaped_value(quoted_exec_argument(launcher.string())) +
           "\nPath=" + escaped_value(application_folder.string()) +
           "\nIcon=" + escaped_value((application_folder / kIconFile).string()) +
           "\nTerminal=false\nCategories=Game;\n";
}

std::optional<std::filesystem::path> desktop_entry_program(const std::filesystem::path& file) {
    std::vector<std::uint8_t> bytes;
    try {
        bytes = read_file_capped(file, kLongestEntry);
    } catch (const std::runtime_error&) {
        return std::nullopt;
    }
    std::optional<std::string> exec = main_group_exec(std::string(bytes.begin(), bytes.end()));
    if (!exec) return std::nullopt;
    // The layers come off in the reverse of the order they were put on: string escapes first, then
    // the Exec quoting. Swapping them would misread any path holding a backslash or a dollar sign.
    std::optional<std::string> value = unescaped_value(*exec);
    if (!value) return std::nullopt;
    std::optional<std::string> program = first_exec_argument(*value);
    if (!program || program->empty()) return std::nullopt;
    return std::filesystem::path(*program);
}

// Only the file name is compared, so a launcher in any folder counts, including one from another
// installation. An entry that cannot be read or parsed counts as not starting it.
bool starts_the_launcher(const std::filesystem::path& file) {
    std::optional<std::filesystem::path> program = desktop_entry_program(file);
    return program && program->filename() == kLauncherProgram;
}

// The entry is completed under the temporary name and then moved over the shortcut, so a failure
// before the move leaves an existing shortcut as it was. Returns false on failure instead of
// throwing for these file steps.
bool put_desktop_entry(const std::filesystem::path& temporary, const std::filesystem::path& shortcut,
                       const std::string& text) {
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    if (!platform::write_new_file_durably(temporary, bytes, nullptr)) return false;
    std::error_code error;
    // The execute bits are added before the move, so the shortcut does not appear under its final
    // name without them; the other permissions stay as they are.
    std::filesystem::permissions(
        temporary,
        std::filesystem::perms::owner_exec | std::filesystem::perms::group_exec | std::filesystem::perms::others_exec,
        std::filesystem::perm_options::add, error);
    if (error || !platform::replace_file_durably(temporary, shortcut, nullptr)) {
        // `error` is reused only to keep remove from throwing; the outcome is already a failure.
        std::filesystem::remove(temporary, error);
        return false;
    }
    return true;
}

}  // namespace velkor::tools
