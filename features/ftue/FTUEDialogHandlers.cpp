/*
 * Fills the onboarding dialogs with their steps and passes show, next and message events on to
 * them. Game data and analytics come through one shared OnboardingDialogServices set, which should
 * be in place before a Setup runs, since an empty callback yields an empty or zero value. Each
 * Setup replaces the dialog's steps, and the season-change steps carry callbacks that run later.
 * The coins table fills its cells when enabled, while its highlighted row is chosen by the coins
 * dialog's Setup.
 */
#include "features/ftue/FTUEDialogHandlers.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "features/ftue/FTUEDialogCoins.h"
#include "features/ftue/FTUEUI.h"
#include "ui/widgets/QuarnImage.h"
#include "ui/widgets/QuarnText.h"

#include <utility>

namespace pitlune {
namespace {

// The closing step of every dialog set up here.
constexpr const char* kDialogHandlersCollectNow = "HOME_COLLECT_NOW";

// A function-local static is built on first use, so callers do not depend on the initialisation
// order of other globals.
OnboardingDialogServices& DialogHandlersServicesSlot() {
    static OnboardingDialogServices services;
    return services;
}

std::string DialogHandlersSeasonYear() {
    const auto& year = OnboardingDialogServices::Get().userSeasonFullYear;
    return year ? year() : std::string();
}

// The season-change dialog's analytics step, sent when its message is written.
std::function<void()> DialogHandlersSeasonStep(int32_t step, std::string name) {
    // Captures the step and name by value because the callback outlives this call. The service is
    // looked up when the callback runs, so one installed after Setup is still used.
    return [step, name = std::move(name)] {
        if (const auto& send = OnboardingDialogServices::Get().seasonChangeStep) send(step, name);
    };
}

UIFTUEDialog::Step DialogHandlersStep(std::string key, std::vector<std::string> parameters = {},
                                      std::function<void()> analytics = {}) {
    UIFTUEDialog::Step step;
    step.LocalisationKey = std::move(key);
    step.LocalisationParameters = std::move(parameters);
    step.AnalyticsCallback = std::move(analytics);
    return step;
}

// Image and label are handled separately, so a cell with only one of them still changes colour.
void DialogHandlersSetColours(const UIFTUESeasonScoreCoinsCCTableCell& cell, kiln::Color background, kiln::Color text) {
    if (QuarnImage* image = cell.Background.Get()) image->SetColor(background);
    if (QuarnText* label = cell.Text.Get()) label->SetColor(text);
}

}  // namespace

// Replaces the whole set: a callback left empty in the new set is gone even if the old set had it.
void OnboardingDialogServices::Set(OnboardingDialogServices services) { DialogHandlersServicesSlot() = std::move(services); }
const OnboardingDialogServices& OnboardingDialogServices::Get() { return DialogHandlersServicesSlot(); }

// Like the other forwarding methods, does nothing when the dialog reference resolves to null.
void UIFTUEDialogHandler::Show() {
    if (UIFTUEDialog* dialog = m_dialog.Get()) dialog->Show();
}

void UIFTUEDialogHandler::NextText() {
    if (UIFTUEDialog* dialog = m_dialog.Get()) dialog->Next();
}

void UIFTUEDialogHandler::UpdateText() {
    if (UIFTUEDialog* dialog = m_dialog.Get()) {
        dialog->UpdateText();
        // Rewriting the text counts as a new message start. The call goes to the dialog directly,
        // not through this handler's MessageStarted.
        dialog->MessageStarted();
    }
}

void UIFTUEDialogHandler::HideUI() {
    if (UIFTUEDialog* dialog = m_dialog.Get()) dialog->HideUI();
}

void UIFTUEDialogHandler::MessageStarted() {
    if (UIFTUEDialog* dialog = m_dialog.Get()) dialog->MessageStarted();
}

void UIFTUEDialogHandler::MessageFinished() {
    if (UIFTUEDialog* dialog = m_dialog.Get()) dialog->MessageFinished();
}

void UIFTUEDialogIntroHandler::Setup() {
    UIFTUEDialog* dialog = m_dialog.Get();
    if (dialog == nullptr) return;
    // The season year is read now and stays fixed in the step, whereas the analytics callback
    // waits until the message is written.
    dialog->ReplaceSteps({DialogHandlersStep("SEASON_CHANGE_FTUE_WELCOME", {DialogHandlersSeasonYear()},
                                             DialogHandlersSeasonStep(1, "Welcome")),
                          DialogHandlersStep(kDialogHandlersCollectNow)});
    dialog->HideDialogueCharacter();
}

void UIFTUESeasonScoreCoinsCCTableCell::Highlight() {
    DialogHandlersSetColours(*this, HighlightBackgroundColor, HighlightTextColor);
}

void UIFTUESeasonScoreCoinsCCTableCell::Restore() { DialogHandlersSetColours(*this, BaseBackgroundColor, BaseTextColor); }

// Returns the object to switch on or off for the whole cell: the background's if there is one,
// otherwise the label's, or null for a cell with neither.
kiln::GameObject* UIFTUESeasonScoreCoinsCCTableCell::Object() const {
    if (QuarnImage* image = Background.Get()) return &image->GetGameObject();
    if (QuarnText* label = Text.Get()) return &label->GetGameObject();
    return nullptr;
}

// Covers both columns. A reference added to the cell type has to be remapped here as well, or it
// would keep pointing at its old target.
void UIFTUESeasonScoreCoinsCCTable::RemapReferences(const kiln::ReferenceRemap& remap) {
    for (auto* cells : {&m_coinCells, &m_ccPointsCells}) {
        for (UIFTUESeasonScoreCoinsCCTableCell& cell : *cells) {
            remap(cell.Text);
            remap(cell.Background);
        }
    }
}

// Reads the rows again on each enable, so the table follows the current data. Without the service
// there are no rows and all cells are hidden.
void UIFTUESeasonScoreCoinsCCTable::OnEnable() {
    const auto& read = OnboardingDialogServices::Get().coinsToCCPointsStrings;
    const std::vector<std::pair<std::string, std::string>> rows = read ? read() : std::vector<std::pair<std::string, std::string>>{};
    const auto fill = [this, &rows](std::vector<UIFTUESeasonScoreCoinsCCTableCell>& cells, bool keys) {
        // Logged without stopping: the available cells are still filled and the rows beyond them
        // are not shown.
        if (cells.size() < rows.size()) kiln::Debug::LogError(std::string(k_insufficientCells) + " (" + GetGameObject().GetName() + ")");
        for (size_t i = 0; i < cells.size(); ++i) {
            kiln::GameObject* object = cells[i].Object();
            // With five cells and three rows, cells 0 to 2 are shown and 3 and 4 are deactivated.
            // The activation further down brings a cell back when a later enable has more rows.
            if (i >= rows.size()) {
                if (object != nullptr) object->SetActive(false);
                continue;
            }
            if (object != nullptr) object->SetActive(true);
            if (QuarnText* label = cells[i].Text.Get()) label->SetText(keys ? rows[i].first : rows[i].second);
        }
    };
    fill(m_coinCells, true);
    fill(m_ccPointsCells, false);
}

// Finds the row by counting map entries in ascending order, so coinsToCCPointsStrings has to list
// its rows in that same order. With thresholds 100, 500 and 1000, 500 coins give row 1. An amount
// below the first threshold, or an empty map, gives row 0.
void UIFTUESeasonScoreCoinsCCTable::HighlightRow(int64_t coins) {
    const auto& read = OnboardingDialogServices::Get().coinsToCCPoints;
    const std::map<int64_t, int64_t> table = read ? read() : std::map<int64_t, int64_t>{};
    size_t row = 0;
    size_t index = 0;
    for (const auto& entry : table) {
        if (entry.first <= coins) row = index;
        ++index;
    }
    // Both columns must have the row, so a highlight never covers only half of it.
    if (row >= m_coinCells.size() || row >= m_ccPointsCells.size()) {
        kiln::Debug::LogWarning("Unable to highlight row " + std::to_string(row) + " as it is greater than the number of cells");
        return;
    }
    m_coinCells[row].Highlight();
    m_ccPointsCells[row].Highlight();
}

void UIFTUEDialogCCTableHandler::RemapReferences(const kiln::ReferenceRemap& remap) {
    // Keeps the base class's references remapped too; this override adds only the table object.
    UIFTUEDialogHandler::RemapReferences(remap);
    remap(m_seasonChangeTable);
}

void UIFTUEDialogCCTableHandler::Setup(UIFTUESeasonScoreCoinsCCTable* table) {
    UIFTUEDialog* dialog = m_dialog.Get();
    if (dialog == nullptr) return;
    const OnboardingDialogServices& services = OnboardingDialogServices::Get();
    const int64_t coins = services.lastSeasonCoins ? services.lastSeasonCoins() : 0;
    const CoinsStepParameters parameters =
        BuildCoinsStepParameters(coins, services.coinsToCCPoints ? services.coinsToCCPoints() : std::map<int64_t, int64_t>{});
    // No row is highlighted while the coins are below the first threshold. The value passed is the
    // threshold itself, which HighlightRow resolves to that threshold's own row.
    if (table != nullptr && parameters.highlightedRow) table->HighlightRow(*parameters.highlightedRow);
    UIFTUEDialog::Step coinsStep = DialogHandlersStep("SEASON_CHANGE_FTUE_2_2021", {parameters.points, parameters.coins},
                                                      DialogHandlersSeasonStep(6, "CoinsToCCPoints"));
    // The callbacks capture a copy of the reference instead of the handler, so they do not rely on
    // the handler still existing, and they check the object each time they run.
    kiln::Ref<kiln::GameObject> shown = m_seasonChangeTable;
    coinsStep.OnAppear = [shown] {
        if (kiln::GameObject* object = shown.Get()) object->SetActive(true);
    };
    coinsStep.OnDisappear = [shown] {
        if (kiln::GameObject* object = shown.Get()) object->SetActive(false);
    };
    // The table is tied to the first step alone: it appears with the coins message and is hidden
    // again before the crate message is read.
    dialog->ReplaceSteps({std::move(coinsStep),
                          DialogHandlersStep("SEASON_CHANGE_FTUE_3_2021", {DialogHandlersSeasonYear()},
                                             DialogHandlersSeasonStep(7, "Crate")),
                          DialogHandlersStep(kDialogHandlersCollectNow)});
    dialog->HideDialogueCharacter();
}

void UIFTUEDialogSeasonScoreCrateHandler::Setup() {
    UIFTUEDialog* dialog = m_dialog.Get();
    if (dialog == nullptr) return;
    dialog->ReplaceSteps({DialogHandlersStep("SEASON_CHANGE_FTUE_4_2021"), DialogHandlersStep(kDialogHandlersCollectNow)});
    dialog->HideDialogueCharacter();
}

void UITrackProfilesOnboardingDialogHandler::Setup(ECarStat seriesStrongStat) {
    UIFTUEDialog* dialog = m_dialog.Get();
    if (dialog == nullptr) return;
    const auto& name = OnboardingDialogServices::Get().carStatName;
    dialog->ReplaceSteps({DialogHandlersStep("TRACK_PROFILES_ONBOARDING_INFO_1"), DialogHandlersStep("TRACK_PROFILES_ONBOARDING_INFO_2"),
                          DialogHandlersStep("TRACK_PROFILES_ONBOARDING_INFO_3", {name ? name(seriesStrongStat) : std::string()}),
                          DialogHandlersStep(kDialogHandlersCollectNow)});
}

void UITrackProfilesOnboardingDialogHandler::MessageFinished() {
    // The dialog is told first, so it finishes its message even when one of the returns below
    // skips the overlay.
    UIFTUEDialogHandler::MessageFinished();
    const OnboardingDialogServices& services = OnboardingDialogServices::Get();
    // Without this service the onboarding counts as not yet seen, and the overlay is still tried.
    if (services.trackProfilesOnboardingSeen && services.trackProfilesOnboardingSeen()) return;
    // The overlay is requested only after the seen check, so a player who has been through the
    // onboarding does not cause it to be initialised here.
    FTUEUI* overlay = services.tryInitFtueOverlay ? services.tryInitFtueOverlay() : nullptr;
    if (overlay == nullptr) return;
    overlay->ShowInputBlockerOutsideFTUE(m_ftueUITag, m_shouldDarken, m_gestureType, m_displayHighlightDelay,
                                         m_shouldBlockInputOutsideBounds, m_shouldShowTapIndicator);
}

}  // namespace pitlune
