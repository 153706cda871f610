// The race weekend's track list screen over the game's race weekend manager and track list, and
// its template.

#include "features/race_weekends/module/RaceWeekendTrackListScreen.h"

#include "app/compose/ScreenTemplates.h"
#include "app/game/Game.h"
#include "base/Exceptions.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "features/race_weekends/GrandPrixPalette.h"
#include "features/race_weekends/RaceWeekendManager.h"
#include "foundation/localisation/LocalisationUtils.h"
#include "foundation/logging/QZLogUtil.h"
#include "race/live/ClientTrackData.h"
#include "race/live/SimDataManager.h"
#include "sim/cars/WeatherSystem.h"
#include "ui/core/QuarnAnimatedUI.h"
#include "ui/core/QuarnScreenManager.h"
#include "ui/core/UIEnums.h"
#include "ui/widgets/QuarnImage.h"
#include "ui/widgets/QuarnText.h"
#include "ui/widgets/TemplateBoxes.h"
#include "ui/core/TemplateRoot.h"

#include <array>
#include <cmath>
#include <utility>

namespace pitlune {

namespace {

constexpr std::array<const char*, 12> kTrackListMonths = {"January", "February", "March",     "April",   "May",      "June",
                                                           "July",    "August",   "September", "October", "November", "December"};

// The month number is one-based and the table zero-based, so May (5) reads slot 4. A number
// outside 1 to 12 gives an empty string instead of reading past the array.
std::string TrackListMonth(base::DateTime date) {
    const int32_t month = date.Month();
    return month >= 1 && month <= 12 ? kTrackListMonths[static_cast<size_t>(month - 1)] : std::string();
}

// The number box's colour per round stage (the palette has no round colours).
kiln::Color TrackListRoundColour(ERaceWeekendRoundType round) {
    // Colours follow the stage, not the round type, so rounds of one stage share a colour. A stage
    // without a case here gets white.
    switch (ERaceWeekendRoundTypeExtensions::ToRaceWeekendStage(round)) {
        case ERaceWeekendStage::Qualifying: return {0.20f, 0.55f, 0.90f, 1.0f};
        case ERaceWeekendStage::Opening: return {0.95f, 0.60f, 0.10f, 1.0f};
        case ERaceWeekendStage::AllOut: return {0.85f, 0.15f, 0.20f, 1.0f};
        default: return kiln::Color::White();
    }
}

// Looks up a track by its layout GUID. The result is null when the manager is not a
// QZSimulation::SimDataManager, when it has no track list, or when the lookup finds nothing, so
// callers must check it.
std::shared_ptr<const QZSimulation::TrackDataPalette> TrackListTrack(const std::string& layoutGuid) {
    auto* simData = dynamic_cast<QZSimulation::SimDataManager*>(Game::SimDataManager());
    const auto& tracks = simData != nullptr ? simData->GetFullTrackList() : nullptr;
    return tracks != nullptr ? tracks->GetTrackByLayoutGUIDString(layoutGuid) : nullptr;
}

// The null check lives here so that callers can fill labels that a template left unset without
// testing each one.
void TrackListText(QuarnText* text, const std::string& value) {
    if (text != nullptr) text->SetText(value);
}

}  // namespace

// The three qualifying rounds share one localised string and differ only in the number passed to
// it. A round type without a case gives an empty title.
std::string TrackListSectionTitle(ERaceWeekendRoundType round) {
    switch (round) {
        case ERaceWeekendRoundType::QualifyingRound1: return Game::Localise("RACE_WEEKEND_QUALIFYING_ROUND_NUMBER", {"1"});
        case ERaceWeekendRoundType::QualifyingRound2: return Game::Localise("RACE_WEEKEND_QUALIFYING_ROUND_NUMBER", {"2"});
        case ERaceWeekendRoundType::QualifyingRound3: return Game::Localise("RACE_WEEKEND_QUALIFYING_ROUND_NUMBER", {"3"});
        case ERaceWeekendRoundType::OpeningRound: return Game::Localise("RACE_WEEKEND_OPENING_ROUND_CAPS");
        case ERaceWeekendRoundType::AllOutRound: return Game::Localise("RACE_WEEKEND_ALL_OUT_ROUND_CAPS");
        default: return std::string();
    }
}

// The short date pattern of the player's culture; the client ships English ("M/d/yyyy").
std::string TrackListSectionDates(base::DateTime start, base::DateTime end) {
    // Numbers are written without zero padding: month 5 and day 3 start the text as "5/3/".
    const auto shortDate = [](base::DateTime d) {
        return std::to_string(d.Month()) + "/" + std::to_string(d.Day()) + "/" + std::to_string(d.Year());
    };
    return shortDate(start) + " - " + shortDate(end);
}

// Names the month once when both dates carry the same month number: May 3 to May 5 reads "May 3 -
// 5", while May 31 to June 2 reads "May 31 - June 2".
std::string TrackListEventDates(base::DateTime start, base::DateTime end) {
    if (start.Month() == end.Month()) {
        return TrackListMonth(start) + " " + std::to_string(start.Day()) + " - " + std::to_string(end.Day());
    }
    return TrackListMonth(start) + " " + std::to_string(start.Day()) + " - " + TrackListMonth(end) + " " + std::to_string(end.Day());
}

std::string TrackListTemperatures(float minCelsius, float maxCelsius) {
    // Halves to the even neighbour: the default rounding mode.
    const auto shown = [](float celsius) {
        // Rounding happens in Celsius, before the localised text is made. With halves going to
        // even, 20.5 is passed on as 20 and 21.5 as 22.
        return LocalisationUtils::GetLocalisedTemperatureTextWithSymbol(static_cast<int32_t>(std::nearbyint(celsius)));
    };
    return shown(minCelsius) + " - " + shown(maxCelsius);
}

// Turns the two weather factors into a whole percentage. The cast drops the fraction, so a chance
// of 0.456 shows as 45, not 46.
std::string TrackListChanceOfRain(float minWeatherFactor, float maxWeatherFactor) {
    std::string chance;
    try {
        chance = std::to_string(static_cast<int32_t>(QZSimulation::WeatherSystem::GetChanceOfRain(minWeatherFactor, maxWeatherFactor) * 100.0f));
    } catch (const base::ArgumentException& e) {
        QZLogUtil::LogError(UIGameRaceWeekendTrackListScreen::k_logSectionName, e.what());
        chance = "??";
    }
    return Game::Localise("RACE_HUD_TYRE_BAR", {chance});
}

// Writes every label of the row on each call, because Refresh reuses rows and anything left
// unwritten would still show the previous race. The index is zero-based, so index 0 is shown as
// "1".
void UIRaceWeekendTrackListEntry::PopulateEntry(const RaceWeekendTrackConfig& trackConfig, int32_t index, ERaceWeekendRoundType roundType) {
    if (m_trackNumberBox != nullptr) m_trackNumberBox->SetColor(TrackListRoundColour(roundType));
    TrackListText(m_trackNumber, std::to_string(index + 1));
    const std::shared_ptr<const QZSimulation::TrackDataPalette> track = TrackListTrack(trackConfig.TrackLayoutGUID);
    // An unknown track blanks the name and the flag rather than skipping them, which clears what a
    // reused row held before. Lap count and weather come from the race's own config and are still
    // shown.
    TrackListText(m_trackName, track != nullptr ? Game::Localise(track->m_nameLocalisationKey) : std::string());
    TrackListText(m_countryIcon, track != nullptr ? track->m_countryFlag : std::string());
    TrackListText(m_lapCount, std::to_string(trackConfig.LapCount));
    TrackListText(m_temperature, TrackListTemperatures(trackConfig.MinTemp, trackConfig.MaxTemp));
    TrackListText(m_chanceOfRain, TrackListChanceOfRain(trackConfig.MinWeatherFactor, trackConfig.MaxWeatherFactor));
}

namespace {

// Height of one row slot as a fraction of the section. The box fills 0.9 of it (0.144), leaving a
// gap of 0.016 between rows.
constexpr float kTrackListEntryHeight = 0.16f;

// One entry under a section: a row of the section's lower part (the entry template's layout).
UIRaceWeekendTrackListEntry MakeTrackListEntry(kiln::GameObject& section, size_t number) {
    UIRaceWeekendTrackListEntry entry;
    // The number is one-based and y grows upwards: row 1 starts at 0.59 and ends at 0.734, below
    // the title strip at 0.86, and row 2 starts at 0.43. The position is fixed at creation, so a
    // row must keep its place in the list.
    const float top = 0.75f - kTrackListEntryHeight * static_cast<float>(number);
    kiln::GameObject& root = template_boxes::Box(section, section.GetName() + " - " + std::to_string(number), {0.02f, top, 0.96f, kTrackListEntryHeight * 0.9f});
    root.GetTransform().SetLocalPosition({0.0f, 0.0f, 0.0f});
    entry.m_root = &root;
    kiln::GameObject& box = template_boxes::Panel(root, "TrackNumberBox", {0.0f, 0.0f, 0.08f, 1.0f}, kiln::Color::White());
    entry.m_trackNumberBox = box.GetComponent<QuarnImage>();
    entry.m_trackNumber = &template_boxes::LiteralWhiteLabel(box, "TrackNumber", {0.0f, 0.0f, 1.0f, 1.0f});
    entry.m_trackName = &template_boxes::LiteralWhiteLabel(root, "TrackName", {0.1f, 0.5f, 0.4f, 0.5f});
    entry.m_countryIcon = &template_boxes::LiteralWhiteLabel(root, "CountryIcon", {0.1f, 0.0f, 0.4f, 0.5f});
    entry.m_lapCount = &template_boxes::LiteralWhiteLabel(root, "LapCount", {0.52f, 0.0f, 0.12f, 1.0f});
    entry.m_temperature = &template_boxes::LiteralWhiteLabel(root, "Temperature", {0.66f, 0.0f, 0.18f, 1.0f});
    entry.m_chanceOfRain = &template_boxes::LiteralWhiteLabel(root, "ChanceOfRain", {0.86f, 0.0f, 0.14f, 1.0f});
    return entry;
}

}  // namespace

// Brings the section in line with a round: sets its title and dates, matches the number of rows to
// the number of races, then fills the rows. It can be called repeatedly, as existing rows are kept
// and refilled.
void UIRaceWeekendTrackListSection::Refresh(const RaceWeekendRound& round) {
    TrackListText(m_sectionTitle, TrackListSectionTitle(round.RoundType));
    TrackListText(m_dates, TrackListSectionDates(round.StartDate, round.EndDate));
    // Rows are children of the root, so without one only the title and dates are updated.
    if (m_root == nullptr) return;
    const size_t wanted = round.Races.size();
    // Surplus rows go from the back, which keeps the others at the positions their numbers gave
    // them. The entry holds only pointers, so its game object is destroyed first, while the
    // pointer is still at hand. Going from 3 races to 2 removes row 3; going back to 3 creates a
    // new row numbered 2 + 1.
    while (m_entries.size() > wanted) {
        if (m_entries.back().m_root != nullptr) m_root->GetEngine().Destroy(m_entries.back().m_root);
        m_entries.pop_back();
    }
    while (m_entries.size() < wanted) m_entries.push_back(MakeTrackListEntry(*m_root, m_entries.size() + 1));
    for (size_t i = 0; i < wanted; ++i) m_entries[i].PopulateEntry(round.Races[i], static_cast<int32_t>(i), round.RoundType);
}

// The copied pointers still refer to the source screen's objects until RemapReferences replaces
// them. A new reference member has to be added both here and there.
UIGameRaceWeekendTrackListScreen::UIGameRaceWeekendTrackListScreen(const UIGameRaceWeekendTrackListScreen& other)
    : QuarnScreenBaseOf<RaceWeekendTrackListScreenData>(other),
      m_scrollRect(other.m_scrollRect),
      m_raceWeekendTitle(other.m_raceWeekendTitle),
      m_raceWeekendBannerImage(other.m_raceWeekendBannerImage),
      m_eventDate(other.m_eventDate),
      m_qualifyingSection(other.m_qualifyingSection),
      m_openingSection(other.m_openingSection),
      m_finalSection(other.m_finalSection),
      m_backButton(other.m_backButton) {}

void UIGameRaceWeekendTrackListScreen::RemapReferences(const kiln::ReferenceRemap& remap) {
    QuarnScreenBaseOf<RaceWeekendTrackListScreenData>::RemapReferences(remap);
    remap(m_scrollRect);
    remap(m_raceWeekendTitle);
    remap(m_raceWeekendBannerImage);
    remap(m_eventDate);
    // Only the root and the two labels of a section are remapped. BuildTrackListSection creates no
    // rows, so a section fresh from the template has no entries to remap.
    for (UIRaceWeekendTrackListSection* section : {&m_qualifyingSection, &m_openingSection, &m_finalSection}) {
        remap(section->m_root);
        remap(section->m_sectionTitle);
        remap(section->m_dates);
    }
    remap(m_backButton);
}

void UIGameRaceWeekendTrackListScreen::Awake() {
    QuarnScreenBaseOf<RaceWeekendTrackListScreenData>::Awake();
    // The listener captures this screen instance, so it is attached here on the live object and
    // not in the template builder.
    if (m_backButton != nullptr) m_backButton->onClick.AddListener([this] { GoBack(); });
}

// Entry point for the event to show: fills the three sections, then the header labels. When the
// data or its event is missing, it logs and returns, leaving the labels and rows as they were.
void UIGameRaceWeekendTrackListScreen::OnDataReceived(const std::shared_ptr<RaceWeekendTrackListScreenData>& data) {
    QuarnScreenBaseOf<RaceWeekendTrackListScreenData>::OnDataReceived(data);
    if (data == nullptr || data->m_raceWeekendData == nullptr) {
        QZLogUtil::LogError(k_logSectionName, "The track list screen was shown without its race weekend.");
        return;
    }
    const RaceWeekendData& event = *data->m_raceWeekendData;
    DisplayTrackList(event);
    TrackListText(m_raceWeekendTitle, event.Name);
    // The program composes no grand prix palette: the banner stands as the event's active theme.
    TrackListText(m_raceWeekendBannerImage, RaceWeekendDataThemingExtensions::GetActiveThemeName(event));
    TrackListText(m_eventDate, TrackListEventDates(event.StartDate, event.EndDate));
    // Set on each delivery of data, so a scroll position from an earlier showing does not carry
    // over.
    if (m_scrollRect != nullptr) m_scrollRect->SetVerticalNormalizedPosition(1.0f);
}

// The qualifying section shows the round to display while it is a qualifying round, else the
// third; the other two their own rounds. A round the event lacks leaves its section as it was.
void UIGameRaceWeekendTrackListScreen::DisplayTrackList(const RaceWeekendData& event) {
    const RaceWeekendRound* display = event.TryGetRoundToDisplay();
    // The null test must come first, since there may be no round to display. In that case, as for
    // an opening or all-out round, the section falls back to the third qualifying round.
    const bool qualifying = display != nullptr && ERaceWeekendRoundTypeExtensions::ToRaceWeekendStage(display->RoundType) == ERaceWeekendStage::Qualifying;
    const RaceWeekendRound* qualifyingRound = qualifying ? display : event.GetRound(ERaceWeekendRoundType::QualifyingRound3);
    const std::pair<UIRaceWeekendTrackListSection*, const RaceWeekendRound*> sections[] = {
        {&m_qualifyingSection, qualifyingRound},
        {&m_openingSection, event.GetRound(ERaceWeekendRoundType::OpeningRound)},
        {&m_finalSection, event.GetRound(ERaceWeekendRoundType::AllOutRound)}};
    for (const auto& [section, round] : sections) {
        // Refresh takes a reference, so a missing round has to be filtered out before the call.
        if (round != nullptr) section->Refresh(*round);
    }
}

// Goes to a fixed screen, not to whichever one was shown before.
void UIGameRaceWeekendTrackListScreen::GoBack() { QuarnScreenManager::GoToScreen(ScreenNames::RaceWeekendScreen); }

// Opens the screen for the current race weekend. Without a manager of the expected type or a
// current event it does nothing, and the player stays where they are.
void ShowRaceWeekendTrackListScreen() {
    const auto* weekends = dynamic_cast<RaceWeekendManager*>(Game::RaceWeekendManager());
    std::shared_ptr<RaceWeekendData> event = weekends != nullptr ? weekends->CurrentRaceWeekend() : nullptr;
    if (event == nullptr) return;
    // The event travels inside the screen data, which OnDataReceived unpacks.
    QuarnScreenManager::GoToScreen(ScreenNames::RaceWeekendTrackListScreen, std::make_shared<RaceWeekendTrackListScreenData>(std::move(event)));
}

// --- the template -------------------------------------------------------------------------------

namespace {

constexpr kiln::Color kTrackListBackdrop{0.08f, 0.10f, 0.16f, 1.0f};
constexpr kiln::Color kTrackListSection{0.16f, 0.20f, 0.28f, 1.0f};

// Builds the panel and labels and stores their addresses in a section the screen component owns.
// Rows are left to Refresh, as their number depends on the round.
void BuildTrackListSection(kiln::GameObject& content, UIRaceWeekendTrackListSection& section, const char* name, float top) {
    kiln::GameObject& root = template_boxes::Panel(content, name, {0.02f, top, 0.96f, 0.31f}, kTrackListSection);
    section.m_root = &root;
    section.m_sectionTitle = &template_boxes::LiteralWhiteLabel(root, "SectionTitle", {0.02f, 0.86f, 0.6f, 0.13f});
    section.m_dates = &template_boxes::LiteralWhiteLabel(root, "Dates", {0.62f, 0.86f, 0.36f, 0.13f});
}

void BuildTrackListScreen(kiln::GameObject& root) {
    kiln::GameObject& canvas = TemplateCanvas(root);
    canvas.AddComponent<kiln::GraphicRaycaster>();
    template_boxes::Panel(canvas, "Backdrop", {0.0f, 0.0f, 1.0f, 1.0f}, kTrackListBackdrop);
    // The component is added before the labels and sections so that their pointers can be stored
    // in it as they are built.
    auto& screen = root.AddComponent<UIGameRaceWeekendTrackListScreen>();
    screen.SetAnimationType(ScreenAnimationNames::None);
    screen.SetScreenName(ScreenNames::RaceWeekendTrackListScreen);
    screen.m_raceWeekendTitle = &template_boxes::LiteralWhiteLabel(canvas, "RaceWeekendTitle", {0.05f, 0.93f, 0.6f, 0.05f});
    screen.m_raceWeekendBannerImage = &template_boxes::LiteralWhiteLabel(canvas, "RaceWeekendBanner", {0.65f, 0.93f, 0.3f, 0.05f});
    screen.m_eventDate = &template_boxes::LiteralWhiteLabel(canvas, "EventDate", {0.05f, 0.88f, 0.9f, 0.05f});
    // Spans 0.1 to 0.88 of the canvas height, between the back button, which ends at 0.08, and the
    // event date, which starts at 0.88.
    kiln::GameObject& view = template_boxes::Box(canvas, "ScrollView", {0.0f, 0.1f, 1.0f, 0.78f});
    kiln::GameObject& content = template_boxes::Box(view, "Content", {0.0f, 0.0f, 1.0f, 1.0f});
    auto& scroll = view.AddComponent<kiln::ScrollRect>();
    scroll.SetContent(content.GetComponent<kiln::RectTransform>());
    screen.m_scrollRect = &scroll;
    // Each section is 0.31 tall and starts 0.33 below the one before, which leaves a gap of 0.02.
    // Changing that height means changing these three offsets too.
    BuildTrackListSection(content, screen.m_qualifyingSection, "QualifyingSection", 0.67f);
    BuildTrackListSection(content, screen.m_openingSection, "OpeningSection", 0.34f);
    BuildTrackListSection(content, screen.m_finalSection, "FinalSection", 0.01f);
    screen.m_backButton = &template_boxes::ButtonPanel(canvas, "BackButton", {0.3f, 0.02f, 0.4f, 0.06f}, kiln::Color::White());
}

}  // namespace

// Registers the builder under the name that ShowRaceWeekendTrackListScreen navigates to and the
// screen component carries; the three must agree.
void UseRaceWeekendTrackListScreen() {
    ScreenTemplates::UseScreen(ScreenNames::RaceWeekendTrackListScreen, BuildTrackListScreen);
}

}  // namespace pitlune
