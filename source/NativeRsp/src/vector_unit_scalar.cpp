// The vector operations one lane at a time, for processors without SSSE3 and SSE4.1. Each
// lane's accumulator is widened to a signed 64-bit value, worked on, and stored back as its
// three 16-bit parts, so additions wrap at 48 bits as they do in the unit.
#include <algorithm>
#include <array>

#include "NativeRsp/vector_unit.h"

namespace rsp {

namespace {

using Lanes = std::array<std::uint16_t, kVectorLanes>;

// The operands of one operation, read before anything is written.
struct Operands {
    // Taken lane by lane, without element selection.
    Lanes a;  // vs
    // Already rearranged by `e`, so the operations can pair a[i] with b[i] directly.
    Lanes b;  // vt(e)
};

// Copying matters because vd may be the same register as vs or vt, and one lane of vt may serve
// several results; a lane written early would otherwise be read again as an operand.
Operands read_operands(const VectorState& state, unsigned vs, unsigned vt, unsigned e) {
    Operands operands;
    for (unsigned i = 0; i < kVectorLanes; ++i) {
        operands.a[i] = state.vr[vs & 31][i];
        operands.b[i] = state.vr[vt & 31][selected_element(e, i)];
    }
    return operands;
}

// The low 48 bits of `value`, sign-extended.
std::int64_t wrap48(std::int64_t value) {
    // The left shift is done unsigned so that bits may drop off the top, and the signed right
    // shift then copies bit 47 down. 0x800000000000 becomes -2^47.
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(value) << 16) >> 16;
}

// Joins the three parts, with acc_h supplying bits 47..32 and therefore the sign.
std::int64_t accumulator(const VectorState& state, unsigned i) {
    std::uint64_t raw = (static_cast<std::uint64_t>(state.acc_h[i]) << 32) |
                        (static_cast<std::uint64_t>(state.acc_m[i]) << 16) | state.acc_l[i];
    return wrap48(static_cast<std::int64_t>(raw));
}

// Keeps the low 48 bits and drops the rest, so accumulator() reads back the same number only if
// the value was within the signed 48-bit range.
void set_accumulator(VectorState& state, unsigned i, std::int64_t value) {
    std::uint64_t raw = static_cast<std::uint64_t>(value);
    state.acc_l[i] = static_cast<std::uint16_t>(raw);
    state.acc_m[i] = static_cast<std::uint16_t>(raw >> 16);
    state.acc_h[i] = static_cast<std::uint16_t>(raw >> 32);
}

// Widens a lane as signed, so 0x8000 is -32768; u() below reads the same bits as 32768. The
// multiplies differ largely in which of the two they apply to each operand.
std::int64_t s(std::uint16_t value) { return static_cast<std::int16_t>(value); }
std::int64_t u(std::uint16_t value) { return value; }

// Saturates instead of wrapping: 40000 gives 0x7FFF and -40000 gives 0x8000.
std::uint16_t clamp16(std::int64_t value) {
    return static_cast<std::uint16_t>(static_cast<std::int16_t>(std::clamp<std::int64_t>(value, -32768, 32767)));
}

// Bits 47..16 of the accumulator, clamped to the signed 16-bit range.
std::uint16_t clamped_middle(std::int64_t acc) { return clamp16(acc >> 16); }

// Resets both halves of VCO. The operations that call this do so after their lane loop, since the
// loop may still read the flags.
void clear_vco(VectorState& state) {
    std::fill(std::begin(state.vco_carry), std::end(state.vco_carry), 0);
    std::fill(std::begin(state.vco_ne), std::end(state.vco_ne), 0);
}

// Called once all lanes are computed, which completes the rule that operands are read before
// results are written.
void write_register(VectorState& state, unsigned vd, const Lanes& lanes) {
    for (unsigned i = 0; i < kVectorLanes; ++i) state.vr[vd & 31][i] = lanes[i];
}

// Flags are held as a full lane of ones or zeros; the code here that reads them tests for nonzero.
std::uint16_t mask(bool set) { return set ? 0xFFFF : 0; }

// A multiply: `next(accumulator, a, b)` is the new accumulator, `result(accumulator)` the lane.
template <typename Next, typename Result>
void multiply(VectorState& state, unsigned vd, unsigned vs, unsigned vt, unsigned e, Next next, Result result) {
    Operands op = read_operands(state, vs, vt, e);
    Lanes out;
    for (unsigned i = 0; i < kVectorLanes; ++i) {
        // The wrap comes before `result`, so the lane is taken from what the accumulator really
        // holds. A sum of 2^47 has become -2^47 by then and clamps to the negative limit.
        std::int64_t acc = wrap48(next(accumulator(state, i), op.a[i], op.b[i]));
        set_accumulator(state, i, acc);
        out[i] = result(acc);
    }
    write_register(state, vd, out);
}

// A lane-wise operation whose result also becomes ACC_L.
template <typename Lane>
void to_low_accumulator(VectorState& state, unsigned vd, unsigned vs, unsigned vt, unsigned e, Lane lane) {
    Operands op = read_operands(state, vs, vt, e);
    Lanes out;
    for (unsigned i = 0; i < kVectorLanes; ++i) {
        // The lane number is passed as well because vmrg has to look up a flag for each lane.
        out[i] = lane(i, op.a[i], op.b[i]);
        state.acc_l[i] = out[i];
    }
    write_register(state, vd, out);
}

void vadd(VectorState& state, unsigned vd, unsigned vs, unsigned vt, unsigned e) {
    Operands op = read_operands(state, vs, vt, e);
    Lanes out;
    for (unsigned i = 0; i < kVectorLanes; ++i) {
        // The sum is formed in 64 bits with the carry included, so the clamp sees the true value.
        // For 0x7FFF + 1, ACC_L gets 0x8000 while vd gets 0x7FFF.
        std::int64_t sum = s(op.a[i]) + s(op.b[i]) + (state.vco_carry[i] != 0 ? 1 : 0);
        state.acc_l[i] = static_cast<std::uint16_t>(sum);
        out[i] = clamp16(sum);
    }
    write_register(state, vd, out);
    clear_vco(state);
}

void vsub(VectorState& state, unsigned vd, unsigned vs, unsigned vt, unsigned e) {
    Operands op = read_operands(state, vs, vt, e);
    Lanes out;
    for (unsigned i = 0; i < kVectorLanes; ++i) {
        // The carry flag acts as a borrow here and lowers the difference by one more.
        std::int64_t difference = s(op.a[i]) - s(op.b[i]) - (state.vco_carry[i] != 0 ? 1 : 0);
        state.acc_l[i] = static_cast<std::uint16_t>(difference);
        out[i] = clamp16(difference);
    }
    write_register(state, vd, out);
    clear_vco(state);
}

// Adds the lanes as unsigned and leaves the carry for a following vadd. A 32-bit addition adds the
// low halves here and the high halves there: 0xFFFF + 1 gives 0 with the carry set.
void vaddc(VectorState& state, unsigned vd, unsigned vs, unsigned vt, unsigned e) {
    Operands op = read_operands(state, vs, vt, e);
    Lanes out;
    for (unsigned i = 0; i < kVectorLanes; ++i) {
        std::int64_t sum = u(op.a[i]) + u(op.b[i]);
        out[i] = static_cast<std::uint16_t>(sum);
        state.acc_l[i] = out[i];
        state.vco_carry[i] = mask(sum > 0xFFFF);
        // The other half of VCO is cleared so that no old flag survives. clear_vco is not called,
        // as it would erase the carry just produced.
        state.vco_ne[i] = 0;
    }
    write_register(state, vd, out);
}

void vlt(VectorState& state, unsigned vd, unsigned vs, unsigned vt, unsigned e) {
    Operands op = read_operands(state, vs, vt, e);
    Lanes out;
    for (unsigned i = 0; i < kVectorLanes; ++i) {
        bool both_vco = state.vco_carry[i] != 0 && state.vco_ne[i] != 0;
        // Equal lanes count as less only if both VCO flags are set, which lets an earlier
        // comparison of lower halves decide a tie.
        bool compare = s(op.a[i]) < s(op.b[i]) || (op.a[i] == op.b[i] && both_vco);
        out[i] = compare ? op.a[i] : op.b[i];
        state.acc_l[i] = out[i];
        // The outcome stays in VCC, where vmrg can use it to select further registers by the same
        // comparison.
        state.vcc_compare[i] = mask(compare);
        state.vcc_clip[i] = 0;
    }
    write_register(state, vd, out);
    clear_vco(state);
}

void vmrg(VectorState& state, unsigned vd, unsigned vs, unsigned vt, unsigned e) {
    // Selects by the compare flags and leaves them unchanged, so several merges can follow one
    // comparison. VCO is cleared even though it is not used.
    to_low_accumulator(state, vd, vs, vt, e, [&state](unsigned i, std::uint16_t a, std::uint16_t b) {
        return state.vcc_compare[i] != 0 ? a : b;
    });
    clear_vco(state);
}

// The third parameter is a lane number in the place where the other operations take vs.
void vmov(VectorState& state, unsigned vd, unsigned de, unsigned vt, unsigned e) {
    Lanes selected;
    for (unsigned i = 0; i < kVectorLanes; ++i) selected[i] = state.vr[vt & 31][selected_element(e, i)];
    // All eight selected lanes go to ACC_L, although only one lane of vd changes. `selected` was
    // filled beforehand, so vd and vt may be the same register.
    for (unsigned i = 0; i < kVectorLanes; ++i) state.acc_l[i] = selected[i];
    state.vr[vd & 31][de & 7] = selected[de & 7];
}

void vmulf(VectorState& state, unsigned vd, unsigned vs, unsigned vt, unsigned e) {
    // Multiplies signed fractions with 15 fraction bits; doubling aligns the product and 0x8000
    // rounds it. 0x4000 times 0x4000 gives 0x2000, and 0x8000 times itself would give 32768 and
    // clamps to 0x7FFF. The old accumulator is ignored.
    multiply(
        state, vd, vs, vt, e, [](std::int64_t, std::uint16_t a, std::uint16_t b) { return s(a) * s(b) * 2 + 0x8000; },
        clamped_middle);
}

void vmudl(VectorState& state, unsigned vd, unsigned vs, unsigned vt, unsigned e) {
    // Keeps the upper half of an unsigned product: 0xFFFF times 0xFFFF is 0xFFFE0001, so both
    // ACC_L and the lane become 0xFFFE.
    multiply(
        state, vd, vs, vt, e, [](std::int64_t, std::uint16_t a, std::uint16_t b) { return (u(a) * u(b)) >> 16; },
        [](std::int64_t acc) { return static_cast<std::uint16_t>(acc); });
}

void vmudm(VectorState& state, unsigned vd, unsigned vs, unsigned vt, unsigned e) {
    // No clamp is needed: a signed times an unsigned 16-bit value always fits in 32 signed bits,
    // so bits 31..16 hold the whole upper part.
    multiply(
        state, vd, vs, vt, e, [](std::int64_t, std::uint16_t a, std::uint16_t b) { return s(a) * u(b); },
        [](std::int64_t acc) { return static_cast<std::uint16_t>(acc >> 16); });
}

void vmudn(VectorState& state, unsigned vd, unsigned vs, unsigned vt, unsigned e) {
    // The mirror of vmudm: vs is unsigned, vt(e) is signed, and the lane receives the low half of
    // the product.
    multiply(
        state, vd, vs, vt, e, [](std::int64_t, std::uint16_t a, std::uint16_t b) { return u(a) * s(b); },
        [](std::int64_t acc) { return static_cast<std::uint16_t>(acc); });
}

void vmudh(VectorState& state, unsigned vd, unsigned vs, unsigned vt, unsigned e) {
    // Places the product in the upper 32 bits of the accumulator and leaves ACC_L zero. 300 times
    // 300 is 90000 in the middle part, which clamps to 0x7FFF.
    multiply(
        state, vd, vs, vt, e, [](std::int64_t, std::uint16_t a, std::uint16_t b) { return (s(a) * s(b)) * 65536; },
        clamped_middle);
}

void vmadm(VectorState& state, unsigned vd, unsigned vs, unsigned vt, unsigned e) {
    // The same product as vmudm, added to the accumulator. The running sum can leave the 32-bit
    // range, so the result is clamped here.
    multiply(
        state, vd, vs, vt, e, [](std::int64_t acc, std::uint16_t a, std::uint16_t b) { return acc + s(a) * u(b); },
        clamped_middle);
}

// ACC_L when bits 47..16 fit in a signed 16-bit value, else 0xFFFF (positive) or 0 (negative).
std::uint16_t saturated_low(std::int64_t acc) {
    // Goes with clamped_middle as the lower half of a 32-bit result. For 0x80000000 the middle is
    // 32768, so the two give 0x7FFF and 0xFFFF, the largest signed value; an accumulator of
    // 0x12345678 passes through as 0x5678.
    std::int64_t middle = acc >> 16;
    if (middle >= -32768 && middle <= 32767) return static_cast<std::uint16_t>(acc);
    return middle > 0 ? 0xFFFF : 0;
}

void vmadn(VectorState& state, unsigned vd, unsigned vs, unsigned vt, unsigned e) {
    multiply(
        state, vd, vs, vt, e, [](std::int64_t acc, std::uint16_t a, std::uint16_t b) { return acc + u(a) * s(b); },
        saturated_low);
}

void vmadh(VectorState& state, unsigned vd, unsigned vs, unsigned vt, unsigned e) {
    // A product is at most 2^30, or 2^46 once scaled, so the 64-bit sum cannot overflow before
    // multiply wraps it to 48 bits.
    multiply(
        state, vd, vs, vt, e,
        [](std::int64_t acc, std::uint16_t a, std::uint16_t b) { return acc + s(a) * s(b) * 65536; }, clamped_middle);
}

void vand(VectorState& state, unsigned vd, unsigned vs, unsigned vt, unsigned e) {
    // Only ACC_L changes; the middle and high parts of the accumulator and the flags are left as
    // they were.
    to_low_accumulator(state, vd, vs, vt, e,
                       [](unsigned, std::uint16_t a, std::uint16_t b) { return static_cast<std::uint16_t>(a & b); });
}

void vxor(VectorState& state, unsigned vd, unsigned vs, unsigned vt, unsigned e) {
    to_low_accumulator(state, vd, vs, vt, e,
                       [](unsigned, std::uint16_t a, std::uint16_t b) { return static_cast<std::uint16_t>(a ^ b); });
}

// The packed form of `Operation`, which the compiler inlines into it.
template <void (*Operation)(VectorState&, unsigned, unsigned, unsigned, unsigned)>
void packed(VectorState& state, std::uint32_t fields) {
    // Unpacks the four operand numbers from one word. For vmov the s field thus carries the
    // destination lane.
    Operation(state, vector_field_d(fields), vector_field_s(fields), vector_field_t(fields), vector_field_e(fields));
}

// The entries are matched to the members by position. The functions share one type, so the
// compiler would accept two exchanged entries without complaint.
constexpr PackedVectorOps kScalarPacked{packed<vadd>,  packed<vsub>,  packed<vaddc>, packed<vlt>,
                                        packed<vmrg>,  packed<vmulf>, packed<vmudl>, packed<vmudm>,
                                        packed<vmudn>, packed<vmudh>, packed<vmadm>, packed<vmadn>,
                                        packed<vmadh>, packed<vand>,  packed<vxor>,  packed<vmov>};

// Also filled by position, with the packed table as its last member.
constexpr VectorOps kScalarOps{vadd,  vsub,  vaddc, vlt,   vmrg, vmulf, vmudl, vmudm,        vmudn,
                               vmudh, vmadm, vmadn, vmadh, vand, vxor,  vmov,  kScalarPacked};

}  // namespace

// The table is a constant with static lifetime, so the reference stays valid and vector_ops() can
// keep it.
const VectorOps& scalar_vector_ops() { return kScalarOps; }

}  // namespace rsp
