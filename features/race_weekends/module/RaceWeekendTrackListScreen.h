#pragma once
// The race weekend's track list screen ("RaceWeekendTrackListScreen") as the program shows it:
// the event's dates and, per round stage (the qualifying round to display, the opening round,
// the all-out round), a section with the round's title and dates and one entry per race: its
// number in the round's colour, the track's grand prix name and country, laps, temperature range
// and chance of rain. Sections keep their spawned entries between showings and only add or
// remove the difference.
//
//     UseRaceWeekendTrackListScreen();   // once, before the game's scene is built
//     ShowRaceWeekendTrackListScreen();  // the race info's control: the current event's list
//     QuarnScreenManager::GoToScreen(ScreenNames::RaceWeekendTrackListScreen,
//                                    std::make_shared<RaceWeekendTrackListScreenData>(event));

#include "features/race_weekends/RaceWeekendData.h"
#include "ui/core/QuarnScreenBase.h"

#include <memory>
#include <string>
#include <vector>

namespace kiln {
class Button;
class GameObject;
class ScrollRect;
}  // namespace kiln

namespace pitlune {

class QuarnImage;
class QuarnText;

class RaceWeekendTrackListScreenData : public QuarnScreenData {
public:
    explicit RaceWeekendTrackListScreenData(std::shared_ptr<const RaceWeekendData> event) : m_raceWeekendData(std::move(event)) {}
    std::shared_ptr<const RaceWeekendData> m_raceWeekendData;
};

// One race of a section.
struct UIRaceWeekendTrackListEntry {
    kiln::GameObject* m_root = nullptr;
    QuarnImage* m_trackNumberBox = nullptr;
    QuarnText* m_trackNumber = nullptr;
    QuarnText* m_trackName = nullptr;
    QuarnText* m_countryIcon = nullptr;  // the flag's asset name stands in for the picture
    QuarnText* m_lapCount = nullptr;
    QuarnText* m_chanceOfRain = nullptr;
    QuarnText* m_temperature = nullptr;

    void PopulateEntry(const RaceWeekendTrackConfig& trackConfig, int32_t index, ERaceWeekendRoundType roundType);
};

// One round's section: its title, its dates and the spawned entries (owned by the section).
struct UIRaceWeekendTrackListSection {
    kiln::GameObject* m_root = nullptr;
    QuarnText* m_sectionTitle = nullptr;
    QuarnText* m_dates = nullptr;
    std::vector<UIRaceWeekendTrackListEntry> m_entries;

    void Refresh(const RaceWeekendRound& round);
};

// The section title of a round, the dates of a section and the event's date line, as shown.
std::string TrackListSectionTitle(ERaceWeekendRoundType round);
std::string TrackListSectionDates(base::DateTime start, base::DateTime end);
std::string TrackListEventDates(base::DateTime start, base::DateTime end);
// A race's temperature range ("12°C - 14°C": each end rounded half to even, in the player's unit)
// and its chance of rain ("40%"; "??%" for an inverted weather range, logged).
std::string TrackListTemperatures(float minCelsius, float maxCelsius);
std::string TrackListChanceOfRain(float minWeatherFactor, float maxWeatherFactor);

class UIGameRaceWeekendTrackListScreen : public QuarnScreenBaseOf<RaceWeekendTrackListScreenData> {
public:
    static constexpr const char* k_logSectionName = "UIRaceWeekendTrackListScreen";

    UIGameRaceWeekendTrackListScreen() = default;
    UIGameRaceWeekendTrackListScreen(const UIGameRaceWeekendTrackListScreen& other);

    kiln::ScrollRect* m_scrollRect = nullptr;
    QuarnText* m_raceWeekendTitle = nullptr;
    QuarnText* m_raceWeekendBannerImage = nullptr;  // the banner's asset name stands in for the picture
    QuarnText* m_eventDate = nullptr;
    UIRaceWeekendTrackListSection m_qualifyingSection, m_openingSection, m_finalSection;
    kiln::Button* m_backButton = nullptr;

    void Awake() override;
    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    void OnDataReceived(const std::shared_ptr<RaceWeekendTrackListScreenData>& data) override;
    // The back button: the race weekend screen.
    void GoBack();

private:
    void DisplayTrackList(const RaceWeekendData& event);
};

// The race info's track list control: with a current event, its track list screen.
void ShowRaceWeekendTrackListScreen();

// Installs the screen's template in the program's scene.
void UseRaceWeekendTrackListScreen();

}  // namespace pitlune
