// Every integer member of the shipped rules set in turn to its extremes, and every float
// member to NaN: the rules reader refuses the value with one line naming the key, or a
// one-lap race on those rules runs to its end within a bounded number of steps. A value that
// makes a car step loop for ever, overflow or index past a table shows up here.

#include "race/factory/HeadlessRace.h"
#include "race/factory/RaceFactory.h"
#include "race/factory/tests/FactoryTestSupport.h"

#include "base/Exceptions.h"
#include "base/JsonTypes.h"
#include "sim/race/DesignDataCheck.h"
#include "sim/race/GameRules.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <type_traits>

namespace QZSimulation::testing {
namespace {

// Calls onInt for every int32_t and onFloat for every float of a value, in member order,
// with its key path.
struct MemberVisitor {
    std::function<void(int32_t&, const std::string&)> onInt;
    std::function<void(float&, const std::string&)> onFloat;

    template <typename T>
    void Visit(T& value, const std::string& path) {
        if constexpr (std::is_same_v<T, int32_t>) {
            onInt(value, path);
        } else if constexpr (std::is_same_v<T, float>) {
            onFloat(value, path);
        } else if constexpr (base::IsSharedPtr<T>::value) {
            if (value) {
                auto copy = std::make_shared<typename T::element_type>(*value);  // never the shared original
                Visit(*copy, path);
                value = std::move(copy);
            }
        } else if constexpr (base::IsVector<T>::value) {
            for (std::size_t i = 0; i < value.size(); ++i) {
                if constexpr (!std::is_same_v<typename T::value_type, bool>) {
                    Visit(value[i], path + "[" + std::to_string(i) + "]");
                }
            }
        } else if constexpr (base::Record<T>) {
            base::ForEachMember(value, [&](std::string_view key, auto& member) {
                Visit(member, path.empty() ? std::string(key) : path + "." + std::string(key));
            });
        }
    }
};

// The shipped rules with the member'th number (counting ints and floats alike) changed.
struct Variant {
    std::string path;
    std::shared_ptr<pitlune::GameRules> rules;
};

std::vector<Variant> Variants(const pitlune::GameRules& shipped) {
    std::vector<Variant> variants;
    std::size_t count = 0;
    MemberVisitor counter{[&](int32_t&, const std::string&) { ++count; }, [&](float&, const std::string&) { ++count; }};
    pitlune::GameRules scratch = shipped;
    counter.Visit(scratch, "");
    const int32_t extremes[] = {std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()};
    for (std::size_t target = 0; target < count; ++target) {
        for (int pass = 0; pass < 2; ++pass) {
            auto rules = std::make_shared<pitlune::GameRules>(shipped);
            std::size_t at = 0;
            std::string path;
            bool isFloat = false;
            MemberVisitor change{[&](int32_t& v, const std::string& p) {
                                     if (at++ == target) v = extremes[pass], path = p;
                                 },
                                 [&](float& v, const std::string& p) {
                                     if (at++ == target) v = std::numeric_limits<float>::quiet_NaN(), path = p, isFloat = true;
                                 }};
            change.Visit(*rules, "");
            if (isFloat && pass == 1) continue;  // one NaN case per float
            variants.push_back({path + (isFloat ? "=NaN" : "=" + std::to_string(extremes[pass])), std::move(rules)});
        }
    }
    return variants;
}

// Under the sanitizers a race runs many times slower: there every fourth case runs, each case
// (the gcc and clang builds run them all).
#if defined(__SANITIZE_ADDRESS__)
constexpr std::size_t k_caseStride = 4;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr std::size_t k_caseStride = 4;
#else
constexpr std::size_t k_caseStride = 1;
#endif
#else
constexpr std::size_t k_caseStride = 1;
#endif

TEST(RulesSweepTest, EveryNumberAtItsExtremesIsRefusedByTheReaderOrRacesToItsEnd) {
    const RaceFactory factory(SampleData());
    const std::vector<Variant> variants = Variants(*SampleData().GetRules());
    ASSERT_GT(variants.size(), 100u);
    for (std::size_t i = 0; i < variants.size(); i += k_caseStride) {
        const Variant& variant = variants[i];
        SCOPED_TRACE(variant.path);
        try {
            pitlune::CheckDesignDocument(*variant.rules, "QZGameRulesData/GameRules.json");
        } catch (const base::FormatException& refused) {
            const std::string message = refused.what();
            EXPECT_NE(message.find("GameRules.json"), std::string::npos) << message;
            EXPECT_EQ(message.find('\n'), std::string::npos) << message;
            continue;
        }
        RaceTemplate recipe = factory.CreateDuelsTemplate(variant.rules, 1);
        recipe.SetSeed(7);
        recipe.SetLapCount(1);
        recipe.SetLogger(std::make_shared<Quarn::Core::UDP::NullLogger>());
        try {
            TemplateRace race = recipe.CreateRace();
            HeadlessRace::Run(race);
        } catch (const std::exception& error) {
            ADD_FAILURE() << "the race failed: " << error.what();
        }
    }
}

}  // namespace
}  // namespace QZSimulation::testing
