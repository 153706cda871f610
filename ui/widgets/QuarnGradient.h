#pragma once
// Colours a graphic (an image or a text) with a colour gradient by rewriting the vertex
// colours of its mesh at each rebuild: horizontally, vertically or diagonally across the
// mesh's bounds, combined with each vertex's own colour by override, addition or
// multiplication. Vertex colours are interpolated linearly across a triangle, so a key in the
// middle of a plain quad would be lost: for horizontal and vertical gradients the effect first
// cuts every triangle along lines at the gradient's key times (vertex cutting), so that each
// key falls on vertices. Cut vertices start opaque white, so a tinted graphic shows the
// gradient untinted along the cuts under Multiply.
//
// The cut positions come from copies of the gradient's keys taken on first use; replacing
// the gradient (EffectGradient) refreshes the copies, so cuts and colours follow one gradient.
//
// The feature-race themes set type, cutting, gradient and blend at run time; every write
// rebuilds the graphic's mesh.

#include "engine/Math.h"
#include "engine/ui/Graphic.h"

#include <optional>
#include <vector>

namespace pitlune {

class QuarnGradient : public kiln::BaseMeshEffect {
public:
    enum class Type : int32_t { Horizontal = 0, Vertical = 1, Diagonal = 2 };
    enum class Direction : int32_t { BottomLeftToTopRight = 0, TopLeftToBottomRight = 1 };
    enum class Blend : int32_t { Override = 0, Add = 1, Multiply = 2 };

    // Cut lines closer than this (mesh units) to the previous one are dropped.
    static constexpr float k_minDistanceBetweenStops = 2.0f;

    QuarnGradient();

    Type GradientType() const { return _gradientType; }
    void SetGradientType(Type type);
    bool ModifyVertices() const { return _modifyVertices; }
    void SetModifyVertices(bool modify);
    const kiln::Gradient& EffectGradient() const { return _gradient; }
    void SetEffectGradient(kiln::Gradient gradient);
    Blend BlendMode() const { return _blendMode; }
    void SetBlendMode(Blend blend);

    void ModifyMesh(kiln::VertexHelper& mesh) override;

    // The blend of a vertex colour with a gradient colour, per channel, alpha included.
    static kiln::Color BlendColor(const kiln::Color& vertex, const kiln::Color& gradient, Blend blend);

    // Designer data.
    Direction _diagonalDirection = Direction::BottomLeftToTopRight;

private:
    struct Bounds {
        float xMin = 0.0f;
        float yMin = 0.0f;
        float width = 0.0f;
        float height = 0.0f;
    };

    std::vector<float> FindStops(float min, float size);
    void SplitTrianglesAtGradientStops(const std::vector<kiln::UIVertex>& stream, float min, float size, bool horizontal,
                                       kiln::VertexHelper& mesh);
    void Colour(kiln::VertexHelper& mesh, int index, float t) const;

    Type _gradientType = Type::Horizontal;
    bool _modifyVertices = true;
    kiln::Gradient _gradient;
    Blend _blendMode = Blend::Multiply;
    std::optional<std::vector<kiln::GradientColorKey>> _colorKeys;
    std::optional<std::vector<kiln::GradientAlphaKey>> _alphaKeys;
    std::vector<kiln::UIVertex> m_stream;
};

// A gradient look as designers store it in a theme (the feature races' panel colours): the
// four values a gradient widget takes, put onto one by Apply. The defaults are the widget's own.
struct QuarnColorGradientSettings {
    QuarnGradient::Type GradientType = QuarnGradient::Type::Horizontal;
    bool ModifyVertices = true;
    kiln::Gradient Gradient = kiln::Gradient({{kiln::Color::Black(), 0.0f}, {kiln::Color::White(), 1.0f}},
                                             {{1.0f, 0.0f}, {1.0f, 1.0f}});
    QuarnGradient::Blend BlendMode = QuarnGradient::Blend::Multiply;

    // Copies type, cutting, gradient and blend onto the widget (its mesh is rebuilt).
    void Apply(QuarnGradient& gradient) const;
};

}  // namespace pitlune
