#pragma once
// The game's plain label: the engine's text label with its text taken from the localisation
// tables by key (re-taken on a language change), the process-wide localisation look-up that
// every label and popup shares, and a cut at the rectangle's width (with or without an
// ellipsis) in place of wrapping.
//
// The look-up and the key check are installed once at start-up (the boot sequence installs
// the composition root's Localise and LocaliseKeyExists); until then every key counts as
// missing and Localise hands back the key text.
//
// The cut works in the generator's units, which are the label's own units times the x of its
// scale in the world (as the platform's text generator lays text out at the canvas's pixel
// scale); its quads are divided by that scale as they go into the mesh.

#include "engine/ui/Text.h"
#include "foundation/localisation/LocalisationHandle.h"
#include "ui/widgets/KeptKeyText.h"
#include "foundation/localisation/LocalisationKeys.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pitlune {

class QuarnText : public kiln::Text {
public:
    enum class HorizontalOverflow : int32_t { Wrap = 0, Overflow = 1, Truncate = 2, Ellipsis = 3 };
    enum class VeritcalOverflow : int32_t { Truncate = 0, Overflow = 1 };  // spelled as designer data stores it
    using LocalizationSystem = std::function<std::string(std::string_view key)>;
    using LocalizationSystemKeyCheck = std::function<bool(std::string_view key)>;
    using Params = std::vector<std::string>;

    QuarnText() = default;
    QuarnText(const QuarnText& other) = default;

    // The shared look-up (replacing earlier ones).
    static void SetLocalisationSystem(LocalizationSystem localisationSystem,
                                      LocalizationSystemKeyCheck localisationSystemKeyCheck);
    static bool HasLocalisationSystem() { return static_cast<bool>(m_localisationSystem); }
    static bool LocaliseKeyExists(LocalisationKeys key);
    static bool LocaliseKeyExists(std::string_view key);
    static std::string Localise(LocalisationKeys key);
    static std::string Localise(std::string_view key);
    // The looked-up text as a composite format ("{0}") with the argument(s). A text that
    // needs more arguments than given is logged and shown unformatted.
    static std::string Localise(LocalisationKeys key, std::string_view localisationParameter);
    static std::string Localise(std::string_view key, std::string_view localisationParameter);
    static std::string Localise(LocalisationKeys key, const Params& args);
    static std::string Localise(std::string_view key, const Params& args);
    // The looked-up format with the arguments; the format itself, with a logged error, when
    // it needs more arguments than given.
    static std::string FormatLocalised(const std::string& format, const Params& args, std::string_view key);

    virtual LocalisationKeys GetLocalisationKey() const { return m_localisationKey.Value(); }
    virtual void SetLocalisationKey(LocalisationKeys key);
    virtual void ChangedLanguage(std::string_view languageCode);
    const std::optional<std::string>& GetCustomKey() const { return m_customKey; }
    void SetCustomKey(std::string key);
    HorizontalOverflow GetHorizontalWrapping() const { return m_horizontalWrapping; }
    void SetHorizontalWrapping(HorizontalOverflow mode);
    VeritcalOverflow GetVerticalWrapping() const { return m_verticalWrapping; }
    // Stored only; takes effect at the next SetupWrapping.
    void SetVerticalWrapping(VeritcalOverflow mode) { m_verticalWrapping = mode; }
    bool IsLocalised() const { return m_isLocalised; }
    void SetIsLocalised(bool value) { m_isLocalised = value; }
    bool NoLocalisationNeeded() const { return m_noLocalisationNeeded; }
    void SetNoLocalisationNeeded(bool value) { m_noLocalisationNeeded = value; }
    void SetLocalisationParams(std::string parameter);
    void SetLocalisationParams(Params parameters);
    // As SetLocalisationParams({parameter}), with the key's text kept (KeptKeyText): a label
    // refreshed with a new parameter each second (a countdown) allocates nothing once its texts
    // have grown.
    void SetLocalisationParam(std::string_view parameter);
    const std::optional<Params>& GetLocalisationParams() const { return m_localisationParams; }

    // Designer values of the cut.
    float m_ellipsisKerning = -2.0f;
    bool m_useUnicode = false;
    bool m_overrideColor = false;
    kiln::Color32 m_ellipsisColor{255, 255, 255, 255};

    // The text of the key (missing: the key text shown, with a warning naming the label).
    void LocaliseCurrent();
    // As LocaliseCurrent, but a missing key leaves the text as it is, silently.
    void RefreshLocalisation();
    void SetupWrapping();
    static kiln::Vector2 AnchorToPivot(kiln::TextAnchor alignment);
    // The key text: the key's member name, or the custom key for Custom.
    std::string KeyText() const;

    void Start() override;
    float CoverageAt(kiln::Vector2 uv) const override;

protected:
    void OnPopulateMesh(kiln::VertexHelper& mesh) override;

private:
    void Cut(kiln::VertexHelper& mesh, bool ellipsis);
    void LocaliseKey(bool silent);
    // The key text as a view (the custom key for Custom).
    std::string_view KeyTextView() const;

    bool m_isLocalised = false;
    bool m_noLocalisationNeeded = false;
    LocalisationKeysClass m_localisationKey;
    std::optional<std::string> m_customKey;
    HorizontalOverflow m_horizontalWrapping = HorizontalOverflow::Wrap;
    VeritcalOverflow m_verticalWrapping = VeritcalOverflow::Truncate;
    std::optional<Params> m_localisationParams;
    KeptKeyText m_keptKey;
    // The cut's layouts, kept for their buffers; the ellipsis glyphs after the label's own.
    kiln::TextGenerator m_cutText;
    kiln::TextGenerator m_cutLeft;
    kiln::TextGenerator m_cutEllipsis;
    std::size_t m_ellipsisSlotStart = 0;
    std::u32string m_cutDecoded;
    std::vector<kiln::UIVertex> m_cutDots;

    static inline LocalizationSystem m_localisationSystem;
    static inline LocalizationSystemKeyCheck m_localisationSystemKeyCheck;
};

}  // namespace pitlune
