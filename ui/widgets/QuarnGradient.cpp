/*
 * Recolours a mesh in ModifyMesh: it copies the triangle stream, measures its bounds, lets
 * SplitTrianglesAtGradientStops rebuild the mesh where cutting applies, then blends the gradient
 * into each vertex through Colour. Vertex positions become gradient times using the bounds taken
 * before cutting, and FindStops turns key times back into positions with the same min and size, so
 * a cut lands at its key's time. The setters store their value and mark the graphic dirty; colours
 * change when the mesh is next modified.
 */
#include "ui/widgets/QuarnGradient.h"

#include <algorithm>
#include <cmath>
#include <deque>

namespace pitlune {

namespace {

float Axis(const kiln::UIVertex& v, bool horizontal) { return horizontal ? v.position.x : v.position.y; }

// The vertex between a and b where the axis coordinate is s (a and b lie on either side).
kiln::UIVertex SplitVertex(const kiln::UIVertex& a, const kiln::UIVertex& b, float s, bool horizontal) {
    const float pa = Axis(a, horizontal);
    // The share of the way from a to b: with a at 0, b at 10 and s at 4 it is (0 - 4) / (0 - 10) =
    // 0.4. Equal coordinates would divide by zero; the caller avoids that by passing an a below s
    // and a b at or beyond it.
    const float f = (pa - s) / (pa - Axis(b, horizontal));
    kiln::UIVertex v;
    if (horizontal) {
        v.position.x = s;
        v.position.y = a.position.y - f * (a.position.y - b.position.y);
    } else {
        v.position.x = a.position.x - f * (a.position.x - b.position.x);
        v.position.y = s;
    }
    // Only the position in the plane and uv0 are interpolated. Depth and normal come from a, while
    // tangent and uv1 are reset.
    v.position.z = a.position.z;
    v.normal = a.normal;
    v.tangent = {};
    v.color = kiln::Color32{255, 255, 255, 255};
    v.uv0 = {a.uv0.x - f * (a.uv0.x - b.uv0.x), a.uv0.y - f * (a.uv0.y - b.uv0.y)};
    v.uv1 = {};
    return v;
}

bool Contains(const std::deque<int>& list, int value) { return std::find(list.begin(), list.end(), value) != list.end(); }

}  // namespace

QuarnGradient::QuarnGradient()
    : _gradient({{kiln::Color::Black(), 0.0f}, {kiln::Color::White(), 1.0f}}, kiln::Gradient().GetAlphaKeys()) {}

void QuarnGradient::SetGradientType(Type type) {
    _gradientType = type;
    SetGraphicDirty();
}

void QuarnGradient::SetModifyVertices(bool modify) {
    _modifyVertices = modify;
    SetGraphicDirty();
}

void QuarnGradient::SetEffectGradient(kiln::Gradient gradient) {
    _gradient = std::move(gradient);
    // The cut positions follow the new gradient's keys.
    _colorKeys.reset();
    _alphaKeys.reset();
    SetGraphicDirty();
}

void QuarnGradient::SetBlendMode(Blend blend) {
    _blendMode = blend;
    SetGraphicDirty();
}

kiln::Color QuarnGradient::BlendColor(const kiln::Color& a, const kiln::Color& b, Blend blend) {
    switch (blend) {
        case Blend::Multiply:
            return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
        case Blend::Add:
            // The sum is not clamped here: 0.7 + 0.6 goes on to ToColor32 as 1.3.
            return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a};
        case Blend::Override:
        default:
            return b;
    }
}

void QuarnGradient::Colour(kiln::VertexHelper& mesh, int index, float t) const {
    kiln::UIVertex vertex = mesh.GetVertex(index);
    vertex.color = kiln::ToColor32(BlendColor(kiln::ToColor(vertex.color), _gradient.Evaluate(t), _blendMode));
    mesh.SetVertex(index, vertex);
}

void QuarnGradient::ModifyMesh(kiln::VertexHelper& mesh) {
    if (!IsActiveAndEnabled() || mesh.GetCurrentVertCount() == 0) return;
    mesh.GetUIVertexStream(m_stream);
    if (m_stream.empty()) return;
    Bounds bounds;
    {
        float x0 = m_stream.front().position.x, x1 = x0, y0 = m_stream.front().position.y, y1 = y0;
        for (const kiln::UIVertex& v : m_stream) {
            x0 = std::min(x0, v.position.x), x1 = std::max(x1, v.position.x);
            y0 = std::min(y0, v.position.y), y1 = std::max(y1, v.position.y);
        }
        bounds = {x0, y0, x1 - x0, y1 - y0};
    }
    if (_gradientType == Type::Horizontal || _gradientType == Type::Vertical) {
        const bool horizontal = _gradientType == Type::Horizontal;
        const float min = horizontal ? bounds.xMin : bounds.yMin;
        const float size = horizontal ? bounds.width : bounds.height;
        // Cutting comes before colouring so that the loop below, which reads the vertex count
        // afresh, also colours the cut vertices.
        if (_modifyVertices) SplitTrianglesAtGradientStops(m_stream, min, size, horizontal, mesh);
        // A mesh without extent along the axis gets time 0 everywhere instead of a division by
        // zero. Otherwise, with min 20 and size 200, a vertex at 70 gets (70 - 20) / 200 = 0.25.
        const float inverse = size == 0.0f ? 0.0f : 1.0f / size;
        for (int i = 0; i < mesh.GetCurrentVertCount(); ++i) {
            Colour(mesh, i, (Axis(mesh.GetVertex(i), horizontal) - min) * inverse);
        }
        return;
    }
    // Diagonal: both terms are offset by the horizontal minimum (the vertical term too), as
    // the feature-race themes were designed against.
    const float d = std::sqrt(bounds.width * bounds.width + bounds.height * bounds.height);
    const float k = d == 0.0f ? 0.0f : 1.0f / d;
    const bool rising = _diagonalDirection == Direction::BottomLeftToTopRight;
    for (int i = 0; i < mesh.GetCurrentVertCount(); ++i) {
        const kiln::Vector3 p = mesh.GetVertex(i).position;
        const float a = (p.x - bounds.xMin) * k;
        const float b = ((rising ? p.y : -p.y) - bounds.xMin) * k;
        // The mean of both terms. For a rising gradient on a 30 by 40 mesh starting at (0, 0), d
        // is 50 and the top right corner gets (0.6 + 0.8) / 2 = 0.7.
        Colour(mesh, i, a + (b - a) * 0.5f);
    }
}

std::vector<float> QuarnGradient::FindStops(float min, float size) {
    if (!_colorKeys) _colorKeys = _gradient.GetColorKeys();
    if (!_alphaKeys) _alphaKeys = _gradient.GetAlphaKeys();
    std::vector<float> stops;
    for (const kiln::GradientColorKey& key : *_colorKeys) {
        // Stopping here relies on the keys being in ascending time. Keys at 0 or 1 need no cut, as
        // they fall on the mesh's own edges.
        if (key.time >= 1.0f) break;
        if (key.time <= 0.0f) continue;
        stops.push_back(key.time);
    }
    for (const kiln::GradientAlphaKey& key : *_alphaKeys) {
        if (key.time >= 1.0f) break;
        if (key.time <= 0.0f) continue;
        stops.push_back(key.time);
    }
    std::sort(stops.begin(), stops.end());
    std::size_t i = 0;
    while (i < stops.size()) {
        stops[i] = min + size * stops[i];
        // Compares with the last stop kept. With min 0 and size 100, times 0.5 and 0.51 become 50
        // and 51, so 51 is dropped; the next time then moves into slot i, which is why i stays
        // put. A time shared by a colour and an alpha key also collapses to one cut this way.
        if (i > 0 && stops[i] - stops[i - 1] < k_minDistanceBetweenStops) {
            stops.erase(stops.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        ++i;
    }
    return stops;
}

// Cuts each triangle of the stream along the stop lines and rebuilds the mesh from the pieces.
// The index arithmetic is that of the themes' meshes as designed: per stop a band of two
// triangles between consecutive cut lines, and a cap at each end.
void QuarnGradient::SplitTrianglesAtGradientStops(const std::vector<kiln::UIVertex>& stream, float min, float size,
                                                  bool horizontal, kiln::VertexHelper& mesh) {
    const std::vector<float> stops = FindStops(min, size);
    // Returns before Clear, so a gradient without inner keys leaves the mesh as it came.
    if (stops.empty()) return;
    mesh.Clear();
    std::deque<int> passed;
    std::deque<kiln::UIVertex> added;
    std::vector<kiln::UIVertex> cuts;
    for (std::size_t b = 0; b + 2 < stream.size(); b += 3) {
        const kiln::UIVertex* v = &stream[b];
        const float p[3] = {Axis(v[0], horizontal), Axis(v[1], horizontal), Axis(v[2], horizontal)};
        passed.clear();
        added.clear();
        cuts.clear();
        for (const float s : stops) {
            const int start = mesh.GetCurrentVertCount();
            const std::size_t prevCuts = cuts.size();
            bool front = false;
            for (int k = 0; k < 3; ++k) {
                // passed gathers the corners strictly below the stops seen so far, and added those
                // new since the last cut. A corner exactly on a stop is not passed by it.
                if (Contains(passed, k) || !(p[k] < s)) continue;
                if (s < p[(k + 1) % 3]) {
                    passed.push_front(k);
                    added.push_front(v[k]);
                    front = true;
                } else {
                    passed.push_back(k);
                    added.push_back(v[k]);
                }
            }
            if (passed.empty()) continue;
            // The whole triangle lies below this stop, and later stops are higher still. The
            // corners left in added go to the end cap.
            if (passed.size() == 3) break;
            for (const kiln::UIVertex& vertex : added) mesh.AddVert(vertex);
            cuts.clear();
            for (const int g : passed) {
                int j = (g + 1) % 3;
                // If the next corner is below the stop too, the edge that crosses the line leads
                // to the remaining one.
                if (p[j] < s) j = (j + 1) % 3;
                cuts.push_back(SplitVertex(v[g], v[j], s, horizontal));
            }
            // A single passed corner has two crossing edges but the loop cut only one, so the
            // other is cut here. Two passed corners already gave two cuts, so each line ends up
            // with a pair.
            if (cuts.size() == 1) cuts.push_back(SplitVertex(v[passed[0]], v[(passed[0] + 2) % 3], s, horizontal));
            for (const kiln::UIVertex& vertex : cuts) mesh.AddVert(vertex);
            const int n = mesh.GetCurrentVertCount();
            if (prevCuts == 0) {
                mesh.AddTriangle(start, n - 2, n - 1);
                if (added.size() > 1) mesh.AddTriangle(start, n - 1, start + 1);
            } else {
                mesh.AddTriangle(start - 2, start, start + 1);
                mesh.AddTriangle(start - 2, start + 1, start - 1);
                if (!added.empty()) {
                    if (front) {
                        mesh.AddTriangle(start - 2, start + 3, start);
                    } else {
                        mesh.AddTriangle(start + 1, start + 3, start - 1);
                    }
                }
            }
            added.clear();
        }
        // No stop crossed this triangle, and Clear has removed it from the mesh, so it is put back
        // whole.
        if (cuts.empty()) {
            for (int k = 0; k < 3; ++k) mesh.AddVert(v[k]);
            const int n = mesh.GetCurrentVertCount();
            mesh.AddTriangle(n - 3, n - 2, n - 1);
            continue;
        }
        if (added.empty()) {
            const float last = stops.back();
            for (int k = 0; k < 3; ++k) {
                // Corners exactly on the last stop are left out, because a cut already ends there.
                if (Contains(passed, k) || !(p[k] > last)) continue;
                if (p[(k + 1) % 3] > last) {
                    added.push_front(v[k]);
                } else {
                    added.push_back(v[k]);
                }
            }
        }
        for (const kiln::UIVertex& vertex : added) mesh.AddVert(vertex);
        const int n = mesh.GetCurrentVertCount();
        if (added.size() >= 2) {
            mesh.AddTriangle(n - 4, n - 2, n - 1);
            mesh.AddTriangle(n - 4, n - 1, n - 3);
        } else if (added.size() == 1) {
            mesh.AddTriangle(n - 3, n - 1, n - 2);
        }
    }
}

void QuarnColorGradientSettings::Apply(QuarnGradient& gradient) const {
    gradient.SetGradientType(GradientType);
    gradient.SetModifyVertices(ModifyVertices);
    // Passing by value from a const method copies the gradient, so the same settings can be
    // applied to several widgets.
    gradient.SetEffectGradient(Gradient);
    gradient.SetBlendMode(BlendMode);
}

}  // namespace pitlune
