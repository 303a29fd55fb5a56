// The game program VelkorWindowsLantern.
#include <span>

#include "port/game_entry.h"

int main(int argc, char** argv) {
    return velkor::run_game_program(std::span<const char* const>(argv, static_cast<std::size_t>(argc)));
}
