/*
 * Keeps the search tab's buttons, texts and result rows in step with a search overlay that lives
 * while the tab is open. BuildClubSearchPanel lays out a hidden panel; Open finds it by path,
 * makes the overlay, wires the buttons and draws. Update then takes what a closed keyboard holds
 * into the overlay, refreshes it and calls Show, which copies the overlay's view and the club
 * manager's stored results onto the widgets. Close drops the overlay and hides the panel, but the
 * listeners stay on the buttons, so what they run tests for an overlay before acting.
 */
#include "features/clubs/module/ClubSearchTab.h"

#include "app/game/Game.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/RectTransform.h"
#include "features/clubs/ui/ClubListItems.h"
#include "ui/widgets/QuarnText.h"
#include "ui/widgets/TemplateBoxes.h"

#include <string>

namespace pitlune {

namespace {

namespace boxes = template_boxes;

// Null when the panel, the child or its component is absent, and the setters below accept null: a
// path that does not match the names given in BuildClubSearchPanel does nothing and reports
// nothing.
kiln::Button* SearchButtonAt(kiln::GameObject* panel, const std::string& path) {
    kiln::GameObject* object = panel != nullptr ? panel->FindChild(path) : nullptr;
    return object != nullptr ? object->GetComponent<kiln::Button>() : nullptr;
}

QuarnText* SearchTextAt(kiln::GameObject* panel, const std::string& path) {
    kiln::GameObject* object = panel != nullptr ? panel->FindChild(path) : nullptr;
    return object != nullptr ? object->GetComponent<QuarnText>() : nullptr;
}

// Writes on a change only, as Show runs at every Update of an open tab and would otherwise set the
// same state over and over.
void SearchShown(kiln::GameObject* object, bool shown) {
    if (object != nullptr && object->IsActiveSelf() != shown) object->SetActive(shown);
}

void SearchSetText(QuarnText* text, const std::string& shown) {
    if (text != nullptr && text->GetText() != shown) text->SetText(shown);
}

// Counts from one: row 0 is "Result1". The builder, Wire and Show share this, so their paths
// agree.
std::string SearchRowName(int32_t row) { return "Result" + std::to_string(row + 1); }

void SearchOffered(kiln::Button* button, bool offered) {
    if (button != nullptr && button->IsInteractable() != offered) button->SetInteractable(offered);
}

}  // namespace

ClubPlatformCalls& ClubPlatformCalls::Get() {
    // Made at the first call and kept until the program ends, so a keyboard recorded here can
    // outlive the tab that opened it.
    static ClubPlatformCalls calls;
    return calls;
}

// The field and its two buttons along the top, the spinner and the no-results message below
// them, and the result rows filling the rest, top to bottom.
void BuildClubSearchPanel(kiln::GameObject& body) {
    // Rects are left, bottom, width and height as fractions of the parent: the field below spans
    // 0.84 to 0.98 of the panel's height.
    kiln::GameObject& panel = boxes::Box(body, "SearchPanel", {0.0f, 0.0f, 1.0f, 1.0f});
    kiln::Button& field = boxes::ButtonPanel(panel, "SearchField", {0.02f, 0.84f, 0.56f, 0.14f}, ClubSearchLook::Field);
    boxes::LiteralWhiteLabel(field.GetGameObject(), "Text", {0.04f, 0.0f, 0.92f, 1.0f});
    // The typing mark, shown while the field's keyboard is up.
    boxes::LiteralWhiteLabel(field.GetGameObject(), "Caret", {0.93f, 0.1f, 0.05f, 0.8f}).SetText("|");
    field.GetGameObject().FindChild("Caret")->SetActive(false);
    boxes::Caption(boxes::ButtonPanel(panel, "SearchButton", {0.60f, 0.84f, 0.18f, 0.14f}, ClubSearchLook::Button), "SEARCH_BUTTON_TEXT");
    boxes::Caption(boxes::ButtonPanel(panel, "ClearButton", {0.80f, 0.84f, 0.18f, 0.14f}, ClubSearchLook::Clear), "CLUB_SEARCH_CLEAR");
    boxes::WhiteLabel(panel, "Spinner", {0.0f, 0.70f, 0.58f, 0.12f}).SetText("CLUB_SEARCH_SEARCHING");
    boxes::WhiteLabel(panel, "NoResults", {0.0f, 0.70f, 0.58f, 0.12f}).SetText("NO_RESULTS_SEARCH");
    boxes::Caption(boxes::ButtonPanel(panel, "AdvancedButton", {0.60f, 0.71f, 0.38f, 0.11f}, ClubSearchLook::Field), "CLUB_ADVANCED_SEARCH");
    kiln::GameObject& results = boxes::Box(panel, "Results", {0.0f, 0.0f, 1.0f, 0.82f});
    // With six rows the height is about 0.167: row 0 has its bottom at 0.833, row 5 at 0. The 0.01
    // and 0.02 in the rect leave a gap of 0.02 between neighbours.
    const float height = 1.0f / static_cast<float>(ClubSearchLook::k_rowsShown);
    for (int32_t row = 0; row < ClubSearchLook::k_rowsShown; ++row) {
        const float bottom = 1.0f - height * static_cast<float>(row + 1);
        kiln::Button& button = boxes::ButtonPanel(results, SearchRowName(row), {0.02f, bottom + 0.01f, 0.96f, height - 0.02f}, ClubSearchLook::Row);
        kiln::GameObject& object = button.GetGameObject();
        boxes::LiteralWhiteLabel(object, "Name", {0.03f, 0.0f, 0.55f, 1.0f});
        boxes::LiteralWhiteLabel(object, "Members", {0.60f, 0.0f, 0.15f, 1.0f});
        boxes::LiteralWhiteLabel(object, "Reputation", {0.77f, 0.0f, 0.21f, 1.0f});
        object.SetActive(false);
    }
    panel.SetActive(false);
}

void GameClubSearchTab::Open(kiln::GameObject& screenRoot, clubs_ui::ClubUiServices services, QZ::Clubs::QZClubManager* clubs) {
    // Ends an earlier showing first, so opening twice leaves one overlay and no old keyboard.
    Close();
    m_panel = screenRoot.FindChild("Canvas/Body/SearchPanel");
    // Copied before the move below gives `services` to the overlay: the tab needs its own for
    // popups, tapped results and the server time.
    m_services = services;
    m_clubs = clubs;
    m_overlay = std::make_unique<clubs_ui::ClubSearchOverlay>(std::move(services), clubs, clubs_ui::SearchServices(clubs));
    Wire();
    SearchShown(m_panel, true);
    m_overlay->TransitionIn();
    Show();
}

// May be called with nothing open. m_panel and m_wired stay as they are; a keyboard still up is
// dropped with its text unread.
void GameClubSearchTab::Close() {
    if (m_overlay) m_overlay->TransitionOut();
    m_overlay.reset();
    m_keyboard.reset();
    m_clubs = nullptr;
    SearchShown(m_panel, false);
}

// The panel's buttons act on the open overlay (none while the tab is closed).
void GameClubSearchTab::Wire() {
    // Open comes here at each showing; m_wired keeps the listeners to one set, since a second
    // would run every tap twice. They hold `this`, so the tab has to outlive them.
    if (m_wired || m_panel == nullptr) return;
    m_wired = true;
    if (kiln::Button* field = SearchButtonAt(m_panel, "SearchField")) field->onClick.AddListener([this] { OpenKeyboard(); });
    if (kiln::Button* search = SearchButtonAt(m_panel, "SearchButton")) search->onClick.AddListener([this] {
        if (m_overlay) m_overlay->SubmitBasicSearch();
        Show();
    });
    if (kiln::Button* clear = SearchButtonAt(m_panel, "ClearButton")) clear->onClick.AddListener([this] {
        if (!m_overlay) return;
        // Without this, text still on the keyboard would return as the input once the keyboard was
        // done.
        m_keyboard.reset();
        m_overlay->ClearSearchResults();
        Show();
    });
    // The advanced search popup's document comes back to the open overlay, which searches.
    if (kiln::Button* advanced = SearchButtonAt(m_panel, "AdvancedButton")) advanced->onClick.AddListener([this] {
        if (m_overlay) m_services.OpenPopup(clubs_ui::ClubAdvancedSearchPopup::k_popupName, {});
    });
    for (int32_t row = 0; row < ClubSearchLook::k_rowsShown; ++row) {
        if (kiln::Button* button = SearchButtonAt(m_panel, "Results/" + SearchRowName(row))) button->onClick.AddListener([this, row] {
            // Checked at the tap, not at wiring: the results change with each search, and Close
            // leaves m_clubs null.
            if (m_overlay && m_clubs != nullptr && row < m_overlay->ViewState().rows) {
                clubs_ui::OnSearchResultTapped(m_services, m_clubs, m_clubs->GetSearchResult(row));
            }
        });
    }
}

void GameClubSearchTab::OpenKeyboard() {
    if (!m_overlay) return;
    // Starts from the entered text, so a tap on a filled field edits it. The platform list shares
    // the keyboard, and the player's text and status arrive through that share.
    m_keyboard = std::make_shared<HeadlessClubKeyboard>(m_overlay->ViewState().inputText, ClubSearchLook::k_fieldLimit);
    ClubPlatformCalls::Get().keyboards.push_back(m_keyboard);
}

void GameClubSearchTab::Update() {
    if (!m_overlay) return;
    // Text reaches the overlay when the keyboard goes away, not at each key. Losing focus counts
    // as done; after a cancel the overlay keeps the input it had.
    if (m_keyboard) {
        switch (m_keyboard->Status()) {
            case kiln::KeyboardStatus::Visible: break;
            case kiln::KeyboardStatus::Done:
            case kiln::KeyboardStatus::LostFocus:
                m_overlay->SetInputText(m_keyboard->Text());
                m_keyboard.reset();
                break;
            case kiln::KeyboardStatus::Canceled: m_keyboard.reset(); break;
        }
    }
    m_overlay->Refresh();
    Show();
}

void GameClubSearchTab::Show() {
    if (!m_overlay || m_panel == nullptr) return;
    const clubs_ui::ClubSearchOverlay::View& view = m_overlay->ViewState();
    // The field shows what is being typed, else what was entered, else the blank search's text.
    const std::string typed = m_keyboard ? m_keyboard->Text() : view.inputText;
    SearchSetText(SearchTextAt(m_panel, "SearchField/Text"), typed.empty() ? Game::Localise("CLUB_SEARCH_BLANK") : typed);
    SearchShown(m_panel->FindChild("SearchField/Caret"), m_keyboard != nullptr);
    SearchOffered(SearchButtonAt(m_panel, "SearchField"), m_keyboard == nullptr);
    // Search is offered once there is a name or code to look for; clear once there is a term,
    // a result or the no-results message to take away.
    SearchOffered(SearchButtonAt(m_panel, "SearchButton"), !view.inputText.empty() && !view.spinner);
    // Goes by the text being typed, while Search goes by the entered one: with "abc" on the
    // keyboard over an empty input, Clear is offered and Search is not until the keyboard is done.
    SearchOffered(SearchButtonAt(m_panel, "ClearButton"), !typed.empty() || view.rows > 0 || view.noResults);
    SearchShown(m_panel->FindChild("Spinner"), view.spinner);
    // Both messages have the same rect, so the spinner wins when both are set.
    SearchShown(m_panel->FindChild("NoResults"), view.noResults && !view.spinner);
    kiln::GameObject* results = m_panel->FindChild("Results");
    SearchShown(results, view.itemsShown);
    // With no clock service the cards are made against a default DateTime.
    const base::DateTime now = m_services.serverTime ? m_services.serverTime() : base::DateTime();
    for (int32_t row = 0; row < ClubSearchLook::k_rowsShown; ++row) {
        kiln::GameObject* object = results != nullptr ? results->FindChild(SearchRowName(row)) : nullptr;
        // A row past the view's count, or without a stored club, gets null and is hidden, which
        // also takes away rows left from a longer result.
        const auto club = row < view.rows && m_clubs != nullptr ? m_clubs->GetSearchResult(row) : nullptr;
        SearchShown(object, club != nullptr);
        if (club == nullptr || object == nullptr) continue;
        const clubs_ui::ClubCard card = clubs_ui::ClubCardFor(*club, clubs_ui::ClubPoints(m_clubs, club.get()), m_clubs->MaxClubMemberLimit(), now);
        SearchSetText(SearchTextAt(object, "Name"), card.name);
        SearchSetText(SearchTextAt(object, "Members"), card.memberCount);
        SearchSetText(SearchTextAt(object, "Reputation"), card.reputation);
    }
}

std::vector<std::string> GameClubSearchTab::ResultNames() const {
    std::vector<std::string> names;
    if (!m_overlay || m_clubs == nullptr) return names;
    // Goes by the view's row count, not the panel's six. A null result is skipped; a club without
    // a name gives an empty string.
    for (int32_t row = 0; row < m_overlay->ViewState().rows; ++row) {
        if (const auto club = m_clubs->GetSearchResult(row)) names.push_back(club->Name.value_or(""));
    }
    return names;
}

}  // namespace pitlune
