// The game program VelkorWindowsLantern.
#include <memory>
#include <span>

#include "port/game_entry.h"
#include "port/options/update_pages.h"
#include "port/updates/update_service.h"

int main(int argc, char** argv) {
    // The release service this program was built to talk to.
    velkor::options::set_update_service_factory([] { return std::make_unique<velkor::updates::Service>(); });
    return velkor::run_game_program(std::span<const char* const>(argv, static_cast<std::size_t>(argc)));
}
