/*
 * Plays one press, drag and release over an event trigger while the input gate is still pausing
 * after another control's press, and compares which events reach its listeners. It runs once
 * without and once with multitouch allowed, and the second run must receive the whole gesture in
 * spite of the pause.
 */
#include "ui/widgets/QuarnEventTrigger.h"

#include "ui/core/GestureController.h"
#include "ui/widgets/tests/QuarnButtonKit.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pitlune {
namespace {

using ::testing::ElementsAre;
using widgettest::ButtonWorld;

// A drag over a trigger right after another control's press: the gesture-starting entries
// are refused by the gate's pause, the rest of the gesture still arrives.
TEST(QuarnEventTriggerTest, OnlyTheStartingEventsOfAGestureAskTheGate) {
    for (const bool multitouch : {false, true}) {
        ButtonWorld w;
        kiln::GameObject& object = w.MakeTarget("trigger", {100, 100, 200, 200});
        QuarnEventTrigger& trigger = object.AddComponent<QuarnEventTrigger>();
        trigger.m_advanced.m_allowMultitouch = multitouch;
        std::vector<std::string> seen;
        const auto record = [&seen, &trigger](kiln::EventTriggerType type, const char* name) {
            trigger.For(type).AddListener([&seen, name](kiln::BaseEventData&) {
                // Repeats in a row are folded into one, so the expected list does not depend on
                // how many drag events the moves produce.
                if (seen.empty() || seen.back() != name) seen.push_back(name);
            });
        };
        record(kiln::EventTriggerType::PointerDown, "down");
        record(kiln::EventTriggerType::InitializePotentialDrag, "potential");
        record(kiln::EventTriggerType::BeginDrag, "begin");
        record(kiln::EventTriggerType::Drag, "drag");
        record(kiln::EventTriggerType::EndDrag, "end");
        record(kiln::EventTriggerType::PointerUp, "up");
        object.SetActive(true);
        w.MoveTo({150, 150});
        // This call is more than a query: when it succeeds it claims the gate and starts the
        // pause. It therefore stands directly before the press.
        ASSERT_TRUE(GestureController::CanPressButton(0, false));  // another control's press
        w.Press();
        // Both moves stay inside the target, which reaches from 100 to 300 on x. The first carries
        // the pointer 30 units from the press to start the drag, the second continues it.
        w.MoveTo({180, 150});
        w.MoveTo({220, 150});
        w.Release();
        if (multitouch) {
            // The release is reported before the end of the drag.
            EXPECT_THAT(seen, ElementsAre("down", "potential", "begin", "drag", "up", "end"));
        } else {
            EXPECT_THAT(seen, ElementsAre("drag", "up", "end"));
        }
    }
}

}  // namespace
}  // namespace pitlune
