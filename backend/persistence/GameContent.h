#pragma once
// The content cache and content manager over the game's own content records: the reply of
// "api/content/latest_v2" (ContentLatestResponse), the body of the "content_cache" file
// (ContentCacheSaveData) and the wire formatter, with the store's view of an in-app product
// record.

#include "backend/persistence/ContentCache.h"
#include "backend/persistence/ContentFileJsonSerializer.h"
#include "backend/persistence/ContentManager.h"
// The content reply declares its records ahead; these headers complete them.
#include "wire/core/messages/CardCatalogueRecords.h"
#include "wire/core/messages/CardMessages.h"
#include "wire/core/messages/ContentMessages.h"
#include "wire/core/messages/CrateRecords.h"
#include "wire/core/messages/LiveryRecords.h"
#include "wire/core/messages/OfferRecords.h"
#include "wire/core/messages/PitPassRecords.h"
#include "wire/core/messages/SeasonRecords.h"
#include "wire/core/messages/TrackDataDTO.h"

namespace pitlune {

struct GameContentTraits {
    using Response = ContentLatestResponse;
    using SaveData = ContentCacheSaveData;
    using Serializer = ContentFileJsonSerializer;
};

using ContentCacheManager = BasicContentCacheManager<GameContentTraits>;
using ContentManager = BasicContentManager<GameContentTraits>;
using IGameContentFetcher = IContentFetcher<ContentLatestResponse>;
using IGameContentReceivers = IContentReceivers<ContentLatestResponse>;
using IgnoringGameContentReceivers = IgnoringContentReceivers<ContentLatestResponse>;

// The product the store registers for a server product record. The record carries its reference
// price as decimal text ("4.99"); text that is absent or not a number gives 0.
ServerProduct ToServerProduct(const IAPDTO& product);

}  // namespace pitlune
