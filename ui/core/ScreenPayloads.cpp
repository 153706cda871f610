/*
 * Fills popup texts together with their localise flags, and reads a UI name out of an event
 * parameter as a bare number.
 */
#include "ui/core/ScreenPayloads.h"

namespace pitlune {

namespace {

// The stored text of a key and whether it is to be localised: None means no key.
std::pair<std::string, bool> KeyText(LocalisationKeys key) {
    return {std::string(ToString(key)), key != LocalisationKeys::None};
}

}  // namespace

QuarnPopupData::QuarnPopupData(LocalisationKeys titleKey, LocalisationKeys bodyKey) {
    std::tie(m_title, m_localiseTitle) = KeyText(titleKey);
    std::tie(m_body, m_localiseBody) = KeyText(bodyKey);
}

// The localise flags default to true, so plain text must clear its own, or it would be marked as a
// key name.
QuarnPopupData::QuarnPopupData(LocalisationKeys titleKey, std::string body)
    : m_body(std::move(body)), m_localiseBody(false) {
    std::tie(m_title, m_localiseTitle) = KeyText(titleKey);
}

QuarnPopupData::QuarnPopupData(std::string title, LocalisationKeys bodyKey)
    : m_title(std::move(title)), m_localiseTitle(false) {
    std::tie(m_body, m_localiseBody) = KeyText(bodyKey);
}

QuarnPopupData::QuarnPopupData(std::string title, std::string body)
    : m_title(std::move(title)), m_body(std::move(body)), m_localiseTitle(false), m_localiseBody(false) {}

// any_cast matches only the exact stored type, so a plain integer or an array gives empty. The
// enumeration is lost: a PopupNames value numbered 5 comes back as 5, which NameOf<ScreenNames>
// turns into screen 5.
std::optional<int32_t> NameNumberOf(const EventParameter& value) {
    if (const auto* screen = std::any_cast<ScreenNames>(&value)) return static_cast<int32_t>(*screen);
    if (const auto* popup = std::any_cast<PopupNames>(&value)) return static_cast<int32_t>(*popup);
    if (const auto* overlay = std::any_cast<OverlayNames>(&value)) return static_cast<int32_t>(*overlay);
    return std::nullopt;
}

}  // namespace pitlune
