/*
 * Feeds one livery design to the preview paint, the name label and the showroom's floating decals
 * when the screen's data arrives. The showroom is asked for afresh on each use and may be null, so
 * no showroom pointer is kept between calls. Start hands over the touch region, and each
 * transition in refreshes the input handling.
 */
#include "features/collection/ui/LiveryPreviewScreen.h"

#include "app/core/QZLogger.h"
#include "engine/Engine.h"
#include "engine/ui/RectTransform.h"
#include "features/collection/ui/LiveryMaterial.h"
#include "features/collection/ui/LiveryScene.h"
#include "ui/widgets/QuarnTextPro.h"

namespace pitlune {

void UILiveryPreviewScreen::RemapReferences(const kiln::ReferenceRemap& remap) {
    QuarnScreenBaseOf::RemapReferences(remap);
    remap(m_liveryName);
    remap(m_touchArea);
}

ILiveryPreviewShowroom* UILiveryPreviewScreen::Showroom() const {
    return m_services.showroom ? m_services.showroom() : nullptr;
}

ILogger& UILiveryPreviewScreen::Logger() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid; all screens without a logger of their own share it.
    static QZLogger fallback("Liveries");
    return m_services.logger ? *m_services.logger : fallback;
}

void UILiveryPreviewScreen::Start() {
    QuarnScreenBaseOf::Start();
    if (ILiveryPreviewShowroom* showroom = Showroom()) {
        showroom->SetLiveryPreviewTouchRegion(m_touchArea.Get());
        Logger().Log("Registered touch area for Livery Reward Preview Screen");
    }
}

void UILiveryPreviewScreen::OnDataReceived(const std::shared_ptr<Data>& data) {
    const std::shared_ptr<LiverySettings>& design = data->m_liverySettings;
    if (m_previewLivery) m_previewLivery->SetDesign(design);
    // A null design clears the label, so the previous design's name does not stay on screen.
    if (QuarnTextPro* name = m_liveryName.Get()) name->SetText(design ? design->Name : std::string());
    if (ILiveryPreviewShowroom* showroom = Showroom()) {
        if (LiveryFloatingDecals* decals = showroom->PreviewFloatingDecals())
            decals->SetFloatingDecalsFromLivery(design.get());
    }
}

void UILiveryPreviewScreen::OnWillTransitionIn() {
    QuarnScreenBaseOf::OnWillTransitionIn();
    if (ILiveryPreviewShowroom* showroom = Showroom()) showroom->RefreshLiveryPreviewInput();
}

void UILiveryPreviewScreen::OnHasTransitionedOut() {
    QuarnScreenBaseOf::OnHasTransitionedOut();
    // Runs after the transition has ended, so the unload does not fall within the animation.
    GetEngine().GetResources().UnloadUnusedAssets();
}

void UILiveryPreviewScreen::EnableLiveriesShowroom() {
    if (ILiveryPreviewShowroom* showroom = Showroom()) showroom->EnableLiveryPreviewShowroom(true);
}

void UILiveryPreviewScreen::DisableLiveriesShowroom() {
    if (ILiveryPreviewShowroom* showroom = Showroom()) showroom->EnableLiveryPreviewShowroom(false);
}

EventParameter UILiveryPreviewScreen::CreateScreenPayload(ScreenNames target, kiln::GameObject* source) {
    // With no callback set, control falls through to the base class's payload.
    if (target == ScreenNames::PitPassMilestoneScreen && m_services.pitPassMilestonePayload)
        return m_services.pitPassMilestonePayload();
    if (target == ScreenNames::CollectionMilestonesScreen && m_services.collectionMilestonesPayload) {
        // An empty optional means there is no milestone data yet; the base payload is used then
        // too.
        if (auto payload = m_services.collectionMilestonesPayload()) return *payload;
    }
    return QuarnScreenBaseOf::CreateScreenPayload(target, source);
}

}  // namespace pitlune
