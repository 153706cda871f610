#pragma once
// Sprites, textures and atlases as named handles. A sprite names a rectangle of a texture
// (pixels), with its nine-slice border (left, bottom, right, top in pixels), pivot and pixels
// per unit. The headless renderer draws images as tinted rectangles, so a texture need hold
// no pixels; its size is what layouts read.

#include "engine/Engine.h"
#include "engine/Math.h"
#include "engine/Texture2D.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kiln {

class Sprite {
public:
    // A rectangle of the texture; a null texture makes a sprite of the rectangle's size alone.
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture2D> texture, Rect rect, Vector2 pivot = {0.5f, 0.5f},
                                          float pixelsPerUnit = 100.0f, Vector4 border = {}, std::string name = {});

    const std::string& GetName() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }
    const std::shared_ptr<Texture2D>& GetTexture() const { return m_texture; }
    Rect GetRect() const { return m_rect; }
    Vector2 GetPivot() const { return m_pivot; }
    float GetPixelsPerUnit() const { return m_pixelsPerUnit; }
    // Left, bottom, right, top in pixels.
    Vector4 GetBorder() const { return m_border; }

private:
    std::string m_name;
    std::shared_ptr<Texture2D> m_texture;
    Rect m_rect;
    Vector2 m_pivot{0.5f, 0.5f};
    float m_pixelsPerUnit = 100.0f;
    Vector4 m_border;
};

// Sprites by name, kept in the order they were added: a rich-text label's <sprite=N> draws the
// atlas's sprite N in that order. An atlas is an asset: code registers it under a path with the
// resources, or with the engine's SpriteAtlasManager, which finds atlases by their name.
class SpriteAtlas : public Asset {
public:
    explicit SpriteAtlas(std::string name = {}) { SetName(std::move(name)); }
    // A sprite of a name already held takes that one's place in the order.
    void Add(std::shared_ptr<Sprite> sprite);
    // Null when the atlas has no sprite of that name.
    std::shared_ptr<Sprite> GetSprite(std::string_view name) const;
    std::size_t GetSpriteCount() const { return m_sprites.size(); }
    // Every sprite, in the order added.
    std::vector<std::shared_ptr<Sprite>> GetSprites() const { return m_order; }
    // The sprite at that place in the order; null past the end.
    std::shared_ptr<Sprite> GetSpriteAt(std::size_t index) const { return index < m_order.size() ? m_order[index] : nullptr; }

private:
    std::map<std::string, std::shared_ptr<Sprite>, std::less<>> m_sprites;
    std::vector<std::shared_ptr<Sprite>> m_order;
};

// The atlases of one engine by name. An atlas asked for and not registered is first asked of
// the request handler (content code loads it and registers it); null when it still is not there.
class SpriteAtlasManager final : public EngineExtension {
public:
    using RequestHandler = std::function<void(const std::string& name, SpriteAtlasManager& manager)>;

    explicit SpriteAtlasManager(Engine&) {}
    static SpriteAtlasManager& Of(Engine& engine) { return engine.GetExtension<SpriteAtlasManager>(); }

    // Replaces an atlas of the same name.
    void Register(std::shared_ptr<SpriteAtlas> atlas);
    void Unregister(std::string_view name);
    std::shared_ptr<SpriteAtlas> GetAtlas(std::string_view name);
    // The sprite of the named atlas; null when either is missing.
    std::shared_ptr<Sprite> GetSprite(std::string_view atlasName, std::string_view spriteName);
    void SetRequestHandler(RequestHandler handler) { m_requestHandler = std::move(handler); }

private:
    std::map<std::string, std::shared_ptr<SpriteAtlas>, std::less<>> m_atlases;
    RequestHandler m_requestHandler;
};

}  // namespace kiln
