// Fifty countdown labels refreshing once per real second, each frame laying out and meshing
// them: once their texts and buffers have grown, a refresh allocates nothing, whether the label
// is the rich-text or the plain one, with or without a designer key of its own. The test binary
// counts allocations (this file replaces the global allocation functions for it); under the
// sanitizers nothing is counted and the allocation test is skipped. A language switch still
// reaches every label at its next refresh, through the words and key texts they keep.

#include "base/testing/AllocationCounter.h"

#include "engine/Engine.h"
#include "engine/HeadlessHost.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "ui/widgets/tests/WidgetServicesScope.h"
#include "foundation/localisation/SheetLocalisationStore.h"
#include "ui/widgets/CountdownTimer.h"
#include "ui/widgets/QuarnText.h"
#include "ui/widgets/QuarnTextPro.h"
#include "ui/widgets/WidgetServices.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace pitlune {
namespace {

enum class Label { Pro, Plain };

// One scene of fifty countdowns.
struct Case {
    Label label;
    TimeFormat format;
    const char* timerKey;        // the countdown's label key: the countdown is its argument
    LocalisationKeys labelKey;   // the label's own designer key: the countdown is its parameter
    bool noLocalisationNeeded;   // the label's key text formatted by the holder
};

class CountdownRefreshAllocationTest : public ::testing::Test {
protected:
    static constexpr int kLabels = 50;

    CountdownRefreshAllocationTest() {
        LocalizationSettings settings;
        settings.sheetTitles = {"Main"};
        settings.m_availableLanguages = {"EN", "DE"};
        settings.defaultLangCode = "EN";
        m_store.emplace(settings);
        const auto table = [](std::string language, std::vector<TranslationTable::Translation> entries) {
            TranslationTable t;
            t.m_language = std::move(language);
            t.m_translations = std::move(entries);
            return t;
        };
        m_store->AddTable("Main", table("EN", {{"GENERAL_TIME_DAY", "d"},
                                               {"GENERAL_TIME_HOUR", "h"},
                                               {"GENERAL_TIME_MINUTE", "m"},
                                               {"GENERAL_TIME_SECOND", "s"},
                                               {"EVENT_ENDS_IN", "Event ends in {0}"},
                                               {"RACE_POSITION", "Starts in {0}"}}));
        m_store->AddTable("Main", table("DE", {{"GENERAL_TIME_DAY", "T"},
                                               {"GENERAL_TIME_HOUR", "Std"},
                                               {"GENERAL_TIME_MINUTE", "Min"},
                                               {"GENERAL_TIME_SECOND", "Sek"},
                                               {"EVENT_ENDS_IN", "Endet in {0}"},
                                               {"RACE_POSITION", "Beginnt in {0}"}}));
        m_store->Start({});
        WidgetServices services;
        services.serverTime = [this] { return m_start.AddSeconds(Engine().GetTime().GetUnscaledTimeAsDouble()); };
        m_services.Widgets(services);
        m_services.Texts([this](std::string_view key) { return m_store->Localise(key); },
                         [this](std::string_view key) { return m_store->HasKey(key); });
    }

    kiln::Engine& Engine() { return m_host.GetEngine(); }


    // Countdowns of five hours and some seconds, one label under another on a canvas.
    void MakeCountdowns(const Case& c) {
        m_texts.clear();
        kiln::GameObject& canvas = Engine().CreateGameObject("Canvas");
        canvas.AddComponent<kiln::Canvas>();
        for (int i = 0; i < kLabels; ++i) {
            kiln::GameObject& object = Engine().CreateGameObject("Countdown", &canvas);
            object.SetActive(false);
            if (c.label == Label::Pro) {
                QuarnTextPro& label = object.AddComponent<QuarnTextPro>();
                label.GetRectTransform().SetLayout({0, 0}, {0, 0}, {10, 20.0f * static_cast<float>(i)}, {300, 20}, {0, 0});
                label.SetFontSize(16);
                label.SetEnableWordWrapping(false);
                if (c.labelKey != LocalisationKeys::None) label.SetLocalisationKey(c.labelKey);
                label.SetNoLocalisationNeeded(c.noLocalisationNeeded);
                m_texts.push_back([&label] { return label.GetText(); });
            } else {
                QuarnText& label = object.AddComponent<QuarnText>();
                label.GetRectTransform().SetLayout({0, 0}, {0, 0}, {10, 20.0f * static_cast<float>(i)}, {300, 20}, {0, 0});
                label.SetFontSize(16);
                label.SetHorizontalWrapping(QuarnText::HorizontalOverflow::Overflow);
                if (c.labelKey != LocalisationKeys::None) label.SetLocalisationKey(c.labelKey);
                label.SetNoLocalisationNeeded(c.noLocalisationNeeded);
                m_texts.push_back([&label] { return label.GetText(); });
            }
            CountdownTimer& timer = object.AddComponent<CountdownTimer>();
            timer.m_timeFormat = c.format;
            object.SetActive(true);
            timer.SetTargetDate(WidgetServices::ServerTime().AddSeconds(5 * 3600 + 7 * i), nullptr);
            if (*c.timerKey != '\0') timer.SetLocalisationKey(c.timerKey);
        }
    }

    // The first label's text without its tags ("4h 56m 50s").
    std::string FirstText() const {
        std::string out;
        bool inTag = false;
        for (const char ch : m_texts.front()()) {
            if (ch == '<' || ch == '>') {
                inTag = ch == '<';
            } else if (!inTag) {
                out += ch;
            }
        }
        return out;
    }

    // One frame a real second later: every countdown refreshes, the frame lays them out.
    void Seconds(int count) { m_host.RunFrames(count, 1.0); }

    static std::string Describe(const Case& c) {
        return std::string(c.label == Label::Pro ? "rich-text" : "plain") + " format " +
               std::to_string(static_cast<int>(c.format)) + " timer key '" + c.timerKey + "' label key " +
               std::string(ToString(c.labelKey)) + (c.noLocalisationNeeded ? " (no localisation needed)" : "");
    }

    widgettest::WidgetServicesScope m_services;
    kiln::HeadlessHost m_host;
    std::optional<SheetLocalisationStore> m_store;
    base::DateTime m_start = base::DateTime::FromUnixTimeSeconds(1800000000);
    std::vector<std::function<std::string()>> m_texts;
};

constexpr Case kCases[] = {
    {Label::Pro, TimeFormat::HourMinuteSecond, "", LocalisationKeys::None, false},
    {Label::Pro, TimeFormat::Automatic2, "", LocalisationKeys::None, false},
    {Label::Pro, TimeFormat::HourMinuteSecond, "EVENT_ENDS_IN", LocalisationKeys::None, false},
    {Label::Pro, TimeFormat::HourMinuteSecond, "", LocalisationKeys::RACE_POSITION, false},
    {Label::Pro, TimeFormat::HourMinuteSecond, "", LocalisationKeys::RACE_POSITION, true},
    {Label::Plain, TimeFormat::HourMinuteSecond, "", LocalisationKeys::None, false},
    {Label::Plain, TimeFormat::HourMinuteSecond, "EVENT_ENDS_IN", LocalisationKeys::None, false},
    {Label::Plain, TimeFormat::HourMinuteSecond, "", LocalisationKeys::RACE_POSITION, false},
};

TEST_F(CountdownRefreshAllocationTest, AWarmedUpRefreshAllocatesNothing) {
    if (!base::testing::IsCountingAllocations()) GTEST_SKIP() << "allocations are not counted under the sanitizers";
    for (const Case& c : kCases) {
        MakeCountdowns(c);
        Seconds(70);  // every digit shown once: texts, glyphs, layouts and meshes have grown
        const std::string before = FirstText();
        const long long allocations = base::testing::AllocationCount();
        Seconds(120);
        EXPECT_EQ(base::testing::AllocationCount() - allocations, 0) << Describe(c);
        EXPECT_NE(FirstText(), before) << Describe(c);  // the texts did change
        if (*c.timerKey != '\0') {
            EXPECT_EQ(FirstText().rfind("Event ends in 4h ", 0), 0u) << FirstText();
        } else if (c.labelKey != LocalisationKeys::None) {
            EXPECT_EQ(FirstText().rfind("Starts in 4h ", 0), 0u) << FirstText();
        } else {
            EXPECT_EQ(FirstText().rfind("4h ", 0), 0u) << FirstText();
        }
    }
}

// The labels keep their unit words and key texts between refreshes; a language switch moves the
// localisation revision, so the next refresh shows the new language everywhere.
TEST_F(CountdownRefreshAllocationTest, ALanguageSwitchReachesTheNextRefresh) {
    for (const Case& c : kCases) {
        MakeCountdowns(c);
        Seconds(3);
        ASSERT_TRUE(m_store->SwitchLanguage(LanguageCode::DE));
        const std::string english = FirstText();
        Seconds(1);
        const std::string german = FirstText();
        std::string expected = "4Std ";
        if (*c.timerKey != '\0') {
            expected = "Endet in " + expected;
        } else if (c.labelKey != LocalisationKeys::None) {
            expected = "Beginnt in " + expected;
        }
        EXPECT_EQ(german.rfind(expected, 0), 0u) << Describe(c) << ": " << english << " then " << german;
        ASSERT_TRUE(m_store->SwitchLanguage(LanguageCode::EN));
        Seconds(1);
        EXPECT_EQ(FirstText().find("Std"), std::string::npos) << Describe(c) << ": " << FirstText();
    }
}

}  // namespace
}  // namespace pitlune
