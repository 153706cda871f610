#pragma once
// The car customisation screen in the program: the livery designs of the content as list items
// ("<livery id>" under "Liveries": the design's name and whether it is on the car, owned or at
// which price), the car's paint as the player's built livery material shows it ("CarPaint": one
// stripe per channel), the floating-decal set the design shows beside the car, and the buy and
// equip buttons. A tapped design goes on the car at once; an unowned one is bought for bucks
// ("BuyButton", the content's price, the backend charges it) and an owned one equipped
// ("EquipButton", sent to the backend). Leaving with a design tried but not equipped asks first
// and puts the equipped one back on the car. What the screen tells the player (a design dearer
// than his bucks, a refused purchase, the question before leaving) shows in its own notice panel
// ("Notice": the message, "NoticeConfirmButton", and "NoticeCancelButton" for a question).
// Reached from the cards screen's "CustomiseCarButton".
//
// The colours tab ("ColoursTabButton"; "LiveriesTabButton" back to the list) shows the car's
// colour of each channel the design lets the player choose ("ColourButton1" to "ColourButton3",
// labelled by their place among the customisable ones), or that the design's colours are its
// own. A colour button opens the colour selector ("ColourSelector": one swatch per palette
// colour, "<colour id>" under "Swatches", the channel's colour on the car not chosen again);
// a swatch paints the channel at once, "ConfirmColourButton" keeps it and "CancelColourButton"
// (or the phone's back) puts the colours it opened on back. "RandomiseButton" draws three
// colours for an owned design whose three colours are customisable (inactive otherwise), once
// the three swatches have played their randomise animation ("SeriesUnlock"). A
// design not owned tells the player to buy it first. Equip sends the design with its colours.
//
// Main thread only.

#include "base/Event.h"
#include "features/collection/ui/CarCustomisation.h"
#include "foundation/RouterSubscription.h"
#include "ui/core/QuarnScreenBase.h"

#include "engine/Math.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kiln {
class Animator;
class Button;
class GameObject;
}  // namespace kiln

namespace pitlune {

class LiverySettings;
class QuarnText;
class UILiveryColourItem;
class UILiveryItem;

// The look the picture tests read back.
struct CarCustomisationLook {
    static constexpr kiln::Color OnCar{0.95f, 0.62f, 0.15f, 1.0f};
    static constexpr kiln::Color Owned{0.20f, 0.36f, 0.62f, 1.0f};
    static constexpr kiln::Color Locked{0.22f, 0.24f, 0.32f, 1.0f};
    static constexpr kiln::Color Buy{0.16f, 0.55f, 0.30f, 1.0f};
    static constexpr kiln::Color Notice{0.10f, 0.12f, 0.20f, 1.0f};
};

class UIGameCarCustomisationScreen final : public QuarnScreenBase {
public:
    UIGameCarCustomisationScreen() = default;
    UIGameCarCustomisationScreen(const UIGameCarCustomisationScreen& other) : QuarnScreenBase(other) {}
    ~UIGameCarCustomisationScreen() override;
    void Awake() override;
    void OnWillTransitionIn() override;
    void OnWillTransitionOut() override;
    void OnDestroy() override;
    void OnBackButton() override;

    // The one open now; none while it is closed.
    static UIGameCarCustomisationScreen* Shown();
    // The design on the car and the one equipped on the backend.
    std::string OnCarId() const;
    const std::string& EquippedId() const { return m_equipped; }

private:
    void BuildItems();
    void BuildColourItems();
    void ShowTabLiveries();
    void ShowTabColours();
    // Randomise: the swatches play their animation; as it ends the colours are drawn onto the car.
    void RandomizeColours();
    void RandomizeColoursAnimFinished();
    void OpenColourSelector(int32_t colourIndex);
    void CloseColourSelector(bool keep);
    // The design on the car and the colour ids it shows, as the session compares them.
    LiveryChoice CarChoice() const;
    void OnSelectLivery(const std::shared_ptr<LiverySettings>& design);
    void Buy();
    void Equip();
    // The items' states, the paint, the decals and the buttons from the livery of the moment.
    void Draw();
    void DrawColours(const LiverySettings* onCar);
    // The notice panel with a message; a question when `onConfirm` is given (confirm runs it,
    // cancel only closes), else a notice its confirm button closes.
    void ShowNotice(const std::string& message, const std::string& confirm, std::function<void()> onConfirm);
    void HideNotice();

    std::unique_ptr<UICarCustomisationScreen> m_session;
    std::vector<UILiveryItem*> m_items;
    std::string m_equipped;
    kiln::GameObject* m_list = nullptr;
    kiln::GameObject* m_paint = nullptr;
    kiln::GameObject* m_decals = nullptr;
    QuarnText* m_name = nullptr;
    kiln::Button* m_buy = nullptr;
    kiln::Button* m_equip = nullptr;
    kiln::GameObject* m_notice = nullptr;
    kiln::GameObject* m_colours = nullptr;
    kiln::GameObject* m_selector = nullptr;
    kiln::GameObject* m_swatches = nullptr;
    std::vector<UILiveryColourItem*> m_colourItems;
    bool m_coloursTab = false;
    std::vector<kiln::Animator*> m_swatchAnimators;
    std::vector<base::ScopedEventHandle> m_randomiseEnded;
    bool m_randomising = false;  // the swatches' animation is under way
    std::function<void()> m_onNoticeConfirm;
    base::EventHandle m_paintChanged;
    std::optional<RouterSubscription> m_exit;
};

// The screen's template.
void UseCarCustomisationScreen();

}  // namespace pitlune
