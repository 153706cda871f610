#pragma once
// Three small collection pages: "Liveries" unlocks any livery through the server's debug call
// and marks it owned at once; "Legendary Drivers Unlocking" edits the two seen flags, sets the
// race wins on the server and replays the introduction and unlock flows; "Trading" opens the
// trade-in popups on made-up data and lists the cards offered for trading.

#include "debug/meta/panel/DebugSectionBehaviour.h"
#include "features/collection/cards/CardManager.h"
#include "features/collection/liveries/Liveries.h"
#include "ui/core/UIEnums.h"
#include "wire/core/messages/CatalogueReplies.h"

#include <functional>
#include <memory>
#include <string>

namespace pitlune {

class Save;
class SessionState;

class DebugLiveries : public DebugSectionBehaviour {
public:
    DebugLiveries(DebugGui& gui, std::function<LiveriesDatabase*()> database);

    // POST "debug/api/content/unlockuserlivery" with "liveryId"; a failure writes its error line.
    static void UnlockLivery(const std::string& id, std::function<void(const std::shared_ptr<ProfileResponse>&)> onSuccess);

protected:
    void draw() override;

private:
    void MakeLiveryUnlockButton(const LiverySettings& livery);

    std::function<LiveriesDatabase*()> m_database;
};

struct DebugLegendaryDriversServices {
    std::function<Save*()> save;
    std::function<void()> writeSave;
    std::function<SessionState*()> session;
    std::function<int32_t()> winsRequired;  // the remote configuration's wins to unlock
    std::function<void()> goToCarCustomisation;
    std::function<void()> goToHome;
};

class DebugLegendaryDriversFeature : public DebugSectionBehaviour {
public:
    DebugLegendaryDriversFeature(DebugGui& gui, DebugLegendaryDriversServices services);
    ~DebugLegendaryDriversFeature() override { *m_alive = false; }

    void ResetSeenUnlockOnboarding();
    void SetWinCounter(int32_t winsRemaining, bool isNewUser);

protected:
    void draw() override;

private:
    friend struct LegendaryRoutines;
    void Toggle(const char* caption, bool Save::*flag);
    void SetFlag(bool Save::*flag, bool value);

    DebugLegendaryDriversServices m_services;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

struct DebugTradingServices {
    std::function<CardManager*()> cards;
    // Opens a popup; the "not enough assets" one carries its four requirements.
    std::function<void(PopupNames popup)> openPopup;
    std::function<void(int32_t common, int32_t rare, int32_t epic, int32_t legendary)> openNotEnoughAssetsPopup;
};

class DebugTrading : public DebugSectionBehaviour {
public:
    DebugTrading(DebugGui& gui, DebugTradingServices services);

    // Reads the card with the highest surplus, its rarity's trade-in cost and the copies held,
    // and changes nothing: the trade-in has no cheat of its own yet.
    void GiveMaxSurplus(const Card& card);

protected:
    void draw() override;

private:
    void CardRow(const Card& card);

    DebugTradingServices m_services;
};

}  // namespace pitlune
