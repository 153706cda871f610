/*
 * Loads, changes and stores the shared view flags, and looks up animator controllers by name.
 * Getters and setters both go through CheckFlags, which reads the preferences once; WriteFlag then
 * stores and saves real changes only. The two lookups walk designer lists in order and return the
 * first match.
 */
#include "ui/widgets/QuarnUIDefaults.h"

#include "base/AsciiCase.h"

#include "engine/Engine.h"
#include "ui/core/HitZones.h"

#include <algorithm>

namespace pitlune {

namespace {
kiln::PlayerPrefs* Prefs() {
    kiln::Engine* engine = kiln::Engine::TryCurrent();
    return engine != nullptr ? &engine->GetPrefs() : nullptr;
}

// Lowers ASCII letters only; dropBlanks also removes spaces, tabs and line ends.
std::string Lower(std::string_view text, bool dropBlanks) {
    std::string out;
    for (const char c : text) {
        if (dropBlanks && (c == ' ' || c == '\t' || c == '\n' || c == '\r')) continue;
        out.push_back(base::AsciiLower(c));
    }
    return out;
}
}  // namespace

void QuarnUIDefaults::CheckFlags() {
    if (m_flagsAreLoaded) return;
    // Set before the engine is looked up: without one the starting values stand, and the store is
    // not read again until ResetFlags clears this.
    m_flagsAreLoaded = true;
    kiln::PlayerPrefs* prefs = Prefs();
    if (prefs == nullptr) return;
    // The flag's starting value is the fallback for a key not stored yet. A stored number above 0
    // means true, so 1 gives true, 0 and -1 false.
    const auto read = [&](bool& flag, std::string_view key) { flag = prefs->GetInt(key, flag ? 1 : 0) > 0; };
    read(m_expandCharacter, k_expandCharacter);
    read(m_expandParagraph, k_expandParagraph);
    read(m_expandAudio, k_expandAudio);
    read(m_expandFeedback, k_expandFeedback);
    read(m_expandAdvanced, k_expandAdvanced);
    read(m_expandExtras, k_expandExtras);
    read(m_showHitZones, k_showHitZones);
}

void QuarnUIDefaults::ResetFlags() {
    m_flagsAreLoaded = false;
    m_expandCharacter = m_expandParagraph = true;
    m_expandAudio = m_expandFeedback = m_expandAdvanced = m_expandExtras = m_showHitZones = false;
}

void QuarnUIDefaults::WriteFlag(bool& flag, std::string_view key, bool value) {
    // Loading must come before the comparison. With 0 stored for a flag that starts true, setting
    // true would otherwise look unchanged and leave the 0 in the store.
    CheckFlags();
    if (value == flag) return;
    flag = value;
    if (kiln::PlayerPrefs* prefs = Prefs()) {
        prefs->SetInt(key, value ? 1 : 0);
        prefs->Save();
    }
}

// Makes one getter and setter pair for each plain flag. The hit-zone pair is written out below
// because it also involves InvisibleHitZone.
#define PITLUNE_UIDEF_FLAG(Name, flag, key)                                   \
    bool QuarnUIDefaults::Name() {                                            \
        CheckFlags();                                                         \
        return flag;                                                          \
    }                                                                         \
    void QuarnUIDefaults::Set##Name(bool value) { WriteFlag(flag, key, value); }
PITLUNE_UIDEF_FLAG(ExpandTextCharacter, m_expandCharacter, k_expandCharacter)
PITLUNE_UIDEF_FLAG(ExpandTextParagraph, m_expandParagraph, k_expandParagraph)
PITLUNE_UIDEF_FLAG(ExpandAudio, m_expandAudio, k_expandAudio)
PITLUNE_UIDEF_FLAG(ExpandFeedback, m_expandFeedback, k_expandFeedback)
PITLUNE_UIDEF_FLAG(ExpandAdvanced, m_expandAdvanced, k_expandAdvanced)
PITLUNE_UIDEF_FLAG(ExpandExtras, m_expandExtras, k_expandExtras)
#undef PITLUNE_UIDEF_FLAG

bool QuarnUIDefaults::ShowHitZones() {
    CheckFlags();
    return m_showHitZones || InvisibleHitZone::Debug();
}

void QuarnUIDefaults::SetShowHitZones(bool value) {
    WriteFlag(m_showHitZones, k_showHitZones, value);
    // Kept outside WriteFlag, which returns early on an unchanged flag: if only the debug display
    // was on, ShowHitZones would go on returning true after a call with false.
    if (!value && InvisibleHitZone::Debug()) InvisibleHitZone::SetDebug(false);
}

std::shared_ptr<kiln::AnimatorController> QuarnUIDefaults::FindButtonAnimByName(std::string_view animName) const {
    const std::string wanted = Lower(animName, false);
    for (const StandardAnimation& entry : m_animations.m_buttons) {
        // Blanks are dropped from the entry's name only, so an entry "Fade Out" is found by
        // "FadeOut"; the name asked for is to be given without blanks.
        if (Lower(entry.m_animationName, true) == wanted) return entry.m_controller;
    }
    return nullptr;
}

std::shared_ptr<kiln::AnimatorController> QuarnUIDefaults::FindScreenAnimByName(std::string_view animName) const {
    const std::string wanted = Lower(animName, false);
    for (const StandardAnimation& entry : m_animations.m_screens) {
        // Blanks count here: an entry "Slide In" is found by "slide in" but not by "SlideIn".
        if (Lower(entry.m_animationName, false) == wanted) return entry.m_controller;
    }
    return nullptr;
}

}  // namespace pitlune
