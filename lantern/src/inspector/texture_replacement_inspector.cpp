// Replacing a texture from the debugger is only possible with one folder pack loaded (its
// database can then be written back) whose hashes are of the current version; otherwise
// "Replace" explains why in a popup of the texture's own line. The stored replacement is read
// as a copy under the texture cache's lock, since its layers change on other threads.
#include "lantern/src/inspector/texture_replacement_inspector.h"

#include "lantern/src/hle/workload_records.h"
#include "lantern/src/inspector/debugger_widgets.h"
#include "lantern/src/inspector/file_dialog.h"
#include "lantern/src/inspector/inspection_sources.h"

#include <optional>

namespace Lantern {

namespace {

// Packs with a lower hash version are refused by replace(); an equal or higher one passes.
constexpr std::uint32_t kCurrentHashVersion = 5;

// Called for each popup on every inspected frame, and draws nothing unless the popup with this id
// is open. endPopup is reached only after beginPopupModal returned true, and the id must equal the
// one given to openPopup.
void explanationPopup(DebuggerWidgets& widgets, const std::string& id, const char* text, const char* closeLabel) {
    if (!widgets.beginPopupModal(id)) return;
    widgets.text(text);
    if (widgets.button(closeLabel)) widgets.closeCurrentPopup();
    widgets.endPopup();
}

}  // namespace

// The three strings are popup ids, not messages. Since this object is rebuilt each frame, the
// caller must pass the same ids again for an open popup to be found. The texture source is held by
// reference and must outlive the object.
TextureReplacementInspector::TextureReplacementInspector(TextureInspection& textures, std::string error,
                                                         std::string outdated, std::string directoryOnly)
    : textureCache(textures),
      errorPopup(std::move(error)),
      outdatedPopup(std::move(outdated)),
      directoryOnlyPopup(std::move(directoryOnly)) {}

std::filesystem::path TextureReplacementInspector::lexicallyRelative(const std::filesystem::path& file,
                                                                     const std::filesystem::path& directory) {
    // Paths with different roots, or one absolute and one relative, have no relative form, and the
    // empty result tells replace() to show the error popup. Otherwise /packs/a/x/t.png against
    // /packs/a gives x/t.png, without touching the disk or resolving links.
    if (file.root_name() != directory.root_name() || file.has_root_directory() != directory.has_root_directory()) {
        return {};
    }
    return file.lexically_relative(directory);
}

void TextureReplacementInspector::inspect(DebuggerWidgets& widgets, FileDialogService& dialogs, std::uint64_t hash,
                                          std::uint32_t shift) {
    // Pads to 16 lowercase digits, so hash 0xAB shows as 0x00000000000000ab. The clipboard gets
    // the digits without the 0x.
    const std::string digits = formatString("%016llx", static_cast<unsigned long long>(hash));
    widgets.text("Hash: 0x" + digits);
    widgets.sameLine();
    if (widgets.button("Replace")) replace(widgets, dialogs, hash, shift);
    widgets.sameLine();
    if (widgets.button("Copy hash")) widgets.setClipboardText(digits);
    // Drawn on each call, not just after a click, because a popup stays open over many frames.
    drawPopups(widgets);
    drawStoredReplacement(widgets, hash);
}

void TextureReplacementInspector::replace(DebuggerWidgets& widgets, FileDialogService& dialogs, std::uint64_t hash,
                                          std::uint32_t shift) {
    // Both pack checks come before the file dialog, so the user is not asked for an image that
    // could not be stored.
    if (!textureCache.singleDirectory()) {
        widgets.openPopup(directoryOnlyPopup);
        return;
    }
    if (textureCache.hashVersion() < kCurrentHashVersion) {
        widgets.openPopup(outdatedPopup);
        return;
    }
    const std::string chosen = dialogs.openFile({{"Image Files", "dds,png"}});
    // An empty name means that no file was chosen, which ends the replacement without a popup.
    if (chosen.empty()) return;
    const std::filesystem::path relative =
        lexicallyRelative(std::filesystem::u8path(chosen), textureCache.packDirectory());
    if (relative.empty()) {
        widgets.openPopup(errorPopup);
        return;
    }
    // The path is stored as UTF-8. u8string() yields char8_t characters, so its bytes are copied
    // unchanged into an ordinary string.
    const std::u8string utf8 = relative.u8string();
    textureCache.addReplacement(hash, std::string(utf8.begin(), utf8.end()), shift);
}

void TextureReplacementInspector::drawPopups(DebuggerWidgets& widgets) {
    explanationPopup(widgets, errorPopup, "The texture must be relative to the current texture pack's directory.",
                     "Close##replaceError");
    explanationPopup(widgets, outdatedPopup,
                     "The texture database must be upgraded before being able to do manual replacements (use the "
                     "texture hasher tool).",
                     "Close##replaceOutdated");
    explanationPopup(widgets, directoryOnlyPopup,
                     "Textures can only be replaced when loading a texture pack as a single directory.",
                     "Close##replaceDirectoryOnly");
}

void TextureReplacementInspector::drawStoredReplacement(DebuggerWidgets& widgets, std::uint64_t hash) {
    // Works on a copy, so a change made below goes through the setters and shows up at the next
    // read, not in this one.
    const std::optional<StoredReplacement> stored = textureCache.storedReplacement(hash);
    if (!stored) return;
    const bool editable = textureCache.singleDirectory();
    // Begun even when editing is allowed, so that the endDisabled below always has its partner; no
    // return may be added between them.
    widgets.beginDisabled(!editable);
    widgets.text("Replacement: " + stored->path);
    int shift = int(stored->shift);
    // The chosen index is itself the stored value (0 None, 1 Half, 2 Auto), so the label order
    // must not change. The same holds for the operations below, from 0 Preload to 3 Auto.
    if (widgets.combo("Shift", shift, {"None", "Half", "Auto"})) {
        textureCache.setReplacementShift(hash, std::uint32_t(shift));
    }
    int operation = int(stored->operation);
    if (widgets.combo("Operation", operation, {"Preload", "Stream", "Stall", "Auto"})) {
        textureCache.setReplacementOperation(hash, std::uint32_t(operation));
    }
    widgets.endDisabled();
    if (!editable) widgets.text("Properties can only be edited when loading a texture pack as a single directory.");
}

}  // namespace Lantern
