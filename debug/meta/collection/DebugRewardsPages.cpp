/*
 * Draws three debug pages: livery unlocking, the legendary driver flows and the trading popups.
 * The livery and win counter changes go to the server first, and their callbacks then bring the
 * local state in line. Those callbacks hold copies of the service getters instead of the page, so
 * they can run after it is gone. The two timed routines do use the page, and check a shared flag
 * after their wait.
 */
#include "debug/meta/collection/DebugRewardsPages.h"

#include "app/QZEventCode.h"
#include "backend/api/BackendAPI.h"
#include "backend/persistence/Save.h"
#include "backend/request/EndPoints.h"
#include "backend/request/Request.h"
#include "backend/sync/SessionState.h"
#include "engine/Task.h"
#include "foundation/EventRouter.h"
#include "foundation/QZStaticCoroutine.h"
#include "foundation/logging/QZLogUtil.h"
#include "wire/core/messages/CatalogueReplies.h"

#include <array>

namespace pitlune {
namespace {

// Indexed by the numeric value of Rarity, so the order of the colours must follow the enum.
constexpr std::array<const char*, 5> kRarityColours{"#A0A0A0", "#FFFFFF", "#4A90FF", "#B05CFF", "#FF9F1C"};

// A rarity beyond the table is logged and takes the last colour: value 7 against five entries
// becomes index 4, "#FF9F1C". A negative value turns into a huge index in the cast and ends the
// same way.
std::string Coloured(Rarity rarity, const std::string& text) {
    auto index = static_cast<size_t>(rarity);
    if (index >= kRarityColours.size()) {
        QZLogUtil::LogError("No card rarity style found for " + RarityName(rarity));
        index = kRarityColours.size() - 1;
    }
    return std::string("<color=") + kRarityColours[index] + ">" + text + "</color>";
}

}  // namespace

// ---- Liveries ----

DebugLiveries::DebugLiveries(DebugGui& gui, std::function<LiveriesDatabase*()> database)
    : DebugSectionBehaviour(gui), m_database(std::move(database)) {
    m_sectionTitle = "Liveries";
    m_priority = static_cast<int32_t>(DebugPanel::DebugPanelPriorities::SubFeatures);
}

void DebugLiveries::UnlockLivery(const std::string& id,
                                 std::function<void(const std::shared_ptr<ProfileResponse>&)> onSuccess) {
    Payload payload = Payload::object();
    payload["liveryId"] = id;
    Request<ProfileResponse>::Builder(EndPoints::k_debugUnlockLivery)
        .WithPayload(std::move(payload))
        .WithSuccessCallback(std::move(onSuccess))
        .WithFailureCallback([id](int32_t status, const std::string& message) {
            QZLogUtil::LogError("DebugLiveries", "Failed to unlock livery with id " + id + ", error code: " +
                                                     std::to_string(status) + ". Error Message: " + message + ".");
        })
        .Build()
        ->Execute();
}

void DebugLiveries::MakeLiveryUnlockButton(const LiverySettings& livery) {
    if (!m_gui.Button(livery.Name)) return;
    // Copies the getter, not the database pointer, so the database is looked up again when the
    // reply arrives. Neither this nor the livery reference is captured.
    auto database = m_database;
    UnlockLivery(livery.Id, [database, id = livery.Id](const std::shared_ptr<ProfileResponse>&) {
        LiveriesDatabase* db = database ? database() : nullptr;
        // Ownership is set before the event goes out, so its listeners already see the livery as
        // owned. A livery the database doesn't find is skipped, and the event is still sent.
        if (auto owned = db ? db->GetLivery(id) : nullptr) owned->IsOwned = true;
        EventRouter::Global().RouteEvent(QZEventCode::NewLiveryAvailable);
    });
}

void DebugLiveries::draw() {
    LiveriesDatabase* database = m_database ? m_database() : nullptr;
    auto liveries = database ? database->GetCompleteLiveries() : std::vector<std::shared_ptr<LiverySettings>>{};
    // A database filled from the content keeps the listed designs as its decals: those are the
    // designs the player can own, after the complete liveries.
    if (database != nullptr)
        for (const auto& design : database->Decals)
            if (design && design->liveryActive) liveries.push_back(design);
    using Type = LiverySettings::LiveryType;
    for (const auto& [title, label, type] : {std::tuple{"Ordinary Liveries", "Unlock Ordinary Livery:", Type::Livery},
                                             std::tuple{"Team Liveries", "Unlock Team Livery:", Type::TeamLivery}}) {
        // The init captures copy label and type out of the structured binding, whose names C++17
        // lambdas can't capture directly.
        Section(title, [&, label = label, type = type] {
            m_gui.Label(label);
            for (const auto& livery : liveries) {
                if (livery && livery->liveryType == type) MakeLiveryUnlockButton(*livery);
            }
        });
    }
    // The content may list a kind this build does not know: those designs can be unlocked too.
    std::vector<std::shared_ptr<LiverySettings>> other;
    for (const auto& livery : liveries)
        if (livery && livery->liveryType != Type::Livery && livery->liveryType != Type::TeamLivery) other.push_back(livery);
    // Without designs of another kind the whole section is left out, heading included.
    if (other.empty()) return;
    Section("Other Liveries", [&] {
        m_gui.Label("Unlock Livery Of Another Kind:");
        for (const auto& livery : other) MakeLiveryUnlockButton(*livery);
    });
}

// ---- Legendary drivers ----

DebugLegendaryDriversFeature::DebugLegendaryDriversFeature(DebugGui& gui, DebugLegendaryDriversServices services)
    : DebugSectionBehaviour(gui), m_services(std::move(services)) {
    m_sectionTitle = "Legendary Drivers Unlocking";
    m_priority = static_cast<int32_t>(DebugPanel::DebugPanelPriorities::SubFeatures);
}

// The flag is chosen by member pointer, so one method serves both seen flags. The change is
// written out at once; without a save nothing happens.
void DebugLegendaryDriversFeature::SetFlag(bool Save::*flag, bool value) {
    Save* save = m_services.save ? m_services.save() : nullptr;
    if (!save) return;
    save->*flag = value;
    if (m_services.writeSave) m_services.writeSave();
}

void DebugLegendaryDriversFeature::ResetSeenUnlockOnboarding() {
    SetFlag(&Save::m_hasSeenLegendaryDriversOnboarding, false);
}

// The server takes races won, not wins left: with 10 required and 1 remaining it is sent 9. The
// session's counter follows in the callback. At zero remaining, a player who is not new also gets
// the unlock flow marked as seen, while isNewUser leaves that mark alone.
void DebugLegendaryDriversFeature::SetWinCounter(int32_t winsRemaining, bool isNewUser) {
    const int32_t required = m_services.winsRequired ? m_services.winsRequired() : 0;
    auto session = m_services.session;
    BackendAPI::Debug_SetRacesWon(required - winsRemaining, [session, winsRemaining, isNewUser] {
        SessionState* state = session ? session() : nullptr;
        if (!state) return;
        state->UpdateWinsRemainingCounter(winsRemaining);
        if (winsRemaining == 0 && !isNewUser) state->SetLDUnlockFlowAsSeen();
    });
}

// Both routines take the alive flag as their own shared pointer, so it can still be read after the
// page is destroyed. The destructor sets it to false, and self must not be touched after a wait
// until the flag has been checked.
struct LegendaryRoutines {
    static kiln::Task WhatsNew(DebugLegendaryDriversFeature* self, std::shared_ptr<bool> alive) {
        if (self->m_services.goToCarCustomisation) self->m_services.goToCarCustomisation();
        co_await kiln::WaitForSeconds(1.0f);
        if (!*alive) co_return;
        SessionState* session = self->m_services.session ? self->m_services.session() : nullptr;
        // The win counter is moved just for players who haven't unlocked the drivers. Passing
        // false treats them as existing players, so the unlock flow is marked as seen.
        if (session && !session->HasUnlockedLegendaryDrivers()) self->SetWinCounter(0, false);
        // Both flags are cleared before going home, so the home screen is entered with them unset.
        self->SetFlag(&Save::m_hasSeenLegendaryDrivers2024WhatsNewPopup, false);
        self->SetFlag(&Save::m_hasSeenLegendaryDriversOnboarding, false);
        if (self->m_services.goToHome) self->m_services.goToHome();
    }
    // The counterpart of WhatsNew: the 2024 popup is marked as seen, the onboarding is reset, and
    // the win counter goes to zero as for a new user, which leaves the unlock flow unmarked.
    static kiln::Task Unlocking(DebugLegendaryDriversFeature* self, std::shared_ptr<bool> alive) {
        self->SetFlag(&Save::m_hasSeenLegendaryDrivers2024WhatsNewPopup, true);
        if (self->m_services.goToCarCustomisation) self->m_services.goToCarCustomisation();
        co_await kiln::WaitForSeconds(1.0f);
        if (!*alive) co_return;
        self->ResetSeenUnlockOnboarding();
        self->SetWinCounter(0, true);
        if (self->m_services.goToHome) self->m_services.goToHome();
    }
};

void DebugLegendaryDriversFeature::Toggle(const char* caption, bool Save::*flag) {
    Save* save = m_services.save ? m_services.save() : nullptr;
    const bool value = save && save->*flag;
    // The button comes first in the condition, so it is drawn even without a save; it then reads
    // "Off" and pressing it changes nothing.
    if (m_gui.Button(std::string(caption) + (value ? ": On" : ": Off")) && save) SetFlag(flag, !value);
}

void DebugLegendaryDriversFeature::draw() {
    Toggle("Has Seen 2024 Whats New", &Save::m_hasSeenLegendaryDrivers2024WhatsNewPopup);
    Toggle("Has Seen LD Onboarding", &Save::m_hasSeenLegendaryDriversOnboarding);
    m_gui.Label("YOU MUST REBOOT AFTER PRESSING ANY OF THESE BUTTONS IN ORDER TO TEST AGAIN (this includes if you want "
                "to test two options one after the other. Always reboot in between!)");
    // The routines hold the page for a second; the shared flag tells them when it is gone.
    buttonCloseOnPress("Test 'What's New' Flow", [this] { QZStaticCoroutine::Start(LegendaryRoutines::WhatsNew(this, m_alive)); });
    buttonCloseOnPress("Test Unlocking Legendary Drivers",
                       [this] { QZStaticCoroutine::Start(LegendaryRoutines::Unlocking(this, m_alive)); });
    // Leaves one win to go, so the next won race can bring the unlock. The onboarding flag is
    // reset first, as it would otherwise still count as seen.
    button("Set To One More Win Required To Unlock", [this] {
        ResetSeenUnlockOnboarding();
        SetWinCounter(1, true);
    });
}

// ---- Trading ----

DebugTrading::DebugTrading(DebugGui& gui, DebugTradingServices services)
    : DebugSectionBehaviour(gui), m_services(std::move(services)) {
    m_sectionTitle = "Trading";
    m_priority = static_cast<int32_t>(DebugPanel::DebugPanelPriorities::CardsAndCrates);
}

void DebugTrading::GiveMaxSurplus(const Card&) {
    CardManager* cards = m_services.cards ? m_services.cards() : nullptr;
    if (!cards) return;
    const auto highest = cards->GetCardWithHighestSurplusForTrade();
    if (!highest) return;
    (void)cards->GetSurplusCardsToTrade(highest->CardRarity);
    (void)cards->GetCardRecordAmount(highest->GUID);
}

// The name and the rarity share one row and one colour.
void DebugTrading::CardRow(const Card& card) {
    m_gui.Label(Coloured(card.CardRarity, "<b>" + card.Name + "</b>"));
    m_gui.SameLine();
    m_gui.Label(Coloured(card.CardRarity, RarityName(card.CardRarity)));
}

void DebugTrading::draw() {
    // The buttons below capture this local by reference, so their callbacks must run before draw
    // returns.
    const auto open = [this](PopupNames popup) {
        if (m_services.openPopup) m_services.openPopup(popup);
    };
    button("Intro Popup", [&] { open(PopupNames::TradingIntroductionPopup); });
    button("Locked Popup", [&] { open(PopupNames::TradingLockedPopup); });
    button("Not Enough Assets Popup", [this] {
        // Sample requirements in the order common, rare, epic, legendary: 500, 100, 10 and 3.
        if (m_services.openNotEnoughAssetsPopup) m_services.openNotEnoughAssetsPopup(500, 100, 10, 3);
    });
    button("Not Enough Coins Popup", [&] { open(PopupNames::TradingNotEnoughCoinsPopup); });
    button("Trade Completed Popup", [&] { open(PopupNames::TradingTradeCompletePopup); });
    CardManager* cards = m_services.cards ? m_services.cards() : nullptr;
    // The popup buttons above work without any cards; the lists below need a card manager and at
    // least one maxed card to trade.
    if (!cards || !cards->HasMaxedCardToTrade()) return;
    m_gui.Label("Current card available for trading:");
    // The lookup can come back empty, in which case the heading stands without a row.
    if (const auto current = cards->GetCardWithHighestSurplusForTrade()) CardRow(*current);
    m_gui.Space(15);
    m_gui.Label("Other cards eligible for trade:");
    for (const auto& card : cards->GetCardsEligibleForTrade()) {
        if (!card) continue;
        CardRow(*card);
        m_gui.SameLine();
        if (m_gui.Button("Set as card to trade")) GiveMaxSurplus(*card);
    }
}

}  // namespace pitlune
