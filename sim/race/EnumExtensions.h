#pragma once
// The declared values of an enumeration, their number, and stepping to the next or previous
// value with wrap-around. Values come in the race server's enumeration order: ascending by the
// underlying value read as an unsigned number, so a negative value comes after all the others.
//
// The values of an enumeration come from its name table (RaceEnums.h); an enumeration without
// one declares its values by specialising EnumValueList:
//
//     template <> struct QZSimulation::Helpers::EnumValueList<MyEnum> {
//         static constexpr MyEnum k_values[] = {MyEnum::A, MyEnum::B};
//     };

#include "base/Determinism.h"
#include "sim/race/RaceEnums.h"

#include <algorithm>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace QZSimulation::Helpers {

template <typename E>
struct EnumValueList;

template <>
struct EnumValueList<pitlune::RaceMode> {
    using RaceMode = pitlune::RaceMode;
    static constexpr RaceMode k_values[] = {RaceMode::None,          RaceMode::Matchmaking,
                                            RaceMode::Qualifying,    RaceMode::QualifyingEndCountdown,
                                            RaceMode::RaceCountdown, RaceMode::Race,
                                            RaceMode::Finished,      RaceMode::WaitingForConnection,
                                            RaceMode::FeatureRace};
};

template <>
struct EnumValueList<pitlune::CardStatFlag> {
    using CardStatFlag = pitlune::CardStatFlag;
    static constexpr CardStatFlag k_values[] = {
        CardStatFlag::None,       CardStatFlag::Speed,    CardStatFlag::Cornering,  CardStatFlag::PowerUnit,
        CardStatFlag::PitStopTime, CardStatFlag::Overtaking, CardStatFlag::Blocking, CardStatFlag::Qualifying,
        CardStatFlag::RaceStart,  CardStatFlag::TyreUse,  CardStatFlag::DRS};
};

template <typename E>
concept EnumWithValues =
    std::is_enum_v<E> && (pitlune::enum_names::HasDenseNames<E> || requires { EnumValueList<E>::k_values; });

class EnumExtensions {
public:
    EnumExtensions() = delete;

    template <EnumWithValues E>
    static std::vector<E> ValuesOf() {
        std::vector<E> values = Declared<E>();
        std::stable_sort(values.begin(), values.end(), [](E a, E b) { return AsUnsigned(a) < AsUnsigned(b); });
        return values;
    }

    template <EnumWithValues E>
    static int32_t NumberOfValues() {
        return static_cast<int32_t>(Declared<E>().size());
    }

    // The value after src; after the last, the first; for an undeclared src, the first.
    template <EnumWithValues E>
    static E NextValue(E src) {
        const std::vector<E> values = ValuesOf<E>();
        const auto it = std::find(values.begin(), values.end(), src);
        if (it == values.end() || it + 1 == values.end()) return values.front();
        return *(it + 1);
    }

    // The value before src; before the first, the last; for an undeclared src, the last.
    template <EnumWithValues E>
    static E PrevValue(E src) {
        const std::vector<E> values = ValuesOf<E>();
        const auto it = std::find(values.begin(), values.end(), src);
        if (it == values.end() || it == values.begin()) return values.back();
        return *(it - 1);
    }

private:
    template <typename E>
    static uint64_t AsUnsigned(E value) {
        using U = std::make_unsigned_t<std::underlying_type_t<E>>;
        return static_cast<U>(static_cast<std::underlying_type_t<E>>(value));
    }

    template <typename E>
    static std::vector<E> Declared() {
        if constexpr (requires { EnumValueList<E>::k_values; }) {
            return std::vector<E>(std::begin(EnumValueList<E>::k_values), std::end(EnumValueList<E>::k_values));
        } else {
            const std::size_t count = std::size(pitlune::enum_names::Dense<E>::k_names);
            std::vector<E> values;
            values.reserve(count);
            for (std::size_t i = 0; i < count; ++i) values.push_back(static_cast<E>(i));
            return values;
        }
    }
};

}  // namespace QZSimulation::Helpers
