#pragma once
// The club settings popup and the small popups it opens, in the game, on code-built templates
// the clubs module registers.
//
// "ClubSettingsPopup" (ClubSettingsPayload: the player's club) over clubs_ui::ClubSettingsPopup
// and the club form: the club's name (its edit button for the president only), description,
// region, badge, join type and required division with their steppers, the form's error, and
// save (sends the update; a success closes the popup) and close. The form edits a copy: the
// club itself changes with the server's answer.
//
// The edit popups route their result to the form and close:
// - "ClubNamePopup" and "ClubDescPopup" (ClubEditTextPayload): a text field on the platform
//   keyboard, opened with the popup (a tap on the field opens it again); the name drops the
//   characters the server's search refuses, the description shows its count; confirm is offered
//   by the popups' rules;
// - "ClubRegionPopup" (ClubRegionPayload): a page of regions around the selected one, paged
//   up and down; a tap on a row sets that region;
// - "ClubsEditBadgePopup" (ClubBadgePayload): the badge's five elements as tabs, the element's
//   options ten to a page, randomise, confirm and cancel (needs the badge palette).
// "ClubPopup_TransferofPower": a president with clubmates must hand the presidency on before he
// can leave; OK closes it.
//
// Main thread only.

#include "features/clubs/game/QZClubModel.h"
#include "features/clubs/module/ClubSearchTab.h"
#include "features/clubs/ui/ClubForm.h"
#include "features/clubs/ui/ClubSettings.h"
#include "ui/core/QuarnPopupBase.h"
#include "ui/core/ScreenPayloads.h"
#include "wire/core/messages/ClubRecords.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace pitlune {

class ClubSettingsPayload final : public QuarnPopupData {
public:
    explicit ClubSettingsPayload(std::shared_ptr<QZClubModel> club) : Club(std::move(club)) {}
    std::shared_ptr<QZClubModel> Club;
};

class ClubEditTextPayload final : public QuarnPopupData {
public:
    ClubEditTextPayload(std::string text, int32_t minimum, int32_t maximum) : Text(std::move(text)), Minimum(minimum), Maximum(maximum) {}
    std::string Text;
    int32_t Minimum = 0, Maximum = 0;
};

class ClubRegionPayload final : public QuarnPopupData {
public:
    explicit ClubRegionPayload(ClubLocation location) : Location(location) {}
    ClubLocation Location;
};

class ClubBadgePayload final : public QuarnPopupData {
public:
    explicit ClubBadgePayload(QZ::Clubs::QZClubBadge badge) : Badge(badge) {}
    QZ::Clubs::QZClubBadge Badge;
};

struct ClubSettingsLook {
    static constexpr int32_t k_regionRowsShown = 7;
    static constexpr int32_t k_badgeOptionsShown = 10;
};

// A text field's keyboard: the headless one this build opens (ClubPlatformCalls records it).
class ClubKeyboardField {
public:
    void Open(const std::string& text, int32_t limit);
    // The text once the player is done with the keyboard (none while typing, or cancelled).
    std::optional<std::string> Poll();
    bool Up() const { return m_keyboard != nullptr; }
    void Drop() { m_keyboard.reset(); }

private:
    std::shared_ptr<HeadlessClubKeyboard> m_keyboard;
};

class UIGameClubSettingsPopup final : public QuarnPopupBase<ClubSettingsPayload> {
public:
    UIGameClubSettingsPopup() = default;
    UIGameClubSettingsPopup(const UIGameClubSettingsPopup& other) : QuarnPopupBase(other) {}
    void Start() override;
    void Update() override;
    void OnDataReceived(const std::shared_ptr<ClubSettingsPayload>& data) override;
    void OnWillTransitionOut() override;
    void OnDestroy() override;

    // The form's club being edited (a copy; none before the first opening).
    std::shared_ptr<QZClubModel> Edited() const { return m_form ? m_form->GetClub() : nullptr; }

private:
    void Show();
    void Drop();
    std::unique_ptr<clubs_ui::ClubFormController> m_form;
    std::unique_ptr<clubs_ui::ClubSettingsPopup> m_logic;
};

// The name popup ("ClubNamePopup") and the description popup ("ClubDescPopup").
class UIGameClubEditTextPopup final : public QuarnPopupBase<ClubEditTextPayload> {
public:
    UIGameClubEditTextPopup() = default;
    UIGameClubEditTextPopup(const UIGameClubEditTextPopup& other) : QuarnPopupBase(other), m_description(other.m_description) {}
    void Start() override;
    void Update() override;
    void OnDataReceived(const std::shared_ptr<ClubEditTextPayload>& data) override;
    void OnWillTransitionIn() override;
    void OnWillTransitionOut() override;

    void SetDescription(bool description) { m_description = description; }
    const std::string& Text() const { return m_text; }
    bool CanConfirm() const;

private:
    void Show();
    void ConfirmText();
    bool m_description = false;  // template data: the description popup
    std::string m_text;
    int32_t m_minimum = 0, m_maximum = 0;
    ClubKeyboardField m_field;
};

class UIGameClubRegionPopup final : public QuarnPopupBase<ClubRegionPayload> {
public:
    UIGameClubRegionPopup() = default;
    UIGameClubRegionPopup(const UIGameClubRegionPopup& other) : QuarnPopupBase(other) {}
    void Start() override;
    void OnDataReceived(const std::shared_ptr<ClubRegionPayload>& data) override;
    int32_t FirstRow() const { return m_first; }

private:
    void Page(int32_t rows);
    void Show();
    int32_t m_first = 0;
    int32_t m_selected = 0;
};

class UIGameClubsEditBadgePopup final : public QuarnPopupBase<ClubBadgePayload> {
public:
    UIGameClubsEditBadgePopup() = default;
    UIGameClubsEditBadgePopup(const UIGameClubsEditBadgePopup& other) : QuarnPopupBase(other) {}
    void Start() override;
    void OnDataReceived(const std::shared_ptr<ClubBadgePayload>& data) override;
    void OnDestroy() override;
    const clubs_ui::ClubsEditBadgePopup* Logic() const { return m_logic.get(); }

private:
    void Show();
    std::unique_ptr<clubs_ui::ClubsEditBadgePopup> m_logic;
    int32_t m_page = 0;
};

class UIGameClubTransferOfPowerPopup final : public QuarnPopupBase<QuarnPopupData> {
public:
    UIGameClubTransferOfPowerPopup() = default;
    UIGameClubTransferOfPowerPopup(const UIGameClubTransferOfPowerPopup& other) : QuarnPopupBase(other) {}
    void Start() override;
};

// The templates, for every later scene build (UseGameClubScreens calls it).
void UseGameClubSettingsPopups();

}  // namespace pitlune
