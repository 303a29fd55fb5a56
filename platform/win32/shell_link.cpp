// Shell links through the shell's link class: its link interface holds the fields, its file
// interface reads and writes the ".lnk" file. COM is started on the calling thread for the
// object's life (the shell's objects want a single-threaded apartment) unless the thread runs in
// one already; a thread in the multithreaded apartment keeps it, which the system allows. The
// shell does not flush what it saves, so save does, before a caller moves the file into place.
#include "platform/shell_link.h"

#include <exception>
#include <optional>
#include <string>

#include "com_apartment.h"
#include "platform/path_text.h"
#include "windows_headers.h"

#include <objbase.h>
#include <objidl.h>
#include <shobjidl.h>

namespace platform {

namespace {

// Longest target the link interface hands back, in wide characters: a long path's limit.
constexpr int kLongestTarget = 32768;

// Empty for text that is not UTF-8, which no field takes.
std::optional<std::wstring> wide_text(std::string_view text) {
    try {
        const std::u16string converted = utf8_to_utf16(text);
        return std::wstring(converted.begin(), converted.end());
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

bool flush_to_disk(const std::filesystem::path& file) {
    HANDLE handle = CreateFileW(file.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return false;
    const bool flushed = FlushFileBuffers(handle) != 0;
    return CloseHandle(handle) != 0 && flushed;
}

}  // namespace

// The apartment is declared first so that it ends after both interfaces are released.
struct ShellLink::Interfaces {
    win32::ComApartment apartment;
    IShellLinkW* link = nullptr;
    IPersistFile* file = nullptr;

    Interfaces() = default;
    Interfaces(const Interfaces&) = delete;
    Interfaces& operator=(const Interfaces&) = delete;
    ~Interfaces() {
        if (file != nullptr) file->Release();
        if (link != nullptr) link->Release();
    }
};

ShellLink::ShellLink(std::unique_ptr<Interfaces> interfaces) : interfaces_(std::move(interfaces)) {}

ShellLink::~ShellLink() = default;

std::unique_ptr<ShellLink> ShellLink::create() {
    auto interfaces = std::make_unique<Interfaces>();
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void**>(&interfaces->link))) ||
        interfaces->link == nullptr) {
        return nullptr;
    }
    if (FAILED(interfaces->link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&interfaces->file))) ||
        interfaces->file == nullptr) {
        return nullptr;
    }
    return std::unique_ptr<ShellLink>(new ShellLink(std::move(interfaces)));
}

bool ShellLink::load(const std::filesystem::path& file, ShellLinkAccess access) {
    const DWORD mode = access == ShellLinkAccess::read_write ? STGM_READWRITE : STGM_READ;
    return SUCCEEDED(interfaces_->file->Load(file.c_str(), mode));
}

std::filesystem::path ShellLink::stored_target() const {
    std::wstring target(kLongestTarget, L'\0');
    if (FAILED(interfaces_->link->GetPath(target.data(), kLongestTarget, nullptr, SLGP_RAWPATH))) return {};
    const std::size_t end = target.find(L'\0');
    if (end != std::wstring::npos) target.resize(end);
    return target;
}

bool ShellLink::set_target(const std::filesystem::path& program) {
    return SUCCEEDED(interfaces_->link->SetPath(program.c_str()));
}

bool ShellLink::set_arguments(std::string_view arguments) {
    const std::optional<std::wstring> text = wide_text(arguments);
    return text && SUCCEEDED(interfaces_->link->SetArguments(text->c_str()));
}

bool ShellLink::set_working_folder(const std::filesystem::path& folder) {
    return SUCCEEDED(interfaces_->link->SetWorkingDirectory(folder.c_str()));
}

bool ShellLink::set_icon(const std::filesystem::path& file, int index) {
    return SUCCEEDED(interfaces_->link->SetIconLocation(file.c_str(), index));
}

bool ShellLink::set_description(std::string_view description) {
    const std::optional<std::wstring> text = wide_text(description);
    return text && SUCCEEDED(interfaces_->link->SetDescription(text->c_str()));
}

bool ShellLink::save(const std::filesystem::path& file) {
    return SUCCEEDED(interfaces_->file->Save(file.c_str(), TRUE)) && flush_to_disk(file);
}

}  // namespace platform
