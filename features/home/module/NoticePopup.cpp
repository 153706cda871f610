/*
 * Builds the notice popup's objects in code and registers that builder under the popup's name. The
 * builder creates the labels and buttons and stores them in the popup's fields; Awake then ties
 * the buttons to the popup's actions, and RefreshContent turns either kind of payload into what
 * the base popup shows.
 */
#include "features/home/module/NoticePopup.h"

#include "app/compose/ScreenTemplates.h"
#include "app/game/ScreenManagerPopups.h"
#include "engine/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "ui/core/ScreenPayloads.h"
#include "ui/core/TemplateRoot.h"
#include "ui/widgets/QuarnButton.h"
#include "ui/widgets/QuarnText.h"
#include "ui/widgets/QuarnTextPro.h"
#include "ui/widgets/TemplateBoxes.h"
#include "ui/widgets/UIYesNoPopup.h"

#include <functional>
#include <memory>
#include <string>

namespace pitlune::client {

namespace {

// Colour parts run from 0 to 1; the alpha of 0.96 lets 4% of what lies behind show through.
constexpr kiln::Color kBackdrop{0.10f, 0.12f, 0.18f, 0.96f};
constexpr kiln::Color kYes{0.16f, 0.55f, 0.30f, 1.0f};
constexpr kiln::Color kNo{0.45f, 0.45f, 0.50f, 1.0f};
constexpr kiln::Color kClose{0.70f, 0.20f, 0.20f, 1.0f};

// The popup reads the notices' payload as well as its own record.
class UIGameYesNoPopup final : public UIYesNoPopup {
public:
    UIGameYesNoPopup() = default;
    UIGameYesNoPopup(const UIGameYesNoPopup& other) = default;

    // Reads the button fields, so they have to be set by the time it runs; one that is still null
    // is skipped and its taps do nothing. The handlers hold a plain pointer to this popup, so they
    // must not be called after it is gone.
    void Awake() override {
        UIYesNoPopup::Awake();
        Bind(m_yesButton.Get(), [this] { PressYes(); });
        Bind(m_noButton.Get(), [this] { PressNo(); });
        // This field holds the game object, not the button, hence the component lookup.
        if (kiln::GameObject* close = m_closeButton.Get()) Bind(close->GetComponent<QuarnButton>(), [this] { Close(); });
        Bind(m_crateDropRateButton.Get(), [this] { CheckDropRates(); });
    }

    void RefreshContent(const EventParameter& payload) override {
        if (const std::shared_ptr<YesNoPopupData> notice = PayloadRecord<YesNoPopupData>(payload)) {
            // A notice is repacked as the base popup's own record, with a new settings object and
            // the notice's three callbacks. Any other payload passes through unchanged below.
            UIYesNoPopup::RefreshContent(EventParameter(
                SettingsConfig(std::make_shared<UIPopupSettings>(notice->m_settings), notice->m_onYes, notice->m_onNo, notice->m_onClose)));
            // Without this return the base would refresh a second time, with the raw notice.
            return;
        }
        UIYesNoPopup::RefreshContent(payload);
    }

private:
    static void Bind(QuarnButton* button, std::function<void()> press) {
        if (button == nullptr) return;
        kiln::UIEvent<> events;
        events.AddListener(std::move(press));
        button->SetCustomAction(events);
    }
};

QuarnTextPro& TextPro(kiln::GameObject& parent, const std::string& name, kiln::Rect anchors) {
    auto& label = template_boxes::Box(parent, name, anchors).AddComponent<QuarnTextPro>();
    label.SetColor(kiln::Color::White());
    // Keeps the text from catching taps.
    label.SetRaycastTarget(false);
    return label;
}

// A button with its caption label (the popup sets the caption's text when it shows a record).
QuarnButton& CaptionedButton(kiln::GameObject& parent, const std::string& name, kiln::Rect anchors, kiln::Color colour) {
    // The button goes on the coloured panel itself, and its label fills the whole panel.
    kiln::GameObject& panel = template_boxes::Panel(parent, name, anchors, colour);
    template_boxes::LiteralWhiteLabel(panel, "Label", {0.0f, 0.0f, 1.0f, 1.0f});
    return panel.AddComponent<QuarnButton>();
}

void BuildNoticePopup(kiln::GameObject& root) {
    kiln::GameObject& canvas = TemplateCanvas(root);
    // Rectangles are x, y, width and height as fractions of the parent. This one covers 0.08 to
    // 0.92 across and 0.25 to 0.75 in height, while Yes below runs from 0.52 to 0.86 and No from
    // 0.14 to 0.48, leaving a gap of 0.04 between them.
    template_boxes::Panel(canvas, "Backdrop", {0.08f, 0.25f, 0.84f, 0.5f}, kBackdrop);
    template_boxes::TapBlocker(canvas);
    auto& popup = root.AddComponent<UIGameYesNoPopup>();
    popup.SetAnimationType(ScreenAnimationNames::None);
    // Has to match the name the builder is registered under.
    popup.SetPopupName(PopupNames::YesNoPopup);
    popup.m_headerLabel = &TextPro(canvas, "Header", {0.12f, 0.64f, 0.76f, 0.07f});
    popup.m_textLabel = &TextPro(canvas, "Text", {0.12f, 0.42f, 0.76f, 0.2f});
    popup.m_yesButton = &CaptionedButton(canvas, "Yes", {0.52f, 0.29f, 0.34f, 0.08f}, kYes);
    popup.m_noButton = &CaptionedButton(canvas, "No", {0.14f, 0.29f, 0.34f, 0.08f}, kNo);
    popup.m_closeButton = &CaptionedButton(canvas, "CloseButton", {0.8f, 0.67f, 0.08f, 0.05f}, kClose).GetGameObject();
    popup.m_crateDropRateButton = &CaptionedButton(canvas, "DropRatesButton", {0.3f, 0.2f, 0.4f, 0.06f}, kNo);
}

}  // namespace

void UseNoticePopup() { ScreenTemplates::UsePopup(PopupNames::YesNoPopup, BuildNoticePopup); }

}  // namespace pitlune::client
