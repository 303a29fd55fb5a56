// Spot values of the reciprocal tables, worked by hand from their definitions:
// rcp[i] = (floor(2^34 / (i + 512)) + 1) >> 8 and rsq[i] = a >> 1 for the least a >= 0x20000
// with (a + 1)^2 * ((i + 512) >> (i & 1)) >= 2^44, each kept to 16 bits.
#include "NativeRsp/reciprocal_tables.h"

#include <gtest/gtest.h>

namespace {

TEST(ReciprocalTables, SpotValuesWorkedByHand) {
    rsp::init_rsp_reciprocal_tables();
    struct Entry {
        const char* how;
        std::size_t index;
        std::uint16_t value;
    };
    const Entry rcp[] = {
        {"rcp[0] is fixed", 0, 0xFFFF},
        // 2^34 / 513 = 33489023.75 -> 33489024 >> 8 = 130816 = 0x1FF00
        {"2^34 / 513", 1, 0xFF00},
        // 2^34 / 768 = 22369621.3 -> 22369622 >> 8 = 87381 = 0x15555
        {"2^34 / 768", 256, 0x5555},
        // 2^34 / 1023 = 16793616.0 -> 16793617 >> 8 = 65600 = 0x10040
        {"2^34 / 1023", 511, 0x0040},
    };
    for (const Entry& e : rcp) EXPECT_EQ(rsp::rcp_table()[e.index], e.value) << e.how;
    const Entry rsq[] = {
        // m = 512: sqrt(2^44 / 512) = 185363.8, so a + 1 = 185364, a = 185363, a >> 1 = 92681 = 0x16A09
        {"m = 512", 0, 0x6A09},
        // m = 513 >> 1 = 256: sqrt(2^44 / 256) = 262144 exactly, a = 262143, a >> 1 = 0x1FFFF
        {"m = 256", 1, 0xFFFF},
        // m = 1022: sqrt(2^44 / 1022) = 131200.2, a + 1 = 131201, a = 131200, a >> 1 = 65600 = 0x10040
        {"m = 1022", 510, 0x0040},
    };
    for (const Entry& e : rsq) EXPECT_EQ(rsp::rsq_table()[e.index], e.value) << e.how;
}

}  // namespace
