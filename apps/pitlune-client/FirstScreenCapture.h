#pragma once
// `pitlune-client --png FILE`: a picture of the first screen, written when the boot reaches it
// (after the program's own tools, which it wraps, have had their turn).

#include "boot/ClientComposition.h"

#include <functional>
#include <memory>
#include <string>

namespace pitlune::client {

// What the capture did: empty until it ran; the reason when the file could not be written.
struct FirstScreenCaptureResult {
    bool written = false;
    std::string error;
};

// Writes a picture of what the host shows now to `file`; returns why it could not, or empty (the
// crawl's and the --input runs' pictures of the screens they reach).
std::string WriteScreenPicture(kiln::HeadlessHost& host, const std::string& file);

// Wraps the tools' factory (which may be empty) so that the first screen is also captured to `file`.
std::function<std::unique_ptr<ClientTools>(kiln::HeadlessHost&)> CaptureFirstScreen(
    std::string file, std::function<std::unique_ptr<ClientTools>(kiln::HeadlessHost&)> tools,
    std::shared_ptr<FirstScreenCaptureResult> result);

// Wraps the tools' factory so that, at the first screen, the debug panel the tools hold is opened
// and its frame written to `file` (builds with the debug tools; without a panel the result says so).
std::function<std::unique_ptr<ClientTools>(kiln::HeadlessHost&)> CaptureDebugPanelAtFirstScreen(
    std::string file, std::function<std::unique_ptr<ClientTools>(kiln::HeadlessHost&)> tools,
    std::shared_ptr<FirstScreenCaptureResult> result);

}  // namespace pitlune::client
