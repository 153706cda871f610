/*
 * Builds a debug loadout from text in two stages. FromFile reads the whole file and hands its text
 * to FromJson, which gathers the card GUIDs into one save record, applies that, and then sets the
 * override flag and the stat levels on the new object. When the file can't be opened or its text
 * is not a JSON object, an error is logged and the caller gets null.
 */
#include "debug/race/collection/TeamLoadoutDebug.h"

#include "foundation/logging/QZLogUtil.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

namespace pitlune {
namespace {

// A missing member and a member of another type both give an empty string, so a GUID can be left
// out of the file.
std::string TeamLoadoutDebugText(const nlohmann::json& json, const char* key) {
    const auto found = json.find(key);
    return found != json.end() && found->is_string() ? found->get<std::string>() : std::string();
}

// An integer counts as a number too: 3 gives 3.0, while a quoted "3" gives 0.
float Number(const nlohmann::json& json, const char* key) {
    const auto found = json.find(key);
    return found != json.end() && found->is_number() ? found->get<float>() : 0.0f;
}

}  // namespace

// Keeps the level for the getters and lays it over the components of DebugCarStats in the same
// step, so the two stay in line as long as levels change through the setters.
void TeamLoadoutDebug::Set(float& field, float value, ECarStat stat) {
    field = value;
    DebugCarStats.SetComponentStats(value, stat, m_cardManager->Rules().MinMaxStats, true);
}

std::unique_ptr<TeamLoadoutDebug> TeamLoadoutDebug::FromJson(const std::string& text, CardManager& cards,
                                                             LoadoutSaveStore& save) {
    // The last argument turns off exceptions: malformed text gives a discarded value, which is not
    // an object, so the check below catches bad syntax as well as a plain array or number.
    const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    if (!json.is_object()) {
        QZLogUtil::LogError("TeamLoadoutDebug", "The debug loadout file is not a JSON object.");
        return nullptr;
    }
    auto loadout = std::make_unique<TeamLoadoutDebug>(cards, save);
    TeamLoadoutSaveData record;
    record.m_driver1Guid = TeamLoadoutDebugText(json, "driver1");
    record.m_driver2Guid = TeamLoadoutDebugText(json, "driver2");
    record.m_frontWing1Guid = TeamLoadoutDebugText(json, "frontWing");
    record.m_rearWing1Guid = TeamLoadoutDebugText(json, "rearWing");
    record.m_suspension1Guid = TeamLoadoutDebugText(json, "suspension");
    record.m_brake1Guid = TeamLoadoutDebugText(json, "brakes");
    record.m_engine1Guid = TeamLoadoutDebugText(json, "engine");
    record.m_gearbox1Guid = TeamLoadoutDebugText(json, "gearbox");
    loadout->ApplySaveData(record);
    loadout->DebugOverrideStats = json.value("debugOverrideStats", false);
    loadout->DebugPitStopTime = Number(json, "debugPitStopTime");
    // A level left out of the file still goes through its setter, as 0.
    loadout->SetCarSpeed(Number(json, "carSpeed"));
    loadout->SetCarCornering(Number(json, "carCornering"));
    loadout->SetCarPowerUnit(Number(json, "carPowerUnit"));
    loadout->SetCarQualifying(Number(json, "carQualifying"));
    loadout->SetCarDrs(Number(json, "carDrs"));
    return loadout;
}

std::unique_ptr<TeamLoadoutDebug> TeamLoadoutDebug::FromFile(const std::filesystem::path& path, CardManager& cards,
                                                             LoadoutSaveStore& save) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        QZLogUtil::LogError("TeamLoadoutDebug", "No debug loadout file at " + path.string() + ".");
        return nullptr;
    }
    std::ostringstream text;
    // An empty file leaves the text empty, and FromJson then rejects it.
    text << file.rdbuf();
    return FromJson(text.str(), cards, save);
}

}  // namespace pitlune
