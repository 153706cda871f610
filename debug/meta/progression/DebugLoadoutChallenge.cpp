/*
 * Draws the sponsor task of the player's current round and lets a required card be raised to its
 * needed level. The challenge is looked up afresh on each draw through service functions that may
 * be unset: a lookup then counts as null, false or zero, and an action is skipped. A finished
 * upgrade is passed on to the loadouts by static methods that work on copies of the services and
 * the card, so they do not need the section to exist any more.
 */
#include "debug/meta/progression/DebugLoadoutChallenge.h"

#include "base/Format.h"
#include "debug/meta/progression/FakePitPass.h"

#include <array>

namespace pitlune {
namespace {

// The label colours of the card rarities, Starter to Legendary.
constexpr std::array<const char*, 5> k_rarityColours = {"#c0c0c0ff", "#ffffffff", "#4f8fffff", "#b050ffff", "#ffb000ff"};

// Two round types have a stage of their own and any other value falls to Qualifying. A type added
// to the enum later lands there too, without a compile error, unless it gets a case here.
ERaceWeekendStage StageOf(ERaceWeekendRoundType roundType) {
    switch (roundType) {
        case ERaceWeekendRoundType::AllOutRound: return ERaceWeekendStage::AllOut;
        case ERaceWeekendRoundType::OpeningRound: return ERaceWeekendStage::Opening;
        default: return ERaceWeekendStage::Qualifying;
    }
}

}  // namespace

DebugEmptySection::DebugEmptySection(DebugGui& gui, std::string title) : DebugSectionBehaviour(gui) {
    m_sectionTitle = std::move(title);
    m_priority = static_cast<int32_t>(DebugPanel::DebugPanelPriorities::SubFeatures);
}

DebugLoadoutChallenge::DebugLoadoutChallenge(DebugGui& gui, DebugLoadoutChallengeServices services)
    : DebugSectionBehaviour(gui), m_services(std::move(services)) {
    m_sectionTitle = "Sponsor Tasks";
    m_priority = static_cast<int32_t>(DebugPanel::DebugPanelPriorities::SubFeatures);
}

// A registered player in an active event with no current round has no sponsor task either.
std::shared_ptr<RaceWeekendLoadoutChallenge> DebugLoadoutChallenge::ActiveChallenge() const {
    const auto player = m_services.currentPlayerData ? m_services.currentPlayerData() : nullptr;
    const auto event = m_services.currentRaceWeekend ? m_services.currentRaceWeekend() : nullptr;
    const bool active = m_services.isRaceWeekendActive && m_services.isRaceWeekendActive();
    // The null checks stand before IsRegistered because it is called through the player; the
    // short-circuit keeps it from running on null.
    if (!player || !event || !active || !player->IsRegistered()) return nullptr;
    const RaceWeekendRound* round = event->GetCurrentRound();
    if (!round) return nullptr;
    // The tier follows the player's own difficulty index, so two players in the same round can
    // have different tasks. A null tier ends as no task.
    const auto tier = event->GetTierAt(static_cast<int32_t>(player->DifficultyTierIndex));
    return tier ? tier->TryGetLoadoutChallengeForStage(StageOf(round->RoundType)) : nullptr;
}

void DebugLoadoutChallenge::draw() {
    // This shared pointer keeps the challenge alive for the whole draw, which the references
    // passed to DrawRequirements and DrawRewards rely on.
    const auto challenge = ActiveChallenge();
    if (!challenge) {
        m_gui.Label(k_noTask);
        return;
    }
    m_gui.Label("<b>Sponsor Task Name:</b> " + challenge->Name);
    m_gui.Label("<b>Description:</b> " + challenge->Description);
    m_gui.Label("<b>Theme:</b> " + challenge->Theme);
    m_gui.Label(base::Format("<b>All requirements needed?</b> - {0}", challenge->RequiresAll));
    m_gui.Label(base::Format("<b>Reward only for winning?</b> - {0}", challenge->WinnerOnly));
    DrawRequirements(challenge->Requirements);
    // The stat bonus takes precedence in this label: a challenge with both a stat bonus and
    // rewards reads "Stat Boost", and its rewards are still listed by the check that follows.
    const char* bonus = challenge->StatsBonusReward.HasBonus() ? "Stat Boost" : !challenge->Rewards.empty() ? "Reward" : "None";
    m_gui.Label(std::string("<b>Bonus:</b> ") + bonus);
    if (!challenge->Rewards.empty()) DrawRewards(challenge->Rewards);
}

// The enum's value is the index into k_rarityColours, so the table must keep the enum's order:
// value 2 wraps the text in "#4f8fffff".
std::string DebugLoadoutChallenge::RarityStyle(Rarity rarity, const std::string& text) const {
    auto index = static_cast<size_t>(rarity);
    // A negative value would become a huge size_t, so this one comparison covers both ends. With
    // five colours, value 7 logs an error and is drawn with index 4.
    if (index >= k_rarityColours.size()) {
        if (m_services.logError) m_services.logError(base::Format("No card rarity style found for {0}", static_cast<int32_t>(rarity)));
        index = k_rarityColours.size() - 1;
    }
    return std::string("<color=") + k_rarityColours[index] + ">" + text + "</color>";
}

// Sorts each requirement into one of three cases by the player's level. With a minimum of 5, level
// 0 is not owned, level 3 offers the upgrade and level 5 is met. The counts gathered on the way
// decide the summary at the end.
void DebugLoadoutChallenge::DrawRequirements(const std::vector<LoadoutChallengeRequirement>& requirements) {
    m_gui.Label("<b>Card Requirements:</b>");
    std::vector<std::shared_ptr<Card>> unowned;
    size_t met = 0;
    for (const auto& requirement : requirements) {
        // Asked for at level 1 whatever the player's level, since the row needs the name, rarity
        // and GUID; the owned level is fetched separately. If no card is found, the requirement's
        // own id and rarity are shown instead.
        const auto card = m_services.getCard ? m_services.getCard(requirement.CardId, 1) : nullptr;
        const int32_t level = m_services.cardLevel ? m_services.cardLevel(requirement.CardId) : 0;
        // The body works by reference on unowned and met, so it must have run by the time Section
        // returns, or the summary below would count too few.
        Section("", [&] {
            const Rarity rarity = card ? card->CardRarity : static_cast<Rarity>(requirement.Rarity);
            m_gui.Label(RarityStyle(rarity, "<b>" + (card ? card->Name : requirement.CardId) + "</b>"));
            m_gui.SameLine();
            m_gui.Label(RarityStyle(rarity, RarityName(rarity)));
            m_gui.SameLine();
            m_gui.Label(base::Format("<b>Level {0}+</b>", requirement.MinLevel));
            m_gui.SameLine();
            m_gui.Label(card ? card->GUID : std::string());
            m_gui.Label(level < 1 ? std::string("Not Owned") : base::Format("<b>Already Owned:</b> Level {0}", level));
            m_gui.SameLine();
            if (level < 1) {
                unowned.push_back(card);
                button("Add Card", [] {});
            } else if (level < requirement.MinLevel) {
                // Copied out so that the button's callback holds no reference into the challenge's
                // list.
                const int32_t minLevel = requirement.MinLevel;
                button("Upgrade Card to Required Level", [this, card, level, minLevel] { UpgradeCard(m_services, card, level, minLevel); });
            } else {
                m_gui.Label("<color=green><b>Requirement Met</b></color>");
                ++met;
            }
        });
    }
    // Levels are judged only when no card is unowned. An empty requirement list also comes here,
    // and 0 met of 0 reads as all levels met.
    if (unowned.empty()) {
        m_gui.Label("<b>You own all Required Cards</b>");
        m_gui.SameLine();
        m_gui.Label(met == requirements.size() ? "<color=green><b>All Cards meet Required Level</b></color>"
                                               : "<color=red><b>Some Cards do not meet Level Requirement</b></color>");
    } else {
        button("Add all Unowned Required Cards", [] {});
    }
}

void DebugLoadoutChallenge::DrawRewards(const std::vector<std::shared_ptr<RewardData>>& rewards) {
    m_gui.Label("<b>Reward Bonus:</b>");
    for (const auto& reward : rewards) {
        // A null entry gets no box, so fewer boxes than entries may appear.
        if (!reward) continue;
        Section("", [&] {
            m_gui.Label("Reward Type: " + RewardTypeName(reward->RewardType));
            m_gui.SameLine();
            m_gui.Label(base::Format("Reward Amount: {0}", reward->Amount));
            m_gui.SameLine();
            m_gui.Label("Reward Item Guid: " + reward->ItemGuid);
        });
    }
}

// The services are copied into the completion: the panel may have moved on when it arrives.
void DebugLoadoutChallenge::UpgradeCard(const DebugLoadoutChallengeServices& services, std::shared_ptr<Card> card,
                                        int32_t ownedLevel, int32_t desiredLevel) {
    // A requirement whose card lookup gave nothing arrives here with a null card and sends no
    // request.
    if (!services.debugUpgradeCard || !card) return;
    services.debugUpgradeCard(card, ownedLevel, desiredLevel,
                              [services, card](bool success) { UpdateLoadoutAfterCardUpgrade(services, success, card); });
}

void DebugLoadoutChallenge::UpdateLoadoutAfterCardUpgrade(const DebugLoadoutChallengeServices& services,
                                                          bool upgradeSuccessful, const std::shared_ptr<Card>& card) {
    if (!upgradeSuccessful || !card) return;
    // The level is read back from the card records instead of reusing the desired level, so the
    // loadouts receive the card at the level actually recorded.
    const int32_t level = services.cardLevel ? services.cardLevel(card->GUID) : 0;
    const auto upgraded = services.getCard ? services.getCard(card->GUID, level) : nullptr;
    if (!upgraded) return;
    // A driver is handed over as the upgraded card alone, a car part together with the card before
    // the upgrade. Any other card type leaves the loadouts as they are.
    if (upgraded->CardType == Card::Type::Driver) {
        if (services.upgradeDriverInLoadouts) services.upgradeDriverInLoadouts(upgraded);
    } else if (upgraded->CardType == Card::Type::CarPart) {
        if (services.upgradeComponentInLoadouts) services.upgradeComponentInLoadouts(card, upgraded);
    }
}

}  // namespace pitlune
