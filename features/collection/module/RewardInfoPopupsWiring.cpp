/*
 * Picks the popup or screen that explains a reward and builds the templates of three of those
 * views. OpenRewardInfo chooses by the reward's type and passes a payload; the two popups composed
 * here check in RefreshContent that it arrived and, if not, ask to be closed from their next
 * Update. The card and crate managers are looked up through Game at each use, so no pointer to
 * them is kept between calls. UseRewardInfoPopups registers the template builders and has to run
 * before the first of these views is opened.
 */
#include "features/collection/module/RewardInfoPopupsWiring.h"

#include "app/compose/ScreenTemplates.h"
#include "app/game/Game.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "features/collection/cards/CardManager.h"
#include "features/collection/ui/BoostDisplays.h"
#include "features/collection/ui/CardPopupData.h"
#include "features/collection/ui/LiveryPreviewScreen.h"
#include "features/crates/CrateManager.h"
#include "features/progression/pit_pass/PitPass.h"
#include "features/progression/pit_pass/PitPassManager.h"
#include "features/progression/ui/PitPassMilestoneScreenData.h"
#include "features/race_weekends/RaceWeekendData.h"
#include "foundation/logging/QZLogUtil.h"
#include "ui/core/QuarnAnimatedUI.h"
#include "ui/core/QuarnScreenManager.h"
#include "ui/widgets/QuarnImage.h"
#include "ui/widgets/QuarnText.h"
#include "ui/widgets/QuarnTextPro.h"
#include "ui/core/TemplateRoot.h"

#include <string_view>
#include <type_traits>
#include <utility>

namespace pitlune::client {

namespace {

constexpr std::string_view kRewardInfoSection = "RewardInfo";

// The cast gives null both when the game has no manager and when the row holds another
// implementation, so callers test the result before using it.
CardManager* RewardInfoCards() { return dynamic_cast<CardManager*>(Game::CardManager()); }
CrateManager* RewardInfoCrates() { return dynamic_cast<CrateManager*>(Game::CrateManager()); }

// ---- the templates' boxes ----

kiln::GameObject& RewardInfoBox(kiln::GameObject& parent, const std::string& name, kiln::Rect anchors) {
    kiln::GameObject& child = parent.GetEngine().CreateGameObject(name, &parent);
    // The rectangle is a position and a size in fractions of the parent, while the layout takes
    // two corners: {0.1, 0.78, 0.8, 0.06} becomes a box from (0.1, 0.78) to (0.9, 0.84). With zero
    // offsets the box scales with its parent.
    kiln::EnsureRectTransform(child).SetLayout({anchors.x, anchors.y}, {anchors.x + anchors.width, anchors.y + anchors.height},
                                               {0, 0}, {0, 0}, {0.5f, 0.5f});
    return child;
}

QuarnText& RewardInfoLabel(kiln::GameObject& parent, const std::string& name, kiln::Rect anchors) {
    QuarnText& text = RewardInfoBox(parent, name, anchors).AddComponent<QuarnText>();
    text.SetColor(kiln::Color::White());
    // The label lets taps through to whatever lies under it.
    text.SetRaycastTarget(false);
    // The text arrives from code already localised, so the label has no key of its own to look up.
    text.SetNoLocalisationNeeded(true);
    return text;
}

QuarnTextPro& RewardInfoRichLabel(kiln::GameObject& parent, const std::string& name, kiln::Rect anchors) {
    QuarnTextPro& text = RewardInfoBox(parent, name, anchors).AddComponent<QuarnTextPro>();
    text.SetNoLocalisationNeeded(true);
    return text;
}

// A stretched root with its canvas group, animator and transitions, a canvas with a backdrop, and
// the component named for the screen manager; answers the canvas. A popup's canvas also carries a
// shade over the whole screen, which takes the taps around the backdrop: the screen and bars under
// the information stay out of reach until the phone's back closes it.
template <typename Component, typename Name>
kiln::GameObject& RewardInfoRoot(kiln::GameObject& root, Name name, kiln::Color backdrop, Component*& component) {
    kiln::GameObject& canvas = TemplateCanvas(root);
    // The type of the name decides at compile time: a PopupNames value adds the shade here and
    // calls SetPopupName below, a ScreenNames value leaves the shade out and calls SetScreenName.
    if constexpr (std::is_same_v<Name, PopupNames>)
        RewardInfoBox(canvas, "Shade", {0.0f, 0.0f, 1.0f, 1.0f}).AddComponent<QuarnImage>().SetColor(kiln::Color{0.0f, 0.0f, 0.0f, 0.6f});
    RewardInfoBox(canvas, "Backdrop", {0.05f, 0.1f, 0.9f, 0.8f}).AddComponent<QuarnImage>().SetColor(backdrop);
    // Handing the component back through a reference parameter lets the compiler deduce its type
    // from the caller's pointer, so the builders spell out no template arguments.
    component = &root.AddComponent<Component>();
    component->SetAnimationType(ScreenAnimationNames::None);
    if constexpr (std::is_same_v<Name, ScreenNames>) {
        component->SetScreenName(name);
    } else {
        component->SetPopupName(name);
    }
    return canvas;
}

void BuildBoostOfferPopupTemplate(kiln::GameObject& root) {
    UIGameBoostOfferPopup* popup = nullptr;
    kiln::GameObject& canvas = RewardInfoRoot(root, PopupNames::BoostOfferPopup, kiln::Color{0.18f, 0.22f, 0.40f, 1.0f}, popup);
    popup->m_boostName = &RewardInfoRichLabel(canvas, "Name", {0.1f, 0.78f, 0.8f, 0.06f});
    popup->m_ownedLabel = &RewardInfoRichLabel(canvas, "Owned", {0.1f, 0.70f, 0.8f, 0.05f});
    popup->m_boostIcon = &RewardInfoBox(canvas, "Icon", {0.35f, 0.45f, 0.3f, 0.2f}).AddComponent<QuarnImage>();
    kiln::GameObject& favourite = RewardInfoBox(canvas, "FavouriteButton", {0.8f, 0.78f, 0.1f, 0.06f});
    popup->m_boostFavouriteButtonParent = &favourite;
    popup->m_favouriteMark = &RewardInfoBox(favourite, "Mark", {0.0f, 0.0f, 1.0f, 1.0f});
    popup->m_boostEffectsParent = &RewardInfoBox(canvas, "Effects", {0.1f, 0.15f, 0.8f, 0.25f});
    // The boost's own record and owned count from the card manager; favourites stay the cards
    // screen's (no mark here).
    popup->m_services.getBoostCard = [](const std::string& guid) -> std::shared_ptr<BoostCard> {
        CardManager* cards = RewardInfoCards();
        return cards != nullptr ? cards->GetBoostCard(guid) : nullptr;
    };
    // These look-ups capture nothing and ask for the card manager on each call, so they hold no
    // pointer that a restarted game would leave behind. Without a manager the popup gets no card
    // and a count of 0.
    popup->m_services.ownedCount = [](const std::string& guid) {
        CardManager* cards = RewardInfoCards();
        return cards != nullptr ? cards->GetNumOwnedBoosts(guid) : 0;
    };
}

// Needs no services, unlike the boost popup: the name and the reward come with the payload and are
// written in OnDataReceived.
void BuildPowerUpInfoPopupTemplate(kiln::GameObject& root) {
    UIGamePowerUpHelpPopup* popup = nullptr;
    kiln::GameObject& canvas = RewardInfoRoot(root, PopupNames::PowerUpInfoPopup, kiln::Color{0.12f, 0.32f, 0.22f, 1.0f}, popup);
    popup->m_powerUpName = &RewardInfoLabel(canvas, "Name", {0.1f, 0.78f, 0.8f, 0.06f});
    popup->m_powerUpDuration = &RewardInfoLabel(canvas, "Duration", {0.1f, 0.70f, 0.8f, 0.05f});
}

void BuildLiveryPreviewScreenTemplate(kiln::GameObject& root) {
    UILiveryPreviewScreen* screen = nullptr;
    kiln::GameObject& canvas = RewardInfoRoot(root, ScreenNames::LiveryPreviewScreen, kiln::Color{0.10f, 0.10f, 0.14f, 1.0f}, screen);
    screen->m_liveryName = &RewardInfoRichLabel(canvas, "Name", {0.1f, 0.85f, 0.8f, 0.06f});
    // The touch area spans the full width from 0.2 to 0.8 of the height, which keeps it clear of
    // the name that starts at 0.85.
    screen->m_touchArea = &kiln::EnsureRectTransform(RewardInfoBox(canvas, "TouchArea", {0.0f, 0.2f, 1.0f, 0.6f}));
    // Back to the pit pass milestone screen with the active pass. The program has no 3D
    // showroom, so the preview names the design and turns nothing.
    screen->m_services.pitPassMilestonePayload = []() -> EventParameter {
        auto* pass = dynamic_cast<QZ::PitPass::PitPassManager*>(Game::PitPassManager());
        // Without a pit pass manager the payload is still made, carrying a null pass.
        return std::shared_ptr<QuarnScreenData>(
            std::make_shared<QZ::PitPass::PitPassMilestoneScreenData>(pass != nullptr ? pass->GetActivePitPass() : nullptr));
    };
}

// A popup opened with a payload it cannot read would show nothing and could not be left: it asks
// to close (logged), which its next frame does.
bool RewardInfoLacksData(PopupNames popup, bool hasData, std::string_view section) {
    if (hasData) return false;
    QZLogUtil::LogError(section, std::string(UIEnumName(popup)) + " opened without its payload: closing.");
    return true;
}

void RewardInfoCloseIfPending(PopupNames popup, bool& pending) {
    if (!pending) return;
    // Cleared before the call, so the close is requested once even if the popup gets further
    // updates while it goes away.
    pending = false;
    QuarnScreenManager::ClosePopup(popup);
}

// The series a milestone's crate grants: the crate's own for an asset pack or without a pass.
int32_t RewardInfoCrateSeries(const Crate& crate, const QZ::PitPass::PitPass* pass, int32_t milestone) {
    // A milestone of -1 stands for a reward outside a pass, so such a crate keeps its own series,
    // as does one shown without a pass.
    if (crate.IsAssetPack() || pass == nullptr || milestone < 0) return crate.Series();
    const auto& highest = RewardDataExtensions::Catalogue().highestSeriesReached;
    // The look-up is empty until a catalogue is installed, and calling an empty function would
    // throw; the highest series then counts as 0.
    return pass->GetSeriesOverrideForCrateMilestoneReward(crate.Series(), crate.MinSeries(), highest ? highest() : 0, milestone);
}

}  // namespace

// ---- the boost info popup ----

void UIGameBoostOfferPopup::RefreshContent(const EventParameter& payload) {
    UIBoostOfferPopup::RefreshContent(payload);
    // Asked after the base class has taken in the payload. The flag is assigned on each refresh,
    // so opening the popup again with good data cancels a close left over from an earlier opening.
    m_closePending = RewardInfoLacksData(PopupNames::BoostOfferPopup, HasData(), "UIBoostOfferPopup");
}

void UIGameBoostOfferPopup::Update() {
    UIBoostOfferPopup::Update();
    RewardInfoCloseIfPending(PopupNames::BoostOfferPopup, m_closePending);
}

// ---- the power-up info popup ----

void UIGamePowerUpHelpPopup::RemapReferences(const kiln::ReferenceRemap& remap) {
    // A copied popup starts with pointers to the template's labels; the remap turns them into its
    // own. A new widget field has to be added both to the copy constructor and here, or the copy
    // would write to the template's widget.
    QuarnPopupBase::RemapReferences(remap);
    remap(m_powerUpName);
    remap(m_powerUpDuration);
}

void UIGamePowerUpHelpPopup::RefreshContent(const EventParameter& payload) {
    QuarnPopupBase::RefreshContent(payload);
    // Same order as in the boost popup: base class first, then the check for data.
    m_closePending = RewardInfoLacksData(PopupNames::PowerUpInfoPopup, HasData(), "UIPowerUpHelpPopup");
}

void UIGamePowerUpHelpPopup::Update() {
    QuarnPopupBase::Update();
    RewardInfoCloseIfPending(PopupNames::PowerUpInfoPopup, m_closePending);
}

void UIGamePowerUpHelpPopup::OnDataReceived(const std::shared_ptr<PowerUpHelpPopupData>& data) {
    // A power-up without a configured look leaves the name blank, which also clears a name from an
    // earlier opening. The duration comes from the reward, so it shows either way.
    if (m_powerUpName != nullptr) m_powerUpName->SetText(data->PowerUp ? data->PowerUp->localisedName : std::string());
    if (m_powerUpDuration != nullptr) m_powerUpDuration->SetText(RewardDataExtensions::GetAmountAsLargestTimeLocalised(data->Reward));
}

// ---- opening a reward's info ----

bool RewardHasInfo(RewardData::Type type) {
    using Type = RewardData::Type;
    // These types mirror the cases of OpenRewardInfo, with the power-ups handled by the default
    // branch. A type added to one function has to be added to the other, or its button opens
    // nothing or never appears.
    switch (type) {
        case Type::Boost:
        case Type::Driver:
        case Type::CarPart:
        case Type::Crate:
        case Type::Livery:
        case Type::LegacyPoints: return true;
        default: return RewardDataExtensions::IsPowerUp(type);
    }
}

void OpenRewardInfo(const RewardData& reward, const QZ::PitPass::PitPass* pass, int32_t milestone) {
    using Type = RewardData::Type;
    // Power-ups are several reward types sharing one popup, so they are tested as a group before
    // the switch, which has no case for them.
    if (RewardDataExtensions::IsPowerUp(reward.RewardType)) {
        const auto& find = RewardDataExtensions::Catalogue().findPowerUp;
        QuarnScreenManager::OpenPopup(PopupNames::PowerUpInfoPopup,
                                      std::make_shared<PowerUpHelpPopupData>(PowerUpExtensions::FromReward(static_cast<int32_t>(reward.RewardType)),
                                                                             find ? find(reward.RewardType) : std::nullopt, reward));
        return;
    }
    switch (reward.RewardType) {
        case Type::Boost:
            // The payload is just the GUID; the services set in the popup's template supply the
            // card and the owned count.
            QuarnScreenManager::OpenPopup(PopupNames::BoostOfferPopup, std::make_shared<UIBoostOfferPopupData>(reward.ItemGuid));
            return;
        case Type::Driver:
        case Type::CarPart: {
            CardManager* cards = RewardInfoCards();
            // The payload is filled from the card manager, so without one nothing opens.
            if (cards == nullptr) return;
            auto data = std::make_shared<CardPopupData>();
            data->SetPlayerOwnedCard(*cards, reward.ItemGuid);
            data->DisplayMode = CardDisplayMode::RewardPreview;
            QuarnScreenManager::OpenPopup(PopupNames::CardStatsPopup, data);
            return;
        }
        case Type::Crate: {
            CrateManager* crates = RewardInfoCrates();
            const Crate* crate = crates != nullptr ? crates->FindCrate(reward.ItemGuid) : nullptr;
            // An unknown crate still opens the popup, which logs it and closes.
            const int32_t series = crate != nullptr ? RewardInfoCrateSeries(*crate, pass, milestone) : CrateInfoPopupData::k_noSeriesOverride;
            // The popup may ask for drop rates some time after this function has returned, so the
            // provider fetches the crate manager again when it is called and does not capture the
            // one found above.
            CrateInfoPopupData::DropRatesDelegate provider = [](const Crate* shown, DropRatesSuccess onSuccess, DropRatesFailure onFailure) {
                if (CrateManager* live = RewardInfoCrates()) live->GetDropRates(shown, std::move(onSuccess), std::move(onFailure));
            };
            QuarnScreenManager::OpenPopup(PopupNames::CrateInfoPopup, std::make_shared<CrateInfoPopupData>(reward.ItemGuid, series, std::move(provider),
                                                                                                         UICrateInfoPopup::PopupType::Info));
            return;
        }
        case Type::Livery: {
            const auto& find = RewardDataExtensions::Catalogue().findLivery;
            std::shared_ptr<LiverySettings> design = find ? find(reward.ItemGuid) : nullptr;
            // A missing design is logged, yet the screen still opens with a null design in its
            // payload.
            if (!design) QZLogUtil::LogWarning(kRewardInfoSection, "No livery design for the reward's livery " + reward.ItemGuid);
            QuarnScreenManager::GoToScreen(ScreenNames::LiveryPreviewScreen, std::make_shared<UILiveryPreviewScreenData>(std::move(design)));
            return;
        }
        case Type::LegacyPoints:
            QuarnScreenManager::OpenPopup(PopupNames::LegacyPointsInfoPopup);
            return;
        default:
            // Reached by currencies, for which RewardHasInfo answers false.
            return;
    }
}

void OpenPrizeCrateInfo(const RaceWeekendPrizeDef& prize, int32_t division) {
    // The prize is copied into shared ownership, so the popup can outlive the caller's reference.
    QuarnScreenManager::OpenPopup(PopupNames::CrateInfoPopup, std::make_shared<CrateInfoPopupData>(std::make_shared<const RaceWeekendPrizeDef>(prize), division,
                                                                                                 UICrateInfoPopup::PopupType::Info));
}

void UseRewardInfoPopups() {
    // Later calls do nothing, so each builder is registered once. The flag is a plain bool and
    // relies on the main thread being the sole caller.
    static bool used = false;
    if (used) return;
    used = true;
    ScreenTemplates::UsePopup(PopupNames::BoostOfferPopup, BuildBoostOfferPopupTemplate);
    ScreenTemplates::UsePopup(PopupNames::PowerUpInfoPopup, BuildPowerUpInfoPopupTemplate);
    ScreenTemplates::UseScreen(ScreenNames::LiveryPreviewScreen, BuildLiveryPreviewScreenTemplate);
}

}  // namespace pitlune::client
