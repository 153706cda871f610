#pragma once
// One time-ordered list of the chat's messages (chat entries, game-wide messages or club
// notifications), oldest first, as shared records.
//
// Add keeps one element per identity key (the element's own equality: its message id, and a
// notification's role too), found in a hash set, and inserts in order with the rule of
// LinkedListExtensions::InsertInOrder: an element whose time equals stored ones goes before
// them, except before the first element (A, B, C of equal times give A, C, B). Live messages
// are nearly always the newest, so the place is found walking from the newest end; while the
// list is in order that is the same place the walk from the front finds. A replace that puts
// an element out of order (its time changed) switches the container to the front walk until
// it is cleared, so the places never differ. Main thread only.

#include "base/Guid.h"
#include "foundation/LinkedListExtensions.h"

#include <cstdint>
#include <functional>
#include <iterator>
#include <list>
#include <memory>
#include <unordered_set>
#include <utility>

namespace Quarn::Clubs::Chat {

struct MessageKey {
    base::Guid id;
    int32_t role = 0;
    friend bool operator==(const MessageKey&, const MessageKey&) = default;
};

struct MessageKeyHash {
    std::size_t operator()(const MessageKey& key) const noexcept {
        return key.id.Hash() * 31u + static_cast<std::size_t>(static_cast<uint32_t>(key.role));
    }
};

template <typename T>
class IMessagesContainer {
public:
    using Ptr = std::shared_ptr<T>;
    virtual ~IMessagesContainer() = default;
    virtual const std::list<Ptr>& Messages() const = 0;
    virtual void AddMessage(Ptr message) = 0;
    virtual bool ReplaceMessage(Ptr modifiedMessage) = 0;
    virtual void Clear() = 0;
};

template <typename T>
class OrderedClubChatMessagesContainer final : public IMessagesContainer<T> {
public:
    using Ptr = std::shared_ptr<T>;
    // Three-way order (below, equal to or above 0) and the replace identity, on raw pointers.
    using Sorting = std::function<int(const T*, const T*)>;
    using Identity = std::function<bool(const T*, const T*)>;
    using KeyOf = std::function<MessageKey(const T&)>;

    OrderedClubChatMessagesContainer(Sorting sorting, Identity identity, KeyOf keyOf)
        : m_sortingComparer(std::move(sorting)), m_equalityComparer(std::move(identity)), m_keyOf(std::move(keyOf)) {}

    const std::list<Ptr>& Messages() const override { return m_container; }

    void AddMessage(Ptr message) override {
        if (!message || !m_keys.insert(m_keyOf(*message)).second) return;
        if (m_outOfOrder) {
            pitlune::LinkedListExtensions::InsertInOrder(m_container, std::move(message), PtrOrder());
        } else {
            m_container.insert(PlaceFromNewest(*message), std::move(message));
        }
    }

    bool ReplaceMessage(Ptr modifiedMessage) override {
        if (!modifiedMessage) return false;
        for (auto it = m_container.begin(); it != m_container.end(); ++it) {
            if (!m_equalityComparer(it->get(), modifiedMessage.get())) continue;
            m_keys.erase(m_keyOf(**it));
            m_keys.insert(m_keyOf(*modifiedMessage));
            *it = std::move(modifiedMessage);
            if (!InOrderAround(it)) m_outOfOrder = true;
            return true;
        }
        return false;
    }

    void Clear() override {
        m_container.clear();
        m_keys.clear();
        m_outOfOrder = false;
    }

private:
    auto PtrOrder() const {
        return [this](const Ptr& a, const Ptr& b) { return m_sortingComparer(a.get(), b.get()); };
    }

    // The front walk stops after the last element past the first that sorts before the new
    // one; in an ordered list those elements are contiguous, so walk back over the others.
    typename std::list<Ptr>::iterator PlaceFromNewest(const T& message) {
        if (m_container.empty() || m_sortingComparer(m_container.front().get(), &message) > 0) {
            return m_container.begin();
        }
        auto place = m_container.end();
        while (std::prev(place) != m_container.begin() && m_sortingComparer(std::prev(place)->get(), &message) >= 0) {
            --place;
        }
        return place;
    }

    bool InOrderAround(typename std::list<Ptr>::iterator it) const {
        if (it != m_container.begin() && m_sortingComparer(std::prev(it)->get(), it->get()) > 0) return false;
        const auto next = std::next(it);
        return next == m_container.end() || m_sortingComparer(it->get(), next->get()) <= 0;
    }

    std::list<Ptr> m_container;
    Sorting m_sortingComparer;
    Identity m_equalityComparer;
    KeyOf m_keyOf;
    std::unordered_set<MessageKey, MessageKeyHash> m_keys;
    bool m_outOfOrder = false;
};

}  // namespace Quarn::Clubs::Chat
