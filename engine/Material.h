#pragma once
// A material of the headless engine: named integer and float properties and a main texture.
// Nothing is rendered; the values are what shaders would read.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace kiln {

class Texture2D;

class Material {
public:
    void SetInt(const std::string& name, int32_t value) { m_ints[name] = value; }
    std::optional<int32_t> GetInt(std::string_view name) const;
    bool HasProperty(std::string_view name) const;
    void SetFloat(const std::string& name, float value) { m_floats[name] = value; }
    float GetFloat(std::string_view name) const;

    std::shared_ptr<Texture2D> mainTexture;

private:
    std::map<std::string, int32_t, std::less<>> m_ints;
    std::map<std::string, float, std::less<>> m_floats;
};

}  // namespace kiln
