#pragma once
// The platform part of a player's profile. Written too: it is nested in the records the
// client writes itself.

#include "base/JsonWire.h"

#include <cstdint>

namespace Quarn::DTOs {

class UserAppProfile {
public:
    base::WireText quarnId;  // the account's backend identity
    base::WireText appId;
    int32_t flags = 0;
    base::WireText socialName;
    base::WireText region;
    // Dates as the server sends them, kept as text.
    base::WireText registrationDate;
    base::WireText lastLoginDate;
    base::WireText previousLoginDate;

    bool operator==(const UserAppProfile&) const = default;

    BASE_WIRE(UserAppProfile, void, Written,
              (quarnId, appId, flags, socialName, region, registrationDate, lastLoginDate, previousLoginDate), ())
};

}  // namespace Quarn::DTOs

// The records of this file: their wire reader and writer are compiled once, in UserAppProfileWire.cpp,
// and the tests' helpers in UserAppProfileWireTesting.cpp (the rule: BASE_WIRE_EXTERN, base/JsonWire.h).
#define PITLUNE_WIRE_USER_APP_PROFILE \
    Quarn::DTOs::UserAppProfile
BASE_WIRE_EXTERN(PITLUNE_WIRE_USER_APP_PROFILE)
