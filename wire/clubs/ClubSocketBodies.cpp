/*
 * Compares and hashes club notifications by value. Both operations cover the same six fields, so
 * equal entries get equal hashes; a field added to one must be considered in the other.
 */
#include "wire/clubs/ClubSocketBodies.h"

namespace Quarn::Clubs::DTOs {

namespace {
// Folds 64-bit hashes into 32 bits the way the notification hashes combine them.
int32_t Fold(std::size_t hash) { return static_cast<int32_t>(static_cast<uint32_t>(hash ^ (hash >> 32))); }
// Unsigned arithmetic lets the product wrap instead of overflowing a signed int. Multiplication
// binds before the xor: Step(1, 2) is 397 ^ 2 = 399.
int32_t Step(int32_t hash, int32_t next) {
    return static_cast<int32_t>(static_cast<uint32_t>(hash) * 397u ^ static_cast<uint32_t>(next));
}
}  // namespace

int32_t NotificationMetaData::Hash() const { return Step(oldRole, newRole); }

bool ClubNotification::operator==(const ClubNotification& other) const {
    if (clubId != other.clubId || quarnId != other.quarnId || eventType != other.eventType ||
        eventTime != other.eventTime || region != other.region)
        return false;
    // Past this line both pointers are set, so they can be dereferenced.
    if (!metadataObjects || !other.metadataObjects) return !metadataObjects && !other.metadataObjects;
    return *metadataObjects == *other.metadataObjects;
}

int32_t ClubNotification::Hash() const {
    int32_t hash = Fold(clubId.Hash());
    hash = Step(hash, Fold(quarnId.Hash()));
    hash = Step(hash, static_cast<int32_t>(eventType));
    hash = Step(hash, Fold(std::hash<int64_t>{}(eventTime.Ticks())));
    // An absent region adds 0 but still takes its step.
    hash = Step(hash, region ? Fold(std::hash<std::string>{}(*region)) : 0);
    hash = Step(hash, metadataObjects ? metadataObjects->Hash() : 0);
    return hash;
}

bool NotificationsEqual(const std::shared_ptr<ClubNotification>& a, const std::shared_ptr<ClubNotification>& b) {
    if (!a || !b) return !a && !b;
    // The same object is equal without comparing its fields.
    return a == b || *a == *b;
}

}  // namespace Quarn::Clubs::DTOs
