#include "engine/ui/Sprite.h"

namespace kiln {

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture2D> texture, Rect rect, Vector2 pivot, float pixelsPerUnit,
                                       Vector4 border, std::string name) {
    auto sprite = std::make_shared<Sprite>();
    if (name.empty() && texture) name = texture->GetName();
    sprite->m_name = std::move(name);
    sprite->m_texture = std::move(texture);
    sprite->m_rect = rect;
    sprite->m_pivot = pivot;
    sprite->m_pixelsPerUnit = pixelsPerUnit > 0.0f ? pixelsPerUnit : 100.0f;
    sprite->m_border = border;
    return sprite;
}

void SpriteAtlas::Add(std::shared_ptr<Sprite> sprite) {
    if (!sprite) return;
    std::string name = sprite->GetName();
    m_sprites[std::move(name)] = std::move(sprite);
}

std::shared_ptr<Sprite> SpriteAtlas::GetSprite(std::string_view name) const {
    auto it = m_sprites.find(name);
    return it != m_sprites.end() ? it->second : nullptr;
}

}  // namespace kiln
