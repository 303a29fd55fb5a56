// Display lists for the interpreter's tests, encoded as the game encodes them.
#include "tests/support/synthetic_game/gbi_writer.h"

#include <cmath>
#include <cstring>

#include "runtime/base/guest_memory.h"

namespace test_support {

namespace {

// Turns a physical offset into the address the runtime's accessors take. The writers below add the
// base through this function, so an address that already includes it would get it twice.
std::uint32_t guest(std::uint32_t offset) { return runtime::kGuestMemoryBase + offset; }

}  // namespace

// Each vertex takes 16 bytes, packed from `address` on: position at 0, a zero halfword at 6,
// texture coordinates at 8 and the four colour bytes at 12. Vertex 2 therefore starts 32 bytes in.
// Signed values keep their two's complement bits, and an empty list writes nothing.
void writeVertices(std::uint8_t* rdram, std::uint32_t address, const std::vector<GuestVertex>& vertices) {
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        const GuestVertex& v = vertices[i];
        const std::uint32_t a = guest(address + 16 * static_cast<std::uint32_t>(i));
        runtime::write_u16(rdram, a + 0, static_cast<std::uint16_t>(v.x));
        runtime::write_u16(rdram, a + 2, static_cast<std::uint16_t>(v.y));
        runtime::write_u16(rdram, a + 4, static_cast<std::uint16_t>(v.z));
        runtime::write_u16(rdram, a + 6, 0);
        runtime::write_u16(rdram, a + 8, static_cast<std::uint16_t>(v.s));
        runtime::write_u16(rdram, a + 10, static_cast<std::uint16_t>(v.t));
        runtime::write_u8(rdram, a + 12, v.r);
        runtime::write_u8(rdram, a + 13, v.g);
        runtime::write_u8(rdram, a + 14, v.b);
        runtime::write_u8(rdram, a + 15, v.a);
    }
}

void writeFixedMatrix(std::uint8_t* rdram, std::uint32_t address, const GuestMatrix& matrix) {
    for (int i = 0; i < 16; ++i) {
        // Rounds to the nearest 1/65536 before splitting: -1.5 becomes -98304, or 0xFFFE8000, so
        // its integer half is 0xFFFE and its fraction half 0x8000. Elements have to lie from
        // -32768 to just under 32768 to fit.
        const std::int32_t fixed = static_cast<std::int32_t>(std::lround(matrix[i / 4][i % 4] * 65536.0));
        runtime::write_u16(rdram, guest(address + 2 * i),
                           static_cast<std::uint16_t>(static_cast<std::uint32_t>(fixed) >> 16));
        // The fraction halves start 32 bytes after the integer halves, in the same row-by-row
        // order, so the whole matrix takes 64 bytes.
        runtime::write_u16(rdram, guest(address + 32 + 2 * i), static_cast<std::uint16_t>(fixed & 0xFFFF));
    }
}

// Also 64 bytes, row by row, but each element is one whole 32-bit float; the precision beyond a
// float is dropped.
void writeFloatMatrix(std::uint8_t* rdram, std::uint32_t address, const GuestMatrix& matrix) {
    for (int i = 0; i < 16; ++i) {
        runtime::write_f32(rdram, guest(address + 4 * i), static_cast<float>(matrix[i / 4][i % 4]));
    }
}

// Scale fills bytes 0 to 5 and translate bytes 8 to 13. The halfwords at 6 and 14 are zeroed so
// that all 16 bytes that viewport() asks for are defined.
void writeViewport(std::uint8_t* rdram, std::uint32_t address, const std::array<std::int16_t, 3>& scale,
                   const std::array<std::int16_t, 3>& translate) {
    for (int i = 0; i < 3; ++i) {
        runtime::write_u16(rdram, guest(address + 2 * i), static_cast<std::uint16_t>(scale[i]));
        runtime::write_u16(rdram, guest(address + 8 + 2 * i), static_cast<std::uint16_t>(translate[i]));
    }
    runtime::write_u16(rdram, guest(address + 6), 0);
    runtime::write_u16(rdram, guest(address + 14), 0);
}

void writeLight(std::uint8_t* rdram, std::uint32_t address, std::array<std::uint8_t, 3> color,
                std::array<std::int8_t, 3> direction) {
    // Clearing comes first, as it covers the whole 16 bytes: the padding at 3, 7 and 11 to 15
    // stays zero while the loop below fills in the rest.
    for (std::uint32_t i = 0; i < 16; ++i) runtime::write_u8(rdram, guest(address + i), 0);
    for (std::uint32_t i = 0; i < 3; ++i) {
        runtime::write_u8(rdram, guest(address + i), color[i]);
        runtime::write_u8(rdram, guest(address + 4 + i), color[i]);
        runtime::write_u8(rdram, guest(address + 8 + i), static_cast<std::uint8_t>(direction[i]));
    }
}

// Every command of the writer ends up here, so this is where the cursor moves, 8 bytes at a time.
// Nothing checks the end of the buffer; the caller must leave room.
GbiWriter& GbiWriter::raw(std::uint32_t w0, std::uint32_t w1) {
    runtime::write_u32(rdram_, guest(cursor_), w0);
    runtime::write_u32(rdram_, guest(cursor_ + 4), w1);
    cursor_ += 8;
    return *this;
}

// The command carries the index after the last vertex loaded, not the first one. Three vertices
// from index 0 give 0x01003006: the count 3 at bit 12 and the end 3 shifted left by one.
GbiWriter& GbiWriter::vertex(std::uint32_t address, std::uint32_t count, std::uint32_t first) {
    return raw(0x01000000 | (count << 12) | (((first + count) & 0x7F) << 1), address);
}

namespace {
// Packs three vertex indexes a byte apart, doubled as F3DEX2 expects: (0, 1, 2) becomes 0x000204.
// An index above 127 would spill into the neighbouring byte.
std::uint32_t triangleWord(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    return ((a * 2) << 16) | ((b * 2) << 8) | (c * 2);
}
}  // namespace

GbiWriter& GbiWriter::triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    return raw(0x05000000 | triangleWord(a, b, c), 0);
}

// The opcode shares a word with the first triangle; the second word holds the other triangle
// alone, its top byte zero.
GbiWriter& GbiWriter::triangles(std::array<std::uint32_t, 3> first, std::array<std::uint32_t, 3> second) {
    return raw(0x06000000 | triangleWord(first[0], first[1], first[2]), triangleWord(second[0], second[1], second[2]));
}

// Splits along the diagonal from a to c, so the corners must be given in order around the outline:
// (0, 1, 2, 3) draws 0, 1, 2 and 0, 2, 3 with the same winding.
GbiWriter& GbiWriter::quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    return raw(0x07000000 | triangleWord(a, b, c), triangleWord(a, c, d));
}

// F3DEX2 stores the push bit inverted, hence the exclusive or: kMtxPush alone is encoded as 0, and
// kMtxLoad without a push as 3. Callers pass the plain flags.
GbiWriter& GbiWriter::matrix(std::uint32_t address, std::uint32_t params) {
    return raw(0xDA380000 | ((params ^ kMtxPush) & 0xFF), address);
}

// The count travels as bytes of matrix stack, 64 to a matrix, so popping two sends 128.
GbiWriter& GbiWriter::popMatrix(std::uint32_t count) { return raw(0xD8380002, count * 64); }

// The first word holds the bits to keep, so `clear` is complemented: clearing 0x200 sends
// 0xFFFDFF. The bits in `set` are added after that mask, so a bit in both ends up set.
GbiWriter& GbiWriter::geometryMode(std::uint32_t clear, std::uint32_t set) {
    return raw(0xD9000000 | (~clear & 0xFFFFFF), set);
}

// The position is counted from the top of the word and the length is stored less one: shift 3 and
// length 29 give 0xE200001C. `data` must already be shifted into place, and `length` must be at
// least 1.
GbiWriter& GbiWriter::otherModeL(std::uint32_t shift, std::uint32_t length, std::uint32_t data) {
    return raw(0xE2000000 | ((32 - shift - length) << 8) | (length - 1), data);
}

GbiWriter& GbiWriter::otherModeH(std::uint32_t shift, std::uint32_t length, std::uint32_t data) {
    return raw(0xE3000000 | ((32 - shift - length) << 8) | (length - 1), data);
}

GbiWriter& GbiWriter::texture(std::uint16_t s, std::uint16_t t, std::uint32_t level, std::uint32_t tile, bool on) {
    return raw(0xD7000000 | (level << 11) | (tile << 8) | (on ? 2u : 0u), (static_cast<std::uint32_t>(s) << 16) | t);
}

GbiWriter& GbiWriter::moveWord(std::uint32_t index, std::uint32_t offset, std::uint32_t data) {
    return raw(0xDB000000 | (index << 16) | (offset & 0xFFFF), data);
}

// Length and offset are sent in units of 8 bytes, the length less one: 16 bytes is encoded as 1,
// and offset 48 as 6. Offsets should be multiples of 8, since the division drops the remainder.
GbiWriter& GbiWriter::moveMemory(std::uint32_t length, std::uint32_t index, std::uint32_t offset,
                                 std::uint32_t address) {
    return raw(0xDC000000 | ((((length - 1) / 8) & 0x1F) << 19) | ((offset / 8) << 8) | index, address);
}

GbiWriter& GbiWriter::modifyVertex(std::uint32_t vertex, std::uint32_t where, std::uint32_t value) {
    return raw(0x02000000 | (where << 16) | (vertex * 2), value);
}

// The target does not fit in the branch command, so it goes ahead in an RDP-half command; the two
// must stay adjacent in this order. The vertex index is stored twice, times 5 and times 2: vertex
// 3 gives 0x0400F006.
GbiWriter& GbiWriter::branchZ(std::uint32_t target, std::uint32_t vertex, std::uint32_t z) {
    rdpHalf1(target);
    return raw(0x04000000 | ((vertex * 5) << 12) | (vertex * 2), z);
}

GbiWriter& GbiWriter::extendedControl(std::uint32_t mode, std::uint32_t argument, std::uint8_t opcode) {
    return raw((static_cast<std::uint32_t>(opcode) << 24) | 0x525464, (mode << 28) | (argument & 0x0FFFFFFF));
}

// The width is stored less one, so 320 becomes 0x13F. A width of 0 would wrap round and overwrite
// the format and opcode bits.
GbiWriter& GbiWriter::colorImage(std::uint32_t fmt, std::uint32_t siz, std::uint32_t width, std::uint32_t address) {
    return raw(0xFF000000 | (fmt << 21) | (siz << 19) | (width - 1), address);
}

GbiWriter& GbiWriter::textureImage(std::uint32_t fmt, std::uint32_t siz, std::uint32_t width, std::uint32_t address) {
    return raw(0xFD000000 | (fmt << 21) | (siz << 19) | (width - 1), address);
}

// The fields are combined without masks, so each argument must fit its own width, such as 9 bits
// for `tmem` and 3 for `tile`. `line` and `tmem` count 64-bit words of texture memory.
GbiWriter& GbiWriter::setTile(std::uint32_t fmt, std::uint32_t siz, std::uint32_t line, std::uint32_t tmem,
                              std::uint32_t tile, std::uint32_t palette, std::uint32_t cmt, std::uint32_t maskt,
                              std::uint32_t shiftt, std::uint32_t cms, std::uint32_t masks, std::uint32_t shifts) {
    return raw(0xF5000000 | (fmt << 21) | (siz << 19) | (line << 9) | tmem,
               (tile << 24) | (palette << 20) | (cmt << 18) | (maskt << 14) | (shiftt << 10) | (cms << 8) |
                   (masks << 4) | shifts);
}

// The layout shared by the tile size and load commands: two 12-bit fields in each word and the
// tile at bit 24 of the second. A value over 0xFFF would run into the field above it.
GbiWriter& GbiWriter::tileCommand(std::uint8_t opcode, std::uint32_t tile, std::uint32_t uls, std::uint32_t ult,
                                  std::uint32_t lrs, std::uint32_t lrt) {
    return raw((static_cast<std::uint32_t>(opcode) << 24) | (uls << 12) | ult, (tile << 24) | (lrs << 12) | lrt);
}

// The lower right corner goes in the first word and the upper left in the second, the reverse of
// the argument order. Both are in 10.2, so pixel 319 is passed as 1276.
GbiWriter& GbiWriter::fillRect(std::uint32_t ulx, std::uint32_t uly, std::uint32_t lrx, std::uint32_t lry) {
    return raw(0xF6000000 | (lrx << 12) | lry, (ulx << 12) | uly);
}

GbiWriter& GbiWriter::texRect(std::uint32_t ulx, std::uint32_t uly, std::uint32_t lrx, std::uint32_t lry,
                              std::uint32_t tile, std::int16_t s, std::int16_t t, std::int16_t dsdx,
                              std::int16_t dtdy) {
    raw(0xE4000000 | (lrx << 12) | lry, (tile << 24) | (ulx << 12) | uly);
    // The casts through 16 unsigned bits keep a negative t from sign-extending over s. This
    // command and the next must directly follow the rectangle, which takes 24 bytes in all.
    rdpHalf1((static_cast<std::uint32_t>(static_cast<std::uint16_t>(s)) << 16) | static_cast<std::uint16_t>(t));
    return rdpHalf2((static_cast<std::uint32_t>(static_cast<std::uint16_t>(dsdx)) << 16) |
                    static_cast<std::uint16_t>(dtdy));
}

GbiWriter& GbiWriter::scissor(std::uint32_t mode, std::uint32_t ulx, std::uint32_t uly, std::uint32_t lrx,
                              std::uint32_t lry) {
    return raw(0xED000000 | (ulx << 12) | uly, (mode << 24) | (lrx << 12) | lry);
}

}  // namespace test_support
