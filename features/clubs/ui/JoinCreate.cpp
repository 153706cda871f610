/*
 * Runs club creation from form to confirmation, fades the music around the joined-club popup, and
 * sends a join request after a refusal for an earlier kick. The screen hooks the form's submit to
 * its create request; the reply comes back as a router event that several handlers share, one for
 * success, one for form errors and one that ends the loading state. The music fade advances one
 * step per frame by rescheduling itself, guarded by a generation number. The join request's
 * handlers outlast the popup that started it.
 */
#include "features/clubs/ui/JoinCreate.h"

#include <algorithm>
#include <cmath>

namespace pitlune::clubs_ui {

namespace {
using E = pitlune::ClubEventCode;
constexpr const char* k_section = "UIClubJoinCreateScreen";

template <typename T>
std::optional<T> As(const pitlune::EventParameter& p) {
    // The pointer form of any_cast yields null on a type mismatch instead of throwing, and it
    // needs the exact type: an int32_t payload does not read as an enum, so the result is empty.
    if (const T* v = std::any_cast<T>(&p)) return *v;
    return std::nullopt;
}
}  // namespace

ClubJoinCreateScreen::ClubJoinCreateScreen(ClubUiServices services, QZClubManager* manager, ClubFormController& form,
                                           FirstVisit firstVisit, QZ::Clubs::QZClubBadge randomBadge)
    : m_services(std::move(services)), m_manager(manager), m_form(form), m_firstVisit(std::move(firstVisit)) {
    // The form starts from a blank record with a random badge and a description that is present
    // but empty. The form is held by reference and must outlive this screen.
    QZ::Clubs::QZClub record;
    record.clubBadge = randomBadge;
    record.description = std::string();
    m_form.SetClub(QZClubModel::MakeFromDTO(record));
    m_form.SetSubmissionCost(m_manager ? m_manager->ClubCreationCost() : 0);
    m_form.OnSubmit = [this] { CreateClub(); };
}

void ClubJoinCreateScreen::TransitionIn() {
    m_subscriptions.Add({E::Club_SearchReceived}, [this](const pitlune::EventParameter&) { ++m_joinRefreshes; });
    m_subscriptions.Add({E::Club_UserClubCreated}, [this](const pitlune::EventParameter& p) { HandleCreateSuccess(p); });
    m_subscriptions.Add({ClubUIEventCodes::ConfirmAdvancedSearch}, [this](const pitlune::EventParameter& p) {
        const auto* builder = std::any_cast<Quarn::Clubs::ClubSearchBuilder>(&p);
        if (!builder || !m_manager) return;
        m_manager->ClubSearch(*builder);
        ++m_joinRefreshes;
    });
    // A second handler on the same event: HandleCreateSuccess acts on Success, this one on the
    // remaining results, so each returns early on the other's case.
    m_subscriptions.Add({E::Club_UserClubCreated}, [this](const pitlune::EventParameter& p) { HandleClubCreate(p); });
    if (m_manager) m_manager->RecommendedClubSearch();
    SwitchPanel(Panel::Join);
    // Without the callback the visit is not treated as a first one, and nothing is marked or
    // hidden.
    if (m_firstVisit.hasOpenedClubsFirstTime && !m_firstVisit.hasOpenedClubsFirstTime()) {
        if (m_firstVisit.markOpenedAndSave) m_firstVisit.markOpenedAndSave();
        if (m_firstVisit.hideFirstRunUi) m_firstVisit.hideFirstRunUi();
    }
}

void ClubJoinCreateScreen::SwitchPanel(Panel panel) {
    m_panel = panel;
    if (panel == Panel::Join) {
        ++m_joinRefreshes;
    } else {
        m_form.RefreshView();
    }
}

void ClubJoinCreateScreen::CreateClub() {
    if (!m_services.ClubsEnabled() || !m_manager) return;
    if (!m_services.Flag("InGameCurrencyPurchasingEnabled")) {
        m_services.Info("Club Creation prohibited due to InGameCurrencyPurchasingEnabled feature flag set to false.");
        m_services.Notice(ClubNotice::PurchasingUnavailable);
        return;
    }
    // Handlers left from an earlier attempt go first, so a repeated submit does not stack them.
    // The new ones are in place before the request leaves, and Creating() reports true while they
    // exist.
    m_clubCreateSubscriptions.Clear();
    // A transport failure routes Club_UserClubCreated with Fail (-1): this closes the loading popup.
    m_clubCreateSubscriptions.Add({E::Club_UserClubCreated, E::Network_ReceivedCreateClubError},
                                  [this](const pitlune::EventParameter&) { CloseLoadingPopup(); });
    m_services.OpenLoading();
    const auto club = m_form.GetClub();
    m_manager->NetworkCreateClub(*club, "hardCurrency");
}

void ClubJoinCreateScreen::CloseLoadingPopup() {
    m_services.CloseLoading();
    m_clubCreateSubscriptions.Clear();
}

void ClubJoinCreateScreen::HandleCreateSuccess(const pitlune::EventParameter& payload) {
    m_services.CloseLoading();
    // An empty optional compares unequal to Success, so a payload of another type also stops here,
    // after loading has been closed.
    if (As<ClubCreationResult>(payload) != ClubCreationResult::Success) return;
    m_services.Info("Created a club!");
    m_services.GoToScreen(names::ClubScreen);
    const auto& club = m_manager ? m_manager->UserClub() : nullptr;
    // The screen changes before the popup opens over it. With no user club the popup gets a null
    // club and SetData shows an empty name.
    m_services.OpenPopup(names::JoinedClubPopup, std::any(QZ::Clubs::ClubJoinCreateConfirmData{club ? club->Club : nullptr, true}));
}

void ClubJoinCreateScreen::HandleClubCreate(const pitlune::EventParameter& payload) {
    const auto result = As<ClubCreationResult>(payload);
    using F = ClubFormController::Error;
    if (result == ClubCreationResult::Success) return;
    if (result == ClubCreationResult::ProfanityFailName) return m_form.ShowError(F::ProfanityFailName);
    if (result == ClubCreationResult::ProfanityFailDesc) return m_form.ShowError(F::ProfanityFailDesc);
    // Fail (-1) is a request that ended in transport: the central error handling reports it.
    if (result == ClubCreationResult::Fail) return;
    // Reached by a result not handled above or by a payload of another type, which is logged as
    // "none".
    m_services.Error(k_section, "ArgumentException: Unsupported club creation result: " +
                                    (result ? EnumName(*result) : std::string("none")));
}

// --- the joined-club popup ------------------------------------------------------------------

std::pair<float, bool> MusicFade::Frame(float current) const {
    // The step is both the share of the remaining distance covered per frame and the distance at
    // which the fade ends. From 1.0 toward 0.2 with step 0.1, the gap 0.8 exceeds 0.1, so the
    // frame gives 1.0 - 0.8 * 0.1 = 0.92; the moves shrink until the gap is at most 0.1, then the
    // volume lands exactly on 0.2.
    if (std::fabs(current - target) > step) {
        const float s = std::clamp(step, 0.0f, 1.0f);
        return {current + (target - current) * s, false};
    }
    return {target, true};
}

void ClubJoinCreateConfirmPopup::SetData(const QZ::Clubs::ClubJoinCreateConfirmData& data) {
    m_infoText = {data.IsCreate ? "CLUB_FOUNDED_TEXT" : "CLUB_JOINED_TEXT", {}};
    m_clubName = data.Club ? data.Club->Name.value_or("") : "";
}

void ClubJoinCreateConfirmPopup::TransitionIn() {
    m_remembered = m_audio.musicVolume ? m_audio.musicVolume() : 0.0f;
    // Dips to the target and straight back to the remembered volume. Music already at or below the
    // target is left alone, since the fade would raise it.
    if (m_target < m_remembered) Run({{m_target, m_speed}, {m_remembered, m_speed}});
}

void ClubJoinCreateConfirmPopup::TransitionOut() {
    if (m_running) {
        // The cancel is moved out and the state reset before it is called, so Fading() is already
        // false and a frame that still fires fails the generation check.
        auto cancel = std::move(m_running);
        m_running = nullptr;
        ++m_generation;
        cancel();
    }
    const float current = m_audio.musicVolume ? m_audio.musicVolume() : 0.0f;
    // Closing in mid-dip leaves the volume low, so a single fade brings it back; if the dip had
    // already returned, nothing runs.
    if (m_remembered > current) Run({{m_remembered, m_speed}});
}

void ClubJoinCreateConfirmPopup::Run(std::vector<MusicFade> fades) {
    // A new run takes a new number, which turns any frame of an older run into a no-op, so two
    // fades never write the volume in turn.
    const int32_t generation = ++m_generation;
    // One frame of the fade list; reschedules itself until the last fade ends.
    auto frame = std::make_shared<std::function<void(std::size_t)>>();
    *frame = [this, generation, fades, weak = std::weak_ptr<std::function<void(std::size_t)>>(frame)](std::size_t index) {
        if (generation != m_generation || index >= fades.size()) return;
        const float current = m_audio.musicVolume ? m_audio.musicVolume() : 0.0f;
        const auto [volume, ended] = fades[index].Frame(current);
        if (m_audio.setMusicVolume) m_audio.setMusicVolume(volume);
        // An ended fade hands over on the next frame, not within this one; the volume is written
        // before the end check, so the last target is set too.
        const std::size_t next = ended ? index + 1 : index;
        if (next >= fades.size()) {
            m_running = nullptr;
            return;
        }
        auto self = weak.lock();
        // The scheduled callback holds a strong pointer, keeping the function alive until that
        // frame even if m_runner is replaced.
        if (self) m_running = m_services.NextFrame([self, next] { (*self)(next); });
    };
    m_runner = frame;
    (*frame)(0);
}

// --- the previously-kicked popup ------------------------------------------------------------

void ClubJoinFailedPreviouslyKickedPopup::OnClickRequestToJoin() {
    if (!m_manager || !m_club || !m_club->Club) return;
    const auto club = m_club->Club;
    // A repeated click replaces the earlier handlers, so one reply does not raise two notices.
    m_actions.Clear();
    m_actions.Add({E::Network_RequestJoinClubSuccess}, [this, club](const pitlune::EventParameter&) {
        m_actions.Clear();
        m_services.CloseLoading();
        if (m_manager && m_manager->AnalyticsHooks().joinRequestSent) m_manager->AnalyticsHooks().joinRequestSent(*club);
        m_services.Notice(ClubNotice::ClubJoinRequestSuccess, std::any(club->Name.value_or("")));
    });
    m_actions.Add({E::Network_RequestJoinClubFailed}, [this](const pitlune::EventParameter& p) {
        m_actions.Clear();
        m_services.CloseLoading();
        // A payload without a status counts as Fail: loading closes, but no notice appears here.
        const auto status = As<Quarn::Clubs::ClubInviteStatus>(p).value_or(Quarn::Clubs::ClubInviteStatus::Fail);
        if (status == Quarn::Clubs::ClubInviteStatus::Fail) return;  // transport: reported centrally
        m_services.Notice(status == Quarn::Clubs::ClubInviteStatus::MessageAlreadyExists ? ClubNotice::ClubAlreadySentJoinRequest
                                                                                       : ClubNotice::ClubJoinRequestFailed);
    });
    m_manager->NetworkRequestJoin(club->ClubId);
    // The handlers capture this object, so it has to stay alive after its popup closes, until the
    // reply arrives.
    m_services.ClosePopup(names::JoinClubFailedPreviouslyKickedPopup);
    m_services.OpenLoading();
}

}  // namespace pitlune::clubs_ui
