#pragma once
// The chat tab's templates, built in code: the message row (`UIQZClubChatViewEnsemble`, one
// sub-view per message kind, the matching one shown for its model) and the tab itself
// (`UIClubChatOverlayView`: the list's scroll view and pool, the text, emote and loadout buttons,
// the scroll-to-newest arrow, the emote picker and the maintenance, age-restricted and ban
// overlays). Each part is a flat box in its own colour, so a capture can be read back by position.
// The list rows are 600 wide; their heights come from the designed heights below and, for text
// rows, the engine's text layout of the content at the label's width. Main thread only.

#include "base/Guid.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "features/club_chat/chat/ChatViewRules.h"
#include "features/club_chat/chat/ClubChatListModel.h"
#include "features/club_chat/chat/QZTimeUpdateProvider.h"

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace kiln {
class GameObject;
class RectTransform;
class ScrollRect;
class Button;
}  // namespace kiln

namespace pitlune {
class QuarnText;
}

namespace Quarn::Clubs::Chat {

inline constexpr std::size_t kChatSubViewCount = 13;

// The colours of the parts (a capture finds them by these).
struct ChatColours {
    static constexpr kiln::Color Background{0.06f, 0.07f, 0.10f, 1.0f};
    static constexpr kiln::Color ListBackground{0.10f, 0.11f, 0.14f, 1.0f};
    static constexpr kiln::Color Header{0.12f, 0.22f, 0.40f, 1.0f};
    static constexpr kiln::Color MessageButtons{0.16f, 0.16f, 0.20f, 1.0f};
    static constexpr kiln::Color TextButton{0.20f, 0.50f, 0.80f, 1.0f};
    static constexpr kiln::Color EmoteButton{0.90f, 0.70f, 0.10f, 1.0f};
    static constexpr kiln::Color LoadoutButton{0.30f, 0.70f, 0.30f, 1.0f};
    static constexpr kiln::Color Arrow{0.95f, 0.95f, 0.95f, 1.0f};
    static constexpr kiln::Color EmotePicker{0.35f, 0.25f, 0.05f, 1.0f};
    static constexpr kiln::Color Maintenance{0.55f, 0.35f, 0.10f, 1.0f};
    static constexpr kiln::Color AgeRestricted{0.40f, 0.10f, 0.45f, 1.0f};
    static constexpr kiln::Color Banned{0.70f, 0.10f, 0.10f, 1.0f};
    // The sub-views in `QZChatMessageViewType` order.
    static constexpr std::array<kiln::Color, kChatSubViewCount> SubViews{{
        {0.85f, 0.85f, 0.60f, 1.0f},  // player text
        {0.60f, 0.80f, 0.90f, 1.0f},  // member text
        {0.90f, 0.60f, 0.40f, 1.0f},  // player emoji
        {0.40f, 0.60f, 0.90f, 1.0f},  // member emoji
        {0.70f, 0.90f, 0.50f, 1.0f},  // player loadout
        {0.50f, 0.70f, 0.70f, 1.0f},  // member loadout
        {0.20f, 0.60f, 0.20f, 1.0f},  // member joined
        {0.60f, 0.20f, 0.20f, 1.0f},  // member left
        {0.20f, 0.40f, 0.60f, 1.0f},  // member promoted
        {0.50f, 0.30f, 0.50f, 1.0f},  // member demoted
        {0.80f, 0.70f, 0.20f, 1.0f},  // pit pass activated
        {0.45f, 0.45f, 0.45f, 1.0f},  // unowned text
        {0.30f, 0.50f, 0.40f, 1.0f},  // unowned localised
    }};
    static kiln::Color SubView(QZChatMessageViewType view) { return SubViews[static_cast<std::size_t>(view)]; }
    // The sender's name in the header's colour.
    static constexpr kiln::Color NameGolden{0.95f, 0.78f, 0.20f, 1.0f};
    static kiln::Color Name(TextColour colour) {
        switch (colour) {
            case TextColour::Black: return kiln::Color{0.0f, 0.0f, 0.0f, 1.0f};
            case TextColour::Golden: return NameGolden;
            case TextColour::White: break;
        }
        return kiln::Color{1.0f, 1.0f, 1.0f, 1.0f};
    }
};

// The designed heights of the sub-views (a text row adds the height of its text).
struct ChatViewHeights {
    static constexpr float Text = 90.0f;
    static constexpr float Emoji = 140.0f;
    static constexpr float Loadout = 260.0f;
    static constexpr float MemberLine = 70.0f;
    static constexpr float Unowned = 60.0f;
    static constexpr float TextLabelWidth = 560.0f;
    static constexpr float TextLabelHeight = 30.0f;
};

// One message row: a sub-view for every kind, the one the model chooses shown.
class UIQZClubChatViewEnsemble : public kiln::Component, public IPooledMessageView, public ITimeUpdateObserver {
public:
    static constexpr float kDefaultViewWidth = 600.0f;
    using Localise = std::function<std::string(const std::string& key)>;
    using ErrorLog = std::function<void(const std::string&)>;

    void SetModel(const ViewModelPtr& model) override;
    const ViewModelPtr& Model() const { return m_model; }
    // Canvas-group alpha 1 or 0; touches blocked only while visible.
    void ToggleVisibility(bool visible) override;
    // Centres the row on the placeholder's pivot with the placeholder's size.
    void Place(float worldX, float worldY, float width, float height) override;
    // Asked of the sub-view the model would choose; zero by zero when none.
    kiln::Vector2 GetViewSize(const MessageViewModel& model) const;

    // The posted time of the text, emote and loadout rows: given a current-time function, a row
    // shows its time as soon as it gets a model; the minute ticks call OnTimeUpdate. The
    // describer turns the time's key and numbers into the label's text (unset: key and numbers).
    void SetCurrentTime(std::function<base::DateTime()> now) { m_now = std::move(now); }
    void SetTimeText(std::function<std::string(const LocalisedText&)> describe) { m_describeTime = std::move(describe); }
    void OnTimeUpdate(base::DateTime time) override;
    // The sender's header of the text, emote and loadout rows (name, its colour, the role tag),
    // asked each time the row gets a model; unset: the rows name no sender. `role` gives the role
    // tag's text.
    using SenderLookup = std::function<SenderHeader(const MessageViewModel&)>;
    void SetSender(SenderLookup sender, std::function<std::string(int32_t role)> role) {
        m_sender = std::move(sender);
        m_roleText = std::move(role);
    }
    // Runs the model's update again (a member's name or role changed).
    void Refresh() { SetModel(ViewModelPtr(m_model)); }

    QZChatMessageViewType Shown() const { return m_shown; }
    pitlune::QuarnText* TimeLabel(QZChatMessageViewType view) const;
    kiln::GameObject* SubView(QZChatMessageViewType view) const;
    pitlune::QuarnText* Label(QZChatMessageViewType view) const;
    pitlune::QuarnText* NameLabel(QZChatMessageViewType view) const;
    pitlune::QuarnText* RoleLabel(QZChatMessageViewType view) const;

private:
    friend UIQZClubChatViewEnsemble& BuildChatViewEnsemble(kiln::GameObject&, base::Guid, Localise, ErrorLog);
    QZChatMessageViewType Choose(const MessageViewModel& model) const;
    std::string LabelText(QZChatMessageViewType view, const MessageViewModel& model) const;
    void ShowSender(QZChatMessageViewType view);

    std::array<kiln::GameObject*, kChatSubViewCount> m_subViews{};
    std::array<pitlune::QuarnText*, kChatSubViewCount> m_labels{};
    std::array<pitlune::QuarnText*, kChatSubViewCount> m_timeLabels{};
    std::array<pitlune::QuarnText*, kChatSubViewCount> m_nameLabels{};
    std::array<pitlune::QuarnText*, kChatSubViewCount> m_roleLabels{};
    SenderLookup m_sender;
    std::function<std::string(int32_t role)> m_roleText;
    std::function<base::DateTime()> m_now;
    std::function<std::string(const LocalisedText&)> m_describeTime;
    std::array<float, kChatSubViewCount> m_defaultHeights{};
    base::Guid m_ownId;
    Localise m_localise;
    ErrorLog m_errors;
    ViewModelPtr m_model;
    QZChatMessageViewType m_shown = QZChatMessageViewType::None;
};

// Builds a row on `root`; `ownId` decides which messages are the player's own; `localise` (may
// be empty: keys shown as they stand) names the unowned localised lines; `errors` takes the
// "Unsupported message type {0}" line.
UIQZClubChatViewEnsemble& BuildChatViewEnsemble(kiln::GameObject& root, base::Guid ownId, UIQZClubChatViewEnsemble::Localise localise,
                                                UIQZClubChatViewEnsemble::ErrorLog errors);

// The chat tab: which parts a state shows and the arrow.
class UIClubChatOverlayView : public kiln::Component {
public:
    // Hides the buttons, the three overlays and the arrow, then shows what the state needs:
    // maintenance, age-restricted or ban overlay (with its end), the buttons when open, nothing
    // for the rules (their popup opens).
    void ShowState(ChatTabState state, base::DateTime bannedUntil);
    // Shown exactly while the list is away from its newest message.
    void UpdateScrollToLatestButtonState(bool isOnLatestMessage);
    // The emote picker (and any other picker) hidden.
    void HideOverlays();
    void ShowEmoteSelectionOverlay();

    kiln::ScrollRect* m_scrollRect = nullptr;
    kiln::RectTransform* m_chatScrollContent = nullptr;
    kiln::GameObject* m_poolObject = nullptr;
    kiln::GameObject* m_arrowDownButtonRoot = nullptr;
    kiln::GameObject* m_messageButtonsRoot = nullptr;
    kiln::Button* m_textButton = nullptr;
    kiln::Button* m_emoteButton = nullptr;
    kiln::Button* m_loadoutButton = nullptr;
    pitlune::QuarnText* m_composerLine = nullptr;  // the text being typed, shown while the keyboard is up
    kiln::GameObject* m_emoteSelectionOverlay = nullptr;
    std::array<kiln::Button*, 5> m_emoteButtons{};
    kiln::GameObject* m_maintenanceOverlay = nullptr;
    kiln::GameObject* m_ageRestrictedOverlay = nullptr;
    kiln::GameObject* m_tempBanOverlay = nullptr;
    pitlune::QuarnText* m_tempBanTimerText = nullptr;
};

// Builds the tab on `root` (stretched over its parent, or the screen).
UIClubChatOverlayView& BuildClubChatOverlay(kiln::GameObject& root);

}  // namespace Quarn::Clubs::Chat
