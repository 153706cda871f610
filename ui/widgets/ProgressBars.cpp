/*
 * Drives two sliders from events that are subscribed in OnEnable and released in OnDisable.
 * ProgressBar also reads its source once in Awake, so a bar made late starts at the right fraction
 * and may switch the showroom on at once. The download bar listens to two senders, and both lead
 * to OnDownloadProgressUpdate, which overwrites the slider and text each time, so the same update
 * arriving twice changes nothing further.
 */
#include "ui/widgets/ProgressBars.h"

#include "app/content/AddressableAssetHandlingUtilities.h"
#include "base/Format.h"
#include "engine/GameObject.h"
#include "ui/widgets/ProgressSource.h"
#include "ui/widgets/QuarnSlider.h"
#include "ui/widgets/QuarnText.h"
#include "ui/widgets/WidgetServices.h"

#include <any>

namespace pitlune {

namespace {
// The fraction past which the showroom is switched on.
constexpr float k_showroomThreshold = 0.5f;

void SetShown(kiln::Component* component, bool shown) {
    if (component != nullptr) component->GetGameObject().SetActive(shown);
}
}  // namespace

void ProgressBar::Awake() {
    m_slider = GetGameObject().GetComponent<QuarnSlider>();
    if (m_progressAsset != nullptr) OnValueChanged(m_progressAsset->Progress());
}

void ProgressBar::OnEnable() {
    if (m_progressAsset == nullptr) return;
    m_subscription = m_progressAsset->OnValueChanged.Subscribe([this](float progress) { OnValueChanged(progress); });
}

void ProgressBar::OnDisable() { m_subscription.Unsubscribe(); }

void ProgressBar::OnValueChanged(float progress) {
    if (m_slider != nullptr) {
        m_slider->SetMaxValue(1.0f);
        m_slider->SetValue(progress);
    }
    // The comparison is strict: 0.5 does nothing and 0.51 switches the showroom on. The flag keeps
    // later fractions from activating the root again.
    if (progress > k_showroomThreshold && !m_activatedShowRoom) {
        if (kiln::GameObject* root = WidgetServices::ShowroomRoot()) root->SetActive(true);
        m_activatedShowRoom = true;
    }
}

AddressablesDownloadProgressBar::AddressablesDownloadProgressBar() : m_onRouted(RoutedHandler()) {}

// The handler captures its own bar, so a copy must build a new one; copying the member would send
// routed updates to the original bar.
AddressablesDownloadProgressBar::AddressablesDownloadProgressBar(const AddressablesDownloadProgressBar& other)
    : kiln::Component(other),
      m_slider(other.m_slider),
      m_progressText(other.m_progressText),
      m_onRouted(RoutedHandler()) {}

EventRouter::Handler2 AddressablesDownloadProgressBar::RoutedHandler() {
    return [this](EventValue, const EventParameter& parameter) {
        // The pointer form of any_cast gives null on another payload type instead of throwing.
        if (const auto* progress = std::any_cast<AddressablesDownloadProgress>(&parameter)) {
            OnDownloadProgressUpdate(*progress);
        }
    };
}

void AddressablesDownloadProgressBar::Awake() {
    if (QuarnSlider* slider = m_slider.Get()) {
        slider->SetMaxValue(1.0f);
        slider->SetValue(0.0f);
    }
    if (QuarnText* text = m_progressText.Get()) text->SetText("0 mb / 0 mb");
    SetShown(m_slider.Get(), false);
    SetShown(m_progressText.Get(), false);
}

void AddressablesDownloadProgressBar::OnEnable() {
    m_downloadSubscription = AddressableAssetHandlingUtilities::DownloadProgressUpdate.Subscribe(
        [this](const AddressablesDownloadProgress& progress) { OnDownloadProgressUpdate(progress); });
    m_routerSubscription = RouterSubscriptionEventRouterExtensions::Subscribe(
        EventRouter::Global(), m_onRouted, {EventValue(AddressableEventCodes::AddressableDownloadProgressUpdate)});
}

void AddressablesDownloadProgressBar::OnDisable() {
    m_downloadSubscription.Unsubscribe();
    m_routerSubscription.Dispose();
}

void AddressablesDownloadProgressBar::OnDownloadProgressUpdate(const AddressablesDownloadProgress& progress) {
    // Only the showing depends on the total; the slider and text below are written even while they
    // are still hidden.
    if (progress.TotalDownloadAmount > 0.0) {
        SetShown(m_slider.Get(), true);
        SetShown(m_progressText.Get(), true);
    }
    if (QuarnSlider* slider = m_slider.Get()) slider->SetValue(progress.ProgressPercentage);
    if (QuarnText* text = m_progressText.Get()) {
        text->SetText(base::Format("{0:F} mb / {1:F} mb", progress.CurrentDownloadedAmount, progress.TotalDownloadAmount));
    }
}

}  // namespace pitlune
