/*
 * Turns a car's race state into the icon fields a renderer reads. SetCar binds the car, resets the
 * icon and puts it on the shared list; the destructor takes it off, so ShowAll never meets a
 * destroyed icon. ShowSprites touches the animator only on a real change and releases stored pings
 * with it, while the rotation and scale it stores reach the canvas later, in LateUpdate. The
 * animator and canvas stay untouched until a car is bound.
 */
#include "race/live/scene/CarSprite.h"

#include "race/live/ClientRace.h"
#include "race/live/scene/ClientCar.h"
#include "sim/cars/WeatherSystem.h"
#include "sim/race/ETyreTypeExtensions.h"

#include <algorithm>

namespace QZSimulation {

namespace {
// Every bound icon, for ShowAll; an icon is listed once and leaves when destroyed.
std::vector<CarSprite*>& AllSprites() {
    static std::vector<CarSprite*> sprites;
    return sprites;
}
}  // namespace

CarPresentationRace CarPresentationRace::Of(const ClientRace& race) {
    CarPresentationRace view;
    view.mode = race.GetRaceMode();
    // A race without a track yet counts as having no cars.
    view.numCars = race.Track() ? race.Track()->NumCars() : 0;
    view.safetyCarOnTrack = race.IsSafetyCarOnTrack();
    view.singleDriverRace = ClientRace::DriversPerTeam == 1;
    view.raining = race.IsRaining();
    view.timeInCurrentWeather = race.TimeInCurrentWeather();
    view.trackWetness = TrackWetnessHelper::FromFloat(race.TrackWetness);
    view.raceSpeed = ClientRace::RaceSpeed;
    return view;
}

CarSprite::~CarSprite() {
    auto& all = AllSprites();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

bool CarSprite::Highlighted(const ClientCar& car, const CarPresentationRace& race) {
    if (car.IsLocalPlayer() && car.DriverIndex() == 1 && race.singleDriverRace) return false;
    return car.IsPlayerOrRival();
}

void CarSprite::SetCar(const ClientCar& car, IconColor teamColour, const CarPresentationRace& race) {
    m_car = &car;
    m_rankRotation = {90.0f, 0.0f, 0.0f};
    m_scale = 0.0f;
    m_safetyCarOnTrack = race.safetyCarOnTrack;
    m_highlighted = Highlighted(car, race);
    // Forces one hidden pass, whatever the icon showed before. It reads m_safetyCarOnTrack and
    // m_highlighted, so both must be set first.
    ShowSprites(false, false, true);
    const bool full = m_highlighted || car.IsSafetyCar();
    IconColour = CarIcons::IconColour(teamColour, full);
    RankTextColour = CarIcons::RankTextColour(IconColour, full);
    Anim.Show = false;
    Anim.Crashed = false;
    auto& all = AllSprites();
    // Removing before adding keeps an icon that is bound again on the list once, so ShowAll does
    // not handle it twice.
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
    all.push_back(this);
}

void CarSprite::ShowAll(bool show, float yaw, float scale, bool instant) {
    // By index over the live list (no copy each frame): showing an icon does not change the list.
    const auto& sprites = AllSprites();
    for (std::size_t i = 0; i < sprites.size(); ++i) sprites[i]->ShowSprites(show, yaw, scale, instant);
}

std::size_t CarSprite::Listed() { return AllSprites().size(); }

void CarSprite::ShowSprites(bool show, float yaw, float scale, bool instant) {
    ShowSprites(show, instant, false);
    m_rankRotation.z = -yaw;
    m_scale = scale;
}

void CarSprite::ShowSprites(bool show, bool instant, bool force) {
    if (!m_car) return;
    if (m_car->IsSafetyCar()) IconEnabled = m_safetyCarOnTrack;
    HighlightEnabled = !m_car->Crashed() && m_highlighted;
    // Acts when forced, when the show state flips or when instant turns on; repeated instant calls
    // with the same state therefore fire a single trigger.
    const bool apply = force || show != m_show || (instant && !m_instant);
    if (apply) {
        if (m_ping) {
            ++Anim.Pings;
            Anim.PingArmed = true;
            m_ping = false;
        }
        if (m_doublePing) {
            ++Anim.DoublePings;
            m_doublePing = false;
        }
        Anim.Show = show;
        if (instant) ++Anim.Instants;
        // A ping released by a hide is still counted above but does not stay armed.
        if (!show) Anim.PingArmed = false;
        if (m_car->Crashed() && !m_crashed) {
            Anim.Crashed = true;
            m_crashed = true;
        }
        m_show = show;
    }
    m_instant = instant;
}

void CarSprite::Ping(bool doublePing) {
    if (doublePing) m_doublePing = true;
    else m_ping = true;
}

void CarSprite::LateUpdate(const CarPresentationRace& race) {
    if (!m_car) return;
    m_safetyCarOnTrack = race.safetyCarOnTrack;
    if (race.mode != pitlune::RaceMode::None) {
        CarIcons::Kind kind = CarIcons::Kind::Other;
        // A crash outranks the other kinds, so the player's crashed car is ordered as crashed.
        if (m_car->Crashed()) kind = CarIcons::Kind::Crashed;
        else if (m_car->IsLocalPlayer()) kind = CarIcons::Kind::Player;
        else if (m_car->IsRival()) kind = CarIcons::Kind::Rival;
        SortingOrder = CarIcons::DrawOrder(race.numCars, m_car->RaceRank(), kind);
    }
    if (!Helpers::ETyreTypeExtensions::IsInRaceOrStartingRace(race.mode)) return;
    // The text is rebuilt only when the rank changes; the stored rank starts at -1, so a first
    // rank of 1 writes it.
    if (m_car->RaceRank() != m_lastRaceRank) {
        m_lastRaceRank = m_car->RaceRank();
        RankText = std::to_string(m_lastRaceRank);
    }
    CanvasRotation = m_rankRotation;
    CanvasScale = m_scale;
}

}  // namespace QZSimulation
