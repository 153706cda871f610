/*
 * Wraps a tools factory so that a picture file is written once the first screen is reached. Both
 * public factories go through Capturing and differ only in the function that takes the picture:
 * one writes the host's screen, the other the debug panel. CapturingTools owns the tools it wraps,
 * forwards calls to them and leaves the outcome in a result shared with the caller.
 */
#include "apps/pitlune-client/FirstScreenCapture.h"

#include "apps/pitlune-client/ClientAudio.h"
#include "engine/ui/Png.h"
#include "pitlune_config/DebugTools.h"

#ifdef PITLUNE_DEBUG_TOOLS
#include "debug/composition/DebugPanelCapture.h"
#endif

namespace pitlune::client {

namespace {

// Why the picture could not be written, or empty; given the host and the tools wrapped.
using Capture = std::function<std::string(kiln::HeadlessHost& host, ClientTools* inner, const std::string& file)>;

// The program's tools with a picture taken at the first screen, after the tools had their turn.
class CapturingTools final : public ClientTools {
public:
    CapturingTools(Capture capture, std::string file, std::unique_ptr<ClientTools> inner, std::shared_ptr<FirstScreenCaptureResult> result)
        : m_capture(std::move(capture)), m_file(std::move(file)), m_inner(std::move(inner)), m_result(std::move(result)) {}

    void AtFirstScreen(kiln::HeadlessHost& host) override {
        if (m_inner) m_inner->AtFirstScreen(host);
        m_result->error = m_capture(host, m_inner.get(), m_file);
        // An empty error means success, so this flag is derived from it and the two fields cannot
        // disagree.
        m_result->written = m_result->error.empty();
    }
    std::vector<std::string> Describe() const override { return m_inner ? m_inner->Describe() : std::vector<std::string>{}; }

private:
    Capture m_capture;
    std::string m_file;
    std::unique_ptr<ClientTools> m_inner;
    std::shared_ptr<FirstScreenCaptureResult> m_result;
};

std::function<std::unique_ptr<ClientTools>(kiln::HeadlessHost&)> Capturing(
    Capture capture, std::string file, std::function<std::unique_ptr<ClientTools>(kiln::HeadlessHost&)> tools,
    std::shared_ptr<FirstScreenCaptureResult> result) {
    // The lambda is not mutable, so capture, file and result are copied into each wrapper and the
    // factory can be called again. An empty tools factory gives a wrapper without inner tools.
    return [capture = std::move(capture), file = std::move(file), tools = std::move(tools), result = std::move(result)](kiln::HeadlessHost& host) {
        return std::make_unique<CapturingTools>(capture, file, tools ? tools(host) : nullptr, result);
    };
}

std::string CaptureDebugPanelOf(kiln::HeadlessHost& host, ClientTools* inner, const std::string& file) {
#ifdef PITLUNE_DEBUG_TOOLS
    // The panel is looked for in the wrapped tools, not in the CapturingTools around them.
    auto* debug = dynamic_cast<DebugComposition*>(WrappedTools(inner));
    return debug != nullptr ? CaptureDebugPanel(host, *debug, file) : "the program composed no debug panel";
#else
    (void)host;
    (void)inner;
    (void)file;
    return "this build carries no debug tools";
#endif
}

}  // namespace

std::string WriteScreenPicture(kiln::HeadlessHost& host, const std::string& file) {
    std::string error;
    if (kiln::WritePng(host.Capture(), file, &error)) return {};
    // When the writer gives no reason, one is made from the file name, because an empty return
    // would count as success.
    return error.empty() ? "cannot write " + file : error;
}

std::function<std::unique_ptr<ClientTools>(kiln::HeadlessHost&)> CaptureFirstScreen(
    std::string file, std::function<std::unique_ptr<ClientTools>(kiln::HeadlessHost&)> tools,
    std::shared_ptr<FirstScreenCaptureResult> result) {
    // The tools argument stays unnamed: this picture needs the host alone.
    return Capturing([](kiln::HeadlessHost& host, ClientTools*, const std::string& to) { return WriteScreenPicture(host, to); },
                     std::move(file), std::move(tools), std::move(result));
}

std::function<std::unique_ptr<ClientTools>(kiln::HeadlessHost&)> CaptureDebugPanelAtFirstScreen(
    std::string file, std::function<std::unique_ptr<ClientTools>(kiln::HeadlessHost&)> tools,
    std::shared_ptr<FirstScreenCaptureResult> result) {
    return Capturing(CaptureDebugPanelOf, std::move(file), std::move(tools), std::move(result));
}

}  // namespace pitlune::client
