/*
 * Checks two progress bars that listen for updates only while enabled. The first follows a
 * progress source, copies its value to a slider and switches a showroom object on once the value
 * passes one half. The second receives download updates from a static event and from the global
 * event router, fills a slider and a text, and stays hidden until an update carries a total above
 * zero. Both fixtures wire the bar's fields on an inactive object and activate it last.
 */
#include "ui/widgets/ProgressBars.h"

#include "app/content/AddressableAssetHandlingUtilities.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/testing/TestWorld.h"
#include "foundation/EventRouter.h"
#include "ui/widgets/ProgressSource.h"
#include "ui/widgets/QuarnSlider.h"
#include "ui/widgets/QuarnText.h"
#include "ui/widgets/WidgetServices.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pitlune {
namespace {

class StepProgress final : public IProgressSource {
public:
    float Progress() const override { return m_progress; }
    // Stores the value before raising the event, so a handler that reads Progress() gets the new
    // value as well.
    void Set(float progress) {
        m_progress = progress;
        OnValueChanged.Invoke(progress);
    }

private:
    float m_progress = 0.0f;
};

class ProgressBarTest : public ::testing::Test {
protected:
    ProgressBarTest() : m_showroom(m_world.GetEngine().CreateGameObject("Showroom")) {
        m_showroom.SetActive(false);
        InstallShowroom(&m_showroom);
    }
    // The installed services are global and their callback captures this fixture, so they must be
    // replaced before it goes away.
    ~ProgressBarTest() override { WidgetServices::Install({}); }

    void InstallShowroom(kiln::GameObject* root) {
        WidgetServices services;
        // Counts the requests, which lets the tests prove how often a bar asks and not only what
        // it does with the answer.
        services.showroomRoot = [this, root] {
            ++m_showroomAsked;
            return root;
        };
        WidgetServices::Install(std::move(services));
    }
    ProgressBar& Make() {
        kiln::GameObject& object = m_world.GetEngine().CreateGameObject("Bar");
        object.SetActive(false);
        m_slider = &object.AddComponent<QuarnSlider>();
        // A maximum the bar has to overwrite: after activation the tests expect 1.
        m_slider->SetMaxValue(10.0f);
        auto& bar = object.AddComponent<ProgressBar>();
        // Must be set before activation, when the bar subscribes to the source and shows its
        // current value.
        bar.m_progressAsset = &m_progress;
        object.SetActive(true);
        return bar;
    }

    kiln::testing::TestWorld m_world;
    // Bound in the constructor's initialiser list to an object of m_world, so m_world has to be
    // declared first.
    kiln::GameObject& m_showroom;
    StepProgress m_progress;
    QuarnSlider* m_slider = nullptr;
    int m_showroomAsked = 0;
};

TEST_F(ProgressBarTest, FollowsTheProgressAndSwitchesTheShowroomOnOncePastHalf) {
    ProgressBar& bar = Make();
    EXPECT_EQ(m_slider->GetMaxValue(), 1.0f);  // shown on creation
    EXPECT_EQ(m_slider->GetValue(), 0.0f);
    struct Step {
        float progress;
        bool showroomOn;
    };
    // The limit is strict: 0.5 leaves the showroom off and 0.51 switches it on.
    const std::vector<Step> steps = {{1.0f / 9, false}, {0.5f, false}, {0.51f, true}, {0.9f, true}, {1.0f, true}};
    for (const Step& s : steps) {
        m_progress.Set(s.progress);
        EXPECT_FLOAT_EQ(m_slider->GetValue(), s.progress);
        EXPECT_EQ(m_showroom.IsActiveSelf(), s.showroomOn) << s.progress;
    }
    // Three of the five steps are past half, yet the root was asked for once.
    EXPECT_EQ(m_showroomAsked, 1);
    EXPECT_TRUE(bar.ActivatedShowRoom());
    // Switched off by someone else, the showroom stays off: the bar switches it on only once.
    m_showroom.SetActive(false);
    m_progress.Set(0.8f);
    EXPECT_FALSE(m_showroom.IsActiveSelf());
    EXPECT_EQ(m_showroomAsked, 1);
}

TEST_F(ProgressBarTest, ABarMadePastHalfSwitchesAtOnceAndAnAbsentShowroomStillCounts) {
    // No bar exists yet, so this value raises an event nobody hears; the new bar has to read it
    // from the source.
    m_progress.Set(0.6f);
    Make();
    EXPECT_FLOAT_EQ(m_slider->GetValue(), 0.6f);
    EXPECT_TRUE(m_showroom.IsActiveSelf());

    m_showroom.SetActive(false);
    InstallShowroom(nullptr);
    m_progress.Set(0.1f);
    // The first bar listens to the same source but has already made its switch, so passing half
    // again makes only the new bar ask.
    ProgressBar& late = Make();  // created below half; no showroom when it passes half
    m_progress.Set(0.7f);
    // The switch counts as done even though the root was null. That is why the showroom installed
    // below stays off at 0.9 and the request count stays at 2.
    EXPECT_TRUE(late.ActivatedShowRoom());
    EXPECT_EQ(m_showroomAsked, 2);  // once per bar
    InstallShowroom(&m_showroom);
    m_progress.Set(0.9f);
    EXPECT_FALSE(m_showroom.IsActiveSelf());
    EXPECT_EQ(m_showroomAsked, 2);

    WidgetServices::Install({});  // nothing installed at all
    // The source still stands at 0.9; without this the next bar would pass half during its
    // creation.
    m_progress.Set(0.0f);
    ProgressBar& bare = Make();
    m_progress.Set(0.55f);
    EXPECT_TRUE(bare.ActivatedShowRoom());
}

TEST_F(ProgressBarTest, ListensOnlyWhileEnabled) {
    ProgressBar& bar = Make();
    EXPECT_EQ(m_progress.OnValueChanged.HandlerCount(), 1u);
    bar.SetEnabled(false);
    EXPECT_EQ(m_progress.OnValueChanged.HandlerCount(), 0u);
    m_progress.Set(0.3f);
    // The update to 0.3 was missed, so the slider keeps the value shown at creation.
    EXPECT_EQ(m_slider->GetValue(), 0.0f);
    bar.SetEnabled(true);
    // Enabling again adds one handler, not a second beside an old one.
    EXPECT_EQ(m_progress.OnValueChanged.HandlerCount(), 1u);
    m_progress.Set(0.4f);
    EXPECT_FLOAT_EQ(m_slider->GetValue(), 0.4f);
    m_world.GetEngine().DestroyImmediate(&bar.GetGameObject());
    EXPECT_EQ(m_progress.OnValueChanged.HandlerCount(), 0u);
    m_progress.Set(0.6f);  // nothing left to call
    // At 0.6 a bar that was still listening would have switched the showroom on.
    EXPECT_FALSE(m_showroom.IsActiveSelf());
}

class DownloadProgressBarTest : public ::testing::Test {
protected:
    AddressablesDownloadProgressBar& Make() {
        kiln::Engine& engine = m_world.GetEngine();
        kiln::GameObject& object = engine.CreateGameObject("Download");
        object.SetActive(false);
        m_slider = &engine.CreateGameObject("Slider", &object).AddComponent<QuarnSlider>();
        // Neither value is what the bar starts with, so the first test can see activation set the
        // maximum to 1 and the value to 0.
        m_slider->SetMaxValue(5.0f);
        m_slider->SetValue(3.0f);
        m_text = &engine.CreateGameObject("Text", &object).AddComponent<QuarnText>();
        auto& bar = object.AddComponent<AddressablesDownloadProgressBar>();
        bar.m_slider = m_slider;
        bar.m_progressText = m_text;
        object.SetActive(true);
        return bar;
    }
    // Slider and text have to appear and vanish together. A mismatch is reported as a test failure
    // here, and the slider's state is the answer.
    bool Shown() const {
        EXPECT_EQ(m_slider->GetGameObject().IsActiveSelf(), m_text->GetGameObject().IsActiveSelf());
        return m_slider->GetGameObject().IsActiveSelf();
    }
    static void Raise(double current, double total, float fraction) {
        AddressableAssetHandlingUtilities::DownloadProgressUpdate.Invoke({current, total, fraction});
    }
    // The second way in: the router carries a generic parameter, so the bar has to check what it
    // holds, whereas Raise passes a typed record.
    static void Route(const EventParameter& parameter) {
        EventRouter::Global().RouteEvent(AddressableEventCodes::AddressableDownloadProgressUpdate, parameter);
    }

    kiln::testing::TestWorld m_world;
    QuarnSlider* m_slider = nullptr;
    QuarnText* m_text = nullptr;
};

TEST_F(DownloadProgressBarTest, HiddenUntilATotalArrivesThenShowsFractionAndMegabytes) {
    Make();
    EXPECT_FALSE(Shown());
    EXPECT_EQ(m_text->GetText(), "0 mb / 0 mb");
    EXPECT_EQ(m_slider->GetMaxValue(), 1.0f);
    EXPECT_EQ(m_slider->GetValue(), 0.0f);

    Raise(0.0, 0.0, 1.0f);  // nothing to download: value and text change, still hidden
    EXPECT_FALSE(Shown());
    EXPECT_EQ(m_slider->GetValue(), 1.0f);
    // Updates are printed with two decimals, unlike the starting text.
    EXPECT_EQ(m_text->GetText(), "0.00 mb / 0.00 mb");

    struct Update {
        double current, total;
        float fraction;
        const char* text;
    };
    // 3.125 is exact in binary and shows as 3.13, so an exact half is rounded up. Formatting with
    // %.2f commonly rounds such a half to even and would give 3.12.
    const std::vector<Update> updates = {
        {0.0, 12.5, 0.0f, "0.00 mb / 12.50 mb"},
        {3.125, 12.5, 0.25f, "3.13 mb / 12.50 mb"},
        {1234.5678, 2048.0, 0.6f, "1234.57 mb / 2048.00 mb"},  // no group separators
        {0.0, 0.0, 0.0f, "0.00 mb / 0.00 mb"},                 // never hidden again
    };
    for (const Update& u : updates) {
        Raise(u.current, u.total, u.fraction);
        EXPECT_TRUE(Shown()) << u.text;
        // The slider takes the fraction as sent and does not work it out from the sizes: 1234.5678
        // of 2048 is about 0.603, but the expected value is 0.6.
        EXPECT_FLOAT_EQ(m_slider->GetValue(), u.fraction) << u.text;
        EXPECT_EQ(m_text->GetText(), u.text);
    }
}

TEST_F(DownloadProgressBarTest, TheRoutedEventCountsOnlyWithAProgressRecord) {
    Make();
    const AddressablesDownloadProgress record{2.0, 8.0, 0.25f};
    // The record must be held by value. An empty parameter, a bare float, a pointer to a record
    // and a string are all ignored.
    const std::vector<EventParameter> wrong = {EventParameter{}, EventParameter{0.25f}, EventParameter{&record},
                                               EventParameter{std::string("2 / 8")}};
    for (const EventParameter& parameter : wrong) Route(parameter);
    EXPECT_FALSE(Shown());
    EXPECT_EQ(m_text->GetText(), "0 mb / 0 mb");
    EXPECT_EQ(m_slider->GetValue(), 0.0f);

    Route(EventParameter{record});
    EXPECT_TRUE(Shown());
    EXPECT_EQ(m_text->GetText(), "2.00 mb / 8.00 mb");
    EXPECT_FLOAT_EQ(m_slider->GetValue(), 0.25f);
}

TEST_F(DownloadProgressBarTest, ListensOnlyWhileEnabled) {
    AddressablesDownloadProgressBar& bar = Make();
    // The event is static and could have other handlers, so the test compares with a count taken
    // while the bar listens instead of expecting exactly one.
    const std::size_t before = AddressableAssetHandlingUtilities::DownloadProgressUpdate.HandlerCount();
    bar.SetEnabled(false);
    EXPECT_EQ(AddressableAssetHandlingUtilities::DownloadProgressUpdate.HandlerCount(), before - 1);
    Raise(1.0, 4.0, 0.25f);
    Route(EventParameter{AddressablesDownloadProgress{1.0, 4.0, 0.25f}});
    // Both ways in were tried with a total of 4, which would have shown an enabled bar.
    EXPECT_FALSE(Shown());
    EXPECT_EQ(m_text->GetText(), "0 mb / 0 mb");

    bar.SetEnabled(true);
    Route(EventParameter{AddressablesDownloadProgress{1.0, 4.0, 0.25f}});
    EXPECT_EQ(m_text->GetText(), "1.00 mb / 4.00 mb");
    m_world.GetEngine().DestroyImmediate(&bar.GetGameObject());
    EXPECT_EQ(AddressableAssetHandlingUtilities::DownloadProgressUpdate.HandlerCount(), before - 1);
    Raise(2.0, 4.0, 0.5f);  // nothing left to call
    Route(EventParameter{AddressablesDownloadProgress{2.0, 4.0, 0.5f}});
}

}  // namespace
}  // namespace pitlune
