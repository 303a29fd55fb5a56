#pragma once
// The runtime functions mods import by name under the game's own dependency id: their option
// values, their version and paths, the save file, and the state of their dependencies. Text
// results are copied into the runtime heap in guest memory; the mod frees them.
namespace runtime::mods {

// Adds the ten "runtime_" exports to the base export tables.
void register_mod_api_exports();

}  // namespace runtime::mods
