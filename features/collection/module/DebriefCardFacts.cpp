/*
 * Copies what the debrief shows out of a driver or component card into a plain value. A shared
 * template fills the fields both kinds have, then each public function adds the name, the badges
 * and what only its own kind knows.
 */
#include "features/collection/module/DebriefCardFacts.h"

#include "features/collection/cards/Card.h"
#include "features/season/SeasonScoreCalculator.h"

namespace pitlune::rows {
namespace {

// What both kinds of card hold.
template <typename CardKind>
DebriefCardFacts DebriefFactsOfCard(const CardKind& card) {
    DebriefCardFacts facts;
    facts.guid = card.GUID;
    facts.level = card.Level;
    facts.rarity = card.CardRarity;
    facts.isStarter = card.IsStarterCard();
    facts.icon = card.Icon;
    facts.season = card.Season;
    return facts;
}

}  // namespace

DebriefCardFacts DebriefFactsOfDriver(const DriverCard& driver) {
    DebriefCardFacts facts = DebriefFactsOfCard(driver);
    facts.isLegendary = driver.IsLegendary();
    facts.name = driver.ShortFirstLongLastName();
    // The last badge value is fixed at 0 here; a component passes DrsBuffed() in that place.
    facts.badges = {SeasonScoreCalculator::TruncatedYearFromSeason(driver.Season), driver.IsBuffed(), driver.BuffPercentage(), 0};
    return facts;
}

DebriefCardFacts DebriefFactsOfComponent(const ComponentCard& part) {
    DebriefCardFacts facts = DebriefFactsOfCard(part);
    facts.name = part.Name;
    facts.series = part.Series;
    // Converted by number, so the values of the two enums must stay aligned.
    facts.componentType = static_cast<Palette::CarpartType>(static_cast<int32_t>(part.ComponentType()));
    facts.badges = {SeasonScoreCalculator::TruncatedYearFromSeason(part.Season), part.IsBuffed(), part.BuffPercentage(), part.DrsBuffed()};
    return facts;
}

}  // namespace pitlune::rows
