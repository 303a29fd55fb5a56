/*
 * Builds F3DEX2 and RDP display lists by appending 8-byte commands through a chained writer, next
 * to free functions that store the vertices, matrices, viewports and lights those commands refer
 * to. The data functions and the writer are independent: the caller picks the addresses, keeps the
 * regions apart and passes the same address to both. Each command method packs its arguments into
 * two words and hands them to raw(), directly or through a more general method, and raw() advances
 * the cursor. Most fields are not range-checked. A list has to be closed with end() or left with
 * branch() before it is run.
 */
#pragma once
// Writes display lists and the data they point at into guest memory, in the encodings the game
// uses (F3DEX2 and the RDP commands), through the runtime's accessors. Addresses are physical
// RDRAM offsets (what a display list carries with segment 0), not 0x80000000-based.
#include <array>
#include <cstdint>
#include <vector>

namespace test_support {

// Matrix parameters of F3DEX2's matrix command.
inline constexpr std::uint32_t kMtxNoPush = 0x00;
// Given in the plain sense, set to push; matrix() flips the bit for the encoding.
inline constexpr std::uint32_t kMtxPush = 0x01;
// Zero like kMtxNoPush and kMtxModelView: these spell out the default in a call, and testing a
// parameter word for them with a mask finds nothing.
inline constexpr std::uint32_t kMtxMul = 0x00;
inline constexpr std::uint32_t kMtxLoad = 0x02;
inline constexpr std::uint32_t kMtxModelView = 0x00;
inline constexpr std::uint32_t kMtxProjection = 0x04;

// F3DEX2 geometry-mode bits.
inline constexpr std::uint32_t kGZBuffer = 0x00000001;
inline constexpr std::uint32_t kGShade = 0x00000004;
inline constexpr std::uint32_t kGCullFront = 0x00000200;
inline constexpr std::uint32_t kGCullBack = 0x00000400;
// The front and back bits together, so clearing this value turns off both kinds of culling.
inline constexpr std::uint32_t kGCullBoth = 0x00000600;
inline constexpr std::uint32_t kGFog = 0x00010000;
inline constexpr std::uint32_t kGLighting = 0x00020000;
inline constexpr std::uint32_t kGTextureGen = 0x00040000;
inline constexpr std::uint32_t kGShadingSmooth = 0x00200000;

// Holds the values exactly as they are stored, without scaling. With kGLighting on, F3DEX2 reads
// r, g and b as the signed components of a normal instead of a colour.
struct GuestVertex {
    std::int16_t x, y, z;
    std::int16_t s, t;
    std::uint8_t r, g, b, a;
};

using GuestMatrix = std::array<std::array<double, 4>, 4>;

// Data written into guest memory at physical offsets.
void writeVertices(std::uint8_t* rdram, std::uint32_t address, const std::vector<GuestVertex>& vertices);
// A 16.16 fixed-point matrix: sixteen integer halves, then sixteen fraction halves.
void writeFixedMatrix(std::uint8_t* rdram, std::uint32_t address, const GuestMatrix& matrix);
void writeFloatMatrix(std::uint8_t* rdram, std::uint32_t address, const GuestMatrix& matrix);
// Scale and translate in quarter pixels (x, y) and depth units (z).
void writeViewport(std::uint8_t* rdram, std::uint32_t address, const std::array<std::int16_t, 3>& scale,
                   const std::array<std::int16_t, 3>& translate);
// A directional light: colour, copy colour, direction.
void writeLight(std::uint8_t* rdram, std::uint32_t address, std::array<std::uint8_t, 3> color,
                std::array<std::int8_t, 3> direction);

// Appends commands at a cursor in guest memory; every append returns the writer.
class GbiWriter {
public:
    // Keeps the pointer without owning it, so the memory must outlive the writer. A copied writer
    // has its own cursor over the same memory, and the two would overwrite each other's commands.
    GbiWriter(std::uint8_t* rdram, std::uint32_t address) : rdram_(rdram), start_(address), cursor_(address) {}

    // Stays fixed while commands are appended, so it is the address to run or call() the finished
    // list by.
    std::uint32_t start() const { return start_; }
    std::uint32_t cursor() const { return cursor_; }
    // The address the next command will take.
    std::uint32_t here() const { return cursor_; }

    GbiWriter& raw(std::uint32_t w0, std::uint32_t w1);

    // F3DEX2.
    GbiWriter& vertex(std::uint32_t address, std::uint32_t count, std::uint32_t first);
    GbiWriter& triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c);
    GbiWriter& triangles(std::array<std::uint32_t, 3> first, std::array<std::uint32_t, 3> second);
    GbiWriter& quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d);
    GbiWriter& matrix(std::uint32_t address, std::uint32_t params);
    GbiWriter& popMatrix(std::uint32_t count);
    GbiWriter& geometryMode(std::uint32_t clear, std::uint32_t set);
    GbiWriter& otherModeL(std::uint32_t shift, std::uint32_t length, std::uint32_t data);
    GbiWriter& otherModeH(std::uint32_t shift, std::uint32_t length, std::uint32_t data);
    GbiWriter& texture(std::uint16_t s, std::uint16_t t, std::uint32_t level, std::uint32_t tile, bool on);
    GbiWriter& moveWord(std::uint32_t index, std::uint32_t offset, std::uint32_t data);
    // Segment bases are a table of 4-byte words, hence the offset: segment 6 is written at 24,
    // giving 0xDB060018.
    GbiWriter& segment(std::uint32_t segment, std::uint32_t base) { return moveWord(6, segment * 4, base); }
    GbiWriter& moveMemory(std::uint32_t length, std::uint32_t index, std::uint32_t offset, std::uint32_t address);
    GbiWriter& viewport(std::uint32_t address) { return moveMemory(16, 8, 0, address); }
    // Entries are 24 bytes apart and the first two are taken by the look-at vectors, so light 0
    // lies at 48 and gives 0xDC08060A. The 16 bytes moved are those writeLight() stores.
    GbiWriter& light(std::uint32_t address, std::uint32_t n) { return moveMemory(16, 10, (n + 2) * 24, address); }
    // The count is sent as a size of 24 bytes a light, so two lights send 48.
    GbiWriter& lightCount(std::uint32_t n) { return moveWord(2, 0, n * 24); }
    GbiWriter& modifyVertex(std::uint32_t vertex, std::uint32_t where, std::uint32_t value);
    // Pushes the return address: the called list's end() resumes at the command after this one.
    GbiWriter& call(std::uint32_t address) { return raw(0xDE000000, address); }
    // Differs from call() in bit 16, which suppresses the push: control does not come back here,
    // and an end() in the target ends the current list as a whole.
    GbiWriter& branch(std::uint32_t address) { return raw(0xDE010000, address); }
    GbiWriter& end() { return raw(0xDF000000, 0); }
    // Supplies a further word to a command that needs more than two: it goes before the branch in
    // branchZ() but after the rectangle in texRect().
    GbiWriter& rdpHalf1(std::uint32_t word) { return raw(0xE1000000, word); }
    GbiWriter& rdpHalf2(std::uint32_t word) { return raw(0xF1000000, word); }
    GbiWriter& branchZ(std::uint32_t target, std::uint32_t vertex, std::uint32_t z);
    GbiWriter& extendedControl(std::uint32_t mode, std::uint32_t argument, std::uint8_t opcode = 0xE0);

    // RDP.
    GbiWriter& colorImage(std::uint32_t fmt, std::uint32_t siz, std::uint32_t width, std::uint32_t address);
    GbiWriter& depthImage(std::uint32_t address) { return raw(0xFE000000, address); }
    GbiWriter& textureImage(std::uint32_t fmt, std::uint32_t siz, std::uint32_t width, std::uint32_t address);
    GbiWriter& setTile(std::uint32_t fmt, std::uint32_t siz, std::uint32_t line, std::uint32_t tmem, std::uint32_t tile,
                       std::uint32_t palette = 0, std::uint32_t cmt = 0, std::uint32_t maskt = 0,
                       std::uint32_t shiftt = 0, std::uint32_t cms = 0, std::uint32_t masks = 0,
                       std::uint32_t shifts = 0);
    GbiWriter& tileCommand(std::uint8_t opcode, std::uint32_t tile, std::uint32_t uls, std::uint32_t ult,
                           std::uint32_t lrs, std::uint32_t lrt);
    // Uses the field of the lower t coordinate for `dxt`, and `lrs` is the index of the last
    // texel, so 1024 texels from 0 need 1023.
    GbiWriter& loadBlock(std::uint32_t tile, std::uint32_t uls, std::uint32_t ult, std::uint32_t lrs,
                         std::uint32_t dxt) {
        return tileCommand(0xF3, tile, uls, ult, lrs, dxt);
    }
    GbiWriter& loadTile(std::uint32_t tile, std::uint32_t uls, std::uint32_t ult, std::uint32_t lrs,
                        std::uint32_t lrt) {
        return tileCommand(0xF4, tile, uls, ult, lrs, lrt);
    }
    // The last entry's index goes in as a 10.2 coordinate: 16 colours give 15 << 2, or 60. A count
    // of 0 would wrap round.
    GbiWriter& loadTLUT(std::uint32_t tile, std::uint32_t count) {
        return tileCommand(0xF0, tile, 0, 0, (count - 1) << 2, 0);
    }
    GbiWriter& tileSize(std::uint32_t tile, std::uint32_t uls, std::uint32_t ult, std::uint32_t lrs,
                        std::uint32_t lrt) {
        return tileCommand(0xF2, tile, uls, ult, lrs, lrt);
    }
    GbiWriter& fillRect(std::uint32_t ulx, std::uint32_t uly, std::uint32_t lrx, std::uint32_t lry);
    // Texture rectangle with its two RDP-half commands; coordinates in 10.2, s and t in 10.5.
    GbiWriter& texRect(std::uint32_t ulx, std::uint32_t uly, std::uint32_t lrx, std::uint32_t lry, std::uint32_t tile,
                       std::int16_t s, std::int16_t t, std::int16_t dsdx, std::int16_t dtdy);
    GbiWriter& scissor(std::uint32_t mode, std::uint32_t ulx, std::uint32_t uly, std::uint32_t lrx, std::uint32_t lry);
    // The mask keeps stray high bits of `mux0` out of the opcode; `mux1` fills its word whole.
    GbiWriter& combine(std::uint32_t mux0, std::uint32_t mux1) { return raw(0xFC000000 | (mux0 & 0xFFFFFF), mux1); }
    GbiWriter& primColor(std::uint32_t minimum, std::uint32_t fraction, std::uint32_t rgba) {
        return raw(0xFA000000 | (minimum << 8) | fraction, rgba);
    }
    GbiWriter& envColor(std::uint32_t rgba) { return raw(0xFB000000, rgba); }
    // The RDP repeats this 32-bit word across the row, so for a 16-bit colour image the pixel has
    // to be given in both halves.
    GbiWriter& fillColor(std::uint32_t value) { return raw(0xF7000000, value); }
    // Replaces both mode words at once, whereas otherModeL() and otherModeH() change just the
    // field they name.
    GbiWriter& otherMode(std::uint32_t high, std::uint32_t low) { return raw(0xEF000000 | (high & 0xFFFFFF), low); }
    GbiWriter& pipeSync() { return raw(0xE7000000, 0); }
    GbiWriter& fullSync() { return raw(0xE9000000, 0); }

private:
    std::uint8_t* rdram_;
    std::uint32_t start_;
    // The physical offset of the next command, moved by raw() alone.
    std::uint32_t cursor_;
};

}  // namespace test_support
