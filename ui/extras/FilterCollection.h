#pragma once
// The filter menus of list screens: a fixed table of filters (a filter type, its label's
// localisation key and a predicate) and a memory of which filter types the player switched
// on. A list narrows to the items that pass at least one active filter (the filters combine
// as a logical or, the first in table order that allows an item decides); with no active
// filter it stays whole. The single-active memory keeps one filter type at a time, the
// multi-active one any number. Nothing is saved: the choice lives as long as the collection.
//
// Filter types are compared by member value. Main thread only.

#include "base/Exceptions.h"
#include "foundation/localisation/LocalisationKeys.h"

#include <cstdint>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace pitlune {

template <typename TFilterType, typename TObject>
    requires std::is_enum_v<TFilterType>
struct Filter {
    Filter(TFilterType type, LocalisationKeys localisationKey, std::function<bool(const TObject&)> isAllowed)
        : Type(type), LocalisationKey(localisationKey), IsAllowed(std::move(isAllowed)) {}

    TFilterType Type;
    LocalisationKeys LocalisationKey;
    std::function<bool(const TObject&)> IsAllowed;
};

template <typename TFilterType>
class IFilterMemory {
public:
    virtual ~IFilterMemory() = default;
    virtual bool IsFilterActive(TFilterType filterType) const = 0;
    virtual void SetFilterActive(TFilterType filterType, bool isActive) = 0;
    virtual void Clear() = 0;
};

// One active filter type at most: switching any type on replaces the active one, switching
// any type off leaves none active (even a type that was not the active one).
template <typename TFilterType>
class SingleActiveFilterMemory final : public IFilterMemory<TFilterType> {
public:
    bool IsFilterActive(TFilterType filterType) const override {
        return _isActive && filterType == _activeFilterType;
    }
    void SetFilterActive(TFilterType filterType, bool isActive) override {
        _activeFilterType = filterType;
        _isActive = isActive;
    }
    void Clear() override {
        _activeFilterType = TFilterType{};
        _isActive = false;
    }

private:
    TFilterType _activeFilterType{};
    bool _isActive = false;
};

// Any number of active filter types; switching one off keeps its entry with false.
template <typename TFilterType>
class MultiActiveFilterMemory final : public IFilterMemory<TFilterType> {
public:
    bool IsFilterActive(TFilterType filterType) const override {
        const auto it = _filterActivationMap.find(filterType);
        return it != _filterActivationMap.end() && it->second;
    }
    void SetFilterActive(TFilterType filterType, bool isActive) override { _filterActivationMap[filterType] = isActive; }
    void Clear() override { _filterActivationMap.clear(); }

private:
    std::map<TFilterType, bool> _filterActivationMap;
};

enum class FilterMemoryType : int32_t { SingleActiveFilter = 0, MultiActiveFilter = 1 };

// The memory a screen's setting selects; any other value fails with an argument-out-of-range
// error naming the setting.
template <typename TFilterType>
std::unique_ptr<IFilterMemory<TFilterType>> MakeFilterMemory(FilterMemoryType type, std::string settingName) {
    switch (type) {
        case FilterMemoryType::SingleActiveFilter: return std::make_unique<SingleActiveFilterMemory<TFilterType>>();
        case FilterMemoryType::MultiActiveFilter: return std::make_unique<MultiActiveFilterMemory<TFilterType>>();
    }
    throw base::ArgumentOutOfRangeException(std::move(settingName), "Invalid filter memory type.");
}

// A lazily evaluated selection over a source the caller keeps alive: enumerating it yields, in
// source order, the source's items at that time that one of the fixed filters allows. Made
// with no filters it is the source itself, whole.
template <typename TFilterType, typename TObject>
class FilteredSequence {
public:
    using FilterList = std::vector<Filter<TFilterType, TObject>>;

    FilteredSequence(const std::vector<TObject>& source, std::shared_ptr<const FilterList> filters)
        : m_source(&source), m_filters(std::move(filters)) {}

    // True when the call found no active filter and handed back the source itself.
    bool IsSource() const { return !m_filters; }
    const std::vector<TObject>& Source() const { return *m_source; }

    class iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = TObject;
        using difference_type = std::ptrdiff_t;
        using pointer = const TObject*;
        using reference = const TObject&;

        iterator() = default;
        iterator(const FilteredSequence* owner, std::size_t index) : m_owner(owner), m_index(index) { Skip(); }
        reference operator*() const { return (*m_owner->m_source)[m_index]; }
        pointer operator->() const { return &**this; }
        iterator& operator++() {
            ++m_index;
            Skip();
            return *this;
        }
        iterator operator++(int) {
            iterator before = *this;
            ++*this;
            return before;
        }
        friend bool operator==(const iterator& a, const iterator& b) { return a.m_index == b.m_index; }

    private:
        void Skip() {
            const std::vector<TObject>& source = *m_owner->m_source;
            while (m_index < source.size() && !m_owner->Allows(source[m_index])) ++m_index;
        }

        const FilteredSequence* m_owner = nullptr;
        std::size_t m_index = 0;
    };

    iterator begin() const { return iterator(this, 0); }
    iterator end() const { return iterator(this, m_source->size()); }
    // The selection as it stands now.
    std::vector<TObject> ToVector() const { return std::vector<TObject>(begin(), end()); }

    bool Allows(const TObject& item) const {
        if (!m_filters) return true;
        for (const auto& filter : *m_filters) {
            if (filter.IsAllowed && filter.IsAllowed(item)) return true;
        }
        return false;
    }

private:
    const std::vector<TObject>* m_source;
    std::shared_ptr<const FilterList> m_filters;  // none: the whole source
};

template <typename TFilterType, typename TObject>
    requires std::is_enum_v<TFilterType>
class FilterCollection {
public:
    using FilterEntry = pitlune::Filter<TFilterType, TObject>;

    FilterCollection(std::vector<FilterEntry> filters, std::unique_ptr<IFilterMemory<TFilterType>> memory)
        : m_filters(std::move(filters)), _memory(std::move(memory)) {
        if (!_memory) throw base::ArgumentNullException("memory");
    }

    const std::vector<FilterEntry>& Filters() const { return m_filters; }

    // Removes, in place, every item that no active filter allows; the rest keep their order.
    void Filter(std::vector<TObject>& list) const {
        const auto active = ActiveFilters();
        if (!active) return;
        const FilteredSequence<TFilterType, TObject> selection(list, active);
        std::erase_if(list, [&](const TObject& item) { return !selection.Allows(item); });
    }

    // The same selection as a lazy view of the source; the active filters are those of this
    // call. With none active the view is the source itself.
    FilteredSequence<TFilterType, TObject> Filtered(const std::vector<TObject>& source) const {
        return FilteredSequence<TFilterType, TObject>(source, ActiveFilters());
    }
    // The view refers to its source: a temporary source would be gone before the view is read.
    void Filtered(const std::vector<TObject>&& source) const = delete;

    bool IsFilterActive(TFilterType filterType) const { return _memory->IsFilterActive(filterType); }
    void SetFilterActive(TFilterType filterType, bool isActive) { _memory->SetFilterActive(filterType, isActive); }
    void ClearAllFilters() { _memory->Clear(); }

private:
    // The active entries of the table, in table order, fixed now; none when no filter is active.
    std::shared_ptr<const std::vector<FilterEntry>> ActiveFilters() const {
        std::vector<FilterEntry> active;
        for (const FilterEntry& filter : m_filters) {
            if (_memory->IsFilterActive(filter.Type)) active.push_back(filter);
        }
        if (active.empty()) return nullptr;
        return std::make_shared<const std::vector<FilterEntry>>(std::move(active));
    }

    std::vector<FilterEntry> m_filters;
    std::unique_ptr<IFilterMemory<TFilterType>> _memory;
};

}  // namespace pitlune
