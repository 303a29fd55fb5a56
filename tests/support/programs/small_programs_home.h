#pragma once
// A home of its own for tests of the setup program, the launcher and the update agent: a
// scratch folder with HOME and the XDG folders inside it, the test releases' programs, the
// synthetic ROM, and a way to run a program there with exactly that environment (proxies
// cleared, the display kept) and read its exit code and standard error.
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "tests/support/guest_harness/scratch_folder.h"

namespace test_support {

struct ProgramRun {
    int exit_code = -1;
    std::string error;  // standard output and error together
};

class SmallProgramsHome {
public:
    SmallProgramsHome();

    const std::filesystem::path& home() const { return scratch_.path(); }
    std::filesystem::path data_home() const { return home() / ".local/share"; }
    std::filesystem::path product_folder() const { return data_home() / "VelkorZenvarOriginal"; }
    std::filesystem::path player_data() const { return product_folder() / "PlayerData"; }
    std::filesystem::path desktop() const { return home() / "Desktop"; }
    std::filesystem::path shortcut() const { return desktop() / "Velkor Zenvar Remastered Native.desktop"; }
    std::filesystem::path rom() const { return home() / "roms/velkor.z64"; }

    // The setup program of a test release ("0.3.3" or "0.3.4") and its release folder.
    static std::filesystem::path setup_program(const std::string& version);
    static std::filesystem::path release_folder(const std::string& version);

    // Variables set for every program run here, over the home's own.
    void set(const std::string& name, const std::string& value) { extra_[name] = value; }
    void unset(const std::string& name) { extra_.erase(name); }
    // Leaves `name` out even when this process has it (DISPLAY: no screen, so message boxes
    // become lines on standard error and questions are answered with Cancel).
    void drop(const std::string& name) { dropped_.insert(name); }
    // Loads `library` into every program run here before the others (LD_PRELOAD), after any the
    // build keeps loaded; "" loads none again.
    void preload(const std::string& library) { preloaded_ = library; }

    // The folder a batch installation of `version` goes to by default.
    std::filesystem::path application_folder(const std::string& version) const {
        return product_folder() / ("App-Remastered-Native-v" + version);
    }
    // Installs `version` in batch mode with the home's ROM.
    ProgramRun install(const std::string& version) const {
        return run(setup_program(version), {"--install", "--rom", rom().string()});
    }

    // Runs `program` with `arguments` and waits for it.
    ProgramRun run(const std::filesystem::path& program, const std::vector<std::string>& arguments) const;
    // Starts it without waiting; its process id.
    int start(const std::filesystem::path& program, const std::vector<std::string>& arguments) const;

    std::vector<std::string> environment() const;

private:
    ScratchFolder scratch_;
    std::map<std::string, std::string> extra_;
    std::set<std::string> dropped_;
    std::string preloaded_;
};

// The whole content of a file ("" when it cannot be read).
std::string file_text(const std::filesystem::path& path);

// Waits at most `seconds` for the process `id` (started by this process) to end; its exit code,
// or empty when it did not end in time.
std::optional<int> wait_for_child(int id, double seconds);

}  // namespace test_support
