#pragma once
// The few kinds of widget the debugger draws with, behind one interface: the debugger runs over
// Dear ImGui in the program and over a recording of its own in tests, which read what it drew as
// a transcript and answer for the user (which header is open, which button was pressed).
#include <map>
#include <string>
#include <vector>

namespace Lantern {

class DebuggerWidgets {
public:
    virtual ~DebuggerWidgets() = default;

    // Layout.
    virtual void text(const std::string& line) = 0;
    virtual void sameLine() = 0;
    virtual void newLine() = 0;
    virtual void indent() = 0;
    virtual void unindent() = 0;
    virtual void pushId(int id) = 0;
    virtual void popId() = 0;
    virtual void beginChild(const std::string& id) = 0;
    virtual void endChild() = 0;
    virtual void beginDisabled(bool disabled) = 0;
    virtual void endDisabled() = 0;
    virtual void scrollToHere() = 0;

    // Headers and nodes: the request applies to the next one only.
    virtual void requestNextOpen(bool open) = 0;
    virtual bool collapsingHeader(const std::string& label) = 0;
    virtual bool treeNode(const std::string& id, const std::string& label) = 0;
    virtual void treePop() = 0;
    // The last widget drawn is under the mouse.
    virtual bool lastItemHovered() = 0;

    // Controls; each returns true when the user changed or pressed it this frame.
    virtual bool selectable(const std::string& label) = 0;
    virtual bool button(const std::string& label) = 0;
    virtual bool checkbox(const std::string& label, bool& value) = 0;
    virtual bool sliderInt(const std::string& label, int& value, int minimum, int maximum, const char* format) = 0;
    virtual bool sliderFloat(const std::string& label, float& value, float minimum, float maximum,
                             const char* format) = 0;
    virtual bool combo(const std::string& label, int& current, const std::vector<const char*>& items) = 0;

    // Popups, by id; a modal one blocks the rest of the window while open.
    virtual void openPopup(const std::string& id) = 0;
    virtual bool beginPopup(const std::string& id) = 0;
    virtual bool beginPopupModal(const std::string& id) = 0;
    virtual void closeCurrentPopup() = 0;
    virtual void endPopup() = 0;

    // Input and the clipboard.
    virtual bool keyPressed(int scancode, bool repeat) = 0;
    virtual void setClipboardText(const std::string& text) = 0;
};

// Dear ImGui's widgets, in the frame under way.
class ImGuiDebuggerWidgets final : public DebuggerWidgets {
public:
    // Where a button or row was drawn last (the centre of its rectangle, in display pixels), by
    // label, so that input can be aimed at it from outside (the window tests do).
    struct Place {
        float x = 0.0f;
        float y = 0.0f;
    };
    static const std::map<std::string, Place>& lastPlaces();

    void text(const std::string& line) override;
    void sameLine() override;
    void newLine() override;
    void indent() override;
    void unindent() override;
    void pushId(int id) override;
    void popId() override;
    void beginChild(const std::string& id) override;
    void endChild() override;
    void beginDisabled(bool disabled) override;
    void endDisabled() override;
    void scrollToHere() override;
    void requestNextOpen(bool open) override;
    bool collapsingHeader(const std::string& label) override;
    bool treeNode(const std::string& id, const std::string& label) override;
    void treePop() override;
    bool lastItemHovered() override;
    bool selectable(const std::string& label) override;
    bool button(const std::string& label) override;
    bool checkbox(const std::string& label, bool& value) override;
    bool sliderInt(const std::string& label, int& value, int minimum, int maximum, const char* format) override;
    bool sliderFloat(const std::string& label, float& value, float minimum, float maximum, const char* format) override;
    bool combo(const std::string& label, int& current, const std::vector<const char*>& items) override;
    void openPopup(const std::string& id) override;
    bool beginPopup(const std::string& id) override;
    bool beginPopupModal(const std::string& id) override;
    void closeCurrentPopup() override;
    void endPopup() override;
    bool keyPressed(int scancode, bool repeat) override;
    void setClipboardText(const std::string& text) override;
};

}  // namespace Lantern
