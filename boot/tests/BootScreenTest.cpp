// The boot progress, the boot screen's looks and labels, and the loading tips.

#include "boot/BootProgress.h"
#include "boot/BootScreen.h"
#include "boot/LoadingTips.h"
#include "boot/GameBoot.h"
#include "foundation/localisation/LocalisedString.h"

#include "backend/persistence/Save.h"
#include "engine/GameObject.h"
#include "engine/PlayerPrefs.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/Text.h"
#include "platform/data/IPlatformDataServices.h"

#include <gtest/gtest.h>

#include <map>

namespace pitlune {
namespace {

// Nine steps make the full bar, so call i reports i/9: 1/9 first, 9/9 at the ninth. The tenth call
// leaves the step at 9 but still notifies, with 1.0 again, so listeners must accept a repeated
// value.
TEST(ProgressAsset, NextStepTenTimesReportsNinthsThenOneAgain) {
    ProgressAsset progress(9);
    std::vector<float> reported;
    // The handle keeps the subscription for as long as it is in scope. It is declared after the
    // vector and so is destroyed before it, which keeps the captured reference valid.
    base::ScopedEventHandle handle = progress.OnValueChanged.Subscribe([&](float v) { reported.push_back(v); });
    for (int i = 0; i < 10; ++i) progress.NextStep();
    ASSERT_EQ(reported.size(), 10u);
    for (int i = 0; i < 9; ++i) EXPECT_FLOAT_EQ(reported[static_cast<size_t>(i)], static_cast<float>(i + 1) / 9.0f);
    EXPECT_FLOAT_EQ(reported[9], 1.0f);
    EXPECT_EQ(progress.CurrentStep(), 9);
    progress.Reset();
    EXPECT_EQ(progress.CurrentStep(), 0);
    EXPECT_EQ(reported.size(), 10u) << "a reset tells nobody";
}

// Plain pointers into one engine's objects. They own nothing and are valid no longer than the
// world they were made in.
struct Picker {
    kiln::GameObject* first = nullptr;
    kiln::GameObject* normal = nullptr;
    kiln::Text* id = nullptr;
    UIBootScreenPicker* picker = nullptr;
};

// Builds a small boot screen around a picker. Calling it again in the same world stands for
// another start of the game, since the engine's prefs carry over between the calls.
Picker MakePicker(kiln::Engine& engine, std::shared_ptr<const BootScreenConfigDatabase> database) {
    Picker p;
    kiln::GameObject& root = engine.CreateGameObject("Boot");
    p.first = &engine.CreateGameObject("First", &root);
    p.normal = &engine.CreateGameObject("Normal", &root);
    p.id = &engine.CreateGameObject("Id", &root).AddComponent<kiln::Text>();
    kiln::GameObject& holder = engine.CreateGameObject("Picker", &root);
    // The holder is inactive while the fields are filled, and switching it on at the end lets the
    // picker start with all of them set. On an active object it could start with null fields.
    holder.SetActive(false);
    p.picker = &holder.AddComponent<UIBootScreenPicker>();
    p.picker->m_firstBootScreen = p.first;
    p.picker->m_normalBootScreen = p.normal;
    p.picker->m_quarnID = p.id;
    p.picker->m_bootScreenConfigDatabase = std::move(database);
    holder.SetActive(true);
    return p;
}

// The choice of look rests on a key in the prefs. The first picker finds none, shows the
// first-boot object and writes the key; the second finds it and shows the normal object. The
// remote look is a separate matter: its name in the prefs is matched against ConfigName.
TEST(BootScreen, FirstBootLookOnceThenTheNormalOneAndTheRemoteLook) {
    kiln::testing::TestWorld world;
    auto database = std::make_shared<BootScreenConfigDatabase>();
    BootScreenConfig winter;
    winter.ConfigName = "Winter";
    winter.QuarnIDColor = kiln::Color{0.5f, 0.25f, 1.0f, 1.0f};
    database->m_bootScreenConfigs.push_back(winter);

    Picker first = MakePicker(world.GetEngine(), database);
    EXPECT_TRUE(first.first->IsActiveSelf());
    EXPECT_FALSE(first.normal->IsActiveSelf());
    EXPECT_TRUE(world.GetEngine().GetPrefs().HasKey("IsFirstBoot"));
    // With "x" as the fallback, a missing key can't pass for the stored value.
    EXPECT_EQ(world.GetEngine().GetPrefs().GetString("IsFirstBoot", "x"), "");

    // The name must be in the prefs before the picker is made, as the picker applies its look
    // while it is being switched on.
    world.GetEngine().GetPrefs().SetString("BootScreenConfigName", "Winter");
    Picker second = MakePicker(world.GetEngine(), database);
    EXPECT_FALSE(second.first->IsActiveSelf());
    EXPECT_TRUE(second.normal->IsActiveSelf());
    // Green and blue differ in the Winter colour, so mixing up these two channels would fail here.
    EXPECT_FLOAT_EQ(second.id->GetColor().b, 1.0f);
    EXPECT_FLOAT_EQ(second.id->GetColor().g, 0.25f);

    // Drops what was logged so far, so the count below belongs to the last two pickers alone.
    world.ClearMessages();
    world.GetEngine().GetPrefs().SetString("BootScreenConfigName", "");
    MakePicker(world.GetEngine(), database);
    world.GetEngine().GetPrefs().SetString("BootScreenConfigName", "Summer");
    MakePicker(world.GetEngine(), database);
    ASSERT_EQ(world.CountMessages(kiln::LogType::Error), 1u) << "an empty name logs nothing; a missing one logs once";
}

// The saved id wins over the last known one. With neither, the whole label is blank, without a
// bare "ID: " in front.
TEST(BootScreen, LabelsShowTheSavedIdTheLastKnownOneOrNone) {
    kiln::testing::TestWorld world;
    struct Row {
        std::string saved, lastKnown, expected;
    };
    for (const Row& row : std::vector<Row>{{"abc", "old", "ID: abc"}, {"", "old", "ID: old"}, {"", "", ""}}) {
        kiln::GameObject& root = world.GetEngine().CreateGameObject("Labels");
        auto& id = world.GetEngine().CreateGameObject("Id", &root).AddComponent<kiln::Text>();
        auto& version = world.GetEngine().CreateGameObject("Version", &root).AddComponent<kiln::Text>();
        auto& labels = root.AddComponent<UIBootScreenLabels>();
        labels.m_quarnID = &id;
        labels.m_appVersion = &version;
        // The hooks copy the row because the labels live on in the world after the loop's
        // temporary rows are gone. They are set before the first frame, which is what fills the
        // texts.
        labels.savedPlayerId = [row] { return row.saved; };
        labels.lastKnownPlayerId = [row] { return row.lastKnown; };
        labels.appVersion = [] { return std::string("12.00"); };
        world.RunFrame();
        EXPECT_EQ(id.GetText(), row.expected);
        EXPECT_EQ(version.GetText(), "v12.00");
    }
}

// A key has three states here: absent, set to false and set to true. IsFeatureEnabled answers
// false for the first two, so HasFeatureFlagKeyBeenSetByAProvider is what tells an unset flag from
// one switched off. Changes are not announced, so a test asks for the tips again after setting a
// flag.
struct TipFlags : IFeatureFlagsManager {
    std::map<FeatureFlagKey, bool> set;  // set by a provider: key -> enabled
    // The count check must stay in front, because at() throws for a missing key.
    bool IsFeatureEnabled(FeatureFlagKey key) const override { return set.count(key) && set.at(key); }
    void AddOnFeatureFlagChangedCallback(FeatureFlagKey, std::function<void(bool)>) override {}
    void ClearOnFeatureFlagChangedCallbacks() override {}
    bool HasFeatureFlagKeyBeenSetByAProvider(FeatureFlagKey key) const override { return set.count(key) > 0; }
    void ReportFeatureFlagChangedAnalytics() override {}
    void Dispose() override {}
};

// Two general tips and one tied to ClubsEnabled, with the flags, the save and the save counter at
// hand. The service hooks capture this, so a TipWorld must stay where it was built: a copy's tips
// would still read the first one's flags and save.
struct TipWorld {
    LoadingTips tips;
    TipFlags flags;
    Save save;
    int saves = 0;
    TipWorld() {
        tips.m_generalLoadingTips = {{LocalisationKeys::WEATHER_SUNNY}, {LocalisationKeys::WEATHER_CLOUDY}};
        tips.m_featuredRelatedLoadingTips = {{LocalisationKeys::RACE_POSITION, FeatureFlagKey::ClubsEnabled}};
        // No localiser: each tip reads as its key's name (the tips' own fallback).
        LoadingTips::Services services;
        services.featureFlags = [this] { return static_cast<IFeatureFlagsManager*>(&flags); };
        services.save = [this] { return &save; };
        // Counts the writes instead of storing anything, so a test can tell a needed save from a
        // repeated one.
        services.writeSave = [this] { ++saves; };
        tips.SetServices(services);
    }
};

// A non-empty override replaces the list and shuts out the other two settings: in row 2
// TIME_DAY_LABEL is listed twice and also marked for removal, yet appears once, and GENERAL_OK is
// not added. Without an override, removal and adding work on the usual tips: row 3 loses
// WEATHER_SUNNY, ignores the unknown NOT_A_KEY and puts GENERAL_OK at the end.
TEST(LoadingTips, SettingsOverrideRemoveAndAdd) {
    struct Row {
        const char* name;
        const char* settings;  // the save's "LoadingTipSettings" (null: none)
        std::vector<std::string> expected;
    };
    const std::vector<Row> rows = {
        {"no settings: general tips only (feature tip unknown)", nullptr, {"WEATHER_SUNNY", "WEATHER_CLOUDY"}},
        {"override wins over everything",
         R"({"LoadingTips":["TIME_DAY_LABEL","RACE_LAPS_LEFT","TIME_DAY_LABEL"],"LoadingTipsToRemove":["TIME_DAY_LABEL"],"LoadingTipsToAdd":["GENERAL_OK"]})",
         {"TIME_DAY_LABEL", "RACE_LAPS_LEFT"}},
        {"remove and add", R"({"LoadingTipsToRemove":["WEATHER_SUNNY","NOT_A_KEY"],"LoadingTipsToAdd":["GENERAL_OK"]})",
         {"WEATHER_CLOUDY", "GENERAL_OK"}},
        {"empty override is no override", R"({"LoadingTips":[]})", {"WEATHER_SUNNY", "WEATHER_CLOUDY"}},
    };
    for (const Row& row : rows) {
        TipWorld w;
        // Rows without settings leave the save as it was built, and no null pointer reaches the
        // JSON text.
        if (row.settings) w.save.m_loadingTipSettingsData = base::JsonText::FromTrustedText(row.settings);
        // Compares whole vectors, so the order of the tips counts as well.
        EXPECT_EQ(w.tips.GetLoadingTips(), row.expected) << row.name;
    }
}

// A provider's answer decides when there is one and is cached in the save by the tip's key.
// Without an answer the cached state decides, and with neither the tip is hidden and nothing is
// written.
TEST(LoadingTips, AFeatureTipFollowsItsFlagAndTheCacheOfTheLastSession) {
    TipWorld w;
    EXPECT_EQ(w.tips.GetLoadingTips().size(), 2u) << "hidden on a fresh installation";
    EXPECT_EQ(w.saves, 0);
    // From here a provider has spoken: the tip joins at the end of the list and its new state
    // causes one save.
    w.flags.set[FeatureFlagKey::ClubsEnabled] = true;
    EXPECT_EQ(w.tips.GetLoadingTips().back(), "RACE_POSITION");
    EXPECT_EQ(w.saves, 1);
    ASSERT_TRUE(w.save.m_cachedFeatureRelatedLoadingTipEnableStates);
    EXPECT_TRUE(w.save.m_cachedFeatureRelatedLoadingTipEnableStates->at("RACE_POSITION"));
    w.tips.GetLoadingTips();
    EXPECT_EQ(w.saves, 1) << "an unchanged state is not saved again";

    // The next start, before any provider spoke: the cache decides.
    TipWorld next;
    // The cached map is all that passes to the new start. Its flags are still unset, so the tip
    // can come from nowhere else.
    next.save.m_cachedFeatureRelatedLoadingTipEnableStates = w.save.m_cachedFeatureRelatedLoadingTipEnableStates;
    EXPECT_EQ(next.tips.GetLoadingTips().back(), "RACE_POSITION");
    // Now the provider says off while the cache says on. The provider wins, and the cache is
    // brought into line for the start after this one.
    next.flags.set[FeatureFlagKey::ClubsEnabled] = false;
    EXPECT_EQ(next.tips.GetLoadingTips().size(), 2u);
    EXPECT_FALSE(next.save.m_cachedFeatureRelatedLoadingTipEnableStates->at("RACE_POSITION"));
}

// The services the boot screen gives the tips: each tip reads as the game's text for its key
// (the sheets' translation), never as the key's name.
TEST(LoadingTips, TheGamesServicesShowTheTranslatedTexts) {
    LocalisedString::SetLocalisationSystem(
        [](std::string_view key) {
            // Known keys get a text that differs from their name, so a tip that fell back to its
            // key's name would fail the comparison.
            if (key == "WEATHER_SUNNY") return std::string("Dry track: push on the slicks");
            if (key == "WEATHER_CLOUDY") return std::string("Clouds keep the tyres cool");
            return std::string(key);
        },
        [](std::string_view key) { return key == "WEATHER_SUNNY" || key == "WEATHER_CLOUDY"; });
    LoadingTips tips;
    tips.m_generalLoadingTips = {{LocalisationKeys::WEATHER_SUNNY}, {LocalisationKeys::WEATHER_CLOUDY}};
    tips.SetServices(GameBoot::GameTipServices());
    const std::vector<std::string> expected = {"Dry track: push on the slicks", "Clouds keep the tyres cool"};
    EXPECT_EQ(tips.GetLoadingTips(), expected);
    // The localisation system is static and would leak into later tests if left in place. The
    // check above is an EXPECT, which does not return early, so this line is reached even when it
    // fails.
    LocalisedString::SetLocalisationSystem({}, {});
}

// The cycler fetches and draws when its object is switched on. The fixed index 2 out of three tips
// gives "c", and the recorded counts show one draw that was told of all three.
TEST(LoadingTips, TheCyclerShowsTheDrawnLine) {
    kiln::testing::TestWorld world;
    kiln::GameObject& object = world.GetEngine().CreateGameObject("Cycler");
    auto& text = world.GetEngine().CreateGameObject("Tip", &object).AddComponent<kiln::Text>();
    // Switched off before the component is added, so that the text and both hooks are in place by
    // the time it starts.
    object.SetActive(false);
    auto& cycler = object.AddComponent<UILoadingTipCycler>();
    cycler.m_quarnText = &text;
    cycler.fetchTips = [] { return std::vector<std::string>{"a", "b", "c"}; };
    std::vector<int32_t> counts;
    cycler.randomIndex = [&](int32_t count) {
        counts.push_back(count);
        return 2;
    };
    object.SetActive(true);
    EXPECT_EQ(text.GetText(), "c");
    EXPECT_EQ(counts, std::vector<int32_t>{3});
    cycler.ChangeLoadingTip(0);
    EXPECT_EQ(text.GetText(), "a");
    cycler.fetchTips = [] { return std::vector<std::string>{}; };
    // Off and on again makes the cycler fetch once more. The hook would still answer 2, so an
    // empty list has to be caught before it is indexed.
    object.SetActive(false);
    object.SetActive(true);
    EXPECT_EQ(text.GetText(), "a") << "no tips leave the text alone";
}

}  // namespace
}  // namespace pitlune
