/*
 * Builds the showroom of a running game in code and hooks it to the screens. UseGameShowroom
 * subscribes to screen entrances; an entrance that finds a game without a showroom creates an
 * object below the game's own and adds GameShowroom to it. Awake then assembles the scene, the
 * Showroom logic over it and the follower over that logic. Lookup and creation share one object
 * name, which is how a second showroom is avoided.
 */
#include "apps/pitlune-client/HomeShowroom.h"

#include "app/game/Game.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/Camera.h"
#include "features/ftue/IFtueServices.h"
#include "features/home/showroom/ShowroomScene.h"
#include "foundation/EventRouter.h"
#include "foundation/RouterSubscription.h"
#include "foundation/logging/QZLogUtil.h"
#include "ui/core/UIEnums.h"

#include <string>
#include <vector>

namespace pitlune::client {

namespace {

constexpr const char* kShowroomLogSection = "Showroom";

// The name is read from the setup on every call, so changing it after the object was made would
// make the lookup miss that object.
std::string ShowroomObjectName() {
    const std::string& named = Game::Setup().designers.showroomName;
    return named.empty() ? std::string("Showroom") : named;
}

}  // namespace

GameShowroom::~GameShowroom() = default;

void GameShowroom::Awake() {
    kiln::GameObject& root = GetGameObject();
    kiln::Engine& engine = root.GetEngine();
    ShowroomScene& scene = root.AddComponent<ShowroomScene>();
    m_scene = &scene;
    // Every entry is filled before the cameras below are added, because they pick their objects by
    // ShowroomObject index and dereference them. The objects are named Stage0, Stage1 and so on.
    for (std::size_t i = 0; i < scene.m_objects.size(); ++i) {
        scene.m_objects[i] = &engine.CreateGameObject("Stage" + std::to_string(i), &root);
    }
    scene.m_showroomCamera = &engine.CreateGameObject("ShowroomCamera", &root).AddComponent<kiln::Camera>();
    scene.m_crateOpenPopupCamera =
        &scene.m_objects[static_cast<std::size_t>(ShowroomObject::CrateOpenCameras)]->AddComponent<kiln::Camera>();
    scene.m_maxAssetTradePopupCamera =
        &scene.m_objects[static_cast<std::size_t>(ShowroomObject::TradeCameras)]->AddComponent<kiln::Camera>();
    scene.m_homeScreenCamerasDirector = std::make_shared<kiln::TimelinePlayer>("HomeCameras");

    Showroom::Services services;
    services.currentScreen = InstalledCurrentScreen;
    services.firstRunInProgress = [] {
        // Both an unset ftue function and a null manager count as no first run in progress.
        const IFTUEManager* ftue = Game::Setup().ftue ? Game::Setup().ftue() : nullptr;
        return ftue != nullptr && ftue->IsFTUEInProgress();
    };
    services.qualityLevel = [] { return Game::QualityLevel(); };
    services.log = [](std::string_view line) { QZLogUtil::Log(kShowroomLogSection, std::string(line)); };
    services.logError = [](std::string_view line) { QZLogUtil::LogError(kShowroomLogSection, std::string(line)); };
    m_showroom = std::make_unique<Showroom>(scene, std::move(services), true);
    m_follower = std::make_unique<ShowroomScreenFollower>(*m_showroom);
}

void GameShowroom::OnDestroy() {
    // The follower was built on a reference to the showroom, so it has to go first.
    m_follower.reset();
    m_showroom.reset();
}

GameShowroom* GameShowroomOfGame() {
    Game* game = Game::Instance();
    if (game == nullptr) return nullptr;
    kiln::GameObject* object = game->GetGameObject().FindChild(ShowroomObjectName());
    // Null covers three cases: no game, no object of that name, or an object without this
    // component.
    return object != nullptr ? object->GetComponent<GameShowroom>() : nullptr;
}

void UseGameShowroom() {
    // A screen's entrance of a game without a showroom makes one, which then follows that
    // entrance itself.
    static RouterSubscription s_make(EventRouter::Global(), EventRouter::Handler0([] {
                                         // The subscription is a local static, so further calls of
                                         // UseGameShowroom add no second one.
                                         Game* game = Game::Instance();
                                         if (game == nullptr || GameShowroomOfGame() != nullptr) return;
                                         kiln::GameObject& object =
                                             game->GetGameObject().GetEngine().CreateGameObject(ShowroomObjectName(), &game->GetGameObject());
                                         GameShowroom& made = object.AddComponent<GameShowroom>();
                                         if (made.Get() != nullptr) made.Get()->OnWillTransitionIn();
                                     }),
                                     std::vector<EventValue>{QuarnUIEventCode::OnWillTransitionIn});
}

}  // namespace pitlune::client
