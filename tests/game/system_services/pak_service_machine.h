#pragma once
// The pak machine with the game's pak service on it: the service's routines, the core
// services it calls (lists, the heap formatted as the game's start-up formats it, the
// controller I/O lock), the SI event on the motor queue, the game data the
// service reads (a character table, no port reported), and a scripted error dialog in place
// of the game's.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <vector>

#include "game/symbols/main_section_routines.h"
#include "tests/game/system/pak_machine.h"
#include "tests/support/guest_harness/fake_guest_function.h"

namespace pak_test {

inline constexpr std::uint32_t kDialog = game::routine::control_message_run;

// One call of the error dialog: what it was shown.
struct DialogCall {
    std::uint32_t port;
    std::uint32_t code;
    std::uint32_t pages;
    std::uint32_t poll;
};

// The dialog's answers, in order (the last repeats); `during` runs inside the dialog.
struct DialogAnswer {
    std::uint8_t a = 0;
    std::uint8_t b = 0;
    std::function<void()> during;
};

inline DialogAnswer answer(std::uint8_t a, std::uint8_t b = 0, std::function<void()> during = nullptr) {
    return DialogAnswer{a, b, std::move(during)};
}

class PakServiceMachine : public PakMachine {
public:
    PakServiceMachine();

    // pak_service_start with the scripted dialog, then the controller thread's view of the
    // ports: controller `answers`, status bits `status` (bit 0 pak present).
    void start_service();
    void set_port(std::uint32_t port, bool answers, std::uint8_t status);
    // The controller thread's query followed by pak_presence_update.
    void update_presence();
    void scan(bool quiet = false);

    // Whether the controller I/O lock is free (its queue holds the token).
    bool controller_io_lock_free();

    void answer_dialog(std::vector<DialogAnswer> answers) { answers_.assign(answers.begin(), answers.end()); }
    const std::vector<DialogCall>& dialog_calls() const { return dialog_calls_; }

    std::int8_t port_byte(std::uint32_t port, std::uint32_t field);
    std::uint32_t port_word(std::uint32_t port, std::uint32_t field);
    std::uint32_t slot_word(std::uint32_t port, std::uint32_t slot, std::uint32_t field);
    // The cells on a port's handle list (or the free list), head first.
    std::vector<std::uint32_t> handles_of(std::uint32_t list);
    std::vector<std::uint32_t> port_handles(std::uint32_t port);
    std::vector<std::uint32_t> free_handles();

    // The note operations as the save code calls them.
    std::uint32_t create_note(std::uint32_t port, const std::string& name, const std::string& extension,
                              std::uint32_t bytes, std::uint16_t company, std::uint32_t game_code);
    void load_note(std::uint32_t handle);
    void request_save(std::uint32_t handle, std::uint32_t offset, std::uint32_t bytes);
    std::int32_t flush_note(std::uint32_t handle, std::uint32_t no_retry = 0);
    std::uint32_t note_data(std::uint32_t handle);  // guest address of the loaded data
    std::vector<std::uint8_t> handle_text(std::uint32_t handle, std::uint32_t field);

    test_support::FakeGuestFunction create_thread_{0x80006F30u};
    test_support::FakeGuestFunction start_thread_{0x80007080u};

private:
    test_support::FakeGuestFunction dialog_{kDialog};
    std::deque<DialogAnswer> answers_;
    std::vector<DialogCall> dialog_calls_;
};

}  // namespace pak_test
