#pragma once
// The "Save File Manager" page: snapshots of the live data folder in numbered slots, with
// save, load, delete, rename, export and share per slot and the current save's facts.

#include "debug/meta/SaveSlot.h"
#include "debug/meta/panel/DebugSectionBehaviour.h"

#include <memory>
#include <vector>

namespace pitlune {

struct DebugLocalSaveServices {
    std::function<std::string()> currentQuarnId;  // empty when there is no save
    std::function<int32_t()> userSeason;
    std::function<std::string()> lastPlayedVersion;
    std::function<SlotHostType()> hostType;
    std::function<std::string()> hostUrl;                        // the login manager's host
    std::function<std::string(const std::string& key)> tokenType;  // "" when absent
    std::function<base::DateTime()> utcNow;
    std::function<float()> time;                                 // unscaled seconds
    std::function<void(const std::string&)> copyToClipboard;
    std::function<void(const std::string&)> openUrl;
    std::function<void()> clearSave;
    std::function<void()> forceSave;
    // After a successful load: mark the home screen freshly launched, restart, close the panel.
    std::function<void()> restartAfterLoad;
};

class DebugLocalSaveManager : public DebugSectionBehaviour {
public:
    enum Result : size_t { SaveResult, LoadResult, DeleteResult, ExportResult, ShareResult, ResultCount };

    DebugLocalSaveManager(DebugGui& gui, SaveSlotSettings settings, SaveSlotServices slotServices,
                          DebugLocalSaveServices services, int32_t numSaveSlots = 5);

    // Clears result texts older than 1.5 s and runs a restart due 1 s after a load.
    void Update();

    bool SaveIntoSlot(int32_t index);
    bool LoadSaveSlot(int32_t index);
    bool DeleteSaveFile(int32_t index);
    bool CopySaveToDownloadsFolder(int32_t index);
    bool CreateNewSave(int32_t index);
    bool RenameSaveSlot(int32_t index, const std::string& newName);
    bool CreateAndShareSaveSlotZipFile(int32_t index);

    SaveSlot& Slot(int32_t index) { return *m_slots.at(static_cast<size_t>(index)); }
    const std::string& ResultText(int32_t index, Result which) const { return m_results[static_cast<size_t>(index)][which].text; }
    std::string& RenameText(int32_t index) { return m_renameTexts.at(static_cast<size_t>(index)); }
    // The portal's address of a player: the host with one "/" joined, then the path.
    static std::string PortalUrl(const std::string& host, const std::string& quarnId);

protected:
    void draw() override;

private:
    struct TimedText {
        std::string text;
        float setAt = 0;
    };
    bool ValidIndex(int32_t index) const { return index >= 0 && index < static_cast<int32_t>(m_slots.size()); }
    void Report(int32_t index, Result which, const std::string& text);
    void DrawCurrentSave();
    void DrawSlot(int32_t index);
    float Now() const { return m_services.time ? m_services.time() : 0.0f; }

    DebugLocalSaveServices m_services;
    std::vector<std::unique_ptr<SaveSlot>> m_slots;
    std::vector<std::array<TimedText, ResultCount>> m_results;
    bool m_resultsShown = false;  // some result's text is up
    std::vector<std::string> m_renameTexts;
    std::optional<float> m_restartAt;
};

}  // namespace pitlune
