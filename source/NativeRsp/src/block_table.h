#pragma once
// The blocks of one program text, compiled on first use (block_table.cpp).
#include <array>
#include <cstdint>
#include <memory>

#include "NativeRsp/decoded_program.h"
#include "block_compiler.h"

namespace rsp {

class BlockTable {
public:
    explicit BlockTable(std::shared_ptr<const DecodedProgram> program);
    ~BlockTable();
    BlockTable(const BlockTable&) = delete;
    BlockTable& operator=(const BlockTable&) = delete;

    const DecodedProgram* program() const { return program_.get(); }
    // False when the code that enters blocks could not be generated: the run then interprets.
    bool usable() const { return entrance_.enter != nullptr; }

    // The block at IMEM `address`, compiled from `text` (the program's text) the first time.
    const CompiledBlock& block_at(std::uint32_t address, const Imem& text) {
        Slot& slot = slots_[address >> 2];
        if (!slot.tried) [[unlikely]] {
            slot.block = compile_block(*program_, text, address, chain_);
            slot.tried = true;
            chain_[address >> 2] = slot.block.entry;
        }
        return slot.block;
    }

    // Runs blocks from `block` on (see BlockRun).
    std::uint32_t run(const CompiledBlock& block, RspUnit& unit, std::uintptr_t& remaining) const {
        BlockRun run{&unit, unit.r.data(), &unit.dmem, &unit.vector, remaining, block.entry};
        std::uint32_t next = entrance_.enter(&run);
        remaining = run.remaining;
        return next;
    }

private:
    struct Slot {
        CompiledBlock block;
        bool tried = false;
    };
    std::shared_ptr<const DecodedProgram> program_;
    CompiledEntrance entrance_;
    std::array<Slot, kImemWords> slots_{};
    BlockChain chain_{};
};

// The calling thread's blocks for `program`: the same table for as long as the thread runs the
// same text, a new one (the old blocks freed) when the text changes.
BlockTable& block_table_for(const std::shared_ptr<const DecodedProgram>& program);

}  // namespace rsp
