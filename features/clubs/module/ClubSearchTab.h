#pragma once
// The clubs screen's search tab in the game: the search overlay's logic (ClubSearchOverlay) on
// the panel the clubs screen's template puts in its body ("Canvas/Body/SearchPanel"): the text
// field, which opens the platform keyboard and shows what is typed (or the blank search's text),
// the search and clear buttons, the spinner while a search runs, the no-results message, and one
// row per stored result with the club's name, member count and reputation; a tap on a result
// opens its club profile. The panel shows while the tab's overlay is open.
//
// This build has no platform keyboard: a tap on the field opens a headless one the player's
// typing reaches through ClubPlatformCalls (as on a device the system keyboard would). Done keeps
// the typed text in the field; Canceled leaves the field as it was. Main thread only.

#include "engine/Keyboard.h"
#include "engine/Math.h"
#include "features/clubs/game/QZClubManager.h"
#include "features/clubs/ui/ClubSearch.h"
#include "features/clubs/ui/ClubUiServices.h"

#include <memory>
#include <string>
#include <vector>

namespace kiln {
class GameObject;
}

namespace pitlune {

// The headless keyboard the club search field opens: its text and status are the player's.
class HeadlessClubKeyboard final : public kiln::IKeyboard {
public:
    HeadlessClubKeyboard(std::string text, int32_t limit) : m_text(std::move(text)), m_limit(limit) {}
    std::string Text() const override { return m_text; }
    void SetText(const std::string& text) override { m_text = m_limit > 0 && static_cast<int32_t>(text.size()) > m_limit ? text.substr(0, m_limit) : text; }
    kiln::KeyboardStatus Status() const override { return m_status; }
    void SetStatus(kiln::KeyboardStatus status) { m_status = status; }
    int32_t Limit() const { return m_limit; }

private:
    std::string m_text;
    int32_t m_limit;
    kiln::KeyboardStatus m_status = kiln::KeyboardStatus::Visible;
};

// The platform calls of the club screens that this build records instead of making.
struct ClubPlatformCalls {
    std::vector<std::shared_ptr<HeadlessClubKeyboard>> keyboards;  // each keyboard the club screens opened (search field, chat text)
    static ClubPlatformCalls& Get();
};

// What the search panel shows (ClubSearchPanel::Build lays it out).
struct ClubSearchLook {
    static constexpr kiln::Color Field{0.10f, 0.11f, 0.14f, 1.0f};
    static constexpr kiln::Color Button{0.20f, 0.55f, 0.30f, 1.0f};
    static constexpr kiln::Color Clear{0.35f, 0.20f, 0.20f, 1.0f};
    static constexpr kiln::Color Row{0.14f, 0.16f, 0.20f, 1.0f};
    static constexpr int32_t k_fieldLimit = 24;
    static constexpr int32_t k_rowsShown = 6;  // the rows the panel has room for
};

// The panel's parts under the screen's body: built once by the clubs screen's template, hidden.
void BuildClubSearchPanel(kiln::GameObject& body);

class GameClubSearchTab {
public:
    // Shows the panel under `screenRoot` and transitions the overlay's logic in.
    void Open(kiln::GameObject& screenRoot, clubs_ui::ClubUiServices services, QZ::Clubs::QZClubManager* clubs);
    void Close();
    bool IsOpen() const { return m_overlay != nullptr; }
    // Reads the keyboard and writes the overlay's view onto the panel.
    void Update();

    const clubs_ui::ClubSearchOverlay* Overlay() const { return m_overlay.get(); }
    // The names of the clubs the result rows show, in the search's order.
    std::vector<std::string> ResultNames() const;

private:
    void Wire();
    void OpenKeyboard();
    void Show();

    std::unique_ptr<clubs_ui::ClubSearchOverlay> m_overlay;
    clubs_ui::ClubUiServices m_services;
    QZ::Clubs::QZClubManager* m_clubs = nullptr;
    kiln::GameObject* m_panel = nullptr;
    std::shared_ptr<HeadlessClubKeyboard> m_keyboard;
    bool m_wired = false;
};

}  // namespace pitlune
