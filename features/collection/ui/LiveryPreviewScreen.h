#pragma once
// The full-screen preview of one livery design, opened as LiveryPreviewScreen by the reward
// widgets (club tournaments, collection milestones, pit pass milestones, offers, feature races)
// when a reward is a livery. It puts the design on the preview livery (the showroom's preview
// car wears its material), names it, and, when there is a showroom, lets the player turn the car
// by touch and shows the design's floating decals. Without a showroom it names the design and
// builds the material, nothing more.

#include "engine/Object.h"
#include "ui/core/QuarnScreenBase.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace kiln {
class RectTransform;
}  // namespace kiln

namespace pitlune {

class ILogger;
class LiveryFloatingDecals;
class LiveryMaterial;
class LiverySettings;
class QuarnTextPro;

// What the preview asks of the 3D showroom behind the menus.
class ILiveryPreviewShowroom {
public:
    virtual ~ILiveryPreviewShowroom() = default;
    // The livery-preview touch controller: the region it turns the car from, and a refresh of
    // its input handling.
    virtual void SetLiveryPreviewTouchRegion(kiln::RectTransform* region) = 0;
    virtual void RefreshLiveryPreviewInput() = 0;
    // The floating decals beside the preview car; null when it has none.
    virtual LiveryFloatingDecals* PreviewFloatingDecals() = 0;
    // True: the livery-preview state; false: back to the current screen's state.
    virtual void EnableLiveryPreviewShowroom(bool enable) = 0;
};

struct LiveryPreviewScreenServices {
    // The showroom; empty or null: there is none.
    std::function<ILiveryPreviewShowroom*()> showroom;
    // The payload of PitPassMilestoneScreen with the active pit pass.
    std::function<EventParameter()> pitPassMilestonePayload;
    // The payload of CollectionMilestonesScreen with the milestone data (index 0, -1); none
    // while there is no milestone data.
    std::function<std::optional<EventParameter>()> collectionMilestonesPayload;
    std::shared_ptr<ILogger> logger;  // null: the "Liveries" section of the game's log
};

// The design to show.
class UILiveryPreviewScreenData : public QuarnScreenData {
public:
    UILiveryPreviewScreenData() = default;
    explicit UILiveryPreviewScreenData(std::shared_ptr<LiverySettings> liverySettings)
        : m_liverySettings(std::move(liverySettings)) {}
    std::shared_ptr<LiverySettings> m_liverySettings;
};

class UILiveryPreviewScreen : public QuarnScreenBaseOf<UILiveryPreviewScreenData> {
public:
    using Data = UILiveryPreviewScreenData;

    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    void Start() override;
    void OnDataReceived(const std::shared_ptr<Data>& data) override;
    void OnWillTransitionIn() override;
    void OnHasTransitionedOut() override;
    EventParameter CreateScreenPayload(ScreenNames target, kiln::GameObject* source) override;

    // Bound to the screen's animations and buttons.
    void EnableLiveriesShowroom();
    void DisableLiveriesShowroom();

    // Designer data. The preview livery is the one the preview car wears (never the player's).
    LiveryMaterial* m_previewLivery = nullptr;
    kiln::Ref<QuarnTextPro> m_liveryName;
    kiln::Ref<kiln::RectTransform> m_touchArea;
    LiveryPreviewScreenServices m_services;

private:
    ILiveryPreviewShowroom* Showroom() const;
    ILogger& Logger();
};

}  // namespace pitlune
