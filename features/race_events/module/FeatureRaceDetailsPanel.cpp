// The feature race details panel, its race challenge list and its template.

#include "features/race_events/module/FeatureRaceDetailsPanel.h"
#include "base/AsciiCase.h"

#include "app/game/Game.h"
#include "base/Format.h"
#include "app/game/GameNoticePopups.h"
#include "backend/persistence/Save.h"
#include "backend/persistence/SaveManager.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "features/collection/cards/CardManager.h"
#include "features/collection/module/RewardInfoPopupsWiring.h"
#include "features/crates/ui/RewardDisplay.h"
#include "features/race_events/module/FeatureRaceCardScreen.h"
#include "features/season/module/SeriesSelectScreen.h"
#include "features/race/module/TrackLoaderRow.h"
#include "features/race_events/feature_races/FeatureRace.h"
#include "features/race_events/feature_races/FeatureRacePalette.h"
#include "features/race_events/feature_races/FeatureRaceSetups.h"
#include "features/race_events/feature_races/FeatureRacesDataManager.h"
#include "features/race_events/ui/FeatureRaceScreens.h"
#include "features/season/SeriesList.h"
#include "foundation/logging/QZLogUtil.h"
#include "race/live/ClientRace.h"
#include "race/live/SimDataManager.h"
#include "race/live/matchmaking/MatchMakingManager.h"
#include "race/live/scene/ClientTrack.h"
#include "sim/race/JsonDataProvider.h"
#include "ui/core/QuarnAnimatedUI.h"
#include "ui/core/QuarnScreenManager.h"
#include "ui/core/UIEnums.h"
#include "ui/widgets/CountdownTimer.h"
#include "ui/widgets/Palette.h"
#include "ui/widgets/QuarnGradient.h"
#include "ui/widgets/QuarnImage.h"
#include "ui/widgets/QuarnText.h"
#include "ui/widgets/QuarnTextPro.h"
#include "ui/widgets/TemplateBoxes.h"
#include "ui/widgets/WidgetServices.h"
#include "ui/widgets/TemplateCountdown.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace pitlune {

namespace {

// The template registers animator parameters under these names and the panel sets them by the same
// constants, so both sides must keep using the constants rather than literals.
constexpr const char* kFeatureRaceDetailsTabOn = "On";
constexpr const char* kFeatureRaceDetailsIsVisible = "IsVisible";
constexpr const char* kFeatureRaceDetailsIsCompleted = "IsCompleted";
constexpr const char* kFeatureRaceDetailsEndsIn = "CLUB_EXHIBITION_ENDS_IN";
constexpr const char* kFeatureRaceDetailsLockedKey = "QZ_MOMENTS_TIER_LOCKED";
// The template makes this many tabs. SetupDifficultyTabs shows one per tier of the race and hides
// the rest, so a tier at position five or later would have no tab, and SelectTab would refuse its
// index.
constexpr int kFeatureRaceDetailsTabCount = 5;

// A function-local static, constructed at its first use, so it does not depend on the
// initialisation order of other globals. The reference lets SetFeatureRaceTrackLayouts write it;
// an empty folder means tracks are made without a layout.
std::string& FeatureRaceDetailsDesignFolder() {
    static std::string folder;
    return folder;
}

// A track that comes back has a palette, so callers may read Palette without a check.
// ServerTrackData is not covered by that promise and has to be tested separately, as SetRace does.
// A missing sim data manager, an unknown track id and a track without a palette all come back as
// null.
std::shared_ptr<QZSimulation::ClientTrackData> FeatureRaceDetailsTrack(const FeatureRace& race) {
    auto* simData = dynamic_cast<QZSimulation::SimDataManager*>(Game::SimDataManager());
    std::shared_ptr<QZSimulation::ClientTrackData> track;
    if (simData == nullptr || !simData->TryGetTrackData(race.TrackId, track) || track == nullptr || track->Palette == nullptr) return nullptr;
    return track;
}

// Null when the game has no such manager or holds one of another type; the caller then skips its
// step.
FeatureRacesDataManager* FeatureRaceDetailsRaces() {
    return dynamic_cast<FeatureRacesDataManager*>(Game::FeatureRacesDataManager());
}

// The race as matchmaking asks for it: its tiers in display order (a tier's position there is
// the difficulty index the server reads) with each tier's second driver.
QZSimulation::FeatureRaceSelection FeatureRaceDetailsSelection(const FeatureRace& race) {
    // The tier types and second driver ids are parallel lists: entry i of both belongs to the tier
    // at display position i.
    QZSimulation::FeatureRaceSelection selection;
    selection.id = race.Id;
    selection.internalName = race.InternalName;
    selection.IsOneDriverRace = race.IsSingleDriverRace;
    selection.HasRival = race.HasRival();
    for (FeatureRaceDifficultyType type : race.DifficultyTiers()) {
        // The race's and the feature races' difficulty enumerations hold the same numbers.
        selection.difficultyTierTypes.push_back(static_cast<QZSimulation::FeatureRaceDifficultyType>(type));
        const std::shared_ptr<FeatureRaceDifficulty> tier = race.TryGetDifficulty(type);
        // A tier without a second driver still adds an entry, an empty string, to keep the lists
        // aligned. With two tiers of which only the second has driver "d7", the ids are "" and
        // "d7", so position 1 still means the second tier.
        selection.secondDriverIds.push_back(tier != nullptr && tier->SecondDriverId ? *tier->SecondDriverId : std::string());
    }
    return selection;
}

// Builds a controller with one Bool parameter and a single state. No transition is added, so the
// parameter carries its value without moving the controller to another state.
std::shared_ptr<kiln::AnimatorController> FeatureRaceDetailsController(const char* name, const char* parameter) {
    auto controller = std::make_shared<kiln::AnimatorController>(name);
    controller->AddParameter(parameter, kiln::AnimatorControllerParameterType::Bool);
    controller->AddState(controller->AddLayer("Base Layer"), "Idle", 1.0f, true);
    return controller;
}

QuarnAnimatedUI& FeatureRaceDetailsAnimator(kiln::GameObject& object, const char* name, const char* parameter,
                                            const std::vector<const char*>& triggers = {}) {
    std::shared_ptr<kiln::AnimatorController> controller = FeatureRaceDetailsController(name, parameter);
    // The triggers join the controller before the animator receives it, so it is complete when it
    // is assigned.
    for (const char* trigger : triggers) controller->AddParameter(trigger, kiln::AnimatorControllerParameterType::Trigger);
    object.AddComponent<kiln::Animator>().SetRuntimeAnimatorController(controller);
    return object.AddComponent<QuarnAnimatedUI>();
}

}  // namespace

namespace {

constexpr const char* kFeatureRaceChallengeTextSection = "Feature Races Race Challenge UI Text";

CardManager* FeatureRaceChallengeTextCards() { return dynamic_cast<CardManager*>(Game::CardManager()); }

// The tag of the driver a FinishAheadOfDriverX challenge names: among the AI team loadouts of the
// current series, loadout TargetTeam - 2, its first driver for TargetDriverIndex 0 and its second
// otherwise. Empty, with the error logged, when the team is not one of those loadouts.
std::string FeatureRaceChallengeTargetTag(const ClientRaceChallenge& challenge) {
    const auto team = static_cast<int32_t>(challenge.TargetTeam);
    const auto* series = dynamic_cast<SeriesList*>(Game::SeriesList());
    const Series* current = series != nullptr ? series->CurrentSeries(false) : nullptr;
    const int32_t loadout = team - 2;
    // Team 2 gives loadout 0 and team 3 gives loadout 1, while team 1 gives -1 and is refused. A
    // missing current series takes the same branch and logs the same message. The null test comes
    // first because the last one reads through the pointer.
    if (current == nullptr || loadout < 0 || static_cast<size_t>(loadout) >= current->AiTeamLoadouts.size()) {
        QZLogUtil::LogError(kFeatureRaceChallengeTextSection,
                            base::Format("Feature Races Race Challenge UI Text: Feature Race Setup has invalid team target: {0}", team));
        return {};
    }
    const TeamLoadoutData& ai = current->AiTeamLoadouts[static_cast<size_t>(loadout)];
    const CardIdentifier& driver = challenge.TargetDriverIndex == 0 ? ai.m_driver1Component : ai.m_driver2Component;
    CardManager* cards = FeatureRaceChallengeTextCards();
    // An empty driver GUID, a missing card manager and an unknown card all end as an empty tag
    // without a log entry, unlike the invalid team above.
    const std::shared_ptr<DriverCard> card = cards != nullptr && !driver.Guid.empty() ? cards->GetDriverCard(driver.Guid, driver.Level) : nullptr;
    return card != nullptr ? card->TagName : std::string();
}

std::string FeatureRaceChallengeUpper(std::string text) {
    return base::AsciiUppered(text);
}

// The sentence for the challenge's type before any required driver is added. Types without a case
// give an empty string, whereas None gives the literal word "None".
std::string FeatureRaceChallengeBaseText(const ClientRaceChallenge& challenge, int32_t progress) {
    using Type = decltype(challenge.Type);
    const std::string target = std::to_string(challenge.Target);
    const std::string amount = std::to_string(challenge.Amount);
    switch (challenge.Type) {
        case Type::None: return "None";
        case Type::FinishInTopXPlace: return Game::Localise("CHALLENGE_DESC_1", {target});
        case Type::FinishOnThePodium: return Game::Localise("CHALLENGE_DESC_2");
        case Type::WinRace: return Game::Localise("CHALLENGE_DESC_3");
        case Type::AchieveFastestLap: return Game::Localise("CHALLENGE_DESC_4");
        // The progress shown is the argument, not the challenge's own Progress, so the caller
        // decides which count appears. With progress 2 and amount 5 the parameters are "2" and
        // "5", in that order.
        case Type::PerformXOvertakes: return Game::Localise("CHALLENGE_DESC_5", {std::to_string(progress), amount});
        case Type::DontLosePositions: return Game::Localise("CHALLENGE_DESC_6", {amount});
        case Type::PerformXDefenses: return Game::Localise("CHALLENGE_DESC_7", {std::to_string(progress), amount});
        case Type::AchieveLapTime: return Game::Localise("CHALLENGE_DESC_8", {target});
        case Type::FinishAheadOfDriverX: {
            const std::string tag = FeatureRaceChallengeTargetTag(challenge);
            // Without a tag the whole line is left empty instead of showing a sentence with a gap
            // where the driver's name belongs.
            return tag.empty() ? std::string() : Game::Localise("CHALLENGE_DESC_9", {FeatureRaceChallengeUpper(tag)});
        }
        default: return {};
    }
}

}  // namespace

// Takes the type's sentence and, where a required driver is found, passes it as the first
// parameter of a second sentence that also holds the driver's tag. So CHALLENGE_DESC_10 wraps the
// text instead of replacing it.
std::string FeatureRaceChallengeText(const ClientRaceChallenge& challenge, int32_t progress) {
    std::string text = FeatureRaceChallengeBaseText(challenge, progress);
    // The first required driver that is a known driver card names the driver the challenge asks for.
    CardManager* cards = FeatureRaceChallengeTextCards();
    for (const std::string& guid : challenge.RequiredDrivers) {
        // Level 1 will do for the lookup because nothing but the card's tag is read from it. Empty
        // GUIDs are not looked up and count as unknown.
        const std::shared_ptr<DriverCard> card = cards != nullptr && !guid.empty() ? cards->GetDriverCard(guid, 1) : nullptr;
        // Unknown drivers are passed over. For the list "", an unknown id and then a known driver
        // tagged "ABC", the first two are skipped and "ABC" is used.
        if (card == nullptr) continue;
        if (!card->TagName.empty()) return Game::Localise("CHALLENGE_DESC_10", {text, card->TagName});
        // The first known card ends the search even if it has no tag; later drivers are not tried
        // and the plain sentence is returned.
        break;
    }
    return text;
}

std::string FeatureRaceTierNameKey(FeatureRaceDifficultyType type) {
    // There is no default case, so a value outside the listed tiers falls past the switch to the
    // error below and gives an empty key.
    switch (type) {
        case FeatureRaceDifficultyType::Junior: return "RACE_WEEKEND_DIFFICULTY_1";
        case FeatureRaceDifficultyType::Challenger: return "RACE_WEEKEND_DIFFICULTY_2";
        case FeatureRaceDifficultyType::Contender: return "RACE_WEEKEND_DIFFICULTY_3";
        case FeatureRaceDifficultyType::Champion: return "RACE_WEEKEND_DIFFICULTY_4";
        case FeatureRaceDifficultyType::Open: return "QZ_MOMENTS_DIFFICULTY_OPEN";
    }
    QZLogUtil::LogError(UIFeatureRaceDetailsPanel::k_logSectionName,
                        "(Could not localise difficultyType for value " + std::to_string(static_cast<int32_t>(type)));
    return {};
}

// Borrows the division icons for the tiers: each tier is mapped to one division and the palette
// supplies that division's group icon. An unknown tier is logged and gives null; a missing palette
// gives null without a log entry.
std::shared_ptr<kiln::Sprite> FeatureRaceTierSprite(FeatureRaceDifficultyType type) {
    Division division = Division::Beginner;
    switch (type) {
        case FeatureRaceDifficultyType::Junior: division = Division::ProspectI; break;
        case FeatureRaceDifficultyType::Challenger: division = Division::ChallengerI; break;
        case FeatureRaceDifficultyType::Contender: division = Division::ExpertI; break;
        case FeatureRaceDifficultyType::Champion: division = Division::Champion; break;
        case FeatureRaceDifficultyType::Open: division = Division::Beginner; break;
        default:
            QZLogUtil::LogError(UIFeatureRaceDetailsPanel::k_logSectionName,
                                "(Could not get icon FeatureRaceDifficultyType for value " + std::to_string(static_cast<int32_t>(type)));
            return nullptr;
    }
    const Palette* palette = WidgetServices::GamePalette();
    return palette != nullptr ? palette->GetDivisionGroupIcon(division) : nullptr;
}

// The player's series, which decides the tiers that are open. Without a save it is 0, so a tier
// whose minimum series is 1 or more then counts as locked.
int32_t FeatureRacePlayerSeries() {
    const Save* save = SaveManager::HasInstance() ? SaveManager::Current() : nullptr;
    return save != nullptr ? save->GetCurrentSeries() : 0;
}

// The folder is read anew at each track load, so a change applies from the next race started and
// leaves a loaded track alone.
void SetFeatureRaceTrackLayouts(std::string designFolder) { FeatureRaceDetailsDesignFolder() = std::move(designFolder); }

// Type 2, the team principal, is also the value for which UIFeatureRaceCharacterImage switches to
// the sponsor picture, so the two must agree. An unknown type is logged and gives an empty key,
// which SelectTab shows as an empty title.
std::string FeatureRaceCharacterJobTitleKey(int32_t characterType) {
    switch (characterType) {
        case 0: return "DRIVER_JOB_TITLE";
        case 1: return "NADIRA_JOB_TITLE";
        case 2: return "TEAM_PRINCIPAL_JOB_TITLE";
        default: break;
    }
    QZLogUtil::LogError(UIFeatureRaceDetailsPanel::k_logSectionName,
                        base::Format("No job title loc key found for characterType [{0}]", characterType));
    return {};
}

// --- the speaker's picture ----------------------------------------------------------------------

UIFeatureRaceCharacterImage::UIFeatureRaceCharacterImage(const UIFeatureRaceCharacterImage& other)
    : kiln::Component(other), m_defaultCharacterImage(other.m_defaultCharacterImage), m_sponsorImage(other.m_sponsorImage) {}

// Passes on the same pointers the copy constructor carries over. A reference field added to this
// class belongs in both places, or a copy would go on pointing at an object of the component it
// was copied from.
void UIFeatureRaceCharacterImage::RemapReferences(const kiln::ReferenceRemap& remap) {
    remap(m_defaultCharacterImage);
    remap(m_sponsorImage);
}

void UIFeatureRaceCharacterImage::Setup(int32_t characterType) {
    // The choice is stored even when neither picture is set, because the other Setup overload and
    // the panel read it afterwards.
    m_showsSponsor = characterType == 2;  // a team principal
    if (m_sponsorImage != nullptr) m_sponsorImage->SetActive(m_showsSponsor);
    // The two pictures are always switched as opposites, so they are not shown on top of each
    // other.
    if (m_defaultCharacterImage != nullptr) m_defaultCharacterImage->SetActive(!m_showsSponsor);
}

void UIFeatureRaceCharacterImage::Setup(const FeatureRaceDifficulty& tier) {
    // This has to run first: it sets m_showsSponsor, by which the next line picks the picture that
    // gets the icon.
    Setup(tier.CharacterType);
    kiln::GameObject* shown = m_showsSponsor ? m_sponsorImage : m_defaultCharacterImage;
    // The image is looked for on the picture's own object. Without one there, the choice between
    // the two pictures stands and no icon is set.
    QuarnImage* image = shown != nullptr ? shown->GetComponent<QuarnImage>() : nullptr;
    if (image == nullptr) return;
    // No icon found leaves the template's own picture.
    if (std::shared_ptr<kiln::Sprite> icon = tier.GetCharacterIcon()) image->SetSprite(std::move(icon));
}

// --- a country's progress tile ------------------------------------------------------------------

UIFeatureRaceCountryProgressItem::UIFeatureRaceCountryProgressItem(const UIFeatureRaceCountryProgressItem& other)
    : kiln::Component(other), m_background(other.m_background), m_flag(other.m_flag), m_progressLabel(other.m_progressLabel) {}

void UIFeatureRaceCountryProgressItem::RemapReferences(const kiln::ReferenceRemap& remap) {
    remap(m_background);
    remap(m_flag);
    remap(m_progressLabel);
}

// The total comes before the completed count in the parameters but after it in the text: totals of
// 5 with 2 completed are shown as "2/5".
void UIFeatureRaceCountryProgressItem::Setup(std::shared_ptr<kiln::Sprite> flagSprite, int32_t totalObjectives,
                                             int32_t numCompletedObjectives) {
    if (m_flag != nullptr) m_flag->SetSprite(std::move(flagSprite));
    if (m_progressLabel != nullptr)
        m_progressLabel->SetText(std::to_string(numCompletedObjectives) + "/" + std::to_string(totalObjectives));
    // Setting up a tile always deselects it, so a caller that wants it selected must call
    // SetSelected afterwards.
    SetSelected(false);
}

// The background and the text swap black and white together, which keeps the count readable in
// both states.
void UIFeatureRaceCountryProgressItem::SetSelected(bool selected) {
    m_selected = selected;
    if (m_background != nullptr) m_background->SetColor(selected ? kiln::Color::White() : kiln::Color::Black());
    if (m_progressLabel != nullptr) m_progressLabel->SetColor(selected ? kiln::Color::Black() : kiln::Color::White());
}

UIFeatureRaceCountryProgressItem& BuildFeatureRaceCountryProgressItem(kiln::GameObject& parent, kiln::Rect anchors) {
    kiln::GameObject& root = template_boxes::Box(parent, "CountryProgressItem", anchors);
    auto& item = root.AddComponent<UIFeatureRaceCountryProgressItem>();
    item.m_background = root.GetComponent<QuarnImage>();
    // Box may or may not have put an image on the object, so one is added just when none is there.
    if (item.m_background == nullptr) item.m_background = &root.AddComponent<QuarnImage>();
    item.m_flag = template_boxes::Panel(root, "Flag", {0.05f, 0.1f, 0.4f, 0.8f}, kiln::Color::White()).GetComponent<QuarnImage>();
    item.m_progressLabel = &template_boxes::Label(root, "Progress", {0.5f, 0.1f, 0.45f, 0.8f});
    item.SetSelected(false);
    return item;
}

// --- the reward widget --------------------------------------------------------------------------

namespace {

// One opener serves all reward items. It is looked up at the moment of the tap, so setting it also
// affects items that were made earlier.
std::function<void(const RewardData&)>& FeatureRaceRewardInfoOpener() {
    static std::function<void(const RewardData&)> opener;
    return opener;
}

}  // namespace

UIFeatureRaceRewardItem::UIFeatureRaceRewardItem(const UIFeatureRaceRewardItem& other)
    : kiln::Component(other), m_miniRewardItem(other.m_miniRewardItem), m_rewardInfoButton(other.m_rewardInfoButton) {}

void UIFeatureRaceRewardItem::RemapReferences(const kiln::ReferenceRemap& remap) {
    remap(m_miniRewardItem);
    remap(m_rewardInfoButton);
}

void UIFeatureRaceRewardItem::Awake() {
    // The button's tap is connected once here, while SetRewardItem merely shows or hides the
    // button. The popup therefore opens for the reward held at the time of the tap.
    if (m_rewardInfoButton != nullptr) m_rewardInfoButton->onClick.AddListener([this] { ShowInfoPopup(); });
}

bool UIFeatureRaceRewardItem::HasInfoView(RewardData::Type type) {
    // The item offers its info button for exactly the rewards whose info popup the collection opens.
    return client::RewardHasInfo(type);
}

void UIFeatureRaceRewardItem::SetInfoOpener(std::function<void(const RewardData& reward)> opener) {
    FeatureRaceRewardInfoOpener() = std::move(opener);
}

void UIFeatureRaceRewardItem::SetRewardItem(const std::shared_ptr<const RewardData>& reward, bool showInfoButton) {
    // A null reward changes nothing: the tile, the button and the stored reward all stay as they
    // were before the call.
    if (!reward) {
        QZLogUtil::LogError(k_logSectionName, "Can't set reward item, rewardData is null");
        return;
    }
    // One line, the quantity on its own label; no pit pass, milestone or event theme.
    if (m_miniRewardItem != nullptr) m_miniRewardItem->SetRewardItem(*reward, false, true);
    // Both conditions must hold: the caller wants the button and the reward's kind has an info
    // popup. Otherwise a tap on the button would open nothing.
    m_showsInfoButton = showInfoButton && HasInfoView(reward->RewardType);
    // The tile's own info part shows for most kinds; this widget's button decides.
    if (m_miniRewardItem != nullptr && m_miniRewardItem->InfoButton() != nullptr) m_miniRewardItem->InfoButton()->SetActive(false);
    if (m_rewardInfoButton != nullptr) m_rewardInfoButton->GetGameObject().SetActive(m_showsInfoButton);
    // The shared pointer keeps the reward alive for ShowInfoPopup, which may run long after the
    // caller has let go of it.
    _rewardData = reward;
}

void UIFeatureRaceRewardItem::ShowInfoPopup() {
    // Checks the kind again rather than the button's state, so a direct call works even when the
    // caller asked for no button. Before the first reward is set it does nothing.
    if (!_rewardData || !HasInfoView(_rewardData->RewardType)) return;
    // An empty std::function tests false, so without an opener the tap has no effect.
    if (const auto& opener = FeatureRaceRewardInfoOpener()) opener(*_rewardData);
}

// --- the challenge rows -------------------------------------------------------------------------

UIRaceChallengePanelv2Item::UIRaceChallengePanelv2Item(const UIRaceChallengePanelv2Item& other)
    : kiln::Component(other),
      m_animator(other.m_animator),
      m_canvasGroup(other.m_canvasGroup),
      m_descriptionLabel(other.m_descriptionLabel),
      m_currentProgressLabel(other.m_currentProgressLabel),
      m_goalProgressLabel(other.m_goalProgressLabel),
      m_progressFill(other.m_progressFill),
      m_rewardUI(other.m_rewardUI) {}

void UIRaceChallengePanelv2Item::RemapReferences(const kiln::ReferenceRemap& remap) {
    remap(m_animator);
    remap(m_canvasGroup);
    remap(m_descriptionLabel);
    remap(m_currentProgressLabel);
    remap(m_goalProgressLabel);
    remap(m_progressFill);
    remap(m_rewardUI);
}

// Pulls the challenge at the index through the getter given to Init, so Init must come first.
// Without a getter it returns false and leaves the row unchanged and unlogged; with a failed
// lookup it also hides the row.
bool UIRaceChallengePanelv2Item::SetIndex(int32_t index) {
    if (!m_getter) return false;
    const ClientRaceChallenge* challenge = m_getter(index);
    if (challenge == nullptr) {
        QZLogUtil::LogError(k_logSectionName, base::Format("Challenge at {0} not found! Ignoring refresh and hiding UI.", index));
        // Hides by way of the canvas group, so the row's object stays active and ActiveRows still
        // lists it.
        ToggleVisible(false);
        return false;
    }
    Setup(*challenge);
    return true;
}

void UIRaceChallengePanelv2Item::Setup(const ClientRaceChallenge& challenge) {
    m_completed = challenge.IsCompleted();
    m_description = FeatureRaceChallengeText(challenge, challenge.Progress);
    // Progress 3 of 4 gives 0.75, and 5 of 4 is clamped to 1. An amount of zero or less would make
    // the division meaningless, so the bar is then full for a completed challenge and empty
    // otherwise.
    m_fill = challenge.Amount > 0 ? std::clamp(static_cast<float>(challenge.Progress) / static_cast<float>(challenge.Amount), 0.0f, 1.0f)
                                  : (m_completed ? 1.0f : 0.0f);
    if (m_animator != nullptr) m_animator->SetBool(kFeatureRaceDetailsIsCompleted, m_completed);
    if (m_descriptionLabel != nullptr) m_descriptionLabel->SetText(m_description);
    if (m_currentProgressLabel != nullptr) m_currentProgressLabel->SetText(std::to_string(challenge.Progress));
    if (m_goalProgressLabel != nullptr) m_goalProgressLabel->SetText(std::to_string(challenge.Amount));
    if (m_progressFill != nullptr) {
        // The bar grows by moving its right anchor, a fraction of the parent's width. A fill of
        // 0.75 covers three quarters of the bar at whatever size the bar has.
        if (auto* rect = m_progressFill->GetComponent<kiln::RectTransform>()) rect->SetAnchorMax({m_fill, 1.0f});
    }
    if (m_rewardUI != nullptr) {
        // The row gives the widget its own copy of the reward, so the popup does not depend on the
        // challenge list, which the next Init replaces.
        std::shared_ptr<const RewardData> reward = challenge.Reward ? std::make_shared<RewardData>(*challenge.Reward) : nullptr;
        m_rewardUI->GetGameObject().SetActive(reward != nullptr);
        m_rewardUI->SetRewardItem(reward, true);
    }
}

// Runs the fade on the caller's runner, which must be stepped for it to advance. The row is held
// by plain pointer until the tween ends, so it has to outlive the tween.
void UIRaceChallengePanelv2Item::Fade(tweens::TweenRunner& tweens, bool toVisible, float duration, float delay,
                                      std::function<void()> callback) {
    // Sets the starting alpha at once, because the tween may wait out its delay first. Otherwise a
    // row about to fade in could stand fully visible until its turn.
    if (m_canvasGroup != nullptr) m_canvasGroup->SetAlpha(toVisible ? 0.0f : 1.0f);
    kiln::CanvasGroup* group = m_canvasGroup;
    tweens::TweenOptions options;
    options.duration = duration;
    options.delay = delay;
    options.ease = tweens::Ease::InOutCubic;
    options.onComplete = [this, toVisible, callback = std::move(callback)] {
        // Ending through ToggleVisible sets the exact final alpha and also switches the row's
        // input on or off, which the alpha steps do not do. The callback comes after that.
        ToggleVisible(toVisible);
        if (callback) callback();
    };
    tweens.Value(toVisible ? 0.0f : 1.0f, toVisible ? 1.0f : 0.0f, std::move(options), [group](float alpha) {
        if (group != nullptr) group->SetAlpha(alpha);
    });
}

// Alpha, interaction and raycast blocking change together: an invisible row that still blocked
// raycasts would catch taps meant for something else. Without a canvas group nothing happens.
void UIRaceChallengePanelv2Item::ToggleVisible(bool visible) {
    if (m_canvasGroup == nullptr) return;
    m_canvasGroup->SetAlpha(visible ? 1.0f : 0.0f);
    m_canvasGroup->SetInteractable(visible);
    m_canvasGroup->SetBlocksRaycasts(visible);
}

// --- the challenge list -------------------------------------------------------------------------

UIRaceChallengesPanelv2::UIRaceChallengesPanelv2(const UIRaceChallengesPanelv2& other)
    : kiln::Component(other),
      m_rowsParent(other.m_rowsParent),
      m_rowTemplate(other.m_rowTemplate),
      m_challengeDifficultyIcon(other.m_challengeDifficultyIcon),
      m_challengeDifficultyLabel(other.m_challengeDifficultyLabel),
      m_challengeCountLabel(other.m_challengeCountLabel),
      m_challengeCountLabelFormat(other.m_challengeCountLabelFormat) {}

void UIRaceChallengesPanelv2::RemapReferences(const kiln::ReferenceRemap& remap) {
    remap(m_rowsParent);
    remap(m_rowTemplate);
    remap(m_challengeDifficultyIcon);
    remap(m_challengeDifficultyLabel);
    remap(m_challengeCountLabel);
}

// The fades started by PlayRewardsAnimation move forward only through this step, so they stand
// still while the component is not updated.
void UIRaceChallengesPanelv2::Update() { m_tweens.Step(GetEngine().GetTime().GetDeltaTime()); }

// Shows the rows one after another, then calls back. It works on the challenges and rows left by
// the last Init, so that has to come first; callers wanting the rows hidden until their turn pass
// isVisible as false there.
void UIRaceChallengesPanelv2::PlayRewardsAnimation(std::function<void()> callback) {
    // Drops fades left from an earlier run, since two tweens on one row would both write its
    // alpha.
    m_tweens.KillAll();
    // There can be fewer rows than challenges, for example when the row template is not set, so
    // the smaller count decides which row is the last.
    const size_t count = std::min(m_challenges.size(), m_rows.size());
    if (count == 0) {
        // With nothing to show the callback runs immediately, so a caller waiting for it is not
        // left hanging.
        if (callback) callback();
        return;
    }
    // All the row closures share one callback through this pointer; the last row's closure is the
    // one that calls it.
    auto done = std::make_shared<std::function<void()>>(std::move(callback));
    for (size_t i = 0; i < m_rows.size(); ++i) {
        UIRaceChallengePanelv2Item* row = m_rows[i];
        if (i >= count) {
            row->GetGameObject().SetActive(false);  // beyond the challenges
            continue;
        }
        row->GetGameObject().SetActive(true);
        const bool completed = m_challenges[i].IsCompleted();
        const bool last = i + 1 == count;
        // Rows start 0.4 seconds apart: at 0, 0.4, 0.8 and so on. A completed challenge has a fade
        // of zero length and appears at once when its delay ends, then plays its reward trigger.
        // The callback is tied to the last row, so it can come while an earlier, uncompleted row
        // is still fading.
        row->Fade(m_tweens, true, completed ? 0.0f : m_animationDurationPerChallenge, 0.4f * static_cast<float>(i), [row, completed, last, done] {
            if (row->m_animator != nullptr) row->m_animator->SetTrigger(completed ? "TriggerRewardAnim" : "SetVisible");
            if (last && *done) (*done)();
        });
    }
}

void UIRaceChallengesPanelv2::Awake() {
    // The template serves as the source for Instantiate and is not a row itself, so it is switched
    // off. Init activates the copies it uses.
    if (m_rowTemplate != nullptr) m_rowTemplate->SetActive(false);
}

// Fills the list for one tier and may be called again with another: existing rows are reused,
// missing ones are added, and spare ones are switched off. The challenges appear in the order
// given, so any sorting is the caller's task.
void UIRaceChallengesPanelv2::Init(std::vector<ClientRaceChallenge> challenges, FeatureRaceDifficultyType type, bool isVisible) {
    // The count is taken before the move on the next line, which leaves the parameter without
    // dependable contents.
    const auto completed = std::count_if(challenges.begin(), challenges.end(), [](const ClientRaceChallenge& c) { return c.IsCompleted(); });
    m_challenges = std::move(challenges);
    // One row per challenge; rows left from an earlier, longer list are deactivated.
    while (m_rows.size() < m_challenges.size() && m_rowTemplate != nullptr && m_rowsParent != nullptr) {
        kiln::GameObject& object = GetEngine().Instantiate(*m_rowTemplate, m_rowsParent);
        object.SetName("Challenge" + std::to_string(m_rows.size()));
        auto* row = object.GetComponent<UIRaceChallengePanelv2Item>();
        // A copy without the row component never enters m_rows, so the loop's condition would stay
        // true. Leaving the loop here keeps it from running for ever.
        if (row == nullptr) break;
        m_rows.push_back(row);
    }
    for (size_t i = 0; i < m_rows.size(); ++i) {
        UIRaceChallengePanelv2Item* row = m_rows[i];
        // The getter looks into m_challenges at the time of the call, which is why the list is
        // stored before any row receives its index. It holds this list by plain pointer.
        row->Init([this](int32_t index) { return GetRaceChallenge(index); });
        const bool used = i < m_challenges.size();
        row->GetGameObject().SetActive(used);
        if (!used) continue;
        // Rows start fully shown or fully hidden. The hidden ones wait for PlayRewardsAnimation to
        // fade them in.
        row->ToggleVisible(isVisible);
        if (!isVisible && row->m_animator != nullptr) row->m_animator->SetTrigger("InvisibleOnEntry");
        row->SetIndex(static_cast<int32_t>(i));
    }
    if (m_challengeDifficultyIcon != nullptr) m_challengeDifficultyIcon->SetSprite(FeatureRaceTierSprite(type));
    if (m_challengeDifficultyLabel != nullptr) m_challengeDifficultyLabel->SetText(Game::Localise(FeatureRaceTierNameKey(type)));
    // The format receives the completed count as its first argument and the total as its second:
    // two completed of five passes "2" and "5".
    m_countText = base::Format(m_challengeCountLabelFormat, std::to_string(completed), std::to_string(m_challenges.size()));
    if (m_challengeCountLabel != nullptr) m_challengeCountLabel->SetText(m_countText);
}

// The pointer leads into m_challenges and is good until the next Init replaces that list, so a row
// copies what it needs and does not keep it.
const ClientRaceChallenge* UIRaceChallengesPanelv2::GetRaceChallenge(int32_t index) const {
    if (index >= 0 && index < static_cast<int32_t>(m_challenges.size())) return &m_challenges[static_cast<size_t>(index)];
    QZLogUtil::LogError(k_logSectionName, base::Format("Index {0} is out of range for _challengeData", index));
    return nullptr;
}

std::vector<UIRaceChallengePanelv2Item*> UIRaceChallengesPanelv2::ActiveRows() const {
    std::vector<UIRaceChallengePanelv2Item*> rows;
    for (UIRaceChallengePanelv2Item* row : m_rows) {
        // Goes by the object's own active flag, which Init sets for rows in use. Rows that are
        // merely transparent are included.
        if (row->GetGameObject().IsActiveSelf()) rows.push_back(row);
    }
    return rows;
}

// --- the panel ----------------------------------------------------------------------------------

UIFeatureRaceDetailsPanel::UIFeatureRaceDetailsPanel(const UIFeatureRaceDetailsPanel& other)
    : kiln::Component(other),
      m_animator(other.m_animator),
      m_canvasGroup(other.m_canvasGroup),
      m_trackNameLabel(other.m_trackNameLabel),
      m_countryFlagImage(other.m_countryFlagImage),
      m_countryLabel(other.m_countryLabel),
      m_timeRemaining(other.m_timeRemaining),
      m_raceTitleLabel(other.m_raceTitleLabel),
      m_descriptionLabel(other.m_descriptionLabel),
      m_characterNameLabel(other.m_characterNameLabel),
      m_characterTitleLabel(other.m_characterTitleLabel),
      m_mainColor(other.m_mainColor),
      m_backgroundColor(other.m_backgroundColor),
      m_listGlow(other.m_listGlow),
      m_separatorImage(other.m_separatorImage),
      m_characterImage(other.m_characterImage),
      m_difficultyTabs(other.m_difficultyTabs),
      m_challengesPanel(other.m_challengesPanel),
      m_lapCountLabel(other.m_lapCountLabel),
      m_trackTraitsDisplay(other.m_trackTraitsDisplay),
      m_closeButton(other.m_closeButton),
      m_startRaceButton(other.m_startRaceButton),
      m_lockedObject(other.m_lockedObject),
      m_lockedInfoLabel(other.m_lockedInfoLabel),
      m_lockedOverlay(other.m_lockedOverlay),
      m_regularButtonText(other.m_regularButtonText) {}

// Callbacks handed to the countdown, the card screen and matchmaking may run after the panel is
// gone. They keep a share of this flag and test it before touching the panel; the copy constructor
// does not carry the flag over, so a copy's end does not silence the original.
UIFeatureRaceDetailsPanel::~UIFeatureRaceDetailsPanel() { *m_alive = false; }

void UIFeatureRaceDetailsPanel::RemapReferences(const kiln::ReferenceRemap& remap) {
    remap(m_animator);
    remap(m_canvasGroup);
    remap(m_trackNameLabel);
    remap(m_countryFlagImage);
    remap(m_countryLabel);
    remap(m_timeRemaining);
    remap(m_raceTitleLabel);
    remap(m_descriptionLabel);
    remap(m_characterNameLabel);
    remap(m_characterTitleLabel);
    remap(m_mainColor);
    remap(m_backgroundColor);
    remap(m_listGlow);
    remap(m_separatorImage);
    remap(m_characterImage);
    // The tab list was copied by value, so the four pointers in each entry need remapping one by
    // one.
    for (TabButton& tab : m_difficultyTabs) {
        remap(tab.Container);
        remap(tab.Text);
        remap(tab.Animations);
        remap(tab.Button);
    }
    remap(m_challengesPanel);
    remap(m_lapCountLabel);
    remap(m_trackTraitsDisplay);
    remap(m_closeButton);
    remap(m_startRaceButton);
    remap(m_lockedObject);
    remap(m_lockedInfoLabel);
    remap(m_lockedOverlay);
    remap(m_regularButtonText);
}

// Connects the close and start buttons, which act on the current race at the time of the tap. The
// tab buttons are connected in SetupDifficultyTabs instead, because their number depends on the
// race.
void UIFeatureRaceDetailsPanel::Awake() {
    if (m_timeRemaining != nullptr) m_timeRemaining->SetLocalisationKey(kFeatureRaceDetailsEndsIn);
    if (m_closeButton != nullptr) m_closeButton->onClick.AddListener([this] { OnClickClose(); });
    if (m_startRaceButton != nullptr) m_startRaceButton->onClick.AddListener([this] { OnClickStartRace(); });
}

void UIFeatureRaceDetailsPanel::Setup(const std::shared_ptr<FeatureRace>& race) {
    // From its first set-up on the panel's animator stays awake.
    if (m_animator != nullptr) m_animator->PreventSleeping = true;
    // The button stays off until SelectTab has found a tier that is open to the player, so a null
    // race or one without tiers cannot be started.
    if (m_startRaceButton != nullptr) m_startRaceButton->SetInteractable(false);
    m_shown.startInteractable = false;
    if (race == nullptr) {
        QZLogUtil::LogError(k_logSectionName, "Can't setup a null race!");
        return;
    }
    // For the race already on display, the newer object is taken and the tier contents are
    // refreshed, which also picks up a change of the player's series. The track labels, the
    // countdown and the tabs stay as SetRace left them.
    if (m_race != nullptr && m_race->Id == race->Id) {
        m_race = race;
        SelectHighestAvailableDifficultyTab();
    } else {
        SetRace(race);
    }
}

// Rebuilds everything that depends on the race. m_race is set first because the tier selection
// reads it, and the tabs are built before the selection at the end, since building them switches
// them all off.
void UIFeatureRaceDetailsPanel::SetRace(const std::shared_ptr<FeatureRace>& race) {
    m_race = race;
    ++m_shown.rebuilds;
    m_shown.raceId = race->Id;
    const std::shared_ptr<QZSimulation::ClientTrackData> track = FeatureRaceDetailsTrack(*race);
    // Without a track the text becomes empty, so a name from the race shown before does not
    // remain; the country, the flag and the laps are cleared in the same way.
    m_shown.trackName = track != nullptr ? Game::Localise(track->Palette->m_nameLocalisationKey) : std::string();
    if (m_trackNameLabel != nullptr) m_trackNameLabel->SetText(m_shown.trackName);
    if (m_countryLabel != nullptr) m_countryLabel->SetText(track != nullptr ? track->CountryCode() : std::string());
    m_shown.flagSprite = track != nullptr ? track->Palette->m_countryFlag : std::string();
    if (m_countryFlagImage != nullptr) {
        const auto asset = m_shown.flagSprite.empty() ? nullptr : GetEngine().GetResources().Load<SpriteAsset>(m_shown.flagSprite);
        m_countryFlagImage->SetSprite(asset != nullptr ? asset->GetSprite() : nullptr);
    }
    if (m_timeRemaining != nullptr) {
        base::DateTime end;
        // A race without a window, or whose window gives no end, has no countdown: the label is
        // hidden instead of showing a meaningless time.
        const bool ends = race->AvailabilityWindow != nullptr && race->AvailabilityWindow->TryGetEndTime(Game::ServerTime(), end);
        m_timeRemaining->GetGameObject().SetActive(ends);
        if (ends) {
            m_timeRemaining->SetTargetDate(end, [this, alive = m_alive] {
                // At zero the panel acts only if it still exists, is visible and has a race. A
                // panel that was closed earlier lets the end pass quietly.
                if (!*alive || !m_isVisible || m_race == nullptr) return;
                // The id is copied first, because hiding the panel or the listener's own work may
                // change m_race before the id is used.
                const std::string id = m_race->Id;
                ToggleVisible(false);
                if (CountdownTimerEnded) CountdownTimerEnded(id);
            });
        } else {
            // The label may still hold the callback of the previous race; removing it keeps that
            // race's end from closing the panel on this one.
            m_timeRemaining->UnregisterTimerHitZeroCallback();
        }
    }
    SetupDifficultyTabs(race->DifficultyTiers());
    // The track lookup guarantees the palette but not the server's data, so that is tested before
    // the laps are read.
    m_shown.laps = track != nullptr && track->ServerTrackData != nullptr ? std::to_string(track->NumberOfLaps()) : std::string();
    if (m_lapCountLabel != nullptr) m_lapCountLabel->SetText(m_shown.laps);
    m_shown.strongStats = track != nullptr && track->ServerTrackData != nullptr
                              ? track->ServerTrackData->strongStatA + " " + track->ServerTrackData->strongStatB
                              : std::string();
    if (m_trackTraitsDisplay != nullptr && track != nullptr) m_trackTraitsDisplay->SetUp(*track);
    SelectHighestAvailableDifficultyTab();
}

// Shows one tab per tier and hides the others: three tiers leave tabs 0 to 2 shown and 3 and 4
// hidden in the five-tab template. A tab's position equals its tier's position in the race's list,
// which SelectTab relies on.
void UIFeatureRaceDetailsPanel::SetupDifficultyTabs(const std::vector<FeatureRaceDifficultyType>& types) {
    m_shown.tabTexts.clear();
    m_shown.tabsOn.assign(m_difficultyTabs.size(), false);
    m_shown.shownTabs = 0;
    for (size_t i = 0; i < m_difficultyTabs.size(); ++i) {
        TabButton& tab = m_difficultyTabs[i];
        const bool shown = i < types.size();
        if (tab.Container != nullptr) tab.Container->SetActive(shown);
        if (!shown) continue;
        ++m_shown.shownTabs;
        const std::string text = Game::Localise(FeatureRaceTierNameKey(types[i]));
        m_shown.tabTexts.push_back(text);
        if (tab.Text != nullptr) tab.Text->SetText(text);
        if (tab.Animations != nullptr) tab.Animations->SetBool(kFeatureRaceDetailsTabOn, false);
        if (tab.Button != nullptr) {
            // The same buttons serve race after race. Without clearing them, a tap would call
            // SelectTab once for every race set up so far.
            tab.Button->onClick.RemoveAllListeners();
            // A tap passes false for forceUpdate, so it does not rebuild the contents if that tier
            // is already selected.
            tab.Button->onClick.AddListener([this, index = static_cast<int32_t>(i)] { SelectTab(index, false); });
        }
    }
}

void UIFeatureRaceDetailsPanel::SelectHighestAvailableDifficultyTab() {
    if (m_race == nullptr) return;
    // The highest tier open to the player; a race with no tier for the player shows its lowest,
    // locked.
    std::optional<FeatureRaceDifficultyType> highest;
    FeatureRaceTierOrder(m_race->DifficultyTiers()).TryGetHighestDifficultyAvailableAtSeries(FeatureRacePlayerSeries(), highest);
    // The index is -1 when no tier is open at the player's series. The next line then turns it
    // into 0 for a race that has tiers, while a race without tiers keeps -1.
    int32_t index = highest ? m_race->IndexOfDifficulty(*highest) : -1;
    if (index < 0) index = m_race->DifficultyTiers().empty() ? -1 : 0;
    // Forced, because a new race can land on the same index as the previous one: tab 1 of one race
    // would otherwise keep the contents of tab 1 of the other. With -1, SelectTab logs the range
    // error and changes nothing.
    SelectTab(index, true);
    // The next line uses the index on the tier list, so a race without tiers has to stop here.
    if (index < 0) return;
    const std::shared_ptr<FeatureRaceDifficulty> tier = m_race->TryGetDifficulty(m_race->DifficultyTiers()[static_cast<size_t>(index)]);
    // The tier's theme as it was made; a tier without one (or no tier) looks its name up now.
    FeatureRacePalette::Theme theme = tier != nullptr ? tier->Theme : nullptr;
    if (theme == nullptr)
        FeatureRacePalette::Current()->TryGetTheme(tier != nullptr ? std::string_view(tier->ThemeName) : std::string_view(), theme);
    // The theme is applied for the tier selected here; choosing another tab later does not change
    // the colours. When no theme is found, the panel keeps the ones it has.
    if (theme != nullptr) SetTheme(*theme);
}

// The background parts are gradients that the theme's entries apply themselves to, while the texts
// and the separator take plain colours. Parts that are not set are skipped.
void UIFeatureRaceDetailsPanel::SetTheme(const FeatureRaceThemeEntry& theme) {
    const RacePanelColors& colors = theme.FeatureRacePanelColors;
    m_shown.themeName = theme.ThemeName;
    if (m_mainColor != nullptr) colors.MainColor.Apply(*m_mainColor);
    if (m_backgroundColor != nullptr) colors.BackgroundColor.Apply(*m_backgroundColor);
    if (m_listGlow != nullptr) colors.ListGlow.Apply(*m_listGlow);
    if (m_characterNameLabel != nullptr) m_characterNameLabel->SetColor(colors.CharacterNameColor);
    if (m_characterTitleLabel != nullptr) m_characterTitleLabel->SetColor(colors.CharacterTitleColor);
    if (m_descriptionLabel != nullptr) m_descriptionLabel->SetColor(colors.DescriptionTextColor);
    if (m_separatorImage != nullptr) m_separatorImage->SetColor(colors.CharacterLineColor);
}

// Marks the tab and fills the panel with its tier: texts, speaker, challenges, and whether the
// race can be started. It runs both for taps and for the automatic choice, which forces the
// refresh.
void UIFeatureRaceDetailsPanel::SelectTab(int32_t index, bool forceUpdate) {
    // The limit is the number of tabs, not of tiers; whether a tier exists at the index is settled
    // further down.
    if (index < 0 || index >= static_cast<int32_t>(m_difficultyTabs.size())) {
        QZLogUtil::LogError(k_logSectionName, "Can't select tab, index out of range!");
        return;
    }
    for (size_t i = 0; i < m_difficultyTabs.size(); ++i) {
        const bool on = static_cast<int32_t>(i) == index;
        if (m_difficultyTabs[i].Animations != nullptr) m_difficultyTabs[i].Animations->SetBool(kFeatureRaceDetailsTabOn, on);
        // The selected tier's tab takes no tap: it would select what is selected.
        if (m_difficultyTabs[i].Button != nullptr) m_difficultyTabs[i].Button->SetInteractable(!on);
        if (i < m_shown.tabsOn.size()) m_shown.tabsOn[i] = on;
    }
    // Stops after the tabs have been marked, so their on and off states are corrected even if the
    // contents need no refresh.
    if (!forceUpdate && index == m_selectedDifficultyIndex) return;
    ++m_shown.refreshes;
    // The conditional yields a temporary in both cases, and binding it to the reference keeps it
    // alive to the end of the function. Without a race the list is empty, so the next statement
    // does not read through m_race.
    const auto& types = m_race != nullptr ? m_race->DifficultyTiers() : std::vector<FeatureRaceDifficultyType>{};
    const std::shared_ptr<FeatureRaceDifficulty> tier =
        index < static_cast<int32_t>(types.size()) ? m_race->TryGetDifficulty(types[static_cast<size_t>(index)]) : nullptr;
    if (tier != nullptr) {
        m_shown.title = tier->RaceTitleKey;
        if (m_raceTitleLabel != nullptr) m_raceTitleLabel->SetText(m_shown.title);
        // The tier's line and its speaker.
        m_shown.narrative = tier->NarrativeTextKey.empty() ? std::string() : Game::Localise(tier->NarrativeTextKey);
        m_shown.characterName = tier->CharacterName;
        const std::string titleKey = FeatureRaceCharacterJobTitleKey(tier->CharacterType);
        m_shown.characterTitle = titleKey.empty() ? std::string() : Game::Localise(titleKey);
        if (m_descriptionLabel != nullptr) m_descriptionLabel->SetText(m_shown.narrative);
        if (m_characterNameLabel != nullptr) m_characterNameLabel->SetText(m_shown.characterName);
        if (m_characterTitleLabel != nullptr) m_characterTitleLabel->SetText(m_shown.characterTitle);
        if (m_characterImage != nullptr) m_characterImage->Setup(*tier);
        // Read after Setup, which is what decides the picture.
        m_shown.sponsorImage = m_characterImage != nullptr && m_characterImage->ShowsSponsor();
        // A copy of the tier's challenges, the completed ones last.
        std::vector<ClientRaceChallenge> challenges = ClientRaceChallengeCollection(tier->RaceChallenges, tier->Type).SortCompletedLast().Values();
        // The rows are shown right away, without the reward animation, and the list goes to the
        // panel by move.
        if (m_challengesPanel != nullptr) m_challengesPanel->Init(std::move(challenges), tier->Type, true);
        // The minimum itself is enough: for a tier from series 5, a player in series 5 can start
        // and one in series 4 sees it locked.
        const bool available = FeatureRacePlayerSeries() >= tier->MinSeries();
        m_shown.locked = !available;
        if (m_startRaceButton != nullptr) m_startRaceButton->SetInteractable(available);
        m_shown.startInteractable = available;
        // The button's normal text and the locked parts are set as opposites from one value, so
        // these calls have to stay together.
        if (m_regularButtonText != nullptr) m_regularButtonText->SetActive(available);
        if (m_lockedObject != nullptr) m_lockedObject->SetActive(!available);
        if (m_lockedOverlay != nullptr) m_lockedOverlay->SetActive(!available);
        if (!available) {
            m_shown.lockedSeries = std::to_string(LockedTierSeries(tier->Type));
            if (m_lockedInfoLabel != nullptr) {
                m_lockedInfoLabel->SetCustomKey(kFeatureRaceDetailsLockedKey);
                // The series number is the parameter of the text set by the key above, so the
                // label reads correctly only with both calls.
                m_lockedInfoLabel->SetLocalisationParams(m_shown.lockedSeries);
            }
        } else {
            m_shown.lockedSeries.clear();
        }
    }
    m_selectedDifficultyIndex = index;
    m_shown.selectedTab = index;
}

// The start button's object is switched in addition to the canvas group, because the template
// leaves it inactive until the panel is shown.
void UIFeatureRaceDetailsPanel::ToggleVisible(bool visible) {
    if (m_startRaceButton != nullptr) m_startRaceButton->GetGameObject().SetActive(visible);
    if (m_animator != nullptr) m_animator->SetBool(kFeatureRaceDetailsIsVisible, visible);
    if (m_canvasGroup != nullptr) {
        m_canvasGroup->SetAlpha(visible ? 1.0f : 0.0f);
        m_canvasGroup->SetInteractable(visible);
        m_canvasGroup->SetBlocksRaycasts(visible);
    }
    // The countdown's callback reads this to decide whether its end still concerns the player.
    m_isVisible = visible;
}

// Does not start the match itself. It opens the card screen with the race and hands over an
// action, and that screen's race button calls the action to reach StartRace.
void UIFeatureRaceDetailsPanel::OnClickStartRace() {
    if (m_race == nullptr) return;
    auto data = std::make_shared<UICardScreenFeatureRaceData>();
    data->FeatureRace = m_race;
    // The closure holds the race by shared pointer, so the debug setting can be cleared even if
    // the panel has gone in the meantime; the match itself is started only while the panel exists.
    data->OnRaceButtonPressedDelegate = [this, alive = m_alive, race = m_race] {
        // The cast succeeds just for debug races. Turning the custom loadout off before the start
        // means the race does not run with one set earlier.
        if (auto* debug = dynamic_cast<FeatureRaceDebug*>(race.get())) debug->UseCustomPlayerLoadout = false;
        if (*alive) StartRace();
    };
    QuarnScreenManager::GoToScreen(ScreenNames::CardsScreenFeatureRaces, data);
}

void UIFeatureRaceDetailsPanel::StartRace() {
    if (m_race == nullptr) return;
    // Switched off at once, so a second tap cannot begin another search while the first is
    // running. The next SelectTab that refreshes an open tier switches it on again.
    if (m_startRaceButton != nullptr) m_startRaceButton->SetInteractable(false);
    m_shown.startInteractable = false;
    const auto& types = m_race->DifficultyTiers();
    // The index was checked against the number of tabs, and a race may have fewer tiers than that,
    // so it is checked again before it selects a tier.
    if (m_selectedDifficultyIndex < 0 || m_selectedDifficultyIndex >= static_cast<int32_t>(types.size())) {
        QuarnScreenManager::OpenPopup(PopupNames::LoadingPopup);
        QZLogUtil::LogError(k_logSectionName, "Failed to find feature race match! Feature race id: [" + m_race->Id + "]");
        QuarnScreenManager::ClosePopup(PopupNames::LoadingPopup);
        return;
    }
    // The hooks do no more than record progress in m_shown. Each tests the flag first, because the
    // answer or the track may arrive after the panel has been destroyed.
    FeatureRaceStartHooks hooks;
    hooks.searching = [this, alive = m_alive] {
        if (!*alive) return;
        ++m_shown.starts;
        // Empty means the search has not been answered yet, which differs from a stored false, the
        // answer that no match was found.
        m_shown.lastSearchFound.reset();
    };
    hooks.searchAnswered = [this, alive = m_alive](bool found) {
        if (*alive) m_shown.lastSearchFound = found;
    };
    hooks.trackLoaded = [this, alive = m_alive] {
        if (*alive) ++m_shown.tracksLoaded;
    };
    StartFeatureRaceMatch(m_race, types[static_cast<size_t>(m_selectedDifficultyIndex)], std::move(hooks));
}

namespace {

// The race scene of the found race's track, loaded through the game's track loader; once the
// track is in, the player is ready for qualifying.
void LoadFeatureRaceTrack(std::function<void()> trackLoaded) {
    auto* race = dynamic_cast<QZSimulation::ClientRace*>(Game::Race());
    auto* manager = dynamic_cast<QZSimulation::MatchMakingManager*>(Game::MatchMaking());
    const auto* request = manager != nullptr ? manager->CurrentMatchRequest() : nullptr;
    // The track comes from the current match request, so this has to run after a match was found.
    // On failure it closes the loading popup that StartFeatureRaceMatch opened, or the popup would
    // stay in front of the player.
    if (race == nullptr || request == nullptr || request->TrackData == nullptr) {
        QZLogUtil::LogError(UIFeatureRaceDetailsPanel::k_logSectionName, "No race to load the track of");
        QuarnScreenManager::ClosePopup(PopupNames::LoadingPopup);
        return;
    }
    // Stays null when no folder is set or the layout cannot be read. The track is made all the
    // same, and a failed read is a warning, not the end of the start.
    std::shared_ptr<QZSimulation::TrackLayout> layout;
    if (const std::string& folder = FeatureRaceDetailsDesignFolder(); !folder.empty()) {
        try {
            layout = JsonDataProvider(folder).GetTrack(request->TrackData->TrackLayoutGuid());
        } catch (const std::exception& error) {
            QZLogUtil::LogWarning(UIFeatureRaceDetailsPanel::k_logSectionName,
                                  std::string("The track's layout does not read: ") + error.what());
        }
    }
    auto track = std::make_shared<QZSimulation::ClientTrack>(layout);
    // The order of the closing steps: report the loaded track, tell the race the player is ready,
    // close the loading popup, then open qualifying. The loader may call this later, so the race
    // is fetched again instead of keeping the pointer found above.
    const auto ready = [trackLoaded = std::move(trackLoaded)] {
        if (trackLoaded) trackLoaded();
        if (auto* loaded = dynamic_cast<QZSimulation::ClientRace*>(Game::Race())) loaded->CmdPlayerReadyForQualifying();
        QuarnScreenManager::ClosePopup(PopupNames::LoadingPopup);
        QuarnScreenManager::GoToScreen(ScreenNames::QualifyingScreen);
    };
    if (rows::GameTrackLoader* loader = rows::GameTrackLoaderRow()) {
        // The loader receives the closing steps as a callback. If it refuses the track they are
        // not relied on, so the popup is closed here.
        if (!loader->LoadRaceTrack(*race, std::move(track), ready)) {
            QZLogUtil::LogError(UIFeatureRaceDetailsPanel::k_logSectionName, "The track loader did not load the track");
            QuarnScreenManager::ClosePopup(PopupNames::LoadingPopup);
        }
        // Returning here keeps the direct path below from giving the race its track a second time.
        return;
    }
    // Without a loader the race receives the track directly, and the closing steps run before this
    // function returns.
    race->OnTrackLoaded(std::move(track));
    ready();
}

}  // namespace

// Runs the whole start: loading popup, search, then the track. It returns while the search may
// still be open, so the callbacks hold copies of the race pointer and the hooks and do not depend
// on the caller staying alive.
void StartFeatureRaceMatch(const std::shared_ptr<FeatureRace>& race, FeatureRaceDifficultyType type, FeatureRaceStartHooks hooks) {
    if (race == nullptr) return;
    QuarnScreenManager::OpenPopup(PopupNames::LoadingPopup);
    auto* manager = dynamic_cast<QZSimulation::MatchMakingManager*>(Game::MatchMaking());
    // Used both when there is no match maker and when the search finds nothing. It tells the
    // player and then closes the loading popup; the notice is skipped when the game has no notice
    // service.
    const auto failed = [race] {
        QZLogUtil::LogError(UIFeatureRaceDetailsPanel::k_logSectionName,
                            "Failed to find feature race match! Feature race id: [" + race->Id + "]");
        if (Game* game = Game::Instance(); game != nullptr && game->Notices() != nullptr) game->Notices()->ShowMatchmakingFailedPopup();
        QuarnScreenManager::ClosePopup(PopupNames::LoadingPopup);
    };
    if (manager == nullptr) {
        failed();
        return;
    }
    // Called before the search begins, so that the panel's cleared answer cannot overwrite a
    // result that arrives at once. Without a match maker none of the hooks is called.
    if (hooks.searching) hooks.searching();
    // A debug race (the designers' set-ups) plays on the local race host; the server's races are
    // matched by the backend.
    manager->SwitchMode(race->IsDebug() ? QZSimulation::MatchMakingManager::Mode::Local
                                        : QZSimulation::MatchMakingManager::Mode::Remote);
    // The tier type is converted by its number, and the answer decides how it goes on: not found
    // ends in the failure path, found remembers the race and loads its track.
    manager->FindFeatureRaceMatch(FeatureRaceDetailsSelection(*race), static_cast<QZSimulation::FeatureRaceDifficultyType>(type),
                                  [race, type, failed, hooks](bool found) {
                                      if (hooks.searchAnswered) hooks.searchAnswered(found);
                                      if (!found) {
                                          failed();
                                          return;
                                      }
                                      if (FeatureRacesDataManager* races = FeatureRaceDetailsRaces()) {
                                          // Remembered only after a match was found, so a failed
                                          // search leaves the previously played race as it was.
                                          races->SetPreviouslyPlayedFeatureRace(race, type);
                                      }
                                      LoadFeatureRaceTrack(hooks.trackLoaded);
                                  });
}

// --- the template -------------------------------------------------------------------------------

UIFeatureRaceRewardItem& BuildFeatureRaceRewardItem(kiln::GameObject& parent, kiln::Rect anchors) {
    kiln::GameObject& rewardObject = template_boxes::Box(parent, "Reward", anchors);
    auto& reward = rewardObject.AddComponent<UIFeatureRaceRewardItem>();
    kiln::GameObject& tileObject = template_boxes::Box(rewardObject, "MiniRewardItem", {0.0f, 0.0f, 0.8f, 1.0f});
    auto& tile = tileObject.AddComponent<UIMiniRewardItem>();
    tile.m_generalRarityBackground = &template_boxes::Panel(tileObject, "Rarity", {0.0f, 0.0f, 0.3f, 1.0f}, {0.3f, 0.32f, 0.45f, 1.0f});
    // Pairs each panel's name with the tile member that should point to it, so one loop can make
    // them all. The panels share one rectangle and lie on top of each other.
    const std::vector<std::pair<const char*, kiln::Ref<kiln::GameObject> UIMiniRewardItem::*>> kinds = {
        {"Coins", &UIMiniRewardItem::m_coinsRoot},     {"Bucks", &UIMiniRewardItem::m_bucksRoot},
        {"Driver", &UIMiniRewardItem::m_driverRoot},   {"Component", &UIMiniRewardItem::m_componentRoot},
        {"Boost", &UIMiniRewardItem::m_boostRoot},     {"Crate", &UIMiniRewardItem::m_crateRoot},
        {"Livery", &UIMiniRewardItem::m_liveryRoot},   {"PowerUp", &UIMiniRewardItem::m_powerUpRoot},
        {"LegacyPoints", &UIMiniRewardItem::m_legacyPointsRoot}};
    // Matched to the kinds by position: the first colour is for Coins, the ninth for LegacyPoints.
    // A kind added above needs its colour at the same place here, or the loop would read past the
    // end.
    const std::vector<kiln::Color> kindColours = {{0.95f, 0.8f, 0.2f, 1.0f}, {0.3f, 0.85f, 0.4f, 1.0f}, {0.9f, 0.5f, 0.3f, 1.0f},
                                                  {0.5f, 0.6f, 0.9f, 1.0f},  {0.8f, 0.3f, 0.8f, 1.0f},  {0.7f, 0.45f, 0.2f, 1.0f},
                                                  {0.3f, 0.8f, 0.9f, 1.0f},  {0.9f, 0.3f, 0.4f, 1.0f},  {0.6f, 0.6f, 0.6f, 1.0f}};
    for (size_t k = 0; k < kinds.size(); ++k)
        tile.*(kinds[k].second) = &template_boxes::Panel(tileObject, kinds[k].first, {0.04f, 0.1f, 0.22f, 0.8f}, kindColours[k]);
    kiln::GameObject& label = template_boxes::Box(tileObject, "Label", {0.32f, 0.5f, 0.68f, 0.5f});
    tile.m_rewardLabel = &label.AddComponent<QuarnTextPro>();
    kiln::GameObject& quantity = template_boxes::Box(tileObject, "QuantityPanel", {0.32f, 0.0f, 0.68f, 0.5f});
    // The panel and its text sit on the same object, so switching the panel off hides the quantity
    // as well.
    tile.m_quantityPanel = &quantity;
    tile.m_quantityText = &quantity.AddComponent<QuarnTextPro>();
    reward.m_miniRewardItem = &tile;
    reward.m_rewardInfoButton = &template_boxes::ButtonPanel(rewardObject, "RewardInfoButton", {0.82f, 0.2f, 0.18f, 0.6f}, {0.3f, 0.5f, 0.9f, 1.0f});
    template_boxes::LiteralWhiteLabel(reward.m_rewardInfoButton->GetGameObject(), "Text", {0.0f, 0.0f, 1.0f, 1.0f}).SetText("i");
    return reward;
}

UIRaceChallengesPanelv2& BuildFeatureRaceChallengesList(kiln::GameObject& parent, kiln::Rect anchors) {
    kiln::GameObject& list = template_boxes::Box(parent, "Challenges", anchors);
    auto& challenges = list.AddComponent<UIRaceChallengesPanelv2>();
    challenges.m_challengeCountLabel = &template_boxes::LiteralWhiteLabel(list, "Count", {0.8f, 0.85f, 0.2f, 0.15f});
    challenges.m_challengeDifficultyIcon =
        template_boxes::Panel(list, "DifficultyIcon", {0.0f, 0.86f, 0.05f, 0.13f}, kiln::Color::White()).GetComponent<QuarnImage>();
    challenges.m_challengeDifficultyLabel = &template_boxes::LiteralWhiteLabel(list, "Difficulty", {0.06f, 0.85f, 0.4f, 0.15f});
    kiln::GameObject& rows = template_boxes::Box(list, "Rows", {0.0f, 0.0f, 1.0f, 0.85f});
    // Stacks the row copies that Init places under this object. The template hangs under the list
    // instead, so it takes no place among them.
    rows.AddComponent<kiln::VerticalLayoutGroup>();
    challenges.m_rowsParent = &rows;
    kiln::GameObject& row = template_boxes::Panel(list, "RowTemplate", {0.0f, 0.0f, 1.0f, 0.2f}, {0.12f, 0.16f, 0.32f, 1.0f});
    // Gives the layout group a height for each copy; the rectangle of the template above applies
    // to the template in the list.
    row.AddComponent<kiln::LayoutElement>().SetPreferredHeight(48.0f);
    auto& item = row.AddComponent<UIRaceChallengePanelv2Item>();
    item.m_animator = &FeatureRaceDetailsAnimator(row, "UIRaceChallengePanelv2Item", kFeatureRaceDetailsIsCompleted,
                                                  {"TriggerRewardAnim", "InvisibleOnEntry", "SetVisible"});
    item.m_canvasGroup = &row.AddComponent<kiln::CanvasGroup>();
    item.m_descriptionLabel = &template_boxes::LiteralWhiteLabel(row, "Description", {0.02f, 0.3f, 0.5f, 0.7f});
    item.m_rewardUI = &BuildFeatureRaceRewardItem(row, {0.53f, 0.25f, 0.2f, 0.75f});
    item.m_currentProgressLabel = &template_boxes::LiteralWhiteLabel(row, "Progress", {0.75f, 0.3f, 0.1f, 0.7f});
    item.m_goalProgressLabel = &template_boxes::LiteralWhiteLabel(row, "Goal", {0.87f, 0.3f, 0.1f, 0.7f});
    kiln::GameObject& bar = template_boxes::Panel(row, "Bar", {0.02f, 0.05f, 0.96f, 0.2f}, {0.2f, 0.2f, 0.3f, 1.0f});
    // Starts with no width; the row's Setup widens it by moving the right anchor, which needs the
    // left edge to stay at 0.
    item.m_progressFill = &template_boxes::Panel(bar, "Fill", {0.0f, 0.0f, 0.0f, 1.0f}, {0.3f, 0.85f, 0.4f, 1.0f});
    challenges.m_rowTemplate = &row;
    return challenges;
}

UIFeatureRaceDetailsPanel& BuildFeatureRaceDetailsPanel(kiln::GameObject& parent) {
    kiln::GameObject& object = template_boxes::Panel(parent, "DetailsPanel", {0.0f, 0.0f, 1.0f, 0.45f}, {0.06f, 0.08f, 0.2f, 0.95f});
    auto& panel = object.AddComponent<UIFeatureRaceDetailsPanel>();
    // The theme's gradients: over the backdrop, over a band behind the lower half, over a glow
    // behind the challenge list (made first, so drawn under the panel's contents).
    // Each starts plain white (the graphic's own colour) until a theme is applied.
    const auto plainGradient = [](kiln::GameObject& graphic) {
        QuarnGradient& gradient = graphic.AddComponent<QuarnGradient>();
        gradient.SetEffectGradient(kiln::Gradient({{kiln::Color::White(), 0.0f}, {kiln::Color::White(), 1.0f}}, {{1.0f, 0.0f}, {1.0f, 1.0f}}));
        return &gradient;
    };
    panel.m_mainColor = plainGradient(object);
    panel.m_backgroundColor = plainGradient(template_boxes::Panel(object, "BackgroundColor", {0.0f, 0.0f, 1.0f, 0.5f}, {1.0f, 1.0f, 1.0f, 0.25f}));
    panel.m_listGlow = plainGradient(template_boxes::Panel(object, "ListGlow", {0.01f, 0.15f, 0.98f, 0.39f}, {1.0f, 1.0f, 1.0f, 0.15f}));
    panel.m_animator = &FeatureRaceDetailsAnimator(object, "UIFeatureRaceDetailsPanel", kFeatureRaceDetailsIsVisible);
    panel.m_canvasGroup = &object.AddComponent<kiln::CanvasGroup>();
    panel.m_countryFlagImage = template_boxes::Panel(object, "CountryFlag", {0.02f, 0.89f, 0.04f, 0.08f}, kiln::Color::White()).GetComponent<QuarnImage>();
    panel.m_countryLabel = &template_boxes::LiteralWhiteLabel(object, "Country", {0.065f, 0.88f, 0.055f, 0.1f});
    panel.m_trackNameLabel = &template_boxes::LiteralWhiteLabel(object, "TrackName", {0.12f, 0.88f, 0.5f, 0.1f});
    panel.m_timeRemaining = &template_boxes::CountdownLabel(object, "TimeRemaining", {0.65f, 0.88f, 0.33f, 0.1f});
    // Tabs lie 0.196 apart and are 0.18 wide, leaving gaps of 0.016. The last one, at index 4,
    // starts at 0.804 and ends at 0.984, inside the panel.
    for (int i = 0; i < kFeatureRaceDetailsTabCount; ++i) {
        UIFeatureRaceDetailsPanel::TabButton tab;
        kiln::Button& button = template_boxes::ButtonPanel(object, "Tab" + std::to_string(i),
                                                           {0.02f + 0.196f * static_cast<float>(i), 0.76f, 0.18f, 0.1f},
                                                           {0.25f, 0.3f, 0.55f, 1.0f});
        tab.Button = &button;
        tab.Container = &button.GetGameObject();
        tab.Text = &template_boxes::LiteralWhiteLabel(button.GetGameObject(), "Text", {0.0f, 0.0f, 1.0f, 1.0f});
        tab.Animations = &FeatureRaceDetailsAnimator(button.GetGameObject(), "FeatureRaceDetailsTab", kFeatureRaceDetailsTabOn);
        // The order of this list is the tab index used by SelectTab, so the tabs must be added
        // from left to right.
        panel.m_difficultyTabs.push_back(tab);
    }
    panel.m_raceTitleLabel = &template_boxes::LiteralWhiteLabel(object, "RaceTitle", {0.02f, 0.64f, 0.6f, 0.1f});
    // The tier's line: the speaker's picture, name and job title, then the line itself.
    kiln::GameObject& character = template_boxes::Box(object, "Character", {0.02f, 0.54f, 0.96f, 0.1f});
    auto& image = character.AddComponent<UIFeatureRaceCharacterImage>();
    image.m_defaultCharacterImage = &template_boxes::Panel(character, "DefaultCharacterImage", {0.0f, 0.0f, 0.08f, 1.0f}, {0.7f, 0.7f, 0.75f, 1.0f});
    // Lies in the same place as the default picture; the image's Setup leaves one of the two
    // active.
    image.m_sponsorImage = &template_boxes::Panel(character, "SponsorImage", {0.0f, 0.0f, 0.08f, 1.0f}, {0.85f, 0.65f, 0.2f, 1.0f});
    panel.m_characterImage = &image;
    panel.m_characterNameLabel = &template_boxes::LiteralWhiteLabel(character, "CharacterName", {0.1f, 0.5f, 0.3f, 0.5f});
    panel.m_characterTitleLabel = &template_boxes::LiteralWhiteLabel(character, "CharacterTitle", {0.1f, 0.0f, 0.3f, 0.5f});
    panel.m_descriptionLabel = &template_boxes::LiteralWhiteLabel(character, "Description", {0.42f, 0.0f, 0.58f, 1.0f});
    panel.m_separatorImage = template_boxes::Panel(character, "Separator", {0.405f, 0.05f, 0.005f, 0.9f}, {1.0f, 1.0f, 1.0f, 1.0f}).GetComponent<QuarnImage>();
    panel.m_lapCountLabel = &template_boxes::LiteralWhiteLabel(object, "Laps", {0.65f, 0.64f, 0.12f, 0.1f});
    panel.m_trackTraitsDisplay = &BuildTrackStrongStatsDisplay(object, {0.78f, 0.64f, 0.2f, 0.1f});

    // The challenge list: a column of rows, each its description, reward, progress over goal and fill.
    UIRaceChallengesPanelv2& challenges = BuildFeatureRaceChallengesList(object, {0.02f, 0.16f, 0.96f, 0.37f});
    panel.m_challengesPanel = &challenges;

    panel.m_closeButton = &template_boxes::ButtonPanel(object, "CloseButton", {0.9f, 0.02f, 0.08f, 0.12f}, {0.6f, 0.2f, 0.2f, 1.0f});
    kiln::Button& start = template_boxes::ButtonPanel(object, "StartRaceButton", {0.3f, 0.02f, 0.4f, 0.12f}, {0.2f, 0.7f, 0.3f, 1.0f});
    panel.m_startRaceButton = &start;
    // The text's object is kept, not the label, because SelectTab switches the whole text off
    // while the tier is locked.
    panel.m_regularButtonText = &template_boxes::WhiteLabel(start.GetGameObject(), "Text", {0.0f, 0.0f, 1.0f, 1.0f}).GetGameObject();
    panel.m_lockedOverlay = &template_boxes::Panel(start.GetGameObject(), "LockedOverlay", {0.0f, 0.0f, 1.0f, 1.0f}, {0.3f, 0.3f, 0.3f, 1.0f});
    // Placed on the panel and not on the start button, so it is hidden with the panel through the
    // canvas group, while the overlay above disappears with the button.
    panel.m_lockedObject = &template_boxes::Panel(object, "Locked", {0.02f, 0.02f, 0.26f, 0.12f}, {0.4f, 0.1f, 0.1f, 1.0f});
    panel.m_lockedInfoLabel = &template_boxes::WhiteLabel(*panel.m_lockedObject, "LockedInfo", {0.0f, 0.0f, 1.0f, 1.0f});
    // Hidden until the world screen shows it.
    panel.m_canvasGroup->SetAlpha(0.0f);
    panel.m_canvasGroup->SetInteractable(false);
    panel.m_canvasGroup->SetBlocksRaycasts(false);
    // Together with the canvas group values above, this is the state ToggleVisible(false)
    // produces, so showing the panel for the first time works like showing it again.
    start.GetGameObject().SetActive(false);
    return panel;
}

}  // namespace pitlune
