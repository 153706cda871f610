/*
 * Turns SDK calls into listener callbacks that one worker thread delivers singly and in the order
 * they were queued. A load or show fixes its scripted outcome when it is called and captures it in
 * the callback; the worker later finds the current listener and runs the callback on it. The test
 * thread and the worker share the queue, scripts, ready set and record under one mutex, and a
 * second mutex is held during each delivery. A test scripts outcomes before the calls they apply
 * to and waits for idle before it reads back.
 */
#pragma once
// A mediation SDK for the tests: answers every call from its own thread, as a phone's SDK
// does. Loads succeed or fail as scripted per unit (success when nothing is scripted); a
// rewarded show plays the scripted outcome. Records the flags and the calls it was given.

#include "platform/social/ads/IMediationSdk.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <thread>

namespace pitlune::ads::testing {

class ScriptedMediationSdk final : public IMediationSdk {
public:
    enum class ShowOutcome { Rewarded, DisplayFailure, ClosedEarly, RewardAfterClose };

    ScriptedMediationSdk() : m_thread([this] { Run(); }) {}
    // Callbacks still queued at this point are discarded, since the worker tests the stop flag
    // before it takes the next one. A delivery already under way finishes first, because join
    // waits for it.
    ~ScriptedMediationSdk() override {
        {
            std::lock_guard lock(m_lock);
            // Set under the lock so that the worker cannot miss it between testing its wait
            // condition and going to sleep.
            m_stop = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }

    // Scripting (test thread).
    void ScriptLoads(const std::string& unit, std::deque<bool> outcomes) {
        std::lock_guard lock(m_lock);
        m_loads[unit] = std::move(outcomes);
    }
    void ScriptShow(ShowOutcome outcome) {
        std::lock_guard lock(m_lock);
        m_showOutcome = outcome;
    }
    // Waits (at most two seconds) until every queued callback was delivered.
    bool WaitIdle() {
        std::unique_lock lock(m_lock);
        // An empty queue is not enough: the worker removes a callback before running it, so the
        // last one may still be in progress. The result is false when the two seconds run out.
        return m_idle.wait_for(lock, std::chrono::seconds(2), [this] { return m_queue.empty() && !m_delivering; });
    }

    // Read back (test thread, after WaitIdle).
    struct Record {
        std::string sdkKey, userId;
        // The creative debugger flag starts true, unlike its neighbours, so a recorded false
        // proves that it was switched off by a call.
        bool initialised = false, hasUserConsent = false, doNotSell = false, creativeDebugger = true;
        std::vector<std::string> audienceOptions;
        int mediationDebuggerShows = 0;
        int rewardedLoads = 0, rewardedShows = 0, interstitialLoads = 0, bannerShows = 0, bannerHides = 0;
        std::vector<std::string> bannersCreated;
    };
    Record Recorded() const {
        std::lock_guard lock(m_lock);
        return m_record;
    }

    void SetListener(IMediationListener* listener) override {
        // Waits for a delivery in progress, so the old listener gets no call after this returns.
        // The two locks are taken in the same order as in the worker; the reverse order could
        // deadlock. A callback must not call this, as the worker already holds the delivery lock.
        std::lock_guard deliver(m_deliverLock);
        std::lock_guard lock(m_lock);
        m_listener = listener;
    }
    void SetSdkKey(const std::string& key) override { Edit([&](Record& r) { r.sdkKey = key; }); }
    void InitializeSdk() override {
        Edit([](Record& r) { r.initialised = true; });
        Queue([](IMediationListener& l) { l.OnSdkInitialized(SdkConfiguration{"GB"}); });
    }
    void SetHasUserConsent(bool consent) override { Edit([&](Record& r) { r.hasUserConsent = consent; }); }
    bool HasUserConsent() const override {
        std::lock_guard lock(m_lock);
        return m_record.hasUserConsent;
    }
    void SetDoNotSell(bool flag) override { Edit([&](Record& r) { r.doNotSell = flag; }); }
    void SetAudienceNetworkDataProcessingOptions(const std::vector<std::string>& options) override {
        Edit([&](Record& r) { r.audienceOptions = options; });
    }
    void SetUserId(const std::string& id) override { Edit([&](Record& r) { r.userId = id; }); }
    void SetCreativeDebuggerEnabled(bool enabled) override { Edit([&](Record& r) { r.creativeDebugger = enabled; }); }
    void ShowMediationDebugger() override { Edit([&](Record& r) { ++r.mediationDebuggerShows; }); }

    void LoadRewardedAd(const std::string& unit) override {
        bool ok = true;
        {
            std::lock_guard lock(m_lock);
            ++m_record.rewardedLoads;
            // Each load uses up one entry. A script of {false, true} fails once, then succeeds,
            // and later loads succeed too because the script is empty.
            auto& script = m_loads[unit];
            if (!script.empty()) {
                ok = script.front();
                script.pop_front();
            }
        }
        QueueLocked([this, unit, ok](IMediationListener& l) {
            if (ok) {
                // Readiness changes at delivery and not at the load call, just before the listener
                // hears of it. With no listener set the callback is dropped and the unit does not
                // become ready.
                SetReady(unit, true);
                l.OnAdLoaded(SdkAdFormat::Rewarded, unit, Info(unit, ""));
            } else {
                l.OnAdLoadFailed(SdkAdFormat::Rewarded, unit, SdkErrorInfo{204, "NoFill", "No ad to show"});
            }
        });
    }
    void ShowRewardedAd(const std::string& unit, const std::optional<std::string>& placement) override {
        ShowOutcome outcome;
        {
            std::lock_guard lock(m_lock);
            ++m_record.rewardedShows;
            // The outcome is read but not used up, so it applies to later shows until another is
            // scripted.
            outcome = m_showOutcome;
            // The unit stops being ready as soon as it is shown, even when the display then fails,
            // so a new load is needed.
            m_ready.erase(unit);
        }
        const SdkAdInfo info = Info(unit, placement.value_or(""));
        QueueLocked([outcome, unit, info](IMediationListener& l) {
            if (outcome == ShowOutcome::DisplayFailure) {
                l.OnAdDisplayFailed(SdkAdFormat::Rewarded, unit, SdkErrorInfo{-23, "FullscreenAdAlreadyShowing", "display failed"}, info);
                return;
            }
            // An ad closed early still reports display, revenue and hiding, but no reward.
            l.OnAdDisplayed(SdkAdFormat::Rewarded, unit, info);
            l.OnRevenuePaid(SdkAdFormat::Rewarded, unit, info);
            // The SDK's amount is its own; the client grants what the backend says.
            if (outcome == ShowOutcome::Rewarded) l.OnRewardReceived(unit, SdkReward{"coins", 7}, info);
            l.OnAdHidden(SdkAdFormat::Rewarded, unit, info);
            if (outcome == ShowOutcome::RewardAfterClose) l.OnRewardReceived(unit, SdkReward{"coins", 7}, info);
        });
    }
    bool IsRewardedAdReady(const std::string& unit) const override {
        std::lock_guard lock(m_lock);
        return m_ready.count(unit) != 0;
    }
    void LoadInterstitial(const std::string&) override { Edit([](Record& r) { ++r.interstitialLoads; }); }
    void ShowInterstitial(const std::string&, const std::optional<std::string>&) override {}
    bool IsInterstitialReady(const std::string&) const override { return false; }
    void CreateBanner(const std::string& unit, SdkColour) override { Edit([&](Record& r) { r.bannersCreated.push_back(unit); }); }
    void ShowBanner(const std::string&) override { Edit([](Record& r) { ++r.bannerShows; }); }
    void HideBanner(const std::string&) override { Edit([](Record& r) { ++r.bannerHides; }); }

private:
    using Callback = std::function<void(IMediationListener&)>;

    static SdkAdInfo Info(const std::string& unit, const std::string& placement) {
        return SdkAdInfo{unit, "REWARDED", "ScriptedNetwork", "net-placement", placement, "creative-1", 0.015};
    }
    template <typename F>
    void Edit(F f) {
        // The functor runs with the lock held, so it must not call a method that takes the lock
        // again.
        std::lock_guard lock(m_lock);
        f(m_record);
    }
    void SetReady(const std::string& unit, bool ready) {
        std::lock_guard lock(m_lock);
        if (ready) m_ready.insert(unit);
        else m_ready.erase(unit);
    }
    void Queue(Callback callback) { QueueLocked(std::move(callback)); }
    void QueueLocked(Callback callback) {
        {
            // Takes the lock itself, whatever the name suggests. A caller that already holds it
            // would deadlock, which is why the load and show methods close their locked block
            // first.
            std::lock_guard lock(m_lock);
            m_queue.push_back(std::move(callback));
        }
        m_wake.notify_all();
    }
    void Run() {
        std::unique_lock lock(m_lock);
        for (;;) {
            m_wake.wait(lock, [this] { return m_stop || !m_queue.empty(); });
            if (m_stop) return;
            Callback next = std::move(m_queue.front());
            m_queue.pop_front();
            // Set before the lock is released, so a waiting test cannot see an empty queue without
            // also seeing the delivery.
            m_delivering = true;
            lock.unlock();
            {
                // The main lock is free during the callback, so a listener may call back in, for
                // example to load again from the hidden event.
                std::lock_guard deliver(m_deliverLock);
                IMediationListener* listener;
                {
                    std::lock_guard again(m_lock);
                    // Read after the delivery lock is taken, so the listener cannot be replaced
                    // between this read and the call.
                    listener = m_listener;
                }
                if (listener) next(*listener);
            }
            lock.lock();
            m_delivering = false;
            if (m_queue.empty()) m_idle.notify_all();
        }
    }

    mutable std::mutex m_lock;
    std::mutex m_deliverLock;
    std::condition_variable m_wake, m_idle;
    std::deque<Callback> m_queue;
    bool m_delivering = false, m_stop = false;
    IMediationListener* m_listener = nullptr;
    std::map<std::string, std::deque<bool>> m_loads;
    std::set<std::string> m_ready;
    ShowOutcome m_showOutcome = ShowOutcome::Rewarded;
    Record m_record;
    // Declared last because the constructor starts the thread here, and the worker uses the
    // mutexes, queue and flags above at once.
    std::thread m_thread;
};

}  // namespace pitlune::ads::testing
