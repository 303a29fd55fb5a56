// A small program that stands in the game's place in test releases. It prints its arguments
// and the variables the launcher controls as one JSON line (the launcher sends it to the
// session log), leaves the update request that RELEASE_TEST_GAME_REQUEST holds at the path the
// launcher named, waits RELEASE_TEST_GAME_SLEEP_MS milliseconds and exits with
// RELEASE_TEST_GAME_EXIT (0 when unset).
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

extern char** environ;

int main(int argc, char** argv) {
    nlohmann::json record;
    record["arguments"] = nlohmann::json::array();
    for (int i = 0; i < argc; ++i) record["arguments"].push_back(argv[i]);
    record["environment"] = nlohmann::json::object();
    for (char** entry = environ; *entry != nullptr; ++entry) {
        std::string text = *entry;
        std::size_t equals = text.find('=');
        if (equals != std::string::npos) record["environment"][text.substr(0, equals)] = text.substr(equals + 1);
    }
    std::string input;
    std::getline(std::cin, input);
    record["input"] = input;
    std::cout << record.dump() << std::endl;

    const char* request = std::getenv("RELEASE_TEST_GAME_REQUEST");
    const char* request_path = std::getenv("VELKOR_UPDATE_REQUEST");
    if (request != nullptr && request_path != nullptr) std::ofstream(request_path) << request;
    if (const char* sleep = std::getenv("RELEASE_TEST_GAME_SLEEP_MS")) {
        std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(sleep)));
    }
    const char* exit_code = std::getenv("RELEASE_TEST_GAME_EXIT");
    return exit_code != nullptr ? std::atoi(exit_code) : 0;
}
