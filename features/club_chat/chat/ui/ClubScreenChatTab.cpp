/*
 * Builds the chat tab out of the services it is given and runs it while it is shown. Compose
 * creates the parts in dependency order: the message models feed the data source, the source and
 * the row pool feed the list, and the controller and composer drive sending and loading. Show
 * attaches the list and the global event handlers before starting the controller, and Hide stops
 * the controller before detaching them. Update, run each frame while shown, copies the composer's
 * state to the controls and decides which rows accept a long press.
 */
#include "features/club_chat/chat/ui/ClubScreenChatTab.h"

#include "app/QZEventCode.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "foundation/logging/QZLogUtil.h"
#include "ui/widgets/QuarnImage.h"
#include "ui/widgets/QuarnText.h"

namespace Quarn::Clubs::Chat {

namespace {

using pitlune::QuarnText;

// Sends log lines to the shared log under the tab's section name. An exception is written as an
// error with its message text only.
class SectionLogger : public pitlune::ILogger {
public:
    void Log(const std::string& m) override { pitlune::QZLogUtil::Log(UIClubScreenChatTab::k_logSectionName, m); }
    void LogWarning(const std::string& m) override { pitlune::QZLogUtil::LogWarning(UIClubScreenChatTab::k_logSectionName, m); }
    void LogError(const std::string& m) override { pitlune::QZLogUtil::LogError(UIClubScreenChatTab::k_logSectionName, m); }
    void LogException(const std::exception& e) override { LogError(e.what()); }
};

// The rows a clubmate owns: the menu opens only on these.
bool IsClubmatesMessage(QZChatMessageViewType view) {
    // Update and ShowMessageControlMenu both ask this, so a row that accepts the press is also one
    // the menu opens for.
    return view == QZChatMessageViewType::MemberText || view == QZChatMessageViewType::MemberEmoji ||
           view == QZChatMessageViewType::MemberLoadout;
}

}  // namespace

// Detach returns at once when Compose never ran, so a component that was only added can be
// destroyed too.
UIClubScreenChatTab::~UIClubScreenChatTab() { Detach(); }

// Needs m_view already set, and has to run before Show, which does nothing until the controller
// exists. Many callbacks made here capture this and read members when they fire, not when they are
// created.
void UIClubScreenChatTab::Compose(ClubScreenChatTabServices services) {
    m_services = std::move(services);
    // Filled in before the controller and the composer are built, as both are handed this logger.
    if (!m_services.logger) m_services.logger = std::make_shared<SectionLogger>();
    kiln::GameObject& root = GetGameObject();
    kiln::Engine& engine = root.GetEngine();
    ClubChatManager& manager = *m_services.manager;

    m_models = std::make_unique<QZClubChatMessageViewModelFactory>(manager);
    // The source's callback keeps a bare pointer to the factory, so m_models has to exist for as
    // long as m_source makes models.
    m_source = std::make_unique<ClubChatScrollerViewDataSource>(
        [models = m_models.get()](const ChatEntryModel& entry) { return models->MakeMessageViewModel(entry); });

    kiln::GameObject& poolObject = *m_view->m_poolObject;
    const auto errors = [](const std::string& line) { pitlune::QZLogUtil::LogError(k_logSectionName, line); };
    // A row that is never lent out, used only for measuring. The list needs a height for every
    // message, including those with no view, so this one row computes the size for each model in
    // turn.
    m_sizer = &BuildChatViewEnsemble(engine.CreateGameObject("RowSizer", &poolObject), m_services.ownId, m_services.localise, errors);
    m_sizer->GetGameObject().SetActive(false);
    // The pool starts empty and calls this whenever it needs another row, which can be long after
    // Compose has returned. The engine and pool object are references, so capturing them by
    // reference binds to the objects themselves and not to locals of Compose.
    m_pool = std::make_unique<ClubChatMessageViewStackPool>(
        [this, &engine, &poolObject, errors]() -> std::shared_ptr<IPooledMessageView> {
            kiln::GameObject& object = engine.CreateGameObject("MessageRow", &poolObject);
            UIQZClubChatViewEnsemble& row = BuildChatViewEnsemble(object, m_services.ownId, m_services.localise, errors);
            // The row catches the press (its parts let touches through); the colour is see-through.
            object.AddComponent<pitlune::QuarnImage>().SetColor({0.0f, 0.0f, 0.0f, 0.0f});
            auto& press = object.AddComponent<UIChatMessageLongPress>();
            // The callback is tied to the row, not to a message: the same row shows different
            // messages over time, and the menu reads its current model at the moment of the press.
            press.onLongPress = [this, &row] { ShowMessageControlMenu(row); };
            // The posted time in the player's language ("5m ago").
            if (m_services.localise) {
                // The text key doubles as the fallback passed to the formatter.
                row.SetTimeText([localise = m_services.localise](const LocalisedText& posted) {
                    return QuarnText::FormatLocalised(localise(posted.key), posted.args, posted.key);
                });
            }
            if (m_services.time != nullptr) {
                const pitlune::ICurrentTimeProvider* time = m_services.time;
                row.SetCurrentTime([time] { return time->Now(); });
            }
            if (m_services.senderHeader) row.SetSender(m_services.senderHeader, m_services.roleText);
            // Collects the rows made by the pool for RefreshRows and Update. Some may hold no
            // message at a given moment, so both check the model first. The pointer returned below
            // is built over an empty owner: it is not null, yet dropping its last copy deletes
            // nothing.
            m_rows.push_back(&row);
            // The row belongs to its object; the pool only lends it.
            return std::shared_ptr<IPooledMessageView>(std::shared_ptr<void>(), &row);
        },
        std::vector<std::shared_ptr<IPooledMessageView>>{}, [](IPooledMessageView&) {}, errors);
    // Takes references to the source and the pool, so both are built before it and have to outlive
    // it.
    m_list = std::make_unique<ClubChatScrollViewDecorator>(
        *m_view->m_scrollRect, *m_view->m_chatScrollContent, *m_source,
        [this](const MessageViewModel& model) { return m_sizer->GetViewSize(model); }, *m_pool, errors);

    ChatTabHooks hooks;
    hooks.showState = [this](ChatTabState state, base::DateTime bannedUntil) { m_view->ShowState(state, bannedUntil); };
    hooks.openLoading = m_services.openLoading;
    hooks.closeLoading = m_services.closeLoading;
    hooks.openRules = m_services.openRules;
    hooks.localise = m_services.localise;
    m_controller = std::make_unique<ChatTabController>(manager, *m_source, *m_services.time, m_services.canAccessClubChat,
                                                       m_services.ownId, std::move(hooks), m_services.logger);
    // Text goes out through the controller's dispatcher, looked up at each send. When no filter is
    // supplied, the dummy one takes its place so the composer always has one.
    m_composer = std::make_unique<ChatComposer>(
        m_services.openKeyboard, [this](const std::string& text) { return m_controller->TextDispatcher().SendMessage(text); },
        m_services.textFilter ? m_services.textFilter : std::make_shared<DummyClubChatMessageTextFilter>(), m_services.logger);

    // The menu over the list, its requests the chat manager's.
    kiln::GameObject& canvas = *root.FindChild("Canvas");
    m_menu = &BuildChatMessageControlMenu(engine.CreateGameObject("MessageControlMenu", &canvas));
    ChatMenuRequests requests;
    // The manager is captured by reference, so it has to outlive the menu that holds these
    // requests.
    requests.mute = [&manager](const base::Guid& p, std::function<void()> ok, FailureCallback no) { manager.MutePlayer(p, ok, no); };
    requests.unmute = [&manager](const base::Guid& p, std::function<void()> ok, FailureCallback no) {
        manager.UnmutePlayer(p, ok, no);
    };
    ChatMenuScreens screens;
    screens.openLoading = m_services.openLoading;
    screens.closeLoading = m_services.closeLoading;
    // Goes through the member because m_menu is the object being set up here; the call happens
    // only when the menu asks to close.
    screens.closeMenu = [this] { m_menu->CloseMenu(); };
    m_menu->Init(std::make_shared<ChatMessageMenu>(std::move(requests), std::move(screens),
                                                   std::make_shared<SectionLogger>()),
                 m_services.menu);

    // The controls.
    m_view->m_textButton->onClick.AddListener([this] { OpenKeyboard(); });
    // The emote button opens the picker, and closes it again when it is open.
    m_view->m_emoteButton->onClick.AddListener([this] {
        // Read before HideOverlays, which closes the picker. Asked afterwards, it would always
        // look closed, and a second press would open it again instead of closing it.
        const bool open = m_view->m_emoteSelectionOverlay->IsActiveSelf();
        HideOverlays();
        if (!open) m_view->ShowEmoteSelectionOverlay();
    });
    if (m_services.openShareLoadout) {
        // Likewise the loadout button with the loadout picker.
        m_view->m_loadoutButton->onClick.AddListener([this] {
            // When the service offers no way to ask, the picker counts as closed and the press
            // opens it.
            const bool open = m_services.shareLoadoutShown && m_services.shareLoadoutShown();
            HideOverlays();
            if (!open) m_services.openShareLoadout();
        });
    } else {
        // With nothing to open, the button is taken off the screen instead of being left without
        // an effect.
        m_view->m_loadoutButton->GetGameObject().SetActive(false);
    }
    for (std::size_t i = 0; i < m_view->m_emoteButtons.size(); ++i) {
        // Codes start at 1 and follow the button order: button 0 sends code 1, button 4 sends code
        // 5. Reordering the buttons in the view therefore changes what each one sends.
        const auto code = static_cast<EmoteCode>(static_cast<int32_t>(i) + 1);
        m_view->m_emoteButtons[i]->onClick.AddListener([this, code] { SendEmote(code); });
    }
    // The button component is optional; without it the arrow simply has no action.
    if (auto* arrow = m_view->m_arrowDownButtonRoot->GetComponent<kiln::Button>()) {
        arrow->onClick.AddListener([this] { m_list->ScrollToLatest(); });
    }
    // The three handlers are created once and kept as members because removing a handler takes the
    // same object that was added. They receive nothing until Show registers them.
    m_hideMenu = pitlune::EventRouter::Handler2([this](pitlune::EventValue, const pitlune::EventParameter&) { CloseMessageControlMenu(); });
    m_sendersChanged = pitlune::EventRouter::Handler2([this](pitlune::EventValue, const pitlune::EventParameter&) { RefreshRows(); });
    m_loadoutShared = pitlune::EventRouter::Handler2([this](pitlune::EventValue, const pitlune::EventParameter&) { HideOverlays(); });
}

// Runs when one of the configured sender events arrives, so names or roles on rows already on
// screen are drawn again without waiting for a scroll.
void UIClubScreenChatTab::RefreshRows() {
    for (UIQZClubChatViewEnsemble* row : m_rows) {
        if (row->Model()) row->Refresh();
    }
}

void UIClubScreenChatTab::Show() {
    // Repeated calls are ignored, otherwise the handlers below would be added twice and run twice
    // per event.
    if (m_shown || !m_controller) return;
    m_shown = true;
    m_list->Subscribe();
    m_listHandles.emplace_back(m_list->OnMessageHistoryRequired.Subscribe([this] { m_controller->RequestMoreHistory(); }));
    // Evaluated after each scroll change, once the list has updated its views. A list that fits
    // the view counts as being on the latest message whatever its position reads.
    m_listHandles.emplace_back(
        m_list->OnScrollRectPositionChanged.Subscribe([this](kiln::Vector2) { m_view->UpdateScrollToLatestButtonState(m_list->IsOnLatestMessage()); }));
    pitlune::EventRouter::Global().AddHandlerForValues(m_hideMenu, {pitlune::QZEventCode::HideClubChatMessageControlMenu});
    pitlune::EventRouter::Global().AddHandlerForValues(m_loadoutShared, {pitlune::QZEventCode::SendLoadoutMessage});
    // Detach tests the same condition, so the handler is removed exactly when it could have been
    // added.
    if (!m_services.senderChanges.empty()) pitlune::EventRouter::Global().AddHandlerForValues(m_sendersChanged, m_services.senderChanges);
    HideOverlays();
    // Comes last so that whatever the controller changes in the source already reaches the
    // attached list.
    m_controller->Show();
}

void UIClubScreenChatTab::Hide() {
    if (!m_shown) return;
    m_shown = false;
    // The controller stops while the list is still attached, the reverse of the order in Show.
    m_controller->Hide();
    Detach();
}

// Undoes the registrations of Show, and is shared by Hide and the destructor, so it can run on a
// tab that is already detached. Any handler added in Show needs its removal here.
void UIClubScreenChatTab::Detach() {
    if (!m_list) return;
    pitlune::EventRouter::Global().RemoveHandlerForValues(m_hideMenu, {pitlune::QZEventCode::HideClubChatMessageControlMenu});
    pitlune::EventRouter::Global().RemoveHandlerForValues(m_loadoutShared, {pitlune::QZEventCode::SendLoadoutMessage});
    if (!m_services.senderChanges.empty()) pitlune::EventRouter::Global().RemoveHandlerForValues(m_sendersChanged, m_services.senderChanges);
    m_listHandles.clear();
    m_list->Unsubscribe();
    // Unsubscribing stops new events but not an update already waiting for the next frame, so that
    // one is stopped separately.
    m_list->OnTransitionOut();
}

void UIClubScreenChatTab::OnDestroy() {
    Hide();
    // Drops the list's handler for cleared messages, which stays attached through Hide, so a later
    // clear no longer touches the scroll content.
    if (m_list) m_list->Dispose();
}

void UIClubScreenChatTab::Update() {
    if (!m_shown || !m_composer) return;
    // The composer moves first, so the keyboard state and text read below belong to this frame.
    m_composer->Update();
    // While the keyboard is up the text being typed shows above the buttons, and the text
    // button, whose keyboard it is, is not offered again.
    const bool typing = m_composer->IsKeyboardOpen();
    if (m_view->m_composerLine != nullptr) {
        kiln::GameObject& line = m_view->m_composerLine->GetGameObject();
        // Each control is written only when its value differs, as this runs every frame. The
        // trailing bar stands for the cursor: typing "hi" shows "hi|", and an empty text shows
        // "|".
        if (line.IsActiveSelf() != typing) line.SetActive(typing);
        if (typing && m_view->m_composerLine->GetText() != m_composer->ChatMessageText() + "|")
            m_view->m_composerLine->SetText(m_composer->ChatMessageText() + "|");
    }
    // The two being equal means the button is in the wrong state: both true while the keyboard is
    // up, or both false once it has closed.
    if (m_view->m_textButton->IsInteractable() == typing) m_view->m_textButton->SetInteractable(!typing);
    // A row's press and hold acts only where it opens the menu: a clubmate's message, while no
    // row's menu is open (the menu belongs to the row it was opened on until it closes). The
    // player's own rows and the club's notices take no long press.
    const bool menuOpen = m_menu != nullptr && m_menu->GetGameObject().IsActiveSelf();
    for (UIQZClubChatViewEnsemble* row : m_rows) {
        auto* press = row->GetGameObject().GetComponent<UIChatMessageLongPress>();
        const bool menu = !menuOpen && row->Model() != nullptr && IsClubmatesMessage(row->Shown());
        if (press != nullptr && press->interactable != menu) press->interactable = menu;
    }
}

void UIClubScreenChatTab::ShowMessageControlMenu(UIQZClubChatViewEnsemble& row) {
    // Checked again at the time of the press, since the row may have been given another message,
    // or none, after Update last allowed it.
    if (!m_shown || !row.Model() || !IsClubmatesMessage(row.Shown())) return;
    // Once the menu is active, the next Update sees it and turns off the press on all rows until
    // it closes.
    m_menu->GetGameObject().SetActive(true);
    m_menu->Configure(row.Model());
    if (const auto* rect = row.GetGameObject().GetComponent<kiln::RectTransform>()) m_menu->UpdatePosition(*rect);
}

void UIClubScreenChatTab::CloseMessageControlMenu() { m_menu->GetGameObject().SetActive(false); }

// Every control that opens something calls this first, so the message menu, the view's overlays
// and the loadout picker do not pile up on each other. Closing what is already closed has to stay
// harmless.
void UIClubScreenChatTab::HideOverlays() {
    CloseMessageControlMenu();
    m_view->HideOverlays();
    if (m_services.hideShareLoadout) m_services.hideShareLoadout();
}

void UIClubScreenChatTab::OpenKeyboard() {
    HideOverlays();
    // The length limit is asked for at each opening, so a changed limit applies from the next one.
    m_composer->OpenKeyboard(m_services.manager->MaxMessageLength());
}

void UIClubScreenChatTab::SendEmote(EmoteCode code) {
    // The picker closes as soon as an emote is chosen, whatever becomes of the send.
    HideOverlays();
    m_controller->SendEmoteMessage(code);
}

UIClubScreenChatTab& BuildClubScreenChatTab(kiln::GameObject& root, ClubScreenChatTabServices services) {
    UIClubChatOverlayView& view = BuildClubChatOverlay(root);
    auto& tab = root.AddComponent<UIClubScreenChatTab>();
    // Has to be set before Compose, which reads the pool object, the scroll view and the buttons
    // from it.
    tab.m_view = &view;
    tab.Compose(std::move(services));
    return tab;
}

}  // namespace Quarn::Clubs::Chat
