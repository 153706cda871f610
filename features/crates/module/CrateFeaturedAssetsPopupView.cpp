/*
 * Builds the popup that lists featured cards crate by crate, and fills it anew each time data
 * arrives. The template function lays out the fixed parts and hands the popup pointers to those
 * that change. OnDataReceived then destroys the rows of the last showing, sets the description and
 * adds rows under m_rowsParent until the list is full. m_rows is both the record of what to
 * destroy next time and the counter that places the next row, so a row has to be pushed as soon as
 * it is made.
 */
#include "features/crates/module/CrateFeaturedAssetsPopupView.h"

#include "app/compose/ScreenTemplates.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/Selectable.h"
#include "ui/core/TemplateRoot.h"
#include "ui/widgets/QuarnText.h"
#include "ui/widgets/TemplateBoxes.h"

#include <sstream>
#include <string>

namespace pitlune::client {

namespace {

void BuildCrateFeaturedAssetsPopupTemplate(kiln::GameObject& root) {
    // Rects are x, y, width and height as shares of the parent, with y growing upwards: the title
    // sits at 0.82 and the close button at 0.12.
    kiln::GameObject& canvas = TemplateCanvas(root);
    // Over the whole screen: the crate info popup under it takes no tap while this is up.
    template_boxes::Panel(canvas, "Shade", {0.0f, 0.0f, 1.0f, 1.0f}, kiln::Color{0.0f, 0.0f, 0.0f, 0.6f});
    template_boxes::Panel(canvas, "Backdrop", {0.06f, 0.1f, 0.88f, 0.8f}, UIGameCrateFeaturedAssetsPopup::k_backdrop);
    auto& popup = root.AddComponent<UIGameCrateFeaturedAssetsPopup>();
    popup.SetAnimationType(ScreenAnimationNames::None);
    popup.SetPopupName(PopupNames::CrateFeaturedAssetsPopup);
    template_boxes::WhiteLabel(canvas, "Title", {0.1f, 0.82f, 0.8f, 0.06f}).SetCustomKey("FEATURED_ASSEETS_TITLE");
    popup.m_description = &template_boxes::LiteralWhiteLabel(canvas, "Description", {0.1f, 0.72f, 0.8f, 0.09f});
    popup.m_rowsParent = &template_boxes::Box(canvas, "Rows", {0.1f, 0.22f, 0.8f, 0.48f});
    popup.m_closeButton = &template_boxes::ButtonPanel(canvas, "CloseButton", {0.35f, 0.12f, 0.3f, 0.07f}, kiln::Color{0.30f, 0.30f, 0.36f, 1.0f});
    template_boxes::Caption(*popup.m_closeButton, "FEATURED_ASSETS_INFO_POPUP_CLOSE");
}

}  // namespace

std::string FeaturedAssetChanceText(float percentage) {
    std::ostringstream chance;
    // The stream's default format drops trailing zeros, so 12.5 gives "12.5" and 10 gives "10".
    chance << percentage;
    return QuarnText::Localise("DROP_RATE_PERCENTAGE", chance.str());
}

// Copies the template's pointers but not m_rows, so a copy does not destroy rows that another
// popup made. A new part pointer has to be added here and in RemapReferences.
UIGameCrateFeaturedAssetsPopup::UIGameCrateFeaturedAssetsPopup(const UIGameCrateFeaturedAssetsPopup& other)
    : QuarnPopupBase<CrateFeaturedAssetsPopupData>(other),
      m_description(other.m_description),
      m_rowsParent(other.m_rowsParent),
      m_closeButton(other.m_closeButton) {}

void UIGameCrateFeaturedAssetsPopup::RemapReferences(const kiln::ReferenceRemap& remap) {
    QuarnPopupBase<CrateFeaturedAssetsPopupData>::RemapReferences(remap);
    remap(m_description);
    remap(m_rowsParent);
    remap(m_closeButton);
}

void UIGameCrateFeaturedAssetsPopup::Awake() {
    QuarnPopupBase<CrateFeaturedAssetsPopupData>::Awake();
    if (m_closeButton != nullptr) m_closeButton->onClick.AddListener([this] { Close(); });
}

void UIGameCrateFeaturedAssetsPopup::OnDataReceived(const std::shared_ptr<CrateFeaturedAssetsPopupData>& data) {
    QuarnPopupBase<CrateFeaturedAssetsPopupData>::OnDataReceived(data);
    // The rows of an earlier showing go.
    for (kiln::GameObject* row : m_rows) GetEngine().Destroy(row);
    m_rows.clear();
    // Stands in for a null payload, so the code below can read one list without a copy; it then
    // makes no rows.
    const std::vector<FeaturedCrateInfo> none;
    const std::vector<FeaturedCrateInfo>& crates = data != nullptr ? data->m_crates : none;
    if (m_description != nullptr) m_description->SetText(QuarnText::Localise(FeaturedAssetsInfoDescriptionKey(crates)));
    if (m_rowsParent == nullptr) return;
    // Every crate listed, whatever it features, each card in the crate's order; rows past the
    // list's height are not made.
    const auto room = [this] { return static_cast<float>(m_rows.size() + 1) * k_rowHeight <= 1.0f + 1e-4f; };
    // The y of the next row, counted down from the top: with no rows it is 0.9, with nine it is 0,
    // so ten rows fit. The small tolerance in room() keeps a rounding error from refusing the
    // tenth.
    const auto top = [this] { return 1.0f - static_cast<float>(m_rows.size() + 1) * k_rowHeight; };
    for (std::size_t i = 0; i < crates.size() && room(); ++i) {
        const std::string crateName = "Crate" + std::to_string(i);
        kiln::GameObject& crateRow = template_boxes::Panel(*m_rowsParent, crateName, {0.0f, top(), 1.0f, k_rowHeight * 0.95f}, k_crateRow);
        template_boxes::LiteralWhiteLabel(crateRow, "Name", {0.03f, 0.0f, 0.94f, 1.0f}).SetText(crates[i].crateName);
        m_rows.push_back(&crateRow);
        // Both loops ask room(), because a long crate can fill the list halfway through its cards.
        for (std::size_t j = 0; j < crates[i].assets.size() && room(); ++j) {
            const FeaturedAssetView& asset = crates[i].assets[j];
            kiln::GameObject& row = template_boxes::Panel(*m_rowsParent, crateName + "Card" + std::to_string(j),
                                                          {0.0f, top(), 1.0f, k_rowHeight * 0.95f}, k_cardRow);
            template_boxes::LiteralWhiteLabel(row, "Percentage", {0.02f, 0.0f, 0.16f, 1.0f}).SetText(FeaturedPercentText(asset.percentage));
            template_boxes::LiteralWhiteLabel(row, "Name", {0.2f, 0.5f, 0.78f, 0.5f}).SetText(asset.name);
            template_boxes::LiteralWhiteLabel(row, "Description", {0.2f, 0.0f, 0.78f, 0.5f}).SetText(FeaturedAssetChanceText(asset.percentage));
            m_rows.push_back(&row);
        }
    }
}

void UseCrateFeaturedAssetsPopup() { ScreenTemplates::UsePopup(PopupNames::CrateFeaturedAssetsPopup, BuildCrateFeaturedAssetsPopupTemplate); }

}  // namespace pitlune::client
