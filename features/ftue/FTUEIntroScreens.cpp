#include "features/ftue/FTUEIntroScreens.h"

#include "app/QZEventCode.h"
#include "backend/persistence/Save.h"
#include "foundation/EventRouter.h"

namespace pitlune {
namespace {

FTUEIntroServices& IntroServicesSlot() {
    static FTUEIntroServices services;
    return services;
}

Save* IntroSave() {
    const FTUEIntroServices& services = FTUEIntroServices::Get();
    return services.save ? services.save() : nullptr;
}

void WriteIntroSave() {
    if (const auto& write = FTUEIntroServices::Get().writeSave) write();
}

void ShowIntroObject(const kiln::Ref<kiln::GameObject>& object, bool visible) {
    if (kiln::GameObject* shown = object.Get()) shown->SetActive(visible);
}

}  // namespace

void FTUEIntroServices::Set(FTUEIntroServices services) { IntroServicesSlot() = std::move(services); }
const FTUEIntroServices& FTUEIntroServices::Get() { return IntroServicesSlot(); }

void UIFTUEIntroScreen::RemapReferences(const kiln::ReferenceRemap& remap) {
    QuarnScreenBase::RemapReferences(remap);
    remap(m_skipButton);
    remap(m_skipRaceButton);
}

void UIFTUEIntroScreen::OnWillTransitionIn() {
    QuarnScreenBase::OnWillTransitionIn();
    ShowIntroObject(m_skipButton, false);
    ShowIntroObject(m_skipRaceButton, false);
}

void UIFTUEIntroScreen::AcceptTerms() {
    if (Save* save = IntroSave()) {
        save->m_termsAndConditionsAcceptedForVersion = Save::k_currentTermsVersion;
        WriteIntroSave();
    }
    EventRouter::Global().RouteEvent(MultiplayerEventCode::FTUEStart);
    const auto& apple = FTUEIntroServices::Get().associatedWithApple;
    if (!(apple && apple())) OpenOverlay(OverlayNames::FTUELoginWithFacebook, false);
}

void UIFTUENotificationsOverlay::ClickNotify() {
    const auto& request = FTUEIntroServices::Get().requestNotificationPermission;
    if (!request) {
        m_didAllowNotifications = false;
        return Finish();
    }
    request([target = kiln::Ref<UIFTUENotificationsOverlay>(this)](bool allowed) {
        UIFTUENotificationsOverlay* overlay = target.Get();
        if (overlay == nullptr) return;
        overlay->m_didAllowNotifications = allowed;
        overlay->Finish();
    });
}

void UIFTUENotificationsOverlay::ClickNo() {
    if (Save* save = IntroSave()) {
        save->m_showLocalNotifications = false;
        WriteIntroSave();
    }
    EventRouter::Global().RouteEvent(MultiplayerEventCode::FTUENext);
}

void UIFTUENotificationsOverlay::Finish() {
    if (m_didAllowNotifications) {
        if (Save* save = IntroSave()) {
            save->m_showLocalNotifications = true;
            WriteIntroSave();
        }
        if (const auto& schedule = FTUEIntroServices::Get().scheduleFreeCrateNotification) schedule();
    }
    EventRouter::Global().RouteEvent(MultiplayerEventCode::FTUENext);
}

void UIFTUEStartOfRaceOverlay::RemapReferences(const kiln::ReferenceRemap& remap) {
    QuarnScreenBase::RemapReferences(remap);
    remap(m_button);
}

void UIFTUEStartOfRaceOverlay::OnHasTransitionedIn() {
    QuarnScreenBase::OnHasTransitionedIn();
    if (m_buttonPending) StopCoroutine(m_showButton);
    m_buttonPending = true;
    m_showButton = StartCoroutine(ShowButtonLater(*this));
}

kiln::Task UIFTUEStartOfRaceOverlay::ShowButtonLater(UIFTUEStartOfRaceOverlay& self) {
    co_await kiln::WaitForSeconds(k_buttonDelaySeconds);
    self.m_buttonPending = false;
    self.m_showButton = {};
    ShowIntroObject(self.m_button, true);
}

void UIFTUEStartOfRaceOverlay::StartRace() { EventRouter::Global().RouteEvent(MultiplayerEventCode::FTUEStartRace); }

void UIFTUESwitchDriversOverlay::RemapReferences(const kiln::ReferenceRemap& remap) {
    QuarnScreenBase::RemapReferences(remap);
    remap(m_speechBubble);
}

void UIFTUESwitchDriversOverlay::OnWillTransitionIn() {
    QuarnScreenBase::OnWillTransitionIn();
    ShowIntroObject(m_speechBubble, true);
    SubscribeToEvent(EventRouter::Handler0([this] { ShowIntroObject(m_speechBubble, false); }),
                     EventValue(MultiplayerEventCode::SwitchDriver));
}

}  // namespace pitlune
