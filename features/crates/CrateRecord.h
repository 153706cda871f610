#pragma once
// One crate the player owns, in one of the four slots. Records are replaced, never edited:
// whoever keeps one fetches it again on CrateSlotsChanged. The unlock state, the rush cost and
// the time texts read the crate manager through CrateRecordContext (the definition, the server
// clock, the unlock queue, the crate time reduction).

#include "base/DateTime.h"
#include "features/crates/Crate.h"
#include "wire/core/messages/CrateRecords.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace pitlune {

class CrateRecord;

enum class CrateUnlockState : int32_t { UnlockNotStarted = 0, IsUnlocking = 1, Unlocked = 2 };

class CrateRecordContext {
public:
    virtual ~CrateRecordContext() = default;
    // The definition of a crate id (dynamic ids resolved); none when unknown.
    virtual const Crate* FindCrate(const std::string& crateId) const = 0;
    // Bumped whenever the definitions are replaced, so a record may keep the one it found.
    virtual uint64_t ContentGeneration() const = 0;
    virtual base::DateTime ServerTime() const = 0;
    virtual bool IsCrateRecordInUnlockQueue(const CrateRecord* record) const = 0;
    // Game.HasActiveCrateTimeReduction, and the power-up service's buffed percentage of it.
    virtual bool HasActiveCrateTimeReduction() const = 0;
    virtual float CrateTimeReductionPercent() const = 0;
};

class CrateRecord {
public:
    static constexpr std::string_view k_dayKey = "GENERAL_TIME_DAY";
    static constexpr std::string_view k_hourKey = "GENERAL_TIME_HOUR";
    static constexpr std::string_view k_minuteKey = "GENERAL_TIME_MINUTE";
    static constexpr std::string_view k_secondKey = "GENERAL_TIME_SECOND";

    CrateRecord() = default;
    CrateRecord(const CrateRecordDTO& dto, const CrateRecordContext* context);
    CrateRecord(std::string guid, std::string crateId, CrateType type, std::optional<base::DateTime> expiryDate,
                int32_t slotIndex, int32_t timeReductionApplied, const CrateRecordContext* context);

    void SetData(const CrateRecordDTO& dto);

    const std::string& GUID() const { return m_guid; }
    const std::string& CrateID() const { return m_crateId; }
    CrateType Type() const { return m_type; }
    // None while the unlock has not started (the unset marker).
    const std::optional<base::DateTime>& ExpiryDate() const { return m_expiryDate; }
    void SetExpiryDate(std::optional<base::DateTime> expiry) { m_expiryDate = expiry; }
    int32_t SlotIndex() const { return m_slotIndex; }
    int32_t TimeReductionApplied() const { return m_timeReductionApplied; }
    bool IsFTUECrate() const { return m_type == CrateType::FTUE; }

    const Crate* GetCrate() const;
    std::string LocalisedName() const { return CrateExtensions::GetLocalisedName(GetCrate(), CrateType::Standard); }
    // Expiry minus server time (negative once passed; zero before the unlock started).
    base::TimeSpan UnlockDuration() const;
    CrateUnlockState GetCrateUnlockState() const;
    // Premium currency to open now; none (no rush offered, logged) when the crate is unknown.
    std::optional<int64_t> RushCost() const;
    base::TimeSpan GetTimeRequiredToOpen() const;
    // Empty (logged) when the crate is unknown.
    std::string GetBaseUnlockTimeAsString() const;
    std::string GetReducedUnlockTimeAsString() const;

    // "{0}{1} {2}{3}" and its shorter forms, as the slots show a duration.
    static std::string FormatDuration(base::TimeSpan span);

private:
    const Crate* CrateOrLog(std::string_view what) const;

    std::string m_guid;
    std::string m_crateId;
    CrateType m_type = CrateType::None;
    std::optional<base::DateTime> m_expiryDate;
    int32_t m_slotIndex = 0;
    int32_t m_timeReductionApplied = 0;
    const CrateRecordContext* m_context = nullptr;
    mutable const Crate* m_crate = nullptr;
    mutable uint64_t m_crateGeneration = 0;  // 0: not looked up yet
};

}  // namespace pitlune
