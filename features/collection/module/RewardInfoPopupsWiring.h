#pragma once
// The reward info the program opens from a reward cell (the pit pass milestone screen's cells):
// by the reward's type, a boost's info popup (BoostOfferPopup), a card's stats popup in
// reward-preview mode, a crate's info popup (CrateInfoPopup, information type, with the crate
// manager's drop rates and the series the milestone grants), the livery preview screen, the
// legacy points popup, or a power-up's info popup (PowerUpInfoPopup). This file composes the
// templates of the boost, livery and power-up ones; the card stats popup is
// CardStatsPopupWiring's, the crate info popup the crates module's (CrateInfoPopupView). Main thread only.
//
//     UseRewardInfoPopups();   // once, before the game runs

#include "features/collection/powerups/PowerUpsManager.h"
#include "features/collection/ui/BoostDisplays.h"
#include "features/crates/CrateDropRates.h"
#include "features/crates/ui/CrateInfoPopup.h"
#include "features/crates/module/CrateInfoPopupView.h"
#include "features/crates/ui/CrateInfoPopupData.h"
#include "features/crates/ui/RewardDisplay.h"
#include "ui/core/QuarnPopupBase.h"
#include "wire/core/messages/RewardData.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace QZ::PitPass {
class PitPass;
}  // namespace QZ::PitPass

namespace pitlune {
class QuarnText;
class RaceWeekendPrizeDef;
}  // namespace pitlune

namespace pitlune::client {

// The boost info popup over UIBoostOfferPopup; opened without a boost id it has nothing to show
// and closes (logged).
class UIGameBoostOfferPopup final : public UIBoostOfferPopup {
public:
    void RefreshContent(const EventParameter& payload) override;
    void Update() override;

private:
    bool m_closePending = false;
};

// What PowerUpInfoPopup is opened with: the power-up's kind, its look (none when no power-up of
// that kind is configured) and the reward that grants it.
class PowerUpHelpPopupData final : public QuarnPopupData {
public:
    PowerUpHelpPopupData(PowerUpType type, std::optional<RewardPowerUpLook> powerUp, RewardData reward)
        : Type(type), PowerUp(std::move(powerUp)), Reward(std::move(reward)) {}
    const PowerUpType Type;
    const std::optional<RewardPowerUpLook> PowerUp;
    const RewardData Reward;
};

// The power-up's name and the reward's duration in its largest whole unit; opened without a
// power-up it closes (logged).
class UIGamePowerUpHelpPopup final : public QuarnPopupBase<PowerUpHelpPopupData> {
public:
    UIGamePowerUpHelpPopup() = default;
    UIGamePowerUpHelpPopup(const UIGamePowerUpHelpPopup& other)
        : QuarnPopupBase(other), m_powerUpName(other.m_powerUpName), m_powerUpDuration(other.m_powerUpDuration) {}
    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    void RefreshContent(const EventParameter& payload) override;
    void OnDataReceived(const std::shared_ptr<PowerUpHelpPopupData>& data) override;
    void Update() override;

    QuarnText* m_powerUpName = nullptr;
    QuarnText* m_powerUpDuration = nullptr;  // optional

private:
    bool m_closePending = false;
};

// A race weekend prize bracket's crate: the information popup over the crate made from the
// bracket, named for the tier (its difficulty index).
void OpenPrizeCrateInfo(const RaceWeekendPrizeDef& prize, int32_t division);

// The reward's info by its type. A pass and milestone (-1: none) decide a crate's series as the
// milestone grants it; other types ignore them. Types with no info (currencies) open nothing.
void OpenRewardInfo(const RewardData& reward, const QZ::PitPass::PitPass* pass, int32_t milestone);
// Whether OpenRewardInfo opens anything for a reward of the type (a reward item shows its info
// button only then).
bool RewardHasInfo(RewardData::Type type);

void UseRewardInfoPopups();

}  // namespace pitlune::client
