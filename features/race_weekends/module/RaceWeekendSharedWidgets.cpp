// The race weekend widgets shared with other features, over the game's race weekend, crate and pit
// pass managers, and their template parts.

#include "features/race_weekends/module/RaceWeekendSharedWidgets.h"

#include "features/race_weekends/module/RaceWeekendLockPopups.h"
#include "features/race_weekends/module/RaceWeekendTrackListScreen.h"

#include "app/game/Game.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/ui/Animator.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "features/collection/cards/Card.h"
#include "features/collection/cards/CardManager.h"
#include "ui/core/QuarnAnimatedUI.h"
#include "ui/widgets/Palette.h"
#include "ui/widgets/QuarnImage.h"
#include "ui/widgets/WidgetServices.h"
#include "features/crates/Crate.h"
#include "features/crates/CrateManager.h"
#include "features/crates/CratesPalette.h"
#include "features/progression/pit_pass/PitPassManager.h"
#include "features/race_weekends/RaceWeekendManager.h"
#include "features/race_weekends/ui/RaceWeekendWidgets.h"
#include "race/live/ClientTrackData.h"
#include "race/live/SimDataManager.h"
#include "foundation/logging/QZLogUtil.h"
#include "ui/core/QuarnScreenManager.h"
#include "ui/core/QuarnUIUtils.h"
#include "ui/widgets/QuarnText.h"
#include "ui/widgets/TemplateBoxes.h"

#include <exception>
#include <utility>

namespace pitlune {

namespace {

// Shows the current or finished race weekend event in reusable pieces of UI: round prizes, boost
// and team labels, themed header and title, qualifying markers, race info, prize rows and the
// featured cards banner. Data comes from the game's managers and the server clock, is turned into
// texts and flags by helper functions, and is then written to labels, images and objects, with
// null tests before widgets are used. Two function-local statics are shared by the widgets: the
// grand prix palette and the set of crate info callbacks. The header and title generators keep the
// prefab they spawned and the theme it was built for, so repeated setup calls rebuild only when
// needed. The Build functions create simple box versions of the same components and assign their
// fields, after which the setup and update methods supply the contents.
void SharedWidgetsShow(kiln::GameObject* object, bool shown) {
    if (object != nullptr) object->SetActive(shown);
}

// The one place the palette is kept. It is returned by reference so that the setter can assign
// through it while the two getters read the same slot; the pointer is empty until a palette has
// been set.
std::shared_ptr<const GrandPrixPalette>& SharedWidgetsPaletteSlot() {
    static std::shared_ptr<const GrandPrixPalette> palette;
    return palette;
}

// The cast gives null both when there is no manager and when the object is of another type, so
// callers need a single null test.
const RaceWeekendManager* SharedWidgetsWeekends() { return dynamic_cast<const RaceWeekendManager*>(Game::RaceWeekendManager()); }

// A label's text: its key localised with its arguments, those flagged localised first.
std::string SharedWidgetsText(const WidgetLabelText& text) {
    // Works on a copy because the label text is const. The loop stops at the shorter of the two
    // lists, so with three arguments and the flags {true} only the first argument is looked up and
    // the other two go in as they are.
    std::vector<std::string> args = text.args;
    for (size_t i = 0; i < args.size() && i < text.localisedArgs.size(); ++i) {
        if (text.localisedArgs[i]) args[i] = Game::Localise(args[i]);
    }
    return Game::Localise(text.key, args);
}

constexpr kiln::Color kSharedWidgetsCrate{0.55f, 0.35f, 0.15f, 1.0f};

// A crate look's closed picture from the crates palette (its fallback palette before the
// designers' one has loaded, as the other crate screens draw it).
std::shared_ptr<kiln::Sprite> SharedWidgetsClosedCrate(const CrateVisualInformation& visual) {
    const std::shared_ptr<CratesPalette> palette = CratesPalette::CurrentOrFallback();
    // A missing palette, a missing icon and an icon that is not a SpriteAsset all end as null
    // here, which the drawing function answers with the plain panel colour.
    const auto asset = palette != nullptr ? std::dynamic_pointer_cast<SpriteAsset>(palette->CrateClosedIcon(visual)) : nullptr;
    return asset != nullptr ? asset->GetSprite() : nullptr;
}

void SharedWidgetsDrawCrate(QuarnImage* image, const CrateVisualInformation& visual) {
    if (image == nullptr) return;
    const std::shared_ptr<kiln::Sprite> sprite = SharedWidgetsClosedCrate(visual);
    // The sprite is assigned even when it is null, so that picture and colour are chosen by the
    // same test and an image reused for another crate does not keep one without the other.
    image->SetSprite(sprite);
    // A picture shows in its own colours; without one the plain crate panel shows.
    image->SetColor(sprite != nullptr ? kiln::Color{1.0f, 1.0f, 1.0f, 1.0f} : kSharedWidgetsCrate);
}

}  // namespace

void SetRaceWeekendWidgetsPalette(std::shared_ptr<const GrandPrixPalette> palette) { SharedWidgetsPaletteSlot() = std::move(palette); }

// The raw pointer is borrowed from the slot: it stays valid only while the slot or another shared
// owner holds the palette. Use it within a call and do not store it across a later
// SetRaceWeekendWidgetsPalette.
const GrandPrixPalette* RaceWeekendWidgetsPalette() { return SharedWidgetsPaletteSlot().get(); }

// Returns a copy of the shared pointer, so the caller keeps its palette alive even after the slot
// has been given another one.
std::shared_ptr<const GrandPrixPalette> RaceWeekendWidgetsPaletteShared() { return SharedWidgetsPaletteSlot(); }

// --- the round prizes ---------------------------------------------------------------------------

void UIRaceWeekendRoundPrizeItem::UpdateCrate(std::shared_ptr<Crate> crate) {
    // The crate is kept for OnTap, which needs its GUID later. Passing null hides the crate and
    // also makes later taps do nothing.
    _currentCrate = std::move(crate);
    SharedWidgetsShow(_crateRoot, _currentCrate != nullptr);
    if (_currentCrate != nullptr) SharedWidgetsDrawCrate(_crateImage, _currentCrate->VisualInformation());
}

void UIRaceWeekendRoundPrizeItem::OnTap() const {
    // A crate without a GUID cannot be looked up by the opener, so the tap is dropped before the
    // callback is reached.
    if (_currentCrate == nullptr || _currentCrate->GUID().empty()) return;
    // The callback is tested before the call because calling an empty std::function throws; with
    // no opener registered a tap has no effect.
    if (RaceWeekendCrateInfo().roundCrate) RaceWeekendCrateInfo().roundCrate(_currentCrate->GUID());
}

// Zero and negative amounts hide the whole block. The label then keeps its old text, which is not
// seen while the root is off and is rewritten the next time a positive amount comes in.
void UIRaceWeekendRoundPrizeItem::UpdateSoftCurrency(int64_t amount) const {
    SharedWidgetsShow(_softCurrencyRoot, amount > 0);
    if (amount > 0 && _softCurrencyLabel != nullptr) _softCurrencyLabel->SetText(QuarnUIUtils::TruncateNumber(static_cast<double>(amount), false, "#.#"));
}

void UIRaceWeekendRoundPrizeItem::UpdateTrophies(int64_t amount) const {
    SharedWidgetsShow(_trophiesRoot, amount > 0);
    if (amount > 0 && _trophiesLabel != nullptr) _trophiesLabel->SetText(std::to_string(amount));
}

// Qualifying doubles as the default, so a stage other than Opening or AllOut lands on the
// qualifying item and the function can return a reference without a failure case.
UIRaceWeekendRoundPrizeItem& UIRaceWeekendRoundPrizeList::ItemOf(ERaceWeekendStage stage) {
    switch (stage) {
        case ERaceWeekendStage::Opening: return _openingItem;
        case ERaceWeekendStage::AllOut: return _finalItem;
        default: return _qualifyingItem;
    }
}

// Pairs stages with the addresses of this component's own items. Those addresses belong to one
// instance, so the table has to be built per instance and must not be copied from another list.
void UIRaceWeekendRoundPrizeList::CollectRoundPrizeItems() {
    _roundPrizeItems = {{ERaceWeekendStage::Qualifying, &_qualifyingItem}, {ERaceWeekendStage::Opening, &_openingItem}, {ERaceWeekendStage::AllOut, &_finalItem}};
}

// Reports the stages found in the table, so FillRoundPrizes builds its maps for exactly the items
// that will read them.
std::vector<ERaceWeekendStage> UIRaceWeekendRoundPrizeList::RequiredRaceWeekendStages() const {
    std::vector<ERaceWeekendStage> stages;
    stages.reserve(_roundPrizeItems.size());
    for (const auto& [stage, item] : _roundPrizeItems) stages.push_back(stage);
    return stages;
}

// Walks the list's own stages, not the map passed in. A stage that is absent, has a null reward,
// has a reward that is not a crate, or finds no crate manager gives a null crate, which hides that
// item's crate and so clears what an earlier call showed.
void UIRaceWeekendRoundPrizeList::UpdateRoundCratePrizes(const std::map<ERaceWeekendStage, std::shared_ptr<RewardData>>& crates) {
    const auto* crateManager = dynamic_cast<const CrateManager*>(Game::CrateManager());
    for (const auto& [stage, item] : _roundPrizeItems) {
        const auto found = crates.find(stage);
        std::shared_ptr<Crate> crate;
        if (found != crates.end() && found->second != nullptr && found->second->RewardType == RewardData::Type::Crate && crateManager != nullptr) {
            crate = crateManager->GetCrate(found->second->ItemGuid);
        }
        item->UpdateCrate(std::move(crate));
    }
}

void UIRaceWeekendRoundPrizeList::UpdateRoundCurrencyPrizes(const std::map<ERaceWeekendStage, int64_t>& amounts) const {
    for (const auto& [stage, item] : _roundPrizeItems) {
        const auto found = amounts.find(stage);
        // A stage without an entry counts as 0, and 0 hides the currency block.
        item->UpdateSoftCurrency(found != amounts.end() ? found->second : 0);
    }
}

// An empty map is a valid input and hides the trophies of every item in the table. FillRoundPrizes
// relies on this when the pit pass gives none.
void UIRaceWeekendRoundPrizeList::UpdateRoundTrophies(const std::map<ERaceWeekendStage, int64_t>& amounts) const {
    for (const auto& [stage, item] : _roundPrizeItems) {
        const auto found = amounts.find(stage);
        item->UpdateTrophies(found != amounts.end() ? found->second : 0);
    }
}

void UIRaceWeekendRoundPrizeList::Awake() {
    kiln::Component::Awake();
    // The update methods loop over this table, so it has to be filled before prizes are handed to
    // the list; with an empty table they change nothing.
    CollectRoundPrizeItems();
}

void UIRaceWeekendRoundPrizeList::Start() {
    kiln::Component::Start();
    for (UIRaceWeekendRoundPrizeItem* item : {&_qualifyingItem, &_openingItem, &_finalItem}) {
        // The listener holds the item's address inside this component and reads the current crate
        // at the moment of the tap, so a later UpdateCrate needs no new listener. It must not be
        // called once the component is gone.
        if (item->_crateButton != nullptr) item->_crateButton->onClick.AddListener([item] { item->OnTap(); });
    }
}

// Passes the items' widget pointers through the remapper. A widget pointer added to the item
// struct needs its own line in this loop, since nothing else here would visit it.
void UIRaceWeekendRoundPrizeList::RemapReferences(const kiln::ReferenceRemap& remap) {
    kiln::Component::RemapReferences(remap);
    for (UIRaceWeekendRoundPrizeItem* item : {&_qualifyingItem, &_openingItem, &_finalItem}) {
        remap(item->_crateButton);
        remap(item->_crateRoot);
        remap(item->_crateImage);
        remap(item->_softCurrencyRoot);
        remap(item->_softCurrencyLabel);
        remap(item->_trophiesRoot);
        remap(item->_trophiesLabel);
    }
}

// Fills the three kinds of prize for one difficulty tier. Coins are the same for each stage, while
// trophies depend on the pit pass: with WinningPerRace at 5000 and no usable pass, each stage gets
// 5000 coins and the trophies map stays empty, so the trophy blocks are hidden.
void FillRoundPrizes(UIRaceWeekendRoundPrizeList& list, const RaceWeekendDifficultyTier& tier) {
    list.UpdateRoundCratePrizes(tier.RaceWeekendRaceCratesMap());
    std::map<ERaceWeekendStage, int64_t> coins, trophies;
    const auto* pass = dynamic_cast<const QZ::PitPass::PitPassManager*>(Game::PitPassManager());
    int64_t passTrophies = 0;
    // The tests run left to right and stop at the first failure: the null test must come before
    // the calls on the pass, and the trophy amount is asked for only when the pass is out of
    // maintenance, enabled and unlocked.
    const bool withTrophies = pass != nullptr && !Game::PitPassInMaintenance() && pass->IsFeatureEnabledAndUnlocked() &&
                              pass->TryGetActivePitPassTrophiesForWinning(passTrophies);
    for (ERaceWeekendStage stage : list.RequiredRaceWeekendStages()) {
        coins[stage] = tier.WinningPerRace;
        if (withTrophies) trophies[stage] = passTrophies;
    }
    list.UpdateRoundCurrencyPrizes(coins);
    list.UpdateRoundTrophies(trophies);
}

// --- the labels ---------------------------------------------------------------------------------

void UIEventStatBoostLabel::Awake() {
    kiln::Component::Awake();
    // Remembers whether this label came with a call-to-action text. SetCTAText and ToggleCTAText
    // require both this flag and the pointer, so a label without that text can still be given the
    // same calls.
    m_hasCtaText = m_ctaText != nullptr;
}

void UIEventStatBoostLabel::RemapReferences(const kiln::ReferenceRemap& remap) {
    kiln::Component::RemapReferences(remap);
    remap(m_label);
    remap(m_ctaText);
}

// The map may yield no text at all; the label then keeps what it showed before instead of being
// emptied.
void UIEventStatBoostLabel::SetInfo(const std::map<ECarStat, float>& stats) const {
    const std::optional<WidgetLabelText> text = StatBoostLabelText(stats);
    if (text && m_label != nullptr) m_label->SetText(SharedWidgetsText(*text));
}

void UIEventStatBoostLabel::SetInfo(ECarStat stat, float percentage) const {
    if (m_label != nullptr) m_label->SetText(SharedWidgetsText(StatBoostLabelText(stat, percentage)));
}

void UIEventStatBoostLabel::SetInfo(float percentage) const {
    if (m_label != nullptr) m_label->SetText(SharedWidgetsText(StatsBoostLabelText(percentage)));
}

void UIEventStatBoostLabel::SetInfo(const RewardData& bonus) const {
    const WidgetLabelText text = BonusRewardLabelText(bonus);
    // An error is logged but does not stop the update: the text that came with it is still
    // localised and shown.
    if (!text.error.empty()) QZLogUtil::LogError(k_logSectionName, text.error);
    if (m_label != nullptr) m_label->SetText(SharedWidgetsText(text));
}

void UIEventStatBoostLabel::SetCTAText(bool showAction) const {
    // True selects the hold prompt and false the release prompt. The text is changed without
    // touching visibility, which is the job of ToggleCTAText.
    if (m_hasCtaText && m_ctaText != nullptr) m_ctaText->SetText(Game::Localise(showAction ? "BOOSTED_STATS_HOLD" : "BOOSTED_STATS_RELEASE"));
}

void UIEventStatBoostLabel::ToggleCTAText(bool visible) const {
    if (m_hasCtaText && m_ctaText != nullptr) m_ctaText->GetGameObject().SetActive(visible);
}

void UITeamSeriesLabel::RemapReferences(const kiln::ReferenceRemap& remap) {
    kiln::Component::RemapReferences(remap);
    remap(m_label);
}

// Reads the current event afresh whenever the component is enabled, so an event that changed while
// it was off is picked up.
void UITeamSeriesLabel::OnEnable() {
    kiln::Component::OnEnable();
    const RaceWeekendManager* weekends = SharedWidgetsWeekends();
    const std::shared_ptr<RaceWeekendData> event = weekends != nullptr ? weekends->CurrentRaceWeekend() : nullptr;
    const GrandPrixPalette* palette = RaceWeekendWidgetsPalette();
    const std::string team = event != nullptr && palette != nullptr ? palette->GetTeamEventForTheme(event->ThemeName) : std::string();
    // Without an event the call still goes through, with an empty team and a boost of 0, so that
    // SetInfo decides on the visibility in one place and an old text is not left showing.
    SetInfo(team, event != nullptr ? static_cast<float>(event->BuffPercentage) : 0.0f);
}

void UITeamSeriesLabel::SetInfo(const std::string& teamName, float buffPercentage) const {
    if (m_label == nullptr) return;
    const std::optional<WidgetLabelText> text = TeamSeriesLabelText(teamName, buffPercentage);
    // The label's object is shown only with a boost (the component's own object stays on, so the
    // label follows each enabling).
    m_label->GetGameObject().SetActive(text.has_value());
    if (text) m_label->SetText(SharedWidgetsText(*text));
}

// --- the header ---------------------------------------------------------------------------------

void UIRaceWeekendCustomisableHeader::RemapReferences(const kiln::ReferenceRemap& remap) {
    kiln::Component::RemapReferences(remap);
    remap(_headerIconRoot);
    remap(_headerText);
}

bool HasCustomHeaderText(const RaceWeekendData& data) { return !data.ThemeOverrides.HeaderTextLocKey.empty(); }

bool HasCustomHeaderIcon(const RaceWeekendData& data) { return !data.ThemeOverrides.HeaderIconPrefabName.empty(); }

// Null means either that the event names no icon or that the load gave nothing. Hookup rules out
// the first case before calling, so there a null is reported as a missing template.
std::shared_ptr<kiln::Prefab> LoadCustomHeaderIcon(kiln::Engine& engine, const RaceWeekendData& data) {
    if (!HasCustomHeaderIcon(data)) return nullptr;
    return engine.GetResources().Load<kiln::Prefab>(data.ThemeOverrides.HeaderIconPrefabName);
}

// Puts an event's own text and icon on the header and takes them off again when the event has
// none. It can be called repeatedly, as SetupHeader does, because it compares the wanted icon with
// the one already spawned.
void UIRaceWeekendCustomisableHeader::Hookup(const RaceWeekendData& event) {
    const bool hasText = HasCustomHeaderText(event);
    if (_headerText != nullptr) {
        _headerText->GetGameObject().SetActive(hasText);
        // A key the tables know, else the text as a dynamic key: either way the look-up of the text.
        if (hasText) _headerText->SetText(Game::Localise(event.ThemeOverrides.HeaderTextLocKey));
    }
    // The icon depends on the text: an event that names an icon but has no header text shows
    // neither.
    const bool wantIcon = hasText && HasCustomHeaderIcon(event);
    const std::string& iconName = event.ThemeOverrides.HeaderIconPrefabName;
    // Keeps the spawned icon when the name still matches, which spares destroying and
    // instantiating it again on each setup.
    if (wantIcon && _spawnedHeaderIcon != nullptr && SameHeaderIcon(_spawnedHeaderIconName, iconName)) return;
    // The old icon is removed, and its pointer and name are reset, before the early returns below.
    // Whichever of them is taken, no pointer to a destroyed object stays behind.
    if (_spawnedHeaderIcon != nullptr) GetEngine().Destroy(_spawnedHeaderIcon);
    _spawnedHeaderIcon = nullptr;
    _spawnedHeaderIconName.clear();
    if (!wantIcon || _headerIconRoot == nullptr) return;
    const std::shared_ptr<kiln::Prefab> icon = LoadCustomHeaderIcon(GetEngine(), event);
    // On a failed load the spawned pointer is still null, so the next Hookup tries the load again.
    if (icon == nullptr) {
        QZLogUtil::LogWarning("UIRaceWeekendCustomisableHeader", "No header icon template at " + iconName);
        return;
    }
    _spawnedHeaderIcon = &GetEngine().Instantiate(*icon, _headerIconRoot);
    // Moves the icon ahead of the children that already sit under the icon root.
    _spawnedHeaderIcon->SetAsFirstSibling();
    _spawnedHeaderIconName = iconName;
}

void UIRaceWeekendHeaderGenerator::RemapReferences(const kiln::ReferenceRemap& remap) {
    kiln::Component::RemapReferences(remap);
    remap(m_headerParent);
}

// Builds or refreshes the themed header. A null event means the current race weekend, and with
// none available the header on screen is left as it is.
void UIRaceWeekendHeaderGenerator::SetupHeader(const RaceWeekendData* event) {
    // Declared outside the branch so that the shared pointer keeps the event alive for the rest of
    // the function, while the code below uses the raw pointer.
    std::shared_ptr<RaceWeekendData> current;
    if (event == nullptr) {
        const RaceWeekendManager* weekends = SharedWidgetsWeekends();
        current = weekends != nullptr ? weekends->CurrentRaceWeekend() : nullptr;
        event = current.get();
    }
    if (event == nullptr) return;
    // A finished event takes its header away. The remembered theme is left alone, which does no
    // harm to a later setup because a null header is by itself a reason to rebuild.
    if (event->GetState(Game::ServerTime()) == ERaceWeekendState::Finished) {
        if (m_header != nullptr) GetEngine().Destroy(m_header);
        m_header = nullptr;
        return;
    }
    const std::string theme = RaceWeekendDataThemingExtensions::GetActiveThemeName(*event);
    // Rebuilds on a change of theme or when there is no header. After a failed load the theme is
    // remembered but the header is null, so the next call tries again even for the same theme.
    if (m_headerParent != nullptr && (theme != m_activeTheme || m_header == nullptr)) {
        const GrandPrixPalette* palette = RaceWeekendWidgetsPalette();
        const std::string path = palette != nullptr ? RaceWeekendDataThemingExtensions::LoadCustomHeader(event, *palette) : std::string();
        // The old header goes even if no new one can be loaded, so a header of the previous theme
        // is not shown for the new one.
        if (m_header != nullptr) GetEngine().Destroy(m_header);
        m_header = nullptr;
        const std::shared_ptr<kiln::Prefab> header = path.empty() ? nullptr : GetEngine().GetResources().Load<kiln::Prefab>(path);
        if (header != nullptr) {
            m_header = &GetEngine().Instantiate(*header, m_headerParent);
            ++m_headersBuilt;
        }
        m_activeTheme = theme;
    }
    if (m_header != nullptr) {
        // Runs on each call that has a header, not only after a rebuild, because two events can
        // share a theme and still carry different text or icons.
        if (auto* custom = m_header->GetComponentInChildren<UIRaceWeekendCustomisableHeader>(true)) custom->Hookup(*event);
    }
}

// --- the qualifying rounds ----------------------------------------------------------------------

void UIRaceWeekendQualifyingRounds::RemapReferences(const kiln::ReferenceRemap& remap) {
    kiln::Component::RemapReferences(remap);
    // The list holds addresses of the fields, not their values, so that the remapper rewrites the
    // fields themselves. With plain pointers it would change temporary copies.
    for (kiln::GameObject** marker : {&m_qualifying1On, &m_qualifying1Done, &m_qualifying2On, &m_qualifying2Done, &m_qualifying3On,
                                      &m_qualifying3Done}) {
        remap(*marker);
    }
}

namespace {

// The arrays put the six separate fields in round order, so index 0 is the first qualifying round
// in the fields and in the flags alike. All six objects are set, which clears markers from an
// earlier state.
void SharedWidgetsShowMarkers(const UIRaceWeekendQualifyingRounds& rounds, const QualifyingMarkers& markers) {
    const std::array<kiln::GameObject*, 3> on{rounds.m_qualifying1On, rounds.m_qualifying2On, rounds.m_qualifying3On};
    const std::array<kiln::GameObject*, 3> done{rounds.m_qualifying1Done, rounds.m_qualifying2Done, rounds.m_qualifying3Done};
    for (std::size_t i = 0; i < 3; ++i) {
        SharedWidgetsShow(on[i], markers.on[i]);
        SharedWidgetsShow(done[i], markers.done[i]);
    }
}

}  // namespace

// A state for which QualifyingMarkersForState gives nothing leaves the markers as they were; it
// does not switch them off.
void UIRaceWeekendQualifyingRounds::Show(ERaceWeekendState state) const {
    if (const std::optional<QualifyingMarkers> markers = QualifyingMarkersForState(state)) SharedWidgetsShowMarkers(*this, *markers);
}

// The same display chosen by round type. The results form uses it, since there the round being
// reported counts and not the event's state at this moment.
void UIRaceWeekendQualifyingRounds::Show(ERaceWeekendRoundType round) const {
    if (const std::optional<QualifyingMarkers> markers = QualifyingMarkersForRound(round)) SharedWidgetsShowMarkers(*this, *markers);
}

// --- the race info ------------------------------------------------------------------------------

void UIRaceWeekendRaceInfo::RemapReferences(const kiln::ReferenceRemap& remap) {
    kiln::Component::RemapReferences(remap);
    for (QuarnText** label : {&m_raceweekendBannerImage, &m_raceweekendPanelImage, &m_currentRoundName, &m_trackName, &m_raceCount}) remap(*label);
    remap(m_currentRoundSprite);
    remap(m_qualifyingRounds);
    remap(m_roundAnimator);
}

// Fills the panel for a live event at the current server time. Parts whose data is missing are
// skipped, so their labels keep earlier text.
void UIRaceWeekendRaceInfo::SetupText(const RaceWeekendData* event) const {
    if (event == nullptr) return;
    const auto setText = [](QuarnText* label, const std::string& text) {
        if (label != nullptr) label->SetText(text);
    };
    // Read once and used for both the round and the state further down, so the two cannot fall on
    // different sides of a round change.
    const base::DateTime now = Game::ServerTime();
    const RaceWeekendRound* round = event->GetCurrentRound(now);
    if (const GrandPrixPalette* palette = RaceWeekendWidgetsPalette()) {
        // Both image fields are in fact text labels: the sprite value from the theming is set as
        // text, not as a picture.
        setText(m_raceweekendBannerImage, RaceWeekendDataThemingExtensions::GetBannerSprite(event, *palette));
        setText(m_raceweekendPanelImage, RaceWeekendDataThemingExtensions::GetPanelSprite(event, *palette));
    }
    const RaceWeekendManager* weekends = SharedWidgetsWeekends();
    const std::shared_ptr<RaceWeekendPlayerData> player = weekends != nullptr ? weekends->GetPlayerDataFromRaceWeekendID(event->RaceWeekendID) : nullptr;
    if (round != nullptr && player != nullptr) {
        // The number of recorded races doubles as the index of the next one: with two entries in
        // RaceProgress the next race is Races[2], the third.
        const RaceCountText count = RaceInfoCount(*round, player->RaceProgress.size());
        // This flag guards the index into Races below. Once a player has no further race in the
        // round, indexing by the progress size would run past the end.
        if (count.hasTrack) {
            const auto* simData = dynamic_cast<const QZSimulation::SimDataManager*>(Game::SimDataManager());
            const auto& tracks = simData != nullptr ? simData->GetFullTrackList() : nullptr;
            const auto track = tracks != nullptr ? tracks->GetTrackByLayoutGUIDString(round->Races[player->RaceProgress.size()].TrackLayoutGUID) : nullptr;
            // When the layout is not in the track list, the track label keeps its text while the
            // race count is still updated.
            if (track != nullptr) setText(m_trackName, Game::Localise(track->m_countryNameKey));
        }
        setText(m_raceCount, Game::Localise("RACE_WEEKEND_RACE", {std::to_string(count.next), std::to_string(count.total)}));
    }
    if (m_roundAnimator != nullptr) {
        // The round may be null here, before the event has started, so RoundAnimatorFor has to
        // accept that. Writing all three flags clears the one left on by an earlier round.
        const RoundAnimator bools = RoundAnimatorFor(round);
        m_roundAnimator->SetBool(k_qualifyingRoundBool, bools.qualifying);
        m_roundAnimator->SetBool(k_openingRoundBool, bools.opening);
        m_roundAnimator->SetBool(k_finalRoundBool, bools.final);
    }
    if (m_qualifyingRounds != nullptr) m_qualifyingRounds->Show(event->GetState(now));
    if (round != nullptr && m_currentRoundSprite != nullptr) {
        // The palette's own round type, value for value.
        const auto type = static_cast<Palette::ERaceWeekendRoundType>(static_cast<int32_t>(round->RoundType));
        if (const Palette* palette = WidgetServices::GamePalette()) m_currentRoundSprite->SetSprite(palette->GetRoundSprite(type));
    }
    // An advertised event not yet started has no round to name (its key is None): no text.
    const RaceWeekendLocKey roundName = event->GetCurrentRoundName();
    setText(m_currentRoundName, roundName != RaceWeekendLocKey::None ? Game::Localise(LocKeyName(roundName)) : std::string());
}

// Fills the panel from a stored result. The round is the one named in the result and not the one
// the clock would give, so it stays right after the event has moved on.
void UIRaceWeekendRaceInfo::SetupText(const RaceWeekendResultsData& result) const {
    const RaceWeekendManager* weekends = SharedWidgetsWeekends();
    const std::shared_ptr<RaceWeekendData> event = weekends != nullptr ? weekends->GetRaceWeekendDataByID(result.RaceWeekendID) : nullptr;
    const RaceWeekendRound* round = event != nullptr ? event->GetRound(result.ResultsRound) : nullptr;
    // This single test covers a missing manager, event and round, since each leads to a null
    // round. That is why the manager and the event are used below without tests of their own.
    if (round == nullptr) return;
    const auto setText = [](QuarnText* label, const std::string& text) {
        if (label != nullptr) label->SetText(text);
    };
    const GrandPrixPalette* gpPalette = RaceWeekendWidgetsPalette();
    if (gpPalette != nullptr) {
        setText(m_raceweekendBannerImage, RaceWeekendDataThemingExtensions::GetBannerSprite(event.get(), *gpPalette));
        setText(m_raceweekendPanelImage, RaceWeekendDataThemingExtensions::GetPanelSprite(event.get(), *gpPalette));
    }
    const std::shared_ptr<RaceWeekendPlayerData> player = weekends->GetPlayerDataFromRaceWeekendID(event->RaceWeekendID);
    if (player != nullptr) {
        const RaceCountText count = RaceInfoCount(*round, player->RaceProgress.size());
        if (count.hasTrack && m_trackName != nullptr) {
            const auto* simData = dynamic_cast<const QZSimulation::SimDataManager*>(Game::SimDataManager());
            const auto& tracks = simData != nullptr ? simData->GetFullTrackList() : nullptr;
            const auto track = tracks != nullptr ? tracks->GetTrackByLayoutGUIDString(round->Races[player->RaceProgress.size()].TrackLayoutGUID) : nullptr;
            if (track != nullptr) m_trackName->SetText(Game::Localise(track->m_countryNameKey));
            // The results form names the track in the event's theme colour.
            if (gpPalette != nullptr) m_trackName->SetColor(gpPalette->GetGPTextColor(event->ThemeName));
        }
        setText(m_raceCount, Game::Localise("RACE_WEEKEND_RACE", {std::to_string(count.next), std::to_string(count.total)}));
    }
    if (m_roundAnimator != nullptr) {
        const RoundAnimator bools = RoundAnimatorFor(round);
        m_roundAnimator->SetBool(k_qualifyingRoundBool, bools.qualifying);
        m_roundAnimator->SetBool(k_openingRoundBool, bools.opening);
        m_roundAnimator->SetBool(k_finalRoundBool, bools.final);
        // The blend value is reset for a qualifying round only; for the other rounds it is left
        // untouched.
        if (bools.qualifying) m_roundAnimator->SetFloat("Blend", 0.0f);
    }
    if (m_qualifyingRounds != nullptr) m_qualifyingRounds->Show(result.ResultsRound);
    if (m_currentRoundSprite != nullptr) {
        const auto type = static_cast<Palette::ERaceWeekendRoundType>(static_cast<int32_t>(result.ResultsRound));
        if (const Palette* palette = WidgetServices::GamePalette()) m_currentRoundSprite->SetSprite(palette->GetRoundSprite(type));
    }
    // The name is derived from the result's round type, so it does not depend on the event's
    // current round as the live version does.
    setText(m_currentRoundName, Game::Localise(LocKeyName(RaceWeekendData::GetRoundNameFromRoundType(result.ResultsRound))));
}

void UIRaceWeekendRaceInfo::ShowTrackListScreen() const { ShowRaceWeekendTrackListScreen(); }

// --- the title ----------------------------------------------------------------------------------

void UIRaceWeekendTitleGenerator::OnEnable() {
    kiln::Component::OnEnable();
    // Sends the anchor again on each enabling. Before SetupTitle has built a title there is no
    // animator, and the call returns at once.
    ApplyAnchor();
}

void UIRaceWeekendTitleGenerator::ApplyAnchor() const {
    if (m_anim == nullptr) return;
    // The integer goes in before the trigger, so that the transition it fires finds the new anchor
    // and not the old one.
    m_anim->SetInt(k_anchorStateInt, static_cast<int32_t>(m_anchorLocation));
    m_anim->SetTrigger(k_updateAnchorStateTrigger);
}

// Spawns the title prefab of the event's theme under this object and then applies the event's own
// text and colour. As with the header, null stands for the current event, and no event leaves the
// title alone.
void UIRaceWeekendTitleGenerator::SetupTitle(const RaceWeekendData* event) {
    std::shared_ptr<RaceWeekendData> current;
    if (event == nullptr) {
        const RaceWeekendManager* weekends = SharedWidgetsWeekends();
        current = weekends != nullptr ? weekends->CurrentRaceWeekend() : nullptr;
        event = current.get();
    }
    if (event == nullptr) return;
    const std::string theme = RaceWeekendDataThemingExtensions::GetActiveThemeName(*event);
    if (theme != m_activeTheme || m_title == nullptr) {
        if (m_title != nullptr) GetEngine().Destroy(m_title);
        m_title = nullptr;
        // The animator lives inside the title being destroyed, so its pointer is cleared together
        // with the title's; otherwise the next OnEnable would use a dead object.
        m_anim = nullptr;
        const GrandPrixPalette* palette = RaceWeekendWidgetsPalette();
        const std::string path = palette != nullptr ? palette->TitlePrefab(event->ThemeName) : std::string();
        const std::shared_ptr<kiln::Prefab> title = path.empty() ? nullptr : GetEngine().GetResources().Load<kiln::Prefab>(path);
        if (title != nullptr) {
            m_title = &GetEngine().Instantiate(*title, &GetGameObject());
            m_anim = m_title->GetComponentInChildren<QuarnAnimatedUI>(true);
            ++m_titlesBuilt;
            // Needed here as well as in OnEnable: this object may have been enabled before the
            // title existed, and the new animator has not yet been told where to sit.
            ApplyAnchor();
        }
        m_activeTheme = theme;
    }
    // Reached with null when no palette is set, the theme has no prefab or the load failed. The
    // next call tries again, because a missing title also triggers a rebuild.
    if (m_title == nullptr) return;
    std::string text;
    std::optional<RaceWeekendDataThemingExtensions::Colour> colour;
    // The theming calls back for localisation and fills text and colour separately, so either may
    // be left empty and both are tested on their own below.
    const bool overridden = RaceWeekendDataThemingExtensions::TryOverrideTitle(
        event, [](const std::string& key, bool) { return Game::Localise(key); }, {}, text, colour);
    // With nothing to override, the title keeps the text and colours of its prefab.
    if (!overridden) return;
    const std::vector<QuarnText*> labels = m_title->GetComponentsInChildren<QuarnText>(true);
    if (!text.empty()) {
        bool replaced = false;
        for (QuarnText* label : labels) {
            // Only labels with the agreed object name get the new text, so other texts in the
            // prefab stay. The loop does not stop at the first match: several labels of that name
            // all receive it.
            if (label->GetGameObject().GetName() != k_titleTextName) continue;
            // The text has already been localised through the callback above, so the label is told
            // before the assignment not to treat it as a key.
            label->SetNoLocalisationNeeded(true);
            label->SetText(text);
            replaced = true;
        }
        if (!replaced) {
            QZLogUtil::LogError(k_logSectionName,
                                "Failed to find the 'GrandPrix_Text' text component, so the text was not replaced. We currently only support "
                                "overriding the GP title on prefabs using the GPTitle-Template2025 structure.");
        }
    }
    if (colour) {
        // Converts channels from 0..255 to 0..1: 255 becomes 1.0 and 51 becomes 0.2. The division
        // is done in float, as an integer division would give 0 for anything below 255.
        const kiln::Color tint{static_cast<float>(colour->r) / 255.0f, static_cast<float>(colour->g) / 255.0f,
                               static_cast<float>(colour->b) / 255.0f, static_cast<float>(colour->a) / 255.0f};
        // The tint goes to all labels and images found in the title, not just the one whose text
        // was replaced.
        for (QuarnText* label : labels) label->SetColor(tint);
        for (QuarnImage* image : m_title->GetComponentsInChildren<QuarnImage>(true)) image->SetColor(tint);
    }
}

// --- the prize rows -----------------------------------------------------------------------------

RaceWeekendCrateInfoOpeners& RaceWeekendCrateInfo() {
    // One set of callbacks for the whole program, empty until other code assigns them. Round
    // prizes use roundCrate and prize rows use prizeBracket, and each tests its callback before
    // calling it.
    static RaceWeekendCrateInfoOpeners openers;
    return openers;
}

void UIRaceWeekendPrizeItem::Start() {
    kiln::Component::Start();
    // The listener reads the stored prize at tap time, so a row can be refilled through ShowPrize
    // without registering again.
    if (m_button != nullptr) m_button->onClick.AddListener([this] { OpenPrizePopup(); });
}

void UIRaceWeekendPrizeItem::RemapReferences(const kiln::ReferenceRemap& remap) {
    kiln::Component::RemapReferences(remap);
    remap(m_button);
    for (QuarnText** label : {&m_position, &m_coins, &m_totalCards, &m_epicCards, &m_rareCards, &m_boost1Count, &m_boost2Count,
                              &m_reputationLabel}) {
        remap(*label);
    }
    for (kiln::GameObject** object : {&m_crate, &m_coinsIcon, &m_totalCardsObject, &m_epicCardsObject, &m_rareCardsObject,
                                      &m_boost1Object, &m_boost2Object, &m_reputationRoot}) {
        remap(*object);
    }
    remap(m_crateImage);
    remap(m_boost1Icon);
    remap(m_boost2Icon);
}

// Draws one prize row and remembers the prize for the popup. A null prize changes nothing, so the
// row keeps its former contents and its former popup.
void UIRaceWeekendPrizeItem::ShowPrize(int32_t rank, std::shared_ptr<const RaceWeekendPrizeDef> prize, int32_t division) {
    if (!prize) return;
    const auto setText = [](QuarnText* label, const std::string& text) {
        if (label != nullptr) label->SetText(text);
    };
    // An exception while drawing is logged and goes no further, so one bad prize does not stop the
    // caller from filling other rows. The row may then be half updated, while the stored prize is
    // still the earlier one.
    try {
        const PrizeRowParts parts = PrizeRowFor(rank, *prize);
        setText(m_position, parts.position);
        SharedWidgetsShow(m_coinsIcon, parts.coins);
        if (m_coins != nullptr) m_coins->GetGameObject().SetActive(parts.coins);
        if (parts.coins) setText(m_coins, QuarnUIUtils::TruncateNumber(static_cast<double>(prize->Coins), false, "#.#"));
        if (m_reputationRoot != nullptr) {
            SharedWidgetsShow(m_reputationRoot, parts.reputation);
            setText(m_reputationLabel, FormatN0(prize->Reputation));
        }
        // The card counts belong to the crate: with no crate icon the three count objects are
        // hidden, whatever the row parts say.
        const bool withCrate = !prize->CrateIcon.empty();
        SharedWidgetsShow(m_totalCardsObject, withCrate && parts.cardTotal);
        SharedWidgetsShow(m_epicCardsObject, withCrate && parts.epic);
        SharedWidgetsShow(m_rareCardsObject, withCrate && parts.rare);
        SharedWidgetsShow(m_crate, withCrate);
        if (withCrate) {
            SharedWidgetsDrawCrate(m_crateImage, CrateVisualInformation(static_cast<CrateType>(prize->GeneratedCrate.Type)));
            // The first operand is widened to 64 bits, so both additions are done in that width
            // and cannot overflow 32 bits. For 2 epic, 10 common and 3 rare cards the label reads
            // 15.
            setText(m_totalCards, FormatN0(static_cast<int64_t>(prize->NumberOfEpicCards) + prize->NumberOfCommonCards + prize->NumberOfRareCards));
            setText(m_epicCards, FormatN0(prize->NumberOfEpicCards));
            setText(m_rareCards, FormatN0(prize->NumberOfRareCards));
        }
        // The first two boosts of the prize's map, in its order.
        const CardManager* cards = dynamic_cast<const CardManager*>(Game::CardManager());
        const Palette* palette = WidgetServices::GamePalette();
        // Pairs icon with count for the two slots a row offers. The loop below ends once both are
        // used, so a third boost in the map is not drawn.
        const std::array<std::pair<QuarnImage*, QuarnText*>, 2> boosts{std::pair{m_boost1Icon, m_boost1Count}, std::pair{m_boost2Icon, m_boost2Count}};
        std::size_t slot = 0;
        for (const auto& [id, count] : prize->Boosts) {
            if (slot >= boosts.size()) break;
            const auto [icon, label] = boosts[slot++];
            // The count is written before the card is looked up, so it appears even when the card,
            // the palette or the icon is missing.
            setText(label, FormatN0(count));
            const std::shared_ptr<BoostCard> boost = cards != nullptr ? cards->GetBoostCard(id) : nullptr;
            if (icon != nullptr && palette != nullptr && boost != nullptr) icon->SetSprite(palette->BoostImage(boost->Icon));
        }
        // Visibility comes from the row parts: with one boost shown the first slot is on and the
        // second off, which also hides a boost left from an earlier prize.
        SharedWidgetsShow(m_boost1Object, parts.boostsShown >= 1);
        SharedWidgetsShow(m_boost2Object, parts.boostsShown >= 2);
        // The move comes last because it empties the parameter that the lines above read from. It
        // also means that only a fully drawn prize becomes the one the popup opens.
        m_prize = std::move(prize);
        m_division = division;
    } catch (const std::exception& error) {
        QZLogUtil::LogError(k_logSectionName, error.what());
    }
}

void UIRaceWeekendPrizeItem::OpenPrizePopup() const {
    // Before the first successful ShowPrize there is no prize, so a tap does nothing.
    if (m_prize && RaceWeekendCrateInfo().prizeBracket) RaceWeekendCrateInfo().prizeBracket(*m_prize, m_division);
}

// --- the template parts -------------------------------------------------------------------------

namespace {

constexpr kiln::Color kSharedWidgetsCoins{0.85f, 0.70f, 0.15f, 1.0f};
constexpr kiln::Color kSharedWidgetsTrophies{0.45f, 0.30f, 0.75f, 1.0f};
constexpr kiln::Color kSharedWidgetsQualifyingOn{0.95f, 0.80f, 0.20f, 1.0f};
constexpr kiln::Color kSharedWidgetsQualifyingDone{0.30f, 0.75f, 0.35f, 1.0f};
constexpr kiln::Color kSharedWidgetsPrizeRow{0.18f, 0.20f, 0.28f, 1.0f};

// Builds one stage's column of crate, coins and trophies. The rects read as x, y, width and height
// in fractions of the parent, so the three blocks start at 0.66, 0.33 and 0.0 with thin gaps
// between them.
void BuildRoundPrizeItem(kiln::GameObject& parent, const char* name, float left, UIRaceWeekendRoundPrizeItem& item) {
    kiln::GameObject& box = template_boxes::Box(parent, name, {left, 0.0f, 0.32f, 1.0f});
    item._crateButton = &template_boxes::ButtonPanel(box, "Crate", {0.0f, 0.66f, 1.0f, 0.33f}, kSharedWidgetsCrate);
    // The crate root is the button's own object, so hiding the crate removes the tap target
    // together with the picture.
    item._crateRoot = &item._crateButton->GetGameObject();
    item._crateImage = template_boxes::Panel(*item._crateRoot, "CrateImage", {0.0f, 0.0f, 1.0f, 1.0f}, kSharedWidgetsCrate).GetComponent<QuarnImage>();
    item._softCurrencyRoot = &template_boxes::Panel(box, "SoftCurrency", {0.0f, 0.33f, 1.0f, 0.32f}, kSharedWidgetsCoins);
    item._softCurrencyLabel = &template_boxes::LiteralWhiteLabel(*item._softCurrencyRoot, "Amount", {0.0f, 0.0f, 1.0f, 1.0f});
    item._trophiesRoot = &template_boxes::Panel(box, "Trophies", {0.0f, 0.0f, 1.0f, 0.32f}, kSharedWidgetsTrophies);
    item._trophiesLabel = &template_boxes::LiteralWhiteLabel(*item._trophiesRoot, "Amount", {0.0f, 0.0f, 1.0f, 1.0f});
    // All three blocks start hidden, and the item's update methods turn on those that have
    // something to show. Until then no empty panel is seen.
    item._crateRoot->SetActive(false);
    item._softCurrencyRoot->SetActive(false);
    item._trophiesRoot->SetActive(false);
}

}  // namespace

UIRaceWeekendRoundPrizeList& BuildRaceWeekendRoundPrizeList(kiln::GameObject& parent, kiln::Rect anchors) {
    kiln::GameObject& root = template_boxes::Box(parent, "RoundPrizeList", anchors);
    auto& list = root.AddComponent<UIRaceWeekendRoundPrizeList>();
    // Items are 0.32 wide and start 0.34 apart, which leaves gaps of 0.02 and lets the last one
    // end at 0.68 + 0.32 = 1.0.
    BuildRoundPrizeItem(root, "QualifyingItem", 0.0f, list._qualifyingItem);
    BuildRoundPrizeItem(root, "OpeningItem", 0.34f, list._openingItem);
    BuildRoundPrizeItem(root, "FinalItem", 0.68f, list._finalItem);
    return list;
}

UITeamSeriesLabel& BuildTeamSeriesLabel(kiln::GameObject& parent, kiln::Rect anchors) {
    kiln::GameObject& root = template_boxes::Box(parent, "TeamSeriesLabel", anchors);
    auto& label = root.AddComponent<UITeamSeriesLabel>();
    label.m_label = &template_boxes::LiteralWhiteLabel(root, "Label", {0.0f, 0.0f, 1.0f, 1.0f});
    return label;
}

UIEventStatBoostLabel& BuildEventStatBoostLabel(kiln::GameObject& parent, kiln::Rect anchors) {
    kiln::GameObject& root = template_boxes::Box(parent, "EventStatBoostLabel", anchors);
    auto& label = root.AddComponent<UIEventStatBoostLabel>();
    label.m_label = &template_boxes::LiteralWhiteLabel(root, "Label", {0.0f, 0.5f, 1.0f, 0.5f});
    label.m_ctaText = &template_boxes::LiteralWhiteLabel(root, "CallToAction", {0.0f, 0.0f, 1.0f, 0.5f});
    return label;
}

UIRaceWeekendQualifyingRounds& BuildRaceWeekendQualifyingRounds(kiln::GameObject& parent, kiln::Rect anchors) {
    kiln::GameObject& root = template_boxes::Box(parent, "QualifyingRounds", anchors);
    auto& rounds = root.AddComponent<UIRaceWeekendQualifyingRounds>();
    // Holds the addresses of the component's fields, one row per round with on before done, so
    // that the loop can store each new panel straight into its field.
    kiln::GameObject** markers[3][2] = {{&rounds.m_qualifying1On, &rounds.m_qualifying1Done},
                                        {&rounds.m_qualifying2On, &rounds.m_qualifying2Done},
                                        {&rounds.m_qualifying3On, &rounds.m_qualifying3Done}};
    for (int i = 0; i < 3; ++i) {
        // The third round (i = 2) is named Qualifying3 and starts at 0.68. Its On and Done panels
        // fill the same area, so they are told apart by colour, and both stay off until Show is
        // called.
        kiln::GameObject& round = template_boxes::Box(root, "Qualifying" + std::to_string(i + 1), {0.34f * static_cast<float>(i), 0.0f, 0.32f, 1.0f});
        *markers[i][0] = &template_boxes::Panel(round, "On", {0.0f, 0.0f, 1.0f, 1.0f}, kSharedWidgetsQualifyingOn);
        *markers[i][1] = &template_boxes::Panel(round, "Done", {0.0f, 0.0f, 1.0f, 1.0f}, kSharedWidgetsQualifyingDone);
        (*markers[i][0])->SetActive(false);
        (*markers[i][1])->SetActive(false);
    }
    return rounds;
}

// Creates the texts and the round picture only. The qualifying markers and the round animator are
// not assigned here; SetupText tests both before using them.
UIRaceWeekendRaceInfo& BuildRaceWeekendRaceInfo(kiln::GameObject& parent, kiln::Rect anchors) {
    kiln::GameObject& root = template_boxes::Box(parent, "RaceInfo", anchors);
    auto& info = root.AddComponent<UIRaceWeekendRaceInfo>();
    info.m_raceweekendBannerImage = &template_boxes::LiteralWhiteLabel(root, "Banner", {0.0f, 0.75f, 0.5f, 0.25f});
    info.m_raceweekendPanelImage = &template_boxes::LiteralWhiteLabel(root, "Panel", {0.5f, 0.75f, 0.5f, 0.25f});
    info.m_currentRoundSprite = &template_boxes::Box(root, "RoundSprite", {0.0f, 0.0f, 0.15f, 0.75f}).AddComponent<QuarnImage>();
    info.m_currentRoundName = &template_boxes::LiteralWhiteLabel(root, "RoundName", {0.16f, 0.4f, 0.4f, 0.35f});
    info.m_trackName = &template_boxes::LiteralWhiteLabel(root, "TrackName", {0.16f, 0.0f, 0.4f, 0.4f});
    info.m_raceCount = &template_boxes::LiteralWhiteLabel(root, "RaceCount", {0.6f, 0.0f, 0.4f, 0.4f});
    return info;
}

// Gives just the empty box with its component; the title itself appears under it when SetupTitle
// is called.
UIRaceWeekendTitleGenerator& BuildRaceWeekendTitleGenerator(kiln::GameObject& parent, kiln::Rect anchors) {
    return template_boxes::Box(parent, "TitleGenerator", anchors).AddComponent<UIRaceWeekendTitleGenerator>();
}

UIRaceWeekendPrizeItem& BuildRaceWeekendPrizeItem(kiln::GameObject& parent, kiln::Rect anchors) {
    kiln::Button& button = template_boxes::ButtonPanel(parent, "PrizeItem", anchors, kSharedWidgetsPrizeRow);
    // The row's button sits on the root object that also carries the component, so a tap anywhere
    // on the row opens the prize popup.
    kiln::GameObject& root = button.GetGameObject();
    auto& item = root.AddComponent<UIRaceWeekendPrizeItem>();
    item.m_button = &button;
    // The two pointer parameters are references, so the helper writes the new box and its label
    // directly into the fields named by the caller.
    const auto part = [&root](const char* name, kiln::Rect at, kiln::GameObject*& object, QuarnText*& label) {
        object = &template_boxes::Box(root, name, at);
        label = &template_boxes::LiteralWhiteLabel(*object, "Label", {0.0f, 0.0f, 1.0f, 1.0f});
    };
    // The item has no field for the position's box, as it is not switched on and off, so a local
    // takes the pointer the helper must write.
    kiln::GameObject* position = nullptr;
    part("Position", {0.0f, 0.0f, 0.1f, 1.0f}, position, item.m_position);
    item.m_coinsIcon = &template_boxes::Panel(root, "CoinsIcon", {0.11f, 0.2f, 0.05f, 0.6f}, kSharedWidgetsCoins);
    item.m_coins = &template_boxes::LiteralWhiteLabel(root, "Coins", {0.17f, 0.0f, 0.13f, 1.0f});
    part("Reputation", {0.31f, 0.0f, 0.1f, 1.0f}, item.m_reputationRoot, item.m_reputationLabel);
    item.m_crate = &template_boxes::Panel(root, "Crate", {0.42f, 0.1f, 0.08f, 0.8f}, kSharedWidgetsCrate);
    // The picture is the panel's own image, not a child, so drawing a crate replaces the panel's
    // plain colour.
    item.m_crateImage = item.m_crate->GetComponent<QuarnImage>();
    part("TotalCards", {0.51f, 0.0f, 0.08f, 1.0f}, item.m_totalCardsObject, item.m_totalCards);
    part("EpicCards", {0.60f, 0.0f, 0.08f, 1.0f}, item.m_epicCardsObject, item.m_epicCards);
    part("RareCards", {0.69f, 0.0f, 0.08f, 1.0f}, item.m_rareCardsObject, item.m_rareCards);
    part("Boost1", {0.78f, 0.0f, 0.1f, 1.0f}, item.m_boost1Object, item.m_boost1Count);
    // The icon is a child of the boost's object and so is hidden along with it. It takes the left
    // 40 percent of a box whose label spans the full width.
    item.m_boost1Icon = &template_boxes::Box(*item.m_boost1Object, "Icon", {0.0f, 0.0f, 0.4f, 1.0f}).AddComponent<QuarnImage>();
    part("Boost2", {0.89f, 0.0f, 0.1f, 1.0f}, item.m_boost2Object, item.m_boost2Count);
    item.m_boost2Icon = &template_boxes::Box(*item.m_boost2Object, "Icon", {0.0f, 0.0f, 0.4f, 1.0f}).AddComponent<QuarnImage>();
    return item;
}

UIRaceWeekendHeaderGenerator& BuildRaceWeekendHeaderGenerator(kiln::GameObject& parent, kiln::Rect anchors) {
    kiln::GameObject& root = template_boxes::Box(parent, "HeaderGenerator", anchors);
    auto& generator = root.AddComponent<UIRaceWeekendHeaderGenerator>();
    generator.m_headerParent = &template_boxes::Box(root, "HeaderParent", {0.0f, 0.0f, 1.0f, 1.0f});
    return generator;
}

// Unlike the other builders this one dresses the object it is given instead of adding a box under
// a parent, so the caller's object becomes the header itself.
UIRaceWeekendCustomisableHeader& BuildRaceWeekendCustomisableHeader(kiln::GameObject& root) {
    kiln::EnsureRectTransform(root).Stretch();
    auto& header = root.AddComponent<UIRaceWeekendCustomisableHeader>();
    header._headerIconRoot = &template_boxes::Box(root, "HeaderIconRoot", {0.0f, 0.0f, 0.2f, 1.0f});
    header._headerText = &template_boxes::LiteralWhiteLabel(root, "HeaderText", {0.22f, 0.0f, 0.78f, 1.0f});
    // Starts hidden, because Hookup shows the text only for an event that brings its own.
    header._headerText->GetGameObject().SetActive(false);
    return header;
}

// --- the featured assets banner -------------------------------------------------------------

std::string FeaturedAsset::GetPercentageAsString() const { return FeaturedAssetPercentageText(Percentage); }

void FeaturedAssetCard::RemapReferences(const kiln::ReferenceRemap& remap) {
    kiln::Component::RemapReferences(remap);
    remap(m_icon);
    remap(m_rarityBg);
    remap(m_legendaryRarityBg);
    remap(m_rarityMotif);
    remap(m_percentage);
}

// Puts one featured card into a slot. An asset without a card leaves the slot's earlier contents
// in place, percentage included.
void FeaturedAssetCard::SetCard(const FeaturedAsset& asset) {
    if (asset.card == nullptr) return;
    const Card& card = *asset.card;
    const Palette* palette = WidgetServices::GamePalette();
    if (palette != nullptr && m_icon != nullptr) {
        // The two types take their pictures from different palette lookups, and a driver's also
        // depends on the season. A card of another type leaves the icon's sprite unchanged.
        if (card.CardType == Card::Type::Driver) m_icon->SetSprite(palette->DriverImage(card.Season, card.Icon));
        if (card.CardType == Card::Type::CarPart) m_icon->SetSprite(palette->ComponentImage(card.Icon));
    }
    // Legendary cards have a background object of their own, so exactly one of the two backgrounds
    // is switched on when both exist.
    const bool legendary = card.CardRarity == Rarity::Legendary;
    SharedWidgetsShow(m_legendaryRarityBg, legendary);
    if (m_rarityBg != nullptr) {
        m_rarityBg->GetGameObject().SetActive(!legendary);
        if (!legendary && palette != nullptr) {
            m_rarityBg->SetSprite(palette->CardRarityImage(card.CardRarity, false));
            // The motif is coloured only here, for a card that is not legendary and with both a
            // background and a palette present.
            if (m_rarityMotif != nullptr) m_rarityMotif->SetColor(palette->CardRarityMotif(card.CardRarity));
        }
    }
    if (m_percentage != nullptr) m_percentage->SetText(asset.GetPercentageAsString() + "%");
}

void GPFeaturedAssetsBanner::RemapReferences(const kiln::ReferenceRemap& remap) {
    kiln::Component::RemapReferences(remap);
    remap(m_title);
    remap(m_assetName);
    remap(m_subtitle);
    for (FeaturedAssetCard*& card : m_cards) remap(card);
    remap(m_infoButton);
}

void GPFeaturedAssetsBanner::Start() {
    kiln::Component::Start();
    if (m_infoButton != nullptr) m_infoButton->onClick.AddListener([this] { OnClickInfoButton(); });
}

void GPFeaturedAssetsBanner::OnClickInfoButton() const {
    auto data = std::make_shared<GPFeaturedAssetsInfoPopupData>();
    // Assigns the banner's ordered list to the popup data at the moment of the tap, so the popup
    // shows the assets in the order the banner uses.
    data->FeaturedAssets = m_featuredAssets;
    QuarnScreenManager::OpenPopup(PopupNames::GPFeaturedAssetsPopup, std::move(data));
}

// Sorts the assets for display and starts again from the first. The argument must not be the
// banner's own list, because that list is cleared before the argument is read.
void GPFeaturedAssetsBanner::SetUpBanner(const std::vector<FeaturedAsset>& featuredAssets) {
    std::vector<FeaturedAssetKind> kinds;
    kinds.reserve(featuredAssets.size());
    for (const FeaturedAsset& asset : featuredAssets) {
        FeaturedAssetKind kind;
        if (asset.card != nullptr) {
            kind.driver = asset.card->CardType == Card::Type::Driver;
            kind.component = asset.card->CardType == Card::Type::CarPart;
            kind.rarity = static_cast<int32_t>(asset.card->CardRarity);
        }
        // Pushed even for an asset without a card, with the default kind, so that positions in
        // this list keep matching those of the assets.
        kinds.push_back(kind);
    }
    m_featuredAssets.clear();
    // The ordering function works on the kinds alone and returns positions, which are used here to
    // pick the matching assets.
    for (const std::size_t i : OrderFeaturedAssets(kinds)) m_featuredAssets.push_back(featuredAssets[i]);
    SetInitialCards();
}

// Fills the slots with consecutive assets from the given top, wrapping at the end. With 3 assets,
// 4 slots and top 2 the slots show 2, 0, 1 and 2. The list must not be empty, since its size is
// the divisor; both callers test that first.
void GPFeaturedAssetsBanner::FillSlots(int32_t top) {
    m_slotAssets.assign(m_cards.size(), -1);
    const auto n = static_cast<int32_t>(m_featuredAssets.size());
    for (std::size_t i = 0; i < m_cards.size(); ++i) {
        const int32_t shown = (top + static_cast<int32_t>(i)) % n;
        // Recorded even when the slot has no card widget, so the list has one entry per slot in
        // either case.
        m_slotAssets[i] = shown;
        if (m_cards[i] != nullptr) m_cards[i]->SetCard(m_featuredAssets[static_cast<std::size_t>(shown)]);
    }
}

void GPFeaturedAssetsBanner::SetInitialCards() {
    // With no assets the slots and the name keep what they showed before.
    if (m_featuredAssets.empty()) return;
    m_topCardIndex = 0;
    FillSlots(0);
    SetDisplayName();
}

void GPFeaturedAssetsBanner::SetDisplayName() {
    if (m_featuredAssets.empty() || m_assetName == nullptr) return;
    const FeaturedAsset& top = m_featuredAssets[static_cast<std::size_t>(m_topCardIndex)];
    // The name follows the top index and not the slots, so it can differ from the first slot once
    // OnCardRotationStart has advanced the index.
    if (top.card != nullptr) m_assetName->SetText(top.card->Name);
}

// Fills the slots from the old top and only then advances. With 3 assets and top 0 the first call
// shows 0, 1, 2 and leaves the top at 1, so a SetDisplayName after it names the card coming next;
// from top 2 the index wraps to 0.
void GPFeaturedAssetsBanner::OnCardRotationStart() {
    if (m_featuredAssets.empty()) return;
    FillSlots(m_topCardIndex);
    m_topCardIndex = (m_topCardIndex + 1) % static_cast<int32_t>(m_featuredAssets.size());
}

GPFeaturedAssetsBanner& BuildGPFeaturedAssetsBanner(kiln::GameObject& parent, kiln::Rect anchors, std::size_t slots) {
    kiln::GameObject& root = template_boxes::Box(parent, "FeaturedAssetsBanner", anchors);
    auto& banner = root.AddComponent<GPFeaturedAssetsBanner>();
    banner.m_title = &template_boxes::WhiteLabel(root, "Title", {0.0f, 0.85f, 1.0f, 0.15f});
    banner.m_assetName = &template_boxes::LiteralWhiteLabel(root, "AssetName", {0.0f, 0.7f, 1.0f, 0.15f});
    banner.m_subtitle = &template_boxes::WhiteLabel(root, "Subtitle", {0.0f, 0.55f, 1.0f, 0.15f});
    // Slots share the full width, so 4 slots are 0.25 wide each. The test avoids a division by
    // zero when no slots are asked for.
    const float width = slots > 0 ? 1.0f / static_cast<float>(slots) : 1.0f;
    for (std::size_t i = 0; i < slots; ++i) {
        kiln::GameObject& slot = template_boxes::Box(root, "Card" + std::to_string(i), {width * static_cast<float>(i), 0.0f, width, 0.55f});
        auto& card = slot.AddComponent<FeaturedAssetCard>();
        card.m_rarityBg = &template_boxes::Box(slot, "RarityBg", {0.0f, 0.0f, 1.0f, 1.0f}).AddComponent<QuarnImage>();
        card.m_legendaryRarityBg = &template_boxes::Box(slot, "LegendaryRarityBg", {0.0f, 0.0f, 1.0f, 1.0f});
        // Off until SetCard finds a legendary card.
        card.m_legendaryRarityBg->SetActive(false);
        card.m_rarityMotif = &template_boxes::Box(slot, "RarityMotif", {0.0f, 0.8f, 1.0f, 0.2f}).AddComponent<QuarnImage>();
        card.m_icon = &template_boxes::Box(slot, "Icon", {0.1f, 0.2f, 0.8f, 0.6f}).AddComponent<QuarnImage>();
        card.m_percentage = &template_boxes::LiteralWhiteLabel(slot, "Percentage", {0.0f, 0.0f, 1.0f, 0.2f});
        // The order of this list is the slot order that FillSlots counts through, starting with
        // the top card.
        banner.m_cards.push_back(&card);
    }
    // Only the button is made here; its listener is added in Start, which reads this field.
    banner.m_infoButton = &template_boxes::ButtonPanel(root, "InfoButton", {0.9f, 0.85f, 0.1f, 0.15f}, kSharedWidgetsCoins);
    return banner;
}

}  // namespace pitlune
