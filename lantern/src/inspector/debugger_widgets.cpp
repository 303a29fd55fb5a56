// The debugger's widgets over Dear ImGui. Keys are read by the SDL scancode the platform back
// end files them under, since this Dear ImGui has no names for the function keys.
#include "lantern/src/inspector/debugger_widgets.h"

#define IMGUI_DEFINE_MATH_OPERATORS
#include <imgui.h>
#include <imgui_internal.h>

namespace Lantern {

namespace {

// Shared by every instance. The key is the label alone, so two widgets with the same label leave
// only the later one's place.
std::map<std::string, ImGuiDebuggerWidgets::Place> places;

// The widget call is written as the `result` argument, so it has run before this body, and the
// last-item rectangle is that widget's. A rectangle from (10, 20) to (110, 40) is stored as (60,
// 30).
bool noted(const std::string& label, bool result) {
    const ImVec2 centre = (ImGui::GetItemRectMin() + ImGui::GetItemRectMax()) * 0.5f;
    places[label] = {centre.x, centre.y};
    return result;
}

}  // namespace

// Hands out the live map, not a snapshot. Entries are overwritten but not removed, so a label may
// remain after its widget has stopped being drawn.
const std::map<std::string, ImGuiDebuggerWidgets::Place>& ImGuiDebuggerWidgets::lastPlaces() { return places; }

// Unformatted, so a percent sign in a line is shown as it is.
void ImGuiDebuggerWidgets::text(const std::string& line) { ImGui::TextUnformatted(line.c_str()); }
void ImGuiDebuggerWidgets::sameLine() { ImGui::SameLine(); }
void ImGuiDebuggerWidgets::newLine() { ImGui::NewLine(); }
void ImGuiDebuggerWidgets::indent() { ImGui::Indent(); }
void ImGuiDebuggerWidgets::unindent() { ImGui::Unindent(); }
void ImGuiDebuggerWidgets::pushId(int id) { ImGui::PushID(id); }
void ImGuiDebuggerWidgets::popId() { ImGui::PopID(); }
// A zero size takes the space left in the window. endChild must follow even when the child is
// clipped, which is why the result can be dropped.
void ImGuiDebuggerWidgets::beginChild(const std::string& id) { ImGui::BeginChild(id.c_str(), ImVec2(0, 0)); }
void ImGuiDebuggerWidgets::endChild() { ImGui::EndChild(); }
void ImGuiDebuggerWidgets::beginDisabled(bool disabled) { ImGui::BeginDisabled(disabled); }
void ImGuiDebuggerWidgets::endDisabled() { ImGui::EndDisabled(); }
void ImGuiDebuggerWidgets::scrollToHere() { ImGui::SetScrollHereY(0.0f); }
// Applies to the next header or tree node, so it must be called before that item.
void ImGuiDebuggerWidgets::requestNextOpen(bool open) { ImGui::SetNextItemOpen(open); }
bool ImGuiDebuggerWidgets::collapsingHeader(const std::string& label) { return ImGui::CollapsingHeader(label.c_str()); }
// The id is apart from the label, so the open state survives a changing label. The label goes
// through "%s" and is not read as a format. Call treePop only when this returns true.
bool ImGuiDebuggerWidgets::treeNode(const std::string& id, const std::string& label) {
    return ImGui::TreeNode(id.c_str(), "%s", label.c_str());
}
void ImGuiDebuggerWidgets::treePop() { ImGui::TreePop(); }
bool ImGuiDebuggerWidgets::lastItemHovered() { return ImGui::IsItemHovered(); }
bool ImGuiDebuggerWidgets::selectable(const std::string& label) {
    return noted(label, ImGui::Selectable(label.c_str(), false));
}
bool ImGuiDebuggerWidgets::button(const std::string& label) { return noted(label, ImGui::Button(label.c_str())); }
bool ImGuiDebuggerWidgets::checkbox(const std::string& label, bool& value) {
    return ImGui::Checkbox(label.c_str(), &value);
}
bool ImGuiDebuggerWidgets::sliderInt(const std::string& label, int& value, int minimum, int maximum,
                                     const char* format) {
    // Dragging stays within the limits, but a number typed in after Ctrl+click can exceed them, so
    // callers should not rely on the range.
    return ImGui::SliderInt(label.c_str(), &value, minimum, maximum, format);
}
bool ImGuiDebuggerWidgets::sliderFloat(const std::string& label, float& value, float minimum, float maximum,
                                       const char* format) {
    return ImGui::SliderFloat(label.c_str(), &value, minimum, maximum, format);
}
bool ImGuiDebuggerWidgets::combo(const std::string& label, int& current, const std::vector<const char*>& items) {
    return ImGui::Combo(label.c_str(), &current, items.data(), int(items.size()));
}
// The id is hashed with the current id stack, so opening and beginning a popup must happen at the
// same pushId level.
void ImGuiDebuggerWidgets::openPopup(const std::string& id) { ImGui::OpenPopup(id.c_str()); }
// endPopup belongs only after a true result, here and for the modal form.
bool ImGuiDebuggerWidgets::beginPopup(const std::string& id) { return ImGui::BeginPopup(id.c_str()); }
bool ImGuiDebuggerWidgets::beginPopupModal(const std::string& id) {
    // The null pointer means no close button, so the popup's own contents must close it through
    // closeCurrentPopup.
    return ImGui::BeginPopupModal(id.c_str(), nullptr, ImGuiWindowFlags_AlwaysAutoResize);
}
void ImGuiDebuggerWidgets::closeCurrentPopup() { ImGui::CloseCurrentPopup(); }
void ImGuiDebuggerWidgets::endPopup() { ImGui::EndPopup(); }
// With `repeat` set, a held key reports again at the repeat rate; without it, once per press.
bool ImGuiDebuggerWidgets::keyPressed(int scancode, bool repeat) { return ImGui::IsKeyPressed(scancode, repeat); }
void ImGuiDebuggerWidgets::setClipboardText(const std::string& text) { ImGui::SetClipboardText(text.c_str()); }

}  // namespace Lantern
