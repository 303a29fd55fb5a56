#pragma once
// Texts for the platform layer's one-sentence errors on Windows: paths and the system's own
// description of an error code, both as UTF-8 like every other message of the program.
#include <filesystem>
#include <string>

#include "windows_headers.h"

namespace platform::win32 {

// The path as UTF-8 (Windows keeps paths in UTF-16; the narrow form would be the user's code
// page, which may not hold every character of the name).
std::string path_text(const std::filesystem::path& path);

// The system's message for `code` (a GetLastError value) without its trailing line break and
// full stop, or "error <code>" when the system has none.
std::string system_error_text(DWORD code);

// `what` "`path`": `system error text`. The form every failure of a file operation takes.
std::string file_error(const std::string& what, const std::filesystem::path& path, DWORD code);

}  // namespace platform::win32
