#pragma once
// Race weekend widgets the race weekend screens share with other features, as the program shows
// them:
// - `UIRaceWeekendRoundPrizeList` with its three `UIRaceWeekendRoundPrizeItem`s: per round stage
//   (qualifying, opening, all-out) the race crate, the coins per race and the pit pass trophies;
// - `UIEventStatBoostLabel`: an event's stat boost or a bonus reward, with its optional call to
//   action (the card stats popup's);
// - `UITeamSeriesLabel`: the current event's boost of one team's cards, or of its featured
//   drivers; hidden without a boost;
// - `UIRaceWeekendRaceInfo`: the event's banner and panel, the current round, its next race's track
//   and the race count;
// - `UIRaceWeekendQualifyingRounds`: the three qualifying rounds' "on" and "done" markers for an
//   event state or a result's round;
// - `UIRaceWeekendTitleGenerator`: the event's themed title template under the generator (rebuilt
//   only when the active theme changes), its anchor state and the theme overrides' title text and
//   colour;
// - `UIRaceWeekendPrizeItem`: one prize bracket row (position, coins, reputation, card counts, two
//   boosts) whose button opens the bracket's crate information;
// - `UIRaceWeekendHeaderGenerator` and `UIRaceWeekendCustomisableHeader`: the event's themed
//   header template under the generator's parent (rebuilt only when the active theme changes,
//   removed once the event has finished), and inside it the theme overrides' custom text and
//   icon template;
// - `GPFeaturedAssetsBanner` with its `FeaturedAssetCard` slots: the event's boosted cards the
//   player owns (drivers, then components, rarest first), rotating through the slots.
// Templates and the grand prix palette come from the engine's resources and the program's
// palette setting.

#include "features/race_weekends/GrandPrixPalette.h"
#include "features/race_weekends/RaceWeekendData.h"

#include "engine/Component.h"
#include "engine/Math.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kiln {
class Animator;
class Button;
class Engine;
class GameObject;
class Prefab;
}  // namespace kiln

namespace pitlune {

class Card;
class Crate;
class RaceWeekendResultsData;
class QuarnAnimatedUI;
class QuarnImage;
class QuarnText;

// --- the round prizes ---------------------------------------------------------------------------

// One stage's prizes. The crate shows its closed picture from the crates palette for its look.
struct UIRaceWeekendRoundPrizeItem {
    kiln::GameObject* _crateRoot = nullptr;
    QuarnImage* _crateImage = nullptr;
    kiln::GameObject* _softCurrencyRoot = nullptr;
    QuarnText* _softCurrencyLabel = nullptr;
    kiln::GameObject* _trophiesRoot = nullptr;
    QuarnText* _trophiesLabel = nullptr;
    kiln::Button* _crateButton = nullptr;  // the crate's tap
    std::shared_ptr<Crate> _currentCrate;

    // The crate's information (its id and drop rates) when it shows a crate with an id.
    void OnTap() const;
    // The crate root only for a crate.
    void UpdateCrate(std::shared_ptr<Crate> crate);
    // Each root only for an amount above 0.
    void UpdateSoftCurrency(int64_t amount) const;
    void UpdateTrophies(int64_t amount) const;
};

class UIRaceWeekendRoundPrizeList : public kiln::Component {
public:
    UIRaceWeekendRoundPrizeList() { CollectRoundPrizeItems(); }
    // A copy's map holds the copy's own items.
    UIRaceWeekendRoundPrizeList(const UIRaceWeekendRoundPrizeList& other)
        : kiln::Component(other), _qualifyingItem(other._qualifyingItem), _openingItem(other._openingItem), _finalItem(other._finalItem) {
        CollectRoundPrizeItems();
    }

    UIRaceWeekendRoundPrizeItem _qualifyingItem, _openingItem, _finalItem;

    void Awake() override;
    // Each item's crate takes its taps (bound once the references are in place).
    void Start() override;
    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    // Each stage's reward: a crate reward gives the crate manager's crate, anything else none.
    void UpdateRoundCratePrizes(const std::map<ERaceWeekendStage, std::shared_ptr<RewardData>>& crates);
    // Each stage's amount, 0 for a stage the map lacks.
    void UpdateRoundCurrencyPrizes(const std::map<ERaceWeekendStage, int64_t>& amounts) const;
    void UpdateRoundTrophies(const std::map<ERaceWeekendStage, int64_t>& amounts) const;

    UIRaceWeekendRoundPrizeItem& ItemOf(ERaceWeekendStage stage);
    // The stages the list has an item for (qualifying, opening, all-out): the stages its hosts
    // fill the maps of the updates for.
    std::vector<ERaceWeekendStage> RequiredRaceWeekendStages() const;
    const std::map<ERaceWeekendStage, UIRaceWeekendRoundPrizeItem*>& RoundPrizeItems() const { return _roundPrizeItems; }

private:
    void CollectRoundPrizeItems();
    // The items by stage: qualifying, opening and all-out (the final item).
    std::map<ERaceWeekendStage, UIRaceWeekendRoundPrizeItem*> _roundPrizeItems;
};

// The round prizes of a tier as the race weekend and difficulty screens fill them: the tier's race
// crates, its winnings per race on every stage and, while the pit pass runs, its trophies for a
// win on every stage.
void FillRoundPrizes(UIRaceWeekendRoundPrizeList& list, const RaceWeekendDifficultyTier& tier);

// --- the labels ---------------------------------------------------------------------------------

class UIEventStatBoostLabel : public kiln::Component {
public:
    static constexpr const char* k_logSectionName = "UIEventStatBoostLabel";
    UIEventStatBoostLabel() = default;
    UIEventStatBoostLabel(const UIEventStatBoostLabel& other) = default;

    QuarnText* m_label = nullptr;
    QuarnText* m_ctaText = nullptr;  // optional

    void Awake() override;
    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    void SetInfo(const std::map<ECarStat, float>& stats) const;
    void SetInfo(ECarStat stat, float percentage) const;
    void SetInfo(float percentage) const;
    void SetInfo(const RewardData& bonus) const;
    void SetCTAText(bool showAction) const;
    void ToggleCTAText(bool visible) const;

private:
    bool m_hasCtaText = false;
};

class UITeamSeriesLabel : public kiln::Component {
public:
    UITeamSeriesLabel() = default;
    UITeamSeriesLabel(const UITeamSeriesLabel& other) = default;

    QuarnText* m_label = nullptr;

    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    // The current event's boosted team and boost, each time the label is enabled.
    void OnEnable() override;
    void SetInfo(const std::string& teamName, float buffPercentage) const;
};

// --- the qualifying rounds, the title and the prize rows -----------------------------------------

class UIRaceWeekendQualifyingRounds : public kiln::Component {
public:
    UIRaceWeekendQualifyingRounds() = default;
    UIRaceWeekendQualifyingRounds(const UIRaceWeekendQualifyingRounds& other) = default;

    kiln::GameObject* m_qualifying1On = nullptr;
    kiln::GameObject* m_qualifying1Done = nullptr;
    kiln::GameObject* m_qualifying2On = nullptr;
    kiln::GameObject* m_qualifying2Done = nullptr;
    kiln::GameObject* m_qualifying3On = nullptr;
    kiln::GameObject* m_qualifying3Done = nullptr;

    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    // Qualifying1 to PostQualifying3 only; any other state leaves the markers as they are.
    void Show(ERaceWeekendState state) const;
    // QualifyingRound1 to QualifyingRound3 only.
    void Show(ERaceWeekendRoundType round) const;
};

// The event's banner and panel (their sprites' names stand in for the pictures), the current
// round's sprite, name and animator bools, the qualifying markers, the next race's track (its
// country) and the race count; every reference is optional.
class UIRaceWeekendRaceInfo : public kiln::Component {
public:
    static constexpr const char* k_qualifyingRoundBool = "QualifyingRound";
    static constexpr const char* k_openingRoundBool = "OpeningRound";
    static constexpr const char* k_finalRoundBool = "FinalRound";

    UIRaceWeekendRaceInfo() = default;
    UIRaceWeekendRaceInfo(const UIRaceWeekendRaceInfo& other) = default;

    QuarnText* m_raceweekendBannerImage = nullptr;
    QuarnText* m_raceweekendPanelImage = nullptr;
    QuarnImage* m_currentRoundSprite = nullptr;
    QuarnText* m_currentRoundName = nullptr;
    UIRaceWeekendQualifyingRounds* m_qualifyingRounds = nullptr;
    kiln::Animator* m_roundAnimator = nullptr;
    QuarnText* m_trackName = nullptr;
    QuarnText* m_raceCount = nullptr;

    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    // The live form, for an event as it runs now; nothing for none.
    void SetupText(const RaceWeekendData* event) const;
    // The results form, for the round the result is of (its event found by id); nothing when the
    // event is unknown or has no such round. A qualifying round also sets "Blend" 0.
    void SetupText(const RaceWeekendResultsData& result) const;
    // The track list control: with a current event, its track list screen.
    void ShowTrackListScreen() const;
};

class UIRaceWeekendTitleGenerator : public kiln::Component {
public:
    enum class AnchorLocation : int32_t { BottomLeft = 1, Centre = 2 };
    static constexpr const char* k_logSectionName = "UIRaceWeekendTitleGenerator";
    static constexpr const char* k_titleTextName = "GrandPrix_Text";
    static constexpr const char* k_anchorStateInt = "AnchorState";
    static constexpr const char* k_updateAnchorStateTrigger = "UpdateAnchorState";

    UIRaceWeekendTitleGenerator() = default;
    // A copy spawns its own title.
    UIRaceWeekendTitleGenerator(const UIRaceWeekendTitleGenerator& other) : kiln::Component(other), m_anchorLocation(other.m_anchorLocation) {}

    AnchorLocation m_anchorLocation = AnchorLocation::Centre;

    // An existing title takes the anchor state again each time the generator is enabled.
    void OnEnable() override;
    // Null: the race weekend manager's current event; without any event nothing happens.
    void SetupTitle(const RaceWeekendData* event);

    kiln::GameObject* Title() const { return m_title; }
    int32_t TitlesBuilt() const { return m_titlesBuilt; }

private:
    void ApplyAnchor() const;

    kiln::GameObject* m_title = nullptr;
    QuarnAnimatedUI* m_anim = nullptr;
    std::string m_activeTheme;
    int32_t m_titlesBuilt = 0;
};

class UIRaceWeekendPrizeItem : public kiln::Component {
public:
    static constexpr const char* k_logSectionName = "UIRaceWeekendPrizeItem";

    UIRaceWeekendPrizeItem() = default;
    // A copy shows no prize until it is given one.
    UIRaceWeekendPrizeItem(const UIRaceWeekendPrizeItem& other)
        : kiln::Component(other), m_button(other.m_button), m_position(other.m_position), m_crate(other.m_crate),
          m_crateImage(other.m_crateImage),
          m_coinsIcon(other.m_coinsIcon), m_coins(other.m_coins), m_totalCardsObject(other.m_totalCardsObject),
          m_totalCards(other.m_totalCards), m_epicCardsObject(other.m_epicCardsObject), m_epicCards(other.m_epicCards),
          m_rareCardsObject(other.m_rareCardsObject), m_rareCards(other.m_rareCards), m_boost1Object(other.m_boost1Object),
          m_boost1Icon(other.m_boost1Icon), m_boost1Count(other.m_boost1Count), m_boost2Object(other.m_boost2Object),
          m_boost2Icon(other.m_boost2Icon), m_boost2Count(other.m_boost2Count), m_reputationRoot(other.m_reputationRoot),
          m_reputationLabel(other.m_reputationLabel) {}

    kiln::Button* m_button = nullptr;
    QuarnText* m_position = nullptr;
    // The bracket's crate, shown only for a prize with a crate icon; its picture is the closed
    // picture the crates palette gives the look of the crate the bracket generates (its type).
    kiln::GameObject* m_crate = nullptr;
    QuarnImage* m_crateImage = nullptr;
    kiln::GameObject* m_coinsIcon = nullptr;
    QuarnText* m_coins = nullptr;
    kiln::GameObject* m_totalCardsObject = nullptr;
    QuarnText* m_totalCards = nullptr;
    kiln::GameObject* m_epicCardsObject = nullptr;
    QuarnText* m_epicCards = nullptr;
    kiln::GameObject* m_rareCardsObject = nullptr;
    QuarnText* m_rareCards = nullptr;
    kiln::GameObject* m_boost1Object = nullptr;
    QuarnImage* m_boost1Icon = nullptr;
    QuarnText* m_boost1Count = nullptr;
    kiln::GameObject* m_boost2Object = nullptr;
    QuarnImage* m_boost2Icon = nullptr;
    QuarnText* m_boost2Count = nullptr;
    kiln::GameObject* m_reputationRoot = nullptr;  // optional
    QuarnText* m_reputationLabel = nullptr;

    // The button takes its taps (bound once the references are in place).
    void Start() override;
    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    // The bracket of 0-based rank `rank`; a fault while filling is logged and ends the call with
    // what was filled so far.
    void ShowPrize(int32_t rank, std::shared_ptr<const RaceWeekendPrizeDef> prize, int32_t division);
    // Bound to m_button: the bracket's crate information, with a remembered prize.
    void OpenPrizePopup() const;

    const std::shared_ptr<const RaceWeekendPrizeDef>& Prize() const { return m_prize; }
    int32_t Division() const { return m_division; }

private:
    std::shared_ptr<const RaceWeekendPrizeDef> m_prize;
    int32_t m_division = 0;
};

// Who opens the crate information of a prize bracket (its crate and the division it is won in)
// and of a round prize's crate (its id): the program's crate information popup. Unset: nothing
// opens.
struct RaceWeekendCrateInfoOpeners {
    std::function<void(const RaceWeekendPrizeDef& prize, int32_t division)> prizeBracket;
    std::function<void(const std::string& crateId)> roundCrate;
};
RaceWeekendCrateInfoOpeners& RaceWeekendCrateInfo();

// --- the header ---------------------------------------------------------------------------------

// The custom header's parts of an event's theme overrides, beside the theming functions of
// RaceWeekendDataThemingExtensions: a header text key is set, an icon template is named, and
// that template from the engine's resources (none when unnamed or not found).
bool HasCustomHeaderText(const RaceWeekendData& data);
bool HasCustomHeaderIcon(const RaceWeekendData& data);
std::shared_ptr<kiln::Prefab> LoadCustomHeaderIcon(kiln::Engine& engine, const RaceWeekendData& data);

class UIRaceWeekendCustomisableHeader : public kiln::Component {
public:
    UIRaceWeekendCustomisableHeader() = default;
    UIRaceWeekendCustomisableHeader(const UIRaceWeekendCustomisableHeader& other) = default;

    kiln::GameObject* _headerIconRoot = nullptr;
    QuarnText* _headerText = nullptr;

    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    // The overrides' text (shown only with one) and, with a text, their icon template spawned
    // first under the icon root; the spawned icon stays while its name does (ignoring case).
    void Hookup(const RaceWeekendData& event);

    kiln::GameObject* SpawnedHeaderIcon() const { return _spawnedHeaderIcon; }
    const std::string& SpawnedHeaderIconName() const { return _spawnedHeaderIconName; }

private:
    std::string _spawnedHeaderIconName;
    kiln::GameObject* _spawnedHeaderIcon = nullptr;
};

class UIRaceWeekendHeaderGenerator : public kiln::Component {
public:
    UIRaceWeekendHeaderGenerator() = default;
    // A copy spawns its own header.
    UIRaceWeekendHeaderGenerator(const UIRaceWeekendHeaderGenerator& other) : kiln::Component(other), m_headerParent(other.m_headerParent) {}

    kiln::GameObject* m_headerParent = nullptr;

    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    // Null: the race weekend manager's current event; without any event nothing happens.
    void SetupHeader(const RaceWeekendData* event);

    kiln::GameObject* Header() const { return m_header; }
    // Headers made by this generator.
    int32_t HeadersBuilt() const { return m_headersBuilt; }

private:
    kiln::GameObject* m_header = nullptr;
    std::string m_activeTheme;
    int32_t m_headersBuilt = 0;
};

// One of the event's boosted cards and its boost.
struct FeaturedAsset {
    std::shared_ptr<Card> card;
    float Percentage = 0.0f;
    // The boost as the card slot shows it before its "%".
    std::string GetPercentageAsString() const;
};

// One card slot of the featured-assets banner: the card's picture, its rarity background (the
// legendary one for a legendary card) and motif colour, and the boost.
class FeaturedAssetCard : public kiln::Component {
public:
    FeaturedAssetCard() = default;
    FeaturedAssetCard(const FeaturedAssetCard& other)
        : kiln::Component(other),
          m_icon(other.m_icon),
          m_rarityBg(other.m_rarityBg),
          m_legendaryRarityBg(other.m_legendaryRarityBg),
          m_rarityMotif(other.m_rarityMotif),
          m_percentage(other.m_percentage) {}

    QuarnImage* m_icon = nullptr;
    QuarnImage* m_rarityBg = nullptr;
    kiln::GameObject* m_legendaryRarityBg = nullptr;
    QuarnImage* m_rarityMotif = nullptr;
    QuarnText* m_percentage = nullptr;

    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    void SetCard(const FeaturedAsset& asset);
};

// The event's boosted cards on the race weekend tile: drivers, then components, each rarest
// first (other cards left out); slot i shows card (top + i) of the list, repeating from the first
// when there are fewer cards than slots; each rotation of the banner's animation moves every slot
// on by one card. The name label shows the top card's name when set up (SetDisplayName).
class GPFeaturedAssetsBanner : public kiln::Component {
public:
    GPFeaturedAssetsBanner() = default;
    GPFeaturedAssetsBanner(const GPFeaturedAssetsBanner& other)
        : kiln::Component(other),
          m_title(other.m_title),
          m_assetName(other.m_assetName),
          m_subtitle(other.m_subtitle),
          m_cards(other.m_cards),
          m_infoButton(other.m_infoButton) {}

    QuarnText* m_title = nullptr;
    QuarnText* m_assetName = nullptr;
    QuarnText* m_subtitle = nullptr;
    std::vector<FeaturedAssetCard*> m_cards;
    // Opens "GPFeaturedAssetsPopup" with the banner's cards.
    kiln::Button* m_infoButton = nullptr;

    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    void Start() override;
    void OnClickInfoButton() const;
    bool HasCardAssets() const { return !m_featuredAssets.empty(); }
    void SetUpBanner(const std::vector<FeaturedAsset>& featuredAssets);
    void SetInitialCards();
    void SetDisplayName();
    // Called by the banner's animation when a card rotation starts.
    void OnCardRotationStart();

    const std::vector<FeaturedAsset>& FeaturedAssets() const { return m_featuredAssets; }
    int32_t TopCardIndex() const { return m_topCardIndex; }
    // The card each slot shows (an index into FeaturedAssets; -1 before any).
    const std::vector<int32_t>& SlotAssets() const { return m_slotAssets; }

private:
    void FillSlots(int32_t top);
    std::vector<FeaturedAsset> m_featuredAssets;
    std::vector<int32_t> m_slotAssets;
    int32_t m_topCardIndex = 0;
};

// The grand prix palette the header generator and the team series label read. The program
// installs its bundled one at boot (UseRaceWeekendPalettes) and hands the same to the race weekend
// and medal managers; without one set, no theme has a header or a boosted team.
void SetRaceWeekendWidgetsPalette(std::shared_ptr<const GrandPrixPalette> palette);
const GrandPrixPalette* RaceWeekendWidgetsPalette();
std::shared_ptr<const GrandPrixPalette> RaceWeekendWidgetsPaletteShared();

// Template parts under the parent at the anchors (left, bottom, width, height).
UIRaceWeekendRoundPrizeList& BuildRaceWeekendRoundPrizeList(kiln::GameObject& parent, kiln::Rect anchors);
UITeamSeriesLabel& BuildTeamSeriesLabel(kiln::GameObject& parent, kiln::Rect anchors);
UIEventStatBoostLabel& BuildEventStatBoostLabel(kiln::GameObject& parent, kiln::Rect anchors);
UIRaceWeekendHeaderGenerator& BuildRaceWeekendHeaderGenerator(kiln::GameObject& parent, kiln::Rect anchors);
UIRaceWeekendQualifyingRounds& BuildRaceWeekendQualifyingRounds(kiln::GameObject& parent, kiln::Rect anchors);
UIRaceWeekendRaceInfo& BuildRaceWeekendRaceInfo(kiln::GameObject& parent, kiln::Rect anchors);
UIRaceWeekendTitleGenerator& BuildRaceWeekendTitleGenerator(kiln::GameObject& parent, kiln::Rect anchors);
UIRaceWeekendPrizeItem& BuildRaceWeekendPrizeItem(kiln::GameObject& parent, kiln::Rect anchors);
// The banner with that many card slots side by side, under its title, name and subtitle.
GPFeaturedAssetsBanner& BuildGPFeaturedAssetsBanner(kiln::GameObject& parent, kiln::Rect anchors, std::size_t slots = 3);
// A header template's root: its custom header (a text and an icon root).
UIRaceWeekendCustomisableHeader& BuildRaceWeekendCustomisableHeader(kiln::GameObject& root);

}  // namespace pitlune
