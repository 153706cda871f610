// The track import over designers' meshes of any shape: vertices, colours and triangles made from
// the input (indices out of range, missing colours, seams, broken chains), with both flags and a
// run-off mesh. The import must never crash, and a success gives as many points as each edge path.

#include "media/rendering/MeshTrack.h"

#include "engine/HeadlessHost.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

struct Reader {
    const uint8_t* data;
    std::size_t size;
    std::size_t at = 0;
    uint8_t Byte() { return at < size ? data[at++] : 0; }
};

// A small grid of positions, so that seams and shared triangles happen often.
kiln::Vector3 Position(Reader& in) {
    return {static_cast<float>(in.Byte() % 16), static_cast<float>(in.Byte() % 2), static_cast<float>(in.Byte() % 16)};
}

kiln::Color32 Colour(Reader& in) {
    static const kiln::Color32 codes[] = {pitlune::MeshTrack::kColorLeft,   pitlune::MeshTrack::kColorLeftStart,
                                          pitlune::MeshTrack::kColorLeftGarage, pitlune::MeshTrack::kColorRight,
                                          pitlune::MeshTrack::kColorRightStart, pitlune::MeshTrack::kColorRightGarage,
                                          pitlune::MeshTrack::kColorKerb,   pitlune::MeshTrack::kColorGrass,
                                          pitlune::MeshTrack::kColorGravel, pitlune::MeshTrack::kColorTarmac};
    const uint8_t pick = in.Byte();
    if (pick < 200) return codes[pick % 10];
    return {in.Byte(), in.Byte(), in.Byte(), in.Byte()};
}

std::shared_ptr<kiln::Mesh> MakeMesh(Reader& in) {
    auto mesh = std::make_shared<kiln::Mesh>();
    const std::size_t vertices = in.Byte() % 48;
    for (std::size_t v = 0; v < vertices; ++v) mesh->vertices.push_back(Position(in));
    const std::size_t colours = in.Byte() % 4 == 0 ? vertices / 2 : vertices;
    for (std::size_t c = 0; c < colours; ++c) mesh->colors32.push_back(Colour(in));
    const std::size_t corners = (in.Byte() % 64) * 3 + in.Byte() % 2;
    for (std::size_t t = 0; t < corners; ++t) mesh->triangles.push_back(static_cast<int32_t>(in.Byte() % 56) - 4);
    return mesh;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static kiln::HeadlessHost host;  // the import's log lines go to its engine
    Reader in{data, size};
    pitlune::MeshTrack track;
    const uint8_t flags = in.Byte();
    track.FixSidesDirections = flags & 1;
    track.IsTrackFlipped = flags & 2;
    track.TrackMeshFilter = {"track", MakeMesh(in), kiln::Matrix4x4::Identity()};
    if (flags & 4) track.RunOffMeshFilter = {"run-off", MakeMesh(in), kiln::Matrix4x4::Identity()};
    track.TightCornerThreshold = static_cast<float>(in.Byte() % 8);
    track.RunoffTightCornerMaxDistance = static_cast<float>(in.Byte());
    if (track.Process()) {
        const auto points = track.ConvertToAITrackPoints();
        if (points.size() != track.MeshTrackPoints.size()) std::abort();
        for (const auto& point : track.MeshTrackPoints)
            if (point.GrassLeft < point.KerbLeft || point.GrassRight < point.TarmacRight) std::abort();
    }
    return 0;
}
