/*
 * Ties a page object to the panel's static section list and wraps the GUI's buttons and labels for
 * the pages. The title is the key for renaming and unregistering, so m_sectionTitle must match the
 * panel's entry from Start until destruction.
 */
#include "debug/meta/panel/DebugSectionBehaviour.h"

#include <cstdio>

namespace pitlune {

DebugSectionBehaviour::~DebugSectionBehaviour() {
    if (m_registered) DebugPanel::UnregisterSection(m_sectionTitle);
}

void DebugSectionBehaviour::Start() {
    // The callback holds this object's address, so the destructor has to unregister it.
    DebugPanel::RegisterSection(m_sectionTitle, m_priority, [this] { draw(); });
    m_registered = true;
    OnStarted();
}

void DebugSectionBehaviour::ChangeTitle(const std::string& title) {
    DebugPanel::ChangeSectionName(m_sectionTitle, title);
    m_sectionTitle = title;
}

void DebugSectionBehaviour::button(const std::string& label, const std::function<void()>& action) {
    if (m_gui.Button(label) && action) action();
}

void DebugSectionBehaviour::buttonCloseOnPress(const std::string& label, const std::function<void()>& action) {
    if (!m_gui.Button(label)) return;
    // Runs before the close, so the action still sees the panel open.
    if (action) action();
    DebugPanel::Close();
}

void DebugSectionBehaviour::Section(const std::string& title, const std::function<void()>& contents) {
    if (!title.empty()) {
        // In the skin's title style when it has one: its text colour.
        const DebugStyle* style = DebugPanel::TitleStyle();
        if (style != nullptr && style->text != 0xFFFFFFFFu) {
            char colour[16];
            // Nine characters and the terminator fit the buffer; 0xFF0000FF gives "#FF0000FF".
            std::snprintf(colour, sizeof colour, "#%08X", static_cast<unsigned>(style->text));
            m_gui.Label(std::string("<color=") + colour + "><b>" + title + "</b></color>");
        } else {
            m_gui.Label("<b>" + title + "</b>");
        }
    }
    contents();
    m_gui.Space(8);
}

}  // namespace pitlune
