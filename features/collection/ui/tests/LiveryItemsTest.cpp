// The livery list items (design, colour swatch, colour preset), the livery preview screen and
// the two scene components, on the headless engine over a small database of designs and colours
// whose materials the player's livery really builds.
#include "features/collection/ui/LiveryItems.h"

#include "engine/GameObject.h"
#include "engine/SceneEffects.h"
#include "engine/Texture2D.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "features/collection/ui/LiveryMaterial.h"
#include "features/collection/ui/LiveryPreviewScreen.h"
#include "features/collection/ui/LiveryScene.h"
#include "ui/core/QuarnAnimatedUI.h"
#include "ui/widgets/QuarnButton.h"
#include "ui/widgets/QuarnImage.h"
#include "ui/widgets/QuarnText.h"
#include "ui/widgets/QuarnTextPro.h"
#include "ui/widgets/ViewAnimator.h"
#include "ui/widgets/WidgetServices.h"
#include "ui/widgets/testing/RecordingLogger.h"
#include "ui/widgets/testing/ScreenRoot.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace pitlune {
namespace livery_items_test {

using Channel = CarLivery::Channel;
namespace T = LiveryItemTriggers;

// Fired polls exactly these names and reports them in this order, not in the order they were set.
// A trigger missing here would go unnoticed by every test that uses Fired.
constexpr std::string_view kTriggers[] = {T::kHighlighted, T::kSeriesUnlock, T::kPurchasePreview,
                                          T::kNormal,      T::kLocked,       T::kPurchaseAnim};

// The triggers an item fired since the last call (then cleared).
std::vector<std::string> Fired(kiln::Animator& animator) {
    std::vector<std::string> fired;
    for (std::string_view trigger : kTriggers) {
        // GetBool on a trigger tells whether it is pending. A trigger set twice between two calls
        // is still reported once.
        if (animator.GetBool(trigger)) fired.emplace_back(trigger);
        // The reset runs for unset triggers too, so the next call reports only what happened after
        // this one.
        animator.ResetTrigger(trigger);
    }
    return fired;
}

// The order of the members matters, because they are destroyed in reverse. countBuilds
// unsubscribes before paint goes, paint goes before the livery it was built on, and world goes
// last, after everything that was registered with its engine.
struct LiveryWorld : ::testing::Test {
    kiln::testing::TestWorld world;
    std::map<std::string, std::shared_ptr<kiln::Material>> materials;
    std::shared_ptr<LiveriesDatabase> database = std::make_shared<LiveriesDatabase>();
    std::shared_ptr<LiverySettings> classic, gold, works;
    std::shared_ptr<LiveryColourSettings> red, blue, green, yellow;
    std::unique_ptr<CarLivery> livery;
    std::unique_ptr<LiveryMaterial> paint;
    int builds = 0;
    base::ScopedEventHandle countBuilds;

    // Every asset path is derived from the id, and free opens or closes all three colour channels
    // together. The design's material goes into the materials map under its path, where
    // MakePaint's loader finds it.
    std::shared_ptr<LiverySettings> Design(const std::string& id, bool owned, bool free, const std::string& decals) {
        auto d = std::make_shared<LiverySettings>();
        d->Id = id;
        d->Name = "Design " + id;
        d->MaterialPath = "designs/" + id;
        d->IconPath = "icons/" + id;
        d->IconBasePath = "bases/" + id;
        d->IconMaskPath = "masks/" + id;
        d->FloatingDecalsName = decals;
        d->canCustomiseColour1 = d->canCustomiseColour2 = d->canCustomiseColour3 = free;
        d->IsOwned = owned;
        auto m = std::make_shared<kiln::Material>("Decals");
        // The length of the id marks whose material was built: classic gives 7, works 5 and gold
        // 4. Tests read _Gloss on the final material to tell the designs apart, so a new design
        // needs an id of another length.
        m->SetFloat("_Gloss", static_cast<float>(id.size()));
        m->SetVector("_DecalRoughnesses", {0.1f, 0.2f, 0.3f, 0.4f});
        materials[d->MaterialPath] = m;
        RegisterSprite(d->IconPath);
        RegisterSprite(d->IconBasePath);
        // The id is captured by value, so the loader does not depend on this function's locals
        // after it returns.
        world.GetEngine().GetResources().RegisterAsset(d->IconMaskPath, [id] {
            return std::make_shared<kiln::Texture2D>(4, 4, "mask " + id);
        });
        return d;
    }
    // The sprite is named after its path, which lets a test check which asset an item loaded by
    // reading the sprite's name.
    void RegisterSprite(const std::string& path) {
        world.GetEngine().GetResources().RegisterAsset(path, [path] {
            return std::make_shared<SpriteAsset>(kiln::Sprite::Create(nullptr, {0, 0, 8, 8}, {0.5f, 0.5f}, 100.0f, {}, path));
        });
    }
    // A colour has two separate values: ui is the packed colour the list items show, and
    // paintColour is what goes into the car's material. They differ on purpose, for example full
    // red 1.0 against paint 0.9, so a mix-up of the two fails a comparison.
    std::shared_ptr<LiveryColourSettings> Colour(const std::string& id, uint32_t ui, kiln::Color paintColour) {
        auto c = std::make_shared<LiveryColourSettings>();
        c->Data.Id = id;
        c->Data.Name = id;
        c->Data.MaterialPath = "Colours/Paint_" + id;
        c->Data.UIColour = ui;
        auto m = std::make_shared<kiln::Material>("Colour");
        m->SetColor("_PaintDiffuseColorF0", paintColour);
        // All four colours carry a clear coat. A primary without this property takes a fourth
        // decal channel, which LiveryMaterialTest covers and these tests stay clear of.
        m->SetColor("_ClearCoatSpecColor", {1, 1, 1, 1});
        materials[c->Data.MaterialPath] = m;
        return c;
    }

    LiveryWorld() {
        // The three designs cover the cases the items tell apart: classic is owned and free, gold
        // is unowned, and works is owned with fixed colours. The decal names differ in case from
        // the scene objects used below, because the match must ignore case.
        classic = Design("classic", true, true, "Wings");
        gold = Design("gold", false, true, "");
        works = Design("works", true, false, "FINS");
        red = Colour("red", 0xFF0000FF, {0.9f, 0.0f, 0.0f, 1.0f});
        blue = Colour("blue", 0x0000FFFF, {0.0f, 0.0f, 0.9f, 1.0f});
        green = Colour("green", 0x00FF00FF, {0.0f, 0.9f, 0.0f, 1.0f});
        yellow = Colour("yellow", 0xFFFF0080, {0.9f, 0.9f, 0.0f, 1.0f});
        database->Decals = {classic, gold, works};
        database->Colours = {red, blue, green, yellow};
        database->DefaultPrimary = red, database->DefaultSecondary = blue, database->DefaultTertiary = green;
        livery = std::make_unique<CarLivery>(database);
        paint = MakePaint(*livery, "Player");
        paint->SetDesign(classic);
        paint->SetPresetColours(LiveryColourPreset{"start", red, blue, green});
        // Counting starts only after the starting design and colours are on, and builds is zeroed
        // once more, so each test counts nothing but its own rebuilds.
        countBuilds = paint->OnChange.Subscribe([this] { ++builds; });
        builds = 0;
    }
    // The widget services are installed globally and outlast a test. Clearing them here also
    // covers a test that ends early on a failed ASSERT, so a running first run cannot leak into
    // the next one.
    ~LiveryWorld() override { WidgetServices::Install({}); }

    // The loader captures this fixture, so the returned material must not outlive it. An unknown
    // path gives null, and no release service is set.
    std::unique_ptr<LiveryMaterial> MakePaint(CarLivery& car, const std::string& name) {
        LiveryMaterialServices services;
        services.loadMaterial = [this](const std::string& path) {
            auto found = materials.find(path);
            return found == materials.end() ? nullptr : found->second;
        };
        return std::make_unique<LiveryMaterial>(car, database, services, name);
    }

    // An item object with the animator every livery item template carries.
    kiln::GameObject& ItemObject(const std::string& name, kiln::GameObject* parent = nullptr) {
        kiln::GameObject& object = world.GetEngine().CreateGameObject(name, parent);
        kiln::EnsureRectTransform(object);
        // The controller declares the same six triggers that Fired polls; the two lists have to be
        // changed together.
        object.AddComponent<kiln::Animator>().SetRuntimeAnimatorController(
            BuildViewController("LiveryItem", {}, {T::kHighlighted, T::kSeriesUnlock, T::kPurchasePreview, T::kNormal,
                                                   T::kLocked, T::kPurchaseAnim}));
        object.AddComponent<QuarnAnimatedUI>();
        return object;
    }
    // The widget gets its own child object, with the rect transform in place before the component
    // is added. The engine owns both, so the reference is valid only while the parent object
    // lives.
    template <class W>
    W& Child(kiln::GameObject& parent, const char* name) {
        kiln::GameObject& object = world.GetEngine().CreateGameObject(name, &parent);
        kiln::EnsureRectTransform(object);
        return object.AddComponent<W>();
    }
    // Fills in by hand the references the item needs before Setup. The item does not show or
    // follow anything until the test calls Setup, and it points at the fixture's paint without
    // owning it.
    UILiveryItem& DesignItem() {
        kiln::GameObject& object = ItemObject("LiveryItem");
        auto& item = object.AddComponent<UILiveryItem>();
        item.m_playerLivery = paint.get();
        item.m_animatedUi = object.GetComponent<QuarnAnimatedUI>();
        item.m_title = &Child<QuarnText>(object, "Title");
        item.m_icon = &Child<QuarnImage>(object, "Icon");
        return item;
    }
    // The index is passed on unchecked so that tests can hand in bad ones, and the logger may be
    // null.
    UILiveryColourItem& Swatch(int32_t index, std::shared_ptr<testing::RecordingLogger> logger) {
        kiln::GameObject& object = ItemObject("Swatch");
        auto& item = object.AddComponent<UILiveryColourItem>();
        item.m_playerLivery = paint.get();
        item.m_buttonAnimUI = object.GetComponent<QuarnAnimatedUI>();
        item.m_colour = &Child<QuarnImage>(object, "Colour");
        item.m_button = &Child<QuarnButton>(object, "Button");
        item.ColourIndex = index;
        item.m_logger = std::move(logger);
        return item;
    }
};

// The design item's trigger by whether it is the livery's design, whether the player owns it and
// whether the screen is opening; only the current design tells the menu its state.
TEST_F(LiveryWorld, ADesignItemShowsWhetherItIsTheCurrentDesignAndWhetherItIsOwned) {
    struct Case {
        bool current, owned, initial;
        std::string_view trigger;
    };
    // The opening flag matters only for an owned current design, which goes to Highlighted while
    // opening and to SeriesUnlock otherwise. An unowned current design shows PurchasePreview
    // either way.
    for (const Case c : {Case{true, true, true, T::kHighlighted}, Case{true, true, false, T::kSeriesUnlock},
                         Case{true, false, true, T::kPurchasePreview}, Case{true, false, false, T::kPurchasePreview},
                         Case{false, true, true, T::kNormal}, Case{false, false, false, T::kLocked}}) {
        SCOPED_TRACE(std::string(c.trigger) + (c.current ? " current" : " other") + (c.owned ? " owned" : " unowned"));
        // works stands for an owned design and gold for an unowned one. classic is never under
        // test here, so it can be the car's design whenever the item must not be the current one.
        const auto design = c.owned ? works : gold;
        // The design is set on the car directly and not through paint. That raises no OnChange, so
        // the items left over from earlier rounds do not react.
        livery->SetDecals(c.current ? design : classic);
        UILiveryItem& item = DesignItem();
        std::vector<std::string> told;
        item.Setup(design, [&told](const std::shared_ptr<LiverySettings>& d) { told.push_back(d->Id); });
        auto& animator = *item.GetGameObject().GetComponent<kiln::Animator>();
        // Setup already sets a state of its own, so its trigger and its callback are cleared
        // first; what is checked below comes from SetAnimState alone.
        Fired(animator);
        told.clear();
        item.SetAnimState(c.initial);
        EXPECT_EQ(Fired(animator), std::vector<std::string>{std::string(c.trigger)});
        EXPECT_EQ(told, c.current ? std::vector<std::string>{design->Id} : std::vector<std::string>{});
    }
}

// Set-up shows the design and follows the livery's rebuilds once however often it is repeated; a
// destroyed item follows nothing.
TEST_F(LiveryWorld, ADesignItemSetUpTwiceFollowsTheLiveryOnceAndADestroyedOneNotAtAll) {
    UILiveryItem& item = DesignItem();
    int told = 0;
    item.Setup(classic, [&told](const std::shared_ptr<LiverySettings>&) { ++told; });
    // Both callbacks raise the same counter, so a subscription left behind by the first set-up
    // would make one rebuild count as two.
    item.Setup(classic, [&told](const std::shared_ptr<LiverySettings>&) { ++told; });
    EXPECT_EQ(item.m_title->GetText(), "Design classic");
    EXPECT_EQ(item.GetGameObject().GetName(), "classic");
    ASSERT_TRUE(item.m_icon->GetSprite());
    EXPECT_EQ(item.m_icon->GetSprite()->GetName(), "icons/classic");
    auto& animator = *item.GetGameObject().GetComponent<kiln::Animator>();
    // Setup on the current, owned design shows the state of a screen that is already open, not the
    // opening one.
    EXPECT_EQ(Fired(animator), std::vector<std::string>{std::string(T::kSeriesUnlock)});

    told = 0;
    // Painting through the material rebuilds it and raises OnChange; the item answers by setting
    // its state again, which calls back once and fires the trigger once more.
    paint->SetColour(Channel::Primary, yellow->Data);
    EXPECT_EQ(told, 1);
    EXPECT_EQ(Fired(animator), std::vector<std::string>{std::string(T::kSeriesUnlock)});

    // From here on item and animator refer to destroyed objects and must not be used. The next
    // rebuild still happens, so a count that stays at 1 shows that the subscription went with the
    // item.
    world.GetEngine().DestroyImmediate(&item.GetGameObject());
    paint->SetColour(Channel::Primary, red->Data);
    EXPECT_EQ(told, 1);
}

// Selecting puts the design on the car (one rebuild) and raises OnSelect; while the first run is
// on, an unowned design stays unselected and an owned one is still taken; SetPurchased plays its
// animation.
TEST_F(LiveryWorld, SelectingADesignPaintsTheCarUnlessTheFirstRunHoldsAnUnownedOne) {
    UILiveryItem& goldItem = DesignItem();
    // An empty callback is accepted: gold becomes the current design further down and simply has
    // nobody to tell.
    goldItem.Setup(gold, {});
    UILiveryItem& worksItem = DesignItem();
    worksItem.Setup(works, {});
    std::vector<std::string> selected;
    // The handle has to be kept, since the subscription ends with it. The list it writes to is
    // declared first and so outlives both handles.
    const base::ScopedEventHandle hearGold =
        goldItem.OnSelect.Subscribe([&](const std::shared_ptr<LiverySettings>& d) { selected.push_back(d->Id); });
    const base::ScopedEventHandle hearWorks =
        worksItem.OnSelect.Subscribe([&](const std::shared_ptr<LiverySettings>& d) { selected.push_back(d->Id); });

    WidgetServices ftue;
    ftue.isFtueRunning = [] { return true; };
    WidgetServices::Install(ftue);
    goldItem.Select();
    // The refused selection leaves the design alone and causes no rebuild. That it raises no
    // OnSelect either is seen at the end, where selected starts with works.
    EXPECT_EQ(livery->Decals(), classic);
    EXPECT_EQ(builds, 0);
    worksItem.Select();
    EXPECT_EQ(livery->Decals(), works);
    EXPECT_EQ(builds, 1);
    EXPECT_FLOAT_EQ(paint->FinalMaterial()->GetFloat("_Gloss"), 5.0f);  // the works design's material

    WidgetServices::Install({});
    goldItem.Select();
    // Outside the first run an unowned design may be put on the car as well; ownership only
    // changes how the item looks.
    EXPECT_EQ(livery->Decals(), gold);
    EXPECT_EQ(builds, 2);
    EXPECT_EQ(selected, (std::vector<std::string>{"works", "gold"}));

    auto& animator = *goldItem.GetGameObject().GetComponent<kiln::Animator>();
    // Selecting gold rebuilt the car and set a state on the item. Those triggers are dropped so
    // that only the purchase animation is seen.
    Fired(animator);
    goldItem.SetPurchased();
    EXPECT_EQ(Fired(animator), std::vector<std::string>{std::string(T::kPurchaseAnim)});
}

// A swatch shows its colour and is off until its state is set; its state follows the channel's
// colour; a channel index the designers left unset or out of range is logged and keeps it off.
TEST_F(LiveryWorld, ASwatchLightsWhenItsChannelHasItsColourAndStaysOffWithABadIndex) {
    struct Case {
        int32_t index;
        const char* colour;
        bool initial;
        std::vector<std::string> fired;
        bool interactable;
    };
    // The car wears red, blue and green on channels 0, 1 and 2. Red on index 2 is therefore a
    // valid swatch that is not lit, while -1 and 3 lie just outside the range on either side.
    const std::vector<Case> cases{{0, "red", true, {std::string(T::kHighlighted)}, true},
                                  {1, "blue", false, {std::string(T::kSeriesUnlock)}, true},
                                  {2, "red", true, {std::string(T::kNormal)}, true},
                                  {-1, "red", true, {}, false},
                                  {3, "green", false, {}, false}};
    const std::map<std::string, std::shared_ptr<LiveryColourSettings>> colours{{"red", red}, {"blue", blue}, {"green", green}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.index) + " " + c.colour);
        // Each row gets a new logger, so the error list below belongs to that row only and must
        // hold exactly one entry for a bad index.
        auto logger = std::make_shared<testing::RecordingLogger>();
        UILiveryColourItem& swatch = Swatch(c.index, logger);
        swatch.Setup(colours.at(c.colour), [] {});
        EXPECT_FALSE(swatch.m_button->IsInteractable());
        // The object is named after the last part of the material path: Colours/Paint_red gives
        // Paint_red.
        EXPECT_EQ(swatch.GetGameObject().GetName(), std::string("Paint_") + c.colour);
        auto& animator = *swatch.GetGameObject().GetComponent<kiln::Animator>();
        // This call makes the button usable and reports a bad index; Setup alone logs nothing for
        // one, as the next test shows with index 3.
        swatch.SetColourAnimState(c.initial);
        EXPECT_EQ(Fired(animator), c.fired);
        EXPECT_EQ(swatch.m_button->IsInteractable(), c.interactable);
        EXPECT_EQ(logger->errors, c.interactable ? std::vector<std::string>{}
                                                 : std::vector<std::string>{"Livery Colour Settings was not correctly set"});
    }
    // The swatch has neither a logger nor a callback here, and with a valid index it needs
    // neither.
    UILiveryColourItem& translucent = Swatch(0, nullptr);
    translucent.Setup(yellow, {});
    // The packed colour is read from the top byte down as red, green, blue and alpha: 0xFFFF0080
    // gives 255, 255, 0 and 128.
    EXPECT_EQ(translucent.m_colour->GetColor(), kiln::ToColor(kiln::Color32{255, 255, 0, 128}));
}

// Selecting a swatch paints its channel (the built material takes the colour's paint) and then
// calls back; a bad index is logged and changes nothing.
TEST_F(LiveryWorld, SelectingASwatchPaintsItsChannelAndABadIndexChangesNothing) {
    auto logger = std::make_shared<testing::RecordingLogger>();
    int calls = 0;
    // Index 2 is the tertiary channel, whose values end in 3 on the built material, as in
    // _DecalDiffuse3.
    UILiveryColourItem& tertiary = Swatch(2, logger);
    tertiary.Setup(yellow, [&calls] { ++calls; });
    tertiary.Select();
    EXPECT_EQ(livery->Colour(Channel::Tertiary)->Id, "yellow");
    EXPECT_EQ(builds, 1);
    // The expected value is the paint's 0.9, not the swatch's full yellow with half alpha. It
    // reaches the channel because classic leaves all its colours free.
    EXPECT_EQ(paint->FinalMaterial()->GetColor("_DecalDiffuse3"), (kiln::Color{0.9f, 0.9f, 0.0f, 1.0f}));
    EXPECT_EQ(calls, 1);

    UILiveryColourItem& stray = Swatch(3, logger);
    stray.Setup(blue, [&calls] { ++calls; });
    stray.Select();
    // The list holds this one message only, so neither the good swatch nor the set-up of the stray
    // one logged anything.
    EXPECT_EQ(logger->errors, std::vector<std::string>{"Trying to select a colour with an invalid colour index: 3"});
    // Both counters keep their values from the good swatch: a bad index causes no rebuild and does
    // not call back.
    EXPECT_EQ(builds, 1);
    EXPECT_EQ(calls, 1);
}

// Preset items start from one template material: each tints a copy of its own with its preset's
// colours over the design's base sprite and mask, the template stays as it was; the preset the
// livery wears is lit; selecting one logs it and puts its three colours on the car.
TEST_F(LiveryWorld, PresetItemsTintTheirOwnMaterialAndSelectingOnePaintsAllThreeChannels) {
    auto shared = std::make_shared<kiln::Material>("UI/LiveryPreset");
    shared->SetColor("_PrimaryColorTint", {1, 1, 1, 1});
    auto logger = std::make_shared<testing::RecordingLogger>();
    // The car already wears red, blue and green from a preset object the fixture made under
    // another name, so start can only be recognised as worn by its colours.
    auto sunset = std::make_shared<LiveryColourPreset>(LiveryColourPreset{"Sunset", yellow, red, blue});
    auto start = std::make_shared<LiveryColourPreset>(LiveryColourPreset{"Start", red, blue, green});
    std::vector<UILiveryPresetItem*> items;
    int chosen = 0;
    for (const auto& preset : {sunset, start}) {
        kiln::GameObject& object = ItemObject("Preset");
        auto& item = object.AddComponent<UILiveryPresetItem>();
        item.m_playerLivery = paint.get();
        item.m_animatedUi = object.GetComponent<QuarnAnimatedUI>();
        item.m_carIcon = &Child<QuarnImage>(object, "Car");
        // The template must be on the icon before Setup, because Setup makes the item's own copy
        // from it.
        item.m_carIcon->SetMaterial(shared);
        item.m_logger = logger;
        item.Setup(preset, works, [&chosen] { ++chosen; });
        item.Setup(preset, works, [&chosen] { ++chosen; });  // a second set-up keeps its copy
        items.push_back(&item);
    }
    const auto& sunsetLook = items[0]->m_carIcon->GetMaterial();
    const auto& startLook = items[1]->m_carIcon->GetMaterial();
    // The two looks must differ from the template and from each other. If they shared one
    // material, the item set up last would recolour all of them.
    ASSERT_NE(sunsetLook, shared);
    ASSERT_NE(sunsetLook, startLook);
    EXPECT_EQ(shared->GetColor("_PrimaryColorTint"), (kiln::Color{1, 1, 1, 1}));
    // The tint is the list colour with its alpha kept, not the paint colour: for red this gives
    // exactly 1, 0, 0, 1.
    EXPECT_EQ(sunsetLook->GetColor("_PrimaryColorTint"), LiveryUIColour(0xFFFF0080));
    EXPECT_EQ(sunsetLook->GetColor("_SecondaryColorTint"), (kiln::Color{1, 0, 0, 1}));
    EXPECT_EQ(startLook->GetColor("_TertiaryColorTint"), (kiln::Color{0, 1, 0, 1}));
    // The mask has to exist first, because two missing textures would also compare equal in the
    // next check.
    ASSERT_TRUE(sunsetLook->GetTexture("_MaskTex"));
    EXPECT_EQ(sunsetLook->GetTexture("_MaskTex"), world.GetEngine().GetResources().Load<kiln::Texture2D>("masks/works"));
    EXPECT_EQ(items[0]->m_carIcon->GetSprite()->GetName(), "bases/works");
    EXPECT_EQ(items[0]->GetGameObject().GetName(), "Sunset");

    auto& sunsetAnimator = *items[0]->GetGameObject().GetComponent<kiln::Animator>();
    auto& startAnimator = *items[1]->GetGameObject().GetComponent<kiln::Animator>();
    // Each set-up fired triggers of its own; they are cleared before the opening state is tested.
    Fired(sunsetAnimator);
    Fired(startAnimator);
    items[0]->SetPresetAnimState(true);
    items[1]->SetPresetAnimState(true);
    EXPECT_EQ(Fired(sunsetAnimator), std::vector<std::string>{std::string(T::kNormal)});
    EXPECT_EQ(Fired(startAnimator), std::vector<std::string>{std::string(T::kHighlighted)});

    items[0]->Select();
    EXPECT_EQ(logger->lines, std::vector<std::string>{"selected preset: Sunset"});
    EXPECT_EQ(livery->Colour(Channel::Primary)->Id, "yellow");
    EXPECT_EQ(livery->Colour(Channel::Secondary)->Id, "red");
    EXPECT_EQ(livery->Colour(Channel::Tertiary)->Id, "blue");
    // Three channels changed but the car was rebuilt once, so a preset is applied as a whole and
    // listeners do not see a half-painted car.
    EXPECT_EQ(builds, 1);
    EXPECT_EQ(chosen, 1);
    // The lit item changes over: sunset now matches the car and start does not. With the opening
    // flag off, the lit one fires SeriesUnlock instead of Highlighted.
    items[0]->SetPresetAnimState(false);
    items[1]->SetPresetAnimState(false);
    EXPECT_EQ(Fired(sunsetAnimator), std::vector<std::string>{std::string(T::kSeriesUnlock)});
    EXPECT_EQ(Fired(startAnimator), std::vector<std::string>{std::string(T::kNormal)});
}

// The decal sets shown beside a car follow the design's name whatever its case; no design hides
// them all. A car's mesh takes the livery's built material when it starts.
TEST_F(LiveryWorld, TheCarWearsTheBuiltMaterialAndShowsTheDesignsDecalSetOnly) {
    kiln::GameObject& car = world.GetEngine().CreateGameObject("Car");
    auto& decals = car.AddComponent<LiveryFloatingDecals>();
    for (const char* name : {"wings", "Fins", "Spoiler"}) world.GetEngine().CreateGameObject(name, &car);
    // Reads each child's own active flag in the order the children were created, so the expected
    // lists follow the names above.
    auto shown = [&car] {
        std::vector<bool> active;
        for (const kiln::GameObject* child : car.GetChildren()) active.push_back(child->IsActiveSelf());
        return active;
    };
    decals.SetFloatingDecalsFromLivery(works.get());
    // The design says FINS and the object is called Fins. Only that one is on, and the other two
    // are switched off, not left as they were.
    EXPECT_EQ(shown(), (std::vector<bool>{false, true, false}));
    decals.SetFloatingDecalsFromLivery(classic.get());
    EXPECT_EQ(shown(), (std::vector<bool>{true, false, false}));
    decals.SetFloatingDecalsFromLivery(nullptr);
    EXPECT_EQ(shown(), (std::vector<bool>{false, false, false}));

    auto& setter = car.AddComponent<SetMaterialFromLivery>();
    // The livery and the renderer are filled in before the first frame, because the component
    // hands the material over when it starts and does not do it earlier.
    setter.m_livery = paint.get();
    setter.m_renderer = std::make_shared<kiln::MeshRenderer>("Body");
    EXPECT_FALSE(setter.m_renderer->sharedMaterial);
    world.RunFrame();
    // The mesh shares the very same material object, not a copy. Rebuilds write into that object,
    // so later changes reach the mesh without a second hand-over.
    EXPECT_EQ(setter.m_renderer->sharedMaterial, paint->FinalMaterial());
    EXPECT_EQ(setter.m_renderer->sharedMaterial->GetShaderName(), "Quarn/Car Paint");
}

// The showroom as the preview screen sees it.
struct FakeShowroom final : ILiveryPreviewShowroom {
    // The fake only records its calls, in order, so a test can check both what was passed and how
    // often.
    void SetLiveryPreviewTouchRegion(kiln::RectTransform* region) override { regions.push_back(region); }
    void RefreshLiveryPreviewInput() override { ++refreshes; }
    LiveryFloatingDecals* PreviewFloatingDecals() override { return decals; }
    void EnableLiveryPreviewShowroom(bool enable) override { states.push_back(enable); }
    std::vector<kiln::RectTransform*> regions;
    int refreshes = 0;
    // Stays null until a test gives the showroom a decals component, and the fake does not own it.
    LiveryFloatingDecals* decals = nullptr;
    std::vector<bool> states;
};

// Adds a second car with its own paint over the same database. builds still listens to the
// player's paint alone, so any count there means the preview touched the wrong car.
struct PreviewScreenWorld : LiveryWorld {
    CarLivery previewCar{database};
    std::unique_ptr<LiveryMaterial> previewPaint = MakePaint(previewCar, "Preview");
    std::shared_ptr<testing::RecordingLogger> logger = std::make_shared<testing::RecordingLogger>();

    UILiveryPreviewScreen& Screen(ILiveryPreviewShowroom* showroom) {
        auto& screen = testing::MakeScreenRoot<UILiveryPreviewScreen>(world.GetEngine(), "LiveryPreviewScreen");
        kiln::GameObject& root = screen.GetGameObject();
        screen.SetScreenName(ScreenNames::LiveryPreviewScreen);
        screen.m_previewLivery = previewPaint.get();
        screen.m_liveryName = &Child<QuarnTextPro>(root, "Name");
        kiln::GameObject& touch = world.GetEngine().CreateGameObject("TouchArea", &root);
        screen.m_touchArea = &kiln::EnsureRectTransform(touch);
        // With no showroom the service itself stays unset, which is the case the screen has to
        // cope with.
        if (showroom) screen.m_services.showroom = [showroom] { return showroom; };
        screen.m_services.logger = logger;
        // The root is switched on only after all references and services are in place, and one
        // frame is run so that the screen starts. Starting is when the touch area is handed over,
        // so a showroom set later would miss it.
        root.SetActive(true);
        world.RunFrame();
        return screen;
    }
    static EventParameter PreviewOf(const std::shared_ptr<LiverySettings>& design) {
        return ScreenPayload(std::make_shared<UILiveryPreviewScreen::Data>(design));
    }
};

// With a showroom: the touch area is handed over at start, the data names the design, paints the
// preview car (never the player's) and turns its decal set on; each opening refreshes the touch
// input; the two showroom states follow the screen's calls.
TEST_F(PreviewScreenWorld, WithAShowroomThePreviewPaintsThePreviewCarAndShowsItsDecals) {
    FakeShowroom showroom;
    kiln::GameObject& previewCarObject = world.GetEngine().CreateGameObject("PreviewCar");
    showroom.decals = &previewCarObject.AddComponent<LiveryFloatingDecals>();
    for (const char* name : {"WINGS", "Fins"}) world.GetEngine().CreateGameObject(name, &previewCarObject);

    UILiveryPreviewScreen& screen = Screen(&showroom);
    // Exactly one region is expected: the screen's own touch area, registered once.
    EXPECT_EQ(showroom.regions, std::vector<kiln::RectTransform*>{screen.m_touchArea.Get()});
    EXPECT_EQ(logger->lines, std::vector<std::string>{"Registered touch area for Livery Reward Preview Screen"});

    // The screen is closed first so that the opening below is a real one, and the refreshes made
    // up to then are kept as the baseline for the count.
    screen.CloseImmediate(false);
    const int refreshesBefore = showroom.refreshes;
    // The data comes before the opening, so the name, paint and decals are checked for the design
    // that was passed in.
    screen.RefreshContent(PreviewOf(classic));
    screen.OpenImmediate(true);
    EXPECT_EQ(screen.m_liveryName->GetText(), "Design classic");
    EXPECT_EQ(previewCar.Decals(), classic);
    EXPECT_EQ(livery->Decals(), classic);
    // 7 is the length of the id classic, so the preview was built from that design's material.
    EXPECT_FLOAT_EQ(previewPaint->FinalMaterial()->GetFloat("_Gloss"), 7.0f);
    EXPECT_TRUE(previewCarObject.GetChild(0).IsActiveSelf());
    EXPECT_FALSE(previewCarObject.GetChild(1).IsActiveSelf());
    EXPECT_EQ(showroom.refreshes, refreshesBefore + 1);
    EXPECT_EQ(builds, 0);  // the player's car is untouched

    screen.EnableLiveriesShowroom();
    screen.DisableLiveriesShowroom();
    EXPECT_EQ(showroom.states, (std::vector<bool>{true, false}));
}

// Without a showroom the design is named and the preview material built, and nothing else moves.
TEST_F(PreviewScreenWorld, WithoutAShowroomThePreviewNamesTheDesignAndBuildsItsMaterialOnly) {
    kiln::GameObject& decalsObject = world.GetEngine().CreateGameObject("Decals");
    decalsObject.AddComponent<LiveryFloatingDecals>();
    world.GetEngine().CreateGameObject("Fins", &decalsObject);
    UILiveryPreviewScreen& screen = Screen(nullptr);
    screen.RefreshContent(PreviewOf(works));
    screen.OpenImmediate(true);
    EXPECT_EQ(screen.m_liveryName->GetText(), "Design works");
    EXPECT_EQ(previewCar.Decals(), works);
    EXPECT_FLOAT_EQ(previewPaint->FinalMaterial()->GetFloat("_Gloss"), 5.0f);
    EXPECT_TRUE(decalsObject.GetChild(0).IsActiveSelf());
    // The touch-area message from the showroom test must not appear, since nothing was registered.
    EXPECT_TRUE(logger->lines.empty());
    screen.EnableLiveriesShowroom();  // nothing to switch
}

// Leaving lets go of the assets nothing holds any more; the screens it opens get their own
// payloads (the active pit pass, the milestone data when there is some), any other the default.
TEST_F(PreviewScreenWorld, LeavingUnloadsUnusedAssetsAndTheScreensItOpensGetTheirPayloads) {
    UILiveryPreviewScreen& screen = Screen(nullptr);
    screen.RefreshContent(PreviewOf(gold));
    screen.OpenImmediate(true);
    auto& resources = world.GetEngine().GetResources();
    // The returned handle is dropped at once, so from here only the cache holds the sprite and it
    // counts as unused.
    resources.Load<SpriteAsset>("icons/gold");
    ASSERT_GE(resources.GetCachedCount(), 1u);
    screen.CloseImmediate(true);
    // The unloading is given two frames after the close before the cache is checked.
    world.RunFrames(2);
    EXPECT_EQ(resources.GetCachedCount(), 0u);

    std::optional<EventParameter> milestones;
    screen.m_services.pitPassMilestonePayload = [] { return EventParameter(std::string("pass 7")); };
    // The optional is captured by reference, so filling it later changes what the same service
    // returns without installing it again.
    screen.m_services.collectionMilestonesPayload = [&milestones] { return milestones; };
    auto text = [](const EventParameter& p) {
        // The pointer form of any_cast gives null for another type instead of throwing, so a
        // default payload can be told apart from a string.
        const auto* s = std::any_cast<std::string>(&p);
        return s ? *s : std::string("(default)");
    };
    EXPECT_EQ(text(screen.CreateScreenPayload(ScreenNames::PitPassMilestoneScreen, nullptr)), "pass 7");
    // A service that is present but returns no value leads to the default payload, just as a
    // screen with no service of its own does.
    EXPECT_EQ(text(screen.CreateScreenPayload(ScreenNames::CollectionMilestonesScreen, nullptr)), "(default)");
    milestones = EventParameter(std::string("milestones 0 -1"));
    EXPECT_EQ(text(screen.CreateScreenPayload(ScreenNames::CollectionMilestonesScreen, nullptr)), "milestones 0 -1");
    EXPECT_EQ(text(screen.CreateScreenPayload(ScreenNames::CardsScreen, nullptr)), "(default)");
}

}  // namespace livery_items_test
}  // namespace pitlune
