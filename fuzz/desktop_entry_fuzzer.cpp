// The desktop shortcut's entry file as found on the desktop (the update agent reads which
// program it starts before it replaces it). Any bytes: the reader answers with a program or
// none. And an entry written for an application folder named by the input reads back as that
// folder's launcher, whatever the name holds.
#include <cstdint>
#include <string>

#include "fuzz/property_check.h"
#include "fuzz/scratch_file.h"
#include "tools/shared/desktop_shortcut.h"
#include "tools/shared/program_names.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 40000) return -1;
    const std::filesystem::path found = fuzz::write_scratch_file("found.desktop", data, size);
    const std::optional<std::filesystem::path> program = velkor::tools::desktop_entry_program(found);
    fuzz::require(!program || !program->empty(), "a program read from an entry has a name");

    std::string name(reinterpret_cast<const char*>(data), size);
    if (name.find('\0') != std::string::npos || name.find('/') != std::string::npos || name.empty()) return 0;
    const std::filesystem::path application = fuzz::scratch_folder() / name;
    const std::string text = velkor::tools::desktop_entry_text(application, "Velkor Zenvar Remastered Native");
    const std::filesystem::path written =
        fuzz::write_scratch_file("written.desktop", reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    fuzz::require(velkor::tools::desktop_entry_program(written) == application / velkor::tools::kLauncherProgram,
                  "a written entry reads back as the launcher of its folder");
    return 0;
}
