#pragma once
// The audio manager's side of the event router: the rest of the game never calls playback, it
// routes a QuarnAudioEventCode with a clip reference (widgets route PlayOneShotSound with a
// SoundClipNames member, the race routes its ambience as an array), and an opened popup makes
// its noise. The subscriptions forward each event to one manager.

#include "foundation/EventRouter.h"
#include "foundation/RouterSubscription.h"
#include "media/audio/AudioEventParams.h"

#include <vector>

namespace pitlune::audio {

class QuarnAudioManager;

// Decodes a clip reference: nothing (empty identifier), an AudioEventParams as it stands, a
// member of SoundClipNames, MusicClipNames or AmbientClipNames (its name), a text, or an array
// of [identifier (member or text), volume, pitch, alternative music source, cross-fade timing
// matching] of which only the identifier is needed. Volume and pitch default to 1.
AudioEventParams GetAudioEventParams(const EventParameter& payload);

class AudioEventSubscriptions {
public:
    // Subscribes to every QuarnAudioEventCode but None, and to QuarnUIEventCode::OpenPopup;
    // a second call replaces the first's subscriptions. The manager outlives them.
    void Subscribe(QuarnAudioManager& manager, EventRouter& router = EventRouter::Global());
    void Unsubscribe() { m_subscriptions.clear(); }

private:
    std::vector<RouterSubscription> m_subscriptions;
};

}  // namespace pitlune::audio
