#pragma once
// The engine's global shader vectors by name, beside the floats, colours and keywords of
// ShaderGlobals and the matrices of ShaderGlobalMatrices: the scene's light direction and the
// cloud shadows' scroll and scale reach the track shaders as vectors.

#include "engine/Engine.h"
#include "engine/Math.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace kiln {

class ShaderGlobalVectors final : public EngineExtension {
public:
    explicit ShaderGlobalVectors(Engine&) {}
    static ShaderGlobalVectors& Of(Engine& engine) { return engine.GetExtension<ShaderGlobalVectors>(); }

    void SetVector(const std::string& name, Vector4 value) { m_vectors[name] = value; }
    std::optional<Vector4> GetVector(std::string_view name) const {
        const auto found = m_vectors.find(name);
        if (found == m_vectors.end()) return std::nullopt;
        return found->second;
    }

private:
    std::map<std::string, Vector4, std::less<>> m_vectors;
};

}  // namespace kiln
