/*
 * Derives the unlock state, rush price and display times of one crate record from its expiry date
 * and the crate it refers to. State and time left are not stored but computed on each call against
 * the context's server time, so they change without any update to the record. The crate itself is
 * looked up through the context and cached until the content generation changes.
 */
#include "features/crates/CrateRecord.h"

#include "features/crates/CrateTexts.h"
#include "foundation/logging/QZLogUtil.h"

#include <algorithm>
#include <cmath>

namespace pitlune {

namespace {

constexpr std::string_view kCrateRecordSection = "CrateRecord";

}  // namespace

CrateRecord::CrateRecord(const CrateRecordDTO& dto, const CrateRecordContext* context) : m_context(context) { SetData(dto); }

CrateRecord::CrateRecord(std::string guid, std::string crateId, CrateType type, std::optional<base::DateTime> expiryDate,
                         int32_t slotIndex, int32_t timeReductionApplied, const CrateRecordContext* context)
    : m_guid(std::move(guid)),
      m_crateId(std::move(crateId)),
      m_type(type),
      m_expiryDate(expiryDate),
      m_slotIndex(slotIndex),
      m_timeReductionApplied(timeReductionApplied),
      m_context(context) {}

void CrateRecord::SetData(const CrateRecordDTO& dto) {
    m_guid = dto.id.value_or(std::string());
    m_crateId = dto.crateId.value_or(std::string());
    m_type = static_cast<CrateType>(dto.type);
    m_expiryDate = dto.expiryDate;
    m_slotIndex = dto.slotIndex;
    m_timeReductionApplied = dto.timeReductionApplied;
    // The crate id may have changed, so the cached crate is dropped; 0 never equals a stored
    // generation, which is at least 1.
    m_crateGeneration = 0;
}

const Crate* CrateRecord::GetCrate() const {
    if (m_context == nullptr) return nullptr;
    const uint64_t generation = m_context->ContentGeneration();
    // The offset keeps 0 free for "nothing cached": generation 0 is stored as 1. A failed lookup
    // is cached too, and is repeated only after a new generation or SetData.
    if (m_crateGeneration != generation + 1) {
        m_crate = m_context->FindCrate(m_crateId);
        m_crateGeneration = generation + 1;
    }
    return m_crate;
}

base::TimeSpan CrateRecord::UnlockDuration() const {
    if (!m_expiryDate || m_context == nullptr) return base::TimeSpan();
    // Turns negative once the expiry has passed, which GetCrateUnlockState reads as unlocked.
    return *m_expiryDate - m_context->ServerTime();
}

CrateUnlockState CrateRecord::GetCrateUnlockState() const {
    if (!m_expiryDate) return CrateUnlockState::UnlockNotStarted;
    // Whole seconds, truncated toward zero: 0.9 s left already counts as unlocked.
    const int64_t seconds = UnlockDuration().Ticks() / base::TimeSpan::TicksPerSecond;
    return seconds <= 0 ? CrateUnlockState::Unlocked : CrateUnlockState::IsUnlocking;
}

const Crate* CrateRecord::CrateOrLog(std::string_view what) const {
    const Crate* crate = GetCrate();
    if (crate == nullptr) {
        QZLogUtil::LogError(kCrateRecordSection, "No crate '" + m_crateId + "' for record " + m_guid + ": " + std::string(what) + ".");
    }
    return crate;
}

// No value means the crate is unknown and no price can be given, whereas 0 is a real price, as for
// the first-run crate.
std::optional<int64_t> CrateRecord::RushCost() const {
    if (IsFTUECrate()) return 0;
    const Crate* crate = CrateOrLog("no rush offered");
    if (crate == nullptr) return std::nullopt;
    double minutes = crate->OpeningDuration().TotalMinutes();
    // Time left counts only for a running unlock outside the queue, capped at the full duration.
    // Otherwise the full duration is used, less any active reduction. The context needs no null
    // check, since a crate is found only through it.
    if (GetCrateUnlockState() == CrateUnlockState::IsUnlocking && !m_context->IsCrateRecordInUnlockQueue(this)) {
        minutes = std::min(minutes, UnlockDuration().TotalMinutes());
    } else if (m_context->HasActiveCrateTimeReduction()) {
        const double p = m_context->CrateTimeReductionPercent();
        minutes = minutes * (100.0 - p) / 100.0;
    }
    // One unit per started 24 minutes, plus one on exact multiples: 470 minutes give 20, 480 give
    // 21 and 0 gives 1.
    const double cost = std::floor(minutes / 24.0 + 1.0);
    // A reduction above 100 percent can make the price negative: 480 minutes at 110 percent become
    // -48, which gives -1 and is raised to 0.
    return cost < 0.0 ? 0 : static_cast<int64_t>(cost);
}

base::TimeSpan CrateRecord::GetTimeRequiredToOpen() const {
    const Crate* crate = GetCrate();
    return crate != nullptr ? crate->OpeningDuration() : base::TimeSpan();
}

std::string CrateRecord::GetBaseUnlockTimeAsString() const {
    const Crate* crate = CrateOrLog("no unlock time shown");
    return crate != nullptr ? FormatDuration(crate->OpeningDuration()) : std::string();
}

std::string CrateRecord::GetReducedUnlockTimeAsString() const {
    const Crate* crate = CrateOrLog("no unlock time shown");
    if (crate == nullptr) return {};
    base::TimeSpan duration = crate->OpeningDuration();
    if (m_context->HasActiveCrateTimeReduction()) {
        const double p = m_context->CrateTimeReductionPercent();
        // At 25 percent, 8 hours become 6.
        duration = base::TimeSpan::FromSeconds(duration.TotalSeconds() * (1.0 - p / 100.0));
    }
    return FormatDuration(duration);
}

// Shows at most two neighbouring units and cuts off the rest: 1 day, 2 hours and 30 minutes show
// as days and hours only. A second unit of zero is left out.
std::string CrateRecord::FormatDuration(base::TimeSpan span) {
    const int64_t d = span.Ticks() / base::TimeSpan::TicksPerDay;
    const int32_t h = span.Hours();
    const int32_t m = span.Minutes();
    const int32_t s = span.Seconds();
    auto unit = [](std::string_view key) { return CrateTexts::Localise(key); };
    if (d >= 1) {
        std::string text = std::to_string(d) + unit(k_dayKey);
        if (h > 0) text += " " + std::to_string(h) + unit(k_hourKey);
        return text;
    }
    if (h >= 1) {
        std::string text = std::to_string(h) + unit(k_hourKey);
        if (m > 0) text += " " + std::to_string(m) + unit(k_minuteKey);
        return text;
    }
    if (m >= 1) return std::to_string(m) + unit(k_minuteKey);
    return std::to_string(s) + unit(k_secondKey);
}

}  // namespace pitlune
