/*
 * Builds the chat tab and its message rows in code and then drives which of their parts are
 * visible. A row gets a hidden sub-view for every message kind; giving it a model picks one, shows
 * it and fills its text, sender header and posted time. The view type doubles as the index into
 * the row's parallel tables, so their order must agree with the enum. Measuring a row uses the
 * same choice and text as showing it, so a size worked out beforehand fits what appears later. The
 * tab is assembled back to front, put into its maintenance state, and from then on switched by
 * state.
 */
#include "features/club_chat/chat/ui/ChatViewTemplates.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "ui/widgets/QuarnImage.h"
#include "ui/widgets/QuarnText.h"
#include "ui/widgets/TemplateBoxes.h"

#include <string>

namespace Quarn::Clubs::Chat {

namespace {

using pitlune::QuarnImage;
using pitlune::QuarnText;
using View = QZChatMessageViewType;
namespace template_boxes = pitlune::template_boxes;

// A text label of a fixed width at the foot of its row, so its text's height is measured at the
// same width whatever the row's size.
QuarnText& RowTextLabel(kiln::GameObject& row) {
    // The label hangs from the row's bottom centre, 10 units up, with its own size instead of a
    // stretched one. Stretching it would tie the wrapping width to the row, and GetViewSize
    // measures at TextLabelWidth.
    kiln::GameObject& object = row.GetEngine().CreateGameObject("Text", &row);
    kiln::EnsureRectTransform(object).SetLayout({0.5f, 0.0f}, {0.5f, 0.0f}, {0, 10.0f},
                                                {ChatViewHeights::TextLabelWidth, ChatViewHeights::TextLabelHeight}, {0.5f, 0.0f});
    QuarnText& text = object.AddComponent<QuarnText>();
    text.SetRaycastTarget(false);
    text.SetHorizontalOverflow(kiln::HorizontalWrapMode::Wrap);
    return text;
}

// Indexed by view type, like ChatColours::SubViews. A new kind needs an entry at the same place in
// both; a name left out still compiles, because the array's size is fixed, and leaves a null at
// the end.
constexpr const char* kSubViewNames[kChatSubViewCount] = {
    "PlayerTextView",      "MemberTextView",      "PlayerEmojiView",      "MemberEmojiView",
    "PlayerLoadoutView",   "MemberLoadoutView",   "MemberJoinedView",     "MemberLeftView",
    "MemberPromotedView",  "MemberDemotedView",   "PitPassActivatedView", "UnownedTextView",
    "UnownedLocalisedView",
};

// The default case takes the one-line notices: joined, left, promoted, demoted and pit pass
// activated. A new kind without its own case gets that height too.
float DesignedHeight(View view) {
    switch (view) {
        case View::PlayerText:
        case View::MemberText: return ChatViewHeights::Text;
        case View::PlayerEmoji:
        case View::MemberEmoji: return ChatViewHeights::Emoji;
        case View::PlayerLoadout:
        case View::MemberLoadout: return ChatViewHeights::Loadout;
        case View::UnownedText:
        case View::UnownedLocalised: return ChatViewHeights::Unowned;
        default: return ChatViewHeights::MemberLine;
    }
}

// The sender's rows: text, emote and loadout, the player's own and a clubmate's.
bool HasTimeLabel(View view) { return static_cast<int32_t>(view) >= 0 && static_cast<int32_t>(view) <= static_cast<int32_t>(View::MemberLoadout); }

// Stands in for a missing localiser or time describer. A key "K" with the arguments "5" and "x"
// gives "K 5 x".
std::string KeyAndNumbers(const LocalisedText& text) {
    std::string out = text.key;
    for (const std::string& arg : text.args) out += " " + arg;
    return out;
}

// Views not named here keep a null entry in m_labels. SetModel then writes no text for them and
// GetViewSize returns their designed height alone.
bool HasTextLabel(View view) {
    return view == View::PlayerText || view == View::MemberText || view == View::UnownedText || view == View::UnownedLocalised;
}

// The settings come from the label itself, so the text is measured with the style it is drawn in.
// Empty text counts as zero height and adds nothing to the row.
float PreferredHeight(const QuarnText& label, const std::string& text) {
    if (text.empty()) return 0.0f;
    return kiln::TextGenerator::GetPreferredHeight(text, label.GetGenerationSettings({ChatViewHeights::TextLabelWidth, 0.0f}));
}

}  // namespace

// A view outside the table gives null. A negative value is caught by the same test, since the cast
// to an unsigned type makes it very large. The label getters below work the same way, and also
// give null for a kind built without that label.
kiln::GameObject* UIQZClubChatViewEnsemble::SubView(View view) const {
    const auto index = static_cast<std::size_t>(view);
    return index < kChatSubViewCount ? m_subViews[index] : nullptr;
}

QuarnText* UIQZClubChatViewEnsemble::Label(View view) const {
    const auto index = static_cast<std::size_t>(view);
    return index < kChatSubViewCount ? m_labels[index] : nullptr;
}

QuarnText* UIQZClubChatViewEnsemble::NameLabel(View view) const {
    const auto index = static_cast<std::size_t>(view);
    return index < kChatSubViewCount ? m_nameLabels[index] : nullptr;
}

QuarnText* UIQZClubChatViewEnsemble::RoleLabel(View view) const {
    const auto index = static_cast<std::size_t>(view);
    return index < kChatSubViewCount ? m_roleLabels[index] : nullptr;
}

QuarnText* UIQZClubChatViewEnsemble::TimeLabel(View view) const {
    const auto index = static_cast<std::size_t>(view);
    return index < kChatSubViewCount ? m_timeLabels[index] : nullptr;
}

// Writes only to the sub-view now shown. With nothing shown, or a kind without a time label, the
// lookup gives null and the tick is ignored.
void UIQZClubChatViewEnsemble::OnTimeUpdate(base::DateTime time) {
    QuarnText* label = TimeLabel(m_shown);
    if (label == nullptr || !m_model) return;
    const LocalisedText posted = PostedTime(m_model->MessageTime, time);
    label->SetText(m_describeTime ? m_describeTime(posted) : KeyAndNumbers(posted));
}

// SetModel and GetViewSize both decide through this, which keeps the measured kind and the shown
// kind the same.
View UIQZClubChatViewEnsemble::Choose(const MessageViewModel& model) const {
    return ChooseSubView(model.ClubChatMessageType, model.QuarnId == m_ownId);
}

// For an unowned localised line the content is a key, not the text itself. Measuring must go
// through here as well, or the height would be that of the key.
std::string UIQZClubChatViewEnsemble::LabelText(View view, const MessageViewModel& model) const {
    if (view == View::UnownedLocalised) return m_localise ? m_localise(model.Content) : model.Content;
    return model.Content;
}

// Leaves at most one sub-view active. A null model clears the row.
void UIQZClubChatViewEnsemble::SetModel(const ViewModelPtr& model) {
    m_model = model;
    // Needs the old m_shown, so it comes before the reset below.
    if (kiln::GameObject* shown = SubView(m_shown)) shown->SetActive(false);
    m_shown = View::None;
    if (!m_model) return;
    const View view = Choose(*m_model);
    // The model is still kept, so Model() returns it although the row shows nothing, and a Refresh
    // reports the type again.
    if (view == View::None) {
        if (m_errors) {
            m_errors("UIQZClubChatViewEnsemble: Unsupported message type " +
                     std::to_string(static_cast<int32_t>(m_model->ClubChatMessageType)));
        }
        return;
    }
    // Set before OnTimeUpdate runs below, because that finds its label through m_shown.
    m_shown = view;
    SubView(view)->SetActive(true);
    if (QuarnText* label = Label(view)) label->SetText(LabelText(view, *m_model));
    ShowSender(view);
    if (m_now) OnTimeUpdate(m_now());
}

// Runs only from SetModel, after the model was found non-null. Kinds without a name label, and
// rows with no sender lookup, are left alone.
void UIQZClubChatViewEnsemble::ShowSender(View view) {
    QuarnText* name = NameLabel(view);
    QuarnText* role = RoleLabel(view);
    if (name == nullptr || !m_sender) return;
    const SenderHeader header = m_sender(*m_model);
    if (header.useExMemberName) {
        // A former member has no name of their own to show, so the name is made from a localised
        // key and arguments derived from the player's id.
        const LocalisedText ex = ExMemberName(m_model->QuarnId);
        name->SetText(m_localise ? QuarnText::FormatLocalised(m_localise(ex.key), ex.args, ex.key) : KeyAndNumbers(ex));
    } else {
        name->SetText(header.name);
    }
    // Set for each model, since a reused row would otherwise keep the previous sender's colour.
    name->SetColor(ChatColours::Name(header.colour));
    if (role != nullptr) {
        // Hiding the tag also empties its text, so no earlier sender's role is left in it. A shown
        // tag without a role text function is blank.
        role->GetGameObject().SetActive(header.showRoleTag);
        role->SetText(header.showRoleTag && m_roleText ? m_roleText(header.role) : std::string());
    }
}

// The object stays active while invisible; only the canvas group changes. Without a group on the
// root the call does nothing.
void UIQZClubChatViewEnsemble::ToggleVisibility(bool visible) {
    auto* group = GetGameObject().GetComponent<kiln::CanvasGroup>();
    if (!group) return;
    group->SetAlpha(visible ? 1.0f : 0.0f);
    group->SetInteractable(visible);
    group->SetBlocksRaycasts(visible);
}

// The position is in world space, the size in the rect's own units. The position becomes the row's
// centre because BuildChatViewEnsemble gives the root a centred pivot.
void UIQZClubChatViewEnsemble::Place(float worldX, float worldY, float width, float height) {
    kiln::RectTransform& rect = kiln::EnsureRectTransform(GetGameObject());
    rect.SetSizeDelta({width, height});
    GetGameObject().GetTransform().SetPosition({worldX, worldY, 0});
}

// Changes nothing on the row, so one row can measure models it isn't showing.
kiln::Vector2 UIQZClubChatViewEnsemble::GetViewSize(const MessageViewModel& model) const {
    const View view = Choose(model);
    if (view == View::None) return {0, 0};
    const auto index = static_cast<std::size_t>(view);
    const float height = m_defaultHeights[index];
    const QuarnText* label = m_labels[index];
    if (!label) return {kDefaultViewWidth, height};
    // Text rows: the designed row plus the text; unowned rows: the text in place of the label.
    const float text = PreferredHeight(*label, LabelText(view, model));
    const bool playerOrMember = view == View::PlayerText || view == View::MemberText;
    // With text measured at 48, a player or member text row is 48 + 90 = 138 high and an unowned
    // row 48 + (60 - 30) = 78. Empty text gives 90 and 30.
    return {kDefaultViewWidth, playerOrMember ? text + height : text + (height - ChatViewHeights::TextLabelHeight)};
}

UIQZClubChatViewEnsemble& BuildChatViewEnsemble(kiln::GameObject& root, base::Guid ownId, UIQZClubChatViewEnsemble::Localise localise,
                                                UIQZClubChatViewEnsemble::ErrorLog errors) {
    kiln::EnsureRectTransform(root).SetLayout({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0},
                                              {UIQZClubChatViewEnsemble::kDefaultViewWidth, ChatViewHeights::MemberLine}, {0.5f, 0.5f});
    root.AddComponent<kiln::CanvasGroup>();
    auto& ensemble = root.AddComponent<UIQZClubChatViewEnsemble>();
    ensemble.m_ownId = ownId;
    ensemble.m_localise = std::move(localise);
    ensemble.m_errors = std::move(errors);
    // The counter is both table index and view type, so each pass fills the same slot in every
    // table.
    for (std::size_t i = 0; i < kChatSubViewCount; ++i) {
        const auto view = static_cast<View>(i);
        kiln::GameObject& sub = template_boxes::Panel(root, kSubViewNames[i], {0.0f, 0.0f, 1.0f, 1.0f}, ChatColours::SubViews[i]);
        sub.GetComponent<QuarnImage>()->SetRaycastTarget(false);
        ensemble.m_subViews[i] = &sub;
        ensemble.m_defaultHeights[i] = DesignedHeight(view);
        if (HasTextLabel(view)) ensemble.m_labels[i] = &RowTextLabel(sub);
        if (HasTimeLabel(view)) {
            // Time, name and role share one band near the row's top: name from 0.02 to 0.5 of the
            // width, role from 0.5 to 0.7, time from 0.7 to 0.98.
            ensemble.m_timeLabels[i] = &template_boxes::Label(sub, "DatePosted", {0.7f, 0.75f, 0.28f, 0.2f});
            // The sender's header: the name, then the role tag beside it.
            ensemble.m_nameLabels[i] = &template_boxes::LiteralWhiteLabel(sub, "SenderName", {0.02f, 0.75f, 0.48f, 0.2f});
            ensemble.m_roleLabels[i] = &template_boxes::LiteralWhiteLabel(sub, "RoleTag", {0.5f, 0.75f, 0.2f, 0.2f});
            ensemble.m_roleLabels[i]->GetGameObject().SetActive(false);
        }
        // Every sub-view must start hidden, because SetModel later hides only the one recorded in
        // m_shown, which begins as None.
        sub.SetActive(false);
    }
    return ensemble;
}

// Needs the parts that BuildClubChatOverlay fills in. The arrow is hidden on every call and no
// state brings it back, so UpdateScrollToLatestButtonState has to follow where it is wanted. The
// emote picker is untouched; HideOverlays closes it.
void UIClubChatOverlayView::ShowState(ChatTabState state, base::DateTime bannedUntil) {
    for (kiln::GameObject* part : {m_messageButtonsRoot, m_maintenanceOverlay, m_ageRestrictedOverlay, m_tempBanOverlay, m_arrowDownButtonRoot}) {
        part->SetActive(false);
    }
    switch (state) {
        case ChatTabState::Maintenance: m_maintenanceOverlay->SetActive(true); break;
        case ChatTabState::AgeRestricted: m_ageRestrictedOverlay->SetActive(true); break;
        case ChatTabState::Rules: break;
        case ChatTabState::Banned:
            m_tempBanOverlay->SetActive(true);
            // The only use of bannedUntil; other states may pass any value.
            m_tempBanTimerText->SetText(bannedUntil.ToIsoString());
            break;
        case ChatTabState::Open: m_messageButtonsRoot->SetActive(true); break;
    }
}

void UIClubChatOverlayView::UpdateScrollToLatestButtonState(bool isOnLatestMessage) {
    m_arrowDownButtonRoot->SetActive(!isOnLatestMessage);
}

void UIClubChatOverlayView::HideOverlays() { m_emoteSelectionOverlay->SetActive(false); }

void UIClubChatOverlayView::ShowEmoteSelectionOverlay() { m_emoteSelectionOverlay->SetActive(true); }

namespace {

// The list: a viewport over a content laid out top to bottom with its pivot at its bottom edge
// (the chat decorator's layout), and the pool the rows wait in.
void BuildList(kiln::GameObject& canvas, UIClubChatOverlayView& overlay) {
    // Boxes are x, y, width and height as fractions of the parent, measured from the bottom. The
    // list runs from 0.12 to 0.92, between the buttons and the header.
    kiln::GameObject& viewport = template_boxes::Panel(canvas, "ChatList", {0.0f, 0.12f, 1.0f, 0.8f}, ChatColours::ListBackground);
    kiln::GameObject& contentObject = canvas.GetEngine().CreateGameObject("Content", &viewport);
    kiln::RectTransform& content = kiln::EnsureRectTransform(contentObject);
    // Anchored across the viewport's bottom edge with the pivot there too, so the content grows
    // upward as rows are added and its lower end stays put.
    content.SetLayout({0, 0}, {1, 0}, {0, 0}, {0, 0}, {0.5f, 0});
    auto& layout = contentObject.AddComponent<kiln::VerticalLayoutGroup>();
    // The layout only places the children and leaves their sizes alone, so each keeps the height
    // measured for it. The fitter below then sets the content's height from their total.
    layout.SetChildControl(false, false);
    layout.SetChildForceExpand(false, false);
    contentObject.AddComponent<kiln::ContentSizeFitter>().SetVerticalFit(kiln::ContentSizeFitter::FitMode::PreferredSize);
    auto& scroll = viewport.AddComponent<kiln::ScrollRect>();
    scroll.SetContent(&content);
    scroll.SetHorizontal(false);
    overlay.m_scrollRect = &scroll;
    overlay.m_chatScrollContent = &content;
    // A sibling of the list, not part of its content, so waiting rows take no space in the layout.
    overlay.m_poolObject = &template_boxes::Box(canvas, "Pool", {0.0f, 0.0f, 1.0f, 1.0f});
}

void BuildButtons(kiln::GameObject& canvas, UIClubChatOverlayView& overlay) {
    // The text, emote and loadout buttons are children of this panel and vanish with it in
    // ShowState. The composer line, arrow and picker sit on the canvas and are switched on their
    // own.
    kiln::GameObject& buttons = template_boxes::Panel(canvas, "MessageButtons", {0.0f, 0.0f, 1.0f, 0.12f}, ChatColours::MessageButtons);
    overlay.m_messageButtonsRoot = &buttons;
    overlay.m_textButton = &template_boxes::ButtonPanel(buttons, "TextButton", {0.04f, 0.15f, 0.56f, 0.7f}, ChatColours::TextButton);
    overlay.m_emoteButton = &template_boxes::ButtonPanel(buttons, "EmoteButton", {0.64f, 0.15f, 0.14f, 0.7f}, ChatColours::EmoteButton);
    overlay.m_loadoutButton = &template_boxes::ButtonPanel(buttons, "LoadoutButton", {0.82f, 0.15f, 0.14f, 0.7f}, ChatColours::LoadoutButton);
    overlay.m_composerLine = &template_boxes::LiteralWhiteLabel(canvas, "ComposerLine", {0.04f, 0.12f, 0.8f, 0.05f});
    overlay.m_composerLine->GetGameObject().SetActive(false);
    overlay.m_arrowDownButtonRoot = &template_boxes::ButtonPanel(canvas, "ArrowDownButton", {0.86f, 0.14f, 0.1f, 0.05f}, ChatColours::Arrow).GetGameObject();
    kiln::GameObject& picker = template_boxes::Panel(canvas, "EmoteSelectionOverlay", {0.3f, 0.2f, 0.68f, 0.1f}, ChatColours::EmotePicker);
    // The order fixes each emote's index in m_emoteButtons, and the number of names must match
    // that array's size and the loop's bound.
    const char* emotes[] = {"Smiley", "Laugh", "Angry", "Cry", "Poop"};
    for (std::size_t i = 0; i < 5; ++i) {
        // Each button is 0.18 wide at a step of 0.196, leaving gaps of 0.016. The last starts at
        // 0.02 + 4 * 0.196 = 0.804 and ends at 0.984.
        overlay.m_emoteButtons[i] =
            &template_boxes::ButtonPanel(picker, emotes[i], {0.02f + 0.196f * static_cast<float>(i), 0.1f, 0.18f, 0.8f}, ChatColours::EmoteButton);
    }
    overlay.m_emoteSelectionOverlay = &picker;
}

// The three overlays of the closed states cover the list and the buttons, not the header.
kiln::GameObject& StateOverlay(kiln::GameObject& canvas, const std::string& name, kiln::Color colour) {
    // The height of 0.92 is where the header begins; the two must change together.
    kiln::GameObject& overlay = template_boxes::Panel(canvas, name, {0.0f, 0.0f, 1.0f, 0.92f}, colour);
    overlay.SetActive(false);
    return overlay;
}

}  // namespace

// Creation order matters, as later siblings draw over earlier ones: the background comes first and
// the state overlays last.
UIClubChatOverlayView& BuildClubChatOverlay(kiln::GameObject& root) {
    kiln::Engine& engine = root.GetEngine();
    kiln::EnsureRectTransform(root).Stretch();
    root.AddComponent<kiln::CanvasGroup>();
    kiln::GameObject& canvasObject = engine.CreateGameObject("Canvas", &root);
    kiln::EnsureRectTransform(canvasObject).Stretch();
    canvasObject.AddComponent<kiln::Canvas>();
    template_boxes::Panel(canvasObject, "Background", {0.0f, 0.0f, 1.0f, 1.0f}, ChatColours::Background);
    auto& overlay = root.AddComponent<UIClubChatOverlayView>();
    BuildList(canvasObject, overlay);
    template_boxes::Panel(canvasObject, "Header", {0.0f, 0.92f, 1.0f, 0.08f}, ChatColours::Header);
    BuildButtons(canvasObject, overlay);
    overlay.m_maintenanceOverlay = &StateOverlay(canvasObject, "MaintenanceOverlay", ChatColours::Maintenance);
    template_boxes::WhiteLabel(*overlay.m_maintenanceOverlay, "Note", {0.1f, 0.45f, 0.8f, 0.1f}).SetCustomKey("CLUB_CHAT_MAINTENANCE");
    overlay.m_ageRestrictedOverlay = &StateOverlay(canvasObject, "AgeRestrictedOverlay", ChatColours::AgeRestricted);
    template_boxes::WhiteLabel(*overlay.m_ageRestrictedOverlay, "Note", {0.1f, 0.45f, 0.8f, 0.1f}).SetCustomKey("CLUB_CHAT_AGE_RESTRICTED");
    overlay.m_tempBanOverlay = &StateOverlay(canvasObject, "TempBanOverlay", ChatColours::Banned);
    overlay.m_tempBanTimerText = &template_boxes::Label(*overlay.m_tempBanOverlay, "TempBanTimer", {0.1f, 0.45f, 0.8f, 0.1f});
    // Comes after all parts exist, since ShowState uses each pointer unchecked. The tab therefore
    // starts without message buttons until a caller sets another state.
    overlay.ShowState(ChatTabState::Maintenance, base::DateTime::MinValue);
    // The picker was built active, and ShowState does not hide it.
    overlay.HideOverlays();
    return overlay;
}

}  // namespace Quarn::Clubs::Chat
