// The renderer's recording fakes and the harness that wires them.
#include "tests/support/renderer/lantern_fakes.h"

#include <algorithm>
#include <cstring>

#include <xxhash.h>

namespace test_support {

void RecordingTextureCache::queueTMEMUpload(std::uint64_t hash, std::uint64_t frame, const std::uint8_t* bytes,
                                            std::int32_t count, std::uint16_t width, std::uint16_t height,
                                            std::uint32_t tlut, const Lantern::LoadTile& tile, bool decode) {
    Upload upload{hash, frame, {}, width, height, tlut, tile, decode};
    // The bytes are copied, so the record stays valid once the caller reuses its buffer. A null
    // pointer or a count of zero or less still records the upload, with no bytes.
    if (bytes != nullptr && count > 0) upload.bytes.assign(bytes, bytes + count);
    uploads.push_back(std::move(upload));
}

// Hands out `evictNext` once: the first call moves the test's hashes into `evicted` and returns
// true, and the next one empties `evicted` and returns false until the test sets new hashes.
bool RecordingTextureCache::evictUnusedTextures(std::uint64_t, std::vector<std::uint64_t>& evicted) {
    evicted = evictNext;
    evictNext.clear();
    return !evicted.empty();
}

bool RecordingTextureCache::hasReplacement(std::uint64_t hash) {
    return std::find(replacements.begin(), replacements.end(), hash) != replacements.end();
}

bool RecordingGpuHalf::takeFramebufferChanges(std::uint32_t, std::uint8_t, std::uint16_t, std::uint32_t,
                                              const std::uint32_t*, bool) {
    return false;
}

void RecordingGpuHalf::recordFramebufferWrite(std::uint32_t address, std::uint8_t siz, std::uint16_t,
                                              std::uint32_t height, std::uint32_t usedWidth, std::uint8_t format) {
    // The fields follow the order of Write, not of the parameters: height and usedWidth come
    // before siz and format.
    writes.push_back(Write{address, height, usedWidth, siz, format});
}

void RecordingGpuHalf::invalidateTMEMRange(std::uint32_t start, std::uint32_t, std::uint32_t) {
    invalidatedRanges.push_back(start);
}

void RecordingGpuHalf::submitPairs(Lantern::Workload&, std::uint32_t first, std::uint32_t end, std::uint32_t) {
    // Kept as text so that a test can compare the order of steps: first 0 and end 2 give "submit
    // 0..2".
    steps.push_back("submit " + std::to_string(first) + ".." + std::to_string(end));
}

// Every slot gets a reset workload up front, so the cursor never lands on an empty pointer.
FakeWorkloadRing::FakeWorkloadRing() {
    for (auto& workload : workloads) {
        workload = std::make_unique<Lantern::Workload>();
        workload->reset();
    }
}

// Notes the slot just finished before stepping on. From cursor 3 it publishes 3 and wraps to 0, so
// a slot comes round again after four advances.
void FakeWorkloadRing::advanceWriteCursor() {
    published.push_back(cursor);
    cursor = (cursor + 1) % 4;
}

void FakeWorkloadRing::uploadDrawData(Lantern::Workload& workload) {
    const Lantern::UploadRange& faces = workload.drawData.ranges[Lantern::DrawDataRange::srcFaceIndices];
    // Only the length of the pending range is kept: start 6 and end 12 record 6.
    uploadedFaceIndices.push_back(faces.end - faces.start);
}

LanternHarness::LanternHarness(std::uint8_t* rdram)
    : interpreter(std::make_unique<Lantern::Interpreter>()),
      state(std::make_unique<Lantern::RenderState>(rdram, &interrupts, nullptr)) {
    wire();
}

// Gives the interpreter the caller's own database rows, such as those fabricateMicrocode() makes,
// so that invented microcode can be recognised.
LanternHarness::LanternHarness(std::uint8_t* rdram, std::vector<Lantern::GBIDatabaseEntry> text,
                               std::vector<Lantern::GBIDatabaseEntry> data)
    : interpreter(std::make_unique<Lantern::Interpreter>(std::move(text), std::move(data))),
      state(std::make_unique<Lantern::RenderState>(rdram, &interrupts, nullptr)) {
    wire();
}

// Interpreter and state point at each other, so both must exist before this runs. The setup
// carries addresses of the harness's own members, which a test can then inspect or change
// directly.
void LanternHarness::wire() {
    interpreter->setStatePointer(state.get());
    Lantern::RenderStateSetup setup;
    setup.interpreter = interpreter.get();
    setup.workloads = &ring;
    setup.textureCache = &textureCache;
    setup.gpu = &gpu;
    setup.shaderCache = &shaderCache;
    setup.inspector = &inspector;
    setup.emulatorConfig = &emulator;
    setup.enhancementConfig = &enhancement;
    setup.settings = &settings;
    state->setup(setup);
}

bool LanternHarness::runTask(std::uint32_t textAddress, std::uint32_t dataAddress, std::uint32_t listAddress) {
    // The mask drops the top three address bits: 0x80001000 becomes 0x00001000.
    interpreter->loadUCode(textAddress & 0x1FFFFFFF, dataAddress & 0x1FFFFFFF, true);
    // With no microcode recognised, the list is not run and no interrupt is raised.
    if (interpreter->currentGBI == nullptr) return false;
    interpreter->processDisplayList(listAddress,
                                    reinterpret_cast<Lantern::DisplayList*>(state->rdram + (listAddress & 0xFFFFFF)));
    state->raiseSPInterrupt();
    return true;
}

// `address` is a plain offset into rdram; unlike in runTask(), nothing is masked off, so a caller
// passes it without segment bits.
std::uint64_t segmentHash(const std::uint8_t* rdram, std::uint32_t address, std::uint32_t size) {
    return XXH3_64bits(rdram + address, size);
}

const Lantern::GBIDescriptor* descriptorNamed(const char* label) {
    for (const Lantern::GBIDescriptor& descriptor : Lantern::gbiDescriptors()) {
        if (std::strcmp(descriptor.label, label) == 0) return &descriptor;
    }
    return nullptr;
}

// Fills both segments with a number sequence fixed by `seed`, then builds the rows that identify
// them. The same seed gives the same bytes and hashes, so tests that need distinct microcodes pass
// different seeds.
FabricatedMicrocode fabricateMicrocode(std::uint8_t* rdram, std::uint32_t text, std::uint32_t data,
                                       const Lantern::GBIDescriptor* descriptor, std::uint32_t seed) {
    constexpr std::uint32_t kTextSize = 0x1390;
    constexpr std::uint32_t kDataSize = 0x420;
    std::uint32_t value = seed * 2654435761u;
    for (std::uint32_t i = 0; i < kTextSize + kDataSize; i += 4) {
        value = value * 1664525u + 1013904223u;
        // One sequence runs through both segments: at i = 0x1390 the text is full and the word
        // goes to data + 0. Both sizes are multiples of 4, so no word straddles the two.
        const std::uint32_t at = i < kTextSize ? text + i : data + (i - kTextSize);
        std::memcpy(rdram + at, &value, 4);
    }
    FabricatedMicrocode microcode{text, data, {}, {}};
    // The hashes are taken once both segments are written. Changing those bytes afterwards would
    // leave the rows no longer matching memory.
    microcode.textRows.push_back({kTextSize, segmentHash(rdram, text, kTextSize), {descriptor}});
    microcode.dataRows.push_back({kDataSize, segmentHash(rdram, data, kDataSize), {descriptor}});
    return microcode;
}

}  // namespace test_support
