#pragma once

// Specializes precompiled SPIR-V raster shaders without a compiler: specialization constants
// become constants, integer and boolean arithmetic on them is folded, branches and switches on
// folded values become unconditional, and what can no longer be reached or is no longer used
// is removed. Parsing builds a dependency graph once per module; specialization only reads it.
// Only a fixed subset of SPIR-V with structured control flow and no loops is accepted.

#include <algorithm>
#include <cstdint>
#include <vector>

namespace Lantern {

class SpirvSpecializer {
public:
    // A first word with every bit set marks a removed instruction.
    static constexpr uint32_t RemovalMark = 0xFFFFFFFFu;

    struct Instruction {
        uint32_t wordIndex = 0;
        int32_t userHead = -1;
    };

    struct Edge {
        uint32_t instruction = 0;
        int32_t next = -1;
    };

    struct SpecializationConstant {
        int32_t instruction = -1;
        int32_t decoration = -1;
    };

    struct Module {
        const uint32_t* words = nullptr;
        uint32_t wordCount = 0;
        std::vector<Instruction> instructions;
        std::vector<uint32_t> referenceCounts;
        std::vector<uint32_t> userCounts;
        std::vector<uint32_t> order;
        std::vector<int32_t> results;
        std::vector<SpecializationConstant> specializations;
        std::vector<uint32_t> decorations;
        std::vector<uint32_t> phis;
        std::vector<Edge> edges;
        int32_t switchConstant = -1;

        void clear();
    };

    struct ConstantValue {
        uint32_t specId = 0;
        std::vector<uint32_t> values;
    };

    // Where an instruction's id operands lie; see forEachIdOperand.
    struct OperandLayout {
        uint32_t first = 0;
        uint32_t count = 0;  // AllWords: to the end of the instruction
        uint32_t stride = 1;
        uint32_t skipAfter = 0;  // a literal follows this many ids (0: none)
        uint32_t skipWords = 0;  // 1 word, or StringWords for a literal string
    };
    static constexpr uint32_t AllWords = 0xFFFFFFFFu;
    static constexpr uint32_t StringWords = 0xFFFFFFFFu;

    static bool parse(Module& module, const void* data, uint64_t size);
    // Safe to call from several threads at once on the same parsed module.
    static bool specialize(const Module& module, const ConstantValue* constants, uint32_t constantCount,
                           std::vector<uint8_t>& output, bool optimize);

    // False for an opcode without id operands.
    static bool operandLayout(uint32_t opcode, OperandLayout& layout);
    // Calls visit(word index) for every id operand of the instruction at `words`.
    template <typename Visit>
    static void forEachIdOperand(const uint32_t* words, Visit&& visit);
    static bool isAccepted(uint32_t opcode);
    static const char* opcodeName(uint32_t opcode);

private:
    static bool parseWords(Module& module);
    static bool parseInstructions(Module& module);
    static bool sortInstructions(Module& module);
};

template <typename Visit>
void SpirvSpecializer::forEachIdOperand(const uint32_t* words, Visit&& visit) {
    OperandLayout layout;
    if (!operandLayout(words[0] & 0xFFFF, layout)) {
        return;
    }
    const uint32_t wordCount = words[0] >> 16;
    const uint32_t end = layout.count == AllWords
                             ? wordCount
                             : std::min<uint32_t>(wordCount, layout.first + layout.count * layout.stride);
    uint32_t ids = 0;
    for (uint32_t i = layout.first; i < end; i += layout.stride) {
        visit(i);
        ids++;
        if (layout.skipAfter != 0 && ids == layout.skipAfter) {
            if (layout.skipWords == StringWords) {
                // A literal string ends with the word that holds its terminating zero byte.
                while (i + 1 < end) {
                    i++;
                    const uint32_t word = words[i];
                    if ((word & 0xFF) == 0 || (word & 0xFF00) == 0 || (word & 0xFF0000) == 0 ||
                        (word & 0xFF000000) == 0) {
                        break;
                    }
                }
            } else {
                i += layout.skipWords;
            }
        }
    }
}

}  // namespace Lantern
