// Stand-in for the render state and frame-shared state: interrupts, publishing and the editor hand-off.

#include "lantern/src/hle/render_state_stand_in.h"

#include "lantern/src/app/game_editor.h"

namespace Lantern {

// Copies configuration records into the frame-shared state and answers the render state's calls,
// either by recording them or by raising interrupt bits. The setters take the same mutex, so a
// reader that holds it never sees a half-copied record; only the user configuration also writes
// change flags, under the same lock as the copy. The interrupt methods set their bit first and
// then run the check callback.
void FrameSharedState::setUserConfiguration(const UserConfiguration& configuration, bool outputSize) {
    std::lock_guard lock(configurationMutex);
    userConfiguration = configuration;
    userConfigurationChanged = 1;
    outputSizeChanged = outputSize ? 1 : 0;
    outputSizeChangedNext = 0;
}

void FrameSharedState::setEmulatorConfiguration(const EmulatorConfiguration& configuration) {
    std::lock_guard lock(configurationMutex);
    emulatorConfiguration = configuration;
}

void FrameSharedState::setEnhancementConfiguration(const EnhancementConfiguration& configuration) {
    std::lock_guard lock(configurationMutex);
    enhancementConfiguration = configuration;
}

RenderState::RenderState(uint8_t* rdram, uint32_t* miInterrupt, void (*checkInterrupts)())
    : rdram(rdram), miInterrupt(miInterrupt), checkInterrupts(checkInterrupts) {}

void RenderState::updateScreen(const VIRegisters& registers, bool) {
    lastScreen = registers;
    screenUpdates++;
}

void RenderState::raiseDPInterrupt() {
    // The bit is ORed in so that other pending interrupts survive, and set before the callback so
    // that the callback finds it.
    if (miInterrupt != nullptr) *miInterrupt |= 0x20;
    if (checkInterrupts != nullptr) checkInterrupts();
}

void RenderState::raiseSPInterrupt() {
    if (miInterrupt != nullptr) *miInterrupt |= 0x01;
    if (checkInterrupts != nullptr) checkInterrupts();
}

void RenderState::drawGameEditor() { Lantern::drawGameEditor(gameEditorContextFor(*this)); }

}  // namespace Lantern
