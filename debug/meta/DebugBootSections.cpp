/*
 * Implements two pages of the debug panel that act through callbacks handed over at construction,
 * where an unset callback turns its action into a no-op or a default value. The boot screen page
 * is a small two-state machine: a pressed config name starts a preview, and while that lasts draw
 * offers only the way back. The cache page keeps no state of its own and asks its services again
 * on each pass.
 */
#include "debug/meta/DebugBootSections.h"

namespace pitlune {

namespace {

// Calling an empty std::function throws std::bad_function_call, so optional services go through
// this check.
void Call(const std::function<void()>& action) {
    if (action) action();
}

}  // namespace

DebugBootScreens::DebugBootScreens(DebugGui& gui, DebugBootScreensServices services)
    : DebugSectionBehaviour(gui), m_services(std::move(services)) {
    m_sectionTitle = "Boot Screens";
    m_priority = static_cast<int32_t>(DebugPanel::DebugPanelPriorities::Core);
}

void DebugBootScreens::draw() {
    // The flag outlives the pass in which the preview began, so the panel shows this branch when
    // it is drawn again, until "Go Back" clears it.
    if (m_isPreviewing) {
        m_gui.Label(m_currentBootScreenConfig.empty() ? std::string("There is no boot screen picker to preview a config on")
                                                      : "Previewing boot screen config '" + m_currentBootScreenConfig + "'");
        buttonCloseOnPress("Go Back", [this] {
            Call(m_services.goToPreviousScreen);
            m_isPreviewing = false;
        });
        return;
    }
    m_gui.Label("Click on a config to preview it:");
    const std::vector<std::string> names = m_services.configNames ? m_services.configNames() : std::vector<std::string>{};
    // Captures the index because applyConfig takes one; PreviewBootScreen fetches the names again
    // and checks the index against that list.
    for (size_t i = 0; i < names.size(); ++i) buttonCloseOnPress(names[i], [this, i] { PreviewBootScreen(i); });
}

// Goes to the boot screen before applying the config, since the picker that takes the look belongs
// to the scene. The preview state is set even if no look is applied, so that "Go Back" is still
// offered.
void DebugBootScreens::PreviewBootScreen(size_t config) {
    Call(m_services.showBootScreen);
    m_isPreviewing = true;
    m_currentBootScreenConfig.clear();  // a look shown before is not what this preview shows
    const std::vector<std::string> names = m_services.configNames ? m_services.configNames() : std::vector<std::string>{};
    // The name is kept only after applyConfig reports success; an index past the end, an unset
    // callback or a false result leaves it empty, which draw reports as a missing picker.
    if (config < names.size() && m_services.applyConfig && m_services.applyConfig(config)) m_currentBootScreenConfig = names[config];
}

DebugContentCache::DebugContentCache(DebugGui& gui, DebugContentCacheServices services)
    : DebugSectionBehaviour(gui), m_services(std::move(services)) {
    m_sectionTitle = "Content Cache";
    m_priority = static_cast<int32_t>(DebugPanel::DebugPanelPriorities::Core);
}

std::string DebugContentCache::ContentHashLabel(const std::string& hash, int32_t boldCharacters, int32_t boldCharacterSize) {
    // Clamped to between 0 and the hash length, so neither substr can start past the end. With 4
    // bold characters "abcdef12" splits into "abcd" and "ef12", "ab" is bold whole, and a negative
    // count gives 0.
    const size_t bold = std::min(hash.size(), static_cast<size_t>(std::max(boldCharacters, 0)));
    const std::string head = hash.substr(0, hash.size() - bold);
    return "Content Hash: " + head + " <b><size=" + std::to_string(boldCharacterSize) + ">" + hash.substr(hash.size() - bold) +
           "</size></b>";
}

void DebugContentCache::draw() {
    // Read once per pass, so the label and the presence of the share button below agree.
    const bool cached = m_services.isContentCached && m_services.isContentCached();
    m_gui.Label(std::string("Is Content Cached: ") + (cached ? "True" : "False"));
    m_gui.Label(ContentHashLabel(m_services.globalHash ? m_services.globalHash() : std::string(), k_boldCharacters, k_boldCharacterSize));
    buttonCloseOnPress("Invalidate Local Hash", [this] {
        Call(m_services.invalidateLocalHash);
        if (m_services.log) m_services.log("Local asset hash set to nonsense");
    });
    buttonCloseOnPress("Force Content Reload", [this] { Call(m_services.forceContentReload); });
    buttonCloseOnPress("Force Save Content Cache", [this] { Call(m_services.saveContentCache); });
    buttonCloseOnPress("Copy Content To Clipboard", {});
    if (cached) button("Share Content Cache", [this] { Call(m_services.shareContentCache); });
    buttonCloseOnPress("Log Missing Fields", [this] { Call(m_services.logMissingFields); });
}

}  // namespace pitlune
