#pragma once
// Liveries the player owns or may buy, the current livery with its colours, and the active
// power-up effects.

#include "base/DateTime.h"
#include "base/JsonWire.h"

#include <memory>

namespace pitlune {

class LiveryDTO {
public:
    base::WireText id;
    int32_t cost = 0;
    int32_t purchaseType = 0;  // interpreted by the livery feature
    int32_t liveryType = 0;

    BASE_WIRE(LiveryDTO, void, Written, (id, cost, purchaseType, liveryType), ())
};

class LiverySettingsDTO {
public:
    base::WireText liveryId;
    base::WireText liveryColourId;
    base::WireText liveryColourId2;
    base::WireText liveryColourId3;

    BASE_WIRE(LiverySettingsDTO, void, ReceiveOnly, (liveryId, liveryColourId, liveryColourId2, liveryColourId3), ())
};

class LiveryInfoDTO {
public:
    base::WireRecordArray<LiveryDTO> ownedLiveries;
    std::shared_ptr<LiverySettingsDTO> currentLivery;

    BASE_WIRE(LiveryInfoDTO, void, ReceiveOnly, (ownedLiveries, currentLivery), ())
};

class UnlockedLiveryDTO {
public:
    base::WireText quarnId;  // the player
    base::WireText id;       // the livery

    BASE_WIRE(UnlockedLiveryDTO, void, ReceiveOnly, (quarnId, id), ())
};

// An active power-up; built only through its constructor.
class PowerUpEffectDTO {
public:
    PowerUpEffectDTO() = default;  // for the reader, which then calls the constructor below
    PowerUpEffectDTO(int32_t type, base::DateTime expiresAt) : type(type), expiresAt(expiresAt) {}

    int32_t type = 0;  // a PowerUpType value
    base::DateTime expiresAt;

    friend PowerUpEffectDTO WireConstruct(base::RecordTag<PowerUpEffectDTO>, const PowerUpEffectDTO& read) {
        return PowerUpEffectDTO(read.type, read.expiresAt);
    }

    BASE_WIRE(PowerUpEffectDTO, void, ReceiveOnly, (type, expiresAt), ())
};

}  // namespace pitlune

// The records of this file: their wire reader and writer are compiled once, in LiveryRecordsWire.cpp,
// and the tests' helpers in LiveryRecordsWireTesting.cpp (the rule: BASE_WIRE_EXTERN, base/JsonWire.h).
#define PITLUNE_WIRE_LIVERY_RECORDS \
    pitlune::LiveryDTO, \
    pitlune::LiverySettingsDTO, \
    pitlune::LiveryInfoDTO, \
    pitlune::UnlockedLiveryDTO, \
    pitlune::PowerUpEffectDTO
BASE_WIRE_EXTERN(PITLUNE_WIRE_LIVERY_RECORDS)
