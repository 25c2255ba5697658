"""The game's models, built from simple solids and written as glTF 2.0 binaries (assets/Models/<Name>.glb).

Every model is built in metres (car forward +z, up +y), flat shaded (each face its own normal) with its colours
as vertex colours, and then fitted into the unit cube about its origin, as the engine's built-in shapes are: a
mesh renderer that draws it gives it its size and its offset (MODELS[name] after build_all(): "size" and
"offset", the box the model filled before fitting). scripts/make-models.py writes the files and the car
templates' visual parts; scripts/make-roads.py places the scenery with the same sizes.
"""
import json
import math
import random
import struct

# ---- colours ------------------------------------------------------------------------------------------------

GLASS = (0.10, 0.14, 0.20)
TYRE = (0.08, 0.08, 0.09)
RIM = (0.78, 0.79, 0.82)
CHROME = (0.85, 0.86, 0.88)
BLACK = (0.05, 0.05, 0.06)
HEAD = (1.0, 0.97, 0.80)
TAIL = (0.85, 0.05, 0.05)
CHAR = (0.13, 0.12, 0.12)


def shade(c, f):
    return tuple(min(1.0, max(0.0, x * f)) for x in c)


class Mesh:
    """Triangles with a normal and a colour per vertex."""

    def __init__(self):
        self.positions, self.normals, self.colors, self.indices = [], [], [], []

    def quad(self, a, b, c, d, color):
        """A flat face a-b-c-d (counter-clockwise seen from outside)."""
        n = _normal(a, b, c)
        base = len(self.positions)
        for p in (a, b, c, d):
            self.positions.append(tuple(p))
            self.normals.append(n)
            self.colors.append(tuple(color))
        self.indices += [base, base + 1, base + 2, base, base + 2, base + 3]

    def tri(self, a, b, c, color):
        n = _normal(a, b, c)
        base = len(self.positions)
        for p in (a, b, c):
            self.positions.append(tuple(p))
            self.normals.append(n)
            self.colors.append(tuple(color))
        self.indices += [base, base + 1, base + 2]

    def frustum(self, center, bottom, top, height, color, top_shift=(0.0, 0.0), faces=None):
        """A box whose top (w, l) may be smaller than its bottom (w, l) and shifted along x, z."""
        cx, cy, cz = center
        bw, bl = bottom[0] / 2, bottom[1] / 2
        tw, tl = top[0] / 2, top[1] / 2
        sx, sz = top_shift
        y0, y1 = cy - height / 2, cy + height / 2
        b = [(cx - bw, y0, cz - bl), (cx + bw, y0, cz - bl), (cx + bw, y0, cz + bl), (cx - bw, y0, cz + bl)]
        t = [(cx + sx - tw, y1, cz + sz - tl), (cx + sx + tw, y1, cz + sz - tl), (cx + sx + tw, y1, cz + sz + tl),
             (cx + sx - tw, y1, cz + sz + tl)]
        f = faces or {}
        self.quad(t[0], t[3], t[2], t[1], f.get("top", shade(color, 1.08)))
        self.quad(b[0], b[1], b[2], b[3], f.get("bottom", shade(color, 0.5)))
        self.quad(b[3], b[2], t[2], t[3], f.get("front", color))  # +z
        self.quad(b[1], b[0], t[0], t[1], f.get("back", color))   # -z
        self.quad(b[2], b[1], t[1], t[2], f.get("right", shade(color, 0.95)))  # +x
        self.quad(b[0], b[3], t[3], t[0], f.get("left", shade(color, 0.95)))   # -x

    def box(self, center, size, color, faces=None):
        self.frustum(center, (size[0], size[2]), (size[0], size[2]), size[1], color, faces=faces)

    def cylinder(self, center, radius, length, color, axis="x", segments=16, cap=None, radius2=None):
        """Along x (wheels, poles lying down), y (poles, trunks) or z; radius2 narrows the far end (a cone)."""
        r2 = radius if radius2 is None else radius2
        cx, cy, cz = center

        def at(t, along, r):
            u, v = math.cos(t) * r, math.sin(t) * r
            if axis == "x":
                return (cx + along, cy + u, cz + v)
            if axis == "y":
                return (cx + u, cy + along, cz + v)
            return (cx + u, cy + v, cz + along)

        h = length / 2
        for i in range(segments):
            a0, a1 = 2 * math.pi * i / segments, 2 * math.pi * (i + 1) / segments
            p = [at(a0, -h, radius), at(a1, -h, radius), at(a1, h, r2), at(a0, h, r2)]
            if axis == "y":
                p = [p[1], p[0], p[3], p[2]]
            self.quad(*p, color)
            capc = cap or shade(color, 0.8)
            if axis == "y":
                self.tri((cx, cy + h, cz), at(a1, h, r2), at(a0, h, r2), capc)
                self.tri((cx, cy - h, cz), at(a0, -h, radius), at(a1, -h, radius), capc)
            else:
                end = (cx + h, cy, cz) if axis == "x" else (cx, cy, cz + h)
                start = (cx - h, cy, cz) if axis == "x" else (cx, cy, cz - h)
                self.tri(end, at(a0, h, r2), at(a1, h, r2), capc)
                self.tri(start, at(a1, -h, radius), at(a0, -h, radius), capc)

    def bounds(self):
        lo = [min(p[i] for p in self.positions) for i in range(3)]
        hi = [max(p[i] for p in self.positions) for i in range(3)]
        return lo, hi


def _normal(a, b, c):
    u = [b[i] - a[i] for i in range(3)]
    v = [c[i] - a[i] for i in range(3)]
    n = (u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0])
    length = math.sqrt(sum(x * x for x in n)) or 1.0
    return tuple(x / length for x in n)


def write_glb(mesh, path):
    """The mesh fitted into the unit cube, as a glTF 2.0 binary. Answers (size, offset) of the box it filled."""
    lo, hi = mesh.bounds()
    size = [max(hi[i] - lo[i], 1e-4) for i in range(3)]
    center = [(hi[i] + lo[i]) / 2 for i in range(3)]
    pos = [tuple((p[i] - center[i]) / size[i] for i in range(3)) for p in mesh.positions]
    # Normals through the fitting: scaled by the inverse of the fit's scale, i.e. by the size.
    nrm = []
    for n in mesh.normals:
        m = [n[i] * size[i] for i in range(3)]
        length = math.sqrt(sum(x * x for x in m)) or 1.0
        nrm.append(tuple(x / length for x in m))
    count = len(pos)
    blob = bytearray()

    def add(data):
        offset = len(blob)
        blob.extend(data)
        while len(blob) % 4:
            blob.append(0)
        return offset, len(data)

    views, accessors = [], []
    for values, kind, comps in ((pos, "VEC3", 3), (nrm, "VEC3", 3), ([c + (1.0,) for c in mesh.colors], "VEC4", 4)):
        offset, length = add(struct.pack("<%df" % (count * comps), *[x for v in values for x in v]))
        views.append({"buffer": 0, "byteOffset": offset, "byteLength": length, "target": 34962})
        acc = {"bufferView": len(views) - 1, "componentType": 5126, "count": count, "type": kind}
        if len(accessors) == 0:
            acc["min"] = [min(p[i] for p in pos) for i in range(3)]
            acc["max"] = [max(p[i] for p in pos) for i in range(3)]
        accessors.append(acc)
    offset, length = add(struct.pack("<%dI" % len(mesh.indices), *mesh.indices))
    views.append({"buffer": 0, "byteOffset": offset, "byteLength": length, "target": 34963})
    accessors.append({"bufferView": 3, "componentType": 5125, "count": len(mesh.indices), "type": "SCALAR"})
    doc = {
        "asset": {"version": "2.0", "generator": "velora scripts/make-models.py"},
        "scene": 0, "scenes": [{"nodes": [0]}], "nodes": [{"mesh": 0}],
        "materials": [{"pbrMetallicRoughness": {"baseColorFactor": [1, 1, 1, 1], "metallicFactor": 0, "roughnessFactor": 1}}],
        "meshes": [{"primitives": [{"attributes": {"POSITION": 0, "NORMAL": 1, "COLOR_0": 2}, "indices": 3,
                                     "material": 0}]}],
        "accessors": accessors, "bufferViews": views, "buffers": [{"byteLength": len(blob)}],
    }
    text = json.dumps(doc, separators=(",", ":")).encode()
    while len(text) % 4:
        text += b" "
    total = 12 + 8 + len(text) + 8 + len(blob)
    with open(path, "wb") as f:
        f.write(struct.pack("<III", 0x46546C67, 2, total))
        f.write(struct.pack("<II", len(text), 0x4E4F534A) + text)
        f.write(struct.pack("<II", len(blob), 0x004E4942) + bytes(blob))
    return [round(x, 4) for x in size], [round(x, 4) for x in center]
