#include "apps/pitlune-client/FirstScreenCapture.h"

#include "apps/pitlune-client/ClientAudio.h"
#include "engine/ui/Png.h"
#include "pitlune_config/DebugTools.h"

#ifdef PITLUNE_DEBUG_TOOLS
#include "debug/composition/DebugPanelCapture.h"
#endif

namespace pitlune::client {

namespace {

class CapturingTools final : public ClientTools {
public:
    CapturingTools(std::string file, std::unique_ptr<ClientTools> inner, std::shared_ptr<FirstScreenCaptureResult> result)
        : m_file(std::move(file)), m_inner(std::move(inner)), m_result(std::move(result)) {}

    void AtFirstScreen(kiln::HeadlessHost& host) override {
        if (m_inner) m_inner->AtFirstScreen(host);
        m_result->error = WriteScreenPicture(host, m_file);
        m_result->written = m_result->error.empty();
    }
    std::vector<std::string> Describe() const override { return m_inner ? m_inner->Describe() : std::vector<std::string>{}; }

private:
    std::string m_file;
    std::unique_ptr<ClientTools> m_inner;
    std::shared_ptr<FirstScreenCaptureResult> m_result;
};

class DebugPanelCapturingTools final : public ClientTools {
public:
    DebugPanelCapturingTools(std::string file, std::unique_ptr<ClientTools> inner, std::shared_ptr<FirstScreenCaptureResult> result)
        : m_file(std::move(file)), m_inner(std::move(inner)), m_result(std::move(result)) {}

    void AtFirstScreen(kiln::HeadlessHost& host) override {
        if (m_inner) m_inner->AtFirstScreen(host);
#ifdef PITLUNE_DEBUG_TOOLS
        auto* debug = dynamic_cast<DebugComposition*>(WrappedTools(m_inner.get()));
        m_result->error = debug != nullptr ? CaptureDebugPanel(host, *debug, m_file) : "the program composed no debug panel";
#else
        (void)host;
        m_result->error = "this build carries no debug tools";
#endif
        m_result->written = m_result->error.empty();
    }
    std::vector<std::string> Describe() const override { return m_inner ? m_inner->Describe() : std::vector<std::string>{}; }

private:
    std::string m_file;
    std::unique_ptr<ClientTools> m_inner;
    std::shared_ptr<FirstScreenCaptureResult> m_result;
};

}  // namespace

std::string WriteScreenPicture(kiln::HeadlessHost& host, const std::string& file) {
    std::string error;
    if (kiln::WritePng(host.Capture(), file, &error)) return {};
    return error.empty() ? "cannot write " + file : error;
}

std::function<std::unique_ptr<ClientTools>(kiln::HeadlessHost&)> CaptureFirstScreen(
    std::string file, std::function<std::unique_ptr<ClientTools>(kiln::HeadlessHost&)> tools,
    std::shared_ptr<FirstScreenCaptureResult> result) {
    return [file = std::move(file), tools = std::move(tools), result = std::move(result)](kiln::HeadlessHost& host) {
        return std::make_unique<CapturingTools>(file, tools ? tools(host) : nullptr, result);
    };
}

std::function<std::unique_ptr<ClientTools>(kiln::HeadlessHost&)> CaptureDebugPanelAtFirstScreen(
    std::string file, std::function<std::unique_ptr<ClientTools>(kiln::HeadlessHost&)> tools,
    std::shared_ptr<FirstScreenCaptureResult> result) {
    return [file = std::move(file), tools = std::move(tools), result = std::move(result)](kiln::HeadlessHost& host) {
        return std::make_unique<DebugPanelCapturingTools>(file, tools ? tools(host) : nullptr, result);
    };
}

}  // namespace pitlune::client
