// The vector operations on 128-bit SIMD registers, eight lanes at once. The element selector is
// one byte shuffle (SSSE3) from a table of sixteen masks built once. The 48-bit accumulator
// stays in its three 16-bit parts; multiply-adds carry from ACC_L into ACC_M and from ACC_M
// into ACC_H with unsigned compares, and "bits 47..16 clamped" is a signed pack of ACC_H:ACC_M.
//
// Only the functions here are compiled for SSSE3 and SSE4.1 (through the target attribute);
// vector_ops() calls them only on processors that have both. Other architectures use the
// per-lane operations.
#include "NativeRsp/vector_unit.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>

#define VELKOR_SIMD [[gnu::target("ssse3,sse4.1")]]

namespace rsp {

namespace {

struct SelectorMasks {
    alignas(16) std::uint8_t bytes[16][16];
};

// Lane i reads element selected_element(e, i): bytes 2i and 2i+1 come from that element.
constexpr SelectorMasks build_selector_masks() {
    SelectorMasks masks{};
    for (unsigned e = 0; e < 16; ++e) {
        for (unsigned lane = 0; lane < kVectorLanes; ++lane) {
            unsigned element = selected_element(e, lane);
            masks.bytes[e][2 * lane] = static_cast<std::uint8_t>(2 * element);
            masks.bytes[e][2 * lane + 1] = static_cast<std::uint8_t>(2 * element + 1);
        }
    }
    return masks;
}

constexpr SelectorMasks kSelectorMasks = build_selector_masks();

VELKOR_SIMD inline __m128i load(const std::uint16_t* lanes) {
    return _mm_load_si128(reinterpret_cast<const __m128i*>(lanes));
}
VELKOR_SIMD inline void store(std::uint16_t* lanes, __m128i value) {
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes), value);
}

VELKOR_SIMD inline __m128i selected(const VectorState& state, unsigned vt, unsigned e) {
    __m128i mask = _mm_load_si128(reinterpret_cast<const __m128i*>(kSelectorMasks.bytes[e & 15]));
    return _mm_shuffle_epi8(load(state.vr[vt & 31]), mask);
}

VELKOR_SIMD inline __m128i all_ones() { return _mm_set1_epi32(-1); }

// a < b as unsigned 16-bit values, as lane masks.
VELKOR_SIMD inline __m128i less_unsigned(__m128i a, __m128i b) {
    __m128i bias = _mm_set1_epi16(static_cast<short>(0x8000));
    return _mm_cmplt_epi16(_mm_xor_si128(a, bias), _mm_xor_si128(b, bias));
}

VELKOR_SIMD inline __m128i sign_mask(__m128i value) { return _mm_srai_epi16(value, 15); }

// Bits 47..16 of the accumulator, clamped to the signed 16-bit range.
VELKOR_SIMD inline __m128i clamp_middle(__m128i high, __m128i middle) {
    return _mm_packs_epi32(_mm_unpacklo_epi16(middle, high), _mm_unpackhi_epi16(middle, high));
}

struct Accumulator {
    __m128i high;
    __m128i middle;
    __m128i low;
};

VELKOR_SIMD inline Accumulator read_accumulator(const VectorState& state) {
    return {load(state.acc_h), load(state.acc_m), load(state.acc_l)};
}
VELKOR_SIMD inline void write_accumulator(VectorState& state, const Accumulator& acc) {
    store(state.acc_h, acc.high);
    store(state.acc_m, acc.middle);
    store(state.acc_l, acc.low);
}

// A signed 32-bit product given as its high and low halves, sign-extended to 48 bits.
VELKOR_SIMD inline Accumulator product(__m128i high, __m128i low) { return {sign_mask(high), high, low}; }

// acc + (high:low, sign-extended), wrapping at 48 bits.
VELKOR_SIMD inline Accumulator add_product(const Accumulator& acc, __m128i high, __m128i low) {
    __m128i sum_low = _mm_add_epi16(acc.low, low);
    __m128i carry_low = less_unsigned(sum_low, acc.low);  // -1 where a carry leaves ACC_L
    __m128i partial = _mm_add_epi16(acc.middle, high);
    __m128i carry_partial = less_unsigned(partial, acc.middle);
    __m128i sum_middle = _mm_sub_epi16(partial, carry_low);
    __m128i carry_in = _mm_and_si128(carry_low, _mm_cmpeq_epi16(sum_middle, _mm_setzero_si128()));
    __m128i carry_middle = _mm_or_si128(carry_partial, carry_in);
    __m128i sum_high = _mm_sub_epi16(_mm_add_epi16(acc.high, sign_mask(high)), carry_middle);
    return {sum_high, sum_middle, sum_low};
}

// acc + (high:low << 16): ACC_L is untouched.
VELKOR_SIMD inline Accumulator add_product_shifted(const Accumulator& acc, __m128i high, __m128i low) {
    __m128i sum_middle = _mm_add_epi16(acc.middle, low);
    __m128i carry = less_unsigned(sum_middle, acc.middle);
    __m128i sum_high = _mm_sub_epi16(_mm_add_epi16(acc.high, high), carry);
    return {sum_high, sum_middle, acc.low};
}

// High halves of products whose operands are read with mixed signedness.
VELKOR_SIMD inline __m128i high_signed_unsigned(__m128i a, __m128i b) {
    return _mm_add_epi16(_mm_mulhi_epi16(a, b), _mm_and_si128(a, sign_mask(b)));
}
VELKOR_SIMD inline __m128i high_unsigned_signed(__m128i a, __m128i b) {
    return _mm_add_epi16(_mm_mulhi_epi16(a, b), _mm_and_si128(b, sign_mask(a)));
}

VELKOR_SIMD inline void clear_vco(VectorState& state) {
    store(state.vco_carry, _mm_setzero_si128());
    store(state.vco_ne, _mm_setzero_si128());
}

VELKOR_SIMD inline __m128i select(__m128i mask, __m128i if_set, __m128i otherwise) {
    return _mm_blendv_epi8(otherwise, if_set, mask);
}

VELKOR_SIMD void vadd(VectorState& state, unsigned vd, unsigned vs, unsigned vt, unsigned e) {
    __m128i a = load(state.vr[vs & 31]);
    __m128i b = selected(state, vt, e);
    __m128i carry = _mm_srli_epi16(load(state.vco_carry), 15);
    store(state.acc_l, _mm_add_epi16(_mm_add_epi16(a, b), carry));
    // clamp(clamp(min + carry) + max) equals clamp(a + b + carry) without a wider type.
    __m128i result = _mm_adds_epi16(_mm_adds_epi16(_mm_min_epi16(a, b), carry), _mm_max_epi16(a, b));
    store(state.vr[vd & 31], result);
    clear_vco(state);
}

VELKOR_SIMD void vsub(VectorState& state, unsigned vd, unsigned vs, unsigned vt, unsigned e) {
    __m128i a = load(state.vr[vs & 31]);
    __m128i b = selected(state, vt, e);
    __m128i carry = _mm_srli_epi16(load(state.vco_carry), 15);
    store(state.acc_l, _mm_sub_epi16(_mm_sub_epi16(a, b), carry));
    __m128i carry32_low = _mm_cvtepu16_epi32(carry);
    __m128i carry32_high = _mm_cvtepu16_epi32(_mm_srli_si128(carry, 8));
    __m128i low = _mm_sub_epi32(_mm_sub_epi32(_mm_cvtepi16_epi32(a), _mm_cvtepi16_epi32(b)), carry32_low);
    __m128i high =
        _mm_sub_epi32(_mm_sub_epi32(_mm_cvtepi16_epi32(_mm_srli_si128(a, 8)), _mm_cvtepi16_epi32(_mm_srli_si128(b, 8))),
                      carry32_high);
    store(state.vr[vd & 31], _mm_packs_epi32(low, high));
    clear_vco(state);
}

VELKOR_SIMD void vaddc(VectorState& state, unsigned vd, unsigned vs, unsigned vt, unsigned e) {
    __m128i a = load(state.vr[vs & 31]);
    __m128i b = selected(state, vt, e);
    __m128i sum = _mm_add_epi16(a, b);
    store(state.acc_l, sum);
    store(state.vco_carry, less_unsigned(sum, a));
    store(state.vco_ne, _mm_setzero_si128());
    store(state.vr[vd & 31], sum);
}

VELKOR_SIMD void vlt(VectorState& state, unsigned vd, unsigned vs, unsigned vt, unsigned e) {
    __m128i a = load(state.vr[vs & 31]);
    __m128i b = selected(state, vt, e);
    __m128i both_vco = _mm_and_si128(load(state.vco_carry), load(state.vco_ne));
    __m128i compare = _mm_or_si128(_mm_cmplt_epi16(a, b), _mm_and_si128(_mm_cmpeq_epi16(a, b), both_vco));
    __m128i result = select(compare, a, b);
    store(state.acc_l, result);
    store(state.vcc_compare, compare);
    store(state.vcc_clip, _mm_setzero_si128());
    store(state.vr[vd & 31], result);
    clear_vco(state);
}

VELKOR_SIMD void vmrg(VectorState& state, unsigned vd, unsigned vs, unsigned vt, unsigned e) {
    __m128i result = select(load(state.vcc_compare), load(state.vr[vs & 31]), selected(state, vt, e));
    store(state.acc_l, result);
    store(state.vr[vd & 31], result);
    clear_vco(state);
}

VELKOR_SIMD void vmov(VectorState& state, unsigned vd, unsigned de, unsigned vt, unsigned e) {
    __m128i moved = selected(state, vt, e);
    store(state.acc_l, moved);
    // The register is written whole, with one lane changed: the next operation's 16-byte load
    // of it then takes the value straight from this store, where a 2-byte store would stall it.
    __m128i lane = _mm_cmpeq_epi16(_mm_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7), _mm_set1_epi16(static_cast<short>(de & 7)));
    store(state.vr[vd & 31], select(lane, moved, load(state.vr[vd & 31])));
}

VELKOR_SIMD void vmulf(VectorState& state, unsigned vd, unsigned vs, unsigned vt, unsigned e) {
    __m128i a = load(state.vr[vs & 31]);
    __m128i b = selected(state, vt, e);
    __m128i low = _mm_mullo_epi16(a, b);
    __m128i high = _mm_mulhi_epi16(a, b);
    // The product doubled, then 0x8000 added to ACC_L with its carry.
    __m128i doubled_low = _mm_slli_epi16(low, 1);
    __m128i doubled_middle = _mm_or_si128(_mm_slli_epi16(high, 1), _mm_srli_epi16(low, 15));
    __m128i round = _mm_set1_epi16(static_cast<short>(0x8000));
    __m128i carry_low = sign_mask(doubled_low);  // adding 0x8000 carries when bit 15 is set
    __m128i acc_low = _mm_xor_si128(doubled_low, round);
    __m128i acc_middle = _mm_sub_epi16(doubled_middle, carry_low);
    __m128i carry_middle = _mm_and_si128(carry_low, _mm_cmpeq_epi16(acc_middle, _mm_setzero_si128()));
    __m128i acc_high = _mm_sub_epi16(sign_mask(high), carry_middle);
    write_accumulator(state, {acc_high, acc_middle, acc_low});
    store(state.vr[vd & 31], clamp_middle(acc_high, acc_middle));
}

VELKOR_SIMD void vmudl(VectorState& state, unsigned vd, unsigned vs, unsigned vt, unsigned e) {
    __m128i result = _mm_mulhi_epu16(load(state.vr[vs & 31]), selected(state, vt, e));
    write_accumulator(state, {_mm_setzero_si128(), _mm_setzero_si128(), result});
    store(state.vr[vd & 31], result);
}

VELKOR_SIMD void vmudm(VectorState& state, unsigned vd, unsigned vs, unsigned vt, unsigned e) {
    __m128i a = load(state.vr[vs & 31]);
    __m128i b = selected(state, vt, e);
    Accumulator acc = product(high_signed_unsigned(a, b), _mm_mullo_epi16(a, b));
    write_accumulator(state, acc);
    store(state.vr[vd & 31], acc.middle);
}

VELKOR_SIMD void vmudn(VectorState& state, unsigned vd, unsigned vs, unsigned vt, unsigned e) {
    __m128i a = load(state.vr[vs & 31]);
    __m128i b = selected(state, vt, e);
    Accumulator acc = product(high_unsigned_signed(a, b), _mm_mullo_epi16(a, b));
    write_accumulator(state, acc);
    store(state.vr[vd & 31], acc.low);
}

VELKOR_SIMD void vmudh(VectorState& state, unsigned vd, unsigned vs, unsigned vt, unsigned e) {
    __m128i a = load(state.vr[vs & 31]);
    __m128i b = selected(state, vt, e);
    __m128i low = _mm_mullo_epi16(a, b);
    __m128i high = _mm_mulhi_epi16(a, b);
    write_accumulator(state, {high, low, _mm_setzero_si128()});
    store(state.vr[vd & 31], clamp_middle(high, low));
}

VELKOR_SIMD void vmadm(VectorState& state, unsigned vd, unsigned vs, unsigned vt, unsigned e) {
    __m128i a = load(state.vr[vs & 31]);
    __m128i b = selected(state, vt, e);
    Accumulator acc = add_product(read_accumulator(state), high_signed_unsigned(a, b), _mm_mullo_epi16(a, b));
    write_accumulator(state, acc);
    store(state.vr[vd & 31], clamp_middle(acc.high, acc.middle));
}

VELKOR_SIMD void vmadn(VectorState& state, unsigned vd, unsigned vs, unsigned vt, unsigned e) {
    __m128i a = load(state.vr[vs & 31]);
    __m128i b = selected(state, vt, e);
    Accumulator acc = add_product(read_accumulator(state), high_unsigned_signed(a, b), _mm_mullo_epi16(a, b));
    write_accumulator(state, acc);
    // Bits 47..16 fit in 16 bits exactly when ACC_H is the sign extension of ACC_M.
    __m128i fits = _mm_cmpeq_epi16(acc.high, sign_mask(acc.middle));
    __m128i saturated = _mm_andnot_si128(sign_mask(acc.high), all_ones());
    store(state.vr[vd & 31], select(fits, acc.low, saturated));
}

VELKOR_SIMD void vmadh(VectorState& state, unsigned vd, unsigned vs, unsigned vt, unsigned e) {
    __m128i a = load(state.vr[vs & 31]);
    __m128i b = selected(state, vt, e);
    Accumulator acc = add_product_shifted(read_accumulator(state), _mm_mulhi_epi16(a, b), _mm_mullo_epi16(a, b));
    write_accumulator(state, acc);
    store(state.vr[vd & 31], clamp_middle(acc.high, acc.middle));
}

VELKOR_SIMD void vand(VectorState& state, unsigned vd, unsigned vs, unsigned vt, unsigned e) {
    __m128i result = _mm_and_si128(load(state.vr[vs & 31]), selected(state, vt, e));
    store(state.acc_l, result);
    store(state.vr[vd & 31], result);
}

VELKOR_SIMD void vxor(VectorState& state, unsigned vd, unsigned vs, unsigned vt, unsigned e) {
    __m128i result = _mm_xor_si128(load(state.vr[vs & 31]), selected(state, vt, e));
    store(state.acc_l, result);
    store(state.vr[vd & 31], result);
}

// The packed form of `Operation`, which the compiler inlines into it.
template <void (*Operation)(VectorState&, unsigned, unsigned, unsigned, unsigned)>
VELKOR_SIMD void packed(VectorState& state, std::uint32_t fields) {
    Operation(state, vector_field_d(fields), vector_field_s(fields), vector_field_t(fields), vector_field_e(fields));
}

constexpr PackedVectorOps kSimdPacked{packed<vadd>,  packed<vsub>,  packed<vaddc>, packed<vlt>,
                                      packed<vmrg>,  packed<vmulf>, packed<vmudl>, packed<vmudm>,
                                      packed<vmudn>, packed<vmudh>, packed<vmadm>, packed<vmadn>,
                                      packed<vmadh>, packed<vand>,  packed<vxor>,  packed<vmov>};

constexpr VectorOps kSimdOps{vadd,  vsub,  vaddc, vlt,   vmrg, vmulf, vmudl, vmudm,      vmudn,
                             vmudh, vmadm, vmadn, vmadh, vand, vxor,  vmov,  kSimdPacked};

}  // namespace

bool simd_vector_ops_supported() {
    static const bool supported = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("ssse3") && __builtin_cpu_supports("sse4.1");
    }();
    return supported;
}

const VectorOps& simd_vector_ops() { return kSimdOps; }

}  // namespace rsp

#else

namespace rsp {

bool simd_vector_ops_supported() { return false; }
const VectorOps& simd_vector_ops() { return scalar_vector_ops(); }

}  // namespace rsp

#endif
