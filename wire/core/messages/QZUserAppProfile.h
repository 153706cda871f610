#pragma once
// The game's player profile, carried as `user` by most replies. Its keys are the eight
// UserAppProfile properties, then its own fields. Written in full when a record that
// holds it is written (the feature-race claim record).

#include "wire/core/messages/UserAppProfile.h"

namespace pitlune {

class QZUserAppProfile : public Quarn::DTOs::UserAppProfile {
public:
    int64_t softCurrency = 0;
    int64_t softCurrency2 = 0;  // the second soft currency (CC points)
    int64_t hardCurrency = 0;
    int32_t bestEverFlags = 0;
    base::WireArray<int32_t> seriesFlags;  // flags held per series, indexed by series
    int32_t racePoints = 0;
    int32_t skillPoints = 0;
    int32_t currentDivision = 0;
    int32_t highestDivision = 0;
    int32_t currentSeries = 0;
    int32_t season = 0;
    int32_t crateCount = 0;
    base::WireArray<base::WireText> crateIDs;
    base::WireArray<base::WireText> crateRecordIDs;

    bool operator==(const QZUserAppProfile&) const = default;

    BASE_WIRE(QZUserAppProfile, Quarn::DTOs::UserAppProfile, Written, (),
              (softCurrency, softCurrency2, hardCurrency, bestEverFlags, seriesFlags, racePoints, skillPoints,
               currentDivision, highestDivision, currentSeries, season, crateCount, crateIDs, crateRecordIDs))
};

}  // namespace pitlune

// The records of this file: their wire reader and writer are compiled once, in QZUserAppProfileWire.cpp,
// and the tests' helpers in QZUserAppProfileWireTesting.cpp (the rule: BASE_WIRE_EXTERN, base/JsonWire.h).
#define PITLUNE_WIRE_QZ_USER_APP_PROFILE \
    pitlune::QZUserAppProfile
BASE_WIRE_EXTERN(PITLUNE_WIRE_QZ_USER_APP_PROFILE)
