// The formatting engine behind the guest's sprintf and the game's text printing.
//
// It walks the format once, copying literal text and converting one field per %
// directive into the output buffer: the classic conversions plus binary (b, B) and the
// long forms D, O, U. Arguments come from a guest argument pointer advanced one word (or
// one aligned double) at a time. Padding is copied from the 16-character blank and zero
// texts of section-0 data, digit characters from its digit tables. The conversion buffer
// lives in a guest stack frame because the float digit generator works on guest
// addresses. The texts it reads (the format, %s arguments) end at the end of guest RAM at the
// latest and output past that end is dropped, so a stray pointer never reaches host memory.
#include "game/system/c_library/formatted_output.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "game/shared_facts/runtime_access.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/boot_segment_routines.h"
#include "game/system/c_library/float_digits.h"
#include "game/system/c_library/section0_data.h"
#include "game/system/c_library/string_routines.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

namespace flag = format_flags;

// Output without a limit of its own ends only where guest RAM does.
constexpr std::uint32_t kNoOutputLimit = 0xFFFFFFFFu;

// Precisions above this are produced as trailing zeros after the generated digits.
constexpr std::int32_t kMostFractionDigits = 39;
// Applies when the directive gave no usable precision (-1); an explicit 0, as in "%.0f", is kept.
constexpr std::int32_t kDefaultFloatPrecision = 6;

enum class Base { Octal, Decimal, Hexadecimal, Binary };

// What one % directive asks for and the text it produced.
struct Field {
    // A new Field is made for each directive, so flags, width and precision don't carry over from
    // one to the next.
    std::uint32_t flags = 0;
    std::int32_t width = 0;
    // -1 means no precision was given, which differs from 0: zero printed with "%.0d" yields no
    // digits, while "%d" yields "0".
    std::int32_t precision = -1;
    // The character to print before the text, or 0 for none. A sign takes the place of a hex
    // prefix in output_field, so conversions without a sign must clear it.
    std::uint8_t sign = 0;
    std::uint8_t conversion = 0;
    // Zeros to add after the text, for float precision beyond what the digit generator is asked
    // for.
    std::int32_t fpprec = 0;
    // Minimum number of digits for the integer conversions, made up with leading zeros. It stays 0
    // for text, characters and floats.
    std::int32_t dprec = 0;
    std::uint32_t text = 0;  // guest address
    std::int32_t size = 0;
};

// Holds the state of one formatting call: the format, argument and output positions all move
// forward and are never reset, so an instance serves a single run(). Each directive fills a Field
// in three stages: parse_and_convert collects the modifiers, convert points text and size at the
// produced characters, and output_field adds sign, prefix and padding.
class Formatter {
public:
    // `output_limit` is the address of the last byte that may be written, which is kept for the
    // terminator; characters go strictly below it. `buffer` must have kConversionBufferBytes of
    // guest memory that stay reserved until run() returns.
    Formatter(std::uint8_t* rdram, std::uint32_t output, std::uint32_t format, std::uint32_t arguments,
              std::uint32_t buffer, std::uint32_t output_limit = kNoOutputLimit)
        : rdram_(rdram),
          output_(output),
          output_limit_(output_limit),
          format_(format),
          format_end_(format + guest_strlen(rdram, format)),
          arguments_(arguments),
          buffer_(buffer) {
        // Both arrays hold 16 bytes, so kPaddingTextLength must not exceed that. The texts are
        // read once here, and later padding uses these copies.
        for (std::uint32_t i = 0; i < section0::kPaddingTextLength; ++i) {
            blanks_[i] = mem_u8(rdram, section0::kBlankPadding + i);
            zeros_[i] = mem_u8(rdram, section0::kZeroPadding + i);
        }
    }

    // Alternates literal text and directives until the format ends. A format that stops inside a
    // directive, such as "ab%5", ends the loop without a field and leaves "ab" in the output; the
    // terminator is written on that path too.
    void run() {
        for (;;) {
            copy_literal_text();
            if (at_end_of_format()) break;
            Field field;
            if (!parse_and_convert(field)) break;
        }
        terminate_output();
    }

private:
    // The format ends at its terminator, or where guest RAM ends.
    std::uint8_t format_character() const { return format_ < format_end_ ? mem_u8(rdram_, format_) : 0; }
    bool at_end_of_format() const { return format_character() == 0; }
    std::uint32_t buffer_end() const { return buffer_ + kConversionBufferBytes; }

    // Output that would leave guest RAM, or pass the output's limit, is dropped; the count still
    // grows as the guest's would. The terminator goes after the last character written.
    void put(std::uint8_t character) {
        // The limit itself is excluded because its byte belongs to the terminator.
        if (output_ < output_limit_ && runtime::guest_ram_bytes_from(output_) != 0) {
            write_u8(rdram_, output_, character);
        }
        // Advances for dropped characters as well, which is how terminate_output can tell that the
        // text ran past the limit.
        ++output_;
    }
    void terminate_output() {
        // With 4 bytes at 0x1000 the limit is 0x1003. "hello" stores "hel" and moves output_ to
        // 0x1005, so the minimum puts the terminator at 0x1003.
        const std::uint32_t end = std::min(output_, output_limit_);
        if (runtime::guest_ram_bytes_from(end) != 0) write_u8(rdram_, end, 0);
    }

    void copy_literal_text() {
        std::int32_t copied = 0;
        for (std::uint8_t c = format_character(); c != 0 && c != '%'; c = format_character()) {
            put(c);
            ++format_;
            ++copied;
        }
        // count_ feeds the n conversion and includes characters that put() dropped.
        count_ += copied;
    }

    // Arguments ------------------------------------------------------------------------

    std::uint32_t next_word() {
        // Rounds up to a word boundary, so 0x1001 reads from 0x1004. This also realigns the
        // pointer after next_double has left it on an odd step.
        arguments_ = (arguments_ + 3u) & ~3u;
        const std::uint32_t value = runtime::mem_u32(rdram_, arguments_);
        arguments_ += 4;
        return value;
    }

    double read_double_bytes(std::uint32_t address) const {
        std::uint64_t bits = 0;
        // Assembles the value most significant byte first, the guest's byte order, whatever the
        // host's order is. Reading single bytes also lets the address be unaligned, which the
        // odd-pointer forms of next_double need.
        for (std::uint32_t i = 0; i < 8; ++i) bits = (bits << 8) | mem_u8(rdram_, address + i);
        double value;
        std::memcpy(&value, &bits, sizeof(value));
        return value;
    }

    // The console's double argument step, including its odd-pointer forms.
    double next_double() {
        // The pointer moves first and the read address is taken back from its new value: 0x1001
        // becomes 0x1008 and the double is read from 0xFEA. The following argument therefore
        // continues from 0x1008.
        if ((arguments_ & 1u) != 0) {
            arguments_ += 7;
            return read_double_bytes(arguments_ - 22 - 8);
        }
        // The same pattern for a pointer that is even but not word aligned: 0x1002 becomes 0x100C
        // and the read is from 0xFDC.
        if ((arguments_ & 2u) != 0) {
            arguments_ += 10;
            return read_double_bytes(arguments_ - 40 - 8);
        }
        // The regular case skips a word when needed to reach an 8-byte boundary: from 0x1004 the
        // double is read from 0x1008 and the pointer ends at 0x1010.
        arguments_ = ((arguments_ + 7u) & ~7u) + 8;
        return read_double_bytes(arguments_ - 8);
    }

    // An h directive still consumes a whole argument word and keeps its low 16 bits. kLong makes
    // no difference to the read here or in next_signed, since either way one 32-bit word is taken.
    std::uint32_t next_unsigned(const Field& field) {
        const std::uint32_t word = next_word();
        return (field.flags & flag::kShort) != 0 ? (word & 0xFFFFu) : word;
    }

    std::int32_t next_signed(const Field& field) {
        const std::uint32_t word = next_word();
        // The cast through int16_t extends the sign, so the word 0x0001FFFF under h becomes -1.
        if ((field.flags & flag::kShort) != 0) return static_cast<std::int16_t>(word & 0xFFFFu);
        return static_cast<std::int32_t>(word);
    }

    // Parsing --------------------------------------------------------------------------

    std::int32_t read_decimal_number() {
        // Accumulates unsigned so that a very long number wraps instead of overflowing a signed
        // type. With no digits at all the result is 0, which is why "%.d" means precision 0.
        std::uint32_t value = 0;
        for (std::uint8_t c = format_character(); c >= '0' && c <= '9'; c = format_character()) {
            value = value * 10u + static_cast<std::uint32_t>(c - '0');
            ++format_;
        }
        return static_cast<std::int32_t>(value);
    }

    void read_precision(Field& field) {
        if (format_character() == '*') {
            ++format_;
            const auto precision = static_cast<std::int32_t>(next_word());
            // A negative precision argument counts as no precision at all, not as 0.
            field.precision = precision < 0 ? -1 : precision;
            return;
        }
        const std::int32_t precision = read_decimal_number();
        // A literal can turn negative too: 2147483648 wraps to the most negative value and is
        // treated as not given.
        field.precision = precision < 0 ? -1 : precision;
    }

    // Reads flags, width, precision and size up to the conversion character and produces
    // the field. False at the end of the format.
    bool parse_and_convert(Field& field) {
        // Modifiers may come in any order and may repeat; a later width or precision replaces an
        // earlier one. The first character that is neither a digit from 1 to 9, a point nor a
        // known modifier is taken as the conversion.
        ++format_;  // the %
        for (;;) {
            const std::uint8_t c = format_character();
            // Tested before format_ advances, so that the position stays on the terminator and is
            // not carried past it.
            if (c == 0) return false;
            // 0 is left out because at this point it is the zero-pad flag: in "%010d" the first 0
            // goes to apply_modifier and read_decimal_number then takes "10" whole.
            if (c >= '1' && c <= '9') {
                field.width = read_decimal_number();
                continue;
            }
            ++format_;
            if (c == '.') {
                read_precision(field);
                continue;
            }
            if (apply_modifier(field, c)) continue;
            field.conversion = c;
            if (convert(field)) output_field(field);
            return true;
        }
    }

    // Returns false for a character that isn't a modifier, and the caller then uses it as the
    // conversion. The point and the digits 1 to 9 have been handled before this is called.
    bool apply_modifier(Field& field, std::uint8_t c) {
        switch (c) {
            case ' ':
                // A space never replaces a plus, and a plus overwrites a space, so "+" wins in
                // either order.
                if (field.sign == 0) field.sign = ' ';
                return true;
            case '+':
                field.sign = '+';
                return true;
            case '#':
                field.flags |= flag::kAlternate;
                return true;
            case '-':
                field.flags |= flag::kLeftJustify;
                return true;
            case '0':
                field.flags |= flag::kZeroPad;
                return true;
            case 'h':
                field.flags |= flag::kShort;
                return true;
            case 'l':
                field.flags |= flag::kLong;
                return true;
            case 'L':
                field.flags |= flag::kLongDouble;
                return true;
            case '*': {
                const auto width = static_cast<std::int32_t>(next_word());
                if (width < 0) {
                    // A width argument of -8 means width 8, left justified. The negation is done
                    // unsigned because negating the most negative signed value is undefined.
                    field.width = static_cast<std::int32_t>(0u - static_cast<std::uint32_t>(width));
                    field.flags |= flag::kLeftJustify;
                } else {
                    field.width = width;
                }
                return true;
            }
            default:
                return false;
        }
    }

    // Conversions ----------------------------------------------------------------------

    // False for a conversion that produces no field (n).
    bool convert(Field& field) {
        // Each case consumes its own arguments, so a case must read exactly what the caller passed
        // or the later directives shift. A false result keeps output_field from running.
        switch (field.conversion) {
            case 'D':
                field.flags |= flag::kLong;
                [[fallthrough]];
            case 'd':
            case 'i':
                convert_signed(field);
                return true;
            case 'O':
                field.flags |= flag::kLong;
                [[fallthrough]];
            case 'o':
                convert_unsigned(field, next_unsigned(field), Base::Octal);
                return true;
            case 'U':
                field.flags |= flag::kLong;
                [[fallthrough]];
            case 'u':
                convert_unsigned(field, next_unsigned(field), Base::Decimal);
                return true;
            case 'x':
            case 'X':
                convert_hexadecimal(field);
                return true;
            case 'b':
            case 'B':
                convert_unsigned(field, next_unsigned(field), Base::Binary);
                return true;
            case 'p':
                convert_pointer(field);
                return true;
            case 'c':
                convert_character(field, static_cast<std::uint8_t>(next_word()));
                return true;
            case 's':
                convert_string(field);
                return true;
            case 'n':
                store_count(field);
                return false;
            case 'e':
            case 'E':
            case 'f':
            case 'g':
            case 'G':
                convert_float(field);
                return true;
            default:
                // An unknown character is printed as itself without consuming an argument. This is
                // also how "%%" prints a percent sign.
                convert_character(field, field.conversion);
                return true;
        }
    }

    // The sign is split off and the digits are made from the magnitude. A "+" or space from the
    // modifiers survives for values of zero and up, and a negative value replaces it with "-".
    void convert_signed(Field& field) {
        const std::int32_t value = next_signed(field);
        auto magnitude = static_cast<std::uint32_t>(value);
        if (value < 0) {
            // Unsigned negation also handles the most negative value: 0x80000000 stays as it is
            // and prints as 2147483648 after the "-".
            magnitude = 0u - magnitude;
            field.sign = '-';
        }
        write_integer(field, magnitude, Base::Decimal);
    }

    void convert_unsigned(Field& field, std::uint32_t value, Base base) {
        // Drops a "+" or space from the modifiers, as these conversions print no sign. It also
        // matters for hexadecimal, because a remaining sign would suppress the 0x prefix in
        // output_field.
        field.sign = 0;
        write_integer(field, value, base);
    }

    void convert_hexadecimal(Field& field) {
        // The table has to be chosen before write_integer runs, since that uses it and then sets
        // it back to the lower-case one.
        digit_table_ = field.conversion == 'X' ? section0::kUpperHexDigits : section0::kLowerHexDigits;
        const std::uint32_t value = next_unsigned(field);
        // Zero gets no prefix: "%#x" prints "0" for 0 and "0x1f" for 31.
        if ((field.flags & flag::kAlternate) != 0 && value != 0) field.flags |= flag::kHexPrefix;
        convert_unsigned(field, value, Base::Hexadecimal);
    }

    void convert_pointer(Field& field) {
        digit_table_ = section0::kPointerDigits;
        // Set without looking at the value, so a null pointer has the prefix too, unlike zero
        // under "%#x".
        field.flags |= flag::kHexPrefix;
        // output_field prints the conversion character as the second prefix character, so "p" has
        // to become "x" to give "0x".
        field.conversion = 'x';
        convert_unsigned(field, next_word(), Base::Hexadecimal);
    }

    // The size is fixed at 1, so a zero character is emitted like any other. The length returned
    // by guest_format then stops at that byte.
    void convert_character(Field& field, std::uint8_t character) {
        write_u8(rdram_, buffer_, character);
        field.text = buffer_;
        field.size = 1;
        field.sign = 0;
    }

    void convert_string(Field& field) {
        std::uint32_t text = next_word();
        // A null argument prints a substitute text, and the precision and width apply to that text
        // as well.
        if (text == 0) text = section0::kNullStringText;
        field.text = text;
        // Here the precision is a limit on the length, not a minimum; dprec is left at 0 so that
        // output_field adds no zeros for it.
        const std::uint32_t limit =
            field.precision >= 0 ? static_cast<std::uint32_t>(field.precision) : runtime::kGuestRamSize;
        field.size = static_cast<std::int32_t>(runtime::guest_text_length(rdram_, text, limit));
        field.sign = 0;
    }

    void store_count(const Field& field) {
        // Stores the number of characters produced before this directive, padding and dropped
        // characters included. The argument is the address to write to, and h narrows the store to
        // 16 bits.
        const std::uint32_t address = next_word();
        if ((field.flags & flag::kShort) != 0) {
            runtime::write_u16(rdram_, address, static_cast<std::uint16_t>(count_));
        } else {
            runtime::write_u32(rdram_, address, static_cast<std::uint32_t>(count_));
        }
    }

    // Digits backwards from the end of the conversion buffer.
    void write_integer(Field& field, std::uint32_t value, Base base) {
        // The precision becomes a minimum digit count: 42 under "%.5d" has size 2 and dprec 5, and
        // output_field adds the three missing zeros.
        field.dprec = field.precision;
        // An explicit precision cancels zero padding to the width, so 5 under "%08.3d" prints as
        // five blanks and "005".
        if (field.precision >= 0) field.flags &= ~flag::kZeroPad;
        std::uint32_t t = buffer_end();
        // Zero with precision 0 produces no digits; the size is then 0 and just the padding is
        // printed.
        if (value != 0 || field.precision != 0) {
            switch (base) {
                case Base::Octal:
                    t = write_octal(field, value, t);
                    break;
                case Base::Decimal:
                    t = write_decimal(value, t);
                    break;
                case Base::Hexadecimal:
                    t = write_in_bits(value, t, 4, 0xF, digit_table_);
                    break;
                case Base::Binary:
                    t = write_in_bits(value, t, 1, 0x1, 0);
                    break;
            }
        }
        digit_table_ = section0::kLowerHexDigits;
        field.text = t;
        field.size = static_cast<std::int32_t>(buffer_end() - t);
    }

    std::uint32_t write_octal(const Field& field, std::uint32_t value, std::uint32_t t) {
        t = write_in_bits(value, t, 3, 0x7, 0);
        // The "#" form promises a leading 0 and adds one if the first digit isn't 0 already: 8
        // gives "010", while 0 stays "0".
        if ((field.flags & flag::kAlternate) != 0 && mem_u8(rdram_, t) != '0') write_u8(rdram_, --t, '0');
        return t;
    }

    std::uint32_t write_decimal(std::uint32_t value, std::uint32_t t) {
        // Works from the last digit up: 305 stores 5, then 0, and leaves 3 for the line after the
        // loop. That line also supplies the single "0" for a value of zero.
        for (; value >= 10; value /= 10) write_u8(rdram_, --t, static_cast<std::uint8_t>('0' + value % 10));
        write_u8(rdram_, --t, static_cast<std::uint8_t>('0' + value));
        return t;
    }

    // Digits of `bits` bits each; from `table` when given, else '0' + digit.
    std::uint32_t write_in_bits(std::uint32_t value, std::uint32_t t, unsigned bits, std::uint32_t mask,
                                std::uint32_t table) {
        // The body runs before the test so that zero still yields one digit. `mask` must cover
        // exactly `bits` bits: with 4 and 0xF, 0x2F stores the digit for 15 and then the one for
        // 2.
        do {
            const std::uint32_t digit = value & mask;
            const auto character = table != 0 ? mem_u8(rdram_, table + digit) : static_cast<std::uint8_t>('0' + digit);
            write_u8(rdram_, --t, character);
            value >>= bits;
        } while (value != 0);
        return t;
    }

    void convert_float(Field& field) {
        // The argument is taken before the special cases are looked at, so infinities and NaNs
        // move the argument pointer as well.
        const double value = next_double();
        if (guest_double_is_inf(value)) {
            if (value < 0.0) field.sign = '-';
            field.text = section0::kInfinityText;
            field.size = 3;
            return;
        }
        if (guest_double_is_nan(value)) {
            field.text = section0::kNanText;
            field.size = 3;
            return;
        }
        limit_float_precision(field);
        // The first byte is a spare leading slot and is cleared so that the check after the
        // conversion can tell whether format_float_digits filled it.
        write_u8(rdram_, buffer_, 0);
        std::uint8_t soft_sign = 0;
        field.size = static_cast<std::int32_t>(format_float_digits(rdram_, value, field.precision, field.flags,
                                                                   soft_sign, field.conversion, buffer_, buffer_end()));
        // The digit text carries no minus; the sign comes back separately so that output_field can
        // put zero padding between the sign and the digits.
        if (soft_sign != 0) field.sign = '-';
        field.text = mem_u8(rdram_, buffer_) == 0 ? buffer_ + 1 : buffer_;
    }

    void limit_float_precision(Field& field) {
        if (field.precision > kMostFractionDigits) {
            const bool general = field.conversion == 'g' || field.conversion == 'G';
            if (!general || (field.flags & flag::kAlternate) != 0) {
                // "%.45f" asks the generator for 39 digits and leaves 6 zeros to be added
                // afterwards. Plain g and G get none, as that form doesn't show trailing zeros
                // unless "#" is given.
                field.fpprec = field.precision - kMostFractionDigits;
            }
            field.precision = kMostFractionDigits;
        } else if (field.precision == -1) {
            field.precision = kDefaultFloatPrecision;
        }
    }

    // Output of one field --------------------------------------------------------------

    void pad(const std::array<std::uint8_t, 16>& text, std::int32_t amount) {
        // A zero or negative amount prints nothing, and callers rely on this by passing width
        // minus size unchecked. Longer runs repeat the 16-byte text.
        for (std::int32_t i = 0; i < amount; ++i) put(text[static_cast<std::size_t>(i) % text.size()]);
    }

    // The order is blanks, sign or prefix, zeros up to the width, zeros up to dprec, the text,
    // float zeros, and trailing blanks. For 42 under "%8.5d", fieldsz is 2 and realsz is 5, so
    // three blanks, three zeros and "42" come out.
    void output_field(const Field& field) {
        std::int32_t fieldsz = field.size + field.fpprec;
        if (field.sign != 0) {
            fieldsz += 1;
        } else if ((field.flags & flag::kHexPrefix) != 0) {
            fieldsz += 2;
        }
        const std::int32_t realsz = std::max(field.dprec, fieldsz);
        // Looking at both flags together settles their priority: with "-" and "0" both set neither
        // leading pad applies, and the field is left justified with blanks.
        const std::uint32_t justify = field.flags & (flag::kLeftJustify | flag::kZeroPad);
        if (justify == 0) pad(blanks_, field.width - realsz);
        if (field.sign != 0) {
            put(field.sign);
        } else if ((field.flags & flag::kHexPrefix) != 0) {
            put('0');
            put(field.conversion);
        }
        // Comes after the sign so that -42 under "%05d" gives "-0042"; blanks go in front of the
        // sign instead.
        if (justify == flag::kZeroPad) pad(zeros_, field.width - realsz);
        pad(zeros_, field.dprec - fieldsz);
        for (std::int32_t i = 0; i < field.size; ++i) {
            put(mem_u8(rdram_, field.text + static_cast<std::uint32_t>(i)));
        }
        pad(zeros_, field.fpprec);
        if ((field.flags & flag::kLeftJustify) != 0) pad(blanks_, field.width - realsz);
        count_ += std::max(field.width, realsz);
        // The next character overwrites this terminator. It keeps the output a finished string
        // after each field, not just at the end of the run.
        terminate_output();
    }

    std::uint8_t* rdram_;
    std::uint32_t output_;
    std::uint32_t output_limit_;
    std::uint32_t format_;
    // Fixed at construction, so output that overwrites the format during the run cannot make it
    // longer.
    std::uint32_t format_end_;
    std::uint32_t arguments_;
    std::uint32_t buffer_;
    std::uint32_t digit_table_ = section0::kLowerHexDigits;
    // Characters the format has produced so far, whether or not they were stored; it can exceed
    // the length of the text in the buffer.
    std::int32_t count_ = 0;
    std::array<std::uint8_t, 16> blanks_{};
    std::array<std::uint8_t, 16> zeros_{};
};

}  // namespace

std::uint32_t guest_format(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t output, std::uint32_t format,
                           std::uint32_t arguments) {
    // Must stay in scope until run() returns, because the conversion buffer lies in this frame.
    runtime::GuestStackFrame frame(ctx, kConversionBufferBytes);
    Formatter(rdram, output, format, arguments, frame.address()).run();
    // Measured from the buffer, not taken from count_, so dropped characters and whatever follows
    // an embedded zero byte are not counted.
    return guest_strlen(rdram, output);
}

std::uint32_t guest_format_into(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t output, std::uint32_t capacity,
                                std::uint32_t format, std::uint32_t arguments) {
    // Without this, the limit below would fall one byte before the buffer and a terminator could
    // be written there.
    if (capacity == 0) return 0;
    // Computed in 64 bits so that a large capacity, such as 0xFFFFFFFF for "no limit", doesn't
    // wrap round to a small address; a sum that high is clamped to kNoOutputLimit.
    const std::uint64_t last = std::uint64_t{output} + capacity - 1;
    runtime::GuestStackFrame frame(ctx, kConversionBufferBytes);
    Formatter(rdram, output, format, arguments, frame.address(),
              last < kNoOutputLimit ? static_cast<std::uint32_t>(last) : kNoOutputLimit)
        .run();
    return guest_strlen(rdram, output);
}

void fcvt_recomp(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t output = runtime::arg_u32(rdram, ctx, 0);
    const std::uint32_t format = runtime::arg_u32(rdram, ctx, 1);
    const std::uint32_t arguments = runtime::arg_u32(rdram, ctx, 2);
    runtime::return_u32(ctx, guest_format(rdram, ctx, output, format, arguments));
}

// Stores a0-a3 into the caller's four argument slots so every argument from a2 on forms
// one array of words at sp+8.
void sprintf(std::uint8_t* rdram, GuestCpuContext* ctx) {
    // Taken before guest_format sets up its own frame, so the slots are those of the caller and
    // fourth and later words follow directly at sp+16.
    const std::uint32_t sp = runtime::guest_address(ctx->r[runtime::kSp]);
    for (std::uint32_t i = 0; i < 4; ++i) {
        runtime::write_u32(rdram, sp + 4 * i, static_cast<std::uint32_t>(ctx->r[runtime::kA0 + i]));
    }
    const std::uint32_t output = static_cast<std::uint32_t>(ctx->r[runtime::kA0]);
    const std::uint32_t format = static_cast<std::uint32_t>(ctx->r[runtime::kA1]);
    // Skips the two slots that hold the output and the format. The first variable argument is at
    // sp+8, the second at sp+12, and the pointer then runs on into the words the caller put on the
    // stack.
    runtime::return_u32(ctx, guest_format(rdram, ctx, output, format, sp + 8));
}

runtime::GuestFunctionRows formatted_output_rows() {
    static constexpr std::array<runtime::GuestFunctionRow, 2> kRows = {{
        {routine::fcvt_recomp, fcvt_recomp, 0xF6C},
        {routine::sprintf, sprintf, 0x60},
    }};
    return kRows;
}

}  // namespace game
