// The tests' signal processor: a guest machine with a DMEM and an IMEM of its own, so that the
// process-wide DMEM of the task runner stays out of the unit's tests.
#include "tests/NativeRsp/rsp_machine.h"

namespace rsp_test {

RspMachine::RspMachine() : dmem_(std::make_unique<rsp::Dmem>()), imem_(std::make_unique<rsp::Imem>()) { reset_unit(); }

void RspMachine::reset_unit() { unit_ = std::make_unique<rsp::RspUnit>(guest_.rdram(), *dmem_, *imem_); }

void RspMachine::load(const test_support::RspAssembly& program) {
    imem_->clear();
    for (std::size_t i = 0; i < program.words.size() && i < rsp::kImemSize / 4; ++i) {
        imem_->write_u32(static_cast<std::uint32_t>(4 * i), program.words[i]);
    }
}

rsp::RspStop RspMachine::run(std::string_view source, std::uint64_t bound, rsp::RspEngine engine) {
    load(test_support::assemble_rsp(source));
    return rsp::run_rsp_program(*unit_, 0, bound, engine);
}

}  // namespace rsp_test
