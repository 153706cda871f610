/*
 * Changes run as a small timed state machine: Step or SetOfferList picks the index, StartChange
 * triggers the fade out, and Update, fed the frame time, swaps in the new offer once the wait has
 * run down. Until that swap m_shown and the counter still describe the old offer, though m_current
 * may already point at another. An arrow's reports go out right after the swap, so they concern
 * the offer that has just come up.
 */
#include "features/store/ui/GroupOfferCarousel.h"

namespace pitlune::store {

void UIGroupOfferCarousel::SetOfferList(std::vector<std::shared_ptr<OfferReceipt>> group) {
    m_offers = std::move(group);
    if (m_current >= m_offers.size()) m_current = 0;
    StartChange(false);
}

void UIGroupOfferCarousel::Step(int delta) {
    if (m_changingOffer || m_offers.empty()) return;
    m_changingOffer = true;
    const auto n = static_cast<long>(m_offers.size());
    // Wraps both ways in signed arithmetic, because % keeps a negative sign: from 0 with delta -1
    // and three offers, -1 % 3 is -1, and adding 3 gives 2.
    m_current = static_cast<std::size_t>(((static_cast<long>(m_current) + delta) % n + n) % n);
    StartChange(true);
}

void UIGroupOfferCarousel::StartChange(bool reportShown) {
    m_reportShown = reportShown;
    if (m_skipInitialFadeIn) {
        // Only the first change after Init skips its fades, completing at once.
        UpdateOfferIndex();
        if (m_reportShown) ReportShownAndSeen();
        m_changingOffer = m_skipInitialFadeIn = false;
        return;
    }
    m_anim.SetTrigger("FadeOut");
    m_phase = 1;
    m_wait = k_fadeSeconds;
}

void UIGroupOfferCarousel::Update(float frameTime) {
    if (m_phase == 0) return;
    m_wait -= frameTime;
    if (m_wait > 0.0f) return;
    if (m_phase == 1) {
        UpdateOfferIndex();
        if (m_reportShown) ReportShownAndSeen();
        m_phase = 2;
        // Adds to the remainder instead of resetting it, so a late frame's overshoot counts: from
        // -0.05 the second wait is 0.15 s, and from -0.3 both phases end in this call.
        m_wait += k_fadeSeconds;
        if (m_wait > 0.0f) return;
    }
    m_anim.SetTrigger("FadeIn");
    m_phase = 0;
    m_changingOffer = false;
}

void UIGroupOfferCarousel::Report(const OfferViewAnalytics::Report& report, const OfferReceipt& receipt) const {
    if (report)
        report(receipt, m_analyticsSource, static_cast<int32_t>(m_offers.size()), static_cast<int32_t>(m_current) + 1, m_offerIndex + 1);
}

void UIGroupOfferCarousel::ReportShownAndSeen() {
    // Called before the null check, so the callback must accept an empty receipt.
    if (m_shownAndSeen) m_shownAndSeen(m_shown);
    if (!m_shown) return;
    Report(m_analytics.offerShown, *m_shown);
    SetSeen();
}

void UIGroupOfferCarousel::SetShown() {
    for (const auto& receipt : m_offers)
        if (receipt) Report(m_analytics.offerShown, *receipt);
}

void UIGroupOfferCarousel::SetSeen() {
    if (!m_shown) return;
    m_shown->SetSeen();
    Report(m_analytics.offerSeen, *m_shown);
}

// Jumps without fades or reports; an unknown id changes nothing.
void UIGroupOfferCarousel::SetOfferById(const std::string& id) {
    for (std::size_t i = 0; i < m_offers.size(); ++i)
        if (m_offers[i] && m_offers[i]->OfferId() == id) {
            m_current = i;
            UpdateOfferIndex();
            return;
        }
}

void UIGroupOfferCarousel::UpdateOfferIndex() {
    const std::string counter = std::to_string(m_current + 1) + "/" + std::to_string(m_offers.size());
    m_offerIndexText = m_offerFormat;
    if (auto at = m_offerIndexText.find("{0}"); at != std::string::npos) m_offerIndexText.replace(at, 3, counter);
    m_shown = m_current < m_offers.size() ? m_offers[m_current] : nullptr;
}

}  // namespace pitlune::store
