// Session-wide mutexes on Windows are named kernel objects in the session's namespace
// ("Local\"). Holding one means holding a handle to it: a second taker finds the name already
// there and lets it go, and when the holder's handle closes (on release, or by the system when
// the holder dies) the object goes with it, so the next taker makes it afresh. Ownership of the
// mutex itself is not used: it belongs to a thread and is taken again by the same thread, where
// this mutex must refuse any second holder.
#include "platform/named_mutex.h"

#include "../mutex_name.h"
#include "platform/path_text.h"
#include "windows_headers.h"

namespace platform {

std::optional<NamedMutex> NamedMutex::try_acquire(std::string_view name) {
    if (!is_plain_mutex_name(name)) return std::nullopt;
    std::u16string object_name = u"Local\\" + utf8_to_utf16(name);
    HANDLE mutex = CreateMutexW(nullptr, FALSE, reinterpret_cast<const wchar_t*>(object_name.c_str()));
    if (mutex == nullptr) return std::nullopt;
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
        CloseHandle(mutex);
        return std::nullopt;
    }
    return NamedMutex(std::shared_ptr<void>(mutex, [](void* handle) { CloseHandle(handle); }));
}

}  // namespace platform
