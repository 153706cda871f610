/*
 * Captures a blurred copy of a camera's picture and drives a frosted effect from one animated
 * value. UIScreenShotBlur owns the target texture and fills it in OnRenderImage, while CaptureBlur
 * enables the component for a few frames. UIFrostedClassAnimator looks for that component on its
 * own object in Awake: if it is there, a rise of Value above zero requests a capture, and if not,
 * Value is written to the image's material.
 */
#include "ui/extras/layout/ScreenShotBlur.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Material.h"
#include "engine/ui/Camera.h"
#include "engine/ui/RenderTexture.h"
#include "foundation/logging/QZLogUtil.h"
#include "ui/widgets/QuarnImage.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace pitlune {

// The tolerance grows with the larger operand, with a tiny floor for values around zero. Compared
// with 0, even 0.001 is different, because the tolerance is then only 1e-9.
bool Approximately(float a, float b) {
    return std::fabs(b - a) <
           std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), std::numeric_limits<float>::denorm_min() * 8.0f);
}

// The render texture is not shared with the copy, which creates its own in Awake.
UIScreenShotBlur::UIScreenShotBlur(const UIScreenShotBlur& other)
    : kiln::Component(other),
      m_blurMaterial(other.m_blurMaterial),
      m_blurDarken(other.m_blurDarken),
      m_blurStartRadius(other.m_blurStartRadius),
      m_renderTextureSize(other.m_renderTextureSize) {}

void UIScreenShotBlur::Awake() {
    if (GetComponent<kiln::Camera>() != nullptr) {
        const kiln::Screen& screen = GetEngine().GetScreen();
        const int width = m_renderTextureSize;
        // The integer product over the screen width in single precision, halves to even.
        const float exact = static_cast<float>(static_cast<int64_t>(width) * screen.GetHeight()) /
                            static_cast<float>(screen.GetWidth());
        const int height = static_cast<int>(std::nearbyint(exact));
        m_renderTexture = kiln::RenderTexture::Create({width, height, kiln::RenderTextureFormat::ARGB32, 24});
        if (!m_renderTexture) QZLogUtil::LogError(k_textureError);
        if (!m_blurMaterial) m_blurMaterial = kiln::BlurShader::CreateMaterial();
    } else {
        QZLogUtil::LogError(k_noCameraError);
    }
    SetEnabled(false);
}

void UIScreenShotBlur::OnDestroy() { m_renderTexture.reset(); }

void UIScreenShotBlur::CaptureBlur() {
    // Without a texture there is nothing to fill, so the request is neither counted nor started.
    if (!m_renderTexture) return;
    ++m_captureRequests;
    StartCoroutine(Capture(*this));
}

kiln::Task UIScreenShotBlur::Capture(UIScreenShotBlur& blur) {
    blur.SetEnabled(true);
    co_await kiln::WaitForNextFrame();
    co_await kiln::WaitForNextFrame();
    co_await kiln::WaitForNextFrame();
    blur.SetEnabled(false);
}

void UIScreenShotBlur::OnRenderImage(kiln::RenderTexture& source, kiln::RenderTexture& destination) {
    if (!m_renderTexture || !m_blurMaterial) {
        // The picture still has to reach the destination when no blur can be made.
        kiln::Graphics::Blit(source, destination);
        return;
    }
    ++m_captureSteps;
    source.SetFilterMode(kiln::FilterMode::Bilinear);
    kiln::RenderTexturePool& pool = kiln::RenderTexturePool::Of(GetEngine());
    // The blur works at a quarter of the width and height, so a 512 by 288 texture needs only 128
    // by 72 per pass.
    const int w = m_renderTexture->width() / 4, h = m_renderTexture->height() / 4;
    std::shared_ptr<kiln::RenderTexture> a = pool.GetTemporary(w, h, 0, source.GetFormat());
    std::shared_ptr<kiln::RenderTexture> b = pool.GetTemporary(w, h, 0, source.GetFormat());
    kiln::Material& material = *m_blurMaterial;
    material.SetFloat(std::string(kiln::BlurShader::kDarken), m_blurDarken);
    material.SetFloat(std::string(kiln::BlurShader::kRadius), m_blurStartRadius);
    // This copy is also the fallback: if a temporary texture is missing, m_renderTexture keeps the
    // sharp picture.
    kiln::Graphics::Blit(source, *m_renderTexture);
    if (a && b) {
        a->SetFilterMode(kiln::FilterMode::Bilinear);
        b->SetFilterMode(kiln::FilterMode::Bilinear);
        // Three rounds follow, each running pass 0 into a and pass 1 back into b, so no pass reads
        // the texture it writes. The radius doubles per round: a start of 1.5 gives 1.5, 3 and 6.
        kiln::Graphics::Blit(*m_renderTexture, *a, material, 0);
        kiln::Graphics::Blit(*a, *b, material, 1);
        material.SetFloat(std::string(kiln::BlurShader::kRadius), 2.0f * m_blurStartRadius);
        kiln::Graphics::Blit(*b, *a, material, 0);
        kiln::Graphics::Blit(*a, *b, material, 1);
        material.SetFloat(std::string(kiln::BlurShader::kRadius), 4.0f * m_blurStartRadius);
        kiln::Graphics::Blit(*b, *a, material, 0);
        kiln::Graphics::Blit(*a, *b, material, 1);
        kiln::Graphics::Blit(*b, *m_renderTexture);
    }
    // The camera's own output stays sharp; the blurred result exists only in m_renderTexture.
    kiln::Graphics::Blit(source, destination);
    pool.ReleaseTemporary(a);
    pool.ReleaseTemporary(b);
}

// -------------------------------------------------------------------------------------------

void UIFrostedClassAnimator::Awake() {
    screenshotBlur = GetComponent<UIScreenShotBlur>();
    image = GetComponent<QuarnImage>();
    // The image gets its own copy of the material, so writing Value does not change other images
    // that share the original.
    if (image) image->SetMaterial(std::make_shared<kiln::Material>(*image->GetMaterial()));
    previousValue = Value;
    if (image) image->GetMaterial()->SetFloat(std::string(k_valueProperty), Value);
    if (screenshotBlur) {
        screenshotBlur->SetEnabled(false);
        m_doesUseScreenshotBlur = true;
        // In this mode the image starts disabled, and Update never writes to its material.
        if (image) image->SetEnabled(false);
    }
}

void UIFrostedClassAnimator::Update() {
    if (m_doesUseScreenshotBlur) {
        if (!screenshotBlur) return;
        if (didTakeScreenshotBlur) {
            // The flag allows one capture per rise from zero and is rearmed only when Value
            // returns to it. Values of 0, 0.3, 0.8, 0, 0.5 request captures at 0.3 and at 0.5.
            if (Approximately(Value, 0.0f)) didTakeScreenshotBlur = false;
        } else if (Value > 0.0f) {
            didTakeScreenshotBlur = true;
            screenshotBlur->CaptureBlur();
        }
        screenshotBlur->SetEnabled(Value > 0.0f);
        return;
    }
    if (image && !Approximately(Value, previousValue)) {
        // previousValue moves only when a change is written, so steps too small to count add up
        // until they do.
        previousValue = Value;
        image->GetMaterial()->SetFloat(std::string(k_valueProperty), Value);
    }
}

void UIFrostedClassAnimator::RemapReferences(const kiln::ReferenceRemap& remap) {
    remap(image);
    remap(screenshotBlur);
}

}  // namespace pitlune
