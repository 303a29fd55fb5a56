// Guest images are keyed by their guest address. Guest memory changes are found by hashing
// each image's bytes and converted on the GPU into pooled textures that the workload draws into
// the image's render target ("WriteChanges"); GPU results travel back through readbacks that
// land in guest memory once the GPU has finished. Guest memory holds 32-bit words in host
// order, so a byte at guest address a lives at a ^ 3.

#include "lantern/src/gpu/framebuffers/framebuffer_manager.h"

#include "lantern/src/common/command_worker.h"
#include "lantern/src/common/thread_hash_state.h"
#include "lantern/src/gpu/shaders/gpu_descriptor_sets.h"
#include "lantern/src/gpu/shaders/shader_library.h"

#include <xxhash.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cstring>

namespace Lantern {

namespace {

uint32_t byteSwap(uint32_t value) { return __builtin_bswap32(value); }

// Host-order guest words into the guest's byte stream. A trailing partial word is swapped whole:
// its bytes in address order are the first bytes of the swapped word.
void toGuestStream(const uint32_t* words, uint32_t bytes, std::vector<uint32_t>& stream) {
    // Rounding up means the last word is read whole, so the source must stay readable up to the
    // next multiple of 4: 6 bytes become 2 words.
    stream.resize((bytes + 3) / 4);
    for (uint32_t i = 0; i < stream.size(); i++) stream[i] = byteSwap(words[i]);
}

}  // namespace

// Grows this rectangle to enclose both. Empty ones are handled first because min and max would
// otherwise pull in coordinates that cover nothing.
void QuarterRect::merge(const QuarterRect& other) {
    if (other.isEmpty()) return;
    if (isEmpty()) {
        *this = other;
        return;
    }
    left = std::min(left, other.left);
    top = std::min(top, other.top);
    right = std::max(right, other.right);
    bottom = std::max(bottom, other.bottom);
}

// Adds to the running counts that ditherPattern() compares; resetFrameUsage() sets them back to
// zero.
void Framebuffer::addTypeCounts(const uint32_t counts[4]) {
    for (int i = 0; i < 4; i++) ditherCounters[i] += counts[i];
}

// get() rewrites the first two flags on each call, but overlapped is only ever raised by
// markOverlapping(), so it stays set until this runs. Read the flags before clearing them, as
// takeFramebufferChanges does.
void Framebuffer::clearChangeFlags() {
    widthChanged = false;
    sizChanged = false;
    overlapped = false;
}

// A lastWriteKind of 0 makes uploadRAMToTargets() skip WriteChanges for this image, since no
// render target kind is then known to receive them.
void Framebuffer::clearModifiedRegion() {
    lastWriteKind = 0;
    modifiedRect = QuarterRect();
}

// Index of the largest counter. The strict comparison lets the lowest index win a tie: {3, 7, 7,
// 1} gives 1, and four zeros give 0.
uint32_t Framebuffer::ditherPattern() const {
    uint32_t best = 0;
    for (uint32_t i = 1; i < 4; i++) {
        if (ditherCounters[i] > ditherCounters[best]) best = i;
    }
    return best;
}

// Converts rows that are already at hand into a fresh pool texture just rows high. words points at
// the data of rowStart, not at the start of the image. Returns null when the uploader reports a
// count of 0.
TexturePoolEntry* Framebuffer::uploadRAM(CommandWorker* worker, TexturePool& pool, uint32_t kind, uint8_t format,
                                         const uint32_t* words, uint32_t rowStart, uint32_t rows,
                                         const ShaderLibrary* library) {
    TexturePoolEntry* entry = pool.get(worker, kind == 2 ? 1 : 0, width, rows, library->usesHDR != 0);
    const uint32_t bytes = rows * imageRowBytes(width);
    toGuestStream(words, bytes, stagingWords);
    const uint32_t count =
        uploader.upload(worker, entry, width, rows, rowStart, siz, format, stagingWords.data(), true, library);
    return count != 0 ? entry : nullptr;
}

// Takes the rows from the copy stored under this timestamp instead of from live guest memory,
// which may have moved on since. Returns null when no copy is found at the address of rowStart or
// when it holds less than one row.
TexturePoolEntry* Framebuffer::uploadRAMChanges(CommandWorker* worker, const RAMChangeList& changes, TexturePool& pool,
                                                uint32_t kind, uint8_t format, uint64_t timestamp, uint32_t rowStart,
                                                uint32_t rows, const ShaderLibrary* library) {
    const RAMChangeList::Entry* entry = changes.find(timestamp, addressStart + rowStart * imageRowBytes(width));
    if (entry == nullptr) return nullptr;
    const uint32_t needed = rows * imageRowBytes(width);
    // With 640-byte rows and a 1500-byte copy, a request for 240 rows converts 2; the remaining
    // 220 bytes are dropped.
    if (entry->size < needed) {
        // A copy shorter than the rows asked for converts only what it holds.
        rows = imageRowBytes(width) != 0 ? entry->size / imageRowBytes(width) : 0;
        if (rows == 0) return nullptr;
    }
    std::vector<uint32_t> words((rows * imageRowBytes(width) + 3) / 4);
    // The vector is rounded up to whole words, so the copy is bounded by the entry's size too. Row
    // data of 6 bytes fills 6 of the 8 bytes and leaves the last two zero.
    std::memcpy(words.data(), changes.getData(*entry), std::min<size_t>(words.size() * 4, entry->size));
    return uploadRAM(worker, pool, kind, format, words.data(), rowStart, rows, library);
}

// Unlike uploadRAM(), the caller supplies the texture and gets the raw count back; uploadRAMList()
// reads that count as changed pixels. stagingWords is overwritten by each upload of this image.
uint32_t Framebuffer::uploadRAMCompare(CommandWorker* worker, TexturePoolEntry* entry, const uint32_t* words,
                                       uint32_t rowStart, uint32_t rows, uint8_t format, bool fullUpload,
                                       const ShaderLibrary* library) {
    const uint32_t bytes = rows * imageRowBytes(width);
    toGuestStream(words, bytes, stagingWords);
    return uploader.upload(worker, entry, width, rows, rowStart, siz, format, stagingWords.data(), fullUpload, library);
}

// Starts the readback only; guest memory is untouched until readRAMWords() is called for the same
// rows and width.
void Framebuffer::copyToRAM(CommandWorker* worker, RenderTarget* target, uint32_t copyWidth, uint32_t rowStart,
                            uint32_t rowEnd, uint8_t format, uint32_t ditherRandomSeed, const ShaderLibrary* library) {
    uploader.readback(worker, target, copyWidth, rowStart, rowEnd, siz, format, ditherPattern(), ditherRandomSeed,
                      library);
}

// Writes bytes up to a word boundary, then whole words, then the rest. For address 0x1002 and
// count 9, the head stores 2 bytes at 0x1001 and 0x1000, one word goes to 0x1004, and the tail
// stores 3 bytes at 0x100B, 0x100A and 0x1009.
void writeGuestStream(uint8_t* rdram, uint32_t address, const uint8_t* stream, uint32_t count) {
    uint32_t i = 0;
    for (; i < count && ((address + i) & 3) != 0; i++) rdram[(address + i) ^ 3] = stream[i];
    // The aligned words. The optimiser leaves the word loop scalar (the two ranges could overlap
    // as far as it knows), so four words at a time are swapped in vector registers: each 16-bit
    // half's bytes, then the two halves of each word.
    const uint32_t words = (count - i) / 4;
    // The address is word-aligned from here on, so swapping a whole word replaces the per-byte
    // exclusive-or.
    uint8_t* target = rdram + address + i;
    const uint8_t* source = stream + i;
    uint32_t w = 0;
#if defined(__SSE2__)
    // Leaves up to three words to the scalar loop below, which handles them all where SSE2 is
    // absent. Loads and stores are the unaligned kind because the head may have left source at any
    // offset.
    for (; w + 4 <= words; w += 4) {
        __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + 4 * w));
        // Bytes 11 22 33 44 become 22 11 44 33 here and 44 33 22 11 after the shuffles.
        block = _mm_or_si128(_mm_slli_epi16(block, 8), _mm_srli_epi16(block, 8));
        block = _mm_shufflehi_epi16(_mm_shufflelo_epi16(block, _MM_SHUFFLE(2, 3, 0, 1)), _MM_SHUFFLE(2, 3, 0, 1));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(target + 4 * w), block);
    }
#endif
    for (; w < words; w++) {
        uint32_t word;
        std::memcpy(&word, source + 4 * w, 4);
        word = byteSwap(word);
        std::memcpy(target + 4 * w, &word, 4);
    }
    for (i += 4 * words; i < count; i++) rdram[(address + i) ^ 3] = stream[i];
}

// Second half of copyToRAM(), to be called once the GPU has finished the readback. rowEnd is
// exclusive and must not be below rowStart, because the difference is unsigned.
void Framebuffer::readRAMWords(uint8_t* rdram, uint32_t copyWidth, uint32_t rowStart, uint32_t rowEnd) {
    const uint32_t rowBytes = imageRowBytes(copyWidth);
    const uint32_t start = addressStart + rowStart * rowBytes;
    const uint32_t count = (rowEnd - rowStart) * rowBytes;
    if (count == 0) return;
    // The bytes are read where the readback lands, with no copy of their own.
    const uint8_t* stream = uploader.mapReadback(rowStart, copyWidth, siz);
    // Nothing was mapped, so guest memory keeps its contents and there is nothing to unmap.
    if (stream == nullptr) return;
    writeGuestStream(rdram, start, stream, count);
    uploader.unmapReadback();
}

// Turns a guest address range into a pixel rectangle of this image, or returns false when it does
// not form one. With 640-byte rows, 2-byte pixels, an offset of 1300, a lineWidth of 32 and 2
// rows, top is 2, left is 10, right is 42 and bottom is 4, provided the range and the image reach
// that far.
bool Framebuffer::rectFromRange(uint32_t start, uint32_t end, uint32_t lineWidth, uint32_t rows,
                                FramebufferTile& tile) const {
    if (siz == 0) return false;
    const uint32_t rowBytes = imageRowBytes(width);
    // Bytes per pixel: 1, 2 and 4 for siz 1, 2 and 3. A siz of 0 gives 0, half a byte being
    // inexpressible here, and is refused above before it can become a divisor.
    const uint32_t b = (1u << siz) >> 1;
    if (rowBytes == 0 || b == 0) return false;
    while (start < addressStart) start += rowBytes;
    // A range running past the image is cut at its end; one that starts at or beyond the end is
    // refused.
    const uint32_t limit = std::min(addressEnd, end);
    if (start >= addressEnd || start >= limit) return false;
    const uint32_t o = start - addressStart;
    // A start in the middle of a pixel has no whole left coordinate.
    if (o % b != 0) return false;
    const uint32_t lastRow = (limit - addressStart) / rowBytes;
    const uint32_t rest = (limit - addressStart) % rowBytes;
    const uint32_t top = o / rowBytes;
    const uint32_t left = (o % rowBytes) / b;
    // Without a line width the rectangle reaches to the end of the row it starts in.
    uint32_t right = left + (lineWidth != 0 ? lineWidth : (rowBytes - o % rowBytes) / b);
    uint32_t bottom;
    if (rows != 0) {
        bottom = top + rows;
    } else {
        const uint32_t n = (end - start) / rowBytes;
        // Several rows' worth of bytes starting inside a row wrap around the image's edge, which
        // no single rectangle describes.
        if (n > 1 && o % rowBytes != 0) return false;
        // A range shorter than a row still touches one, hence at least 1.
        bottom = top + std::max(n, 1u);
    }
    right = std::min(width, right);
    // The last term is the number of image rows up to the end of the range, a partly covered row
    // included: 2004 bytes of 640-byte rows give 3 + 1 = 4.
    bottom = std::min({height, bottom, lastRow + (rest != 0 ? 1u : 0u)});
    if (top >= bottom || left >= right) return false;
    tile = FramebufferTile();
    tile.address = addressStart;
    tile.siz = siz;
    tile.fmt = fmt;
    tile.left = left;
    tile.top = top;
    tile.right = right;
    tile.bottom = bottom;
    // Keeps the requested width even where right was cut to the image, so it can exceed right -
    // left.
    tile.lineWidth = lineWidth != 0 ? lineWidth : right - left;
    tile.ditherPattern = ditherPattern();
    return true;
}

FramebufferManager::FramebufferManager() = default;

// The explicit order releases the reinterpretation sets before the palette texture and the tile
// copies, whatever order the members are declared in.
FramebufferManager::~FramebufferManager() {
    reinterpretSets.clear();
    dummyPaletteTexture.reset();
    tileCopies.clear();
    framebuffers.clear();
}

// Finds or creates the image at this address and gives it the requested shape. The pointer is
// owned by the map and holds until the address is discarded. The change flags describe this call
// alone, so read them before the next get() for the address.
Framebuffer* FramebufferManager::get(uint32_t address, uint8_t siz, uint32_t width, uint32_t height) {
    std::unique_ptr<Framebuffer>& slot = framebuffers[address];
    if (slot == nullptr) slot = std::make_unique<Framebuffer>();
    Framebuffer& fb = *slot;
    fb.widthChanged = width != fb.width;
    fb.sizChanged = siz != fb.siz;
    uint32_t h = height;
    if (!fb.widthChanged && !fb.sizChanged) {
        // With an unchanged shape the height only grows: after 200 and 240 rows, a request for 100
        // keeps 240. Once resetFrameUsage() has zeroed usedHeight, the next request sets the
        // height afresh.
        h = std::max(fb.usedHeight, height);
    } else {
        // Another width or pixel size gives the rows a different layout, so the count of uploaded
        // rows starts over and the old height is not carried along.
        fb.rowsUploaded = 0;
    }
    fb.usedHeight = h;
    fb.height = h;
    fb.siz = siz;
    fb.width = width;
    fb.addressStart = address;
    fb.addressEnd = address + h * fb.imageRowBytes(width);
    return &fb;
}

Framebuffer* FramebufferManager::find(uint32_t address) {
    const auto found = framebuffers.find(address);
    return found == framebuffers.end() ? nullptr : found->second.get();
}

// Of the images overlapping the range, picks the one with the latest write timestamp, since its
// pixels are the newest there. On a tie the one visited later wins; null means no overlap.
Framebuffer* FramebufferManager::findMostRecent(uint32_t start, uint32_t end) {
    Framebuffer* best = nullptr;
    for (auto& [address, fb] : framebuffers) {
        if (fb->overlaps(start, end) && (best == nullptr || fb->modifiedTimestamp >= best->modifiedTimestamp)) {
            best = fb.get();
        }
    }
    return best;
}

// The image just written is left out, otherwise each write would report itself as a change.
void FramebufferManager::markOverlapping(const Framebuffer* framebuffer, uint32_t start, uint32_t end) {
    for (auto& [address, fb] : framebuffers) {
        if (fb.get() != framebuffer && fb->overlaps(start, end)) fb->overlapped = true;
    }
}

// The images are destroyed when the local vector goes out of scope; use the other overload to keep
// them alive longer.
void FramebufferManager::discardFramebuffers(const std::vector<uint32_t>& addresses) {
    std::vector<std::unique_ptr<Framebuffer>> destroyed;
    discardFramebuffers(addresses, destroyed);
}

void FramebufferManager::discardFramebuffers(const std::vector<uint32_t>& addresses,
                                             std::vector<std::unique_ptr<Framebuffer>>& kept) {
    for (uint32_t address : addresses) {
        const auto found = framebuffers.find(address);
        // An unknown address is skipped, which also makes a repeated address harmless: its second
        // occurrence finds nothing.
        if (found == framebuffers.end()) continue;
        kept.push_back(std::move(found->second));
        framebuffers.erase(found);
    }
}

// Sets the baseline for storeRAMChangesAndCheckHashes(). When recordFramebufferWrite raises
// ramHashSize, the old hash covers fewer bytes, so without a new one the next check would report a
// CPU change that never happened. Images with no rows in use are passed over.
void FramebufferManager::hashFramebuffers(const uint8_t* rdram) {
    for (auto& [address, fb] : framebuffers) {
        if (fb->usedHeight != 0 && fb->ramHashSize != 0) {
            fb->ramHash = XXH3_64bits(rdram + fb->addressStart, fb->ramHashSize);
        }
    }
}

// Copies each image's hashed bytes into the change list under the timestamp and collects those
// whose hash differs. The pointers in changed are not owned and go stale when an image is
// discarded.
void FramebufferManager::storeRAMChangesAndCheckHashes(RAMChangeList& changes, const uint8_t* rdram, uint64_t timestamp,
                                                       std::vector<Framebuffer*>& changed) {
    // A block of the copy is hashed while it is in the first-level cache; hashing the image
    // after the whole copy read it from memory a second time.
    constexpr uint32_t kBlockBytes = 16 * 1024;
    // The state belongs to the thread and is reused from image to image, hence the reset before
    // each one.
    XXH3_state_t* state = threadHashState();
    changed.clear();
    for (auto& [address, fb] : framebuffers) {
        const uint32_t size = fb->ramHashSize;
        const uint8_t* source = rdram + fb->addressStart;
        uint8_t* copy = changes.append(timestamp, fb->addressStart, size);
        XXH3_64bits_reset(state);
        // 40000 bytes go through as blocks of 16384, 16384 and 7232.
        for (uint32_t done = 0; done < size; done += kBlockBytes) {
            const uint32_t block = std::min(kBlockBytes, size - done);
            std::memcpy(copy + done, source + done, block);
            // Hashing the copy rather than guest memory ties the hash to exactly the bytes that
            // were stored.
            XXH3_64bits_update(state, copy + done, block);
        }
        // The streaming hash of the bytes equals the one-shot hash of them, for any length.
        const uint64_t hash = XXH3_64bits_digest(state);
        if (hash != fb->ramHash) changed.push_back(fb.get());
        // Storing the new hash means a change is reported once, not at each later check.
        fb->ramHash = hash;
    }
}

// Converts the images the CPU changed and queues a WriteChanges for each one kept. Each image must
// lie wholly in guest memory, which GpuHalf checks beforehand. operations is replaced, while
// discardAddresses is only appended to.
void FramebufferManager::uploadRAMList(CommandWorker* worker, Framebuffer* const* images, uint32_t count,
                                       TexturePool& pool, const uint8_t* rdram, bool checkDiscard,
                                       std::vector<FramebufferOperation>& operations,
                                       std::vector<uint32_t>& discardAddresses, const ShaderLibrary* library) {
    operations.clear();
    for (uint32_t i = 0; i < count; i++) {
        Framebuffer* fb = images[i];
        TexturePoolEntry* entry = pool.get(worker, fb->fmt == 5 ? 1 : 0, fb->width, fb->height, library->usesHDR != 0);
        const auto* words = reinterpret_cast<const uint32_t*>(rdram + fb->addressStart);
        const uint32_t changed = fb->uploadRAMCompare(worker, entry, words, 0, fb->height, fb->fmt, false, library);
        // Pixels to bytes: 100 pixels of siz 2 are 200 bytes, of siz 0 they are 50. The sum
        // carries over between calls, and recordFramebufferWrite lowers it as the GPU draws over
        // the image.
        fb->pendingChangedBytes += (changed << fb->siz) >> 1;
        // Once a quarter of the hashed bytes has been changed by the CPU, the image is given up
        // instead of updated. For 153600 hashed bytes that is 38400, or 19200 pixels of siz 2. The
        // caller does the discarding.
        if (checkDiscard && fb->pendingChangedBytes >= fb->ramHashSize / 4) {
            discardAddresses.push_back(fb->addressStart);
            continue;
        }
        FramebufferOperation operation;
        operation.type = FramebufferOperation::WriteChanges;
        operation.address = fb->addressStart;
        operation.textureId = entry->id;
        operations.push_back(operation);
    }
}

// First of two passes over the same list: it handles tile copies and reinterpretations, while
// WriteChanges waits for uploadRAMToTargets().
void FramebufferManager::performOperations(CommandWorker* worker, const std::vector<FramebufferOperation>& operations,
                                           const float scale[2], RenderTargetManager& targets,
                                           std::vector<RenderTarget*>& resizedTargets) {
    for (const FramebufferOperation& operation : operations) {
        if (operation.type == FramebufferOperation::CreateTileCopy) {
            performCreateTileCopy(worker, operation, scale, targets, resizedTargets);
        } else if (operation.type == FramebufferOperation::ReinterpretTile) {
            performReinterpretTile(worker, operation, targets.usesHDR);
        }
    }
}

// Second pass, to run after performOperations() on the same list. It draws the converted guest
// changes into their render targets and prepares the copies and reinterpretations in list order.
void FramebufferManager::uploadRAMToTargets(CommandWorker* worker, TexturePool& pool, const RAMChangeList& changes,
                                            const ShaderLibrary* library, PaletteSource* palettes,
                                            const std::vector<FramebufferOperation>& operations,
                                            RenderTargetManager& targets, uint64_t timestamp) {
    // Entries left from an earlier call must not be recorded again.
    tileCopyBatch.clear();
    for (const FramebufferOperation& operation : operations) {
        if (operation.type == FramebufferOperation::WriteChanges) {
            Framebuffer* fb = find(operation.address);
            // The image may have been discarded since the operation was queued, or have no render
            // target kind to draw into.
            if (fb == nullptr || fb->lastWriteKind == 0) continue;
            TexturePoolEntry* entry = pool.find(operation.textureId);
            RenderTarget* target = targets.get({fb->addressStart, fb->width, fb->siz, fb->lastWriteKind}, false);
            // A target with no contents yet is left alone.
            if (entry != nullptr && !target->isEmpty()) {
                target->copyFromTexture(worker, entry, fb->width, fb->height, 0, library);
            }
        } else if (operation.type == FramebufferOperation::CreateTileCopy) {
            prepareTileCopy(worker, operation, changes, pool, targets, timestamp, library);
        } else if (operation.type == FramebufferOperation::ReinterpretTile) {
            prepareReinterpretation(worker, operation, palettes, library->usesHDR != 0);
        }
    }
    // Runs once, after the loop, because it works on what the prepare calls have gathered.
    recordPrepared(worker, library);
}

// Runs both passes in their required order for a list that comes without stored memory copies,
// hence the empty change list.
void FramebufferManager::performOperationsAndUpload(CommandWorker* worker, TexturePool& pool,
                                                    const ShaderLibrary* library, PaletteSource* palettes,
                                                    const std::vector<FramebufferOperation>& operations,
                                                    RenderTargetManager& targets, const float scale[2],
                                                    uint64_t timestamp) {
    reinterpretSetCount = 0;
    std::vector<RenderTarget*> resized;
    performOperations(worker, operations, scale, targets, resized);
    static const RAMChangeList noChanges;
    uploadRAMToTargets(worker, pool, noChanges, library, palettes, operations, targets, timestamp);
}

// Only the usage is forgotten: the images, their addresses and their hashes stay. Until an image
// is requested again, hashFramebuffers() skips it and ditherPattern() returns 0.
void FramebufferManager::resetFrameUsage() {
    for (auto& [address, fb] : framebuffers) {
        fb->usedHeight = 0;
        std::fill(std::begin(fb->ditherCounters), std::end(fb->ditherCounters), 0u);
    }
}

// Reinterpretations are forgotten, so the next request makes a new copy. The higher frameCounter
// makes recordFramebufferLoad drop each image's remembered tile copies at its next rectangular
// load, with no need to visit the images here.
void FramebufferManager::resetOperations() {
    texturePool.reset();
    reinterpretTileIds.clear();
    frameCounter++;
}

}  // namespace Lantern
