#pragma once
// The engine's global shader matrices by name, beside the global floats, colours and keywords
// of ShaderGlobals: the track's lights reach the car shaders as two of them.

#include "engine/Engine.h"
#include "engine/Math.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace kiln {

class ShaderGlobalMatrices final : public EngineExtension {
public:
    explicit ShaderGlobalMatrices(Engine&) {}
    static ShaderGlobalMatrices& Of(Engine& engine) { return engine.GetExtension<ShaderGlobalMatrices>(); }

    void SetMatrix(const std::string& name, const Matrix4x4& value) { m_matrices[name] = value; }
    std::optional<Matrix4x4> GetMatrix(std::string_view name) const {
        const auto found = m_matrices.find(name);
        if (found == m_matrices.end()) return std::nullopt;
        return found->second;
    }

private:
    std::map<std::string, Matrix4x4, std::less<>> m_matrices;
};

}  // namespace kiln
