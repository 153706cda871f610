#pragma once
// The button of every screen and popup. A designer gives it a declared action (go to a
// screen, open a popup, back, close, confirm, cancel, previous, next, toggle the parent list
// item, quit, or custom click events) and a second action for clicks while it is not
// interactable. The action goes to the screen's event collector when the button has one, or
// else becomes a UI event on the event bus.
//
// A click runs, in this order: the input gate (a refused click leaves no trace), the sound,
// the click animation trigger, the haptic request, and the action. With a delay the action
// runs that many unscaled seconds later; a later click replaces a waiting one, so only the
// latest of a series acts; below time scale 0.1 the delay is skipped. Interactability is
// asked again at each step, so a button that becomes non-interactable during its delay runs
// its disabled action.
//
// The engine button's own click list (onClick) runs only for the Custom action; listeners
// added to it are not reached by the other actions.
//
// Also here: QuarnButtonGroup (buttons updated together), ClickableDisabledButton (a greyed
// button with an invisible click catcher over it) and ButtonLabel (the label the button writes
// its texts into).

#include "engine/Object.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"
#include "foundation/RouterSubscription.h"
#include "foundation/localisation/LocalisationKeys.h"
#include "ui/core/UIEnumClasses.h"
#include "ui/widgets/QuarnEitherText.h"
#include "ui/widgets/QuarnText.h"
#include "ui/widgets/QuarnTextPro.h"
#include "ui/widgets/UIFeedback.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kiln {
class AnimatorController;
class CanvasGroup;
class GameObject;
class Text;
}  // namespace kiln

namespace pitlune {

class ItemEventCollector;
class QuarnAnimatedUI;
class ScreenEventCollector;

// Price texts of the widgets: the key looked up through QuarnText::Localise (the game's
// localisation the boot installs), formatted with the amount.
namespace WidgetText {
// The price with thousands separators, as "N0" writes it (1,234).
std::string Amount(int64_t value);
// The key's text formatted with one argument; a text that does not take it is logged and
// shown unformatted.
std::string FormatLocalised(std::string_view keyText, const std::string& argument);
// Rounds to the nearest integer, halves to even (store prices are floats).
int64_t RoundPrice(float price);
}  // namespace WidgetText

// The label of a button: the first game text labels on its object or below (it may hold none);
// the key and localised mark are the labels' own.
class ButtonLabel : public QuarnEitherText {
public:
    ButtonLabel() = default;
    // Over the first QuarnText and the first QuarnTextPro on the object or below it.
    explicit ButtonLabel(const kiln::GameObject& button);

    bool HasText() const { return !NeedsComponents(); }
    // Empty without a text label.
    std::string GetText() const { return text(); }
    // The spawner marks a label it fills itself as not localised so that nothing writes the
    // key's text over it.
    void SetLocalised(bool localised) { SetIsLocalised(localised); }
};

class QuarnButton : public kiln::Button {
public:
    static constexpr std::string_view k_clickTrigger = "OnClick";
    static constexpr std::string_view k_disabledClickTrigger = "OnDisabledClick";

    QuarnButton() = default;
    // A copy (Instantiate) keeps the designer data; subscriptions and a waiting click stay behind.
    QuarnButton(const QuarnButton& other);

    void Awake() override;
    void OnDisable() override;
    void OnTransformParentChanged() override;
    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    void OnPointerClick(kiln::PointerEventData& data) override;

    ButtonActionType ActionType() { return m_actionType.Value(); }
    void SetActionType(ButtonActionType type) { m_actionType.SetValue(type); }
    ButtonActionType DisabledActionType() { return m_disabledActionType.Value(); }
    void SetDisabledActionType(ButtonActionType type) { m_disabledActionType.SetValue(type); }
    float DelayActionTime() const { return m_delayActionBy; }
    void SetDelayActionTime(float seconds) { m_delayActionBy = seconds; }
    SoundClipNames OnClickSound() { return m_onClickSound.Value(); }
    void SetOnClickSound(SoundClipNames sound) { m_onClickSound.SetValue(sound); }
    SoundClipNames DisabledSound() { return m_disabledSound.Value(); }
    void SetDisabledSound(SoundClipNames sound) { m_disabledSound.SetValue(sound); }
    ButtonAnimationNames ButtonAnimationType() { return m_animationType.Value(); }
    ScreenNames TargetScreen() { return m_targetScreen.Value(); }
    ScreenNames DisabledTargetScreen() { return m_disabledTargetScreen.Value(); }
    PopupNames TargetPopup() { return m_targetPopup.Value(); }
    PopupNames DisabledTargetPopup() { return m_disabledTargetPopup.Value(); }
    bool HasScreen() const;
    bool HasItem() const;
    kiln::CanvasGroup* CanvasGroup();
    // Made once on first use.
    ButtonLabel& Label();

    // Replaces the action, its targets and its click events; looks up the parents the action
    // needs when they are missing. For Custom the engine click list becomes the events.
    void SetAction(ButtonActionType actionType, ScreenNames screenName, PopupNames popupName,
                   const kiln::UIEvent<>& customEvents);
    void SetCustomAction(const kiln::UIEvent<>& customEvents);
    void SetParentScreen(ScreenEventCollector* parentScreen);

    void Enable() { SetEnable(true, 1.0f); }
    void Disable(float alpha) { SetEnable(false, alpha); }
    void SetEnable(bool enable, float alpha);

    // Prices on the label (the rich-text label's inline sprites: 0 soft, 1 hard currency).
    // A store item gives Price() (float) and IsPriceHardCurrency().
    template <typename StoreItem>
    void SetupPurchase(const StoreItem& storeItem) {
        SetupPurchase(WidgetText::RoundPrice(storeItem.Price()), storeItem.IsPriceHardCurrency());
    }
    void SetupPurchase(int64_t price, bool isHardCurrency);
    void SetupCCPrice(int64_t price);
    void SetupSoftCurrencyPrice(int64_t price);
    // Costs are (currency, amount) pairs in order; a currency's inline-sprite index comes from
    // SpriteAtlasIconIndex(currency), found beside the currency type.
    template <typename Costs>
    void SetupMultiCurrencyPrice(const Costs& currencyCosts) {
        std::string pieces;
        for (const auto& [currency, amount] : currencyCosts) {
            pieces += MultiCurrencyPiece(SpriteAtlasIconIndex(currency), static_cast<int64_t>(amount));
        }
        SetMultiCurrencyText(pieces);
    }

    // Routes a text event without payload; designers' click events call it.
    void SendEvent(const std::string& evt);
    void SubscribeToEvent(EventRouter::Handler0 handler, EventValue key);
    void SubscribeToEvent(EventRouter::Handler1 handler, EventValue key);
    void SubscribeToEvent(EventRouter::Handler2 handler, EventValue key);
    void SubscribeToEvent(EventRouter::HandlerString2 handler, const std::string& eventString);
    std::size_t SubscriptionCount() const { return m_eventSubscriptions.size(); }
    // A click waits for its delayed action.
    bool HasPendingAction() const { return m_eventData.has_value(); }

    // Designer data.
    ButtonActionTypeClass m_actionType;
    ButtonActionTypeClass m_disabledActionType;
    ScreenNamesClass m_targetScreen;
    ScreenNamesClass m_disabledTargetScreen;
    PopupNamesClass m_targetPopup;
    PopupNamesClass m_disabledTargetPopup;
    float m_delayActionBy = 0.0f;
    SoundClipNamesClass m_onClickSound{SoundClipNames::None};
    SoundClipNamesClass m_disabledSound{SoundClipNames::None};
    ButtonAnimationNamesClass m_animationType{ButtonAnimationNames::Default};
    HapticFeedbackType m_hapticFeedback = HapticFeedbackType::None;
    kiln::Ref<ScreenEventCollector> m_parentScreen;
    kiln::Ref<ItemEventCollector> m_parentItem;
    kiln::UIEvent<> m_customEvents;
    kiln::UIEvent<> m_disabledCustomEvents;
    std::shared_ptr<kiln::AnimatorController> m_customController;
    bool m_allowMultitouch = false;
    bool m_updateOnReparent = true;

protected:
    void DoStateTransition(SelectionState state, bool instant) override;

private:
    static kiln::Task DelayedExecute(QuarnButton& self);
    static std::string MultiCurrencyPiece(int iconIndex, int64_t amount);
    void SetMultiCurrencyText(const std::string& pieces);
    // The label's key text and a blank, or nothing for a label without a key.
    std::string KeyPrefix();
    void Execute(kiln::PointerEventData& data);
    void ExecuteCustom(kiln::PointerEventData& data);
    bool NeedsScreen();
    bool NeedsItem();
    void LookUpParents();

    std::vector<RouterSubscription> m_eventSubscriptions;
    kiln::Ref<kiln::CanvasGroup> m_canvasGroup;
    std::optional<kiln::PointerEventData> m_eventData;
    kiln::Coroutine m_delayedExecution;
    kiln::Ref<QuarnAnimatedUI> m_animManager;
    bool m_hasAnim = false;
    std::optional<ButtonLabel> m_label;
};

// Buttons of a screen that change together, each operation applied to every button in order.
class QuarnButtonGroup {
public:
    void SetGameObjectsActive(bool isActive);
    void SetLabelText(const std::string& text);
    void SetInteractable(bool isInteractable);
    template <typename StoreItem>
    void SetupPurchase(const StoreItem& storeItem) {
        SetupPurchase(WidgetText::RoundPrice(storeItem.Price()), storeItem.IsPriceHardCurrency());
    }
    void SetupPurchase(int64_t price, bool isHardCurrency);
    void SetupSoftCurrencyPrice(int64_t price);
    void SetupCCPrice(int64_t price);
    template <typename Costs>
    void SetupMultiCurrencyPrice(const Costs& currencyCosts) {
        for (const kiln::Ref<QuarnButton>& button : m_buttons) {
            if (QuarnButton* b = button.Get()) b->SetupMultiCurrencyPrice(currencyCosts);
        }
    }

    std::vector<kiln::Ref<QuarnButton>> m_buttons;
};

// A greyed-out button keeps a click catcher over it (an invisible button the designers lay
// over the real one), so a tap on the greyed button can still explain why it is greyed.
class ClickableDisabledButton : public kiln::Component {
public:
    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    // The real button is interactable exactly when not greyed; the catcher is active exactly
    // when greyed.
    void SetGreyedOutState(bool isGreyedOut);

    kiln::Ref<QuarnButton> m_realButton;
    kiln::Ref<kiln::GameObject> m_invisibleButton;
};

}  // namespace pitlune
