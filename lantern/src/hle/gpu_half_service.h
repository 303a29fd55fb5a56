#pragma once
// What the render state asks of the GPU half of the renderer: the framebuffers that follow
// RDRAM (their write bookkeeping, the TMEM ranges filled from them, tile copies and their
// reinterpretation), the render-to-RAM submission of framebuffer pairs, and the present queue.
#include <cstdint>
#include <vector>

#include "lantern/src/hle/framebuffer_operation.h"
#include "lantern/src/hle/present_request.h"
#include "lantern/src/hle/vi_registers.h"
#include "lantern/src/hle/workload_records.h"

namespace Lantern {

struct Workload;

// What a texture load that may read a GPU-written framebuffer tells the framebuffer manager.
struct FramebufferLoad {
    std::uint32_t start = 0;  // RDRAM range [start, end) the load reads
    std::uint32_t end = 0;
    std::uint32_t tmemAddress = 0;  // TMEM words
    std::uint32_t words = 0;        // TMEM words covered, at most 512
    std::uint32_t mask = 0;         // TMEM address mask in words: 511, or 255 for 32-bit RGBA
    bool split = false;             // 32-bit RGBA load
    bool rectangle = false;         // tile and block loads map onto a rectangle of the framebuffer
    std::uint32_t rowBytes = 0;     // tile loads: bytes of one loaded row (0: rows run to the range's end)
    std::uint32_t rows = 0;         // tile loads: rows loaded (0: taken from the range)
};

// A framebuffer tile copy that can supply a TMEM range.
struct TileCopyLookup {
    std::uint64_t id = 0;  // 0 when none
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    std::uint32_t lineWidth = 0;
    std::uint8_t siz = 0;
    std::uint8_t fmt = 0;
    bool reinterpret = false;
    bool overlap = false;  // some recorded range overlapped
};

// A tile that samples a tile copy in another pixel size or format.
struct ReinterpretRequest {
    std::uint64_t copyId = 0;
    std::uint8_t copySiz = 0;
    std::uint8_t copyFmt = 0;
    std::uint16_t copyWidth = 0;
    std::uint16_t copyHeight = 0;
    std::uint8_t siz = 0;
    std::uint8_t fmt = 0;
    bool fixUls = false;
    std::int32_t ulOffset = 0;
    std::int32_t ulScale = -1;
    std::uint64_t paletteHash = 0;
    std::uint32_t tlut = 0;
};

class GpuHalfService {
public:
    virtual ~GpuHalfService() = default;

    // Before a display list: stores the framebuffers' RDRAM into the workload under `pairIndex`,
    // uploads the framebuffers whose RDRAM changed (operations and discards are appended to the
    // lists given) and discards those listed.
    virtual void checkFramebuffersInRAM(Workload& workload, std::uint32_t pairIndex, const std::uint8_t* rdram,
                                        std::vector<FramebufferOperation>& operations,
                                        std::vector<std::uint32_t>& discards) = 0;

    // Closing a pair: gets (or creates) the framebuffer, reports whether its width, pixel size or
    // overlap changed and clears that; adds the draw-kind counts when given.
    virtual bool takeFramebufferChanges(std::uint32_t address, std::uint8_t siz, std::uint16_t width,
                                        std::uint32_t height, const std::uint32_t* typeCounts, bool depth) = 0;
    // The pair wrote `height` rows of `usedWidth` pixels: sizes, last-write format, timestamp,
    // and the overlap mark of other framebuffers.
    virtual void recordFramebufferWrite(std::uint32_t address, std::uint8_t siz, std::uint16_t width,
                                        std::uint32_t height, std::uint32_t usedWidth, std::uint8_t format) = 0;
    virtual void clearTMEMRangeFlags() = 0;

    // Texture loads.
    virtual void invalidateTMEMRange(std::uint32_t tmemStart, std::uint32_t words, std::uint32_t mask) = 0;
    // With "Copy with GPU": records that TMEM is filled from the most recent framebuffer over the
    // range, and appends a create-tile-copy operation when a new copy is needed.
    virtual void recordFramebufferLoad(const FramebufferLoad& load, std::vector<FramebufferOperation>& operations) = 0;
    // Whether a framebuffer the GPU can copy from holds RDRAM [start, end).
    virtual bool framebufferHoldsRange(std::uint32_t start, std::uint32_t end) = 0;
    virtual TileCopyLookup findTileCopyForRange(std::uint32_t tmemStart, std::uint32_t tmemEnd, std::uint32_t lineWidth,
                                                std::uint8_t siz, std::uint8_t fmt, std::uint16_t uls, bool tlut,
                                                std::uint8_t palette) = 0;
    // The texture id of a reinterpreted tile copy; a new one appends its operation.
    virtual std::uint64_t reinterpretTileCopy(const ReinterpretRequest& request,
                                              std::vector<FramebufferOperation>& operations) = 0;

    // Full sync.
    virtual void setupVertexTransform(Workload& workload) = 0;
    // Render to RAM: targets for every pair, then a command list begun on the graphics worker.
    virtual void prepareRAMTargets(Workload& workload) = 0;
    virtual void startRAMCommands(Workload& workload) = 0;
    // Renders pairs [first, end) and writes them back into RDRAM; `tileCursor` is how far the
    // draw-call tiles were set up.
    virtual void submitPairs(Workload& workload, std::uint32_t first, std::uint32_t end, std::uint32_t tileCursor) = 0;
    virtual void finishRAMFrame(const std::uint8_t* rdram) = 0;
    virtual void resetOperations() = 0;
    virtual void resetFrameUsage() = 0;

    // Screen update.
    virtual bool presentBypass() const = 0;
    // Re-uploads the VI image's framebuffer when the game wrote into it after the GPU did;
    // true when the request now carries the upload.
    virtual bool reuploadFramebuffer(const VIRegisters& registers, const std::uint8_t* rdram,
                                     PresentRequest& request) = 0;
    virtual PresentRequest& presentEntry() = 0;
    virtual void advancePresentCursor() = 0;
    virtual void waitForPresentId(std::uint64_t presentId) = 0;
    virtual void syncWithPresentThread() = 0;
    virtual PresentRequest& lastWrittenEntry() = 0;
    virtual void replayLastEntry() = 0;
};

}  // namespace Lantern
