/*
 * Runs a fixed set of save slots, passing each action to one SaveSlot and showing outcomes as
 * short-lived texts beside the buttons. Slots, result texts and rename texts sit in parallel
 * vectors, sized once in the constructor and indexed by slot number. A successful load only sets a
 * due time; Update has to keep running for the restart to happen and for texts to expire. Without
 * a time service the clock stays at 0, so texts stay up and no restart falls due.
 */
#include "debug/meta/DebugLocalSaveManager.h"

namespace pitlune {

namespace {
// After a load at 10.0 s the restart runs in the first Update at 11.0 s or later, while the text
// would last until 11.5 s, so the message can be read before the restart.
constexpr float k_resultSeconds = 1.5f;
constexpr float k_restartDelay = 1.0f;
}  // namespace

DebugLocalSaveManager::DebugLocalSaveManager(DebugGui& gui, SaveSlotSettings settings, SaveSlotServices slotServices,
                                             DebugLocalSaveServices services, int32_t numSaveSlots)
    : DebugSectionBehaviour(gui), m_services(std::move(services)) {
    m_sectionTitle = "Save File Manager";
    m_priority = static_cast<int32_t>(DebugPanel::DebugPanelPriorities::GameButton);
    // Slots are held by pointer, so each keeps its address while the vector grows. A count of zero
    // or less makes no slots, and the page then shows only the current save.
    for (int32_t i = 0; i < numSaveSlots; ++i) m_slots.push_back(std::make_unique<SaveSlot>(i, settings, slotServices));
    m_results.resize(m_slots.size());
    m_renameTexts.resize(m_slots.size());
}

std::string DebugLocalSaveManager::PortalUrl(const std::string& host, const std::string& quarnId) {
    std::string url = host;
    // The empty test must come first, since back() on an empty string is undefined. Hosts "host"
    // and "host/" with id "42" both give "host/portal/user/quarnId/42".
    if (url.empty() || url.back() != '/') url += '/';
    return url + "portal/user/quarnId/" + quarnId;
}

void DebugLocalSaveManager::Report(int32_t index, Result which, const std::string& text) {
    // The index must already have passed ValidIndex, because operator[] checks nothing. A new
    // report replaces the old text and starts its display time again.
    m_results[static_cast<size_t>(index)][which] = {text, Now()};
    m_resultsShown = m_resultsShown || !text.empty();
}

void DebugLocalSaveManager::Update() {
    // Every frame of the client, the panel open or not: nothing to look at, nothing read.
    if (!m_resultsShown && !m_restartAt) return;
    const float now = Now();
    // The flag is lowered and then rebuilt from the texts that survive this pass, so the early
    // return works again once the last one has expired.
    m_resultsShown = false;
    for (auto& slot : m_results)
        for (auto& result : slot) {
            // Clearing comes before the flag is updated, otherwise a text that has just expired
            // would keep the flag up for another frame.
            if (!result.text.empty() && now - result.setAt >= k_resultSeconds) result.text.clear();
            m_resultsShown = m_resultsShown || !result.text.empty();
        }
    if (m_restartAt && now >= *m_restartAt) {
        // Reset before the call, so the restart runs once per due time even if the callback leads
        // back into Update.
        m_restartAt.reset();
        if (m_services.restartAfterLoad) m_services.restartAfterLoad();
    }
}

// ValidIndex short-circuits the call, so a bad index gives false where Slot would throw.
bool DebugLocalSaveManager::CreateNewSave(int32_t index) { return ValidIndex(index) && Slot(index).CreateNewSave(); }

bool DebugLocalSaveManager::SaveIntoSlot(int32_t index) {
    if (!ValidIndex(index)) return false;
    SaveSlot& slot = Slot(index);
    slot.CreateNewSave();
    // Read once, so the token key and the data stored in the slot name the same environment. If
    // HostTypeName returns "Dev", the key is "RESTAPITokenTypeDev".
    const SlotHostType host = m_services.hostType ? m_services.hostType() : SlotHostType::Dev;
    const std::string tokenType =
        m_services.tokenType ? m_services.tokenType(std::string("RESTAPITokenType") + QuarnBackendTypes::HostTypeName(host)) : "";
    // Only this copy decides the reported outcome; the result of CreateNewSave above is not used.
    const bool ok = slot.CopyContentsOfActiveSave(
        m_services.currentQuarnId ? m_services.currentQuarnId() : "", m_services.userSeason ? m_services.userSeason() : 0,
        m_services.lastPlayedVersion ? m_services.lastPlayedVersion() : "", host, tokenType,
        m_services.utcNow ? m_services.utcNow() : base::DateTime::UtcNow());
    Report(index, SaveResult, ok ? "<color=green>Successfully saved to slot</color>"
                                 : "<color=red>Something went wrong - slot not updated</color>");
    return ok;
}

bool DebugLocalSaveManager::LoadSaveSlot(int32_t index) {
    // A bad index or an empty slot returns false without a text. The environment is not compared
    // here: DrawSlot does that before it offers the button.
    if (!ValidIndex(index) || !Slot(index).HasSaveFile()) return false;
    const bool ok = Slot(index).LoadSave();
    Report(index, LoadResult, ok ? "<color=green>Save slot successfully loaded</color>" : "<color=red>Unable to load save</color>");
    // A second load before the restart is due replaces the time, so the two lead to a single
    // restart.
    if (ok) m_restartAt = Now() + k_restartDelay;
    return ok;
}

bool DebugLocalSaveManager::DeleteSaveFile(int32_t index) {
    if (!ValidIndex(index)) return false;
    const bool ok = Slot(index).DeleteSave();
    Report(index, DeleteResult, ok ? "<color=green>Save slot cleared</color>" : "<color=red>Something went wrong - save not deleted</color>");
    return ok;
}

bool DebugLocalSaveManager::CopySaveToDownloadsFolder(int32_t index) {
    if (!ValidIndex(index)) return false;
    const bool ok = Slot(index).CopySaveToDownloadsFolder();
    Report(index, ExportResult, ok ? "<color=green>Save slot exported</color>" : "<color=red>Something went wrong - save not exported</color>");
    return ok;
}

bool DebugLocalSaveManager::RenameSaveSlot(int32_t index, const std::string& newName) {
    if (!ValidIndex(index)) return false;
    const bool ok = Slot(index).NameSlot(newName);
    // Only a failure is reported, in the text under the save button; a success shows in the slot's
    // title.
    if (!ok) Report(index, SaveResult, "<color=red>Something went wrong - slot not renamed</color>");
    // Must stay after NameSlot: DrawSlot passes this very string as newName, so clearing it
    // earlier would rename the slot to nothing.
    m_renameTexts[static_cast<size_t>(index)].clear();
    return ok;
}

bool DebugLocalSaveManager::CreateAndShareSaveSlotZipFile(int32_t index) {
    if (!ValidIndex(index)) return false;
    const bool ok = Slot(index).CreateAndShareSaveSlotZipFile();
    if (!ok) Report(index, ShareResult, "<color=red>Something went wrong - could not create .zip file for sharing</color>");
    return ok;
}

void DebugLocalSaveManager::draw() {
    DrawCurrentSave();
    for (int32_t i = 0; i < static_cast<int32_t>(m_slots.size()); ++i) DrawSlot(i);
}

void DebugLocalSaveManager::DrawCurrentSave() {
    Section("Current Save", [this] {
        const std::string id = m_services.currentQuarnId ? m_services.currentQuarnId() : "";
        if (id.empty()) {
            m_gui.Label("<b>Quarn ID Not Set!</b>");
            return;
        }
        m_gui.Label("<b>Quarn ID: " + id + "</b>");
        m_gui.SameLine();
        // The press actions hold id by reference, so they are valid only while this section body
        // runs.
        button("Copy", [&] { if (m_services.copyToClipboard) m_services.copyToClipboard(id); });
        button("Load this user in the portal", [&] {
            if (m_services.openUrl) m_services.openUrl(PortalUrl(m_services.hostUrl ? m_services.hostUrl() : "", id));
        });
        button("Clear Save", m_services.clearSave);
        m_gui.SameLine();
        button("Force Save", m_services.forceSave);
    });
}

void DebugLocalSaveManager::DrawSlot(int32_t index) {
    SaveSlot& slot = Slot(index);
    // Read once per pass, so the title and the choice of buttons below agree with each other.
    const bool hasData = slot.HasSaveFile();
    const auto& results = m_results[static_cast<size_t>(index)];
    auto result = [&](Result which) {
        if (!results[which].text.empty()) m_gui.Label(results[which].text);
    };
    Section(slot.GetSaveSlotName() + (hasData ? "" : "<color=red> (empty)</color>"), [&] {
        button("Save current save to this slot", [&] { SaveIntoSlot(index); });
        // Drawn outside the hasData branch, so that a failed save into an empty slot still shows
        // its text.
        result(SaveResult);
        if (hasData) {
            const SaveSlot::MetaData& meta = slot.GetSlotMetaData();
            m_gui.Label("Last Played Version: " + meta.LastPlayedVersion);
            const SlotHostType host = m_services.hostType ? m_services.hostType() : SlotHostType::Dev;
            // Loading is offered only when the slot was saved under the current host type; delete,
            // rename, export and share stay available either way.
            if (meta.Environment == host) {
                m_gui.Label("<b>Quarn ID: " + meta.QuarnId + "</b>");
                if (!meta.QuarnId.empty()) {
                    m_gui.SameLine();
                    button("Copy", [&] { if (m_services.copyToClipboard) m_services.copyToClipboard(meta.QuarnId); });
                }
                const std::string current = m_services.currentQuarnId ? m_services.currentQuarnId() : "";
                if (meta.QuarnId == current) m_gui.Label("<b><color=green>Same Quarn ID as current save</color></b>");
                button("Load Save", [&] { LoadSaveSlot(index); });
                result(LoadResult);
            } else {
                m_gui.Label("<b>Save slot not compatible with current server environment</b>");
            }
            button("Delete Save", [&] { DeleteSaveFile(index); });
            m_gui.TextField("rename", m_renameTexts[static_cast<size_t>(index)]);
            m_gui.SameLine();
            button("Rename Save Slot", [&] { RenameSaveSlot(index, m_renameTexts[static_cast<size_t>(index)]); });
            button("Copy Save Slot to device Downloads folder", [&] { CopySaveToDownloadsFolder(index); });
            result(ExportResult);
            button("Share Save", [&] { CreateAndShareSaveSlotZipFile(index); });
            result(ShareResult);
        } else {
            button("Create New Save", [&] { CreateNewSave(index); });
        }
        // Drawn for empty slots too, because a successful delete empties the slot and its text
        // would otherwise never be seen.
        result(DeleteResult);
    });
}

}  // namespace pitlune
