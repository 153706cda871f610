#pragma once
// Two bars that show a changing quantity on a slider.
//
// ProgressBar shows a progress source (the boot's progress) on the slider of its own object:
// on creation it shows the source's current fraction, and while enabled it follows each new
// one. The first fraction above one half switches the 3D showroom on (the scene object that
// WidgetServices::ShowroomRoot names), once per bar, also when there is no showroom then.
//
// AddressablesDownloadProgressBar shows the download of content bundles as a slider and a
// text "<downloaded> mb / <total> mb". Both start hidden and show with the first update whose
// total is positive; they are never hidden again by the bar. Updates arrive while the bar is
// enabled, from the content layer's DownloadProgressUpdate and from the router's
// AddressableEventCodes::AddressableDownloadProgressUpdate (a router parameter that is not an
// AddressablesDownloadProgress is ignored). The slider and the text stand on objects of
// their own (children of the bar's): hiding them must not disable the bar.

#include "base/Event.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "foundation/EventRouter.h"
#include "foundation/RouterSubscription.h"

namespace pitlune {

class IProgressSource;
class QuarnSlider;
class QuarnText;
struct AddressablesDownloadProgress;

class ProgressBar : public kiln::Component {
public:
    ProgressBar() = default;
    // A copy shows the same source and has not switched the showroom on yet.
    ProgressBar(const ProgressBar& other) : kiln::Component(other), m_progressAsset(other.m_progressAsset) {}

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    bool ActivatedShowRoom() const { return m_activatedShowRoom; }

    // Designer data: the progress shown; none leaves the slider as it is.
    IProgressSource* m_progressAsset = nullptr;

private:
    void OnValueChanged(float progress);

    QuarnSlider* m_slider = nullptr;
    bool m_activatedShowRoom = false;
    base::ScopedEventHandle m_subscription;
};

class AddressablesDownloadProgressBar : public kiln::Component {
public:
    AddressablesDownloadProgressBar();
    AddressablesDownloadProgressBar(const AddressablesDownloadProgressBar& other);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void RemapReferences(const kiln::ReferenceRemap& remap) override {
        remap(m_slider);
        remap(m_progressText);
    }

    // Designer data.
    kiln::Ref<QuarnSlider> m_slider;
    kiln::Ref<QuarnText> m_progressText;

private:
    void OnDownloadProgressUpdate(const AddressablesDownloadProgress& progress);
    EventRouter::Handler2 RoutedHandler();

    base::ScopedEventHandle m_downloadSubscription;
    RouterSubscription m_routerSubscription;
    // Kept to name the router registration; made per bar.
    EventRouter::Handler2 m_onRouted;
};

}  // namespace pitlune
