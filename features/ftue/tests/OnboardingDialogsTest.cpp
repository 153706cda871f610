/*
 * Drives the onboarding dialogs' handlers, coins table and popup in a test world and checks what
 * the player would read. Each scene builds a dialog with its animator and text, then installs
 * OnboardingDialogServices whose functions read and write the scene's own fields. A test attaches
 * a handler, runs its Setup, and calls it directly in place of the reveal animation and the
 * player's taps. Results are read back from the label, the recorded season steps, the completion
 * count and the world's log. The services and the localisation system are set through static
 * calls, so the scene's destructor clears both before the next scene is built.
 */
#include "features/ftue/FTUEDialogHandlers.h"
#include "features/ftue/OnboardingPopups.h"

#include "engine/testing/TestWorld.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "features/ftue/FTUEInputBlocker.h"
#include "features/ftue/FTUEOverlayTemplate.h"
#include "features/ftue/FTUEUI.h"
#include "features/ftue/UIFTUEDialog.h"
#include "ui/core/QuarnAnimatedUI.h"
#include "ui/widgets/QuarnImage.h"
#include "ui/widgets/QuarnText.h"
#include "ui/widgets/UIAnimatedText.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace pitlune {
namespace {

using DialogNames = UIFTUEDialog::AnimationStrings;

// A dialog with its animator (the triggers stay set until read), its text widget and a handler
// of the given type; the season, coins table and stat names the handlers read; the first-run
// overlay the track-profiles onboarding borrows.
struct OnboardingDialogScene {
    kiln::testing::TestWorld world;
    // Bound to the world above, so the world has to stay declared first: members are initialised
    // in declaration order.
    kiln::Engine& engine = world.GetEngine();
    kiln::Animator* animator = nullptr;
    UIFTUEDialog* dialog = nullptr;
    QuarnText* label = nullptr;
    FTUEUI* ftue = nullptr;
    // The service reads this at call time through the captured scene, so a test sets it before the
    // handler's Setup.
    int64_t lastSeasonCoins = 0;
    bool onboardingSeen = false;
    int completions = 0;
    // The step number and name of each season-change report, in the order the handlers sent them.
    std::vector<std::pair<int32_t, std::string>> seasonSteps;

    OnboardingDialogScene() {
        // Static because the lookup functions below capture nothing. The transparent comparator
        // lets them search with a string_view without building a string.
        static const std::map<std::string, std::string, std::less<>> kTexts{
            {"SEASON_CHANGE_FTUE_WELCOME", "Welcome to {0}"},
            {"SEASON_CHANGE_FTUE_2_2021", "{0} points for {1} coins"},
            {"SEASON_CHANGE_FTUE_3_2021", "Your {0} crate"},
            {"SEASON_CHANGE_FTUE_4_2021", "Open it"},
            {"HOME_COLLECT_NOW", "Collect"},
            {"TRACK_PROFILES_ONBOARDING_INFO_1", "Tracks differ"},
            {"TRACK_PROFILES_ONBOARDING_INFO_2", "Each has a strong stat"},
            {"TRACK_PROFILES_ONBOARDING_INFO_3", "Here it is {0}"}};
        QuarnText::SetLocalisationSystem(
            [](std::string_view key) {
                // An unknown key comes back as itself, so a text missing from the table shows up
                // by its key in a failed comparison.
                const auto found = kTexts.find(key);
                return found != kTexts.end() ? found->second : std::string(key);
            },
            [](std::string_view key) { return kTexts.count(key) != 0; });
        auto controller = std::make_shared<kiln::AnimatorController>("Dialog");
        // The parameter names are taken from the dialog's own constants, so the controller and the
        // dialog cannot drift apart in spelling.
        for (std::string_view trigger : {DialogNames::MessageIn, DialogNames::MessageOut, DialogNames::NextMessage,
                                         DialogNames::ForceDisplayMsg, DialogNames::CharacterOutside})
            controller->AddParameter(std::string(trigger), kiln::AnimatorControllerParameterType::Trigger);
        for (std::string_view flag : {DialogNames::DialogVisible, DialogNames::HoldOnNext})
            controller->AddParameter(std::string(flag), kiln::AnimatorControllerParameterType::Bool);
        // One layer with a single state and no transitions: nothing in the controller consumes a
        // trigger, which is why a trigger is still set when Fired looks at it.
        controller->AddState(controller->AddLayer("Base"), "Idle", 0.0f);

        ftue = &MakeFTUEOverlay(engine);
        kiln::GameObject& canvas = engine.CreateGameObject("Canvas");
        canvas.AddComponent<kiln::Canvas>();
        kiln::GameObject& object = engine.CreateGameObject("Dialog", &canvas);
        kiln::EnsureRectTransform(object);
        animator = &object.AddComponent<kiln::Animator>();
        animator->SetRuntimeAnimatorController(controller);
        QuarnAnimatedUI& animated = object.AddComponent<QuarnAnimatedUI>();
        kiln::GameObject& text = engine.CreateGameObject("Text", &object);
        kiln::EnsureRectTransform(text);
        label = &text.AddComponent<QuarnText>();
        UIAnimatedText& animatedText = text.AddComponent<UIAnimatedText>();
        dialog = &object.AddComponent<UIFTUEDialog>();
        // Wired by hand, as there is no prefab here to fill these fields in.
        dialog->m_animator = &animated;
        dialog->m_animatedText = &animatedText;

        OnboardingDialogServices services;
        services.userSeasonFullYear = [] { return std::string("2025"); };
        services.lastSeasonCoins = [this] { return lastSeasonCoins; };
        // The numeric table picks the row and the points, the string table below supplies the
        // cells' texts. Both must list the same rows in the same order: 2500 coins reach the
        // second threshold, 2000, which gives 25 points and the row that shows 2K and 25.
        services.coinsToCCPoints = [] { return std::map<int64_t, int64_t>{{1000, 10}, {2000, 25}, {5000, 60}}; };
        services.coinsToCCPointsStrings = [] {
            return std::vector<std::pair<std::string, std::string>>{{"1K", "10"}, {"2K", "25"}, {"5K", "60"}};
        };
        services.seasonChangeStep = [this](int32_t step, const std::string& name) { seasonSteps.emplace_back(step, name); };
        // Any stat but Cornering reads as a question mark, so a handler that passed on the wrong
        // stat would fail the text comparison.
        services.carStatName = [](ECarStat stat) { return stat == ECarStat::Cornering ? std::string("Cornering") : std::string("?"); };
        services.trackProfilesOnboardingSeen = [this] { return onboardingSeen; };
        services.tryInitFtueOverlay = [this] { return ftue; };
        services.ftueOverlay = [this] { return ftue; };
        services.trackProfileOnboardingCompleted = [this] { ++completions; };
        // The functions hold a pointer to this scene. It must therefore not be copied or moved,
        // and the services must be replaced before it goes away.
        OnboardingDialogServices::Set(std::move(services));
    }
    ~OnboardingDialogScene() {
        // Empty services and null lookups take the place of the functions set in the constructor,
        // so none is left pointing at a destroyed scene.
        OnboardingDialogServices::Set({});
        QuarnText::SetLocalisationSystem(nullptr, nullptr);
    }

    // Reads a trigger and resets it, so each firing is reported once: a second call returns false
    // until the trigger is set again.
    bool Fired(std::string_view trigger) {
        const bool set = animator->GetBool(trigger);
        animator->ResetTrigger(trigger);
        return set;
    }
    // What the reveal animation does through the handler.
    void Reveal(UIFTUEDialogHandler& handler) {
        // The order matters: the text is put up first, then the message is reported as finished,
        // which is the moment the track-profiles handler borrows the blocker.
        handler.UpdateText();
        handler.MessageFinished();
    }
    // Every message of the sequence as the player reads them: revealed, then tapped on.
    std::vector<std::string> ReadAll(UIFTUEDialogHandler& handler) {
        // Shows the dialog, then does one reveal and one tap for each step, so the last tap goes
        // past the final message. The dialog must be at its start, with CurrentIndex at 0, or the
        // list would miss the first messages.
        std::vector<std::string> texts;
        handler.Show();
        for (size_t i = 0; i < dialog->Steps().size(); ++i) {
            Reveal(handler);
            // Taken before the tap, because NextText moves the dialog on to the following message.
            texts.push_back(label->GetText());
            handler.NextText();
        }
        return texts;
    }
    // A table cell: its text over its background.
    UIFTUESeasonScoreCoinsCCTableCell Cell(kiln::GameObject& parent, const std::string& name) {
        kiln::GameObject& background = engine.CreateGameObject(name, &parent);
        kiln::EnsureRectTransform(background);
        UIFTUESeasonScoreCoinsCCTableCell cell;
        cell.Background = &background.AddComponent<QuarnImage>();
        kiln::GameObject& text = engine.CreateGameObject(name + "Text", &background);
        kiln::EnsureRectTransform(text);
        cell.Text = &text.AddComponent<QuarnText>();
        // The two highlight colours differ from each other, so a highlight that mixed up the
        // background and the text would not pass OnboardingCellHighlighted.
        cell.HighlightBackgroundColor = kiln::Color{1, 0, 0, 1};
        cell.HighlightTextColor = kiln::Color{1, 1, 0, 1};
        return cell;
    }
    // A coins table of `rows` cells in each column, not yet enabled.
    UIFTUESeasonScoreCoinsCCTable& Table(size_t coinRows, size_t pointRows) {
        kiln::GameObject& object = engine.CreateGameObject("CoinsTable");
        // Inactive while the cells are added: the table fills itself on being enabled, and would
        // otherwise do so with empty columns. The test activates it when it is ready.
        object.SetActive(false);
        kiln::EnsureRectTransform(object);
        auto& table = object.AddComponent<UIFTUESeasonScoreCoinsCCTable>();
        // The columns are built separately so that a test can give them different lengths.
        for (size_t i = 0; i < coinRows; ++i) table.m_coinCells.push_back(Cell(object, "Coins" + std::to_string(i)));
        for (size_t i = 0; i < pointRows; ++i) table.m_ccPointsCells.push_back(Cell(object, "Points" + std::to_string(i)));
        return table;
    }
    bool Logged(kiln::LogType type, const std::string& text) {
        // Looks through what the world has logged so far for an entry of exactly this type that
        // contains the text, so the caller need not know the whole line.
        for (const auto& entry : world.Messages())
            if (entry.type == type && entry.message.find(text) != std::string::npos) return true;
        return false;
    }
};

// Both colours have to match: a cell with only its background or only its text changed counts as
// not highlighted.
bool OnboardingCellHighlighted(const UIFTUESeasonScoreCoinsCCTableCell& cell) {
    return cell.Background->GetColor() == cell.HighlightBackgroundColor && cell.Text->GetColor() == cell.HighlightTextColor;
}

// Each handler's messages in order with their parameters and analytics, and whether its Setup
// takes the character out: the season-change welcome, the coins message (with and without a
// threshold reached), the crate message and the track-profiles onboarding.
TEST(OnboardingDialogsTest, EachHandlerFillsTheDialogWithItsMessagesParametersAndAnalytics) {
    struct Case {
        const char* name;
        int kind;  // 0 intro, 1 coins table, 2 crate, 3 track profiles
        int64_t lastSeasonCoins;
        std::vector<std::string> texts;
        // The season steps expected, in order. Messages without a report leave no entry, so this
        // list can be shorter than the texts: the closing Collect message never adds one.
        std::vector<std::pair<int32_t, std::string>> analytics;
        bool characterOut;
        int highlightedRow;  // -1: none
    };
    // With 2500 coins the thresholds 1000 and 2000 are reached and 5000 is not, so the text says
    // 25 points for 2.5K and row 1 is marked. With 0 coins the text shows zeros and the handler
    // marks no row, although HighlightRow on its own falls back to row 0.
    const std::vector<Case> cases{
        {"welcome", 0, 0, {"Welcome to 2025", "Collect"}, {{1, "Welcome"}}, true, -1},
        {"coins with a threshold reached", 1, 2500, {"<b>25</b> points for <b>2.5K</b> coins", "Your 2025 crate", "Collect"},
         {{6, "CoinsToCCPoints"}, {7, "Crate"}}, true, 1},
        {"coins below every threshold", 1, 0, {"<b>0</b> points for <b>0</b> coins", "Your 2025 crate", "Collect"},
         {{6, "CoinsToCCPoints"}, {7, "Crate"}}, true, -1},
        {"crate", 2, 0, {"Open it", "Collect"}, {}, true, -1},
        {"track profiles", 3, 0, {"Tracks differ", "Each has a strong stat", "Here it is Cornering", "Collect"}, {}, false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new scene for each case keeps the recorded steps, the cell colours and the animator's
        // triggers of one case out of the next.
        OnboardingDialogScene scene;
        scene.lastSeasonCoins = c.lastSeasonCoins;
        // Made for every kind, so the cases without a coins message also check that their handlers
        // leave the cells alone.
        UIFTUESeasonScoreCoinsCCTable& table = scene.Table(3, 3);
        table.GetGameObject().SetActive(true);
        kiln::GameObject& owner = scene.dialog->GetGameObject();
        UIFTUEDialogHandler* handler = nullptr;
        if (c.kind == 0) {
            auto& h = owner.AddComponent<UIFTUEDialogIntroHandler>();
            h.m_dialog = scene.dialog;
            h.Setup();
            handler = &h;
        } else if (c.kind == 1) {
            auto& h = owner.AddComponent<UIFTUEDialogCCTableHandler>();
            h.m_dialog = scene.dialog;
            // The object the handler shows and hides, while Setup receives the table component on
            // that same object.
            h.m_seasonChangeTable = &table.GetGameObject();
            h.Setup(&table);
            handler = &h;
        } else if (c.kind == 2) {
            auto& h = owner.AddComponent<UIFTUEDialogSeasonScoreCrateHandler>();
            h.m_dialog = scene.dialog;
            h.Setup();
            handler = &h;
        } else {
            scene.onboardingSeen = true;  // no blocker here: the onboarding's own test covers it
            auto& h = owner.AddComponent<UITrackProfilesOnboardingDialogHandler>();
            h.m_dialog = scene.dialog;
            h.Setup(ECarStat::Cornering);
            handler = &h;
        }
        // Checked straight after Setup and before anything is shown, so the trigger can only come
        // from Setup.
        EXPECT_EQ(scene.Fired(DialogNames::CharacterOutside), c.characterOut);
        for (size_t row = 0; row < 3; ++row) {
            // The cast keeps the comparison signed, so -1 matches no row.
            const bool expected = static_cast<int>(row) == c.highlightedRow;
            EXPECT_EQ(OnboardingCellHighlighted(table.m_coinCells[row]), expected) << "coins row " << row;
            EXPECT_EQ(OnboardingCellHighlighted(table.m_ccPointsCells[row]), expected) << "points row " << row;
        }
        if (c.kind == 1) {
            // The table shows with the coins message and goes with it.
            table.GetGameObject().SetActive(false);
            handler->Show();
            EXPECT_TRUE(table.GetGameObject().IsActiveSelf()) << "shown with the coins message";
            scene.Reveal(*handler);
            handler->NextText();
            EXPECT_FALSE(table.GetGameObject().IsActiveSelf()) << "hidden with the next message";
            // This first pass has already reported a step and moved the dialog on. Both are
            // undone, or ReadAll would start in the middle and the analytics would hold an entry
            // too many.
            scene.seasonSteps.clear();
            scene.dialog->CurrentIndex = 0;
        }
        EXPECT_EQ(scene.ReadAll(*handler), c.texts);
        EXPECT_EQ(scene.seasonSteps, c.analytics);
    }
}

// The table is filled from the season's display texts each time it is enabled, hides the cells
// beyond them and logs a column too short for them; HighlightRow marks the row of the last
// threshold at or below the coins (row 0 when none is) and warns of a row beyond the cells.
TEST(OnboardingDialogsTest, TheCoinsTableFillsItsRowsAndHighlightsTheRowOfTheCoins) {
    {
        OnboardingDialogScene scene;
        // Three entries meet four coin cells and two points cells, so one scene covers a column
        // that is too long and one that is too short.
        UIFTUESeasonScoreCoinsCCTable& table = scene.Table(4, 2);
        table.GetGameObject().SetActive(true);
        EXPECT_EQ(table.m_coinCells[0].Text->GetText(), "1K");
        EXPECT_EQ(table.m_coinCells[2].Text->GetText(), "5K");
        EXPECT_EQ(table.m_ccPointsCells[1].Text->GetText(), "25");
        EXPECT_TRUE(table.m_coinCells[2].Object()->IsActiveSelf());
        EXPECT_FALSE(table.m_coinCells[3].Object()->IsActiveSelf()) << "a cell beyond the entries is hidden";
        EXPECT_TRUE(scene.Logged(kiln::LogType::Error, UIFTUESeasonScoreCoinsCCTable::k_insufficientCells))
            << "the points column has two cells for three entries";
    }
    struct Case {
        int64_t coins;
        size_t cells;
        int row;  // -1: none, warned
    };
    // For 4999 the last threshold at or below is 2000, so row 1; 5000 would be needed for row 2.
    // For 99999 the row is 2, which exists with three cells but not with two, and then nothing is
    // marked.
    for (const Case c : {Case{500, 3, 0}, Case{1000, 3, 0}, Case{2000, 3, 1}, Case{4999, 3, 1}, Case{99999, 3, 2},
                         Case{99999, 2, -1}}) {
        SCOPED_TRACE("coins " + std::to_string(c.coins) + ", cells " + std::to_string(c.cells));
        OnboardingDialogScene scene;
        UIFTUESeasonScoreCoinsCCTable& table = scene.Table(c.cells, c.cells);
        table.GetGameObject().SetActive(true);
        // This error comes from the enabling above, before any highlighting, and depends only on
        // the number of cells.
        EXPECT_EQ(scene.Logged(kiln::LogType::Error, UIFTUESeasonScoreCoinsCCTable::k_insufficientCells), c.cells < 3);
        table.HighlightRow(c.coins);
        for (size_t row = 0; row < c.cells; ++row) {
            EXPECT_EQ(OnboardingCellHighlighted(table.m_coinCells[row]), static_cast<int>(row) == c.row) << row;
            EXPECT_EQ(OnboardingCellHighlighted(table.m_ccPointsCells[row]), static_cast<int>(row) == c.row) << row;
        }
        // Row 2 is named in the text because the one case that warns has two cells, and its coins
        // pass every threshold.
        EXPECT_EQ(scene.Logged(kiln::LogType::Warning, "Unable to highlight row 2 as it is greater than the number of cells"),
                  c.row < 0);
        // Covers both states: cell 0 is highlighted for 500 and 1000 coins and already at its base
        // colour in the other cases. Restore has to end at the base colour either way.
        table.m_coinCells[0].Restore();
        EXPECT_EQ(table.m_coinCells[0].Background->GetColor(), table.m_coinCells[0].BaseBackgroundColor);
    }
}

// The track-profiles onboarding: each message that finishes revealing borrows the first-run
// overlay's blocker around the track's strong stats until the save records the onboarding as
// seen; the popup's tap moves the dialog on; the dialog's end records the onboarding, hides the
// blocker, closes the popup and runs the opener's callback once; one opened without a callback
// closes all the same.
TEST(OnboardingDialogsTest, TheTrackProfilesOnboardingBorrowsTheBlockerAndItsEndClosesWithTheCallbackOnce) {
    for (const bool withCallback : {true, false}) {
        SCOPED_TRACE(withCallback ? "with a callback" : "without a callback");
        OnboardingDialogScene scene;
        kiln::GameObject& root = scene.engine.CreateGameObject("TrackProfilesOnboardingPopup");
        kiln::EnsureRectTransform(root).Stretch();
        root.AddComponent<kiln::Canvas>();
        auto& handler = root.AddComponent<UITrackProfilesOnboardingDialogHandler>();
        handler.m_dialog = scene.dialog;
        handler.m_shouldDarken = true;
        auto& popup = root.AddComponent<UITrackProfilesOnboardingPopup>();
        popup.m_dialogHandler = &handler;
        // The popup, its handler and the canvas share one root object, while the dialog stays in
        // the scene and is reached through the handler's pointer.
        popup.SetIsPopup(true);
        int callbacks = 0;
        auto data = std::make_shared<UITrackProfilesOnboardingPopup::Data>();
        data->SeriesStrongStat = ECarStat::Cornering;
        // In the second round the callback is left empty, so closing has to cope with an empty
        // std::function, which throws when called.
        if (withCallback) data->OnPopupClosedCallback = [&callbacks] { ++callbacks; };
        popup.RefreshContent(ScreenPayload(data));
        popup.Open();
        popup.OnHasTransitionedIn();  // as the transition's end does
        // Three information messages and the closing one. An assertion, because the rest of the
        // test steps through them by index.
        ASSERT_EQ(scene.dialog->Steps().size(), 4u);
        EXPECT_TRUE(scene.dialog->IsShown()) << "the dialog starts once the popup is in";

        scene.Reveal(handler);
        EXPECT_EQ(scene.label->GetText(), "Tracks differ");
        ASSERT_NE(scene.ftue->InputBlocker(), nullptr);
        EXPECT_TRUE(scene.ftue->IsShowingInputBlockerOutsideFTUE);
        EXPECT_EQ(scene.ftue->InputBlocker()->CustomTag(), "TrackStrongStats");
        popup.OnClick();
        // CurrentIndex counts the messages already taken: one when the dialog started, two after
        // this tap.
        EXPECT_EQ(scene.dialog->CurrentIndex, 2) << "the tap took the second message";

        // Lowered by hand, so that if the next reveal borrowed the blocker again the flag would
        // visibly go up.
        scene.ftue->IsShowingInputBlockerOutsideFTUE = false;
        scene.onboardingSeen = true;
        scene.Reveal(handler);
        EXPECT_FALSE(scene.ftue->IsShowingInputBlockerOutsideFTUE) << "no blocker once the save records it seen";

        // Raised by hand, so that OnFinished has something to clear and the check below cannot
        // pass by accident.
        scene.ftue->IsShowingInputBlockerOutsideFTUE = true;
        popup.OnFinished();
        EXPECT_EQ(scene.completions, 1);
        EXPECT_FALSE(scene.ftue->IsShowingInputBlockerOutsideFTUE);
        EXPECT_FALSE(popup.IsOpen());
        EXPECT_EQ(callbacks, withCallback ? 1 : 0);
        // Opened again without new data: a callback kept from the first closing would run a second
        // time here.
        popup.Open();
        popup.Close();
        EXPECT_EQ(callbacks, withCallback ? 1 : 0) << "the callback runs at most once";
    }
}

}  // namespace
}  // namespace pitlune
