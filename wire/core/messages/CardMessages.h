#pragma once
// Card definitions of the content reply, the player's owned-card records and the card
// replies. The definitions and the owned-card record are written too (the content cache
// and the feature-race claim record hold them); the deck, the trade option and the debug
// card reply are receive-only.

#include "wire/core/messages/QuarnResponse.h"
#include "wire/core/messages/ReplyTypes.h"

#include <cstdint>

namespace pitlune {

// The part every card definition shares; derived definitions list their own keys first.
class CardDTO {
public:
    base::WireText id;  // the card's GUID in text form
    base::WireText name;
    int32_t rarity = 0;    // a Rarity number
    int32_t series = 0;
    int32_t cardType = 0;  // a Card.Type number: 0 car part, 1 driver, 2 boost, -1 none
    int32_t season = 0;
    base::WireText icon;
    int32_t ccPrice = 0;
    int32_t numDuplicatesAfterUnlock = 0;

    bool operator==(const CardDTO&) const = default;

    BASE_WIRE(CardDTO, void, Written, (),
              (id, name, rarity, series, cardType, season, icon, ccPrice, numDuplicatesAfterUnlock))
};

// A component's values at one level (also the component stats of an AI loadout).
class CarComponentStatsDTO {
public:
    int32_t speed = 0;
    int32_t cornering = 0;
    int32_t powerUnit = 0;
    int32_t qualifying = 0;
    int32_t drs = 0;
    float pitStopTime = 0.0f;
    int32_t cardsToUpgrade = 0;  // 0 marks the maximum level
    int32_t softCurrencyToUpgrade = 0;

    bool operator==(const CarComponentStatsDTO&) const = default;

    BASE_WIRE(CarComponentStatsDTO, void, Written, (),
              (speed, cornering, powerUnit, qualifying, drs, pitStopTime, cardsToUpgrade, softCurrencyToUpgrade))
};

class CarComponentDTO : public CardDTO {
public:
    int32_t carPartType = 0;  // 0 gearbox, 1 brakes, 2 engine, 3 suspension, 4 front wing, 5 rear wing
    base::WireRecordArray<CarComponentStatsDTO> carPartStatsPerLevel;  // element i: level i+1

    BASE_WIRE(CarComponentDTO, CardDTO, Written, (), (carPartType, carPartStatsPerLevel))
};

// A tier indexes the modifier tables of BoostStatsDTO: 0 no effect, n the element n-1.
class BoostCardDTO {
public:
    base::WireText id;
    base::WireText name;
    base::WireText icon;
    int32_t overtakeTier = 0;
    int32_t blockTier = 0;
    int32_t speedTier = 0;
    int32_t cornersTier = 0;
    int32_t tyreUseTier = 0;
    int32_t reliabilityTier = 0;
    int32_t pitStopTimeTier = 0;
    int32_t powerUnitTier = 0;
    int32_t raceStartTier = 0;
    int32_t DrsTier = 0;  // the key begins with a capital D

    bool operator==(const BoostCardDTO&) const = default;

    BASE_WIRE(BoostCardDTO, void, Written, (),
              (id, name, icon, overtakeTier, blockTier, speedTier, cornersTier, tyreUseTier, reliabilityTier,
               pitStopTimeTier, powerUnitTier, raceStartTier, DrsTier))
};

class BoostStatsDTO {
public:
    base::WireArray<int32_t> overtakeModifiers;
    base::WireArray<int32_t> blockModifiers;
    base::WireArray<int32_t> tyreUseModifiers;
    base::WireArray<int32_t> raceStartModifiers;
    base::WireArray<int32_t> speedModifiers;
    base::WireArray<int32_t> cornersModifiers;
    base::WireArray<int32_t> powerUnitModifiers;
    base::WireArray<int32_t> pitStopTimeModifiers;
    base::WireArray<int32_t> reliabilityModifiers;
    base::WireArray<int32_t> drsModifiers;

    bool operator==(const BoostStatsDTO&) const = default;

    BASE_WIRE(BoostStatsDTO, void, Written, (),
              (overtakeModifiers, blockModifiers, tyreUseModifiers, raceStartModifiers, speedModifiers,
               cornersModifiers, powerUnitModifiers, pitStopTimeModifiers, reliabilityModifiers, drsModifiers))
};

// One card the player owns. `level` counts from 0 on the wire (the client's level is one more).
class CardRecordDTO {
public:
    int32_t level = 0;
    int32_t amount = 0;
    base::WireText cardId;

    bool operator==(const CardRecordDTO&) const = default;

    BASE_WIRE(CardRecordDTO, void, Written, (), (level, amount, cardId))
};

// The player's whole collection (the sync reply's `deck`).
class CardDeckDTO {
public:
    base::WireRecordArray<CardRecordDTO> carparts;
    base::WireRecordArray<CardRecordDTO> drivers;
    base::WireRecordArray<CardRecordDTO> boosts;

    BASE_WIRE(CardDeckDTO, void, ReceiveOnly, (), (carparts, drivers, boosts))
};

// The reply of the debug card calls.
class CardChangeResponse : public Quarn::ServerResponses::QuarnResponse {
public:
    std::shared_ptr<CardRecordDTO> card;

    BASE_WIRE(CardChangeResponse, Quarn::ServerResponses::QuarnResponse, ReceiveOnly, (), (card))
};
PITLUNE_REPLY_TYPE(CardChangeResponse);

// One card offered in exchange for a maxed card.
class CardTradeOptionDTO {
public:
    base::WireText id;
    int64_t amount = 0;

    BASE_WIRE(CardTradeOptionDTO, void, ReceiveOnly, (), (id, amount))
};

}  // namespace pitlune

// The records of this file: their wire reader and writer are compiled once, in CardMessagesWire.cpp,
// and the tests' helpers in CardMessagesWireTesting.cpp (the rule: BASE_WIRE_EXTERN, base/JsonWire.h).
#define PITLUNE_WIRE_CARD_MESSAGES \
    pitlune::CardDTO, \
    pitlune::CarComponentStatsDTO, \
    pitlune::CarComponentDTO, \
    pitlune::BoostCardDTO, \
    pitlune::BoostStatsDTO, \
    pitlune::CardRecordDTO, \
    pitlune::CardDeckDTO, \
    pitlune::CardChangeResponse, \
    pitlune::CardTradeOptionDTO
BASE_WIRE_EXTERN(PITLUNE_WIRE_CARD_MESSAGES)
