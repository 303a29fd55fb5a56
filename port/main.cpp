// The game program VelkorWindowsLantern.
#include <memory>
#include <span>

#include "port/game_entry.h"
#include "port/options/update_pages.h"
#include "port/updates/update_service.h"

#ifdef _WIN32
#include <string>
#include <vector>

#include "platform/wide_arguments.h"

int wmain(int argc, wchar_t** argv) {
    // Registered before the game program runs, so the factory is in place for whatever asks for
    // it; each call makes a new service.
    velkor::options::set_update_service_factory([] { return std::make_unique<velkor::updates::Service>(); });
    const std::vector<std::string> arguments = platform::utf8_arguments(argc, argv);
    std::vector<const char*> pointers;
    // The pointers borrow the text held by arguments, which therefore has to stay alive and
    // unchanged until run_game_program returns.
    for (const std::string& argument : arguments) pointers.push_back(argument.c_str());
    return velkor::run_game_program(std::span<const char* const>(pointers));
}
#else
int main(int argc, char** argv) {
    // The release service this program was built to talk to.
    velkor::options::set_update_service_factory([] { return std::make_unique<velkor::updates::Service>(); });
    return velkor::run_game_program(std::span<const char* const>(argv, static_cast<std::size_t>(argc)));
}
#endif
