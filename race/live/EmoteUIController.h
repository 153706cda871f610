#pragma once
// The speech bubble above one team's panel of the race HUD: it shows the current emote of the
// player's or the rival's display queue (an emoji picture or a localised message), swapping the
// content when the bubble's animation calls UpdateEmote, and tells its animator when the safety
// car is out and while a commentary line shows. The HUD gives it the race, the router and the
// localiser before it wakes. Main thread only.

#include "base/Determinism.h"
#include "base/Event.h"
#include "engine/Component.h"
#include "foundation/EventRouter.h"
#include "race/live/Emotes.h"
#include "ui/core/AnimatorInfo.h"

#include <array>
#include <functional>
#include <string>
#include <string_view>

namespace kiln {
class GameObject;
}

namespace pitlune {
class QuarnAnimatedUI;
class QuarnTextPro;
}  // namespace pitlune

namespace QZSimulation {

class ClientRace;

class EmoteUIController final : public kiln::Component {
public:
    static const pitlune::StateWithAnimator& CommentaryOn();
    static const pitlune::StateWithAnimator& SafetyCarOut();

    void Awake() override;
    void OnDestroy() override;

    // Called by the bubble's animation between hiding and showing: the content takes the
    // current emote.
    void UpdateEmote();
    bool EmoteShowing() const { return m_emoteShowing; }
    QZClient::Emotes::EmoteCode CurrentEmote() const { return m_currentEmote; }

    // ---- designer-set ----
    bool isPlayer = false;
    pitlune::QuarnAnimatedUI* m_anim = nullptr;
    std::string m_showAnimKey;
    std::string m_showNextAnimKey;
    std::string m_hideAnimKey;
    kiln::GameObject* m_textEmote = nullptr;
    pitlune::QuarnTextPro* m_textFeild = nullptr;
    kiln::GameObject* m_smile = nullptr;
    kiln::GameObject* m_laugh = nullptr;
    kiln::GameObject* m_angry = nullptr;
    kiln::GameObject* m_cry = nullptr;
    kiln::GameObject* m_poop = nullptr;

    // ---- given by the HUD before it wakes ----
    ClientRace* race = nullptr;
    // Null: the global router.
    pitlune::EventRouter* router = nullptr;
    // A localisation key's text; empty: the key itself.
    std::function<std::string(std::string_view)> localise;

private:
    void ShowEmote(QZClient::Emotes::EmoteCode emote);
    void HideEmote();
    void OnCommentary(pitlune::EventValue event);
    pitlune::EventRouter& Router() const;
    void SetTrigger(const std::string& key);
    void ResetTrigger(const std::string& key);

    bool m_emoteShowing = false;
    QZClient::Emotes::EmoteCode m_currentEmote = QZClient::Emotes::EmoteCode::EmojiSmiley;
    QZClient::Emotes::EmoteManager::Registration m_registration;
    bool m_registered = false;
    base::EventHandle m_safetyCarHandle;
    pitlune::EventRouter::Handler1 m_commentaryHandler;
};

// Starts its widget's animation when it first runs ("PlayAnim" on the animator wrapper of its own
// object) and has that wrapper keep its animator state while disabled.
class EmoteWakeUpHelper final : public kiln::Component {
public:
    static constexpr std::string_view k_playAnimTrigger = "PlayAnim";
    void Start() override;
};

}  // namespace QZSimulation
