#!/usr/bin/env python3
"""Renders the map tiles packaged with the app, and the map tile manifest, from the walking-tour geodata.

    python3 tools/build_map_tiles.py [GEODATA] [--check]

GEODATA is the OpenStreetMap-derived geodata file (places, building outlines, walking paths); by
default ../shared/data/kazan-places.json relative to the repository root. The routes come from the
packaged catalogue, assets/Resources/Pexor/routes.demo.json.

The tiles are simple, generated pictures, not a rendering of the full map: a paper background, the
walking paths of the geodata as white lines with a grey edge, and the building outlines of the
geodata; each tile carries the word "GENERATED" in its corner. (The geodata has no water areas, so
none are drawn.) They are 256 x 256 PNG images of the Web-Mercator grid at zooms 16 to 18 and cover
each public route's points and walking segments with a margin of one tile all round, which is what
the map view needs to show any part of the route. Everything outside is loaded from the tile
server at run time.

Output, under assets/Resources/Pexor/:
  MapTiles/<zoom>/<column>/<row>.png   the tiles
  MapTiles/README.md                   what they are and their attribution
  map_tiles.manifest.json              the manifest: tile URL template, zooms, per-route tile lists

With --check nothing is written; the script fails when the committed files differ from what it
would write (or there are tiles it would not write). The output is byte-for-byte reproducible.

The geodata is derived from OpenStreetMap: (c) OpenStreetMap contributors, ODbL 1.0.

Python 3 standard library only.
"""

import argparse
import json
import math
import os
import struct
import sys
import zlib

import polyline

REPO_ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DEFAULT_GEODATA = os.path.join(REPO_ROOT, "..", "shared", "data", "kazan-places.json")
RESOURCES = os.path.join(REPO_ROOT, "assets", "Resources", "Pexor")
CATALOG_FILE = os.path.join(RESOURCES, "routes.demo.json")
TILE_DIR = os.path.join(RESOURCES, "MapTiles")
MANIFEST_FILE = os.path.join(RESOURCES, "map_tiles.manifest.json")
README_FILE = os.path.join(TILE_DIR, "README.md")

PUBLIC_ROUTE_IDS = ["kazan-20-kremlin", "kazan-40-kremlin-baumana", "kazan-60-kremlin-baumana-tatar"]
ZOOMS = [16, 17, 18]
MARGIN_TILES = 1
TILE_SIZE = 256
MAX_MERCATOR_LATITUDE = 85.05112878
MANIFEST_VERSION = "generated-1"
TILE_URL_TEMPLATE = "https://tile.openstreetmap.org/{z}/{x}/{y}.png"
ATTRIBUTION = "© OpenStreetMap contributors"

# The palette: index 0 is the background.
PALETTE = [
    (242, 238, 228),  # 0 background paper
    (255, 255, 255),  # 1 path fill
    (196, 189, 176),  # 2 path edge
    (221, 208, 190),  # 3 building fill
    (170, 152, 130),  # 4 building outline
    (150, 143, 132),  # 5 label
]
BACKGROUND, PATH, PATH_EDGE, BUILDING, BUILDING_EDGE, LABEL = range(len(PALETTE))

# Path width in pixels by zoom (the edge adds one pixel on each side).
PATH_WIDTH = {16: 3.0, 17: 4.0, 18: 6.0}

# A 5 x 7 pixel font for the label.
GLYPHS = {
    "G": ["01110", "10001", "10000", "10111", "10001", "10001", "01111"],
    "E": ["11111", "10000", "10000", "11110", "10000", "10000", "11111"],
    "N": ["10001", "11001", "10101", "10011", "10001", "10001", "10001"],
    "R": ["11110", "10001", "10001", "11110", "10100", "10010", "10001"],
    "A": ["01110", "10001", "10001", "11111", "10001", "10001", "10001"],
    "T": ["11111", "00100", "00100", "00100", "00100", "00100", "00100"],
    "D": ["11110", "10001", "10001", "10001", "10001", "10001", "11110"],
}
LABEL_TEXT = "GENERATED"


class TileError(Exception):
    pass


# ---------------------------------------------------------------- Web Mercator

def world_pixels(lat, lon, zoom):
    """World pixels (x east, y south) at a zoom, as the app's map view computes them."""
    s = math.sin(math.radians(max(-MAX_MERCATOR_LATITUDE, min(MAX_MERCATOR_LATITUDE, lat))))
    world = TILE_SIZE * 2 ** zoom
    return world * (lon + 180.0) / 360.0, world * (0.5 - math.log((1 + s) / (1 - s)) / (4 * math.pi))


def tile_of(lat, lon, zoom):
    x, y = world_pixels(lat, lon, zoom)
    return int(x // TILE_SIZE), int(y // TILE_SIZE)


def route_geometry(route):
    """The route's points and the points of its walking segments, in walking order."""
    lines = [[(p["geo"]["latitude"], p["geo"]["longitude"]) for p in route["points"]]]
    for segment in route.get("segments", []):
        if segment.get("encodedPolyline"):
            lines.append(polyline.decode(segment["encodedPolyline"]))
    return lines


def route_tiles(route, zoom):
    """Tiles the route passes through, with a margin, in the order the route first reaches them."""
    ordered, seen = [], set()
    for line in route_geometry(route):
        for (a, b) in zip(line, line[1:] or line):
            ax, ay = world_pixels(a[0], a[1], zoom)
            bx, by = world_pixels(b[0], b[1], zoom)
            steps = max(1, int(math.hypot(bx - ax, by - ay) // 32) + 1)
            for i in range(steps + 1):
                t = i / steps
                tx = int((ax + (bx - ax) * t) // TILE_SIZE)
                ty = int((ay + (by - ay) * t) // TILE_SIZE)
                for dy in range(-MARGIN_TILES, MARGIN_TILES + 1):
                    for dx in range(-MARGIN_TILES, MARGIN_TILES + 1):
                        key = (zoom, tx + dx, ty + dy)
                        if key not in seen:
                            seen.add(key)
                            ordered.append(key)
    return ordered


def tile_key(tile):
    return "%d/%d/%d" % tile


# ---------------------------------------------------------------- drawing

class Canvas:
    def __init__(self):
        self.pixels = bytearray([BACKGROUND]) * (TILE_SIZE * TILE_SIZE)

    def put(self, x, y, colour):
        if 0 <= x < TILE_SIZE and 0 <= y < TILE_SIZE:
            self.pixels[y * TILE_SIZE + x] = colour

    def thick_line(self, a, b, width, colour):
        """A line with round ends: every pixel whose centre lies within width / 2 of the segment."""
        r = width / 2.0
        x0 = max(0, int(math.floor(min(a[0], b[0]) - r)))
        x1 = min(TILE_SIZE - 1, int(math.ceil(max(a[0], b[0]) + r)))
        y0 = max(0, int(math.floor(min(a[1], b[1]) - r)))
        y1 = min(TILE_SIZE - 1, int(math.ceil(max(a[1], b[1]) + r)))
        if x0 > x1 or y0 > y1:
            return
        dx, dy = b[0] - a[0], b[1] - a[1]
        length2 = dx * dx + dy * dy
        r2 = r * r
        for y in range(y0, y1 + 1):
            py = y + 0.5
            row = y * TILE_SIZE
            for x in range(x0, x1 + 1):
                px = x + 0.5
                t = 0.0 if length2 == 0 else max(0.0, min(1.0, ((px - a[0]) * dx + (py - a[1]) * dy) / length2))
                ex, ey = px - a[0] - t * dx, py - a[1] - t * dy
                if ex * ex + ey * ey <= r2:
                    self.pixels[row + x] = colour

    def polygon(self, ring, colour):
        """Even-odd fill of the pixels whose centres lie inside the ring."""
        ys = [p[1] for p in ring]
        y0 = max(0, int(math.floor(min(ys))))
        y1 = min(TILE_SIZE - 1, int(math.ceil(max(ys))))
        n = len(ring)
        for y in range(y0, y1 + 1):
            py = y + 0.5
            crossings = []
            for i in range(n):
                (ax, ay), (bx, by) = ring[i], ring[(i + 1) % n]
                if (ay <= py) != (by <= py):
                    crossings.append(ax + (py - ay) * (bx - ax) / (by - ay))
            crossings.sort()
            for left, right in zip(crossings[0::2], crossings[1::2]):
                for x in range(max(0, int(math.ceil(left - 0.5))), min(TILE_SIZE - 1, int(math.floor(right - 0.5))) + 1):
                    self.pixels[y * TILE_SIZE + x] = colour

    def text(self, x, y, text, colour):
        for ch in text:
            glyph = GLYPHS[ch]
            for gy, row in enumerate(glyph):
                for gx, bit in enumerate(row):
                    if bit == "1":
                        self.put(x + gx, y + gy, colour)
            x += len(glyph[0]) + 1


def render_tile(tile, geodata):
    zoom, tx, ty = tile
    ox, oy = tx * TILE_SIZE, ty * TILE_SIZE
    canvas = Canvas()

    def local(lat, lon):
        x, y = world_pixels(lat, lon, zoom)
        return x - ox, y - oy

    for footprint in geodata["footprints"]:
        ring = [local(lat, lon) for lat, lon in footprint["corners"]]
        canvas.polygon(ring, BUILDING)
        for i in range(len(ring)):
            canvas.thick_line(ring[i], ring[(i + 1) % len(ring)], 1.6, BUILDING_EDGE)

    width = PATH_WIDTH[zoom]
    lines = [[local(lat, lon) for lat, lon in path["waypoints"]] for path in geodata["paths"]]
    for line in lines:  # the edges first, so crossings join cleanly
        for a, b in zip(line, line[1:]):
            canvas.thick_line(a, b, width + 2.0, PATH_EDGE)
    for line in lines:
        for a, b in zip(line, line[1:]):
            canvas.thick_line(a, b, width, PATH)

    canvas.text(4, 4, LABEL_TEXT, LABEL)
    return canvas


# ---------------------------------------------------------------- PNG (indexed colour, 4 bits a pixel)

def _chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def encode_png(canvas):
    raw = bytearray()
    for y in range(TILE_SIZE):
        raw.append(0)  # no filter: best for flat indexed pictures
        row = canvas.pixels[y * TILE_SIZE:(y + 1) * TILE_SIZE]
        for x in range(0, TILE_SIZE, 2):
            raw.append((row[x] << 4) | row[x + 1])
    header = struct.pack(">IIBBBBB", TILE_SIZE, TILE_SIZE, 4, 3, 0, 0, 0)
    palette = b"".join(bytes(c) for c in PALETTE)
    return (b"\x89PNG\r\n\x1a\n" + _chunk(b"IHDR", header) + _chunk(b"PLTE", palette) +
            _chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + _chunk(b"IEND", b""))


# ---------------------------------------------------------------- outputs

def build(geodata, catalog):
    routes = {r["id"]: r for r in catalog["routes"]}
    manifest_routes, all_tiles = [], set()
    for route_id in PUBLIC_ROUTE_IDS:
        if route_id not in routes:
            raise TileError("the catalogue has no route %s" % route_id)
        tiles = []
        for zoom in ZOOMS:
            tiles.extend(route_tiles(routes[route_id], zoom))
        all_tiles.update(tiles)
        manifest_routes.append({"routeId": route_id, "zooms": ZOOMS, "tiles": [tile_key(t) for t in tiles]})

    files = {}
    for tile in sorted(all_tiles):
        path = os.path.join(TILE_DIR, str(tile[0]), str(tile[1]), "%d.png" % tile[2])
        files[path] = encode_png(render_tile(tile, geodata))

    manifest = {
        "version": MANIFEST_VERSION,
        "tileUrlTemplate": TILE_URL_TEMPLATE,
        "attribution": ATTRIBUTION,
        "note": "Packaged tiles are generated by tools/build_map_tiles.py from OpenStreetMap-derived "
                "geodata: paths and building outlines only, labelled GENERATED. "
                "Data (c) OpenStreetMap contributors, ODbL 1.0.",
        "zooms": ZOOMS,
        "routes": manifest_routes,
        "tiles": [tile_key(t) for t in sorted(all_tiles)],
    }
    files[MANIFEST_FILE] = (json.dumps(manifest, ensure_ascii=False, indent=1) + "\n").encode("utf-8")
    files[README_FILE] = readme(len(all_tiles), manifest_routes).encode("utf-8")
    return files


def readme(tile_count, manifest_routes):
    lines = [
        "# Packaged map tiles (generated)",
        "",
        "These %d tiles are **generated pictures**, not a map service's tiles. `tools/build_map_tiles.py`" % tile_count,
        "draws them from the walking-tour geodata: a paper background, the walking paths as white lines",
        "with a grey edge and the building outlines; every tile says \"GENERATED\" in its top-left corner.",
        "The geodata has no water areas, so none are drawn. Tiles the app needs beyond these come from",
        "the tile server at run time.",
        "",
        "Grid: Web Mercator, 256 x 256 PNG, zooms %s, path `<zoom>/<column>/<row>.png`." % ", ".join(map(str, ZOOMS)),
        "Coverage: the points and walking segments of each public route with one tile of margin all round;",
        "`../map_tiles.manifest.json` lists them per route:",
        "",
    ]
    for entry in manifest_routes:
        lines.append("- `%s`: %d tiles" % (entry["routeId"], len(entry["tiles"])))
    lines += [
        "",
        "## Attribution",
        "",
        "The paths and outlines drawn come from OpenStreetMap:",
        "",
        "**%s**, Open Database License (ODbL) 1.0, https://www.openstreetmap.org/copyright" % ATTRIBUTION,
        "",
        "The tiles are a produced work of that data and must be shown with the credit",
        "\"%s\"; the map view shows it in its attribution strip." % ATTRIBUTION,
        "",
    ]
    return "\n".join(lines)


def existing_tiles():
    found = set()
    for root, _, names in os.walk(TILE_DIR):
        for name in names:
            if name.endswith(".png"):
                found.add(os.path.join(root, name))
    return found


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("geodata", nargs="?", default=DEFAULT_GEODATA)
    parser.add_argument("--check", action="store_true", help="write nothing; fail when the committed files differ")
    args = parser.parse_args()
    try:
        with open(args.geodata, encoding="utf-8") as f:
            geodata = json.load(f)
        with open(CATALOG_FILE, encoding="utf-8") as f:
            catalog = json.load(f)
        files = build(geodata, catalog)
    except (OSError, ValueError, KeyError, TileError) as e:
        print("build_map_tiles: %s" % e, file=sys.stderr)
        return 1

    stale = sorted(existing_tiles() - set(files))
    if args.check:
        different = [p for p, data in files.items() if not os.path.isfile(p) or open(p, "rb").read() != data]
        for p in different + stale:
            print("differs: %s" % os.path.relpath(p, REPO_ROOT), file=sys.stderr)
        return 1 if different or stale else 0

    for p in stale:
        os.remove(p)
    for p, data in files.items():
        os.makedirs(os.path.dirname(p), exist_ok=True)
        with open(p, "wb") as f:
            f.write(data)
    total = sum(len(d) for p, d in files.items() if p.endswith(".png"))
    print("wrote %d tiles (%d bytes) and the manifest" % (len(files) - 2, total))
    return 0


if __name__ == "__main__":
    sys.exit(main())
