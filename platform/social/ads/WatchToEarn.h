#pragma once
// What the watch-to-earn screens show, apart from their widgets: the ladder's rows (every stage
// but the last in the list, the last in a row of its own, each watched, next or locked against
// the ads watched this period), the line that tells what the last video earned, and the
// personalised-ads answer of the opt-in popups (the facade's consent, the stored option with the
// day it was given, the do-not-sell choice, the videos-watched count that brings the question
// back). The screens and the composition root supply the names and the save.

#include "platform/social/ads/AdTypes.h"
#include "platform/social/ads/RewardedAdsHandler.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace pitlune::ads {

// The amount with en-US thousands separators and no decimals: 1234567 -> "1,234,567".
std::string FormatThousands(int64_t value);

// Display names of the cards and crates a stage may grant; none for one the game does not know.
struct EarnedTextNames {
    std::function<std::optional<std::string>(const std::string& itemId)> boost, driver, component, crate;
};

// The earned line of a stage reward: coins and cash as the amount with its currency sprite, a
// known card as "amount x name", a known crate as its name (with "amount x " before it above
// one); empty for an unknown card or crate, and for a type the ladder does not grant (logged).
std::string EarnedRewardText(const StageReward& reward, const EarnedTextNames& names,
                             const std::function<void(const std::string&)>& logError);

// What the videos-watched report names a ladder stage's reward: "softCurrency", "hardCurrency",
// the boost card's name, "Driver_<tag>_<rarity>", "Component_<name>_<rarity>", "crate"; empty for
// an unknown card; the type's number for a type the ladder does not grant (logged). The names
// give a driver card's "<tag>_<rarity>" and a component card's "<name>_<rarity>".
std::string WatchedVideoRewardLabel(const StageReward& reward, const EarnedTextNames& names,
                                    const std::function<void(const std::string&)>& logError);

enum class LadderStageState { Watched, Next, Locked };
struct LadderStage {
    int32_t index = 0;
    StageReward reward;
    LadderStageState state = LadderStageState::Locked;
};
struct LadderView {
    std::vector<LadderStage> rows;  // stages 0 .. n - 2
    std::optional<LadderStage> last;  // stage n - 1; none for an empty ladder
};
// Stages before the current index are watched, the current one is next, the rest locked.
LadderView MakeLadderView(const std::vector<AdConfig>& ladder, int32_t currentIndex);

// The opt-in popups' answer. Each service may stay empty.
class RewardedAdsOptInController {
public:
    struct Services {
        std::function<void(GDPRConsent)> setGdprConsent;  // the ads facade
        std::function<void(bool)> enableCcpa;             // the consent layer's do-not-sell switch
        std::function<int64_t()> serverNowMs;
        std::function<bool()> ccpaEnabled;                // the save's do-not-sell choice
        std::function<void(bool)> storeCcpaEnabled;
        // The save's personalised-ads option and the server time it was answered.
        std::function<void(GDPRConsent, int64_t answeredAtMs)> storeOption;
        std::function<void()> resetAdsWatched;  // the save's videos-watched count to 0
        std::function<void()> writeSave;
    };

    explicit RewardedAdsOptInController(Services services) : m_services(std::move(services)) {}

    bool IsCcpaEnabled() const { return m_services.ccpaEnabled && m_services.ccpaEnabled(); }
    void EnableCcpa(bool enabled);
    void PersonalisedAdsOptIn() { UpdateGdprConsent(GDPRConsent::Given); }
    // Declining also starts the count of videos over: the question returns after twenty more.
    void PersonalisedAdsOptOut();
    void UpdateGdprConsent(GDPRConsent consent);

private:
    void Save() const {
        if (m_services.writeSave) m_services.writeSave();
    }
    Services m_services;
};

}  // namespace pitlune::ads
