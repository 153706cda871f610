/*
 * Refresh stores what a look-up found, and Format writes an argument into it, so Refresh has to
 * come first for the key in use.
 */
#include "ui/widgets/KeptKeyText.h"

#include "foundation/localisation/LocalisationRevision.h"
#include "ui/widgets/QuarnText.h"

namespace pitlune {

void KeptKeyText::Refresh(std::string_view keyText) {
    const uint64_t revision = LocalisationRevision::Current();
    if (m_revision == revision && keyText == m_key) return;
    m_key.assign(keyText);
    m_revision = revision;
    m_exists = QuarnText::LocaliseKeyExists(keyText);
    m_hasLookUp = QuarnText::HasLocalisationSystem();
    m_template = QuarnText::Localise(keyText);
}

const std::string& KeptKeyText::Format(std::string_view argument) {
    if (!m_hasLookUp) {
        m_text.assign(m_key);
    } else if (m_writer.Handles(m_template)) {
        m_writer.Write(m_template, argument, m_text);
    } else {
        m_text = QuarnText::FormatLocalised(m_template, QuarnText::Params{std::string(argument)}, m_key);
    }
    return m_text;
}

}  // namespace pitlune
