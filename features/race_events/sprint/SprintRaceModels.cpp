/*
 * Turns the sprint race wire records into shared models, and the player's small race cache into
 * JSON text and back. Each MakeFromDTO passes its texts through base::TextOrEmpty and hands plain
 * values to the constructor, while missing lists become empty collections and null entries are
 * dropped. Models that own a collection attach a link to it in their constructor, so a change
 * there is raised again as a change of the model itself. The cache works apart from the models and
 * depends on its writer and reader using the same key names.
 */
#include "features/race_events/sprint/SprintRaceModels.h"

#include "base/WireTextOr.h"

#include <nlohmann/json.hpp>

#include <charconv>

namespace pitlune {
namespace {

// The result is never a null pointer: a missing list gives an empty collection, so the models'
// links have something to attach to. Order is kept and null entries are skipped, so three entries
// with a null in the middle give two rewards.
ObservableCollectionPtr<RewardData> MakeRewards(const base::WireRecordArray<RewardDataDTO>& dtos) {
    std::vector<std::shared_ptr<RewardData>> rewards;
    if (dtos) {
        for (const auto& dto : *dtos) {
            if (!dto) continue;
            rewards.push_back(std::make_shared<RewardData>(static_cast<RewardData::Type>(dto->type),
                                                           base::TextOrEmpty(dto->itemGUID), dto->amount));
        }
    }
    // The items go in through the constructor and not through Add, so no CollectionChanged is
    // raised while the collection is being filled.
    return std::make_shared<ObservableCollection<RewardData>>(std::move(rewards));
}

// The wire number written as decimal text and read back as a state name or number: every
// number reads (an unnamed one keeps its value), so the fallback to Scheduling is for text
// that is not a number at all, which a number never gives.
SprintRaceModel::State StateFromWire(int64_t value) {
    const std::string text = std::to_string(value);
    int32_t parsed = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    // A number outside the int32 range also ends here: 3000000000 makes from_chars report an out
    // of range result, and Scheduling is returned. A value that fits, such as 7, is cast as it is,
    // whether or not the enum names it.
    if (ec != std::errc() || end != text.data() + text.size()) return SprintRaceModel::State::Scheduling;
    return static_cast<SprintRaceModel::State>(parsed);
}

}  // namespace

SprintRacePrizeDefinitionModel::SprintRacePrizeDefinitionModel(int64_t index, int64_t dataVersion,
                                                               int64_t requiredPoints,
                                                               ObservableCollectionPtr<RewardData> rewards)
    : m_Index(index), m_DataVersion(dataVersion), m_RequiredSprintRacePoints(requiredPoints), m_Rewards(std::move(rewards)) {
    // Attaches to the member and not to the parameter, which was moved from above and is null by
    // now. The callback holds a plain this, so it is valid only while this model lives.
    m_RewardsLink.Attach(m_Rewards, [this] { RaiseChanged(); });
}

std::shared_ptr<SprintRacePrizeDefinitionModel> SprintRacePrizeDefinitionModel::MakeFromDTO(
    const SprintRacePrizeDefinitionDTO& dto) {
    return std::make_shared<SprintRacePrizeDefinitionModel>(dto.index, dto.dataVersion, dto.requiredSprintRacePoints,
                                                            MakeRewards(dto.sprintRaceRewards));
}

// Holds no collection, so unlike the step, race and pending prize models it attaches no link. The
// club properties are kept by shared pointer, not as a copy of its own.
SprintRaceParticipantModel::SprintRaceParticipantModel(base::Guid quarnId, base::Guid bucketId, std::string socialId,
                                                       std::string socialName, std::string region, std::string frameId,
                                                       std::string pitPassProId, int64_t points,
                                                       std::shared_ptr<QZClubProperties> clubProperties,
                                                       LiveryInfo livery)
    : m_QuarnId(quarnId),
      m_SocialId(std::move(socialId)),
      m_SocialName(std::move(socialName)),
      m_FrameId(std::move(frameId)),
      m_PitPassProId(std::move(pitPassProId)),
      m_Points(points),
      m_Livery(std::move(livery)),
      m_bucketId(bucketId),
      m_region(std::move(region)),
      m_clubProperties(std::move(clubProperties)) {}

// Some names change on the way: the record's eventScore becomes the points and its profileFrame
// the frame id. The livery is not read from the record and starts as a default one.
std::shared_ptr<SprintRaceParticipantModel> SprintRaceParticipantModel::MakeFromDTO(
    const SprintRaceLeaderboardEntryDTO& dto) {
    return std::make_shared<SprintRaceParticipantModel>(dto.quarnId, dto.bucketId, base::TextOrEmpty(dto.socialId),
                                                        base::TextOrEmpty(dto.socialName), base::TextOrEmpty(dto.region), base::TextOrEmpty(dto.profileFrame),
                                                        base::TextOrEmpty(dto.pitPassProId), dto.eventScore, dto.clubProperties,
                                                        LiveryInfo{});
}

SprintRaceModel::SprintRaceModel(int64_t bucketSize, base::Guid id, int64_t version, base::DateTime start,
                                 base::DateTime end, std::string name, std::string description, int64_t eventType,
                                 State state, ObservableCollectionPtr<SprintRacePrizeDefinitionModel> prizeDefinitions,
                                 ObservableCollectionPtr<SprintRaceParticipantModel> participants)
    : m_BucketSize(bucketSize),
      m_EventId(id),
      m_Version(version),
      m_EventStartDate(start),
      m_EventEndDate(end),
      m_Name(std::move(name)),
      m_Description(std::move(description)),
      m_EventType(eventType),
      m_EventState(state),
      m_PrizeDefinitionModels(std::move(prizeDefinitions)),
      m_ParticipantModels(std::move(participants)) {
    // Both collections report into the same event, so a listener on the race learns that something
    // changed but not whether it was a step or a participant. As with the rewards, the links need
    // the members because the parameters are already moved from.
    m_PrizeDefinitionModelsLink.Attach(m_PrizeDefinitionModels, [this] { RaiseChanged(); });
    m_ParticipantModelsLink.Attach(m_ParticipantModels, [this] { RaiseChanged(); });
}

std::shared_ptr<SprintRaceModel> SprintRaceModel::MakeFromDTO(const SprintRaceDTO& dto) {
    std::vector<std::shared_ptr<SprintRacePrizeDefinitionModel>> steps;
    if (dto.prizeDefinitions) {
        for (const auto& step : *dto.prizeDefinitions) {
            // Skipping null steps closes the gap, so a position in the collection can differ from
            // the step's own index: with a null in second place, the third step sits at position 1
            // but keeps the index from its record.
            if (step) steps.push_back(SprintRacePrizeDefinitionModel::MakeFromDTO(*step));
        }
    }
    // The participants start as an empty collection, not a null one, so the race's link is
    // attached from the start and participants added later raise the race's change event.
    return std::make_shared<SprintRaceModel>(
        dto.bucketSize, dto.id, dto.version, dto.startDate, dto.endDate, base::TextOrEmpty(dto.name), base::TextOrEmpty(dto.description),
        dto.eventType, StateFromWire(dto.state),
        std::make_shared<ObservableCollection<SprintRacePrizeDefinitionModel>>(std::move(steps)),
        std::make_shared<ObservableCollection<SprintRaceParticipantModel>>());
}

SprintRacePlayerDataModel::SprintRacePlayerDataModel(base::Guid quarnId, base::Guid eventId, base::Guid bucketId,
                                                     base::DateTime entry, std::string region, std::string socialId,
                                                     std::string displayName)
    : m_QuarnId(quarnId),
      m_EventId(eventId),
      m_BucketId(bucketId),
      m_EntryDateTime(entry),
      m_Region(std::move(region)),
      m_SocialId(std::move(socialId)),
      m_DisplayName(std::move(displayName)) {}

std::shared_ptr<SprintRacePlayerDataModel> SprintRacePlayerDataModel::MakeFromDTO(const SprintRacePlayerDataDTO& dto) {
    return std::make_shared<SprintRacePlayerDataModel>(dto.quarnId, dto.eventId, dto.bucketId, dto.entryDateTime,
                                                       base::TextOrEmpty(dto.region), base::TextOrEmpty(dto.socialId), base::TextOrEmpty(dto.displayName));
}

// The last two integers are both int32 and easy to swap: the position comes first, then the number
// of entrants, so 2, 10 means second of ten.
SprintRacePendingPrizeModel::SprintRacePendingPrizeModel(base::Guid bucketId, base::Guid userId, base::Guid eventId,
                                                         int64_t finalScore, int32_t position, int32_t numEntrants,
                                                         ObservableCollectionPtr<RewardData> prizes)
    : m_BucketId(bucketId),
      m_UserId(userId),
      m_EventId(eventId),
      m_FinalScore(finalScore),
      m_LeaderboardPosition(position),
      m_NumEntrants(numEntrants),
      m_Prizes(std::move(prizes)) {
    m_PrizesLink.Attach(m_Prizes, [this] { RaiseChanged(); });
}

// MakeRewards returns an empty collection for a missing prize list, so a prize made here always
// has a collection, though perhaps one without rewards.
std::shared_ptr<SprintRacePendingPrizeModel> SprintRacePendingPrizeModel::MakeFromDTO(
    const SprintRacePendingPrizeDTO& dto) {
    return std::make_shared<SprintRacePendingPrizeModel>(dto.bucketId, dto.userId, dto.eventId, dto.finalScore,
                                                         dto.leaderboardPosition, dto.numEntrants, MakeRewards(dto.prizes));
}

// The ordered JSON type writes the keys in the order they are set here. FromJson looks them up by
// the same names, so a key renamed on one side only would lose that field on reading.
std::string SprintRaceInfoCache::ToJson() const {
    nlohmann::ordered_json json;
    json["Series"] = Series;
    json["SprintRaceGuid"] = m_sprintRaceGuid.ToString();
    json["BucketGuid"] = m_bucketGuid.ToString();
    json["LastDisplayedPoints"] = LastDisplayedPoints;
    json["HasPlayerInitialUnlockAnimation"] = HasPlayerInitialUnlockAnimation;
    return json.dump();
}

std::optional<SprintRaceInfoCache> SprintRaceInfoCache::FromJson(const std::string& text) {
    // With exceptions turned off, malformed text gives a discarded value. That is not an object,
    // so the check below refuses it together with valid JSON of another shape, such as "[]".
    const auto json = nlohmann::json::parse(text, nullptr, false);
    if (!json.is_object()) return std::nullopt;
    try {
        const auto event = base::Guid::TryParse(json.value("SprintRaceGuid", std::string()));
        const auto bucket = base::Guid::TryParse(json.value("BucketGuid", std::string()));
        // The two ids are required: if either does not parse, the whole cache is refused. The
        // other three fields fall back to defaults, so text with only two good ids gives series 0,
        // 0 points and false.
        if (!event || !bucket) return std::nullopt;
        // The default's type decides the type that is read, so int64_t{0} lets a points value such
        // as 3000000000 through whole where a plain 0 would read it as an int.
        return SprintRaceInfoCache(json.value("Series", 0), *event, *bucket, json.value("LastDisplayedPoints", int64_t{0}),
                                   json.value("HasPlayerInitialUnlockAnimation", false));
    } catch (const nlohmann::json::exception&) {
        // Reached when a key is present with the wrong type, since value() uses its default only
        // for an absent key: "Series" holding the text "3" throws and gives no cache.
        return std::nullopt;
    }
}

}  // namespace pitlune
