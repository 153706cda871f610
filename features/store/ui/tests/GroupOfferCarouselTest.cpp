#include "features/store/ui/GroupOfferCarousel.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/HeadlessHost.h"

#include <gtest/gtest.h>

namespace pitlune::store {
namespace {

std::shared_ptr<OfferReceipt> Receipt(const std::string& id) {
    auto r = std::make_shared<OfferReceipt>();
    r->Offer = std::make_shared<Offer>();
    r->Offer->Id = id;
    return r;
}

struct CarouselFixture : ::testing::Test {
    kiln::HeadlessHost host;
    kiln::Animator* anim = nullptr;
    std::vector<std::string> seen;
    UIGroupOfferCarousel carousel{"Offer {0}", [this](const auto& r) { seen.push_back(r->OfferId()); }};
    void SetUp() override {
        anim = &host.GetEngine().CreateGameObject("carousel").AddComponent<kiln::Animator>();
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
    carousel.NextOffer();  // within the 0.4 s
    carousel.Update(0.1f);
    EXPECT_EQ(carousel.CounterText(), "Offer 2/3");
    carousel.Update(0.2f);
    EXPECT_TRUE(anim->GetBool("FadeIn"));
    EXPECT_FALSE(carousel.Changing());
    EXPECT_EQ(seen, std::vector<std::string>{"b"});
    carousel.PreviousOffer();
    carousel.Update(0.4f);
    carousel.PreviousOffer();
    carousel.Update(0.4f);
    EXPECT_EQ(carousel.Shown()->OfferId(), "c") << "wraps below the first";
}

TEST_F(CarouselFixture, AShrunkGroupShowsTheFirstOfferAndIdsSelectDirectly) {
    carousel.SetOfferById("c");
    EXPECT_EQ(carousel.CurrentIndex(), 2u);
    carousel.SetOfferList({Receipt("x"), Receipt("y")});
    carousel.Update(0.4f);
    EXPECT_EQ(carousel.Shown()->OfferId(), "x");
    EXPECT_TRUE(carousel.ArrowsShown());
    carousel.SetOfferList({Receipt("solo")});
    EXPECT_FALSE(carousel.ArrowsShown());
}

}  // namespace
}  // namespace pitlune::store
