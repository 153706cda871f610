/*
 * Draws the debug feature races page from callbacks alone, holding no race state of its own. Each
 * draw asks the services again for the set-ups, the races and the drivers, so a change made by a
 * button shows on a later draw. An empty callback counts as no data or no action.
 */
#include "debug/race/DebugFeatureRaces.h"

#include "base/Format.h"

namespace pitlune {

DebugFeatureRaces::DebugFeatureRaces(DebugGui& gui, DebugFeatureRacesServices services)
    : DebugSectionBehaviour(gui), m_services(std::move(services)) {
    m_sectionTitle = "Feature Races";
    m_priority = static_cast<int32_t>(DebugPanel::DebugPanelPriorities::InGame);
}

std::string DebugFeatureRaces::PlayCaption(const DebugFeatureRace& race, const DebugFeatureRace::Tier& tier) {
    return base::Format("Play {0} - {1}{2}", race.id, tier.name, tier.hasCustomPlayerLoadout ? " (test loadout)" : "");
}

std::string DebugFeatureRaces::LoadoutCaption(const DebugFeatureRace& race) {
    return base::Format("{0} - Custom Player Loadout: {1}", race.id, race.useCustomPlayerLoadout ? "On" : "Off");
}

void DebugFeatureRaces::draw() {
    std::string error;
    // Must run before the error test below, because the call reports a failed read through the
    // error string.
    const size_t setups = m_services.setupRaceCount ? m_services.setupRaceCount(error) : 0;
    const std::string file = m_services.setupFile ? m_services.setupFile() : std::string();
    if (!error.empty()) {
        m_gui.Label("<color=red>" + error + "</color>");
    } else {
        m_gui.Label(base::Format("Set-ups: {0} in {1}", setups, file));
        button("Add Debug Feature Races", [this] {
            if (m_services.addSetupRaces) m_services.addSetupRaces();
        });
    }
    const auto races = m_services.debugRaces ? m_services.debugRaces() : std::vector<DebugFeatureRace>{};
    if (races.empty()) m_gui.Label("No debug feature races in the game");
    // The list lives only for this draw, so the button callbacks copy the id and tier type instead
    // of referring to the race.
    for (const DebugFeatureRace& race : races) {
        Section(race.id + (race.trackName.empty() ? std::string() : " - " + race.trackName), [this, &race] {
            // The new value is fixed at drawing: a race shown as "Off" gets a callback that passes
            // true, whatever the data manager holds by the time it runs.
            button(LoadoutCaption(race), [this, id = race.id, on = !race.useCustomPlayerLoadout] {
                if (m_services.setUseCustomPlayerLoadout) m_services.setUseCustomPlayerLoadout(id, on);
            });
            for (const DebugFeatureRace::Tier& tier : race.tiers) {
                buttonCloseOnPress(PlayCaption(race, tier), [this, id = race.id, type = tier.type] {
                    if (m_services.play) m_services.play(id, type);
                });
            }
        });
    }
    const auto drivers = m_services.racingDrivers ? m_services.racingDrivers() : std::vector<std::string>{};
    // No line at all without a running race; otherwise the names follow the heading, each after
    // one space.
    if (!drivers.empty()) {
        std::string line = "Racing drivers:";
        for (const std::string& driver : drivers) line += " " + driver;
        m_gui.Label(line);
    }
}

}  // namespace pitlune
