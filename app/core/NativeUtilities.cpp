/*
 * Records native calls in lists, and passes the answer to an alert on to listeners through two
 * events, with one flag telling whether an alert is up.
 */
#include "app/core/NativeUtilities.h"

namespace pitlune::core {

NativeUtilities& NativeUtilities::Get() {
    static NativeUtilities utilities;
    return utilities;
}

void NativeUtilities::ShowTwoButtonAlert(const std::string& title, const std::string& message, const std::string& positive,
                                         const std::string& negative) {
    alerts.push_back({title, message, positive, negative});
    m_showing = true;
}

void NativeUtilities::ShowOneButtonAlert(const std::string& title, const std::string& message, const std::string& button) {
    alerts.push_back({title, message, button, std::nullopt});
    m_showing = true;
}

void NativeUtilities::ClickButton(const std::string& label) {
    // Cleared before the event, so a listener that shows another alert leaves the flag true.
    m_showing = false;
    AlertButtonClicked.Invoke(label);
}

void NativeUtilities::Cancel() {
    m_showing = false;
    AlertCancelled.Invoke();
}

// Empties the records and the flag only; event listeners stay subscribed and hear nothing.
void NativeUtilities::Clear() {
    alerts.clear();
    shares.clear();
    webPages.clear();
    gallerySaves.clear();
    galleryTitles.clear();
    m_showing = false;
}

}  // namespace pitlune::core
