#pragma once
// A consent SDK that answers as a test scripts it, per run: ready (with the service consents
// and whether consent should be collected) or an initialisation error; a dialog dismissed with
// or without interaction; TCF purposes and vendors. Answers come FramesToAnswer frames after
// the call, counted by Tick (one call per engine frame), or at once when that is 0.

#include "platform/social/consent/IConsentSdk.h"

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace pitlune::testing {

class ScriptedConsentSdk final : public IConsentSdk {
public:
    struct Script {
        std::optional<std::string> initError;  // set: initialisation fails with this message
        bool shouldCollectConsent = false;
        std::vector<ConsentSdkServiceConsent> readyConsents;
        std::vector<ConsentSdkServiceConsent> dismissConsents;
        ConsentSdkInteraction interaction = ConsentSdkInteraction::AcceptAll;
        ConsentSdkTcfData tcf;
        int framesToAnswer = 0;
    };
    Script script;

    // What was asked.
    int initializeCalls = 0;
    int dialogsShown = 0;
    int sessionsCleared = 0;
    std::vector<bool> backButtonDisabled;

    bool IsInitialized() const override { return m_initialized; }
    void Initialize(std::function<void(bool, std::vector<ConsentSdkServiceConsent>)> onReady,
                    std::function<void(const std::string&)> onError) override {
        ++initializeCalls;
        Later([this, onReady, onError] {
            if (script.initError) {
                onError(*script.initError);
                return;
            }
            m_initialized = true;
            onReady(script.shouldCollectConsent, script.readyConsents);
        });
    }
    void ShowFirstLayer(std::function<void(std::vector<ConsentSdkServiceConsent>, ConsentSdkInteraction)> onDismiss) override {
        ++dialogsShown;
        m_openDialog = std::move(onDismiss);
        if (autoDismiss) Later([this] { Dismiss(); });
    }
    void SetDisableAndroidBackButton(bool disable) override { backButtonDisabled.push_back(disable); }
    void GetTCFData(std::function<void(const ConsentSdkTcfData&)> onData) override {
        Later([this, onData] { onData(script.tcf); });
    }
    void ClearUserSession(std::function<void()> onSuccess, std::function<void(const std::string&)>) override {
        ++sessionsCleared;
        m_initialized = false;
        onSuccess();
    }

    // The player closes the open dialog with the scripted answer.
    void Dismiss() {
        auto dialog = std::move(m_openDialog);
        m_openDialog = nullptr;
        if (dialog) dialog(script.dismissConsents, script.interaction);
    }
    bool DialogOpen() const { return static_cast<bool>(m_openDialog); }
    // False: the dialog stays open until Dismiss (the player is slow).
    bool autoDismiss = true;

    // One engine frame: answers whose frames have passed run.
    void Tick() {
        std::deque<Pending> due;
        for (auto it = m_pending.begin(); it != m_pending.end();) {
            if (--it->frames <= 0) {
                due.push_back(std::move(*it));
                it = m_pending.erase(it);
            } else {
                ++it;
            }
        }
        for (auto& pending : due) pending.run();
    }

private:
    struct Pending {
        int frames;
        std::function<void()> run;
    };
    void Later(std::function<void()> run) {
        if (script.framesToAnswer <= 0) {
            run();
        } else {
            m_pending.push_back(Pending{script.framesToAnswer, std::move(run)});
        }
    }

    bool m_initialized = false;
    std::function<void(std::vector<ConsentSdkServiceConsent>, ConsentSdkInteraction)> m_openDialog;
    std::deque<Pending> m_pending;
};

}  // namespace pitlune::testing
