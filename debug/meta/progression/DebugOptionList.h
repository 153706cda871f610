#pragma once
// A titled choice among named entries: "<", the selected entry's name, ">", wrapping around;
// each change calls the selection handler with the new index.

#include "debug/meta/panel/DebugGui.h"

#include <cstdint>
#include <functional>
#include <string>

namespace pitlune {

class DebugOptionList {
public:
    DebugOptionList() = default;
    DebugOptionList(std::string title, int32_t count, std::function<std::string(int32_t)> name,
                    std::function<void(int32_t)> onSelect)
        : m_title(std::move(title)), m_count(count), m_name(std::move(name)), m_onSelect(std::move(onSelect)) {}

    void Draw(DebugGui& gui);
    void Select(int32_t index);
    int32_t Selected() const { return m_selected; }
    int32_t Count() const { return m_count; }
    std::string Name(int32_t index) const { return m_name ? m_name(index) : std::to_string(index); }

private:
    std::string m_title;
    int32_t m_count = 0;
    std::function<std::string(int32_t)> m_name;
    std::function<void(int32_t)> m_onSelect;
    int32_t m_selected = 0;
};

}  // namespace pitlune
