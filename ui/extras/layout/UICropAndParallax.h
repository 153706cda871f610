#pragma once
// UICropAndParallax shows a slightly enlarged crop of an image's texture inside the image's
// rectangle and slides the crop window for depth: by fixed offsets, by the element's position
// on screen (a background drifting as its page scrolls), by the device's tilt, or by all of
// them. A sprite image gets the crop as a new override sprite; a raw image as its texture
// coordinate rectangle. Without tilt or animation the crop is redone only when the rectangle
// moved or changed size, or the image's sprite was replaced.
//
// A sprite image without a sprite fails the set-up ("Image has no sprite! Parallax disabled!");
// the set-up runs again once a sprite is set, so the crop never works from an unmeasured canvas.

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"

#include <cstdint>
#include <memory>
#include <string_view>

namespace kiln {
class Canvas;
class Image;
class RawImage;
class RectTransform;
class Sprite;
}  // namespace kiln

namespace pitlune {

class UICropAndParallax : public kiln::Component {
public:
    enum class CroppingMode : int32_t { None = -1, Crop = 0, Parallax = 1 };

    static constexpr std::string_view k_noSpriteError = "Image has no sprite! Parallax disabled!";
    static constexpr std::string_view k_noGraphicError = "UIParallax requires either an Image, RawImage or derived class!";

    UICropAndParallax() = default;
    // A copy (Instantiate) takes the designer data and sets itself up when it wakes.
    UICropAndParallax(const UICropAndParallax& other);

    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override;
    void OnRectTransformDimensionsChange() override;
    void OnCanvasHierarchyChanged() override;

    CroppingMode Mode() const { return m_mode; }
    void SetMode(CroppingMode mode) { m_mode = mode; }
    bool IsSetUp() const { return m_isSetup; }
    kiln::Vector2 CanvasHalfSize() const { return {m_canvasHalfWidth, m_canvasHalfHeight}; }

    // The crop window's position, each coordinate within -1..1 (advances the tilt smoothing).
    kiln::Vector2 WindowPosition();
    // The crop of a source rectangle (x0, y0, w, h) for the window position p, given the
    // element's own size.
    static kiln::Rect CropRect(CroppingMode mode, float amount, bool preserveAspect, kiln::Vector2 ownSize,
                               kiln::Vector2 p, kiln::Rect source);

    // Designer data.
    CroppingMode m_mode = CroppingMode::Crop;
    float m_amount = 10.0f;            // crop width in texture pixels; its sign sets the tilt direction
    bool m_horizontal = true;
    bool m_vertical = true;
    bool m_preserveAspect = true;
    float m_xOffset = 0.0f;            // -1..1
    float m_yOffset = 0.0f;            // -1..1
    float m_parallaxBoost = 0.0f;      // 0..1
    bool m_useGyroscope = false;
    bool m_animated = false;
    float m_xSensitivity = 1.0f;       // 0..3
    float m_ySensitivity = 1.0f;       // 0..3
    float m_damping = 0.2f;            // 0.01..1 seconds

private:
    void Setup();
    void UpdateCrop();

    kiln::Ref<kiln::Canvas> m_canvas;
    kiln::RectTransform* m_rect = nullptr;
    kiln::Ref<kiln::Image> m_image;
    kiln::Ref<kiln::RawImage> m_rawImage;
    std::shared_ptr<kiln::Sprite> m_sprite;
    bool m_isRaw = false;
    bool m_isSetup = false;
    bool m_noGraphic = false;       // the set-up found neither kind of image
    bool m_waitingForSprite = false;  // the set-up failed for want of a sprite
    bool m_rectChanged = false;
    float m_canvasHalfWidth = 0.0f;
    float m_canvasHalfHeight = 0.0f;
    kiln::Vector3 m_acceleration;
};

}  // namespace pitlune
