#pragma once
// What the debrief's card view (race/ui/DebriefCard.h) shows of a collection card: the facts of a
// driver card and of a component card, shared by the race's debrief and the feature race winnings'
// driver slots.

#include "race/ui/DebriefCard.h"

namespace pitlune {
class ComponentCard;
class DriverCard;
}  // namespace pitlune

namespace pitlune::rows {

DebriefCardFacts DebriefFactsOfDriver(const DriverCard& driver);
DebriefCardFacts DebriefFactsOfComponent(const ComponentCard& part);

}  // namespace pitlune::rows
