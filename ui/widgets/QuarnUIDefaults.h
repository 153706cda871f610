/*
 * Holds the designer's settings per component and the view flags once for the whole process. The
 * settings are plain public blocks, and the const getters below them are the reading side: sprite
 * getters fall back to the default sprite, while the other getters return what is set. The flags
 * are static and need no component; each public flag getter or setter loads them first through
 * CheckFlags. The loaded state and the flags are plain statics with no locking, so they belong to
 * one thread.
 */
#pragma once
// The UI kit's defaults in five designer blocks (animations, sounds and delay, skin,
// localisation filters, advanced settings), the process-wide view flags kept in the
// preferences store (which sections show expanded; whether invisible hit zones are drawn)
// and three fixed highlight colours. The flags are read from the current engine's
// preferences on the first read of any of them and written back (and saved) on each change.

#include "engine/Material.h"
#include "engine/Math.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "foundation/utilities/SceneObjectUtils.h"
#include "ui/core/UIEnumClasses.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pitlune {

class QuarnUIDefaults : public kiln::Component {
public:
    static constexpr std::string_view k_enumPath = "Code/Enums";
    // The keys the flags are stored under. Renaming one loses the value a player's store already
    // holds, and the flag falls back to its starting value.
    static constexpr std::string_view k_expandCharacter = "UIDEF_CHARACTER";
    static constexpr std::string_view k_expandParagraph = "UIDEF_PARAGRAPH";
    static constexpr std::string_view k_expandAudio = "UIDEF_AUDIO";
    static constexpr std::string_view k_expandFeedback = "UIDEF_FEEDBACK";
    static constexpr std::string_view k_expandAdvanced = "UIDEF_ADVANCED";
    static constexpr std::string_view k_expandExtras = "UIDEF_EXTRAS";
    static constexpr std::string_view k_showHitZones = "UIDEF_SHOW_HITZONES";

    // A name and the controller it stands for. An entry whose name is left alone answers to
    // "Default"; if two entries share a name, the earlier one in the list is found.
    struct StandardAnimation {
        std::string m_animationName = "Default";
        std::shared_ptr<kiln::AnimatorController> m_controller;
    };
    // Two separate lists, because buttons and screens are searched by different rules for blanks.
    // A name in one is not found through the other.
    struct UIAnimationsBlock {
        std::vector<StandardAnimation> m_buttons;
        std::vector<StandardAnimation> m_screens;
    };
    struct UIDefaultsBlock {
        SoundClipNamesClass m_onClickSound;
        SoundClipNamesClass m_disabledSound;
        // Starts with two default entries rather than empty; the parentheses make the 2 a count.
        std::vector<OverlayNamesClass> m_overlays = std::vector<OverlayNamesClass>(2);
        float m_buttonDelay = 0.25f;
    };
    struct UISkinBlock {
        std::shared_ptr<kiln::Font> m_font;
        // A sprite left null here is replaced by m_defaultSprite in its getter, so a skin can
        // start with that one picture and add the others as needed.
        std::shared_ptr<kiln::Sprite> m_defaultSprite, m_knobSprite, m_squareSprite, m_closeSprite, m_frameSprite,
            m_downArrowSprite, m_panelSprite, m_dropShadowSprite;
        kiln::Color32 m_panelColor{160, 170, 200, 255};
        // The fourth number, 175 of 255, is about 0.69, where the panel and text colours have the
        // full 255.
        kiln::Color32 m_inputBlockerColor{25, 25, 25, 175};
        kiln::Color32 m_textColor{65, 85, 110, 255};
    };
    struct UILocalisationBlock {
        std::vector<std::string> m_filterNames;
    };
    struct UIAdvancedBlock {
        // Read through DefaultLayerIndex, which turns the layer into its index at the time of the
        // call.
        QuarnLayerName m_layer;
        bool m_splitCanvases = false;
        // The value behind RichTextIsDefault.
        bool m_textProDefault = false;
        std::shared_ptr<kiln::Material> m_UIMaterial;
        std::shared_ptr<kiln::Material> m_fontMaterial;
    };

    UIAnimationsBlock m_animations;
    UIDefaultsBlock m_defaults;
    std::vector<std::string> m_tags;
    UISkinBlock m_skin;
    UILocalisationBlock m_localisation;
    UIAdvancedBlock m_advanced;

    // The view flags.
    static bool ExpandTextCharacter();
    static void SetExpandTextCharacter(bool value);
    static bool ExpandTextParagraph();
    static void SetExpandTextParagraph(bool value);
    static bool ExpandAudio();
    static void SetExpandAudio(bool value);
    static bool ExpandFeedback();
    static void SetExpandFeedback(bool value);
    static bool ExpandAdvanced();
    static void SetExpandAdvanced(bool value);
    static bool ExpandExtras();
    static void SetExpandExtras(bool value);
    // The stored flag, or the hit-zone display being on.
    static bool ShowHitZones();
    // Also switches the hit-zone display off when the value is false (even when unchanged).
    static void SetShowHitZones(bool value);
    // Calls after the first return at once. Getters and setters call it themselves, so calling it
    // directly only moves the loading to an earlier moment.
    static void CheckFlags();
    // Forgets the loaded flags, back to their starting values (a restart of the session).
    static void ResetFlags();

    // The three fixed colours are static and separate from the skin, so changing m_skin does not
    // alter them.
    static kiln::Color HighlightedColor() { return m_highlighted; }
    static kiln::Color GreenColor() { return m_greenButton; }
    static kiln::Color RedColor() { return m_redButton; }

    bool SplitCanvases() const { return m_advanced.m_splitCanvases; }
    bool RichTextIsDefault() const { return m_advanced.m_textProDefault; }
    const std::shared_ptr<kiln::Material>& DefaultUIMaterial() const { return m_advanced.m_UIMaterial; }
    const std::shared_ptr<kiln::Material>& DefaultFontMaterial() const { return m_advanced.m_fontMaterial; }
    // Returned as it is, so it is null when the designer has set none; the getters below then
    // return null too for sprites of their own that are unset.
    const std::shared_ptr<kiln::Sprite>& DefaultSprite() const { return m_skin.m_defaultSprite; }
    // The reference points into this component, at the knob sprite or the default sprite,
    // whichever applied at the time of the call. A caller that keeps the sprite should copy the
    // shared pointer and ask again after the skin changes.
    const std::shared_ptr<kiln::Sprite>& DefaultKnobSprite() const { return OrDefault(m_skin.m_knobSprite); }
    const std::shared_ptr<kiln::Sprite>& DefaultSquareSprite() const { return OrDefault(m_skin.m_squareSprite); }
    const std::shared_ptr<kiln::Sprite>& DefaultFrameSprite() const { return OrDefault(m_skin.m_frameSprite); }
    const std::shared_ptr<kiln::Sprite>& DefaultCloseSprite() const { return OrDefault(m_skin.m_closeSprite); }
    const std::shared_ptr<kiln::Sprite>& DefaultDownArrowSprite() const { return OrDefault(m_skin.m_downArrowSprite); }
    const std::shared_ptr<kiln::Sprite>& DefaultPanelSprite() const { return OrDefault(m_skin.m_panelSprite); }
    const std::shared_ptr<kiln::Sprite>& DefaultDropShadow() const { return OrDefault(m_skin.m_dropShadowSprite); }
    kiln::Color32 PanelColor() const { return m_skin.m_panelColor; }
    kiln::Color32 InputBlockerColor() const { return m_skin.m_inputBlockerColor; }
    kiln::Color32 TextColor() const { return m_skin.m_textColor; }
    const std::shared_ptr<kiln::Font>& DefaultFont() const { return m_skin.m_font; }
    float ButtonActionDelay() const { return m_defaults.m_buttonDelay; }
    SoundClipNames ButtonOnClickSound() { return m_defaults.m_onClickSound.Value(); }
    SoundClipNames ButtonDisabledSound() { return m_defaults.m_disabledSound.Value(); }
    // A changeable reference to the component's own list: what a caller adds or removes stays in
    // the defaults for later callers.
    std::vector<OverlayNamesClass>& DefaultScreenOverlays() { return m_defaults.m_overlays; }
    int32_t DefaultLayerIndex() const { return m_advanced.m_layer.LayerIndex(); }

    // Button entries match by their name lower-cased without blanks; screen entries by their
    // name lower-cased. Null when none matches.
    std::shared_ptr<kiln::AnimatorController> FindButtonAnimByName(std::string_view animName) const;
    // A null result can also mean that the first matching entry has no controller set; the search
    // does not go on to a later entry of the same name.
    std::shared_ptr<kiln::AnimatorController> FindScreenAnimByName(std::string_view animName) const;

private:
    // Both choices are members of m_skin when called from the getters, so the returned reference
    // stays valid as long as the component. Passing a temporary would leave it dangling.
    const std::shared_ptr<kiln::Sprite>& OrDefault(const std::shared_ptr<kiln::Sprite>& sprite) const {
        return sprite ? sprite : m_skin.m_defaultSprite;
    }
    // The flag comes by reference because the call may first load all flags, and the comparison
    // must see the loaded value. It has to be one of the static flags below, paired with its own
    // key.
    static void WriteFlag(bool& flag, std::string_view key, bool value);

    static inline bool m_flagsAreLoaded = false;
    // These starting values serve twice: as the fallback for keys missing from the store, and as
    // the state ResetFlags goes back to. ResetFlags sets them by hand, so a change here must be
    // made there too.
    static inline bool m_expandCharacter = true;
    static inline bool m_expandParagraph = true;
    static inline bool m_expandAudio = false;
    static inline bool m_expandFeedback = false;
    static inline bool m_expandAdvanced = false;
    static inline bool m_expandExtras = false;
    // Only the stored half of the answer: ShowHitZones also returns true while InvisibleHitZone's
    // debug display is on.
    static inline bool m_showHitZones = false;
    static inline const kiln::Color m_highlighted{0.8f, 1.0f, 0.8f, 1.0f};
    static inline const kiln::Color m_greenButton{0.55f, 1.0f, 0.55f, 1.0f};
    static inline const kiln::Color m_redButton{1.0f, 0.55f, 0.55f, 1.0f};
};

}  // namespace pitlune
