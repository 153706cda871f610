// The what's-new pages popups: the info pages without the omitted positions, numbered over the
// pages shown, the remote replacements only when their counts fit, the step reports by the
// flow's analytics type, and the record's callback before the tutorials' trigger; the dynamic
// popup's numbering and button texts, and its close past the last page.
#include "features/home/popups/WhatsNewPopups.h"

#include "engine/GameObject.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "ui/core/QuarnAnimatedUI.h"
#include "ui/widgets/QuarnText.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace pitlune {
namespace {

// Builds a popup on an inactive root, so a rig can fill in widgets and services before it
// activates the root. The close button in particular has to be set before Awake binds its
// listener.
template <class Popup>
Popup& MakeWhatsNewPopup(kiln::testing::TestWorld& world, PopupNames name) {
    kiln::GameObject& root = world.GetEngine().CreateGameObject(std::string(UIEnumName(name)));
    root.SetActive(false);
    kiln::EnsureRectTransform(root).Stretch();
    root.AddComponent<kiln::CanvasGroup>();
    root.AddComponent<kiln::Animator>();
    root.AddComponent<QuarnAnimatedUI>();
    world.GetEngine().CreateGameObject("Canvas", &root).AddComponent<kiln::Canvas>();
    auto& popup = root.AddComponent<Popup>();
    // Without an animation, opening and closing finish inside the call. The tests rely on this
    // when they check the callbacks right after NextPage, with no frame in between.
    popup.SetAnimationType(ScreenAnimationNames::None);
    popup.SetPopupName(name);
    return popup;
}

QuarnText& WhatsNewLabel(kiln::testing::TestWorld& world, kiln::GameObject& parent, const std::string& name, std::string text) {
    kiln::GameObject& object = world.GetEngine().CreateGameObject(name, &parent);
    kiln::EnsureRectTransform(object);
    auto& label = object.AddComponent<QuarnText>();
    // Authored texts such as title0 are plain words and not keys, so the tests can read them back
    // unchanged.
    label.SetNoLocalisationNeeded(true);
    label.SetText(text);
    return label;
}

// The popups show a page only by setting the animator's "On", so the controller needs that bool
// parameter for the tests to read it back. A single looping Idle state is enough, as no test looks
// at the motion.
kiln::Animator& WhatsNewPageAnimator(kiln::testing::TestWorld& world, kiln::GameObject& parent, const std::string& name) {
    kiln::GameObject& object = world.GetEngine().CreateGameObject(name, &parent);
    kiln::EnsureRectTransform(object);
    auto& animator = object.AddComponent<kiln::Animator>();
    auto controller = std::make_shared<kiln::AnimatorController>(name);
    controller->AddParameter("On", kiln::AnimatorControllerParameterType::Bool);
    controller->AddState(controller->AddLayer("Base Layer"), "Idle", 1.0f, true);
    animator.SetRuntimeAnimatorController(controller);
    return animator;
}

// Stands in for the game's localisation. It wraps a key in angle brackets, so KEY_T0 becomes
// <KEY_T0> and a localised text can be told from a raw key or an authored text. Only keys that
// begin with KEY_ or GENERAL_ count as existing.
struct WhatsNewTexts {
    WhatsNewTexts() {
        QuarnText::SetLocalisationSystem([](std::string_view key) { return "<" + std::string(key) + ">"; },
                                         [](std::string_view key) { return key.rfind("KEY_", 0) == 0 || key.rfind("GENERAL_", 0) == 0; });
    }
    // The localisation is set through static functions and would otherwise stay in place for the
    // tests that follow.
    ~WhatsNewTexts() { QuarnText::SetLocalisationSystem({}, {}); }
};

// A manager whose last remote settings name the omitted pages and the replacement keys.
std::unique_ptr<WhatsNewPopupManager> WhatsNewManagerWith(WhatsNewPopupSettingsData settings, std::vector<std::string>* log) {
    WhatsNewPopupConfig config;
    config.Id = "Flow";
    config.InfoPagesPopup = PopupNames::SponsorTasksWhatsNewPopup;
    WhatsNewServices services;
    // Asks whichever localisation is installed at the time of the call, so a test that uses
    // replacement keys creates WhatsNewTexts before its manager.
    services.IsLocalisationKey = [](std::string_view key) { return QuarnText::LocaliseKeyExists(key); };
    // The manager keeps this pointer in its service, so the log has to outlive the manager.
    services.LogError = [log](const std::string& line) { log->push_back(line); };
    auto manager = std::make_unique<WhatsNewPopupManager>(WhatsNewPopupDatabase({config}), std::move(services));
    // Gives the settings the id of the one flow in the database, so callers fill in only the
    // omitted pages and the keys.
    settings.ConfigId = "Flow";
    manager->SetConfig(settings);
    return manager;
}

// Four authored pages of two description texts each, a report and trigger log.
struct WhatsNewPagesRig {
    kiln::testing::TestWorld world;
    UIWhatsNewPagesPopup* popup = nullptr;
    // In authored order, so that On() can answer with authored positions even when pages are left
    // out.
    std::vector<kiln::Animator*> animators;
    // Reports, errors and triggers share one list, which lets a test check their order as well as
    // their content. It is declared before the manager, which logs into it, and so is destroyed
    // after it.
    std::vector<std::string> calls;
    std::unique_ptr<WhatsNewPopupManager> manager;

    explicit WhatsNewPagesRig(WhatsNewPopupSettingsData settings = {}) {
        manager = WhatsNewManagerWith(std::move(settings), &calls);
        popup = &MakeWhatsNewPopup<UIWhatsNewPagesPopup>(world, PopupNames::SponsorTasksWhatsNewPopup);
        kiln::GameObject& root = popup->GetGameObject();
        for (int i = 0; i < 4; ++i) {
            const std::string n = std::to_string(i);
            UIWhatsNewPagesPopup::Page page;
            page.Anim = &WhatsNewPageAnimator(world, root, "Page" + n);
            // Steps start at 10 so that a report of the page's position instead of its authored
            // step would fail the test.
            page.AnalyticsStepIndex = 10 + i;
            page.AnalyticsEventName = "step" + n;
            page.PageNumberLabel = &WhatsNewLabel(world, page.Anim->GetGameObject(), "Number", "");
            page.PageTitleText = &WhatsNewLabel(world, page.Anim->GetGameObject(), "Title", "title" + n);
            page.PageDescriptionTexts = {&WhatsNewLabel(world, page.Anim->GetGameObject(), "A", "a" + n),
                                         &WhatsNewLabel(world, page.Anim->GetGameObject(), "B", "b" + n)};
            animators.push_back(page.Anim);
            popup->m_pages.push_back(page);
        }
        // The continue button stays null, which the binding in Awake accepts; the tests call
        // NextPage directly instead.
        kiln::GameObject& close = world.GetEngine().CreateGameObject("Close", &root);
        kiln::EnsureRectTransform(close);
        popup->m_closePopupButton = &close.AddComponent<kiln::Button>();
        popup->m_services.manager = [this] { return manager.get(); };
        popup->m_services.reportOpenedFromSettings = [this] { calls.push_back("opened from settings"); };
        popup->m_services.reportCollectionMilestonesStep = [this](int32_t step, const std::string& name) {
            calls.push_back("milestones " + std::to_string(step) + " " + name);
        };
        popup->m_services.reportSeasonChangeStep = [this](int32_t step, const std::string& name) {
            calls.push_back("season " + std::to_string(step) + " " + name);
        };
        popup->m_services.logError = [this](const std::string& line) { calls.push_back(line); };
        popup->m_services.routeWhatsNewPopupClosed = [this] { calls.push_back("trigger"); };
        root.SetActive(true);
    }

    void Open(WhatsNewPagesPopupData data) {
        // The record goes in before the opening, because OnWillTransitionIn reads the analytics
        // type and the settings flag from it.
        popup->RefreshContent(EventParameter(std::move(data)));
        popup->OpenImmediate(true);
    }
    // The pages whose "On" is set, by authored position.
    std::vector<int> On() const {
        std::vector<int> on;
        for (size_t i = 0; i < animators.size(); ++i) {
            if (animators[i]->GetBool("On")) on.push_back(static_cast<int>(i));
        }
        return on;
    }
};

TEST(WhatsNewPagesPopup, OmittedPagesLeaveTheRestNumberedInOrderAtEveryShowing) {
    WhatsNewPopupSettingsData settings;
    settings.PagesToOmit = {0, 2};
    WhatsNewPagesRig rig(settings);
    // The second showing proves that omission starts from the authored list. Applied to the two
    // pages left by the first showing, {0, 2} would drop page 1 and leave page 3 alone.
    for (int showing = 0; showing < 2; ++showing) {
        SCOPED_TRACE(showing);
        rig.calls.clear();
        WhatsNewPagesPopupData data;
        data.OnHasTransitionedOut = [&rig] { rig.calls.push_back("closed"); };
        rig.Open(std::move(data));
        ASSERT_EQ(rig.popup->ShownPages().size(), 2u);
        EXPECT_TRUE(rig.On().empty()) << "the first page waits for the countdown";
        // One frame lasts about 0.033 s, which is more than the opening countdown of 0.01 s.
        rig.world.RunFrame();
        EXPECT_EQ(rig.On(), (std::vector<int>{1}));
        EXPECT_EQ(rig.popup->m_pages[1].PageNumberLabel->GetText(), "1/2");
        EXPECT_FALSE(rig.popup->m_closePopupButton->GetGameObject().IsActiveSelf()) << "a flow's pages close through their last page";

        rig.popup->NextPage();
        EXPECT_TRUE(rig.On().empty()) << "the page goes before the next one comes";
        // Three frames stay under the page time of 0.15 s; the two after them bring the total to
        // about 0.167 s and the page appears.
        rig.world.RunFrames(3);  // 0.1 s
        EXPECT_TRUE(rig.On().empty());
        rig.world.RunFrames(2);  // past 0.15 s
        EXPECT_EQ(rig.On(), (std::vector<int>{3}));
        EXPECT_EQ(rig.popup->m_pages[3].PageNumberLabel->GetText(), "2/2");

        rig.popup->NextPage();
        EXPECT_FALSE(rig.popup->IsOpen());
        EXPECT_TRUE(rig.On().empty());
        EXPECT_EQ(rig.calls, (std::vector<std::string>{"closed", "trigger"})) << "the flow's next step, then the tutorials";
        // Makes the root active for the second showing, as the rig's constructor did for the
        // first.
        rig.popup->GetGameObject().SetActive(true);
    }
}

// The replacement keys go in only when both lists fit the pages shown; a count that does not fit
// is logged and the authored texts stay.
TEST(WhatsNewPagesPopup, ReplacementsByCount) {
    struct Case {
        const char* name;
        std::vector<std::string> titles, descriptions;
        const char* error;
        const char* firstTitle;
        const char* firstDescription;
    };
    // Four pages with two description texts each take exactly eight keys.
    const std::vector<std::string> eight = {"KEY_D0", "KEY_D1", "KEY_D2", "KEY_D3", "KEY_D4", "KEY_D5", "KEY_D6", "KEY_D7"};
    // The third case has a fitting title count and logs nothing, yet keeps the authored titles,
    // because replacement needs both lists. An empty error means that no call of any kind is
    // expected.
    const Case cases[] = {
        {"three titles for four pages", {"KEY_T0", "KEY_T1", "KEY_T2"}, eight,
         "The What's New popup has 4 pages configured, but 3 replacement title keys were provided.", "title0", "a0"},
        {"seven descriptions for eight texts", {"KEY_T0", "KEY_T1", "KEY_T2", "KEY_T3"}, {"KEY_D0", "KEY_D1", "KEY_D2", "KEY_D3", "KEY_D4", "KEY_D5", "KEY_D6"},
         "The What's New popup has 8 description texts configured, but 7 replacement description keys were provided.", "title0", "a0"},
        {"titles alone", {"KEY_T0", "KEY_T1", "KEY_T2", "KEY_T3"}, {}, "", "title0", "a0"},
        {"both fit", {"KEY_T0", "KEY_T1", "KEY_T2", "KEY_T3"}, eight, "", "<KEY_T0>", "<KEY_D0>"},
    };
    // Installed before the rigs are built, since their managers check the keys through QuarnText.
    WhatsNewTexts texts;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WhatsNewPopupSettingsData settings;
        settings.ReplacementTitles = c.titles;
        settings.ReplacementDescriptions = c.descriptions;
        WhatsNewPagesRig rig(settings);
        rig.Open({});
        rig.world.RunFrame();
        const std::vector<std::string> errors = c.error[0] != '\0' ? std::vector<std::string>{c.error} : std::vector<std::string>{};
        // Compares the whole list, so a stray report or trigger would fail here as well as a
        // missing error.
        EXPECT_EQ(rig.calls, errors);
        EXPECT_EQ(rig.popup->m_pages[0].PageTitleText->GetText(), c.firstTitle);
        EXPECT_EQ(rig.popup->m_pages[0].PageDescriptionTexts[0]->GetText(), c.firstDescription);
        if (std::string(c.name) == "both fit") {
            rig.popup->NextPage();
            // Six frames are about 0.2 s, enough for the 0.15 s between two pages.
            rig.world.RunFrames(6);
            EXPECT_EQ(rig.popup->m_pages[1].PageTitleText->GetText(), "<KEY_T1>");
            // The first page used up KEY_D0 and KEY_D1, so the second starts at KEY_D2, while its
            // title is only the second in the title list.
            EXPECT_EQ(rig.popup->m_pages[1].PageDescriptionTexts[0]->GetText(), "<KEY_D2>");
            EXPECT_EQ(rig.popup->m_pages[1].PageDescriptionTexts[1]->GetText(), "<KEY_D3>");
        }
    }
}

// Each shown page reports its step by the flow's analytics type; pages opened from the settings
// button report the opening and alone offer the close button, which ends them at once.
TEST(WhatsNewPagesPopup, StepReportsByTypeAndTheSettingsOpening) {
    struct Case {
        FTUEAnalyticsType type;
        bool fromSettings;
        std::vector<std::string> calls;
    };
    // The first two cases step through two pages and expect one report for each. The settings case
    // has no analytics type, so the opening is its only report.
    const Case cases[] = {
        {FTUEAnalyticsType::CollectionMilestonesFTUE, false, {"milestones 10 step0", "milestones 11 step1"}},
        {FTUEAnalyticsType::SeasonChangeFTUE, false, {"season 10 step0", "season 11 step1"}},
        {FTUEAnalyticsType::None, true, {"opened from settings"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        WhatsNewPagesRig rig;
        WhatsNewPagesPopupData data;
        data.AnalyticsType = c.type;
        data.OpenedFromSettingsWhatsNewButton = c.fromSettings;
        rig.Open(std::move(data));
        rig.world.RunFrame();
        rig.popup->NextPage();
        rig.world.RunFrames(6);
        // The popup is still open on its second page of four, so the closing trigger is not in the
        // list yet.
        EXPECT_EQ(rig.calls, c.calls);
        EXPECT_EQ(rig.popup->m_closePopupButton->GetGameObject().IsActiveSelf(), c.fromSettings);
        if (c.fromSettings) {
            // Goes through the button's own listener and so also checks the binding made in Awake.
            // Two pages are still to come at this point, which shows that the button does not step
            // through them.
            rig.popup->m_closePopupButton->onClick.Invoke();
            EXPECT_FALSE(rig.popup->IsOpen()) << "the close button ends the pages at once";
        }
    }
}

struct WhatsNewDynamicRig {
    kiln::testing::TestWorld world;
    UIWhatsNewPagesDynamicPopup* popup = nullptr;
    std::vector<std::string> calls;

    WhatsNewDynamicRig() {
        popup = &MakeWhatsNewPopup<UIWhatsNewPagesDynamicPopup>(world, PopupNames::DynamicWhatsNewPopup);
        kiln::GameObject& root = popup->GetGameObject();
        popup->m_pageAnimator = &WhatsNewPageAnimator(world, root, "Page");
        popup->m_pageTitleLabel = &WhatsNewLabel(world, root, "Title", "");
        // Starts with a text of its own, so the single-page case proves that the number is blanked
        // and not merely never set.
        popup->m_pageNumberLabel = &WhatsNewLabel(world, root, "Number", "authored");
        popup->m_pageDescription = &WhatsNewLabel(world, root, "Description", "");
        popup->m_continueButtonText = &WhatsNewLabel(world, root, "Continue", "");
        popup->m_services.reportDynamicOpened = [this](const std::string& id) { calls.push_back("opened " + id); };
        popup->m_services.routeWhatsNewPopupClosed = [this] { calls.push_back("trigger"); };
        root.SetActive(true);
    }
    void Open(std::vector<std::string> texts) {
        WhatsNewDynamicPopupData data;
        data.ConfigId = "Dyn";
        data.PageTitle = "KEY_TITLE";
        data.TextsToDisplay = std::move(texts);
        // Logged beside the trigger, so the test can see that the record's callback runs first.
        data.OnHasTransitionedOut = [this] { calls.push_back("closed"); };
        popup->RefreshContent(EventParameter(std::move(data)));
        popup->OpenImmediate(true);
    }
    // Joins number, description and button text into one string. A blank part still leaves its
    // bar, so a single page reads as |<KEY_ONE>|<GENERAL_BUTTON_CONTINUE>.
    std::string Shown() const {
        return popup->m_pageNumberLabel->GetText() + "|" + popup->m_pageDescription->GetText() + "|" + popup->m_continueButtonText->GetText();
    }
};

TEST(WhatsNewPagesDynamicPopup, PagesNumberedOnlyWhenThereAreSeveralAndTheLastContinues) {
    WhatsNewTexts texts;
    struct Case {
        std::vector<std::string> texts;
        std::vector<std::string> shown;  // after each page's countdown
    };
    // The last case has no texts at all: one page with a blank number and description still
    // appears, and a single press closes it.
    const Case cases[] = {
        {{"KEY_ONE"}, {"|<KEY_ONE>|<GENERAL_BUTTON_CONTINUE>"}},
        {{"KEY_A", "KEY_B", "KEY_C"},
         {"1/3|<KEY_A>|<GENERAL_BUTTON_NEXT>", "2/3|<KEY_B>|<GENERAL_BUTTON_NEXT>", "3/3|<KEY_C>|<GENERAL_BUTTON_CONTINUE>"}},
        {{}, {"||<GENERAL_BUTTON_CONTINUE>"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.texts.size());
        WhatsNewDynamicRig rig;
        rig.Open(c.texts);
        // Read before any frame has run, while the opening countdown still holds the page back.
        EXPECT_FALSE(rig.popup->m_pageAnimator->GetBool("On"));
        for (size_t page = 0; page < c.shown.size(); ++page) {
            // Long enough for both waits, 0.01 s before the first page and 0.15 s before a later
            // one.
            rig.world.RunFrames(6);
            EXPECT_TRUE(rig.popup->m_pageAnimator->GetBool("On"));
            EXPECT_EQ(rig.Shown(), c.shown[page]);
            EXPECT_EQ(rig.popup->m_pageTitleLabel->GetText(), "<KEY_TITLE>");
            EXPECT_TRUE(rig.popup->IsOpen());
            rig.popup->NextPage();
            // Checked only when another page follows, since the last press goes straight to Close
            // without hiding the page in NextPage.
            if (page + 1 < c.shown.size()) {
                EXPECT_FALSE(rig.popup->m_pageAnimator->GetBool("On"));
            }
        }
        EXPECT_FALSE(rig.popup->IsOpen());
        // The opening is reported once however many pages follow, and the callback comes before
        // the trigger.
        EXPECT_EQ(rig.calls, (std::vector<std::string>{"opened Dyn", "closed", "trigger"}));
    }
}

}  // namespace
}  // namespace pitlune
