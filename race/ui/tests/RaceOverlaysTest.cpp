// The race HUD's weather widgets and safety-car overlay: the time texts, the icon written only on
// change, the rain meter's limits, and the overlays on a client race raced against a real server
// race (in process).

#include <gtest/gtest.h>

#include "app/QZEventCode.h"
#include "foundation/localisation/LocalisationServices.h"
#include "foundation/localisation/LocalisationUtils.h"
#include "race/live/scene/ClientCar.h"
#include "race/live/testing/ClientRaceStand.h"
#include "race/ui/RaceFlowScreens.h"
#include "race/ui/hud/HudFrame.h"
#include "race/ui/hud/RaceHudCapture.h"
#include "race/ui/hud/RaceOverlays.h"
#include "sim/cars/WeatherSystem.h"
#include "sim/race/PrecomputedRNGLookupTable.h"

#include <any>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pitlune::hud {
namespace {

using QZSimulation::testing::ClientRaceStand;

// Both widgets count their writes, so the test can tell a redraw with the same content from no
// redraw at all, which the visible text alone would not show.
TEST(WeatherWidgetsTest, TimesShowMinutesAndSecondsAndChangeOnlyWithTheWholeSecond) {
    // WeatherProgressText drops the fraction and does not round: 187.9 becomes 187 seconds, 3 * 60
    // + 7, so "3:07", and 59.99 stays "0:59". Negative times clamp to zero. Minutes are not folded
    // into hours, so 3600 gives "60:00".
    const std::vector<std::pair<float, std::string>> progress = {{187.9f, "3:07"}, {0.0f, "0:00"}, {-4.0f, "0:00"}, {59.99f, "0:59"}, {3600.0f, "60:00"}};
    for (const auto& [t, text] : progress) EXPECT_EQ(WeatherProgressText(t), text) << t;
    UIWeatherTime time;
    struct Case {
        float left;
        std::string text;
        int32_t writes;
    };
    // One widget runs through the cases in order, so writes is a running total and reordering the
    // rows breaks it. From one hour up the widget goes blank, where WeatherProgressText would give
    // "60:00". The step from 3600 to 7200 still counts as a write although both texts are empty:
    // the change is judged by the whole second, not by the resulting text.
    const std::vector<Case> cases = {
        {3599.5f, "59:59", 1},
        {3599.1f, "59:59", 1},  // the same whole second: nothing written
        {3600.0f, "", 2},
        {7200.0f, "", 3},
        {61.0f, "1:01", 4},
    };
    for (const auto& c : cases) {
        time.SetTimeLeft(c.left);
        EXPECT_EQ(time.Text(), c.text) << c.left;
        EXPECT_EQ(time.TextWrites(), c.writes) << c.left;
    }
    UIWeatherIndicator icon(nullptr);
    // A new indicator already holds None, so this call matches its state and must leave the
    // counter at 0. The two LightRain calls below then add one write between them.
    icon.SetWeather(WeatherType::None);
    EXPECT_EQ(icon.Writes(), 0) << "a fresh indicator told None changes nothing";
    icon.SetWeather(WeatherType::LightRain);
    icon.SetWeather(WeatherType::LightRain);
    EXPECT_EQ(icon.Writes(), 1);
}

// A forecast entry of a weather system held at one intensity, temperature and period length:
// the figures round half to even before the unit's conversion.
TEST(WeatherWidgetsTest, AForecastEntryShowsItsWeatherAndItsRoundedTemperatureAndLength) {
    // The region decides the temperature unit, so it has to be set before a preview formats
    // anything. The expected figures below are the Celsius inputs, merely rounded.
    LocalisationUtils::SetRegion("GB");
    pitlune::PrecomputedRNGLookupTable table(25, 20, 10);
    table.Init(4);
    struct Case {
        float intensity;
        float temperature;
        float length;
        WeatherType weather;
        std::string shownTemperature;
        std::string shownTime;
    };
    // Ties go to the even neighbour: 22.5 gives 22 but 23.5 gives 24, and 187.5 s gives 188 s,
    // "3:08", while 186.5 s gives 186 s, "3:06". -0.4 must read "0" without a minus sign. This
    // rounding happens ahead of WeatherProgressText, which by itself would cut 187.5 down to
    // "3:07".
    const std::vector<Case> cases = {
        {10.0f, 22.5f, 187.5f, WeatherType::Sunny, "22", "3:08"},
        {60.0f, 23.5f, 186.5f, WeatherType::LightRain, "24", "3:06"},
        {90.0f, -0.4f, 59.4f, WeatherType::HeavyRain, "0", "0:59"},
    };
    for (const Case& c : cases) {
        QZSimulation::Weather definition;
        // Equal bounds leave the system a range of one value, so whatever the lookup table holds,
        // the forecast can take just this intensity. The temperature is pinned the same way, and a
        // zero variation pins the period length.
        definition.MinWeatherFactor = definition.MaxWeatherFactor = c.intensity;
        definition.MinTemperature = definition.MaxTemperature = c.temperature;
        definition.Frequency = c.length;
        definition.FrequencyVariation = 0.0f;
        QZSimulation::WeatherSystem system(definition, pitlune::WeatherWetnessRates{});
        system.Init(table);
        UITrackWeatherPreview preview(&HudPalette());
        preview.Setup(system, 1);
        EXPECT_EQ(preview.WeatherIndicator().Weather(), c.weather) << c.temperature;
        EXPECT_EQ(preview.Temperature(), c.shownTemperature) << c.temperature;
        EXPECT_EQ(preview.TemperatureSymbol(), std::string(LocalisationUtils::TemperatureSymbol()));
        EXPECT_EQ(preview.Time(), c.shownTime) << c.length;
    }
}

TEST(WeatherWidgetsTest, TheOverlayRefreshesTwiceASecondAndTheRainMeterStaysWithinItsBar) {
    QZSimulation::testing::SampleRaceOptions options;
    options.laps = 2;
    // The router outlives the race: the race still routes through it as it is torn down.
    pitlune::EventRouter router;
    ClientRaceStand stand(options, 3);
    stand.Services.log = [](QZSimulation::ClientRaceLogLevel, std::string_view) {};
    stand.Services.router = &router;
    // The client race comes into being while the stand steps, so the condition tests the pointer
    // before reading the clock. The ASSERT guards the dereference on the next line.
    ASSERT_TRUE(stand.StepUntil([&] { return stand.Client && stand.Client->RaceTime > 2.0f; }));
    auto& race = *stand.Client;
    // The overlay reads the clock and the practice flag through callbacks that capture these
    // locals by reference, so the test moves time by changing now. They are declared before the
    // overlay and therefore outlive it.
    double now = 5.0;
    bool practice = false;
    UIRaceHUDWeatherOverlay::Services services;
    services.race = [&] { return &race; };
    services.realTime = [&] { return now; };
    services.inPracticeRace = [&] { return practice; };
    services.weatherName = [](WeatherType weather) { return "weather " + std::to_string(static_cast<int>(weather)); };
    UIRaceHUDWeatherOverlay overlay(services, &HudPalette());
    overlay.TransitionIn();
    EXPECT_TRUE(overlay.LeaderboardButtonOn());
    EXPECT_TRUE(overlay.PauseButtonOn());
    // Entry 0 of the race's weather is the current one. No Update has run yet, so TransitionIn
    // itself must have filled the name, the icons and the time.
    EXPECT_EQ(overlay.CurrentWeatherName(), "weather " + std::to_string(static_cast<int>(race.GetWeather(0))));
    for (std::size_t i = 0; i < overlay.ForecastIcons().size(); ++i)
        EXPECT_EQ(overlay.ForecastIcons()[i].Weather(), race.GetWeather(static_cast<int32_t>(i)));
    EXPECT_EQ(overlay.TimeToNextWeather(), WeatherProgressText(race.TimeToNextWeather()));
    // Entering may already have counted a refresh, so the check below compares the difference from
    // here and not the total.
    const int64_t first = overlay.Refreshes();
    // 55 frames of 0.02 s pass the marks at 0.5 s and 1.0 s but stay well short of 1.5 s. The
    // spare 0.1 s keeps accumulated floating-point error from pushing the second refresh out of
    // the loop.
    for (int i = 0; i < 55; ++i) {  // 1.1 s of frames
        now += 0.02;
        overlay.Update();
    }
    EXPECT_EQ(overlay.Refreshes() - first, 2);
    // 0.125 is exact in binary, so 12.5 percent is a true tie for the rounding. The clock must
    // also move on by half a second, because an Update before the next refresh is due would leave
    // the old figure showing.
    race.TrackWetness = 0.125f;
    now += 0.5;
    overlay.Update();
    EXPECT_EQ(overlay.Wetness(), "12") << "12.5 rounds to the even 12";
    overlay.TransitionOut();
    // The flag changes while the overlay is out, and the buttons are checked straight after the
    // next TransitionIn, so entering has to read it again.
    practice = true;
    overlay.TransitionIn();
    EXPECT_FALSE(overlay.LeaderboardButtonOn() || overlay.PauseButtonOn()) << "off in the practice race";

    TrackRainMeter meter;
    // The fill is the wetness clamped to 0 to 1: 1.5 fills the bar, -0.2 empties it and 0.4 passes
    // through unchanged, which is why an exact float comparison holds.
    for (const auto& [wetness, fill] : std::vector<std::pair<float, float>>{{1.5f, 1.0f}, {-0.2f, 0.0f}, {0.4f, 0.4f}}) {
        race.TrackWetness = wetness;
        meter.Refresh(race);
        EXPECT_EQ(meter.Fill(), fill) << wetness;
    }

    UIRaceHUDSafetyCarOverlay safety;
    safety.TransitionIn(race);
    EXPECT_FALSE(safety.On());
    // The race's event is raised by hand, without a safety car actually being sent out, so the
    // overlay's state can come from nothing but its subscription.
    race.OnSafetyCarChanged.Invoke(true);
    EXPECT_TRUE(safety.On());
    // Commentary reaches this overlay through the race's router, apart from the safety-car event.
    // It tracks visibility alone, so an event without a payload is enough here, whereas
    // UIRaceHUDCommentaryOverlay needs a line in the payload.
    RaceRouter(race).RouteEvent(MultiplayerEventCode::ShowCommentary);
    EXPECT_TRUE(safety.CommentaryVisible());
    RaceRouter(race).RouteEvent(MultiplayerEventCode::HideCommentary);
    EXPECT_FALSE(safety.CommentaryVisible());
    // Leaving does not reset On(): it keeps the last state, true, and the false raised afterwards
    // must not change it.
    safety.TransitionOut();
    race.OnSafetyCarChanged.Invoke(false);
    EXPECT_TRUE(safety.On()) << "out: the race's changes no longer reach it";
}

}  // namespace
}  // namespace pitlune::hud

namespace pitlune::hud {
namespace {

using QZSimulation::CommentaryComment;
using QZSimulation::CommentaryWidgetStyle;

// A client race through its start, routing on a router that outlives it.
struct RaceOverlaysStand {
    // The services are filled in before the first step, so they are in place by the time stepping
    // creates the client race.
    RaceOverlaysStand() : stand(Options(), 3) {
        stand.Services.log = [](QZSimulation::ClientRaceLogLevel, std::string_view) {};
        stand.Services.router = &router;
    }
    // Static because the initialiser list calls it while the object is still being built; it may
    // not touch the members.
    static QZSimulation::testing::SampleRaceOptions Options() {
        QZSimulation::testing::SampleRaceOptions options;
        options.laps = 2;
        return options;
    }
    // The result must be asserted before Client is dereferenced, as the tests below do, since the
    // pointer may be null until the wait succeeds.
    bool UntilRace() {
        return stand.StepUntil([&] { return stand.Client && stand.Client->GetRaceMode() == RaceMode::Race; });
    }
    // Members are destroyed in reverse order of declaration, so the router must stay above the
    // stand. Swapped, the race would route its teardown events through a router that is already
    // gone.
    pitlune::EventRouter router;
    ClientRaceStand stand;
};

// The pointer to const matters: the line later travels inside a std::any, which matches types
// exactly, so a shared_ptr to the non-const type would count as a different payload.
std::shared_ptr<const CommentaryComment> RaceOverlaysLine(std::string message, CommentaryWidgetStyle style) {
    auto line = std::make_shared<CommentaryComment>();
    line->Message = std::move(message);
    line->Style = style;
    return line;
}

TEST(CommentaryOverlayTest, ALineShowsItsLocalisedTextWithItsSubstitutionsInItsStylesColour) {
    std::map<std::string, std::string> texts = {{"OVERTAKE", "{0} passes {1}!"}, {"FINAL", "Final lap"}, {"BROKEN", "{0} and {1}"}};
    std::vector<std::string> errors;
    UICommentary box;
    // An unknown key comes back as its own text. That is why "MISSING_KEY" is displayed as it
    // stands and logs no error. The map is captured by reference, so a text edited later is found
    // at the next lookup.
    box.localise = [&](std::string_view key) { return texts.count(std::string(key)) ? texts[std::string(key)] : std::string(key); };
    box.logError = [&](std::string_view text) { errors.emplace_back(text); };
    struct Case {
        std::string key;
        CommentaryWidgetStyle style;
        std::vector<std::string> substitutions;
        std::string shown;
        bool error;
    };
    // "BROKEN" has two placeholders but gets one substitution. The formatting fails, the box logs
    // one error and still shows the raw text with its placeholders, so a bad translation does not
    // blank the line.
    const std::vector<Case> cases = {
        {"OVERTAKE", CommentaryWidgetStyle::Positive, {"VER", "HAM"}, "VER passes HAM!", false},
        {"FINAL", CommentaryWidgetStyle::FinalLap, {}, "Final lap", false},
        {"BROKEN", CommentaryWidgetStyle::Negative, {"one"}, "{0} and {1}", true},
        {"MISSING_KEY", CommentaryWidgetStyle::SafetyIn, {}, "MISSING_KEY", false},
    };
    for (const Case& c : cases) {
        errors.clear();
        box.Display(RaceOverlaysLine(c.key, c.style), c.substitutions);
        EXPECT_TRUE(box.Shown()) << c.key;
        EXPECT_EQ(box.BodyText(), c.shown) << c.key;
        // The colour is looked up by the style's numeric value, so the order of m_styleColours has
        // to match the order of the enum.
        EXPECT_EQ(box.Background(), box.m_styleColours[static_cast<std::size_t>(c.style)]) << c.key;
        // ASSERT and not EXPECT, because errors[0] is read next and would be out of bounds on an
        // empty list.
        ASSERT_EQ(errors.size(), c.error ? 1u : 0u) << c.key;
        if (c.error) {
            // rfind from position 0 can match only at the very start, so this is a prefix test.
            // The text inside the parentheses is left open. The next check pins the key and the
            // substitutions, which are listed with ", " after each one.
            EXPECT_EQ(errors[0].rfind("FormatException (", 0), 0u) << errors[0];
            EXPECT_NE(errors[0].find(") when insert strings into \"BROKEN\" one, "), std::string::npos) << errors[0];
        }
    }
    // The language changes: the same line and substitutions, the new text.
    box.Display(RaceOverlaysLine("OVERTAKE", CommentaryWidgetStyle::Positive), {"VER", "HAM"});
    // The new text swaps the placeholders: {0} is still VER and {1} still HAM, so the kept
    // substitutions give "HAM is passed by VER". The box must therefore keep the key and the
    // substitutions, not just the finished text.
    texts["OVERTAKE"] = "{1} is passed by {0}";
    box.RefreshLocalisation();
    EXPECT_EQ(box.BodyText(), "HAM is passed by VER");
    box.Hide();
    EXPECT_FALSE(box.Shown());
    EXPECT_EQ(box.Background(), box.m_styleColours[0]) << "hidden in the neutral colour";
}

TEST(CommentaryOverlayTest, TheOverlayShowsTheRoutersLinesWhileItIsIn) {
    RaceOverlaysStand s;
    ASSERT_TRUE(s.UntilRace());
    UIRaceHUDCommentaryOverlay overlay;
    // Without a line displayed beforehand, the check after TransitionIn would pass on a box that
    // had not been shown yet. With it, entering has to hide the box.
    overlay.Commentary().Display(RaceOverlaysLine("OLD", CommentaryWidgetStyle::Positive), {});
    overlay.TransitionIn(*s.stand.Client);
    EXPECT_FALSE(overlay.Commentary().Shown()) << "the box starts hidden";
    const auto line = RaceOverlaysLine("{0} leads", CommentaryWidgetStyle::PBSector);
    // The payload is a list with the line first and, optionally, its substitutions second. No
    // localise callback is set on this box, so the message itself serves as the format text.
    s.router.RouteEvent(MultiplayerEventCode::ShowCommentary, std::vector<std::any>{line, std::vector<std::string>{"NOR"}});
    EXPECT_TRUE(overlay.Commentary().Shown());
    EXPECT_EQ(overlay.Commentary().BodyText(), "NOR leads");
    // A line without substitutions, and payloads of another shape (ignored).
    s.router.RouteEvent(MultiplayerEventCode::ShowCommentary, std::vector<std::any>{RaceOverlaysLine("Plain", CommentaryWidgetStyle::Neutral)});
    EXPECT_EQ(overlay.Commentary().BodyText(), "Plain");
    // Neither payload may be read as a line: one is a bare string, the other a list whose first
    // entry is a number. The count stays at 2, for "NOR leads" and "Plain". The "OLD" line went
    // straight to the box and is not counted by the overlay.
    s.router.RouteEvent(MultiplayerEventCode::ShowCommentary, std::string("Plain"));
    s.router.RouteEvent(MultiplayerEventCode::ShowCommentary, std::vector<std::any>{7});
    EXPECT_EQ(overlay.LinesShown(), 2);
    s.router.RouteEvent(MultiplayerEventCode::HideCommentary);
    EXPECT_FALSE(overlay.Commentary().Shown());
    overlay.TransitionOut();
    // The same payload showed a line earlier, so the box staying hidden can be put down to the
    // overlay having left.
    s.router.RouteEvent(MultiplayerEventCode::ShowCommentary, std::vector<std::any>{line, std::vector<std::string>{"NOR"}});
    EXPECT_FALSE(overlay.Commentary().Shown()) << "gone with the overlay";
}

TEST(PlayerBarOverlayTest, TheClubsShowAndTheLeadingTeamFollowsTheTeamsRanksTwiceASecond) {
    RaceOverlaysStand s;
    ASSERT_TRUE(s.UntilRace());
    QZSimulation::ClientRace& race = *s.stand.Client;
    double now = 10.0;
    // An empty optional stands for being in no club. The callbacks capture both by reference, so
    // the values changed near the end take effect at the next TransitionIn.
    std::optional<UIRaceHUDPlayerBarOverlay::Club> playerClub = UIRaceHUDPlayerBarOverlay::Club{"Pit Crew", "badge 3"};
    std::optional<UIRaceHUDPlayerBarOverlay::Club> rivalClub;
    UIRaceHUDPlayerBarOverlay::Services services;
    services.race = [&] { return &race; };
    services.realTime = [&] { return now; };
    services.playerClub = [&] { return playerClub; };
    services.rivalClub = [&] { return rivalClub; };
    UIRaceHUDPlayerBarOverlay bar(services);
    bar.TransitionIn();
    EXPECT_TRUE(bar.PlayerClubNameShown());
    EXPECT_EQ(bar.PlayerClub().name, "Pit Crew");
    EXPECT_EQ(bar.PlayerClub().badge, "badge 3");
    EXPECT_TRUE(bar.RivalGroupActive());
    EXPECT_FALSE(bar.RivalClubNameShown()) << "the rival is in no club";

    // Through the race: at each refresh exactly one team leads, by the race's team ranks.
    auto ranks = [&] {
        // Read afresh at each call, since the ranks move as the race steps: the player's team
        // first, the rival's second, the lower number being ahead.
        return std::make_pair(race.Cars.GetTeamRank(race.PlayerTeam()->Index()), race.Cars.GetTeamRank(race.RivalTeamIndex));
    };
    ASSERT_NE(ranks().first, 99);
    ASSERT_NE(ranks().second, 99);
    // The comparison is strict, so equal ranks would count as the rival leading. This matches the
    // >= in the loop below and keeps exactly one team in the lead.
    EXPECT_EQ(bar.LeadingPlayer().Value(), ranks().first < ranks().second);
    EXPECT_NE(bar.LeadingPlayer().Value(), bar.LeadingRival().Value());
    const int32_t writes = bar.LeadingPlayer().Writes();
    now += 0.3;
    bar.Update();
    EXPECT_EQ(bar.LeadingPlayer().Writes(), writes) << "unchanged ranks write nothing";
    for (int32_t step = 0; step < 3000 && race.GetRaceMode() == RaceMode::Race; ++step) {
        s.stand.Step();
        now += 0.033;
        bar.Update();
        // The check runs on steps 0, 16, 32 and so on. On the steps between, the bar may still
        // show ranks from up to half a second ago, so comparing there could fail although the bar
        // is right.
        if (step % 16 == 0) {
            // A refresh is due at most 0.5 s after the last; compare right after one.
            now += 0.5;
            bar.Update();
            EXPECT_EQ(bar.LeadingPlayer().Value(), ranks().first < ranks().second) << "step " << step;
            EXPECT_EQ(bar.LeadingRival().Value(), ranks().first >= ranks().second) << "step " << step;
        }
    }

    // A race without a rival: no rival group and neither team leads.
    race.RivalTeamIndex = -1;
    // A rival club is on offer here, yet the group must stay off: the missing rival team decides
    // that, not the club. The player's club is cleared at the same time to cover the opposite case
    // from the start of the test.
    rivalClub = UIRaceHUDPlayerBarOverlay::Club{"Other", "badge 1"};
    playerClub.reset();
    bar.TransitionIn();
    EXPECT_FALSE(bar.PlayerClubNameShown());
    EXPECT_FALSE(bar.RivalGroupActive());
    EXPECT_FALSE(bar.LeadingPlayer().Value() || bar.LeadingRival().Value());
    bar.TransitionOut();
    EXPECT_FALSE(bar.Refreshing());
}

TEST(StrategyOverlayTest, TheFormFollowsTheSelectedCarAndConfirmSendsItsTyreForTheSelectedDriver) {
    RaceOverlaysStand s;
    ASSERT_TRUE(s.UntilRace());
    QZSimulation::ClientRace& race = *s.stand.Client;
    int32_t selected = 1;
    int32_t backs = 0;
    std::vector<std::string> lines;
    UIStrategyOverlay::Services services;
    services.race = [&] { return &race; };
    services.selectedDriver = [&] { return selected; };
    services.selectedCar = [&] { return race.Cars.GetLocalPlayerCar(selected); };
    services.backToRace = [&] { ++backs; };
    services.log = [&](std::string_view text) { lines.emplace_back(text); };
    UIStrategyOverlay form(services);
    // This is the car the form finds through selectedCar while selected is 1, so writing its
    // fields directly changes what the next RefreshContent reads.
    QZSimulation::ClientCar& car = *race.Cars.GetLocalPlayerCar(1);

    struct Case {
        const char* what;
        ETyreType current;
        ETyreType next;  // None: not pitting
        EDrivingStyle style;
        // The slots are soft, hard and wet, as the cases show. Mediums have no slot, so a car on
        // mediums lights none of them.
        std::array<bool, 3> tyres;
        // The slots are conserve, neutral and attack; the style None lights none.
        std::array<bool, 3> styles;
        bool pitting;
    };
    // The pending pit tyre takes precedence over the fitted one: on softs and pitting for hards,
    // the hard toggle lights. The current tyre counts only while NextPitTyres is None.
    const std::vector<Case> cases = {
        {"on softs, neutral", ETyreType::Soft, ETyreType::None, EDrivingStyle::Neutral, {true, false, false}, {false, true, false}, false},
        {"pitting for hards, attacking", ETyreType::Soft, ETyreType::Hard, EDrivingStyle::Attack, {false, true, false}, {false, false, true}, true},
        {"pitting for wets, conserving", ETyreType::Medium, ETyreType::Wet, EDrivingStyle::Conserve, {false, false, true}, {true, false, false}, true},
        {"on mediums, no style", ETyreType::Medium, ETyreType::None, EDrivingStyle::None, {false, false, false}, {false, false, false}, false},
    };
    for (const Case& c : cases) {
        car.CurrentTyres = c.current;
        car.NextPitTyres = c.next;
        car.DrivingStyle = c.style;
        form.RefreshContent();
        EXPECT_EQ(form.TyreToggles(), c.tyres) << c.what;
        EXPECT_EQ(form.DrivingStyleToggles(), c.styles) << c.what;
        EXPECT_EQ(form.PitModeToggles(), (std::array<bool, 2>{!c.pitting, c.pitting})) << c.what;
        EXPECT_EQ(form.TyreOptionsShown(), c.pitting) << c.what;
        EXPECT_EQ(form.DriverShown(), 1) << c.what;
        // The log line names the tyre even when no toggle can light, as for the mediums of the
        // last case.
        EXPECT_EQ(lines.back(), pitlune::ToString(c.pitting ? c.next : c.current) + " should now be highlighted") << c.what;
    }

    // Confirm sends the chosen tyre for the selected driver (not the style) and goes back.
    form.SetTyres(ETyreType::Hard);
    // The last case left the car with no pit tyre and no driving style. After the confirm, Hard
    // can therefore have come only from the form, and a style still at None shows that Attack
    // stayed behind in it.
    form.SetDrivingStyle(EDrivingStyle::Attack);
    form.SetPitStatus(true);
    EXPECT_TRUE(form.TyreOptionsShown());
    // Taken after the form's setters, so the difference covers the confirm alone. The sum is cast
    // back to uint16_t because nonce + 1 is computed as an int, and 65535 must be followed by 0.
    const uint16_t nonce = race.HighestLocalNonce();
    form.ClickConfirm();
    // The stand takes no step after the click, so the client's own car must change at once and not
    // after an answer from the server.
    EXPECT_EQ(car.NextPitTyres, ETyreType::Hard);
    EXPECT_EQ(car.DrivingStyle, EDrivingStyle::None) << "the style is not sent";
    EXPECT_EQ(race.HighestLocalNonce(), static_cast<uint16_t>(nonce + 1));
    EXPECT_EQ(backs, 1);
    form.ClickCancel();
    EXPECT_EQ(backs, 2);
    EXPECT_EQ(race.HighestLocalNonce(), static_cast<uint16_t>(nonce + 1)) << "cancel sends nothing";
}

}  // namespace
}  // namespace pitlune::hud

namespace pitlune::hud {
namespace {

// The weather overlay while it is in: the leaderboard button's own toggle, the player's unit
// changing, and the race's weather changes with their trigger after the race's first second.
TEST(WeatherWidgetsTest, TheWeatherOverlayFollowsItsButtonTheUnitAndTheRacesWeatherChangesWhileIn) {
    LocalisationUtils::SetRegion("GB");
    RaceOverlaysStand s;
    ASSERT_TRUE(s.UntilRace());
    QZSimulation::ClientRace& race = *s.stand.Client;
    double now = 0.0;
    UIRaceHUDWeatherOverlay::Services services;
    services.race = [&] { return &race; };
    services.realTime = [&] { return now; };
    services.temperature = [](int32_t celsius) { return LocalisationUtils::LocaliseTemperature(celsius); };
    UIRaceHUDWeatherOverlay overlay(services, &HudPalette());
    overlay.TransitionIn();
    // Kept as a copy, because the symbol is compared again after the unit has changed.
    const std::string celsius(LocalisationUtils::TemperatureSymbol());
    EXPECT_EQ(overlay.TemperatureSymbol(), celsius);
    ASSERT_TRUE(overlay.LeaderboardButtonOn());

    using EWidgetType = UIRaceScreen::EWidgetType;
    struct Toggle {
        EWidgetType type;
        bool on;
        bool shown;
    };
    // The order matters. The second toggle switches another widget on while the button is off, so
    // a handler that ignored the widget type would be caught turning the button on.
    for (const Toggle t : {Toggle{EWidgetType::LeaderboardButton, false, false}, Toggle{EWidgetType::WeatherWidget, true, false},
                           Toggle{EWidgetType::LeaderboardButton, true, true}}) {
        s.router.RouteEvent(QuarnUIEventCode::ToggleHUDWidget, std::vector<std::any>{t.type, t.on});
        EXPECT_EQ(overlay.LeaderboardButtonOn(), t.shown) << static_cast<int>(t.type) << " " << t.on;
    }

    // The player turns to Fahrenheit: the symbol and the temperature in it, at once.
    race.Temperature = 20;
    // The localisation services are shared by the whole process, so the previous set is kept and
    // installed again below. Left out, later tests would go on formatting in Fahrenheit.
    const LocalisationServices before = LocalisationServices::Current();
    LocalisationServices fahrenheit = before;
    fahrenheit.prefersCelsius = [] { return false; };
    LocalisationServices::Install(fahrenheit);
    // The clock stands still and no Update runs, so the new figure can come only from this event:
    // 20 * 9 / 5 + 32 = 68.
    s.router.RouteEvent(QZEventCode::TemperatureUnitsChanged);
    EXPECT_NE(overlay.TemperatureSymbol(), celsius);
    EXPECT_EQ(overlay.Temperature(), "68");
    LocalisationServices::Install(before);

    // A weather change redraws the forecast; after the first second it also triggers "NextWeather".
    const float time = race.RaceTime;
    // The race clock is set by hand to either side of the one-second limit and put back
    // afterwards. The events carry the current weather, so the trigger depends on the event and
    // the clock, not on a different weather.
    race.RaceTime = 0.5f;
    race.OnWeatherChanged.Invoke(race.CurrentWeather());
    EXPECT_EQ(overlay.NextWeatherTriggers(), 0) << "not in the race's first second";
    race.RaceTime = 5.0f;
    race.OnWeatherChanged.Invoke(race.CurrentWeather());
    race.RaceTime = time;
    EXPECT_EQ(overlay.NextWeatherTriggers(), 1);
    for (std::size_t i = 0; i < overlay.ForecastIcons().size(); ++i)
        EXPECT_EQ(overlay.ForecastIcons()[i].Weather(), race.GetWeather(static_cast<int32_t>(i)));

    overlay.TransitionOut();
    // The button was left on by the third toggle above, so an overlay that still listened would
    // switch it off here.
    s.router.RouteEvent(QuarnUIEventCode::ToggleHUDWidget, std::vector<std::any>{EWidgetType::LeaderboardButton, false});
    race.OnWeatherChanged.Invoke(race.CurrentWeather());
    EXPECT_TRUE(overlay.LeaderboardButtonOn()) << "gone with the overlay";
    EXPECT_FALSE(overlay.Refreshing());
}

}  // namespace
}  // namespace pitlune::hud
