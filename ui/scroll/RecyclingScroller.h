#pragma once
// The recycling scroller: a long list of models of different kinds in the engine's scroll
// view with only a few real item views alive. Every model gets a light placeholder in the
// scroll content, sized for that model, so the content's layout group lays out the whole list
// and the scroll view scrolls over its true length. A real view (an ensemble view, holding one
// sub-view per kind of model and showing the one that matches its model) is attached only to
// the placeholders within the live area, the viewport enlarged by the scaling factor to each
// side of the viewport's origin; views leaving it go back to the pool, last in first out, and
// are reused for placeholders entering it.
//
// Changes to the list schedule one refresh for the next frame on the process-wide task runner
// (several changes in a frame make one refresh); scrolling refreshes at once.
//
// The refresh does not walk every placeholder: the placeholders lie in list order along the
// scroll axis (by rows in a grid), so the live window is found by binary search (started from
// the last window, widening in doubling steps) and only the placeholders entering it and those
// holding views are looked at. Which placeholders hold views
// is the same as a walk of the whole list would give; views are released before new ones are
// taken, so the pool asks its factory for no more views than that walk would. A scroll view
// that scrolls both ways (or neither) is walked whole.
//
// Lifetimes: the decorator owns the placeholders (it destroys them); the pool owns idle views;
// views and the factories' products live as long as the screen that made the pool and the
// decorator. Main thread only.

#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Task.h"
#include "engine/ui/ScrollRect.h"
#include "foundation/Box.h"
#include "ui/scroll/ScrollSnapAlignment.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace kiln {
class RectTransform;
}

namespace UI::RecyclingScroller {

using pitlune::ScrollSnapAlignment;

class IScrollerItemModel {
public:
    virtual ~IScrollerItemModel() = default;
    // Which kind of sub-view shows the model (a value of the using screen's enumeration).
    virtual int32_t Type() const = 0;
};

using ModelPtr = std::shared_ptr<IScrollerItemModel>;

class IScrollerItemView {
public:
    virtual ~IScrollerItemView() = default;
    virtual int32_t Type() const = 0;
    // The shown model; empty while none.
    virtual pitlune::Box<ModelPtr>& Model() = 0;
    virtual void SetVisible(bool isVisible) = 0;
};

class IEnsembleView {
public:
    virtual ~IEnsembleView() = default;
    virtual bool IsVisible() const = 0;
    virtual void SetIsVisible(bool visible) = 0;
    virtual kiln::RectTransform& RectTransform() = 0;
    virtual const ModelPtr& Model() const = 0;
    virtual void SetModel(ModelPtr model) = 0;
    virtual IScrollerItemView* GetActiveView() = 0;
};

class IEnsembleViewFactory {
public:
    virtual ~IEnsembleViewFactory() = default;
    virtual IEnsembleView& MakeEnsembleView() = 0;
};

class IEnsembleViewPool {
public:
    virtual ~IEnsembleViewPool() = default;
    virtual IEnsembleView& GetView() = 0;
    virtual void ReleaseView(IEnsembleView* ensembleView) = 0;
};

class IPlaceholderView {
public:
    virtual ~IPlaceholderView() = default;
    virtual const ModelPtr& Model() const = 0;
    virtual void SetModel(ModelPtr model) = 0;
    virtual IEnsembleView* EnsembleView() const = 0;
    virtual void SetEnsembleView(IEnsembleView* view) = 0;
    virtual kiln::RectTransform& RectTransform() = 0;
    virtual bool HasView() const = 0;
    virtual bool IsVisible() const = 0;
    virtual void SetIsVisible(bool visible) = 0;
};

class IPlaceholderViewFactory {
public:
    virtual ~IPlaceholderViewFactory() = default;
    // A new placeholder in the scene; the decorator takes it over.
    virtual IPlaceholderView& MakePlaceholderView() = 0;
};

class IPlaceholderViewSizeDelegate {
public:
    virtual ~IPlaceholderViewSizeDelegate() = default;
    virtual kiln::Vector2 GetSizeForModel(const IScrollerItemModel& model) = 0;
};

using ModelPredicate = std::function<bool(const IScrollerItemModel&)>;

class IScrollRect {
public:
    using Callback = std::function<void()>;
    virtual ~IScrollRect() = default;
    virtual const Callback& OnVisibleViewsUpdated() const = 0;
    virtual void SetOnVisibleViewsUpdated(Callback callback) = 0;
    virtual const Callback& OnScrollChanged() const = 0;
    virtual void SetOnScrollChanged(Callback callback) = 0;
    virtual void SnapToIndex(int index, kiln::Vector2 offset) = 0;
    virtual void SnapToIndex(int index, ScrollSnapAlignment alignment) = 0;
    virtual kiln::Vector2 GetLocalPositionOfIndex(int index, ScrollSnapAlignment alignment) = 0;
    virtual kiln::Vector2 GetLocalPositionOfIndex(int index, kiln::Vector2 offset) = 0;
    virtual void AddViews(const std::vector<ModelPtr>& models) = 0;
    virtual void AddView(ModelPtr model) = 0;
    virtual void AddViewAt(int index, ModelPtr model) = 0;
    virtual void UpdateViewAt(int index, ModelPtr model) = 0;
    virtual void MoveView(int fromIndex, int toIndex) = 0;
    virtual void RemoveViewAt(int index) = 0;
    virtual bool TryGetViewAt(int index, IPlaceholderView*& view) = 0;
    virtual void RemoveAllViews() = 0;
    virtual int IndexOf(const ModelPtr& model) const = 0;
    virtual int IndexBefore(ScrollSnapAlignment alignment, const ModelPredicate& predicate) = 0;
    virtual int IndexBefore(kiln::Vector2 offset, const ModelPredicate& predicate) = 0;
    virtual std::vector<ModelPtr> GetModels() const = 0;
    virtual void Subscribe() = 0;
    virtual void Unsubscribe() = 0;
};

// The pool of real views: idle views wait under the pool transform.
class EnsembleViewPool : public IEnsembleViewPool {
public:
    EnsembleViewPool(kiln::RectTransform& poolTransform, IEnsembleViewFactory& factory);
    // Every cached view is made invisible and released into the pool.
    EnsembleViewPool(kiln::RectTransform& poolTransform, IEnsembleViewFactory& factory,
                     const std::vector<IEnsembleView*>& cachedEnsembleViews);

    // The most recently released view, else a new one from the factory; its visibility and
    // parent stay as they are.
    IEnsembleView& GetView() override;
    // Clears the view's model and parks it under the pool transform; none is ignored.
    void ReleaseView(IEnsembleView* view) override;
    std::size_t AvailableCount() const { return m_available.size(); }

private:
    kiln::Ref<kiln::RectTransform> m_poolTransform;
    IEnsembleViewFactory* m_factory;
    std::vector<IEnsembleView*> m_available;
};

// A placeholder in the scroll content: a rectangle sized for its model, holding the real view
// while it is in the live area.
class UIPlaceholderView : public kiln::Component, public IPlaceholderView {
public:
    UIPlaceholderView() = default;
    UIPlaceholderView(const UIPlaceholderView& other);

    kiln::Ref<kiln::RectTransform> m_rectTransform;

    const ModelPtr& Model() const override { return m_model; }
    // Also gives the model to the attached view.
    void SetModel(ModelPtr model) override;
    IEnsembleView* EnsembleView() const override { return m_ensembleView; }
    // Attaching makes the placeholder the view's parent (keeping its local layout values) and
    // gives it the model; none only forgets the view.
    void SetEnsembleView(IEnsembleView* view) override;
    kiln::RectTransform& RectTransform() override;
    bool HasView() const override { return m_ensembleView != nullptr; }
    bool IsVisible() const override;
    void SetIsVisible(bool visible) override;
    void RemapReferences(const kiln::ReferenceRemap& remap) override { remap(m_rectTransform); }

private:
    ModelPtr m_model;
    IEnsembleView* m_ensembleView = nullptr;
};

class UIRecyclingScrollRectDecorator : public IScrollRect {
public:
    UIRecyclingScrollRectDecorator(kiln::ScrollRect& scrollRect, kiln::RectTransform& content,
                                   IPlaceholderViewFactory& placeholderViewFactory,
                                   IPlaceholderViewSizeDelegate& placeholderViewSizeDelegate,
                                   IEnsembleViewPool& ensembleViewPool, float viewportScalingFactor);
    ~UIRecyclingScrollRectDecorator() override;
    UIRecyclingScrollRectDecorator(const UIRecyclingScrollRectDecorator&) = delete;
    UIRecyclingScrollRectDecorator& operator=(const UIRecyclingScrollRectDecorator&) = delete;

    // (0.5, 1) top, (0.5, 0.5) centre, (0.5, 0) bottom, (0, 0) for any other value.
    static kiln::Vector2 GetOffset(ScrollSnapAlignment alignment);

    const Callback& OnVisibleViewsUpdated() const override { return m_onVisibleViewsUpdated; }
    void SetOnVisibleViewsUpdated(Callback callback) override { m_onVisibleViewsUpdated = std::move(callback); }
    const Callback& OnScrollChanged() const override { return m_onScrollChanged; }
    void SetOnScrollChanged(Callback callback) override { m_onScrollChanged = std::move(callback); }

    void SnapToIndex(int index, kiln::Vector2 offset) override;
    void SnapToIndex(int index, ScrollSnapAlignment alignment) override { SnapToIndex(index, GetOffset(alignment)); }
    kiln::Vector2 GetLocalPositionOfIndex(int index, ScrollSnapAlignment alignment) override {
        return GetLocalPositionOfIndex(index, GetOffset(alignment));
    }
    kiln::Vector2 GetLocalPositionOfIndex(int index, kiln::Vector2 offset) override;
    void AddViews(const std::vector<ModelPtr>& models) override;
    void AddView(ModelPtr model) override;
    // Appends, then exchanges the new placeholder with the one at the index.
    void AddViewAt(int index, ModelPtr model) override;
    void UpdateViewAt(int index, ModelPtr model) override;
    // Exchanges the two placeholders; indices outside the list change nothing.
    void MoveView(int fromIndex, int toIndex) override;
    void RemoveViewAt(int index) override;
    bool TryGetViewAt(int index, IPlaceholderView*& view) override;
    void RemoveAllViews() override;
    int IndexOf(const ModelPtr& model) const override;
    int IndexBefore(ScrollSnapAlignment alignment, const ModelPredicate& predicate) override {
        return IndexBefore(GetOffset(alignment), predicate);
    }
    int IndexBefore(kiln::Vector2 offset, const ModelPredicate& predicate) override;
    std::vector<ModelPtr> GetModels() const override;
    void Subscribe() override;
    void Unsubscribe() override;

    // Attaches views to the placeholders in the live area and releases the others' views.
    void UpdateVisibleViews();
    // For callers that check the state (tests, benchmarks).
    std::size_t Count() const { return m_placeholders.size(); }
    std::size_t ViewHolderCount() const { return m_viewHolders.size(); }
    // Placeholders whose position the last refresh looked at.
    std::size_t LastRefreshExamined() const { return m_lastExamined; }

private:
    struct Geometry;
    static kiln::Task RefreshTask(UIRecyclingScrollRectDecorator* self);
    void ScheduleRefresh();
    void CancelRefresh();
    void MakePlaceholder(ModelPtr model);
    Geometry MeasureGeometry() const;
    kiln::Vector3 PositionInViewport(IPlaceholderView& placeholder, const Geometry& geometry) const;
    bool InLiveArea(IPlaceholderView& placeholder, const Geometry& geometry);
    // The positions [begin, end) outside which no placeholder can be in the live area.
    void Candidates(const Geometry& geometry, std::size_t& begin, std::size_t& end);
    void Release(IPlaceholderView& placeholder);
    bool IsPastViewport(IPlaceholderView& placeholder, kiln::Vector2 offset, const Geometry& geometry) const;

    kiln::Ref<kiln::ScrollRect> m_scrollRect;
    kiln::Ref<kiln::RectTransform> m_content;
    IPlaceholderViewFactory* m_placeholderViewFactory;
    IPlaceholderViewSizeDelegate* m_placeholderViewSizeDelegate;
    IEnsembleViewPool* m_ensembleViewPool;
    float m_viewportScalingFactor;
    std::vector<IPlaceholderView*> m_placeholders;
    Callback m_onVisibleViewsUpdated;
    Callback m_onScrollChanged;
    kiln::Coroutine m_viewsRefreshCoroutine;
    bool m_refreshPending = false;
    kiln::Vector2 m_spacing;
    bool m_subscribed = false;
    uint32_t m_listenerId = 0;
    // The placeholders holding a view, and the largest shift of a placeholder's centre from the
    // middle of its rectangle along either axis (its pivot off the middle).
    std::vector<IPlaceholderView*> m_viewHolders;
    float m_pivotShift = 0.0f;
    // The last refresh's window: where the next one starts looking.
    std::size_t m_windowBegin = 0;
    std::size_t m_windowEnd = 0;
    std::size_t m_lastExamined = 0;
};

}  // namespace UI::RecyclingScroller
