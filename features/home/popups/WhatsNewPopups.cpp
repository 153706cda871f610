/*
 * Drives two paged popups with one countdown, m_animateOut. RefreshContent stores the payload's
 * record and OnWillTransitionIn reads it, so the refresh has to come before the opening. The
 * opening sets the countdown, Update runs it down and then shows the current page, and NextPage
 * hides the page and sets the countdown again, or closes the popup when no page is left. Once the
 * popup has gone, the record's callback runs and then the tutorials' trigger.
 */
#include "features/home/popups/WhatsNewPopups.h"

#include "engine/GameObject.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Selectable.h"
#include "ui/widgets/QuarnText.h"

#include <algorithm>

namespace pitlune {

namespace {

constexpr std::string_view kWhatsNewPagesOn = "On";

void WhatsNewPagesSetOn(kiln::Animator* animator, bool on) {
    if (animator != nullptr) animator->SetBool(kWhatsNewPagesOn, on);
}

// The text given here is final, either a number such as 2/3 or a string already localised, so the
// label is told not to localise before it gets the text.
void WhatsNewPagesSetText(QuarnText* label, const std::string& text) {
    if (label == nullptr) return;
    label->SetNoLocalisationNeeded(true);
    label->SetText(text);
}

// An empty key gives an empty text without a lookup, so a record without a page title blanks the
// title label.
std::string WhatsNewPagesLocalised(const std::string& key) {
    return key.empty() ? std::string() : QuarnText::Localise(std::string_view(key));
}

// The page counts from one here; callers add 1 to their zero-based index.
std::string WhatsNewPagesNumber(int32_t page, int32_t count) { return std::to_string(page) + "/" + std::to_string(count); }

void WhatsNewPagesBind(kiln::Button* button, std::function<void()> handler) {
    if (button != nullptr) button->onClick.AddListener(std::move(handler));
}

}  // namespace

// ---- the info pages ----

void UIWhatsNewPagesPopup::RemapReferences(const kiln::ReferenceRemap& remap) {
    QuarnPopupBase<QuarnPopupData>::RemapReferences(remap);
    for (Page& page : m_pages) {
        remap(page.Anim);
        remap(page.PageNumberLabel);
        remap(page.PageTitleText);
        // Taken as a reference to the pointer, so that remap changes the entry in the list and not
        // a copy of it.
        for (QuarnText*& text : page.PageDescriptionTexts) remap(text);
    }
    remap(m_closePopupButton);
    remap(m_continueButton);
}

void UIWhatsNewPagesPopup::Awake() {
    QuarnScreenBase::Awake();
    // Continue walks through the pages and closes after the last one; the close button ends the
    // popup from whichever page is up.
    WhatsNewPagesBind(m_continueButton, [this] { NextPage(); });
    WhatsNewPagesBind(m_closePopupButton, [this] { Close(); });
}

void UIWhatsNewPagesPopup::LogError(const std::string& line) const {
    if (m_services.logError) m_services.logError(line);
}

void UIWhatsNewPagesPopup::RefreshContent(const EventParameter& payload) {
    QuarnPopupBase<QuarnPopupData>::RefreshContent(payload);
    // A popup opened without a record (by name alone) runs as one not opened from settings.
    const auto* data = std::any_cast<WhatsNewPagesPopupData>(&payload);
    // The pointer form of any_cast gives null on another type instead of throwing. Falling back to
    // a fresh record also drops the callback and flags of an earlier opening.
    m_data = data != nullptr ? *data : WhatsNewPagesPopupData{};
    // Its payload is its own record, not a popup data record: read when it is one.
    m_payloadUnread = payload.has_value() && data == nullptr;
}

void UIWhatsNewPagesPopup::OnWillTransitionIn() {
    QuarnScreenBase::OnWillTransitionIn();
    if (m_closePopupButton != nullptr) m_closePopupButton->GetGameObject().SetActive(m_data.OpenedFromSettingsWhatsNewButton);
    // A tiny positive countdown leaves the first page to Update, so it appears once 0.01 s has
    // passed and not during the opening itself.
    m_animateOut = 0.01f;
    m_currentPage = 0;
    // Both indexes run on through the key lists from page to page, so a new showing has to start
    // them at the first key again.
    m_currentTitleTextIndex = 0;
    m_currentDescriptionTextIndex = 0;
    if (m_data.OpenedFromSettingsWhatsNewButton && m_services.reportOpenedFromSettings) m_services.reportOpenedFromSettings();

    // Without a manager no page is omitted and the authored texts stay.
    const WhatsNewPopupManager* manager = m_services.manager ? m_services.manager() : nullptr;
    m_shown.clear();
    for (size_t i = 0; i < m_pages.size(); ++i) {
        // PagesToOmit holds positions in m_pages. With four authored pages and {0, 2} omitted,
        // m_shown gets pages 1 and 3.
        const bool omitted = manager != nullptr && std::find(manager->Settings().PagesToOmit.begin(), manager->Settings().PagesToOmit.end(),
                                                             static_cast<int32_t>(i)) != manager->Settings().PagesToOmit.end();
        if (omitted) {
            WhatsNewPagesSetOn(m_pages[i].Anim, false);
        } else {
            // The copy holds the same widget pointers, so text set through m_shown lands on the
            // authored labels.
            m_shown.push_back(m_pages[i]);
        }
    }

    // Cleared before the early return below, so keys of an earlier showing cannot carry over when
    // there is no manager.
    m_replaceTitles = false;
    m_replaceDescriptions = false;
    m_replacementTitleKeys.clear();
    m_replacementDescriptionKeys.clear();
    if (manager == nullptr) return;
    if (!manager->ReplacementTitles.empty()) {
        // The count must match the pages left after omission: four authored pages with two omitted
        // take two titles.
        if (manager->ReplacementTitles.size() != m_shown.size()) {
            LogError("The What's New popup has " + std::to_string(m_shown.size()) + " pages configured, but " +
                     std::to_string(manager->ReplacementTitles.size()) + " replacement title keys were provided.");
        } else {
            m_replacementTitleKeys = manager->ReplacementTitles;
            m_replaceTitles = true;
        }
    }
    if (!manager->ReplacementDescriptions.empty()) {
        // Description keys form one flat list over the shown pages, so four pages with two texts
        // each need eight keys.
        size_t texts = 0;
        for (const Page& page : m_shown) texts += page.PageDescriptionTexts.size();
        if (manager->ReplacementDescriptions.size() != texts) {
            LogError("The What's New popup has " + std::to_string(texts) + " description texts configured, but " +
                     std::to_string(manager->ReplacementDescriptions.size()) + " replacement description keys were provided.");
        } else {
            m_replacementDescriptionKeys = manager->ReplacementDescriptions;
            m_replaceDescriptions = true;
        }
    }
}

void UIWhatsNewPagesPopup::Update() {
    // Zero or less means that no page is waiting. The countdown stays there after a page is shown,
    // so ShowPage runs once per countdown.
    if (m_animateOut <= 0.0f) return;
    m_animateOut -= GetEngine().GetTime().GetDeltaTime();
    if (m_animateOut <= 0.0f) ShowPage(m_currentPage);
}

void UIWhatsNewPagesPopup::ShowPage(int32_t index) {
    // When all pages are omitted this returns at once, and the next press of continue closes the
    // popup.
    if (index < 0 || static_cast<size_t>(index) >= m_shown.size()) return;
    const Page& page = m_shown[static_cast<size_t>(index)];
    WhatsNewPagesSetOn(page.Anim, true);
    // The report carries the page's own authored step, not its place in this showing, so omitted
    // pages leave gaps in the reported steps.
    switch (m_data.AnalyticsType) {
        case FTUEAnalyticsType::CollectionMilestonesFTUE:
            if (m_services.reportCollectionMilestonesStep) m_services.reportCollectionMilestonesStep(page.AnalyticsStepIndex, page.AnalyticsEventName);
            break;
        case FTUEAnalyticsType::SeasonChangeFTUE:
            if (m_services.reportSeasonChangeStep) m_services.reportSeasonChangeStep(page.AnalyticsStepIndex, page.AnalyticsEventName);
            break;
        case FTUEAnalyticsType::None:
            break;
    }
    WhatsNewPagesSetText(page.PageNumberLabel, WhatsNewPagesNumber(index + 1, static_cast<int32_t>(m_shown.size())));
    // The remote replacements go in only together; a key that did not parse keeps the authored text.
    if (!m_replaceTitles || !m_replaceDescriptions) return;
    if (m_currentTitleTextIndex < m_replacementTitleKeys.size()) {
        // An empty key still uses up its place in the list, so the next page shown takes the key
        // after it.
        const std::string& key = m_replacementTitleKeys[m_currentTitleTextIndex++];
        if (!key.empty()) WhatsNewPagesSetText(page.PageTitleText, WhatsNewPagesLocalised(key));
    }
    for (QuarnText* text : page.PageDescriptionTexts) {
        if (m_currentDescriptionTextIndex >= m_replacementDescriptionKeys.size()) break;
        const std::string& key = m_replacementDescriptionKeys[m_currentDescriptionTextIndex++];
        if (!key.empty()) WhatsNewPagesSetText(text, WhatsNewPagesLocalised(key));
    }
}

void UIWhatsNewPagesPopup::NextPage() {
    if (!IsOpen()) return;
    if (static_cast<size_t>(m_currentPage) + 1 < m_shown.size()) {
        // Hidden before the index moves on, while m_currentPage still names the visible page.
        WhatsNewPagesSetOn(m_shown[static_cast<size_t>(m_currentPage)].Anim, false);
        // A press during a running countdown does not restart it; the page shown at its end is the
        // one m_currentPage names by then.
        if (m_animateOut <= 0.0f) m_animateOut = m_pageAnimateTime;
        ++m_currentPage;
        return;
    }
    Close();
}

void UIWhatsNewPagesPopup::OnWillTransitionOut() {
    QuarnPopupBase<QuarnPopupData>::OnWillTransitionOut();
    m_currentPage = 0;
    // Stops a waiting page from appearing while the popup closes.
    m_animateOut = 0.0f;
    for (const Page& page : m_pages) WhatsNewPagesSetOn(page.Anim, false);
}

void UIWhatsNewPagesPopup::OnHasTransitionedOut() {
    QuarnScreenBase::OnHasTransitionedOut();
    // Taken first: the callback may open this popup again with a new record.
    auto next = std::move(m_data.OnHasTransitionedOut);
    // A moved-from std::function has no specified content, so it is emptied explicitly to keep the
    // callback from running twice.
    m_data.OnHasTransitionedOut = nullptr;
    if (next) next();
    if (m_services.routeWhatsNewPopupClosed) m_services.routeWhatsNewPopupClosed();
}

// ---- the dynamic pages ----

void UIWhatsNewPagesDynamicPopup::RemapReferences(const kiln::ReferenceRemap& remap) {
    QuarnPopupBase<QuarnPopupData>::RemapReferences(remap);
    remap(m_pageAnimator);
    remap(m_pageTitleLabel);
    remap(m_pageNumberLabel);
    remap(m_pageDescription);
    remap(m_continueButtonText);
    remap(m_continueButton);
}

void UIWhatsNewPagesDynamicPopup::Awake() {
    QuarnScreenBase::Awake();
    WhatsNewPagesBind(m_continueButton, [this] { NextPage(); });
}

void UIWhatsNewPagesDynamicPopup::RefreshContent(const EventParameter& payload) {
    QuarnPopupBase<QuarnPopupData>::RefreshContent(payload);
    const auto* data = std::any_cast<WhatsNewDynamicPopupData>(&payload);
    m_data = data != nullptr ? *data : WhatsNewDynamicPopupData{};
    m_payloadUnread = payload.has_value() && data == nullptr;
}

void UIWhatsNewPagesDynamicPopup::OnWillTransitionIn() {
    QuarnScreenBase::OnWillTransitionIn();
    m_currentPage = 0;
    m_animateOut = 0.01f;
    m_numPages = static_cast<int32_t>(m_data.TextsToDisplay.size());
    WhatsNewPagesSetOn(m_pageAnimator, false);
    if (m_services.reportDynamicOpened) m_services.reportDynamicOpened(m_data.ConfigId);
}

void UIWhatsNewPagesDynamicPopup::Update() {
    if (m_animateOut <= 0.0f) return;
    m_animateOut -= GetEngine().GetTime().GetDeltaTime();
    // The single set of labels serves all pages, so it is filled while the page is hidden and only
    // then switched on.
    if (m_animateOut > 0.0f) return;
    FillPage();
    WhatsNewPagesSetOn(m_pageAnimator, true);
}

// A configuration without texts shows its title alone as one last page.
void UIWhatsNewPagesDynamicPopup::FillPage() {
    WhatsNewPagesSetText(m_pageNumberLabel, m_numPages <= 1 ? std::string() : WhatsNewPagesNumber(m_currentPage + 1, m_numPages));
    WhatsNewPagesSetText(m_pageTitleLabel, WhatsNewPagesLocalised(m_data.PageTitle));
    // Guards the lookup below when there are no texts: 0 < 0 is false, and the description is
    // blank.
    const bool hasText = m_currentPage >= 0 && m_currentPage < m_numPages;
    WhatsNewPagesSetText(m_pageDescription, hasText ? WhatsNewPagesLocalised(m_data.TextsToDisplay[static_cast<size_t>(m_currentPage)]) : std::string());
    // With three texts, index 2 is the last (3 >= 3); with none, index 0 already is (1 >= 0).
    const bool last = m_currentPage + 1 >= m_numPages;
    WhatsNewPagesSetText(m_continueButtonText, QuarnText::Localise(std::string_view(last ? k_continueKey : k_nextKey)));
}

void UIWhatsNewPagesDynamicPopup::NextPage() {
    if (!IsOpen()) return;
    // The index moves first, so on closing it equals or passes m_numPages; the next opening sets
    // it back to 0.
    ++m_currentPage;
    if (m_currentPage >= m_numPages) {
        Close();
        return;
    }
    WhatsNewPagesSetOn(m_pageAnimator, false);
    if (m_animateOut <= 0.0f) m_animateOut = m_pageAnimateTime;
}

void UIWhatsNewPagesDynamicPopup::OnHasTransitionedOut() {
    QuarnScreenBase::OnHasTransitionedOut();
    auto next = std::move(m_data.OnHasTransitionedOut);
    m_data.OnHasTransitionedOut = nullptr;
    if (next) next();
    if (m_services.routeWhatsNewPopupClosed) m_services.routeWhatsNewPopupClosed();
}

}  // namespace pitlune
