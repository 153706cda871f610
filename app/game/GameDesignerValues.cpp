// The designers' values of the game object, read from the configuration asset's JSON.

#include "app/game/GameSetup.h"

#include "base/Exceptions.h"

#include <nlohmann/json.hpp>

namespace pitlune {

namespace {

const nlohmann::json* Member(const nlohmann::json& object, const char* key, nlohmann::json::value_t kind) {
    auto it = object.find(key);
    if (it == object.end() || it->is_null()) return nullptr;
    const bool matches = kind == nlohmann::json::value_t::number_integer ? it->is_number_integer() : it->type() == kind;
    if (!matches) throw base::FormatException(std::string("The game configuration's \"") + key + "\" has the wrong kind of value.");
    return &*it;
}

}  // namespace

GameDesignerValues GameDesignerValues::FromJson(std::string_view json) {
    const nlohmann::json root = nlohmann::json::parse(json.begin(), json.end(), nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        throw base::FormatException("The game configuration is not a JSON object.");
    }
    using Kind = nlohmann::json::value_t;
    GameDesignerValues values;
    if (auto* v = Member(root, "crateDropRatesCacheCapacity", Kind::number_integer)) {
        values.crateDropRatesCacheCapacity = v->get<int32_t>();
    }
    if (auto* v = Member(root, "remoteConfigType", Kind::number_integer)) {
        values.remoteConfigType = static_cast<RemoteConfigType>(v->get<int32_t>());
    }
    if (auto* v = Member(root, "targetFrameRate", Kind::number_integer)) {
        values.targetFrameRate = static_cast<TargetFrameRate>(v->get<int32_t>());
    }
    if (auto* v = Member(root, "mainSceneName", Kind::string)) values.mainSceneName = v->get<std::string>();
    if (auto* v = Member(root, "uiRootName", Kind::string)) values.uiRootName = v->get<std::string>();
    if (auto* v = Member(root, "showroomName", Kind::string)) values.showroomName = v->get<std::string>();
    if (auto* popup = Member(root, "offlinePopup", Kind::object)) {
        UIPopupSettings settings;
        if (auto* title = Member(*popup, "title", Kind::string)) settings.Title = title->get<std::string>();
        if (auto* content = Member(*popup, "content", Kind::string)) settings.Content = content->get<std::string>();
        values.offlinePopup = std::move(settings);
    }
    return values;
}

}  // namespace pitlune
