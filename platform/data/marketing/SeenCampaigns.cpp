/*
 * Keeps the id and version of seen campaigns in memory and mirrors them in a JSON file. Load fills
 * the records from the file; Add, Remove and Clear change them and save the whole list, while
 * Clean changes memory only, so its removals reach the file with the next save. A failed read or
 * write is logged and leaves the records in memory as they are.
 */
#include "platform/data/marketing/SeenCampaigns.h"

#include "base/DurableFile.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace pitlune::marketing {

std::optional<std::vector<SeenCampaign>> ReadSeenCampaigns(std::string_view text) {
    try {
        auto doc = nlohmann::json::parse(text);
        if (!doc.is_array()) return std::nullopt;
        std::vector<SeenCampaign> out;
        for (const auto& e : doc) {
            if (e.is_null()) continue;
            // An element of the wrong kind rejects the whole text, whereas a null element or one
            // without an id is merely skipped.
            if (!e.is_object()) return std::nullopt;
            SeenCampaign s;
            auto id = e.find("id");
            if (id == e.end() || id->is_null()) continue;
            // An id that is not text makes get throw, which the catch below turns into nullopt.
            s.id = id->get<std::string>();
            auto v = e.find("version");
            if (v != e.end() && !v->is_null()) {
                if (!v->is_number_integer()) return std::nullopt;
                s.version = v->get<int32_t>();
            }
            if (!s.id.empty()) out.push_back(std::move(s));
        }
        return out;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::string WriteSeenCampaigns(const std::vector<SeenCampaign>& records) {
    auto doc = nlohmann::json::array();
    for (const auto& r : records) doc.push_back({{"id", r.id}, {"version", r.version}});
    return doc.dump();
}

SeenCampaignStore::SeenCampaignStore(std::filesystem::path dataFolder, ErrorLog log)
    : m_path(std::move(dataFolder) / "SeenCampaigns"), m_log(std::move(log)) {}

void SeenCampaignStore::Load() {
    std::error_code ec;
    if (!std::filesystem::exists(m_path, ec)) {
        // A missing file is created from the current records, an empty list in a new store.
        Save();
        return;
    }
    auto text = base::ReadWholeFile(m_path);
    if (!text) {
        if (m_log) m_log("SeenCampaigns could not be read");
        return;
    }
    // An empty file counts as holding no records and is not logged.
    if (text->empty()) return;
    auto records = ReadSeenCampaigns(*text);
    if (!records) {
        if (m_log) m_log("SeenCampaigns does not read as a list of seen campaigns");
        return;
    }
    m_records = std::move(*records);
}

void SeenCampaignStore::Save() {
    try {
        base::WriteFileDurably(m_path, WriteSeenCampaigns(m_records));
    } catch (const std::exception& e) {
        if (m_log) m_log(e.what());
    }
}

void SeenCampaignStore::Add(const std::string& id, int32_t version) {
    // Adding a known pair again makes no duplicate, but the file is still written.
    if (!HasSeen(id, version)) m_records.push_back({id, version});
    Save();
}

void SeenCampaignStore::Remove(const std::string& id, int32_t version) {
    auto it = std::find(m_records.begin(), m_records.end(), SeenCampaign{id, version});
    if (it != m_records.end()) m_records.erase(it);
    Save();
}

void SeenCampaignStore::Clear() {
    m_records.clear();
    Save();
}

void SeenCampaignStore::Clean(const std::vector<std::string>& currentIds) {
    // With no current ids none_of holds for each record, so an empty campaign list clears them
    // all.
    std::erase_if(m_records, [&](const SeenCampaign& r) {
        return std::none_of(currentIds.begin(), currentIds.end(),
                            [&](const std::string& id) { return id.find(r.id) != std::string::npos; });
    });
}

bool SeenCampaignStore::HasSeen(const std::string& id, int32_t version) const {
    return std::find(m_records.begin(), m_records.end(), SeenCampaign{id, version}) != m_records.end();
}

bool SeenCampaignStore::CoversVersion(const std::string& id, int32_t version) const {
    // A record at version 3 covers versions up to 3 of the same id but not 4, where HasSeen asks
    // for the exact pair.
    return std::any_of(m_records.begin(), m_records.end(),
                       [&](const SeenCampaign& r) { return r.id == id && r.version >= version; });
}

}  // namespace pitlune::marketing
