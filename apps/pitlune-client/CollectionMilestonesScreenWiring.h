#pragma once
// The collection milestones screen in the program: a screen component the screen manager opens
// for CollectionMilestonesScreen, with CollectionMilestonesScreenPayload or, without one, the live
// collection milestones manager's data. Each showing builds the screen's logic (rows, viewed
// analytics, the first visit's narrator popup with the save's flag, the first positioning),
// tells it of its rows' first update in the next frame, and drops it when the screen leaves.
// The rows have no views yet (the list's callbacks record the rows only). Main thread only.

#include "apps/pitlune-client/ShownScreenLogic.h"
#include "features/progression/collection_milestones/CollectionMilestonesScreen.h"
#include "ui/core/QuarnScreenBase.h"
#include "ui/core/ScreenPayloads.h"

#include <memory>

namespace pitlune::client {

class CollectionMilestonesScreenPayload final : public QuarnScreenData {
public:
    explicit CollectionMilestonesScreenPayload(CollectionMilestonesScreenData data) : Data(std::move(data)) {}
    CollectionMilestonesScreenData Data;
};

class UIGameCollectionMilestonesScreen final : public QuarnScreenBase {
public:
    UIGameCollectionMilestonesScreen() = default;
    UIGameCollectionMilestonesScreen(const UIGameCollectionMilestonesScreen& other) : QuarnScreenBase(other) {}

    void RefreshContent(const EventParameter& payload) override;
    void OnWillTransitionIn() override;
    void OnWillTransitionOut() override;
    void OnDestroy() override;
    void Update() override;

    CollectionMilestonesScreen* Screen() { return m_logic.Get(); }
    static UIGameCollectionMilestonesScreen* Shown() { return Logic::Shown(); }

private:
    using Logic = ShownScreenLogic<CollectionMilestonesScreen, UIGameCollectionMilestonesScreen>;
    void Drop();
    std::shared_ptr<CollectionMilestonesScreenPayload> m_pending;
    Logic m_logic;
    bool m_rowsChanged = false;
};

// The screen's template; a second call does nothing.
void UseCollectionMilestonesScreen();

}  // namespace pitlune::client
