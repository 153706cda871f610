/*
 * Builds sprites and looks them up through atlases held by name. An atlas keeps a map for lookup
 * and a list for order, and Add must update both together. The manager asks its request handler on
 * a miss, then looks once more.
 */
#include "engine/ui/Sprite.h"

#include <algorithm>

namespace kiln {

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture2D> texture, Rect rect, Vector2 pivot, float pixelsPerUnit,
                                       Vector4 border, std::string name) {
    auto sprite = std::make_shared<Sprite>();
    // Must read the texture's name before the pointer is moved away below.
    if (name.empty() && texture) name = texture->GetName();
    sprite->m_name = std::move(name);
    sprite->m_texture = std::move(texture);
    sprite->m_rect = rect;
    sprite->m_pivot = pivot;
    // Zero or negative values fall back to 100.
    sprite->m_pixelsPerUnit = pixelsPerUnit > 0.0f ? pixelsPerUnit : 100.0f;
    sprite->m_border = border;
    return sprite;
}

void SpriteAtlas::Add(std::shared_ptr<Sprite> sprite) {
    if (!sprite) return;
    // Filed under the name it has now; a later SetName does not move it.
    auto [it, added] = m_sprites.try_emplace(sprite->GetName(), sprite);
    if (added) {
        m_order.push_back(std::move(sprite));
        return;
    }
    std::replace(m_order.begin(), m_order.end(), it->second, sprite);
    it->second = std::move(sprite);
}

std::shared_ptr<Sprite> SpriteAtlas::GetSprite(std::string_view name) const {
    auto it = m_sprites.find(name);
    return it != m_sprites.end() ? it->second : nullptr;
}

void SpriteAtlasManager::Register(std::shared_ptr<SpriteAtlas> atlas) {
    if (!atlas) return;
    // Copied first, since the atlas itself is moved into the map.
    std::string name = atlas->GetName();
    m_atlases[std::move(name)] = std::move(atlas);
}

void SpriteAtlasManager::Unregister(std::string_view name) {
    if (auto it = m_atlases.find(name); it != m_atlases.end()) m_atlases.erase(it);
}

std::shared_ptr<SpriteAtlas> SpriteAtlasManager::GetAtlas(std::string_view name) {
    if (auto it = m_atlases.find(name); it != m_atlases.end()) return it->second;
    if (!m_requestHandler) return nullptr;
    const RequestHandler handler = m_requestHandler;  // may replace itself while it runs
    handler(std::string(name), *this);
    // The handler may have changed the map, so the earlier iterator is not reused.
    auto it = m_atlases.find(name);
    return it != m_atlases.end() ? it->second : nullptr;
}

std::shared_ptr<Sprite> SpriteAtlasManager::GetSprite(std::string_view atlasName, std::string_view spriteName) {
    const std::shared_ptr<SpriteAtlas> atlas = GetAtlas(atlasName);
    return atlas ? atlas->GetSprite(spriteName) : nullptr;
}

}  // namespace kiln
