// The compiled blocks of a program text, kept with the text's decoding. A thread runs one
// audio program task after task, so it keeps the blocks of the text it ran last: they are
// reused for as long as the same text comes back and dropped, code and all, when another
// text comes (a different program, or one that has loaded new words into IMEM). Each thread
// has its own table, so no block is ever compiled or freed under another thread's feet.
#include "block_table.h"

#include "platform/thread_owned.h"

namespace rsp {

BlockTable::BlockTable(std::shared_ptr<const DecodedProgram> program)
    : program_(std::move(program)), entrance_(compile_entrance()) {}

BlockTable::~BlockTable() {
    for (const Slot& slot : slots_) free_code(slot.block.code);
    free_code(entrance_.code);
}

BlockTable& block_table_for(const std::shared_ptr<const DecodedProgram>& program) {
    thread_local platform::ThreadOwned<std::unique_ptr<BlockTable>> owned;
    std::unique_ptr<BlockTable>& current = *owned;
    if (current == nullptr || current->program() != program.get()) {
        current.reset();
        current = std::make_unique<BlockTable>(program);
    }
    return *current;
}

}  // namespace rsp
