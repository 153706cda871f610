#pragma once
// The native-utilities layer the platform core calls for alerts, the share sheet, the web view
// and the gallery. Off the phone it records every call; tests (and the headless client) read
// the records and answer an alert with ClickButton or Cancel.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/Event.h"

namespace pitlune::core {

struct AlertRecord {
    std::string title;
    std::string message;
    std::string positiveButton;
    std::optional<std::string> negativeButton;  // none: the one-button alert
};

struct ShareRecord {
    std::string subject;
    std::string text;
    std::string imageUrl;
    std::string filePath;
};

class NativeUtilities {
public:
    static NativeUtilities& Get();

    void ShowTwoButtonAlert(const std::string& title, const std::string& message, const std::string& positive,
                            const std::string& negative);
    void ShowOneButtonAlert(const std::string& title, const std::string& message, const std::string& button);
    void ShareIntent(ShareRecord share) { shares.push_back(std::move(share)); }
    void ShowWebView(const std::string& url) { webPages.push_back(url); }
    void SaveToGallery(const std::string& path, const std::string& title = "image.png") {
        gallerySaves.push_back(path);
        galleryTitles.push_back(title);
    }

    // The user's answer to the alert on screen.
    void ClickButton(const std::string& label);
    void Cancel();
    bool AlertShowing() const { return m_showing; }

    base::Event<const std::string&> AlertButtonClicked;
    base::Event<> AlertCancelled;

    std::vector<AlertRecord> alerts;
    std::vector<ShareRecord> shares;
    std::vector<std::string> webPages;
    std::vector<std::string> gallerySaves;
    std::vector<std::string> galleryTitles;
    void Clear();

private:
    bool m_showing = false;
};

}  // namespace pitlune::core
