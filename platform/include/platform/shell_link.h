#pragma once
// Shell links, the Windows shell's shortcut files (".lnk"): the program a shortcut starts, its
// arguments, working folder, icon and description. They are read and written by the shell's own
// link objects, so that the desktop shows and starts them as it does those it makes itself.
// Windows only.
#include <filesystem>
#include <memory>
#include <string_view>

namespace platform {

// How a link file is opened by ShellLink::load.
enum class ShellLinkAccess { read, read_write };

// One link object of the shell, made and used on one thread. Its fields start empty; load
// replaces all of them with those of a file, the setters change one each, save writes them all.
class ShellLink {
public:
    // A new link object with the interface that reads and writes its files; empty when the
    // system has no link object or that interface to give.
    static std::unique_ptr<ShellLink> create();

    ShellLink(const ShellLink&) = delete;
    ShellLink& operator=(const ShellLink&) = delete;
    ~ShellLink();

    // Reads the link file `file` into the object. False when it cannot be opened or holds no link.
    bool load(const std::filesystem::path& file, ShellLinkAccess access);

    // The target as the link stores it: environment strings unexpanded, nothing looked up on the
    // disk. Empty when the link has none or it cannot be read.
    std::filesystem::path stored_target() const;

    // Each false when the object refuses the value; text is UTF-8.
    bool set_target(const std::filesystem::path& program);
    bool set_arguments(std::string_view arguments);
    bool set_working_folder(const std::filesystem::path& folder);
    bool set_icon(const std::filesystem::path& file, int index);
    bool set_description(std::string_view description);

    // Writes the link to `file`, created or replaced, flushes it to the disk and makes `file` the
    // object's own file. False when any of that fails (a partial file may then remain).
    bool save(const std::filesystem::path& file);

private:
    struct Interfaces;
    explicit ShellLink(std::unique_ptr<Interfaces> interfaces);
    std::unique_ptr<Interfaces> interfaces_;
};

}  // namespace platform
