/*
 * Builds the object tree of a client that runs without a window, then plays a script of taps on
 * it. Build fills the screen manager's tables through RegisterTemplates while the manager is
 * inactive and adds Game last. Each table row carries a "UI/" path, and the same path keys a
 * builder in the engine's resources, so the two are written together. ParseTaps works on text
 * alone; PlayTaps steps the host frame by frame until a control can be reached, touches it and
 * compares ScreenStack before and after. The boot screen's bar and tip read the process-wide state
 * behind GameBoot's static accessors.
 */
#include "boot/HeadlessClientScene.h"

#include "boot/BootScreen.h"
#include "boot/GameBoot.h"
#include "boot/LoadingTips.h"
#include "boot/TapPaths.h"
#include "app/compose/ScreenTemplates.h"
#include "app/game/Game.h"
#include "backend/persistence/GameContent.h"
#include "backend/persistence/QuarnPlayerPrefs.h"
#include "backend/persistence/SaveManager.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/HeadlessHost.h"
#include "engine/Input.h"
#include "engine/Resources.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Slider.h"
#include "ui/core/QuarnAnimatedUI.h"
#include "ui/core/QuarnPopupBase.h"
#include "ui/core/QuarnScreenManager.h"
#include "ui/core/ScreenResourceIndex.h"
#include "ui/widgets/QuarnImage.h"
#include "ui/widgets/QuarnText.h"
#include "ui/widgets/RichTextIcons.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <sstream>

namespace pitlune {

namespace {

// The first-run flow's intro screen, the screens the home screen's buttons lead to and the
// popups the home screen and its chains open are plain templates too, so a headless run shows
// them by name.
constexpr ScreenNames k_screens[] = {ScreenNames::BootScreen,       ScreenNames::SplashScreen,
                                     ScreenNames::HomeScreen,       ScreenNames::SeasonRefreshCompleteScreen,
                                     ScreenNames::LeagueEndedScreen,
                                     ScreenNames::ClubTournamentResultsScreen, ScreenNames::FTUEIntroScreenFacebook,
                                     ScreenNames::GameModeScreen,   ScreenNames::CardsScreen,
                                     ScreenNames::StoreScreen,      ScreenNames::ClubScreen,
                                     ScreenNames::ClubJoinCreateScreen, ScreenNames::ObjectivesScreen,
                                     ScreenNames::RaceWeekendScreen, ScreenNames::WeeklyRacesScreen,
                                     ScreenNames::PitPassMilestoneScreen, ScreenNames::CCStoreHubScreen,
                                     ScreenNames::ClubTournamentLeaderboardScreen};
// A name here does two jobs: RegisterTemplates gives it a table row and a template, and
// ScreenStack asks the manager about it. A popup known only to the ScreenTemplates registry gets
// the first but not the second.
constexpr PopupNames k_popups[] = {PopupNames::YesNoPopup,          PopupNames::LoadingPopup,
                                   PopupNames::TermsAndConditionsPopup, PopupNames::SeasonChangeServerDown,
                                   PopupNames::NewContentPopup,     PopupNames::RaceLockErrorPopup,
                                   PopupNames::SeasonScoreArrivedPopup, PopupNames::SeasonScoreAnnouncementPopup,
                                   PopupNames::NewSpecialOfferPopup, PopupNames::HomeScreenOffersPopup,
                                   PopupNames::SocialLoginPopup,    PopupNames::RateTheGamePopup,
                                   PopupNames::OptInPopup,          PopupNames::W2EBoostPopup,
                                   PopupNames::TradingIntroductionPopup, PopupNames::WeeklyRacesEnrollPopup,
                                   PopupNames::WeeklyRacesRewardPopup, PopupNames::WTEPopup,
                                   PopupNames::CrateDropRatePopup,
                                   PopupNames::ObjectivesToCoinsPopup, PopupNames::PowerUpExpiredPopUp};

// The new object's rectangle is stretched, so nested children follow the size of their parent
// without a layout of their own.
kiln::GameObject& Child(kiln::Engine& engine, const char* name, kiln::GameObject& parent) {
    kiln::GameObject& child = engine.CreateGameObject(name, &parent);
    kiln::EnsureRectTransform(child).Stretch();
    return child;
}

// Returns the component, not its object, so the result can be wired straight into a picker or
// label field.
template <class T>
T& Labelled(kiln::Engine& engine, const char* name, kiln::GameObject& parent) {
    return Child(engine, name, parent).AddComponent<T>();
}

// The boot screen: first-boot and normal looks, the labels, the progress bar and the tip.
void BuildBootScreen(kiln::Engine& engine, kiln::GameObject& canvas) {
    kiln::GameObject& first = Child(engine, "FirstBoot", canvas);
    kiln::GameObject& normal = Child(engine, "NormalBoot", canvas);
    // The background hangs below NormalBoot, while the logo and the texts hang below the canvas
    // and so do not depend on which of the two looks is active.
    auto& background = Labelled<QuarnImage>(engine, "Background", normal);
    auto& logo = Labelled<QuarnImage>(engine, "Logo", canvas);
    auto& id = Labelled<QuarnText>(engine, "QuarnID", canvas);
    auto& version = Labelled<QuarnText>(engine, "Version", canvas);
    auto& tipTitle = Labelled<QuarnText>(engine, "TipTitle", canvas);
    auto& tip = Labelled<QuarnText>(engine, "Tip", canvas);
    kiln::GameObject& barObject = Child(engine, "Progress", canvas);
    auto& slider = barObject.AddComponent<kiln::Slider>();
    barObject.AddComponent<UIBootProgressBar>().m_slider = &slider;

    kiln::GameObject& looks = Child(engine, "Looks", canvas);
    // The object is inactive while the picker is added and wired, so the picker is not enabled
    // before its references and config database are in place.
    looks.SetActive(false);
    auto& picker = looks.AddComponent<UIBootScreenPicker>();
    picker.m_firstBootScreen = &first;
    picker.m_normalBootScreen = &normal;
    picker.m_bootScreenImage = &background;
    picker.m_qzLogoImage = &logo;
    picker.m_quarnID = &id;
    picker.m_appVersion = &version;
    picker.m_loadingTipTitle = &tipTitle;
    picker.m_loadingTip = &tip;
    picker.m_bootScreenConfigDatabase = BootSetup::Get().designers.bootScreenConfigs;
    looks.SetActive(true);

    auto& labels = canvas.AddComponent<UIBootScreenLabels>();
    labels.m_quarnID = &id;
    labels.m_appVersion = &version;
    // Asked through a function rather than stored, because the save may not exist yet when the
    // screen is composed. No save manager or no current save gives an empty string.
    labels.savedPlayerId = [] {
        const Save* save = SaveManager::HasInstance() ? SaveManager::Current() : nullptr;
        return save ? save->m_quarnId : std::string();
    };
    // The id kept in the player preferences does not need a loaded save; without preferences it is
    // empty too.
    labels.lastKnownPlayerId = [] {
        return QuarnPlayerPrefs::Exists() ? QuarnPlayerPrefs::GetString("lastknownQuarnID", "", true) : std::string();
    };
    // The program's own version service wins; the fixed text only fills the label when none is
    // set.
    labels.appVersion = [] {
        const BootServices& services = BootSetup::Get().services;
        return services.appVersion ? services.appVersion() : std::string("12.00");
    };

    kiln::GameObject& cyclerObject = Child(engine, "TipCycler", canvas);
    // Inactive for the same reason as the picker: the cycler's functions and the services behind
    // GameBoot::Tips() must be set before it is enabled and can ask for a tip.
    cyclerObject.SetActive(false);
    auto& cycler = cyclerObject.AddComponent<UILoadingTipCycler>();
    cycler.m_quarnText = &tip;
    GameBoot::Tips().SetServices(GameBoot::GameTipServices());
    cycler.fetchTips = [] { return GameBoot::Tips().GetLoadingTips(); };
    // A draw supplied by the program replaces the random one, which lets a run choose its tips
    // predictably. The distribution includes both ends, hence count - 1: five tips give 0 to 4.
    // The count must be at least 1, since zero would make the range 0 to -1. The generator is
    // seeded once and shared by later calls.
    cycler.randomIndex = [](int32_t count) {
        const auto& draw = BootSetup::Get().services.randomIndex;
        if (draw) return draw(count);
        static std::mt19937 generator{std::random_device{}()};
        return std::uniform_int_distribution<int32_t>(0, count - 1)(generator);
    };
    cyclerObject.SetActive(true);
}

// Adds one table row and one builder for the same path. The popup flag decides which of the two
// enum arguments counts; the other is a placeholder. A builder from the ScreenTemplates registry
// replaces the plain one, and screens pass through Decorated either way, while popups are
// registered as they are.
void RegisterTemplate(kiln::Engine& engine, std::vector<ScreenResource>& table, std::string name, int32_t index,
                      bool popup, ScreenNames screen, PopupNames popupName) {
    const std::string path = "UI/" + name;
    // The boot screen is prewarmed with the front end (the boot waits for its instance).
    const bool prewarm = !popup && screen == ScreenNames::BootScreen;
    table.emplace_back(name, index, path, QuarnScreenManagerScreenUsage::Frontend, prewarm);
    if (!popup) {
        auto own = ScreenTemplates::Screens().find(screen);
        if (own != ScreenTemplates::Screens().end()) {
            engine.GetResources().RegisterTemplate(path, ScreenTemplates::Decorated(screen, own->second));
            return;
        }
    } else if (auto own = ScreenTemplates::Popups().find(popupName); own != ScreenTemplates::Popups().end()) {
        engine.GetResources().RegisterTemplate(path, own->second);
        return;
    }
    // The engine is captured by reference and must outlive the registered builder; the flag and
    // the names are copied because the builder is kept after this call returns.
    kiln::Resources::TemplateBuilder plain = [&engine, popup, screen, popupName](kiln::GameObject& root) {
        kiln::EnsureRectTransform(root).Stretch();
        root.AddComponent<kiln::CanvasGroup>();
        root.AddComponent<kiln::Animator>();
        root.AddComponent<QuarnAnimatedUI>();
        kiln::GameObject& canvas = Child(engine, "Canvas", root);
        canvas.AddComponent<kiln::Canvas>();
        if (popup) {
            auto& base = root.AddComponent<QuarnPopupBase<QuarnPopupData>>();
            // With no animation named, opening and closing do not depend on clips that a plain
            // template lacks.
            base.SetAnimationType(ScreenAnimationNames::None);
            base.SetPopupName(popupName);
        } else {
            auto& base = root.AddComponent<QuarnScreenBase>();
            base.SetAnimationType(ScreenAnimationNames::None);
            base.SetScreenName(screen);
            // The boot screen is the one plain template with content; the others stop at an empty
            // canvas.
            if (screen == ScreenNames::BootScreen) BuildBootScreen(engine, canvas);
        }
    };
    // Only the chosen arm of the conditional is evaluated, so the builder is moved once.
    engine.GetResources().RegisterTemplate(path, popup ? std::move(plain) : ScreenTemplates::Decorated(screen, std::move(plain)));
}

}  // namespace

// The current value is set first because the subscription reports only later changes: a bar
// enabled at 0.4 would otherwise stay at its old position until the next step. The callback holds
// the slider itself, not this component, so the slider has to live until OnDisable drops the
// handle.
void UIBootProgressBar::OnEnable() {
    kiln::Slider* slider = m_slider;
    if (slider != nullptr) slider->SetValue(GameBoot::Progress().Progress());
    m_handle = GameBoot::Progress().OnValueChanged.Subscribe([slider](float value) {
        if (slider != nullptr) slider->SetValue(value);
    });
}

// The copy constructor takes over the template's slider pointer; this swaps it for the copy's own
// slider, which has to happen before OnEnable captures it.
void UIBootProgressBar::RemapReferences(const kiln::ReferenceRemap& remap) { remap(m_slider); }

void UIBootProgressBar::OnDisable() { m_handle.Unsubscribe(); }

// Fixed names go first, then whatever the registry adds. The enum argument that does not apply is
// filled with YesNoPopup or HomeScreen and is not used to pick a template.
void HeadlessClientScene::RegisterTemplates(kiln::Engine& engine, QuarnScreenManager& manager) {
    for (ScreenNames screen : k_screens) {
        RegisterTemplate(engine, manager.m_screens, std::string(UIEnumName(screen)), ScreenResourceIndex::Of(screen),
                         false, screen, PopupNames::YesNoPopup);
    }
    // A program's own screens beyond the plain ones (the club screens) join the table too.
    for (const auto& [screen, builder] : ScreenTemplates::Screens()) {
        // A screen in both lists already got its registry builder in the loop above; without this
        // skip it would have a second row in the manager's table.
        if (std::find(std::begin(k_screens), std::end(k_screens), screen) != std::end(k_screens)) continue;
        RegisterTemplate(engine, manager.m_screens, std::string(UIEnumName(screen)), ScreenResourceIndex::Of(screen), false,
                         screen, PopupNames::YesNoPopup);
    }
    for (PopupNames popup : k_popups) {
        RegisterTemplate(engine, manager.m_popups, std::string(UIEnumName(popup)), ScreenResourceIndex::Of(popup), true,
                         ScreenNames::HomeScreen, popup);
    }
    for (const auto& [popup, builder] : ScreenTemplates::Popups()) {
        if (std::find(std::begin(k_popups), std::end(k_popups), popup) != std::end(k_popups)) continue;
        RegisterTemplate(engine, manager.m_popups, std::string(UIEnumName(popup)), ScreenResourceIndex::Of(popup), true,
                         ScreenNames::HomeScreen, popup);
    }
    // Overlays have no plain fallback: each one comes from the registry, which also says whether
    // it is prewarmed.
    for (const auto& [overlay, own] : ScreenTemplates::Overlays()) {
        const std::string name(UIEnumName(overlay));
        manager.m_overlays.emplace_back(name, ScreenResourceIndex::Of(overlay), "UI/" + name,
                                        QuarnScreenManagerScreenUsage::Frontend, own.prewarm);
        engine.GetResources().RegisterTemplate("UI/" + name, own.builder);
    }
}

Game& HeadlessClientScene::Build(kiln::Engine& engine, const std::function<void(kiln::GameObject& root)>& addBelow) {
    // Every rich-text label of the game draws its inline sprites from the icon set.
    kiln::RichTextSettings::Of(engine).SetDefaultSpriteAsset(MakeRichTextIconAtlas());
    engine.CreateGameObject("EventSystem").AddComponent<kiln::EventSystem>();
    kiln::GameObject& root = engine.CreateGameObject("Game");
    kiln::GameObject& ui = engine.CreateGameObject("QuarnUI", &root);
    kiln::GameObject& managerObject = engine.CreateGameObject("ScreenManager", &ui);
    // The manager stays inactive until its tables are filled, so it does not start up with empty
    // ones.
    managerObject.SetActive(false);
    auto& manager = managerObject.AddComponent<QuarnScreenManager>();
    RegisterTemplates(engine, manager);
    managerObject.SetActive(true);
    engine.CreateGameObject("Content", &root).AddComponent<ContentManager>();
    // The caller's components must be in place before Game is added, because Game looks for them
    // when it wakes. An empty function is allowed and skipped.
    if (addBelow) addBelow(root);
    return root.AddComponent<Game>();
}

namespace {

// Two names give "HomeScreen > LoadingPopup"; an empty list gives an empty string.
std::string Joined(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) text += (text.empty() ? "" : " > ") + name;
    return text;
}

}  // namespace

// The first bad line ends the parse: the result is nullopt, the taps read so far are dropped and
// error is set. A script with no taps is valid and gives an empty list, so callers must test the
// optional and not the size.
std::optional<std::vector<HeadlessTap>> HeadlessClientScene::ParseTaps(const std::string& text, std::string& error) {
    std::vector<HeadlessTap> taps;
    std::istringstream lines(text);
    std::string line;
    for (int32_t number = 1; std::getline(lines, line); ++number) {
        // Without a '#', find returns npos and substr keeps the whole line.
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        HeadlessTap tap;
        std::string extra;
        // Blank and comment-only lines are skipped, but the loop header still counts them, so
        // reported numbers match the script as written.
        if (!(words >> tap.screen)) continue;
        const std::string where = "line " + std::to_string(number) + ": ";
        // Exactly two words are accepted; a missing path and a third word give the same error.
        if (!(words >> tap.path) || (words >> extra)) {
            error = where + "expected SCREEN PATH";
            return std::nullopt;
        }
        if (!UIEnumFromName<ScreenNames>(tap.screen)) {
            error = where + "no such screen: " + tap.screen;
            return std::nullopt;
        }
        // The rfind from position 0 tests for a prefix. The size test refuses a path with nothing
        // after the slash: "HomeScreen/" has 11 characters, the 10 of the screen's name plus one.
        if (tap.path.rfind(tap.screen + "/", 0) != 0 || tap.path.size() == tap.screen.size() + 1) {
            error = where + "the control " + tap.path + " is not on " + tap.screen;
            return std::nullopt;
        }
        tap.line = number;
        taps.push_back(std::move(tap));
    }
    return taps;
}

// Each tap goes through three stages: wait for the control, touch it, then give the stack time to
// change. The first failure ends the script, and the taps after it are not played.
std::string HeadlessClientScene::PlayTaps(kiln::HeadlessHost& host, const std::vector<HeadlessTap>& taps,
                                          double framesPerSecond, double waitSeconds, std::ostream& out) {
    kiln::Engine& engine = host.GetEngine();
    for (const HeadlessTap& tap : taps) {
        const std::string where = "line " + std::to_string(tap.line) + ": ";
        // The deadline is set anew for each tap, so a slow screen does not use up the time of the
        // next one.
        const double until = engine.GetTime().GetRealtimeSinceStartupAsDouble() + waitSeconds;
        QuarnScreenManager* manager = Game::ScreenManager();
        kiln::GameObject* control = nullptr;
        while (true) {
            // The manager is fetched again on each pass because the frames run in between may have
            // created or replaced it.
            manager = Game::ScreenManager();
            const QuarnScreenBase* current = manager != nullptr ? manager->CurrentScreen() : nullptr;
            const bool ready = current != nullptr && UIEnumName(current->ScreenName()) == tap.screen && current->IsOpen() &&
                               !manager->IsAnyPopupOpen();
            // The control is looked up only when the right screen is open with no popup over it.
            // It is touched with no frame run in between, so the pointer is still current.
            if (ready) control = tappaths::ResolveControl(*manager, tap.path);
            if (control != nullptr) break;
            // Tested after the lookup, so even a wait of zero seconds gets one attempt.
            if (engine.GetTime().GetRealtimeSinceStartupAsDouble() >= until) {
                // Separates the reasons for a timeout: ready with no control means a wrong path,
                // the right screen open but not ready means a popup is in the way, and anything
                // else means the screen was not reached.
                const bool covered = current != nullptr && UIEnumName(current->ScreenName()) == tap.screen && current->IsOpen();
                if (ready) return where + "no such control: " + tap.path;
                return where + tap.screen + (covered ? " stayed covered by a popup" : " was not shown") + " for " +
                       std::to_string(std::lround(waitSeconds)) + " s";
            }
            host.RunFrames(1, framesPerSecond);
        }
        const auto stack = [] {
            const QuarnScreenManager* screens = Game::ScreenManager();
            return screens != nullptr ? Joined(ScreenStack(*screens)) : std::string();
        };
        // Taken before the touch, so a change that happens while the touch is being played counts
        // as well.
        const std::string before = stack();
        const std::string error = tappaths::Touch(host, *control, framesPerSecond);
        if (!error.empty()) return where + error;
        // What the tap opens may take the screen manager a few frames (half a second at most).
        for (int frame = 0; frame < static_cast<int>(framesPerSecond / 2.0) && stack() == before; ++frame) {
            host.RunFrames(1, framesPerSecond);
        }
        out << "tap: " << tap.path << " -> " << stack() << "\n";
    }
    return {};
}

// Popups follow the order of k_popups, not the order in which they opened. With no current screen
// the list starts with the first open popup, or is empty.
std::vector<std::string> HeadlessClientScene::ScreenStack(const QuarnScreenManager& manager) {
    std::vector<std::string> stack;
    if (QuarnScreenBase* current = manager.CurrentScreen()) stack.emplace_back(UIEnumName(current->ScreenName()));
    for (PopupNames popup : k_popups) {
        if (manager.IsPopupOpen(popup)) stack.emplace_back(UIEnumName(popup));
    }
    return stack;
}

}  // namespace pitlune
