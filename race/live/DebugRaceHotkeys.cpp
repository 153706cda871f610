/*
 * Runs an action when a key goes down or comes up, by comparing the key's state on each poll with
 * the state from the poll before. The registry polls its entries in stored order, so that order
 * decides which action runs first when several keys change in the same frame. Sorting happens only
 * on insertion, and the description list comes out in the same order. Key names come from a table
 * of single keys first, then from runs of consecutive codes.
 */
#include "race/live/DebugRaceHotkeys.h"

#include "foundation/logging/QZLogUtil.h"

#include <algorithm>
#include <utility>

namespace QZSimulation {
namespace {

using kiln::KeyCode;

// A run of consecutive codes named by a prefix and a running suffix.
struct KeyRun {
    KeyCode first;
    int32_t count;
    std::string_view prefix;
    char firstSuffix;  // '0' or 'A' for letters and digits; 0: the suffix is a number from 1
};

constexpr std::pair<KeyCode, std::string_view> k_singleNames[] = {
    {KeyCode::None, "None"},         {KeyCode::Backspace, "Backspace"}, {KeyCode::Tab, "Tab"},
    {KeyCode::Return, "Return"},     {KeyCode::Escape, "Escape"},       {KeyCode::Space, "Space"},
    {KeyCode::Delete, "Delete"},     {KeyCode::UpArrow, "UpArrow"},     {KeyCode::DownArrow, "DownArrow"},
    {KeyCode::RightArrow, "RightArrow"}, {KeyCode::LeftArrow, "LeftArrow"},
    {KeyCode::JoystickButton0, "JoystickButton0"},
};

// Each run relies on the engine numbering its keys without gaps: ten codes from Alpha0 must be the
// ten digits in order.
constexpr KeyRun k_runs[] = {
    {KeyCode::Alpha0, 10, "Alpha", '0'},
    {KeyCode::A, 26, "", 'A'},
    {KeyCode::F1, 12, "F", 0},
    {KeyCode::Mouse0, 3, "Mouse", '0'},
};

}  // namespace

std::string KeyCodeName(KeyCode key) {
    for (const auto& [code, name] : k_singleNames)
        if (code == key) return std::string(name);
    const auto value = static_cast<int32_t>(key);
    for (const KeyRun& run : k_runs) {
        const int32_t offset = value - static_cast<int32_t>(run.first);
        if (offset < 0 || offset >= run.count) continue;
        std::string name(run.prefix);
        // For F5 the offset from F1 is 4, and the number suffix gives 4 + 1 = 5. For Alpha7 the
        // offset 7 is added to the character '0' and gives '7'.
        if (run.firstSuffix == 0) {
            name += std::to_string(offset + 1);
        } else {
            name += static_cast<char>(run.firstSuffix + offset);
        }
        return name;
    }
    return std::to_string(value);
}

// The console message is built from the member, because the parameter has already been moved from.
// This needs m_descriptionString to stay declared before m_consoleMessage in the class, since
// members are initialised in declaration order.
DebugRaceHotkeys::HotKeyEntry::HotKeyEntry(KeyCode key, std::function<void()> onPress, std::function<void()> onRelease,
                                           std::string descriptionString, int32_t updateOrder)
    : m_key(key),
      m_onPress(std::move(onPress)),
      m_onRelease(std::move(onRelease)),
      m_descriptionString(std::move(descriptionString)),
      m_consoleMessage("HotKey activated> " + m_descriptionString),
      m_updateOrder(updateOrder) {}

std::string DebugRaceHotkeys::HotKeyEntry::GetPrettyKeyCodeString(KeyCode key) {
    std::string name = KeyCodeName(key);
    constexpr std::string_view alpha = "Alpha";
    // The search resumes at the same position because erasing shifts the rest of the text down to
    // it.
    for (size_t at = name.find(alpha); at != std::string::npos; at = name.find(alpha, at)) name.erase(at, alpha.size());
    return name;
}

std::string DebugRaceHotkeys::HotKeyEntry::GetDescriptionString() const {
    std::string text = GetPrettyKeyCodeString(m_key);
    if (!m_descriptionString.empty()) text += ": " + m_descriptionString;
    return text;
}

void DebugRaceHotkeys::HotKeyEntry::Update(const kiln::Input& input) {
    const bool held = input.GetKey(m_key);
    bool ran = false;
    if (m_onPress && held && !m_isPressed) {
        m_onPress();
        ran = true;
    } else if (m_onRelease && !held && m_isPressed) {
        m_onRelease();
        ran = true;
    }
    if (ran && !m_consoleMessage.empty()) pitlune::QZLogUtil::Log(m_consoleMessage);
    // Recorded even when no action ran, so an entry with only a release action still sees its key
    // come up.
    m_isPressed = held;
}

void DebugRaceHotkeys::Update(const kiln::Input& input) {
    for (HotKeyEntry& entry : m_hotKeys) entry.Update(input);
}

std::vector<std::string> DebugRaceHotkeys::GetHotkeyListDescriptions() const {
    std::vector<std::string> lines;
    lines.reserve(m_hotKeys.size());
    for (const HotKeyEntry& entry : m_hotKeys) lines.push_back(entry.GetDescriptionString());
    return lines;
}

void DebugRaceHotkeys::Add(HotKeyEntry entry) {
    // Finds the first entry that sorts strictly after the new one, so entries with equal order and
    // key stay in the order they were added. With orders 1 and 3 present, a new 2 goes in front of
    // the 3.
    const auto later = [&entry](const HotKeyEntry& other) {
        if (other.UpdateOrder() != entry.UpdateOrder()) return other.UpdateOrder() > entry.UpdateOrder();
        return static_cast<int32_t>(other.Key()) > static_cast<int32_t>(entry.Key());
    };
    // std::move is only a cast here, so the search still reads an intact entry whichever argument
    // is evaluated first.
    m_hotKeys.insert(std::find_if(m_hotKeys.begin(), m_hotKeys.end(), later), std::move(entry));
}

}  // namespace QZSimulation
