/*
 * Turns loosely typed router payloads into calls on one audio manager. Subscribe registers a
 * handler per event code; the handlers that need a value decode the payload with the readers
 * defined before it, then call the manager through a captured pointer. Decoding tests the exact
 * type stored in the payload, so a value of an unexpected type falls back to a default instead of
 * throwing.
 */
#include "media/audio/AudioEvents.h"

#include "media/audio/QuarnAudioManager.h"
#include "ui/core/ScreenPayloads.h"
#include "ui/core/UIEnums.h"
#include "ui/widgets/QuarnAudioEventCode.h"

#include <string>

namespace pitlune::audio {
namespace {

// The identifier a payload names: a member of a clip vocabulary or a text; empty otherwise.
template <class E>
bool NameOf(const EventParameter& payload, std::string& id) {
    if (const auto* member = std::any_cast<E>(&payload)) {
        id = std::string(UIEnumName(*member));
        return true;
    }
    return false;
}

// An unrecognised payload gives an empty identifier, and so does a null C string, from which a
// std::string must not be built. Arrays are not opened here; GetAudioEventParams passes in just
// their first item.
std::string IdentifierOf(const EventParameter& payload) {
    std::string id;
    if (NameOf<SoundClipNames>(payload, id) || NameOf<MusicClipNames>(payload, id) || NameOf<AmbientClipNames>(payload, id)) return id;
    if (const auto* text = std::any_cast<std::string>(&payload)) return *text;
    if (const auto* text = std::any_cast<const char*>(&payload)) return *text != nullptr ? std::string(*text) : std::string();
    return id;
}

// Overwrites the target only when the item exists and holds exactly T, so a short array keeps the
// defaults. any_cast does not convert: [clip, 0.5f] sets the volume to 0.5, while [clip, 0.5]
// holds a double and leaves it at 1.
template <class T>
void Take(const EventParameterArray& items, std::size_t at, T& into) {
    if (at < items.size())
        if (const auto* value = std::any_cast<T>(&items[at])) into = *value;
}

// Accepts float, double or int, so an int 1 becomes 1.0; a payload holding none of them reads as
// level 0.
float LevelOf(const EventParameter& payload) {
    if (const auto* level = std::any_cast<float>(&payload)) return *level;
    if (const auto* level = std::any_cast<double>(&payload)) return static_cast<float>(*level);
    if (const auto* level = std::any_cast<int>(&payload)) return static_cast<float>(*level);
    return 0.0f;
}

}  // namespace

AudioEventParams GetAudioEventParams(const EventParameter& payload) {
    // A ready-made request is returned whole. It is the one form that can carry a world position
    // and spatialisation, as the array form has no items for them.
    if (const auto* params = std::any_cast<AudioEventParams>(&payload)) return *params;
    AudioEventParams params;
    if (const auto* items = std::any_cast<EventParameterArray>(&payload)) {
        if (items->empty()) return params;
        params.m_id = IdentifierOf(items->front());
        Take(*items, 1, params.m_volume);
        Take(*items, 2, params.m_pitch);
        Take(*items, 3, params.m_useMusicAltSource);
        Take(*items, 4, params.m_crossFadeTimingMatching);
        return params;
    }
    params.m_id = IdentifierOf(payload);
    return params;
}

void AudioEventSubscriptions::Subscribe(QuarnAudioManager& manager, EventRouter& router) {
    // Dropping the old subscriptions first keeps a second call from leaving two sets in place,
    // with two handlers for one event.
    m_subscriptions.clear();
    using Code = QuarnAudioEventCode;
    const auto on = [this, &router](Code code, auto handle) {
        m_subscriptions.emplace_back(router,
                                     EventRouter::Handler2([handle](EventValue, const EventParameter& payload) { handle(payload); }),
                                     std::vector<EventValue>{EventValue(code)});
    };
    QuarnAudioManager* target = &manager;
    on(Code::PlayOneShotSound, [target](const EventParameter& p) { target->PlayOneShotSound(GetAudioEventParams(p)); });
    on(Code::PlayMusic, [target](const EventParameter& p) { target->PlayMusic(GetAudioEventParams(p)); });
    on(Code::StopAllMusicAndPlay, [target](const EventParameter& p) { target->StopAllMusicAndPlay(GetAudioEventParams(p)); });
    on(Code::StopMusic, [target](const EventParameter& p) { target->StopMusic(IdentifierOf(p)); });
    on(Code::SetSFXVolume, [target](const EventParameter& p) { target->SetSFXVolume(LevelOf(p)); });
    on(Code::SetMusicVolume, [target](const EventParameter& p) { target->SetMusicVolume(LevelOf(p)); });
    on(Code::SetAmbientVolume, [target](const EventParameter& p) { target->SetAmbientVolume(LevelOf(p)); });
    on(Code::PlayAmbient, [target](const EventParameter& p) { target->PlayAmbient(GetAudioEventParams(p)); });
    on(Code::StopAmbient, [target](const EventParameter&) { target->StopAmbient(); });
    on(Code::Mute, [target](const EventParameter&) { target->Mute(); });
    on(Code::Unmute, [target](const EventParameter&) { target->Unmute(); });
    on(Code::StopAllSounds, [target](const EventParameter&) { target->StopAllSounds(); });
    on(Code::FadeOutSound, [target](const EventParameter& p) { target->FadeOutSound(GetAudioEventParams(p)); });
    // A popup opens with its name, alone or first in an array beside its payload.
    m_subscriptions.emplace_back(router, EventRouter::Handler2([target](EventValue, const EventParameter& payload) {
                                     const EventParameter* name = &payload;
                                     if (const auto* items = std::any_cast<EventParameterArray>(&payload))
                                         name = items->empty() ? nullptr : &items->front();
                                     // An empty array names no popup and makes no noise; a name of
                                     // another type is ignored too.
                                     if (name == nullptr) return;
                                     if (const auto* popup = std::any_cast<PopupNames>(name))
                                         target->PlayPopupNoise(static_cast<int32_t>(*popup));
                                 }),
                                 std::vector<EventValue>{EventValue(QuarnUIEventCode::OpenPopup)});
}

}  // namespace pitlune::audio
