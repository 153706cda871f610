/*
 * Stores and looks up the named values that shaders would read, first in a material and then in
 * the engine-wide set. Lookups by name share one helper that yields an empty optional for an unset
 * name, which the getters turn into a default or hand on. The Resolve methods chain the two
 * stores, so what counts as unset in the material decides whether the global value shows.
 */
#include "engine/Material.h"

#include <mutex>
#include <unordered_map>

namespace kiln {

namespace {
// The maps compare transparently, so a string_view is looked up without building a std::string.
// The value is copied out and outlives later changes to the map.
template <typename Map>
auto Find(const Map& map, std::string_view name) -> std::optional<typename Map::mapped_type> {
    const auto found = map.find(name);
    if (found == map.end()) return std::nullopt;
    return found->second;
}
}  // namespace

int32_t PropertyToID(std::string_view name) {
    static std::mutex mutex;
    static std::unordered_map<std::string, int32_t> ids;
    const std::lock_guard lock(mutex);
    // The size is read before the insert, so the first name gets 1 and the second 2. For a known
    // name try_emplace changes nothing and the stored id comes back.
    const auto [it, added] = ids.try_emplace(std::string(name), static_cast<int32_t>(ids.size()) + 1);
    return it->second;
}

std::optional<int32_t> Material::GetInt(std::string_view name) const { return Find(m_ints, name); }

float Material::GetFloat(std::string_view name) const { return Find(m_floats, name).value_or(0.0f); }

Color Material::GetColor(std::string_view name) const { return Find(m_colors, name).value_or(Color::Clear()); }

void Material::SetTexture(const std::string& name, std::shared_ptr<Texture2D> texture) {
    if (name == "_MainTex") {
        mainTexture = std::move(texture);
        return;
    }
    m_textures[name] = std::move(texture);
}

std::shared_ptr<Texture2D> Material::GetTexture(std::string_view name) const {
    if (name == "_MainTex") return mainTexture;
    return Find(m_textures, name).value_or(nullptr);
}

Vector4 Material::GetVector(std::string_view name) const { return Find(m_vectors, name).value_or(Vector4{}); }

// A name set to a null texture still counts, as its entry stays in the map; mainTexture counts
// only when it is not null.
bool Material::HasProperty(std::string_view name) const {
    return m_ints.contains(name) || m_floats.contains(name) || m_colors.contains(name) || m_vectors.contains(name) ||
           m_textures.contains(name) || (name == "_MainTex" && mainTexture);
}

// This is a merge: names that only this material has keep their values, and a null main texture in
// the other leaves this one's in place.
void Material::CopyPropertiesFrom(const Material& other) {
    if (&other == this) return;
    for (const auto& [name, value] : other.m_ints) m_ints[name] = value;
    for (const auto& [name, value] : other.m_floats) m_floats[name] = value;
    for (const auto& [name, value] : other.m_colors) m_colors[name] = value;
    for (const auto& [name, value] : other.m_vectors) m_vectors[name] = value;
    for (const auto& [name, value] : other.m_textures) m_textures[name] = value;
    if (other.mainTexture) mainTexture = other.mainTexture;
}

void Material::DisableKeyword(std::string_view keyword) {
    if (auto found = m_keywords.find(keyword); found != m_keywords.end()) m_keywords.erase(found);
}

// Being set decides, not the value: a material float of 0 hides a global 0.5.
float Material::ResolveFloat(std::string_view name, const ShaderGlobals& globals) const {
    if (const auto own = Find(m_floats, name)) return *own;
    return globals.GetFloat(name).value_or(0.0f);
}

Color Material::ResolveColor(std::string_view name, const ShaderGlobals& globals) const {
    if (const auto own = Find(m_colors, name)) return *own;
    return globals.GetColor(name).value_or(Color::Clear());
}

std::shared_ptr<Texture2D> Material::ResolveTexture(std::string_view name, const ShaderGlobals& globals) const {
    // A null own texture, unset or stored as null, falls through to the global one. That lookup
    // goes through PropertyToID, so even a read gives a new name an id.
    if (auto own = GetTexture(name)) return own;
    return globals.GetTexture(name);
}

void ShaderGlobals::SetFloat(const std::string& name, float value) {
    // Counts calls, not changes: writing the same value again still raises it.
    ++m_writes;
    m_floats[name] = value;
}
std::optional<float> ShaderGlobals::GetFloat(std::string_view name) const { return Find(m_floats, name); }

void ShaderGlobals::SetColor(const std::string& name, Color value) {
    ++m_writes;
    m_colors[name] = value;
}
std::optional<Color> ShaderGlobals::GetColor(std::string_view name) const { return Find(m_colors, name); }

void ShaderGlobals::SetInt(const std::string& name, int32_t value) {
    ++m_writes;
    m_ints[name] = value;
}
std::optional<int32_t> ShaderGlobals::GetInt(std::string_view name) const { return Find(m_ints, name); }

void ShaderGlobals::SetTexture(int32_t nameId, std::shared_ptr<Texture2D> texture) {
    ++m_writes;
    if (texture) {
        m_textures[nameId] = std::move(texture);
    } else {
        m_textures.erase(nameId);
    }
}
std::shared_ptr<Texture2D> ShaderGlobals::GetTexture(int32_t nameId) const {
    const auto found = m_textures.find(nameId);
    return found == m_textures.end() ? nullptr : found->second;
}

void ShaderGlobals::EnableKeyword(std::string_view keyword) {
    ++m_writes;
    m_keywords.emplace(keyword);
}
void ShaderGlobals::DisableKeyword(std::string_view keyword) {
    ++m_writes;
    if (const auto found = m_keywords.find(keyword); found != m_keywords.end()) m_keywords.erase(found);
}

}  // namespace kiln
