#pragma once
// The checks a design document passes after it is read and before any race sees it: every
// float member is a finite number, and the members the race counts with, indexes with or
// divides by hold values the race can use without overflowing or looping for ever. A value
// that fails gives one base::FormatException line naming the document and the key path, in
// the JSON reader's own form ("... at DuelSettings.SpansToReturnToRacingLineAfterBlocker: ...").
//
//     CheckDesignDocument(*rules, "QZGameRulesData/GameRules.json");

#include "base/Determinism.h"
#include "base/JsonTypes.h"
#include "base/Record.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace QZSimulation {
struct Weather;
}

namespace pitlune {

struct AccelerationSettings;
struct BrakingSettings;
struct DrsAIStrategy;
struct DuelSettings;
struct ServerBoostData;
class GameRules;
struct OvertakeAndDefendSettings;
struct RaceStartSettings;
struct ServerTrackData;

// The document being checked and the key path of the value in hand.
class DesignDataCheck {
public:
    explicit DesignDataCheck(std::string_view documentName) : m_documentName(documentName) {}

    // Fails unless min <= value <= max.
    void Range(std::string_view key, int64_t value, int64_t min, int64_t max) const;
    // Fails unless the value is a finite number above zero.
    void PositiveFinite(std::string_view key, float value) const;
    [[noreturn]] void Fail(std::string_view key, std::string_view problem) const;

    class Scope {
    public:
        Scope(DesignDataCheck& check, std::string step) : m_check(check) { check.m_path.push_back(std::move(step)); }
        ~Scope() { m_check.m_path.pop_back(); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        DesignDataCheck& m_check;
    };

private:
    std::string PathTo(std::string_view key) const;

    std::string_view m_documentName;
    std::vector<std::string> m_path;  // keys, and "[i]" for list items
};

// The bounds of the records whose members the race counts with. Each is called by the walk
// below on every record of its type, wherever it sits in a document.
void CheckDesignValues(const GameRules& rules, const DesignDataCheck& check);
void CheckDesignValues(const BrakingSettings& brakes, const DesignDataCheck& check);
void CheckDesignValues(const DuelSettings& duels, const DesignDataCheck& check);
void CheckDesignValues(const OvertakeAndDefendSettings& overtaking, const DesignDataCheck& check);
void CheckDesignValues(const RaceStartSettings& start, const DesignDataCheck& check);
void CheckDesignValues(const DrsAIStrategy& strategy, const DesignDataCheck& check);
void CheckDesignValues(const ServerTrackData& track, const DesignDataCheck& check);
void CheckDesignValues(const QZSimulation::Weather& weather, const DesignDataCheck& check);
void CheckDesignValues(const ServerBoostData& boost, const DesignDataCheck& check);

namespace design_check_detail {

template <typename T>
void Walk(const T& value, DesignDataCheck& check);

template <typename T>
void WalkRecord(const T& record, DesignDataCheck& check) {
    base::ForEachMember(record, [&](std::string_view key, const auto& member) {
        using Member = std::remove_cvref_t<decltype(member)>;
        if constexpr (std::is_floating_point_v<Member>) {
            if (!std::isfinite(member)) check.Fail(key, "a float member must be a finite number");
        } else {
            DesignDataCheck::Scope scope(check, std::string(key));
            Walk(member, check);
        }
    });
    if constexpr (requires { CheckDesignValues(record, check); }) CheckDesignValues(record, check);
}

template <typename T>
void Walk(const T& value, DesignDataCheck& check) {
    if constexpr (std::is_floating_point_v<T>) {
        if (!std::isfinite(value)) check.Fail("", "a float value must be a finite number");
    } else if constexpr (base::json_detail::IsOptional<T>::value || base::json_detail::IsSharedPtr<T>::value) {
        if (value) Walk(*value, check);
    } else if constexpr (base::json_detail::IsVector<T>::value) {
        for (std::size_t i = 0; i < value.size(); ++i) {
            DesignDataCheck::Scope scope(check, "[" + std::to_string(i) + "]");
            Walk(value[i], check);
        }
    } else if constexpr (base::json_detail::IsMap<T>::value) {
        for (const auto& [key, item] : value) {
            std::string step;
            if constexpr (std::is_same_v<std::remove_cvref_t<decltype(key)>, std::string>) {
                step = "['" + key + "']";
            } else {
                step = "['" + std::to_string(key) + "']";
            }
            DesignDataCheck::Scope scope(check, std::move(step));
            Walk(item, check);
        }
    } else if constexpr (base::Record<T>) {
        WalkRecord(value, check);
    }
}

}  // namespace design_check_detail

// Checks a value read from a design document; fails as described at the top.
template <typename T>
void CheckDesignDocument(const T& value, std::string_view documentName) {
    DesignDataCheck check(documentName);
    design_check_detail::Walk(value, check);
}

}  // namespace pitlune
