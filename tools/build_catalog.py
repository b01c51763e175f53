#!/usr/bin/env python3
"""Builds the packaged route catalogue, Russian and Tatar, from the walking-tour geodata.

    python3 tools/build_catalog.py [GEODATA] [--check]

GEODATA is the OpenStreetMap-derived geodata file (places, building outlines, walking paths);
by default ../shared/data/kazan-places.json relative to the repository root. The texts and the
arrival and AR settings are hand-written in tools/catalog_source.json. The script writes
assets/Resources/Pexor/routes.demo.json and routes.demo.tt.json; with --check it writes nothing
and fails when the committed files differ from what it would write.

Every position in the catalogue comes from the geodata: a place's coordinates, one waypoint of a
walking path, a building outline or a walk anchor. The precomputed segment to a point follows the
shortest way over the walking-path graph from the walkway where the previous point is reached to
the walkway where this one is, and runs from the previous point's position to this point's
position. The geodata is derived from OpenStreetMap: (c) OpenStreetMap contributors, ODbL 1.0.
The catalogue format has no attribution field, so the credit lives in
assets/Resources/Pexor/ATTRIBUTION.md.

Python 3 standard library only.
"""

import argparse
import heapq
import json
import math
import os
import re
import sys

import polyline

REPO_ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DEFAULT_GEODATA = os.path.join(REPO_ROOT, "..", "shared", "data", "kazan-places.json")
SOURCE_FILE = os.path.join(REPO_ROOT, "tools", "catalog_source.json")
OUTPUT_DIR = os.path.join(REPO_ROOT, "assets", "Resources", "Pexor")
OUTPUT_FILES = {"ru": "routes.demo.json", "tt": "routes.demo.tt.json"}
LANGUAGES = ("ru", "tt")

PUBLIC_ROUTE_IDS = ["kazan-20-kremlin", "kazan-40-kremlin-baumana", "kazan-60-kremlin-baumana-tatar"]
TEST_ROUTE_WORDS = ("test", "campus", "semvar")

# The app measures with an equirectangular projection: pi/180 rounded to single precision, and the
# WGS84 equatorial radius. Using the same formula keeps the written lengths equal to the app's.
DEGREE = 0.01745329238474369
EARTH_RADIUS_M = 6378137.0
POLYLINE_FACTOR = polyline.FACTOR

WALKING_SPEED_MPS = 1.25          # 4.5 km/h, the walking speed the geodata's times assume
MIN_SEGMENT_SECONDS = 30.0
SNAP_MAX_M = 40.0                 # farthest a place may lie from the walking-path node it is reached at
GPS_MARGIN_M = 5.0                # arrival radius must cover the arrival walkway by this much
SEGMENT_ORIGIN_TOLERANCE_M = 85.0  # the app uses a segment when the visitor is this near its start

SHAPES = ("Cube", "Sphere", "Hexagon", "Pyramid")
ACTIVATION_KEYS = ("radiusMeters", "minGpsAccuracyMeters")
AR_KEYS = ("enabled", "placeholderShape", "modelAddress", "scale", "useGroundAnchor", "visibilityRadiusMeters",
           "heightOffsetMeters", "offsetEastMeters", "offsetNorthMeters", "yawDegrees", "playEmbeddedAnimation",
           "useCustomAnchorGeo", "anchorGeo", "requireGeospatialAnchor", "requireTerrainAnchor", "models")
MODEL_KEYS = ("id", "displayName", "placeholderShape", "modelAddress", "fallbackScale", "heightOffsetMeters",
              "offsetEastMeters", "offsetNorthMeters", "yawDegrees", "playEmbeddedAnimation", "animationClipNames")
POINT_TEXT_KEYS = ("name", "shortDescription", "inspectionDescription")


class CatalogError(Exception):
    pass


# ---------------------------------------------------------------- geometry

def local_xz(point, origin):
    """Metres east and north of origin; points are (lat, lon)."""
    x = math.cos(origin[0] * DEGREE) * ((point[1] - origin[1]) * DEGREE) * EARTH_RADIUS_M
    z = ((point[0] - origin[0]) * DEGREE) * EARTH_RADIUS_M
    return x, z


def distance_m(a, b):
    x, z = local_xz(b, a)
    return math.hypot(x, z)


def path_length_m(points):
    return sum(distance_m(points[i - 1], points[i]) for i in range(1, len(points)))


def _point_segment_distance(p, a, b):
    dx, dy = b[0] - a[0], b[1] - a[1]
    length2 = dx * dx + dy * dy
    t = 0.0 if length2 <= 0.0 else max(0.0, min(1.0, ((p[0] - a[0]) * dx + (p[1] - a[1]) * dy) / length2))
    return math.hypot(p[0] - a[0] - t * dx, p[1] - a[1] - t * dy)


def _segments_cross(a, b, c, d):
    def cross(o, p, q):
        return (p[0] - o[0]) * (q[1] - o[1]) - (p[1] - o[1]) * (q[0] - o[0])
    d1, d2, d3, d4 = cross(c, d, a), cross(c, d, b), cross(a, b, c), cross(a, b, d)
    return d1 * d2 < 0 and d3 * d4 < 0


def footprint_distance_m(user, corners):
    """Distance from user to the outline, 0 inside; the outline must be a simple polygon with area."""
    ring = [local_xz(c, user) for c in corners]
    n = len(ring)
    if n < 3:
        raise CatalogError("footprint with fewer than 3 corners")
    area2 = sum(ring[i][0] * ring[(i + 1) % n][1] - ring[(i + 1) % n][0] * ring[i][1] for i in range(n))
    if abs(area2) < 1.0:
        raise CatalogError("footprint without area")
    for i in range(n):
        for j in range(i + 1, n):
            if j == (i + 1) % n or (j + 1) % n == i:
                continue
            if _segments_cross(ring[i], ring[(i + 1) % n], ring[j], ring[(j + 1) % n]):
                raise CatalogError("self-intersecting footprint")
    inside = False
    nearest = float("inf")
    for i in range(n):
        a, b = ring[i], ring[(i + 1) % n]
        nearest = min(nearest, _point_segment_distance((0.0, 0.0), a, b))
        if (a[1] > 0) != (b[1] > 0) and a[0] - (b[0] - a[0]) * a[1] / (b[1] - a[1]) > 0:
            inside = not inside
    return 0.0 if inside else nearest


# ---------------------------------------------------------------- encoded polyline (precision 1e5)

_round_half_away = polyline.round_half_away
encode_polyline = polyline.encode
decode_polyline = polyline.decode


class WalkingGraph:
    """Undirected graph of the geodata's paths: waypoints with identical coordinates are one node."""

    def __init__(self, paths):
        self.edges = {}
        for path in paths:
            waypoints = [tuple(w) for w in path["waypoints"]]
            for a, b in zip(waypoints, waypoints[1:]):
                if a == b:
                    continue
                length = distance_m(a, b)
                self.edges.setdefault(a, {})[b] = length
                self.edges.setdefault(b, {})[a] = length

    def nearest_node(self, position):
        return min(self.edges, key=lambda node: (distance_m(position, node), node))

    def shortest_path(self, start, goal):
        if start not in self.edges or goal not in self.edges:
            raise CatalogError("path end is not on the walking-path graph")
        best = {start: 0.0}
        previous = {}
        queue = [(0.0, start)]
        while queue:
            dist, node = heapq.heappop(queue)
            if node == goal:
                break
            if dist > best[node]:
                continue
            for neighbour, length in sorted(self.edges[node].items()):
                candidate = dist + length
                if candidate < best.get(neighbour, float("inf")):
                    best[neighbour] = candidate
                    previous[neighbour] = node
                    heapq.heappush(queue, (candidate, neighbour))
        if goal not in best:
            raise CatalogError("no walking path between %s and %s" % (start, goal))
        nodes = [goal]
        while nodes[-1] != start:
            nodes.append(previous[nodes[-1]])
        return nodes[::-1]


# ---------------------------------------------------------------- catalogue building

def geo(position):
    return {"latitude": round(position[0], 6), "longitude": round(position[1], 6)}


def localized(value, language, what, required=True):
    if not isinstance(value, dict) or set(value) != set(LANGUAGES):
        raise CatalogError("%s: needs exactly the texts %s" % (what, "/".join(LANGUAGES)))
    text = value[language]
    if required and not text.strip():
        raise CatalogError("%s: blank %s text" % (what, language))
    return text


MIXED_SCRIPT = re.compile(r"\w*(?:[A-Za-z][\u0400-\u04FF]|[\u0400-\u04FF][A-Za-z])\w*")


def check_texts(value, what):
    for language in LANGUAGES:
        bad = MIXED_SCRIPT.search(value[language])
        if bad:
            raise CatalogError("%s: word '%s' mixes Latin and Cyrillic letters" % (what, bad.group(0)))


class Builder:
    def __init__(self, geodata, source):
        self.places = {p["id"]: p for p in geodata["places"]}
        self.footprints = {f["id"]: f["corners"] for f in geodata["footprints"]}
        self.paths = {(p["from"], p["to"]): p["waypoints"] for p in geodata["paths"]}
        self.graph = WalkingGraph(geodata["paths"])
        self.source = source
        self.notes = []

    # A point's position and the walkway node where a visitor reaches it.
    def locate(self, point_id, at):
        if "place" in at:
            place = self.places.get(at["place"])
            if place is None:
                raise CatalogError("%s: no place '%s' in the geodata" % (point_id, at["place"]))
            position = (place["lat"], place["lon"])
            anchor = tuple(place["walk_anchor"]) if "walk_anchor" in place else None
            if anchor is not None and anchor in self.graph.edges:
                return position, anchor
            node = self.graph.nearest_node(anchor or position)
            snap = distance_m(position, node)
            if snap > SNAP_MAX_M:
                raise CatalogError("%s: nearest walking path is %.0f m away" % (point_id, snap))
            self.notes.append("%s: reached at the path node %.0f m from '%s'" % (point_id, snap, at["place"]))
            return position, node
        if "waypoint" in at:
            path_from, path_to, index = at["waypoint"]
            waypoints = self.paths.get((path_from, path_to))
            if waypoints is None or not 0 <= index < len(waypoints):
                raise CatalogError("%s: no waypoint %s" % (point_id, at["waypoint"]))
            position = tuple(waypoints[index])
            return position, position
        raise CatalogError("%s: 'at' names neither a place nor a waypoint" % point_id)

    def anchor_position(self, point_id, anchor_at):
        place = self.places.get(anchor_at.get("walkAnchorOf", ""))
        if place is None or "walk_anchor" not in place:
            raise CatalogError("%s: anchorAt names no place with a walk anchor" % point_id)
        return tuple(place["walk_anchor"])

    def build_ar(self, point_id, settings, language):
        unknown = set(settings) - set(AR_KEYS) - {"anchorAt"}
        if unknown:
            raise CatalogError("%s: unknown AR settings %s" % (point_id, sorted(unknown)))
        ar = {}
        for key in AR_KEYS:
            if key == "anchorGeo" and "anchorAt" in settings:
                ar["anchorGeo"] = geo(self.anchor_position(point_id, settings["anchorAt"]))
            elif key == "models" and key in settings:
                ar["models"] = [self.build_model(point_id, model, language) for model in settings["models"]]
            elif key in settings:
                ar[key] = settings[key]
        if "placeholderShape" in ar and ar["placeholderShape"] not in SHAPES:
            raise CatalogError("%s: unknown placeholder shape '%s'" % (point_id, ar["placeholderShape"]))
        if ar.get("useCustomAnchorGeo") and "anchorGeo" not in ar:
            raise CatalogError("%s: custom anchor without a position" % point_id)
        return ar

    def build_model(self, point_id, settings, language):
        unknown = set(settings) - set(MODEL_KEYS)
        if unknown:
            raise CatalogError("%s: unknown model settings %s" % (point_id, sorted(unknown)))
        model = {}
        for key in MODEL_KEYS:
            if key == "displayName":
                check_texts(settings[key], "%s model %s" % (point_id, settings.get("id")))
                model[key] = localized(settings[key], language, "%s model displayName" % point_id)
            elif key in settings:
                model[key] = settings[key]
        if model.get("placeholderShape", "Cube") not in SHAPES:
            raise CatalogError("%s: unknown placeholder shape '%s'" % (point_id, model["placeholderShape"]))
        if not model.get("id"):
            raise CatalogError("%s: model without an id" % point_id)
        return model

    def build_point(self, point_id, order, language):
        settings = self.source["points"].get(point_id)
        if settings is None:
            raise CatalogError("no source entry for point '%s'" % point_id)
        position, arrival = self.locate(point_id, settings["at"])
        point = {"id": point_id, "order": order}
        for key in POINT_TEXT_KEYS:
            if key in settings:
                check_texts(settings[key], "%s %s" % (point_id, key))
                point[key] = localized(settings[key], language, "%s %s" % (point_id, key))
        point["geo"] = geo(position)
        corners = None
        if "footprint" in settings:
            corners = self.footprints.get(settings["footprint"])
            if corners is None:
                raise CatalogError("%s: no footprint '%s' in the geodata" % (point_id, settings["footprint"]))
            point["footprint"] = [geo(c) for c in corners]
        activation = settings.get("activation", {})
        if set(activation) - set(ACTIVATION_KEYS):
            raise CatalogError("%s: unknown activation settings" % point_id)
        point["activation"] = dict(activation)
        ar_spec = settings.get("ar", {})
        point["ar"] = self.build_ar(point_id, ar_spec, language)

        # The visitor arrives on the walkway; the arrival radius has to reach that far.
        strict = ar_spec.get("requireGeospatialAnchor") or ar_spec.get("requireTerrainAnchor")
        if strict and corners is None:
            raise CatalogError("%s: a point that needs a geospatial anchor needs a footprint" % point_id)
        reach = footprint_distance_m(arrival, corners) if corners else distance_m(arrival, position)
        radius = activation.get("radiusMeters", 25.0)
        if reach + GPS_MARGIN_M > radius:
            raise CatalogError("%s: arrival walkway is %.1f m away, radius %.0f m" % (point_id, reach, radius))
        return point, position, arrival

    def build_segment(self, previous, current, language):
        (prev_point, prev_position, prev_arrival) = previous
        (point, position, arrival) = current
        nodes = self.graph.shortest_path(prev_arrival, arrival)
        raw = [prev_position] + nodes + [position]
        encoded_points = []
        for lat, lon in raw:
            rounded = (_round_half_away(lat * POLYLINE_FACTOR), _round_half_away(lon * POLYLINE_FACTOR))
            if not encoded_points or encoded_points[-1] != rounded:
                encoded_points.append(rounded)
        coordinates = [(a / POLYLINE_FACTOR, b / POLYLINE_FACTOR) for a, b in encoded_points]
        encoded = encode_polyline(coordinates)
        decoded = decode_polyline(encoded)
        if len(decoded) < 2 or any(distance_m(a, b) > 0.01 for a, b in zip(decoded, coordinates)):
            raise CatalogError("polyline %s -> %s does not round-trip" % (prev_point["id"], point["id"]))
        if distance_m(decoded[0], prev_position) > SEGMENT_ORIGIN_TOLERANCE_M:
            raise CatalogError("segment %s -> %s starts too far away" % (prev_point["id"], point["id"]))
        length = path_length_m(decoded)
        segment = {
            "fromPointId": prev_point["id"],
            "toPointId": point["id"],
            "fromName": prev_point["name"],
            "encodedPolyline": encoded,
            "distanceMeters": round(length, 1),
            "durationSeconds": round(max(MIN_SEGMENT_SECONDS, length / WALKING_SPEED_MPS), 1),
        }
        return segment, length

    def build_route(self, settings, language):
        route_id = settings["id"]
        what = "route %s" % route_id
        for key in ("title", "description"):
            check_texts(settings[key], "%s %s" % (what, key))
        if len(set(settings["points"])) != len(settings["points"]):
            raise CatalogError("%s lists a point twice" % what)
        built = [self.build_point(pid, i + 1, language) for i, pid in enumerate(settings["points"])]
        segments = []
        total = 0.0
        for previous, current in zip(built, built[1:]):
            segment, length = self.build_segment(previous, current, language)
            segments.append(segment)
            total += length
        return {
            "id": route_id,
            "title": localized(settings["title"], language, what + " title"),
            "description": localized(settings["description"], language, what + " description"),
            "estimatedDurationMinutes": settings["estimatedDurationMinutes"],
            "distanceMeters": round(total, 1),
            "exclusiveArContent": settings["exclusiveArContent"],
            "segments": segments,
            "points": [point for point, _, _ in built],
        }

    def build(self, language):
        routes = [self.build_route(settings, language) for settings in self.source["routes"]]
        ids = [r["id"] for r in routes]
        if len(set(ids)) != len(ids):
            raise CatalogError("route ids are not unique")
        if ids[:len(PUBLIC_ROUTE_IDS)] != PUBLIC_ROUTE_IDS:
            raise CatalogError("the catalogue must open with the public routes %s" % PUBLIC_ROUTE_IDS)
        for route_id in ids[len(PUBLIC_ROUTE_IDS):]:
            if not any(word in route_id for word in TEST_ROUTE_WORDS):
                raise CatalogError("route %s is neither public nor a test route" % route_id)
        return {"version": self.source["version"], "locale": self.source["locale"][language], "routes": routes}


def render(catalog):
    return json.dumps(catalog, ensure_ascii=False, indent=2) + "\n"


def summary(catalog):
    lines = []
    for route in catalog["routes"]:
        lines.append("%-32s %2d points  %7.1f m  %3d min" % (
            route["id"], len(route["points"]), route["distanceMeters"], route["estimatedDurationMinutes"]))
        for segment in route["segments"]:
            lines.append("    %-26s -> %-26s %6.1f m" % (
                segment["fromPointId"], segment["toPointId"], segment["distanceMeters"]))
    return "\n".join(lines)


def main(argv=None):
    parser = argparse.ArgumentParser(description="Build the packaged route catalogue from the geodata.")
    parser.add_argument("geodata", nargs="?", default=DEFAULT_GEODATA,
                        help="geodata file (default: ../shared/data/kazan-places.json from the repository root)")
    parser.add_argument("--check", action="store_true", help="fail if the committed files are out of date")
    args = parser.parse_args(argv)

    try:
        with open(args.geodata, encoding="utf-8") as f:
            geodata = json.load(f)
        with open(SOURCE_FILE, encoding="utf-8") as f:
            source = json.load(f)
    except (OSError, ValueError) as error:
        print("build_catalog: %s" % error, file=sys.stderr)
        return 1

    builder = Builder(geodata, source)
    try:
        outputs = {language: render(builder.build(language)) for language in LANGUAGES}
    except CatalogError as error:
        print("build_catalog: %s" % error, file=sys.stderr)
        return 1

    stale = []
    for language, text in outputs.items():
        path = os.path.join(OUTPUT_DIR, OUTPUT_FILES[language])
        if args.check:
            try:
                with open(path, encoding="utf-8") as f:
                    if f.read() != text:
                        stale.append(path)
            except FileNotFoundError:
                stale.append(path)
        else:
            os.makedirs(OUTPUT_DIR, exist_ok=True)
            with open(path, "w", encoding="utf-8", newline="\n") as f:
                f.write(text)
    if stale:
        print("build_catalog: out of date: %s" % ", ".join(os.path.relpath(p, REPO_ROOT) for p in stale),
              file=sys.stderr)
        return 1
    if args.check:
        print("build_catalog: the packaged catalogue is up to date", file=sys.stderr)
        return 0
    for note in sorted(set(builder.notes)):
        print("note: " + note, file=sys.stderr)
    print(summary(json.loads(outputs["ru"])), file=sys.stderr)
    return 0


if __name__ == "__main__":
    sys.exit(main())
