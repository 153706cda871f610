/*
 * Gives popup tests two ways to see what the game asked for. The recorder turns each request into
 * an entry of one list, in call order, and keeps the button actions so that a test can run them.
 * The world builds a real screen manager over minimal templates, where a request has to load
 * before its payload can be read: ask for the popup, run until loaded, then fetch the data. The
 * named settings serve both, since each filled-in popup carries a title of its own.
 */
#pragma once
// Test support of the composition root's popup users: a recording IGamePopups for the
// decision tables, and a headless world with a real screen manager whose popup templates
// (the yes/no, new-content and season-change popups) take the payload the game hands over,
// so tests read what the player would see from the manager's stack.

#include "app/game/GamePopupSettings.h"
#include "app/game/ScreenManagerPopups.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "ui/core/QuarnAnimatedUI.h"
#include "ui/core/QuarnPopupBase.h"
#include "ui/core/QuarnScreenManager.h"

#include <memory>
#include <string>
#include <vector>

namespace pitlune::gametest {

// One record for all requests, where kind tells which fields were filled in. A "yesno" entry has
// texts and actions, "open" has popup and data, "close" has popup alone, and "screen" has screen.
// The rest keep their defaults.
struct ShownPopup {
    std::string kind;  // "yesno", "newcontent", "open", "close", "hide", "screen"
    std::string title;
    std::string content;
    IGamePopups::Action onYes;
    IGamePopups::Action onNo;
    IGamePopups::Action onClose;
    PopupNames popup = PopupNames::None;
    ScreenNames screen = ScreenNames::None;
    std::shared_ptr<QuarnPopupData> data;
};

class RecordingPopups final : public IGamePopups {
public:
    void ShowYesNo(const UIPopupSettings& settings, Action onYes, Action onNo, Action onClose) override {
        // The reference points into the shown vector and is good until the next Add, which may
        // move the entries.
        ShownPopup& entry = Add("yesno");
        // The texts are copied here and now, because a notice may overwrite the shared settings
        // before the test looks.
        entry.title = settings.Title.Value();
        entry.content = settings.Content.Value();
        entry.onYes = std::move(onYes);
        entry.onNo = std::move(onNo);
        entry.onClose = std::move(onClose);
    }
    void HideYesNo() override { Add("hide"); }
    void ShowNewContent(const UIPopupSettings& settings, Action onRestart) override {
        ShownPopup& entry = Add("newcontent");
        entry.title = settings.Title.Value();
        // The restart action is stored as onYes, so a test triggers it just like the yes button of
        // a yes/no popup.
        entry.onYes = std::move(onRestart);
        // Showing new content is the one request that marks a popup as open. OpenPopup and
        // TryClosePopup are logged without touching this list.
        open.push_back(PopupNames::NewContentPopup);
    }
    bool IsPopupOpen(PopupNames name) const override {
        for (PopupNames p : open) {
            if (p == name) return true;
        }
        return false;
    }
    void OpenPopup(PopupNames name, std::shared_ptr<QuarnPopupData> data) override {
        ShownPopup& entry = Add("open");
        entry.popup = name;
        entry.data = std::move(data);
    }
    void TryClosePopup(PopupNames name) override { Add("close").popup = name; }
    void GoToScreen(ScreenNames name) override { Add("screen").screen = name; }

    std::vector<ShownPopup> shown;
    // What IsPopupOpen answers from. It is public, so a test can add or remove names to set up the
    // state it needs.
    std::vector<PopupNames> open;

private:
    ShownPopup& Add(const char* kind) {
        shown.emplace_back();
        shown.back().kind = kind;
        return shown.back();
    }
};

// Designers' settings whose titles name them, so a test sees which one was shown.
inline GamePopupSettings NamedSettings() {
    GamePopupSettings s;
    // Writes both fields each time, so a popup named without a content gets an empty text instead
    // of keeping an earlier one.
    const auto name = [](UIPopupSettings& settings, const char* title, const char* content = "") {
        settings.Title = LocalisedString(std::string(title));
        settings.Content = LocalisedString(std::string(content));
    };
    name(s.m_maxAttemptsPopup, "maxAttempts", "Error {0}: {1}");
    name(s.m_userBannedPopup, "userBanned", "Error {0}: {1}");
    name(s.m_multiDeviceSessionErrorPopup, "multiDevice", "Error {0}: {1}");
    name(s.m_unsupportedInRegionPopup, "unsupportedRegion");
    name(s.m_serverDownPopup, "serverDown", "Error {0}: {1}");
    name(s.m_gatewayTimeoutPopup, "gatewayTimeout", "Error {0}: {1}");
    name(s.m_serverErrorPopup, "serverError", "Error {0}: {1}");
    name(s.m_serverErrorBootPopup, "serverErrorBoot", "Boot error {0}: {1}");
    name(s.m_assetHashRebootPopup, "assetHashReboot");
    name(s.m_upgradeRequiredPopup, "upgradeRequired");
    name(s.m_matchmakingFailedPopup, "matchmakingFailed");
    name(s.m_matchDisconnectionPopup, "matchDisconnection");
    name(s.m_regionSunsetWarningPopup, "regionSunset");
    name(s.m_confirmPurchasePopup, "confirmPurchase", "designers' text");
    name(s.m_clubJoinRequestSuccessPopup, "clubJoinRequestSuccess");
    name(s.m_clubGenericInviteFailPopup, "clubGenericInviteFail");
    name(s.m_webStoreClaimingFailed_ContactCS, "claimContactCS");
    name(s.m_webStoreClaimingFailed_Retry, "claimRetry");
    name(s.m_deviceStorageFullPopup, "deviceStorageFull");
    name(s.m_offerExpiredPopup, "offerExpired", "Offer over");
    return s;
}

// A popup template's screen object: keeps the payload it was opened with.
class KitPopup : public QuarnPopupBase<QuarnPopupData> {
public:
    // Declaring the copy constructor suppresses the implicit default one, which
    // AddComponent<KitPopup>() needs, so both are spelled out.
    KitPopup() = default;
    KitPopup(const KitPopup&) = default;
};

// A headless world with an event system and a screen manager whose popups are templates.
class ScreenManagerWorld {
public:
    // Each requested popup gets a table row and a template under the same path. That shared string
    // is how the manager's load finds the template, so the two must stay equal.
    explicit ScreenManagerWorld(std::vector<PopupNames> popups) {
        std::vector<ScreenResource> table;
        for (PopupNames name : popups) {
            const std::string path = "UI/" + std::string(UIEnumName(name));
            table.emplace_back(std::string(UIEnumName(name)), ScreenResourceIndex::Of(name), path,
                               QuarnScreenManagerScreenUsage::Frontend, false);
            // The template builder captures this, so the world must stay at its address: a copied
            // or moved one would still build through the old object.
            world.GetEngine().GetResources().RegisterTemplate(path, [this](kiln::GameObject& root) { Build(root); });
        }
        world.GetEngine().CreateGameObject("EventSystem").AddComponent<kiln::EventSystem>();
        kiln::GameObject& object = world.GetEngine().CreateGameObject("ScreenManager");
        // Kept inactive while the component is added and its table filled in, so the manager
        // becomes active with its popups already known. The frame after activation lets it start.
        object.SetActive(false);
        manager = &object.AddComponent<QuarnScreenManager>();
        manager->m_popups = table;
        object.SetActive(true);
        world.RunFrame();
    }

    void RunUntilLoaded() {
        // The wait has an upper bound, so a popup that never loads cannot hang the test. Two
        // further frames let the manager act on what has loaded.
        world.RunUntil([this] { return manager->AllAssetsLoaded(); }, 60);
        world.RunFrames(2);
    }
    // The payload of an open popup; none when it is not open.
    std::shared_ptr<QuarnPopupData> OpenData(PopupNames name) {
        // The cast yields null both when the manager has no such popup and when it is of another
        // type. A popup that exists but has been closed also counts as none.
        auto* popup = dynamic_cast<KitPopup*>(manager->GetPopup(name));
        if (popup == nullptr || !popup->IsOpen()) return nullptr;
        return popup->Data();
    }

    kiln::testing::TestWorld world;
    // Not owned here: the component belongs to its game object in the world and goes away with it.
    QuarnScreenManager* manager = nullptr;

private:
    void Build(kiln::GameObject& root) {
        kiln::EnsureRectTransform(root).Stretch();
        root.AddComponent<kiln::CanvasGroup>();
        root.AddComponent<kiln::Animator>();
        root.AddComponent<QuarnAnimatedUI>();
        kiln::GameObject& child = world.GetEngine().CreateGameObject("Canvas", &root);
        kiln::EnsureRectTransform(child).Stretch();
        child.AddComponent<kiln::Canvas>().SetSortingOrder(0);
        kiln::GameObject& image = world.GetEngine().CreateGameObject("Image", &child);
        kiln::EnsureRectTransform(image).Stretch();
        image.AddComponent<kiln::Image>();
        // Added last, when the canvas group, animator and canvas child already exist on the
        // template. With the animation type None, opening and closing have no animation to wait
        // for.
        root.AddComponent<KitPopup>().SetAnimationType(ScreenAnimationNames::None);
    }
};

}  // namespace pitlune::gametest
