#pragma once
// Join and create: the screen of a player in no club with its join and create panels, the
// create request and its replies, the joined-club popup with its music dip, and the popup that
// offers a join request after a refusal for an earlier kick. Main thread only.

#include "features/clubs/core/ClubReplies.h"
#include "features/clubs/ui/ClubForm.h"
#include "features/clubs/ui/ClubsScreen.h"

#include <functional>
#include <memory>
#include <string>

namespace pitlune::clubs_ui {

using Quarn::Clubs::ClubCreationResult;

class ClubJoinCreateScreen {
public:
    enum class Panel : int32_t { Join = 0, Create = 1 };
    struct FirstVisit {
        std::function<bool()> hasOpenedClubsFirstTime;
        std::function<void()> markOpenedAndSave;
        std::function<void()> hideFirstRunUi;  // empty without the first-run manager and its UI
    };

    ClubJoinCreateScreen(ClubUiServices services, QZClubManager* manager, ClubFormController& form,
                         FirstVisit firstVisit, QZ::Clubs::QZClubBadge randomBadge);

    void TransitionIn();
    void TransitionOut() {
        m_subscriptions.Clear();
        m_clubCreateSubscriptions.Clear();
    }
    void SwitchPanel(Panel panel);
    void CreateClub();

    Panel OpenPanel() const { return m_panel; }
    bool Creating() const { return !m_clubCreateSubscriptions.Empty(); }
    // How many times the join panel was refreshed (by a switch or a search reply).
    int32_t JoinPanelRefreshes() const { return m_joinRefreshes; }

private:
    void CloseLoadingPopup();
    void HandleCreateSuccess(const pitlune::EventParameter& payload);
    void HandleClubCreate(const pitlune::EventParameter& payload);

    ClubUiServices m_services;
    QZClubManager* m_manager;
    ClubFormController& m_form;
    FirstVisit m_firstVisit;
    ScopedSubscriptions m_subscriptions;
    ScopedSubscriptions m_clubCreateSubscriptions;
    Panel m_panel = Panel::Join;
    int32_t m_joinRefreshes = 0;
};

// One fade of the music volume toward a target, a step a frame.
struct MusicFade {
    float target = 0;
    float step = 0;
    // One frame: the volume to route, and whether the fade has ended.
    std::pair<float, bool> Frame(float current) const;
};

class ClubJoinCreateConfirmPopup {
public:
    struct Audio {
        std::function<float()> musicVolume;
        std::function<void(float)> setMusicVolume;  // routes SetMusicVolume (5)
    };

    ClubJoinCreateConfirmPopup(ClubUiServices services, Audio audio, float targetFadeOutMusicVolume, float fadeSpeed)
        : m_services(std::move(services)), m_audio(std::move(audio)), m_target(targetFadeOutMusicVolume), m_speed(fadeSpeed) {}
    ~ClubJoinCreateConfirmPopup() {
        ++m_generation;
        if (m_running) m_running();
    }
    ClubJoinCreateConfirmPopup(const ClubJoinCreateConfirmPopup&) = delete;
    ClubJoinCreateConfirmPopup& operator=(const ClubJoinCreateConfirmPopup&) = delete;

    void SetData(const QZ::Clubs::ClubJoinCreateConfirmData& data);
    void TransitionIn();
    void TransitionOut();

    const LocText& InfoText() const { return m_infoText; }
    const std::string& ClubName() const { return m_clubName; }
    bool Fading() const { return static_cast<bool>(m_running); }

private:
    void Run(std::vector<MusicFade> fades);

    ClubUiServices m_services;
    Audio m_audio;
    float m_target, m_speed;
    float m_remembered = 0;
    LocText m_infoText;
    std::string m_clubName;
    // The running fade: its cancel, and a generation so a cancelled frame does nothing.
    std::function<void()> m_running;
    int32_t m_generation = 0;
    std::shared_ptr<std::function<void(std::size_t)>> m_runner;  // keeps the fade's frame alive
};

class ClubJoinFailedPreviouslyKickedPopup {
public:
    ClubJoinFailedPreviouslyKickedPopup(ClubUiServices services, QZClubManager* manager, std::shared_ptr<QZUserClub> club)
        : m_services(std::move(services)), m_manager(manager), m_club(std::move(club)) {}
    // The popup closes at once; its handlers answer the reply after it has gone.
    void OnClickRequestToJoin();
    bool Listening() const { return !m_actions.Empty(); }

private:
    ClubUiServices m_services;
    QZClubManager* m_manager;
    std::shared_ptr<QZUserClub> m_club;
    ScopedSubscriptions m_actions;
};

}  // namespace pitlune::clubs_ui
