/*
 * Draws two debug panel sections, one for the player's series flags and current series, the other
 * for the profile frames of player and rival. Each button passes its work to a callback in the
 * section's services, and callbacks are tested before use, so a partly filled services struct
 * still draws. A flag change goes from the button through SetUserFlags to the change callback, and
 * only its success continuation moves the current series on. The forced rival frame sits in a
 * process-wide static, so it outlives the section that set it.
 */
#include "debug/race/progression/DebugSeriesSections.h"

#include "base/Format.h"

namespace pitlune {

DebugFlags::DebugFlags(DebugGui& gui, DebugFlagsServices services) : DebugSectionBehaviour(gui), m_services(std::move(services)) {
    m_sectionTitle = "Series & Flags";
    m_priority = static_cast<int32_t>(DebugPanel::DebugPanelPriorities::SubFeatures);
}

void DebugFlags::SetUserFlags(int32_t series, int32_t flags) {
    if (!m_services.changeSeriesFlags) return;
    // The flags value is a difference, not a new total. The continuation captures this, so the
    // section has to be alive when the answer arrives.
    m_services.changeSeriesFlags(series, flags, [this] { AdvanceCurrentSeries(); });
}

// After a flag change: the highest series whose unlock the flags now meet, counted on from the
// highest reached, becomes the current series.
void DebugFlags::AdvanceCurrentSeries() {
    const SeriesList* list = m_services.seriesList ? m_services.seriesList() : nullptr;
    if (!list) return;
    const int32_t highest = m_services.highestSeriesReached ? m_services.highestSeriesReached() : 0;
    const auto count = static_cast<int32_t>(list->AllSeries().size());
    int32_t candidate = highest;
    // The loop has no early exit, so the last series whose requirement is met wins. With highest
    // 2, enough flags in series 2 for series 3 and too few in series 3 for series 4, the candidate
    // ends as 3.
    for (int32_t s = highest; s < count; ++s) {
        const int32_t flags = m_services.seriesFlags ? m_services.seriesFlags(s) : 0;
        // On the last pass s + 1 lies past the end of the list, hence the null test below.
        const Series* next = list->GetSeries(s + 1);
        if (next && flags >= next->FlagRequirement) candidate = s + 1;
    }
    // A change that unlocks nothing new sends no request and leaves the current series alone.
    if (candidate != highest && m_services.changeCurrentSeries) m_services.changeCurrentSeries(candidate);
}

void DebugFlags::draw() {
    const SeriesList* list = m_services.seriesList ? m_services.seriesList() : nullptr;
    if (!list) return;
    const auto& all = list->AllSeries();
    auto flagsOf = [this](int32_t i) { return m_services.seriesFlags ? m_services.seriesFlags(i) : 0; };
    button("Reset Flags", [this, &all, flagsOf] {
        for (size_t i = 0; i < all.size(); ++i) {
            const auto index = static_cast<int32_t>(i);
            if (all[i].m_seriesType == SeriesType::FTUE || flagsOf(index) <= 0) continue;
            // Sending the negated count brings a series to zero: 7 flags held sends -7. The null
            // continuation keeps AdvanceCurrentSeries out of it, as the series is set to 0
            // explicitly below.
            if (m_services.changeSeriesFlags) m_services.changeSeriesFlags(index, -flagsOf(index), nullptr);
        }
        if (m_services.changeCurrentSeries) m_services.changeCurrentSeries(0);
    });
    for (size_t i = 0; i < all.size(); ++i) {
        if (all[i].m_seriesType == SeriesType::FTUE) continue;
        const auto index = static_cast<int32_t>(i);
        const std::string& number = all[i].m_seriesNumber;
        button("Add S" + number + " Flag", [this, index] { SetUserFlags(index, 1); });
        m_gui.SameLine();
        const int32_t maxFlags = all[i].MaxFlags;
        // The difference is worked out when the button is pressed, not when it is drawn: a maximum
        // of 10 with 4 held sends 6.
        button("Max S" + number + " Flags", [this, index, maxFlags, flagsOf] { SetUserFlags(index, maxFlags - flagsOf(index)); });
    }
    m_gui.Label("Set Highest Series");
    for (size_t k = 0; k < all.size(); ++k) {
        if (k > 0) m_gui.SameLine();
        const auto index = static_cast<int32_t>(k);
        // Captions count from one while the index counts from zero, so the button reading 3 sends
        // series 2.
        button(base::Format("{0:N0}", index + 1), [this, index] {
            if (m_services.changeCurrentSeries) m_services.changeCurrentSeries(index);
            if (m_services.resetSeenNewSeries) m_services.resetSeenNewSeries();
        });
    }
    m_gui.Space(10);
    button("Reset Track Profiles Onboarding Flag", [this] {
        if (m_services.resetTrackProfilesOnboarding) m_services.resetTrackProfilesOnboarding();
    });
}

DebugFrames::DebugFrames(DebugGui& gui, DebugFramesServices services) : DebugSectionBehaviour(gui), m_services(std::move(services)) {
    m_sectionTitle = "Frames";
    m_priority = static_cast<int32_t>(DebugPanel::DebugPanelPriorities::SubFeatures);
}

std::optional<std::string>& DebugFrames::OverrideOpponentFrame() {
    static std::optional<std::string> frame;
    return frame;
}

// Nothing is sent: the next rival data from the server replaces the frame.
void DebugFrames::SetOpponentFrameOverride(std::optional<std::string> frame) {
    OverrideOpponentFrame() = frame;
    // Clearing the override hands over an empty id, the same as forcing the "empty" frame; only
    // the static tells the two apart. The id is set before the event is routed, so listeners that
    // read it find the new one.
    if (m_services.setRivalFrameId) m_services.setRivalFrameId(frame.value_or(std::string()));
    if (m_services.routeRivalInfoUpdated) m_services.routeRivalInfoUpdated();
}

// The size 18 is this section's own (a size tag per label): the skin's shared label style,
// which every section drawn after this one uses, stays as it is.
void DebugFrames::draw() {
    auto large = [](const std::string& text) { return "<size=18>" + text + "</size>"; };
    m_gui.Label(large("Player Frame (from server) is: " + (m_services.playerFrameId ? m_services.playerFrameId() : std::string())));
    m_gui.Space(10);
    m_gui.Space(10);
    static constexpr std::pair<const char*, const char*> k_frames[] = {
        {"Bronze", "bronze"}, {"Silver", "silver"}, {"Gold", "gold"}, {"empty", ""}};
    for (const auto& [name, frame] : k_frames) {
        const std::string id = frame;
        button(std::string("Force Player Frame to ") + name, [this, id] {
            if (m_services.changePlayerProfileFrame) m_services.changePlayerProfileFrame(id);
        });
    }
    m_gui.Space(10);
    for (const auto& [name, frame] : k_frames) {
        const std::string id = frame;
        button(std::string("Force Rival Frame to ") + name, [this, id] { SetOpponentFrameOverride(id); });
    }
    button("Clear Rival Frame override.", [this] { SetOpponentFrameOverride(std::nullopt); });
    if (OverrideOpponentFrame()) m_gui.Label(large("Rival Frame is currently forced to: " + *OverrideOpponentFrame()));
}

}  // namespace pitlune
