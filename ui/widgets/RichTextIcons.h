#pragma once
// The sprite set the game's rich-text labels draw their <sprite=N> tags from: the currency and
// point icons, at the places the labels' texts count them (coins 0, cash 1, season points 3,
// reputation 7, championship points 11, legacy points 13; the places between hold icons no
// text names yet). The client's scene makes it the engine's default rich-text atlas, so a
// label needs no atlas of its own. The pictures are the content's; here each is a square.

#include "engine/ui/Sprite.h"

#include <cstdint>
#include <memory>

namespace pitlune {

enum class RichTextIcon : int32_t {
    SoftCurrency = 0,
    HardCurrency = 1,
    SeasonPoints = 3,
    Reputation = 7,
    CCPoints = 11,
    LegacyPoints = 13,
};

inline constexpr int32_t kRichTextIconCount = 14;

// A new atlas of the icons in their order, named "RichTextIcons".
std::shared_ptr<kiln::SpriteAtlas> MakeRichTextIconAtlas();

}  // namespace pitlune
