// Fifty countdown labels refreshing once per real second, each frame laying out and meshing
// them: once their texts and buffers have grown, a refresh allocates nothing. The test binary
// counts allocations (this file replaces the global allocation functions for it); under the
// sanitizers nothing is counted and the test is skipped.

#include "base/testing/AllocationCounter.h"

#include "engine/Engine.h"
#include "engine/HeadlessHost.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "foundation/localisation/LocalisationServices.h"
#include "ui/widgets/CountdownTimer.h"
#include "ui/widgets/QuarnTextPro.h"
#include "ui/widgets/WidgetServices.h"

#include <gtest/gtest.h>

#include <vector>

namespace pitlune {
namespace {

class CountdownRefreshAllocationTest : public ::testing::Test {
protected:
    static constexpr int kLabels = 50;

    CountdownRefreshAllocationTest() {
        WidgetServices services;
        services.serverTime = [this] { return m_start.AddSeconds(Engine().GetTime().GetUnscaledTimeAsDouble()); };
        WidgetServices::Install(services);
        LocalisationServices localisation;
        localisation.localiseText = [](std::string_view key) -> std::string {
            if (key == "GENERAL_TIME_HOUR") return "h";
            if (key == "GENERAL_TIME_MINUTE") return "m";
            if (key == "GENERAL_TIME_SECOND") return "s";
            if (key == "EVENT_ENDS_IN") return "Event ends in {0}";
            return std::string(key);
        };
        LocalisationServices::Install(localisation);
    }
    ~CountdownRefreshAllocationTest() override {
        WidgetServices::Install({});
        LocalisationServices::Install({});
    }

    kiln::Engine& Engine() { return m_host.GetEngine(); }

    // Countdowns of five hours and some seconds, one label under another on a canvas; with a
    // label key the countdown text is that key's argument.
    void MakeCountdowns(TimeFormat format, const char* labelKey) {
        kiln::GameObject& canvas = Engine().CreateGameObject("Canvas");
        canvas.AddComponent<kiln::Canvas>();
        for (int i = 0; i < kLabels; ++i) {
            kiln::GameObject& object = Engine().CreateGameObject("Countdown", &canvas);
            object.SetActive(false);
            QuarnTextPro& label = object.AddComponent<QuarnTextPro>();
            label.GetRectTransform().SetLayout({0, 0}, {0, 0}, {10, 20.0f * static_cast<float>(i)}, {300, 20}, {0, 0});
            label.SetFontSize(16);
            label.SetEnableWordWrapping(false);
            CountdownTimer& timer = object.AddComponent<CountdownTimer>();
            timer.m_timeFormat = format;
            object.SetActive(true);
            timer.SetTargetDate(WidgetServices::ServerTime().AddSeconds(5 * 3600 + 7 * i), nullptr);
            if (*labelKey != '\0') timer.SetLocalisationKey(labelKey);
            m_labels.push_back(&label);
        }
    }

    // One frame a real second later: every countdown refreshes, the frame lays them out.
    void Seconds(int count) {
        m_host.RunFrames(count, 1.0);
    }

    kiln::HeadlessHost m_host;
    base::DateTime m_start = base::DateTime::FromUnixTimeSeconds(1800000000);
    std::vector<QuarnTextPro*> m_labels;
};

TEST_F(CountdownRefreshAllocationTest, AWarmedUpRefreshAllocatesNothing) {
    if (!base::testing::IsCountingAllocations()) GTEST_SKIP() << "allocations are not counted under the sanitizers";
    const struct {
        TimeFormat format;
        const char* labelKey;
    } cases[] = {
        {TimeFormat::HourMinuteSecond, ""},
        {TimeFormat::Automatic2, ""},
        {TimeFormat::HourMinuteSecond, "EVENT_ENDS_IN"},
    };
    for (const auto& c : cases) {
        m_labels.clear();
        MakeCountdowns(c.format, c.labelKey);
        Seconds(70);  // every digit shown once: texts, glyphs, layouts and meshes have grown
        const std::string before = m_labels.front()->GetText();
        const long long allocations = base::testing::AllocationCount();
        Seconds(120);
        EXPECT_EQ(base::testing::AllocationCount() - allocations, 0) << static_cast<int>(c.format) << " " << c.labelKey;
        EXPECT_NE(m_labels.front()->GetText(), before);  // the texts did change
        if (*c.labelKey != '\0') {
            EXPECT_EQ(m_labels.front()->GetText().rfind("Event ends in ", 0), 0u) << m_labels.front()->GetText();
        }
    }
}

}  // namespace
}  // namespace pitlune
