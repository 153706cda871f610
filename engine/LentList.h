#pragma once
// A list lent for one call from a pool of kept lists and given back empty: calls nested inside
// it (hooks that change the tree again) each borrow their own, and a list keeps its storage for
// the next call, so walks of the tree that run every frame or at every screen change allocate
// nothing once their lists have grown.
//
//     LentList<Component*> lent(m_componentLists);
//     object.GetComponents(lent.list);

#include <utility>
#include <vector>

namespace kiln {

template <typename T>
struct LentList {
    explicit LentList(std::vector<std::vector<T>>& from) : pool(from) {
        if (!pool.empty()) {
            list.swap(pool.back());
            pool.pop_back();
        }
    }
    ~LentList() {
        list.clear();
        pool.push_back(std::move(list));
    }
    LentList(const LentList&) = delete;
    LentList& operator=(const LentList&) = delete;

    std::vector<std::vector<T>>& pool;
    std::vector<T> list;
};

}  // namespace kiln
