/*
 * Turns a card's facts into the state the view shows. The two setters mark the kind of card, fill
 * the common parts through ShowShared, then add motif, picture and badges. OpenPopup later works
 * from the copy kept there, so it does nothing until a setter has run. Without a palette,
 * background and picture become null.
 */
#include "race/ui/DebriefCard.h"

#include <utility>

namespace pitlune {

void DebriefCard::ShowShared(const DebriefCardFacts& card) {
    m_card = card;
    m_background = m_services.palette ? m_services.palette->CardRarityImage(card.rarity, card.isStarter) : SpritePtr{};
    m_name = card.name;
    m_level = std::to_string(card.level);
}

void DebriefCard::SetDriver(const DebriefCardFacts& card) {
    m_shows = Shows::Driver;
    ShowShared(card);
    // A legendary driver's picture carries its own motif.
    m_motifEnabled = !card.isLegendary;
    // For a legendary driver, or without a palette, the tint keeps its earlier value, so readers
    // must check m_motifEnabled first.
    if (m_motifEnabled && m_services.palette) m_motifTint = m_services.palette->CardRarityMotif(card.rarity);
    m_icon = m_services.palette ? m_services.palette->DriverImage(card.isLegendary, card.season, card.icon) : SpritePtr{};
    m_badges.ShowDriver(card.badges);
}

void DebriefCard::SetComponent(const DebriefCardFacts& card) {
    m_shows = Shows::Component;
    ShowShared(card);
    m_motifEnabled = true;
    if (m_services.palette) m_motifTint = m_services.palette->CardRarityMotif(card.rarity);
    m_icon = m_services.palette ? m_services.palette->ComponentImage(card.icon, card.componentType, card.season, card.series) : SpritePtr{};
    m_badges.ShowComponent(card.badges);
}

std::optional<CarStats> DebriefLoadoutStats(const DebriefSideStats& loadoutStats, const DebriefSideStats& challengeStats, bool rival,
                                            bool wasGpRace) {
    if (wasGpRace && challengeStats) {
        // A challenge without stats for this side is no failure: control falls through to the
        // plain loadout stats.
        if (auto buffed = challengeStats(rival)) return buffed;
    }
    return loadoutStats ? loadoutStats(rival) : std::nullopt;
}

void DebriefCard::OpenPopup() const {
    if (m_shows == Shows::Nothing) return;
    if (m_services.playButtonSound) m_services.playButtonSound();
    if (m_services.openCardPopup) m_services.openCardPopup({m_card.guid, m_card.level, m_owner});
}

}  // namespace pitlune
