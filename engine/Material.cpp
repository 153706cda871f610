#include "engine/Material.h"

namespace kiln {

std::optional<int32_t> Material::GetInt(std::string_view name) const {
    const auto found = m_ints.find(name);
    if (found == m_ints.end()) return std::nullopt;
    return found->second;
}

bool Material::HasProperty(std::string_view name) const { return m_ints.contains(name) || m_floats.contains(name); }

float Material::GetFloat(std::string_view name) const {
    const auto found = m_floats.find(name);
    return found == m_floats.end() ? 0.0f : found->second;
}

}  // namespace kiln
