/*
 * Opens the card stats popup on a copy of a driver or engine card with a chosen buff applied. The
 * card comes either from the card manager, for the user's season, or from the selected loadout.
 * The draw pass parses the buff text first, and the buttons then go through ShowDriver or
 * ShowComponent, which find the card, clone it, set the buff and hand the popup its data.
 */
#include "debug/race/collection/DebugCardStats.h"

#include "foundation/logging/QZLogUtil.h"

#include <algorithm>
#include <charconv>

namespace pitlune {
namespace {

constexpr const char* kDebugCardStatsSection = "DebugCardStats";

const char* PartName(ComponentCard::CarpartType type) {
    using T = ComponentCard::CarpartType;
    switch (type) {
        case T::Gearbox: return "Gearbox";
        case T::Brakes: return "Brakes";
        case T::Engine: return "Engine";
        case T::Suspension: return "Suspension";
        case T::FrontWing: return "FrontWing";
        case T::RearWing: return "RearWing";
        // Every type without a case of its own, None included, is reported as "Max".
        default: return "Max";
    }
}

// Accepts text only if the whole of it is a decimal int32. "12" gives 12 and "-5" gives -5, while
// "", "12%", " 12", "+12" and an overflowing number give no value, because from_chars skips no
// blanks, takes no plus sign and must stop exactly at the end.
std::optional<int32_t> ParseInt(const std::string& text) {
    int32_t value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

}  // namespace

DebugCardStats::DebugCardStats(DebugGui& gui, DebugCardStatsServices services)
    : DebugSectionBehaviour(gui), m_services(std::move(services)) {
    m_sectionTitle = "Card Stats";
    m_priority = static_cast<int32_t>(DebugPanel::DebugPanelPriorities::InGame);
}

// Picks the first driver in the list the manager returns; season 0 is used when no season service
// is set. On failure the card argument is left untouched.
bool DebugCardStats::TryGetDriverCard(std::shared_ptr<DriverCard>& card) const {
    CardManager* cards = m_services.cards ? m_services.cards() : nullptr;
    const int32_t season = m_services.userSeason ? m_services.userSeason() : 0;
    std::vector<std::shared_ptr<DriverCard>> drivers;
    if (cards) drivers = cards->GetUniqueDriversExcludingTestDriver(season);
    if (drivers.empty()) {
        QZLogUtil::LogError(kDebugCardStatsSection, "No driver cards in card manager");
        return false;
    }
    card = drivers.front();
    return true;
}

// Unlike the manager lookup, this overwrites the argument with null on failure and logs nothing
// itself; ShowDriver reports the failure.
bool DebugCardStats::TryGetLoadoutDriverCard(std::shared_ptr<DriverCard>& card) const {
    LoadoutManager* loadouts = m_services.loadouts ? m_services.loadouts() : nullptr;
    card = loadouts && loadouts->SelectedLoadout() ? loadouts->SelectedLoadout()->Driver1() : nullptr;
    return card != nullptr;
}

bool DebugCardStats::TryGetComponentCard(ComponentCard::CarpartType type, std::shared_ptr<ComponentCard>& card) const {
    CardManager* cards = m_services.cards ? m_services.cards() : nullptr;
    const int32_t season = m_services.userSeason ? m_services.userSeason() : 0;
    if (cards) {
        for (const auto& part : cards->GetAllComponentsBySeason(type, season)) {
            // Stock parts are passed over, so a season with nothing but stock parts of this type
            // counts as having none.
            if (part && !part->IsStock()) {
                card = part;
                return true;
            }
        }
    }
    QZLogUtil::LogError(kDebugCardStatsSection, std::string("No ") + PartName(type) + " component cards in card manager");
    return false;
}

bool DebugCardStats::TryGetLoadoutComponentCard(ComponentCard::CarpartType type,
                                                std::shared_ptr<ComponentCard>& card) const {
    LoadoutManager* loadouts = m_services.loadouts ? m_services.loadouts() : nullptr;
    // Max and None name no concrete part, so they are turned away before the loadout is asked for
    // an equipped item.
    if (!loadouts || !loadouts->SelectedLoadout() || type == ComponentCard::CarpartType::Max ||
        type == ComponentCard::CarpartType::None) {
        return false;
    }
    card = loadouts->SelectedLoadout()->GetEquippedItem(type);
    return card != nullptr;
}

void DebugCardStats::ShowDriver(bool fromLoadout) {
    CardManager* cards = m_services.cards ? m_services.cards() : nullptr;
    std::shared_ptr<DriverCard> card;
    // The manager is required even for a loadout card, because its rules are needed for the clone.
    // Testing it first also means that neither lookup runs without it.
    if (!cards || !(fromLoadout ? TryGetLoadoutDriverCard(card) : TryGetDriverCard(card))) {
        QZLogUtil::LogError(kDebugCardStatsSection, "Can't get driver card");
        return;
    }
    // The buff is set on a clone, so the card held by the manager or loadout keeps its own
    // percentage.
    auto copy = CardExtensions::Clone(*card, cards->Rules());
    copy->SetBuffPercentage(static_cast<float>(m_buffPercentage));
    auto data = std::make_shared<CardPopupData>();
    data->Driver = copy;
    data->DisplayMode = CardDisplayMode::StoreItem;
    data->CardRestrictionsActive = false;
    if (m_services.openCardStatsPopup) m_services.openCardStatsPopup(data);
}

void DebugCardStats::ShowComponent(bool fromLoadout) {
    CardManager* cards = m_services.cards ? m_services.cards() : nullptr;
    std::shared_ptr<ComponentCard> card;
    // Engine stands in for all components: both buttons show this part type only.
    const auto engine = ComponentCard::CarpartType::Engine;
    if (!cards || !(fromLoadout ? TryGetLoadoutComponentCard(engine, card) : TryGetComponentCard(engine, card))) {
        QZLogUtil::LogError(kDebugCardStatsSection, "Can't get component card");
        return;
    }
    auto copy = CardExtensions::Clone(*card, cards->Rules());
    copy->SetBuffPercentage(static_cast<float>(m_buffPercentage));
    auto data = std::make_shared<CardPopupData>();
    data->Component = copy;
    data->DisplayMode = CardDisplayMode::StoreItem;
    data->CardRestrictionsActive = false;
    if (m_services.openCardStatsPopup) m_services.openCardStatsPopup(data);
}

void DebugCardStats::draw() {
    m_gui.TextField("Buff percentage", m_buffPercentageInput);
    // Unparsable text keeps the last accepted percentage, so going from "12" to "12x" changes
    // nothing. A number outside the limits is clamped, but the text field isn't rewritten, which
    // is why the label below shows the value in effect.
    if (const auto parsed = ParseInt(m_buffPercentageInput)) {
        m_buffPercentage = std::clamp(*parsed, kMinBuffPercentage, kMaxBuffPercentage);
    }
    m_gui.Label("Current buff percentage: " + std::to_string(m_buffPercentage));
    button("Show driver stats popup", [this] { ShowDriver(false); });
    button("Show my driver stats popup", [this] { ShowDriver(true); });
    button("Show component stats popup", [this] { ShowComponent(false); });
    button("Show my component stats popup", [this] { ShowComponent(true); });
}

}  // namespace pitlune
