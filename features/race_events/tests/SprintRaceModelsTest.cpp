/*
 * Checks the sprint race models apart from any manager: when they raise their change event, how
 * they are built from wire records, and how the info cache passes through its save text. A model
 * follows the collection it holds, so adding an element raises the model's event, while a change
 * inside an element raises only that element's. Fields absent from the wire become empty values,
 * so callers need no null check for them.
 */
#include "features/race_events/sprint/SprintRaceModels.h"

#include <gtest/gtest.h>

namespace pitlune {
namespace {

TEST(SprintRaceModels, SettersRaiseOnEveryWriteAndCollectionsFollowTheirReplacement) {
    SprintRaceParticipantModel participant;
    int raised = 0;
    auto handle = participant.ModelChanged.Subscribe([&](SprintRaceParticipantModel&) { ++raised; });
    // There is no comparison with the old value, so a listener has to cope with events that change
    // nothing.
    participant.SetPoints(0);  // the value it already holds
    EXPECT_EQ(raised, 1);

    // The test keeps its own pointer to the collection, so it can still add to it after the model
    // has let go of it.
    auto old = std::make_shared<ObservableCollection<SprintRaceParticipantModel>>();
    auto model = std::make_shared<SprintRaceModel>(20, base::Guid::NewGuid(), 1, base::DateTime(2026, 1, 1),
                                                   base::DateTime(2026, 1, 2), "n", "d", 0,
                                                   SprintRaceModel::State::Running, nullptr, old);
    int modelRaised = 0;
    auto h2 = model->ModelChanged.Subscribe([&](SprintRaceModel&) { ++modelRaised; });
    old->Add(std::make_shared<SprintRaceParticipantModel>());
    EXPECT_EQ(modelRaised, 1);  // the constructor subscribed without raising

    auto fresh = std::make_shared<ObservableCollection<SprintRaceParticipantModel>>();
    // The replacement itself raises once, which takes the count from 1 to 2.
    model->SetParticipantModels(fresh);
    EXPECT_EQ(modelRaised, 2);
    old->Add(std::make_shared<SprintRaceParticipantModel>());
    EXPECT_EQ(modelRaised, 2);  // the old collection is no longer followed
    fresh->Add(std::make_shared<SprintRaceParticipantModel>());
    EXPECT_EQ(modelRaised, 3);
    (*fresh)[0]->SetPoints(4);  // an element's own change is its own event
    EXPECT_EQ(modelRaised, 3);
}

TEST(SprintRaceModels, FromTheWire) {
    // Two fields are left absent, the prize list and the name; the model turns them into an empty
    // collection and an empty string.
    SprintRaceDTO dto(20, std::nullopt, base::Guid::NewGuid(), 3, base::DateTime(2026, 5, 1), base::DateTime(2026, 5, 8),
                      std::nullopt, std::string("desc"), 2, 3);
    auto model = SprintRaceModel::MakeFromDTO(dto);
    EXPECT_EQ(model->EventState(), SprintRaceModel::State::Finished);
    ASSERT_TRUE(model->PrizeDefinitionModels());
    EXPECT_TRUE(model->PrizeDefinitionModels()->Empty());  // an absent list reads as empty
    EXPECT_TRUE(model->ParticipantModels()->Empty());
    EXPECT_EQ(model->Name(), "");
    // The state number is carried over unchanged, so a 7 from the server comes back as 7 and does
    // not stop the conversion.
    dto.state = 7;
    EXPECT_EQ(static_cast<int32_t>(SprintRaceModel::MakeFromDTO(dto)->EventState()), 7);

    // Both ends inclusive.
    EXPECT_TRUE(model->HasStarted(base::DateTime(2026, 5, 1)));
    // One tick is the smallest step of DateTime, so this pins the boundary exactly.
    EXPECT_FALSE(model->HasStarted(base::DateTime(2026, 5, 1).AddTicks(-1)));
    EXPECT_TRUE(model->HasEnded(base::DateTime(2026, 5, 8)));
    EXPECT_FALSE(model->HasEnded(base::DateTime(2026, 5, 8).AddTicks(-1)));

    SprintRaceLeaderboardEntryDTO entry;
    entry.quarnId = base::Guid::NewGuid();
    entry.eventScore = 55;
    entry.profileFrame = "frame7";
    auto participant = SprintRaceParticipantModel::MakeFromDTO(entry);
    EXPECT_EQ(participant->Points(), 55);
    EXPECT_EQ(participant->FrameId(), "frame7");
    // The entry carries no livery, and the participant then holds a default one.
    EXPECT_EQ(participant->Livery(), LiveryInfo{});

    SprintRacePrizeDefinitionDTO step;
    step.index = 2;
    step.requiredSprintRacePoints = 300;
    auto reward = std::make_shared<RewardDataDTO>();
    // Wire type 6 maps to Crate, and the item id stays the text it arrived as.
    reward->type = 6;
    reward->itemGUID = "9b2f0c1e-3a4d-4e5f-8a6b-7c8d9e0f1a2b";
    reward->amount = 1;
    step.sprintRaceRewards = std::vector<std::shared_ptr<RewardDataDTO>>{reward};
    auto prize = SprintRacePrizeDefinitionModel::MakeFromDTO(step);
    ASSERT_EQ(prize->Rewards()->Count(), 1u);
    EXPECT_EQ((*prize->Rewards())[0]->RewardType, RewardData::Type::Crate);
    EXPECT_EQ((*prize->Rewards())[0]->ItemGuid, "9b2f0c1e-3a4d-4e5f-8a6b-7c8d9e0f1a2b");
}

TEST(SprintRaceInfoCache, RoundTripsThroughTheSaveText) {
    const auto event = base::Guid::Parse("0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9");
    // The id is parsed from upper case letters, while the saved text is searched for the lower
    // case form.
    SprintRaceInfoCache cache(3, event, base::Guid::NewGuid(), 120, true);
    const std::string text = cache.ToJson();
    EXPECT_NE(text.find("0a1b2c3d-4e5f-6071-8293-a4b5c6d7e8f9"), std::string::npos);  // lower case, hyphens
    EXPECT_EQ(SprintRaceInfoCache::FromJson(text), cache);
    // Broken text gives no result instead of throwing, so a damaged save can be told from a valid
    // cache.
    EXPECT_FALSE(SprintRaceInfoCache::FromJson("{broken"));
    EXPECT_FALSE(SprintRaceInfoCache().IsValid());
}

}  // namespace
}  // namespace pitlune
