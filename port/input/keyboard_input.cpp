// The keyboard port. Events arrive on the main thread and samples come from the guest thread
// that polls the controllers; both take the port's own lock and nothing else. A key released
// before any sample saw it held is queued as a tap and shows in exactly one later sample; a
// sample that delivered a tap is followed by one that takes none, so two queued taps of the
// same key read as two presses rather than one long one.
#include "port/input/keyboard_input.h"

#include <algorithm>
#include <utility>

#include "port/input/n64_buttons.h"

namespace velkor::keyboard {

namespace {

using input::kButtonA;
using input::kButtonB;
using input::kButtonCDown;
using input::kButtonCLeft;
using input::kButtonCRight;
using input::kButtonCUp;
using input::kButtonL;
using input::kButtonR;
using input::kButtonStart;
using input::kButtonZ;
using input::N64ButtonTable;

constexpr std::uint32_t button(input::N64ButtonId id) { return N64ButtonTable[static_cast<std::size_t>(id)].mask; }
constexpr std::uint32_t stick_x(std::int8_t step) {
    return static_cast<std::uint32_t>(static_cast<std::uint8_t>(step)) << 16;
}
constexpr std::uint32_t stick_y(std::int8_t step) {
    return static_cast<std::uint32_t>(static_cast<std::uint8_t>(step)) << 24;
}

struct KeyRow {
    SDL_Scancode scancode;
    std::uint32_t mask;
};

const KeyRow kKeyMap[] = {
    {SDL_SCANCODE_Z, button(kButtonA)},     {SDL_SCANCODE_X, button(kButtonB)},
    {SDL_SCANCODE_SPACE, button(kButtonZ)}, {SDL_SCANCODE_RETURN, button(kButtonStart)},
    {SDL_SCANCODE_Q, button(kButtonL)},     {SDL_SCANCODE_E, button(kButtonR)},
    {SDL_SCANCODE_I, button(kButtonCUp)},   {SDL_SCANCODE_K, button(kButtonCDown)},
    {SDL_SCANCODE_J, button(kButtonCLeft)}, {SDL_SCANCODE_L, button(kButtonCRight)},
    {SDL_SCANCODE_RIGHT, stick_x(+1)},      {SDL_SCANCODE_LEFT, stick_x(-1)},
    {SDL_SCANCODE_UP, stick_y(+1)},         {SDL_SCANCODE_DOWN, stick_y(-1)},
};

bool valid_scancode(int scancode) { return scancode >= 1 && scancode < kScancodes; }

std::int8_t saturated_sum(std::int8_t value, std::int8_t step) {
    return static_cast<std::int8_t>(std::clamp(value + step, -1, 1));
}

void add_mask(Sample& sample, std::uint32_t mask) {
    sample.buttons = static_cast<std::uint16_t>(sample.buttons | (mask & 0xFFFF));
    sample.x = saturated_sum(sample.x, static_cast<std::int8_t>((mask >> 16) & 0xFF));
    sample.y = saturated_sum(sample.y, static_cast<std::int8_t>((mask >> 24) & 0xFF));
}

}  // namespace

std::uint32_t keyboard_key_mask(int scancode) {
    for (const KeyRow& row : kKeyMap) {
        if (row.scancode == scancode) return row.mask;
    }
    return 0;
}

void Input::handle_event(const SDL_Event& event) {
    std::lock_guard lock(mutex_);
    if (event.type == SDL_KEYDOWN) {
        int scancode = event.key.keysym.scancode;
        if (event.key.repeat != 0 || !valid_scancode(scancode) || held_[scancode] != 0) return;
        if (keyboard_key_mask(scancode) == 0) return;
        held_[scancode] = 1;
        sampled_[scancode] = 0;
    } else if (event.type == SDL_KEYUP) {
        int scancode = event.key.keysym.scancode;
        if (!valid_scancode(scancode) || held_[scancode] == 0) return;
        if (sampled_[scancode] == 0) queue_tap(keyboard_key_mask(scancode));
        held_[scancode] = 0;
        sampled_[scancode] = 0;
    } else if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        clear_locked();
    }
}

void Input::queue_tap(std::uint32_t mask) {
    if (count_ == kTapRing) {
        ++dropped_;
        return;
    }
    taps_[(head_ + count_) % kTapRing] = mask;
    ++count_;
}

Sample Input::sample() {
    std::lock_guard lock(mutex_);
    Sample sample;
    for (int scancode = 1; scancode < kScancodes; ++scancode) {
        if (held_[scancode] == 0) continue;
        sampled_[scancode] = 1;
        add_mask(sample, keyboard_key_mask(scancode));
    }
    if (tap_pending_) {
        tap_pending_ = false;
    } else if (count_ > 0) {
        add_mask(sample, taps_[head_]);
        head_ = (head_ + 1) % kTapRing;
        --count_;
        tap_pending_ = true;
    }
    return sample;
}

void Input::clear() {
    std::lock_guard lock(mutex_);
    clear_locked();
}

void Input::clear_locked() {
    held_.fill(0);
    sampled_.fill(0);
    head_ = 0;
    count_ = 0;
    tap_pending_ = false;
}

std::uint64_t Input::take_dropped_taps() {
    std::lock_guard lock(mutex_);
    return std::exchange(dropped_, 0);
}

Input& process_keyboard() {
    static Input input;
    return input;
}

}  // namespace velkor::keyboard
