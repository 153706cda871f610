/*
 * Imports a race track from vertex-coloured meshes. Process merges duplicate vertices, sorts them
 * by colour into left and right edges, chains each edge into a path through shared triangles and
 * pairs the two paths by index into track points. CalculateRunoffs then measures run-off vertices
 * against the nearest edge point in world space and fills gaps in the grass widths.
 * ConvertToAITrackPoints turns the stored points into simulation data, so it needs a successful
 * Process first. SortAsPath and NullifyDuplicates work on plain position lists, apart from that
 * chain.
 */
#include "media/rendering/MeshTrack.h"

#include "engine/Log.h"
#include "foundation/utilities/HClass.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <limits>
#include <numbers>
#include <unordered_map>

#include <fmt/format.h>

namespace pitlune {

using kiln::Color32;
using kiln::Vector3;

// Process overwrites both statics from the instance's own fields and SortAsPath reads them, so the
// values of the latest Process call apply to every instance.
float MeshTrack::kAngleThreshold = 0.2f;
float MeshTrack::kDistanceThreshold = 50.0f;

namespace {

float Distance(Vector3 a, Vector3 b) { return kiln::Magnitude(a - b); }

// Exact positions as hash keys (-0 and +0 are one position).
struct PositionKey {
    std::array<uint32_t, 3> bits;
    explicit PositionKey(Vector3 p) {
        // Adding +0 turns -0 into +0 and leaves other numbers unchanged. The keys are compared bit
        // by bit, so without this the two zeros would count as different positions.
        const float values[3] = {p.x + 0.0f, p.y + 0.0f, p.z + 0.0f};
        std::memcpy(bits.data(), values, sizeof values);
    }
    bool operator==(const PositionKey&) const = default;
};
struct PositionHash {
    // Equal keys give equal hashes; different positions may collide, and the key's own comparison
    // then separates them.
    std::size_t operator()(const PositionKey& key) const {
        return (static_cast<std::size_t>(key.bits[0]) * 73856093u) ^ (static_cast<std::size_t>(key.bits[1]) * 19349663u) ^
               (static_cast<std::size_t>(key.bits[2]) * 83492791u);
    }
};

const char* MarkName(MeshTrack::ECustomType mark) {
    switch (mark) {
        case MeshTrack::ECustomType::StartLineLeft: return "StartLineLeft";
        case MeshTrack::ECustomType::StartLineRight: return "StartLineRight";
        case MeshTrack::ECustomType::Garage: return "Garage";
        default: return "None";
    }
}

// The first point stays first; the others follow from the last backwards.
template <typename T>
void ReverseAfterFirst(std::vector<T>& items) {
    // With two items or fewer there is nothing to reorder. Four items 0, 1, 2, 3 become 0, 3, 2,
    // 1, which walks a closed loop the other way from the same start.
    if (items.size() > 2) std::reverse(items.begin() + 1, items.end());
}

// The kept vertices of a mesh after exact duplicates are merged, each with the union of the
// triangles of every vertex at its position (sorted, for the shared-triangle test).
struct MergedVertices {
    // The three vectors run in parallel: one index names the same kept vertex in each. Process and
    // BuildPath pass these indices around instead of positions.
    std::vector<Vector3> positions;
    std::vector<Color32> colors;
    std::vector<std::vector<int32_t>> triangles;
};

// Meshes often repeat a position with separate vertices, so triangles that touch in space may
// share no vertex index. Merging restores that link: if vertices 0 and 3 lie at one position and
// belong to triangles 0 and 1, the kept vertex lists both.
MergedVertices MergeDuplicates(const kiln::Mesh& mesh) {
    const std::size_t count = mesh.vertices.size();
    std::vector<std::vector<int32_t>> byVertex(count);
    // Three indices make one triangle, numbered i / 3. An incomplete group at the end is ignored,
    // and so are indices outside the vertex list.
    for (std::size_t i = 0; i + 2 < mesh.triangles.size(); i += 3) {
        const auto triangle = static_cast<int32_t>(i / 3);
        for (std::size_t corner = 0; corner < 3; ++corner) {
            const int32_t v = mesh.triangles[i + corner];
            if (v >= 0 && static_cast<std::size_t>(v) < count) byVertex[static_cast<std::size_t>(v)].push_back(triangle);
        }
    }
    MergedVertices merged;
    std::unordered_map<PositionKey, std::size_t, PositionHash> kept;
    kept.reserve(count);
    for (std::size_t v = 0; v < count; ++v) {
        const Vector3 p = mesh.vertices[v];
        // The value stored is the size before the push below, which is exactly the index the new
        // entry will get. For a position seen before, the entry stays and gives the index to merge
        // into.
        auto [at, inserted] = kept.try_emplace(PositionKey(p), merged.positions.size());
        if (inserted) {
            merged.positions.push_back(p);
            // The first vertex at a position decides its colour; colours of later duplicates are
            // dropped. A vertex without a colour entry gets zeros.
            merged.colors.push_back(v < mesh.colors32.size() ? mesh.colors32[v] : Color32{0, 0, 0, 0});
            merged.triangles.push_back(std::move(byVertex[v]));
        } else {
            auto& set = merged.triangles[at->second];
            set.insert(set.end(), byVertex[v].begin(), byVertex[v].end());
        }
    }
    // ShareTriangle relies on ascending order. Repeats appear when a triangle has two corners at
    // one position, and are removed here.
    for (auto& set : merged.triangles) {
        std::sort(set.begin(), set.end());
        set.erase(std::unique(set.begin(), set.end()), set.end());
    }
    return merged;
}

// Walks both sorted lists once, advancing whichever has the smaller number. For {1, 4, 9} and {2,
// 4} it passes 1, then 2, and meets at 4. An empty list shares nothing.
bool ShareTriangle(const std::vector<int32_t>& a, const std::vector<int32_t>& b) {
    auto i = a.begin();
    auto j = b.begin();
    while (i != a.end() && j != b.end()) {
        if (*i == *j) return true;
        if (*i < *j) ++i;
        else ++j;
    }
    return false;
}

// The side's points (kept-vertex indices) as a path from the start, following shared triangles.
std::vector<std::size_t> BuildPath(const MergedVertices& merged, const std::vector<std::size_t>& side, Vector3 start,
                                   MeshTrack::ECustomType startMark) {
    std::vector<std::size_t> path;
    const std::size_t n = side.size();
    if (n == 0) return path;
    // The first point of the side is the fallback when none lies within the threshold of the start
    // position. Otherwise the earliest such point in side order begins the path.
    std::size_t first = side.front();
    for (std::size_t index : side) {
        if (Distance(merged.positions[index], start) <= MeshTrack::kVerticesComparisonThreshold) {
            first = index;
            break;
        }
    }
    // The flags are indexed by kept vertex, not by place in the side, hence the size of the whole
    // merged mesh.
    std::vector<char> inPath(merged.positions.size(), 0);
    path.push_back(first);
    inPath[first] = 1;
    // A sweep that adds nothing leaves everything as it was, so the sweeps after it would add
    // nothing either: stopping there gives the same path without n x n idle sweeps on a broken mesh.
    const std::size_t maxSweeps = n * n;
    // The end of the path moves during a sweep, so a point passed over early may fit later and
    // needs another sweep. For the side A, C, B where A touches B and B touches C, the first sweep
    // adds B and the second adds C.
    for (std::size_t sweep = 0; path.size() < n && sweep < maxSweeps; ++sweep) {
        const std::size_t before = path.size();
        for (std::size_t index : side) {
            // A candidate has to touch the current last point, not just some point of the path.
            // The first match in side order is taken and there is no backtracking, so the result
            // can be shorter than the side.
            if (inPath[index] || !ShareTriangle(merged.triangles[index], merged.triangles[path.back()])) continue;
            path.push_back(index);
            inPath[index] = 1;
        }
        if (path.size() == before) break;
    }
    kiln::Debug::Log(fmt::format("Path ({0}) from triangles complete: {1} => {2}", MarkName(startMark), n, path.size()));
    return path;
}

// The nearest edge point (track point, side) of a world position, over a grid of the edges in
// the x-z plane. Ties go to the earlier track point, its left edge before its right, as a scan
// over all points in order would give.
class EdgeGrid {
public:
    // The grid keeps references to both vectors, so they must outlive it and stay unchanged. They
    // must also be equally long, because the right edge is indexed by the left edge's size.
    EdgeGrid(const std::vector<Vector3>& left, const std::vector<Vector3>& right) : m_left(left), m_right(right) {
        if (left.empty()) return;
        m_minX = m_maxX = left[0].x;
        m_minZ = m_maxZ = left[0].z;
        for (const auto* side : {&left, &right})
            for (const Vector3& p : *side) {
                m_minX = std::min(m_minX, p.x), m_maxX = std::max(m_maxX, p.x);
                m_minZ = std::min(m_minZ, p.z), m_maxZ = std::max(m_maxZ, p.z);
            }
        // The extra one gives the far border a cell: an extent of 20 over cells of 8 makes 2 + 1 =
        // 3 columns. An extent of zero still makes one.
        m_columns = std::max(1, static_cast<int32_t>((m_maxX - m_minX) / kCell) + 1);
        m_rows = std::max(1, static_cast<int32_t>((m_maxZ - m_minZ) / kCell) + 1);
        m_cells.resize(static_cast<std::size_t>(m_columns) * static_cast<std::size_t>(m_rows));
        for (std::size_t i = 0; i < left.size(); ++i) {
            // An entry holds point and side in one number: point 3 is 6 on the left and 7 on the
            // right. Comparing entries therefore gives the tie order directly.
            m_cells[CellOf(left[i])].push_back(static_cast<int32_t>(i * 2));
            m_cells[CellOf(right[i])].push_back(static_cast<int32_t>(i * 2 + 1));
        }
    }

    // False when there are no edges; else the point, the side and the distance.
    bool Nearest(Vector3 p, std::size_t& point, bool& isLeft, float& distance) const {
        if (m_cells.empty()) return false;
        // A position beyond the grid searches from the nearest cell of it: every edge outside the
        // searched square is then still more than ring cells away.
        const int32_t cx = std::clamp(Column(p.x), 0, m_columns - 1), cz = std::clamp(Row(p.z), 0, m_rows - 1);
        // Minus one means that no edge point has been found yet.
        int32_t best = -1;
        float bestDistance = 0.0f;
        // This many rings reach every cell from any starting cell, so the search ends even when
        // the edges lie in the far corner.
        const int32_t maxRing = std::max(m_columns, m_rows);
        // Searches square rings outward from the starting cell. A hit is final once its distance
        // is no more than ring times the cell size: one at distance 10 found in ring 1 is still
        // open, as 10 exceeds 8, and settles after ring 2, where the bound is 16.
        for (int32_t ring = 0; ring <= maxRing; ++ring) {
            for (int32_t z = cz - ring; z <= cz + ring; ++z) {
                if (z < 0 || z >= m_rows) continue;
                const bool edgeRow = z == cz - ring || z == cz + ring;
                // The top and bottom rows of a ring are visited cell by cell, the rows between
                // only at their two ends, since their inner cells belonged to smaller rings. Ring
                // 0 needs a step of 1, because a step of zero would not end.
                for (int32_t x = cx - ring; x <= cx + ring; x += (edgeRow || ring == 0) ? 1 : 2 * ring) {
                    if (x < 0 || x >= m_columns) continue;
                    for (int32_t entry : m_cells[static_cast<std::size_t>(z) * m_columns + x]) {
                        const std::size_t i = static_cast<std::size_t>(entry / 2);
                        // The distance includes height although the cells ignore it. Height can
                        // only add to the distance in the plane, so the bound that stops the
                        // search still holds.
                        const float d = Distance(p, entry % 2 == 0 ? m_left[i] : m_right[i]);
                        if (best < 0 || d < bestDistance || (d == bestDistance && entry < best)) best = entry, bestDistance = d;
                    }
                }
            }
            // Everything outside the searched square is more than ring cells away in x or z.
            if (best >= 0 && bestDistance <= static_cast<float>(ring) * kCell) break;
        }
        if (best < 0) return false;
        point = static_cast<std::size_t>(best / 2);
        isLeft = best % 2 == 0;
        distance = bestDistance;
        return true;
    }

private:
    static constexpr float kCell = 8.0f;
    int32_t Column(float x) const {
        // The clamp comes before the conversion to an integer, to keep far-off positions from
        // overflowing it. The result may still be negative or beyond the last column, so callers
        // clamp it again.
        return static_cast<int32_t>(std::floor((std::clamp(x, m_minX - 1e6f, m_maxX + 1e6f) - m_minX) / kCell));
    }
    int32_t Row(float z) const {
        return static_cast<int32_t>(std::floor((std::clamp(z, m_minZ - 1e6f, m_maxZ + 1e6f) - m_minZ) / kCell));
    }
    std::size_t CellOf(Vector3 p) const {
        const int32_t x = std::clamp(Column(p.x), 0, m_columns - 1);
        const int32_t z = std::clamp(Row(p.z), 0, m_rows - 1);
        return static_cast<std::size_t>(z) * m_columns + x;
    }

    const std::vector<Vector3>& m_left;
    const std::vector<Vector3>& m_right;
    float m_minX = 0, m_maxX = 0, m_minZ = 0, m_maxZ = 0;
    int32_t m_columns = 0, m_rows = 0;
    std::vector<std::vector<int32_t>> m_cells;
};

// Folds the difference of two bearings in radians into 0 to pi. Bearings 3.0 and -3.0 differ by
// 6.0, which folds to about 0.28, the short way round.
float BearingDeviation(float bearing, float previous) {
    float d = std::fabs(bearing - previous);
    while (d > std::numbers::pi_v<float>) d = std::fabs(d - 2.0f * std::numbers::pi_v<float>);
    return d;
}

}  // namespace

// ---- TrackPoint

MeshTrack::TrackPoint::TrackPoint(const TrackPoint& other)
    : Left(other.Left),
      Right(other.Right),
      KerbLeft(other.KerbLeft),
      TarmacLeft(other.TarmacLeft),
      GravelLeft(other.GravelLeft),
      GrassLeft(other.GrassLeft),
      KerbRight(other.KerbRight),
      TarmacRight(other.TarmacRight),
      GravelRight(other.GravelRight),
      GrassRight(other.GrassRight) {}

// Unit vector from the left edge to the right one. When the edges coincide it is zero, so offsets
// in GetPoint then move nothing.
Vector3 MeshTrack::TrackPoint::Direction() const {
    const Vector3 d = Right - Left;
    const float length = kiln::Magnitude(d);
    if (length <= 0.00001f) return {};
    return d * (1.0f / length);
}

Vector3 MeshTrack::TrackPoint::GetPoint(ETrackPointType type, float offset) const {
    switch (type) {
        // A positive offset moves outward, away from the track. With Left at x = 0, Right at x =
        // 10 and an offset of 2, the results are x = -2 and x = 12. The middle ignores the offset.
        case ETrackPointType::Left: return Left - Direction() * offset;
        case ETrackPointType::Right: return Right + Direction() * offset;
        case ETrackPointType::Mid: return (Left + Right) * 0.5f;
    }
    return {};
}

// Gives a reference to the field behind a surface and side, so the getter and the setter share one
// mapping. Tarmac leaves the switch and is served by the last line.
float& MeshTrack::TrackPoint::Width(ETrackRunoffType type, bool isLeft) {
    switch (type) {
        case ETrackRunoffType::Kerb: return isLeft ? KerbLeft : KerbRight;
        case ETrackRunoffType::Grass: return isLeft ? GrassLeft : GrassRight;
        case ETrackRunoffType::Gravel: return isLeft ? GravelLeft : GravelRight;
        case ETrackRunoffType::Tarmac: break;
    }
    return isLeft ? TarmacLeft : TarmacRight;
}

float MeshTrack::TrackPoint::GetRunoff(ETrackRunoffType type, bool isLeft) const {
    // Width is not const because it hands out a writable reference; here it is only read.
    return const_cast<TrackPoint*>(this)->Width(type, isLeft);
}

void MeshTrack::TrackPoint::SetRunoff(ETrackRunoffType type, bool isLeft, float value) { Width(type, isLeft) = value; }

Vector3 MeshTrack::TrackPoint::GetRunoffPosition(ETrackRunoffType type, bool isLeft) const {
    return GetPoint(isLeft ? ETrackPointType::Left : ETrackPointType::Right, GetRunoff(type, isLeft));
}

bool MeshTrack::TrackPoint::HasAnyRunoff(bool isLeft) const {
    return isLeft ? (KerbLeft > 0 || TarmacLeft > 0 || GravelLeft > 0 || GrassLeft > 0)
                  : (KerbRight > 0 || TarmacRight > 0 || GravelRight > 0 || GrassRight > 0);
}

// ---- MeshTrack

bool MeshTrack::Matches(Color32 color, Color32 code) {
    // The plain left code has to match exactly. The others accept each of red, green and blue up
    // to 16 away and ignore alpha: 184 matches 200, 183 does not.
    if (code == kColorLeft) return color == kColorLeft;
    return std::abs(color.r - code.r) <= 16 && std::abs(color.g - code.g) <= 16 && std::abs(color.b - code.b) <= 16;
}

// Returns false, with the reason logged, when the mesh, a start point or a matching number of
// points is missing. MeshTrackPoints is replaced only after those checks, so a failed import
// leaves the previous points in place.
bool MeshTrack::Process() {
    if (!TrackMeshFilter.mesh) {
        kiln::Debug::LogError("No track mesh to import, halting!");
        return false;
    }
    const MergedVertices merged = MergeDuplicates(*TrackMeshFilter.mesh);
    if (merged.positions.size() != TrackMeshFilter.mesh->vertices.size())
        kiln::Debug::Log(fmt::format("Removed duplicate vertices: {0} => {1}", TrackMeshFilter.mesh->vertices.size(),
                                     merged.positions.size()));

    kAngleThreshold = AngleThreshold;
    kDistanceThreshold = DistanceThreshold;
    kiln::Debug::Log("Splitting vertices by colour...");
    std::vector<std::size_t> left, right;
    // Position to mark, in insertion order (kept positions are unique).
    std::vector<ECustomType> marks(merged.positions.size(), ECustomType::None);
    std::optional<std::size_t> leftStart, rightStart;
    for (std::size_t v = 0; v < merged.positions.size(); ++v) {
        const Color32 c = merged.colors[v];
        ECustomType mark = ECustomType::None;
        // The first matching test wins, so the order of the tests matters where tolerances
        // overlap. A start or garage vertex is also an ordinary edge point of its side; a vertex
        // that matches no code joins neither side.
        if (c == kColorLeft) left.push_back(v);
        else if (Matches(c, kColorLeftStart)) left.push_back(v), mark = ECustomType::StartLineLeft;
        else if (Matches(c, kColorLeftGarage)) left.push_back(v), mark = ECustomType::Garage;
        else if (Matches(c, kColorRight)) right.push_back(v);
        else if (Matches(c, kColorRightStart)) right.push_back(v), mark = ECustomType::StartLineRight;
        else if (Matches(c, kColorRightGarage)) right.push_back(v), mark = ECustomType::Garage;
        marks[v] = mark;
        // Only the first start vertex on a side is remembered; it fixes where that side's path
        // begins.
        if (mark == ECustomType::StartLineLeft && !leftStart) leftStart = v;
        if (mark == ECustomType::StartLineRight && !rightStart) rightStart = v;
    }
    kiln::Debug::Log(fmt::format("Found points: left: {0}, right: {1}", left.size(), right.size()));

    if (!leftStart) return kiln::Debug::LogError("Could not find Left Start point, halting!"), false;
    if (!rightStart) return kiln::Debug::LogError("Could not find Right Start point, halting!"), false;
    if (left.empty()) return kiln::Debug::LogError("Could not find any Left track points, halting!"), false;
    if (right.empty()) return kiln::Debug::LogError("Could not find any Right track points, halting!"), false;
    // Points are paired one to one, so unequal sides cannot be matched.
    if (left.size() != right.size())
        return kiln::Debug::LogError(
                   fmt::format("Not the same number of Left and Right points! Left: {0}, Right: {1}", left.size(), right.size())),
               false;

    const std::vector<std::size_t> leftPath =
        BuildPath(merged, left, merged.positions[*leftStart], ECustomType::StartLineLeft);
    std::vector<std::size_t> rightPath =
        BuildPath(merged, right, merged.positions[*rightStart], ECustomType::StartLineRight);
    // Pairing goes by index, so both paths must run the same way round. This turns the right path
    // while its start point stays opposite the left one.
    if (FixSidesDirections) ReverseAfterFirst(rightPath);
    kiln::Debug::Log(fmt::format("Aggregating everything and converting to Track Points (Left: {0}, Right: {1})...",
                                 leftPath.size(), rightPath.size()));
    // A broken chain of triangles leaves the paths of different lengths: there is no pairing
    // of the edges to trust, so the import stops as it does for the counts above.
    if (leftPath.size() != rightPath.size())
        return kiln::Debug::LogError(fmt::format("Not the same number of Left and Right path points! Left: {0}, Right: {1}",
                                                 leftPath.size(), rightPath.size())),
               false;

    std::vector<TrackPoint> points(leftPath.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        points[i].Left = merged.positions[leftPath[i]];
        points[i].Right = merged.positions[rightPath[i]];
        points[i].TypeLeft = marks[leftPath[i]];
        points[i].TypeRight = marks[rightPath[i]];
    }
    // Reverses the order of travel but keeps the first point first. Left and Right are not
    // exchanged within a point.
    if (IsTrackFlipped) ReverseAfterFirst(points);
    MeshTrackPoints = std::move(points);
    kiln::Debug::Log(fmt::format("Extracted {0} track points, calculating run-offs...", MeshTrackPoints.size()));
    CalculateRunoffs(MeshTrackPoints);
    kiln::Debug::Log("Track import completed!");
    return true;
}

// The steps build on each other: measured widths first, then the two passes that fill missing
// grass, then the widening of grass to the whole run-off. Without a run-off mesh the points are
// left as they are.
void MeshTrack::CalculateRunoffs(std::vector<TrackPoint>& points) const {
    if (!RunOffMeshFilter.mesh || points.empty()) return;
    const kiln::Mesh& mesh = *RunOffMeshFilter.mesh;
    constexpr std::array<ETrackRunoffType, 4> kSurfaces = {ETrackRunoffType::Kerb, ETrackRunoffType::Grass,
                                                            ETrackRunoffType::Gravel, ETrackRunoffType::Tarmac};
    // Runs in parallel with kSurfaces: the same index names a surface, its colour code and its
    // list in bySurface.
    constexpr std::array<Color32, 4> kCodes = {kColorKerb, kColorGrass, kColorGravel, kColorTarmac};
    std::array<std::vector<Vector3>, 4> bySurface;
    for (std::size_t v = 0; v < mesh.vertices.size(); ++v) {
        // Vertices beyond the end of the colour list have no surface, and neither do those after
        // them.
        if (v >= mesh.colors32.size()) break;
        for (std::size_t s = 0; s < kCodes.size(); ++s)
            if (Matches(mesh.colors32[v], kCodes[s])) {
                bySurface[s].push_back(mesh.vertices[v]);
                break;
            }
    }
    kiln::Debug::Log(fmt::format("Found run-off vertices. Kerb: {0}, Grass: {1}, Gravel: {2}, Tarmac: {3}", bySurface[0].size(),
                                 bySurface[1].size(), bySurface[2].size(), bySurface[3].size()));
    // Exact repeats are removed with the first occurrence kept, so the lists stay in mesh order
    // and the nearest search runs once per position.
    for (auto& list : bySurface) {
        std::unordered_map<PositionKey, char, PositionHash> seen;
        std::vector<Vector3> unique;
        for (const Vector3& p : list)
            if (seen.try_emplace(PositionKey(p), 1).second) unique.push_back(p);
        list = std::move(unique);
    }
    kiln::Debug::Log(fmt::format("Unique run-off vertices. Kerb: {0}, Grass: {1}, Gravel: {2}, Tarmac: {3}",
                                 bySurface[0].size(), bySurface[1].size(), bySurface[2].size(), bySurface[3].size()));

    // The two meshes have their own transforms, so both are brought into world space before
    // distances are measured.
    const kiln::Matrix4x4& trackToWorld = TrackMeshFilter.localToWorld;
    std::vector<Vector3> leftWorld(points.size()), rightWorld(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        leftWorld[i] = trackToWorld.MultiplyPoint(points[i].Left);
        rightWorld[i] = trackToWorld.MultiplyPoint(points[i].Right);
    }
    const EdgeGrid grid(leftWorld, rightWorld);
    for (std::size_t s = 0; s < kSurfaces.size(); ++s) {
        // Each vertex sets the width of the one edge point nearest to it. When several vertices of
        // a surface share that edge point, the last in the list decides. Edge points that are
        // nearest to no vertex keep their value, which the passes below treat as a gap when it is
        // zero.
        for (const Vector3& vertex : bySurface[s]) {
            std::size_t point = 0;
            bool isLeft = true;
            float distance = 0.0f;
            if (grid.Nearest(RunOffMeshFilter.localToWorld.MultiplyPoint(vertex), point, isLeft, distance))
                points[point].SetRunoff(kSurfaces[s], isLeft, distance);
        }
    }

    const auto edge = [&](std::size_t i, bool isLeft) { return isLeft ? leftWorld[i] : rightWorld[i]; };
    // Walks along one edge to the first grass width that is not zero, and gives zero at the end of
    // the track or when the distance budget is spent. The step to the first neighbour is not
    // charged: with a budget of 20 and points 8 apart, three neighbours are looked at and the
    // fourth is not.
    const auto nearestGrass = [&](std::size_t from, bool isLeft, int direction) {
        float budget = RunoffTightCornerMaxDistance;
        auto j = static_cast<std::ptrdiff_t>(from) + direction;
        const auto count = static_cast<std::ptrdiff_t>(points.size());
        while (j >= 0 && j < count) {
            const float grass = points[static_cast<std::size_t>(j)].GetRunoff(ETrackRunoffType::Grass, isLeft);
            if (grass != 0.0f) return grass;
            const std::ptrdiff_t next = j + direction;
            if (next < 0 || next >= count) return 0.0f;
            budget -= Distance(edge(static_cast<std::size_t>(j), isLeft), edge(static_cast<std::size_t>(next), isLeft));
            if (budget <= 0.0f) return 0.0f;
            j = next;
        }
        return 0.0f;
    };
    // Tight corners: a point without grass whose neighbour's edge is close borrows the mean of
    // the nearest grass widths on either side.
    for (std::size_t i = 1; i + 1 < points.size(); ++i) {
        // Widths are written in place, so a point filled here can serve as the backward neighbour
        // of the points after it. The first and last points are not filled, since the loop leaves
        // them out.
        for (const bool isLeft : {true, false}) {
            if (points[i].GetRunoff(ETrackRunoffType::Grass, isLeft) != 0.0f) continue;
            const Vector3 here = edge(i, isLeft);
            // One close neighbour is enough to count as a tight corner; the point is skipped only
            // when both are beyond the threshold.
            if (Distance(edge(i - 1, isLeft), here) > TightCornerThreshold && Distance(edge(i + 1, isLeft), here) > TightCornerThreshold)
                continue;
            const float back = nearestGrass(i, isLeft, -1);
            const float forward = nearestGrass(i, isLeft, +1);
            const float mean = (back + forward) * 0.5f;
            // Grass has to be found in both directions, and a mean under 1 is dropped. Widths 6
            // and 10 give 8; 0.5 and 1.2 give 0.85, so the point stays without grass.
            if (back > 0.0f && forward > 0.0f && mean >= 1.0f) points[i].SetRunoff(ETrackRunoffType::Grass, isLeft, mean);
        }
    }
    // Orphans: a point without grass between two points with grass takes their mean.
    for (std::size_t i = 1; i + 1 < points.size(); ++i) {
        for (const bool isLeft : {true, false}) {
            // This pass has no distance limit or minimum width, but closes single gaps only: 4, 0,
            // 6 becomes 4, 5, 6, while 4, 0, 0, 6 stays as it is.
            const float before = points[i - 1].GetRunoff(ETrackRunoffType::Grass, isLeft);
            const float after = points[i + 1].GetRunoff(ETrackRunoffType::Grass, isLeft);
            if (points[i].GetRunoff(ETrackRunoffType::Grass, isLeft) == 0.0f && before != 0.0f && after != 0.0f)
                points[i].SetRunoff(ETrackRunoffType::Grass, isLeft, (before + after) * 0.5f);
        }
    }
    // The grass width is the whole run-off: at least every other surface's.
    for (TrackPoint& p : points) {
        for (const bool isLeft : {true, false}) {
            // Kerb 1.5, tarmac 12 and grass 8 give grass 12. This has to follow the filling
            // passes, because they recognise a gap by zero grass and would miss one already
            // widened from another surface.
            const float widest = std::max({p.GetRunoff(ETrackRunoffType::Kerb, isLeft), p.GetRunoff(ETrackRunoffType::Tarmac, isLeft),
                                           p.GetRunoff(ETrackRunoffType::Gravel, isLeft), p.GetRunoff(ETrackRunoffType::Grass, isLeft)});
            p.SetRunoff(ETrackRunoffType::Grass, isLeft, widest);
        }
    }
}

std::vector<QZSimulation::AITrackPoint> MeshTrack::ConvertToAITrackPoints() const {
    using EType = QZSimulation::AITrackPoint::EType;
    // Pit types are handed out in track order, one per garage point: the ten teams, then the two
    // players. Garage points after the twelfth stay Normal. The queue is local, so every call
    // starts again from the first team.
    std::deque<EType> pits = {EType::PitTeam1, EType::PitTeam2, EType::PitTeam3, EType::PitTeam4,  EType::PitTeam5,   EType::PitTeam6,
                              EType::PitTeam7, EType::PitTeam8, EType::PitTeam9, EType::PitTeam10, EType::PitPlayer1, EType::PitPlayer2};
    const kiln::Matrix4x4& toWorld = TrackMeshFilter.localToWorld;
    std::vector<QZSimulation::AITrackPoint> result;
    result.reserve(MeshTrackPoints.size());
    for (const TrackPoint& p : MeshTrackPoints) {
        QZSimulation::AITrackPoint point;
        point.Type = EType::Normal;
        // The offset is applied in the mesh's own space, before the transform to world space. A
        // positive offset moves the edge outward and widens the track.
        point.PositionLeft = HClass::Convert(toWorld.MultiplyPoint(p.GetPoint(ETrackPointType::Left, LeftOffset)));
        point.PositionRight = HClass::Convert(toWorld.MultiplyPoint(p.GetPoint(ETrackPointType::Right, RightOffset)));
        point.KerbWidthLeft = p.KerbLeft;
        point.KerbWidthRight = p.KerbRight;
        point.GravelWidthLeft = p.GravelLeft;
        point.GravelWidthRight = p.GravelRight;
        point.AsphaltWidthLeft = p.TarmacLeft;
        point.AsphaltWidthRight = p.TarmacRight;
        // The grass width stands for the whole run-off here, since CalculateRunoffs raises it to
        // the widest surface.
        point.RunOffWidthLeft = p.GrassLeft;
        point.RunOffWidthRight = p.GrassRight;
        if (p.IsGarage() && !pits.empty()) {
            point.Type = pits.front();
            pits.pop_front();
        }
        result.push_back(point);
    }
    return result;
}

bool MeshTrack::IsGarageOnTheLeft() const {
    // Only the left marks are looked at, so an empty track and one with garages on the right both
    // give false.
    return std::any_of(MeshTrackPoints.begin(), MeshTrackPoints.end(),
                       [](const TrackPoint& p) { return p.TypeLeft == ECustomType::Garage; });
}

void MeshTrack::Clear() {
    MeshTrackPoints.clear();
    // The two direction switches are reset with the points, so they have to be set again before
    // the next import if the track needs them.
    IsTrackFlipped = false;
    FixSidesDirections = false;
}

// Clears a position when a later one lies within the threshold, so the last of a group survives
// and the indices still match the input. The comparison uses the original positions: if A is near
// B and B near C, both A and B are cleared even when A is not near C.
std::vector<std::optional<Vector3>> MeshTrack::NullifyDuplicates(const std::vector<Vector3>& positions) {
    std::vector<std::optional<Vector3>> result(positions.begin(), positions.end());
    for (std::size_t i = 0; i < positions.size(); ++i)
        for (std::size_t j = i + 1; j < positions.size(); ++j)
            if (Distance(positions[i], positions[j]) <= kVerticesComparisonThreshold) {
                result[i].reset();
                break;
            }
    return result;
}

// Snaps each colour channel to the nearest tenth of full scale and makes the result opaque. A
// channel of 200 is 7.84 tenths, rounds to 8 and comes back as 204.
Color32 MeshTrack::RoundColor(Color32 color) {
    const auto round = [](uint8_t channel) {
        // std::nearbyint rounds halves to even in the default rounding mode.
        const float tenth = std::nearbyint(static_cast<float>(channel) / 255.0f * 10.0f) / 10.0f;
        return static_cast<uint8_t>(std::lround(tenth * 255.0f));
    };
    return {round(color.r), round(color.g), round(color.b), 255};
}

// Builds a path greedily: from the last point it picks one of the closest remaining points, moves
// it to the path and repeats until none is left. The points are taken by value because they are
// used up. A start index out of range returns the input unchanged.
std::vector<Vector3> MeshTrack::SortAsPath(std::vector<Vector3> points, int32_t startIndex) const {
    if (startIndex < 0 || static_cast<std::size_t>(startIndex) >= points.size()) return points;
    std::vector<Vector3> path;
    path.reserve(points.size());
    path.push_back(points[static_cast<std::size_t>(startIndex)]);
    points.erase(points.begin() + startIndex);
    std::optional<float> previousBearing;
    const auto bearing = [](Vector3 from, Vector3 to) { return std::atan2(to.z - from.z, to.x - from.x); };
    while (!points.empty()) {
        const Vector3 current = path.back();
        std::vector<std::size_t> order(points.size());
        for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
        // The stable sort keeps equally distant points in their current order, so the same input
        // gives the same path.
        std::stable_sort(order.begin(), order.end(),
                         [&](std::size_t a, std::size_t b) { return Distance(points[a], current) < Distance(points[b], current); });
        // At least one candidate is kept even if the setting is zero or negative, because the next
        // line reads the front.
        order.resize(std::min<std::size_t>(order.size(), static_cast<std::size_t>(std::max(1, NumClosestPointsToCheck))));
        std::size_t chosen = order.front();
        // When the nearest point is this close it is taken at once; direction is weighed only
        // across larger gaps.
        if (Distance(points[chosen], current) > MinDistanceToUseAngle) {
            // The comparator mixes a distance cut, an angle window and distance, which is not a
            // strict ordering: the first candidate that none of the others goes before is taken
            // by a single pass instead of a sort.
            const auto before = [&](std::size_t a, std::size_t b) {
                const float da = Distance(points[a], current), db = Distance(points[b], current);
                const bool aWithin = da < kDistanceThreshold, bWithin = db < kDistanceThreshold;
                // A point inside the distance threshold goes before one outside it, whatever their
                // directions.
                if (aWithin != bWithin) return aWithin;
                if (aWithin && previousBearing) {
                    const float deviationA = BearingDeviation(bearing(current, points[a]), *previousBearing);
                    const float deviationB = BearingDeviation(bearing(current, points[b]), *previousBearing);
                    const float gap = std::fabs(deviationA - deviationB);
                    // Direction decides only in a window of differences. At a threshold of 0.2,
                    // deviations 0.05 and 0.20 differ by 0.15 and the straighter point wins even
                    // if it is farther; differences of 0.05 or 0.5 fall through to distance.
                    if (gap > 0.1f && gap <= kAngleThreshold) return deviationA < deviationB;
                }
                return da < db;
            };
            for (std::size_t candidate : order)
                if (before(candidate, chosen)) chosen = candidate;
        }
        // The bearing lies in the x-z plane and ignores height. The first step has none to compare
        // with, so it is decided by distance alone.
        previousBearing = bearing(current, points[chosen]);
        path.push_back(points[chosen]);
        // Erasing shifts the later indices, which is why the candidate order is rebuilt on every
        // round.
        points.erase(points.begin() + static_cast<std::ptrdiff_t>(chosen));
    }
    return path;
}

}  // namespace pitlune
