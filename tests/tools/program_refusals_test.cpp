// What each of the three programs refuses, as one table: the options, the edition, missing
// player data, a held session lock, another program of the product running, the update agent's
// wait for its launcher (three seconds in the test releases) and its checks of the hand-off.
// Every run has no display, so a message box's sentence goes to standard error and a question
// is answered with Cancel. Each case starts from a fresh home with 0.3.3 installed. Whatever
// reaches standard error, from a batch run or in place of a box, is a line: the sentence ends
// with a line end, so that the next prompt of a terminal starts on a line of its own.
#include <gtest/gtest.h>
#include <signal.h>

#include <cctype>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/child_process.h"
#include "platform/file_lock.h"
#include "tests/support/programs/small_programs_home.h"

namespace {

using test_support::file_text;
using test_support::SmallProgramsHome;

// Runs each refusal as one parameterised test. A row of the table names a program, an arranging
// function that spoils the fresh installation and returns the command line, and the expected exit
// code and sentence. The test installs 0.3.3 into a Fixture, lets the row arrange it, runs the
// program, then compares the results. Whatever the arranging function locks or starts is kept in
// the Fixture's Held, so it lasts through the run and is undone when the test's scope ends.
enum class Program { launcher, setup, agent };

// Things a case holds while its program runs: locks, and processes killed when it ends.
struct Held {
    std::vector<platform::FileLock> locks;
    std::vector<std::unique_ptr<platform::ChildProcess>> processes;
    // The body runs before the members are destroyed, so the processes are killed and reaped first
    // and the locks go afterwards. Waiting after SIGKILL ensures that no process of this case
    // lingers into the next one.
    ~Held() {
        for (auto& process : processes) {
            ::kill(static_cast<pid_t>(process->id()), SIGKILL);
            process->wait();
        }
    }
    void lock(const std::filesystem::path& file) { locks.push_back(*platform::FileLock::acquire(file, nullptr)); }
    // Starts a copy of `sleep` named `name`; its process id.
    std::uint32_t sleeper(const std::filesystem::path& folder, const std::string& name) {
        std::filesystem::copy_file("/bin/sleep", folder / name, std::filesystem::copy_options::overwrite_existing);
        platform::ChildStart start;
        start.program = folder / name;
        start.arguments = {"60"};
        processes.push_back(std::make_unique<platform::ChildProcess>(*platform::start_child(start, nullptr)));
        return processes.back()->id();
    }
};

// `held` is declared after `home` and is therefore destroyed before it: processes are gone and
// locks released before the home they live in is torn down.
struct Fixture {
    SmallProgramsHome home;
    Held held;
    std::filesystem::path app() const { return home.application_folder("0.3.3"); }
    // Only builds the path; a case that needs the request to exist writes it itself. The test's
    // last check looks at this default name.
    std::filesystem::path request(const std::string& name = "update-request-1-2.json") const {
        return home.player_data() / name;
    }
    // The update agent's six arguments with `request` and the id of a launcher that has ended.
    std::vector<std::string> agent_arguments(const std::filesystem::path& request,
                                             const std::string& launcher = "2147483632") const {
        return {app().string(), home.player_data().string(), "0.3.3", "remastered", request.string(), launcher};
    }
};

// `what` does more than describe: it becomes the test's name, so it must be unique within one
// program, and the test compares it to find the oversized request. `sentence` is matched as a part
// of standard error, while "" demands that standard error be empty.
struct Case {
    const char* what;
    Program program;
    std::function<std::vector<std::string>(Fixture&)> arrange;  // the arguments after arranging
    int exit_code;
    const char* sentence;  // on standard error; "" for none
};

// GoogleTest finds this by argument-dependent lookup; without it a failing case would be shown as
// the raw bytes of the struct.
void PrintTo(const Case& c, std::ostream* out) { *out << c.what; }

std::vector<std::string> plain(Fixture&) { return {}; }

const Case kCases[] = {
    // The launcher.
    {"unknown option", Program::launcher, [](Fixture&) -> std::vector<std::string> { return {"--verbose"}; }, 65,
     "Unknown launch option."},
    {"unknown edition", Program::launcher,
     [](Fixture&) -> std::vector<std::string> {
         return {"--preflight", "--edition", "classic"};
     },
     65, "Choose original or remaster."},
    {"original edition", Program::launcher,
     [](Fixture&) -> std::vector<std::string> {
         // A known edition is still refused, with a sentence of its own, unlike the unknown
         // "classic" above.
         return {"--preflight", "--edition", "original"};
     },
     65, "This package launches Remaster only. Use the separate Original installation for original visuals."},
    {"healthy preflight", Program::launcher,
     [](Fixture&) -> std::vector<std::string> {
         return {"--preflight", "--edition", "remaster"};
     },
     0, ""},
    {"Controller Pak missing", Program::launcher,
     [](Fixture& f) -> std::vector<std::string> {
         std::filesystem::remove(f.home.player_data() / "controller.mpk");
         return {"--preflight"};
     },
     65, "Player data is missing. Run the installer again."},
    {"saved ROM location missing in batch", Program::launcher,
     [](Fixture& f) -> std::vector<std::string> {
         std::filesystem::remove(f.home.player_data() / "rom-location.txt");
         return {"--preflight"};
     },
     65, "A required file is missing or unreadable."},
    {"saved ROM gone in batch", Program::launcher,
     [](Fixture& f) -> std::vector<std::string> {
         std::filesystem::remove(f.home.rom());
         return {"--preflight"};
     },
     65, "The saved ROM is missing or unreadable. Select it again."},
    {"an installed file changed", Program::launcher,
     [](Fixture& f) -> std::vector<std::string> {
         // A trailing space leaves JSON with the same meaning, so only a check of the file's bytes
         // or size can notice it. The temporary stream closes at the end of the statement, before
         // the program starts.
         std::ofstream(f.app() / "release.json", std::ios::app) << ' ';
         return {};
     },
     65, "Installed files changed or are missing. Install a fresh version."},
    {"an installed file changed, verification run", Program::launcher,
     [](Fixture& f) -> std::vector<std::string> {
         // A removed file, in contrast to the altered one above, is expected to give the sentence
         // for missing files.
         std::filesystem::remove(f.app() / "remaster-pack/lantern.json");
         return {"--verify-application"};
     },
     65, "A required file is missing or unreadable."},
    {"verification without the data folder's location", Program::launcher,
     [](Fixture& f) -> std::vector<std::string> {
         std::filesystem::remove(f.app() / "player-data-location.txt");
         return {"--verify-application"};
     },
     65, "A required file is missing or unreadable."},
    {"verification given the data folder, ROM gone", Program::launcher,
     [](Fixture& f) -> std::vector<std::string> {
         // The same removal as in the case before, but `--data-dir` now supplies the folder.
         // Success with the ROM gone as well shows that this verification does not depend on the
         // ROM.
         std::filesystem::remove(f.app() / "player-data-location.txt");
         std::filesystem::remove(f.home.rom());
         return {"--verify-application", "--data-dir", f.home.player_data().string()};
     },
     0, ""},
    {"rollback helper without a record", Program::launcher,
     [](Fixture&) -> std::vector<std::string> { return {"--verify-rollback-helper"}; }, 65,
     "No previous verified application is recorded"},
    {"session held", Program::launcher,
     [](Fixture& f) -> std::vector<std::string> {
         f.held.lock(f.home.home() / "runtime/VelkorZenvar-Native-Session.lock");
         return {};
     },
     65, "Another Velkor session is running. Close it first."},
    {"save folder held", Program::launcher,
     [](Fixture& f) -> std::vector<std::string> {
         f.held.lock(f.home.player_data() / "session.lock");
         return {};
     },
     65, "Your save folder is in use. Close the other session first."},
    {"another Velkor program running", Program::launcher,
     [](Fixture& f) -> std::vector<std::string> {
         // The name starts in lower case here and in capitals in the agent's matching case; both
         // are expected to be recognised.
         f.held.sleeper(f.home.home(), "velkorBusy");
         return {};
     },
     65, "Another Velkor game or installer is running. Close it first."},
    {"game ending with 3", Program::launcher,
     [](Fixture& f) -> std::vector<std::string> {
         // The game's own exit code, 3, is expected to come through the launcher in place of its
         // usual 65.
         f.home.set("RELEASE_TEST_GAME_EXIT", "3");
         return {};
     },
     3,
     "The game exited with an error. Your saves are retained. Details are in last-session.log in your player-data "
     "folder."},
    {"game ending with 0", Program::launcher, plain, 0, ""},

    // The setup program.
    {"install without a ROM", Program::setup, [](Fixture&) -> std::vector<std::string> { return {"--install"}; }, 65,
     "A supported original US ROM is required BEFORE installation."},
    {"install with an unknown edition", Program::setup,
     [](Fixture& f) -> std::vector<std::string> {
         return {"--install", "--rom", f.home.rom().string(), "--edition", "both"};
     },
     65, "Choose original or remaster."},
    {"option without its value", Program::setup,
     [](Fixture&) -> std::vector<std::string> {
         return {"--install", "--rom"};
     },
     65, "Unknown launch option."},
    {"install over the existing folder", Program::setup,
     [](Fixture& f) -> std::vector<std::string> {
         // No `--directory` is given, so the default folder is used, which the test's first
         // installation has already filled.
         return {"--install", "--rom", f.home.rom().string()};
     },
     65, "Choose a NEW installation folder. Your existing version is preserved."},
    {"install with another ROM", Program::setup,
     [](Fixture& f) -> std::vector<std::string> {
         // 100 bytes instead of 12 MiB. The unused folder `second` keeps the refusal for an
         // existing folder out of the way, as it does in the next case.
         std::ofstream(f.home.home() / "other.z64") << std::string(100, 'x');
         return {"--install", "--rom", (f.home.home() / "other.z64").string(), "--directory",
                 (f.home.home() / "second").string()};
     },
     65, "Select the original US 12 MiB Velkor Zenvar N64 ROM."},
    {"install beside unsupported controller settings", Program::setup,
     [](Fixture& f) -> std::vector<std::string> {
         std::ofstream(f.home.player_data() / "input.cfg") << "velkor-input 2\n";
         return {"--install", "--rom", f.home.rom().string(), "--directory", (f.home.home() / "second").string()};
     },
     65, "Existing controller settings are unsupported. They were preserved."},
    {"window without a display", Program::setup, plain, 65, "Cannot open the installer window."},

    // The update agent.
    {"too few arguments", Program::agent,
     [](Fixture& f) -> std::vector<std::string> {
         // Dropping the last entry removes the launcher id and leaves five arguments of six.
         std::vector<std::string> arguments = f.agent_arguments(f.request());
         arguments.pop_back();
         return arguments;
     },
     1, "Start updates from Velkor's Updates tab"},
    {"request in another folder", Program::agent,
     [](Fixture& f) { return f.agent_arguments(f.home.home() / "update-request-1-2.json"); }, 1,
     "Invalid update request"},
    {"request named in another letter case", Program::agent,
     [](Fixture& f) { return f.agent_arguments(f.request("Update-request-1-2.json")); }, 1, "Invalid update request"},
    {"launcher id not a number", Program::agent, [](Fixture& f) { return f.agent_arguments(f.request(), "launcher"); },
     1, "invalid stoul argument"},
    {"launcher still running after the wait", Program::agent,
     [](Fixture& f) {
         std::ofstream(f.request()) << R"({"action":"rollback"})";
         return f.agent_arguments(f.request(), std::to_string(f.held.sleeper(f.home.home(), "launcher-stand-in")));
     },
     1, "The launcher is still running; installation cancelled"},
    {"session held", Program::agent,
     [](Fixture& f) {
         // No request file is written, yet the lock's sentence is expected and not "Cannot read
         // update file": the agent has to test for a held session before it reads the request. The
         // next two cases rest on the same order.
         f.held.lock(f.home.home() / "runtime/VelkorZenvar-Native-Session.lock");
         return f.agent_arguments(f.request());
     },
     1, "Velkor is still running. Close it before installing"},
    {"save folder held", Program::agent,
     [](Fixture& f) {
         f.held.lock(f.home.player_data() / "session.lock");
         return f.agent_arguments(f.request());
     },
     1, "Player data is in use. Close the other Velkor session first"},
    {"another Velkor program running", Program::agent,
     [](Fixture& f) {
         f.held.sleeper(f.home.home(), "VELKORgame");
         return f.agent_arguments(f.request());
     },
     1, "Another Velkor game, launcher or installer is running. Installation refused"},
    {"request missing", Program::agent, [](Fixture& f) { return f.agent_arguments(f.request()); }, 1,
     "Cannot read update file"},
    {"request over 4096 bytes", Program::agent,
     [](Fixture& f) {
         // The object takes 21 bytes and the spaces bring the file to 4117. It remains valid JSON,
         // so its size alone is the reason for the refusal.
         std::ofstream(f.request()) << R"({"action":"rollback"})" << std::string(4096, ' ');
         return f.agent_arguments(f.request());
     },
     1, "Cannot read update file"},
    {"action in another letter case", Program::agent,
     [](Fixture& f) {
         std::ofstream(f.request()) << R"({"action":"Install","tag":"v0.3.4"})";
         return f.agent_arguments(f.request());
     },
     1, "Unsupported update action"},
    {"install declined", Program::agent,
     [](Fixture& f) {
         // Without an action the request is expected to count as an install. Declining is not an
         // error, hence exit code 0 although a sentence is printed.
         std::ofstream(f.request()) << R"({"tag":"v0.3.4"})";
         return f.agent_arguments(f.request());
     },
     0, "Install Velkor Zenvar remastered v0.3.4?"},
    {"rollback declined", Program::agent,
     [](Fixture& f) {
         // Only 0.3.3 is installed, so the question is expected even though there is no earlier
         // version to restore.
         std::ofstream(f.request()) << R"({"action":"rollback"})";
         return f.agent_arguments(f.request());
     },
     0, "Restore the previous verified application?"},
};

class ProgramRefusals : public ::testing::TestWithParam<Case> {};

TEST_P(ProgramRefusals, ExitCodeAndSentenceEndingItsLine) {
    const Case& c = GetParam();
    Fixture f;
    // Dropped before the installation too, so neither run can open a window and wait for a person.
    f.home.drop("DISPLAY");
    test_support::ProgramRun install = f.home.install("0.3.3");
    ASSERT_EQ(install.exit_code, 0) << install.error;
    // Must follow the installation, because many cases remove or alter files that it has just
    // created.
    const std::vector<std::string> arguments = c.arrange(f);
    // The launcher and the agent run from the installed folder, so they see what the case changed
    // there; the setup program comes from outside it.
    const std::filesystem::path program = c.program == Program::launcher ? f.app() / "VelkorZenvarOriginal"
                                          : c.program == Program::setup  ? SmallProgramsHome::setup_program("0.3.3")
                                                                         : f.app() / "Tidewick";
    test_support::ProgramRun run = f.home.run(program, arguments);
    EXPECT_EQ(run.exit_code, c.exit_code) << run.error;
    if (*c.sentence != '\0') {
        EXPECT_NE(run.error.find(c.sentence), std::string::npos) << run.error;
        EXPECT_TRUE(run.error.ends_with('\n')) << run.error;
    } else {
        EXPECT_EQ(run.error, "");
    }
    // A request the agent has read is consumed, whatever follows; one it could not read stays.
    if (c.program == Program::agent) {
        // The agent's exit code 0 belongs to the two declined questions, which come after reading.
        // The comparison uses the table's wording: if that sentence is changed there alone, this
        // case silently skips the check below.
        const bool read = c.exit_code == 0 || std::string(c.sentence) == "Unsupported update action";
        const bool kept = std::string(c.what) == "request over 4096 bytes";
        if (read || kept) {
            // One comparison covers both outcomes: the oversized request must still exist and a
            // read one must be gone. Other agent cases are left out, since they stop before
            // reading or never had a file.
            EXPECT_EQ(std::filesystem::exists(f.request()), kept);
        }
    }
}

// GoogleTest accepts only letters, digits and underscores here and needs unique names. The prefix
// separates the two "session held" rows, and "unknown option" becomes `Launcher_UnknownOption`.
std::string case_name(const ::testing::TestParamInfo<Case>& info) {
    std::string name = std::string(info.param.program == Program::launcher ? "Launcher"
                                   : info.param.program == Program::setup  ? "Setup"
                                                                           : "Agent") +
                       "_";
    bool upper = true;
    for (const char* c = info.param.what; *c != '\0'; ++c) {
        // The cast matters because `isalnum` and `toupper` are undefined for negative values other
        // than EOF, which a plain `char` may hold.
        if (std::isalnum(static_cast<unsigned char>(*c))) {
            name.push_back(upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(*c))) : *c);
            upper = false;
        } else {
            // Several separators in a row count as one: the comma and space in "changed,
            // verification" merely start a new capital, giving `ChangedVerification`.
            upper = true;
        }
    }
    return name;
}

// The names appear as
// `EachProgram/ProgramRefusals.ExitCodeAndSentenceEndingItsLine/Agent_RequestMissing`, so a filter
// on `*Agent_*` runs one program's rows.
INSTANTIATE_TEST_SUITE_P(EachProgram, ProgramRefusals, ::testing::ValuesIn(kCases), case_name);

}  // namespace
