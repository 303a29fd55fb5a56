#pragma once
// Whether the player lets this program change an existing file of theirs. A file can be
// replaced by a new one without writing to it (a rename needs only the folder's permission), so
// a writer that replaces files asks first and leaves the file alone when the answer is no.
#include <filesystem>

namespace platform {

// False when the file carries no write permission for anyone (the player marked it read-only:
// honoured even by a user whom permissions do not stop), when this process may not write it, or
// when it cannot be looked at; true otherwise.
bool file_write_permitted(const std::filesystem::path& path);

// Whether this process may make and replace files in `folder` (false on a read-only mount, for a
// folder it may not write, or one it cannot look at). A folder's read-only mark means nothing on
// Windows, which asks its access rules alone.
bool folder_write_permitted(const std::filesystem::path& folder);

}  // namespace platform
