#pragma once
// Whether another program of the product is running: the game, a launcher, a setup program or
// an update agent, all of whose program names begin with "Velkor" (the agent's excepted, which
// is why the agent checks for others itself).
#include <optional>

namespace velkor::tools {

// True when a process other than this one runs a program whose name begins with "Velkor" in
// any letter case; empty when the process list cannot be read.
std::optional<bool> other_product_process_running();

}  // namespace velkor::tools
