// The decoder against the cross binutils' disassembler: every slot of every opcode table (major
// opcodes, SPECIAL, REGIMM, both coprocessors' groups, every float format and function) with
// random register fields, decoded by both. Then fields, targets, pseudo forms and the register
// effects the jump-table analysis reads.
#include "runtime/recompiler/mips_decoder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>

#include "tests/support/guest_harness/scratch_folder.h"

namespace {

#if defined(VELKOR_MIPS_OBJDUMP)
// The path comes in as a build definition. Without it the pointer is null, and the comparison test
// skips itself instead of failing.
constexpr const char* kObjdump = VELKOR_MIPS_OBJDUMP;
#else
constexpr const char* kObjdump = nullptr;
#endif

using recompiler::Instruction;
using recompiler::InstructionId;

// Words for every table slot: the slot's selecting fields fixed and the other fields in four
// patterns, since the disassembler rejects an encoding whose unused fields are not zero.
struct SlotWords {
    // Nine words that share the slot's fixed fields. The first has the most bits filled in and the
    // last has only the fixed bits.
    std::vector<std::uint32_t> variants;
};

// The generator's seed is constant and each field is drawn in its own declarator, so every run
// tests the same words and a reported difference can be reproduced.
std::vector<SlotWords> words_of_every_slot() {
    std::mt19937 random(7);
    auto field = [&] { return random() & 31u; };
    // The mask must leave out every bit that selects the slot, or a random field would move the
    // word to another slot. For SPECIAL, 0x03FFFFC0 frees bits 6 to 25 and protects both the
    // opcode and the function number.
    auto variants = [&](std::uint32_t fixed, std::uint32_t free_mask) {
        const std::uint32_t rs = field() << 21, rt = field() << 16, rd = field() << 11, sa = field() << 6;
        const std::uint32_t low = random() & 0xFFFFu;
        SlotWords slot;
        for (std::uint32_t pattern :
             {rs | rt | rd | sa | low, rs | rt | rd, rs | rt, rt | rd | sa, rd | sa, rs, rt | rd, rd, 0u}) {
            slot.variants.push_back(fixed | (pattern & free_mask));
        }
        return slot;
    };
    std::vector<SlotWords> slots;
    for (std::uint32_t opcode = 0; opcode < 64; ++opcode) {
        // These four opcodes only lead to further tables, which the loops below go through slot by
        // slot.
        if (opcode == 0 || opcode == 1 || opcode == 16 || opcode == 17) continue;
        slots.push_back(variants(opcode << 26, 0x03FFFFFFu));
    }
    for (std::uint32_t funct = 0; funct < 64; ++funct) slots.push_back(variants(funct, 0x03FFFFC0u));
    // In REGIMM the rt field selects the instruction, so the mask frees rs and the low 16 bits but
    // not bits 16 to 20.
    for (std::uint32_t rt = 0; rt < 32; ++rt) slots.push_back(variants(1u << 26 | rt << 16, 0x03E0FFFFu));
    for (std::uint32_t rs = 0; rs < 16; ++rs) {
        slots.push_back(variants(16u << 26 | rs << 21, 0x001FFFFFu));
        slots.push_back(variants(17u << 26 | rs << 21, 0x001FFFFFu));
    }
    // With rs equal to 8 the word is a coprocessor branch and rt picks the condition: false, true,
    // false likely, true likely. The loop above reaches rs 8 only with a random rt.
    for (std::uint32_t rt = 0; rt < 4; ++rt) {
        slots.push_back(variants(16u << 26 | 8u << 21 | rt << 16, 0xFFFFu));
        slots.push_back(variants(17u << 26 | 8u << 21 | rt << 16, 0xFFFFu));
    }
    // The mask is zero because these operations have no operand fields, so all nine variants are
    // the same word.
    for (std::uint32_t funct : {1u, 2u, 6u, 8u, 24u}) slots.push_back(variants(16u << 26 | 16u << 21 | funct, 0));
    for (std::uint32_t fmt : {16u, 17u, 20u, 21u}) {
        for (std::uint32_t funct = 0; funct < 64; ++funct) {
            // Functions from 48 up are the compares, which write the condition flag and no fd.
            // Their mask therefore stops at bit 11 and keeps the fd bits zero, while the others
            // free bits 6 to 20.
            slots.push_back(variants(17u << 26 | fmt << 21 | funct, funct >= 48 ? 0x001FF800u : 0x001FFFC0u));
        }
    }
    return slots;
}

// The disassembler's mnemonic of each word, in order.
std::vector<std::string> disassembled_mnemonics(const std::vector<std::uint32_t>& words) {
    // Declared at function scope so that it outlives the command that reads words.bin.
    test_support::ScratchFolder folder;
    {
        // The inner block closes the stream, which flushes it. Otherwise the disassembler could
        // start on a file whose last words are still in the buffer.
        std::ofstream file(folder / "words.bin", std::ios::binary);
        for (std::uint32_t word : words) {
            // Shifting puts the high byte first on any host, which matches the -EB option below.
            const char bytes[4] = {static_cast<char>(word >> 24), static_cast<char>(word >> 16),
                                   static_cast<char>(word >> 8), static_cast<char>(word)};
            file.write(bytes, 4);
        }
    }
    const std::string command =
        std::string(kObjdump) + " -D -b binary -m mips:4300 -EB -M no-aliases " + (folder / "words.bin").string();
    std::vector<std::string> mnemonics;
    FILE* pipe = popen(command.c_str(), "r");
    char line[512];
    // If the command cannot be started the loop is never entered and the list stays empty, which
    // the caller's size check reports.
    while (pipe != nullptr && std::fgets(line, sizeof(line), pipe) != nullptr) {
        std::istringstream fields(line);
        std::string address, word, mnemonic;
        // An instruction line starts with an address ending in a colon and an eight-digit word, as
        // in "0: 2402ffff addiu". Headings and blank lines fail this test and are dropped.
        if (!(fields >> address >> word >> mnemonic) || address.back() != ':' || word.size() != 8) continue;
        mnemonics.push_back(mnemonic);
    }
    if (pipe != nullptr) pclose(pipe);
    return mnemonics;
}

TEST(MipsDecoder, EveryTableSlotDecodesAsTheDisassemblerDecodesIt) {
    if (kObjdump == nullptr) GTEST_SKIP() << "mips-linux-gnu-objdump was not found";
    // The pseudo-form setting is shared by all decoding and another test changes it, so it is set
    // here rather than assumed.
    recompiler::configure_mips_decoder();
    const std::vector<SlotWords> slots = words_of_every_slot();
    std::vector<std::uint32_t> words;
    for (const SlotWords& slot : slots) words.insert(words.end(), slot.variants.begin(), slot.variants.end());
    const std::vector<std::string> expected = disassembled_mnemonics(words);
    // Names are matched to words purely by position. One lost line would shift every later
    // comparison, so the test stops here if the counts differ.
    ASSERT_EQ(expected.size(), words.size());
    // Instructions the console's CPU does not have; the disassembler knows them.
    const std::set<std::string> absent_here = {"mfc2", "mtc2", "cfc2", "ctc2", "dmfc2", "dmtc2", "lwc2",  "swc2",
                                               "ldc2", "sdc2", "c2",   "bc2f", "bc2t",  "bc2fl", "bc2tl", "jalx",
                                               "cfc0", "ctc0", "lwc3", "swc3", "ldc3",  "sdc3"};
    // Names the disassembler gives some encodings even without its aliases.
    const std::map<std::string, std::string> its_aliases = {
        {"dli", "ori"}, {"neg", "sub"}, {"dneg", "dsub"}, {"dnegu", "dsubu"}};
    std::vector<std::string> differences;
    std::size_t compared_slots = 0;
    std::size_t at = 0;
    for (const SlotWords& slot : slots) {
        bool compared = false;
        for (std::uint32_t word : slot.variants) {
            // The index advances before any continue below, so rejected words still use up their
            // entry.
            std::string theirs = expected[at++];
            if (auto alias = its_aliases.find(theirs); alias != its_aliases.end()) theirs = alias->second;
            const Instruction instruction(word, 0x80000000u);
            std::string mnemonic = instruction.mnemonic();
            // The decoder still names these two pseudo forms under the recompiler's setting, so
            // they are turned back into the real instructions the disassembler prints.
            if (instruction.id() == InstructionId::nop) mnemonic = "sll";
            if (instruction.id() == InstructionId::b) mnemonic = "beq";
            // An encoding the disassembler rejects for its unused fields (".word", or "c1" for a
            // coprocessor 1 operation).
            if (theirs == ".word" || theirs == "c1") continue;
            compared = true;
            // A valid decoding must have the same name. An invalid one is accepted only when the
            // disassembler's name is on the list of absent instructions, as for lwc2.
            const bool agree = instruction.is_valid() ? mnemonic == theirs : absent_here.count(theirs) != 0;
            if (!agree) {
                char text[16];
                std::snprintf(text, sizeof(text), "%08X", word);
                differences.push_back(std::string(text) + ": " + mnemonic + " vs " + theirs);
            }
        }
        // A slot the disassembler rejected in every pattern must be one the decoder rejects too.
        const Instruction first(slot.variants.front(), 0x80000000u);
        if (!compared && first.is_valid()) differences.push_back(std::string(first.mnemonic()) + " vs nothing");
        compared_slots += compared;
    }
    // If the disassembler rejected nearly everything there would be few differences to find, so an
    // empty list alone proves little. This demands that enough of the slots were really compared.
    EXPECT_GT(compared_slots, 200u);
    std::string all;
    for (const std::string& difference : differences) all += difference + "\n";
    EXPECT_TRUE(differences.empty()) << all;
}

TEST(MipsDecoder, FieldsAndTargetsComeFromTheirBits) {
    const Instruction branch(0x1485FFFEu, 0x80001000u);  // bne a0, a1, -2 words
    EXPECT_EQ(branch.id(), InstructionId::bne);
    EXPECT_EQ(branch.rs(), 4u);
    EXPECT_EQ(branch.rt(), 5u);
    EXPECT_TRUE(branch.is_branch());
    // The offset counts words from the delay slot: 0x80001000 + 4 - 2 * 4 = 0x80000FFC.
    EXPECT_EQ(branch.branch_target(), 0x80000FFCu);
    const Instruction jump(0x0C100010u, 0x8FFFFFFCu);  // jal in the delay slot's region
    // The 26-bit index 0x100010 gives 0x00400040, and the top four bits come from the delay slot
    // at 0x90000000. Taking them from the jump's own address would give 0x80400040.
    EXPECT_EQ(jump.jump_target(), 0x90400040u);
    EXPECT_TRUE(jump.is_jump());
    const Instruction add_s(0x46062101u, 0);  // sub.s $f4, $f4, $f6
    EXPECT_EQ(add_s.id(), InstructionId::sub_s);
    EXPECT_EQ(add_s.fd(), 4u);
    EXPECT_EQ(add_s.fs(), 4u);
    EXPECT_EQ(add_s.ft(), 6u);
    // The immediate is sign-extended before printing, so 0xFFFF reads as -1 and not 65535.
    EXPECT_EQ(Instruction(0x2402FFFFu, 0).disassemble(), "addiu $v0, $zero, -1");
}

TEST(MipsDecoder, PseudoFormsFollowTheSettingAndTheRecompilersSettingKeepsOnlyBAndNegu) {
    struct Case {
        std::uint32_t word;
        InstructionId with_pseudo_forms;
        InstructionId configured;
    };
    // The last row is the counterpart of the negu row: subu becomes negu only when rs is zero, and
    // here rs is 5.
    const Case cases[] = {
        {0x00000000u, InstructionId::nop, InstructionId::nop},
        {0x10000003u, InstructionId::b, InstructionId::b},
        {0x10800002u, InstructionId::beqz, InstructionId::beq},
        {0x14800002u, InstructionId::bnez, InstructionId::bne},
        {0x00A01025u, InstructionId::move, InstructionId::or_},
        {0x00A01021u, InstructionId::move, InstructionId::addu},
        {0x00A0102Du, InstructionId::move, InstructionId::daddu},
        {0x00A02027u, InstructionId::not_, InstructionId::nor},
        {0x04110004u, InstructionId::bal, InstructionId::bgezal},
        {0x00051023u, InstructionId::negu, InstructionId::negu},
        {0x00A61023u, InstructionId::subu, InstructionId::subu},
    };
    // An empty setting leaves the pseudo forms on, as the first column of results expects.
    recompiler::set_decoder_pseudo_forms({});
    for (const Case& c : cases) EXPECT_EQ(Instruction(c.word, 0).id(), c.with_pseudo_forms) << std::hex << c.word;
    // Besides checking the second column, this leaves the recompiler's setting in force for
    // whatever decodes next in the process.
    recompiler::configure_mips_decoder();
    for (const Case& c : cases) EXPECT_EQ(Instruction(c.word, 0).id(), c.configured) << std::hex << c.word;
}

TEST(MipsDecoder, RegisterEffectsNameTheFieldsWritten) {
    recompiler::configure_mips_decoder();
    EXPECT_TRUE(Instruction(0x00851021u, 0).writes_rd());   // addu v0, a0, a1
    EXPECT_TRUE(Instruction(0x8C820004u, 0).writes_rt());   // lw v0, 4(a0)
    // The rd bits hold the source $f2 here, and the general register written is in rt.
    EXPECT_TRUE(Instruction(0x44021000u, 0).writes_rt());   // mfc1 v0, $f2
    EXPECT_FALSE(Instruction(0xAC820004u, 0).writes_rt());  // sw
    // The product goes to hi and lo, so no general register field is written.
    EXPECT_FALSE(Instruction(0x00850018u, 0).writes_rd());  // mult
    EXPECT_TRUE(Instruction(0x0080F809u, 0).writes_rd());   // jalr ra, a0
}

}  // namespace
