#pragma once
// The base of every debug page: registers its draw with the panel under its title and priority
// when it starts, unregisters when destroyed, and gives the shared drawing vocabulary (buttons
// that run an action, that run it and close the panel, titled boxed sub-sections).

#include "debug/meta/panel/DebugPanel.h"

#include <functional>
#include <string>

namespace pitlune {

class DebugSectionBehaviour {
public:
    explicit DebugSectionBehaviour(DebugGui& gui) : m_gui(gui) {}
    virtual ~DebugSectionBehaviour();
    DebugSectionBehaviour(const DebugSectionBehaviour&) = delete;
    DebugSectionBehaviour& operator=(const DebugSectionBehaviour&) = delete;

    // The first frame: registers the page, then OnStarted.
    void Start();
    void Disable() { OnDisabled(); }
    // Keeps the panel's entry in step with the new title.
    void ChangeTitle(const std::string& title);
    const std::string& Title() const { return m_sectionTitle; }

protected:
    virtual void OnDisabled() {}
    virtual void OnStarted() {}
    virtual void OnDestroyed() {}
    virtual void draw() {}

    void button(const std::string& label, const std::function<void()>& action);
    void buttonCloseOnPress(const std::string& label, const std::function<void()>& action);
    // A titled box; the title line is left out when empty.
    void Section(const std::string& title, const std::function<void()>& contents);

    DebugGui& m_gui;
    std::string m_sectionTitle;
    int32_t m_priority = 90;

private:
    bool m_registered = false;
};

}  // namespace pitlune
