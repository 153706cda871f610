/*
 * Checks the stored forms of types, enums, guids, dictionaries and exported assets, and the type
 * queries made through a registry. The first tests share a handful of types that are registered in
 * the process-wide registry on first use, while the inheritance test fills a registry of its own.
 * Stored values are built from text and then asked for what they stand for, which shows when the
 * text is resolved and what an unknown or unset one gives. The dictionary and export tests compare
 * exact JSON text, so member order and spacing count.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/JsonReader.h"
#include "base/JsonWriter.h"
#include "foundation/static_data/EditorAttributes.h"
#include "foundation/static_data/ExportableScriptableObject.h"
#include "foundation/static_data/SerializableDictionary.h"
#include "foundation/static_data/SerializableType.h"

namespace pitlune {
namespace {

// Types registered once for the whole binary (the registry lives for the process).
struct Known {
    // The two roots come before the types that list them, because members are initialised in
    // declaration order and the later ones take these addresses. The last value marks an
    // interface.
    const TypeInfo& sheetRoot = TypeRegistry::Known().Register({"Test.IGoogleSheetRoot", {}, {}, {}, true});
    const TypeInfo& worksheet = TypeRegistry::Known().Register({"Test.IGoogleWorksheet", {}, {}, {}, true});
    const TypeInfo& cards = TypeRegistry::Known().Register({"Test.CardSheets", {&sheetRoot}, {"GoogleWorksheet"}, {}, false});
    // Both sits under two roots and carries the same attribute twice, so that the list tests can
    // show repeats.
    const TypeInfo& both = TypeRegistry::Known().Register(
        {"Test.Both", {&sheetRoot, &worksheet}, {"GoogleWorksheet", "GoogleWorksheet"}, {}, false});
    const TypeInfo& weather = TypeRegistry::Known().Register(
        {"Test.WeatherType", {}, {}, {{"None", 0}, {"Sunny", 1}, {"HeavyRain", 5}}, false});
    // The static local registers the types on the first call only. A test that resolves one of
    // these names must call this first, whichever test runs first.
    static const Known& Get() {
        static const Known known;
        return known;
    }
};

TEST(SerializableValues, TypesResolveByNameThroughTheRegistry) {
    const Known& k = Known::Get();
    // Compares addresses: a resolved type is the registry's own entry, not a copy.
    EXPECT_EQ(SerializableType("Test.CardSheets").Type(), &k.cards);
    EXPECT_EQ(SerializableType("Test.Nowhere").Type(), nullptr);
    EXPECT_TRUE(SerializableType(&k.cards).IsSet());
    // An unknown name resolves to null, as above, but a type that was not set at all throws.
    try {
        (void)SerializableType().Type();
        ADD_FAILURE();
    } catch (const SerializableType::TypeUnsetException& e) {
        EXPECT_STREQ(e.what(), "Cannot get the type of a SerializableType if the type is unset.");
    }
}

TEST(SerializableValues, EnumsByNameAndGuidsByText) {
    const Known& k = Known::Get();
    EXPECT_EQ(SerializableEnum(k.weather, 5).Name(), "HeavyRain");
    EXPECT_EQ(SerializableEnum::Stored("Test.WeatherType", "Sunny").Enum(), 1);
    // Names match by exact letter case, so "sunny" does not find Sunny.
    EXPECT_THROW((void)SerializableEnum::Stored("Test.WeatherType", "sunny").Enum(), base::ArgumentException);
    EXPECT_FALSE(SerializableEnum().HasValue());

    const base::Guid id = base::Guid::Parse("2ef3f132-c181-5b63-9b6b-ee78f5aefeb0");
    // Braces and capitals are accepted on input; the text printed later is lower case without
    // braces.
    const SerializableGuid stored = SerializableGuid::Stored("{2EF3F132-C181-5B63-9B6B-EE78F5AEFEB0}");
    EXPECT_FALSE(stored.IsInitialized());
    EXPECT_FALSE(stored.Equals(id));  // equality never parses a pending text
    // ToString parses the pending text. The same Equals call fails before this line and succeeds
    // after it, so the order of these checks matters.
    EXPECT_EQ(stored.ToString(), "2ef3f132-c181-5b63-9b6b-ee78f5aefeb0");
    EXPECT_TRUE(stored.Equals(id));
    EXPECT_TRUE(stored == SerializableGuid(id));
    EXPECT_EQ(SerializableGuid().Guid(), base::Guid::Empty);
    EXPECT_THROW((void)SerializableGuid::Stored("not a guid").Guid(), base::FormatException);
}

TEST(SerializableValues, TypeListsOverTheRegistry) {
    const Known& k = Known::Get();
    const LimitToTypeList derived(LimitToTypeListOptions::SpecifiedAndDerived, {&k.sheetRoot, &k.worksheet});
    ASSERT_TRUE(derived.ValidTypes());
    // Each given type is followed by the types under it, in registration order. Both stands under
    // each root and is listed twice, since repeats are not removed.
    EXPECT_EQ(*derived.ValidTypes(),
              (std::vector<const TypeInfo*>{&k.sheetRoot, &k.cards, &k.both, &k.worksheet, &k.both}));
    const LimitToTypeList only(LimitToTypeListOptions::SpecifiedOnly, {&k.worksheet});
    EXPECT_EQ(*only.ValidTypes(), std::vector<const TypeInfo*>{&k.worksheet});
    // An option value outside the enum gives no list at all, which is different from an empty one.
    EXPECT_FALSE(LimitToTypeList(static_cast<LimitToTypeListOptions>(7), {&k.worksheet}).ValidTypes());
    // Counts attributes rather than types: Both carries the attribute twice and so appears twice.
    EXPECT_EQ(LimitToAttribute("GoogleWorksheet").ValidTypes(),
              (std::vector<const TypeInfo*>{&k.cards, &k.both, &k.both}));
    // With only a member name given, the value to match is "true".
    EXPECT_EQ(VisibleDependingOnAttribute("m_enabled").values, std::vector<std::string>{"true"});
}

struct PaletteData {
    std::string Name;
    int32_t Slots = 0;
    BASE_RECORD(PaletteData, Name, Slots)
};

// The class name becomes the folder of the exported file, here JSON/CratePalette.
struct CratePalette : ExportableScriptableObject<PaletteData> {
    std::string ClassName() const override { return "CratePalette"; }
};

TEST(ExportableAssets, ExportWritesTheDataUnderItsClassAndName) {
    CratePalette palette;
    palette.name = "Gold";
    palette.Data = {"gold", 3};
    // GetJson returns compact JSON and fills in the file name from the asset's own name, Gold, not
    // from the Name inside its data, gold.
    std::string fileName;
    EXPECT_EQ(palette.GetJson(fileName), R"({"Name":"gold","Slots":3})");
    EXPECT_EQ(fileName, "Gold");
    // The process id keeps test runs that overlap from sharing a folder.
    const auto root = std::filesystem::temp_directory_path() / ("pitlune-export-" + std::to_string(::getpid()));
    palette.Export(root.string());
    palette.Data.Slots = 4;
    palette.Export(root.string());  // replaces the file
    std::ifstream in(root / "JSON" / "CratePalette" / "Gold.json");
    std::stringstream text;
    text << in.rdbuf();
    // The file is indented and ends with a line break, unlike GetJson's text. Slots is 4, with
    // nothing left of the first export.
    EXPECT_EQ(text.str(), "{\n  \"Name\": \"gold\",\n  \"Slots\": 4\n}\n");
    std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace pitlune

namespace pitlune {
namespace {

TEST(TypeExtensions, InheritanceAndInterfacesThroughTheRegistry) {
    // A local registry keeps these types out of the shared one, whose contents the type list test
    // compares in full.
    TypeRegistry registry;
    const TypeInfo& root = registry.Register({"T.IRoot", {}, {}, {}, true});
    const TypeInfo& child = registry.Register({"T.IChild", {&root}, {}, {}, true});
    const TypeInfo& base = registry.Register({"T.Base", {&child}, {}, {}, false});
    const TypeInfo& derived = registry.Register({"T.Derived", {&base}, {}, {}, false});
    const TypeInfo& other = registry.Register({"T.Other", {}, {}, {}, false});
    struct Case {
        const TypeInfo& child;
        const TypeInfo& parent;
        bool inherits;
        bool hasInterface;
    };
    // A type inherits from itself but is not its own interface. Derived reaches IRoot in three
    // steps, through Base and IChild, and the relation does not hold in reverse.
    for (const Case& c : std::vector<Case>{{derived, derived, true, false},
                                           {derived, base, true, false},  // a base class is no interface
                                           {derived, child, true, true},
                                           {derived, root, true, true},   // through the interface's own
                                           {child, root, true, true},
                                           {base, derived, false, false},
                                           {other, root, false, false},
                                           {root, child, false, false}}) {
        EXPECT_EQ(TypeExtensions::InheritsOrImplements(c.child, c.parent), c.inherits) << c.child.fullName << " " << c.parent.fullName;
        // The arguments are the other way round here: parent first, then child.
        EXPECT_EQ(TypeExtensions::HasAnyInterfaces(c.parent, c.child), c.hasInterface) << c.child.fullName << " " << c.parent.fullName;
    }
}

TEST(SerializableDictionary, StoredAsParallelArraysAndLookedUpByKey) {
    const auto read = base::ReadJson<SerializableIntsMapClass>(R"({"keys":[1000,5000,1000,9],"values":[5,30,7]})", "map");
    // Four keys and three values make three entries.
    EXPECT_EQ(read.Count(), 3u);  // the key without a value makes no entry
    ASSERT_NE(read.Find(1000), nullptr);
    EXPECT_EQ(*read.Find(1000), 5);  // the first entry of a repeated key
    EXPECT_EQ(read.Find(9), nullptr);
    // The map also keeps the first value of the repeated key, 5 and not 7.
    EXPECT_EQ(read.ToMap(), (std::map<int64_t, int64_t>{{1000, 5}, {5000, 30}}));

    SerializableStringsMapClass texts;
    texts.Set("1000", "5");
    texts.Set("5000", "30");
    // Setting a key that is present replaces its value in place, so 1000 stays first and no third
    // entry appears.
    texts.Set("1000", "6");
    EXPECT_EQ(base::WriteJson(texts), R"({"keys":["1000","5000"],"values":["6","30"]})");
    SerializableIntsMapClass uneven = read;
    // Key 9 was the one without a value. The result still has four keys, and its fourth value is
    // now 1; a second 9 is not added.
    uneven.Set(9, 1);
    EXPECT_EQ(base::WriteJson(uneven), R"({"keys":[1000,5000,1000,9],"values":[5,30,7,1]})");
}

}  // namespace
}  // namespace pitlune
