#pragma once
// The lines the debugger draws for one texture: its hash, "Replace" (with an image file of the
// loaded folder pack), "Copy hash", and the replacement stored for it with its shift and
// operation. Built afresh for every debugger frame.
#include <cstdint>
#include <filesystem>
#include <string>

namespace Lantern {

class DebuggerWidgets;
class FileDialogService;
class TextureInspection;

class TextureReplacementInspector {
public:
    TextureReplacementInspector(TextureInspection& textures, std::string errorPopup, std::string outdatedPopup,
                                std::string directoryOnlyPopup);

    // `shift` is stored with a new replacement (0 None, 1 Half, 2 Auto).
    void inspect(DebuggerWidgets& widgets, FileDialogService& dialogs, std::uint64_t hash, std::uint32_t shift);

    // The path of `file` relative to `directory`, worked out from the names alone; empty when
    // the two have different roots.
    static std::filesystem::path lexicallyRelative(const std::filesystem::path& file,
                                                   const std::filesystem::path& directory);

    TextureInspection& textureCache;
    std::string errorPopup;
    std::string outdatedPopup;
    std::string directoryOnlyPopup;

private:
    void replace(DebuggerWidgets& widgets, FileDialogService& dialogs, std::uint64_t hash, std::uint32_t shift);
    void drawPopups(DebuggerWidgets& widgets);
    void drawStoredReplacement(DebuggerWidgets& widgets, std::uint64_t hash);
};

}  // namespace Lantern
