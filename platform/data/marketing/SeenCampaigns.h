#pragma once
// The campaigns the player has seen, kept in the "SeenCampaigns" file of the persistent data
// folder as one JSON array of {"id", "version"} objects ("[]" when empty). The campaigns
// test scene marks and reads them; the file is rewritten durably on every saving change.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pitlune::marketing {

struct SeenCampaign {
    std::string id;
    int32_t version = 0;
    const std::string& Id() const { return id; }
    int32_t Version() const { return version; }
    bool operator==(const SeenCampaign&) const = default;
};

// The file's text read as records: nullopt when it is not such an array; entries that are
// null or have no id or an empty id are dropped.
std::optional<std::vector<SeenCampaign>> ReadSeenCampaigns(std::string_view text);
std::string WriteSeenCampaigns(const std::vector<SeenCampaign>& records);

class SeenCampaignStore {
public:
    using ErrorLog = std::function<void(const std::string& message)>;
    SeenCampaignStore(std::filesystem::path dataFolder, ErrorLog log = {});

    // A missing file is written as "[]"; a file that does not read keeps the list as it is.
    void Load();
    void Add(const std::string& id, int32_t version);
    void Remove(const std::string& id, int32_t version);
    void Clear();
    // Keeps the records whose id is contained in some current campaign id; not saved here.
    void Clean(const std::vector<std::string>& currentIds);

    bool HasSeen(const std::string& id, int32_t version) const;
    // Seen when a record has the id and a version at least the campaign's.
    bool CoversVersion(const std::string& id, int32_t version) const;
    const std::vector<SeenCampaign>& Records() const { return m_records; }
    std::filesystem::path Path() const { return m_path; }

private:
    void Save();
    std::filesystem::path m_path;
    ErrorLog m_log;
    std::vector<SeenCampaign> m_records;
};

}  // namespace pitlune::marketing
