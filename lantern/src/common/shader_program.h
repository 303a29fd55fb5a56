#pragma once

// One GPU program as the renderer binds it: its pipeline and the layout the pipeline was made with.

#include "render-interface/render_interface.h"

#include <memory>

namespace Lantern {

// A compute or graphics program with its layout.
struct ShaderProgram {
    std::unique_ptr<rhi::RenderPipelineLayout> layout;
    std::unique_ptr<rhi::RenderPipeline> pipeline;

    bool exists() const { return pipeline != nullptr; }
    void reset() {
        pipeline.reset();
        layout.reset();
    }
};

}  // namespace Lantern
