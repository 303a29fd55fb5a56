// Decoding a program's text once. Each IMEM word becomes an entry with the routine that
// performs it, decoded by the group its primary opcode names; a word no group knows becomes
// an entry that stops the run when control reaches it, so data kept in IMEM costs nothing
// until it is executed.
//
// Decoded programs are kept by a hash of their 4 KiB and compared byte for byte before one is
// reused: a game submits the same program with every audio task, so its text is decoded once
// per run; a program that writes IMEM gets the decoding of its new text the same way.
#include <xxhash.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

#include "instruction_decoding.h"

namespace rsp {

namespace decoding {

namespace {

constexpr std::uint32_t kCop0 = 0x10;
constexpr std::uint32_t kCop2 = 0x12;
constexpr std::uint32_t kLoadVector = 0x32;
constexpr std::uint32_t kStoreVector = 0x3A;

std::uint32_t stop_unknown(RspUnit& unit, const DecodedInstruction& instruction, std::uint32_t) {
    unit.stop_address = instruction.value;
    return kStopUnknownInstruction;
}

}  // namespace

DecodedInstruction unknown_instruction(std::uint32_t address) { return {stop_unknown, 0, 0, 0, 0, address}; }

}  // namespace decoding

DecodedInstruction decode_instruction(std::uint32_t word, std::uint32_t address) {
    using namespace decoding;
    switch (opcode(word)) {
        case kCop0:
            return decode_cop0(word, address);
        case kCop2:
            return decode_cop2(word, address);
        case kLoadVector:
            return decode_vector_load(word, address);
        case kStoreVector:
            return decode_vector_store(word, address);
        default:
            return decode_scalar(word, address);
    }
}

namespace {

std::shared_ptr<const DecodedProgram> decode_program(const Imem& imem) {
    auto program = std::make_shared<DecodedProgram>();
    for (std::uint32_t i = 0; i < kImemWords; ++i) program->entries[i] = decode_instruction(imem.u32(4 * i), 4 * i);
    return program;
}

struct CachedProgram {
    std::uint64_t hash;
    std::array<std::uint8_t, kImemSize> text;
    std::shared_ptr<const DecodedProgram> program;
};

// A few texts are enough: a game has one audio program, and a program that loads parts of
// itself into IMEM has a handful of states.
constexpr std::size_t kCachedPrograms = 8;

struct ProgramCache {
    std::mutex mutex;
    std::vector<CachedProgram> programs;  // most recently used last
};

ProgramCache& program_cache() {
    static ProgramCache cache;
    return cache;
}

}  // namespace

std::shared_ptr<const DecodedProgram> decoded_program_for(const Imem& imem) {
    std::uint64_t hash = XXH3_64bits(imem.bytes, kImemSize);
    ProgramCache& cache = program_cache();
    std::lock_guard lock(cache.mutex);
    auto found = std::find_if(cache.programs.begin(), cache.programs.end(), [&](const CachedProgram& cached) {
        return cached.hash == hash && std::memcmp(cached.text.data(), imem.bytes, kImemSize) == 0;
    });
    if (found != cache.programs.end()) {
        std::rotate(found, found + 1, cache.programs.end());
        return cache.programs.back().program;
    }
    if (cache.programs.size() == kCachedPrograms) cache.programs.erase(cache.programs.begin());
    CachedProgram added{hash, {}, decode_program(imem)};
    std::memcpy(added.text.data(), imem.bytes, kImemSize);
    cache.programs.push_back(std::move(added));
    return cache.programs.back().program;
}

}  // namespace rsp
