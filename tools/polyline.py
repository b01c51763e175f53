"""Encoded polylines (precision 1e5), the one implementation the data tools share.

Same algorithm as tools/polyline_encode.cpp: each coordinate times 1e5, rounded half away from
zero, stored as the difference from the previous point.
"""

import math

FACTOR = 1e5


def round_half_away(value):
    magnitude = abs(value)
    whole = math.floor(magnitude)
    if magnitude - whole >= 0.5:
        whole += 1
    return int(whole) if value >= 0 else -int(whole)


def _encode_value(value, out):
    value = ~(value << 1) if value < 0 else value << 1
    while value >= 0x20:
        out.append(chr((0x20 | (value & 0x1F)) + 63))
        value >>= 5
    out.append(chr(value + 63))


def encode(points):
    out = []
    previous_lat = previous_lon = 0
    for lat, lon in points:
        ilat = round_half_away(lat * FACTOR)
        ilon = round_half_away(lon * FACTOR)
        _encode_value(ilat - previous_lat, out)
        _encode_value(ilon - previous_lon, out)
        previous_lat, previous_lon = ilat, ilon
    return "".join(out)


def decode(text):
    """The (lat, lon) points of an encoded polyline; ValueError when it is cut off."""
    points = []
    index = 0
    lat = lon = 0
    while index < len(text):
        deltas = []
        for _ in range(2):
            result = shift = 0
            while True:
                if index >= len(text):
                    raise ValueError("polyline ends inside a value")
                chunk = ord(text[index]) - 63
                index += 1
                result |= (chunk & 0x1F) << shift
                shift += 5
                if chunk < 0x20:
                    break
            deltas.append(~(result >> 1) if result & 1 else result >> 1)
        lat += deltas[0]
        lon += deltas[1]
        points.append((lat / FACTOR, lon / FACTOR))
    return points
