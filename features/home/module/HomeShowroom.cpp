#include "features/home/module/HomeShowroom.h"

#include "app/game/Game.h"
#include "app/game/GameCameras.h"
#include "backend/sync/SessionState.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RenderTexture.h"
#include "features/ftue/IFtueServices.h"
#include "features/home/showroom/ShowroomScene.h"
#include "foundation/EventRouter.h"
#include "foundation/RouterSubscription.h"
#include "foundation/logging/QZLogUtil.h"
#include "media/rendering/ReflectionDraw.h"
#include "race/live/ClientRace.h"
#include "ui/core/UIEnums.h"
#include "ui/widgets/QuarnTextPro.h"
#include "ui/widgets/TemplateCountdown.h"

#include <optional>
#include <string>
#include <vector>

namespace pitlune::client {

namespace {

constexpr const char* kShowroomLogSection = "Showroom";

// Creation and lookup both go through this name. If they differed, GameShowroomOfGame would miss
// the existing object and the next entrance would make a second showroom.
std::string ShowroomObjectName() {
    const std::string& named = Game::Setup().designers.showroomName;
    return named.empty() ? std::string("Showroom") : named;
}

// The game cameras, kept through restarts: the first showroom makes them with the three UI
// cameras (the front-end canvases draw without them in this build, so they stay off); each
// showroom after hands over its own camera.
GameCameras& ShowroomGameCameras(kiln::Engine& engine) {
    if (GameCameras* live = GameCameras::Instance()) return *live;
    kiln::GameObject& object = engine.CreateGameObject("GameCameras");
    // The object stays inactive while its cameras are being assigned. Awake activates it once the
    // showroom camera is set too.
    object.SetActive(false);
    GameCameras& cameras = object.AddComponent<GameCameras>();
    const auto uiCamera = [&](const char* name) {
        kiln::Camera& camera = engine.CreateGameObject(name, &object).AddComponent<kiln::Camera>();
        camera.SetEnabled(false);
        return &camera;
    };
    cameras.SetMainUICamera(uiCamera("MainUICamera"));
    cameras.SetUIPopupCamera(uiCamera("UIPopupCamera"));
    cameras.SetUIFtueCamera(uiCamera("UIFtueCamera"));
    return cameras;
}

// A stage's stand-in: a flat panel of the stage's colour on a world-space canvas seen by the
// showroom camera, one cell of a five-by-five grid 40 m ahead of it.
void AddShowroomStandIn(kiln::GameObject& stage, std::size_t index, kiln::Camera& camera) {
    kiln::GameObject& board = stage.GetEngine().CreateGameObject("StandIn", &stage);
    auto& canvas = board.AddComponent<kiln::Canvas>();
    canvas.SetRenderMode(kiln::RenderMode::WorldSpace);
    canvas.SetWorldCamera(&camera);
    // The board is 120 by 120 units and the scale below is 0.01, so a panel measures 1.2 m a side.
    // With cells 1.5 m apart, that leaves a 0.3 m gap between neighbours.
    kiln::EnsureRectTransform(board).SetLayout({0, 0}, {0, 0}, {0, 0}, {120, 120}, {0.5f, 0.5f});
    board.GetTransform().SetLocalScale({0.01f, 0.01f, 0.01f});
    board.GetTransform().SetPosition(ShowroomStandInPosition(static_cast<ShowroomObject>(index)));
    kiln::GameObject& panel = stage.GetEngine().CreateGameObject("Panel", &board);
    auto& image = panel.AddComponent<kiln::Image>();
    image.SetColor(ShowroomStandInColour(static_cast<ShowroomObject>(index)));
    image.GetRectTransform().Stretch();
}

}  // namespace

// Only green varies, by 9 steps of 255 per stage: index 0 gives 20/255 and index 24 gives 236/255.
// The value stays within 1.0 up to index 26 (254/255).
kiln::Color ShowroomStandInColour(ShowroomObject object) {
    return {0.9f, static_cast<float>(20 + 9 * static_cast<int32_t>(object)) / 255.0f, 0.25f, 1.0f};
}

// Cells fill left to right, then top to bottom, centred on the camera's axis. Index 0 lies at (-3,
// 3, 40), index 7 (column 2, row 1) at (0, 1.5, 40) and index 24 at (3, -3, 40). An index from 25
// on would start a row below the grid, at y = -4.5.
kiln::Vector3 ShowroomStandInPosition(ShowroomObject object) {
    const auto index = static_cast<std::size_t>(object);
    const float column = static_cast<float>(index % 5), row = static_cast<float>(index / 5);
    return {(column - 2.0f) * 1.5f, (2.0f - row) * 1.5f, 40.0f};
}

GameShowroom::~GameShowroom() = default;

void GameShowroom::Awake() {
    kiln::GameObject& root = GetGameObject();
    kiln::Engine& engine = root.GetEngine();
    ShowroomScene& scene = root.AddComponent<ShowroomScene>();
    m_scene = &scene;
    for (std::size_t i = 0; i < scene.m_objects.size(); ++i) {
        scene.m_objects[i] = &engine.CreateGameObject("Stage" + std::to_string(i), &root);
    }
    scene.m_showroomCamera = &engine.CreateGameObject("ShowroomCamera", &root).AddComponent<kiln::Camera>();
    scene.m_crateOpenPopupCamera =
        &scene.m_objects[static_cast<std::size_t>(ShowroomObject::CrateOpenCameras)]->AddComponent<kiln::Camera>();
    scene.m_maxAssetTradePopupCamera =
        &scene.m_objects[static_cast<std::size_t>(ShowroomObject::TradeCameras)]->AddComponent<kiln::Camera>();
    scene.m_homeScreenCamerasDirector = std::make_shared<kiln::TimelinePlayer>("HomeCameras");
    kiln::Camera& camera = *scene.m_showroomCamera.Get();
    camera.SetClearFlags(kiln::CameraClearFlags::SolidColor);
    camera.SetBackgroundColor(k_showroomClearColour);
    for (std::size_t i = 0; i < scene.m_objects.size(); ++i) AddShowroomStandIn(*scene.m_objects[i].Get(), i, camera);
    // The race weekend results' standing ("<b>{position}/</b>{players}") on the results' world-space
    // board: rich-text labels.
    if (kiln::GameObject* board = scene.m_objects[static_cast<std::size_t>(ShowroomObject::ResultsWorldSpaceText)].Get()->FindChild("StandIn")) {
        scene.m_resultsPositionText = &template_boxes::RichWhiteLabel(*board, "PositionText", {0.05f, 0.55f, 0.9f, 0.4f});
        scene.m_resultsPositionTextMid = &template_boxes::RichWhiteLabel(*board, "PositionTextMid", {0.05f, 0.05f, 0.9f, 0.4f});
    }

    // The showroom camera draws into the game cameras' showroom texture; the car picture is that
    // camera's view drawn at once.
    GameCameras& cameras = ShowroomGameCameras(engine);
    cameras.SetShowroomCamera(&camera);
    // After a restart the kept object is already active, so activating it again would change
    // nothing. Switching the component off and on takes it through being enabled again, now with
    // the new showroom camera.
    if (cameras.GetGameObject().IsActiveSelf()) {
        cameras.SetEnabled(false);
        cameras.SetEnabled(true);
    } else {
        cameras.GetGameObject().SetActive(true);
    }
    scene.hooks.renderCar = [this] { DrawShowroom(); };

    Showroom::Services services;
    services.currentScreen = InstalledCurrentScreen;
    // Both an empty ftue hook and a null manager count as no first run in progress.
    services.firstRunInProgress = [] {
        const IFTUEManager* ftue = Game::Setup().ftue ? Game::Setup().ftue() : nullptr;
        return ftue != nullptr && ftue->IsFTUEInProgress();
    };
    // The race's own result while it runs, else the session's last (the race goes once its
    // results are captured, before the winnings' showroom stage).
    services.playerWonRace = []() -> std::optional<bool> {
        // While a ClientRace exists its answer is final: any result other than PlayerWon gives
        // false, not an empty value. The session is asked only when there is no such race.
        if (const auto* race = dynamic_cast<const QZSimulation::ClientRace*>(Game::Race()))
            return race->LocalRaceResult == RaceResult::PlayerWon;
        const SessionState* session = Game::BackendSessionState();
        // An empty value means that no result is known, which differs from false, a race that was
        // not won.
        if (session == nullptr || session->LastRaceResult == LastRaceResult::NotRaced) return std::nullopt;
        return session->LastRaceResult == LastRaceResult::PlayerWon;
    };
    services.qualityLevel = [] { return Game::QualityLevel(); };
    services.log = [](std::string_view line) { QZLogUtil::Log(kShowroomLogSection, std::string(line)); };
    services.logError = [](std::string_view line) { QZLogUtil::LogError(kShowroomLogSection, std::string(line)); };
    // The follower is built on the Showroom, and the Showroom on the scene, so they are made in
    // this order and released in the reverse one.
    m_showroom = std::make_unique<Showroom>(scene, std::move(services), true);
    m_follower = std::make_unique<ShowroomScreenFollower>(*m_showroom);
}

// It serves as the scene's renderCar hook as well as a direct call. Nothing is drawn unless the
// game cameras, the showroom camera and the texture are all there.
bool GameShowroom::DrawShowroom() {
    const GameCameras* cameras = GameCameras::Instance();
    kiln::Camera* camera = m_scene != nullptr ? m_scene->m_showroomCamera.Get() : nullptr;
    if (cameras == nullptr || camera == nullptr || !cameras->ShowroomRenderTexture()) return false;
    DrawWorldCanvases(GetEngine(), *camera, *cameras->ShowroomRenderTexture(), k_showroomClearColour);
    return true;
}

const std::shared_ptr<kiln::RenderTexture>& GameShowroom::Picture() const {
    // The function returns a reference, so the empty case needs an object that outlives the call.
    static const std::shared_ptr<kiln::RenderTexture> kNone;
    const GameCameras* cameras = GameCameras::Instance();
    return cameras != nullptr ? cameras->ShowroomRenderTexture() : kNone;
}

void GameShowroom::OnDestroy() {
    // The follower goes first because it was built on the Showroom released after it.
    m_follower.reset();
    m_showroom.reset();
}

// The showroom is looked up afresh on each call instead of being cached, so a restart leaves no
// old pointer here. The result is also null when a child has the name but carries no GameShowroom.
GameShowroom* GameShowroomOfGame() {
    Game* game = Game::Instance();
    if (game == nullptr) return nullptr;
    kiln::GameObject* object = game->GetGameObject().FindChild(ShowroomObjectName());
    return object != nullptr ? object->GetComponent<GameShowroom>() : nullptr;
}

void UseGameShowroom() {
    // A screen's entrance of a game without a showroom makes one, which then follows that
    // entrance itself.
    static RouterSubscription s_make(EventRouter::Global(), EventRouter::Handler0([] {
                                         Game* game = Game::Instance();
                                         // Later entrances stop here, since the game already has
                                         // its showroom. After a restart the lookup finds none,
                                         // and the same subscription makes the next one.
                                         if (game == nullptr || GameShowroomOfGame() != nullptr) return;
                                         kiln::GameObject& object =
                                             game->GetGameObject().GetEngine().CreateGameObject(ShowroomObjectName(), &game->GetGameObject());
                                         GameShowroom& made = object.AddComponent<GameShowroom>();
                                         // The showroom came into being while this event was being
                                         // handled, so the entrance is passed on by hand. Get() is
                                         // null if Awake has not built the Showroom, and then
                                         // there is nothing to tell.
                                         if (made.Get() != nullptr) made.Get()->OnWillTransitionIn();
                                     }),
                                     std::vector<EventValue>{QuarnUIEventCode::OnWillTransitionIn});
}

}  // namespace pitlune::client
