// The console shows whatever its VI points at; a game that draws into one buffer while the VI
// shows another is a frame or two behind what it drew. The present step shows the VI's image,
// or, when buffering is skipped, the newest drawn image the VI has shown recently in the same
// geometry. The displayed flag tells the workload thread that an image it draws is the one on
// the screen, so that interpolating it between game frames shows up on the screen.

#include "lantern/src/gpu/framebuffers/shown_framebuffer.h"

#include "lantern/src/gpu/framebuffers/framebuffer_manager.h"

namespace Lantern {

namespace {

constexpr uint32_t AddressMask = 0xFFFFFF;

bool matchesRecentImage(const Framebuffer& framebuffer, const VIRegisters& registers, const VIHistory& history) {
    for (int i = 0; i < 3; i++) {
        const VIHistory::Entry& entry = history.entry(i);
        if ((entry.registers.framebufferAddress() & AddressMask) == framebuffer.addressStart &&
            entry.width == framebuffer.width && entry.registers.framebufferSiz() == framebuffer.siz &&
            registers.sameGeometry(entry.registers)) {
            return true;
        }
    }
    return false;
}

}  // namespace

ShownFramebuffer chooseShownFramebuffer(FramebufferManager& framebuffers, const std::vector<uint32_t>& drawnAddresses,
                                        const VIRegisters& registers, const VIHistory& history, bool skipBuffering,
                                        std::optional<uint32_t> overrideAddress) {
    ShownFramebuffer shown;
    shown.origin = framebuffers.find(registers.framebufferAddress() & AddressMask);
    Framebuffer* overridden = overrideAddress ? framebuffers.find(*overrideAddress & AddressMask) : nullptr;
    shown.chosen = overridden != nullptr ? overridden : shown.origin;
    if (shown.origin == nullptr || shown.chosen == nullptr) return shown;
    // An image the player asked for is not traded for the game's newest one.
    if (overrideAddress) skipBuffering = false;
    Framebuffer* endedOn = nullptr;
    for (const uint32_t address : drawnAddresses) {
        Framebuffer* framebuffer = framebuffers.find(address);
        if (framebuffer == nullptr) continue;
        framebuffer->displayed = false;
        if (skipBuffering && matchesRecentImage(*framebuffer, registers, history)) {
            shown.chosen = framebuffer;
            endedOn = framebuffer;
            break;
        }
        if (framebuffer == shown.chosen) {
            endedOn = framebuffer;
            break;
        }
    }
    if (endedOn != nullptr && endedOn == shown.chosen) {
        shown.chosen->displayed = true;
        shown.drawnByWorkload = true;
    }
    return shown;
}

}  // namespace Lantern
