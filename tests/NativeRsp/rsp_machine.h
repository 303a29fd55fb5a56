#pragma once
// A signal processor for one test: guest memory, its own DMEM and IMEM, and a unit over them
// that runs programs written in the tests' assembly.
#include <cstdint>
#include <memory>
#include <string_view>

#include "NativeRsp/rsp_unit.h"
#include "tests/support/guest_harness/guest_machine.h"
#include "tests/support/guest_harness/rsp_assembler.h"

namespace rsp_test {

class RspMachine {
public:
    RspMachine();

    std::uint8_t* rdram() { return guest_.rdram(); }
    rsp::Dmem& dmem() { return *dmem_; }
    rsp::Imem& imem() { return *imem_; }
    rsp::RspUnit& unit() { return *unit_; }

    // Assembles `source` into IMEM from address 0 (the rest of IMEM zero) and runs it from 0.
    rsp::RspStop run(std::string_view source, std::uint64_t bound = 1'000'000,
                     rsp::RspEngine engine = rsp::RspEngine::blocks);
    // Loads an assembled program into IMEM from address 0.
    void load(const test_support::RspAssembly& program);
    // A fresh unit (all registers zero) over the same memories.
    void reset_unit();

private:
    test_support::GuestMachine guest_;
    std::unique_ptr<rsp::Dmem> dmem_;
    std::unique_ptr<rsp::Imem> imem_;
    std::unique_ptr<rsp::RspUnit> unit_;
};

}  // namespace rsp_test
