/*
 * Writes desktop entries into scratch folders and checks what is read back: the program an Exec
 * line starts, whether it is the launcher, and how a shortcut is put in place. Reading is tested
 * on hand-written text first, then on text from desktop_entry_text, which holds reader and writer
 * to the same escaping. A shortcut is put in place through a temporary file, and a failure there
 * must leave the old one as it was.
 */
#include "tools/shared/desktop_shortcut.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "tests/support/guest_harness/scratch_folder.h"

namespace velkor::tools {
namespace {

// Turns a missing program into the text "(none)", so that the tables can hold refusals and paths
// in one column.
std::string program_in(const test_support::ScratchFolder& folder, const std::string& entry) {
    return desktop_entry_program(folder.write("entry.desktop", entry)).value_or("(none)").string();
}

TEST(DesktopShortcut, TheProgramOfAnExecLine) {
    // Two layers of escaping are undone in turn, first the value's, then the quotes'. In the third
    // row the file has two backslashes before the dollar: the value leaves one, and the quotes
    // drop that one. In the \s row the escape becomes a space before the words are split, so /x/a
    // is the program.
    struct Case {
        const char* what;
        std::string entry;
        std::string program;
    } cases[] = {
        {"plain word", "[Desktop Entry]\nExec=/opt/v/VelkorZenvarOriginal --x\n", "/opt/v/VelkorZenvarOriginal"},
        {"quoted with spaces", "[Desktop Entry]\nExec=\"/home/a b/VelkorZenvarOriginal\" %U\n",
         "/home/a b/VelkorZenvarOriginal"},
        {"escaped quote, dollar, back quote and backslash inside quotes",
         "[Desktop Entry]\nExec=\"/x/\\\\\"q\\\\$d\\\\`b\\\\\\\\s/p\"\n", "/x/\"q$d`b\\s/p"},
        {"doubled percent", "[Desktop Entry]\nExec=\"/x/100%%/p\"\n", "/x/100%/p"},
        {"value escape \\s", "[Desktop Entry]\nExec=/x/a\\sb\n", "/x/a"},
        {"Exec of another group only", "[Desktop Action New]\nExec=/x/p\n[Desktop Entry]\nName=n\n", "(none)"},
        {"main group after another", "[Desktop Action New]\nExec=/x/q\n[Desktop Entry]\nExec=/x/p\n", "/x/p"},
        {"no Exec", "[Desktop Entry]\nName=x\n", "(none)"},
        {"empty Exec", "[Desktop Entry]\nExec=\n", "(none)"},
        {"unclosed quote", "[Desktop Entry]\nExec=\"/x/p\n", "(none)"},
        {"field code as program", "[Desktop Entry]\nExec=%f\n", "(none)"},
        {"reserved character unquoted", "[Desktop Entry]\nExec=/x/$p\n", "(none)"},
        {"unknown value escape", "[Desktop Entry]\nExec=/x/\\q\n", "(none)"},
        {"value ending in a backslash", "[Desktop Entry]\nExec=/x/p\\\n", "(none)"},
        {"not an entry at all",
         std::string("\x7f"
                     "ELF\0\0",
                     6),
         "(none)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test_support::ScratchFolder folder;
        EXPECT_EQ(program_in(folder, c.entry), c.program);
    }
}

TEST(DesktopShortcut, LargeFilesAndFoldersHaveNoProgram) {
    test_support::ScratchFolder folder;
    // The Exec line by itself would give /x/p; the long last line brings the file to 32795 bytes,
    // and its size alone gets it refused.
    EXPECT_EQ(program_in(folder, "[Desktop Entry]\nExec=/x/p\n#" + std::string(32768, 'x')), "(none)");
    std::filesystem::create_directory(folder / "folder.desktop");
    EXPECT_FALSE(desktop_entry_program(folder / "folder.desktop"));
    EXPECT_FALSE(desktop_entry_program(folder / "missing.desktop"));
}

// What the setup program writes reads back as the launcher's path, whatever the folder's name
// holds, and passes the desktop's own validator.
TEST(DesktopShortcut, WrittenEntriesReadBackAndValidate) {
    for (const char* name :
         {"App-Remastered-Native-v0.3.3", "with space", "quote\"dollar$back`slash\\percent%%", "tab\tand\nline"}) {
        SCOPED_TRACE(name);
        test_support::ScratchFolder folder;
        const std::filesystem::path application = folder / name;
        const std::filesystem::path shortcut = folder / shortcut_file_name("Velkor Zenvar Remastered Native");
        ASSERT_TRUE(put_desktop_entry(folder / "entry.tmp", shortcut,
                                      desktop_entry_text(application, "Velkor Zenvar Remastered Native")));
        EXPECT_EQ(desktop_entry_program(shortcut), application / "VelkorZenvarOriginal");
        EXPECT_TRUE(starts_the_launcher(shortcut));
        EXPECT_FALSE(std::filesystem::exists(folder / "entry.tmp"));
        struct stat status {};
        ASSERT_EQ(::stat(shortcut.c_str(), &status), 0);
        // All three execute bits have to be set, for owner, group and others, not just one of
        // them.
        EXPECT_EQ(status.st_mode & 0111, 0111u);
        // The odd name stands inside the entry, not in the shortcut's path, so it does not reach
        // this shell command.
        EXPECT_EQ(std::system((std::string(VELKOR_DESKTOP_FILE_VALIDATE) + " '" + shortcut.string() + "'").c_str()), 0);
    }
}

TEST(DesktopShortcut, AnEntryOfAnotherProgramIsNotTheLaunchers) {
    test_support::ScratchFolder folder;
    // The whole file name has to match: VelkorZenvar is refused although the launcher's name
    // begins with it. The folder, as in /elsewhere below, does not matter.
    EXPECT_FALSE(starts_the_launcher(folder.write("a.desktop", "[Desktop Entry]\nExec=/usr/bin/VelkorZenvar\n")));
    EXPECT_TRUE(
        starts_the_launcher(folder.write("b.desktop", "[Desktop Entry]\nExec=/elsewhere/VelkorZenvarOriginal\n")));
}

TEST(DesktopShortcut, AFailedWriteKeepsTheOldShortcut) {
    test_support::ScratchFolder folder;
    const std::filesystem::path shortcut = folder.write("s.desktop", "old");
    // The file already under the temporary name is what makes the write fail.
    folder.write("entry.tmp", "left over");
    EXPECT_FALSE(put_desktop_entry(folder / "entry.tmp", shortcut, "new"));
    EXPECT_EQ(folder.read("s.desktop"), "old");
}

}  // namespace
}  // namespace velkor::tools
