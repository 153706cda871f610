/*
 * Shows the grand slam's dates and status and lets the panel fill the card requirements. Each of
 * the three upgrade methods subtracts what the player already holds from the requirement and gives
 * Prepare the shortfall together with a test for suitable cards. Prepare picks cards from the
 * season's definitions and passes their GUIDs to the upgrade service in one call. Services are
 * checked before they are called, and a missing numeric service counts as 0.
 */
#include "debug/race/progression/DebugChampionsGrandSlam.h"

#include "base/Format.h"

#include <set>

namespace pitlune {
namespace {

// Indexed by the numeric value of the state in draw, so the order must follow the enum and a new
// state needs an entry here.
constexpr const char* k_stateNames[] = {"ComingSoon", "Qualifying", "QualifyingComplete", "Active", "Completed"};

}  // namespace

DebugChampionsGrandSlam::DebugChampionsGrandSlam(DebugGui& gui, DebugChampionsGrandSlamServices services)
    : DebugSectionBehaviour(gui), m_services(std::move(services)) {
    m_sectionTitle = "CGS";
    m_priority = static_cast<int32_t>(DebugPanel::DebugPanelPriorities::SubFeatures);
}

void DebugChampionsGrandSlam::draw() {
    ChampionsGrandSlamManager* cgs = m_services.manager;
    if (!cgs) return;
    m_gui.Label(base::Format("Qualifying Start Time: {0}", cgs->QualifyingStartTime));
    m_gui.Label(base::Format("Qualifying End Time:  {0}", cgs->QualifyingEndTime));
    m_gui.Label(base::Format("Event Start Time:       {0}", cgs->EventStartTime));
    m_gui.Label(base::Format("Event End Time:        {0}", cgs->EventEndTime));
    m_gui.Space(10);
    // Read once per pass, so the label and the Completed check below agree.
    const auto state = cgs->GetCurrentState();
    m_gui.Label(std::string("Current State: <b>") + k_stateNames[static_cast<int>(state)] + "</b>");
    bool first = true;
    for (const char* caption : {"Coming Soon", "Qualifying", "Qualifying Complete", "Active", "Completed"}) {
        if (!first) m_gui.SameLine();
        first = false;
        button(caption, [] {});
    }
    m_gui.Space(10);
    if (state != ChampionsGrandSlamState::Completed) {
        m_gui.Label("Force end current state in `x` seconds:");
        for (const char* seconds : {"10", "30", "90"}) {
            // Placed before every button, the first included, so the three stay on the row of the
            // label above.
            m_gui.SameLine();
            button(seconds, [] {});
        }
    }
    m_gui.Space(10);
    // The cast to an unsigned type turns a negative status into a huge index. The size test then
    // fails, the name stays empty and no button is highlighted.
    const auto qualified = static_cast<size_t>(cgs->HasQualified);
    const std::string qualifiedName = qualified < m_qualificationButtonText.size() ? m_qualificationButtonText[qualified] : "";
    m_gui.Label("Qualification Status: <b>" + qualifiedName + "</b>");
    for (size_t i = 0; i < m_qualificationButtonText.size(); ++i) {
        if (i > 0) m_gui.SameLine();
        m_gui.Button(m_qualificationButtonText[i], std::nullopt, i == qualified ? 0x55FF55FFu : 0);  // not kept
    }
    m_gui.Space(10);
    m_gui.Label(base::Format("HaveResultsBeenSet: <b>{0}</b>", cgs->HaveResultsBeenSet));
    button("Set True", [] {});
    m_gui.SameLine();
    button("Set False", [] {});
    m_gui.Space(10);
    button("Max Upgrade 5 Legendary Drivers", [this] { MaxUpgrade5LegendaryDrivers(); });
    button("Max Upgrade 7 Epic Drivers", [this] { MaxUpgrade7EpicDrivers(); });
    button("Max Upgrade 7 Epic Components", [this] { MaxUpgrade7EpicComponents(); });
    button("Set Legendary League Division", [this] { SetLegendaryDivision(); });
}

// Several definitions may share a GUID at different levels, and the largest wins: levels 3, 7 and
// 5 give 7. A GUID seen for the first time starts at 0 through the map's operator[].
std::map<std::string, int32_t> DebugChampionsGrandSlam::HighestLevelLookup(const std::vector<std::shared_ptr<Card>>& cards) const {
    const int32_t season = m_services.userSeason ? m_services.userSeason() : 0;
    std::map<std::string, int32_t> lookup;
    for (const auto& card : cards) {
        // Season -1 is accepted here, though Prepare picks only cards of the user's season, so the
        // lookup can hold GUIDs that are never picked.
        if (!card || (card->Season != season && card->Season != -1)) continue;
        auto& level = lookup[card->GUID];
        level = std::max(level, card->Level);
    }
    return lookup;
}

// Walks the definitions in order and stops once enough cards are taken. The test receives the
// card, the player's recorded level (0 when not owned) and the highest level defined for its GUID.
void DebugChampionsGrandSlam::Prepare(Card::Type type, int32_t needed,
                                      const std::function<bool(const Card&, int32_t, int32_t)>& suits, const char* warning) {
    // The caller's subtraction goes negative when the player holds more than required: 5 needed
    // with 6 held gives -1, and nothing is upgraded.
    if (needed <= 0) return;
    const auto cards = m_services.cards ? m_services.cards(type) : std::vector<std::shared_ptr<Card>>{};
    const auto lookup = HighestLevelLookup(cards);
    const int32_t season = m_services.userSeason ? m_services.userSeason() : 0;
    std::vector<std::string> taken;
    std::set<std::string> seen;
    for (const auto& card : cards) {
        if (static_cast<int32_t>(taken.size()) >= needed) break;
        // The insert comes last in the condition, so a null card or one of another season does not
        // mark its GUID as seen. Each GUID is therefore judged once, on its first definition of
        // this season.
        if (!card || card->Season != season || !seen.insert(card->GUID).second) continue;
        const int32_t level = m_services.recordLevel ? m_services.recordLevel(card->GUID) : 0;
        const auto highest = lookup.find(card->GUID);
        if (suits(*card, level, highest == lookup.end() ? 0 : highest->second)) taken.push_back(card->GUID);
    }
    // A shortage is only reported. With 5 needed and 3 found, the warning names both numbers and
    // the 3 are still upgraded.
    if (static_cast<int32_t>(taken.size()) < needed && m_services.logWarning)
        m_services.logWarning(base::Format(warning, needed, taken.size()));
    if (m_services.maxUpgradeCards) m_services.maxUpgradeCards(taken, lookup);
}

void DebugChampionsGrandSlam::MaxUpgrade5LegendaryDrivers() {
    if (!m_services.manager) return;
    const int32_t held = m_services.maxLevelLegendaryDriversThisSeason ? m_services.maxLevelLegendaryDriversThisSeason() : 0;
    Prepare(Card::Type::Driver, m_services.manager->RequirementsData.NumMaxLevelLegendaryDrivers - held,
            [](const Card& c, int32_t level, int32_t highest) { return c.CardRarity == Rarity::Legendary && level < highest; },
            "Tried to add {0} Max Level Legendary Drivers, but only {1} valid cards were found.");
}

void DebugChampionsGrandSlam::MaxUpgrade7EpicDrivers() {
    if (!m_services.manager) return;
    const int32_t held = m_services.cardsWithPropertiesThisSeason ? m_services.cardsWithPropertiesThisSeason(Card::Type::Driver, Rarity::Epic, 7) : 0;
    Prepare(Card::Type::Driver, m_services.manager->RequirementsData.NumMaxLevelDrivers - held,
            [](const Card& c, int32_t level, int32_t highest) { return c.CardRarity == Rarity::Epic && level <= 6 && highest > 6; },
            "Tried to add {0} Level 7+ Epic Drivers, but only {1} valid cards were found.");
}

void DebugChampionsGrandSlam::MaxUpgrade7EpicComponents() {
    if (!m_services.manager) return;
    const int32_t held = m_services.cardsWithPropertiesThisSeason ? m_services.cardsWithPropertiesThisSeason(Card::Type::CarPart, Rarity::Epic, 7) : 0;
    Prepare(Card::Type::CarPart, m_services.manager->RequirementsData.NumMaxLevelComponents - held,
            [](const Card& c, int32_t level, int32_t highest) { return c.CardRarity == Rarity::Epic && level <= 6 && highest > 6; },
            "Tried to add {0} Level 7+ Epic Components, but only {1} valid cards were found.");
}

void DebugChampionsGrandSlam::SetLegendaryDivision() {
    const int32_t divisions = m_services.numberOfDivisions ? m_services.numberOfDivisions() : 0;
    const int32_t current = m_services.currentDivision ? m_services.currentDivision() : 0;
    // Divisions count from 0, so the last is the count minus 1. With 13 divisions and the player
    // in 4, the change is 13 - 1 - 4 = 8; in division 12 it is 0 and no request is made.
    const int32_t delta = divisions - 1 - current;
    if (delta != 0 && m_services.changeCurrentLeague) m_services.changeCurrentLeague(delta);
}

}  // namespace pitlune
