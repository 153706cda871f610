/*
 * Turns race weekend records from the backend into the model the game reads, and answers what the
 * event is doing at a given time. The event constructor numbers the rounds, builds the difficulty
 * tiers with their crates and loadout challenges, and rejects an event without a first qualifying
 * round. State, current round, timer dates and labels are not stored: they are worked out on each
 * call from the round dates and the event's clock. They share one numbering, in which a round type
 * gives an even state while it is open and the next odd one once it is over. ToJson and FromJson
 * carry a smaller copy through the save, without weather, crates or loadout challenges.
 */
#include "features/race_weekends/RaceWeekendData.h"

#include "base/AsciiCase.h"
#include "base/Exceptions.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <iterator>

namespace pitlune {

namespace {

constexpr int64_t kTicksPerMinute = base::TimeSpan::TicksPerMinute;

// A null wire text and an empty one look the same from here on, so later code tests for an empty
// string only.
std::string RaceWeekendDataText(const base::WireText& t) { return t.value_or(std::string()); }

std::string Upper(std::string text) {
    return base::AsciiUppered(text);
}

// Open and finished states come in pairs per round type: type 0 gives 2 and 3, type 3 (opening) 8
// and 9, type 4 (all-out) 10 and 11. GetNextTimerDate, GetTimerTextString and GetCurrentRoundName
// work from these same numbers, so reordering either enum breaks all of them.
int32_t OpenState(ERaceWeekendRoundType t) { return 2 * static_cast<int32_t>(t) + 2; }
int32_t PostState(ERaceWeekendRoundType t) { return 2 * static_cast<int32_t>(t) + 3; }

// Numbers of the save's form: integers only, in range; anything else is a FormatException
// (a double cast to an integer out of range is not defined).
int64_t Int64At(const nlohmann::ordered_json& o, const char* key) {
    const auto it = o.find(key);
    if (it == o.end() || !it->is_number_integer()) throw base::FormatException(std::string("No whole number under ") + key);
    // Must come before the signed read below: an unsigned value above INT64_MAX would otherwise
    // turn into a wrong, usually negative, number instead of being rejected.
    if (it->is_number_unsigned() && it->get<uint64_t>() > static_cast<uint64_t>(INT64_MAX)) {
        throw base::FormatException(std::string("The number under ") + key + " is too large");
    }
    return it->get<int64_t>();
}

int32_t Int32Or(const nlohmann::ordered_json& o, const char* key, int32_t fallback) {
    const auto it = o.find(key);
    // The fallback is for a missing key only. A key that is present but holds text, a fraction or
    // null still throws in Int64At.
    if (it == o.end()) return fallback;
    const int64_t v = Int64At(o, key);
    // Checked while the value is still 64 bits wide, since the cast below would silently drop the
    // high bits: 4294967297 would read as 1.
    if (v < INT32_MIN || v > INT32_MAX) throw base::FormatException(std::string("The number under ") + key + " is out of range");
    return static_cast<int32_t>(v);
}

}  // namespace

const char* RoundTypeName(ERaceWeekendRoundType type) {
    switch (type) {
        case ERaceWeekendRoundType::QualifyingRound1: return "QualifyingRound1";
        case ERaceWeekendRoundType::QualifyingRound2: return "QualifyingRound2";
        case ERaceWeekendRoundType::QualifyingRound3: return "QualifyingRound3";
        case ERaceWeekendRoundType::OpeningRound: return "OpeningRound";
        case ERaceWeekendRoundType::AllOutRound: return "AllOutRound";
    }
    // Reached only by a value cast from a number outside the enum. The switch has no default, so a
    // compiler can warn when a new round type is not handled.
    return "";
}

const char* LocKeyName(RaceWeekendLocKey key) {
    switch (key) {
        case RaceWeekendLocKey::None: return "None";
        case RaceWeekendLocKey::RACE_WEEKEND_START_NOTICE: return "RACE_WEEKEND_START_NOTICE";
        case RaceWeekendLocKey::RACE_WEEKEND_END_COUNTDOWN: return "RACE_WEEKEND_END_COUNTDOWN";
        case RaceWeekendLocKey::RACE_WEEKEND_START_COUNTDOWN: return "RACE_WEEKEND_START_COUNTDOWN";
        case RaceWeekendLocKey::RACE_WEEKEND_QUALIFYING_ROUND: return "RACE_WEEKEND_QUALIFYING_ROUND";
        case RaceWeekendLocKey::RACE_WEEKEND_OPENING_ROUND: return "RACE_WEEKEND_OPENING_ROUND";
        case RaceWeekendLocKey::RACE_WEEKEND_ALL_OUT_ROUND: return "RACE_WEEKEND_ALL_OUT_ROUND";
        case RaceWeekendLocKey::RACE_WEEKEND_FINISHED: return "RACE_WEEKEND_FINISHED";
        case RaceWeekendLocKey::RACE_WEEKEND_VIEW_SCORES: return "RACE_WEEKEND_VIEW_SCORES";
        case RaceWeekendLocKey::RACE_WEEKEND_ENTER: return "RACE_WEEKEND_ENTER";
        case RaceWeekendLocKey::RACE_WEEKEND_PREVIEW_EVENT: return "RACE_WEEKEND_PREVIEW_EVENT";
        case RaceWeekendLocKey::GP_NEXT_ROUND_IN: return "GP_NEXT_ROUND_IN";
        case RaceWeekendLocKey::RACE_WEEKEND_COMPLETED: return "RACE_WEEKEND_COMPLETED";
    }
    return "None";
}

// Folds five round types into three stages: the three qualifying rounds share one stage, and so
// one crate and one loadout challenge per tier. Any value other than all-out or opening counts as
// qualifying.
ERaceWeekendStage ERaceWeekendRoundTypeExtensions::ToRaceWeekendStage(ERaceWeekendRoundType roundType) {
    if (roundType == ERaceWeekendRoundType::AllOutRound) return ERaceWeekendStage::AllOut;
    if (roundType == ERaceWeekendRoundType::OpeningRound) return ERaceWeekendStage::Opening;
    return ERaceWeekendStage::Qualifying;
}

// ---- theme overrides ----

const std::shared_ptr<const RaceWeekendThemeOverridesData>& RaceWeekendThemeOverridesData::Empty() {
    // One shared instance, built on first use and kept for the life of the program. It is const,
    // so holders can share it without copying.
    static const auto empty = std::make_shared<const RaceWeekendThemeOverridesData>();
    return empty;
}

std::shared_ptr<const RaceWeekendThemeOverridesData> RaceWeekendThemeOverridesData::FromJson(
    const nlohmann::ordered_json& value) {
    // Only a value that is not an object gives the shared empty instance. An object without a
    // ThemeOverrides array gives a new, empty one, so compare the list and not the pointer to find
    // out whether there are overrides.
    if (!value.is_object()) return Empty();
    auto data = std::make_shared<RaceWeekendThemeOverridesData>();
    const auto list = value.find("ThemeOverrides");
    if (list == value.end() || !list->is_array()) return data;
    for (const auto& entry : *list) {
        if (!entry.is_object()) continue;
        // Reads one text field leniently: a missing key or a value of another type becomes an
        // empty string, so one bad field costs neither the entry nor the list.
        auto field = [&entry](const char* name) {
            const auto it = entry.find(name);
            return it != entry.end() && it->is_string() ? it->get<std::string>() : std::string();
        };
        RaceWeekendThemeOverrides o;
        o.ThemeName = field("ThemeName");
        o.TitleTextLocKey = field("TitleTextLocKey");
        o.TitleColor = field("TitleColor");
        o.PanelSpriteAddress = field("PanelSpriteAddress");
        o.BannerSpriteAddress = field("BannerSpriteAddress");
        o.HeaderPrefabName = field("HeaderPrefabName");
        o.HeaderIconPrefabName = field("HeaderIconPrefabName");
        o.HeaderTextLocKey = field("HeaderTextLocKey");
        data->ThemeOverrides.push_back(std::move(o));
    }
    return data;
}

// ---- rounds ----

RaceWeekendTrackConfig::RaceWeekendTrackConfig(const RaceWeekendTrackConfigDTO& dto)
    : TrackDataGUID(RaceWeekendDataText(dto.id)), TrackLayoutGUID(RaceWeekendDataText(dto.trackGuid)), LapCount(dto.lapCount) {
    // Without a weather record the weather members keep their defaults from the class, as they do
    // for a track loaded from the save.
    if (dto.weather) {
        MinWeatherFactor = dto.weather->MinWeatherFactor;
        MaxWeatherFactor = dto.weather->MaxWeatherFactor;
        WeatherFrequency = dto.weather->Frequency;
        WeatherFrequencyVariation = dto.weather->FrequencyVariation;
        WeatherChangeRate = dto.weather->RateOfChange;
        MinTemp = dto.weather->MinTemperature;
        MaxTemp = dto.weather->MaxTemperature;
    }
}

RaceWeekendRound::RaceWeekendRound(const RaceWeekendRoundDTO& dto, ERaceWeekendRoundType roundType)
    : RoundType(roundType), StartDate(dto.startDate), EndDate(dto.endDate), BucketSize(dto.bucketSize) {
    ClientEndDate = ComputeClientEndDate(StartDate, EndDate);
    if (dto.tracks) {
        // A null track still adds a default entry, so race i of the round stays entry i of the
        // wire list and NumberOfRaces equals the length of that list.
        for (const auto& track : *dto.tracks) Races.push_back(track ? RaceWeekendTrackConfig(*track) : RaceWeekendTrackConfig());
    }
    NumberOfRaces = static_cast<int32_t>(Races.size());
}

// Players see a round close before the backend's end: by a tenth of its whole minutes, at most 10.
// A 45 minute round closes 4 minutes early, one of 99 minutes 9 early, one of 100 or more 10
// early, and one under 10 minutes closes on time. GetState and GetCurrentRound use this earlier
// date.
base::DateTime RaceWeekendRound::ComputeClientEndDate(base::DateTime start, base::DateTime end) {
    const int64_t minutes = (end - start).Ticks() / kTicksPerMinute;  // truncated toward zero
    const int64_t early = minutes > 99 ? 10 : minutes / 10;
    return end - base::TimeSpan(early * kTicksPerMinute);
}

// ---- loadout challenges ----

void LoadoutChallengeRequirement::SetData(const LoadoutChallengeRequirementDTO& dto) {
    CardId = RaceWeekendDataText(dto.cardId);
    // Stores one more than the wire's number, so a wire value of 0 becomes level 1.
    // IsLoadoutValidForChallenge compares card levels with this stored value, so the shift must
    // happen once only.
    MinLevel = dto.minLevel + 1;
    Rarity = dto.rarity;
    CardType = dto.cardType;
}

// Builds the id, rarity, name and level joined by underscores: card "c12" of rarity 2 named "Top
// Gear-Box" at level 4 gives "c12_Rare_TopGearBox_4". A rarity outside 0 to 4 is written as its
// number.
std::string LoadoutChallengeRequirement::GetAnalyticsString(const std::string& cardName) const {
    static constexpr std::array<const char*, 5> kRarities{"Starter", "Common", "Rare", "Epic", "Legendary"};
    const std::string rarity = Rarity >= 0 && Rarity < 5 ? kRarities[static_cast<size_t>(Rarity)] : std::to_string(Rarity);
    std::string name;
    for (char c : cardName) {
        // The cast is needed because isalnum is undefined for negative values, which a plain char
        // can hold for the bytes of accented letters.
        if (std::isalnum(static_cast<unsigned char>(c))) name += c;
    }
    return CardId + "_" + rarity + "_" + name + "_" + std::to_string(MinLevel);
}

// Copies the two optional bonus blocks and derives from them which stats are buffed and whether
// that is none, one or several. The two Has flags record that a block was sent, even one full of
// zeros, while BuffedStats holds only stats with a value above zero.
LoadoutChallengeStatsBonusReward::LoadoutChallengeStatsBonusReward(const RaceWeekendLoadoutChallengeDTO& dto) {
    if (dto.driverStatsBonus) {
        driverStatPercentageBonuses = *dto.driverStatsBonus;
        HasDriverBonus = true;
    }
    if (dto.carPartStatsBonus) {
        componentStatPercentageBonuses = *dto.carPartStatsBonus;
        HasComponentBonus = true;
    }
    const auto& d = driverStatPercentageBonuses;
    const auto& c = componentStatPercentageBonuses;
    auto flag = [this](bool on, CardStatFlag f) {
        if (on) BuffedStats |= static_cast<int32_t>(f);
    };
    flag(d.overtaking > 0, CardStatFlag::Overtaking);
    flag(d.blocking > 0, CardStatFlag::Blocking);
    flag(d.qualifying > 0, CardStatFlag::Qualifying);
    flag(d.tyreUse > 0, CardStatFlag::TyreUse);
    flag(d.raceStart > 0, CardStatFlag::RaceStart);
    flag(c.speed > 0, CardStatFlag::Speed);
    flag(c.cornering > 0, CardStatFlag::Cornering);
    flag(c.powerUnit > 0, CardStatFlag::PowerUnit);
    // Qualifying is the one stat found in both blocks. Both set the same bit, so a bonus to it
    // from driver and component counts as a single stat below.
    flag(c.qualifying > 0, CardStatFlag::Qualifying);
    flag(c.pitStopTime > 0.0f, CardStatFlag::PitStopTime);
    int bits = 0;
    // Each pass clears the lowest set bit, so the loop runs once per buffed stat: bits 1010 become
    // 1000, then 0, giving 2 and so MultiStat.
    for (int32_t v = BuffedStats; v != 0; v &= v - 1) ++bits;
    BonusType = bits > 1 ? StatsBonusType::MultiStat : bits == 1 ? StatsBonusType::SingleStat : StatsBonusType::None;
}

float LoadoutChallengeStatsBonusReward::GetStatBonusPercentage(ECarStat stat) const {
    const auto& d = driverStatPercentageBonuses;
    const auto& c = componentStatPercentageBonuses;
    const bool driverStat = stat == ECarStat::Qualifying || stat == ECarStat::Overtaking || stat == ECarStat::Blocking ||
                            stat == ECarStat::TyreUse || stat == ECarStat::RaceStart;
    // When a driver block was sent it answers for all five driver stats, and its qualifying figure
    // is used rather than the component one. Without it the second switch runs, where qualifying
    // comes from the component block and the other four driver stats give 0.
    if (driverStat && HasDriverBonus) {
        switch (stat) {
            case ECarStat::Qualifying: return static_cast<float>(d.qualifying);
            case ECarStat::Overtaking: return static_cast<float>(d.overtaking);
            case ECarStat::Blocking: return static_cast<float>(d.blocking);
            case ECarStat::TyreUse: return static_cast<float>(d.tyreUse);
            default: return static_cast<float>(d.raceStart);
        }
    }
    switch (stat) {
        case ECarStat::Speed: return static_cast<float>(c.speed);
        case ECarStat::Cornering: return static_cast<float>(c.cornering);
        case ECarStat::PowerUnit: return static_cast<float>(c.powerUnit);
        case ECarStat::Qualifying: return static_cast<float>(c.qualifying);
        case ECarStat::PitStopTime: return c.pitStopTime;
        default: return 0.0f;
    }
}

// Lists a percentage only for stats flagged in BuffedStats, so a stat missing from the map has no
// bonus. The table pairs each flag with its stat because the two enums are separate types; a new
// stat needs a row here as well as a case in GetStatBonusPercentage.
std::map<ECarStat, float> LoadoutChallengeStatsBonusReward::GetStatBonusPercentages() const {
    static constexpr std::array<std::pair<CardStatFlag, ECarStat>, 10> kStats{{
        {CardStatFlag::Speed, ECarStat::Speed},
        {CardStatFlag::Cornering, ECarStat::Cornering},
        {CardStatFlag::PowerUnit, ECarStat::PowerUnit},
        {CardStatFlag::PitStopTime, ECarStat::PitStopTime},
        {CardStatFlag::Overtaking, ECarStat::Overtaking},
        {CardStatFlag::Blocking, ECarStat::Blocking},
        {CardStatFlag::Qualifying, ECarStat::Qualifying},
        {CardStatFlag::RaceStart, ECarStat::RaceStart},
        {CardStatFlag::TyreUse, ECarStat::TyreUse},
        {CardStatFlag::DRS, ECarStat::Drs},
    }};
    std::map<ECarStat, float> out;
    for (const auto& [flag, stat] : kStats) {
        if ((BuffedStats & static_cast<int32_t>(flag)) != 0) out[stat] = GetStatBonusPercentage(stat);
    }
    return out;
}

// Refills the challenge from a record. The lists are cleared first so that a second call replaces
// the old contents instead of adding to them. Null requirements and rewards are dropped, so a
// dropped requirement does not count towards RequiresAll.
void RaceWeekendLoadoutChallenge::SetData(const RaceWeekendLoadoutChallengeDTO& dto) {
    Name = RaceWeekendDataText(dto.name);
    Description = RaceWeekendDataText(dto.description);
    Theme = RaceWeekendDataText(dto.theme);
    WinnerOnly = dto.winnerOnly;
    RequiresAll = dto.requiresAll;
    Requirements.clear();
    if (dto.requirements) {
        for (const auto& r : *dto.requirements) {
            if (r) Requirements.emplace_back(*r);
        }
    }
    StatsBonusReward = LoadoutChallengeStatsBonusReward(dto);
    Rewards.clear();
    if (dto.rewards) {
        for (const auto& r : *dto.rewards) {
            if (r) Rewards.push_back(std::make_shared<RewardData>(*r));
        }
    }
    // Trophies arrive as a count beside the reward list and are turned into one more reward,
    // placed last. A missing, zero or negative count adds nothing.
    if (dto.pitPassTrophies && *dto.pitPassTrophies > 0) {
        Rewards.push_back(std::make_shared<RewardData>(RewardData::Type::PitPassTrophy, std::string(), *dto.pitPassTrophies));
    }
}

// Tells whether a loadout meets the challenge and lists the required cards that are present at a
// sufficient level. With three requirements of which two are met, it fails when RequiresAll is set
// and passes when it is not. The list is filled in both cases, so a caller can show partial
// progress.
bool RaceWeekendLoadoutChallenge::IsLoadoutValidForChallenge(const std::vector<LoadoutCard>& loadout,
                                                             std::vector<std::string>& cardsThatMeetRequirement) const {
    // Cleared before the early return, so a challenge without requirements, which any loadout
    // passes, does not leave the caller's earlier results in the list.
    cardsThatMeetRequirement.clear();
    if (Requirements.empty()) return true;
    std::map<std::string, int32_t> levels;
    // emplace does not overwrite, so if a card id occurs twice in the loadout the first one's
    // level counts.
    for (const LoadoutCard& card : loadout) levels.emplace(card.CardId, card.Level);
    for (const LoadoutChallengeRequirement& r : Requirements) {
        const auto it = levels.find(r.CardId);
        if (it != levels.end() && it->second >= r.MinLevel) cardsThatMeetRequirement.push_back(r.CardId);
    }
    return RequiresAll ? cardsThatMeetRequirement.size() >= Requirements.size() : !cardsThatMeetRequirement.empty();
}

// Members are initialised in the order the class declares them, not the order written here.
// StatBonusPercentages is computed from the StatsBonusReward member, as the parameter has been
// moved from by then, so that member has to be declared before it.
LoadoutChallengeCardInfo::LoadoutChallengeCardInfo(LoadoutChallengeRequirement requirement,
                                                   std::shared_ptr<RewardData> additionalBonus, int32_t difficultyTierIndex,
                                                   LoadoutChallengeStatsBonusReward statsBonusReward)
    : Requirement(std::move(requirement)),
      DifficultyIndex(difficultyTierIndex),
      StatsBonusReward(std::move(statsBonusReward)),
      StatBonusPercentages(StatsBonusReward.GetStatBonusPercentages()),
      AdditionalBonus(std::move(additionalBonus)) {}

// ---- prizes ----

std::optional<int32_t> ParseCrateType(const std::string& text) {
    // The crate type names the crate records carry as icons.
    static const std::vector<std::pair<std::string, int32_t>> kTypes{
        {"NONE", 0},     {"STANDARD", 1}, {"BRONZE", 2},    {"SILVER", 3},   {"GOLD", 4},      {"PLATINUM", 5},
        {"DIAMOND", 6},  {"FREE", 7},     {"STARTER", 8},   {"LEAGUE", 9},   {"DRIVER", 10},   {"COMPONENT", 11},
        {"EPIC", 12},    {"LEGENDARY", 13}, {"SEASON", 14}, {"SPECIAL", 15}, {"EVENT", 16},    {"CLUB", 17},
        {"OFFER", 18},   {"PITPASS", 19}, {"SAPPHIRE", 20}, {"EMERALD", 21}, {"RUBY", 22},     {"AMETHYST", 23},
    };
    // The table holds upper-case names, so the text is upper-cased first and "gold" gives 4 just
    // as "GOLD" does. Unknown text gives no value, which differs from "NONE", a known type with
    // value 0.
    const std::string key = Upper(text);
    for (const auto& [name, value] : kTypes) {
        if (name == key) return value;
    }
    return std::nullopt;
}

// Keeps the prize's own figures and derives from them a crate description, GeneratedCrate. For a
// weekend "Rain", difficulty 2 and 500 coins the crate is named "Rain_T2_Crate_500C".
RaceWeekendPrizeDef::RaceWeekendPrizeDef(const std::string& raceweekendName, int32_t difficultyIndex,
                                         int32_t cardPrizeSeries, const RaceWeekendPrizeDefDTO& dto,
                                         const std::function<void(const std::string&)>& logError)
    : CrateIcon(RaceWeekendDataText(dto.crateIcon)),
      PrizeBracketWidth(dto.width),
      NumberOfRewards(dto.numRewards),
      NumberOfCommonCards(dto.commons),
      NumberOfRareCards(dto.rares),
      NumberOfEpicCards(dto.epics),
      Coins(dto.coins),
      Reputation(dto.rep),
      Boosts(dto.boosts.value_or(std::map<std::string, int32_t>{})) {
    // Summed in 64 bits because several int32 amounts can pass the int32 range: two of 2000000000
    // make 4000000000. The total is then stored as text.
    int64_t boostSum = 0;
    for (const auto& [id, amount] : Boosts) boostSum += amount;
    const std::optional<int32_t> type = ParseCrateType(CrateIcon);
    if (!type && logError) logError("unable to parse crate type: " + CrateIcon);
    GeneratedCrate.Name = raceweekendName + "_T" + std::to_string(difficultyIndex) + "_Crate_" + std::to_string(Coins) + "C";
    // An icon that ParseCrateType does not know is logged and the prize is still built, with type
    // 22, which is RUBY in that function's table.
    GeneratedCrate.Type = type.value_or(22);
    GeneratedCrate.Series = cardPrizeSeries;
    GeneratedCrate.NumberOfPrizes = NumberOfRewards;
    GeneratedCrate.SoftCurrencyAmount = std::to_string(Coins);
    // Depends on whether the map has entries and not on their amounts, so a single boost with
    // amount 0 still gives 100.
    GeneratedCrate.BoostChance = Boosts.empty() ? 0 : 100;
    GeneratedCrate.BoostAmount = std::to_string(boostSum);
    GeneratedCrate.SoftCurrencyChance = Coins >= 1 ? 100.0 : 0.0;
    // The total counts all three rarities, while only rares and epics also get a guaranteed
    // number. With 10 commons, 3 rares and 1 epic the total is 14, of which 3 and 1 are
    // guaranteed.
    GeneratedCrate.TotalCards = NumberOfCommonCards + NumberOfRareCards + NumberOfEpicCards;
    GeneratedCrate.GuaranteedRares = NumberOfRareCards;
    GeneratedCrate.GuaranteedEpics = NumberOfEpicCards;
}

// ---- difficulty tiers ----

RaceWeekendDifficultyTier::RaceWeekendDifficultyTier(const RaceWeekendDifficultyTierDTO& dto)
    : Division(static_cast<pitlune::Division>(dto.divisionRequired)),
      EntryFee(dto.eventEntryFee),
      PricePerRace(dto.raceEntryFee),
      WinningPerRace(2 * dto.raceEntryFee),
      DifficultyIndex(dto.index),
      CardPrizeSeries(dto.cardPrizeSeries),
      MaxSeries(dto.maxSeries) {
    std::vector<std::shared_ptr<RewardData>> crates;
    if (dto.gpRaceCrates) {
        // A null crate stays in the list as a null pointer. Dropping it would move the later
        // crates forward, and SetRaceWeekendRaceCrates takes the position as the stage.
        for (const auto& c : *dto.gpRaceCrates) crates.push_back(c ? std::make_shared<RewardData>(*c) : nullptr);
    }
    SetRaceWeekendRaceCrates(std::move(crates));
    std::vector<std::shared_ptr<RaceWeekendLoadoutChallenge>> challenges;
    if (dto.loadoutChallenges) {
        // A tier's challenges come one per stage (qualifying, opening, all-out), and each names
        // its stage's round in its requirement sentence; the qualifying rounds share one name.
        constexpr ERaceWeekendRoundType k_stageRounds[] = {ERaceWeekendRoundType::QualifyingRound1, ERaceWeekendRoundType::OpeningRound,
                                                           ERaceWeekendRoundType::AllOutRound};
        for (const auto& c : *dto.loadoutChallenges) {
            auto challenge = c ? std::make_shared<RaceWeekendLoadoutChallenge>(*c) : nullptr;
            // The stage is the position in the list, read before the push. Null challenges are
            // pushed too and so use up their stage: with the first one null, the second still gets
            // the opening round. A challenge past the third keeps the round type it was built
            // with.
            const std::size_t stage = challenges.size();
            if (challenge && stage < std::size(k_stageRounds)) challenge->SetRoundType(k_stageRounds[stage]);
            challenges.push_back(std::move(challenge));
        }
    }
    SetLoadoutChallenges(std::move(challenges));
}

// Replaces both the list and the stage map, which must stay in step. The map is cleared first and
// takes only crates that exist, so finding a stage in it means its crate is not null.
void RaceWeekendDifficultyTier::SetRaceWeekendRaceCrates(std::vector<std::shared_ptr<RewardData>> crates) {
    m_crates = std::move(crates);
    m_cratesMap.clear();
    for (size_t i = 0; i < m_crates.size(); ++i) {
        if (m_crates[i]) m_cratesMap[static_cast<ERaceWeekendStage>(i)] = m_crates[i];
    }
}

// Works as SetRaceWeekendRaceCrates does: the position is the stage, and null challenges stay in
// the list but not in the map. TryGetLoadoutChallengeForStage reads the map.
void RaceWeekendDifficultyTier::SetLoadoutChallenges(std::vector<std::shared_ptr<RaceWeekendLoadoutChallenge>> challenges) {
    m_challenges = std::move(challenges);
    m_challengesMap.clear();
    for (size_t i = 0; i < m_challenges.size(); ++i) {
        if (m_challenges[i]) m_challengesMap[static_cast<ERaceWeekendStage>(i)] = m_challenges[i];
    }
}

// Finds the prize for a zero-based finishing position by laying the bracket widths end to end, so
// the order of Prizes matters. With widths 1, 2 and 5 the brackets cover position 0, positions 1
// to 2 and positions 3 to 7; position 8 has no prize and gives null, as does a negative one. A
// null prize takes up no width.
std::shared_ptr<RaceWeekendPrizeDef> RaceWeekendDifficultyTier::GetPrizeDefForPosition(int32_t position) const {
    if (position < 0) return nullptr;
    int64_t start = 0;
    for (const auto& prize : Prizes) {
        if (!prize) continue;
        const int64_t end = start + prize->PrizeBracketWidth;
        if (position >= start && position < end) return prize;
        start = end;
    }
    return nullptr;
}

// Any index other than 0 and 1 gives all-out, negative ones included, so a caller that needs a
// range check must do it first.
ERaceWeekendStage RaceWeekendDifficultyTier::IdxToRaceWeekendStage(int32_t index) {
    if (index == 0) return ERaceWeekendStage::Qualifying;
    if (index == 1) return ERaceWeekendStage::Opening;
    return ERaceWeekendStage::AllOut;
}

std::shared_ptr<RaceWeekendLoadoutChallenge> RaceWeekendDifficultyTier::TryGetLoadoutChallengeForStage(
    ERaceWeekendStage stage) const {
    const auto it = m_challengesMap.find(stage);
    return it != m_challengesMap.end() ? it->second : nullptr;
}

std::shared_ptr<RaceWeekendLoadoutChallenge> RaceWeekendDifficultyTier::TryGetLoadoutChallengeForRound(
    ERaceWeekendRoundType roundType) const {
    return TryGetLoadoutChallengeForStage(ERaceWeekendRoundTypeExtensions::ToRaceWeekendStage(roundType));
}

// Tells whether a challenge remains at the given stage or a later one; the given stage itself
// counts. For stage value 1 only stages 1 and 2 are looked up, so a challenge at stage 0 no longer
// matters.
bool RaceWeekendDifficultyTier::HasRelevantLoadoutChallenges(ERaceWeekendStage relativeToStage) const {
    for (int32_t s = -1; s <= 2; ++s) {
        if (s >= static_cast<int32_t>(relativeToStage) && HasLoadoutChallengeForStage(static_cast<ERaceWeekendStage>(s))) {
            return true;
        }
    }
    return false;
}

// On failure the reward is set to the shared dummy rather than null, so whether the tier has a
// crate must be read from the returned bool and not from the pointer.
bool RaceWeekendDifficultyTier::TryGetRaceWeekendCrateForRound(ERaceWeekendStage stage,
                                                               std::shared_ptr<const RewardData>& reward) const {
    const auto it = m_cratesMap.find(stage);
    if (it == m_cratesMap.end()) {
        reward = RewardData::kDummyRewardData();
        return false;
    }
    reward = it->second;
    return true;
}

bool RaceWeekendDifficultyTier::HasRaceWeekendCrateForRound(ERaceWeekendStage stage) const {
    std::shared_ptr<const RewardData> reward;
    return TryGetRaceWeekendCrateForRound(stage, reward);
}

// ---- the event ----

RaceWeekendData::RaceWeekendData(const RaceWeekendDTO& dto, Clock serverTime)
    : RaceWeekendID(RaceWeekendDataText(dto.id)),
      StartDate(dto.startDate),
      EndDate(dto.endDate),
      AdvertiseFrom(dto.advertiseFrom),
      Name(RaceWeekendDataText(dto.name)),
      ThemeName(Upper(RaceWeekendDataText(dto.themeName))),
      BuffPercentage(dto.buffPercentage),
      BuffedCardsGuids(),
      AllowLegendaryDrivers(dto.enableLegendaryDrivers),
      m_serverTime(std::move(serverTime)) {
    if (dto.buffedCards) {
        for (const auto& id : *dto.buffedCards) BuffedCardsGuids.push_back(RaceWeekendDataText(id));
    }
    int32_t qualifying = 0;
    if (dto.rounds) {
        for (const auto& round : *dto.rounds) {
            if (!round) throw base::FormatException("Race weekend " + RaceWeekendID + " has an empty round.");
            ERaceWeekendRoundType type = ERaceWeekendRoundType::OpeningRound;
            // Wire type 0 is a qualifying round, 2 is all-out and any other value is taken as
            // opening. The wire does not tell the qualifying rounds apart, so they are numbered by
            // their order in the list: the first becomes QualifyingRound1, the next
            // QualifyingRound2.
            if (round->roundType == 0) {
                // Capped at 2 because type 3 is the opening round. A fourth qualifying round is
                // therefore numbered as the third again, and the duplicate check below rejects the
                // event with a clear message.
                type = static_cast<ERaceWeekendRoundType>(std::min(qualifying, 2));
                ++qualifying;
            } else if (round->roundType == 2) {
                type = ERaceWeekendRoundType::AllOutRound;
            }
            if (HasRound(type)) {
                throw base::FormatException("Race weekend " + RaceWeekendID + " has two rounds of type " +
                                            RoundTypeName(type) + ".");
            }
            m_rounds.emplace_back(*round, type);
        }
    }
    // GetState measures everything from this round and throws without it, so such an event is
    // refused here, before it can be used.
    if (!HasRound(ERaceWeekendRoundType::QualifyingRound1)) {
        throw base::FormatException("Race weekend " + RaceWeekendID + " has no QualifyingRound1.");
    }
    if (dto.difficultyTiers) {
        for (const auto& tier : *dto.difficultyTiers) {
            // A null tier is skipped and leaves no gap, so a tier's place in DifficultyTiers,
            // which GetTierAt uses, can differ from its DifficultyIndex.
            if (!tier) continue;
            auto built = std::make_shared<RaceWeekendDifficultyTier>(*tier);
            // Has to run before the push below, which moves the pointer out of built.
            if (built->HasAnyLoadoutChallenges()) HasAnyLoadoutChallenges = true;
            DifficultyTiers.push_back(std::move(built));
        }
    }
}

RaceWeekendData::Builder& RaceWeekendData::Builder::WithRound(RaceWeekendRound round) {
    m_data->AddRound(std::move(round));
    return *this;
}

// Each round type may occur once. Unlike the constructor, which throws on a duplicate, this
// replaces the stored round in place, so the last one added wins.
void RaceWeekendData::AddRound(RaceWeekendRound round) {
    for (RaceWeekendRound& r : m_rounds) {
        if (r.RoundType == round.RoundType) {
            r = std::move(round);
            return;
        }
    }
    m_rounds.push_back(std::move(round));
}

// With no clock set, the device's own UTC time is used, and the event then follows whatever that
// clock says.
base::DateTime RaceWeekendData::Now() const { return m_serverTime ? m_serverTime() : base::DateTime::UtcNow(); }

// Returns null when the event has no such round. The pointer refers to the event's own storage: it
// must not outlive the event, and a later AddRound can overwrite the round behind it.
const RaceWeekendRound* RaceWeekendData::GetRound(ERaceWeekendRoundType type) const {
    for (const RaceWeekendRound& r : m_rounds) {
        if (r.RoundType == type) return &r;
    }
    return nullptr;
}

ERaceWeekendState RaceWeekendData::GetState() const { return GetState(Now()); }

// Sorts a moment into before, during or after a round. If Q1 closes for players at 10:00 and Q2
// starts at 12:00, 11:00 falls in no round, the latest one over is Q1, and the result is its
// finished state, 3.
ERaceWeekendState RaceWeekendData::GetState(base::DateTime now) const {
    const RaceWeekendRound* first = GetRound(ERaceWeekendRoundType::QualifyingRound1);
    // FromJson does not insist on this round, so it can be missing here even though the record
    // constructor requires it.
    if (first == nullptr) {
        throw base::InvalidOperationException("Race weekend " + RaceWeekendID + " has no QualifyingRound1.");
    }
    if (now < StartDate || now < first->StartDate) return ERaceWeekendState::NotStarted;
    // Finished depends on the event's end alone. Between the close of the all-out round and
    // EndDate the state is PostAllOut, 11.
    if (now > EndDate) return ERaceWeekendState::Finished;
    ERaceWeekendRoundType last = ERaceWeekendRoundType::QualifyingRound1;
    for (const RaceWeekendRound& r : m_rounds) {
        // Both bounds are exclusive and the player-facing end is used. GetCurrentRound applies the
        // same test in the same order, so for one moment the two agree; a change here belongs
        // there too.
        if (r.StartDate < now && now < r.ClientEndDate) return static_cast<ERaceWeekendState>(OpenState(r.RoundType));
        // Keeps the highest type that is over and not the last one seen, so rounds stored out of
        // order give the same answer.
        if (r.RoundType > last && now > r.ClientEndDate) last = r.RoundType;
    }
    return static_cast<ERaceWeekendState>(PostState(last));
}

const RaceWeekendRound* RaceWeekendData::GetCurrentRound() const { return GetCurrentRound(Now()); }

const RaceWeekendRound* RaceWeekendData::GetCurrentRound(base::DateTime now) const {
    for (const RaceWeekendRound& r : m_rounds) {
        if (r.StartDate < now && now < r.ClientEndDate) return &r;
    }
    return nullptr;
}

// Picks the open round or, between rounds, the one that has just ended. Before the event it is the
// first qualifying round and after it the all-out round. The result is null when the event lacks
// the round picked.
const RaceWeekendRound* RaceWeekendData::TryGetRoundToDisplay() const {
    // The clock is read once and passed to both calls. Two readings could fall on either side of a
    // round's edge and give answers that do not match.
    const base::DateTime now = Now();
    if (const RaceWeekendRound* current = GetCurrentRound(now)) return current;
    switch (GetState(now)) {
        case ERaceWeekendState::NotStarted:
        case ERaceWeekendState::Qualifying1:
        case ERaceWeekendState::PostQualifying1: return GetRound(ERaceWeekendRoundType::QualifyingRound1);
        case ERaceWeekendState::Qualifying2:
        case ERaceWeekendState::PostQualifying2: return GetRound(ERaceWeekendRoundType::QualifyingRound2);
        case ERaceWeekendState::Qualifying3:
        case ERaceWeekendState::PostQualifying3: return GetRound(ERaceWeekendRoundType::QualifyingRound3);
        case ERaceWeekendState::Opening:
        case ERaceWeekendState::PostOpening: return GetRound(ERaceWeekendRoundType::OpeningRound);
        case ERaceWeekendState::AllOut:
        case ERaceWeekendState::PostAllOut:
        case ERaceWeekendState::Finished: return GetRound(ERaceWeekendRoundType::AllOutRound);
        default: return nullptr;
    }
}

// The date the countdown runs to: the open round's player-facing end, or the next round's start
// between rounds. MinValue means there is nothing to count down to, as after the all-out round or
// when the round needed is missing.
base::DateTime RaceWeekendData::GetNextTimerDate() const {
    const int32_t s = static_cast<int32_t>(GetState());
    if (s == static_cast<int32_t>(ERaceWeekendState::NotStarted)) {
        // Not checked for null because GetState above throws when this round does not exist.
        return GetRound(ERaceWeekendRoundType::QualifyingRound1)->StartDate;
    }
    if (s >= 2 && s <= 10) {
        if (s % 2 == 0) {
            // Undoes OpenState: state 8 gives (8 - 2) / 2 = 3, the opening round.
            const RaceWeekendRound* r = GetRound(static_cast<ERaceWeekendRoundType>((s - 2) / 2));
            return r ? r->ClientEndDate : base::DateTime::MinValue;
        }
        // Undoes PostState and moves one type on: state 7, after the third qualifying round, gives
        // (7 - 3) / 2 + 1 = 3, the opening round.
        const RaceWeekendRound* next = GetRound(static_cast<ERaceWeekendRoundType>((s - 3) / 2 + 1));
        return next ? next->StartDate : base::DateTime::MinValue;
    }
    return base::DateTime::MinValue;
}

// Looks only at the very next round type. After the all-out round, or when the next type is not in
// the event, the event's own end is returned instead.
base::DateTime RaceWeekendData::GetStartOfFollowingRound(ERaceWeekendRoundType roundType) const {
    const RaceWeekendRound* next = GetRound(static_cast<ERaceWeekendRoundType>(static_cast<int32_t>(roundType) + 1));
    return next ? next->StartDate : EndDate;
}

// Registration is open during each qualifying round and closed in the gaps between them. Only the
// third, the last chance to qualify, closes early, so that late entrants still have some time
// left.
bool RaceWeekendData::IsRegistrationOpen(base::DateTime currentTime) const {
    const ERaceWeekendState state = GetState(currentTime);
    if (state == ERaceWeekendState::Qualifying1 || state == ERaceWeekendState::Qualifying2) return true;
    if (state != ERaceWeekendState::Qualifying3) return false;
    const RaceWeekendRound* round = GetCurrentRound(currentTime);
    if (round == nullptr) return false;
    // The margin is a tenth of the round and at most an hour: a 5 hour round stops taking entries
    // 30 minutes before its end, a 24 hour round 1 hour before. It is measured from the backend's
    // EndDate and not from ClientEndDate.
    const int64_t tenth = (round->EndDate - round->StartDate).Ticks() / 10;
    const base::TimeSpan margin(std::min<int64_t>(base::TimeSpan::TicksPerHour, tenth));
    return currentTime + margin <= round->EndDate;
}

RaceWeekendLimitationType RaceWeekendData::GetLimitationType(const RaceWeekendDifficultyTier& tier) const {
    // A tier with MaxSeries below 1 has no series limit, so only the event's legendary driver
    // setting decides.
    if (tier.MaxSeries < 1) {
        return AllowLegendaryDrivers ? RaceWeekendLimitationType::None : RaceWeekendLimitationType::NoLegendaryDrivers;
    }
    return static_cast<RaceWeekendLimitationType>(AllowLegendaryDrivers ? 5 : 3);
}

// The first tier of that division wins if several share it, and null means the event has none for
// it.
std::shared_ptr<RaceWeekendDifficultyTier> RaceWeekendData::GetDifficultyTierByDivision(Division division) const {
    for (const auto& tier : DifficultyTiers) {
        if (tier && tier->Division == division) return tier;
    }
    return nullptr;
}

// The index is a position in DifficultyTiers and not a tier's DifficultyIndex. One out of range
// gives null, with a log line when a logger is passed.
std::shared_ptr<RaceWeekendDifficultyTier> RaceWeekendData::GetTierAt(
    int32_t index, const std::function<void(const std::string&)>& logError) const {
    if (index < 0 || static_cast<size_t>(index) >= DifficultyTiers.size()) {
        if (logError) {
            logError("Race weekend " + RaceWeekendID + " has no difficulty tier " + std::to_string(index) + " (it has " +
                     std::to_string(DifficultyTiers.size()) + ").");
        }
        return nullptr;
    }
    return DifficultyTiers[static_cast<size_t>(index)];
}

RaceWeekendLocKey RaceWeekendData::GetTimerTextString() const {
    const int32_t s = static_cast<int32_t>(GetState());
    if (s == 1) return RaceWeekendLocKey::RACE_WEEKEND_START_NOTICE;
    // The same range and parity as in GetNextTimerDate, so the text fits the date: even states
    // count down to a round's end, odd ones to the next start. State 11 and later have no date and
    // so no text.
    if (s >= 2 && s <= 10) {
        return s % 2 == 0 ? RaceWeekendLocKey::RACE_WEEKEND_END_COUNTDOWN : RaceWeekendLocKey::RACE_WEEKEND_START_COUNTDOWN;
    }
    return RaceWeekendLocKey::None;
}

// A finished state keeps the name of the round just over, so after the opening round, state 9, its
// name stays until the all-out round opens. The three qualifying rounds share one name.
RaceWeekendLocKey RaceWeekendData::GetCurrentRoundName() const {
    const int32_t s = static_cast<int32_t>(GetState());
    if (s == 1) return RaceWeekendLocKey::None;
    if (s >= 2 && s <= 7) return RaceWeekendLocKey::RACE_WEEKEND_QUALIFYING_ROUND;
    if (s == 8 || s == 9) return RaceWeekendLocKey::RACE_WEEKEND_OPENING_ROUND;
    if (s == 10 || s == 11) return RaceWeekendLocKey::RACE_WEEKEND_ALL_OUT_ROUND;
    return RaceWeekendLocKey::RACE_WEEKEND_FINISHED;
}

RaceWeekendLocKey RaceWeekendData::GetRoundNameFromRoundType(ERaceWeekendRoundType roundType) {
    switch (roundType) {
        case ERaceWeekendRoundType::QualifyingRound1:
        case ERaceWeekendRoundType::QualifyingRound2:
        case ERaceWeekendRoundType::QualifyingRound3: return RaceWeekendLocKey::RACE_WEEKEND_QUALIFYING_ROUND;
        case ERaceWeekendRoundType::OpeningRound: return RaceWeekendLocKey::RACE_WEEKEND_OPENING_ROUND;
        case ERaceWeekendRoundType::AllOutRound: return RaceWeekendLocKey::RACE_WEEKEND_ALL_OUT_ROUND;
    }
    return RaceWeekendLocKey::None;
}

// Divisions count from 0 and crate names from 1: division 0 gives "GP_CRATE_TIER_1" and 3 gives
// "GP_CRATE_TIER_4". Any other division gives an empty string.
std::string RaceWeekendData::GetCrateNameByDivision(int32_t division) {
    if (division < 0 || division > 3) return std::string();
    return "GP_CRATE_TIER_" + std::to_string(division + 1);
}

// ---- the save's form ----

nlohmann::ordered_json RaceWeekendData::ToJson() const {
    nlohmann::ordered_json j;
    j["RaceWeekendID"] = RaceWeekendID;
    j["StartDate"] = StartDate.Ticks();
    j["EndDate"] = EndDate.Ticks();
    j["AdvertiseFrom"] = AdvertiseFrom.Ticks();
    j["Name"] = Name;
    // ordered_json keeps an object's members in a vector, so adding another key to j can move them
    // and leave this reference dangling. The rounds must all be pushed before the next key is set;
    // the same holds for tiers below.
    auto& rounds = j["Rounds"] = nlohmann::ordered_json::array();
    for (const RaceWeekendRound& r : m_rounds) {
        nlohmann::ordered_json races = nlohmann::ordered_json::array();
        for (const RaceWeekendTrackConfig& t : r.Races) {
            races.push_back({{"TrackDataGUID", t.TrackDataGUID}, {"TrackLayoutGUID", t.TrackLayoutGUID}, {"LapCount", t.LapCount}});
        }
        rounds.push_back({{"RoundType", static_cast<int32_t>(r.RoundType)},
                          {"StartDate", r.StartDate.Ticks()},
                          {"EndDate", r.EndDate.Ticks()},
                          {"ClientEndDate", r.ClientEndDate.Ticks()},
                          {"BucketSize", r.BucketSize},
                          {"NumberOfRaces", r.NumberOfRaces},
                          {"Races", std::move(races)}});
    }
    j["ThemeName"] = ThemeName;
    auto& tiers = j["DifficultyTiers"] = nlohmann::ordered_json::array();
    for (const auto& t : DifficultyTiers) {
        if (!t) continue;
        tiers.push_back({{"Division", static_cast<int32_t>(t->Division)},
                         {"EntryFee", t->EntryFee},
                         {"PricePerRace", t->PricePerRace},
                         {"WinningPerRace", t->WinningPerRace},
                         {"DifficultyIndex", t->DifficultyIndex},
                         {"CardPrizeSeries", t->CardPrizeSeries},
                         {"MaxSeries", t->MaxSeries}});
    }
    j["BuffPercentage"] = BuffPercentage;
    j["BuffedCardsGuids"] = BuffedCardsGuids;
    j["AllowLegendaryDrivers"] = AllowLegendaryDrivers;
    j["HasAnyLoadoutChallenges"] = HasAnyLoadoutChallenges;
    return j;
}

// Rebuilds an event from ToJson's output. The id, the dates and the rounds list are required, and
// most other fields fall back to a default when missing. The stored ClientEndDate is used as it is
// and not computed again.
std::shared_ptr<RaceWeekendData> RaceWeekendData::FromJson(const nlohmann::ordered_json& j, Clock serverTime) {
    try {
        if (!j.is_object()) throw base::FormatException("A cached race weekend is not an object.");
        auto date = [](const nlohmann::ordered_json& o, const char* key) {
            const int64_t ticks = Int64At(o, key);
            // Checked before the DateTime is built, so a damaged number is reported together with
            // its key.
            if (ticks < 0 || ticks > base::DateTime::MaxTicks) throw base::FormatException(std::string("No date under ") + key);
            return base::DateTime(ticks, base::DateTimeKind::Utc);
        };
        auto data = std::make_shared<RaceWeekendData>();
        data->m_serverTime = std::move(serverTime);
        data->RaceWeekendID = j.at("RaceWeekendID").get<std::string>();
        data->StartDate = date(j, "StartDate");
        data->EndDate = date(j, "EndDate");
        data->AdvertiseFrom = date(j, "AdvertiseFrom");
        data->Name = j.value("Name", std::string());
        for (const auto& r : j.at("Rounds")) {
            if (!r.is_object()) throw base::FormatException("A cached race weekend round is not an object.");
            RaceWeekendRound round;
            // The fallback of -1 lies outside the valid range on purpose, so a missing round type
            // is rejected below instead of being read as type 0, the first qualifying round.
            const int32_t type = Int32Or(r, "RoundType", -1);
            if (type < 0 || type > 4) throw base::FormatException("A cached race weekend round has type " + std::to_string(type));
            round.RoundType = static_cast<ERaceWeekendRoundType>(type);
            round.StartDate = date(r, "StartDate");
            round.EndDate = date(r, "EndDate");
            round.ClientEndDate = date(r, "ClientEndDate");
            round.BucketSize = Int32Or(r, "BucketSize", 0);
            for (const auto& t : r.value("Races", nlohmann::ordered_json::array())) {
                if (!t.is_object()) continue;
                RaceWeekendTrackConfig track;
                track.TrackDataGUID = t.value("TrackDataGUID", std::string());
                track.TrackLayoutGUID = t.value("TrackLayoutGUID", std::string());
                track.LapCount = Int32Or(t, "LapCount", 0);
                round.Races.push_back(std::move(track));
            }
            // Uses the number of tracks just read when the save has no count of its own.
            round.NumberOfRaces = Int32Or(r, "NumberOfRaces", static_cast<int32_t>(round.Races.size()));
            data->AddRound(std::move(round));
        }
        data->ThemeName = j.value("ThemeName", std::string());
        for (const auto& t : j.value("DifficultyTiers", nlohmann::ordered_json::array())) {
            if (!t.is_object()) continue;
            auto tier = std::make_shared<RaceWeekendDifficultyTier>();
            tier->Division = static_cast<pitlune::Division>(Int32Or(t, "Division", 0));
            tier->EntryFee = Int32Or(t, "EntryFee", 0);
            tier->PricePerRace = Int32Or(t, "PricePerRace", 0);
            tier->WinningPerRace = Int32Or(t, "WinningPerRace", 0);
            tier->DifficultyIndex = Int32Or(t, "DifficultyIndex", 0);
            tier->CardPrizeSeries = Int32Or(t, "CardPrizeSeries", 0);
            tier->MaxSeries = Int32Or(t, "MaxSeries", 0);
            data->DifficultyTiers.push_back(std::move(tier));
        }
        data->BuffPercentage = Int32Or(j, "BuffPercentage", 0);
        data->BuffedCardsGuids = j.value("BuffedCardsGuids", std::vector<std::string>{});
        data->AllowLegendaryDrivers = j.value("AllowLegendaryDrivers", false);
        // Taken from the save because it cannot be worked out again: the tiers loaded above carry
        // no challenges, so this flag can be true while every tier's challenge lookup finds
        // nothing.
        data->HasAnyLoadoutChallenges = j.value("HasAnyLoadoutChallenges", false);
        return data;
    } catch (const nlohmann::json::exception& e) {
        // Missing required keys and values of the wrong type raise the JSON library's own
        // exceptions. They are turned into FormatException, the type the checks above throw, so a
        // caller has one exception type to catch for an unreadable save.
        throw base::FormatException(std::string("A cached race weekend cannot be read: ") + e.what());
    }
}

}  // namespace pitlune
