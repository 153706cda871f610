// The HUD widgets on a client race raced against a real server race (in process): the refresh
// loop's rate on the real-time clock, the driver widget's bars and texts, the rankings window
// with rows no car holds shown empty, and the pit panel through a real pit stop.

#include <gtest/gtest.h>

#include "race/live/scene/ClientCar.h"
#include "race/live/testing/ClientRaceStand.h"
#include "race/ui/RaceFlowScreens.h"
#include "race/ui/RacePopups.h"
#include "race/ui/hud/DriverIndicatorsOverlay.h"
#include "race/ui/hud/LiveRankingItem.h"
#include "race/ui/hud/RaceHudCapture.h"
#include "race/ui/hud/RaceHud.h"
#include "sim/cars/TrackLayout.h"

#include "engine/ui/Png.h"
#include "engine/ui/Sprite.h"
#include "ui/widgets/UIFeedback.h"

#include <algorithm>
#include <any>
#include <array>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace pitlune::hud {
namespace {

using QZSimulation::testing::ClientRaceStand;

TEST(RaceHudTest, TheWidgetsFollowALiveRaceAndARankNoCarHoldsShowsAnEmptyRow) {
    QZSimulation::testing::SampleRaceOptions options;
    options.laps = 2;
    ClientRaceStand stand(options);
    double now = 0.0;
    HudServices services;
    services.realTime = [&] { return now; };
    services.race = [&] { return stand.Client.get(); };
    PercentageTexts texts("{0}%");
    DriverWidget widget(0, texts);
    UILiveRankings rankings;
    UIRacePitAnimation pit(0);
    widget.OnEnable();
    rankings.OnEnable();
    bool pitted = false;
    bool sawPanel = false;
    float stopTime = 0.0f;
    float lastFill = 0.0f;
    ASSERT_TRUE(stand.StepUntil([&] {
        now += 0.033;
        widget.Tick(ReadHudFrame(services));
        rankings.Tick(ReadHudFrame(services));
        if (!stand.Client) return false;
        auto& race = *stand.Client;
        if (race.GetRaceMode() == RaceMode::Race && !pitted && race.RaceTime > 5.0f) {
            race.CmdSetPitState(0, ETyreType::Hard);
            pitted = true;
        }
        pit.Update(ReadHudFrame(services));
        // A frame without a step keeps the timer's text: it still reads the stop's time.
        pit.Update(ReadHudFrame(services));
        if (pit.Visible()) {
            // The stop's time as the panel took it when the stop began.
            const auto* car = race.Cars.GetLocalPlayerCar(0);
            if (!sawPanel) stopTime = car->GetTotalPredictedPitStopTime();
            EXPECT_EQ(pit.TimerText(), PitTimerText(std::clamp(car->ElapsedPitTime, 0.0f, std::max(0.0f, stopTime))));
            sawPanel = true;
            lastFill = pit.RepairFillAmount();
            EXPECT_GE(lastFill, 0.0f);
            EXPECT_LE(lastFill, 1.0f);
        }
        return race.GetRaceMode() == RaceMode::Race && race.HighestLap >= 2 && sawPanel && !pit.Visible();
    }));
    EXPECT_GT(widget.Refreshes(), 100);
    ASSERT_NE(widget.TyreText(), nullptr);
    EXPECT_EQ(*widget.TyreText(), texts.Get(widget.TyreValue()));
    EXPECT_EQ(widget.Tyre(), ETyreType::Hard) << "the pit stop put on the tyres asked for";
    EXPECT_EQ(pit.StopsShown(), 1);

    auto& race = *stand.Client;
    const auto* sel = race.Cars.GetLocalPlayerCar(0);
    now += 1.0;
    rankings.Tick(ReadHudFrame(services));
    const auto& rows = rankings.Rows();
    for (const auto& row : rows) EXPECT_FALSE(row.empty) << "every rank of the window is held";
    int selected = 0;
    for (const auto& row : rows) selected += row.selected ? 1 : 0;
    EXPECT_EQ(selected, 1);
    EXPECT_EQ(rows[0].rank, std::max(1, std::min(sel->RaceRank() - 1, race.Cars.NumCarsExceptSafety() - 2)));

    // Every car claims rank 1 (a shared rank): the other ranks of the window have no car.
    for (const auto& car : race.Cars.AllCars()) car->SetRaceRankFast(1);
    now += 1.0;
    rankings.Tick(ReadHudFrame(services));
    int empty = 0;
    for (const auto& row : rankings.Rows()) {
        if (row.rank != 1) {
            EXPECT_TRUE(row.empty) << row.rank;
            EXPECT_EQ(row.name, "-");
            ++empty;
        }
    }
    EXPECT_GE(empty, 2);

    widget.OnDisable();
    const auto before = widget.Refreshes();
    now += 1.0;
    widget.Tick(ReadHudFrame(services));
    EXPECT_EQ(widget.Refreshes(), before) << "stopped on disable";
}

// The rankings window on a two-lap sample race of ten AI teams besides the player's and the
// rival's, on a real-time clock the test moves.
struct RankingsOnARace {
    RankingsOnARace() : stand(Options()) {
        services.realTime = [this] { return now; };
        services.race = [this] { return stand.Client.get(); };
        rankings.OnEnable();
    }
    static QZSimulation::testing::SampleRaceOptions Options() {
        QZSimulation::testing::SampleRaceOptions options;
        options.laps = 2;
        options.aiTeams = 10;
        return options;
    }
    ClientRaceStand stand;
    double now = 0.0;
    HudServices services;
    UILiveRankings rankings;
};

// The rankings window writes a row's texts only when what they are made from changed: through a
// race (the selected car's pit stop, a driver renamed, a rank no car holds, a car initialised
// again) its rows read as those of a window made afresh at each refresh.
TEST(RaceHudTest, TheRankingsRowsReadAsAFreshWindowsRowsThroughARace) {
    RankingsOnARace on;
    ClientRaceStand& stand = on.stand;
    double& now = on.now;
    HudServices& services = on.services;
    UILiveRankings& rankings = on.rankings;
    int64_t compared = 0;
    auto expectAsFresh = [&](const std::string& where) {
        UILiveRankings fresh;
        fresh.OnEnable();
        fresh.Tick(ReadHudFrame(services));
        for (std::size_t i = 0; i < 3; ++i) {
            const auto& ours = rankings.Rows()[i];
            const auto& theirs = fresh.Rows()[i];
            EXPECT_EQ(ours.rank, theirs.rank) << where << ", row " << i;
            EXPECT_EQ(ours.empty, theirs.empty) << where << ", row " << i;
            EXPECT_EQ(ours.selected, theirs.selected) << where << ", row " << i;
            EXPECT_EQ(ours.name, theirs.name) << where << ", row " << i;
            EXPECT_EQ(ours.time, theirs.time) << where << ", row " << i;
            EXPECT_EQ(ours.stops, theirs.stops) << where << ", row " << i;
            EXPECT_EQ(ours.tyre, theirs.tyre) << where << ", row " << i;
        }
        ++compared;
    };
    bool pitted = false, renamed = false, shared = false, reinitialised = false;
    bool sawPit = false;
    ASSERT_TRUE(stand.StepUntil([&] {
        if (!stand.Client || stand.Client->GetRaceMode() != RaceMode::Race) return false;
        auto& race = *stand.Client;
        now += 0.034;
        if (!pitted && race.RaceTime > 5.0f) {
            race.CmdSetPitState(0, ETyreType::Hard);
            pitted = true;
        }
        const auto* sel = race.Cars.GetLocalPlayerCar(0);
        if (!renamed && race.RaceTime > 30.0f) {
            // The car behind the selected one gets another name (its parameters set again).
            if (auto* behind = race.Cars.GetCarAtRaceRankNonAlloc(sel->RaceRank() + 1)) {
                QZSimulation::ClientCarParams params;
                params.DriverShortName = "Q. Renamed-Longer-Than-Fifteen";
                behind->SetParameters(params);
                renamed = true;
            }
        }
        if (!shared && race.RaceTime > 40.0f) {
            for (const auto& car : race.Cars.AllCars()) car->SetRaceRankFast(1);  // until the next tick
            shared = true;
        }
        if (!reinitialised && race.RaceTime > 50.0f) {
            if (auto* car = race.Cars.GetCarAtRaceRankNonAlloc(sel->RaceRank() == 1 ? 2 : sel->RaceRank() - 1)) {
                car->Reset();
                reinitialised = true;
            }
        }
        rankings.Tick(ReadHudFrame(services));
        for (const auto& row : rankings.Rows()) sawPit |= row.time == "PIT";
        expectAsFresh("race time " + std::to_string(race.RaceTime));
        return reinitialised && race.RaceTime > 60.0f && sawPit;
    }));
    EXPECT_GT(compared, 1000);
}

// On the grid (no lap and no sector yet) the rankings window shows each car's rank and name but no
// time, stops or tyre; once the cars have crossed the line their rows show them, and a row whose
// car is back on the grid keeps what it showed, whatever that car's tyres.
TEST(RaceHudTest, TheRankingsShowNoTimeForCarsOnTheGridAndKeepTheRowsTextsUntilTheyBegin) {
    using QZSimulation::ClientCar;
    RankingsOnARace on;
    ClientRaceStand& stand = on.stand;
    double& now = on.now;
    HudServices& services = on.services;
    UILiveRankings& rankings = on.rankings;
    auto refresh = [&] {
        now += 1.0;
        rankings.Tick(ReadHudFrame(services));
    };
    auto onGrid = [](const ClientCar& car) { return car.CurrentLap <= 0 && car.CurrentSectorInLap <= 0; };
    auto rowCar = [&](std::size_t row) { return stand.Client->Cars.GetCarAtRaceRankNonAlloc(rankings.Rows()[row].rank); };
    ASSERT_TRUE(stand.StepUntil([&] {
        if (!stand.Client || stand.Client->GetRaceMode() != RaceMode::RaceCountdown) return false;
        for (const auto& car : stand.Client->Cars.AllCars())
            if (!car->IsSafetyCar() && !onGrid(*car)) return false;
        return true;
    }));
    refresh();
    for (std::size_t i = 0; i < 3; ++i) {
        const auto& row = rankings.Rows()[i];
        ASSERT_NE(rowCar(i), nullptr);
        EXPECT_FALSE(row.empty) << i;
        EXPECT_EQ(row.name, rowCar(i)->DriverNameAbbreviated()) << i;
        EXPECT_EQ(row.time, "") << i;
        EXPECT_EQ(row.stops, 0) << i;
        EXPECT_EQ(row.tyre, ETyreType::None) << i;
    }
    ASSERT_TRUE(stand.StepUntil([&] {
        refresh();
        if (stand.Client->GetRaceMode() != RaceMode::Race) return false;
        for (std::size_t i = 0; i < 3; ++i)
            if (!rowCar(i) || onGrid(*rowCar(i))) return false;
        return true;
    }));
    refresh();
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_FALSE(rankings.Rows()[i].time.empty()) << i;
        EXPECT_EQ(rankings.Rows()[i].tyre, rowCar(i)->CurrentTyres) << i;
    }
    const auto before = rankings.Rows();
    ClientCar& back = *rowCar(2);
    back.CurrentLap = 0;
    back.CurrentSectorInLap = 0;
    back.SetCurrentTyres(back.CurrentTyres == ETyreType::Wet ? ETyreType::Soft : ETyreType::Wet);
    refresh();
    EXPECT_EQ(rankings.Rows()[2].name, before[2].name);
    EXPECT_EQ(rankings.Rows()[2].time, before[2].time);
    EXPECT_EQ(rankings.Rows()[2].tyre, before[2].tyre) << "the tyre change of a car on the grid does not show";
}

// The rankings skip a refresh in which nothing they read changed. Each kind of write the race
// makes of what the rows show, done on a race held still, is refreshed as a fresh window reads it
// (and where the write shows, the rows change); a refresh after no write leaves the rows alone,
// and so does one after writes to a car that neither holds a rank of the window nor leads.
TEST(RaceHudTest, EachKindOfWriteTheRowsReadRefreshesTheRankingsAndNoWriteLeavesThemAlone) {
    using QZSimulation::ClientCar;
    QZSimulation::testing::SampleRaceOptions options;
    options.laps = 3;
    options.aiTeams = 10;
    ClientRaceStand stand(options);
    ASSERT_TRUE(stand.StepUntil([&] {
        return stand.Client && stand.Client->GetRaceMode() == RaceMode::Race && stand.Client->RaceTime > 40.0f;
    }));
    auto& race = *stand.Client;
    double now = 0.0;
    int32_t selectedDriver = 0;
    HudServices services;
    services.realTime = [&] { return now; };
    services.race = [&] { return stand.Client.get(); };
    services.selectedDriver = [&] { return selectedDriver; };
    UILiveRankings rankings;
    rankings.OnEnable();
    auto refresh = [&] {
        now += 1.0;
        rankings.Tick(ReadHudFrame(services));
    };
    auto expectAsFresh = [&](const std::string& where) {
        UILiveRankings fresh;
        fresh.OnEnable();
        fresh.Tick(ReadHudFrame(services));
        for (std::size_t i = 0; i < 3; ++i) {
            const auto& ours = rankings.Rows()[i];
            const auto& theirs = fresh.Rows()[i];
            EXPECT_EQ(ours.rank, theirs.rank) << where << ", row " << i;
            EXPECT_EQ(ours.empty, theirs.empty) << where << ", row " << i;
            EXPECT_EQ(ours.selected, theirs.selected) << where << ", row " << i;
            EXPECT_EQ(ours.name, theirs.name) << where << ", row " << i;
            EXPECT_EQ(ours.time, theirs.time) << where << ", row " << i;
            EXPECT_EQ(ours.stops, theirs.stops) << where << ", row " << i;
            EXPECT_EQ(ours.tyre, theirs.tyre) << where << ", row " << i;
        }
    };
    auto sameRows = [](const std::array<UILiveRankings::Row, 3>& a, const std::array<UILiveRankings::Row, 3>& b) {
        for (std::size_t i = 0; i < 3; ++i)
            if (a[i].rank != b[i].rank || a[i].empty != b[i].empty || a[i].selected != b[i].selected ||
                a[i].name != b[i].name || a[i].time != b[i].time || a[i].stops != b[i].stops || a[i].tyre != b[i].tyre)
                return false;
        return true;
    };
    // The car of the window's last row: never the leader, so its row shows a gap.
    auto lastRowCar = [&] { return race.Cars.GetCarAtRaceRankNonAlloc(rankings.Rows()[2].rank); };
    // A car no row shows and that does not lead: two ranks past the window, or before it.
    auto otherCar = [&] {
        const int32_t past = rankings.Rows()[2].rank + 2;
        const int32_t before = rankings.Rows()[0].rank - 2;
        ClientCar* car = race.Cars.GetCarAtRaceRankNonAlloc(past <= race.Cars.NumCarsExceptSafety() ? past : before);
        EXPECT_TRUE(car && car->RaceRankFast() != 1);
        return car;
    };
    auto leader = [&] { return race.Cars.GetCarAtRaceRankNonAlloc(1); };
    // A later time for the car's latest finished sector (the one a gap is taken at).
    auto laterSectorTime = [](ClientCar& car) {
        const int32_t sector = car.CurrentSectorInLap == 0 ? 2 : car.CurrentSectorInLap - 1;
        const int32_t lap = car.CurrentSectorInLap == 0 ? car.CurrentLap - 1 : car.CurrentLap;
        const float time = car.GetSectorTimeSinceStart(lap, sector) + 0.75f;
        if (sector > 0) {
            car.RecordSectorTime(time, lap, sector - 1);
        } else {
            car.RecordSectorTime(time, lap - 1, ClientCar::k_sectors - 1);
        }
    };
    // The fast tick the race would apply to the car for its present state, as `edit` changes it.
    auto applyTick = [&](ClientCar& car, const std::function<void(QZSimulation::Messages::CarTickFast&)>& edit) {
        QZSimulation::Messages::CarTickFast tick;
        tick.index = static_cast<uint8_t>(car.CarIndex());
        tick.ElapsedSectors = static_cast<uint8_t>(car.CurrentLap * ClientCar::k_sectors + car.CurrentSectorInLap);
        tick.RaceRank = static_cast<uint8_t>(car.RaceRankFast());
        tick.NextSpan = static_cast<int16_t>(car.NextSpan);
        tick.TyreCondition = static_cast<uint8_t>(car.TyreCondition * 100.0f);
        tick.WorldPosX = car.ServerPosition().x;
        tick.WorldPosY = car.ServerPosition().y;
        edit(tick);
        car.FastUpdate(tick, 0.0f);
    };
    auto pitLaneSpan = [&] {
        const auto& layout = *race.Track()->Layout();
        for (int32_t span = 0; span < layout.NumSpans(); ++span)
            if (layout.GetPoint(layout.GetSpanStartTrackPoint(span)).IsPitLane() &&
                layout.GetPoint(layout.GetSpanEndTrackPoint(span)).IsPitLane())
                return span;
        return -1;
    };
    ASSERT_GE(pitLaneSpan(), 0);

    struct Write {
        const char* what;
        bool shows;  // the rows must read differently after it
        std::function<void()> apply;
        bool unread = false;  // written to a car the rows do not read: the refresh is skipped
    };
    const std::vector<Write> writes = {
        {"a sector time recorded", true, [&] { laterSectorTime(*lastRowCar()); }},
        {"the leader's sector time recorded", true,
         [&] {
             // The leader's time at the last row's latest sector, earlier: that row's gap grows.
             ClientCar& row = *lastRowCar();
             ClientCar& lead = *leader();
             const int32_t sector = row.CurrentSectorInLap == 0 ? 2 : row.CurrentSectorInLap - 1;
             const int32_t lap = row.CurrentSectorInLap == 0 ? row.CurrentLap - 1 : row.CurrentLap;
             const float time = lead.GetSectorTimeSinceStart(lap, sector) - 0.5f;
             if (sector > 0) {
                 lead.RecordSectorTime(time, lap, sector - 1);
             } else {
                 lead.RecordSectorTime(time, lap - 1, ClientCar::k_sectors - 1);
             }
         }},
        {"another car's sector time recorded", false, [&] { laterSectorTime(*otherCar()); }, true},
        {"another car's pit stop", false, [&] { otherCar()->PitStop(ETyreType::Medium); }, true},
        {"another car's tyres", false,
         [&] {
             ClientCar& car = *otherCar();
             car.SetCurrentTyres(car.CurrentTyres == ETyreType::Wet ? ETyreType::Soft : ETyreType::Wet);
         },
         true},
        {"another car's sector in a fast tick", false,
         [&] { applyTick(*otherCar(), [](auto& tick) { tick.ElapsedSectors += 1; }); }, true},
        {"another car's retirement", false, [&] { otherCar()->SetRetiredState(pitlune::ERetiredState::Crashed); }, true},
        {"two other cars' fast-tick ranks swapped", false,
         [&] {
             // Not skipped (a rank moved), and the window still reads the same.
             ClientCar* a = otherCar();
             ClientCar* b = race.Cars.GetCarAtRaceRankNonAlloc(a->RaceRankFast() + 1 <= race.Cars.NumCarsExceptSafety()
                                                                   ? a->RaceRankFast() + 1
                                                                   : a->RaceRankFast() - 1);
             const int32_t rank = a->RaceRankFast();
             a->SetRaceRankFast(b->RaceRankFast());
             b->SetRaceRankFast(rank);
         }},
        {"a pit stop", true, [&] { lastRowCar()->PitStop(ETyreType::Medium); }},
        {"tyres fitted without a stop", true,
         [&] {
             ClientCar& car = *lastRowCar();
             car.SetCurrentTyres(car.CurrentTyres == ETyreType::Wet ? ETyreType::Soft : ETyreType::Wet);
         }},
        {"a driver renamed", true,
         [&] {
             QZSimulation::ClientCarParams params;
             params.DriverShortName = "Z. Renamed";
             lastRowCar()->SetParameters(params);
         }},
        {"two cars' fast-tick ranks swapped", true,
         [&] {
             ClientCar* last = lastRowCar();
             ClientCar* middle = race.Cars.GetCarAtRaceRankNonAlloc(rankings.Rows()[1].rank);
             const int32_t rank = last->RaceRankFast();
             last->SetRaceRankFast(middle->RaceRankFast());
             middle->SetRaceRankFast(rank);
         }},
        {"a lap completed in a fast tick", false,
         [&] { applyTick(*lastRowCar(), [](auto& tick) { tick.ElapsedSectors += ClientCar::k_sectors; }); }},
        {"a sector completed in a fast tick", false,
         [&] { applyTick(*lastRowCar(), [](auto& tick) { tick.ElapsedSectors += 1; }); }},
        {"the pit lane entered in a fast tick", true,
         [&] {
             const int32_t span = pitLaneSpan();
             applyTick(*lastRowCar(), [span](auto& tick) { tick.NextSpan = static_cast<int16_t>(span); });
         }},
        {"a fast tick's rank", true,
         [&] {
             applyTick(*lastRowCar(), [&](auto& tick) { tick.RaceRank = static_cast<uint8_t>(rankings.Rows()[0].rank); });
         }},
        {"the selected car's race rank", true,
         [&] {
             ClientCar& sel = *race.Cars.GetLocalPlayerCar(selectedDriver);
             sel.SetRaceRank(sel.RaceRank() <= 3 ? race.Cars.NumCarsExceptSafety() : 1);
         }},
        {"a retirement", true, [&] { lastRowCar()->SetRetiredState(pitlune::ERetiredState::Crashed); }},
        {"the other driver selected", false, [&] { selectedDriver = 1 - selectedDriver; }},
        {"a car initialised again", false, [&] { lastRowCar()->Reset(); }},
    };
    refresh();
    for (const Write& write : writes) {
        refresh();  // up to date: nothing written since
        const auto before = rankings.Rows();
        const int64_t unchanged = rankings.UnchangedRefreshes();
        refresh();
        EXPECT_EQ(rankings.UnchangedRefreshes(), unchanged + 1) << "before " << write.what << ": nothing was written";
        EXPECT_TRUE(sameRows(rankings.Rows(), before)) << "before " << write.what;
        write.apply();
        refresh();
        if (write.unread) {
            EXPECT_EQ(rankings.UnchangedRefreshes(), unchanged + 2) << write.what << " was refreshed";
            EXPECT_TRUE(sameRows(rankings.Rows(), before)) << write.what;
        } else {
            EXPECT_EQ(rankings.UnchangedRefreshes(), unchanged + 1) << write.what << " was not refreshed";
        }
        expectAsFresh(write.what);
        if (write.shows) {
            EXPECT_FALSE(sameRows(rankings.Rows(), before)) << write.what << " does not show";
        }
    }
}

// The HUD's parts read the game through the frame they are given, read once a frame: in the first
// frame after the game's race is replaced (another race, further on, with other cars at other
// places and ranks, its pit panel's car not stopping, finished) and after the selected driver
// switches, every part shows the new race's and car's values, as parts made afresh on that frame
// show them.
TEST(RaceHudTest, EveryPartShowsTheRaceAndCarsOfTheFrameItIsGiven) {
    using QZSimulation::ClientRace;
    QZSimulation::testing::SampleRaceOptions running;
    running.laps = 3;
    QZSimulation::testing::SampleRaceOptions finishing;
    finishing.laps = 1;
    finishing.aiTeams = 10;
    ClientRaceStand first(running, 7);
    ClientRaceStand second(finishing, 11);
    ASSERT_TRUE(first.StepUntil([&] { return first.Client && first.Client->RaceTime > 20.0f; }));
    first.Client->CmdSetPitState(0, ETyreType::Hard);
    ASSERT_TRUE(first.StepUntil([&] { return first.Client->Cars.GetLocalPlayerCar(0)->PitState == EPitState::TyreChange; }));
    ASSERT_TRUE(second.StepUntil([&] { return second.Client && second.Client->GetRaceMode() == RaceMode::Finished; }));

    ClientRace* shown = first.Client.get();
    double now = 0.0;
    int32_t selected = 0;
    HudServices services;
    services.realTime = [&] { return now; };
    services.race = [&] { return shown; };
    services.selectedDriver = [&] { return selected; };
    RaceFlowServices flow;
    flow.race = services.race;
    UIRaceScreen screen(flow);
    PercentageTexts texts("{0}%");
    DriverWidget widgets[2] = {DriverWidget(0, texts), DriverWidget(1, texts)};
    UIRacePitAnimation pits[2] = {UIRacePitAnimation(0), UIRacePitAnimation(1)};
    UILiveRankings rankings;
    UIRaceHUDDriverIndicatorsOverlay overlay;
    for (auto& widget : widgets) widget.OnEnable();
    rankings.OnEnable();
    overlay.TransitionIn(ReadHudFrame(services));
    // One frame of the HUD as the race program runs it.
    auto frame = [&] {
        now += 0.034;  // past the refresh loop's wait: every refreshed part refreshes
        const HudFrame hud = ReadHudFrame(services);
        screen.Update(hud);
        for (int d = 0; d < 2; ++d) {
            widgets[d].Tick(hud);
            widgets[d].FrameUpdate(hud);
            pits[d].Update(hud);
        }
        rankings.Tick(hud);
        overlay.AfterFrame(hud);
    };
    // The pit panels are checked where the stop's state is as the panels last saw it (they follow a
    // stop from its start, and a race taken away mid-stop and given back is not that).
    auto expectShows = [&](const ClientRace& race, const std::string& where, bool pitPanels = true) {
        EXPECT_EQ(screen.IsRaceOver(), race.GetRaceMode() == RaceMode::Finished) << where;
        for (int32_t d = 0; d < 2; ++d) {
            const auto* car = race.Cars.GetLocalPlayerCar(d);
            ASSERT_NE(car, nullptr) << where;
            const auto& widget = widgets[d];
            EXPECT_EQ(widget.Rank(), car->RaceRank()) << where << ", driver " << d;
            EXPECT_EQ(widget.TyreValue(), std::clamp(car->TyreConditionUI, 0.0f, 1.0f)) << where << ", driver " << d;
            EXPECT_EQ(widget.Tyre(), car->CurrentTyres) << where << ", driver " << d;
            EXPECT_EQ(widget.Pitting(), car->PittingThisLap()) << where << ", driver " << d;
            const bool stopping = race.GetRaceMode() == RaceMode::Race && car->PitState == EPitState::TyreChange;
            if (pitPanels) {
                EXPECT_EQ(pits[d].Visible(), stopping) << where << ", driver " << d;
            }
        }
        const HudFrame hud = ReadHudFrame(services);
        UILiveRankings fresh;
        fresh.OnEnable();
        fresh.Tick(hud);
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(rankings.Rows()[i].rank, fresh.Rows()[i].rank) << where << ", row " << i;
            EXPECT_EQ(rankings.Rows()[i].selected, fresh.Rows()[i].selected) << where << ", row " << i;
            EXPECT_EQ(rankings.Rows()[i].name, fresh.Rows()[i].name) << where << ", row " << i;
            EXPECT_EQ(rankings.Rows()[i].time, fresh.Rows()[i].time) << where << ", row " << i;
        }
        UIRaceHUDDriverIndicatorsOverlay freshOverlay;
        freshOverlay.TransitionIn(hud);
        EXPECT_EQ(overlay.Choice().CarBehind(), freshOverlay.Choice().CarBehind()) << where;
        EXPECT_EQ(overlay.Choice().CarAhead(), freshOverlay.Choice().CarAhead()) << where;
    };
    frame();
    frame();
    expectShows(*first.Client, "the first race");
    ASSERT_TRUE(pits[0].Visible()) << "the first race's player car is stopping";
    // The two races differ where the parts show them.
    ASSERT_NE(first.Client->Cars.NumCars(), second.Client->Cars.NumCars());
    shown = second.Client.get();
    frame();
    expectShows(*second.Client, "the first frame of the second race");
    selected = 1;
    frame();
    expectShows(*second.Client, "the first frame with the other driver selected");
    // Another selected driver: both adjacent labels follow anew, with that driver's car.
    for (const auto label : {UIRaceHUDDriverIndicatorsOverlay::Label::Adjacent1, UIRaceHUDDriverIndicatorsOverlay::Label::Adjacent2})
        EXPECT_EQ(overlay.Get(label).selectedCar, second.Client->Cars.GetLocalPlayerCar(1)->CarIndex());
    shown = first.Client.get();
    frame();
    expectShows(*first.Client, "the first frame back on the first race", false);
}

// A HUD capture written as PNG and read back shows each player driver's tyre icon in its
// compound's palette colour, whatever the two drivers run on.
TEST(RaceHudCaptureTest, APngCaptureShowsEachDriversTyreIconInItsPaletteColour) {
    QZSimulation::testing::SampleRaceOptions options;
    options.laps = 3;
    ClientRaceStand stand(options, 3);
    stand.Services.log = [](QZSimulation::ClientRaceLogLevel, std::string_view) {};
    ASSERT_TRUE(stand.StepUntil([&] { return stand.Client && stand.Client->RaceTime > 5.0f; }));
    auto& race = *stand.Client;
    UILiveRankings rankings;
    const auto file = std::filesystem::temp_directory_path() / ("pitlune-hud-capture-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + ".png");
    const std::vector<std::pair<ETyreType, ETyreType>> cases = {
        {ETyreType::Soft, ETyreType::Hard}, {ETyreType::Wet, ETyreType::Medium}, {ETyreType::Hard, ETyreType::Soft}};
    for (const auto& [first, second] : cases) {
        race.Cars.GetLocalPlayerCar(0)->CurrentTyres = first;
        race.Cars.GetLocalPlayerCar(1)->CurrentTyres = second;
        std::string error;
        ASSERT_TRUE(WriteHudPng(DrawRaceHud(race, nullptr, nullptr, rankings), file, error)) << error;
        const auto image = kiln::ReadPng(file, &error);
        ASSERT_TRUE(image) << error;
        for (int32_t d = 0; d < 2; ++d) {
            const auto colour = HudPalette().TyreColor(d == 0 ? first : second);
            const auto [x, y] = TyreIconCentre(d);
            const auto pixel = image->At(x, y);
            EXPECT_NEAR(pixel.r, colour.r * 255.0f, 1.0f) << "driver " << d;
            EXPECT_NEAR(pixel.g, colour.g * 255.0f, 1.0f) << "driver " << d;
            EXPECT_NEAR(pixel.b, colour.b * 255.0f, 1.0f) << "driver " << d;
        }
    }
    std::filesystem::remove(file);
}

// The labels of a capture: each shown label of the overlay is a box in its kind's colour where it
// sits on the screen (a later label covers an earlier one); a hidden overlay draws none.
TEST(RaceHudCaptureTest, ACaptureDrawsEachShownLabelWhereItSitsInItsKindsColour) {
    QZSimulation::testing::SampleRaceOptions options;
    options.laps = 3;
    options.aiTeams = 4;
    ClientRaceStand stand(options, 3);
    stand.Services.log = [](QZSimulation::ClientRaceLogLevel, std::string_view) {};
    ASSERT_TRUE(stand.StepUntil([&] { return stand.Client && stand.Client->RaceTime > 5.0f; }));
    auto& race = *stand.Client;
    HudServices services;
    services.race = [&] { return &race; };
    UILiveRankings rankings;
    IndicatorPositions positions;
    UIRaceHUDDriverIndicatorsOverlay overlay(positions);
    overlay.TransitionIn(ReadHudFrame(services));
    const CaptureScreen screen{1280.0f, 720.0f};
    const CameraView view = OverheadTrackView(*race.Track()->Layout(), screen.width, screen.height);
    using Label = UIRaceHUDDriverIndicatorsOverlay::Label;
    auto step = [&] {
        const HudFrame hud = ReadHudFrame(services);
        IndicatorFrame frame;
        frame.hud = &hud;
        frame.scene = &overlay.Scene();
        frame.frameTime = 0.011f;
        frame.cameraController = true;
        frame.cameraEnabled = true;
        frame.mainCamera = view;
        frame.screenWidth = screen.width;
        frame.screenHeight = screen.height;
        overlay.AfterFrame(frame);
    };
    for (int i = 0; i < 30; ++i) step();
    const auto file = std::filesystem::temp_directory_path() /
                      ("pitlune-hud-labels-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + ".png");
    std::string error;
    ASSERT_TRUE(WriteHudPng(DrawRaceHud(race, nullptr, nullptr, rankings, &overlay, screen), file, error)) << error;
    auto image = kiln::ReadPng(file, &error);
    ASSERT_TRUE(image) << error;
    std::vector<std::pair<int, int>> centres(static_cast<std::size_t>(Label::Count), {-100, -100});
    int32_t shown = 0;
    for (int32_t l = 0; l < static_cast<int32_t>(Label::Count); ++l)
        if (const auto c = LabelCentre(overlay.Indicator(static_cast<Label>(l)), screen)) centres[static_cast<std::size_t>(l)] = *c, ++shown;
    // The player's two cars and the rival's two show at the least (the view takes in the circuit).
    ASSERT_GE(shown, 4);
    for (int32_t l = 0; l < static_cast<int32_t>(Label::Count); ++l) {
        const auto [x, y] = centres[static_cast<std::size_t>(l)];
        if (x < 0) continue;
        // The last label drawn over this point is the one that shows there.
        int32_t top = l;
        for (int32_t m = l + 1; m < static_cast<int32_t>(Label::Count); ++m) {
            const auto [mx, my] = centres[static_cast<std::size_t>(m)];
            if (x >= mx - 6 && x < mx + 6 && y >= my - 4 && y < my + 4) top = m;
        }
        const auto colour = LabelColour(static_cast<Label>(top));
        const auto pixel = image->At(x, y);
        EXPECT_NEAR(pixel.r, colour.r * 255.0f, 1.0f) << "label " << l;
        EXPECT_NEAR(pixel.g, colour.g * 255.0f, 1.0f) << "label " << l;
        EXPECT_NEAR(pixel.b, colour.b * 255.0f, 1.0f) << "label " << l;
    }
    // Hidden, the labels leave the capture.
    overlay.ToggleVisible(false, false);
    ASSERT_TRUE(WriteHudPng(DrawRaceHud(race, nullptr, nullptr, rankings, &overlay, screen), file, error)) << error;
    image = kiln::ReadPng(file, &error);
    ASSERT_TRUE(image) << error;
    const auto [x0, y0] = centres[static_cast<std::size_t>(Label::Driver1)];
    ASSERT_GE(x0, 0);
    const auto driver = LabelColour(Label::Driver1);
    const auto pixel = image->At(x0, y0);
    EXPECT_FALSE(std::abs(pixel.r - driver.r * 255.0f) <= 1.0f && std::abs(pixel.g - driver.g * 255.0f) <= 1.0f &&
                 std::abs(pixel.b - driver.b * 255.0f) <= 1.0f);
    overlay.TransitionOut();
    std::filesystem::remove(file);
}

// The driver widget's start: each countdown number once (a repeat does nothing), its beeps and
// haptics routed, max(0, 5 - n) lights; nothing in the first-run practice race.
TEST(DriverWidgetStartTest, EachCountdownNumberRoutesItsSoundsOnceAndLightsItsLights) {
    pitlune::EventRouter router;
    std::vector<std::string> routed;
    pitlune::RouterSubscription sounds(router, pitlune::EventRouter::Handler2([&](pitlune::EventValue, const pitlune::EventParameter& p) {
        if (const auto* clip = std::any_cast<SoundClipNames>(&p)) routed.emplace_back(UIEnumName(*clip));
        if (const auto* haptic = std::any_cast<HapticFeedbackType>(&p)) routed.emplace_back(UIEnumName(*haptic));
    }), std::vector<pitlune::EventValue>{QuarnAudioEventCode::PlayOneShotSound, QuarnUIEventCode::HapticFeedback});
    bool practice = false;
    PercentageTexts texts("{0}%");
    DriverWidget widget(0, texts);
    DriverWidgetEvents events;
    events.router = &router;
    events.inPracticeRace = [&] { return practice; };
    widget.SetEvents(std::move(events));
    widget.OnEnable();
    struct Case {
        int32_t number;
        int32_t lights;
        std::vector<std::string> routed;
    };
    const std::vector<Case> cases = {
        {5, 0, {}},
        {4, 1, {"RaceCountdownBeep", "ImpactLight"}},
        {4, 1, {}},  // the same number again
        {3, 2, {"RaceCountdownBeep", "ImpactLight"}},
        {2, 3, {"RaceCountdownBeep", "ImpactLight", "Race_Car_StartLine"}},
        {1, 4, {"RaceCountdownBeep", "ImpactLight"}},
        {0, 5, {"RaceCountdownFinalBeep", "ImpactLight"}},
        {7, 0, {}},
    };
    for (const auto& c : cases) {
        routed.clear();
        widget.OnRaceCountDown(c.number);
        EXPECT_EQ(widget.StartLights(), c.lights) << c.number;
        EXPECT_EQ(routed, c.routed) << c.number;
    }
    widget.ShowRaceCountdownLights();
    EXPECT_EQ(widget.StartLights(), 0);
    practice = true;
    routed.clear();
    widget.OnRaceCountDown(2);
    EXPECT_TRUE(routed.empty());
    EXPECT_EQ(widget.StartLights(), 0) << "ignored in the practice race";
}

// On a live race: the race screen shows both widgets' countdown lights as it opens before the
// start; the race's countdown reaches them through its event; the router's RaceStarted builds the
// filler lines at once and shows the car's start grade after the display delay; a screen opened
// after the start runs the race-start handling itself.
TEST(DriverWidgetStartTest, TheRaceScreenAndTheRaceDriveTheWidgetsStartAndTheGradeShowsAfterItsDelay) {
    QZSimulation::testing::SampleRaceOptions options;
    options.laps = 2;
    // The router outlives the race: the race still routes through it as it is torn down.
    pitlune::EventRouter router;
    ClientRaceStand stand(options, 3);
    stand.Services.log = [](QZSimulation::ClientRaceLogLevel, std::string_view) {};
    stand.Services.router = &router;
    ASSERT_TRUE(stand.StepUntil([&] { return stand.Client && stand.Client->GetRaceMode() == RaceMode::RaceCountdown; }));
    auto& race = *stand.Client;
    double now = 50.0;
    int32_t finalBeeps = 0;
    pitlune::RouterSubscription sounds(router, pitlune::EventRouter::Handler2([&](pitlune::EventValue, const pitlune::EventParameter& p) {
        if (const auto* clip = std::any_cast<SoundClipNames>(&p); clip && *clip == SoundClipNames::RaceCountdownFinalBeep) ++finalBeeps;
    }), std::vector<pitlune::EventValue>{QuarnAudioEventCode::PlayOneShotSound});
    // The race scene's hub routes RaceStarted as the race starts.
    const base::ScopedEventHandle started = race.OnRaceStarted.Subscribe([&] { RaceRouter(race).RouteEvent(MultiplayerEventCode::RaceStarted); });
    RaceFlowServices flow;
    flow.race = [&] { return &race; };
    flow.gameTime = [&] { return now; };
    UIRaceScreen screen(flow);
    std::array<std::unique_ptr<DriverWidget>, 2> widgets;
    for (int32_t d = 0; d < 2; ++d) {
        widgets[static_cast<std::size_t>(d)] = std::make_unique<DriverWidget>(d, screen.Texts());
        DriverWidgetEvents events;
        events.router = &RaceRouter(race);
        events.gameTime = [&] { return now; };
        events.race = [&] { return &race; };
        events.localise = [](std::string_view key) { return "<" + std::string(key) + (key == "TEAM_RADIO_FILLER_7" ? " {0}>" : ">"); };
        widgets[static_cast<std::size_t>(d)]->SetEvents(std::move(events));
        widgets[static_cast<std::size_t>(d)]->OnEnable();
    }
    screen.SetDriverWidgets(widgets[0].get(), widgets[1].get());
    widgets[0]->OnRaceCountDown(3);
    const std::size_t finishHandlers = race.OnRaceFinished.HandlerCount();
    screen.TransitionIn();
    EXPECT_EQ(race.OnRaceFinished.HandlerCount(), finishHandlers + 1);
    EXPECT_EQ(widgets[0]->StartLights(), 0) << "the screen shows the lights from none";
    EXPECT_FALSE(widgets[0]->RaceStartedShown());
    ASSERT_TRUE(stand.StepUntil([&] { return race.GetRaceMode() == RaceMode::Race; }));
    for (const auto& widget : widgets) {
        EXPECT_EQ(widget->StartLights(), 5) << "the race's last count, 0, lights all five";
        EXPECT_FALSE(widget->RaceStartedShown()) << "the grade waits for the display delay";
        ASSERT_EQ(widget->TeamRadioMessages().size(), 12u);
        EXPECT_EQ(widget->TeamRadioMessages()[0], "<TEAM_RADIO_FILLER_1>");
    }
    EXPECT_EQ(finalBeeps, 2) << "each widget routes the final beep";
    const std::string otherName = race.Cars.GetLocalPlayerCar(1)->DriverName();
    EXPECT_EQ(widgets[0]->TeamRadioMessages()[6], "<TEAM_RADIO_FILLER_7 " + otherName.substr(otherName.find_last_of(' ') + 1) + ">");
    now += 0.19;
    widgets[0]->FrameUpdate(HudFrame{});
    EXPECT_FALSE(widgets[0]->RaceStartedShown());
    now += 0.02;
    static const std::array<std::string, 6> keys = {"<RACE_START_PERFECT>", "<RACE_START_FAST>",    "<RACE_START_GOOD>",
                                                    "<RACE_START_AVERAGE>", "<RACE_START_SLOW>", "<RACE_START_POOR>"};
    for (int32_t d = 0; d < 2; ++d) {
        auto& widget = *widgets[static_cast<std::size_t>(d)];
        widget.FrameUpdate(HudFrame{});
        EXPECT_TRUE(widget.RaceStartedShown());
        const auto* car = race.Cars.GetLocalPlayerCar(d);
        const int32_t grade = race.Rules()->RaceStartSettings.RaceStartGrades.at(static_cast<std::size_t>(car->RaceStartIndex));
        EXPECT_EQ(widget.RaceStartGrade(), grade);
        EXPECT_EQ(widget.RaceStartText(), keys.at(static_cast<std::size_t>(grade)));
    }
    // A later visit (the race already running) runs the start handling itself; disabling drops
    // a display still waiting.
    screen.TransitionOut();
    widgets[0]->ShowRaceCountdownLights();
    screen.TransitionIn();
    EXPECT_FALSE(widgets[0]->RaceStartedShown());
    now += 0.3;
    widgets[0]->FrameUpdate(HudFrame{});
    EXPECT_TRUE(widgets[0]->RaceStartedShown());
    screen.TransitionOut();
    screen.TransitionIn();
    widgets[0]->OnDisable();
    widgets[0]->OnEnable();
    widgets[0]->ShowRaceCountdownLights();
    now += 0.3;
    widgets[0]->FrameUpdate(HudFrame{});
    EXPECT_FALSE(widgets[0]->RaceStartedShown());
    screen.TransitionOut();
    EXPECT_EQ(race.OnRaceFinished.HandlerCount(), finishHandlers) << "a screen that left ends its race subscriptions";
}

// The speedometer: km/h or mph from the car's speed, the text at most once a second (twice with
// DRS open), the needle's target on the logarithmic scale and its approach.
TEST(SpeedometerTest, TheTextChangesAtMostOnceASecondAndTheNeedleFollowsTheLogScale) {
    UISpeedometerWidget dial;
    dial.SetSpeedsBounds(60.0f, 300.0f, 340.0f);
    EXPECT_EQ(dial.NeedleTarget(60, false), 0.0f);
    EXPECT_FLOAT_EQ(dial.NeedleTarget(300, false), 0.74f) << "0.74 x 1.1 = 0.814, held at the ceiling";
    EXPECT_EQ(dial.NeedleTarget(340, true), 1.0f);
    EXPECT_LT(dial.NeedleTarget(200, false), 0.74f);
    struct Case {
        float speed;  // m/s
        bool drs;
        double at;    // game seconds
        bool mph;
        std::string_view key;
        int32_t value;
    };
    const std::vector<Case> cases = {
        {50.0f, false, 10.0, false, "SPEEDOMETER_KPH", 180},
        {60.0f, false, 10.9, false, "SPEEDOMETER_KPH", 180},  // under a second since
        {60.0f, false, 11.1, false, "SPEEDOMETER_KPH", 216},
        {50.0f, false, 12.2, true, "SPEEDOMETER_MPH", 112},
        {60.0f, true, 12.6, true, "SPEEDOMETER_MPH", 112},    // DRS: half a second, not yet over it
        {60.0f, true, 12.8, true, "SPEEDOMETER_MPH", 134},
    };
    for (const auto& c : cases) {
        dial.UpdateCar(c.speed, c.drs, c.at, 0.0f, c.mph);
        EXPECT_EQ(dial.TextKey(), c.key) << c.at;
        EXPECT_EQ(dial.TextValue(), c.value) << c.at;
    }
    // The needle moves by clamp(frame time x 10, 0, 1) of the way to its target.
    UISpeedometerWidget needle;
    needle.SetSpeedsBounds(60.0f, 300.0f, 340.0f);
    const float target = needle.NeedleTarget(SpeedKph(55.0f), false);
    needle.UpdateCar(55.0f, false, 1.0, 0.05f, false);
    EXPECT_FLOAT_EQ(needle.Needle(), target * 0.5f);
    needle.UpdateCar(55.0f, false, 1.1, 1.0f, false);
    EXPECT_FLOAT_EQ(needle.Needle(), target);
}

// The driver widget's column on a live race: the selected driver's highlight and its filler line,
// the lap text within the race's laps and the cap of 20, the name, and the points text built the
// first time a score is met and shown from the refresh after.
TEST(DriverWidgetColumnTest, TheLapNamePointsAndHighlightFollowTheCar) {
    QZSimulation::testing::SampleRaceOptions options;
    options.laps = 30;
    ClientRaceStand stand(options, 3);
    stand.Services.log = [](QZSimulation::ClientRaceLogLevel, std::string_view) {};
    ASSERT_TRUE(stand.StepUntil([&] { return stand.Client && stand.Client->RaceTime > 3.0f; }));
    auto& race = *stand.Client;
    double now = 10.0;
    int32_t selected = 1;
    HudServices services;
    services.race = [&] { return &race; };
    services.realTime = [&] { return now; };
    services.selectedDriver = [&] { return selected; };
    PercentageTexts texts("{0}%");
    DriverWidget widget(0, texts);
    widget.m_teamRadioEnabled = true;
    DriverWidgetEvents events;
    events.race = [&] { return &race; };
    events.gameTime = [&] { return now; };
    events.teamRadioFlag = [] { return true; };
    events.localise = [](std::string_view key) { return std::string(key) + " {0}"; };
    widget.SetEvents(std::move(events));
    widget.OnEnable();
    widget.OnRaceStarted();  // the filler lines
    auto refresh = [&] {
        now += 0.04;
        widget.Tick(ReadHudFrame(services));
    };
    ClientCar& car = *race.Cars.GetLocalPlayerCar(0);
    refresh();
    EXPECT_FALSE(widget.HighlightOn());
    EXPECT_EQ(widget.DriverName(), &car.DriverName3LetterRef());
    ASSERT_NE(widget.PointsText(), nullptr) << "the rules' scores are built when the race is first seen";
    EXPECT_EQ(*widget.PointsText(), "RACE_POINTS_EARNED " + std::to_string(car.Score()));
    // A score outside the rules' table shows from the refresh after the one that met it.
    const auto scores = race.Rules()->RankScores;
    race.Rules()->RankScores.assign(scores.size(), 12345);
    refresh();
    EXPECT_NE(*widget.PointsText(), "RACE_POINTS_EARNED 12345");
    refresh();
    EXPECT_EQ(*widget.PointsText(), "RACE_POINTS_EARNED 12345");
    race.Rules()->RankScores = scores;
    EXPECT_EQ(widget.TeamRadioTriggers(), 0);
    selected = 0;
    refresh();
    EXPECT_TRUE(widget.HighlightOn());
    EXPECT_EQ(widget.TeamRadioTriggers(), 1) << "just selected: one filler line";
    EXPECT_FALSE(widget.DuelFeedbackOnLowerPriority()) << "a filler has no priority";
    refresh();
    EXPECT_EQ(widget.TeamRadioTriggers(), 1) << "still selected: nothing more";
    struct Case {
        int32_t lap;
        int32_t lapCount;
        const std::string* text;
    };
    const std::vector<Case> cases = {
        {0, 30, &texts.Lap(0)}, {1, 30, &texts.Lap(0)}, {7, 30, &texts.Lap(6)}, {25, 30, &texts.Lap(19)},
        {5, 3, &texts.Lap(2)},  {4, 0, &texts.Lap(0)},  // a race without laps reads the first text
    };
    const int32_t lapCount = race.LapCount;
    for (const auto& c : cases) {
        car.CurrentLap = c.lap;
        race.LapCount = c.lapCount;
        refresh();
        EXPECT_EQ(widget.LapText(), c.text) << c.lap << " of " << c.lapCount;
    }
    race.LapCount = lapCount;
    EXPECT_FALSE(widget.FinishedShown() || widget.RetiredShown() || widget.RaceOverShown());
}

// The driver block's pictures and the bars' arrows: the card looked up once per driver, the
// portrait once per icon, the rarity frame and buff mark of the card, the tyre bar's sprite for
// the compound, and each bar's arrow level for the driving style.
TEST(DriverWidgetColumnTest, ThePicturesFollowTheDriversCardAndTheArrowsTheDrivingStyle) {
    QZSimulation::testing::SampleRaceOptions options;
    options.laps = 30;
    ClientRaceStand stand(options, 3);
    stand.Services.log = [](QZSimulation::ClientRaceLogLevel, std::string_view) {};
    ASSERT_TRUE(stand.StepUntil([&] { return stand.Client && stand.Client->RaceTime > 3.0f; }));
    auto& race = *stand.Client;
    Palette palette;
    palette.FallbackDriverSprite = std::make_shared<kiln::Sprite>();
    for (SpritePtr* sprite : {&palette.SoftTyresBarSprite, &palette.HardTyresBarSprite, &palette.WetTyresBarSprite,
                              &palette.MediumTyresBarSprite, &palette.StarterCardHUDImage, &palette.CommonCardHUDImage,
                              &palette.RareCardHUDImage, &palette.EpicCardHUDImage, &palette.LegendaryCardHUDImage})
        *sprite = std::make_shared<kiln::Sprite>();
    double now = 10.0;
    HudServices services;
    services.race = [&] { return &race; };
    services.realTime = [&] { return now; };
    PercentageTexts texts("{0}%");
    DriverWidget widget(0, texts);
    // Distinct levels for each bar and style, so a mixed-up bar or style shows.
    widget.m_tyreBarSettings.m_conserveModeArrowMovement = ArrowMovementLevel::None;
    widget.m_tyreBarSettings.m_neutralModeArrowMovement = ArrowMovementLevel::Little;
    widget.m_tyreBarSettings.m_aggressiveModeArrowMovement = ArrowMovementLevel::Lots;
    widget.m_powerUnitBarSettings.m_conserveModeArrowMovement = ArrowMovementLevel::Some;
    widget.m_powerUnitBarSettings.m_neutralModeArrowMovement = ArrowMovementLevel::Lots;
    widget.m_powerUnitBarSettings.m_aggressiveModeArrowMovement = ArrowMovementLevel::Little;
    std::vector<std::string> looked;
    DriverWidgetEvents events;
    events.palette = &palette;
    events.driverCard = [&](std::string_view guid) -> std::optional<HudDriverCard> {
        looked.emplace_back(guid);
        HudDriverCard card;
        card.icon = "driver_icon";
        card.legendary = true;  // no legendary atlas here: the fallback portrait
        card.rarity = Rarity::Epic;
        card.buffed = true;
        return card;
    };
    widget.SetEvents(std::move(events));
    widget.OnEnable();
    ClientCar& car = *race.Cars.GetLocalPlayerCar(0);
    auto refresh = [&] {
        now += 0.04;
        widget.Tick(ReadHudFrame(services));
    };
    refresh();
    refresh();
    EXPECT_EQ(looked, (std::vector<std::string>{car.DriverGUID()})) << "the card once for the driver";
    EXPECT_EQ(widget.DriverSprite(), "driver_icon");
    EXPECT_EQ(widget.Portrait(), palette.FallbackDriverSprite);
    ASSERT_NE(widget.RarityImage(), nullptr);
    EXPECT_EQ(*widget.RarityImage(), palette.EpicCardHUDImage);
    EXPECT_TRUE(widget.BuffShown());
    struct TyreCase {
        ETyreType tyre;
        const SpritePtr& sprite;
    };
    for (const TyreCase& c : {TyreCase{ETyreType::Wet, palette.WetTyresBarSprite}, TyreCase{ETyreType::Hard, palette.HardTyresBarSprite},
                              TyreCase{ETyreType::Medium, palette.MediumTyresBarSprite}, TyreCase{ETyreType::Soft, palette.SoftTyresBarSprite}}) {
        car.CurrentTyres = c.tyre;
        refresh();
        ASSERT_NE(widget.TyreBarSprite(), nullptr);
        EXPECT_EQ(*widget.TyreBarSprite(), c.sprite) << static_cast<int>(c.tyre);
    }
    struct StyleCase {
        EDrivingStyle style;
        ArrowMovementLevel tyre;
        ArrowMovementLevel powerUnit;
    };
    const StyleCase styles[] = {
        {EDrivingStyle::Conserve, ArrowMovementLevel::None, ArrowMovementLevel::Some},
        {EDrivingStyle::Neutral, ArrowMovementLevel::Little, ArrowMovementLevel::Lots},
        {EDrivingStyle::Attack, ArrowMovementLevel::Lots, ArrowMovementLevel::Little},
        {EDrivingStyle::None, ArrowMovementLevel::None, ArrowMovementLevel::None},
    };
    for (const StyleCase& c : styles) {
        car.DrivingStyle = c.style;
        refresh();
        EXPECT_EQ(widget.TyreArrows(), c.tyre) << static_cast<int>(c.style);
        EXPECT_EQ(widget.PowerUnitArrows(), c.powerUnit) << static_cast<int>(c.style);
        EXPECT_EQ(widget.PowerUnitIncrease(), car.GetPowerUnitDrainagePerLap() < 0.0f);
    }
    // A rising battery is never critical, whatever its level.
    car.PowerUnitBatteryUI = 0.01f;
    refresh();
    EXPECT_EQ(widget.BatteryCriticalness(), widget.PowerUnitIncrease() ? 0 : 2);
    // A retired car's bars, tyre and arrows stay as they were when it retired (its status shows
    // instead); back in the race they follow the car again.
    car.DrivingStyle = EDrivingStyle::Attack;
    car.SetCurrentTyres(ETyreType::Soft);
    car.TyreConditionUI = 0.5f;
    car.PowerUnitBatteryUI = 0.6f;
    refresh();
    const std::string* tyreText = widget.TyreText();
    const int32_t batteryCriticalness = widget.BatteryCriticalness();
    for (const ERetiredState retired : {ERetiredState::Crashed, ERetiredState::RemovedFromTrack}) {
        car.SetRetiredState(retired);
        car.DrivingStyle = EDrivingStyle::Conserve;
        car.SetCurrentTyres(ETyreType::Wet);
        car.TyreConditionUI = 0.1f;
        car.PowerUnitBatteryUI = 0.05f;
        refresh();
        EXPECT_TRUE(widget.RetiredShown());
        EXPECT_EQ(widget.TyreValue(), 0.5f) << static_cast<int>(retired);
        EXPECT_EQ(widget.TyreText(), tyreText);
        EXPECT_EQ(widget.TyreCriticalness(), 0);
        EXPECT_EQ(widget.BatteryValue(), 0.6f);
        EXPECT_EQ(widget.BatteryCriticalness(), batteryCriticalness);
        EXPECT_EQ(widget.TyreArrows(), ArrowMovementLevel::Lots);
        EXPECT_EQ(widget.Tyre(), ETyreType::Soft);
        EXPECT_EQ(*widget.TyreBarSprite(), palette.SoftTyresBarSprite);
        car.SetRetiredState(ERetiredState::None);
        car.DrivingStyle = EDrivingStyle::Attack;
        car.SetCurrentTyres(ETyreType::Soft);
        car.TyreConditionUI = 0.5f;
        car.PowerUnitBatteryUI = 0.6f;
    }
    car.SetCurrentTyres(ETyreType::Wet);
    car.TyreConditionUI = 0.1f;
    refresh();
    EXPECT_FALSE(widget.RetiredShown());
    EXPECT_EQ(widget.TyreValue(), 0.1f);
    EXPECT_EQ(widget.TyreCriticalness(), 2);
    EXPECT_EQ(widget.Tyre(), ETyreType::Wet);
    EXPECT_EQ(*widget.TyreBarSprite(), palette.WetTyresBarSprite);
    // Events set again (here without a palette or card look-up): the pictures are taken afresh.
    widget.SetEvents(DriverWidgetEvents{});
    refresh();
    EXPECT_EQ(widget.RarityImage(), nullptr) << "no card look-up: no frame";
    EXPECT_FALSE(widget.BuffShown());
    EXPECT_EQ(widget.TyreBarSprite(), nullptr) << "no palette: no sprite";
}

// The rankings popup's rows over a live race: each index shows the car at its position with its
// team's look and the player's and rival's highlights; an index no car holds, a retired car and
// the modes outside the countdown and race show what they should.
TEST(LiveRankingItemTest, EachRowDrawsTheCarAtItsPositionAndDashesWhereThereIsNone) {
    QZSimulation::testing::SampleRaceOptions options;
    options.laps = 3;
    ClientRaceStand stand(options, 3);
    stand.Services.log = [](QZSimulation::ClientRaceLogLevel, std::string_view) {};
    Palette palette;
    for (int32_t team = 0; team <= static_cast<int32_t>(Team::AITeam3); ++team) {
        TeamBranding branding;
        branding.Team = static_cast<Team>(team);
        branding.Color = kiln::Color{0.1f * static_cast<float>(team), 0.5f, 0.5f, 1.0f};
        palette.TeamBrandings.push_back(branding);
    }
    UILiveRankingItem::Services services;
    services.race = [&] { return stand.Client.get(); };
    services.localise = [](std::string_view key) { return "<" + std::string(key) + ">"; };
    UILiveRankingItem early(services, palette);
    ASSERT_TRUE(stand.StepUntil([&] { return stand.Client && stand.Client->GetRaceMode() == RaceMode::Qualifying; }));
    EXPECT_TRUE(early.SetIndex(0));
    EXPECT_EQ(early.Position(), "1");
    EXPECT_EQ(early.Name(), "-") << "qualifying: dashes";
    EXPECT_EQ(early.Time(), "-");
    EXPECT_FALSE(early.TyreShown());

    ASSERT_TRUE(stand.StepUntil([&] { return stand.Client->GetRaceMode() == RaceMode::Race && stand.Client->RaceTime > 3.0f; }));
    auto& race = *stand.Client;
    const int32_t n = race.Cars.NumCarsExceptSafety();
    int players = 0, rivals = 0, fastest = 0;
    for (int32_t index = 0; index < n; ++index) {
        UILiveRankingItem item(services, palette);
        item.SetIndex(index);
        const auto* car = race.Cars.GetCarAtRaceRankNonAlloc(index + 1);
        ASSERT_NE(car, nullptr) << index;
        EXPECT_EQ(item.Position(), std::to_string(index + 1));
        EXPECT_EQ(item.Name(), car->DriverNameAbbreviated());
        EXPECT_EQ(item.Stops(), std::to_string(car->NumPitStops));
        EXPECT_TRUE(item.TyreShown());
        EXPECT_EQ(item.Tyre().TyreType(), car->CurrentTyres);
        EXPECT_EQ(item.TeamStripe().r, palette.TeamColor(car->Team()).r) << "the stripe in the car's team colour";
        EXPECT_TRUE(item.TeamImageShown());
        using Image = UILiveRankingItem::TeamImage;
        EXPECT_EQ(item.TeamImageKind(), car->IsLocalPlayer() ? Image::PlayerProfile
                                        : car->IsRival()     ? Image::RivalProfile
                                                             : Image::TeamIcon);
        EXPECT_EQ(item.PlayerHighlight(), car->IsLocalPlayer());
        EXPECT_EQ(item.RivalHighlight(), car->IsRival());
        players += item.PlayerHighlight() ? 1 : 0;
        rivals += item.RivalHighlight() ? 1 : 0;
        fastest += item.FastestLap() ? 1 : 0;
        if (index == 0) {
            EXPECT_EQ(item.Time(), "<HUD_DRIVER_LEADER>");
        } else if (!car->Retired() && !car->InPitLane()) {
            ASSERT_FALSE(item.Time().empty());
            EXPECT_EQ(item.Time()[0], '+') << item.Time();
            EXPECT_NEAR(std::stod(item.Time().substr(1)), car->GapTime, 0.0006) << "three decimals";
        }
    }
    EXPECT_EQ(players, 2) << "both player drivers of a two-driver race";
    EXPECT_EQ(rivals, 2);
    EXPECT_LE(fastest, 1);

    // A retired car shows its status; a position past the cars and a reset show dashes.
    auto* last = race.Cars.GetCarAtRaceRankNonAlloc(n);
    last->RetiredState = ERetiredState::Crashed;
    UILiveRankingItem item(services, palette);
    item.Refresh(n - 1);
    EXPECT_EQ(item.Time(), "<HUD_DRIVER_RET>");
    last->RetiredState = ERetiredState::None;
    item.Refresh(n);
    EXPECT_EQ(item.Position(), std::to_string(n + 1));
    EXPECT_EQ(item.Name(), "-");
    EXPECT_EQ(item.Stops(), "-");
    EXPECT_EQ(item.Time(), "-");
    EXPECT_FALSE(item.TyreShown());
    EXPECT_FALSE(item.TeamImageShown());
    EXPECT_FALSE(item.FastestLap());
    item.Refresh(0);
    item.ResetValues();
    EXPECT_EQ(item.Position(), "1") << "a reset keeps the position";
    EXPECT_EQ(item.Name(), "-");
    EXPECT_FALSE(item.TyreShown());
}


// The pit-stop panel's texts and colours as the player's car begins changing tyres: the stop's
// ordinal (the ninth and later as a plain ordinal, logged), the position with its suffix, the old
// and new compounds' colours, and "ChangingTyres" until the stop ends.
TEST(PitAnimationTest, TheStopsNumberPositionAndTyresShowAsTheCarChangesTyres) {
    QZSimulation::testing::SampleRaceOptions options;
    options.laps = 3;
    ClientRaceStand stand(options, 3);
    stand.Services.log = [](QZSimulation::ClientRaceLogLevel, std::string_view) {};
    ASSERT_TRUE(stand.StepUntil([&] { return stand.Client && stand.Client->RaceTime > 3.0f; }));
    HudServices hud;
    hud.race = [&] { return stand.Client.get(); };
    std::vector<std::string> errors;
    PitAnimationServices services;
    services.palette = &HudPalette();
    services.localise = [](std::string_view key) {
        return key == "RACE_HUD_PIT_STOP_NUMBER" ? std::string("stop {0}") : "<" + std::string(key) + ">";
    };
    services.logError = [&](std::string_view line) { errors.emplace_back(line); };
    UIRacePitAnimation pit(0, services);
    auto& car = *stand.Client->Cars.GetLocalPlayerCar(0);
    struct Case {
        int32_t stopsBefore;
        int32_t rank;
        const char* number;
        const char* rankText;
    };
    const Case cases[] = {
        {0, 1, "stop <RACE_HUD_PIT_STOP_NUMBER_1>", "1st"},  {1, 2, "stop <RACE_HUD_PIT_STOP_NUMBER_2>", "2nd"},
        {2, 3, "stop <RACE_HUD_PIT_STOP_NUMBER_3>", "3rd"},  {7, 11, "stop <RACE_HUD_PIT_STOP_NUMBER_8>", "11th"},
        {8, 12, "stop 9th", "12th"},                         {21, 22, "stop 22nd", "22nd"},
    };
    for (const Case& c : cases) {
        car.NumPitStops = c.stopsBefore;
        car.CurrentTyres = ETyreType::Soft;
        car.NextPitTyres = ETyreType::Wet;
        car.SetRaceRank(c.rank);
        car.PitState = EPitState::TyreChange;
        pit.Update(ReadHudFrame(hud));
        ASSERT_TRUE(pit.Visible()) << c.number;
        EXPECT_TRUE(pit.ChangingTyres());
        EXPECT_EQ(pit.PitStopNumberText(), c.number);
        EXPECT_EQ(pit.RankText(), c.rankText);
        EXPECT_EQ(pit.CurrentTyresColour(), HudPalette().SoftTyres);
        EXPECT_EQ(pit.NewTyresColour(), HudPalette().WetTyres);
        car.PitState = EPitState::None;
        pit.Update(ReadHudFrame(hud));
        EXPECT_FALSE(pit.Visible());
        EXPECT_FALSE(pit.ChangingTyres());
    }
    ASSERT_EQ(errors.size(), 2u) << "the ninth and the twenty-second stop";
    EXPECT_EQ(errors[0], "Missing localisation suffix for pit stop number: 9.  Falling back to non-localised ordinal...");
    // The position follows the car while the panel shows.
    car.PitState = EPitState::TyreChange;
    pit.Update(ReadHudFrame(hud));
    car.SetRaceRank(13);
    pit.Update(ReadHudFrame(hud));
    EXPECT_EQ(pit.RankText(), "13th");
}


// The rankings popup over a live race: a row per car but the safety car, a team row per team, the
// list scrolled to the better-placed player car, and the drivers' rows refreshed twice a second.
TEST(LiveRankingItemTest, TheRankingsPopupHoldsARowPerCarAndScrollsToTheBetterPlacedPlayerCar) {
    QZSimulation::testing::SampleRaceOptions options;
    options.laps = 3;
    ClientRaceStand stand(options, 3);
    stand.Services.log = [](QZSimulation::ClientRaceLogLevel, std::string_view) {};
    ASSERT_TRUE(stand.StepUntil([&] { return stand.Client && stand.Client->GetRaceMode() == RaceMode::Race; }));
    auto& race = *stand.Client;
    UILiveRankingItem::Services rows;
    rows.race = [&] { return stand.Client.get(); };
    UIRankingsPopup popup(rows, HudPalette());
    auto& first = *race.Cars.GetLocalPlayerCar(0);
    auto& second = *race.Cars.GetLocalPlayerCar(1);
    first.SetRaceRank(5);
    second.SetRaceRank(2);
    popup.TransitionIn(false);
    ASSERT_EQ(popup.DriverRows().size(), static_cast<std::size_t>(race.Cars.NumCarsExceptSafety()));
    EXPECT_EQ(popup.TeamRows(), race.Cars.NumTeams());
    EXPECT_EQ(popup.ScrolledTo(), 1) << "ranks 5 and 2: the second item";
    for (std::size_t i = 0; i < popup.DriverRows().size(); ++i) EXPECT_EQ(popup.DriverRows()[i].Position(), std::to_string(i + 1));

    // The rows follow the race at the popup's refresh, not between.
    auto* leader = race.Cars.GetCarAtRaceRankNonAlloc(1);
    ASSERT_NE(leader, nullptr);
    leader->NumPitStops = 7;
    popup.Update(0.25f);
    EXPECT_NE(popup.DriverRows()[0].Stops(), "7");
    popup.Update(0.25f);
    EXPECT_EQ(popup.DriverRows()[0].Stops(), "7");

    // The teams tab is kept for the next opening; the drivers tab scrolls to the player again.
    popup.ShowTeams();
    first.SetRaceRank(9);
    second.SetRaceRank(8);
    popup.TransitionIn(false);
    EXPECT_EQ(popup.ChosenTab(), UIRankingsPopup::Tab::Teams);
    popup.ShowDrivers();
    EXPECT_EQ(popup.ScrolledTo(), 7);
}

}  // namespace
}  // namespace pitlune::hud
