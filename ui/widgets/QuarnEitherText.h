#pragma once
// The holder through which buttons, popups and other components write a text to whichever
// labels they have: a plain label, a rich-text label, or both. Writes go to each label that
// exists, the plain label first; reads prefer the rich-text label, except the text itself.
// LocalisedTextWithParams hands designer parameters to a localised label when it is created.

#include "engine/Component.h"
#include "engine/Object.h"
#include "foundation/localisation/LocalisationKeys.h"
#include "ui/widgets/KeptKeyText.h"
#include "ui/widgets/QuarnText.h"
#include "ui/widgets/QuarnTextPro.h"

#include <string>
#include <vector>

namespace kiln {
class GameObject;
}

namespace pitlune {

class QuarnEitherText {
public:
    QuarnEitherText() = default;
    QuarnEitherText(QuarnText* plain, QuarnTextPro* pro) : label(plain), labelPro(pro) {}

    kiln::Ref<QuarnText> label;
    kiln::Ref<QuarnTextPro> labelPro;

    bool NeedsComponents() const { return !label && !labelPro; }
    std::string text() const;
    void SetText(std::string_view value);
    // Player-made text, shown exactly as written: the plain label (which parses no tags) gets it
    // as it is, the rich-text label escaped.
    void SetTextAsWritten(const std::string& value);
    kiln::GameObject* gameObject() const;
    bool IsLocalised() const;
    void SetIsLocalised(bool value);
    bool NoLocalisationNeeded() const;
    void SetNoLocalisationNeeded(bool value);
    bool enabled() const;
    LocalisationKeys LocalisationKey() const;
    void SetLocalisationKey(LocalisationKeys key);
    void SetLocalisationParams(const std::vector<std::string>& parameters);
    // Only while it holds no label: the plain and rich-text labels of the object.
    void GetComponentsFrom(const kiln::GameObject& object);
    // With a key: as its parameter (re-localised), or, for a label needing no localisation,
    // the key's text formatted with it; without a key: the text itself.
    // A refresh with a new text allocates nothing once the labels' texts have grown: the
    // labels keep their key's text (QuarnText::SetLocalisationParam), and so does the holder for
    // a label needing no localisation.
    void SetTextRespectingLocalisation(const std::string& newText);

private:
    KeptKeyText m_keptKey;
};

class LocalisedTextWithParams : public kiln::Component {
public:
    QuarnEitherText _text;
    std::vector<std::string> _params;

    // With no labels set, takes those of its own object (the designer step that fills the
    // holder); then a localised holder gets the parameters.
    void Awake() override;
};

}  // namespace pitlune
