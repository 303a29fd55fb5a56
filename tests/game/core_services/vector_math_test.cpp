// The vector, matrix and number routines bit for bit against the same routines compiled for
// and run on a MIPS FPU (oracle/vector_oracle.c, same constants), and the rotations and Euler
// matrices, which use the game's sine and cosine, against a double-precision reference.
#include "game/core_services/vector_math.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "game/core_services/arctangent.h"
#include "game/core_services/random_numbers.h"
#include "game/symbols/main_section_globals.h"
#include "tests/game/core_services/core_services_machine.h"

namespace core_services_test {
namespace {

using runtime::mem_f32;
using runtime::mem_u32;
using runtime::write_f32;
using runtime::write_u32;

#ifdef VELKOR_VECTOR_ORACLE
constexpr const char* kOracle = VELKOR_VECTOR_ORACLE;
#else
// With a null path the oracle tests are skipped in SetUp, while the tests under Rotations need no
// oracle and still run.
constexpr const char* kOracle = nullptr;
#endif

// The three guest buffers lie 0x100 bytes apart. The largest thing written to one is a 3 x 3
// matrix of 36 bytes, so inputs, outputs and matrix can't overlap.
constexpr std::uint32_t kIn = kScratch;
constexpr std::uint32_t kOut = kScratch + 0x100;
constexpr std::uint32_t kMatrix = kScratch + 0x200;

// Copies the bit pattern instead of converting the number: 0x3F800000 becomes 1.0f, not
// 1065353216.0f. The oracle's inputs must reach the guest's float registers unchanged.
float from_bits(std::uint32_t bits) {
    float f;
    std::memcpy(&f, &bits, sizeof(f));
    return f;
}

// Replays lines of the oracle file: run() loads the input words into guest memory or registers,
// calls the routine and returns its result words in the order in which the oracle line lists them.
class VectorOracle : public CoreServicesTest {
protected:
    void SetUp() override {
        // A skip raised in SetUp also keeps the test body from running, so the body may build its
        // ifstream from kOracle without checking for null.
        if (kOracle == nullptr) GTEST_SKIP() << "mips-linux-gnu-gcc or qemu-mips not found";
    }

    // Results are taken as raw register bits, so a comparison tells -0.0 from 0.0 and a NaN can
    // equal itself, which float comparison would not give.
    std::uint32_t f0() { return runtime::fpr_bits(ctx(), 0); }
    void put(std::uint32_t address, const std::vector<std::uint32_t>& words, std::size_t first, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i)
            write_u32(rdram(), address + 4 * static_cast<std::uint32_t>(i), words[first + i]);
    }
    std::vector<std::uint32_t> get(std::uint32_t address, std::size_t count) {
        std::vector<std::uint32_t> words;
        for (std::size_t i = 0; i < count; ++i)
            words.push_back(mem_u32(rdram(), address + 4 * static_cast<std::uint32_t>(i)));
        return words;
    }
    std::uint32_t scalar(std::uint32_t routine, std::uint32_t x) {
        call().f32(from_bits(x)).call(routine);
        return f0();
    }

    // The guest's results for one oracle line's op and inputs.
    std::vector<std::uint32_t> run(const std::string& op, const std::vector<std::uint32_t>& in) {
        if (op == "len" || op == "invlen") {
            put(kIn, in, 0, 3);
            call().u32(kIn).call(op == "len" ? game::vec3_length : game::vec3_inv_length);
            return {f0()};
        }
        if (op == "norm") {
            put(kIn, in, 0, 3);
            call().u32(kIn).u32(kOut).call(game::vec3_normalize);
            return get(kOut, 3);
        }
        // These two both return a value in f0 and overwrite their argument, so the result is four
        // words: f0 first, then the three words read back from kIn. Another order would fail
        // against the oracle line.
        if (op == "nip" || op == "nsafe") {
            put(kIn, in, 0, 3);
            call().u32(kIn).call(op == "nip" ? game::vec3_normalize_in_place : game::vec3_normalize_safe);
            std::vector<std::uint32_t> result{f0()};
            for (std::uint32_t w : get(kIn, 3)) result.push_back(w);
            return result;
        }
        if (op == "fwd") {
            put(kIn, in, 0, 3);
            call().u32(kIn).u32(kMatrix).call(game::mat3_from_forward);
            return get(kMatrix, 9);
        }
        // Twelve inputs: words 0 to 2 are the vector and words 3 to 11 the matrix. The vector is
        // the first argument, the destination the second and the matrix the third.
        if (op == "tflip") {
            put(kIn, in, 0, 3);
            put(kMatrix, in, 3, 9);
            call().u32(kIn).u32(kOut).u32(kMatrix).call(game::vec3_mul_mat3_transposed_flip_x);
            return get(kOut, 3);
        }
        if (op == "isq") return {scalar(0x8008B3F4u, in[0])};
        if (op == "atanp") return {scalar(0x8008C5E0u, in[0])};
        if (op == "atann") return {scalar(0x8008C680u, in[0])};
        if (op == "atan") return {scalar(0x8008C720u, in[0])};
        if (op == "atan2") {
            call().f32(from_bits(in[0])).f32(from_bits(in[1])).call(game::atan2f);
            return {f0()};
        }
        // The generator's state is an input of the line and is written before the call, so a
        // line's result doesn't depend on the lines that ran before it.
        if (op == "rand") {
            write_u32(rdram(), game::g_rand_state.address, in[0]);
            return {call().call(game::rand_int)};
        }
        if (op == "randf") {
            write_u32(rdram(), game::g_rand_state.address, in[0]);
            call().f32(from_bits(in[1])).call(game::rand_float);
            return {f0()};
        }
        if (op == "bits") return {call().u32(in[0]).u32(in[1]).call(game::bit_count)};
        // Reached only by an op that is in the test's input_counts table but has no branch here,
        // because the table lookup throws first on an op it doesn't know.
        ADD_FAILURE() << "unknown oracle op " << op;
        return {};
    }
};

TEST_F(VectorOracle, EveryRoutineAgreesBitForBitWithTheMipsFpu) {
    // How many leading words of a line are inputs; the words after them are the expected results.
    // A "nip" line thus has 3 inputs followed by 4 results. A new op needs an entry here and a
    // branch in run().
    const std::map<std::string, std::size_t> input_counts = {
        {"len", 3},   {"invlen", 3}, {"norm", 3}, {"nip", 3},   {"nsafe", 3}, {"fwd", 3},   {"tflip", 12}, {"isq", 1},
        {"atanp", 1}, {"atann", 1},  {"atan", 1}, {"atan2", 2}, {"rand", 1},  {"randf", 2}, {"bits", 2}};
    std::ifstream in(kOracle);
    std::map<std::string, int> checked;
    std::vector<std::string> disagreements;
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        std::string op;
        fields >> op;
        std::vector<std::uint32_t> words;
        for (std::string hex; fields >> hex;) words.push_back(static_cast<std::uint32_t>(std::stoul(hex, nullptr, 16)));
        const std::size_t inputs = input_counts.at(op);
        const std::vector<std::uint32_t> expected(words.begin() + static_cast<std::ptrdiff_t>(inputs), words.end());
        const std::vector<std::uint32_t> actual =
            run(op, {words.begin(), words.begin() + static_cast<std::ptrdiff_t>(inputs)});
        ++checked[op];
        // Keeps the first 20 disagreeing lines to bound the failure message. The loop goes on
        // after that, so the counts in checked still cover the whole file.
        if (actual != expected && disagreements.size() < 20) disagreements.push_back(line);
    }
    // A missing or cut-off oracle file would give the loop few lines or none, and so no
    // disagreements. These minimum counts make that a failure.
    EXPECT_GT(checked["fwd"], 500);
    EXPECT_GT(checked["atan2"], 1000);
    // at() has already limited the ops to the table's keys, so equal sizes mean that each op of
    // the table occurred at least once. The lookups above insert a zero entry for an absent op,
    // but then their own checks fail.
    EXPECT_EQ(checked.size(), input_counts.size());
    EXPECT_TRUE(disagreements.empty()) << [&] {
        std::string all;
        for (const std::string& d : disagreements) all += d + "\n";
        return all;
    }();
}

class Rotations : public CoreServicesTest {
protected:
    void write_matrix(const double m[9]) {
        for (std::uint32_t i = 0; i < 9; ++i) write_f32(rdram(), kMatrix + 4 * i, static_cast<float>(m[i]));
    }
    void expect_matrix(const double m[9], double tolerance) {
        for (std::uint32_t i = 0; i < 9; ++i) {
            EXPECT_NEAR(mem_f32(rdram(), kMatrix + 4 * i), m[i], tolerance) << "element " << i;
        }
    }
};

TEST_F(Rotations, RotationsAndEulerMatricesAgreeWithADoubleReference) {
    // An orthonormal matrix: the first row gives 0.1296 + 0.2304 + 0.64 = 1, and the rows are
    // perpendicular. Eight of its nine elements are nonzero, so mixing the wrong elements shows.
    const double start[9] = {0.36, 0.48, -0.8, -0.8, 0.6, 0.0, 0.48, 0.64, 0.6};
    // At 0.001 the rotation still moves elements by up to about 8e-4, far more than the tolerance
    // of 2e-6, so a routine that skipped this angle would fail.
    for (double angle : {0.3, -1.2, 2.9, 0.001}) {
        SCOPED_TRACE(angle);
        const double s = std::sin(angle);
        const double c = std::cos(angle);
        // A rotation mixes two triples of elements. The first two routines mix rows (0, 1, 2 with
        // 6, 7, 8), the last two mix columns (1, 4, 7 with 2, 5, 8), and rotate_y selects the
        // opposite sign for the sine.
        struct Case {
            std::uint32_t routine;
            int a_index[3];
            int b_index[3];
            bool rotate_y;
        };
        const Case cases[] = {{0x80090E9Cu, {0, 1, 2}, {6, 7, 8}, true},
                              {0x80090F44u, {3, 4, 5}, {6, 7, 8}, false},
                              {0x800B5898u, {1, 4, 7}, {2, 5, 8}, false},
                              {0x800B5940u, {0, 3, 6}, {1, 4, 7}, false}};
        for (const Case& k : cases) {
            write_matrix(start);
            call().f32(static_cast<float>(angle)).u32(kMatrix).call(k.routine);
            double expected[9];
            std::memcpy(expected, start, sizeof(expected));
            for (int j = 0; j < 3; ++j) {
                // Both operands come from start and not from expected, since the first assignment
                // below already replaces a's element. For the first case and j = 0: a = 0.36 and b
                // = 0.48 give 0.36c + 0.48s and 0.48c - 0.36s.
                const double a = start[k.a_index[j]];
                const double b = start[k.b_index[j]];
                expected[k.a_index[j]] = k.rotate_y ? a * c + s * b : a * c - s * b;
                expected[k.b_index[j]] = k.rotate_y ? b * c - s * a : s * a + b * c;
            }
            expect_matrix(expected, 2e-6);
        }
    }
    // Angles inside the band, and its limits, leave the matrix alone.
    for (float angle : {TestConstants::kBandLow, 0.0f, TestConstants::kBandHigh}) {
        write_matrix(start);
        // Compares bytes without a tolerance, so even a rewrite of the matrix that changed one
        // rounding bit would fail. 36 bytes are the nine floats.
        const std::vector<std::uint8_t> before = read_bytes(rdram(), kMatrix, 36);
        call().f32(angle).u32(kMatrix).call(0x80090E9Cu);
        EXPECT_EQ(read_bytes(rdram(), kMatrix, 36), before);
    }
    for (const std::array<double, 3>& a :
         {std::array<double, 3>{0.4, -0.7, 1.3}, std::array<double, 3>{-2.0, 0.1, 0.0}}) {
        for (std::uint32_t i = 0; i < 3; ++i) write_f32(rdram(), kIn + 4 * i, static_cast<float>(a[i]));
        call().u32(kMatrix).u32(kIn).call(game::mat3_from_euler);
        const double cx = std::cos(a[0]), sx = std::sin(a[0]), cy = std::cos(a[1]), sy = std::sin(a[1]);
        const double cz = std::cos(a[2]), sz = std::sin(a[2]);
        // The row-major product Rz * Rx * Ry of the angles a[2], a[0] and a[1]. Element 7 is
        // therefore plain sin(a[0]). The second triple has a[2] = 0, which makes element 1 zero,
        // and a[0] = -2 gives a negative cosine.
        const double expected[9] = {cy * cz - sx * sy * sz,
                                    -cx * sz,
                                    sy * cz + sx * cy * sz,
                                    cy * sz + sx * sy * cz,
                                    cx * cz,
                                    sy * sz - sx * cy * cz,
                                    -cx * sy,
                                    sx,
                                    cx * cy};
        expect_matrix(expected, 2e-6);
    }
}

TEST_F(Rotations, ArctangentsAreCloseToTheLibraryOnes) {
    // (-0.0 counts as y >= 0 here, unlike the library's atan2; the oracle covers it.)
    for (float y : {-3.0f, -0.5f, 0.0f, 0.2f, 7.0f}) {
        // Both signs of x and y are covered, so the result must land in the right quadrant: y = 0
        // with x = -4 has to give pi, not 0.
        for (float x : {-4.0f, -1.0f, 0.3f, 2.0f}) {
            call().f32(y).f32(x).call(game::atan2f);
            EXPECT_NEAR(runtime::fpr_float(ctx(), 0), std::atan2(y, x), 2e-6) << y << " " << x;
        }
    }
}

}  // namespace
}  // namespace core_services_test
