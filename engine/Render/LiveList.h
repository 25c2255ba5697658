#pragma once
// The enabled components of one kind, in the order they were enabled, for whoever draws or finds them every
// frame without walking the scenes. A component joins in OnEnable and leaves in OnDisable (and, to be safe, when
// it is freed).
#include <algorithm>
#include <vector>

namespace engine {

template <class T>
class LiveList {
public:
    void Add(T* item) {
        if (std::find(m_items.begin(), m_items.end(), item) == m_items.end()) m_items.push_back(item);
    }
    void Remove(T* item) { std::erase(m_items, item); }
    const std::vector<T*>& Items() const { return m_items; }

private:
    std::vector<T*> m_items;
};

}  // namespace engine
