/*
 * Checks how a spawner replaces its placeholder child with a button built from a resource
 * template, either when its object wakes or when the button is first asked for. Each test starts
 * from a SpawnerWorld, which registers a single template and a text lookup, and MakeSpawner sets
 * the spawner's fields while its object is still inactive. The assertions then read the result
 * through Button(), the child list and the logged messages. Because one template is registered,
 * asking for another button type reaches the missing-template path.
 */
#include "ui/widgets/UIButtonSpawner.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "ui/widgets/tests/WidgetServicesScope.h"
#include "ui/widgets/tests/QuarnButtonKit.h"

#include <gtest/gtest.h>

namespace pitlune {
namespace {

using widgettest::ButtonWorld;

struct SpawnerWorld : ButtonWorld {
    SpawnerWorld() {
        Engine().GetResources().RegisterTemplate("Buttons/Button - Normal", [](kiln::GameObject& root) {
            // With stretched anchors a size of {-4, -4} would leave the button 196 by 76 inside a
            // 200 by 80 spawner. The first test expects exactly 200 by 80, so it passes only if
            // spawning resets this layout.
            kiln::EnsureRectTransform(root).SetLayout({0, 0}, {1, 1}, {7, 7}, {-4, -4}, {0.5f, 0.5f});
            QuarnButton& button = root.AddComponent<QuarnButton>();
            button.m_onClickSound.SetValue(SoundClipNames::DefaultButtonPress);
            root.GetEngine().CreateGameObject("Label", &root).AddComponent<QuarnTextPro>();
        });
        // Other keys give "?", so a label built from the wrong key fails the "Buy" checks.
        m_services.Texts([](std::string_view key) { return key == "GENERAL_OK" ? std::string("Buy") : std::string("?"); });
    }
    widgettest::WidgetServicesScope m_services;

    // A spawner object with a designer placeholder child, configured before it wakes.
    template <typename Configure>
    UIButtonSpawner& MakeSpawner(Configure&& configure) {
        kiln::GameObject& object = Engine().CreateGameObject("spawner", &Canvas());
        // The object must be inactive before the component is added; on an active object the
        // spawner would wake before configure had set its fields.
        object.SetActive(false);
        kiln::EnsureRectTransform(object).SetLayout({0, 0}, {0, 0}, {100, 100}, {200, 80}, {0, 0});
        Engine().CreateGameObject("placeholder", &object);
        UIButtonSpawner& spawner = object.AddComponent<UIButtonSpawner>();
        configure(spawner);
        object.SetActive(true);
        return spawner;
    }
};

TEST(UIButtonSpawnerTest, AnAwakeSpawnerReplacesItsPlaceholdersWithTheConfiguredButton) {
    SpawnerWorld w;
    UIButtonSpawner& spawner = w.MakeSpawner([](UIButtonSpawner& s) {
        s.m_localisationKey = LocalisationKeysClass(LocalisationKeys::GENERAL_OK);
        s.m_actionType.SetValue(ButtonActionType::OpenPopup);
        s.m_targetPopup.SetValue(PopupNames::YesNoPopup);
        s.m_onClickSound.SetValue(SoundClipNames::Tab_Press);
        s.m_interactable = false;
    });
    kiln::GameObject& object = spawner.GetGameObject();
    // One child means the placeholder is gone, not merely joined by the button.
    ASSERT_EQ(object.GetChildCount(), 1u);
    QuarnButton* button = spawner.Button();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(&button->GetGameObject(), &object.GetChild(0));
    EXPECT_EQ(button->ActionType(), ButtonActionType::OpenPopup);
    EXPECT_EQ(button->TargetPopup(), PopupNames::YesNoPopup);
    // The template itself carries DefaultButtonPress, so this proves the spawner's value overrides
    // it.
    EXPECT_EQ(button->OnClickSound(), SoundClipNames::Tab_Press);
    EXPECT_FALSE(button->GetInteractable());
    EXPECT_EQ(button->Label().GetText(), "Buy");
    // The spawner hands the label the resolved string instead of the key.
    EXPECT_FALSE(button->Label().IsLocalised());
    // Stretched over the spawner.
    const kiln::RectTransform& rect = kiln::EnsureRectTransform(button->GetGameObject());
    EXPECT_EQ(rect.GetOffsetMin(), (kiln::Vector2{0, 0}));
    EXPECT_EQ(rect.GetOffsetMax(), (kiln::Vector2{0, 0}));
    EXPECT_EQ(rect.GetRect().size(), (kiln::Vector2{200, 80}));
    // The price is appended to the configured text, after a sprite tag.
    spawner.SetupPurchase(250, false);
    EXPECT_EQ(button->Label().GetText(), "Buy <sprite=0>250");
}

TEST(UIButtonSpawnerTest, AManualSpawnerSpawnsOnFirstUseAndAgainOnlyWhenItsButtonIsGone) {
    SpawnerWorld w;
    UIButtonSpawner& spawner = w.MakeSpawner([](UIButtonSpawner& s) {
        s.m_spawnType = UIButtonSpawner::ESpawnType::Manual;
        s.m_text = "Go";
    });
    // In manual mode waking leaves the placeholder alone; the Button() call below does the swap.
    EXPECT_EQ(spawner.GetGameObject().GetChild(0).GetName(), "placeholder");
    QuarnButton* first = spawner.Button();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Label().GetText(), "Go");
    EXPECT_EQ(spawner.Button(), first);
    EXPECT_EQ(spawner.GetGameObject().GetChildCount(), 1u);
    // SetText changes the live label but not the configured text, which is why the button spawned
    // after the destruction shows "Go" again and not "Later".
    spawner.SetText("Later");
    EXPECT_EQ(first->Label().GetText(), "Later");
    EXPECT_EQ(spawner.text(), "Go");
    w.Engine().DestroyImmediate(&first->GetGameObject());
    QuarnButton* second = spawner.Button();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->Label().GetText(), "Go");
}

TEST(UIButtonSpawnerTest, AMissingTemplateIsLoggedAndNothingSpawns) {
    SpawnerWorld w;
    UIButtonSpawner& spawner = w.MakeSpawner([](UIButtonSpawner& s) { s.m_buttonType = UIButtonSpawner::EButtonType::Back; });
    // A failed template lookup must leave the existing children in place.
    EXPECT_EQ(spawner.GetGameObject().GetChild(0).GetName(), "placeholder");
    bool logged = false;
    for (const auto& entry : w.world.Messages()) {
        logged |= entry.message.find("No button prefab found for type: Back") != std::string::npos;
    }
    EXPECT_TRUE(logged);
    EXPECT_EQ(UIButtonSpawner::TemplatePath(UIButtonSpawner::EButtonType::CCStore), "Buttons/Button - CC Purchase");
}

}  // namespace
}  // namespace pitlune
