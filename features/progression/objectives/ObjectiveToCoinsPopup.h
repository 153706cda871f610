#pragma once
// What the points-to-coins popup does around a completed campaign: the two texts it shows and
// the analytics line when it is about to show, the soft-currency credit when it closes. The
// popup's view calls these; the session's balance comes through the callbacks.

#include "features/progression/objectives/ObjectivesManager.h"

#include <functional>
#include <string>

namespace Objectives {

struct ObjectiveToCoinsPopupServices {
    std::function<int64_t()> softCurrency;
    // Sets the balance; the reason is the change context's currency reason.
    std::function<void(int64_t balance, const std::string& reason)> setSoftCurrency;
    std::function<void(const base::Guid& campaignId, int64_t points, int64_t softCurrency)> logPointsToCoins;
};

class UIObjectiveToCoinsPopup {
public:
    static constexpr const char* k_currencyReason = "ObjectivesPointsConverted";
    struct Texts {
        std::string objectivePointsConverted, coinsReward;
    };

    explicit UIObjectiveToCoinsPopup(ObjectiveToCoinsPopupServices services) : m_services(std::move(services)) {}
    Texts OnAboutToShow(const UIObjectiveToCoinsPopupData& data) const;
    // Credits the converted coins, then runs the popup's closed action (the next completion may start).
    void OnClose(const UIObjectiveToCoinsPopupData& data) const;

private:
    ObjectiveToCoinsPopupServices m_services;
};

}  // namespace Objectives
