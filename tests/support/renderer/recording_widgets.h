#pragma once
// The debugger's widgets as a transcript: every line it draws, indented as drawn, and what the
// test says the user did (headers open, rows hovered, buttons pressed, keys struck). Headers and
// nodes are written "[+] label" when open and "[-] label" when closed; a request to open or
// close the next one is obeyed, as Dear ImGui does.
#include "lantern/src/inspector/debugger_widgets.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace test_support {

class RecordingWidgets final : public Lantern::DebuggerWidgets {
public:
    void text(const std::string& line) override;
    void sameLine() override { joinNext_ = true; }
    void newLine() override { write(""); }
    void indent() override { depth_++; }
    void unindent() override { depth_--; }
    void pushId(int) override {}
    void popId() override {}
    void beginChild(const std::string&) override {}
    void endChild() override {}
    void beginDisabled(bool disabled) override { disabled_.push_back(disabled); }
    void endDisabled() override { disabled_.pop_back(); }
    void scrollToHere() override { scrolls.push_back(lastLabel_); }
    void requestNextOpen(bool open) override { request_ = open ? 1 : 0; }
    bool collapsingHeader(const std::string& label) override { return node(label); }
    bool treeNode(const std::string&, const std::string& label) override { return node(label); }
    void treePop() override {}
    bool lastItemHovered() override { return hovered.count(lastLabel_) != 0; }
    bool selectable(const std::string& label) override;
    bool button(const std::string& label) override;
    bool checkbox(const std::string& label, bool& value) override;
    bool sliderInt(const std::string& label, int& value, int minimum, int maximum, const char* format) override;
    bool sliderFloat(const std::string& label, float& value, float, float, const char*) override;
    bool combo(const std::string& label, int& current, const std::vector<const char*>& items) override;
    void openPopup(const std::string& id) override { openPopups.insert(id); }
    bool beginPopup(const std::string& id) override;
    bool beginPopupModal(const std::string& id) override { return beginPopup(id); }
    void closeCurrentPopup() override;
    void endPopup() override { popupStack_.pop_back(); }
    bool keyPressed(int scancode, bool) override { return keys.count(scancode) != 0; }
    void setClipboardText(const std::string& text) override { clipboard = text; }

    // The lines of the last frame, and a fresh frame (what the user does is kept).
    std::vector<std::string> lines;
    void clear();
    // The lines that start, after their indentation, with `prefix`.
    std::vector<std::string> linesStartingWith(const std::string& prefix) const;

    bool openAll = false;
    std::set<std::string> open;     // header and node labels open by the user
    std::set<std::string> hovered;  // labels under the mouse
    std::set<std::string> pressed;  // buttons, rows and check boxes used this frame
    std::set<int> keys;             // scancodes struck this frame
    std::set<std::string> openPopups;
    std::vector<std::string> scrolls;  // the labels scrolled to
    std::string clipboard;
    // A slider's or combo's value the user sets (by label); the slider then reports a change.
    std::map<std::string, int> setValues;
    // Whether a widget was drawn inside a disabled block, by label.
    std::map<std::string, bool> drawnDisabled;

private:
    bool node(const std::string& label);
    void write(const std::string& line);
    void note(const std::string& label);

    int depth_ = 0;
    bool joinNext_ = false;
    int request_ = -1;
    std::string lastLabel_;
    std::vector<bool> disabled_;
    std::vector<std::string> popupStack_;
};

}  // namespace test_support
