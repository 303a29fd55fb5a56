// Runs one fuzz target's entry point over its seed corpus in the normal suite, built by the
// normal compiler: every seed whole, and every seed cut short at a spread of lengths, which
// is where hand-made parsers most often slip. The target traps on a broken promise, so a
// passing run means none was broken. Built once per target (VELKOR_FUZZ_CORPUS names its
// corpus).
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

TEST(FuzzCorpusReplay, EverySeedWholeAndCutShort) {
    std::size_t seeds = 0;
    for (const auto& entry : std::filesystem::directory_iterator(VELKOR_FUZZ_CORPUS)) {
        SCOPED_TRACE(entry.path().filename().string());
        std::ifstream file(entry.path(), std::ios::binary);
        const std::vector<std::uint8_t> seed{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
        for (std::size_t cut = 0; cut < seed.size(); cut += 1 + seed.size() / 64) {
            EXPECT_EQ(LLVMFuzzerTestOneInput(seed.data(), cut), 0);
        }
        EXPECT_EQ(LLVMFuzzerTestOneInput(seed.data(), seed.size()), 0);
        ++seeds;
    }
    EXPECT_GE(seeds, 4u);
}

}  // namespace
