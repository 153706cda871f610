/*
 * Steps the carousel through its changes by calling Update with chosen times, so no real clock is
 * involved. A change lasts 0.4 s: the new offer's counter is there by 0.2 s, and the change is
 * over at 0.4 s. The fixture covers movement, wrapping and list replacement with an animator; the
 * analytics test builds its own carousel without one.
 */
#include "features/store/ui/GroupOfferCarousel.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/HeadlessHost.h"

#include <gtest/gtest.h>

namespace pitlune::store {
namespace {

// Only the id is filled in; the tests tell offers apart by it.
std::shared_ptr<OfferReceipt> Receipt(const std::string& id) {
    auto r = std::make_shared<OfferReceipt>();
    r->Offer = std::make_shared<Offer>();
    r->Offer->Id = id;
    return r;
}

struct CarouselFixture : ::testing::Test {
    // The host is declared before the carousel, so it is destroyed after it and the carousel does
    // not outlive the engine its animator came from.
    kiln::HeadlessHost host;
    kiln::Animator* anim = nullptr;
    std::vector<std::string> seen;
    UIGroupOfferCarousel carousel{"Offer {0}", [this](const auto& r) { seen.push_back(r->OfferId()); }};
    void SetUp() override {
        anim = &host.GetEngine().CreateGameObject("carousel").AddComponent<kiln::Animator>();
        // The controller must know both fade names before the carousel is started, since the tests
        // read them back with GetBool.
        anim->SetRuntimeAnimatorController(BuildViewController("carousel", {}, {"FadeOut", "FadeIn"}));
        carousel.m_anim = ViewAnimator(anim);
        carousel.Init(true);
        carousel.SetOfferList({Receipt("a"), Receipt("b"), Receipt("c")});
    }
};

TEST_F(CarouselFixture, ASecondPressWithinTheChangeIsDropped) {
    EXPECT_EQ(carousel.CounterText(), "Offer 1/3");
    EXPECT_FALSE(anim->GetBool("FadeOut")) << "the first change after Init skips its fades";
    carousel.NextOffer();
    EXPECT_TRUE(anim->GetBool("FadeOut"));
    carousel.Update(0.1f);
    // Dropped, not queued: at 0.2 s the counter reads 2/3, and b is the only offer reported.
    carousel.NextOffer();  // within the 0.4 s
    carousel.Update(0.1f);
    EXPECT_EQ(carousel.CounterText(), "Offer 2/3");
    carousel.Update(0.2f);
    EXPECT_TRUE(anim->GetBool("FadeIn"));
    EXPECT_FALSE(carousel.Changing());
    EXPECT_EQ(seen, std::vector<std::string>{"b"});
    // From b, one step back shows a and the next wraps to c. Each gets its full 0.4 s, or the
    // second press would be dropped.
    carousel.PreviousOffer();
    carousel.Update(0.4f);
    carousel.PreviousOffer();
    carousel.Update(0.4f);
    EXPECT_EQ(carousel.Shown()->OfferId(), "c") << "wraps below the first";
}

TEST_F(CarouselFixture, AShrunkGroupShowsTheFirstOfferAndIdsSelectDirectly) {
    carousel.SetOfferById("c");
    EXPECT_EQ(carousel.CurrentIndex(), 2u);
    // Index 2 has no place in a list of two, so the carousel goes back to the first offer instead
    // of clamping to y.
    carousel.SetOfferList({Receipt("x"), Receipt("y")});
    carousel.Update(0.4f);
    EXPECT_EQ(carousel.Shown()->OfferId(), "x");
    EXPECT_TRUE(carousel.ArrowsShown());
    carousel.SetOfferList({Receipt("solo")});
    EXPECT_FALSE(carousel.ArrowsShown());
}

// With the owning view's analytics: the group reported shown offer by offer, and each change
// reporting its offer shown and seen (marked seen), all with the group's size, the current offer's
// number and the carousel's place in its list.
TEST(CarouselAnalytics, ReportsCarryTheGroupsSizeTheOffersNumberAndTheCarouselsPlace) {
    kiln::HeadlessHost host;
    std::vector<std::string> reports;
    const auto reporter = [&reports](const char* what) {
        return [&reports, what](const OfferReceipt& r, const std::string& source, int32_t size, int32_t number, int32_t position) {
            reports.push_back(std::string(what) + " " + r.OfferId() + " " + source + " " + std::to_string(size) + "/" +
                              std::to_string(number) + "/" + std::to_string(position));
        };
    };
    UIGroupOfferCarousel carousel{"Offer {0}", nullptr};
    carousel.Init("Boot", OfferViewAnalytics{reporter("shown"), reporter("seen"), {}, {}}, true);
    const auto b = Receipt("b");
    b->IsNew = true;
    carousel.SetOfferList({Receipt("a"), b});
    // The index counts from zero and the report from one, so 2 appears as the last 3 in "2/1/3".
    carousel.SetIndex(2);
    carousel.SetShown();
    // SetShown reported both offers with number 1, the current one. After this step b is reported
    // again with number 2, then as seen, which clears its IsNew.
    carousel.NextOffer();
    carousel.Update(0.2f);
    carousel.Update(0.2f);
    EXPECT_EQ(reports, (std::vector<std::string>{"shown a Boot 2/1/3", "shown b Boot 2/1/3", "shown b Boot 2/2/3", "seen b Boot 2/2/3"}));
    EXPECT_FALSE(b->IsNew);
}

}  // namespace
}  // namespace pitlune::store
