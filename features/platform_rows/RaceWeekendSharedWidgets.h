#pragma once
// Race weekend widgets the race weekend screens share with other features, as the program shows
// them:
// - `UIRaceWeekendRoundPrizeList` with its three `UIRaceWeekendRoundPrizeItem`s: per round stage
//   (qualifying, opening, all-out) the race crate, the coins per race and the pit pass trophies;
// - `UIEventStatBoostLabel`: an event's stat boost or a bonus reward, with its optional call to
//   action (the card stats popup's);
// - `UITeamSeriesLabel`: the current event's boost of one team's cards, or of its featured
//   drivers; hidden without a boost;
// - `UIRaceWeekendHeaderGenerator` and `UIRaceWeekendCustomisableHeader`: the event's themed
//   header template under the generator's parent (rebuilt only when the active theme changes,
//   removed once the event has finished), and inside it the theme overrides' custom text and
//   icon template.
// Templates and the grand prix palette come from the engine's resources and the program's
// palette setting.

#include "features/race_weekends/GrandPrixPalette.h"
#include "features/race_weekends/RaceWeekendData.h"

#include "engine/Component.h"
#include "engine/Math.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace kiln {
class GameObject;
}  // namespace kiln

namespace pitlune {

class Crate;
class QuarnText;

// --- the round prizes ---------------------------------------------------------------------------

// One stage's prizes. The crate's closed icon name stands in for its picture.
struct UIRaceWeekendRoundPrizeItem {
    kiln::GameObject* _crateRoot = nullptr;
    QuarnText* _crateImage = nullptr;
    kiln::GameObject* _softCurrencyRoot = nullptr;
    QuarnText* _softCurrencyLabel = nullptr;
    kiln::GameObject* _trophiesRoot = nullptr;
    QuarnText* _trophiesLabel = nullptr;
    std::shared_ptr<Crate> _currentCrate;

    // The crate root only for a crate.
    void UpdateCrate(std::shared_ptr<Crate> crate);
    // Each root only for an amount above 0.
    void UpdateSoftCurrency(int64_t amount) const;
    void UpdateTrophies(int64_t amount) const;
};

class UIRaceWeekendRoundPrizeList : public kiln::Component {
public:
    UIRaceWeekendRoundPrizeList() = default;
    UIRaceWeekendRoundPrizeList(const UIRaceWeekendRoundPrizeList& other) = default;

    UIRaceWeekendRoundPrizeItem _qualifyingItem, _openingItem, _finalItem;

    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    // Each stage's reward: a crate reward gives the crate manager's crate, anything else none.
    void UpdateRoundCratePrizes(const std::map<ERaceWeekendStage, std::shared_ptr<RewardData>>& crates);
    // Each stage's amount, 0 for a stage the map lacks.
    void UpdateRoundCurrencyPrizes(const std::map<ERaceWeekendStage, int64_t>& amounts) const;
    void UpdateRoundTrophies(const std::map<ERaceWeekendStage, int64_t>& amounts) const;

    UIRaceWeekendRoundPrizeItem& ItemOf(ERaceWeekendStage stage);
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

// --- the header ---------------------------------------------------------------------------------

class UIRaceWeekendCustomisableHeader : public kiln::Component {
public:
    UIRaceWeekendCustomisableHeader() = default;
    UIRaceWeekendCustomisableHeader(const UIRaceWeekendCustomisableHeader& other) = default;

    kiln::GameObject* _headerIconRoot = nullptr;
    QuarnText* _headerText = nullptr;

    void RemapReferences(const kiln::ReferenceRemap& remap) override;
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

// The grand prix palette the header generator and the team series label read. The program
// composes no palette of its own: without one set, no theme has a header or a boosted team.
void SetRaceWeekendWidgetsPalette(std::shared_ptr<const GrandPrixPalette> palette);
const GrandPrixPalette* RaceWeekendWidgetsPalette();

// Template parts under the parent at the anchors (left, bottom, width, height).
UIRaceWeekendRoundPrizeList& BuildRaceWeekendRoundPrizeList(kiln::GameObject& parent, kiln::Rect anchors);
UITeamSeriesLabel& BuildTeamSeriesLabel(kiln::GameObject& parent, kiln::Rect anchors);
UIEventStatBoostLabel& BuildEventStatBoostLabel(kiln::GameObject& parent, kiln::Rect anchors);
UIRaceWeekendHeaderGenerator& BuildRaceWeekendHeaderGenerator(kiln::GameObject& parent, kiln::Rect anchors);
// A header template's root: its custom header (a text and an icon root).
UIRaceWeekendCustomisableHeader& BuildRaceWeekendCustomisableHeader(kiln::GameObject& root);

}  // namespace pitlune
