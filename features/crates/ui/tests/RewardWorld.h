/*
 * Gives the reward display code all it looks up outside itself, through points that are shared by
 * the whole process: the catalogue, the widget services, the text localiser and the log hub. The
 * constructor fills the fixture's own data and then installs functions that read it, so a call
 * under test comes back into the maps held here. The destructor empties those points again, so
 * only one such fixture may be alive at a time. The helpers build widget objects in the engine and
 * turn pictures, visibility and log calls into plain strings to compare.
 */
#pragma once
// The reward display's tests' world: the headless engine, a palette with boost, component and
// power-up atlases, real driver and component cards, two crates (one an asset pack), a boost, a
// livery and a power-up in the installed catalogue, the crate texts' localisation, and the log
// hub recorded.

#include <gtest/gtest.h>

#include "features/crates/ui/RewardDisplay.h"
#include "engine/GameObject.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "features/collection/cards/Card.h"
#include "features/collection/liveries/Liveries.h"
#include "features/crates/Crate.h"
#include "features/crates/CrateTexts.h"
#include "foundation/logging/testing/LogTestSupport.h"
#include "features/progression/pit_pass/PitPass.h"
#include "foundation/static_data/SponsorThemePalette.h"
#include "sim/race/GameRules.h"
#include "ui/widgets/Palette.h"
#include "ui/widgets/QuarnEitherText.h"
#include "ui/widgets/QuarnImage.h"
#include "ui/widgets/QuarnText.h"
#include "ui/widgets/QuarnTextPro.h"
#include "ui/widgets/WidgetServices.h"
#include "wire/core/messages/CardMessages.h"
#include "wire/core/messages/CrateRecords.h"

#include <map>
#include <string>
#include <vector>

namespace pitlune {
namespace reward_display_test {

using Type = RewardData::Type;

// The tests tell pictures apart by name alone, so size, pivot and scale are the same for all of
// them.
inline std::shared_ptr<kiln::Sprite> NamedSprite(const std::string& name) {
    return kiln::Sprite::Create(nullptr, {0, 0, 4, 4}, {0.5f, 0.5f}, 100.0f, {}, name);
}

inline std::shared_ptr<kiln::SpriteAtlas> Atlas(const std::string& name, std::initializer_list<const char*> sprites) {
    auto atlas = std::make_shared<kiln::SpriteAtlas>(name);
    for (const char* sprite : sprites) atlas->Add(NamedSprite(sprite));
    return atlas;
}

// A null sprite becomes "none", so a case table can expect a missing picture like any other; no
// test sprite may use that name.
inline std::string NameOf(const std::shared_ptr<kiln::Sprite>& sprite) { return sprite ? sprite->GetName() : "none"; }

// The installed functions keep this object's address, so it must stay where it was built. Members
// are destroyed in reverse order, so the rules outlive the cards made with them, and the engine
// goes last.
struct RewardWorld : ::testing::Test {
    kiln::testing::TestWorld world;
    GameRules rules;
    Palette palette;
    std::shared_ptr<test::RecordingHandler> log = std::make_shared<test::RecordingHandler>();
    std::map<std::string, std::shared_ptr<Card>> cards;
    std::map<std::string, std::shared_ptr<Crate>> crates;
    std::shared_ptr<BoostCard> boost;
    std::shared_ptr<LiverySettings> livery = std::make_shared<LiverySettings>();
    std::shared_ptr<SponsorThemeConfig> defaultTheme = std::make_shared<SponsorThemeConfig>();

    // Built on the first call and shared by later tests. It is constant, so one test cannot change
    // the texts of another.
    static const std::map<std::string, std::string>& Texts() {
        static const std::map<std::string, std::string> texts{
            {"GENERAL_TIME_DAY", "d"},          {"GENERAL_TIME_HOUR", "h"},   {"GENERAL_TIME_MINUTE", "m"},
            {"GENERAL_TIME_SECOND", "s"},       {"GENERAL_PRODUCT_SOFT_CURRENCY_SENTENCE_CASE", "Coins"},
            {"GENERAL_PRODUCT_PREMIUM_CURRENCY_SENTENCE_CASE", "Bucks"},      {"LEGACY_POINTS_SENTENCE_CASE", "Legacy points"},
            {"CARDSTATSPOPUP_SERIES_UNLOCK", "Series {0}"},                   {"CRATE_TYPE_LABEL", "{0} crate"},
            {"ASSET_BUNDLE", "Asset pack"},     {"LIVERY", "Livery"},          {"BOOST_NITRO", "Nitro"}};
        return texts;
    }

    RewardWorld() {
        // Drops any hub left from before, so that the factory and the logger are set on a new one.
        // The factory holds its own reference to the recorder and returns that same one for each
        // logger type, so all calls end up in one list.
        QZLogUtil::Destroy();
        QZLogUtil::Get().SetHandlerFactory([r = log](LoggerType) { return r; });
        QZLogUtil::Get().EnableLogger(LoggerType::DotNetLogs);
        // A key without a text comes back as itself, which makes a missing entry easy to see in a
        // failed comparison. Only the first "{0}" is replaced, by the first argument, and 3 is the
        // length of that mark: "Series {0}" with "3" gives "Series 3".
        CrateTexts::SetLocaliser([](std::string_view key, const std::vector<std::string>& args) {
            const auto found = Texts().find(std::string(key));
            std::string text = found == Texts().end() ? std::string(key) : found->second;
            if (!args.empty()) {
                const auto at = text.find("{0}");
                if (at != std::string::npos) text.replace(at, 3, args[0]);
            }
            return text;
        });
        // The sprite names must equal the icon names used by the boost, the component cards and
        // the power-up look below, since a picture is found in its atlas by name.
        palette.BoostSpriteAtlas = Atlas("Boosts", {"nitro_icon"});
        palette.ComponentSpriteAtlas = Atlas("Components", {"engine_icon"});
        palette.PowerUpSpriteAtlas = Atlas("PowerUps", {"double_coins"});
        palette.RareCardImage = NamedSprite("RareBackground");
        palette.EpicCardImage = NamedSprite("EpicBackground");
        WidgetServices services;
        services.palette = [this] { return &palette; };
        WidgetServices::Install(services);

        cards["hamer"] = std::make_shared<DriverCard>("hamer", "Lewis Hamer", "HAM", 1, 0, Rarity::Epic, 0, "hamer", 1, 1, 1,
                                                      1, 1, 1, 1, 0, 0, 0, 0, rules);
        cards["legend"] = std::make_shared<DriverCard>("legend", "Ayr Tonsen", "TON", 1, 0, Rarity::Legendary, 0, "legend",
                                                       1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, rules);
        // Besides name and kind, the two components differ in one number, 4 here and 0 for the
        // wing. The DRS test expects true for this card and false for the other.
        cards["turbo"] = std::make_shared<ComponentCard>("turbo", "Turbo", 1, 0, Rarity::Rare, 0,
                                                         ComponentCard::CarpartType::Engine, 1, 1, 1, 1, 4, 0.0f, 1, 1,
                                                         "engine_icon", 0, 0, rules);
        cards["wing"] = std::make_shared<ComponentCard>("wing", "Wing", 1, 0, Rarity::Rare, 0,
                                                        ComponentCard::CarpartType::FrontWing, 1, 1, 1, 1, 0, 0.0f, 1, 1,
                                                        "engine_icon", 0, 0, rules);
        // The minimum series is 0 for the gold crate, which is named by its single series 3; the
        // pack runs from 2 to 5 and is named by that range.
        for (auto [id, type, series, minSeries] : {std::tuple{"gold", 3, 3, 0}, std::tuple{"pack", 82, 5, 2}}) {
            CrateDTO dto;
            dto.id = id;
            dto.type = type;
            dto.series = series;
            dto.minSeries = minSeries;
            crates[id] = std::make_shared<Crate>(dto);
        }
        BoostCardDTO boostRecord;
        boostRecord.id = "nitro";
        // The name is a text key, which the localiser turns into "Nitro"; the cards and the livery
        // carry their names as plain text.
        boostRecord.name = "BOOST_NITRO";
        boostRecord.icon = "nitro_icon";
        boost = std::make_shared<BoostCard>(boostRecord);
        livery->Id = "gold-livery";
        livery->Name = "Golden Arrow";
        livery->IconStorePath = "store/golden";
        // The path must equal the livery's IconStorePath, or the livery picture would not be
        // found.
        world.GetEngine().GetResources().RegisterAsset("store/golden", [] {
            return std::make_shared<SpriteAsset>(NamedSprite("GoldenStore"));
        });
        defaultTheme->CoinSectionColourMain = {0.1f, 0.2f, 0.3f, 1.0f};
        defaultTheme->CoinSectionColourSecondary = {0.4f, 0.5f, 0.6f, 1.0f};

        RewardDisplayCatalogue catalogue;
        // Levels other than 1 give null even for a known id, so code that asks for another level
        // finds no card.
        catalogue.findCard = [this](const std::string& id, int32_t level) -> std::shared_ptr<Card> {
            const auto found = cards.find(id);
            return found != cards.end() && level == 1 ? found->second : nullptr;
        };
        catalogue.findBoost = [this](const std::string& id) { return id == boost->GUID ? boost : nullptr; };
        catalogue.findCrate = [this](const std::string& id) {
            const auto found = crates.find(id);
            return found == crates.end() ? nullptr : found->second;
        };
        catalogue.findLivery = [this](const std::string& id) { return id == livery->Id ? livery : nullptr; };
        // Other power-up kinds have no look, which is what the empty double flags case relies on.
        catalogue.findPowerUp = [](Type type) -> std::optional<RewardPowerUpLook> {
            if (type != Type::DoubleCoinsPowerUp) return std::nullopt;
            return RewardPowerUpLook{"Double coins", "double_coins"};
        };
        catalogue.defaultSponsorTheme = [this] { return defaultTheme; };
        // Installed last, when the data behind it is complete. The highestSeriesReached function
        // is not set here; the test that needs it adds its own.
        RewardDataExtensions::Install(catalogue);
    }
    // The body runs before the members are destroyed, so the functions that point into them are
    // gone by then.
    ~RewardWorld() override {
        RewardDataExtensions::Install({});
        WidgetServices::Install({});
        CrateTexts::SetLocaliser({});
        QZLogUtil::Destroy();
    }
    // An id that is not in the map throws, so a mistyped id fails the test at once.
    std::string CrateName(const std::string& id) {
        return CrateExtensions::GetLocalisedName(crates.at(id).get(), CrateType::Standard);
    }
    // The engine owns the object; the returned pointer is valid only as long as the object exists
    // there.
    kiln::GameObject* Part(kiln::GameObject& parent, const std::string& name) {
        kiln::GameObject& object = world.GetEngine().CreateGameObject(name, &parent);
        kiln::EnsureRectTransform(object);
        return &object;
    }
    template <class W>
    W* Widget(kiln::GameObject& parent, const std::string& name) {
        return &Part(parent, name)->AddComponent<W>();
    }
    // The names of the active children of a widget's object (a screen's canvas left out).
    static std::vector<std::string> Shown(const kiln::GameObject& root) {
        // Lists direct children by their own active flag, in the order the parent holds them.
        std::vector<std::string> names;
        for (const kiln::GameObject* child : root.GetChildren())
            if (child->IsActiveSelf() && child->GetName() != "Canvas") names.push_back(child->GetName());
        return names;
    }
    // Searches all calls recorded since the constructor ran; a part of the text is enough.
    bool Logged(const std::string& piece) const {
        for (const auto& call : log->Calls())
            if (call.find(piece) != std::string::npos) return true;
        return false;
    }
};

}  // namespace reward_display_test
}  // namespace pitlune
