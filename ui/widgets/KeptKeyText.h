#pragma once
// A label's localised key text kept between refreshes of its one parameter (a countdown
// label's "Ends in {0}"), so that a refresh formats into a kept text and allocates nothing once
// the texts have grown. The key is looked up again through QuarnText's shared look-up when the
// key changes or the localisation revision has moved (LocalisationRevision: the stores and the
// look-up installers move it), and after Drop, which every other localise of the label calls.

#include "ui/widgets/TimeFormatExtensions.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace pitlune {

class KeptKeyText {
public:
    // Looks the key up unless the kept text is of this key and still current.
    void Refresh(std::string_view keyText);
    void Drop() { m_revision = 0; }
    // As QuarnText::LocaliseKeyExists of the key.
    bool Exists() const { return m_exists; }
    // As QuarnText::Localise(key, {argument}): the key's text formatted with the argument (the
    // key text itself with no look-up installed; the unformatted text, logged, when the text
    // needs more arguments). Valid until the next call.
    const std::string& Format(std::string_view argument);

private:
    std::string m_key;
    uint64_t m_revision = 0;  // 0: nothing kept
    bool m_exists = false;
    bool m_hasLookUp = false;
    std::string m_template;
    SingleTextFormatWriter m_writer;
    std::string m_text;
};

}  // namespace pitlune
