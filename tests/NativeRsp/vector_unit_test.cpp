// The vector unit against a plain model written here from the operations' definitions: each
// lane's accumulator a signed 64-bit integer kept to 48 bits, flags as booleans, the selector
// as its lane table. Every operation runs under every selector on random and boundary
// values, in both implementations (the SIMD one where the processor has it), and must leave
// exactly the model's registers, accumulator and flags.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "NativeRsp/vector_unit.h"

namespace {

using rsp::VectorOps;
using rsp::VectorState;

// --- The model ---

struct Model {
    // Lanes are raw 16-bit patterns without a sign; s16 and u16 pick the reading at each use, as
    // one operation may take vs as signed and vt as unsigned.
    std::uint16_t vr[32][8];
    std::int64_t acc[8];  // 48-bit, sign-extended
    // VectorState holds these flags as 16-bit masks. model_of takes any nonzero mask as true but
    // state_of writes back exactly 0xFFFF, so an operation that left a flag at, say, 1 would fail
    // same_state.
    bool carry[8], ne[8], compare[8], clip[8];
};

// The left shift drops bits 48 to 63 and the signed right shift copies bit 47 back down over them:
// 0x7FFFFFFFFFFF + 1 becomes -2^47. The left shift runs on an unsigned value so that it cannot
// overflow a signed one.
std::int64_t wrap48(std::int64_t value) {
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(value) << 16) >> 16;
}

// Together with state_of this is a round trip: a test converts the start state, runs the model on
// it and converts back to compare in the unit's own layout.
Model model_of(const VectorState& s) {
    Model m;
    for (int r = 0; r < 32; ++r)
        for (int i = 0; i < 8; ++i) m.vr[r][i] = s.vr[r][i];
    for (int i = 0; i < 8; ++i) {
        // The upper two words are widened to 64 bits before the shift; a 16-bit word would be
        // promoted only to int, too narrow for a shift by 32.
        std::uint64_t raw = (std::uint64_t{s.acc_h[i]} << 32) | (std::uint64_t{s.acc_m[i]} << 16) | s.acc_l[i];
        // Joined from unsigned words the value is still positive. wrap48 makes bit 47 the sign, so
        // three words of 0xFFFF become -1.
        m.acc[i] = wrap48(static_cast<std::int64_t>(raw));
        m.carry[i] = s.vco_carry[i] != 0;
        m.ne[i] = s.vco_ne[i] != 0;
        m.compare[i] = s.vcc_compare[i] != 0;
        m.clip[i] = s.vcc_clip[i] != 0;
    }
    return m;
}

VectorState state_of(const Model& m) {
    VectorState s{};
    for (int r = 0; r < 32; ++r)
        for (int i = 0; i < 8; ++i) s.vr[r][i] = m.vr[r][i];
    for (int i = 0; i < 8; ++i) {
        // Bits 48 to 63 of the model's accumulator only repeat the sign, and the 16-bit casts
        // below drop them.
        std::uint64_t raw = static_cast<std::uint64_t>(m.acc[i]);
        s.acc_l[i] = static_cast<std::uint16_t>(raw);
        s.acc_m[i] = static_cast<std::uint16_t>(raw >> 16);
        s.acc_h[i] = static_cast<std::uint16_t>(raw >> 32);
        s.vco_carry[i] = m.carry[i] ? 0xFFFF : 0;
        s.vco_ne[i] = m.ne[i] ? 0xFFFF : 0;
        s.vcc_compare[i] = m.compare[i] ? 0xFFFF : 0;
        s.vcc_clip[i] = m.clip[i] ? 0xFFFF : 0;
    }
    return s;
}

// The selector table as written out: lanes 0..7 for each e.
constexpr int kSelect[16][8] = {
    {0, 1, 2, 3, 4, 5, 6, 7}, {0, 1, 2, 3, 4, 5, 6, 7}, {0, 0, 2, 2, 4, 4, 6, 6}, {1, 1, 3, 3, 5, 5, 7, 7},
    {0, 0, 0, 0, 4, 4, 4, 4}, {1, 1, 1, 1, 5, 5, 5, 5}, {2, 2, 2, 2, 6, 6, 6, 6}, {3, 3, 3, 3, 7, 7, 7, 7},
    {0, 0, 0, 0, 0, 0, 0, 0}, {1, 1, 1, 1, 1, 1, 1, 1}, {2, 2, 2, 2, 2, 2, 2, 2}, {3, 3, 3, 3, 3, 3, 3, 3},
    {4, 4, 4, 4, 4, 4, 4, 4}, {5, 5, 5, 5, 5, 5, 5, 5}, {6, 6, 6, 6, 6, 6, 6, 6}, {7, 7, 7, 7, 7, 7, 7, 7},
};

// Both readings return 64 bits, so the lane functions can multiply and add without overflow: the
// largest term, -32768 * -32768 * 65536, is 2^46.
std::int64_t s16(std::uint16_t v) { return static_cast<std::int16_t>(v); }
std::int64_t u16(std::uint16_t v) { return v; }
// Saturates to the signed 16-bit range and returns the bit pattern: 32768 gives 0x7FFF, -32769
// gives 0x8000.
std::uint16_t clamp(std::int64_t v) { return static_cast<std::uint16_t>(std::clamp<std::int64_t>(v, -32768, 32767)); }
// Reads the high and middle words together as one signed 32-bit number and saturates it. An
// accumulator of 0x80008000 has 0x8000 = 32768 there and so gives 0x7FFF.
std::uint16_t clamp_middle(std::int64_t acc) { return clamp(acc >> 16); }

// One operation on the model: the lane function gets (model, lane, a, b) with b = vt(e).
using ModelLane = std::function<std::uint16_t(Model&, int, std::uint16_t, std::uint16_t)>;

// Runs in three passes, read, compute and write, so that vd may be the same register as vs or vt.
void model_operation(Model& m, unsigned vd, unsigned vs, unsigned vt, unsigned e, const ModelLane& lane,
                     bool clears_vco) {
    // Operands are copied before any lane is written. With e = 8 each lane reads lane 0 of vt; if
    // vd were vt and results were written at once, lanes 1 to 7 would see the new lane 0.
    std::uint16_t a[8], b[8], out[8];
    for (int i = 0; i < 8; ++i) {
        a[i] = m.vr[vs][i];
        b[i] = m.vr[vt][kSelect[e][i]];
    }
    for (int i = 0; i < 8; ++i) out[i] = lane(m, i, a[i], b[i]);
    for (int i = 0; i < 8; ++i) m.vr[vd][i] = out[i];
    // The clearing waits until the lanes are done, because VADD, VSUB and VLT read these flags as
    // inputs. VADDC passes false here, since the carry it has just set is one of its results.
    if (clears_vco) {
        for (int i = 0; i < 8; ++i) m.carry[i] = m.ne[i] = false;
    }
}

// Replaces bits 0 to 15 and leaves the middle and high words as they were. The new low word is
// unsigned, so a value such as 0xFFFF does not spread its sign into the upper words.
void set_low(Model& m, int i, std::uint16_t low) { m.acc[i] = wrap48((m.acc[i] & ~std::int64_t{0xFFFF}) | low); }

// Pairs one entry of the unit's operation table with its model. The member pointer is not bound to
// a table, so the same case runs against each implementation.
struct OperationCase {
    const char* name;
    rsp::VectorOperation VectorOps::*member;
    ModelLane lane;
    bool clears_vco;
};

// The list is built on the first call and kept, so the returned reference stays valid while the
// tests run. A new entry is picked up by the selector test without further changes there.
const std::vector<OperationCase>& operation_cases() {
    static const std::vector<OperationCase> cases = {
        {"VADD", &VectorOps::vadd,
         [](Model& m, int i, std::uint16_t a, std::uint16_t b) {
             // The accumulator takes the sum before clamping and the register the sum after it:
             // 0x7FFF + 2 without carry leaves 0x8001 in the low word but returns 0x7FFF.
             std::int64_t sum = s16(a) + s16(b) + (m.carry[i] ? 1 : 0);
             set_low(m, i, static_cast<std::uint16_t>(sum));
             return clamp(sum);
         },
         true},
        {"VSUB", &VectorOps::vsub,
         [](Model& m, int i, std::uint16_t a, std::uint16_t b) {
             // The carry flag is a borrow here. As in VADD the low word is not clamped: 0x8000 - 1
             // without borrow is -32769, so the low word is 0x7FFF and the result 0x8000.
             std::int64_t difference = s16(a) - s16(b) - (m.carry[i] ? 1 : 0);
             set_low(m, i, static_cast<std::uint16_t>(difference));
             return clamp(difference);
         },
         true},
        {"VADDC", &VectorOps::vaddc,
         [](Model& m, int i, std::uint16_t a, std::uint16_t b) {
             // The operands are unsigned and an incoming carry is not added. 0xFFFF + 2 is
             // 0x10001: the result is 1, and the carry is set because the sum passed 0xFFFF.
             std::int64_t sum = u16(a) + u16(b);
             set_low(m, i, static_cast<std::uint16_t>(sum));
             m.carry[i] = sum > 0xFFFF;
             m.ne[i] = false;
             return static_cast<std::uint16_t>(sum);
         },
         false},
        {"VLT", &VectorOps::vlt,
         [](Model& m, int i, std::uint16_t a, std::uint16_t b) {
             // Equal lanes count as less only when carry and ne are both set. As a and b are then
             // the same value, the result does not show this; only the compare flag does.
             bool lt = s16(a) < s16(b) || (a == b && m.carry[i] && m.ne[i]);
             m.compare[i] = lt;
             m.clip[i] = false;
             std::uint16_t result = lt ? a : b;
             set_low(m, i, result);
             return result;
         },
         true},
        {"VMRG", &VectorOps::vmrg,
         [](Model& m, int i, std::uint16_t a, std::uint16_t b) {
             // Takes its choice from the compare flag that an earlier operation such as VLT left,
             // and changes neither compare nor clip.
             std::uint16_t result = m.compare[i] ? a : b;
             set_low(m, i, result);
             return result;
         },
         true},
        {"VMULF", &VectorOps::vmulf,
         [](Model& m, int i, std::uint16_t a, std::uint16_t b) {
             // The doubled product treats the operands as fractions of 0x8000, and 0x8000 rounds
             // the middle word to nearest: 0x4000 * 0x4000 gives 0x20008000, so the result is
             // 0x2000.
             m.acc[i] = wrap48(s16(a) * s16(b) * 2 + 0x8000);
             return clamp_middle(m.acc[i]);
         },
         false},
        {"VMUDL", &VectorOps::vmudl,
         [](Model& m, int i, std::uint16_t a, std::uint16_t b) {
             // Only the upper half of the unsigned product is kept, which leaves the middle and
             // high words at zero: 0xFFFF * 0xFFFF = 0xFFFE0001 becomes 0xFFFE.
             m.acc[i] = (u16(a) * u16(b)) >> 16;
             return static_cast<std::uint16_t>(m.acc[i]);
         },
         false},
        {"VMUDM", &VectorOps::vmudm,
         [](Model& m, int i, std::uint16_t a, std::uint16_t b) {
             // vs is signed and vt unsigned, the reverse of VMUDN. The middle word needs no clamp,
             // since the lowest product, -32768 * 65535, still gives -32768 after the shift.
             m.acc[i] = s16(a) * u16(b);
             return static_cast<std::uint16_t>(m.acc[i] >> 16);
         },
         false},
        {"VMUDN", &VectorOps::vmudn,
         [](Model& m, int i, std::uint16_t a, std::uint16_t b) {
             // The result is the low word, while the sign goes into the upper words: 2 * 0xFFFF is
             // 2 * -1 = -2, which returns 0xFFFE and leaves 0xFFFF in both upper words.
             m.acc[i] = u16(a) * s16(b);
             return static_cast<std::uint16_t>(m.acc[i]);
         },
         false},
        {"VMUDH", &VectorOps::vmudh,
         [](Model& m, int i, std::uint16_t a, std::uint16_t b) {
             // The product lands 16 bits up, so the low word becomes zero. It is multiplied rather
             // than shifted because it may be negative.
             m.acc[i] = s16(a) * s16(b) * 65536;
             return clamp_middle(m.acc[i]);
         },
         false},
        {"VMADM", &VectorOps::vmadm,
         [](Model& m, int i, std::uint16_t a, std::uint16_t b) {
             // Unlike VMUDM this result is clamped, because the sum carried over from earlier
             // operations can be far outside 16 bits.
             m.acc[i] = wrap48(m.acc[i] + s16(a) * u16(b));
             return clamp_middle(m.acc[i]);
         },
         false},
        {"VMADN", &VectorOps::vmadn,
         [](Model& m, int i, std::uint16_t a, std::uint16_t b) {
             m.acc[i] = wrap48(m.acc[i] + u16(a) * s16(b));
             // The low word is a valid result only while the upper words fit a signed 16-bit
             // number. Otherwise it saturates as unsigned, by sign: an accumulator of 0x80000000
             // has a middle of 32768 and gives 0xFFFF.
             std::int64_t middle = m.acc[i] >> 16;
             if (middle >= -32768 && middle <= 32767) return static_cast<std::uint16_t>(m.acc[i]);
             return static_cast<std::uint16_t>(middle > 0 ? 0xFFFF : 0);
         },
         false},
        {"VMADH", &VectorOps::vmadh,
         [](Model& m, int i, std::uint16_t a, std::uint16_t b) {
             // The accumulator wraps at 48 bits and only the result saturates: adding 1 * 1 to
             // 0x7FFFFFFF0000 gives 0x800000000000, which is negative, so the result is 0x8000.
             m.acc[i] = wrap48(m.acc[i] + s16(a) * s16(b) * 65536);
             return clamp_middle(m.acc[i]);
         },
         false},
        {"VAND", &VectorOps::vand,
         [](Model& m, int i, std::uint16_t a, std::uint16_t b) {
             // The logical operations write the result to the low accumulator word too and leave
             // the flags alone. The cast undoes the promotion of a & b to int.
             auto result = static_cast<std::uint16_t>(a & b);
             set_low(m, i, result);
             return result;
         },
         false},
        {"VXOR", &VectorOps::vxor,
         [](Model& m, int i, std::uint16_t a, std::uint16_t b) {
             auto result = static_cast<std::uint16_t>(a ^ b);
             set_low(m, i, result);
             return result;
         },
         false},
    };
    return cases;
}

// --- Inputs ---

constexpr std::uint16_t kBoundaryValues[] = {0x0000, 0x0001, 0x7FFF, 0x8000, 0x8001, 0xFFFF, 0x4000, 0xC000};

// Fills the whole state, including registers an operation does not name, so that a stray write has
// something to disturb.
VectorState random_state(std::mt19937& random) {
    std::uniform_int_distribution<int> word(0, 0xFFFF);
    std::uniform_int_distribution<int> pick(0, 3);
    VectorState s{};
    for (auto& reg : s.vr) {
        for (auto& lane : reg) {
            // A quarter of the lanes take a boundary value.
            lane = pick(random) == 0 ? kBoundaryValues[word(random) % std::size(kBoundaryValues)]
                                     : static_cast<std::uint16_t>(word(random));
        }
    }
    for (int i = 0; i < 8; ++i) {
        s.acc_h[i] = static_cast<std::uint16_t>(pick(random) == 0 ? 0x7FFF : word(random));
        s.acc_m[i] = static_cast<std::uint16_t>(word(random));
        s.acc_l[i] = static_cast<std::uint16_t>(word(random));
        // Each flag is set in about half of the lanes and drawn on its own, so combinations such
        // as carry without ne, which VLT tells apart, occur as well.
        s.vco_carry[i] = pick(random) < 2 ? 0xFFFF : 0;
        s.vco_ne[i] = pick(random) < 2 ? 0xFFFF : 0;
        s.vcc_compare[i] = pick(random) < 2 ? 0xFFFF : 0;
        s.vcc_clip[i] = pick(random) < 2 ? 0xFFFF : 0;
    }
    return s;
}

::testing::AssertionResult same_state(const VectorState& got, const VectorState& want) {
    // All 32 registers are compared, not just vd, so a write to the wrong register is caught. The
    // first difference ends the comparison and is named by register and lane.
    for (int r = 0; r < 32; ++r)
        for (int i = 0; i < 8; ++i)
            if (got.vr[r][i] != want.vr[r][i])
                return ::testing::AssertionFailure()
                       << "v" << r << "[" << i << "] " << std::hex << got.vr[r][i] << " != " << want.vr[r][i];
    // Lets the accumulator words and the flags share one comparison loop; the pointers refer to
    // the caller's states and are used only during this call.
    struct Part {
        const char* name;
        const std::uint16_t* got;
        const std::uint16_t* want;
    };
    const Part parts[] = {{"ACC_H", got.acc_h, want.acc_h},         {"ACC_M", got.acc_m, want.acc_m},
                          {"ACC_L", got.acc_l, want.acc_l},         {"VCO carry", got.vco_carry, want.vco_carry},
                          {"VCO ne", got.vco_ne, want.vco_ne},      {"VCC compare", got.vcc_compare, want.vcc_compare},
                          {"VCC clip", got.vcc_clip, want.vcc_clip}};
    for (const Part& part : parts)
        for (int i = 0; i < 8; ++i)
            if (part.got[i] != part.want[i])
                return ::testing::AssertionFailure()
                       << part.name << "[" << i << "] " << std::hex << part.got[i] << " != " << part.want[i];
    return ::testing::AssertionSuccess();
}

struct Implementation {
    const char* name;
    const VectorOps* ops;
};

// The per-lane table is always present. Without processor support the SIMD one is left out, and
// the tests then pass on the per-lane results alone.
std::vector<Implementation> implementations() {
    std::vector<Implementation> list{{"per-lane", &rsp::scalar_vector_ops()}};
    if (rsp::simd_vector_ops_supported()) list.push_back({"SIMD", &rsp::simd_vector_ops()});
    return list;
}

// --- Tests ---

TEST(VectorUnit, SelectorsMatchTheirLaneTable) {
    for (unsigned e = 0; e < 16; ++e)
        for (unsigned lane = 0; lane < 8; ++lane)
            EXPECT_EQ(rsp::selected_element(e, lane), static_cast<unsigned>(kSelect[e][lane])) << e << "/" << lane;
}

TEST(VectorUnit, EveryOperationUnderEverySelectorMatchesTheModel) {
    // The seed is fixed so that a failure comes back on the next run. The generator carries on
    // from one implementation to the next, so each gets different values.
    std::mt19937 random(2024);
    for (const Implementation& impl : implementations()) {
        for (const OperationCase& op : operation_cases()) {
            for (unsigned e = 0; e < 16; ++e) {
                // Of the 40 trials ten write over vs, ten over vt and twenty go to register 1.
                for (int trial = 0; trial < 40; ++trial) {
                    // Registers 1, 2, 3 by default; every fourth trial writes over an operand.
                    unsigned vd = trial % 4 == 1 ? 2 : trial % 4 == 2 ? 3 : 1;
                    VectorState start = random_state(random);
                    VectorState got = start;
                    (impl.ops->*(op.member))(got, vd, 2, 3, e);
                    // The model starts from the untouched copy, as the unit has already changed
                    // got in place.
                    Model want = model_of(start);
                    model_operation(want, vd, 2, 3, e, op.lane, op.clears_vco);
                    ASSERT_TRUE(same_state(got, state_of(want)))
                        << impl.name << " " << op.name << " e=" << e << " trial " << trial;
                }
            }
        }
    }
}

TEST(VectorUnit, VmovChangesOnlyTheNamedElementAndSetsAccLow) {
    std::mt19937 random(7);
    for (const Implementation& impl : implementations()) {
        for (unsigned e = 0; e < 16; ++e) {
            for (unsigned de = 0; de < 8; ++de) {
                VectorState start = random_state(random);
                VectorState got = start;
                impl.ops->vmov(got, 4, de, 5, e);
                VectorState want = start;
                // VMOV writes a single register lane, yet the low accumulator words take all eight
                // selected lanes of the source.
                for (int i = 0; i < 8; ++i) want.acc_l[i] = start.vr[5][kSelect[e][i]];
                // The source lane is the one the selector gives for position de: with e = 8 and de
                // = 3, lane 0 of v5 goes to lane 3 of v4. The rest of want stays as in start.
                want.vr[4][de] = start.vr[5][kSelect[e][de]];
                ASSERT_TRUE(same_state(got, want)) << impl.name << " e=" << e << " de=" << de;
            }
        }
    }
}

// The packed forms against the plain ones, on the same start, over register choices that
// alias each way and over every selector; VMOV's second field is its destination element.
TEST(VectorUnit, EveryPackedOperationEqualsItsPlainForm) {
    // Register numbers for one call; the packed form takes the same numbers joined into one value
    // by vector_fields.
    struct Registers {
        const char* name;
        unsigned d, s, t;
    };
    const Registers choices[] = {
        {"distinct", 1, 2, 3},
        {"vd is vs", 2, 2, 3},
        {"vd is vt", 3, 2, 3},
        {"all one register", 4, 4, 4},
        {"the highest registers", 31, 30, 29},
        {"register 0", 0, 31, 0},
    };
    struct Pair {
        const char* name;
        rsp::VectorOperation VectorOps::*plain;
        rsp::PackedVectorOperation rsp::PackedVectorOps::*packed;
    };
    // Each row must name the same operation twice, as nothing ties the plain member to the packed
    // one.
    const Pair pairs[] = {
        {"VADD", &VectorOps::vadd, &rsp::PackedVectorOps::vadd},
        {"VSUB", &VectorOps::vsub, &rsp::PackedVectorOps::vsub},
        {"VADDC", &VectorOps::vaddc, &rsp::PackedVectorOps::vaddc},
        {"VLT", &VectorOps::vlt, &rsp::PackedVectorOps::vlt},
        {"VMRG", &VectorOps::vmrg, &rsp::PackedVectorOps::vmrg},
        {"VMULF", &VectorOps::vmulf, &rsp::PackedVectorOps::vmulf},
        {"VMUDL", &VectorOps::vmudl, &rsp::PackedVectorOps::vmudl},
        {"VMUDM", &VectorOps::vmudm, &rsp::PackedVectorOps::vmudm},
        {"VMUDN", &VectorOps::vmudn, &rsp::PackedVectorOps::vmudn},
        {"VMUDH", &VectorOps::vmudh, &rsp::PackedVectorOps::vmudh},
        {"VMADM", &VectorOps::vmadm, &rsp::PackedVectorOps::vmadm},
        {"VMADN", &VectorOps::vmadn, &rsp::PackedVectorOps::vmadn},
        {"VMADH", &VectorOps::vmadh, &rsp::PackedVectorOps::vmadh},
        {"VAND", &VectorOps::vand, &rsp::PackedVectorOps::vand},
        {"VXOR", &VectorOps::vxor, &rsp::PackedVectorOps::vxor},
        {"VMOV", &VectorOps::vmov, &rsp::PackedVectorOps::vmov},
    };
    std::mt19937 random(99);
    for (const Implementation& impl : implementations()) {
        for (const Pair& pair : pairs) {
            for (const Registers& registers : choices) {
                bool move = pair.plain == &VectorOps::vmov;
                // For VMOV this field is a lane, so it is cut down to 0 to 7: register 30 becomes
                // element 6. Both forms get the same value.
                unsigned second = move ? registers.s & 7 : registers.s;
                for (unsigned e = 0; e < 16; ++e) {
                    // Both forms start from copies of one state. The plain form serves as the
                    // reference here; its own results are checked against the model in the tests
                    // above.
                    VectorState start = random_state(random);
                    VectorState plain = start;
                    VectorState packed = start;
                    (impl.ops->*(pair.plain))(plain, registers.d, second, registers.t, e);
                    (impl.ops->packed.*(pair.packed))(packed, rsp::vector_fields(registers.d, second, registers.t, e));
                    ASSERT_TRUE(same_state(packed, plain))
                        << impl.name << " " << pair.name << " " << registers.name << " e=" << e;
                }
            }
        }
    }
}

// The boundary cases named for the unit, worked by hand.
TEST(VectorUnit, HandWorkedBoundaryCases) {
    // Operands, the carry flag and the accumulator before and after are literal numbers, so these
    // cases do not depend on the model being right.
    struct Case {
        const char* name;
        rsp::VectorOperation VectorOps::*member;
        std::uint16_t a, b;
        bool carry;
        std::uint64_t acc_before;  // 48 bits as H:M:L
        std::uint16_t result;
        std::uint64_t acc_after;
    };
    // As one trace, VMADN inside the range: 2 * 0xFFFF is 2 * -1 = -2, added to 0x10000 this
    // leaves 0xFFFE; the middle word is 0, so the low word 0xFFFE is the result.
    const Case cases[] = {
        {"VADD 0x7FFF + 1 + carry clamps, ACC_L wraps", &VectorOps::vadd, 0x7FFF, 0x0001, true, 0, 0x7FFF, 0x8001},
        {"VADD carry adds one", &VectorOps::vadd, 0x0005, 0x0003, true, 0, 0x0009, 0x0009},
        {"VSUB carry subtracts one", &VectorOps::vsub, 0x0005, 0x0003, true, 0, 0x0001, 0x0001},
        {"VSUB -0x8000 - 1 - carry clamps", &VectorOps::vsub, 0x8000, 0x0001, true, 0, 0x8000, 0x7FFE},
        {"VSUB 0x7FFF - (-1) - carry is exact", &VectorOps::vsub, 0x7FFF, 0xFFFF, true, 0, 0x7FFF, 0x7FFF},
        {"VMULF -1.0 * -1.0 saturates", &VectorOps::vmulf, 0x8000, 0x8000, false, 0, 0x7FFF, 0x000080008000},
        {"VMULF rounds half up", &VectorOps::vmulf, 0x4000, 0x0001, false, 0, 0x0001, 0x000000010000},
        {"VMADN beyond +2^31 gives 0xFFFF", &VectorOps::vmadn, 0x0001, 0x0001, false, 0x7FFF00000000, 0xFFFF,
         0x7FFF00000001},
        {"VMADN below -2^31 gives 0", &VectorOps::vmadn, 0x0001, 0x0001, false, 0x800000000000, 0x0000, 0x800000000001},
        {"VMADN inside the range gives ACC_L", &VectorOps::vmadn, 0x0002, 0xFFFF, false, 0x000000010000, 0xFFFE,
         0x00000000FFFE},
        {"VMADH carries out of ACC_M", &VectorOps::vmadh, 0x0001, 0x0001, false, 0x0000FFFF0000, 0x7FFF,
         0x000100000000},
    };
    for (const Implementation& impl : implementations()) {
        for (const Case& c : cases) {
            VectorState s{};
            // The eight lanes get the same inputs and the selector is 0, so looking at lane 0
            // below is enough for these cases.
            for (int i = 0; i < 8; ++i) {
                s.vr[2][i] = c.a;
                s.vr[3][i] = c.b;
                s.vco_carry[i] = c.carry ? 0xFFFF : 0;
                s.acc_h[i] = static_cast<std::uint16_t>(c.acc_before >> 32);
                s.acc_m[i] = static_cast<std::uint16_t>(c.acc_before >> 16);
                s.acc_l[i] = static_cast<std::uint16_t>(c.acc_before);
            }
            (impl.ops->*(c.member))(s, 1, 2, 3, 0);
            std::uint64_t acc = (std::uint64_t{s.acc_h[0]} << 32) | (std::uint64_t{s.acc_m[0]} << 16) | s.acc_l[0];
            EXPECT_EQ(s.vr[1][0], c.result) << impl.name << ": " << c.name;
            EXPECT_EQ(acc, c.acc_after) << impl.name << ": " << c.name;
        }
    }
}

// --- Loads and stores ---

rsp::Dmem counting_dmem() {
    // Because 7 is odd, any 256 addresses in a row hold 256 different bytes, so a load from a
    // slightly wrong address shows up. The pattern repeats after 256 bytes.
    rsp::Dmem dmem{};
    for (std::uint32_t a = 0; a < rsp::kDmemSize; ++a) dmem.write_u8(a, static_cast<std::uint8_t>(a * 7 + 1));
    return dmem;
}

// Lists a register as memory sees it, the high byte of each lane first: a lane of 0x1011 gives
// 0x10, then 0x11.
std::vector<std::uint8_t> register_bytes(const VectorState& s, unsigned v) {
    std::vector<std::uint8_t> bytes;
    for (int i = 0; i < 8; ++i) {
        bytes.push_back(static_cast<std::uint8_t>(s.vr[v][i] >> 8));
        bytes.push_back(static_cast<std::uint8_t>(s.vr[v][i]));
    }
    return bytes;
}

TEST(VectorUnit, LoadsMoveBytesInElementOrderAndStopAtTheLineEnd) {
    rsp::Dmem dmem = counting_dmem();
    struct Case {
        const char* name;
        std::uint32_t base;
        int offset;
        int kind;  // 0 low 8, 1 high 8, 2 line
        // The first register byte the load fills, counted as in register_bytes: 8 is the high byte
        // of element 4.
        unsigned first_byte;
        // Bytes loaded. A line load stops at the next multiple of 16, so from 0x205 it moves 16 -
        // 5 = 11.
        unsigned count;
    };
    const Case cases[] = {
        {"8 bytes into elements 0-3", 0x100, 2, 0, 0, 8},          // 0x110
        {"8 bytes into elements 4-7", 0x100, -1, 1, 8, 8},         // 0x0F8
        {"unaligned 8 bytes", 0x103, 0, 0, 0, 8},                  // 0x103
        {"a whole line", 0x200, 1, 2, 0, 16},                      // 0x210
        {"a line from its middle", 0x205, 0, 2, 0, 11},            // 0x205 to 0x20F
        {"offset -64 wraps below 0", 0x010, -64, 2, 0, 16},        // 0x010 - 0x400 = 0xC10
        {"8 bytes across DMEM's end wrap", 0xFFC, 0, 0, 0, 8},     // 0xFFC..0x003
        {"offset is a signed 7-bit value", 0x100, 0x7F, 0, 0, 8},  // 0x7F means -1: 0x0F8
    };
    for (const Case& c : cases) {
        VectorState s{};
        // A filler that marks the bytes a load must leave alone, such as the other half of the
        // register or the tail of a short line.
        for (auto& lane : s.vr[9]) lane = 0xAAAA;
        std::uint32_t size = c.kind == 2 ? 16 : 8;
        // Sign-extends the 7-bit offset and scales it by the access size: 0x7F ^ 0x40 is 0x3F,
        // less 0x40 is -1, times 8 is -8, so base 0x100 gives 0x0F8. The mask then wraps the
        // address within 4096 bytes.
        std::uint32_t address =
            (c.base + static_cast<std::uint32_t>((((c.offset & 0x7F) ^ 0x40) - 0x40) * static_cast<int>(size))) & 0xFFF;
        unsigned count = 0;
        if (c.kind == 0) rsp::load_vector_low8(s, dmem, 9, c.base, c.offset);
        if (c.kind == 1) rsp::load_vector_high8(s, dmem, 9, c.base, c.offset);
        if (c.kind == 2) count = rsp::load_vector_line(s, dmem, 9, c.base, c.offset);
        // Only the line load reports a count; for the 8-byte loads the variable stays 0 and is not
        // checked.
        if (c.kind == 2) {
            EXPECT_EQ(count, c.count) << c.name;
        }
        std::vector<std::uint8_t> bytes = register_bytes(s, 9);
        for (unsigned j = 0; j < 16; ++j) {
            bool loaded = j >= c.first_byte && j < c.first_byte + c.count;
            std::uint8_t want = loaded ? dmem.u8(address + j - c.first_byte) : 0xAA;
            EXPECT_EQ(bytes[j], want) << c.name << " byte " << j;
        }
    }
}

TEST(VectorUnit, StoresWriteElementsFromZeroUpToTheLineEnd) {
    VectorState s{};
    // Gives 0x1011, 0x2022 and so on up to 0x8088, whose sixteen bytes all differ, so a byte
    // stored in the wrong place is noticed.
    for (int i = 0; i < 8; ++i) s.vr[12][i] = static_cast<std::uint16_t>(0x1011 * (i + 1));
    std::vector<std::uint8_t> bytes = register_bytes(s, 12);
    struct Case {
        const char* name;
        std::uint32_t address;
        bool line;
        unsigned count;
    };
    const Case cases[] = {{"elements 0-3", 0x340, false, 8},
                          {"unaligned elements 0-3", 0x341, false, 8},
                          {"a whole line", 0x350, true, 16},
                          {"a line from byte 6", 0x366, true, 10},
                          {"elements 0-3 across DMEM's end", 0xFFE, false, 8}};
    for (const Case& c : cases) {
        rsp::Dmem dmem = counting_dmem();
        // Keeps the contents before the store, which is what each byte outside the written range
        // must still hold.
        rsp::Dmem before = dmem;
        unsigned count = 8;
        if (c.line) {
            count = rsp::store_vector_line(dmem, s, 12, c.address, 0);
        } else {
            rsp::store_vector_low8(dmem, s, 12, c.address, 0);
        }
        EXPECT_EQ(count, c.count) << c.name;
        // Scans the whole of DMEM, so that a store running past the line end or touching a distant
        // address fails too.
        for (std::uint32_t a = 0; a < rsp::kDmemSize; ++a) {
            // Distance from the store's address, wrapped at 4096. For a store at 0xFFE, address
            // 0x001 is at distance 3 and takes byte 3; an address just before the store comes out
            // as 4095 and must be unchanged.
            std::uint32_t from = (a - c.address) & 0xFFF;
            std::uint8_t want = from < c.count ? bytes[from] : before.u8(a);
            ASSERT_EQ(dmem.u8(a), want) << c.name << " at " << std::hex << a;
        }
    }
}

}  // namespace
