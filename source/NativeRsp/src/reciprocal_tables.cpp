// The reciprocal tables, computed rather than stored: rcp[i] is 2^34 / (i + 512) rounded up
// past the quotient and scaled to 17 bits; rsq[i] is the least 18-bit a (not below 0x20000)
// with (a + 1)^2 * ((i + 512) >> (i & 1)) >= 2^44, halved. Odd entries of rsq thus cover the
// mantissas of odd exponents. The audio microcode does not read them; they belong to the unit
// that every microcode may rely on.
#include "NativeRsp/reciprocal_tables.h"

#include <cmath>

namespace rsp {

namespace {

ReciprocalTable g_rcp{};
ReciprocalTable g_rsq{};

constexpr std::uint64_t kRcpNumerator = 1ull << 34;
constexpr std::uint64_t kRsqTarget = 1ull << 44;
constexpr std::uint64_t kRsqLeast = 0x20000;

std::uint16_t reciprocal(std::uint64_t i) {
    if (i == 0) return 0xFFFF;
    return static_cast<std::uint16_t>((kRcpNumerator / (i + 512) + 1) >> 8);
}

std::uint16_t reciprocal_square_root(std::uint64_t i) {
    std::uint64_t mantissa = (i + 512) >> (i & 1);
    // Start just below the real root and step up to the least value that passes.
    auto root = static_cast<std::uint64_t>(std::sqrt(static_cast<double>(kRsqTarget / mantissa)));
    std::uint64_t a = root > kRsqLeast + 2 ? root - 2 : kRsqLeast;
    while ((a + 1) * (a + 1) * mantissa < kRsqTarget) ++a;
    return static_cast<std::uint16_t>(a >> 1);
}

}  // namespace

void init_rsp_reciprocal_tables() {
    for (std::size_t i = 0; i < kReciprocalTableSize; ++i) {
        g_rcp[i] = reciprocal(i);
        g_rsq[i] = reciprocal_square_root(i);
    }
}

const ReciprocalTable& rcp_table() { return g_rcp; }
const ReciprocalTable& rsq_table() { return g_rsq; }

}  // namespace rsp
