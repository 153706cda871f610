// The design file of a TrackLayout: one JSON object with the stored fields in declaration
// order, then the read-only values. Reading is strict: every stored member must be present
// and of its kind (a layout that silently kept a default for a lost member would race on a
// different circuit), and every index a span or path holds must lie inside the layout.

#include "sim/cars/TrackLayout.h"

#include "base/Exceptions.h"
#include "base/JsonDocument.h"
#include "base/JsonReader.h"
#include "base/JsonWriter.h"

#include <array>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace QZSimulation {

using KilnEngineNetStandard::HVector2;
using KilnEngineNetStandard::HVector3;

namespace {

using base::JsonValue;
using base::json_detail::Reader;

// ---- Writing ----

class Writer {
public:
    // Moves the text out, so it is the last call on a writer.
    std::string Take() { return std::move(m_out); }

    // The comma belongs to the enclosing container and is written first; then the flag is set so
    // that the first key inside gets none.
    void BeginObject() {
        Separator();
        m_out += '{';
        m_first = true;
    }
    // The closed object was itself an item of its parent, so whatever comes next there needs a
    // comma. That is why one flag is enough for any nesting depth, without a stack.
    void EndObject() {
        m_out += '}';
        m_first = false;
    }
    void BeginArray() {
        Separator();
        m_out += '[';
        m_first = true;
    }
    // As with objects, an array that has just closed counts as an item of its parent, even when it
    // was empty.
    void EndArray() {
        m_out += ']';
        m_first = false;
    }
    // Writes the comma before the name, then sets the flag so that the value after the colon gets
    // none. For {"a":1,"b":2} the comma comes from the second Key call, not from a value.
    void Key(std::string_view name) {
        Separator();
        base::json_detail::AppendString(m_out, name);
        m_out += ':';
        m_first = true;
    }
    void Value(bool value) { Raw(value ? "true" : "false"); }
    void Value(int32_t value) {
        Separator();
        // Widened so that the call picks the integer form of AppendNumber.
        base::json_detail::AppendNumber(m_out, static_cast<int64_t>(value));
        m_first = false;
    }
    void Value(float value) {
        Separator();
        base::json_detail::AppendNumber(m_out, value);
        m_first = false;
    }
    void Value(HVector2 v) {
        BeginObject();
        Member("x", v.x);
        Member("y", v.y);
        EndObject();
    }
    void Value(HVector3 v) {
        BeginObject();
        Member("x", v.x);
        Member("y", v.y);
        Member("z", v.z);
        EndObject();
    }
    void Null() { Raw("null"); }

    template <typename T>
    void Member(std::string_view name, const T& value) {
        Key(name);
        // The overload is chosen by the member's static type, so callers cast enums to int32_t to
        // store them as numbers.
        Value(value);
    }
    template <typename T>
    void Array(std::string_view name, const std::vector<T>& values) {
        Key(name);
        BeginArray();
        for (const T& value : values) Value(value);
        EndArray();
    }

private:
    // Every key and value passes through here before it is written. Clearing the flag here means
    // the next item at the same level gets its comma.
    void Separator() {
        if (!m_first) m_out += ',';
        m_first = false;
    }
    void Raw(std::string_view text) {
        Separator();
        m_out += text;
        m_first = false;
    }

    std::string m_out;
    // True at the start, so the root value has no comma before it.
    bool m_first = true;
};

// Writes the derived values along with the stored ones. ReadSpan takes back only the nine names in
// k_spanNames and recomputes the others, so editing a derived value in a file has no effect on the
// loaded span.
void WriteSpan(Writer& w, const Span& span) {
    w.BeginObject();
    // Stored as the enumerator's number, so reordering SpanDirection would change the meaning of
    // existing files.
    w.Member("Direction", static_cast<int32_t>(span.Direction));
    w.Member("Left", span.Left);
    w.Member("Right", span.Right);
    w.Member("TrackPoint0", span.TrackPoint0);
    w.Member("TrackPoint1", span.TrackPoint1);
    w.Member("TrackPointLerp", span.TrackPointLerp);
    w.Member("Left2d", span.Left2d);
    w.Member("Right2d", span.Right2d);
    w.Member("LinePosition", span.LinePosition);
    w.Member("LinePosition2d", span.LinePosition2d);
    w.Member("Fwd2d", span.Fwd2d);
    w.Member("RightToLeft2d", span.RightToLeft2d);
    w.Member("RightToLeft", span.RightToLeft);
    w.Member("LeftWallNormal", span.LeftWallNormal);
    w.Member("RightWallNormal", span.RightWallNormal);
    w.Member("Width", span.Width);
    w.Member("Width2D", span.Width2D);
    w.Member("SectionsToFitCar", span.SectionsToFitCar);
    w.Member("Line", span.Line);
    w.Member("Radius", span.Radius);
    w.Member("Distance", span.Distance);
    w.EndObject();
}

void WritePoint(Writer& w, const AITrackPoint& point) {
    w.BeginObject();
    w.Member("PositionLeft", point.PositionLeft);
    w.Member("PositionRight", point.PositionRight);
    w.Member("Type", static_cast<int32_t>(point.Type));
    w.Member("FirstSpan", point.FirstSpan);
    w.Member("RunOffWidthLeft", point.RunOffWidthLeft);
    w.Member("RunOffWidthRight", point.RunOffWidthRight);
    w.Member("KerbWidthLeft", point.KerbWidthLeft);
    w.Member("KerbWidthRight", point.KerbWidthRight);
    w.Member("AsphaltWidthLeft", point.AsphaltWidthLeft);
    w.Member("AsphaltWidthRight", point.AsphaltWidthRight);
    w.Member("GravelWidthLeft", point.GravelWidthLeft);
    w.Member("GravelWidthRight", point.GravelWidthRight);
    // Must stay after the two edges. ReadPoint applies Position in document order, and here it is
    // the midpoint of the edges already read.
    w.Member("Position", point.Position());
    // These run-off positions and the three flags below are for readers of the file only;
    // k_pointNames does not list them, so loading skips them.
    w.Member("RunOffPositionLeft", point.RunOffPositionLeft());
    w.Member("RunOffPositionRight", point.RunOffPositionRight());
    w.Member("IsPitLane", point.IsPitLane());
    w.Member("IsPitLaneSlow", point.IsPitLaneSlow());
    w.Member("IsPitStop", point.IsPitStop());
    w.EndObject();
}

// The four arrays must keep the sizes ReadSpline2D checks, or the exported file will not load.
void WriteSpline2D(Writer& w, std::string_view name, const CubicSpline::Spline2D& spline) {
    w.Key(name);
    w.BeginObject();
    w.Array("m_a", spline.m_a);
    w.Array("m_b", spline.m_b);
    w.Array("m_d", spline.m_d);
    w.Array("m_q", spline.m_q);
    w.EndObject();
}

void WritePitPath(Writer& w, std::string_view name, const std::shared_ptr<TrackLayout::PitLineSplineData>& data) {
    w.Key(name);
    if (!data) {
        // A missing path is written as null and not left out, because loading requires the member
        // to be present; ReadPitPath turns the null back into an empty pointer.
        w.Null();
        return;
    }
    w.BeginObject();
    w.Key("m_spline");
    w.BeginObject();
    WriteSpline2D(w, "m_xSpline", data->m_spline.m_xSpline);
    WriteSpline2D(w, "m_ySpline", data->m_spline.m_ySpline);
    WriteSpline2D(w, "m_zSpline", data->m_spline.m_zSpline);
    w.Member("m_distMin", data->m_spline.m_distMin);
    w.Member("m_distMax", data->m_spline.m_distMax);
    w.Member("m_isLooping", data->m_spline.m_isLooping);
    // Dist and IsLooping are computed from the spline and are not read back.
    w.Member("Dist", data->m_spline.Dist());
    w.Member("IsLooping", data->m_spline.IsLooping());
    w.EndObject();
    w.Array("m_cumulativeWaypointDistances", data->m_cumulativeWaypointDistances);
    w.Array("m_pitBaySplinePoints", data->m_pitBaySplinePoints);
    w.Member("m_pitBaySplineStartPoint", data->m_pitBaySplineStartPoint);
    w.Member("m_pitBaySplineEndPoint", data->m_pitBaySplineEndPoint);
    w.Member("m_totalLength", data->m_totalLength);
    w.EndObject();
}

// ---- Reading ----

// The members of one object, matched to a table of names as the design-data reader matches
// them (exact name first, else letter case ignored; the last of equal keys wins).
template <size_t N>
class Members {
public:
    // Keeps references to the reader and the name table, so both must outlive this object; the
    // tables used here are constants at namespace scope. Anything but a JSON object fails at once.
    Members(Reader& reader, JsonValue object, const std::array<std::string_view, N>& names)
        : m_reader(reader), m_names(names) {
        base::json_detail::ExpectKind(reader, object, base::JsonKind::Object);
        for (JsonValue member : object) {
            const size_t index = base::json_detail::MatchKey(m_names, member.Key());
            // MatchKey answers N for a name outside the table. Such members are skipped, which
            // lets a file carry the derived values the writer adds.
            if (index == N) continue;
            m_found[index] = member;
            // Unlike m_found, this list keeps repeated keys, each at its place in the document.
            m_inOrder.push_back({index, member});
        }
    }

    // Fails, naming the member, for the first listed name without a key.
    void Require(std::initializer_list<size_t> indices) const {
        // Lets a caller leave some names optional; ReadPoint uses it to accept a point without
        // Position.
        for (size_t index : indices) {
            if (!m_found[index]) m_reader.Fail("the member \"" + std::string(m_names[index]) + "\" is missing");
        }
    }
    void RequireAll() const {
        // Checks in table order, so the first missing name in the table is the one reported,
        // wherever the others stand in the document.
        for (size_t index = 0; index < N; ++index) {
            if (!m_found[index]) m_reader.Fail("the member \"" + std::string(m_names[index]) + "\" is missing");
        }
    }

    // Dereferences without a check: the name must have passed Require or RequireAll, or been
    // tested with Has.
    JsonValue Get(size_t index) const { return *m_found[index]; }
    bool Has(size_t index) const { return m_found[index].has_value(); }
    std::string_view Name(size_t index) const { return m_names[index]; }
    // For callers where the order of keys changes the result, as it does for a track point.
    const std::vector<std::pair<size_t, JsonValue>>& InOrder() const { return m_inOrder; }

private:
    Reader& m_reader;
    const std::array<std::string_view, N>& m_names;
    std::array<std::optional<JsonValue>, N> m_found{};
    std::vector<std::pair<size_t, JsonValue>> m_inOrder;
};

// T selects the overload of the base reader, which does the conversion and the check of the
// value's kind.
template <typename T>
T ReadValue(Reader& reader, JsonValue value) {
    T out{};
    base::json_detail::Read(reader, value, out);
    return out;
}

// Declared ahead because the calls are circular: ReadAny sends a vector to ReadVector3, which
// reads its three floats through ReadMember and so through ReadAny again.
template <size_t N, typename T>
void ReadMember(Reader& reader, const Members<N>& members, size_t index, T& out);

// The positions in this table are the indices ReadVector3 passes, so the order must stay x, y, z.
constexpr std::array<std::string_view, 3> k_vector3Names = {"x", "y", "z"};

HVector3 ReadVector3(Reader& reader, JsonValue value) {
    const Members members(reader, value, k_vector3Names);
    // All three components are required; a vector without z fails instead of reading as 0.
    members.RequireAll();
    HVector3 v;
    ReadMember(reader, members, 0, v.x);
    ReadMember(reader, members, 1, v.y);
    ReadMember(reader, members, 2, v.z);
    return v;
}

// These must be declared before ReadAny: their arguments do not depend on T, so the names are
// looked up where the template is defined, not where it is used.
Span ReadSpan(Reader& reader, JsonValue value);
AITrackPoint ReadPoint(Reader& reader, JsonValue value);
CubicSpline::Spline2D ReadSpline2D(Reader& reader, JsonValue value);
CubicSpline ReadSpline(Reader& reader, JsonValue value);
std::shared_ptr<TrackLayout::PitLineSplineData> ReadPitPath(Reader& reader, JsonValue value);

// One value of the file, by the type it becomes.
template <typename T>
T ReadAny(Reader& reader, JsonValue value) {
    if constexpr (std::is_same_v<T, HVector3>) {
        return ReadVector3(reader, value);
    } else if constexpr (std::is_same_v<T, Span>) {
        return ReadSpan(reader, value);
    } else if constexpr (std::is_same_v<T, AITrackPoint>) {
        return ReadPoint(reader, value);
    } else if constexpr (std::is_same_v<T, CubicSpline::Spline2D>) {
        return ReadSpline2D(reader, value);
    } else if constexpr (std::is_same_v<T, CubicSpline>) {
        return ReadSpline(reader, value);
    } else if constexpr (std::is_same_v<T, std::shared_ptr<TrackLayout::PitLineSplineData>>) {
        return ReadPitPath(reader, value);
    } else {
        // Numbers and booleans end here. A new composite type needs its own branch above, or it
        // goes to the base reader as well.
        return ReadValue<T>(reader, value);
    }
}

template <size_t N, typename T>
void ReadMember(Reader& reader, const Members<N>& members, size_t index, T& out) {
    // The scope stays open while the value is read, so a failure deep inside it is reported under
    // this member's name.
    Reader::Scope scope(reader, members.Name(index));
    out = ReadAny<T>(reader, members.Get(index));
}

// Any bad element fails the whole array, so the caller does not receive a shortened list. An empty
// array is accepted here; checks that need elements are left to the callers.
template <typename T>
std::vector<T> ReadArray(Reader& reader, JsonValue value) {
    base::json_detail::ExpectKind(reader, value, base::JsonKind::Array);
    std::vector<T> items;
    items.reserve(value.Size());
    size_t index = 0;
    for (JsonValue element : value) {
        // Each element opens a scope with its own position, so an error tells which entry of a
        // long list is wrong.
        Reader::Scope scope(reader, index++);
        items.push_back(ReadAny<T>(reader, element));
    }
    return items;
}

// Arrays have their own entry point because ReadAny has no branch for vectors.
template <size_t N, typename T>
void ReadArrayMember(Reader& reader, const Members<N>& members, size_t index, std::vector<T>& out) {
    Reader::Scope scope(reader, members.Name(index));
    out = ReadArray<T>(reader, members.Get(index));
}

// The caller passes the last enumerator as the upper bound, which assumes enumerators numbered
// from 0 without gaps. An enumerator added at the end needs that argument changed at the call, or
// files using it are rejected.
template <typename E>
E ReadEnum(Reader& reader, JsonValue value, int32_t last) {
    const int32_t number = ReadValue<int32_t>(reader, value);
    // Checked before the cast, so a number without an enumerator does not become an enum value
    // that later switches do not expect.
    if (number < 0 || number > last) reader.OutOfRange(value);
    return static_cast<E>(number);
}

// Spans: the stored constructor values and the two bake results; the derived values are
// recomputed by construction and need not be present.
enum SpanMember : size_t { kDirection, kLeft, kRight, kTrackPoint0, kTrackPoint1, kTrackPointLerp, kLine, kRadius, kDistance };
// Indexed by SpanMember, so both lists must keep the same order: kLine is 6 and names "Line".
constexpr std::array<std::string_view, 9> k_spanNames = {"Direction",      "Left", "Right",  "TrackPoint0", "TrackPoint1",
                                                         "TrackPointLerp", "Line", "Radius", "Distance"};

Span ReadSpan(Reader& reader, JsonValue value) {
    const Members members(reader, value, k_spanNames);
    members.RequireAll();
    // Read in a block of its own so that its scope closes before the next members open theirs;
    // otherwise their errors would be reported beneath Direction.
    SpanDirection direction;
    {
        Reader::Scope scope(reader, members.Name(kDirection));
        direction = ReadEnum<SpanDirection>(reader, members.Get(kDirection), static_cast<int32_t>(SpanDirection::Right));
    }
    HVector3 left;
    HVector3 right;
    int32_t trackPoint0 = 0;
    int32_t trackPoint1 = 0;
    float trackPointLerp = 0.0f;
    float line = 0.0f;
    ReadMember(reader, members, kLeft, left);
    ReadMember(reader, members, kRight, right);
    ReadMember(reader, members, kTrackPoint0, trackPoint0);
    ReadMember(reader, members, kTrackPoint1, trackPoint1);
    ReadMember(reader, members, kTrackPointLerp, trackPointLerp);
    ReadMember(reader, members, kLine, line);
    // The constructor needs all seven values at once, so they are gathered in locals first. It
    // derives the 2D edges, widths and normals just as it does in a bake.
    Span span(direction, left, right, line, trackPoint0, trackPoint1, trackPointLerp);
    // Radius and Distance are not constructor arguments, so they are read straight into the
    // finished span.
    ReadMember(reader, members, kRadius, span.Radius);
    ReadMember(reader, members, kDistance, span.Distance);
    return span;
}

// Track points: every field is stored; a Position key moves the edges, in document order.
constexpr std::array<std::string_view, 13> k_pointNames = {
    "PositionLeft",    "PositionRight",     "Type",           "FirstSpan",         "RunOffWidthLeft",
    "RunOffWidthRight", "KerbWidthLeft",    "KerbWidthRight", "AsphaltWidthLeft",  "AsphaltWidthRight",
    "GravelWidthLeft", "GravelWidthRight",  "Position",
};

AITrackPoint ReadPoint(Reader& reader, JsonValue value) {
    const Members members(reader, value, k_pointNames);
    // Indices 0 to 11 are the stored fields; 12, Position, may be absent, and then the edges stand
    // as read.
    members.Require({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
    AITrackPoint point;
    // Goes through the keys as they stand in the document, not in table order. A Position after
    // the edges shifts them, while edges that come after it overwrite that shift. For a repeated
    // plain field the last value stays.
    for (const auto& [index, member] : members.InOrder()) {
        Reader::Scope scope(reader, members.Name(index));
        switch (index) {
            case 0: point.PositionLeft = ReadVector3(reader, member); break;
            case 1: point.PositionRight = ReadVector3(reader, member); break;
            case 2:
                // StartSector is the upper bound, so a kind added after it in EType would be
                // refused until this argument changes.
                point.Type = ReadEnum<AITrackPoint::EType>(reader, member,
                                                           static_cast<int32_t>(AITrackPoint::EType::StartSector));
                break;
            case 3: point.FirstSpan = ReadValue<int32_t>(reader, member); break;
            case 4: point.RunOffWidthLeft = ReadValue<float>(reader, member); break;
            case 5: point.RunOffWidthRight = ReadValue<float>(reader, member); break;
            case 6: point.KerbWidthLeft = ReadValue<float>(reader, member); break;
            case 7: point.KerbWidthRight = ReadValue<float>(reader, member); break;
            case 8: point.AsphaltWidthLeft = ReadValue<float>(reader, member); break;
            case 9: point.AsphaltWidthRight = ReadValue<float>(reader, member); break;
            case 10: point.GravelWidthLeft = ReadValue<float>(reader, member); break;
            case 11: point.GravelWidthRight = ReadValue<float>(reader, member); break;
            // Only Position, index 12, arrives here, because Members has already dropped names
            // outside the table.
            default: point.SetPosition(ReadVector3(reader, member)); break;
        }
    }
    return point;
}

constexpr std::array<std::string_view, 4> k_spline2DNames = {"m_a", "m_b", "m_d", "m_q"};

// Loads the stored coefficients as they are, without solving the spline again, so the array sizes
// are checked here before anything evaluates it.
CubicSpline::Spline2D ReadSpline2D(Reader& reader, JsonValue value) {
    const Members members(reader, value, k_spline2DNames);
    members.RequireAll();
    CubicSpline::Spline2D spline;
    ReadArrayMember(reader, members, 0, spline.m_a);
    ReadArrayMember(reader, members, 1, spline.m_b);
    ReadArrayMember(reader, members, 2, spline.m_d);
    ReadArrayMember(reader, members, 3, spline.m_q);
    // Evaluation reads one coefficient pair per interval between the knots.
    if (spline.m_d.size() < 2 || spline.m_q.size() != spline.m_d.size() ||
        spline.m_a.size() != spline.m_d.size() - 1 || spline.m_b.size() != spline.m_d.size() - 1) {
        // Five knots need five entries in m_d and m_q and four in m_a and m_b. The test for at
        // least two knots comes first because 0 - 1 would wrap around in an unsigned size.
        reader.Fail("the spline's arrays do not fit together (at least two knots, one value per knot and one "
                    "coefficient pair per interval)");
    }
    return spline;
}

constexpr std::array<std::string_view, 6> k_splineNames = {"m_xSpline", "m_ySpline", "m_zSpline",
                                                           "m_distMin", "m_distMax", "m_isLooping"};

// Fills an empty spline field by field and does not refit it from path points, so the loaded curve
// is the one that was baked. Each axis is checked by ReadSpline2D on its own.
CubicSpline ReadSpline(Reader& reader, JsonValue value) {
    const Members members(reader, value, k_splineNames);
    members.RequireAll();
    CubicSpline spline;
    ReadMember(reader, members, 0, spline.m_xSpline);
    ReadMember(reader, members, 1, spline.m_ySpline);
    ReadMember(reader, members, 2, spline.m_zSpline);
    ReadMember(reader, members, 3, spline.m_distMin);
    ReadMember(reader, members, 4, spline.m_distMax);
    ReadMember(reader, members, 5, spline.m_isLooping);
    return spline;
}

constexpr std::array<std::string_view, 6> k_pitPathNames = {
    "m_spline", "m_cumulativeWaypointDistances", "m_pitBaySplinePoints", "m_pitBaySplineStartPoint",
    "m_pitBaySplineEndPoint", "m_totalLength"};

std::shared_ptr<TrackLayout::PitLineSplineData> ReadPitPath(Reader& reader, JsonValue value) {
    // Must come before Members, which fails on anything but an object. Null means this team has no
    // path.
    if (value.IsNull()) return nullptr;
    const Members members(reader, value, k_pitPathNames);
    members.RequireAll();
    auto data = std::make_shared<TrackLayout::PitLineSplineData>();
    // Indices 0 to 5 follow the order of k_pitPathNames; a name inserted there shifts the calls
    // below it.
    ReadMember(reader, members, 0, data->m_spline);
    ReadArrayMember(reader, members, 1, data->m_cumulativeWaypointDistances);
    ReadArrayMember(reader, members, 2, data->m_pitBaySplinePoints);
    ReadMember(reader, members, 3, data->m_pitBaySplineStartPoint);
    ReadMember(reader, members, 4, data->m_pitBaySplineEndPoint);
    ReadMember(reader, members, 5, data->m_totalLength);
    return data;
}

// Gives the positions in k_layoutNames. A new stored field needs an enumerator and a name at the
// same place in both lists, a write in ToDesignJson and a read in FromDesignJson.
enum LayoutMember : size_t {
    kGridStartOnRight,
    kGridPositionSpacing,
    kGridPositionDistanceFromMiddle,
    kPitGarageOnLeft,
    kPitGarageDistance,
    kNumMainLoopSpans,
    kPitLaneStartSpan,
    kPitLaneEndSpan,
    kPitLaneStartLineSpan,
    kSpans,
    kCumulative,
    kGrid1,
    kFirstPit,
    kLastPit,
    kTeam1Path,
    kTeam2Path,
    kTrackDistance,
    kInvTrackDistance,
    kDriveStraight,
    kTrackPoints,
    // Not a member: it must stay last, since it sets the size of the name table.
    kLayoutMemberCount,
};

// The compiler rejects too many names here but not too few: a forgotten one would leave an empty
// entry at the end, and RequireAll would then ask for a member with no name.
constexpr std::array<std::string_view, kLayoutMemberCount> k_layoutNames = {
    "GridStartOnRight",
    "GridPositionSpacing",
    "GridPositionDistanceFromMiddle",
    "PitGarageOnLeft",
    "PitGarageDistance",
    "NumMainLoopSpans",
    "pitLaneStartSpan",
    "pitLaneEndSpan",
    "pitLaneStartLineSpan",
    "spans",
    "CumulativeAITrackPointDistances",
    "Grid1AITrackPointIndex",
    "FirstPitLaneAITrackPointIndex",
    "LastPitLaneAITrackPointIndex",
    "PlayerTeam1PitLaneSplineData",
    "PlayerTeam2PitLaneSplineData",
    "TrackDistance",
    "InvTrackDistance",
    "DriveStraightAtStartDistance",
    "TrackPoints",
};

// Indices the queries follow without further checks: each must name a point of the layout.
void CheckIndices(Reader& reader, const TrackLayout& layout) {
    // Needs the complete layout, since the spans are read before the track points they refer to.
    // With 90 points the accepted indices are 0 to 89.
    const int32_t points = layout.NumPoints();
    const auto fail = [&](std::string_view member, int32_t value) {
        reader.Fail("the member \"" + std::string(member) + "\" names track point " + std::to_string(value) +
                    ", which the layout does not have");
    };
    {
        // Reopens the path by hand, as the scopes used while reading have closed by now; the
        // message then points to the span at fault.
        Reader::Scope spansScope(reader, "spans");
        for (size_t i = 0; i < layout.spans.size(); ++i) {
            Reader::Scope scope(reader, i);
            const Span& span = layout.spans[i];
            if (span.TrackPoint0 < 0 || span.TrackPoint0 >= points) fail("TrackPoint0", span.TrackPoint0);
            if (span.TrackPoint1 < 0 || span.TrackPoint1 >= points) fail("TrackPoint1", span.TrackPoint1);
        }
    }
    // Equal to the number of spans is allowed and means there is no pit lane: FirstSpanInPit then
    // lies one past the end.
    if (layout.NumMainLoopSpans < 0 || layout.NumMainLoopSpans > static_cast<int32_t>(layout.spans.size())) {
        reader.Fail("the member \"NumMainLoopSpans\" is " + std::to_string(layout.NumMainLoopSpans) + " but the layout has " +
                    std::to_string(layout.spans.size()) + " spans");
    }
    // -1 stands for none; anything else must be a point (span) of the layout: the race counts
    // from these indices and reads its tables at them.
    const int32_t spans = static_cast<int32_t>(layout.spans.size());
    const auto checkIndex = [&](std::string_view member, int32_t value, int32_t count, std::string_view what) {
        // With 480 spans this accepts -1 to 479. The scope is opened only on failure, so valid
        // indices cost nothing more.
        if (value >= -1 && value < count) return;
        Reader::Scope scope(reader, member);
        reader.Fail("the index " + std::to_string(value) + " is outside -1 to " + std::to_string(count - 1) +
                    ", the layout's " + std::string(what));
    };
    checkIndex(k_layoutNames[kPitLaneStartSpan], layout.pitLaneStartSpan, spans, "spans");
    checkIndex(k_layoutNames[kPitLaneEndSpan], layout.pitLaneEndSpan, spans, "spans");
    checkIndex(k_layoutNames[kPitLaneStartLineSpan], layout.pitLaneStartLineSpan, spans, "spans");
    checkIndex(k_layoutNames[kGrid1], layout.Grid1AITrackPointIndex, points, "track points");
    checkIndex(k_layoutNames[kFirstPit], layout.FirstPitLaneAITrackPointIndex, points, "track points");
    checkIndex(k_layoutNames[kLastPit], layout.LastPitLaneAITrackPointIndex, points, "track points");
    // Holds pointers to the layout's own shared pointers, so both teams go through one loop
    // without copying them.
    const std::array<std::pair<std::string_view, const std::shared_ptr<TrackLayout::PitLineSplineData>*>, 2> paths = {
        std::pair{k_layoutNames[kTeam1Path], &layout.PlayerTeam1PitLaneSplineData},
        std::pair{k_layoutNames[kTeam2Path], &layout.PlayerTeam2PitLaneSplineData}};
    for (const auto& [name, path] : paths) {
        // A team without a path has no indices to check.
        if (!*path) continue;
        Reader::Scope scope(reader, name);
        const int32_t start = (*path)->m_pitBaySplineStartPoint;
        const int32_t end = (*path)->m_pitBaySplineEndPoint;
        // Here -1 is not accepted, unlike for the indices above: a path is only built around a bay
        // that was found, so both its ends are real points.
        if (start < 0 || start >= points) fail("m_pitBaySplineStartPoint", start);
        if (end < 0 || end >= points) fail("m_pitBaySplineEndPoint", end);
    }
}

}  // namespace

// Writes the stored members in the order of k_layoutNames, then the derived ones. The names are
// spelled out here again, so a change to one here must be made in that table too, or exported
// files will fail to load for a missing member.
std::string TrackLayout::ToDesignJson() const {
    Writer w;
    w.BeginObject();
    w.Member("GridStartOnRight", GridStartOnRight);
    w.Member("GridPositionSpacing", GridPositionSpacing);
    w.Member("GridPositionDistanceFromMiddle", GridPositionDistanceFromMiddle);
    w.Member("PitGarageOnLeft", PitGarageOnLeft);
    w.Member("PitGarageDistance", PitGarageDistance);
    w.Member("NumMainLoopSpans", NumMainLoopSpans);
    w.Member("pitLaneStartSpan", pitLaneStartSpan);
    w.Member("pitLaneEndSpan", pitLaneEndSpan);
    w.Member("pitLaneStartLineSpan", pitLaneStartLineSpan);
    // A frozen layout keeps its spans in the frozen array: write those, not the emptied list.
    w.Key("spans");
    w.BeginArray();
    // The count also goes into the file as NumSpans, below, but loading takes the length of this
    // array instead.
    for (int32_t i = 0; i < NumSpans(); ++i) WriteSpan(w, GetSpan(i));
    w.EndArray();
    w.Array("CumulativeAITrackPointDistances", CumulativeAITrackPointDistances);
    w.Member("Grid1AITrackPointIndex", Grid1AITrackPointIndex);
    w.Member("FirstPitLaneAITrackPointIndex", FirstPitLaneAITrackPointIndex);
    w.Member("LastPitLaneAITrackPointIndex", LastPitLaneAITrackPointIndex);
    WritePitPath(w, "PlayerTeam1PitLaneSplineData", PlayerTeam1PitLaneSplineData);
    WritePitPath(w, "PlayerTeam2PitLaneSplineData", PlayerTeam2PitLaneSplineData);
    w.Member("TrackDistance", TrackDistance);
    w.Member("InvTrackDistance", InvTrackDistance);
    w.Member("DriveStraightAtStartDistance", DriveStraightAtStartDistance);
    w.Key("TrackPoints");
    w.BeginArray();
    for (const AITrackPoint& point : TrackPoints) WritePoint(w, point);
    w.EndArray();
    // From here on the values are computed from those above. Loading ignores them and works them
    // out again from the stored fields.
    w.Member("FirstSpanOnMainLoop", FirstSpanOnMainLoop());
    w.Member("LastSpanOnMainLoop", LastSpanOnMainLoop());
    w.Member("FirstSpanInPit", FirstSpanInPit());
    w.Member("LastSpanInPit", LastSpanInPit());
    w.Member("NumPoints", NumPoints());
    w.Member("NumMainLoopPoints", NumMainLoopPoints());
    w.Member("PitStartPoint", PitStartPoint());
    w.Member("PitEndPoint", PitEndPoint());
    w.Member("NumSpans", NumSpans());
    w.Member("NumSectors", NumSectors());
    w.EndObject();
    return w.Take();
}

// Parses the text, checks that every stored member is present, reads them one by one and then
// checks the indices across members. Any failure throws before the layout is returned, so a caller
// never holds a half-read one. The result is not frozen: SetupSpans and SetupFastSpans still have
// to run before it is raced.
std::shared_ptr<TrackLayout> TrackLayout::FromDesignJson(std::string_view text, std::string_view documentName) {
    const base::JsonDocument document = base::JsonDocument::Parse(text, documentName);
    Reader reader(documentName);
    const Members members(reader, document.Root(), k_layoutNames);
    // Must come before the reads below, because Get does not check that a member was found.
    members.RequireAll();
    auto layout = std::make_shared<TrackLayout>();
    ReadMember(reader, members, kGridStartOnRight, layout->GridStartOnRight);
    ReadMember(reader, members, kGridPositionSpacing, layout->GridPositionSpacing);
    ReadMember(reader, members, kGridPositionDistanceFromMiddle, layout->GridPositionDistanceFromMiddle);
    ReadMember(reader, members, kPitGarageOnLeft, layout->PitGarageOnLeft);
    ReadMember(reader, members, kPitGarageDistance, layout->PitGarageDistance);
    ReadMember(reader, members, kNumMainLoopSpans, layout->NumMainLoopSpans);
    ReadMember(reader, members, kPitLaneStartSpan, layout->pitLaneStartSpan);
    ReadMember(reader, members, kPitLaneEndSpan, layout->pitLaneEndSpan);
    ReadMember(reader, members, kPitLaneStartLineSpan, layout->pitLaneStartLineSpan);
    // Arrays go through ReadArrayMember; passing one to ReadMember would send the whole vector to
    // the base reader as a single value.
    ReadArrayMember(reader, members, kSpans, layout->spans);
    ReadArrayMember(reader, members, kCumulative, layout->CumulativeAITrackPointDistances);
    ReadMember(reader, members, kGrid1, layout->Grid1AITrackPointIndex);
    ReadMember(reader, members, kFirstPit, layout->FirstPitLaneAITrackPointIndex);
    ReadMember(reader, members, kLastPit, layout->LastPitLaneAITrackPointIndex);
    // The member must be there, but its value may be null, which leaves the pointer empty.
    ReadMember(reader, members, kTeam1Path, layout->PlayerTeam1PitLaneSplineData);
    ReadMember(reader, members, kTeam2Path, layout->PlayerTeam2PitLaneSplineData);
    ReadMember(reader, members, kTrackDistance, layout->TrackDistance);
    ReadMember(reader, members, kInvTrackDistance, layout->InvTrackDistance);
    ReadMember(reader, members, kDriveStraight, layout->DriveStraightAtStartDistance);
    ReadArrayMember(reader, members, kTrackPoints, layout->TrackPoints);
    // Has to follow the last read: the span indices are compared with the number of track points,
    // which is known only now.
    CheckIndices(reader, *layout);
    return layout;
}

std::shared_ptr<TrackLayout> TrackLayout::LoadDesignFile(const std::string& path) {
    // Opened in binary mode so that the parser sees the bytes exactly as stored, without newline
    // translation.
    std::ifstream in(path, std::ios::binary);
    if (!in) throw base::Exception("Could not find file '" + path + "'.");
    std::ostringstream text;
    text << in.rdbuf();
    // The path also serves as the document name, so a format error tells which file it came from.
    return FromDesignJson(text.str(), path);
}

std::string TrackLayout::DesignFilePath(const std::string& designRoot, const std::string& layoutGuid) {
    // The root is joined without adding a separator, so it must end in one: "data/" and "abc" give
    // "data/TrackLayout/TrackLayout_abc.json".
    return designRoot + "TrackLayout/TrackLayout_" + layoutGuid + ".json";
}

// Uses the same folder and file name pattern as DesignFilePath, so a file exported as "abc" is
// found again with the root "JSON/" from the same working directory.
void TrackLayout::Export(const std::string& filename) const {
    const std::filesystem::path folder = std::filesystem::path("JSON") / "TrackLayout";
    // Does nothing when the folders already exist and throws when they cannot be created.
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = folder / ("TrackLayout_" + filename + ".json");
    // An existing file of that name is emptied on opening, so the old text is gone even if the
    // write below fails.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) throw base::Exception("Could not write file '" + file.string() + "'.");
    out << ToDesignJson();
    // The stream does not throw by itself, so its state is tested a second time to report an error
    // met during the write.
    if (!out) throw base::Exception("Could not write file '" + file.string() + "'.");
}

}  // namespace QZSimulation
