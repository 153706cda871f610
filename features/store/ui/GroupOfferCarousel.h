#pragma once
// The carousel of an offer group: arrows move between the group's offers with a 0.2 s fade out
// and a 0.2 s fade in; a press while a change runs is dropped. The store's variant shows the
// "OFFER" counter ("2/3" for the second of three).

#include "features/store/offers/Offer.h"
#include "features/store/ui/OfferViewAnalytics.h"
#include "ui/widgets/ViewAnimator.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace pitlune::store {

class UIGroupOfferCarousel {
public:
    static constexpr float k_fadeSeconds = 0.2f;
    // `offerFormat`: the localised "OFFER", a format taking one argument ("{0}").
    UIGroupOfferCarousel(std::string offerFormat, std::function<void(const std::shared_ptr<OfferReceipt>&)> shownAndSeen)
        : m_offerFormat(std::move(offerFormat)), m_shownAndSeen(std::move(shownAndSeen)) {}
    ViewAnimator m_anim;  // "FadeOut", "FadeIn"

    void Init(bool skipInitialFadeIn) { m_skipInitialFadeIn = skipInitialFadeIn; }
    // The owning view's source and analytics: every report carries the group's size, the current
    // offer's number in the group and the carousel's place in its list (SetIndex, from 0).
    void Init(std::string analyticsSource, OfferViewAnalytics analytics, bool skipInitialFadeIn) {
        m_analyticsSource = std::move(analyticsSource);
        m_analytics = std::move(analytics);
        Init(skipInitialFadeIn);
    }
    bool SetIndex(int32_t index) {
        m_offerIndex = index;
        return true;
    }
    // Every offer of the group reported shown; the current one marked and reported seen.
    void SetShown();
    void SetSeen();
    void SetOfferList(std::vector<std::shared_ptr<OfferReceipt>> group);
    void NextOffer() { Step(+1); }
    void PreviousOffer() { Step(-1); }
    void SetOfferById(const std::string& id);
    void Update(float frameTime);

    bool ArrowsShown() const { return m_offers.size() > 1; }
    bool Changing() const { return m_changingOffer; }
    std::size_t CurrentIndex() const { return m_current; }
    const std::shared_ptr<OfferReceipt>& Shown() const { return m_shown; }
    const std::string& CounterText() const { return m_offerIndexText; }

private:
    void Step(int delta);
    void StartChange(bool reportShown);
    void UpdateOfferIndex();
    void Report(const OfferViewAnalytics::Report& report, const OfferReceipt& receipt) const;
    void ReportShownAndSeen();

    std::string m_offerFormat;
    std::string m_analyticsSource;
    OfferViewAnalytics m_analytics;
    int32_t m_offerIndex = 0;
    std::function<void(const std::shared_ptr<OfferReceipt>&)> m_shownAndSeen;
    std::vector<std::shared_ptr<OfferReceipt>> m_offers;
    std::size_t m_current = 0;
    std::shared_ptr<OfferReceipt> m_shown;
    std::string m_offerIndexText;
    bool m_changingOffer = false, m_skipInitialFadeIn = false, m_reportShown = false;
    // The change routine: 0 idle, 1 fading out, 2 fading in.
    int m_phase = 0;
    float m_wait = 0.0f;
};

}  // namespace pitlune::store
