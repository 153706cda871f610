#pragma once
// The loot card's state flags and its taps. With press-to-focus the first tap focuses the card
// (at most one card is focused: focusing one unfocuses the last) and a second tap on the focused
// card opens the card stats popup; otherwise a tap opens it at once.

#include "features/collection/ui/ViewAnimator.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace pitlune {

class UILootCard;

// The focus every loot card of the game shares (the last focused card).
class LootCardFocus {
public:
    UILootCard* FocusedCard = nullptr;
};

class UILootCard {
public:
    struct Services {
        std::shared_ptr<LootCardFocus> focus;
        std::function<void()> openPopup;  // CardStatsPopup for the shown card, mode None
        std::function<void()> markViewed;
    };
    explicit UILootCard(Services services) : m_services(std::move(services)) {}
    ~UILootCard();
    UILootCard(const UILootCard&) = delete;
    UILootCard& operator=(const UILootCard&) = delete;

    ViewAnimator m_animator;
    // RaceWeekendLimitationType flags (race weekends); MinGPTier is the tier restriction.
    static constexpr uint32_t k_minGpTier = 4;

    void SetProgress(int32_t level, int64_t owned, int64_t needed, bool affordable);
    void SetAssetRestricted(uint32_t restriction);
    void SetPressToFocus(bool on) { m_isPressToFocus = on; }
    void TapInventoryItem();
    void Unfocus();
    // Every frame: the focus of this frame is cleared two frames after it was set.
    void Update();

    bool IsFocused() const { return m_isFocused; }
    bool IsFocusedThisFrame() const { return m_framesSinceFocus >= 0; }

private:
    Services m_services;
    bool m_isPressToFocus = false, m_isFocused = false;
    int m_framesSinceFocus = -1;
};

}  // namespace pitlune
