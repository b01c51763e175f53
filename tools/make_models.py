#!/usr/bin/env python3
"""Writes the small low-poly monument models of the AR view as glTF 2.0 binaries (.glb).

Each model is a tree of named nodes with flat-shaded meshes in plain material colours and its
animation clips as node rotation/translation/scale channels. A clip named "Transform|Action"
moves only that transform's part of the model (the app masks each clip to its transform).

    python3 tools/make_models.py                 # the packaged models
    python3 tools/make_models.py --fixtures      # also the models the tests use

Output is deterministic: the same script writes the same bytes.

Frame: glTF's own, right-handed, +Y up, the model's front facing +Z, metres.
"""

import argparse
import json
import math
import os
import struct
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
MODELS_DIR = os.path.join(ROOT, "assets", "Resources", "Pexor", "Models")
FIXTURES_DIR = os.path.join(ROOT, "tests", "fixtures", "ar_content", "Models")

# ---------------------------------------------------------------- vectors


def sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def add(a, b):
    return (a[0] + b[0], a[1] + b[1], a[2] + b[2])


def scale(a, s):
    return (a[0] * s, a[1] * s, a[2] * s)


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


def normalize(a):
    length = math.sqrt(dot(a, a))
    return (0.0, 1.0, 0.0) if length < 1e-12 else scale(a, 1.0 / length)


def axis_angle(axis, degrees):
    """A quaternion (x, y, z, w)."""
    axis = normalize(axis)
    half = math.radians(degrees) / 2.0
    s = math.sin(half)
    return (axis[0] * s, axis[1] * s, axis[2] * s, math.cos(half))


# ---------------------------------------------------------------- meshes


class Mesh:
    """Flat-shaded triangles: every face has vertices of its own with the face's normal."""

    def __init__(self, name):
        self.name = name
        self.positions = []
        self.normals = []
        self.indices = []

    def face(self, points, outward):
        """A convex planar polygon, fanned, its front (counter-clockwise side) facing `outward`."""
        # Corners that repeat their neighbour (the tips of a crescent) are dropped.
        points = [p for i, p in enumerate(points) if dot(sub(p, points[i - 1]), sub(p, points[i - 1])) > 1e-18]
        if len(points) < 3:
            return
        # Newell's normal: right-handed, so its side is the counter-clockwise one.
        n = [0.0, 0.0, 0.0]
        for i, p in enumerate(points):
            q = points[(i + 1) % len(points)]
            n[0] += (p[1] - q[1]) * (p[2] + q[2])
            n[1] += (p[2] - q[2]) * (p[0] + q[0])
            n[2] += (p[0] - q[0]) * (p[1] + q[1])
        normal = normalize(tuple(n))
        if dot(normal, outward) < 0:
            points = list(reversed(points))
            normal = scale(normal, -1.0)
        first = len(self.positions)
        for p in points:
            self.positions.append(p)
            self.normals.append(normal)
        for i in range(1, len(points) - 1):
            self.indices += [first, first + i, first + i + 1]

    def box(self, center, size):
        cx, cy, cz = center
        hx, hy, hz = size[0] / 2, size[1] / 2, size[2] / 2
        for axis in range(3):
            for sign in (-1, 1):
                n = [0.0, 0.0, 0.0]
                n[axis] = float(sign)
                u = [0.0, 0.0, 0.0]
                v = [0.0, 0.0, 0.0]
                u[(axis + 1) % 3] = 1.0
                v[(axis + 2) % 3] = 1.0
                h = (hx, hy, hz)
                corners = []
                for a, b in ((-1, -1), (1, -1), (1, 1), (-1, 1)):
                    p = [0.0, 0.0, 0.0]
                    p[axis] = sign * h[axis]
                    p[(axis + 1) % 3] = a * h[(axis + 1) % 3]
                    p[(axis + 2) % 3] = b * h[(axis + 2) % 3]
                    corners.append((cx + p[0], cy + p[1], cz + p[2]))
                self.face(corners, tuple(n))

    def prism(self, center, radius, height, sides, top_radius=None, rotate=0.0):
        """A prism (or, with top_radius, a frustum; 0 for a pyramid) round the y axis."""
        top_radius = radius if top_radius is None else top_radius
        cx, cy, cz = center
        y0, y1 = cy - height / 2, cy + height / 2

        def ring(r, y):
            return [(cx + r * math.cos(math.radians(rotate) + 2 * math.pi * k / sides), y,
                     cz + r * math.sin(math.radians(rotate) + 2 * math.pi * k / sides)) for k in range(sides)]

        bottom, top = ring(radius, y0), ring(top_radius, y1)
        self.face(bottom, (0, -1, 0))
        if top_radius > 1e-9:
            self.face(top, (0, 1, 0))
        for k in range(sides):
            k2 = (k + 1) % sides
            mid = (cx + math.cos(math.radians(rotate) + 2 * math.pi * (k + 0.5) / sides), 0,
                   cz + math.sin(math.radians(rotate) + 2 * math.pi * (k + 0.5) / sides))
            outward = (mid[0] - cx, 0.3 if top_radius < radius else 0.0, mid[2] - cz)
            if top_radius > 1e-9:
                self.face([bottom[k], bottom[k2], top[k2], top[k]], outward)
            else:
                self.face([bottom[k], bottom[k2], (cx, y1, cz)], outward)

    def crescent(self, center, radius, inner_offset, thickness, segments=10):
        """A crescent in the x-y plane, opening towards +x, `thickness` deep along z.

        The outer edge is a circle of `radius`; the inner edge a circle of the same radius
        shifted by `inner_offset` along +x. Built as a strip of quads between the two arcs.
        """
        cx, cy, cz = center
        # Where the two circles cross: x = inner_offset / 2.
        tip = math.acos(max(-1.0, min(1.0, (inner_offset / 2) / radius)))
        outer, inner = [], []
        for i in range(segments + 1):
            a = tip + (2 * math.pi - 2 * tip) * i / segments
            outer.append((radius * math.cos(a), radius * math.sin(a)))
            y = radius * math.sin(a)
            # The inner arc at the same height, on the shifted circle's left side.
            x = inner_offset - math.sqrt(max(0.0, radius * radius - y * y))
            inner.append((min(x, radius * math.cos(a)), y))
        z0, z1 = cz - thickness / 2, cz + thickness / 2

        def p(xy, z):
            return (cx + xy[0], cy + xy[1], z)

        for i in range(segments):
            quad = [outer[i], outer[i + 1], inner[i + 1], inner[i]]
            self.face([p(q, z1) for q in quad], (0, 0, 1))
            self.face([p(q, z0) for q in quad], (0, 0, -1))
            mo = ((outer[i][0] + outer[i + 1][0]) / 2, (outer[i][1] + outer[i + 1][1]) / 2)
            self.face([p(outer[i], z0), p(outer[i + 1], z0), p(outer[i + 1], z1), p(outer[i], z1)],
                      (mo[0], mo[1], 0))
            mi = ((inner[i][0] + inner[i + 1][0]) / 2 - inner_offset, (inner[i][1] + inner[i + 1][1]) / 2)
            self.face([p(inner[i], z0), p(inner[i + 1], z0), p(inner[i + 1], z1), p(inner[i], z1)],
                      (-mi[0], -mi[1], 0))


# ---------------------------------------------------------------- models


class Node:
    def __init__(self, name, translation=(0, 0, 0), rotation=None, mesh=None, color=None, children=()):
        self.name = name
        self.translation = translation
        self.rotation = rotation
        self.mesh = mesh
        self.color = color
        self.children = list(children)


class Channel:
    def __init__(self, node, path, times, values, interpolation="LINEAR"):
        self.node = node          # node name
        self.path = path          # "translation", "rotation" or "scale"
        self.times = times
        self.values = values      # tuples of 3 or 4
        self.interpolation = interpolation


class Clip:
    def __init__(self, name, channels):
        self.name = name
        self.channels = channels


def rotation_keys(axis, angles, period):
    """Evenly spaced keys over `period` seconds through the given angles (degrees)."""
    times = [period * i / (len(angles) - 1) for i in range(len(angles))]
    return times, [axis_angle(axis, a) for a in angles]


def turn(node, axis, period, name):
    times, values = rotation_keys(axis, [0, 90, 180, 270, 360], period)
    return Clip(name, [Channel(node, "rotation", times, values)])


def swing(node, axis, amplitude, period, name):
    times, values = rotation_keys(axis, [0, amplitude, 0, -amplitude, 0], period)
    return Clip(name, [Channel(node, "rotation", times, values)])


def mesh_of(name, build):
    m = Mesh(name)
    build(m)
    return m


BRICK = (0.62, 0.22, 0.17, 1)
WHITE = (0.93, 0.91, 0.86, 1)
GREEN = (0.16, 0.45, 0.33, 1)
GOLD = (0.86, 0.68, 0.22, 1)
BLUE = (0.22, 0.45, 0.72, 1)
OCHRE = (0.85, 0.66, 0.38, 1)
SLATE = (0.30, 0.33, 0.38, 1)
GREY = (0.55, 0.55, 0.58, 1)
DARK = (0.12, 0.12, 0.14, 1)
DRAGON = (0.20, 0.50, 0.32, 1)
WING = (0.78, 0.30, 0.22, 1)


def syuyumbike_tower():
    """The leaning seven-tier tower: brick tiers, a green octagonal spire, a golden crescent."""
    tiers = [
        Node("Base", mesh=mesh_of("Base", lambda m: m.box((0, 0.5, 0), (1.6, 1.0, 1.6))), color=BRICK),
        Node("Tier2", mesh=mesh_of("Tier2", lambda m: m.box((0, 1.4, 0), (1.3, 0.8, 1.3))), color=BRICK),
        Node("Tier3", mesh=mesh_of("Tier3", lambda m: m.box((0, 2.15, 0), (1.0, 0.7, 1.0))), color=BRICK),
        Node("Tier4", mesh=mesh_of("Tier4", lambda m: m.prism((0, 2.8, 0), 0.5, 0.6, 8, rotate=22.5)),
             color=BRICK),
        Node("Tier5", mesh=mesh_of("Tier5", lambda m: m.prism((0, 3.3, 0), 0.38, 0.4, 8, rotate=22.5)),
             color=WHITE),
        Node("Spire", mesh=mesh_of("Spire", lambda m: m.prism((0, 4.0, 0), 0.34, 1.0, 8, 0.0, rotate=22.5)),
             color=GREEN),
        Node("Crescent", translation=(0, 4.75, 0),
             mesh=mesh_of("Crescent", lambda m: m.crescent((0, 0, 0), 0.22, 0.16, 0.04, 8)), color=GOLD),
    ]
    # The real tower leans a little to the north-east.
    root = Node("Tower", rotation=axis_angle((1, 0, -1), 1.5), children=tiers)
    return root, [turn("Crescent", (0, 1, 0), 8.0, "Crescent|Turn")]


def kul_sharif_crescent():
    """The finial of a minaret: a golden pole, an orb and a crescent that spins."""
    parts = [
        Node("Pole", mesh=mesh_of("Pole", lambda m: m.prism((0, 0.5, 0), 0.04, 1.0, 6)), color=GOLD),
        Node("Orb", mesh=mesh_of("Orb", lambda m: (m.prism((0, 0.95, 0), 0.12, 0.1, 8, 0.05),
                                                   m.prism((0, 1.05, 0), 0.05, 0.1, 8, 0.12))), color=GOLD),
        Node("Crescent", translation=(0, 1.42, 0),
             mesh=mesh_of("Crescent", lambda m: m.crescent((0, 0, 0), 0.3, 0.22, 0.05, 12)), color=GOLD),
    ]
    return Node("Finial", children=parts), [turn("Crescent", (0, 1, 0), 6.0, "Crescent|Spin")]


def kazan_cat():
    """The sitting cat of Bauman Street, about 0.8 m tall, wagging its tail."""
    head = Node("Head", translation=(0, 0.62, 0.12),
                mesh=mesh_of("Head", lambda m: (m.box((0, 0, 0), (0.3, 0.24, 0.24)),
                                                m.prism((0.09, 0.17, 0), 0.06, 0.12, 4, 0.0, rotate=45),
                                                m.prism((-0.09, 0.17, 0), 0.06, 0.12, 4, 0.0, rotate=45))),
                color=GREY)
    body = Node("Body", mesh=mesh_of("Body", lambda m: (m.box((0, 0.25, 0), (0.36, 0.5, 0.44)),
                                                        m.box((0, 0.05, 0.2), (0.3, 0.1, 0.12)))),
                color=GREY)
    # The tail hangs from its base at the back; the wag turns it about the vertical.
    tail = Node("Tail", translation=(0, 0.12, -0.22),
                mesh=mesh_of("Tail", lambda m: (m.box((0, 0.02, -0.12), (0.06, 0.06, 0.24)),
                                                m.box((0, 0.12, -0.22), (0.06, 0.2, 0.06)))),
                color=DARK)
    return Node("Cat", children=[body, head, tail]), [swing("Tail", (0, 1, 0), 25, 1.2, "Tail|Wag")]


def epiphany_belltower():
    """The tall red-and-white belltower of Bauman Street with a golden dome and a bell."""
    parts = [
        Node("Base", mesh=mesh_of("Base", lambda m: m.box((0, 0.6, 0), (1.4, 1.2, 1.4))), color=BRICK),
        Node("Tier2", mesh=mesh_of("Tier2", lambda m: (m.box((0, 1.6, 0), (1.1, 0.8, 1.1)),
                                                       m.box((0, 2.04, 0), (1.2, 0.08, 1.2)))), color=WHITE),
        Node("Belfry", mesh=mesh_of("Belfry", lambda m: (m.box((0.45, 2.55, 0.45), (0.12, 0.9, 0.12)),
                                                         m.box((-0.45, 2.55, 0.45), (0.12, 0.9, 0.12)),
                                                         m.box((0.45, 2.55, -0.45), (0.12, 0.9, 0.12)),
                                                         m.box((-0.45, 2.55, -0.45), (0.12, 0.9, 0.12)),
                                                         m.box((0, 3.05, 0), (1.0, 0.12, 1.0)))), color=BRICK),
        # The bell hangs from its pivot under the belfry roof.
        Node("Bell", translation=(0, 2.95, 0),
             mesh=mesh_of("Bell", lambda m: m.prism((0, -0.22, 0), 0.22, 0.4, 8, 0.1)), color=GOLD),
        Node("Drum", mesh=mesh_of("Drum", lambda m: m.prism((0, 3.4, 0), 0.32, 0.6, 8, rotate=22.5)),
             color=WHITE),
        Node("Dome", mesh=mesh_of("Dome", lambda m: (m.prism((0, 3.8, 0), 0.34, 0.2, 8, 0.26, rotate=22.5),
                                                     m.prism((0, 4.05, 0), 0.26, 0.3, 8, 0.0, rotate=22.5))),
             color=GOLD),
        Node("Cross", mesh=mesh_of("Cross", lambda m: (m.box((0, 4.4, 0), (0.03, 0.4, 0.03)),
                                                       m.box((0, 4.48, 0), (0.18, 0.03, 0.03)))), color=GOLD),
    ]
    return Node("Belltower", children=parts), [swing("Bell", (1, 0, 0), 20, 2.0, "Bell|Swing")]


def shamil_house():
    """The brick mansion of the Old Tatar quarter with its corner turret and weather vane."""
    parts = [
        Node("Walls", mesh=mesh_of("Walls", lambda m: m.box((0, 0.8, 0), (3.0, 1.6, 2.0))), color=OCHRE),
        Node("Roof", mesh=mesh_of("Roof", lambda m: m.prism((0, 1.85, 0), 1.9, 0.5, 4, 0.6, rotate=45)),
             color=SLATE),
        Node("Turret", mesh=mesh_of("Turret", lambda m: m.prism((1.3, 1.1, 0.8), 0.42, 2.2, 8, rotate=22.5)),
             color=OCHRE),
        Node("TurretRoof", mesh=mesh_of("TurretRoof", lambda m: m.prism((1.3, 2.6, 0.8), 0.48, 0.8, 8, 0.0,
                                                                        rotate=22.5)), color=SLATE),
        Node("Vane", translation=(1.3, 3.0, 0.8),
             mesh=mesh_of("Vane", lambda m: (m.box((0, 0.15, 0), (0.02, 0.3, 0.02)),
                                             m.box((0.1, 0.24, 0), (0.18, 0.1, 0.01)))), color=DARK),
    ]
    return Node("House", children=parts), [swing("Vane", (0, 1, 0), 40, 4.0, "Vane|Turn")]


def zilant():
    """The winged dragon of Kazan, about 2.5 m long, flapping its wings and swinging its tail."""
    body = Node("Body", mesh=mesh_of("Body", lambda m: (m.box((0, 0.9, 0), (0.5, 0.5, 1.2)),
                                                        m.box((0.18, 0.35, 0.35), (0.12, 0.6, 0.12)),
                                                        m.box((-0.18, 0.35, 0.35), (0.12, 0.6, 0.12)),
                                                        m.box((0.18, 0.35, -0.35), (0.12, 0.6, 0.12)),
                                                        m.box((-0.18, 0.35, -0.35), (0.12, 0.6, 0.12)))),
                color=DRAGON)
    head = Node("Head", translation=(0, 1.45, 0.75),
                mesh=mesh_of("Head", lambda m: (m.box((0, -0.2, -0.05), (0.2, 0.5, 0.2)),
                                                m.box((0, 0.1, 0.12), (0.26, 0.22, 0.4)),
                                                m.prism((0.08, 0.27, 0.0), 0.04, 0.14, 4, 0.0),
                                                m.prism((-0.08, 0.27, 0.0), 0.04, 0.14, 4, 0.0))),
                color=DRAGON)
    def wing(side):
        outline = [(0, 0, 0.3), (0, 0, -0.3), (side * 0.9, 0.15, -0.45), (side * 1.1, 0.2, 0.1)]
        # Seen from above and from below alike.
        return lambda m: (m.face(outline, (0, 1, 0)), m.face(outline, (0, -1, 0)))

    wing_left = Node("WingL", translation=(0.22, 0, 0), mesh=mesh_of("WingL", wing(1)), color=WING)
    wing_right = Node("WingR", translation=(-0.22, 0, 0), mesh=mesh_of("WingR", wing(-1)), color=WING)
    wings = Node("Wings", translation=(0, 1.15, 0.05), children=[wing_left, wing_right])
    # The tail runs back from its base on the body; the swing turns it about the vertical.
    tail = Node("Tail", translation=(0, 0.9, -0.6),
                mesh=mesh_of("Tail", lambda m: (m.box((0, 0, -0.45), (0.16, 0.14, 0.9)),
                                                m.box((0, 0.04, -1.0), (0.24, 0.04, 0.22)))), color=DRAGON)
    flap_times = [0.0, 0.25, 0.5, 0.75, 1.0]
    flap = Clip("Wings|Flap", [
        Channel("WingL", "rotation", flap_times, [axis_angle((0, 0, 1), a) for a in (0, 30, 0, -20, 0)]),
        Channel("WingR", "rotation", flap_times, [axis_angle((0, 0, 1), a) for a in (0, -30, 0, 20, 0)]),
    ])
    return (Node("Zilant", children=[body, head, wings, tail]),
            [flap, swing("Tail", (0, 1, 0), 20, 1.6, "Tail|Swing")])


def door_flag():
    """A test model: a body with a door (and its handle), a flag and a base, and clips that
    exercise the player: a preview clip, two masked clips that also touch each other's parts,
    a clip without a bar, one whose name begins with the bar, one of length 0 and one whose
    transform does not exist."""
    door = Node("Door", translation=(0.5, 0, 0), mesh=mesh_of("Door", lambda m: m.box((0, 0.5, 0), (0.1, 1, 0.8))),
                color=BLUE, children=[Node("Handle", translation=(0, 0.5, 0.3),
                                           mesh=mesh_of("Handle", lambda m: m.box((0, 0, 0), (0.05, 0.05, 0.1))),
                                           color=DARK)])
    flag = Node("Flag", translation=(0, 2, 0), mesh=mesh_of("Flag", lambda m: m.box((0.2, 0, 0), (0.4, 0.3, 0.02))),
                color=WING)
    base = Node("Base", mesh=mesh_of("Base", lambda m: m.box((0, -0.05, 0), (1.2, 0.1, 1.2))), color=GREY)
    body = Node("Body", children=[door, flag, base])
    clips = [
        Clip("__preview__Take", [Channel("Base", "translation", [0.0, 1.0], [(0, 0, 0), (0, 1, 0)])]),
        Clip("Door|Open", [
            Channel("Door", "rotation", [0.0, 2.0], [axis_angle((0, 1, 0), 0), axis_angle((0, 1, 0), 90)]),
            Channel("Flag", "translation", [0.0, 2.0], [(0, 2, 0), (0, 5, 0)]),
        ]),
        Clip("Flag|Wave", [
            Channel("Flag", "rotation", [0.0, 0.5, 1.0],
                    [axis_angle((0, 0, 1), 0), axis_angle((0, 0, 1), 30), axis_angle((0, 0, 1), 0)]),
            Channel("Door", "translation", [0.0, 1.0], [(0.5, 0, 0), (3, 0, 0)]),
        ]),
        Clip("Idle", [Channel("Base", "scale", [0.0, 1.0, 2.0], [(1, 1, 1), (1.1, 1.1, 1.1), (1, 1, 1)])]),
        Clip("|Spin", [Channel("Body", "rotation", [0.0, 2.0, 4.0],
                               [axis_angle((0, 1, 0), 0), axis_angle((0, 1, 0), 180), axis_angle((0, 1, 0), 360)])]),
        Clip("Empty", [Channel("Base", "translation", [0.0], [(0, 0, 0)])]),
        Clip("Ghost|Float", [Channel("Base", "translation", [0.0, 1.0], [(0, 0, 0), (0, 0.5, 0)])]),
        Clip("Handle|Step", [Channel("Handle", "translation", [0.0, 1.0, 2.0],
                                     [(0, 0.5, 0.3), (0, 0.7, 0.3), (0, 0.5, 0.3)], "STEP")]),
    ]
    return body, clips


PACKAGED = {
    "syuyumbike_tower": syuyumbike_tower,
    "kul_sharif_crescent": kul_sharif_crescent,
    "kazan_cat": kazan_cat,
    "epiphany_belltower": epiphany_belltower,
    "shamil_house": shamil_house,
    "zilant": zilant,
}
FIXTURES = {"door_flag": door_flag}

# ---------------------------------------------------------------- glTF writer


def rounded(values):
    return [round(v, 6) + 0.0 for v in values]


class Writer:
    def __init__(self):
        self.bin = bytearray()
        self.doc = {"asset": {"version": "2.0", "generator": "tools/make_models.py"},
                    "scene": 0, "scenes": [{"nodes": []}], "nodes": [], "meshes": [], "materials": [],
                    "accessors": [], "bufferViews": [], "buffers": []}

    def _view(self, data, target=None):
        while len(self.bin) % 4:
            self.bin.append(0)
        view = {"buffer": 0, "byteOffset": len(self.bin), "byteLength": len(data)}
        if target:
            view["target"] = target
        self.bin += data
        self.doc["bufferViews"].append(view)
        return len(self.doc["bufferViews"]) - 1

    def accessor(self, rows, kind, bounds=False, target=None):
        width = {"SCALAR": 1, "VEC3": 3, "VEC4": 4}[kind]
        flat = [float(v) for row in rows for v in (row if isinstance(row, (tuple, list)) else (row,))]
        view = self._view(struct.pack("<%df" % len(flat), *flat), target)
        acc = {"bufferView": view, "componentType": 5126, "count": len(rows), "type": kind}
        if bounds:
            columns = [flat[i::width] for i in range(width)]
            acc["min"] = rounded([min(c) for c in columns])
            acc["max"] = rounded([max(c) for c in columns])
        self.doc["accessors"].append(acc)
        return len(self.doc["accessors"]) - 1

    def indices(self, values):
        view = self._view(struct.pack("<%dH" % len(values), *values), 34963)
        self.doc["accessors"].append({"bufferView": view, "componentType": 5123, "count": len(values),
                                      "type": "SCALAR"})
        return len(self.doc["accessors"]) - 1

    def material(self, color):
        for i, m in enumerate(self.doc["materials"]):
            if m["pbrMetallicRoughness"]["baseColorFactor"] == rounded(color):
                return i
        self.doc["materials"].append({"name": "Color%d" % len(self.doc["materials"]),
                                      "pbrMetallicRoughness": {"baseColorFactor": rounded(color),
                                                               "metallicFactor": 0.0, "roughnessFactor": 0.8}})
        return len(self.doc["materials"]) - 1

    def node(self, node, names):
        entry = {"name": node.name}
        if any(node.translation):
            entry["translation"] = rounded(node.translation)
        if node.rotation:
            entry["rotation"] = rounded(node.rotation)
        if node.mesh and node.mesh.indices:
            if len(node.mesh.positions) > 65535:
                raise ValueError("mesh %s is too large" % node.mesh.name)
            position = self.accessor(node.mesh.positions, "VEC3", bounds=True, target=34962)
            normal = self.accessor(node.mesh.normals, "VEC3", target=34962)
            primitive = {"attributes": {"POSITION": position, "NORMAL": normal},
                         "indices": self.indices(node.mesh.indices), "mode": 4,
                         "material": self.material(node.color or GREY)}
            self.doc["meshes"].append({"name": node.mesh.name, "primitives": [primitive]})
            entry["mesh"] = len(self.doc["meshes"]) - 1
        index = len(self.doc["nodes"])
        self.doc["nodes"].append(entry)
        if node.name in names:
            raise ValueError("node name %s is used twice" % node.name)
        names[node.name] = index
        children = [self.node(child, names) for child in node.children]
        if children:
            entry["children"] = children
        return index

    def clip(self, clip, names):
        samplers, channels = [], []
        for c in clip.channels:
            kind = "VEC4" if c.path == "rotation" else "VEC3"
            samplers.append({"input": self.accessor(c.times, "SCALAR", bounds=True),
                             "output": self.accessor(c.values, kind), "interpolation": c.interpolation})
            channels.append({"sampler": len(samplers) - 1, "target": {"node": names[c.node], "path": c.path}})
        self.doc.setdefault("animations", []).append({"name": clip.name, "samplers": samplers, "channels": channels})

    def glb(self):
        while len(self.bin) % 4:
            self.bin.append(0)
        self.doc["buffers"] = [{"byteLength": len(self.bin)}]
        text = json.dumps(self.doc, separators=(",", ":"), ensure_ascii=True).encode("ascii")
        while len(text) % 4:
            text += b" "
        chunks = struct.pack("<I4s", len(text), b"JSON") + text + struct.pack("<I4s", len(self.bin), b"BIN\0") + \
            bytes(self.bin)
        return struct.pack("<4sII", b"glTF", 2, 12 + len(chunks)) + chunks


def build(factory):
    root, clips = factory()
    w = Writer()
    names = {}
    w.doc["scenes"][0]["nodes"] = [w.node(root, names)]
    for clip in clips:
        w.clip(clip, names)
    return w.glb()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--fixtures", action="store_true", help="also write the test models")
    args = parser.parse_args()
    jobs = [(MODELS_DIR, PACKAGED)] + ([(FIXTURES_DIR, FIXTURES)] if args.fixtures else [])
    for folder, models in jobs:
        os.makedirs(folder, exist_ok=True)
        for name, factory in models.items():
            data = build(factory)
            path = os.path.join(folder, name + ".glb")
            with open(path, "wb") as f:
                f.write(data)
            print("%s: %d bytes" % (os.path.relpath(path, ROOT), len(data)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
