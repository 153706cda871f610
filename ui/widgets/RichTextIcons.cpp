/*
 * Builds the atlas of rich-text icons by adding one sprite per index in ascending order, so an
 * icon's place is its number.
 */
#include "ui/widgets/RichTextIcons.h"

#include <string>

namespace pitlune {

namespace {

std::string IconName(int32_t index) {
    switch (static_cast<RichTextIcon>(index)) {
        case RichTextIcon::SoftCurrency: return "SoftCurrency";
        case RichTextIcon::HardCurrency: return "HardCurrency";
        case RichTextIcon::SeasonPoints: return "SeasonPoints";
        case RichTextIcon::Reputation: return "Reputation";
        case RichTextIcon::CCPoints: return "CCPoints";
        case RichTextIcon::LegacyPoints: return "LegacyPoints";
    }
    // Numbers without an enumerator land here and are padded to two digits: 2 gives "Icon02", 10
    // gives "Icon10".
    return (index < 10 ? "Icon0" : "Icon") + std::to_string(index);
}

}  // namespace

std::shared_ptr<kiln::SpriteAtlas> MakeRichTextIconAtlas() {
    auto atlas = std::make_shared<kiln::SpriteAtlas>("RichTextIcons");
    for (int32_t index = 0; index < kRichTextIconCount; ++index) {
        atlas->Add(kiln::Sprite::Create(nullptr, {0.0f, 0.0f, 64.0f, 64.0f}, {0.5f, 0.5f}, 100.0f, {}, IconName(index)));
    }
    return atlas;
}

}  // namespace pitlune
