/*
 * Turns a speaker level into the name of its animator bool, with the muted name as the fallback
 * for a value outside the enumerators.
 */
#include "features/home/settings/SettingsRules.h"

namespace pitlune {

std::string_view SpeakerAnimatorBool(SpeakerLevel level) {
    switch (level) {
        case SpeakerLevel::Muted: return "IsMuted";
        case SpeakerLevel::Level0: return "IsSpeakerLevel0";
        case SpeakerLevel::Level1: return "IsSpeakerLevel1";
        case SpeakerLevel::Level2: return "IsSpeakerLevel2";
        case SpeakerLevel::Level3: return "IsSpeakerLevel3";
    }
    return "IsMuted";
}

}  // namespace pitlune
