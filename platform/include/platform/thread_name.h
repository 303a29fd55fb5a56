#pragma once
// Naming the calling host thread so debuggers and process lists show what it is for.
#include <string>
#include <string_view>

namespace platform {

// Sets the calling thread's name. Where the operating system limits names (15 bytes on
// Linux; Windows keeps them whole), the name is shortened so that it stays recognisable: see shorten_thread_name.
void set_current_thread_name(std::string_view name);

// The name as it is actually stored for the calling thread (empty if unknown).
std::string current_thread_name();

// Shortens `name` to at most `limit` bytes. Names that fit are kept. Longer names keep
// their first word(s) abbreviated and their last word whole, because the last word usually
// tells threads of one kind apart ("Game Thread 12" -> "Game Thread 12",
// "Game Start Thread" -> "GameStartThread", "Lantern Workload" -> "LanternWorkload").
std::string shorten_thread_name(std::string_view name, std::size_t limit);

}  // namespace platform
