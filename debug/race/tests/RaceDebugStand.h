#pragma once
// A client race against a real local race host, with the debug panel over it: the race's
// messages to the host pass through a tap that records their types, the race tools get their
// neighbours from the stand, and a press puts the pointer on a control's logged rect for one
// pass down and one up, as a finger would.

#include "debug/meta/panel/DebugPanel.h"
#include "debug/meta/panel/testing/PanelPresser.h"
#include "debug/race/DebugRaceServices.h"
#include "net/realtime/race/QZMessageTypes.h"
#include "race/live/testing/ClientRaceStand.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace pitlune::testing {

// Forwards to the race's link and records what the client race sent.
class TapNetworking final : public QZSimulation::INetworkingClient {
public:
    explicit TapNetworking(std::shared_ptr<QZSimulation::INetworkingClient> inner) : m_inner(std::move(inner)) {}
    void SetClient(IClientNetworkReceiver& receiver) override { m_inner->SetClient(receiver); }
    void SendMessageToServer(const std::shared_ptr<UDPMessageBase>& msg) override {
        Record(msg);
        m_inner->SendMessageToServer(msg);
    }
    std::shared_ptr<MessageHandle> SendMessageToServerWithHandle(const std::shared_ptr<UDPMessageBase>& msg) override {
        Record(msg);
        return m_inner->SendMessageToServerWithHandle(msg);
    }
    void Update() override { m_inner->Update(); }
    void Start() override { m_inner->Start(); }
    void Stop() override { m_inner->Stop(); }
    std::shared_ptr<Quarn::Core::UDP::SessionInfo> GetSessionInfo() override { return m_inner->GetSessionInfo(); }
    void WriteLogs() override {}
    void WriteRaceResults(int32_t, bool) override {}
    void AddLog(std::string_view) override {}
    void LogSession() override {}

    int32_t Count(QZSimulation::QZMessageTypes type) const {
        int32_t n = 0;
        for (const auto& msg : Sent)
            if (static_cast<QZSimulation::QZMessageTypes>(msg->GetMessagePayloadType()) == type) ++n;
        return n;
    }
    template <typename T>
    std::vector<std::shared_ptr<T>> All() const {
        std::vector<std::shared_ptr<T>> found;
        for (const auto& msg : Sent)
            if (auto typed = std::dynamic_pointer_cast<T>(msg)) found.push_back(typed);
        return found;
    }

    std::vector<std::shared_ptr<UDPMessageBase>> Sent;

private:
    void Record(const std::shared_ptr<UDPMessageBase>& msg) { Sent.push_back(msg); }
    std::shared_ptr<QZSimulation::INetworkingClient> m_inner;
};

class PanelDriver : public PanelPresser {
public:
    // Tall enough that the whole control set stands on screen.
    PanelDriver() : PanelPresser(1600, 6000) {}

    // Opens the panel on a section; the panel keeps its open section when it closes.
    bool Open(const std::string& section) {
        if (!Panel->IsVisible() && !Press("Open Debug")) return false;
        Pass();
        if (Panel->GridRows().empty()) return Gui.Find(section) != nullptr;
        return Press(section);
    }
    bool Shows(const std::string& caption) {
        Pass();
        return Gui.Find(caption) != nullptr;
    }
    std::vector<std::string> Labels() {
        Pass();
        std::vector<std::string> labels;
        for (const auto& item : Gui.Items())
            if (item.kind == "label") labels.push_back(item.caption);
        return labels;
    }
    std::vector<std::string> Buttons() {
        Pass();
        std::vector<std::string> buttons;
        for (const auto& item : Gui.Items())
            if (item.kind == "button") buttons.push_back(item.caption);
        return buttons;
    }

    DebugGui& Gui = gui;
    std::unique_ptr<DebugPanel>& Panel = panel;
    std::vector<std::string>& Errors = exceptions;
};

// A local race: the host's race is the stand's server race, debug commands allowed.
struct LocalRaceDebugStand {
    explicit LocalRaceDebugStand(QZSimulation::testing::SampleRaceOptions options = Options(), int32_t seed = 7)
        : Stand(options, seed) {}

    static QZSimulation::testing::SampleRaceOptions Options() {
        QZSimulation::testing::SampleRaceOptions options;
        options.laps = 3;
        options.allowDebugCommands = true;
        return options;
    }

    // Steps until the client race exists, then puts the tap between it and the host.
    void Start() {
        ASSERT_TRUE(Stand.StepUntil([this] { return Stand.Client != nullptr; }));
        Tap = std::make_shared<TapNetworking>(std::shared_ptr<QZSimulation::INetworkingClient>(Stand.Link, Stand.Link.get()));
        Stand.Client->Connect(Tap);
    }
    bool StepUntilMode(RaceMode mode, int32_t maxSteps = 60000) {
        return Stand.StepUntil([this, mode] { return Stand.Client && Stand.Client->GetRaceMode() == mode; }, maxSteps);
    }
    void Steps(int32_t count) {
        for (int32_t i = 0; i < count; ++i) Stand.Step();
    }

    DebugRaceServices Services() {
        DebugRaceServices services;
        services.race = [this] { return Stand.Client.get(); };
        services.localRace = [this]() -> QZSimulation::AbstractRace* { return Local ? Stand.Server.get() : nullptr; };
        services.route = [this](EventValue code, const EventParameter& payload) { Routed.emplace_back(code, payload); };
        return services;
    }

    QZSimulation::testing::ClientRaceStand Stand;
    std::shared_ptr<TapNetworking> Tap;
    bool Local = true;
    std::vector<std::pair<EventValue, EventParameter>> Routed;
};

}  // namespace pitlune::testing
