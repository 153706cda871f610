#pragma once
// Frosted-glass backgrounds.
//
// UIScreenShotBlur sits on a camera. On request (CaptureBlur) it is enabled for three frames;
// on each frame the camera renders while it is enabled, it copies what the camera drew into its
// own capture texture (m_renderTextureSize pixels wide, the screen's aspect), blurs that at a
// quarter of its size in three rounds of the blur material's two passes with a widening radius
// and a darkening value, and passes the camera's picture on untouched. The texture keeps the
// last capture (RenderTexture).
//
// UIFrostedClassAnimator sits on a UI image and follows its animated Value (the amount of
// frost). Without a screenshot blur on its object it gives Value to its own copy of the image's
// material ("_Value"); with one it hides the image, asks for a capture each time Value rises
// above zero after having come back to about zero, and keeps the blur enabled while Value > 0.

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Task.h"
#include "engine/ui/ImageEffects.h"

#include <cstdint>
#include <memory>
#include <string_view>

namespace kiln {
class Material;
class RenderTexture;
}  // namespace kiln

namespace pitlune {

class QuarnImage;

class UIScreenShotBlur : public kiln::Component, public kiln::ICameraImageEffect {
public:
    static constexpr std::string_view k_noCameraError =
        "UIScreenshotBlur should be attached to the Camera that will perform the capture!";
    static constexpr std::string_view k_textureError = "UIScreenShotBlur unable to create the blur render texture!";

    UIScreenShotBlur() = default;
    // A copy makes its own capture texture when it wakes.
    UIScreenShotBlur(const UIScreenShotBlur& other);

    void Awake() override;
    void OnDestroy() override;
    void OnRenderImage(kiln::RenderTexture& source, kiln::RenderTexture& destination) override;

    // Enables the component, waits three frames and disables it; nothing without a texture.
    void CaptureBlur();
    const std::shared_ptr<kiln::RenderTexture>& RenderTexture() const { return m_renderTexture; }
    // Captures asked for and capture steps run (the frosted animator's tests count them).
    uint64_t CaptureRequests() const { return m_captureRequests; }
    uint64_t CaptureSteps() const { return m_captureSteps; }

    // Designer data. Without a material the engine's built-in blur is used.
    std::shared_ptr<kiln::Material> m_blurMaterial;
    float m_blurDarken = 0.05f;
    float m_blurStartRadius = 0.0035f;
    int m_renderTextureSize = 512;

private:
    static kiln::Task Capture(UIScreenShotBlur& blur);

    std::shared_ptr<kiln::RenderTexture> m_renderTexture;
    uint64_t m_captureRequests = 0;
    uint64_t m_captureSteps = 0;
};

class UIFrostedClassAnimator : public kiln::Component {
public:
    static constexpr std::string_view k_valueProperty = "_Value";

    void Awake() override;
    void Update() override;
    void RemapReferences(const kiln::ReferenceRemap& remap) override;

    bool DoesUseScreenshotBlur() const { return m_doesUseScreenshotBlur; }

    // Animated by the designers' animation.
    float Value = 0.0f;

private:
    kiln::Ref<QuarnImage> image;
    float previousValue = 0.0f;
    kiln::Ref<UIScreenShotBlur> screenshotBlur;
    bool didTakeScreenshotBlur = false;
    bool m_doesUseScreenshotBlur = false;
};

// The engine's single-precision approximate equality: |a - b| < max(1e-6 * max(|a|, |b|),
// 8 * the smallest positive single-precision value).
bool Approximately(float a, float b);

}  // namespace pitlune
