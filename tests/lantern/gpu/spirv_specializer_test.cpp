// The SPIR-V specializer on modules assembled by spirv-as from text in this file, one per error
// message and edge case; outputs are checked with spirv-val and by their instructions.

#include "lantern/src/gpu/shaders/spirv_specializer.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace Lantern {
namespace {

using Words = std::vector<uint32_t>;

// Takes shader text through spirv-as into words, parses these into a module, specializes it and
// looks at the result, either as a whole with spirv-val or split up by instructionsOf. Most tests
// start from branchModule, and broken inputs are made by changing single words of it or appending
// some. Ids survive assembly, so the checks can name them by number, such as 104 for the false
// block. Error messages go to stderr and are captured around each call. Scratch names join the
// process id with a counter that grows on every call, so a path is not handed out twice within a
// run.
std::filesystem::path scratchPath(const char* extension) {
    static int counter = 0;
    return std::filesystem::temp_directory_path() /
           ("spirv_specializer_" + std::to_string(getpid()) + "_" + std::to_string(counter++) + extension);
}

// Assembles with the ids written in the text kept as they are.
Words assemble(const std::string& text) {
    const std::filesystem::path source = scratchPath(".spvasm");
    const std::filesystem::path binary = scratchPath(".spv");
    // The temporary stream closes at the end of the statement, so the assembler finds the whole
    // text.
    std::ofstream(source) << text;
    const std::string command =
        "spirv-as --preserve-numeric-ids --target-env vulkan1.2 -o " + binary.string() + " " + source.string();
    EXPECT_EQ(std::system(command.c_str()), 0) << text;
    std::ifstream file(binary, std::ios::binary);
    std::vector<char> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    std::filesystem::remove(source);
    std::filesystem::remove(binary);
    // SPIR-V is a stream of 32-bit words. The bytes are copied over instead of being read through
    // a cast pointer, which avoids any question of alignment.
    Words words(bytes.size() / 4);
    std::memcpy(words.data(), bytes.data(), words.size() * 4);
    return words;
}

bool validates(const std::vector<uint8_t>& bytes) {
    const std::filesystem::path binary = scratchPath(".spv");
    std::ofstream(binary, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    const std::string command = "spirv-val --target-env vulkan1.2 " + binary.string();
    // Exit status 0 is the only sign of a valid module; the tool's own messages go to the test's
    // output.
    const bool valid = std::system(command.c_str()) == 0;
    std::filesystem::remove(binary);
    return valid;
}

// One instruction without its leading word. Where an instruction has a result type, operands[0] is
// that type and operands[1] the result id; for OpDecorate they are the target and the decoration.
// The checks below index by this layout.
struct Op {
    uint32_t opcode;
    std::vector<uint32_t> operands;
};

std::vector<Op> instructionsOf(const std::vector<uint8_t>& bytes) {
    const auto* words = reinterpret_cast<const uint32_t*>(bytes.data());
    const size_t count = bytes.size() / 4;
    std::vector<Op> result;
    // Instructions start after the five header words. The upper half of the first word is the
    // length including that word, the lower half the opcode: 0x000200F9 is a branch (249) of two
    // words, so one operand. A length of 0 would never advance, so the bytes must be a well-formed
    // module.
    for (size_t i = 5; i < count;) {
        const uint32_t length = words[i] >> 16;
        result.push_back({words[i] & 0xFFFF, Words(words + i + 1, words + i + length)});
        i += length;
    }
    return result;
}

size_t countOf(const std::vector<Op>& ops, uint32_t opcode) {
    return std::count_if(ops.begin(), ops.end(), [&](const Op& op) { return op.opcode == opcode; });
}

// The first match in module order, or null. The pointer leads into `ops` and is valid only as long
// as that vector lives unchanged.
const Op* findOp(const std::vector<Op>& ops, uint32_t opcode) {
    for (const Op& op : ops) {
        if (op.opcode == opcode) return &op;
    }
    return nullptr;
}

// The opcode numbers of the SPIR-V standard, for the instructions the checks look for.
constexpr uint32_t OpConstant = 43, OpSpecConstant = 50, OpDecorate = 71, OpLabel = 248, OpBranch = 249, OpSwitch = 251,
                   OpPhi = 245, OpSelectionMerge = 247, OpStore = 62, OpName = 5;

// A fragment shader whose body is given; %1 is a 32-bit unsigned spec constant with SpecId 0.
std::string fragmentModule(const std::string& decorations, const std::string& globals, const std::string& body) {
    // The three parts go where the module layout of SPIR-V wants them: decorations before the
    // types, globals after the shared types and constants, the body right after the entry label
    // %101. The body must end its last block itself, and new ids must avoid those used here.
    return R"(
               OpCapability Shader
               OpMemoryModel Logical GLSL450
               OpEntryPoint Fragment %100 "main" %90
               OpExecutionMode %100 OriginUpperLeft
               OpName %100 "main"
               OpDecorate %90 Location 0
               OpDecorate %1 SpecId 0
)" + decorations +
           R"(
         %50 = OpTypeVoid
         %51 = OpTypeFunction %50
         %52 = OpTypeInt 32 0
         %53 = OpTypeBool
         %54 = OpTypeFloat 32
         %55 = OpTypePointer Output %54
         %90 = OpVariable %55 Output
          %1 = OpSpecConstant %52 7
         %60 = OpConstant %52 0
         %61 = OpConstant %52 1
         %62 = OpConstant %54 0.25
         %63 = OpConstant %54 0.75
)" + globals +
           R"(
        %100 = OpFunction %50 None %51
        %101 = OpLabel
)" + body + R"(
               OpFunctionEnd
)";
}

// if (%1 == 0) out = 0.25 else out = 0.75, through a phi in the merge block.
std::string branchModule() {
    // The phi pairs each value with the block it comes from: %62 (0.25) from %103 and %63 (0.75)
    // from %104. With the default value 7 the condition is false.
    return fragmentModule("", "", R"(
        %102 = OpIEqual %53 %1 %60
               OpSelectionMerge %110 None
               OpBranchConditional %102 %103 %104
        %103 = OpLabel
               OpBranch %110
        %104 = OpLabel
               OpBranch %110
        %110 = OpLabel
        %111 = OpPhi %54 %62 %103 %63 %104
               OpStore %90 %111
               OpReturn
)");
}

struct Captured {
    bool result;
    std::string message;
};

// A byte count of 0 stands for the whole of `words`; another count lets a test pass a shortened
// input without cutting the vector.
Captured parseCaptured(SpirvSpecializer::Module& module, const Words& words, size_t bytes = 0) {
    testing::internal::CaptureStderr();
    const bool result = SpirvSpecializer::parse(module, words.data(), bytes != 0 ? bytes : words.size() * 4);
    return {result, testing::internal::GetCapturedStderr()};
}

// Optimization is on unless a test turns it off to look at the patching alone. The module is
// passed as const, so one parsed module can be specialized repeatedly.
Captured specializeCaptured(const SpirvSpecializer::Module& module,
                            const std::vector<SpirvSpecializer::ConstantValue>& constants, std::vector<uint8_t>& output,
                            bool optimize = true) {
    testing::internal::CaptureStderr();
    const bool result =
        SpirvSpecializer::specialize(module, constants.data(), uint32_t(constants.size()), output, optimize);
    return {result, testing::internal::GetCapturedStderr()};
}

TEST(SpirvSpecializer, HeaderChecksRefuseShortForeignAndTooNewModules) {
    const Words valid = assemble(branchModule());
    SpirvSpecializer::Module module;

    // 16 bytes are four words, one fewer than the header has.
    Captured shortInput = parseCaptured(module, valid, 16);
    EXPECT_FALSE(shortInput.result);
    EXPECT_EQ(shortInput.message, "Not enough words in SPIR-V.\n");

    Words foreign = valid;
    // Word 0 holds the magic number that marks a SPIR-V module.
    foreign[0] = 0x12345678;
    Captured magic = parseCaptured(module, foreign);
    EXPECT_FALSE(magic.result);
    EXPECT_EQ(magic.message, "Invalid SPIR-V Magic Number on header.\n");

    Words newest = valid;
    // Word 1 is the version with major and minor in the middle bytes, so 0x10600 is 1.6, the
    // newest accepted, and 0x10700 is 1.7, the first refused.
    newest[1] = 0x10600;
    EXPECT_TRUE(parseCaptured(module, newest).result);
    newest[1] = 0x10700;
    Captured tooNew = parseCaptured(module, newest);
    EXPECT_FALSE(tooNew.result);
    EXPECT_EQ(tooNew.message, "SPIR-V Version is too new for the library. Max version for the library is 0x10600.\n");
}

TEST(SpirvSpecializer, ParsingRefusesWhatItCannotFollow) {
    struct Case {
        const char* name;
        std::string text;
        std::string message;
    };
    // The spec constant of the second case is refused although nothing uses it, because parsing
    // goes over all instructions. The third module is written out in full since the shared frame
    // declares integer constants; the 1 inside its OpSwitch is a literal and does not count as
    // one.
    const Case cases[] = {
        {"an opcode outside the accepted set names it", fragmentModule("", "", R"(
        %102 = OpFMod %54 %62 %63
               OpStore %90 %102
               OpReturn
)"),
         "OpFMod is not supported yet.\n"},
        {"boolean spec constants are refused by name", fragmentModule("", "        %64 = OpSpecConstantTrue %53\n", R"(
               OpStore %90 %62
               OpReturn
)"),
         "OpSpecConstantTrue is not supported yet.\n"},
        {"a switch without any integer constant",
         R"(
               OpCapability Shader
               OpMemoryModel Logical GLSL450
               OpEntryPoint Fragment %100 "main"
               OpExecutionMode %100 OriginUpperLeft
               OpDecorate %1 SpecId 0
         %50 = OpTypeVoid
         %51 = OpTypeFunction %50
         %52 = OpTypeInt 32 0
          %1 = OpSpecConstant %52 7
        %100 = OpFunction %50 None %51
        %101 = OpLabel
               OpSelectionMerge %103 None
               OpSwitch %1 %103 1 %102
        %102 = OpLabel
               OpBranch %103
        %103 = OpLabel
               OpReturn
               OpFunctionEnd
)",
         "Unable to find an OpConstantInt to use as replacement for switches. Adding this instruction automatically "
         "is not supported yet.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SpirvSpecializer::Module module;
        Captured parsed = parseCaptured(module, assemble(c.text));
        // Refusal comes at parsing, before any constant values are known.
        EXPECT_FALSE(parsed.result);
        EXPECT_EQ(parsed.message, c.message);
    }
}

TEST(SpirvSpecializer, ALoopBackEdgeCannotBeSorted) {
    // A counting loop: the counter's phi takes the value of the back edge, whose block depends
    // on the branch that tests the counter.
    const std::string text = fragmentModule("", "", R"(
               OpBranch %103
        %103 = OpLabel
        %106 = OpPhi %52 %60 %101 %107 %104
        %102 = OpULessThan %53 %106 %1
               OpLoopMerge %105 %104 None
               OpBranchConditional %102 %104 %105
        %104 = OpLabel
        %107 = OpIAdd %52 %106 %61
               OpBranch %103
        %105 = OpLabel
               OpReturn
)");
    // Followed by ids, %106 needs %107 from block %104, that block hangs on the branch over %102,
    // and %102 compares %106 again, so no order puts each one after what it needs.
    SpirvSpecializer::Module module;
    Captured parsed = parseCaptured(module, assemble(text));
    EXPECT_FALSE(parsed.result);
    EXPECT_EQ(parsed.message,
              "Sorting shader failed, possibly due to a cyclic dependency in the instruction graph (possibly from loop "
              "operations).\n");
}

TEST(SpirvSpecializer, BrokenInstructionSizesAndIdsAreRefused) {
    const Words valid = assemble(branchModule());
    SpirvSpecializer::Module module;

    Words zeroLength = valid;
    // Word 5 starts the first instruction. Clearing its upper half leaves the opcode with a length
    // of 0, on which a parser would stand still.
    zeroLength[5] &= 0xFFFF;
    Captured zero = parseCaptured(module, zeroLength);
    EXPECT_FALSE(zero.result);
    EXPECT_EQ(zero.message, "SPIR-V Parsing error. Invalid instruction size at word 5.\n");

    Words pastEnd = valid;
    // The last instruction is the one-word OpFunctionEnd; a claimed length of 100 reaches beyond
    // the module.
    pastEnd.back() = (100u << 16) | (pastEnd.back() & 0xFFFF);
    EXPECT_FALSE(parseCaptured(module, pastEnd).result);

    // The bound shrunk below the ids in use.
    Words smallBound = valid;
    // Word 3 is the id bound, and each id must lie below it. With 60, ids such as %60 and %100
    // fall outside.
    smallBound[3] = 60;
    Captured bound = parseCaptured(module, smallBound);
    EXPECT_FALSE(bound.result);
    // Only the start is compared, which leaves open the id that is reported first.
    EXPECT_NE(bound.message.find("SPIR-V Parsing error. Invalid Result ID: "), std::string::npos);
}

TEST(SpirvSpecializer, HostileBoundsAndSpecIdsAreRefusedBeforeStorageIsTaken) {
    const Words valid = assemble(branchModule());
    SpirvSpecializer::Module module;

    // An id bound far beyond what the module's words could define.
    Words hugeBound = valid;
    // 0xFFFFFF47 is 4294967111, the number the message prints. Storage sized by this bound would
    // be enormous for a module this small, so the refusal has to come first.
    hugeBound[3] = 0xFFFFFF47u;
    Captured bound = parseCaptured(module, hugeBound);
    EXPECT_FALSE(bound.result);
    EXPECT_EQ(bound.message, "SPIR-V Parsing error. Invalid ID bound: 4294967111.\n");
    // Four ids for every word of the module at most.
    Words generous = valid;
    // For a module of 200 words the bound 803 passes and 804 is refused: that is where a quarter
    // of the bound, rounded down, first exceeds the word count.
    generous[3] = uint32_t(valid.size()) * 4 + 3;
    EXPECT_TRUE(parseCaptured(module, generous).result);
    generous[3] += 1;
    EXPECT_FALSE(parseCaptured(module, generous).result);

    // The spec id of %1 (the word after "OpDecorate %1 SpecId"): one that wraps the table's size
    // to 0, one the table cannot be sized for, and the largest kept.
    size_t at = 5;
    while (!(valid[at] == ((4u << 16) | OpDecorate) && valid[at + 1] == 1 && valid[at + 2] == 1)) at++;
    // A table sized as the id plus one would get size 0 from 0xFFFFFFFF. 1024 is the first id past
    // the largest one kept.
    for (uint32_t specId : {0xFFFFFFFFu, 0x7FFFFFFFu, 1024u}) {
        SCOPED_TRACE(specId);
        Words hostile = valid;
        hostile[at + 3] = specId;
        Captured refused = parseCaptured(module, hostile);
        EXPECT_FALSE(refused.result);
        EXPECT_EQ(refused.message, "SPIR-V Parsing error. Invalid SpecId: " + std::to_string(specId) + ".\n");
    }
    Words largest = valid;
    largest[at + 3] = 1023;
    ASSERT_TRUE(parseCaptured(module, largest).result);
    std::vector<uint8_t> output;
    // The largest id must not only parse but also be found again when a value is given for it.
    EXPECT_TRUE(specializeCaptured(module, {{1023, {0}}}, output).result);
}

TEST(SpirvSpecializer, InstructionsShorterThanWhatIsReadOfThemAreRefused) {
    // Each appended after the module's last instruction, where a read past its words would
    // leave the module.
    const Words valid = assemble(branchModule());
    // Opcodes that only this test needs.
    const uint32_t OpTypeInt = 21, OpSelect = 169, OpLoopMerge = 246, OpBranchConditional = 250, OpMemberDecorate = 72;
    // Every length word is true to the words that follow, but the instruction lacks an operand it
    // must have: OpSelect, for one, has five words where six are needed for its second value. The
    // ids all occur in the branch module, which leaves the length as the thing to refuse.
    const Words cases[] = {
        {(1u << 16) | OpDecorate},
        {(2u << 16) | OpDecorate, 90},
        {(2u << 16) | OpMemberDecorate, 90},
        {(3u << 16) | OpTypeInt, 52, 32},
        {(5u << 16) | OpSelect, 54, 111, 102, 62},
        {(3u << 16) | OpBranchConditional, 102, 103},
        {(2u << 16) | OpSwitch, 1},
        {(2u << 16) | OpLoopMerge, 110},
        {(1u << 16) | OpSelectionMerge},
        {(1u << 16) | OpBranch},
    };
    for (const Words& tail : cases) {
        SCOPED_TRACE(testing::Message() << "opcode " << (tail[0] & 0xFFFF) << ", " << tail.size() << " words");
        Words words = valid;
        // The tail starts at index valid.size(), the word the message has to name.
        words.insert(words.end(), tail.begin(), tail.end());
        SpirvSpecializer::Module module;
        Captured refused = parseCaptured(module, words);
        EXPECT_FALSE(refused.result);
        EXPECT_EQ(refused.message,
                  "SPIR-V Parsing error. Invalid instruction size at word " + std::to_string(valid.size()) + ".\n");
    }
}

TEST(SpirvSpecializer, PatchingTurnsTheConstantAndDropsItsDecoration) {
    SpirvSpecializer::Module module;
    const Words words = assemble(branchModule());
    ASSERT_TRUE(SpirvSpecializer::parse(module, words.data(), words.size() * 4));
    std::vector<uint8_t> output;

    // SpecId 9 is not declared in the module and is passed over without an error. The final false
    // turns optimization off.
    Captured patched = specializeCaptured(module, {{0, {5}}, {9, {1}}}, output, false);
    ASSERT_TRUE(patched.result) << patched.message;
    EXPECT_TRUE(validates(output));
    const std::vector<Op> ops = instructionsOf(output);
    EXPECT_EQ(countOf(ops, OpSpecConstant), 0u);
    const Op* decorationLeft = nullptr;
    for (const Op& op : ops) {
        // Decoration 1 is SpecId. It may stand only on spec constants, so it has to go once %1 has
        // become an ordinary constant.
        if (op.opcode == OpDecorate && op.operands[1] == 1) decorationLeft = &op;
        if (op.opcode == OpConstant && op.operands[1] == 1) {
            EXPECT_EQ(op.operands[2], 5u);
        }
    }
    EXPECT_EQ(decorationLeft, nullptr);
    // Without optimization nothing else changes: names, both blocks and the phi stay.
    EXPECT_EQ(countOf(ops, OpName), 1u);
    // The four blocks are %101, %103, %104 and %110.
    EXPECT_EQ(countOf(ops, OpLabel), 4u);
    // Six operands are type, result and two pairs of value and block.
    EXPECT_EQ(findOp(ops, OpPhi)->operands.size(), 6u);

    // %1 is a single 32-bit word, so two words for it are refused instead of being cut short.
    Captured twoValues = specializeCaptured(module, {{0, {5, 6}}}, output);
    EXPECT_FALSE(twoValues.result);
    EXPECT_EQ(twoValues.message,
              "Optimization error. Value count for specialization constant 0 differs from the expected size.\n");
}

TEST(SpirvSpecializer, AConstantFalseConditionBecomesABranchAtTheMerge) {
    SpirvSpecializer::Module module;
    const Words words = assemble(branchModule());
    ASSERT_TRUE(SpirvSpecializer::parse(module, words.data(), words.size() * 4));
    std::vector<uint8_t> output;
    // 3 == 0 is false, so the path through %104 is the one to keep.
    ASSERT_TRUE(specializeCaptured(module, {{0, {3}}}, output).result);
    EXPECT_TRUE(validates(output));
    const std::vector<Op> ops = instructionsOf(output);
    // The merge instruction belongs to the conditional branch and must go with it, as it may not
    // stand before a plain branch.
    EXPECT_EQ(countOf(ops, OpSelectionMerge), 0u);
    EXPECT_EQ(countOf(ops, OpName), 0u);
    // Entry, the false block and the merge block remain; the entry jumps to the false block.
    EXPECT_EQ(countOf(ops, OpLabel), 3u);
    EXPECT_EQ(findOp(ops, OpBranch)->operands[0], 104u);
    const Op* phi = findOp(ops, OpPhi);
    ASSERT_NE(phi, nullptr);
    // The pair of the removed block %103 is gone too. A phi has to list exactly the blocks that
    // lead to it, so leaving the pair in would make the module invalid.
    EXPECT_EQ(phi->operands, (Words{54, 111, 63, 104}));
    // The constant true path's value has no user left and is gone with its block.
    for (const Op& op : ops) {
        EXPECT_FALSE(op.opcode == OpConstant && op.operands[1] == 62);
    }
}

TEST(SpirvSpecializer, AConstantTrueConditionKeepsTheOtherPath) {
    SpirvSpecializer::Module module;
    const Words words = assemble(branchModule());
    ASSERT_TRUE(SpirvSpecializer::parse(module, words.data(), words.size() * 4));
    std::vector<uint8_t> output;
    // 0 == 0 is true, so now %103 stays and the phi keeps 0.25.
    ASSERT_TRUE(specializeCaptured(module, {{0, {0}}}, output).result);
    EXPECT_TRUE(validates(output));
    const std::vector<Op> ops = instructionsOf(output);
    EXPECT_EQ(findOp(ops, OpBranch)->operands[0], 103u);
    EXPECT_EQ(findOp(ops, OpPhi)->operands, (Words{54, 111, 62, 103}));
}

TEST(SpirvSpecializer, UndeclaredSpecIdsAreIgnoredAndUngivenConstantsStay) {
    SpirvSpecializer::Module module;
    const Words words = assemble(branchModule());
    ASSERT_TRUE(SpirvSpecializer::parse(module, words.data(), words.size() * 4));
    std::vector<uint8_t> output;
    // A value for SpecId 4, which the module lacks, and none for SpecId 0. Optimization is on, but
    // %1 is still open, so the condition cannot be folded and both paths must stay.
    ASSERT_TRUE(specializeCaptured(module, {{4, {1}}}, output).result);
    EXPECT_TRUE(validates(output));
    const std::vector<Op> ops = instructionsOf(output);
    EXPECT_EQ(countOf(ops, OpSpecConstant), 1u);
    EXPECT_EQ(countOf(ops, OpLabel), 4u);
    EXPECT_EQ(findOp(ops, OpPhi)->operands.size(), 6u);
}

TEST(SpirvSpecializer, ASwitchWithoutAMatchingCaseJumpsToTheDefault) {
    const std::string text = fragmentModule("", "", R"(
               OpSelectionMerge %110 None
               OpSwitch %1 %104 1 %102 2 %103
        %102 = OpLabel
               OpStore %90 %62
               OpBranch %110
        %103 = OpLabel
               OpStore %90 %63
               OpBranch %110
        %104 = OpLabel
               OpBranch %110
        %110 = OpLabel
               OpReturn
)");
    SpirvSpecializer::Module module;
    const Words words = assemble(text);
    ASSERT_TRUE(SpirvSpecializer::parse(module, words.data(), words.size() * 4));
    std::vector<uint8_t> output;

    // 9 matches neither case 1 nor case 2, so the default %104 is taken.
    ASSERT_TRUE(specializeCaptured(module, {{0, {9}}}, output).result);
    EXPECT_TRUE(validates(output));
    std::vector<Op> ops = instructionsOf(output);
    const Op* switchOp = findOp(ops, OpSwitch);
    ASSERT_NE(switchOp, nullptr);
    // The switch is kept in a reduced form: a selector, a default and no cases. The selector
    // becomes the ordinary constant %60, and with no case to match, its value does not matter.
    // This is why parsing insists on an integer constant.
    EXPECT_EQ(switchOp->operands, (Words{60, 104}));
    // The merge instruction stays because the OpSwitch after it still needs one.
    EXPECT_EQ(countOf(ops, OpSelectionMerge), 1u);
    // Both stores sat in the blocks of cases 1 and 2, which are no longer reached.
    EXPECT_EQ(countOf(ops, OpStore), 0u);

    // The same parsed module again with another value: 2 selects %103, whose store is the one that
    // remains. The first run must not have altered the module.
    ASSERT_TRUE(specializeCaptured(module, {{0, {2}}}, output).result);
    EXPECT_TRUE(validates(output));
    // Replacing the vector ends the life of what `switchOp` points to, so the switch is looked up
    // afresh.
    ops = instructionsOf(output);
    EXPECT_EQ(findOp(ops, OpSwitch)->operands, (Words{60, 103}));
    EXPECT_EQ(countOf(ops, OpStore), 1u);
}

TEST(SpirvSpecializer, DivisionByZeroAndTheSmallestIntegerByMinusOneStayForTheGPU) {
    // With %1 = 4, %102 is 4 / 0 and %105 is -2147483648 / -1, whose result 2147483648 does not
    // fit a signed 32-bit integer. Evaluating either on the host would be undefined in C++ and can
    // stop the process, so both must be left unfolded.
    const std::string text = fragmentModule("", R"(
         %64 = OpConstant %52 0x80000000
         %65 = OpConstant %52 0xFFFFFFFF
         %66 = OpTypeInt 32 1
)",
                                            R"(
        %102 = OpUDiv %52 %1 %60
        %103 = OpBitcast %66 %64
        %104 = OpBitcast %66 %65
        %105 = OpSDiv %66 %103 %104
        %106 = OpBitcast %52 %105
        %107 = OpIEqual %53 %102 %106
               OpSelectionMerge %110 None
               OpBranchConditional %107 %108 %110
        %108 = OpLabel
               OpStore %90 %62
               OpBranch %110
        %110 = OpLabel
               OpReturn
)");
    SpirvSpecializer::Module module;
    const Words words = assemble(text);
    ASSERT_TRUE(SpirvSpecializer::parse(module, words.data(), words.size() * 4));
    std::vector<uint8_t> output;
    ASSERT_TRUE(specializeCaptured(module, {{0, {4}}}, output).result);
    EXPECT_TRUE(validates(output));
    const std::vector<Op> ops = instructionsOf(output);
    // The condition %107 depends on both divisions. Merge and store still being there shows that
    // it was not decided at specialization time.
    EXPECT_EQ(countOf(ops, OpSelectionMerge), 1u);
    EXPECT_EQ(countOf(ops, OpStore), 1u);
}

TEST(SpirvSpecializer, PatchingAnythingButASpecConstantIsRefused) {
    // %60 is an ordinary constant that carries a SpecId. The assembler does not check such rules
    // and parsing accepts it too, so the refusal comes only when a value is given for that id.
    const std::string text = fragmentModule("               OpDecorate %60 SpecId 1\n", "", R"(
               OpStore %90 %62
               OpReturn
)");
    SpirvSpecializer::Module module;
    const Words words = assemble(text);
    ASSERT_TRUE(SpirvSpecializer::parse(module, words.data(), words.size() * 4));
    std::vector<uint8_t> output;
    Captured refused = specializeCaptured(module, {{1, {2}}}, output);
    EXPECT_FALSE(refused.result);
    // 43 is the opcode of OpConstant, which the message gives as a number.
    EXPECT_EQ(refused.message, "Optimization error. Can't patch opCode 43.\n");
}

}  // namespace
}  // namespace Lantern
