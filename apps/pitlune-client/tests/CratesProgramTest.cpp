// The crates in the booted program on the fixture backend's coherent world, driven by taps only,
// then read back after a restart on the same data folder and backend. The world's player holds
// three crates (slot 1 unlocking for three hours, slot 2 ready, slot 3 waiting) and keeps the
// fourth slot free. The unlocking crate is rushed for cash from its info popup and opened: the
// opening shows its rewards card by card to the summary, and the coins and the driver it gave
// reach the session's balance and the card collection; with nothing unlocking any more, the
// waiting crate is started from its slot and then sped up by a crate-timer advert (the desktop's
// advert, the claim at the backend). After the restart the rushed crate is gone, the started one
// unlocks to the end the advert left, the balances and the card count are the server's, and the
// save's unlock timings name the started crate and not the opened one.

#include "app/game/Game.h"
#include "apps/pitlune-client/ClientRun.h"
#include "apps/pitlune-client/tests/ClientBootRig.h"
#include "apps/pitlune-client/tests/ClientFrameLoop.h"
#include "backend/persistence/Save.h"
#include "backend/persistence/SaveManager.h"
#include "boot/TapPaths.h"
#include "engine/HeadlessHost.h"
#include "features/collection/cards/CardManager.h"
#include "features/crates/CrateManager.h"
#include "features/crates/module/CrateDropRatePopupView.h"
#include "features/crates/module/CrateInfoPopupView.h"
#include "features/crates/module/OpenCratePopupView.h"
#include "features/store/module/StorePurchasesOfGame.h"
#include "testing/backend/FixtureBackend.h"
#include "ui/core/QuarnScreenManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <sstream>
#include <string>

#include <unistd.h>

namespace pitlune::client {
namespace {

constexpr double kFramesPerSecond = 30.0;
// The world's first driver card: each opened crate gives one more of it.
constexpr const char* kWorldDriver = "7e73e2bd-4706-51b1-8e30-6330be86bbf1";

ClientOutcome CpBoot(testing::FixtureBackend& fixture, const std::filesystem::path& data,
                     const std::function<void(kiln::HeadlessHost&)>& play, std::ostringstream& out) {
    return boot_rig::BootOnFolder(fixture, data, play, out);
}

CrateManager* CpCrates() { return dynamic_cast<CrateManager*>(Game::CrateManager()); }

bool CpOpen(PopupNames name) {
    const QuarnScreenManager* screens = Game::ScreenManager();
    return screens != nullptr && screens->IsPopupOpen(name);
}

template <class T>
T* CpPopup(PopupNames name) {
    const QuarnScreenManager* screens = Game::ScreenManager();
    return CpOpen(name) ? dynamic_cast<T*>(screens->GetPopup(name)) : nullptr;
}

int64_t CpBalance(store::QZCurrencyType currency) {
    const store::StorePurchaseServices purchases = rows::StorePurchasesOfGame();
    return purchases.balance ? purchases.balance(currency).value_or(-1) : -1;
}

int32_t CpDriverCount() {
    const auto* cards = dynamic_cast<const CardManager*>(Game::CardManager());
    return cards != nullptr ? cards->GetCardRecordAmount(kWorldDriver) : -1;
}

std::optional<base::DateTime> CpExpiry(int32_t slot) {
    const CrateManager* crates = CpCrates();
    const auto record = crates != nullptr ? crates->GetCrateRecordInSlot(slot) : nullptr;
    return record ? record->ExpiryDate() : std::nullopt;
}

// Taps the control by its path; the reason it could not, or empty.
std::string CpTap(kiln::HeadlessHost& host, const std::string& path) {
    const QuarnScreenManager* screens = Game::ScreenManager();
    if (screens == nullptr) return "no screen manager";
    return tappaths::TapPath(host, *screens, path, kFramesPerSecond);
}

boot_rig::FramesRun CpUntil(kiln::HeadlessHost& host, const std::function<bool()>& condition, double seconds = 30.0) {
    return boot_rig::RunUntil(host, condition, {.gameSeconds = seconds});
}

bool CpAtHome(kiln::HeadlessHost& host) {
    return CpUntil(host, [] {
        const QuarnScreenManager* screens = Game::ScreenManager();
        const QuarnScreenBase* current = screens != nullptr ? screens->CurrentScreen() : nullptr;
        const CrateManager* crates = CpCrates();
        return current != nullptr && current->ScreenName() == ScreenNames::HomeScreen && !screens->IsAnyPopupOpen() &&
               crates != nullptr && crates->HasServerData();
    });
}

// The slot's info popup opened by its tap, with its crate shown.
UIGameCrateInfoPopup* CpInfoOf(kiln::HeadlessHost& host, const std::string& slotPath) {
    if (!CpTap(host, slotPath).empty()) return nullptr;
    CpUntil(host, [] {
        const auto* info = CpPopup<UIGameCrateInfoPopup>(PopupNames::CrateInfoPopup);
        return info != nullptr && info->IsShowingCrate();
    });
    return CpPopup<UIGameCrateInfoPopup>(PopupNames::CrateInfoPopup);
}

struct FirstRun {
    bool home = false;
    int64_t coins = -1, cash = -1;
    int32_t driver = -1;
    std::optional<int64_t> rushCost;
    UICrateInfoPopup::Buttons unlockingChoices, waitingChoices, startedChoices;
    std::string rushTap, startTap, advertTap, consentTap;
    bool consentAsked = false;
    bool openingShown = false;
    int32_t cardsShown = 0;
    std::vector<std::string> rewardTexts;
    bool summaryShown = false, openingClosed = false;
    int64_t coinsAfter = -1, cashAfter = -1;
    int32_t driverAfter = -1;
    bool rushedSlotEmpty = false;
    std::optional<base::DateTime> startedExpiry, advertExpiry;
    bool loadingLeftOpen = true;
};

void PlayFirstRun(kiln::HeadlessHost& host, FirstRun& seen) {
    seen.home = CpAtHome(host);
    if (!seen.home) return;
    seen.coins = CpBalance(store::QZCurrencyType::SoftCurrency);
    seen.cash = CpBalance(store::QZCurrencyType::HardCurrency);
    seen.driver = CpDriverCount();

    // The unlocking crate: rushed for cash from its info popup, and opened.
    UIGameCrateInfoPopup* info = CpInfoOf(host, "HomeScreen/CrateSlot");
    if (info == nullptr) return;
    seen.unlockingChoices = info->Choices();
    seen.rushCost = CpCrates()->GetCrateRecordInSlot(0)->RushCost();
    seen.rushTap = CpTap(host, "CrateInfoPopup/RushButton");
    seen.openingShown = static_cast<bool>(CpUntil(host, [] {
        const auto* opening = CpPopup<UIGameOpenCratePopup>(PopupNames::OpenCratePopup);
        return opening != nullptr && opening->Sequence() != nullptr;
    }));
    if (!seen.openingShown) return;
    // Card by card to the summary, then the summary's tap closes the opening.
    for (int taps = 0; taps < 10 && CpOpen(PopupNames::OpenCratePopup); ++taps) {
        const auto* opening = CpPopup<UIGameOpenCratePopup>(PopupNames::OpenCratePopup);
        if (opening == nullptr || opening->Sequence() == nullptr) break;
        if (opening->Sequence()->SummaryShown()) {
            seen.summaryShown = true;
            boot_rig::RunFor(host, UIOpenCrateAnimation::k_summaryInputBlockSeconds + 0.2);
            CpTap(host, "OpenCratePopup/Summary");
            continue;
        }
        ++seen.cardsShown;
        if (opening->m_rewardLabel != nullptr) seen.rewardTexts.push_back(opening->m_rewardLabel->GetText());
        CpTap(host, "OpenCratePopup/TapArea");
        boot_rig::RunFor(host, 0.2);
    }
    seen.openingClosed = static_cast<bool>(CpUntil(host, [] { return !CpOpen(PopupNames::OpenCratePopup); }));
    CpAtHome(host);
    seen.coinsAfter = CpBalance(store::QZCurrencyType::SoftCurrency);
    seen.cashAfter = CpBalance(store::QZCurrencyType::HardCurrency);
    seen.driverAfter = CpDriverCount();
    seen.rushedSlotEmpty = CpCrates()->GetCrateRecordInSlot(0) == nullptr;

    // The waiting crate: started from its slot now that nothing unlocks.
    info = CpInfoOf(host, "HomeScreen/CrateSlot3");
    if (info == nullptr) return;
    seen.waitingChoices = info->Choices();
    seen.startTap = CpTap(host, "CrateInfoPopup/StartUnlockButton");
    CpUntil(host, [] { return CpExpiry(2).has_value() && !CpOpen(PopupNames::CrateInfoPopup); });
    seen.startedExpiry = CpExpiry(2);

    // Then sped up by an advert from its info popup.
    info = CpInfoOf(host, "HomeScreen/CrateSlot3");
    if (info == nullptr) return;
    seen.startedChoices = info->Choices();
    seen.advertTap = CpTap(host, "CrateInfoPopup/AdvertButton");
    // A fresh install is asked about personalised adverts first, and declines.
    seen.consentAsked = static_cast<bool>(CpUntil(host, [] {
        return CpOpen(PopupNames::RewardedAdsPopup) && tappaths::ResolveControl(*Game::ScreenManager(), "RewardedAdsPopup/OptOut") != nullptr;
    }));
    if (seen.consentAsked) seen.consentTap = CpTap(host, "RewardedAdsPopup/OptOut");
    CpUntil(host, [&] { return CpExpiry(2) != seen.startedExpiry; }, 60.0);
    seen.advertExpiry = CpExpiry(2);
    seen.loadingLeftOpen = !CpUntil(host, [] { return !CpOpen(PopupNames::LoadingPopup); });
}

TEST(CratesProgramTest, ACrateRushedAndOpenedAndOneStartedAndSpedUpByAnAdvertStaySoAfterARestart) {
    testing::FixtureBackend fixture;
    fixture.UseCoherentWorld();
    const std::filesystem::path data = std::filesystem::temp_directory_path() / ("pitlune-client-crates-" + std::to_string(::getpid()));
    std::filesystem::remove_all(data);
    std::ostringstream out;
    FirstRun seen;
    CpBoot(fixture, data, [&](kiln::HeadlessHost& host) { PlayFirstRun(host, seen); }, out);
    ASSERT_TRUE(seen.home) << out.str();

    EXPECT_TRUE(seen.unlockingChoices.rush && seen.unlockingChoices.unlockArea) << "an unlocking crate offers its rush";
    EXPECT_FALSE(seen.unlockingChoices.startUnlock);
    ASSERT_TRUE(seen.rushCost.has_value());
    EXPECT_EQ(seen.rushTap, "");
    ASSERT_TRUE(seen.openingShown) << out.str();
    EXPECT_EQ(seen.cardsShown, 2) << "the crate's coins, then its driver";
    EXPECT_TRUE(seen.summaryShown);
    EXPECT_TRUE(seen.openingClosed);
    EXPECT_EQ(seen.coinsAfter, seen.coins + 100) << "the crate's coins";
    EXPECT_EQ(seen.cashAfter, seen.cash - *seen.rushCost) << "the rush paid in cash";
    EXPECT_EQ(seen.driverAfter, seen.driver + 1) << "the crate's driver reached the collection";
    EXPECT_TRUE(seen.rushedSlotEmpty);
    for (const std::string& text : seen.rewardTexts) EXPECT_FALSE(text.empty());

    EXPECT_TRUE(seen.waitingChoices.startUnlock) << "with nothing unlocking, a waiting crate may start";
    EXPECT_EQ(seen.startTap, "");
    ASSERT_TRUE(seen.startedExpiry.has_value()) << out.str();
    EXPECT_TRUE(seen.startedChoices.advert && seen.startedChoices.rush) << "an unlocking crate offers the advert";
    EXPECT_EQ(seen.advertTap, "");
    EXPECT_TRUE(seen.consentAsked) << "a fresh install's first advert asks about personalised adverts";
    EXPECT_EQ(seen.consentTap, "");
    ASSERT_TRUE(seen.advertExpiry.has_value()) << out.str();
    EXPECT_EQ((*seen.startedExpiry - *seen.advertExpiry).TotalSeconds(), 1800.0) << "the world's advert takes half an hour off";
    EXPECT_FALSE(seen.loadingLeftOpen) << "the advert's loading popup closes";

    // The restart reads back the server's word and the save.
    struct Again {
        bool home = false;
        bool rushedSlotEmpty = false;
        std::optional<base::DateTime> expiry;
        bool unlocking = false;
        int64_t coins = -1, cash = -1;
        int32_t driver = -1;
        std::string queueCache;
    } again;
    CpBoot(fixture, data, [&](kiln::HeadlessHost& host) {
        again.home = CpAtHome(host);
        if (!again.home) return;
        again.rushedSlotEmpty = CpCrates()->GetCrateRecordInSlot(0) == nullptr;
        again.expiry = CpExpiry(2);
        const auto record = CpCrates()->GetCrateRecordInSlot(2);
        again.unlocking = record != nullptr && record->GetCrateUnlockState() == CrateUnlockState::IsUnlocking;
        again.coins = CpBalance(store::QZCurrencyType::SoftCurrency);
        again.cash = CpBalance(store::QZCurrencyType::HardCurrency);
        again.driver = CpDriverCount();
        again.queueCache = SaveManager::Current()->m_crateRecordQueueingInfoCache.Text();
    }, out);
    std::filesystem::remove_all(data);
    ASSERT_TRUE(again.home) << out.str();
    EXPECT_TRUE(again.rushedSlotEmpty);
    EXPECT_TRUE(again.unlocking);
    EXPECT_EQ(again.expiry, seen.advertExpiry);
    EXPECT_EQ(again.coins, seen.coinsAfter);
    EXPECT_EQ(again.cash, seen.cashAfter);
    EXPECT_EQ(again.driver, seen.driverAfter);
    EXPECT_NE(again.queueCache.find("0c3d9a5e-71b2-4e8f-a604-2f9b1d7c8e12"), std::string::npos) << "the started crate's timings";
    EXPECT_EQ(again.queueCache.find("0c3d9a5e-71b2-4e8f-a604-2f9b1d7c8e10"), std::string::npos) << "the opened crate's are gone";
}

// Home's race crate button, with the race crate's bar not yet full, says how to fill it and offers
// the crate's drop rates: the notice's Yes shows the race crate of the player's series (his third,
// the content's series 3) in the drop rate popup, which stays open.
TEST(CratesProgramTest, TheRaceCrateNoticeShowsTheDropRatesOfThePlayersRaceCrate) {
    testing::FixtureBackend fixture;
    fixture.UseCoherentWorld();
    const std::filesystem::path data = std::filesystem::temp_directory_path() / ("pitlune-client-race-crate-" + std::to_string(::getpid()));
    std::filesystem::remove_all(data);
    std::ostringstream out;
    struct Seen {
        bool home = false, notice = false, rates = false, stillOpen = false;
        std::string noticeTap = "not tapped", yesTap = "not tapped";
        int32_t series = -1;
        std::optional<CrateType> type;
    } seen;
    CpBoot(fixture, data, [&](kiln::HeadlessHost& host) {
        seen.home = CpAtHome(host);
        if (!seen.home) return;
        seen.noticeTap = CpTap(host, "HomeScreen/RaceCrateButton");
        seen.notice = static_cast<bool>(CpUntil(host, [] {
            return CpOpen(PopupNames::YesNoPopup) && tappaths::ResolveControl(*Game::ScreenManager(), "YesNoPopup/Yes") != nullptr;
        }, 5.0));
        if (!seen.notice) return;
        seen.yesTap = CpTap(host, "YesNoPopup/Yes");
        seen.rates = static_cast<bool>(CpUntil(host, [] {
            const auto* popup = CpPopup<UIGameCrateDropRatePopup>(PopupNames::CrateDropRatePopup);
            return popup != nullptr && popup->HasData();
        }, 10.0));
        CpUntil(host, [] { return false; }, 1.0);
        const auto* popup = CpPopup<UIGameCrateDropRatePopup>(PopupNames::CrateDropRatePopup);
        seen.stillOpen = popup != nullptr;
        if (popup != nullptr && popup->HasData() && popup->Data()->m_crate) {
            seen.series = popup->Data()->m_crate->Series();
            seen.type = popup->Data()->m_crate->Type();
        }
    }, out);
    std::filesystem::remove_all(data);
    ASSERT_TRUE(seen.home) << out.str();
    EXPECT_EQ(seen.noticeTap, "");
    ASSERT_TRUE(seen.notice) << out.str();
    EXPECT_EQ(seen.yesTap, "");
    EXPECT_TRUE(seen.rates) << out.str();
    EXPECT_TRUE(seen.stillOpen) << "the drop rate popup closes only by its own close";
    EXPECT_EQ(seen.series, 3);
    EXPECT_EQ(seen.type, CrateType::Race);
}

}  // namespace
}  // namespace pitlune::client
