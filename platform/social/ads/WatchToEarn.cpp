/*
 * Turns ad ladder stages into display data and passes privacy answers on to supplied services. The
 * two text functions switch on the reward type and ask the caller's lookups for card and crate
 * names, while the ladder function compares each position with the current index. The controller
 * keeps no answer itself: it tests each service before calling it and ends a change by asking for
 * a save.
 */
#include "platform/social/ads/WatchToEarn.h"

namespace pitlune::ads {
namespace {

// The first two values are also written out as the sprite index of the earned line, so renumbering
// them changes the icon. A type of 5 has no constant and takes the default branch of both
// switches.
constexpr int32_t kSoftCurrency = 0, kHardCurrency = 1, kBoost = 2, kDriver = 3, kComponent = 4, kCrate = 6;

// An unset lookup counts as an unknown id, because calling an empty std::function would throw.
std::optional<std::string> NameOf(const std::function<std::optional<std::string>(const std::string&)>& lookup,
                                  const std::string& itemId) {
    return lookup ? lookup(itemId) : std::nullopt;
}

}  // namespace

std::string FormatThousands(int64_t value) {
    // In unsigned arithmetic, so the most negative value has a magnitude too.
    const bool negative = value < 0;
    // For -5 the cast gives 2^64 - 5, and 0 minus that wraps round to 5.
    uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    std::string digits;
    int group = 0;
    do {
        // The comma waits until a further digit is certain, so 123456 becomes "123,456" and not
        // ",123,456".
        if (group == 3) {
            digits.insert(digits.begin(), ',');
            group = 0;
        }
        digits.insert(digits.begin(), static_cast<char>('0' + magnitude % 10));
        magnitude /= 10;
        ++group;
    } while (magnitude != 0);
    return negative ? "-" + digits : digits;
}

std::string EarnedRewardText(const StageReward& reward, const EarnedTextNames& names,
                             const std::function<void(const std::string&)>& logError) {
    const std::string amount = std::to_string(reward.amount);
    switch (reward.rewardType) {
        case kSoftCurrency:
        case kHardCurrency:
            return FormatThousands(reward.amount) + " <sprite=\"UI_Icons\" index=" + std::to_string(reward.rewardType) + ">";
        case kBoost:
        case kDriver:
        case kComponent: {
            const auto& lookup = reward.rewardType == kBoost ? names.boost : reward.rewardType == kDriver ? names.driver : names.component;
            const std::optional<std::string> name = NameOf(lookup, reward.itemId);
            return name ? amount + " x " + *name : std::string();
        }
        case kCrate: {
            const std::optional<std::string> name = NameOf(names.crate, reward.itemId);
            if (!name) return {};
            // An amount of 0 or less also shows the bare name, as only amounts above 1 get the
            // prefix.
            return (reward.amount > 1 ? amount + " x " : std::string()) + *name;
        }
        default:
            if (logError) logError("Ad with Type (" + std::to_string(reward.rewardType) + ") not implemented");
            return {};
    }
}

std::string WatchedVideoRewardLabel(const StageReward& reward, const EarnedTextNames& names,
                                    const std::function<void(const std::string&)>& logError) {
    switch (reward.rewardType) {
        case kSoftCurrency: return "softCurrency";
        case kHardCurrency: return "hardCurrency";
        case kBoost: return NameOf(names.boost, reward.itemId).value_or("");
        case kDriver: {
            const std::optional<std::string> name = NameOf(names.driver, reward.itemId);
            return name ? "Driver_" + *name : std::string();
        }
        case kComponent: {
            const std::optional<std::string> name = NameOf(names.component, reward.itemId);
            return name ? "Component_" + *name : std::string();
        }
        case kCrate: return "crate";
        default:
            if (logError) logError("Ad with Type (" + std::to_string(reward.rewardType) + ") not implemented");
            return std::to_string(reward.rewardType);
    }
}

LadderView MakeLadderView(const std::vector<AdConfig>& ladder, int32_t currentIndex) {
    LadderView view;
    for (std::size_t i = 0; i < ladder.size(); ++i) {
        LadderStage stage;
        stage.index = static_cast<int32_t>(i);
        stage.reward = ladder[i].stageReward.value_or(StageReward{});
        // With three stages and index 1 the states are Watched, Next, Locked. An index of 3 or
        // more marks all three watched.
        stage.state = stage.index < currentIndex    ? LadderStageState::Watched
                      : stage.index == currentIndex ? LadderStageState::Next
                                                    : LadderStageState::Locked;
        // A ladder of one stage fills only the separate last row and leaves the rows empty.
        if (i + 1 == ladder.size()) {
            view.last = stage;
        } else {
            view.rows.push_back(stage);
        }
    }
    return view;
}

void RewardedAdsOptInController::EnableCcpa(bool enabled) {
    if (m_services.enableCcpa) m_services.enableCcpa(enabled);
    if (m_services.storeCcpaEnabled) m_services.storeCcpaEnabled(enabled);
    Save();
}

void RewardedAdsOptInController::PersonalisedAdsOptOut() {
    UpdateGdprConsent(GDPRConsent::NotGiven);
    // The consent update has already saved by now, so the reset count needs the save that follows
    // it.
    if (m_services.resetAdsWatched) m_services.resetAdsWatched();
    Save();
}

void RewardedAdsOptInController::UpdateGdprConsent(GDPRConsent consent) {
    if (m_services.setGdprConsent) m_services.setGdprConsent(consent);
    // Without a clock the answer is stored with time 0.
    const int64_t now = m_services.serverNowMs ? m_services.serverNowMs() : 0;
    if (m_services.storeOption) m_services.storeOption(consent, now);
    Save();
}

}  // namespace pitlune::ads
