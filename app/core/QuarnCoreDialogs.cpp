// The platform core's system dialogs and other platform calls.
#include <deque>
#include <filesystem>

#include "app/core/NativeUtilities.h"
#include "app/core/QuarnCore.h"
#include "engine/Engine.h"

namespace pitlune {

namespace {

// Keeps one native alert on screen at a time and passes a few other requests on to the native
// layer. ShowSystemDialog shows a dialog or queues it behind the pending one; the answer returns
// through a native event to OnButton, which raises the next queued dialog and then calls the
// answered one's handler. The shown dialog, the queue and both event subscriptions sit in one
// process-wide state without a lock, so these calls belong on the main thread.
struct PendingDialog {
    std::string title;
    std::string message;
    std::string trueButton;
    std::optional<std::string> falseButton;
    std::function<void(bool)> handler;
};

struct DialogState {
    std::optional<PendingDialog> shown;
    std::deque<PendingDialog> queued;
    base::EventHandle clicked;
    base::EventHandle cancelled;
};

DialogState& Dialogs() {
    static DialogState state;
    return state;
}

void Show(PendingDialog dialog);

// The handler gets true only when the label equals the true button's text, so two buttons with the
// same text both answer true. With an empty queue nothing is pending when the handler runs, and a
// dialog it asks for is shown at once.
void OnButton(const std::string& label) {
    DialogState& state = Dialogs();
    state.clicked.Unsubscribe();
    state.cancelled.Unsubscribe();
    if (!state.shown) return;
    // Moved to a local because Show overwrites the shown slot with the next dialog before this
    // handler is called.
    PendingDialog answered = std::move(*state.shown);
    state.shown.reset();
    const bool result = label == answered.trueButton;
    // The next dialog comes up before the handler runs, so a handler that asks for another
    // dialog queues behind it.
    if (!state.queued.empty()) {
        PendingDialog next = std::move(state.queued.front());
        state.queued.pop_front();
        Show(std::move(next));
    }
    if (answered.handler) answered.handler(result);
}

void Show(PendingDialog dialog) {
    DialogState& state = Dialogs();
    core::NativeUtilities& native = core::NativeUtilities::Get();
    state.clicked = native.AlertButtonClicked.Subscribe([](const std::string& label) { OnButton(label); });
    state.cancelled = native.AlertCancelled.Subscribe([] { OnButton(""); });
    if (dialog.falseButton) {
        native.ShowTwoButtonAlert(dialog.title, dialog.message, *dialog.falseButton, dialog.trueButton);
    } else {
        native.ShowOneButtonAlert(dialog.title, dialog.message, dialog.trueButton);
    }
    state.shown = std::move(dialog);
}

}  // namespace

void QuarnCore::ShowSystemDialog(const std::string& sTitle, const std::string& sMessage, const std::string& sTrueButton,
                                 const std::optional<std::string>& sFalseButton,
                                 std::function<void(bool)> completionHandler) {
    PendingDialog dialog{sTitle, sMessage, sTrueButton, sFalseButton, std::move(completionHandler)};
    if (Dialogs().shown) {
        Dialogs().queued.push_back(std::move(dialog));
        return;
    }
    Show(std::move(dialog));
}

// The dialog on screen is not counted: three requests in a row without an answer give 2.
size_t QuarnCore::QueuedDialogCount() { return Dialogs().queued.size(); }

void QuarnCore::ShareFile(const std::string& filePath, const std::string& subject) {
    core::NativeUtilities::Get().ShareIntent({subject, "", "", filePath});
}

bool QuarnCore::HasCameraPermissions() { return Platform().HasPermission("android.permission.CAMERA"); }

bool QuarnCore::IsAppInstalledOnDevice(const std::string& id) {
    // A query that throws counts as not installed, so false can also mean that the platform gave
    // no answer.
    try {
        return Platform().IsPackageInstalled(id);
    } catch (const std::exception&) {
        return false;
    }
}

void QuarnCore::ShowWebPage(const std::string& sUrl, const std::optional<std::string>& sOfflineUrl) {
    std::string address = sUrl;
    kiln::Engine* engine = kiln::Engine::TryCurrent();
    if (sOfflineUrl && !sOfflineUrl->empty() && !IsInternetAvailable() && engine != nullptr) {
        address = "file://" + (std::filesystem::path(engine->GetApplication().GetStreamingAssetsPath()) / *sOfflineUrl).string();
    }
    core::NativeUtilities::Get().ShowWebView(address);
}

}  // namespace pitlune
