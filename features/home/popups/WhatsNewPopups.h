#pragma once
// The what's-new flow's two pages popups. The info pages popup (one per authored flow, named by
// the flow's InfoPagesPopup) shows its authored pages one at a time, leaving out the pages the
// remote settings omit and taking the remote replacement titles and descriptions when their
// counts fit; the dynamic popup (DynamicWhatsNewPopup) shows the pages of text the remote
// settings define. Each page is shown a moment after the previous one was hidden (the page
// animator's "On"); after either popup has gone, its record's callback runs (the what's-new
// manager's next step) and the tutorials hear that a what's-new popup closed. Both are popups of
// the QuarnPopupBase family: their close is routed, so the home screen's closed-popup chain runs
// after them.

#include "features/home/whatsnew/WhatsNewPopupManager.h"
#include "ui/core/QuarnPopupBase.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kiln {
class Animator;
class Button;
}  // namespace kiln

namespace pitlune {

class QuarnText;

// What the pages popups ask of the game; each may stay empty.
struct WhatsNewPagesServices {
    // The live manager: its last remote settings' omitted pages and its replacement keys.
    std::function<const WhatsNewPopupManager*()> manager;
    // The info pages opened from the settings popup's what's-new button.
    std::function<void()> reportOpenedFromSettings;
    std::function<void(int32_t stepIndex, const std::string& eventName)> reportCollectionMilestonesStep;
    std::function<void(int32_t stepIndex, const std::string& eventName)> reportSeasonChangeStep;
    std::function<void(const std::string& configId)> reportDynamicOpened;
    std::function<void(const std::string& line)> logError;
    // Routes the tutorials' "what's-new popup closed" trigger.
    std::function<void()> routeWhatsNewPopupClosed;
};

class UIWhatsNewPagesPopup final : public QuarnPopupBase<QuarnPopupData> {
public:
    static constexpr const char* k_logSectionName = "UIWhatsNewPagesPopup";

    struct Page {
        kiln::Animator* Anim = nullptr;  // "On" shows the page
        int32_t AnalyticsStepIndex = 0;
        std::string AnalyticsEventName;
        QuarnText* PageNumberLabel = nullptr;
        QuarnText* PageTitleText = nullptr;
        std::vector<QuarnText*> PageDescriptionTexts;
    };

    UIWhatsNewPagesPopup() = default;
    UIWhatsNewPagesPopup(const UIWhatsNewPagesPopup& other) = default;
    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    void Awake() override;

    void RefreshContent(const EventParameter& payload) override;
    void OnWillTransitionIn() override;
    void OnWillTransitionOut() override;
    void OnHasTransitionedOut() override;
    void Update() override;

    // The continue button: the next page, or the popup's close on the last one.
    void NextPage();

    // The pages of this showing, in authored order without the omitted ones.
    const std::vector<Page>& ShownPages() const { return m_shown; }
    int32_t CurrentPage() const { return m_currentPage; }

    // Designer data.
    std::vector<Page> m_pages;
    float m_pageAnimateTime = 0.15f;
    kiln::Button* m_closePopupButton = nullptr;
    kiln::Button* m_continueButton = nullptr;
    WhatsNewPagesServices m_services;

private:
    void ShowPage(int32_t index);
    void LogError(const std::string& line) const;

    WhatsNewPagesPopupData m_data;
    // The authored pages stay as they are; each showing takes its own list, so a popup opened
    // again leaves out the omitted positions of the authored list, not of the last showing.
    std::vector<Page> m_shown;
    std::vector<std::string> m_replacementTitleKeys;
    std::vector<std::string> m_replacementDescriptionKeys;
    bool m_replaceTitles = false;
    bool m_replaceDescriptions = false;
    int32_t m_currentPage = 0;
    size_t m_currentTitleTextIndex = 0;
    size_t m_currentDescriptionTextIndex = 0;
    float m_animateOut = 0.01f;
};

class UIWhatsNewPagesDynamicPopup final : public QuarnPopupBase<QuarnPopupData> {
public:
    static constexpr const char* k_continueKey = "GENERAL_BUTTON_CONTINUE";
    static constexpr const char* k_nextKey = "GENERAL_BUTTON_NEXT";

    UIWhatsNewPagesDynamicPopup() = default;
    UIWhatsNewPagesDynamicPopup(const UIWhatsNewPagesDynamicPopup& other) = default;
    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    void Awake() override;

    void RefreshContent(const EventParameter& payload) override;
    void OnWillTransitionIn() override;
    void OnHasTransitionedOut() override;
    void Update() override;

    // The continue button: the next page, or the popup's close past the last one.
    void NextPage();

    int32_t CurrentPage() const { return m_currentPage; }
    int32_t NumPages() const { return m_numPages; }

    // Designer data.
    kiln::Animator* m_pageAnimator = nullptr;  // "On" shows the page
    QuarnText* m_pageTitleLabel = nullptr;
    QuarnText* m_pageNumberLabel = nullptr;
    QuarnText* m_pageDescription = nullptr;
    QuarnText* m_continueButtonText = nullptr;
    kiln::Button* m_continueButton = nullptr;
    float m_pageAnimateTime = 0.15f;
    WhatsNewPagesServices m_services;

private:
    void FillPage();

    WhatsNewDynamicPopupData m_data;
    int32_t m_numPages = 0;
    int32_t m_currentPage = 0;
    float m_animateOut = 0.01f;
};

}  // namespace pitlune
