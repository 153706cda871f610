#pragma once
// The base of feature popups that show a title and a body from their QuarnPopupData payload,
// and tell the bus which popup closed.
//
// The title and body labels are scene objects of the template: each is shown only when its
// text is neither empty nor "None", and the labels on it get the text (FillPopupLabel: the
// localised text of the key it names, else the text as written unless marked rich text).

#include "engine/GameObject.h"
#include "engine/Object.h"
#include "ui/core/QuarnScreenBase.h"
#include "ui/widgets/PopupLabel.h"

#include <memory>
#include <string>

namespace pitlune {

// Marks the QuarnPopupBase family (the screen manager's IsAnyRealPopupOpen asks for it).
class IQuarnPopup {
public:
    virtual ~IQuarnPopup() = default;
};

template <typename T>
    requires std::is_base_of_v<QuarnPopupData, T>
class QuarnPopupBase : public QuarnScreenBaseOf<T>, public IQuarnPopup {
public:
    QuarnPopupBase() = default;
    QuarnPopupBase(const QuarnPopupBase& other)
        : QuarnScreenBaseOf<T>(other), IQuarnPopup(other), m_titleText(other.m_titleText), m_bodyText(other.m_bodyText) {}

    void RemapReferences(const kiln::ReferenceRemap& remap) override {
        QuarnScreenBase::RemapReferences(remap);
        remap(m_titleText);
        remap(m_bodyText);
    }

    void RefreshContent(const EventParameter& payload) override {
        QuarnScreenBaseOf<T>::RefreshContent(payload);
        if (this->HasData()) return;
        SetLabelActive(m_titleText, true);
        SetLabelActive(m_bodyText, true);
    }

    void OnDataReceived(const std::shared_ptr<T>& data) override {
        SetLabelActive(m_titleText, Shows(data->m_title));
        SetLabelActive(m_bodyText, Shows(data->m_body));
        FillPopupLabel(m_titleText.Get(), data->m_title, data->m_localiseTitle, data->m_isRichText);
        FillPopupLabel(m_bodyText.Get(), data->m_body, data->m_localiseBody, data->m_isRichText);
    }

    void OnWillTransitionOut() override {
        QuarnScreenBase::OnWillTransitionOut();
        SetLabelActive(m_titleText, false);
        SetLabelActive(m_bodyText, false);
    }

    // Routed also when the popup was already closed.
    void Close() override {
        QuarnScreenBase::Close();
        EventRouter::Global().RouteEvent(QuarnUIEventCode::OnPopupClosed, EventParameter(this->PopupName()));
    }

    // Designer data: the label objects.
    kiln::Ref<kiln::GameObject> m_titleText;
    kiln::Ref<kiln::GameObject> m_bodyText;

private:
    static bool Shows(const std::string& text) { return !text.empty() && text != "None"; }
    static void SetLabelActive(const kiln::Ref<kiln::GameObject>& label, bool active) {
        if (kiln::GameObject* object = label.Get()) object->SetActive(active);
    }
};

}  // namespace pitlune
