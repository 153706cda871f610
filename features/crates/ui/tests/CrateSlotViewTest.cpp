/*
 * Tests the crate slot view and the crate info popup against one fake world of crates, records and
 * a clock that moves only when a test moves it. Services made from the world read it anew on each
 * call, so a test changes the world, calls Refresh or the matching event, and checks the result.
 * The slot fixture adds a headless engine with an animator; the popup fixture builds on it with an
 * advert service whose claim the test answers by hand.
 */
#include "features/crates/ui/CrateInfoPopup.h"
#include "features/crates/ui/CrateSlotView.h"
#include "ui/widgets/testing/RecordingLogger.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/HeadlessHost.h"

#include <gtest/gtest.h>

#include <map>

namespace pitlune {
namespace {

using State = UICrateSlot::State;

// The crate manager's answers about the slots, on a server clock the test moves.
struct SlotWorld : CrateRecordContext {
    base::DateTime now{2026, 6, 1, 12, 0, 0, base::DateTimeKind::Utc};
    std::map<std::string, std::shared_ptr<Crate>> crates;
    std::map<int32_t, std::shared_ptr<CrateRecord>> slots;
    // Holds record GUIDs, not slots, so a record put again under the same GUID is still queued.
    std::set<std::string> queued;
    bool serverData = true, premiumPass = false, adsRemaining = false;
    int slotsChangedRoutes = 0, opened = 0, infoPopups = 0, clicks = 0;

    // The map keeps ownership; the caller gets a plain pointer, or null for an unknown id.
    const Crate* FindCrate(const std::string& id) const override {
        auto it = crates.find(id);
        return it == crates.end() ? nullptr : it->second.get();
    }
    uint64_t ContentGeneration() const override { return 1; }
    base::DateTime ServerTime() const override { return now; }
    bool IsCrateRecordInUnlockQueue(const CrateRecord* r) const override { return queued.contains(r->GUID()); }
    bool HasActiveCrateTimeReduction() const override { return false; }
    float CrateTimeReductionPercent() const override { return 0.0f; }

    SlotWorld() {
        // Two crates cover the tests: an ordinary gold one of series 3 and a first-run one of
        // series 1, both opening in three hours.
        for (auto [id, type, series] : {std::tuple{"gold", CrateType::Gold, 3}, std::tuple{"ftue", CrateType::FTUE, 1}}) {
            CrateDTO dto;
            dto.id = id;
            dto.type = static_cast<int32_t>(type);
            dto.series = series;
            dto.openingDurationISO8061 = "PT3H";
            crates[id] = std::make_shared<Crate>(dto);
        }
    }
    // Places or replaces the record of a slot. No value for secondsLeft means that the unlock has
    // not started, a positive one that it is running, and 0 that it ends at this very moment and
    // the crate is ready. The crate id must be known, as at() throws otherwise.
    void Put(int32_t slot, const std::string& guid, const std::string& crateId, std::optional<double> secondsLeft) {
        std::optional<base::DateTime> expiry;
        if (secondsLeft) expiry = now + base::TimeSpan::FromSeconds(*secondsLeft);
        const CrateType type = crates.at(crateId)->Type();
        slots[slot] = std::make_shared<CrateRecord>(guid, crateId, type, expiry, slot, 0, this);
    }
    // A queued record has an expiry as well, so the queue is checked too: r0 unlocking and r1
    // queued behind it count as 1.
    int32_t NumUnlocking() const {
        int32_t n = 0;
        for (const auto& [i, r] : slots)
            if (r->GetCrateUnlockState() == CrateUnlockState::IsUnlocking && !queued.contains(r->GUID())) ++n;
        return n;
    }
    // The lambdas hold a pointer to this world, which must therefore outlive the slots built from
    // them.
    CrateSlotServices Services(std::shared_ptr<ILogger> logger) {
        CrateSlotServices s;
        s.recordInSlot = [this](int32_t i) {
            auto it = slots.find(i);
            return it == slots.end() ? nullptr : it->second;
        };
        s.hasServerData = [this] { return serverData; };
        s.numUnlocking = [this] { return NumUnlocking(); };
        s.numCrates = [this] { return static_cast<int32_t>(slots.size()); };
        s.isInUnlockQueue = [this](const CrateRecord& r) { return queued.contains(r.GUID()); };
        // The index starts at 0 while the text counts from 1, which is why a queued crate is later
        // expected to read "#1".
        s.queuePositionIndex = [](const CrateRecord&) { return 0; };
        s.premiumPassUnlocked = [this] { return premiumPass; };
        s.crateTimerAdsRemaining = [this] { return adsRemaining; };
        s.routeCrateSlotsChanged = [this] { ++slotsChangedRoutes; };
        s.playClick = [this] { ++clicks; };
        s.openCrate = [this](const auto&) { ++opened; };
        s.openInfoPopup = [this](int32_t) { ++infoPopups; };
        s.queueNumberText = [](int32_t position) { return "#" + std::to_string(position); };
        s.logger = std::move(logger);
        return s;
    }
};

struct CrateSlotFixture : ::testing::Test {
    kiln::HeadlessHost host;
    SlotWorld world;
    UICratesSlotStateManager states;
    std::shared_ptr<testing::RecordingLogger> logger = std::make_shared<testing::RecordingLogger>();
    // Belongs to the host's engine. Slots made by one test share it, so its bools show whichever
    // slot was redrawn last.
    kiln::Animator* animator = nullptr;

    CrateSlotFixture() {
        animator = &host.GetEngine().CreateGameObject("slot").AddComponent<kiln::Animator>();
        // The first list holds the names of the looks plus IsFTUECrate, which is no look of its
        // own and is not counted by TrueStateBools.
        animator->SetRuntimeAnimatorController(BuildViewController(
            "slot",
            {"Empty", "Ready", "Unlocking", "Locked", "Unlockable", "UnlockingWatchAd", "InQueue", "ReadyToQueue",
             "IsFTUECrate"},
            {"WillTransitionIn", "TransitionIn"}));
    }
    // Hands over the fixture's one state manager, so what it remembers about an index outlasts a
    // single slot object.
    UICrateSlot Slot(int32_t index) {
        UICrateSlot slot(index, states, world.Services(logger));
        slot.m_animator = ViewAnimator(animator);
        return slot;
    }
    // Goes through the eight states by number; a proper redraw leaves exactly one of their bools
    // set.
    int TrueStateBools() const {
        int n = 0;
        for (int i = 0; i < 8; ++i) n += animator->GetBool(UICrateSlot::StateName(static_cast<State>(i))) ? 1 : 0;
        return n;
    }
};

TEST_F(CrateSlotFixture, TheEightLooksFollowTheRecordAndTheOtherSlots) {
    struct Case {
        const char* name;
        std::function<void(SlotWorld&)> setUp;
        State expected;
    };
    // Slot 1 is the one looked at; a record in slot 0 serves as the other crate that is already
    // unlocking.
    const Case cases[] = {
        {"empty", [](SlotWorld&) {}, State::Empty},
        {"waiting, nothing unlocking", [](SlotWorld& w) { w.Put(1, "r1", "gold", std::nullopt); }, State::Unlockable},
        {"waiting behind an unlock",
         [](SlotWorld& w) {
             w.Put(0, "r0", "gold", 600);
             w.Put(1, "r1", "gold", std::nullopt);
         },
         State::Locked},
        {"waiting, premium pass may queue",
         [](SlotWorld& w) {
             // Same two records as in the case before; the premium pass alone turns Locked into
             // ReadyToQueue.
             w.premiumPass = true;
             w.Put(0, "r0", "gold", 600);
             w.Put(1, "r1", "gold", std::nullopt);
         },
         State::ReadyToQueue},
        {"unlocking", [](SlotWorld& w) { w.Put(1, "r1", "gold", 600); }, State::Unlocking},
        {"unlocking with an advert",
         [](SlotWorld& w) {
             w.adsRemaining = true;
             w.Put(1, "r1", "gold", 600);
         },
         State::UnlockingWatchAd},
        {"first-run crate never offers the advert",
         [](SlotWorld& w) {
             w.adsRemaining = true;
             w.Put(1, "r1", "ftue", 600);
         },
         State::Unlocking},
        {"queued",
         [](SlotWorld& w) {
             // The queued crate has a running expiry too, so only its GUID in the queue set tells
             // it from an unlocking one.
             w.Put(0, "r0", "gold", 600);
             w.Put(1, "r1", "gold", 1200);
             w.queued.insert("r1");
         },
         State::InQueue},
        {"ready", [](SlotWorld& w) { w.Put(1, "r1", "gold", 0); }, State::Ready},
    };
    for (const Case& c : cases) {
        SlotWorld fresh;
        // The world is replaced before setUp runs on it. Put hands records the address of the
        // world it is called on, so filling `fresh` instead would give them one that ends with the
        // loop pass.
        world = std::move(fresh);
        c.setUp(world);
        auto slot = Slot(1);
        slot.Refresh();
        EXPECT_EQ(slot.CurrentState(), c.expected) << c.name;
        // The glow belongs to Ready alone, so the seven other looks check that it stays off.
        EXPECT_EQ(slot.GlowShown(), c.expected == State::Ready) << c.name;
    }
}

TEST_F(CrateSlotFixture, ACrateRunsFromUnlockThroughQueueToReadyAndOpen) {
    world.Put(0, "r0", "gold", 60);
    world.Put(1, "r1", "gold", std::nullopt);
    auto first = Slot(0);
    auto second = Slot(1);
    first.Refresh();
    second.Refresh();
    EXPECT_EQ(second.CurrentState(), State::Locked);
    EXPECT_EQ(second.SeriesText(), "S3");

    world.Put(1, "r1", "gold", 120);  // the server queues it behind the first
    world.queued.insert("r1");
    second.Refresh();
    EXPECT_EQ(second.CurrentState(), State::InQueue);
    EXPECT_EQ(second.QueuePositionText(), "#1");
    // Setting InQueue must also clear the bool of the look before it, otherwise two would be true.
    EXPECT_EQ(TrueStateBools(), 1);
    EXPECT_TRUE(animator->GetBool("InQueue"));

    // 61 seconds take the first crate just past its 60, while the second, put in with 120, still
    // has 59 left.
    world.now = world.now + base::TimeSpan::FromSeconds(61);
    first.OnTimerHitZero();
    EXPECT_EQ(world.slotsChangedRoutes, 1) << "two crates held: every slot redraws";
    EXPECT_EQ(first.CurrentState(), State::Ready);
    first.OnClick();
    EXPECT_EQ(world.opened, 1);
    // The second slot is still queued, so a click shows its info popup instead of opening it.
    second.OnClick();
    EXPECT_EQ(world.infoPopups, 1);

    world.slots.erase(0);
    first.Refresh();
    EXPECT_EQ(first.CurrentState(), State::Empty);
    first.OnClick();
    EXPECT_EQ(world.clicks, 2) << "an empty slot does nothing, not even the sound";
}

TEST_F(CrateSlotFixture, OnlyCratesArrivingAfterTheFirstServerDataAnimateIn) {
    // A redraw before any server data does not use up the first refresh, so a crate found when the
    // data arrives counts as already there and gets no entrance.
    world.serverData = false;
    world.Put(2, "r2", "gold", std::nullopt);
    auto slot = Slot(2);
    slot.Refresh();
    EXPECT_TRUE(slot.SlotState().m_firstRefresh);
    world.serverData = true;
    slot.Refresh();
    EXPECT_TRUE(slot.SlotState().HasTransitionedIn) << "there at the first server data";
    world.slots.erase(2);
    // The redraw of the empty slot in between makes r3 a new arrival and not a change of the
    // record shown.
    slot.Refresh();
    world.Put(2, "r3", "ftue", std::nullopt);
    slot.Refresh();
    EXPECT_FALSE(slot.SlotState().HasTransitionedIn) << "arrived later: the home screen animates it";
    EXPECT_TRUE(animator->GetBool("IsFTUECrate"));
    // The first-run crate shows no series although its data says 1.
    EXPECT_EQ(slot.SeriesText(), "");
    slot.PlayTransitionIn();
    EXPECT_TRUE(slot.SlotState().HasTransitionedIn);
    EXPECT_TRUE(animator->GetBool("TransitionIn"));
}

TEST_F(CrateSlotFixture, AnUnchangedRedrawLogsNothingAndASingleCrateRoutesNoChange) {
    world.Put(0, "r0", "gold", 30);
    auto slot = Slot(0);
    slot.Refresh();
    // Taken after the first redraw, which logs the change from Empty to Unlocking; a redraw with
    // the same look must add nothing.
    const auto logged = logger->lines.size();
    EXPECT_EQ(logger->lines.back(), "Crate slot 0 Empty -> Unlocking");
    slot.Refresh();
    EXPECT_EQ(logger->lines.size(), logged);
    world.now = world.now + base::TimeSpan::FromSeconds(31);
    slot.OnTimerHitZero();
    // With a single crate held, the end of the timer concerns no other slot, so the slot only
    // redraws itself.
    EXPECT_EQ(world.slotsChangedRoutes, 0);
    EXPECT_EQ(slot.CurrentState(), State::Ready);

    auto stray = std::make_shared<testing::RecordingLogger>();
    // A manager of its own, with no slot made for it: asking for an unknown index logs an error
    // but still returns a usable state on its first refresh.
    UICratesSlotStateManager manager(stray);
    EXPECT_TRUE(manager.GetCrateSlotState(4).m_firstRefresh);
    EXPECT_TRUE(stray->ErrorContains("Unable to find a crate slot state for index 4"));
}

// The info popup of a slot crate, over the same world, with an advert service the test drives.
struct CrateInfoFixture : CrateSlotFixture {
    bool watching = false, loading = false, muted = false, ftue = false;
    bool claimHere = true;  // the popup claims the advert's cut itself
    int closes = 0, unavailable = 0, errors = 0, watched = 0, videos = 0, cached = 0, unlocks = 0;
    std::vector<bool> opened;  // the premium flag of each open
    // The claim's two callbacks are kept here, so the test decides when and how the server
    // answers. A later claim overwrites them.
    std::function<void(std::shared_ptr<CrateRecordDTO>)> claimReply;
    std::function<void(int32_t)> claimFailure;
    int64_t cash = 1000;

    // Builds a popup whose services point back at this fixture. claimHere is read once, here, so
    // it must be set before the call, while the other flags may change afterwards.
    UICrateInfoPopup Popup() {
        CrateInfoServices s;
        s.recordInSlot = [this](int32_t i) {
            auto it = world.slots.find(i);
            return it == world.slots.end() ? nullptr : it->second;
        };
        s.crate = [this](const std::string& id) { return world.FindCrate(id); };
        s.numUnlocking = [this] { return world.NumUnlocking(); };
        s.isInUnlockQueue = [this](const CrateRecord& r) { return world.queued.contains(r.GUID()); };
        s.queuePositionIndex = [](const CrateRecord&) { return 0; };
        s.queueLength = [this] { return static_cast<int32_t>(world.queued.size()); };
        s.premiumPassUnlocked = [this] { return world.premiumPass; };
        s.ftueInProgress = [this] { return ftue; };
        s.unlockCrate = [this](const auto&) { ++unlocks; };
        s.openCrate = [this](const auto&, bool premium) { opened.push_back(premium); };
        // The callback runs only when the cash covers the price; otherwise nothing happens at all.
        s.validateCash = [this](int64_t price, auto ok) {
            if (cash >= price) ok();
        };
        s.loadingPopup = [this](bool open) { loading = open; };
        s.close = [this] { ++closes; };
        s.ads.isWatchingAd = [this] { return watching; };
        s.ads.hasAdsRemaining = [this] { return world.adsRemaining; };
        s.ads.isAdReady = [] { return true; };
        s.ads.startedWatching = [this] { watching = true; };
        s.ads.stoppedWatching = [this] { watching = false; };
        s.ads.showVideo = [this] { ++videos; };
        s.ads.showUnavailable = [this] { ++unavailable; };
        s.ads.showError = [this](int32_t, const std::string&) { ++errors; };
        s.ads.muteAudio = [this](bool m) { muted = m; };
        s.ads.countWatchedAd = [this] { ++watched; };
        if (claimHere) {
            s.ads.claim = [this](const std::string&, auto reply, auto fail) {
                claimReply = std::move(reply);
                claimFailure = std::move(fail);
            };
        }
        // The reply's content is ignored: slot 0 simply gets a record whose time is up, so a
        // successful claim leads straight to opening.
        s.ads.applyRecord = [this](const std::shared_ptr<CrateRecordDTO>&) {
            world.Put(0, "r0", "gold", 0);  // the cut left nothing to wait for
        };
        s.ads.cacheNextVideo = [this] { ++cached; };
        s.logger = logger;
        return UICrateInfoPopup(std::move(s));
    }
};

TEST_F(CrateInfoFixture, TheChoicesFollowTheRecord) {
    world.Put(0, "r0", "gold", 600);
    world.Put(1, "r1", "gold", std::nullopt);
    world.premiumPass = true;
    auto waiting = Popup();
    // Slot 1 waits while slot 0 unlocks. It may not start, but it can be rushed, and the premium
    // pass lets it queue up.
    waiting.OnDataReceived(1, "", UICrateInfoPopup::PopupType::Info);
    EXPECT_TRUE(waiting.CurrentButtons().cantUnlockNote);
    EXPECT_TRUE(waiting.CurrentButtons().rush);
    EXPECT_TRUE(waiting.CurrentButtons().queueUp);
    // The click is sent although the note says it cannot unlock: the handler must refuse by itself
    // and not rely on a hidden button.
    waiting.ClickStartUnlockButton();
    EXPECT_EQ(unlocks, 0) << "another crate unlocks";

    world.Put(1, "r1", "ftue", 600);
    world.adsRemaining = true;
    ftue = true;
    // The open popup follows a record that was replaced under it, without being opened again.
    waiting.OnCrateSlotsChanged();
    EXPECT_TRUE(waiting.CurrentButtons().open) << "the first-run crate opens instead of rushing";
    EXPECT_FALSE(waiting.CurrentButtons().rush);
    EXPECT_FALSE(waiting.CurrentButtons().advert) << "no advert while the first run is in progress";

    auto unlocking = Popup();
    unlocking.OnDataReceived(0, "", UICrateInfoPopup::PopupType::Info);
    ftue = false;
    // Adverts remain and slot 0 is unlocking; ending the first run is what lets the advert button
    // appear.
    unlocking.OnCrateSlotsChanged();
    EXPECT_TRUE(unlocking.CurrentButtons().advert);
    unlocking.ClickRushUnlockButton();
    // A rush opens with the premium flag true; crates opened after an advert pass false.
    EXPECT_EQ(opened, std::vector<bool>{true});
    EXPECT_EQ(closes, 1);
}

TEST_F(CrateInfoFixture, AnUnknownOrVanishedCrateClosesThePopup) {
    auto popup = Popup();
    // No record sits in slot 3, so the popup closes itself at once instead of showing empty.
    popup.OnDataReceived(3, "", UICrateInfoPopup::PopupType::Info);
    EXPECT_FALSE(popup.IsOpen());
    EXPECT_EQ(closes, 1);
    // Slot -1 means that the crate is looked up by its id, and an unknown id closes the popup too.
    popup.OnDataReceived(-1, "no-such-crate", UICrateInfoPopup::PopupType::Info);
    EXPECT_EQ(closes, 2);
    world.Put(2, "r2", "gold", 300);
    // The same popup object can be opened again after it closed itself.
    popup.OnDataReceived(2, "", UICrateInfoPopup::PopupType::Info);
    EXPECT_TRUE(popup.IsOpen());
    world.slots.erase(2);
    popup.OnCrateSlotsChanged();
    EXPECT_FALSE(popup.IsOpen());
    EXPECT_EQ(closes, 3);
    EXPECT_TRUE(logger->ErrorContains("left while its info popup was shown"));
}

TEST_F(CrateInfoFixture, AnAdvertCutsTheTimerAndAFailedClaimClosesTheLoadingPopup) {
    world.adsRemaining = true;
    world.Put(0, "r0", "gold", 600);
    auto popup = Popup();
    popup.OnDataReceived(0, "", UICrateInfoPopup::PopupType::Info);
    popup.WatchNextVideo();
    EXPECT_TRUE(loading);
    EXPECT_TRUE(muted);
    // A second call during the advert only logs an error: the video count stays at 1.
    popup.WatchNextVideo();
    EXPECT_EQ(videos, 1);
    EXPECT_TRUE(logger->ErrorContains("Ad is already being watched"));
    // The reward is earned before the advert closes; the close then lifts the mute, and the claim
    // waits for the test's answer.
    popup.OnIncentivePerformed();
    popup.OnAdClosed();
    EXPECT_FALSE(muted);
    EXPECT_EQ(watched, 1);
    claimFailure(500);
    EXPECT_FALSE(loading) << "a failed claim leaves the popup usable";
    EXPECT_TRUE(popup.IsOpen());
    EXPECT_EQ(watched, 1) << "the counter grew for the earned reward";

    // Works again only because the first advert's end cleared the watching flag, even though its
    // claim failed.
    popup.WatchNextVideo();
    popup.OnIncentivePerformed();
    popup.OnAdClosed();
    // The reply makes applyRecord put in a finished record, so the popup opens the crate and
    // closes.
    claimReply(std::make_shared<CrateRecordDTO>());
    EXPECT_FALSE(loading);
    EXPECT_EQ(opened, std::vector<bool>{false}) << "nothing left to wait for: the crate opens";
    EXPECT_FALSE(popup.IsOpen());
}

// The rewarded-ads manager may play the video and claim the cut itself (no claim service): the
// popup then leaves the loading popup to it, and the watch's end reads the record again, opening
// the crate once nothing is left to wait for.
TEST_F(CrateInfoFixture, AnAdvertPlayedAndClaimedElsewhereEndsInTheRecordReadAgain) {
    world.adsRemaining = true;
    // Must come before Popup(), which then leaves the claim service empty.
    claimHere = false;
    struct Case {
        int64_t secondsLeft;  // after the claim
        bool opens;
    };
    // From 3600 seconds, the first claim leaves 1800 and the popup stays; the second leaves 0 and
    // the crate opens.
    for (const Case c : {Case{1800, false}, Case{0, true}}) {
        SCOPED_TRACE(c.secondsLeft);
        opened.clear();
        watching = false;  // the other party's last watch has ended
        world.Put(0, "r0", "gold", 3600);
        auto popup = Popup();
        popup.OnDataReceived(0, "", UICrateInfoPopup::PopupType::Info);
        // The video counter runs on through both cases, so the check compares with its value
        // before the click.
        const int before = videos;
        popup.WatchNextVideo();
        EXPECT_EQ(videos, before + 1);
        EXPECT_FALSE(loading) << "the party that plays and claims runs the loading popup";
        world.Put(0, "r0", "gold", c.secondsLeft);  // the claim's reply replaced the record
        popup.OnAdWatchEnded();
        // A crate that opens does so with the premium flag false; in the other case nothing may
        // have been opened.
        EXPECT_EQ(opened, c.opens ? std::vector<bool>{false} : std::vector<bool>{});
        EXPECT_EQ(popup.IsOpen(), !c.opens);
        if (!c.opens) {
            EXPECT_TRUE(popup.CurrentButtons().advert && popup.CurrentButtons().rush) << "still unlocking: the choices stay";
        }
    }
}

TEST_F(CrateInfoFixture, NoAdvertLeftShowsTheUnavailablePopupAndMutesNothing) {
    world.Put(0, "r0", "gold", 600);
    auto popup = Popup();
    popup.OnDataReceived(0, "", UICrateInfoPopup::PopupType::Info);
    // adsRemaining is false by default while isAdReady says true, so it is the used-up allowance
    // that brings up the unavailable popup, before any sound is muted or the loading popup shown.
    popup.WatchNextVideo();
    EXPECT_EQ(unavailable, 1);
    EXPECT_FALSE(muted);
    EXPECT_FALSE(loading);
}

}  // namespace
}  // namespace pitlune
