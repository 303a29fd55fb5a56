// Digit generation for the floating-point conversions of formatted output.
//
// The digits come from repeated splits into integral and fractional parts rather than
// from an exact decimal expansion: integer digits are produced backwards at the end of the
// buffer (a small bias, read from section-0 data, keeps a part like 0.5999999 from
// truncating to 5), fraction digits one multiplication by ten at a time, and the text is
// then rounded by looking at the next digit only. The results are the console's, which
// differ from an exact printf in the last digit of halfway cases.
//
// The console writes past its buffer for %f of values from about 1e307 up, and never
// stops generating integer digits for an infinite or NaN value handed in directly; here
// every write stays inside [start, end).
#include "game/system/c_library/float_digits.h"

#include <array>
#include <cmath>
#include <cstring>

#include "game/shared_facts/runtime_access.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/boot_segment_routines.h"
#include "game/system/c_library/section0_data.h"
#include "runtime/base/float_conversion.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

constexpr double kTwoTo52 = 4503599627370496.0;

std::uint64_t bits_of(double value) {
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

// The console truncates to a word, adds '0' in 32-bit arithmetic and stores the low byte. A
// NaN truncates to 0x7FFFFFFF and so comes out as '/': the sum wraps, which only unsigned
// arithmetic does without undefined behaviour.
std::uint8_t digit_character(double digit) {
    const std::int32_t whole = runtime::guest_convert_to_s32(digit, runtime::GuestRoundingMode::TowardZero);
    return static_cast<std::uint8_t>(std::uint32_t{'0'} + static_cast<std::uint32_t>(whole));
}

// The text being written forwards; appends that would reach `end` are dropped.
class DigitText {
public:
    DigitText(std::uint8_t* rdram, std::uint32_t at, std::uint32_t end) : rdram_(rdram), at_(at), end_(end) {}

    void append(std::uint8_t character) {
        if (at_ >= end_) return;
        write_u8(rdram_, at_, character);
        ++at_;
    }
    std::uint32_t position() const { return at_; }
    std::uint32_t last() const { return at_ - 1; }
    std::uint8_t last_character() const { return mem_u8(rdram_, at_ - 1); }
    void drop_last() { --at_; }

private:
    std::uint8_t* rdram_;
    std::uint32_t at_;
    std::uint32_t end_;
};

// The letter, the sign and at least two digits.
struct ExponentText {
    std::array<std::uint8_t, 13> characters{};
    std::size_t length = 0;
    void push(std::uint8_t character) { characters[length++] = character; }
};

ExponentText exponent_text(std::int32_t exponent, std::uint8_t letter) {
    ExponentText text;
    text.push(letter);
    std::uint32_t magnitude = static_cast<std::uint32_t>(exponent);
    if (exponent < 0) {
        magnitude = 0u - magnitude;
        text.push('-');
    } else {
        text.push('+');
    }
    if (magnitude <= 9) {
        text.push('0');
        text.push(static_cast<std::uint8_t>('0' + magnitude));
        return text;
    }
    std::array<std::uint8_t, 10> digits{};
    std::size_t count = 0;
    for (; magnitude != 0; magnitude /= 10) digits[count++] = static_cast<std::uint8_t>('0' + magnitude % 10);
    while (count > 0) text.push(digits[--count]);
    return text;
}

// One run of the digit generator.
struct DigitJob {
    std::uint8_t* rdram;
    DigitText text;
    std::uint32_t start;
    std::uint32_t digit;  // slot before the next unused integer digit
    std::uint32_t end;
    double fract;
    std::int32_t precision;
    bool alternate;
    std::int32_t exponent;
    std::uint8_t& sign;

    bool integer_digit_left() { return ++digit < end; }
    std::uint8_t current_integer_digit() const { return mem_u8(rdram, digit); }

    void append_point_if_wanted() {
        if (precision != 0 || alternate) text.append('.');
    }
    void append_fraction_digit() {
        double whole;
        fract = guest_modf(fract * 10.0, whole);
        text.append(digit_character(whole));
    }
    void append_fraction_digits_while_precision_lasts() {
        if (fract == 0.0 || precision == 0) return;
        do {
            append_fraction_digit();
        } while (--precision != 0 && fract != 0.0);
    }
    void round_by_remaining_fraction(std::int32_t* exponent_or_null) {
        if (fract != 0.0) {
            start = round_digit_text(rdram, fract, exponent_or_null, start, text.last(), 0, sign);
        }
    }
    void append_remaining_precision_zeros() {
        for (; precision > 0; --precision) text.append('0');
    }
    // Drops trailing zeros (never the first character) and then a trailing point.
    void trim_trailing_zeros() {
        while (text.last() > start && text.last_character() == '0') text.drop_last();
        if (text.last() >= start && text.last_character() == '.') text.drop_last();
    }
};

// Produces the integer digits of `integral` backwards ending at end - 1; returns the slot
// before the first. Never writes below start + 1.
std::uint32_t generate_integer_digits(std::uint8_t* rdram, double integral, std::uint32_t start, std::uint32_t end,
                                      std::int32_t& count) {
    const double bias = runtime::mem_f64(rdram, section0::kIntegerDigitBias);
    std::uint32_t p = end - 1;
    count = 0;
    while (integral != 0.0 && p > start) {
        const double part = guest_modf(integral / 10.0, integral);
        write_u8(rdram, p, digit_character((part + bias) * 10.0));
        --p;
        ++count;
    }
    return p;
}

void fixed_style(DigitJob& job) {
    if (job.exponent != 0) {
        while (job.integer_digit_left()) job.text.append(job.current_integer_digit());
    } else {
        job.text.append('0');
    }
    job.append_point_if_wanted();
    job.append_fraction_digits_while_precision_lasts();
    job.round_by_remaining_fraction(nullptr);
    job.append_remaining_precision_zeros();
}

void exponent_style(DigitJob& job, std::uint8_t letter, bool trim) {
    if (job.exponent != 0) {
        job.integer_digit_left();
        job.text.append(job.current_integer_digit());
        job.append_point_if_wanted();
        for (; job.precision != 0 && job.integer_digit_left(); --job.precision) {
            job.text.append(job.current_integer_digit());
        }
        if (job.precision == 0 && job.integer_digit_left()) {
            job.fract = 0.0;
            job.start = round_digit_text(job.rdram, 0.0, &job.exponent, job.start, job.text.last(),
                                         job.current_integer_digit(), job.sign);
        }
        --job.exponent;
    } else if (job.fract != 0.0) {
        double whole = 0.0;
        for (job.exponent = -1;; --job.exponent) {
            job.fract = guest_modf(job.fract * 10.0, whole);
            if (whole != 0.0) break;
        }
        job.text.append(digit_character(whole));
        job.append_point_if_wanted();
    } else {
        job.text.append('0');
        job.append_point_if_wanted();
    }
    job.append_fraction_digits_while_precision_lasts();
    job.round_by_remaining_fraction(&job.exponent);
    job.append_remaining_precision_zeros();
    if (trim && !job.alternate) job.trim_trailing_zeros();
    const ExponentText exponent = exponent_text(job.exponent, letter);
    for (std::size_t i = 0; i < exponent.length; ++i) job.text.append(exponent.characters[i]);
}

void general_style(DigitJob& job, std::uint8_t conversion) {
    if (job.precision == 0) job.precision = 1;
    const double threshold = runtime::mem_f64(job.rdram, section0::kExponentStyleThreshold);
    const bool small_fraction_only = job.exponent == 0 && job.fract != 0.0 && job.fract < threshold;
    if (job.exponent > job.precision || small_fraction_only) {
        --job.precision;
        exponent_style(job, static_cast<std::uint8_t>(conversion - 2), true);
        return;
    }
    if (job.exponent != 0) {
        while (job.integer_digit_left()) {
            job.text.append(job.current_integer_digit());
            --job.precision;
        }
    } else {
        job.text.append('0');
    }
    const bool trim = job.precision != 0 || job.alternate;
    if (trim) job.text.append('.');
    if (job.fract != 0.0) {
        if (job.precision != 0) {
            // Leading zero digits of the fraction do not count as significant.
            double whole = 0.0;
            do {
                job.fract = guest_modf(job.fract * 10.0, whole);
                job.text.append(digit_character(whole));
            } while (whole == 0.0);
            while (--job.precision != 0 && job.fract != 0.0) job.append_fraction_digit();
        }
        job.round_by_remaining_fraction(nullptr);
    }
    if (job.alternate) {
        job.append_remaining_precision_zeros();
    } else if (trim) {
        job.trim_trailing_zeros();
    }
}

void increment_digits_from(std::uint8_t* rdram, std::uint32_t& start, std::uint32_t last, std::int32_t* exponent) {
    for (std::uint32_t p = last;; --p) {
        if (mem_u8(rdram, p) == '.') --p;
        const auto incremented = static_cast<std::uint8_t>(mem_u8(rdram, p) + 1);
        write_u8(rdram, p, incremented);
        if (incremented <= '9') return;
        write_u8(rdram, p, '0');
        if (p == start) {
            if (exponent != nullptr) {
                write_u8(rdram, p, '1');
                ++*exponent;
            } else {
                write_u8(rdram, p - 1, '1');
                --start;
            }
            return;
        }
    }
}

// A negative value that prints as nothing but zeros loses its sign.
void clear_sign_of_zero_text(const std::uint8_t* rdram, std::uint32_t start, std::uint32_t last, std::uint8_t& sign) {
    for (std::uint32_t p = last;; --p) {
        if (mem_u8(rdram, p) == '.') --p;
        if (mem_u8(rdram, p) != '0') return;
        if (p == start) {
            sign = 0;
            return;
        }
    }
}

}  // namespace

double guest_modf(double value, double& integral) {
    const double magnitude = std::fabs(value);
    if (magnitude >= kTwoTo52) {
        integral = value;
        return std::copysign(0.0, value);
    }
    double whole = (kTwoTo52 + magnitude) - kTwoTo52;
    if (whole > magnitude) whole = whole - 1.0;
    integral = std::signbit(value) ? -whole : whole;
    return value - integral;
}

bool guest_double_is_nan(double value) {
    const std::uint64_t bits = bits_of(value);
    return ((bits >> 52) & 0x7FF) == 0x7FF && (bits & 0xFFFFFFFFFFFFFull) != 0;
}

bool guest_double_is_inf(double value) {
    const std::uint64_t bits = bits_of(value);
    return ((bits >> 52) & 0x7FF) == 0x7FF && (bits & 0xFFFFFFFFFFFFFull) == 0;
}

std::uint32_t format_float_digits(std::uint8_t* rdram, double value, std::int32_t precision, std::uint32_t flags,
                                  std::uint8_t& sign, std::uint8_t conversion, std::uint32_t start, std::uint32_t end) {
    sign = 0;
    if (value < 0.0) {
        value = -value;
        sign = '-';
    }
    double integral = 0.0;
    const double fract = guest_modf(value, integral);
    start += 1;
    std::int32_t integer_digits = 0;
    const std::uint32_t before_digits = generate_integer_digits(rdram, integral, start, end, integer_digits);
    DigitJob job{rdram,
                 DigitText(rdram, start, end),
                 start,
                 before_digits,
                 end,
                 fract,
                 precision,
                 (flags & format_flags::kAlternate) != 0,
                 integer_digits,
                 sign};
    switch (conversion) {
        case 'f':
            fixed_style(job);
            break;
        case 'e':
        case 'E':
            exponent_style(job, conversion, false);
            break;
        case 'g':
        case 'G':
            general_style(job, conversion);
            break;
        default:
            break;
    }
    return job.text.position() - job.start;
}

std::uint32_t round_digit_text(std::uint8_t* rdram, double fraction, std::int32_t* exponent, std::uint32_t start,
                               std::uint32_t last_digit, std::uint8_t next_digit, std::uint8_t& sign) {
    double next = 0.0;
    if (fraction != 0.0) {
        guest_modf(fraction * 10.0, next);
    } else {
        next = static_cast<double>(static_cast<int>(next_digit) - '0');
    }
    if (next > 4.0) {
        increment_digits_from(rdram, start, last_digit, exponent);
    } else if (sign == '-') {
        clear_sign_of_zero_text(rdram, start, last_digit, sign);
    }
    return start;
}

std::uint32_t write_exponent(std::uint8_t* rdram, std::uint32_t at, std::int32_t exponent, std::uint8_t letter) {
    const ExponentText text = exponent_text(exponent, letter);
    for (std::size_t i = 0; i < text.length; ++i) write_u8(rdram, at++, text.characters[i]);
    return at;
}

// f12 value (double), a2 precision, a3 flags, sp+16 sign address, sp+20 conversion,
// sp+24 start, sp+28 end; v0 = text length.
void fcvt_float_digits(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t sign_address = runtime::arg_u32(rdram, ctx, 4);
    std::uint8_t sign = 0;
    const std::uint32_t length = format_float_digits(rdram, runtime::fpr_double(*ctx, 12),
                                                     runtime::arg_s32(rdram, ctx, 2), runtime::arg_u32(rdram, ctx, 3),
                                                     sign, static_cast<std::uint8_t>(runtime::arg_u32(rdram, ctx, 5)),
                                                     runtime::arg_u32(rdram, ctx, 6), runtime::arg_u32(rdram, ctx, 7));
    write_u8(rdram, sign_address, sign);
    runtime::return_u32(ctx, length);
}

// f12 fraction, a2 exponent address or 0, a3 start, sp+16 last digit, sp+20 next digit
// character, sp+24 sign address; v0 = the new start.
void fcvt_round(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t exponent_address = runtime::arg_u32(rdram, ctx, 2);
    const std::uint32_t sign_address = runtime::arg_u32(rdram, ctx, 6);
    std::int32_t exponent = exponent_address != 0 ? runtime::mem_s32(rdram, exponent_address) : 0;
    std::uint8_t sign = mem_u8(rdram, sign_address);
    const std::uint32_t start =
        round_digit_text(rdram, runtime::fpr_double(*ctx, 12), exponent_address != 0 ? &exponent : nullptr,
                         runtime::arg_u32(rdram, ctx, 3), runtime::arg_u32(rdram, ctx, 4),
                         static_cast<std::uint8_t>(runtime::arg_u32(rdram, ctx, 5)), sign);
    if (exponent_address != 0) runtime::write_u32(rdram, exponent_address, static_cast<std::uint32_t>(exponent));
    write_u8(rdram, sign_address, sign);
    runtime::return_u32(ctx, start);
}

// a0 write address, a1 exponent, a2 letter; v0 = the address after the text.
void fcvt_exponent(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::return_u32(ctx, write_exponent(rdram, runtime::arg_u32(rdram, ctx, 0), runtime::arg_s32(rdram, ctx, 1),
                                            static_cast<std::uint8_t>(runtime::arg_u32(rdram, ctx, 2))));
}

// f12 value, a2 where the integral part goes (a double); f0 = the fraction.
void modf(std::uint8_t* rdram, GuestCpuContext* ctx) {
    double integral = 0.0;
    const double fraction = guest_modf(runtime::fpr_double(*ctx, 12), integral);
    runtime::write_f64(rdram, runtime::arg_u32(rdram, ctx, 2), integral);
    runtime::return_f64(ctx, fraction);
}

void double_is_nan(std::uint8_t*, GuestCpuContext* ctx) {
    runtime::return_u32(ctx, guest_double_is_nan(runtime::fpr_double(*ctx, 12)) ? 1u : 0u);
}

void double_is_inf(std::uint8_t*, GuestCpuContext* ctx) {
    runtime::return_u32(ctx, guest_double_is_inf(runtime::fpr_double(*ctx, 12)) ? 1u : 0u);
}

runtime::GuestFunctionRows float_digit_rows() {
    static constexpr std::array<runtime::GuestFunctionRow, 6> kRows = {{
        {routine::fcvt_float_digits, fcvt_float_digits, 0xA38},
        {routine::fcvt_round, fcvt_round, 0x204},
        {routine::fcvt_exponent, fcvt_exponent, 0x118},
        {routine::modf, modf, 0x1C4},
        {routine::double_is_nan, double_is_nan, 0x70},
        {routine::double_is_inf, double_is_inf, 0x70},
    }};
    return kRows;
}

}  // namespace game
