#pragma once
// A controller mapping that can be submitted: a raw joystick with 12 buttons, 4 axes and a hat,
// named "Pad & Co", with a button, a hat and an axis binding and both stick halves set.
#include "port/options/controller_review_package.h"

namespace test_support {

inline velkor::options::ReviewSubject review_subject() {
    velkor::options::ReviewSubject subject;
    velkor::input::InputProfile& profile = subject.profile;
    profile.id = "pad-and-co";
    profile.display_name = "Pad & Co";
    profile.controller_type = "ps4";
    profile.guid = std::string(32, 'a');
    profile.stick_x = {true, 0, false};
    profile.stick_y = {true, 1, true};
    profile.bindings[0] = {{velkor::input::BindingKind::button, 1, 0, 1, 0.5f}};                     // A
    profile.bindings[2] = {{velkor::input::BindingKind::hat, 0, velkor::input::kHatDown, 1, 0.5f}};  // Start
    profile.bindings[3] = {{velkor::input::BindingKind::axis, 2, 0, -1, 0.5f}};                      // Z
    subject.device.name = "Pad & Co";
    subject.device.guid = profile.guid;
    subject.device.buttons = 12;
    subject.device.axes = 4;
    subject.device.hats = 1;
    return subject;
}

}  // namespace test_support
