// The season results and reward screens and the narrator chain after them, over the save's
// cached season rewards and the game's season refresh handler.

#include "features/season/module/SeasonRefreshScreens.h"

#include "features/home/showroom/Showroom.h"

#include "features/home/module/FirstScreen.h"
#include "features/home/whatsnew/WhatsNewPopupManager.h"
#include "app/compose/ScreenTemplates.h"
#include "app/game/Game.h"
#include "app/game/SeasonRefreshHandler.h"
#include "backend/persistence/Save.h"
#include "backend/persistence/SaveManager.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "features/crates/Crate.h"
#include "features/crates/CrateManager.h"
#include "features/crates/UIOpenCratePopup.h"
#include "features/collection/module/LiveriesRow.h"
#include "features/collection/ui/LiveryMaterial.h"
#include "features/ftue/FTUEDialogHandlers.h"
#include "features/ftue/UIFTUEDialog.h"
#include "app/compose/ButtonScreenTemplate.h"
#include "features/progression/module/ObjectiveScreensRow.h"
#include "features/season/SeasonRefreshConfig.h"
#include "features/season/SeasonScoreCalculator.h"
#include "features/season/ui/SeasonScreenRules.h"
#include "foundation/EventRouter.h"
#include "foundation/logging/QZLogUtil.h"
#include "ui/core/QuarnAnimatedUI.h"
#include "ui/core/QuarnPopupBase.h"
#include "ui/core/QuarnScreenManager.h"
#include "backend/sync/SessionState.h"
#include "ui/widgets/Palette.h"
#include "ui/widgets/QuarnImage.h"
#include "ui/widgets/QuarnText.h"
#include "ui/widgets/QuarnTextPro.h"
#include "ui/widgets/TemplateBoxes.h"
#include "ui/widgets/WidgetServices.h"
#include "ui/widgets/UIAnimatedText.h"
#include "ui/core/TemplateRoot.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace pitlune {

namespace {

// Log section shared by the chain's two messages: its normal end in ShowStep and the missing
// rewards warning in GoHomeWithSeasonNarrator.
constexpr std::string_view kSeasonRefreshScreensSection = "SeasonRefreshScreens";

// Null while no save manager exists. The callers treat that like a save without cached rewards, so
// the screens can open without a save and show their empty values.
Save* CurrentSave() { return SaveManager::HasInstance() ? SaveManager::Current() : nullptr; }

// Looked up at each call and not kept, because the game can replace its handler on a restart. Null
// without a game, so callers test it before use.
SeasonRefreshHandler* RefreshHandler() {
    Game* game = Game::Instance();
    return game != nullptr ? game->SeasonRefresh() : nullptr;
}

// The player's season's full year, as the season screens name it.
std::string SeasonRefreshYear() {
    // Without a backend session the year is worked out from season 0, so the label still gets a
    // text.
    const SessionState* session = Game::BackendSessionState();
    return SeasonScoreCalculator::FullYearFromSeason(session != nullptr ? session->UserSeason : 0);
}

// A template may leave a row out: a null row is skipped, and the caller need not test it.
void SeasonRefreshShow(kiln::GameObject* row, bool shown) {
    if (row != nullptr) row->SetActive(shown);
}

// Sets the key and its parameters together, for labels whose key can change between two openings.
// The parameters are taken by value and moved on; an empty list clears what an earlier opening
// left.
void SeasonRefreshKey(QuarnText* label, const std::string& key, QuarnText::Params params) {
    if (label == nullptr) return;
    label->SetCustomKey(key);
    label->SetLocalisationParams(std::move(params));
}

// Turns a reply's reward array into narrator rewards, in the same order. Anything but an array
// gives an empty list, and entries that are not objects are skipped. Missing fields get defaults:
// {"Amount": 5} alone becomes type -1, an empty item id and amount 5.
std::vector<NarratorReward> Rewards(const nlohmann::json& list) {
    std::vector<NarratorReward> rewards;
    if (!list.is_array()) return rewards;
    for (const nlohmann::json& r : list) {
        if (!r.is_object()) continue;
        NarratorReward reward;
        reward.type = r.value("RewardType", -1);
        reward.itemId = r.value("ItemGuid", std::string());
        reward.amount = r.value("Amount", int64_t{0});
        rewards.push_back(std::move(reward));
    }
    return rewards;
}

// The popup each step of the chain shows; none for the end.
std::optional<PopupNames> PopupOf(SeasonNarratorChain::Step step) {
    using S = SeasonNarratorChain::Step;
    // Both crate steps share OpenCratePopup, so the popup alone does not tell them apart;
    // CrateStepPayload looks at the step itself to choose the rewards. Done has no popup, and that
    // is how ShowStep knows the chain has ended.
    switch (step) {
        case S::Intro: return PopupNames::SeasonScoreNadiraPopup;
        case S::WhatsNew: return PopupNames::SeasonChangeWhatsNewPopup;
        case S::CCTable: return PopupNames::SeasonScoreCCTableNadiraPopup;
        case S::StarterCrate: return PopupNames::OpenCratePopup;
        case S::CrateNarrator: return PopupNames::SeasonScoreCrateNadiraPopup;
        case S::MilestoneCrates: return PopupNames::OpenCratePopup;
        case S::Done: return std::nullopt;
    }
    // Reached only by a value outside the listed steps, which then ends the chain like Done.
    return std::nullopt;
}

// The chain of this process: one at a time; a new season's chain replaces a finished one.
struct NarratorRun {
    // Null until the first chain starts. A finished chain stays here, at Done, until
    // GoHomeWithSeasonNarrator replaces it.
    std::unique_ptr<SeasonNarratorChain> chain;
    // The step and popup now showing plus the starter crate's rewards; CurrentSeasonNarrator hands
    // out a copy of it.
    SeasonNarratorState state;
    // Copied from the cached rewards before the chain starts, so the milestone crate step does not
    // depend on the save's cached text, which one of the chain's hooks clears.
    std::vector<SeasonRefreshRewardsView::MilestoneCrate> milestoneCrates;
};

// What the crate opening shows of one crate's narrator rewards.
std::shared_ptr<crates::CrateRewardsData> OpenedRewards(const std::vector<NarratorReward>& rewards) {
    auto list = std::make_shared<crates::RewardList>();
    for (const NarratorReward& reward : rewards) {
        list->push_back(std::make_shared<RewardData>(static_cast<RewardData::Type>(reward.type), reward.itemId, reward.amount));
    }
    return std::make_shared<crates::CrateRewardsData>(std::move(list), true);
}

// The crate opening's payload of a crate step: the starter crate's rewards, or each milestone
// crate's with its crate's look; none when the step has no rewards to show.
std::shared_ptr<UIOpenCratePopup::Data> CrateStepPayload(const NarratorRun& run) {
    // The two lists run in parallel: the visual at an index belongs to the rewards at the same
    // index, so each branch adds to both or to neither.
    std::vector<std::shared_ptr<crates::CrateRewardsData>> rewards;
    std::vector<CrateVisualInformation> visuals;
    if (run.state.step == SeasonNarratorChain::Step::StarterCrate) {
        if (!run.state.starterCrate.empty()) {
            rewards.push_back(OpenedRewards(run.state.starterCrate));
            visuals.emplace_back(CrateType::Standard);
        }
    } else {
        // The look needs the concrete manager. When the cast gives null, or the manager returns no
        // crate for the id, the crate is still shown, with the Standard look.
        const auto* crateManager = dynamic_cast<const CrateManager*>(Game::CrateManager());
        for (const auto& crate : run.milestoneCrates) {
            // A crate without rewards is left out of both lists. With three crates of which the
            // second is empty, the payload holds two rewards entries and two visuals, for the
            // first and the third.
            if (crate.rewards.empty()) continue;
            const std::shared_ptr<Crate> definition = crateManager != nullptr ? crateManager->GetCrate(crate.crateId) : nullptr;
            rewards.push_back(OpenedRewards(crate.rewards));
            visuals.push_back(definition != nullptr ? definition->VisualInformation() : CrateVisualInformation(CrateType::Standard));
        }
    }
    // Null tells ShowStep to pass the step instead of opening an empty crate popup.
    if (rewards.empty()) return nullptr;
    return std::make_shared<UIOpenCratePopup::Data>(std::move(rewards), std::move(visuals), 0, nullptr);
}

// Made on first use and kept until the process ends, so the chain outlives the screen that started
// it and the popup callbacks can find it without capturing anything.
NarratorRun& Run() {
    static NarratorRun run;
    return run;
}

// Set when the first chain starts and not reset afterwards, so a finished chain still reports its
// last state, while a process that has run none reports nothing.
bool& RunStarted() {
    static bool started = false;
    return started;
}

// Shows the chain's current step and arranges for the popup's closing to advance it, so the chain
// runs as a loop: show, close, Advance, show again. It needs run.chain to be set. The state is
// updated before any popup opens, so CurrentSeasonNarrator already names the step that is coming
// in.
void ShowStep() {
    NarratorRun& run = Run();
    run.state.step = run.chain->Current();
    run.state.popup = PopupOf(run.state.step);
    if (!run.state.popup) {
        QZLogUtil::Log(kSeasonRefreshScreensSection, "The season narrator chain ended.");
        return;
    }
    const PopupNames popup = *run.state.popup;
    // Captures nothing and fetches the run anew, since it runs later, when a popup closes. The
    // test for Done makes a late call harmless: it neither advances a finished chain nor shows a
    // popup.
    const auto advance = [] {
        NarratorRun& current = Run();
        if (!current.chain || current.chain->Current() == SeasonNarratorChain::Step::Done) return;
        current.chain->Advance();
        ShowStep();
    };
    // A crate step opens the crate opening with its crates' rewards; with none to show it is passed.
    if (popup == PopupNames::OpenCratePopup) {
        // With no payload the step is passed by calling advance directly, which comes back into
        // ShowStep for the next step. With an empty starter crate, for example, the chain moves
        // past StarterCrate without opening OpenCratePopup.
        const std::shared_ptr<UIOpenCratePopup::Data> payload = CrateStepPayload(run);
        if (payload == nullptr) {
            advance();
            return;
        }
        // The close callback is registered before the popup is opened, so that even a popup
        // closing at once moves the chain on.
        WhenPopupCloses(popup, advance);
        QuarnScreenManager::OpenPopup(popup, payload);
        return;
    }
    // The player closing the step's popup moves the chain on.
    WhenPopupCloses(popup, advance);
    if (popup == PopupNames::SeasonChangeWhatsNewPopup) {
        // The season change's pages (the home module's template), with their analytics steps.
        WhatsNewPagesPopupData pages;
        // Marks the pages as part of the season change and not as opened from the settings button,
        // so their analytics are kept under the season change type.
        pages.AnalyticsType = FTUEAnalyticsType::SeasonChangeFTUE;
        pages.OpenedFromSettingsWhatsNewButton = false;
        // The pages travel as the second element of the event's array, after the popup's name;
        // that order is the form of this event, and swapping the two would put the pages where the
        // name belongs.
        EventRouter::Global().RouteEvent(QuarnUIEventCode::OpenPopup,
                                         EventParameter(EventParameterArray{EventParameter(popup), EventParameter(std::move(pages))}));
        return;
    }
    QuarnScreenManager::OpenPopup(popup);
}

// A narrator popup of the chain: the guide's dialog over the popup, set up by its handler as the
// popup comes in and shown once it is in. A tap on the popup moves the dialog on; the tap after
// its last message closes the popup, which moves the narrator chain on.
template <class Handler>
class UISeasonScoreNadiraDialogPopup : public QuarnPopupBase<QuarnPopupData> {
public:
    // The handler that drives the dialog. BuildNarratorDialog puts it on the same root as the
    // popup and sets this reference.
    kiln::Ref<Handler> m_handler;
    // The button that covers the whole popup; its clicks arrive in OnTap.
    kiln::Ref<kiln::Button> m_tap;

    UISeasonScoreNadiraDialogPopup() = default;
    // Copies the references but not m_allTaken, so a copy starts with its messages still to be
    // told. The copied references are the source's until RemapReferences has run.
    UISeasonScoreNadiraDialogPopup(const UISeasonScoreNadiraDialogPopup& other)
        : QuarnPopupBase<QuarnPopupData>(other), m_handler(other.m_handler), m_tap(other.m_tap) {}
    // Each reference this class adds has to be passed to the remap here; one left out would keep
    // naming the object of the popup it was copied from.
    void RemapReferences(const kiln::ReferenceRemap& remap) override {
        QuarnPopupBase::RemapReferences(remap);
        remap(m_handler);
        remap(m_tap);
    }

    void Awake() override {
        QuarnPopupBase::Awake();
        // The callbacks below hold a Ref and ask it for the popup when they run, so a click or a
        // finished dialog that arrives after the popup is gone does nothing.
        const kiln::Ref<UISeasonScoreNadiraDialogPopup> self(this);
        if (kiln::Button* tap = m_tap.Get()) {
            tap->onClick.AddListener([self] {
                if (UISeasonScoreNadiraDialogPopup* popup = self.Get()) popup->OnTap();
            });
        }
        Handler* handler = m_handler.Get();
        if (UIFTUEDialog* dialog = handler != nullptr ? handler->m_dialog.Get() : nullptr) {
            // Finishing the dialog only raises the flag. The popup stays up with the last message
            // readable, and the next tap closes it.
            dialog->m_OnFinished.push_back([self] {
                if (UISeasonScoreNadiraDialogPopup* popup = self.Get()) popup->m_allTaken = true;
            });
            // The template has no reveal clip: each message is shown whole as it is written.
            dialog->messageWritten = [talk = m_handler] {
                if (Handler* speaking = talk.Get()) {
                    speaking->UpdateText();
                    speaking->MessageFinished();
                }
            };
        }
    }

    // Runs at each opening. The flag is cleared first, because a popup shown a second time would
    // otherwise close on its first tap; the handler is then set up before OnHasTransitionedIn
    // shows it.
    void OnWillTransitionIn() override {
        QuarnPopupBase::OnWillTransitionIn();
        m_allTaken = false;
        if (Handler* handler = m_handler.Get()) SetUpDialog(*handler);
    }
    void OnHasTransitionedIn() override {
        QuarnPopupBase::OnHasTransitionedIn();
        if (Handler* handler = m_handler.Get()) handler->Show();
    }

    // Two phases: until the dialog has finished, a tap asks the handler for its next text; after
    // that a tap closes the popup. Closing it triggers the callback ShowStep registered, which
    // opens the next step.
    void OnTap() {
        if (m_allTaken) {
            Close();
            return;
        }
        if (Handler* handler = m_handler.Get()) handler->NextText();
    }

protected:
    // The handler's own set-up; a popup whose handler takes more overrides this.
    virtual void SetUpDialog(Handler& handler) {
        // The test is made at compile time, so the template also builds for a handler whose Setup
        // needs arguments. For such a handler this body is empty and the popup has to override it,
        // as the coins table popup does.
        if constexpr (requires { handler.Setup(); }) handler.Setup();
    }

private:
    bool m_allTaken = false;
};

// The season-change welcome: the season's year, then the collect prompt.
class UISeasonScoreNadiraIntroPopup final : public UISeasonScoreNadiraDialogPopup<UIFTUEDialogIntroHandler> {};

// The milestone crates' announcement, then the collect prompt.
class UISeasonScoreNadiraCratePopup final : public UISeasonScoreNadiraDialogPopup<UIFTUEDialogSeasonScoreCrateHandler> {};

// The season-change coins popup: last season's coins and the points they gave, the crate of the
// new season and the collect prompt, over the season's coins-to-points table, which is up while
// the coins message is.
class UISeasonScoreNadiraCCTablePopup final : public UISeasonScoreNadiraDialogPopup<UIFTUEDialogCCTableHandler> {
public:
    // The table whose cells the handler highlights. It is a reference of its own and therefore
    // needs the copy and the remap below, in addition to those of the base.
    kiln::Ref<UIFTUESeasonScoreCoinsCCTable> m_table;

    UISeasonScoreNadiraCCTablePopup() = default;
    UISeasonScoreNadiraCCTablePopup(const UISeasonScoreNadiraCCTablePopup& other)
        : UISeasonScoreNadiraDialogPopup(other), m_table(other.m_table) {}
    void RemapReferences(const kiln::ReferenceRemap& remap) override {
        UISeasonScoreNadiraDialogPopup::RemapReferences(remap);
        remap(m_table);
    }

protected:
    void SetUpDialog(UIFTUEDialogCCTableHandler& handler) override {
        // May be null when the template has no table; the cells are then left alone and the
        // handler's Setup receives the null pointer.
        UIFTUESeasonScoreCoinsCCTable* table = m_table.Get();
        // A popup shown again (the next season) starts without the last highlight.
        if (table != nullptr) {
            // Both columns are restored, since a highlight can touch the coins cell as well as the
            // points cell. The loop takes the cells by reference: on copies the saved colours
            // would be put back in the wrong place.
            for (auto* cells : {&table->m_coinCells, &table->m_ccPointsCells})
                for (UIFTUESeasonScoreCoinsCCTableCell& cell : *cells) cell.Restore();
        }
        handler.Setup(table);
    }
};

// The rows the coins table has room for: more than any season's table holds.
constexpr int kSeasonRefreshCoinsTableRows = 8;

// Makes a child that stretches with its parent. min and max are fractions of the parent's size:
// {0, 0} to {1, 1} fills it, and {0.05, 0.05} to {0.95, 0.3} is a wide strip near the bottom.
kiln::GameObject& SeasonRefreshBox(kiln::GameObject& parent, const std::string& name, kiln::Vector2 min, kiln::Vector2 max) {
    kiln::GameObject& child = parent.GetEngine().CreateGameObject(name, &parent);
    kiln::EnsureRectTransform(child).SetLayout(min, max, {0, 0}, {0, 0}, {0.5f, 0.5f});
    return child;
}

// Builds one table cell, a coloured background with a text child filling it, and returns the
// record that points to both. The objects belong to the engine; the record only borrows them.
UIFTUESeasonScoreCoinsCCTableCell SeasonRefreshCoinsCell(kiln::GameObject& parent, const std::string& name, kiln::Vector2 min,
                                                         kiln::Vector2 max) {
    kiln::GameObject& object = SeasonRefreshBox(parent, name, min, max);
    UIFTUESeasonScoreCoinsCCTableCell cell;
    cell.BaseBackgroundColor = kiln::Color{0.12f, 0.14f, 0.2f, 1.0f};
    cell.BaseTextColor = kiln::Color::White();
    cell.HighlightBackgroundColor = kiln::Color{0.9f, 0.75f, 0.2f, 1.0f};
    cell.HighlightTextColor = kiln::Color::Black();
    QuarnImage& background = object.AddComponent<QuarnImage>();
    // The colours applied here are the same ones stored as the base colours, so a new cell already
    // looks the way it should after a highlight is taken back.
    background.SetColor(cell.BaseBackgroundColor);
    cell.Background = &background;
    QuarnText& text = SeasonRefreshBox(object, "Text", {0, 0}, {1, 1}).AddComponent<QuarnText>();
    text.SetColor(cell.BaseTextColor);
    cell.Text = &text;
    return cell;
}

// A narrator popup's canvas and its backdrop.
kiln::GameObject& NarratorPopupCanvas(kiln::GameObject& root) {
    kiln::GameObject& canvas = TemplateCanvas(root);
    canvas.AddComponent<kiln::GraphicRaycaster>();
    canvas.AddComponent<QuarnImage>().SetColor(kiln::Color{0.05f, 0.07f, 0.12f, 0.85f});
    return canvas;
}

// The tap area over the whole popup, then the guide's dialog box above it, with its handler on
// the root and the popup that owns both.
template <class Popup, class Handler>
Popup& BuildNarratorDialog(kiln::GameObject& root, kiln::GameObject& canvas, PopupNames name) {
    kiln::GameObject& tapArea = SeasonRefreshBox(canvas, "TapArea", {0, 0}, {1, 1});
    // Fully transparent, and with the transition set to None below, so the tap area covers the
    // popup without being seen or flashing on a press.
    tapArea.AddComponent<QuarnImage>().SetColor(kiln::Color{0, 0, 0, 0});
    kiln::Button& tap = tapArea.AddComponent<kiln::Button>();
    tap.SetTransition(kiln::Selectable::Transition::None);

    kiln::GameObject& box = SeasonRefreshBox(canvas, "Dialog", {0.05f, 0.05f}, {0.95f, 0.3f});
    kiln::GameObject& words = SeasonRefreshBox(box, "Text", {0, 0}, {1, 1});
    // The guide's messages carry bold numbers (the coins step): a rich-text label.
    auto& shown = words.AddComponent<QuarnTextPro>();
    // Takes the size from a default QuarnText, so the rich-text label matches the plain labels
    // even if their default size changes.
    shown.SetFontSize(static_cast<float>(QuarnText().GetFontSize()));
    auto& animatedText = words.AddComponent<UIAnimatedText>();
    auto& dialog = box.AddComponent<UIFTUEDialog>();
    // The parts are linked from the inside out: the dialog knows its text, the handler its dialog,
    // and the popup its handler and tap area. The popup's Awake needs all of these links to attach
    // its callbacks.
    dialog.m_animatedText = &animatedText;

    auto& handler = root.AddComponent<Handler>();
    handler.m_dialog = &dialog;
    auto& popup = root.AddComponent<Popup>();
    // The popup comes in without an animation, and its name is set here so that it matches the
    // name ShowStep opens and waits on.
    popup.SetAnimationType(ScreenAnimationNames::None);
    popup.SetPopupName(name);
    popup.m_handler = &handler;
    popup.m_tap = &tap;
    return popup;
}

void BuildCCTablePopupTemplate(kiln::GameObject& root) {
    kiln::GameObject& canvas = NarratorPopupCanvas(root);

    // The table: a column of coins thresholds beside a column of the points each gives.
    kiln::GameObject& tableObject = SeasonRefreshBox(canvas, "CoinsTable", {0.15f, 0.4f}, {0.85f, 0.9f});
    auto& table = tableObject.AddComponent<UIFTUESeasonScoreCoinsCCTable>();
    for (int row = 0; row < kSeasonRefreshCoinsTableRows; ++row) {
        // Rows run downwards from the top, each an eighth of the height. Row 0 spans 0.875 to 1.0
        // and row 7 spans 0 to 0.125; both columns use the same bounds, so a threshold stands
        // beside its points.
        const float top = 1.0f - static_cast<float>(row) / kSeasonRefreshCoinsTableRows;
        const float bottom = 1.0f - static_cast<float>(row + 1) / kSeasonRefreshCoinsTableRows;
        table.m_coinCells.push_back(SeasonRefreshCoinsCell(tableObject, "Coins" + std::to_string(row), {0.0f, bottom}, {0.49f, top}));
        table.m_ccPointsCells.push_back(SeasonRefreshCoinsCell(tableObject, "Points" + std::to_string(row), {0.51f, bottom}, {1.0f, top}));
    }
    // Starts hidden; the handler gets the object below as m_seasonChangeTable and brings it up for
    // the coins message.
    tableObject.SetActive(false);

    // Built after the table, so the tap area and the dialog lie above it and a tap on the table
    // still moves the dialog on.
    auto& popup = BuildNarratorDialog<UISeasonScoreNadiraCCTablePopup, UIFTUEDialogCCTableHandler>(
        root, canvas, PopupNames::SeasonScoreCCTableNadiraPopup);
    popup.m_handler.Get()->m_seasonChangeTable = &tableObject;
    popup.m_table = &table;
}

void BuildIntroPopupTemplate(kiln::GameObject& root) {
    BuildNarratorDialog<UISeasonScoreNadiraIntroPopup, UIFTUEDialogIntroHandler>(root, NarratorPopupCanvas(root),
                                                                                 PopupNames::SeasonScoreNadiraPopup);
}

void BuildCratePopupTemplate(kiln::GameObject& root) {
    BuildNarratorDialog<UISeasonScoreNadiraCratePopup, UIFTUEDialogSeasonScoreCrateHandler>(root, NarratorPopupCanvas(root),
                                                                                            PopupNames::SeasonScoreCrateNadiraPopup);
}

}  // namespace

// Reads the season reply kept in the save into the few facts the screens and the chain decide on.
// Gives none when nothing is cached or the text is not a JSON object; parsing runs with exceptions
// off, so broken text ends up in that same case.
std::optional<SeasonRefreshRewardsView> ReadCachedSeasonRewards(const Save& save) {
    if (save.CachedSeasonRewards.IsNull() || save.CachedSeasonRewards.Text().empty()) return std::nullopt;
    const nlohmann::json rewards = nlohmann::json::parse(save.CachedSeasonRewards.Text(), nullptr, false);
    if (!rewards.is_object()) return std::nullopt;
    SeasonRefreshRewardsView view;
    const nlohmann::json crates = rewards.value("MilestoneCratesReceived", nlohmann::json::array());
    // Anything but a non-empty array counts as no crates. The read of crates[0] further down
    // relies on this flag being tested first.
    view.milestoneCratesReceived = crates.is_array() && !crates.empty();
    const auto percentage = rewards.find("MilestonePercentage");
    view.milestonePercentage = percentage != rewards.end() && percentage->is_number() ? percentage->get<float>() : 0.0f;
    // A milestone is reached when the score's percentage reaches one of the configuration's; a
    // score zeroed because the hub was open at the change-over reaches none. A configuration
    // without milestones cannot tell: the server's word (a milestone crate received, the saved
    // milestone index) decides then.
    const auto* calculator = dynamic_cast<const SeasonScoreCalculator*>(Game::SeasonScoreCalculator());
    // Reached means different things in the two branches. With milestones configured only the
    // percentage counts. Without them a saved index of 0 or more is enough, so index 0 is a
    // milestone and -1 is none, unless a crate was received.
    if (calculator != nullptr && !calculator->MilestoneDataList().empty()) {
        view.milestoneReached = calculator->GetMilestoneDataReached(view.milestonePercentage) != nullptr;
    } else {
        view.milestoneReached = save.LastSeasonMilestoneIndex >= 0 || view.milestoneCratesReceived;
    }
    // The first milestone crate's rewards are handed to StarterCrateRewards by pointer, and null
    // stands for no milestone crate. That differs from a crate with an empty list, which passes a
    // pointer to an empty vector.
    std::vector<NarratorReward> firstCrate;
    if (view.milestoneCratesReceived && crates[0].is_object()) firstCrate = Rewards(crates[0].value("Rewards", nlohmann::json::array()));
    for (const nlohmann::json& crate : crates) {
        if (!crate.is_object()) continue;
        // Keeps an entry for each crate object, the first included, even when its rewards are
        // empty; CrateStepPayload leaves the empty ones out later.
        view.milestoneCrates.push_back({crate.value("GUID", std::string()), Rewards(crate.value("Rewards", nlohmann::json::array()))});
    }
    // Driver cards are told from other cards by the card manager; the fixture's refresh awards none.
    view.starterCrate = StarterCrateRewards(Rewards(rewards.value("NewStarterCards", nlohmann::json::array())),
                                            view.milestoneCratesReceived ? &firstCrate : nullptr, nullptr);
    return view;
}

// Returns a copy, so the caller cannot change the running chain. None means that no chain has
// started in this process; after a chain has ended the state is still given, with the step Done
// and no popup.
std::optional<SeasonNarratorState> CurrentSeasonNarrator() {
    if (!RunStarted()) return std::nullopt;
    return Run().state;
}

// Goes home first, so the chain's popups open over the home screen. The player gets there even
// when no chain can start, because of missing rewards or because another chain is still running.
void GoHomeWithSeasonNarrator() {
    QuarnScreenManager::GoToScreen(ScreenNames::HomeScreen);
    const Save* save = CurrentSave();
    const std::optional<SeasonRefreshRewardsView> view = save != nullptr ? ReadCachedSeasonRewards(*save) : std::nullopt;
    if (!view) {
        QZLogUtil::LogWarning(kSeasonRefreshScreensSection, "No cached season rewards: the narrator chain does not run.");
        return;
    }
    NarratorRun& run = Run();
    if (run.chain && run.chain->Current() != SeasonNarratorChain::Step::Done) return;  // one chain at a time
    SeasonNarratorChain::Hooks hooks;
    // Both hooks look the handler up when they are called. A pointer taken now could be out of
    // date by then, as the chain lasts as long as the player takes to close its popups.
    hooks.sendSeasonScoreResult = [] {
        if (SeasonRefreshHandler* handler = RefreshHandler()) handler->SendSeasonScoreResultToAnalytics();
    };
    hooks.clearCachedSeasonRewards = [] {
        if (SeasonRefreshHandler* handler = RefreshHandler()) handler->ClearCachedSeasonRewards();
    };
    run.chain = std::make_unique<SeasonNarratorChain>(view->milestoneCratesReceived, std::move(hooks));
    // Starts from a fresh state, so nothing of a previous season's chain shows; ShowStep then
    // fills in the step and the popup.
    run.state = SeasonNarratorState{};
    run.state.starterCrate = view->starterCrate;
    run.milestoneCrates = view->milestoneCrates;
    // Set before ShowStep, so that code reacting to the first popup already finds the chain's
    // state.
    RunStarted() = true;
    ShowStep();
}

void UIGameSeasonRefreshCompleteScreen::Awake() {
    if (m_confirmButton != nullptr) m_confirmButton->onClick.AddListener([this] { ConfirmResults(); });
    QuarnScreenBase::Awake();
}

void UIGameSeasonRefreshCompleteScreen::RefreshContent(const EventParameter& payload) {
    QuarnScreenBase::RefreshContent(payload);
    const auto data = PayloadRecord<SeasonRefreshCompleteScreenData>(payload);
    // Written at each refresh, and false when there is no payload. Otherwise a screen once opened
    // as a replay from the settings would stay in replay mode at the next real season change.
    m_openedFromSettingsReplay = data != nullptr && data->m_openedFromSettingsReplay;
}

void UIGameSeasonRefreshCompleteScreen::RemapReferences(const kiln::ReferenceRemap& remap) {
    QuarnScreenBase::RemapReferences(remap);
    remap(m_confirmButton);
    remap(m_seasonTitleLabel);
}

void UIGameSeasonRefreshCompleteScreen::OnWillTransitionIn() {
    QuarnScreenBase::OnWillTransitionIn();
    // Only the year is passed: the template has already given the label its key,
    // SEASON_CHANGE_TITLE.
    if (m_seasonTitleLabel != nullptr) m_seasonTitleLabel->SetLocalisationParams(SeasonRefreshYear());
    const kiln::Screen& screen = GetEngine().GetScreen();
    // The rule gives a value only for the screen shapes that need one; without it the camera keeps
    // the field of view it has.
    if (const std::optional<float> fieldOfView =
            SeasonRefreshFieldOfView(static_cast<float>(screen.GetWidth()), static_cast<float>(screen.GetHeight()))) {
        m_virtualCamera.FieldOfView = *fieldOfView;
    }
}

void UIGameSeasonRefreshCompleteScreen::OnHasTransitionedIn() {
    QuarnScreenBase::OnHasTransitionedIn();
    // Brings the player's livery material up to date once the screen is in; without a material
    // there is nothing to do.
    if (LiveryMaterial* material = rows::GamePlayerLiveryMaterial()) material->UpdateFinalMaterial();
}

void UIGameSeasonRefreshCompleteScreen::OnBackButton() {
    // Back does the same as the confirm button, so the player cannot leave the results without the
    // step that follows them. The test ignores a back press while the screen is not open.
    if (IsOpen()) ConfirmResults();
}

// Reads the cached rewards anew at the press and lets SeasonRefreshConfirm pick the next screen
// from two facts: replay or not, milestone reached or not. Without cached rewards the milestone
// counts as not reached.
void UIGameSeasonRefreshCompleteScreen::ConfirmResults() {
    const Save* save = CurrentSave();
    const std::optional<SeasonRefreshRewardsView> view = save != nullptr ? ReadCachedSeasonRewards(*save) : std::nullopt;
    switch (SeasonRefreshConfirm(m_openedFromSettingsReplay, view && view->milestoneReached)) {
        case SeasonRefreshNext::Home: QuarnScreenManager::GoToScreen(ScreenNames::HomeScreen); break;
        case SeasonRefreshNext::RewardScreen: QuarnScreenManager::GoToScreen(ScreenNames::SeasonRefreshCompleteRewardScreen); break;
        case SeasonRefreshNext::HomeWithNarrator: GoHomeWithSeasonNarrator(); break;
    }
}

// This and the two methods below pass the request on to the showroom and do nothing when there is
// none.
void UIGameSeasonRefreshCompleteScreen::EnableSeasonRefreshShowroom() {
    if (Showroom::HasInstance()) Showroom::Instance()->EnableSeasonRefreshShowroom(true);
}

void UIGameSeasonRefreshCompleteScreen::DisableSeasonRefreshShowroom() {
    if (Showroom::HasInstance()) Showroom::Instance()->EnableSeasonRefreshShowroom(false);
}

void UIGameSeasonRefreshCompleteScreen::AdvanceSeasonRefreshAnimation() {
    if (Showroom::HasInstance()) Showroom::Instance()->AdvanceSeasonRefreshAnimation();
}

void UIGameSeasonRefreshRewardScreen::Awake() {
    if (m_continueButton != nullptr) m_continueButton->onClick.AddListener([this] { Continue(); });
    QuarnScreenBase::Awake();
}

// Each object the template builder assigns has to be listed here. A field added to the screen
// without a line here would keep pointing at the object it was copied from.
void UIGameSeasonRefreshRewardScreen::RemapReferences(const kiln::ReferenceRemap& remap) {
    QuarnScreenBase::RemapReferences(remap);
    remap(m_continueButton);
    remap(m_seasonScoreText);
    remap(m_milestoneName);
    remap(m_ccPointsReward);
    remap(m_ccPointsText);
    remap(m_frameReward);
    remap(m_frameNameText);
    remap(m_frameDescriptionText);
    remap(m_frameIcon);
    remap(m_crateReductionReward);
    remap(m_crateTimerText);
    remap(m_crateReductionPercentSubText);
    remap(m_crateReward);
    remap(m_crateNameText);
    remap(m_crateDescriptionText);
    remap(m_crateIcon);
}

// Fills the rows from the cached reply each time the screen comes in. It reads the JSON itself,
// because the view of ReadCachedSeasonRewards does not carry the points, the frame or the crate
// reduction. Each row is switched on or off explicitly, so a reused screen shows nothing of the
// last season.
void UIGameSeasonRefreshRewardScreen::OnWillTransitionIn() {
    QuarnScreenBase::OnWillTransitionIn();
    const Save* save = CurrentSave();
    nlohmann::json rewards;
    if (save != nullptr && !save->CachedSeasonRewards.IsNull()) rewards = nlohmann::json::parse(save->CachedSeasonRewards.Text(), nullptr, false);
    // With no save, no cached text or broken text an empty object takes its place, so the lookups
    // below find nothing: the points show as 0 and the frame and crate rows are hidden.
    if (!rewards.is_object()) rewards = nlohmann::json::object();
    // Accepts any JSON number and gives 0 for a missing field or another type, so a text or null
    // in a numeric field does not throw.
    const auto number = [&rewards](const char* name) {
        const auto at = rewards.find(name);
        return at != rewards.end() && at->is_number() ? at->get<double>() : 0.0;
    };
    const std::string year = SeasonRefreshYear();
    const float percent = static_cast<float>(number("MilestonePercentage"));
    const SeasonScoreCalculator* calculator = dynamic_cast<const SeasonScoreCalculator*>(Game::SeasonScoreCalculator());
    // Borrowed from the calculator, and null when there is none or the percentage reaches no
    // milestone. The name label and the reduction period below both depend on it.
    const SeasonMilestoneData* milestone = calculator != nullptr ? calculator->GetMilestoneDataReached(percent) : nullptr;

    // The CC points: always shown, as a plain whole number.
    SeasonRefreshShow(m_ccPointsReward, true);
    // The cast drops any fraction: 1250.0 and 1250.7 both show as "1250".
    if (m_ccPointsText != nullptr) m_ccPointsText->SetText(std::to_string(static_cast<int64_t>(number("CCPoints"))));
    SeasonRefreshKey(m_seasonScoreText, "SEASON_CHANGE_CONGRATULATIONS", {SeasonScoreCalculator::GetPercentFromFloatProgress(percent)});
    if (milestone != nullptr) {
        SeasonRefreshKey(m_milestoneName, "SEASON_SCORE_MILESTONE_TIER", {milestone->m_milestoneName});
    } else {
        SeasonRefreshKey(m_milestoneName, "SEASON_CHANGE_NO_MILESTONE", {});
    }

    // The crate time reduction, "-{0}%" with the reduction truncated.
    const float reduction = static_cast<float>(number("CrateReductionTime"));
    // No text means there is no reduction to show, which hides the row. The sub-text also needs
    // the period, which comes from the milestone and is passed as none without one.
    const std::optional<std::string> reductionText = CrateReductionText(reduction);
    SeasonRefreshShow(m_crateReductionReward, reductionText.has_value());
    if (reductionText) {
        if (m_crateTimerText != nullptr) m_crateTimerText->SetText(*reductionText);
        const CrateReductionParams params = CrateReductionSubParams(
            reduction, milestone != nullptr ? std::optional<int32_t>(milestone->m_crateTimeReductionPeriod) : std::nullopt);
        if (m_crateReductionPercentSubText != nullptr)
            m_crateReductionPercentSubText->SetLocalisationParams(QuarnText::Params{std::to_string(params.percent), std::to_string(params.period)});
    }

    // The profile frame, when the palette knows it.
    const auto frameAt = rewards.find("Frame");
    std::string frameId = frameAt != rewards.end() && frameAt->is_string() ? frameAt->get<std::string>() : std::string();
    // An id that is empty or holds only whitespace counts as no frame, and the palette is not
    // asked for it.
    const bool blankFrame = frameId.find_first_not_of(" \t\r\n") == std::string::npos;
    const Palette* palette = WidgetServices::GamePalette();
    const PlayerFrameInfo frame = !blankFrame && palette != nullptr ? palette->GetPlayerFrame(frameId) : PlayerFrameInfo{};
    // A frame counts as known only if the palette's entry carries an id of its own. An empty entry
    // hides the row, so the player does not see a reward without a name or picture.
    const bool frameKnown = !blankFrame && !frame.PlayerFrameID.empty();
    SeasonRefreshShow(m_frameReward, frameKnown);
    if (frameKnown) {
        if (m_frameNameText != nullptr) m_frameNameText->SetCustomKey(frame.PlayerFrameName);
        if (m_frameIcon != nullptr) m_frameIcon->SetSprite(frame.SmallFrameSprite);
        if (m_frameDescriptionText != nullptr) m_frameDescriptionText->SetLocalisationParams(year);
    }

    // The first milestone crate received.
    const auto cratesAt = rewards.find("MilestoneCratesReceived");
    // Only when this holds may front() be called below, as an empty array has no first element.
    const bool hasCrate = cratesAt != rewards.end() && cratesAt->is_array() && !cratesAt->empty();
    SeasonRefreshShow(m_crateReward, hasCrate);
    if (hasCrate) {
        const nlohmann::json& first = cratesAt->front();
        // An entry that is not an object gives an empty id. The lookup may then find no crate, and
        // the name and icon helpers get CrateType::Standard along with the null crate.
        const std::string crateId = first.is_object() ? first.value("GUID", std::string()) : std::string();
        const auto* crates = dynamic_cast<const CrateManager*>(Game::CrateManager());
        const std::shared_ptr<Crate> crate = crates != nullptr ? crates->GetCrate(crateId) : nullptr;
        SeasonRefreshKey(m_crateNameText, "CRATE_TYPE_LABEL", {CrateExtensions::GetLocalisedName(crate.get(), CrateType::Standard)});
        if (m_crateIcon != nullptr) {
            // The icon changes only when the asset is a SpriteAsset; otherwise the image keeps
            // what it showed before.
            if (auto icon = std::dynamic_pointer_cast<SpriteAsset>(CrateExtensions::GetIconClosedSprite(crate.get(), CrateType::Standard)))
                m_crateIcon->SetSprite(icon->GetSprite());
        }
        if (m_crateDescriptionText != nullptr) m_crateDescriptionText->SetLocalisationParams(year);
    }
}

// Takes the same way home as the results screen does without a reward screen, so the narrator
// chain starts by one route in both cases.
void UIGameSeasonRefreshRewardScreen::Continue() { GoHomeWithSeasonNarrator(); }

namespace {

// The canvas a button screen template holds its button on.
kiln::GameObject& SeasonRefreshCanvasOf(kiln::Button& button) { return button.GetGameObject().GetTransform().GetParent()->GetGameObject(); }

// A row of the reward screen: a panel the row's parts sit on.
kiln::GameObject& SeasonRefreshRow(kiln::GameObject& canvas, const std::string& name, float bottom) {
    // The anchors are left, bottom, width and height as fractions of the canvas. A row with its
    // bottom at 0.64 ends at 0.74; the next, at 0.52, ends at 0.62, which leaves a gap of 0.02.
    return template_boxes::Panel(canvas, name, {0.1f, bottom, 0.8f, 0.1f}, kiln::Color{0.16f, 0.2f, 0.3f, 1.0f});
}

// Gives the label its key at build time. That is why the transition code can pass only parameters
// to labels such as the frame description; a label built without its key here would need one
// there.
QuarnText& SeasonRefreshKeyLabel(kiln::GameObject& parent, const std::string& name, kiln::Rect anchors, const char* key) {
    QuarnText& label = template_boxes::WhiteLabel(parent, name, anchors);
    label.SetCustomKey(key);
    return label;
}

QuarnImage& SeasonRefreshIcon(kiln::GameObject& row, const std::string& name) {
    // Relies on the panel carrying a QuarnImage, which is returned as the icon. White leaves the
    // sprite's own colours untinted.
    return *template_boxes::Panel(row, name, {0.02f, 0.1f, 0.12f, 0.8f}, kiln::Color::White()).GetComponent<QuarnImage>();
}

// The kind of label follows how the screen fills it: literal labels for texts written with
// SetText, keyed labels for those that get parameters, and a plain white label for the frame's
// name, whose key comes from the palette.
void BuildRewardScreenRows(UIGameSeasonRefreshRewardScreen& screen, kiln::GameObject& canvas) {
    screen.m_seasonScoreText = &SeasonRefreshKeyLabel(canvas, "SeasonScoreText", {0.1f, 0.85f, 0.8f, 0.08f}, "SEASON_CHANGE_CONGRATULATIONS");
    screen.m_milestoneName = &SeasonRefreshKeyLabel(canvas, "MilestoneName", {0.1f, 0.77f, 0.8f, 0.07f}, "SEASON_CHANGE_NO_MILESTONE");
    kiln::GameObject& points = SeasonRefreshRow(canvas, "CCPointsReward", 0.64f);
    screen.m_ccPointsReward = &points;
    screen.m_ccPointsText = &template_boxes::LiteralWhiteLabel(points, "CCPointsText", {0.2f, 0.0f, 0.75f, 1.0f});
    kiln::GameObject& reduction = SeasonRefreshRow(canvas, "CrateReductionReward", 0.52f);
    screen.m_crateReductionReward = &reduction;
    screen.m_crateTimerText = &template_boxes::LiteralWhiteLabel(reduction, "CrateTimerText", {0.02f, 0.0f, 0.2f, 1.0f});
    screen.m_crateReductionPercentSubText =
        &SeasonRefreshKeyLabel(reduction, "CrateReductionPercentSubText", {0.25f, 0.0f, 0.73f, 1.0f}, "SEASON_SCORE_CRATE_TIME_REDUCTION");
    kiln::GameObject& frame = SeasonRefreshRow(canvas, "FrameReward", 0.4f);
    screen.m_frameReward = &frame;
    screen.m_frameIcon = &SeasonRefreshIcon(frame, "FrameIcon");
    screen.m_frameNameText = &template_boxes::WhiteLabel(frame, "FrameNameText", {0.2f, 0.5f, 0.75f, 0.5f});
    screen.m_frameDescriptionText = &SeasonRefreshKeyLabel(frame, "FrameDescriptionText", {0.2f, 0.0f, 0.75f, 0.5f}, "SEASON_CHANGE_FRAME_DESCRIPTION");
    kiln::GameObject& crate = SeasonRefreshRow(canvas, "CrateReward", 0.28f);
    screen.m_crateReward = &crate;
    screen.m_crateIcon = &SeasonRefreshIcon(crate, "CrateIcon");
    screen.m_crateNameText = &SeasonRefreshKeyLabel(crate, "CrateNameText", {0.2f, 0.5f, 0.75f, 0.5f}, "CRATE_TYPE_LABEL");
    screen.m_crateDescriptionText = &SeasonRefreshKeyLabel(crate, "CrateDescriptionText", {0.2f, 0.0f, 0.75f, 0.5f}, "SEASON_CHANGE_CRATE_DESCRIPTION");
}

}  // namespace

void UseSeasonRefreshScreens() {
    ScreenTemplates::UseScreen(ScreenNames::SeasonRefreshCompleteScreen, [](kiln::GameObject& root) {
        BuildButtonScreenTemplate<UIGameSeasonRefreshCompleteScreen>(root, ScreenNames::SeasonRefreshCompleteScreen, "ConfirmButton",
                                                               &UIGameSeasonRefreshCompleteScreen::m_confirmButton,
                                                               EventScreenBackdrops::SeasonRefreshComplete);
        auto* screen = root.GetComponent<UIGameSeasonRefreshCompleteScreen>();
        // The shared builder has already made the screen and its button. The title goes in
        // afterwards because the canvas is found through that button; without a button the screen
        // simply has no title.
        if (screen != nullptr && screen->m_confirmButton != nullptr) {
            screen->m_seasonTitleLabel = &SeasonRefreshKeyLabel(SeasonRefreshCanvasOf(*screen->m_confirmButton), "SeasonTitle",
                                                                 {0.1f, 0.8f, 0.8f, 0.1f}, "SEASON_CHANGE_TITLE");
        }
    });
    ScreenTemplates::UseScreen(ScreenNames::SeasonRefreshCompleteRewardScreen, [](kiln::GameObject& root) {
        BuildButtonScreenTemplate<UIGameSeasonRefreshRewardScreen>(root, ScreenNames::SeasonRefreshCompleteRewardScreen, "ContinueButton",
                                                             &UIGameSeasonRefreshRewardScreen::m_continueButton,
                                                             EventScreenBackdrops::SeasonRefreshReward);
        auto* screen = root.GetComponent<UIGameSeasonRefreshRewardScreen>();
        if (screen != nullptr && screen->m_continueButton != nullptr) BuildRewardScreenRows(*screen, SeasonRefreshCanvasOf(*screen->m_continueButton));
    });
    // The three narrator popups are registered under the same names PopupOf returns and the
    // builders set; a name that differed in one place would leave the chain waiting on a popup
    // that does not open.
    ScreenTemplates::UsePopup(PopupNames::SeasonScoreNadiraPopup, BuildIntroPopupTemplate);
    ScreenTemplates::UsePopup(PopupNames::SeasonScoreCCTableNadiraPopup, BuildCCTablePopupTemplate);
    ScreenTemplates::UsePopup(PopupNames::SeasonScoreCrateNadiraPopup, BuildCratePopupTemplate);
    // The crate popup of the chain is the crates module's opening (it runs the payload's "gone").
}

}  // namespace pitlune
