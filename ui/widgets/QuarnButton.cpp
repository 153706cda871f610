/*
 * Turns a click into an action in two stages: OnPointerClick gives the feedback and then either
 * calls Execute at once or stores the click for DelayedExecute. Execute picks the enabled or
 * disabled designer data and hands the action to the cached screen or item, with the event bus as
 * fallback for some actions. LookUpParents fills those cached references when an action is set or
 * the button is reparented. The price setters compose their text first and write it through the
 * label, which is made on demand. The group and greyed-out helpers at the end forward to the
 * buttons they refer to.
 */
#include "ui/widgets/QuarnButton.h"

#include "foundation/SubscriptionList.h"

#include "base/FloatToInt.h"
#include "base/Format.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "ui/widgets/QuarnText.h"
#include "ui/widgets/QuarnTextPro.h"
#include "base/Exceptions.h"
#include "foundation/EventRouter.h"
#include "foundation/logging/QZLogUtil.h"
#include "ui/core/GestureController.h"
#include "ui/core/HitZones.h"
#include "ui/core/QuarnAnimatedUI.h"
#include "ui/core/QuarnScreenBase.h"
#include "ui/core/ScreenPayloads.h"

#include <cmath>

namespace pitlune {

namespace {

EventRouter& Bus() { return EventRouter::Global(); }

// The range test relies on the order of the enumerators: whatever lies between GoToScreen and Next
// counts as needing a screen. ToggleSelected is outside that test and is named separately because
// Execute reports the new selection to the screen.
bool NeedsScreenFor(ButtonActionType type) {
    const auto n = static_cast<int32_t>(type);
    return (n >= static_cast<int32_t>(ButtonActionType::GoToScreen) && n <= static_cast<int32_t>(ButtonActionType::Next)) ||
           type == ButtonActionType::ToggleSelected;
}

bool NeedsItemFor(ButtonActionType type) {
    return type == ButtonActionType::ToggleExpanded || type == ButtonActionType::ToggleSelected;
}

}  // namespace

// WidgetText ----------------------------------------------------------------------------------

namespace WidgetText {

std::string Amount(int64_t value) { return base::Format("{0:N0}", value); }

// Only a format error is caught here; an exception of another kind passes on to the caller.
std::string FormatLocalised(std::string_view keyText, const std::string& argument) {
    const std::string format = QuarnText::Localise(keyText);
    try {
        return base::Format(format, argument);
    } catch (const base::FormatException& error) {
        QZLogUtil::LogException("WidgetText", error);
        return format;
    }
}

// With the default rounding mode 2.5 becomes 2 and 3.5 becomes 4. Widening the float to double is
// exact, so it cannot move a price across a half.
int64_t RoundPrice(float price) { return base::FloatToInt64(std::nearbyint(static_cast<double>(price))); }

}  // namespace WidgetText

// ButtonLabel ---------------------------------------------------------------------------------

ButtonLabel::ButtonLabel(const kiln::GameObject& button)
    : QuarnEitherText(button.GetComponentInChildren<QuarnText>(), button.GetComponentInChildren<QuarnTextPro>()) {}

// QuarnButton ---------------------------------------------------------------------------------

QuarnButton::QuarnButton(const QuarnButton& other)
    : kiln::Button(other),
      m_actionType(other.m_actionType),
      m_disabledActionType(other.m_disabledActionType),
      m_targetScreen(other.m_targetScreen),
      m_disabledTargetScreen(other.m_disabledTargetScreen),
      m_targetPopup(other.m_targetPopup),
      m_disabledTargetPopup(other.m_disabledTargetPopup),
      m_delayActionBy(other.m_delayActionBy),
      m_onClickSound(other.m_onClickSound),
      m_disabledSound(other.m_disabledSound),
      m_animationType(other.m_animationType),
      m_hapticFeedback(other.m_hapticFeedback),
      m_parentScreen(other.m_parentScreen),
      m_parentItem(other.m_parentItem),
      m_customEvents(other.m_customEvents),
      m_disabledCustomEvents(other.m_disabledCustomEvents),
      m_customController(other.m_customController),
      m_allowMultitouch(other.m_allowMultitouch),
      m_updateOnReparent(other.m_updateOnReparent) {}

// The copy constructor takes both parent references over unchanged, so they must be offered to the
// remap here. A new designer reference to a scene object needs a line in both places.
void QuarnButton::RemapReferences(const kiln::ReferenceRemap& remap) {
    kiln::Button::RemapReferences(remap);
    remap(m_parentScreen);
    remap(m_parentItem);
}

void QuarnButton::Awake() {
    m_canvasGroup = GetComponent<kiln::CanvasGroup>();
    m_animManager = GetComponent<QuarnAnimatedUI>();
    m_hasAnim = m_animManager.Get() != nullptr;
    if (m_hasAnim && m_animationType.Value() == ButtonAnimationNames::Custom) {
        if (kiln::Animator* animator = m_animManager->GetAnimator()) {
            animator->SetRuntimeAnimatorController(m_customController);
        }
    }
    // The engine button invokes onClick and knows nothing of m_customEvents, so the events must be
    // in place before the first click. SetActionType changes only the type; switching to Custom at
    // run time needs SetAction or SetCustomAction, which also fill onClick.
    if (m_actionType.Value() == ButtonActionType::Custom) onClick = m_customEvents;
}

// Enabling the button again does not restore these subscriptions; whoever called SubscribeToEvent
// has to call it again.
void QuarnButton::OnDisable() {
    kiln::Button::OnDisable();
    for (RouterSubscription& subscription : m_eventSubscriptions) subscription.Dispose();
    m_eventSubscriptions.clear();
}

void QuarnButton::OnTransformParentChanged() {
    kiln::Button::OnTransformParentChanged();
    if (!m_updateOnReparent) return;
    // LookUpParents fills only empty references, so the old parents must be cleared first. This
    // also drops a screen given through SetParentScreen; a button that must keep one across a move
    // needs m_updateOnReparent off.
    m_parentScreen = nullptr;
    m_parentItem = nullptr;
    LookUpParents();
}

void QuarnButton::DoStateTransition(SelectionState state, bool instant) {
    // The animator is woken before the engine's transition, which may need it to play the new
    // state.
    if (QuarnAnimatedUI* anim = m_animManager.Get()) anim->WakeAnimator();
    kiln::Button::DoStateTransition(state, instant);
}

bool QuarnButton::HasScreen() const { return m_parentScreen.Get() != nullptr; }
bool QuarnButton::HasItem() const { return m_parentItem.Get() != nullptr; }

kiln::CanvasGroup* QuarnButton::CanvasGroup() {
    // Looking again while the reference is empty covers a call before Awake and a group added
    // later.
    if (m_canvasGroup.Get() == nullptr) m_canvasGroup = GetComponent<kiln::CanvasGroup>();
    return m_canvasGroup.Get();
}

// The search for text labels runs when the label is made, and its result is kept for the life of
// the button.
ButtonLabel& QuarnButton::Label() {
    if (!m_label) m_label.emplace(GetGameObject());
    return *m_label;
}

// Both actions count, because either may run depending on whether the button is interactable at
// the click.
bool QuarnButton::NeedsScreen() {
    return NeedsScreenFor(m_actionType.Value()) || NeedsScreenFor(m_disabledActionType.Value());
}

bool QuarnButton::NeedsItem() {
    return NeedsItemFor(m_actionType.Value()) || NeedsItemFor(m_disabledActionType.Value());
}

// A reference that is already set is left alone, so a parent chosen by the designer or by
// SetParentScreen takes precedence over the search up the hierarchy.
void QuarnButton::LookUpParents() {
    if (m_parentScreen.Get() == nullptr && NeedsScreen()) {
        m_parentScreen = GetGameObject().GetComponentInParent<ScreenEventCollector>();
    }
    if (m_parentItem.Get() == nullptr && NeedsItem()) {
        m_parentItem = GetGameObject().GetComponentInParent<ItemEventCollector>();
    }
}

void QuarnButton::SetAction(ButtonActionType actionType, ScreenNames screenName, PopupNames popupName,
                            const kiln::UIEvent<>& customEvents) {
    m_actionType.SetValue(actionType);
    m_targetScreen.SetValue(screenName);
    m_targetPopup.SetValue(popupName);
    m_customEvents = customEvents;
    // This has to follow the assignment of the action type, since the type decides which parents
    // are looked up. The disabled action is not replaced, but it still counts in that decision.
    LookUpParents();
    if (actionType == ButtonActionType::Custom) onClick = customEvents;
}

void QuarnButton::SetCustomAction(const kiln::UIEvent<>& customEvents) {
    SetAction(ButtonActionType::Custom, ScreenNames::None, PopupNames::None, customEvents);
}

void QuarnButton::SetParentScreen(ScreenEventCollector* parentScreen) { m_parentScreen = parentScreen; }

// Alpha and interactability are independent: a button without a canvas group still changes its
// interactability, and only the fading is left out.
void QuarnButton::SetEnable(bool enable, float alpha) {
    SetInteractable(enable);
    if (kiln::CanvasGroup* group = CanvasGroup()) group->SetAlpha(alpha);
}

void QuarnButton::OnPointerClick(kiln::PointerEventData& data) {
    // 1. The gate: a refused click leaves no trace.
    if (!GestureController::CanPressButton(m_delayActionBy, m_allowMultitouch)) return;
    // 2-4. Sound, animation, haptics.
    UIFeedback::PlaySound(IsInteractable() ? m_onClickSound.Value() : m_disabledSound.Value());
    if (QuarnAnimatedUI* anim = m_animManager.Get()) {
        anim->SetTrigger(IsInteractable() ? k_clickTrigger : k_disabledClickTrigger);
    }
    UIFeedback::Haptic(m_hapticFeedback);
    // 5. The action, now or after the delay.
    if (m_delayActionBy <= 0.0f || GetEngine().GetTime().GetTimeScale() < 0.1f) {
        Execute(data);
        return;
    }
    // Stored event data means that a click is waiting, so its coroutine is stopped before the data
    // and the handle are overwritten.
    if (m_eventData) StopCoroutine(m_delayedExecution);
    // The click is stored in the button because the delayed action runs after this call, and its
    // reference parameter, have ended.
    m_eventData = data;
    m_delayedExecution = StartCoroutine(DelayedExecute(*this));
}

// Counts unscaled frame time, so slow motion does not stretch the delay. Each frame's time is
// added before the wait: with a delay of 0.5 and frames of 0.2 the counter goes 0.2, 0.4, 0.6, and
// the action runs after the third wait.
kiln::Task QuarnButton::DelayedExecute(QuarnButton& self) {
    float counter = 0.0f;
    while (counter < self.m_delayActionBy) {
        counter += self.GetEngine().GetTime().GetUnscaledDeltaTime();
        co_await kiln::WaitForNextFrame();
    }
    // The stored click is taken out before the action runs. HasPendingAction is then already
    // false, and a click raised from within the action starts a new wait instead of stopping the
    // coroutine that is running it.
    kiln::PointerEventData data = std::move(*self.m_eventData);
    self.m_eventData.reset();
    self.Execute(data);
}

void QuarnButton::Execute(kiln::PointerEventData& data) {
    // Read once, so that the action and its targets come from the same set, enabled or disabled.
    const bool interactable = IsInteractable();
    const ButtonActionType action = interactable ? m_actionType.Value() : m_disabledActionType.Value();
    const ScreenNames screen = interactable ? m_targetScreen.Value() : m_disabledTargetScreen.Value();
    const PopupNames popup = interactable ? m_targetPopup.Value() : m_disabledTargetPopup.Value();
    ScreenEventCollector* parent = m_parentScreen.Get();
    ItemEventCollector* item = m_parentItem.Get();
    kiln::GameObject* self = &GetGameObject();
    switch (action) {
        case ButtonActionType::GoToScreen:
            if (parent != nullptr) {
                parent->GoToScreen(screen, self);
            } else {
                // A button outside any screen can still navigate, because the request goes out on
                // the bus. Opening a popup and going back have the same fallback.
                Bus().RouteEvent(QuarnUIEventCode::GoToScreen, EventParameter(EventPayloadGoToScreen(screen, {}, true)));
            }
            break;
        case ButtonActionType::OpenPopup:
            if (parent != nullptr) {
                parent->OpenPopup(popup, self);
            } else {
                Bus().RouteEvent(QuarnUIEventCode::OpenPopup, EventParameter(popup));
            }
            break;
        case ButtonActionType::OnBackButton:
            if (parent != nullptr) {
                parent->OnBackButton();
            } else {
                Bus().RouteEvent(QuarnUIEventCode::RaycastAndBack);
            }
            break;
        case ButtonActionType::Close:
            // Close, Confirm, Cancel, Prev and Next have meaning only for a particular screen;
            // without one the click ends here with no event sent.
            if (parent != nullptr) parent->Close();
            break;
        case ButtonActionType::Confirm:
            if (parent != nullptr) parent->Confirm(self);
            break;
        case ButtonActionType::Cancel:
            if (parent != nullptr) parent->Cancel(self);
            break;
        case ButtonActionType::Prev:
            if (parent != nullptr) parent->Prev(self);
            break;
        case ButtonActionType::Next:
            if (parent != nullptr) parent->Next(self);
            break;
        case ButtonActionType::ToggleExpanded:
            if (item != nullptr) item->ToggleExpanded();
            break;
        case ButtonActionType::ToggleSelected:
            if (item != nullptr) {
                // The item is toggled before it is asked for its state, so the screen hears the
                // result: an unselected item with index 3 becomes selected and the screen gets
                // Select with 3. Without a screen the item still toggles.
                item->ToggleSelected();
                if (parent != nullptr) {
                    if (item->IsSelected()) {
                        parent->Select(item->Index(), &item->GetGameObject());
                    } else {
                        parent->Deselect(item->Index(), &item->GetGameObject());
                    }
                }
            }
            break;
        case ButtonActionType::QuitApp:
            GetEngine().GetApplication().Quit();
            break;
        case ButtonActionType::Custom:
            ExecuteCustom(data);
            break;
        case ButtonActionType::None:
            break;
    }
}

void QuarnButton::ExecuteCustom(kiln::PointerEventData& data) {
    // A Custom action also arrives here as the disabled action, and then the disabled events run.
    // They run as well for a button that is interactable but no longer active, for instance.
    if (!IsActiveAndEnabled() || !IsInteractable()) {
        m_disabledCustomEvents.Invoke();
        return;
    }
    // The engine button invokes its click list (the custom events); the list itself logs
    // and swallows what a listener throws.
    kiln::Button::OnPointerClick(data);
}

// The blank belongs to the prefix, so a label without a key starts directly with what follows and
// has no leading gap.
std::string QuarnButton::KeyPrefix() {
    const LocalisationKeys key = Label().LocalisationKey();
    return key != LocalisationKeys::None ? QuarnText::Localise(key) + " " : std::string();
}

void QuarnButton::SetupPurchase(int64_t price, bool isHardCurrency) {
    // A hard-currency price of 1234 on a label without a key gives "<sprite=1>1,234"; with a key,
    // its text and a blank come first.
    Label().SetText(base::Format("{0}<sprite={1}>{2:N0}", KeyPrefix(), isHardCurrency ? 1 : 0, price));
}

void QuarnButton::SetupCCPrice(int64_t price) {
    // The amount is turned into text first, so the localised format receives a string with its
    // separators already in place and needs only a plain {0}.
    Label().SetText(WidgetText::FormatLocalised("CC_PURCHASE_AMOUNT", WidgetText::Amount(price)));
}

void QuarnButton::SetupSoftCurrencyPrice(int64_t price) {
    Label().SetText(WidgetText::FormatLocalised("COIN_PURCHASE_AMOUNT", WidgetText::Amount(price)));
}

// The four blanks at the end separate one cost from the next: icon 0 with 1500 gives
// "<sprite=0>1,500" and the blanks. The last piece keeps them too.
std::string QuarnButton::MultiCurrencyPiece(int iconIndex, int64_t amount) {
    return base::Format("<sprite={0}>{1:N0}    ", iconIndex, amount);
}

void QuarnButton::SetMultiCurrencyText(const std::string& pieces) {
    Label().SetText(base::Format("{0}    {1}", KeyPrefix(), pieces));
}

void QuarnButton::SendEvent(const std::string& evt) { Bus().RouteEvent(evt); }

// Every overload stores its registration in m_eventSubscriptions, which is what lets OnDisable
// release it. Registering with the bus directly would bypass that.
void QuarnButton::SubscribeToEvent(EventRouter::Handler0 handler, EventValue key) {
    SubscribeInto(m_eventSubscriptions, Bus(), handler, key);
}

void QuarnButton::SubscribeToEvent(EventRouter::Handler1 handler, EventValue key) {
    SubscribeInto(m_eventSubscriptions, Bus(), handler, key);
}

void QuarnButton::SubscribeToEvent(EventRouter::Handler2 handler, EventValue key) {
    SubscribeInto(m_eventSubscriptions, Bus(), handler, key);
}

void QuarnButton::SubscribeToEvent(EventRouter::HandlerString2 handler, const std::string& eventString) {
    SubscribeInto(m_eventSubscriptions, Bus(), handler, eventString);
}

// QuarnButtonGroup ----------------------------------------------------------------------------

namespace {

// Empty references are skipped, so an unset slot in the list does not keep the remaining buttons
// from being updated.
template <typename F>
void ForEachButton(const std::vector<kiln::Ref<QuarnButton>>& buttons, F&& call) {
    for (const kiln::Ref<QuarnButton>& button : buttons) {
        if (QuarnButton* b = button.Get()) call(*b);
    }
}

}  // namespace

void QuarnButtonGroup::SetGameObjectsActive(bool isActive) {
    ForEachButton(m_buttons, [isActive](QuarnButton& b) { b.GetGameObject().SetActive(isActive); });
}

void QuarnButtonGroup::SetLabelText(const std::string& text) {
    ForEachButton(m_buttons, [&text](QuarnButton& b) { b.Label().SetText(text); });
}

void QuarnButtonGroup::SetInteractable(bool isInteractable) {
    ForEachButton(m_buttons, [isInteractable](QuarnButton& b) { b.SetInteractable(isInteractable); });
}

void QuarnButtonGroup::SetupPurchase(int64_t price, bool isHardCurrency) {
    ForEachButton(m_buttons, [=](QuarnButton& b) { b.SetupPurchase(price, isHardCurrency); });
}

void QuarnButtonGroup::SetupSoftCurrencyPrice(int64_t price) {
    ForEachButton(m_buttons, [price](QuarnButton& b) { b.SetupSoftCurrencyPrice(price); });
}

void QuarnButtonGroup::SetupCCPrice(int64_t price) {
    ForEachButton(m_buttons, [price](QuarnButton& b) { b.SetupCCPrice(price); });
}

// ClickableDisabledButton ---------------------------------------------------------------------

void ClickableDisabledButton::RemapReferences(const kiln::ReferenceRemap& remap) {
    remap(m_realButton);
    remap(m_invisibleButton);
}

// Each half is optional and handled alone. Both must follow the same flag: a catcher left active
// over a usable button would take its clicks.
void ClickableDisabledButton::SetGreyedOutState(bool isGreyedOut) {
    if (QuarnButton* button = m_realButton.Get()) button->SetInteractable(!isGreyedOut);
    if (kiln::GameObject* catcher = m_invisibleButton.Get()) catcher->SetActive(isGreyedOut);
}

}  // namespace pitlune
