// The transcript widgets of the debugger's tests.
#include "tests/support/renderer/recording_widgets.h"

#include <algorithm>

namespace test_support {

// Turns the debugger's draw calls into transcript lines and answers them from what the test says
// the user did. A widget settles its result, writes its line and then notes its label, so hover
// and scroll calls refer to the widget noted last. Requests to join a line or open a node serve
// one use.
void RecordingWidgets::write(const std::string& line) {
    if (joinNext_ && !lines.empty()) {
        // A line that brings its own leading space gets no second one: "a" joined with "b" or " b"
        // gives "a b".
        lines.back() += (line.rfind(' ', 0) == 0 ? "" : " ") + line;
    } else {
        // A negative depth would turn into a huge size, so it counts as zero.
        lines.push_back(std::string(std::size_t(std::max(depth_, 0)) * 2, ' ') + line);
    }
    joinNext_ = false;
}

void RecordingWidgets::note(const std::string& label) {
    lastLabel_ = label;
    // One enclosing disabled block is enough; an inner beginDisabled(false) does not enable the
    // widget again.
    drawnDisabled[label] = std::find(disabled_.begin(), disabled_.end(), true) != disabled_.end();
}

void RecordingWidgets::text(const std::string& line) {
    write(line);
    note(line);
}

bool RecordingWidgets::node(const std::string& label) {
    bool isOpen = openAll || open.count(label) != 0;
    // A request overrides both openAll and the open set, for this node only, and is not remembered
    // for the next frame.
    if (request_ >= 0) {
        isOpen = request_ == 1;
        request_ = -1;
    }
    write((isOpen ? "[+] " : "[-] ") + label);
    note(label);
    return isOpen;
}

bool RecordingWidgets::selectable(const std::string& label) {
    write("(row) " + label);
    note(label);
    return pressed.count(label) != 0;
}

bool RecordingWidgets::button(const std::string& label) {
    write("(button) " + label);
    note(label);
    return pressed.count(label) != 0;
}

bool RecordingWidgets::checkbox(const std::string& label, bool& value) {
    const bool clicked = pressed.count(label) != 0;
    // Flips before writing, so the transcript shows the new value. The label stays pressed until
    // the test removes it, so each further draw flips again.
    if (clicked) value = !value;
    write(std::string(value ? "[x] " : "[ ] ") + label);
    note(label);
    return clicked;
}

bool RecordingWidgets::sliderInt(const std::string& label, int& value, int minimum, int maximum, const char*) {
    const auto set = setValues.find(label);
    // An entry counts as a change on every draw, even when it equals the current value.
    const bool changed = set != setValues.end();
    if (changed) value = std::clamp(set->second, minimum, maximum);
    write(label + " = " + std::to_string(value) + " in [" + std::to_string(minimum) + ", " + std::to_string(maximum) +
          "]");
    note(label);
    return changed;
}

bool RecordingWidgets::sliderFloat(const std::string& label, float& value, float, float, const char*) {
    write(label + " = " + std::to_string(value));
    note(label);
    return false;
}

bool RecordingWidgets::combo(const std::string& label, int& current, const std::vector<const char*>& items) {
    const auto set = setValues.find(label);
    const bool changed = set != setValues.end();
    // Not clamped, unlike the integer slider; an index outside the items is written as "?".
    if (changed) current = set->second;
    write(label + ": " + (current >= 0 && current < int(items.size()) ? items[std::size_t(current)] : "?"));
    note(label);
    return changed;
}

bool RecordingWidgets::beginPopup(const std::string& id) {
    // Nothing is pushed for a closed popup, so endPopup may follow only a true result.
    if (openPopups.count(id) == 0) return false;
    popupStack_.push_back(id);
    write("<popup " + id + ">");
    return true;
}

void RecordingWidgets::closeCurrentPopup() {
    // The popup stays on the stack until endPopup, so the rest of its content is still drawn this
    // frame.
    if (!popupStack_.empty()) openPopups.erase(popupStack_.back());
}

void RecordingWidgets::clear() {
    lines.clear();
    scrolls.clear();
    depth_ = 0;
    joinNext_ = false;
    request_ = -1;
}

std::vector<std::string> RecordingWidgets::linesStartingWith(const std::string& prefix) const {
    std::vector<std::string> found;
    for (const std::string& line : lines) {
        const std::size_t start = line.find_first_not_of(' ');
        // Blank lines never match, not even an empty prefix; matches keep their indentation.
        if (start != std::string::npos && line.compare(start, prefix.size(), prefix) == 0) found.push_back(line);
    }
    return found;
}

}  // namespace test_support
