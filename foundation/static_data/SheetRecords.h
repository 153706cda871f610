#pragma once
// The row records of the design spreadsheets, one per worksheet row, with their members
// named as the worksheets' columns; and the row assets the importer fills.

#include <cstdint>
#include <string>
#include <vector>

#include "base/Record.h"

namespace pitlune {

// One car component card at one level.
struct CarComponent {
    static constexpr int32_t k_carPartCardType = 0;
    std::string name;
    std::string guid;
    int32_t level = 0;
    int32_t cardsToUpgrade = 0;
    int32_t coinsToUpgrade = 0;
    int32_t series = 0;
    int32_t season = 0;
    int32_t rarity = 0;  // a Rarity code
    int32_t speed = 0;
    int32_t cornering = 0;
    int32_t powerUnit = 0;
    int32_t qualifying = 0;
    int32_t drs = 0;
    float pitStopTime = 0.0f;
    int32_t carPart = 0;  // Gearbox 0, Brakes 1, Engine 2, Suspension 3, FrontWing 4, RearWing 5
    int32_t ccStorePrice = 0;
    int32_t ccAmountAfterUnlock = 0;
    BASE_RECORD(CarComponent, name, guid, level, cardsToUpgrade, coinsToUpgrade, series, season, rarity, speed,
                cornering, powerUnit, qualifying, drs, pitStopTime, carPart, ccStorePrice, ccAmountAfterUnlock)

    // "Name [S3]".
    std::string UniqueReadableName() const { return name + " [S" + std::to_string(season) + "]"; }
};

// One driver card at one level.
struct DriversData {
    static constexpr int32_t k_driversCardType = 1;
    std::string name;
    std::string tagname;
    std::string guid;
    int32_t level = 0;
    int32_t overtaking = 0;
    int32_t blocking = 0;
    int32_t qualifying = 0;
    int32_t tyreuse = 0;
    int32_t raceStart = 0;
    int32_t cardstoupgrade = 0;
    int32_t series = 0;
    int32_t season = 0;
    int32_t rarity = 0;
    int32_t coinstoupgrade = 0;
    std::string icon;
    int32_t ordinal = 0;
    int32_t mingptier = 0;  // Junior 0, Challenger 1, Contender 2, Champion 3
    int32_t ccStorePrice = 0;
    int32_t ccAmountAfterUnlock = 0;
    BASE_RECORD(DriversData, name, tagname, guid, level, overtaking, blocking, qualifying, tyreuse, raceStart,
                cardstoupgrade, series, season, rarity, coinstoupgrade, icon, ordinal, mingptier, ccStorePrice,
                ccAmountAfterUnlock)
};

struct SheetsBoostData {
    std::string internalname;
    std::string guid;
    std::string namelocalisationkey;
    std::string description;
    std::string icon;
    int32_t overtaketier = 0;
    int32_t blocktier = 0;
    int32_t griptier = 0;
    int32_t speedtier = 0;
    int32_t cornerstier = 0;
    int32_t wetnesstier = 0;
    int32_t tyreusetier = 0;
    int32_t fuelusetier = 0;
    int32_t consistencytier = 0;
    int32_t pitstoptimetier = 0;
    int32_t accelerationttier = 0;
    BASE_RECORD(SheetsBoostData, internalname, guid, namelocalisationkey, description, icon, overtaketier, blocktier,
                griptier, speedtier, cornerstier, wetnesstier, tyreusetier, fuelusetier, consistencytier,
                pitstoptimetier, accelerationttier)
};

// One track of the design sheet.
struct SheetsTrackData {
    std::string trackname;
    std::string guid;
    float besthardtime = 0.0f, bestsofttime = 0.0f, bestwettime = 0.0f, bestmediumtime = 0.0f;
    float worsthardtime = 0.0f, worstsofttime = 0.0f, worstwettime = 0.0f, worstmediumtime = 0.0f;
    int32_t lapcount = 0;
    std::string trackguid;
    // Weather settings, whole numbers in the sheet; temperatures in degrees C.
    int32_t minweatherfactor = 0, maxweatherfactor = 0, frequency = 0, frequencyvariation = 0, rateofchange = 0;
    int32_t mintemperature = 0, maxtemperature = 0;
    std::string notes;
    float aiCrashChance = 0.0f;
    int32_t aiMaxCarCrashes = 0;
    float aiBreakdownChance = 0.0f;
    int32_t aiMaxCarBreakdowns = 0;
    std::string gameRules;
    int32_t exportTrackToEditor = 0;
    std::string editorExportName;
    float corneringXSpeed = 0.0f;
    std::string strongStatA, strongStatB;
    float strongStatBalance = 0.0f;
    int32_t safetyCarPrefabIndex = 0;
    std::string duelsAILoadouts, juniorAILoadouts, challengerAILoadouts, contenderAILoadouts, championAILoadouts;
    BASE_RECORD(SheetsTrackData, trackname, guid, besthardtime, bestsofttime, bestwettime, bestmediumtime,
                worsthardtime, worstsofttime, worstwettime, worstmediumtime, lapcount, trackguid, minweatherfactor,
                maxweatherfactor, frequency, frequencyvariation, rateofchange, mintemperature, maxtemperature, notes,
                aiCrashChance, aiMaxCarCrashes, aiBreakdownChance, aiMaxCarBreakdowns, gameRules,
                exportTrackToEditor, editorExportName, corneringXSpeed, strongStatA, strongStatB,
                strongStatBalance, safetyCarPrefabIndex, duelsAILoadouts, juniorAILoadouts, challengerAILoadouts,
                contenderAILoadouts, championAILoadouts)
};

// One series of the series sheet: the track rotation groups it races, by group id.
struct SheetsSeriesData {
    std::vector<std::string> trackRotationIds;
    BASE_RECORD(SheetsSeriesData, trackRotationIds)

    const std::vector<std::string>& TrackRotationGroups() const { return trackRotationIds; }
    // Keeps each id without the leading and trailing slashes, backslashes, brackets and double
    // quotes the sheet wraps it in: ["A1"] is stored as A1.
    void SetTrackRotationGroups(std::vector<std::string> ids);
};

// One track rotation group: its id and its four tracks.
struct SheetsTrackRotationData {
    std::string groupId, track1, track2, track3, track4;
    BASE_RECORD(SheetsTrackRotationData, groupId, track1, track2, track3, track4)

    std::vector<std::string> TrackIds() const { return {track1, track2, track3, track4}; }
};

// An AI stats configuration: its name and its JSON text.
struct SheetsAiStatsConfig {
    std::string name, jsonContent;
    BASE_RECORD(SheetsAiStatsConfig, name, jsonContent)
};

// One localisation row: the key, designer columns, then one text per language.
struct LocalisationData {
    std::string key, wlimit, wlimitexample, notes, build;
    std::string en, fr, de, it, es, esmx, ptbr, ja, ko, ru, zhcn, zhtw, fi, nl, hu, pl, sv, tr;
    BASE_RECORD(LocalisationData, key, wlimit, wlimitexample, notes, build, en, fr, de, it, es, esmx, ptbr, ja, ko,
                ru, zhcn, zhtw, fi, nl, hu, pl, sv, tr)
};

// The configuration assets that hold a worksheet's rows.
template <typename Row>
struct RowAsset {
    std::string SheetID;
    std::string WorksheetName;
    std::vector<Row> dataArray;
    friend constexpr auto RecordMembers(base::RecordTag<RowAsset>) {
        return base::Fields(base::Field("SheetID", &RowAsset::SheetID),
                            base::Field("WorksheetName", &RowAsset::WorksheetName),
                            base::Field("dataArray", &RowAsset::dataArray));
    }
};

using CarComponentList = RowAsset<CarComponent>;
using Drivers = RowAsset<DriversData>;
using Boosts = RowAsset<SheetsBoostData>;
using Localisation = RowAsset<LocalisationData>;
using Tracks = RowAsset<SheetsTrackData>;
using Series = RowAsset<SheetsSeriesData>;
using TrackRotations = RowAsset<SheetsTrackRotationData>;
using AiStatsConfigs = RowAsset<SheetsAiStatsConfig>;

}  // namespace pitlune
