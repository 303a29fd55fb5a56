#pragma once
// The options overlay: a menu bar over the game's picture and a settings window, drawn with
// Dear ImGui into each presented image on the renderer's present thread. Installed by the
// renderer context when VELKOR_PORT_IMGUI is set, removed when the renderer shuts down.
#include <string>

namespace Lantern {
class Application;
}
namespace rhi {
struct RenderCommandList;
struct RenderFramebuffer;
}  // namespace rhi

namespace velkor::options {

// Does nothing without VELKOR_PORT_IMGUI. Throws std::runtime_error when it cannot take the
// renderer's presentation hooks ("Options cannot replace existing renderer hooks").
void install_overlay(Lantern::Application& application);

// The presentation hooks.
void draw_overlay(rhi::RenderCommandList* commandList, const rhi::RenderFramebuffer* framebuffer);
void remove_overlay();

// The settings window's status line (tests read it; the overlay writes it on the present thread).
std::string overlay_status_text();

}  // namespace velkor::options
