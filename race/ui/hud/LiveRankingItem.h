#pragma once
// One row of the full race order in the rankings popup's scrolling list: the car at the row's
// position (index + 1) with its name, tyre, stops, gap or status, team stripe and picture, the
// fastest-lap icon and the player's and rival's highlights. Outside the countdown and the race
// (the feature race included), or with no car at its position, the row shows dashes. What it
// shows is kept as state (texts, active flags, animator bools) for the captures and the tests.

#include "race/ui/hud/RaceControls.h"
#include "ui/widgets/Palette.h"

#include <cstdint>
#include <functional>
#include <string>

namespace pitlune::hud {

class UILiveRankingItem {
public:
    // What the row reaches: `Game.Race` (null between races), whether the race scene manager
    // exists with a client track (empty: it does when there is a race), and the localised text
    // of a key (empty: the key itself).
    struct Services {
        std::function<QZSimulation::ClientRace*()> race;
        std::function<bool()> raceSceneReady;
        HudLocalise localise;
    };
    // The team picture: an AI team's icon, or the local player's or the rival's profile picture.
    enum class TeamImage : int32_t { None, TeamIcon, PlayerProfile, RivalProfile };

    UILiveRankingItem(Services services, const Palette& palette);
    // The list gives the row its index; drawn at once when the race scene has its track. True.
    bool SetIndex(int32_t index);
    int32_t Index() const { return m_index; }
    // Draws the car at race rank index + 1, or dashes.
    void Refresh(int32_t index);
    // Dashes for the name, stops and time; the tyre icon and team picture hidden, the fastest-lap
    // icon off. The position text stays.
    void ResetValues();
    void OnTextShouldChangeColour() {}

    const std::string& Position() const { return m_position; }
    const std::string& Name() const { return m_name; }
    const std::string& Stops() const { return m_stops; }
    const std::string& Time() const { return m_time; }
    const UITyreIcon& Tyre() const { return m_tyreIcon; }
    bool TyreShown() const { return m_tyreShown; }
    const kiln::Color& TeamStripe() const { return m_teamStripe; }
    bool TeamImageShown() const { return m_teamImageShown; }
    TeamImage TeamImageKind() const { return m_teamImage; }
    const SpritePtr& TeamIcon() const { return m_teamIcon; }
    bool FastestLap() const { return m_fastestLap; }
    bool PlayerHighlight() const { return m_playerHighlight; }
    bool RivalHighlight() const { return m_rivalHighlight; }

private:
    std::string Localise(std::string_view key) const;
    Services m_services;
    const Palette* m_palette;
    int32_t m_index = 0;
    std::string m_position;
    std::string m_name;
    std::string m_stops;
    std::string m_time;
    UITyreIcon m_tyreIcon;
    bool m_tyreShown = false;
    kiln::Color m_teamStripe{1.0f, 1.0f, 1.0f, 1.0f};
    bool m_teamImageShown = false;
    TeamImage m_teamImage = TeamImage::None;
    SpritePtr m_teamIcon;
    bool m_fastestLap = false;
    bool m_playerHighlight = false;
    bool m_rivalHighlight = false;
    // The palette's look of the team last shown.
    bool m_brandingKnown = false;
    Team m_brandingFor = Team::Player;
    kiln::Color m_brandingColour{1.0f, 1.0f, 1.0f, 1.0f};
    SpritePtr m_brandingIcon;
};

}  // namespace pitlune::hud
