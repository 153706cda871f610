// The program's in-process backend: the fixture backend of testing/backend (HTTPS on 127.0.0.1
// with a CA made at start, the sample world asked for, the game's side), with the replies the
// command line scripts.

#include "apps/pitlune-client/ClientRun.h"

#include "testing/backend/FixtureBackend.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace pitlune::client {

namespace {

class EmbeddedFixture final : public EmbeddedBackend {
public:
    EmbeddedFixture(const std::vector<std::pair<std::string, std::string>>& scripts, EmbeddedWorld world) {
        // The coherent world: one plausible player whose boot logs no error, on the server's
        // clock of that world.
        if (world == EmbeddedWorld::Coherent) m_fixture.UseCoherentWorld();
        for (const auto& [path, reply] : scripts) {
            testing::ScriptedReply scripted;
            if (reply == "hold") {
                scripted.hold = true;
            } else if (reply != "default") {
                // STATUS or STATUS:FILE (the body read from that file).
                const size_t colon = reply.find(':');
                scripted.status = std::stoi(reply.substr(0, colon));
                scripted.body = "{}";
                if (colon != std::string::npos) {
                    std::ifstream file(reply.substr(colon + 1), std::ios::binary);
                    if (!file) throw std::runtime_error("pitlune-client: cannot read the body file " + reply.substr(colon + 1));
                    std::ostringstream text;
                    text << file.rdbuf();
                    scripted.body = text.str();
                }
            }
            // "default": the path's usual reply, in its turn.
            m_fixture.Script(path, scripted);
        }
    }
    std::string BaseUrl() const override { return m_fixture.BaseUrl(); }
    std::string CaFile() const override { return m_fixture.CaFile(); }
    std::vector<std::string> RequestLines() const override {
        std::vector<std::string> lines;
        for (const testing::RecordedRequest& request : m_fixture.Requests()) lines.push_back(request.method + " " + request.path);
        return lines;
    }
    std::size_t RequestCount() const override { return m_fixture.RequestCount(); }
    void ReleaseHeld() override { m_fixture.ReleaseHeld(); }

private:
    testing::FixtureBackend m_fixture;
};

}  // namespace

std::unique_ptr<EmbeddedBackend> StartEmbeddedFixture(const std::vector<std::pair<std::string, std::string>>& scripts,
                                                      EmbeddedWorld world) {
    return std::make_unique<EmbeddedFixture>(scripts, world);
}

}  // namespace pitlune::client
