#pragma once
// The runtime's own command-line options: "--game <mod game id>" starts a registered game
// at once, "--game-mode <mode id>" picks one of its game modes.
namespace runtime {

void apply_runtime_command_line(int argc, const char* const* argv);

}  // namespace runtime
