#pragma once
// A quick-menu bar over a long vertical page divided into sections (the store, the objectives
// screen): pressing a bar button scrolls the page to its section, animated or at once, and
// while the page scrolls the bar highlights the active section whose centre is nearest the
// middle of the visible area. T is the page's enumeration of sections (a UI enumeration with a
// name table, for the error text).
//
// The owning screen keeps the sections (ScrollableSections<T>), calls Setup when it prepares its
// page, switches sections through ScrollableSection<T>::SetIsActive and calls GoToSection from
// its own navigation. Each Setup adds one more scroll listener (a second Setup makes the
// listener run twice per change; the highlighted section is the same). During an animated
// scroll the page ignores input until the animator's finish action; a jump never switches
// input off. The page content must carry a layout group (its top padding is read); without
// one the padding counts as 0.
//
// Main thread only.

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UIEvent.h"
#include "foundation/logging/QZLogUtil.h"
#include "ui/core/AnimatorInfo.h"
#include "ui/core/QuarnAnimatedUI.h"
#include "ui/core/UIEnumTable.h"
#include "ui/extras/ScrollRectAnimator.h"
#include "ui/widgets/QuarnButton.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pitlune {

enum class ScrollMode : int32_t { Scroll = 0, JumpToPosition = 1 };

// Tuning of the quick menu, set by the designers.
struct ScrollSettings {
    float automaticScrollVelocity = 3000.0f;        // page units per second of an animated scroll
    float defaultAutomaticScrollDuration = 1.4f;    // longest animated scroll, seconds
    float sectionPaddingUnderQuickMenu = 10.0f;     // added to a section's position when scrolling to it
};

// One section of the page with its bar button (designer data of the owning screen).
template <typename T>
class ScrollableSection {
public:
    ScrollableSection() = default;
    ScrollableSection(T sectionValue, kiln::RectTransform* root, kiln::RectTransform* buttonRoot, QuarnButton* button,
                      StateWithAnimator triggerName)
        : section(sectionValue), sectionRoot(root), quickMenuButtonRoot(buttonRoot), quickMenuBarButton(button),
          quickMenuBarTriggerName(std::move(triggerName)) {}

    T Section() const { return section; }
    kiln::RectTransform* SectionRoot() const { return sectionRoot.Get(); }
    kiln::RectTransform* QuickMenuButtonRoot() const { return quickMenuButtonRoot.Get(); }
    const StateWithAnimator& QuickMenuBarTriggerName() const { return quickMenuBarTriggerName; }

    bool IsActive() const { return _isActive; }
    // Stores the flag and shows or hides the section's block and its bar button.
    void SetIsActive(bool value) {
        _isActive = value;
        if (kiln::RectTransform* root = sectionRoot.Get()) root->GetGameObject().SetActive(value);
        if (kiln::RectTransform* root = quickMenuButtonRoot.Get()) root->GetGameObject().SetActive(value);
    }

    // The bar button runs the designers' action.
    void Init() {
        if (QuarnButton* button = quickMenuBarButton.Get()) button->SetCustomAction(quickMenuBarButtonAction);
    }

    T section{};
    kiln::Ref<kiln::RectTransform> sectionRoot;
    kiln::Ref<kiln::RectTransform> quickMenuButtonRoot;
    kiln::Ref<QuarnButton> quickMenuBarButton;
    kiln::UIEvent<> quickMenuBarButtonAction;
    StateWithAnimator quickMenuBarTriggerName;

private:
    bool _isActive = true;
};

// The sections of a page in page order. Copies share the same list.
template <typename T>
class ScrollableSections {
public:
    using List = std::vector<ScrollableSection<T>>;

    ScrollableSections() : sections(std::make_shared<List>()) {}
    explicit ScrollableSections(List list) : sections(std::make_shared<List>(std::move(list))) {}

    // The first active section of that member.
    bool TryFindSection(T section, ScrollableSection<T>*& scrollableSection) const {
        for (ScrollableSection<T>& entry : *sections) {
            if (entry.IsActive() && entry.Section() == section) {
                scrollableSection = &entry;
                return true;
            }
        }
        scrollableSection = nullptr;
        return false;
    }

    // Every section, active or not.
    typename List::iterator begin() const { return sections->begin(); }
    typename List::iterator end() const { return sections->end(); }
    std::size_t size() const { return sections->size(); }
    ScrollableSection<T>& operator[](std::size_t index) const { return (*sections)[index]; }

    std::shared_ptr<List> sections;
};

template <ui_enum::HasTable T>
class UIQuickMenuWidget : public kiln::Component {
public:
    static constexpr std::string_view LogSectionName = "UIQuickMenuWidget";

    void OnDestroy() override {
        if (kiln::ScrollRect* scrollRect = _mainScrollRect.Get()) {
            for (uint32_t id : m_listenerIds) scrollRect->onValueChanged.RemoveListener(id);
        }
        m_listenerIds.clear();
    }

    void Setup(kiln::ScrollRect* mainScrollRect, kiln::RectTransform* mainContentArea,
               ScrollRectAnimator* mainScrollRectAnimator, kiln::CanvasGroup* mainScrollCanvasGroup,
               ScrollableSections<T> scrollableSections) {
        _mainScrollRect = mainScrollRect;
        _mainContentArea = mainContentArea;
        _mainScrollRectAnimator = mainScrollRectAnimator;
        _mainScrollCanvasGroup = mainScrollCanvasGroup;
        _scrollableSections = std::move(scrollableSections);
        if (mainScrollRect != nullptr) {
            kiln::Ref<UIQuickMenuWidget> self(this);
            m_listenerIds.push_back(mainScrollRect->onValueChanged.AddListener([self](kiln::Vector2) {
                if (UIQuickMenuWidget* widget = self.Get()) widget->OnScrollChanged();
            }));
        }
        for (ScrollableSection<T>& section : _scrollableSections) section.Init();
    }

    void GoToSection(T section, ScrollMode scrollMode) {
        float target = 0.0f;
        ScrollableSection<T>* found = nullptr;
        if (_scrollableSections.TryFindSection(section, found) && found->SectionRoot() != nullptr) {
            target = found->SectionRoot()->GetTransform().GetLocalPosition().y +
                     scrollSettings.sectionPaddingUnderQuickMenu + static_cast<float>(TopPadding());
        } else {
            QZLogUtil::LogError(LogSectionName,
                                "Section for " + pitlune::ToString(section) + " is not active or do not exist.");
        }
        GoToSection(target, scrollMode);
    }

    void GoToSection(float targetScrollPosition, ScrollMode scrollMode) {
        kiln::ScrollRect* scrollRect = _mainScrollRect.Get();
        if (scrollRect == nullptr) return;
        if (scrollMode != ScrollMode::Scroll) {
            scrollRect->SetVelocity({});
            if (kiln::RectTransform* content = _mainContentArea.Get()) {
                content->SetAnchoredPosition({0.0f, -targetScrollPosition});
            }
            return;
        }
        kiln::RectTransform* content = scrollRect->GetContent();
        ScrollRectAnimator* animator = _mainScrollRectAnimator.Get();
        if (content == nullptr || animator == nullptr) return;
        const kiln::Vector3 p = content->GetTransform().GetLocalPosition();
        const float duration = std::min(scrollSettings.defaultAutomaticScrollDuration,
                                        std::fabs(-targetScrollPosition - p.y) / scrollSettings.automaticScrollVelocity);
        if (!(duration > 0.0f)) return;
        ToggleScrollInteractable(false);
        kiln::Ref<UIQuickMenuWidget> self(this);
        animator->ScrollTo(kiln::Vector3{p.x, -targetScrollPosition, p.z}, 0.1f,
                           [self] {
                               if (UIQuickMenuWidget* widget = self.Get()) widget->ToggleScrollInteractable(true);
                           },
                           duration);
    }

    std::size_t ListenerCount() const { return m_listenerIds.size(); }

    // A copy made from a template highlights the copy's own bar, not the template's.
    void RemapReferences(const kiln::ReferenceRemap& remap) override {
        kiln::Component::RemapReferences(remap);
        remap(quickMenuBarAnimatedUI);
    }

    // Designer data.
    kiln::Ref<QuarnAnimatedUI> quickMenuBarAnimatedUI;
    ScrollSettings scrollSettings;

protected:
    UIQuickMenuWidget() = default;
    UIQuickMenuWidget(const UIQuickMenuWidget& other)
        : kiln::Component(other), quickMenuBarAnimatedUI(other.quickMenuBarAnimatedUI),
          scrollSettings(other.scrollSettings) {}

private:
    int TopPadding() const {
        kiln::RectTransform* content = _mainContentArea.Get();
        if (content == nullptr) return 0;
        const auto* group = content->GetGameObject().GetComponent<kiln::LayoutGroup>();
        return group != nullptr ? group->GetPadding().top : 0;
    }

    void OnScrollChanged() {
        ResetQuickMenuState();
        kiln::ScrollRect* scrollRect = _mainScrollRect.Get();
        if (scrollRect == nullptr) return;
        const kiln::RectTransform& viewport = scrollRect->GetViewRect();
        const kiln::Vector2 viewCentre = viewport.GetRect().center();
        const float c = viewport.GetTransform().TransformPoint({viewCentre.x, viewCentre.y, 0.0f}).y;
        const ScrollableSection<T>* nearest = nullptr;
        float nearestDistance = std::numeric_limits<float>::max();
        for (const ScrollableSection<T>& section : _scrollableSections) {
            const kiln::RectTransform* root = section.SectionRoot();
            if (!section.IsActive() || root == nullptr) continue;
            const kiln::Vector2 centre = root->GetRect().center();
            const float distance = std::fabs(root->GetTransform().TransformPoint({centre.x, centre.y, 0.0f}).y - c);
            if (distance < nearestDistance) {
                nearestDistance = distance;
                nearest = &section;
            }
        }
        QuarnAnimatedUI* bar = quickMenuBarAnimatedUI.Get();
        if (nearest != nullptr && bar != nullptr) bar->SetTrigger(nearest->QuickMenuBarTriggerName());
    }

    void ResetQuickMenuState() {
        QuarnAnimatedUI* bar = quickMenuBarAnimatedUI.Get();
        if (bar == nullptr) return;
        for (const ScrollableSection<T>& section : _scrollableSections) bar->ResetTrigger(section.QuickMenuBarTriggerName());
    }

    void ToggleScrollInteractable(bool isInteractable) {
        if (kiln::CanvasGroup* group = _mainScrollCanvasGroup.Get()) {
            group->SetInteractable(isInteractable);
            group->SetBlocksRaycasts(isInteractable);
        }
    }

    kiln::Ref<kiln::ScrollRect> _mainScrollRect;
    kiln::Ref<kiln::RectTransform> _mainContentArea;
    kiln::Ref<ScrollRectAnimator> _mainScrollRectAnimator;
    kiln::Ref<kiln::CanvasGroup> _mainScrollCanvasGroup;
    ScrollableSections<T> _scrollableSections;
    std::vector<uint32_t> m_listenerIds;
};

}  // namespace pitlune
