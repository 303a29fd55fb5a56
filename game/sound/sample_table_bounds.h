#pragma once
// The game hands the engine its sample table by address only, and the bank set-up counts the
// table's records by walking to its end record; a damaged table without one would be walked
// past its resource into whatever the heap keeps next to it, and the set-up writes into every
// record it counted. The code that loads the table's resource knows its size and declares it
// here before it pushes the groups that name the table; the bank set-up then walks no further.
#include <cstdint>

namespace game {

// The sample table at `table` lies in a resource of `bytes` bytes from its first record.
// Held until the engine's registries are reset.
void declare_sample_table_bytes(std::uint32_t table, std::uint32_t bytes);
// The bytes the table may take: up to its resource's end when declared, else to the end of RAM
// (0 when `table` is not in RAM).
std::uint32_t sample_table_room(std::uint32_t table);
void forget_sample_table_bytes();

}  // namespace game
