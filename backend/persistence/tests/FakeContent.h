/*
 * Builds small content replies by hand and turns them into the text of a saved record. Product
 * fills one product, a FakeContent gathers the lists and single records, and Record puts that
 * content under a hash and returns what base::WriteWire makes of it. FakeTraits names the reply,
 * the record and the serializer together, so that code templated on such traits can run on these
 * types.
 */
#pragma once
// Small wire records in the content reply's shape, for the content cache's tests and fuzz
// target: lists of numbers stand in for the record lists, FakeTable for the single records.

#include "backend/persistence/ContentFileJsonSerializer.h"
#include "backend/persistence/ContentManager.h"
#include "base/JsonWire.h"
#include "base/JsonWireWriter.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pitlune::testing::content {

using List = base::WireArray<int32_t>;

class FakeProduct {
public:
    base::WireText id;
    std::optional<int32_t> reward;
    std::optional<int32_t> rewardType;
    bool restorable = false;
    float referencePrice = 0.0f;
    BASE_WIRE(FakeProduct, void, Written, (), (id, reward, rewardType, restorable, referencePrice))
};

// An absent id becomes an empty string, while reward and rewardType are passed on as optionals, so
// a missing number is not turned into 0 here.
inline ServerProduct ToServerProduct(const FakeProduct& product) {
    return {product.id.value_or(std::string()), product.reward, product.rewardType, product.restorable,
            product.referencePrice};
}

class FakeTable {
public:
    int32_t value = 0;
    BASE_WIRE(FakeTable, void, Written, (), (value))
};

class FakeContent {
public:
    base::WireText globalhash;
    List carparts, drivers, boosts, series, crates, divisions, liveries, spinners, clubLeagueDivisions,
        pitPassThemeMetadata;
    base::WireRecordArray<FakeProduct> iaps;
    // Null until a test sets it, unlike the lists, which are members by value.
    std::shared_ptr<FakeTable> boostStats;
    List gameRules, trackData, trackAILoadouts, collectionPoints, collectionMilestones, perSeasonDefaultLoadouts;
    std::shared_ptr<FakeTable> seasonRefreshConfig;
    List featureFlagsDatabase, localisations;
    BASE_WIRE(FakeContent, void, Written, (),
              (globalhash, carparts, drivers, boosts, series, crates, divisions, liveries, spinners,
               clubLeagueDivisions, pitPassThemeMetadata, iaps, boostStats, gameRules, trackData, trackAILoadouts,
               collectionPoints, collectionMilestones, perSeasonDefaultLoadouts, seasonRefreshConfig,
               featureFlagsDatabase, localisations))
};

class FakeSaveData {
public:
    // Starts as an empty text that is present; a WireText can also hold no value, which is why
    // ToServerProduct needs value_or.
    base::WireText _globalHash = std::string();
    std::shared_ptr<FakeContent> _contentResponse;
    BASE_WIRE(FakeSaveData, void, Written, (), (_globalHash, _contentResponse))
};

struct FakeTraits {
    using Response = FakeContent;
    using SaveData = FakeSaveData;
    using Serializer = ContentFileJsonSerializer;
};

inline std::shared_ptr<FakeProduct> Product(std::string id, std::optional<int32_t> reward, std::optional<int32_t> type,
                                     bool restorable, float price) {
    auto product = std::make_shared<FakeProduct>();
    product->id = std::move(id);
    product->reward = reward;
    product->rewardType = type;
    product->restorable = restorable;
    product->referencePrice = price;
    return product;
}

// The hash is a separate argument and is not compared with content->globalhash, so a record can be
// written whose two hashes differ. The record shares the content rather than copying it.
inline std::string Record(const base::WireText& hash, const std::shared_ptr<FakeContent>& content) {
    FakeSaveData record;
    record._globalHash = hash;
    record._contentResponse = content;
    return base::WriteWire(record);
}

}  // namespace pitlune::testing::content
