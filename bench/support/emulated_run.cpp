/*
 * Runs the emulator through a shell pipe, times it from launch to exit and joins the four bytes it
 * prints into one sum.
 */
#include "bench/support/emulated_run.h"

#include <chrono>
#include <cstdio>

namespace bench_support {

EmulatedRun run_emulated(const std::string& emulator, const std::string& program) {
    const std::string command = emulator + " " + program;
    const auto start = std::chrono::steady_clock::now();
    FILE* output = popen(command.c_str(), "r");
    EmulatedRun result;
    if (output == nullptr) return result;
    std::uint8_t bytes[4] = {};
    const std::size_t read = std::fread(bytes, 1, sizeof(bytes), output);
    // Waits for the process to end, so the clock read below covers the whole run.
    const int status = pclose(output);
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Highest byte first: 0, 0, 1, 2 gives 258.
    result.sum =
        (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) | (std::uint32_t{bytes[2]} << 8) | bytes[3];
    result.good = read == sizeof(bytes) && status == 0;
    return result;
}

}  // namespace bench_support
