/*
 * Forwards text, localisation and state calls to up to two label components. Both references are
 * looked up again on each call and a null one is skipped, so an empty holder ignores writes and
 * answers reads with fixed defaults. SetTextRespectingLocalisation builds on these forwards to
 * choose between writing the text, a key parameter or the formatted key text.
 */
#include "ui/widgets/QuarnEitherText.h"

#include "engine/GameObject.h"
#include "ui/widgets/QuarnText.h"
#include "ui/widgets/QuarnTextPro.h"

namespace pitlune {

std::string QuarnEitherText::text() const {
    // The plain label is asked first because SetTextAsWritten hands it the value unescaped, while
    // the rich-text label gets it through SetTextEscaped.
    if (QuarnText* plain = label.Get()) return plain->GetText();
    if (QuarnTextPro* pro = labelPro.Get()) return pro->GetText();
    return {};
}

void QuarnEitherText::SetText(std::string_view value) {
    if (QuarnText* plain = label.Get()) plain->SetText(value);
    if (QuarnTextPro* pro = labelPro.Get()) pro->SetText(value);
}

void QuarnEitherText::SetTextAsWritten(const std::string& value) {
    if (QuarnText* plain = label.Get()) plain->SetText(value);
    if (QuarnTextPro* pro = labelPro.Get()) pro->SetTextEscaped(value);
}

kiln::GameObject* QuarnEitherText::gameObject() const {
    if (QuarnTextPro* pro = labelPro.Get()) return &pro->GetGameObject();
    if (QuarnText* plain = label.Get()) return &plain->GetGameObject();
    // Null when neither label exists, so callers have to check before using the object.
    return nullptr;
}

bool QuarnEitherText::IsLocalised() const {
    if (QuarnTextPro* pro = labelPro.Get()) return pro->IsLocalised();
    if (QuarnText* plain = label.Get()) return plain->IsLocalised();
    return false;
}

void QuarnEitherText::SetIsLocalised(bool value) {
    if (QuarnText* plain = label.Get()) plain->SetIsLocalised(value);
    if (QuarnTextPro* pro = labelPro.Get()) pro->SetIsLocalised(value);
}

bool QuarnEitherText::NoLocalisationNeeded() const {
    if (QuarnTextPro* pro = labelPro.Get()) return pro->NoLocalisationNeeded();
    if (QuarnText* plain = label.Get()) return plain->NoLocalisationNeeded();
    return false;
}

void QuarnEitherText::SetNoLocalisationNeeded(bool value) {
    if (QuarnText* plain = label.Get()) plain->SetNoLocalisationNeeded(value);
    if (QuarnTextPro* pro = labelPro.Get()) pro->SetNoLocalisationNeeded(value);
}

bool QuarnEitherText::enabled() const {
    if (QuarnTextPro* pro = labelPro.Get()) return pro->IsEnabled();
    if (QuarnText* plain = label.Get()) return plain->IsEnabled();
    // An empty holder counts as enabled, unlike the localisation reads, which answer false.
    return true;
}

LocalisationKeys QuarnEitherText::LocalisationKey() const {
    if (QuarnTextPro* pro = labelPro.Get()) return pro->GetLocalisationKey();
    if (QuarnText* plain = label.Get()) return plain->GetLocalisationKey();
    return LocalisationKeys::None;
}

void QuarnEitherText::SetLocalisationKey(LocalisationKeys key) {
    if (QuarnText* plain = label.Get()) plain->SetLocalisationKey(key);
    if (QuarnTextPro* pro = labelPro.Get()) pro->SetLocalisationKey(key);
}

void QuarnEitherText::SetLocalisationParams(const std::vector<std::string>& parameters) {
    if (QuarnText* plain = label.Get()) plain->SetLocalisationParams(parameters);
    if (QuarnTextPro* pro = labelPro.Get()) pro->SetLocalisationParams(parameters);
}

void QuarnEitherText::GetComponentsFrom(const kiln::GameObject& object) {
    // One label already set is enough to stop here, so the other kind is then not looked up, even
    // if the object has it.
    if (!NeedsComponents()) return;
    label = object.GetComponent<QuarnText>();
    labelPro = object.GetComponent<QuarnTextPro>();
}

void QuarnEitherText::SetTextRespectingLocalisation(const std::string& newText) {
    // With both labels present the rich-text label's key decides the route for both of them.
    const LocalisationKeys key = LocalisationKey();
    if (key == LocalisationKeys::None) {
        SetText(newText);
    } else if (!NoLocalisationNeeded()) {
        if (QuarnText* plain = label.Get()) plain->SetLocalisationParam(newText);
        if (QuarnTextPro* pro = labelPro.Get()) pro->SetLocalisationParam(newText);
    } else {
        // Refresh has to come first: Format receives only the new text and takes the key's text
        // from what m_keptKey holds.
        m_keptKey.Refresh(ToString(key));
        SetText(m_keptKey.Format(newText));
    }
}

void LocalisedTextWithParams::Awake() {
    _text.GetComponentsFrom(GetGameObject());
    // Asked only after the lookup above, since a holder still without labels would answer false
    // and the parameters would be dropped.
    if (_text.IsLocalised()) _text.SetLocalisationParams(_params);
}

}  // namespace pitlune
