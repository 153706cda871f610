#include "debug/meta/panel/DebugSectionBehaviour.h"

namespace pitlune {

DebugSectionBehaviour::~DebugSectionBehaviour() {
    if (m_registered) DebugPanel::UnregisterSection(m_sectionTitle);
}

void DebugSectionBehaviour::Start() {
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
    if (action) action();
    DebugPanel::Close();
}

void DebugSectionBehaviour::Section(const std::string& title, const std::function<void()>& contents) {
    if (!title.empty()) m_gui.Label("<b>" + title + "</b>");
    contents();
    m_gui.Space(8);
}

}  // namespace pitlune
