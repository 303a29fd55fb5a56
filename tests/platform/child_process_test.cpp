/*
 * Starts real programs through the platform layer and checks what they received, how they ended
 * and which step failed. Each test fills a ChildStart, mostly with paths in a scratch folder, and
 * either calls run, which starts the child and waits, or start_child when it needs the running
 * process or the failure. Logs are read only after the child has ended, so their content is
 * complete. Windows uses the reporting fixture program, other systems the shell and small standard
 * tools, and the two halves share only run. An OpenedProgram is passed by pointer and has to
 * outlive the start.
 */
#include "platform/child_process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <thread>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "tests/support/guest_harness/scratch_folder.h"

namespace {

using test_support::ScratchFolder;

// Returns -1 when the child could not be started. The reason is not asked for; tests that need it
// call start_child themselves.
int run(platform::ChildStart start) {
    std::optional<platform::ChildProcess> child = platform::start_child(start, nullptr);
    return child ? child->wait() : -1;
}

#ifdef _WIN32

// The program that reports what it was given (child_process_fixture.cpp).
std::filesystem::path fixture() { return std::filesystem::absolute(VELKOR_CHILD_PROCESS_FIXTURE); }

// Wine gives every process it starts variables of its own (WINE..., SystemDrive) on top of the
// block it was handed; they are taken out of a report made under wine.
std::string without_wines_own_variables(const std::string& report) {
    // Only wine's ntdll exports this function, so on Windows itself the report is returned
    // unchanged.
    if (GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") == nullptr) return report;
    std::string kept;
    for (std::size_t start = 0; start < report.size();) {
        std::size_t end = report.find('\n', start);
        // end is moved past the line break so that each kept line retains its own; a last line
        // without one runs to the end of the report.
        end = end == std::string::npos ? report.size() : end + 1;
        const std::string line = report.substr(start, end - start);
        // The filter sees every line, arguments and folder included, so a test's own values must
        // not begin with these prefixes. SystemRoot, which the test passes itself, is not
        // affected.
        if (!line.starts_with("WINE") && !line.starts_with("SystemDrive=")) kept += line;
        start = end;
    }
    return kept;
}

// u8string gives UTF-8 on every system, while string() on Windows would convert to the active code
// page and could not match the fixture's output.
std::string utf8_of(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

// Each argument reaches the child whole, as its C runtime splits the command line: blanks,
// quotes, backslashes before quotes and at the end, empty ones, non-ASCII text. The child's
// environment is exactly the entries given (in the system's order, by name), its folder the
// one given, its input empty, its output and error both in the log.
TEST(ChildProcess, TheChildGetsExactlyItsArgumentsEnvironmentFolderAndStreams) {
    ScratchFolder folder;
    std::filesystem::create_directory(folder / "work");
    platform::ChildStart start;
    start.program = fixture();
    // The literal with non-ASCII text is split before "de" because d and e are hex digits and
    // would be taken into the \xB6 escape.
    start.arguments = {"report",
                       "an argument with spaces",
                       "",
                       "quote\"inside",
                       "trailing\\",
                       "back\\\"slash",
                       "tab\there",
                       "C:\\Program Files\\",
                       "\xC3\xBCnic\xC3\xB6"
                       "de \xE2\x82\xAC",
                       "\\\\server\\share"};
    start.working_folder = folder / "work";
    // Given out of order on purpose to the check below: the report lists alpha, EMPTY, ONLY,
    // SystemRoot, which is order by name with case ignored.
    start.environment = {"ONLY=this", "EMPTY=", "SystemRoot=C:\\windows", "alpha=\xC3\xA9t\xC3\xA9"};
    start.output = folder / "log";
    // The fixture reads its input to the end before it reports, so with empty input it finishes at
    // once and adds nothing after the arguments.
    start.input_from_null = true;
    EXPECT_EQ(run(start), 0);
    // The fixture writes its whole report to standard output first and then to standard error, so
    // "to-error" comes last in the shared log.
    EXPECT_EQ(without_wines_own_variables(folder.read("log")),
              utf8_of(folder / "work") +
                  "\nalpha=\xC3\xA9t\xC3\xA9\nEMPTY=\nONLY=this\nSystemRoot=C:\\windows\n"
                  "[an argument with spaces]\n[]\n[quote\"inside]\n[trailing\\]\n"
                  "[back\\\"slash]\n[tab\there]\n[C:\\Program Files\\]\n"
                  "[\xC3\xBCnic\xC3\xB6"
                  "de \xE2\x82\xAC]\n[\\\\server\\share]\nto-error\n");
}

TEST(ChildProcess, TheLogIsReplacedEachTime) {
    ScratchFolder folder;
    // The old text is longer than the new, so both appending and overwriting without truncating
    // would leave some of it behind.
    folder.write("log", "an earlier session's long text");
    platform::ChildStart start;
    start.program = fixture();
    start.arguments = {"print", "new"};
    start.output = folder / "log";
    EXPECT_EQ(run(start), 0);
    EXPECT_EQ(folder.read("log"), "new\n");
}

// Exit codes are 32 bits wide on Windows; a crash's status (access violation) reads back as the
// negative int it is.
TEST(ChildProcess, ExitCodes) {
    // 70000 would come back as 4464 if cut to 16 bits and as 112 if cut to 8. 3221225477 is above
    // the largest int and reads back as 3221225477 - 4294967296 = -1073741819.
    struct Case {
        const char* code;
        int expected;
    } cases[] = {{"0", 0}, {"7", 7}, {"255", 255}, {"70000", 70000}, {"3221225477", -1073741819}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        platform::ChildStart start;
        start.program = fixture();
        start.arguments = {"exit", c.code};
        EXPECT_EQ(run(start), c.expected);
    }
}

TEST(ChildProcess, EachFailingStepIsNamed) {
    ScratchFolder folder;
    // An empty output or working folder means that none is given. In each row one thing is wrong,
    // so the failure reported can only come from that step.
    struct Case {
        const char* what;
        std::filesystem::path program;
        std::filesystem::path output;
        std::filesystem::path working_folder;
        platform::ChildStartFailure failure;
    } cases[] = {
        {"missing program", folder / "absent.exe", {}, {}, platform::ChildStartFailure::start},
        {"program not runnable", folder.write("text.exe", "not a program"), {}, {}, platform::ChildStartFailure::start},
        {"log in a missing folder", fixture(), folder / "absent/log", {}, platform::ChildStartFailure::output},
        {"missing working folder", fixture(), {}, folder / "absent", platform::ChildStartFailure::start},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        platform::ChildStart start;
        start.program = c.program;
        start.arguments = {"exit", "0"};
        // Set only when given, so that an empty path is not taken for a log file to open.
        if (!c.output.empty()) start.output = c.output;
        start.working_folder = c.working_folder;
        // Starts as none, so the comparison below also proves that start_child filled it in.
        platform::ChildStartFailure failure = platform::ChildStartFailure::none;
        EXPECT_FALSE(platform::start_child(start, &failure));
        EXPECT_EQ(failure, c.failure);
    }
}

// What runs is the file that was opened: while it is held, its name cannot be moved to
// another file, nor the file written; once let go, it can.
TEST(ChildProcess, AnOpenedProgramCannotBeSwappedBeforeItRuns) {
    // Works on a copy, so the attempts to move, delete and write it do not touch the fixture the
    // other tests run.
    ScratchFolder folder;
    std::filesystem::copy_file(fixture(), folder / "program.exe");
    std::optional<platform::OpenedProgram> opened = platform::OpenedProgram::open(folder / "program.exe");
    ASSERT_TRUE(opened);
    const std::optional<std::vector<std::uint8_t>> bytes = opened->read_whole(1u << 30);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(bytes->size(), std::filesystem::file_size(fixture()));
    // The argument is the largest size accepted. One byte too few yields nothing at all, not a
    // shortened copy.
    EXPECT_FALSE(opened->read_whole(bytes->size() - 1));
    EXPECT_TRUE(opened->allow_running());

    // These overloads report through error instead of throwing, and they clear it on success, so
    // each check reflects its own call.
    std::error_code error;
    std::filesystem::rename(folder / "program.exe", folder / "moved.exe", error);
    EXPECT_TRUE(error);
    std::filesystem::remove(folder / "program.exe", error);
    EXPECT_TRUE(error);
    // in together with out opens an existing file without truncating it, so the attempt would
    // leave the program's content intact even if it succeeded.
    EXPECT_FALSE(std::ofstream(folder / "program.exe", std::ios::binary | std::ios::in | std::ios::out).is_open());

    platform::ChildStart start;
    // No program path is set; the opened file alone says what to run.
    start.opened = &*opened;
    start.arguments = {"exit", "3"};
    EXPECT_EQ(run(start), 3);
    // Letting go of the opened file ends the hold, and the same rename that failed above now
    // succeeds.
    opened.reset();
    std::filesystem::rename(folder / "program.exe", folder / "moved.exe", error);
    EXPECT_FALSE(error) << error.message();
}

// A folder, a missing name and the null device are all refused at opening, before anything could
// be started from them.
TEST(ChildProcess, OnlyRegularFilesOpenAsPrograms) {
    ScratchFolder folder;
    EXPECT_FALSE(platform::OpenedProgram::open(folder.path()));
    EXPECT_FALSE(platform::OpenedProgram::open(folder / "absent"));
    EXPECT_FALSE(platform::OpenedProgram::open("NUL"));
}

TEST(ChildProcess, WaitingForTheEndOfAnotherProcess) {
    platform::ChildStart start;
    start.program = fixture();
    start.arguments = {"sleep", "500"};
    // Started directly because the test needs the id while the child is still running; run would
    // return only after its end.
    std::optional<platform::ChildProcess> child = platform::start_child(start, nullptr);
    ASSERT_TRUE(child);
    // 20 ms is far shorter than the child's 500 ms sleep, so the wait has to give up first.
    EXPECT_EQ(platform::wait_for_process_end(child->id(), std::chrono::milliseconds(20)),
              platform::ProcessEndWait::timed_out);
    const auto before = std::chrono::steady_clock::now();
    EXPECT_EQ(platform::wait_for_process_end(child->id(), std::chrono::seconds(30)), platform::ProcessEndWait::ended);
    // The bound is well under the 30 second limit, which shows that the wait returned because the
    // process ended and not because time ran out.
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(10));
    // Waiting by id must leave the exit code for the owner of the child to collect.
    EXPECT_EQ(child->wait(), 0);
    // Ids are multiples of four and never this large.
    EXPECT_EQ(platform::wait_for_process_end(0x7FFFFFF1u, std::chrono::milliseconds(20)),
              platform::ProcessEndWait::not_found);
}

// Every variable of the system's block, as the system reads each one back, non-ASCII values in
// UTF-8; the command processor's "=C:" entries are not variables and are left out.
TEST(ChildProcess, TheCurrentEnvironmentIsListedAsTheSystemKeepsIt) {
    ASSERT_TRUE(SetEnvironmentVariableW(L"VELKOR_ENVIRONMENT_TEST", L"\u00e9t\u00e9 \u20ac"));
    const std::vector<std::string> entries = platform::current_environment();
    // Removed as soon as the list has been taken, so that later tests and children do not inherit
    // it.
    SetEnvironmentVariableW(L"VELKOR_ENVIRONMENT_TEST", nullptr);
    ASSERT_FALSE(entries.empty());
    bool found = false;
    for (const std::string& entry : entries) {
        // The search starts at 1 because a name can't be empty: an '=' in the first place would
        // belong to an entry such as "=C:", not separate a name from its value.
        ASSERT_NE(entry.find('=', 1), std::string::npos) << entry;
        EXPECT_NE(entry.front(), '=') << entry;
        const std::string name = entry.substr(0, entry.find('=', 1));
        found = found || entry == "VELKOR_ENVIRONMENT_TEST=\xC3\xA9t\xC3\xA9 \xE2\x82\xAC";
        // The test's own entry has been compared whole on the line before; its value is not ASCII
        // and can't be checked through the call below.
        if (name == "VELKOR_ENVIRONMENT_TEST") continue;
        char value[32768];
        const DWORD length = GetEnvironmentVariableA(name.c_str(), value, sizeof(value));
        // GetEnvironmentVariableA answers in the active code page, which agrees with UTF-8 for
        // ASCII text only. When the buffer is too small it returns the size needed, hence the
        // check on length.
        const bool ascii = std::all_of(entry.begin(), entry.end(), [](char c) { return (c & 0x80) == 0; });
        if (ascii && length < sizeof(value)) {
            EXPECT_EQ(name + "=" + std::string(value, length), entry);
        }
    }
    EXPECT_TRUE(found);
}

#else

TEST(ChildProcess, TheChildGetsExactlyItsEnvironmentFolderAndStreams) {
    ScratchFolder folder;
    std::filesystem::create_directory(folder / "work");
    platform::ChildStart start;
    start.program = "/bin/sh";
    // After the script, "sh" becomes $0 and the next argument $1. Brackets show that its blanks
    // did not split it, and cat copies whatever arrives on input, which is nothing here.
    start.arguments = {"-c", "pwd; env | sort; echo \"[$1]\"; cat; echo to-error >&2", "sh", "an argument with spaces"};
    start.working_folder = folder / "work";
    // PATH is needed for the shell to find env, sort and cat. PWD in the expected text is added by
    // the shell itself and is not inherited.
    start.environment = {"ONLY=this", "EMPTY=", "PATH=/usr/bin:/bin"};
    start.output = folder / "log";
    start.input_from_null = true;
    EXPECT_EQ(run(start), 0);
    EXPECT_EQ(folder.read("log"), (folder / "work").string() + "\nEMPTY=\nONLY=this\nPATH=/usr/bin:/bin\nPWD=" +
                                      (folder / "work").string() + "\n[an argument with spaces]\nto-error\n");
}

TEST(ChildProcess, TheLogIsReplacedEachTime) {
    ScratchFolder folder;
    // The text already in the log is longer than what the child prints, so leftovers would show.
    folder.write("log", "an earlier session's long text");
    platform::ChildStart start;
    start.program = "/bin/sh";
    start.arguments = {"-c", "echo new"};
    start.output = folder / "log";
    EXPECT_EQ(run(start), 0);
    EXPECT_EQ(folder.read("log"), "new\n");
}

TEST(ChildProcess, ExitCodesAndSignals) {
    // A child ended by a signal reports 128 plus its number, so kill -9 gives 137 and kill -15
    // gives 143. $$ is the shell itself, which makes the signal hit the process being waited for.
    // 255 is the largest ordinary exit code here.
    struct Case {
        const char* script;
        int code;
    } cases[] = {{"exit 0", 0}, {"exit 7", 7}, {"exit 255", 255}, {"kill -9 $$", 128 + 9}, {"kill -15 $$", 128 + 15}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        platform::ChildStart start;
        start.program = "/bin/sh";
        start.arguments = {"-c", c.script};
        EXPECT_EQ(run(start), c.code);
    }
}

TEST(ChildProcess, EachFailingStepIsNamed) {
    ScratchFolder folder;
    // As in the Windows test, empty paths stand for settings not given. A missing working folder
    // counts as a failed start, not as a failed log.
    struct Case {
        const char* what;
        std::filesystem::path program;
        std::filesystem::path output;
        std::filesystem::path working_folder;
        platform::ChildStartFailure failure;
    } cases[] = {
        {"missing program", folder / "absent", {}, {}, platform::ChildStartFailure::start},
        {"program not runnable", folder.write("text", "not a program"), {}, {}, platform::ChildStartFailure::start},
        {"log in a missing folder", "/bin/true", folder / "absent/log", {}, platform::ChildStartFailure::output},
        {"missing working folder", "/bin/true", {}, folder / "absent", platform::ChildStartFailure::start},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        platform::ChildStart start;
        start.program = c.program;
        // Left unset when the row has no log, since an empty path would otherwise be passed on as
        // a file to open.
        if (!c.output.empty()) start.output = c.output;
        start.working_folder = c.working_folder;
        platform::ChildStartFailure failure = platform::ChildStartFailure::none;
        EXPECT_FALSE(platform::start_child(start, &failure));
        EXPECT_EQ(failure, c.failure);
    }
}

// What runs is the file that was opened, whatever its name points at by the time it starts.
TEST(ChildProcess, AnOpenedProgramRunsAsItWasRead) {
    ScratchFolder folder;
    std::filesystem::copy_file("/bin/true", folder / "program");
    std::optional<platform::OpenedProgram> opened = platform::OpenedProgram::open(folder / "program");
    ASSERT_TRUE(opened);
    const std::optional<std::vector<std::uint8_t>> bytes = opened->read_whole(1u << 30);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(bytes->size(), std::filesystem::file_size("/bin/true"));
    // A limit one byte below the size makes the read fail as a whole.
    EXPECT_FALSE(opened->read_whole(bytes->size() - 1));

    // Unlike on Windows, the name can be moved while the file is held open. A script that exits
    // with 3 then takes its place.
    std::filesystem::rename(folder / "program", folder / "moved");
    folder.write("program", "#!/bin/sh\nexit 3\n");
    std::filesystem::permissions(folder / "program", std::filesystem::perms::owner_all);
    platform::ChildStart start;
    // The path now leads to the script while opened still refers to the copy of /bin/true, so a
    // result of 0 shows that the opened file is the one that runs.
    start.program = folder / "program";
    start.opened = &*opened;
    EXPECT_EQ(run(start), 0);
    // The same start without the opened file follows the path and gives 3, which proves that the
    // replacement was really in place and runnable.
    start.opened = nullptr;
    EXPECT_EQ(run(start), 3);
}

TEST(ChildProcess, ADownloadedProgramIsMadeRunnableThroughItsDescriptor) {
    ScratchFolder folder;
    std::filesystem::copy_file("/bin/true", folder / "program");
    // Read and write for the owner only, mode 0600, so the file can be opened and read but not
    // run.
    std::filesystem::permissions(folder / "program",
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    std::optional<platform::OpenedProgram> opened = platform::OpenedProgram::open(folder / "program");
    ASSERT_TRUE(opened);
    EXPECT_TRUE(opened->allow_running());
    struct stat status {};
    ASSERT_EQ(::stat((folder / "program").c_str(), &status), 0);
    // The mask drops the file type bits. 0700 means that only the owner's execute bit was added,
    // and nothing for group or others.
    EXPECT_EQ(status.st_mode & 0777, 0700u);
    platform::ChildStart start;
    start.program = folder / "program";
    start.opened = &*opened;
    EXPECT_EQ(run(start), 0);
}

TEST(ChildProcess, OnlyRegularFilesOpenAsPrograms) {
    ScratchFolder folder;
    EXPECT_FALSE(platform::OpenedProgram::open(folder.path()));
    EXPECT_FALSE(platform::OpenedProgram::open(folder / "absent"));
    EXPECT_FALSE(platform::OpenedProgram::open("/dev/null"));
}

TEST(ChildProcess, WaitingForTheEndOfAnotherProcess) {
    platform::ChildStart start;
    start.program = "/bin/sleep";
    start.arguments = {"0.5"};
    std::optional<platform::ChildProcess> child = platform::start_child(start, nullptr);
    ASSERT_TRUE(child);
    EXPECT_EQ(platform::wait_for_process_end(child->id(), std::chrono::milliseconds(20)),
              platform::ProcessEndWait::timed_out);
    const auto before = std::chrono::steady_clock::now();
    // The limit of 30 seconds is far above the child's half second, and the check after it shows
    // that the wait ended with the process.
    EXPECT_EQ(platform::wait_for_process_end(child->id(), std::chrono::seconds(30)), platform::ProcessEndWait::ended);
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(10));
    // An ended child can be collected once only. The wait by id must not do so, or no exit code
    // would be left here.
    EXPECT_EQ(child->wait(), 0);
    // Past the largest process id the system hands out.
    EXPECT_EQ(platform::wait_for_process_end(0x7FFFFFF0u, std::chrono::milliseconds(20)),
              platform::ProcessEndWait::not_found);
}

TEST(ChildProcess, TheCurrentEnvironmentIsListedInOrder) {
    const std::vector<std::string> entries = platform::current_environment();
    ASSERT_FALSE(entries.empty());
    // Compares position by position, so order and duplicates count. at() throws if the list is
    // shorter than environ, which fails the test instead of reading past its end.
    for (std::size_t i = 0; environ[i] != nullptr; ++i) EXPECT_EQ(entries.at(i), environ[i]);
}

#endif

}  // namespace
