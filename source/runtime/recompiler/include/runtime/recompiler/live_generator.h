#pragma once
// The live generator: the code generator that turns a module's MIPS functions into native code
// while the module loads. One generator serves one module; its result is one block of code with
// the entry of every function and the call sites still to be pointed at imported and game
// functions. Generated functions have the form of every translated guest function (guest
// memory, register context), so anything can call them and they can call anything.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "runtime/base/guest_cpu_context.h"
#include "runtime/recompiler/generator.h"

namespace recompiler {

using RecompiledFunction = runtime::RecompiledFunction;
using GuestCpuContext = runtime::GuestCpuContext;

// The runtime's entries that generated code calls, and the tables it reads while it runs.
struct LiveGeneratorSetup {
    std::uint32_t base_event_index = 0;  // added to every event index of the module
    void (*cop0_status_write)(GuestCpuContext* context, std::uint32_t value) = nullptr;
    std::uint32_t (*cop0_status_read)(const GuestCpuContext* context) = nullptr;
    void (*switch_error)(const char* function_name, std::uint32_t vram, std::uint32_t table_vram) = nullptr;
    void (*do_break)(std::uint32_t vram) = nullptr;
    RecompiledFunction (*get_function)(std::uint32_t vram) = nullptr;
    // Null: a module that makes a system call cannot be generated.
    void (*syscall_handler)(std::uint8_t* rdram, GuestCpuContext* context, std::uint32_t vram) = nullptr;
    void (*idle)(std::uint8_t* rdram) = nullptr;
    void (*trigger_event)(std::uint8_t* rdram, GuestCpuContext* context, std::uint32_t event) = nullptr;
    // Run-time guest addresses of the game's sections and of the module's own, by section index;
    // read when the code runs, so that they may be filled after generation.
    const std::uint32_t* reference_section_addresses = nullptr;
    const std::uint32_t* local_section_addresses = nullptr;
    // When not empty: the module's own sections are placed already, at these guest addresses
    // (by section index), and relocations against them become constants of the code.
    std::vector<std::uint32_t> placed_section_addresses;
    void (*run_hook)(std::uint8_t* rdram, GuestCpuContext* context, std::size_t slot) = nullptr;
    std::unordered_map<std::size_t, std::size_t> entry_hooks;   // function index -> hook slot
    std::unordered_map<std::size_t, std::size_t> return_hooks;  // function index -> hook slot
    // When not empty: element s (low 16 bits) is the entry of the local section addresses that
    // the context's section s uses.
    std::vector<std::uint64_t> section_remap;
    // The module being generated, when given: each function's busiest general registers are
    // then kept in host registers while it runs (written back around every call and return).
    // Null: every register lives in the context.
    const RecompilerContext* module = nullptr;
};

// The generated code of a module. Destroying it releases the code: nothing may call into it
// afterwards.
class LiveCode {
public:
    struct ReferenceCall {
        std::uint16_t section;
        std::uint32_t target_offset;
        std::uintptr_t patch_address;
    };

    LiveCode() = default;
    ~LiveCode();
    LiveCode(const LiveCode&) = delete;
    LiveCode& operator=(const LiveCode&) = delete;

    bool success() const { return success_; }
    std::size_t code_size() const { return code_size_; }
    // The entry of function `index`; null for one that never started.
    RecompiledFunction function(std::size_t index) const;
    std::size_t function_count() const { return entries_.size(); }

    std::size_t reference_call_count() const { return reference_calls_.size(); }
    std::pair<std::uint16_t, std::uint32_t> reference_call_target(std::size_t index) const;
    // Points call site `index`, or every call site of an import, at a native function.
    void patch_reference_call(std::size_t index, RecompiledFunction target);
    void patch_import_calls(std::size_t import_index, RecompiledFunction target);

private:
    friend class LiveGeneratorState;

    bool success_ = false;
    void* code_ = nullptr;
    std::size_t code_size_ = 0;
    std::intptr_t executable_offset_ = 0;
    std::vector<std::uintptr_t> entries_;
    std::vector<std::unique_ptr<std::string>> names_;  // function names the switch-error stubs pass
    std::vector<std::unique_ptr<std::uint64_t[]>> jump_tables_;
    std::vector<ReferenceCall> reference_calls_;
    std::unordered_multimap<std::size_t, std::uintptr_t> import_calls_;
};

class LiveGeneratorState;

class LiveGenerator final : public Generator {
public:
    LiveGenerator(std::size_t function_count, LiveGeneratorSetup setup);
    ~LiveGenerator() override;
    LiveGenerator(const LiveGenerator&) = delete;
    LiveGenerator& operator=(const LiveGenerator&) = delete;

    void binary_operation(const BinaryOpEntry& entry, const InstructionFields& fields) override;
    void unary_operation(const UnaryOpEntry& entry, const InstructionFields& fields) override;
    void store_operation(const StoreOpEntry& entry, const InstructionFields& fields) override;
    void function_start(const std::string& function_name, std::size_t function_index) override;
    void function_end() override;
    void call_by_vram(std::uint32_t vram) override;
    void call_by_register(std::uint32_t reg) override;
    void call_reference_symbol(const RecompilerContext& context, std::uint16_t section, std::size_t symbol_index,
                               std::uint32_t target_offset) override;
    void call_local_function(const RecompilerContext& context, std::size_t function_index) override;
    void call_by_name(const std::string& name) override;
    void jump_to_label(const std::string& label) override;
    void define_label(const std::string& label) override;
    void jump_table_addend(const JumpTableInfo& table, std::uint32_t addend_register) override;
    void branch_condition(const BranchOpEntry& entry, const InstructionFields& fields) override;
    void branch_close() override;
    void jump_table_switch(const RecompilerContext& context, const JumpTableInfo& table, std::uint32_t reg) override;
    void switch_case(std::size_t case_index, const std::string& label) override;
    void switch_error_case(std::uint32_t instruction_vram, std::uint32_t table_vram) override;
    void switch_close() override;
    void function_return(const RecompilerContext& context, std::size_t function_index) override;
    void check_fr_mode(std::uint32_t float_register) override;
    void check_nan(std::uint32_t float_register, bool is_double) override;
    void read_cop0_status(std::uint32_t reg) override;
    void write_cop0_status(std::uint32_t reg) override;
    void read_fpu_control(std::uint32_t reg) override;
    void write_fpu_control(std::uint32_t reg) override;
    void mul_div(InstructionId id, std::uint32_t rs, std::uint32_t rt) override;
    void system_call(std::uint32_t instruction_vram) override;
    void break_trap(std::uint32_t instruction_vram) override;
    void idle_forever() override;
    void trigger_event(std::size_t event_index) override;
    void comment(const std::string& text) override;
    bool takes_delay_slots_first() const override { return true; }
    bool takes_low_bit_masks() const override { return true; }
    void low_bit_mask(std::uint32_t t, std::uint32_t x, std::uint32_t k) override;

    // Whether an operation could not be produced; finish then fails.
    bool failed() const;
    // Produces the code of every function started; the generator is spent afterwards. A
    // failure gives a result whose success() is false and that holds no code.
    std::unique_ptr<LiveCode> finish();

private:
    std::unique_ptr<LiveGeneratorState> state_;
};

// A native function (guest memory, register context) that passes both on to `target` together
// with a constant. Releasing it frees its code.
class CallTrampoline {
public:
    using Target = void (*)(std::uint8_t* rdram, GuestCpuContext* context, std::uint64_t value);

    CallTrampoline(Target target, std::uint64_t value);
    ~CallTrampoline();
    CallTrampoline(const CallTrampoline&) = delete;
    CallTrampoline& operator=(const CallTrampoline&) = delete;

    // Null when the code could not be made.
    RecompiledFunction entry() const { return entry_; }

private:
    void* code_ = nullptr;
    RecompiledFunction entry_ = nullptr;
};

// The FPU control and status register as generated code reads and writes it: only the rounding
// mode (bits 0 and 1: nearest, toward zero, upward, downward) is kept, as the calling thread's
// rounding mode; every other bit reads as 0.
std::uint32_t get_cop1_cs();
void set_cop1_cs(std::uint32_t value);

}  // namespace recompiler
