#pragma once
// Materials and the global shader values of the headless engine. A material names its shader
// and holds named integer, float, colour and texture properties (the main texture among
// them); nothing is rendered, the values are what shaders would read. Global values are what
// every shader reads unless a material sets its own (badge colours, effect strengths); they
// live with the engine that set them, and a property a material sets wins over the global one.
//
//     auto material = std::make_shared<Material>("UI/Default");
//     material->SetColor("_Color", {1, 0, 0, 1});
//     ShaderGlobals::Of(engine).SetFloat("_PipScale", 0.5f);
//     material->ResolveFloat("_PipScale", ShaderGlobals::Of(engine));   // 0.5

#include "engine/Engine.h"
#include "engine/Math.h"
#include "engine/Resources.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace kiln {

class Texture2D;

// Name to a stable number, as shaders address properties (the same name gives the same id for
// the life of the process).
int32_t PropertyToID(std::string_view name);

class Material : public Asset {
public:
    explicit Material(std::string shaderName = "UI/Default") : m_shaderName(std::move(shaderName)) {}
    Material(const Material&) = default;
    Material& operator=(const Material&) = default;

    const std::string& GetShaderName() const { return m_shaderName; }
    void SetShaderName(std::string name) { m_shaderName = std::move(name); }

    void SetInt(const std::string& name, int32_t value) { m_ints[name] = value; }
    std::optional<int32_t> GetInt(std::string_view name) const;
    void SetFloat(const std::string& name, float value) { m_floats[name] = value; }
    // 0 when the material does not set it.
    float GetFloat(std::string_view name) const;
    void SetColor(const std::string& name, Color value) { m_colors[name] = value; }
    // Clear black (all zero) when the material does not set it.
    Color GetColor(std::string_view name) const;
    void SetTexture(const std::string& name, std::shared_ptr<Texture2D> texture);
    std::shared_ptr<Texture2D> GetTexture(std::string_view name) const;
    void SetVector(const std::string& name, Vector4 value) { m_vectors[name] = value; }
    // All zero when the material does not set it.
    Vector4 GetVector(std::string_view name) const;
    bool HasProperty(std::string_view name) const;
    // Every property of the other material (integers, floats, colours, vectors, textures, the
    // main texture) written over this one's; the shader and the keywords stay.
    void CopyPropertiesFrom(const Material& other);

    // The material's shader keywords (the variant it draws with); all off unless enabled.
    void EnableKeyword(std::string_view keyword) { m_keywords.emplace(keyword); }
    void DisableKeyword(std::string_view keyword);
    bool IsKeywordEnabled(std::string_view keyword) const { return m_keywords.contains(keyword); }

    // The value a shader would read: the material's own, else the global one, else the default.
    float ResolveFloat(std::string_view name, const class ShaderGlobals& globals) const;
    Color ResolveColor(std::string_view name, const class ShaderGlobals& globals) const;
    std::shared_ptr<Texture2D> ResolveTexture(std::string_view name, const class ShaderGlobals& globals) const;

    // "_MainTex".
    std::shared_ptr<Texture2D> mainTexture;

private:
    std::string m_shaderName;
    std::map<std::string, int32_t, std::less<>> m_ints;
    std::map<std::string, float, std::less<>> m_floats;
    std::map<std::string, Color, std::less<>> m_colors;
    std::map<std::string, std::shared_ptr<Texture2D>, std::less<>> m_textures;
    std::map<std::string, Vector4, std::less<>> m_vectors;
    std::set<std::string, std::less<>> m_keywords;
};

// The engine's global shader values.
class ShaderGlobals final : public EngineExtension {
public:
    explicit ShaderGlobals(Engine&) {}
    static ShaderGlobals& Of(Engine& engine) { return engine.GetExtension<ShaderGlobals>(); }

    void SetFloat(const std::string& name, float value);
    std::optional<float> GetFloat(std::string_view name) const;
    void SetColor(const std::string& name, Color value);
    std::optional<Color> GetColor(std::string_view name) const;
    void SetInt(const std::string& name, int32_t value);
    std::optional<int32_t> GetInt(std::string_view name) const;
    // Global textures, by property id (PropertyToID) or name; null clears one, and an unset
    // one reads null.
    void SetTexture(int32_t nameId, std::shared_ptr<Texture2D> texture);
    void SetTexture(std::string_view name, std::shared_ptr<Texture2D> texture) { SetTexture(PropertyToID(name), std::move(texture)); }
    std::shared_ptr<Texture2D> GetTexture(int32_t nameId) const;
    std::shared_ptr<Texture2D> GetTexture(std::string_view name) const { return GetTexture(PropertyToID(name)); }
    // Global shader keywords (the variants every shader compiles for); all off unless enabled.
    void EnableKeyword(std::string_view keyword);
    void DisableKeyword(std::string_view keyword);
    bool IsKeywordEnabled(std::string_view keyword) const { return m_keywords.contains(keyword); }
    // Counts the writes (callers that publish only on change are checked by it).
    uint64_t GetWriteCount() const { return m_writes; }

private:
    std::map<std::string, float, std::less<>> m_floats;
    std::map<std::string, Color, std::less<>> m_colors;
    std::map<std::string, int32_t, std::less<>> m_ints;
    std::map<int32_t, std::shared_ptr<Texture2D>> m_textures;
    std::set<std::string, std::less<>> m_keywords;
    uint64_t m_writes = 0;
};

}  // namespace kiln
