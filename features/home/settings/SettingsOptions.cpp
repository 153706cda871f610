/*
 * Links the popup's widgets to the save. Option toggles read through ShownOptionValue and write
 * through ApplyOption, and a routed event follows the write. The ads toggle takes a longer path:
 * switching it off stores nothing until a popup answers, and OnAnswer then finishes the change.
 * The tab part keeps a mode and a tab, and either can change without losing the other. The rest
 * builds the identifiers line.
 */
#include "features/home/settings/SettingsOptions.h"

#include "base/Format.h"

#include <utility>

namespace pitlune {

bool ShownOptionValue(const Save& save, SettingsOption option) {
    switch (option) {
        case SettingsOption::Temperature: return !save.m_useCelcius;
        case SettingsOption::Speedometer: return save.m_useSpeedometerMph;
        case SettingsOption::FrameRate: return save.m_use60FPS;
        case SettingsOption::Haptics: return save.m_enableHapticFeedback;
        case SettingsOption::TeamRadio: return save.m_enableTeamRadio;
        case SettingsOption::ClubInvites: return save.m_allowClubInvites;
    }
    return false;
}

// Changes only the save in memory; writing and routing are left to the caller. An empty result
// means there is no event to route, not that the option was refused.
std::optional<QZEventCode> ApplyOption(Save& save, SettingsOption option, bool on) {
    switch (option) {
        case SettingsOption::Temperature:
            // Inverted here as in ShownOptionValue: on = true stores false, which reads back as
            // true. Change both together.
            save.m_useCelcius = !on;
            return QZEventCode::TemperatureUnitsChanged;
        case SettingsOption::Speedometer:
            // Records that the player chose the units, even when the value itself stays the same.
            save.m_userSetSpeedometerUnits = true;
            save.m_useSpeedometerMph = on;
            return QZEventCode::SpeedometerUnitsChanged;
        case SettingsOption::FrameRate:
            save.m_userSetFPS = true;
            save.m_use60FPS = on;
            return QZEventCode::TargetFPSChanged;
        case SettingsOption::Haptics: save.m_enableHapticFeedback = on; return std::nullopt;
        case SettingsOption::TeamRadio: save.m_enableTeamRadio = on; return std::nullopt;
        case SettingsOption::ClubInvites: save.m_allowClubInvites = on; return std::nullopt;
    }
    return std::nullopt;
}

void SettingsOptionToggles::Add(SettingsOption option, ISettingsToggle* toggle) {
    // Dropping null here is what lets Open and Close call every entry's toggle without a check.
    if (toggle != nullptr) m_entries.push_back({option, toggle});
}

void SettingsOptionToggles::Open() {
    Save* save = m_services.save ? m_services.save() : nullptr;
    for (const Entry& entry : m_entries) {
        // A handler may still be set if Open runs twice without a Close; SetIsOn would then write
        // the save.
        entry.toggle->SetHandler({});
        if (save != nullptr) entry.toggle->SetIsOn(ShownOptionValue(*save, entry.option));
        // The option is copied because the entry reference ends with the loop step. The handler
        // also holds this, so the object must live as long as the handler is set.
        entry.toggle->SetHandler([this, option = entry.option](bool on) {
            // Asks for the save again at each change instead of keeping the pointer from Open;
            // without one, nothing is written or routed.
            Save* current = m_services.save ? m_services.save() : nullptr;
            if (current == nullptr) return;
            const std::optional<QZEventCode> event = ApplyOption(*current, option, on);
            if (m_services.writeSave) m_services.writeSave();
            if (event && m_services.route) m_services.route(*event);
        });
    }
}

void SettingsOptionToggles::Close() {
    for (const Entry& entry : m_entries) entry.toggle->SetHandler({});
}

void PersonalisedAdsToggle::Open() {
    m_toggle.SetHandler({});
    const Save* save = m_services.save ? m_services.save() : nullptr;
    // With no save the toggle shows off.
    m_toggle.SetIsOn(save != nullptr && save->m_personalisedAdsOption == k_given);
    m_toggle.SetHandler([this](bool on) { OnChanged(on); });
    m_open = true;
}

void PersonalisedAdsToggle::Close() {
    m_toggle.SetHandler({});
    // A handler return still pending from OnAnswer reads this and leaves the handler off.
    m_open = false;
}

void PersonalisedAdsToggle::OnChanged(bool on) {
    if (on) {
        if (m_services.setAdsConsentGiven) m_services.setAdsConsentGiven();
        if (Save* save = m_services.save ? m_services.save() : nullptr) save->m_personalisedAdsOption = k_given;
        if (m_services.writeSave) m_services.writeSave();
        return;
    }
    // The popup may answer after this object is gone. The weak pointer expires with m_alive, and
    // the answer is then dropped before this is used.
    auto answer = [alive = std::weak_ptr<int>(m_alive), this](bool personalised) {
        if (!alive.expired()) OnAnswer(personalised);
    };
    const bool optOut = m_services.regionRequiresOptOut && m_services.regionRequiresOptOut();
    const auto& open = optOut ? m_services.openOptOutPopup : m_services.openRewardedAdsSettingsPopup;
    if (open) open(std::move(answer));
}

void PersonalisedAdsToggle::OnAnswer(bool personalised) {
    m_toggle.SetHandler({});
    // Keeps the player from switching again until the delayed step below; the handler is off, so
    // such a change would go unnoticed.
    m_toggle.SetInteractable(false);
    m_toggle.SetIsOn(personalised);
    if (personalised) m_toggle.SetTrigger("On");
    if (Save* save = m_services.save ? m_services.save() : nullptr) {
        // If the player switches off but the popup answers true, the toggle goes back on and
        // k_given is stored again.
        save->m_personalisedAdsOption = personalised ? k_given : k_notGiven;
    }
    if (m_services.writeSave) m_services.writeSave();
    auto back = [alive = std::weak_ptr<int>(m_alive), this] {
        if (alive.expired()) return;
        m_toggle.SetInteractable(true);
        // The toggle becomes usable again even after a Close, but the handler returns only while
        // the popup is open.
        if (m_open) m_toggle.SetHandler([this](bool on) { OnChanged(on); });
    };
    if (m_services.runLater) {
        m_services.runLater(std::move(back), k_handlerBackAfterSeconds);
    } else {
        back();
    }
}

void SettingsTabs::SwitchMode(int32_t mode) {
    // The mode is used as an index into the two panels, so any other number, such as 2 or -1, must
    // stop here.
    if (mode != static_cast<int32_t>(SettingsMode::TwoTabs) && mode != static_cast<int32_t>(SettingsMode::ThreeTabs)) {
        if (m_logError) m_logError(base::Format("Unsupported settings panel mode: {0}", mode));
        return;
    }
    for (int32_t i = 0; i < 2; ++i) {
        if (m_panels[i].IsSet()) m_panels[i].setVisible(i == mode);
    }
    m_activeMode = static_cast<SettingsMode>(mode);
    // Applies the remembered tab to the buttons of the panel just chosen.
    SwitchToTab(m_activeTab);
}

void SettingsTabs::SwitchToTab(SettingsTab tab) {
    m_activeTab = tab;
    // Before the first SwitchMode the tab is only remembered; SwitchMode applies it later.
    if (!m_activeMode) return;
    for (const TabButton& button : m_panels[static_cast<int32_t>(*m_activeMode)].buttons) {
        const bool active = button.tab == tab;
        if (button.showContent) button.showContent(active);
        if (button.setOn) button.setOn(active);
    }
}

std::string AppServicesEnvironmentMarker(const SettingsDebugInfo& info) {
    const auto names = [&](const std::string& url, const std::string& project) {
        // An empty known value must not match, or an absent address would equal an unset one.
        // Either the address or the project id is enough.
        return (!url.empty() && info.databaseUrl == url) || (!project.empty() && info.projectId == project);
    };
    if (names(info.productionDatabaseUrl, info.productionProjectId)) return "P";
    if (names(info.developmentDatabaseUrl, info.developmentProjectId)) return "D";
    return "NA";
}

std::string SettingsDebugLine(const SettingsDebugInfo& info) {
    // Major 3 and minor 7 give "3.7.00".
    const std::string version = base::Format("{0}.{1}.00", info.appMajor, info.appMinor);
    return base::Format("{0} - {1}\n{2} - {3} - {4} {5} - {6}", version, info.dataVersion, info.playerId,
                        info.socialUserId.empty() ? std::string("N/A") : info.socialUserId, info.gamesServicesId,
                        info.loginMethodTag, AppServicesEnvironmentMarker(info));
}

}  // namespace pitlune
