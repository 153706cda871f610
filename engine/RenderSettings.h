#pragma once
// The engine's scene render settings that scene code switches at run time (fog).

#include "engine/Engine.h"

namespace kiln {

class RenderSettings final : public EngineExtension {
public:
    explicit RenderSettings(Engine&) {}
    static RenderSettings& Of(Engine& engine) { return engine.GetExtension<RenderSettings>(); }

    bool fog = false;
};

}  // namespace kiln
