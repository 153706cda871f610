#!/usr/bin/env python3
"""Writes the control files (data/tracks/<name>.json) of the sample circuits drawn here.

Each circuit is a closed polygon of corner vertices, counter-clockwise, with a radius per
corner; the centre line runs along the edges and rounds every corner with an arc of that
radius. The line is sampled into control points (at most 50 m apart on straights, 12
degrees apart in corners) starting at the lap line, a point on the first edge. track-author
then builds each layout from its control file:

    python3 data/tools/make_track_controls.py
    build/gcc/apps/track-author/track-author data/tracks/*.json

Checks made before writing: every corner's arc fits on its two edges, the circuit keeps
within the coordinate range, and no two parts of the lap come closer than the track and its
run-off need.
"""

import json
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
TRACKS = os.path.join(HERE, "..", "tracks")

MAX_COORDINATE = 900.0  # the layout's limit is 1000 m; the run-off and pit lane need the rest
STRAIGHT_STEP = 50.0
ARC_STEP_DEGREES = 12.0

# name, file, GUID, corners [(x, z, radius)], lap line (distance along the first edge), options
CIRCUITS = [
    {
        # Fast: three long straights joined by sweepers, two slow chicanes to brake for.
        "file": "vale-speedway.json",
        "Name": "Vale Speedway",
        "LayoutGuid": "0bed1df1-73a0-4234-8118-aafbc343bfe6",
        "start": 520.0,
        "corners": [
            (-760, -560, 140), (560, -560, 25), (600, -525, 25), (700, -525, 60), (820, -400, 220),
            (800, 300, 200), (620, 580, 160), (120, 580, 28), (80, 620, 28), (-60, 620, 90),
            (-700, 380, 240),
        ],
        "options": {"Width": 14.0, "PitOnLeft": True, "PitEntryPoints": 16, "PitFastExitPoints": 10,
                    "Grid1Distance": -12.0},
    },
    {
        # Twisty: short straights, a hairpin and chains of medium corners.
        "file": "copse-hollow.json",
        "Name": "Copse Hollow",
        "LayoutGuid": "dde50d08-0afe-9422-99ee-2e200ecf2191",
        "start": 330.0,
        "corners": [
            (-420, -420, 60), (260, -420, 45), (320, -300, 40), (200, -180, 35), (330, -60, 40),
            (440, 80, 28), (300, 200, 50), (380, 360, 22), (160, 420, 40), (40, 280, 35),
            (-120, 380, 45), (-300, 300, 30), (-240, 120, 40), (-420, 20, 55),
        ],
        "options": {"Width": 12.0, "PitOnLeft": True, "PitEntryPoints": 10, "PitFastExitPoints": 8,
                    "Grid1Distance": -12.0, "RunOffWidth": 6.0, "GravelWidth": 4.0},
    },
    {
        # Street: narrow, walls close, right-angle corners. Centred on the origin with the
        # tightest corners nearest it: the walls a car meets between two spans lean in where
        # the track turns sharply far from the origin, and here they stand only 4 m off.
        "file": "port-lune-streets.json",
        "Name": "Port Lune Streets",
        "LayoutGuid": "ae3cad6b-751a-4fbd-b0a8-f4db9c9acf2d",
        "start": 300.0,
        "corners": [
            (-330, -300, 40), (290, -300, 32), (290, -150, 28), (150, -150, 22), (150, 20, 18),
            (330, 20, 30), (330, 260, 30), (210, 300, 28), (90, 200, 22), (-90, 260, 25),
            (-210, 120, 25), (-330, 120, 30),
        ],
        "options": {"Width": 10.0, "PitOnLeft": True, "PitEntryPoints": 8, "PitFastExitPoints": 6,
                    "Grid1Distance": -12.0, "KerbWidth": 1.0, "AsphaltWidth": 2.5, "GravelWidth": 2.5,
                    "RunOffWidth": 4.0, "PitLaneWidth": 8.0, "PitLaneGap": 4.0},
    },
    {
        # Flowing: long fast sweepers of both hands, one slow corner at the far end.
        "file": "ridgeway.json",
        "Name": "Ridgeway",
        "LayoutGuid": "3de4de68-210d-4893-ba72-0d4606caa787",
        "start": 420.0,
        "corners": [
            (-640, -620, 160), (420, -620, 220), (700, -260, 180), (420, 40, 150), (700, 380, 200),
            (360, 640, 35), (-80, 520, 180), (-420, 660, 150), (-720, 300, 200), (-540, -40, 160),
        ],
        "options": {"Width": 13.0, "PitOnLeft": True, "PitEntryPoints": 14, "PitFastExitPoints": 10,
                    "Grid1Distance": -12.0},
    },
]


def unit(dx, dz):
    length = math.hypot(dx, dz)
    return dx / length, dz / length


def centre_line(corners):
    """The closed centre line as (kind, data) pieces: ('line', a, b) and ('arc', c, r, a0, sweep)."""
    n = len(corners)
    fillets = []
    for i in range(n):
        px, pz, _ = corners[i - 1]
        x, z, r = corners[i]
        nx, nz, _ = corners[(i + 1) % n]
        d1 = unit(x - px, z - pz)
        d2 = unit(nx - x, nz - z)
        cross = d1[0] * d2[1] - d1[1] * d2[0]
        turn = math.atan2(cross, d1[0] * d2[0] + d1[1] * d2[1])
        tangent = r * math.tan(abs(turn) / 2.0)
        entry = (x - d1[0] * tangent, z - d1[1] * tangent)
        exit_ = (x + d2[0] * tangent, z + d2[1] * tangent)
        side = 1.0 if turn > 0 else -1.0  # left turns have the centre on the left
        centre = (entry[0] - d1[1] * r * side, entry[1] + d1[0] * r * side)
        a0 = math.atan2(entry[1] - centre[1], entry[0] - centre[0])
        fillets.append({"entry": entry, "exit": exit_, "tangent": tangent, "centre": centre, "r": r,
                        "a0": a0, "sweep": turn})
    for i in range(n):
        a = fillets[i]
        b = fillets[(i + 1) % n]
        x0, z0, _ = corners[i]
        x1, z1, _ = corners[(i + 1) % n]
        edge = math.hypot(x1 - x0, z1 - z0)
        if a["tangent"] + b["tangent"] > edge - 1.0:
            raise ValueError("corners %d and %d do not fit on their edge (%.0f m for %.0f m of arcs)"
                             % (i, (i + 1) % n, edge, a["tangent"] + b["tangent"]))
    pieces = []
    for i in range(n):
        f = fillets[i]
        pieces.append(("arc", f))
        pieces.append(("line", f["exit"], fillets[(i + 1) % n]["entry"]))
    return pieces


def piece_length(piece):
    if piece[0] == "line":
        return math.hypot(piece[2][0] - piece[1][0], piece[2][1] - piece[1][1])
    return abs(piece[1]["sweep"]) * piece[1]["r"]


def point_on(piece, s):
    if piece[0] == "line":
        a, b = piece[1], piece[2]
        t = s / piece_length(piece)
        return a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t
    f = piece[1]
    angle = f["a0"] + math.copysign(s / f["r"], f["sweep"])
    return f["centre"][0] + f["r"] * math.cos(angle), f["centre"][1] + f["r"] * math.sin(angle)


def sample(pieces):
    """Control points every piece; returns (points, dense points) in lap order from piece 0."""
    points = []
    dense = []
    for piece in pieces:
        length = piece_length(piece)
        if piece[0] == "line":
            steps = max(1, math.ceil(length / STRAIGHT_STEP))
        else:
            steps = max(1, math.ceil(math.degrees(abs(piece[1]["sweep"])) / ARC_STEP_DEGREES))
        for k in range(steps):
            points.append(point_on(piece, length * k / steps))
        dense_steps = max(1, math.ceil(length / 2.0))
        for k in range(dense_steps):
            dense.append(point_on(piece, length * k / dense_steps))
    return points, dense


def check_clearance(name, dense, width):
    # Parts of the lap further than this apart along it must stay this far apart in space.
    need = width + 30.0
    n = len(dense)
    along = 2.0
    window = int(3.0 * need / along) + 1
    worst = None
    for i in range(0, n, 3):
        for j in range(i + window, n, 3):
            if (i + n - j) < window:
                continue
            d = math.hypot(dense[i][0] - dense[j][0], dense[i][1] - dense[j][1])
            if worst is None or d < worst[0]:
                worst = (d, dense[i], dense[j])
    if worst and worst[0] < need:
        raise ValueError("%s: the lap comes within %.1f m of itself near (%.0f, %.0f) and (%.0f, %.0f)"
                         % (name, worst[0], worst[1][0], worst[1][1], worst[2][0], worst[2][1]))
    return worst[0] if worst else float("inf")


def build(circuit):
    pieces = centre_line(circuit["corners"])
    # Start on the first straight (piece 1) at the lap line.
    line = pieces[1]
    if not 0.0 < circuit["start"] < piece_length(line):
        raise ValueError("%s: the lap line is not on the first straight" % circuit["Name"])
    a, b = line[1], line[2]
    t = circuit["start"] / piece_length(line)
    lap = (a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t)
    ordered = [("line", lap, b)] + pieces[2:] + [pieces[0], ("line", a, lap)]
    points, dense = sample(ordered)
    for x, z in dense:
        if abs(x) > MAX_COORDINATE or abs(z) > MAX_COORDINATE:
            raise ValueError("%s: (%.0f, %.0f) is beyond the coordinate range" % (circuit["Name"], x, z))
    clearance = check_clearance(circuit["Name"], dense, circuit["options"].get("Width", 12.0))
    length = sum(piece_length(p) for p in ordered)
    return points, length, clearance


def main():
    for circuit in CIRCUITS:
        points, length, clearance = build(circuit)
        design = {"Name": circuit["Name"], "LayoutGuid": circuit["LayoutGuid"]}
        design.update(circuit["options"])
        lines = ['  "%s": %s,' % (key, json.dumps(value)) for key, value in design.items()]
        rows = ',\n'.join('    {"x": %.3f, "z": %.3f}' % (x, z) for x, z in points)
        text = "{\n" + "\n".join(lines) + '\n  "ControlPoints": [\n' + rows + "\n  ]\n}\n"
        path = os.path.join(TRACKS, circuit["file"])
        with open(path, "w") as out:
            out.write(text)
        print("%-20s %6.0f m, %3d control points, closest approach %.0f m -> %s"
              % (circuit["Name"], length, len(points), clearance, os.path.relpath(path)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
