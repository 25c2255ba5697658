#!/usr/bin/python3
"""Writes the game's models, assets/Models/<Name>.glb, and puts them on the car templates.

The models (scripts/velora_models.py has the solids and the glTF writer):

  * the three player cars (Racer1 a low coupe with a wing, Racer2 a square-shouldered muscle car with a bonnet
    scoop, Racer3 a wedge-shaped supercar with side fins), the two traffic cars (TrafficCar1 a saloon,
    TrafficCar2 a taxi), the truck, and the wrecks of the five cars (crushed, burnt);
  * Wheel (tyre, rim and spokes, so its turning shows; its axle along x), the boost canister and the repair kit;
  * the scenery of the levels: City buildings in three kinds, the street light, the overpass; Coast palms, cliff
    rocks, the beach and the sea; and LaneDashes, a road piece's length of dashed lane line.

Only the visual parts of the car templates change (the children of Body, the children of every wheel, the
wreck's parts); bodies, colliders and wheel colliders stay as they are, so the race plays exactly the same.
Edit here and re-run, then scripts/make-roads.py:

    /usr/bin/python3 scripts/make-models.py
"""
import json
import math
import os
import random
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from velora_models import (BLACK, CHAR, CHROME, GLASS, HEAD, RIM, TAIL, TYRE, Mesh, shade,  # noqa: E402
                           write_glb)

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
MODELS_DIR = os.path.join(ROOT, "assets", "Models")
CARS_DIR = os.path.join(ROOT, "assets", "Cars")
PLACEMENTS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "model-sizes.json")


# ---- cars -----------------------------------------------------------------------------------------------------

def lights(m, half_w, y, front_z, back_z, head_w=0.36):
    for s in (-1, 1):
        m.box((s * (half_w - head_w / 2 - 0.06), y, front_z), (head_w, 0.13, 0.05), HEAD)
        m.box((s * (half_w - head_w / 2 - 0.06), y + 0.05, back_z), (head_w, 0.12, 0.05), TAIL)


def windows(m, cabin_center, bottom, top, height, shift, inset=0.02):
    """Glass on the cabin: a slightly larger darker frustum band inside the cabin's middle."""
    cx, cy, cz = cabin_center
    m.frustum((cx, cy + 0.02, cz), (bottom[0] + inset, bottom[1] * 0.92), (top[0] + inset, top[1] * 0.9),
              height * 0.62, GLASS, top_shift=shift)


def racer1(paint):
    """A low coupe: long bonnet, fastback cabin, a wing on two struts."""
    m = Mesh()
    m.frustum((0, 0.68, 0), (1.84, 4.0), (1.8, 3.9), 0.5, paint)
    m.frustum((0, 0.99, 1.15), (1.72, 1.5), (1.6, 1.3), 0.12, shade(paint, 1.05), top_shift=(0, -0.05))
    m.frustum((0, 1.2, -0.35), (1.56, 2.0), (1.2, 1.05), 0.44, paint, top_shift=(0, -0.2))
    windows(m, (0, 1.2, -0.35), (1.56, 2.0), (1.2, 1.05), 0.44, (0, -0.2))
    m.box((0, 0.5, 0), (1.9, 0.16, 3.6), BLACK)  # skirts
    m.box((0, 0.62, 2.02), (1.3, 0.18, 0.05), BLACK)  # grille
    for s in (-1, 1):
        m.box((s * 0.55, 1.14, -1.8), (0.06, 0.24, 0.12), BLACK)
    m.box((0, 1.28, -1.85), (1.76, 0.06, 0.4), shade(paint, 0.7))
    lights(m, 0.92, 0.78, 2.0, -2.0)
    return m


def racer2(paint):
    """A muscle car: square shoulders, a bonnet scoop, twin stripes."""
    m = Mesh()
    m.box((0, 0.72, 0), (1.86, 0.6, 4.0), paint)
    for s in (-1, 1):
        m.box((s * 0.22, 1.025, 0.2), (0.16, 0.01, 3.6), (0.95, 0.95, 0.95))
    m.box((0, 1.1, 1.05), (0.6, 0.14, 0.7), BLACK)  # scoop
    m.frustum((0, 1.3, -0.5), (1.66, 1.7), (1.44, 1.2), 0.52, paint, top_shift=(0, -0.1))
    windows(m, (0, 1.3, -0.5), (1.66, 1.7), (1.44, 1.2), 0.52, (0, -0.1))
    m.box((0, 0.48, 2.03), (1.9, 0.16, 0.1), CHROME)  # bumpers
    m.box((0, 0.48, -2.03), (1.9, 0.16, 0.1), CHROME)
    m.box((0, 0.7, 2.02), (1.2, 0.2, 0.05), BLACK)
    lights(m, 0.93, 0.82, 2.01, -2.01, head_w=0.3)
    return m


def racer3(paint):
    """A wedge supercar: the nose low, the cabin far forward, fins at the back."""
    m = Mesh()
    m.frustum((0, 0.62, 0.0), (1.92, 4.1), (1.7, 3.8), 0.38, paint)
    m.frustum((0, 0.86, -0.9), (1.8, 2.0), (1.6, 1.7), 0.14, shade(paint, 0.9))
    m.frustum((0, 1.08, -0.1), (1.5, 1.9), (1.0, 0.9), 0.34, GLASS, top_shift=(0, -0.25))
    m.box((0, 1.255, -0.35), (0.9, 0.02, 0.5), paint)
    for s in (-1, 1):
        m.frustum((s * 0.8, 1.08, -1.6), (0.08, 0.9), (0.05, 0.4), 0.36, paint, top_shift=(0, -0.2))
        m.box((s * 0.97, 0.66, 0.3), (0.04, 0.18, 1.0), BLACK)  # side intakes
    m.box((0, 0.52, 0), (1.96, 0.1, 3.8), BLACK)
    m.box((0, 0.82, -2.02), (1.6, 0.1, 0.05), TAIL)
    for s in (-1, 1):
        m.box((s * 0.62, 0.7, 2.04), (0.44, 0.07, 0.05), HEAD)
    return m


def saloon(paint):
    m = Mesh()
    m.box((0, 0.75, 0), (1.8, 0.6, 4.2), paint)
    m.frustum((0, 1.32, -0.2), (1.6, 2.2), (1.4, 1.7), 0.55, paint, top_shift=(0, -0.05))
    windows(m, (0, 1.32, -0.2), (1.6, 2.2), (1.4, 1.7), 0.55, (0, -0.05))
    m.box((0, 0.55, 2.12), (1.84, 0.18, 0.08), (0.3, 0.3, 0.32))
    m.box((0, 0.55, -2.12), (1.84, 0.18, 0.08), (0.3, 0.3, 0.32))
    lights(m, 0.9, 0.9, 2.11, -2.11, head_w=0.34)
    return m


def taxi(paint):
    m = Mesh()
    m.box((0, 0.78, 0.05), (1.78, 0.64, 3.9), paint)
    m.frustum((0, 1.35, -0.3), (1.6, 2.2), (1.44, 1.9), 0.52, paint)
    windows(m, (0, 1.35, -0.3), (1.6, 2.2), (1.44, 1.9), 0.52, (0, 0))
    m.box((0, 1.7, -0.3), (0.7, 0.18, 0.3), (0.98, 0.98, 0.9))  # roof sign
    for s in (-1, 1):
        for i in range(6):
            m.box((s * 0.9, 0.85, -1.3 + i * 0.5), (0.02, 0.1, 0.25), BLACK if i % 2 == 0 else (0.95, 0.95, 0.95))
    lights(m, 0.89, 0.9, 2.01, -1.91, head_w=0.3)
    return m


def truck():
    m = Mesh()
    cab = (0.85, 0.2, 0.15)
    m.box((0, 1.7, 3.4), (2.5, 2.4, 2.2), cab)
    m.box((0, 2.35, 4.51), (2.2, 0.8, 0.05), GLASS)
    m.box((0, 0.7, 4.55), (2.5, 0.3, 0.2), CHROME)
    m.box((0, 1.0, 4.52), (1.6, 0.5, 0.04), (0.2, 0.2, 0.22))
    m.box((0, 2.05, -1.2), (2.5, 2.9, 6.6), (0.92, 0.92, 0.9))
    for s in (-1, 1):
        m.box((s * 1.255, 2.4, -1.2), (0.01, 0.35, 6.4), (0.1, 0.45, 0.8))
        m.box((s * 1.255, 1.85, -1.2), (0.01, 0.12, 6.4), (0.1, 0.45, 0.8))
        m.box((s * 0.95, 0.95, 4.52), (0.3, 0.15, 0.04), HEAD)
        m.box((s * 1.1, 0.9, -4.51), (0.2, 0.2, 0.04), TAIL)
    m.box((0, 0.65, 0.3), (1.6, 0.3, 8.0), BLACK)  # frame
    return m


def wreck(builder, paint, seed):
    """The car crushed: flattened, the roof pushed down and askew, burnt towards black."""
    m = builder(paint)
    rnd = random.Random(seed)
    burnt = Mesh()
    lo, hi = m.bounds()
    height = hi[1] - lo[1]
    for p, n, c in zip(m.positions, m.normals, m.colors):
        x, y, z = p
        t = (y - lo[1]) / height
        squash = 1.0 - 0.45 * t * t
        ny = lo[1] + (y - lo[1]) * squash
        nx = x + 0.25 * t * t * math.sin(z * 1.7 + seed)
        burnt.positions.append((nx, ny, z + 0.1 * t * rnd.uniform(-1, 1) * 0))
        burnt.normals.append(n)
        mix = 0.55 + 0.2 * rnd.random() * 0
        burnt.colors.append(tuple(c[i] * (1 - mix) + CHAR[i] * mix for i in range(3)))
    burnt.indices = list(m.indices)
    return burnt


def wheel():
    """Diameter 1 m, 0.44 m wide, its axle along x: tyre, rim and five spokes, lean enough for four on every car."""
    m = Mesh()
    m.cylinder((0, 0, 0), 0.5, 0.44, TYRE, axis="x", segments=12, cap=(0.12, 0.12, 0.13))
    m.cylinder((0, 0, 0), 0.33, 0.46, RIM, axis="x", segments=10, cap=shade(RIM, 0.75))
    for i in range(5):
        a = 2 * math.pi * i / 5
        y, z = math.cos(a) * 0.2, math.sin(a) * 0.2
        m.box((0.236, y, z), (0.02, 0.09 + 0.16 * abs(math.sin(a)), 0.09 + 0.16 * abs(math.cos(a))), (0.3, 0.3, 0.32))
    m.box((0.245, 0, 0), (0.03, 0.12, 0.12), CHROME)
    return m


# ---- pickups --------------------------------------------------------------------------------------------------

def canister():
    m = Mesh()
    m.cylinder((0, 0.6, 0), 0.45, 1.0, (0.15, 0.45, 0.95), axis="y", segments=16)
    m.cylinder((0, 0.6, 0), 0.46, 0.22, (0.95, 0.95, 1.0), axis="y", segments=16)
    m.cylinder((0, 1.17, 0), 0.18, 0.14, CHROME, axis="y", segments=10)
    m.box((0, 0.04, 0), (1.4, 0.08, 1.4), (0.95, 0.95, 0.95))
    return m


def repair_kit():
    m = Mesh()
    m.box((0, 0.55, 0), (1.0, 0.7, 0.7), (0.2, 0.8, 0.3))
    for s in (-1, 1):
        m.box((0, 0.55, s * 0.355), (0.5, 0.14, 0.01), (1, 1, 1))
        m.box((0, 0.55, s * 0.355), (0.14, 0.5, 0.01), (1, 1, 1))
    m.box((0, 0.95, 0), (0.4, 0.1, 0.12), BLACK)
    m.box((0, 0.04, 0), (1.4, 0.08, 1.4), (0.95, 0.95, 0.95))
    return m


# ---- scenery --------------------------------------------------------------------------------------------------

def building(floors, width, depth, wall, seed, roof_extra=True):
    """A tower of floors with a grid of lit and dark windows on its four sides."""
    rnd = random.Random(seed)
    m = Mesh()
    floor_h = 3.2
    h = floors * floor_h
    m.box((0, h / 2, 0), (width, h, depth), wall)
    cols_w, cols_d = max(2, int(width / 3.0)), max(2, int(depth / 3.0))
    for f in range(floors):
        y = f * floor_h + floor_h * 0.55
        for side in range(4):
            cols = cols_w if side < 2 else cols_d
            span = width if side < 2 else depth
            for c in range(cols):
                u = -span / 2 + span * (c + 0.5) / cols
                lit = rnd.random() < 0.3
                glass = (0.95, 0.85, 0.55) if lit else shade(GLASS, 1.0 + rnd.random() * 0.8)
                w = span / cols * 0.6
                # One flat quad a little in front of the wall: a window costs four vertices, not a box's 24.
                y0, y1 = y - 0.85, y + 0.85
                if side == 0:
                    z = depth / 2 + 0.03
                    m.quad((u - w / 2, y0, z), (u + w / 2, y0, z), (u + w / 2, y1, z), (u - w / 2, y1, z), glass)
                elif side == 1:
                    z = -depth / 2 - 0.03
                    m.quad((u + w / 2, y0, z), (u - w / 2, y0, z), (u - w / 2, y1, z), (u + w / 2, y1, z), glass)
                elif side == 2:
                    x = width / 2 + 0.03
                    m.quad((x, y0, u + w / 2), (x, y0, u - w / 2), (x, y1, u - w / 2), (x, y1, u + w / 2), glass)
                else:
                    x = -width / 2 - 0.03
                    m.quad((x, y0, u - w / 2), (x, y0, u + w / 2), (x, y1, u + w / 2), (x, y1, u - w / 2), glass)
    m.box((0, h + 0.3, 0), (width + 0.3, 0.6, depth + 0.3), shade(wall, 0.7))
    if roof_extra:
        m.box((width * 0.2, h + 1.4, -depth * 0.15), (width * 0.3, 1.6, depth * 0.3), shade(wall, 0.6))
    m.box((0, 1.5, 0), (width + 0.1, 3.0, depth + 0.1), shade(wall, 0.55))  # the ground floor
    return m


def street_light():
    m = Mesh()
    pole = (0.35, 0.36, 0.38)
    m.cylinder((0, 0.2, 0), 0.22, 0.4, pole, axis="y", segments=10)
    m.cylinder((0, 3.5, 0), 0.09, 7.0, pole, axis="y", segments=10, radius2=0.07)
    m.box((-0.9, 6.95, 0), (1.9, 0.12, 0.14), pole)  # the arm reaches over the road (-x)
    m.box((-1.75, 6.85, 0), (0.6, 0.14, 0.3), (0.25, 0.25, 0.27))
    m.box((-1.75, 6.76, 0), (0.5, 0.04, 0.24), (1.0, 0.95, 0.75))
    return m


def overpass():
    """A bridge over the road: deck, railings and two pairs of pillars outside the walls (x = ±10)."""
    m = Mesh()
    concrete = (0.68, 0.67, 0.64)
    m.box((0, 7.6, 0), (26.0, 1.0, 10.0), concrete)
    m.box((0, 7.05, 0), (26.0, 0.1, 10.4), shade(concrete, 0.7))
    for s in (-1, 1):
        m.box((0, 8.45, s * 4.85), (26.0, 0.7, 0.3), shade(concrete, 1.1))
        m.box((0, 7.62, s * 5.02), (26.0, 0.18, 0.04), (0.95, 0.8, 0.15))
        for z in (-3.0, 3.0):
            m.box((s * 10.0, 3.55, z), (1.2, 7.1, 1.2), shade(concrete, 0.92))
    return m


def palm(seed):
    rnd = random.Random(seed)
    m = Mesh()
    trunk = (0.52, 0.40, 0.27)
    x = z = 0.0
    y = 0.0
    lean = rnd.uniform(0.05, 0.12)
    for i in range(5):
        seg = 1.68
        m.cylinder((x, y + seg / 2, z), 0.22 - i * 0.02, seg, shade(trunk, 1.0 - (i % 2) * 0.12), axis="y", segments=6,
                   radius2=0.2 - i * 0.02)
        y += seg
        x -= lean * 1.4 * (1 + i * 0.55)
    top = (x, y, z)
    leaf = (0.18, 0.55, 0.2)
    for k in range(8):
        a = 2 * math.pi * k / 8 + rnd.uniform(-0.2, 0.2)
        dx, dz = math.cos(a), math.sin(a)
        length = rnd.uniform(2.6, 3.4)
        mid = (top[0] + dx * length * 0.5, top[1] + 0.35, top[2] + dz * length * 0.5)
        tip = (top[0] + dx * length, top[1] - 1.1, top[2] + dz * length)
        side = (-dz * 0.45, 0, dx * 0.45)
        m.quad(top, (mid[0] + side[0], mid[1], mid[2] + side[2]), tip, (mid[0] - side[0], mid[1], mid[2] - side[2]),
               shade(leaf, 0.85 + 0.3 * rnd.random()))
    m.cylinder((top[0], top[1] - 0.1, top[2]), 0.35, 0.4, (0.4, 0.3, 0.15), axis="y", segments=6)
    return m


def cliff(seed):
    """A stretch of rock face 40 m long, rising away from the road (+x away)."""
    rnd = random.Random(seed)
    m = Mesh()
    stone = (0.55, 0.47, 0.38)
    for i in range(9):
        z = -18 + i * 4.5 + rnd.uniform(-1, 1)
        h = rnd.uniform(9, 17)
        w = rnd.uniform(5, 8)
        m.frustum((w / 2 + rnd.uniform(0, 2), h / 2, z), (w, rnd.uniform(5, 7)), (w * 0.5, rnd.uniform(2, 4)), h,
                  shade(stone, rnd.uniform(0.8, 1.15)), top_shift=(rnd.uniform(0, 1.5), rnd.uniform(-1, 1)))
        m.frustum((w + 4, h * 0.7, z + 1), (6, 6), (3, 3), h * 1.4, shade(stone, rnd.uniform(0.7, 0.95)))
    m.box((2, 0.2, 0), (4.5, 0.4, 42), (0.45, 0.5, 0.3))
    return m


def beach():
    m = Mesh()
    sand = (0.9, 0.82, 0.62)
    m.box((0, -0.05, 0), (14.0, 0.3, 200.0), sand)
    m.box((6.5, -0.1, 0), (1.2, 0.3, 200.0), shade(sand, 0.85))
    return m


def sea():
    """A 200 m stretch of sea 300 m wide, in long bands of two blues so it reads as water under the fog."""
    m = Mesh()
    for i in range(30):
        x0, x1 = i * 10.0, (i + 1) * 10.0
        c = (0.10, 0.38, 0.55) if i % 2 == 0 else (0.12, 0.43, 0.6)
        if i < 2:
            c = (0.25, 0.62, 0.68)
        m.quad((x0, 0, -100), (x0, 0, 100), (x1, 0, 100), (x1, 0, -100), c)
    return m


def lane_dashes():
    """A road piece's length of one lane line: dashes 3 m long with gaps of 5 m."""
    m = Mesh()
    z = 0.0
    while z + 3.0 <= 200.0 + 1e-6:
        m.box((0, 0.01, z + 1.5), (0.15, 0.02, 3.0), (1, 1, 1))
        z += 8.0
    return m


RACER_PAINT = {"Racer1": (0.85, 0.1, 0.1), "Racer2": (0.12, 0.3, 0.85), "Racer3": (0.95, 0.72, 0.08)}
TRAFFIC_PAINT = {"TrafficCar1": (0.82, 0.83, 0.85), "TrafficCar2": (0.98, 0.78, 0.1)}
BUILDERS = {"Racer1": racer1, "Racer2": racer2, "Racer3": racer3, "TrafficCar1": saloon, "TrafficCar2": taxi}


def all_models():
    models = {}
    for name, paint in {**RACER_PAINT, **TRAFFIC_PAINT}.items():
        models[name] = BUILDERS[name](paint)
        models[name + "Wreck"] = wreck(BUILDERS[name], paint, len(name))
    models["Truck"] = truck()
    models["Wheel"] = wheel()
    models["BoostCanister"] = canister()
    models["RepairKit"] = repair_kit()
    models["Building1"] = building(8, 14, 14, (0.72, 0.68, 0.62), 1)
    models["Building2"] = building(14, 12, 12, (0.45, 0.52, 0.6), 2)
    models["Building3"] = building(5, 18, 12, (0.7, 0.45, 0.35), 3, roof_extra=False)
    models["StreetLight"] = street_light()
    models["Overpass"] = overpass()
    models["Palm1"] = palm(4)
    models["Palm2"] = palm(9)
    models["Cliff"] = cliff(5)
    models["Beach"] = beach()
    models["Sea"] = sea()
    models["LaneDashes"] = lane_dashes()
    return models


# ---- the car templates ------------------------------------------------------------------------------------------

def renderer(model, placement, color=(1, 1, 1, 1)):
    return {"type": "engine.MeshRenderer",
            "fields": {"mesh": "Models/" + model, "size": placement["size"], "offset": placement["offset"],
                       "color": list(color)}}


def wheel_renderer(placement, diameter, width):
    size = [width, diameter, diameter]
    return {"type": "engine.MeshRenderer", "fields": {"mesh": "Models/Wheel", "size": size, "offset": [0, 0, 0],
                                                     "color": [1, 1, 1, 1]}}


def car_template(name, placements):
    path = os.path.join(CARS_DIR, name + ".json")
    with open(path, encoding="utf-8") as f:
        doc = json.load(f)
    obj = doc["object"]
    for child in obj.get("children", []):
        if child.get("name") == "Body":
            child["children"] = [{"name": "Model", "components": [renderer(name, placements[name])]}]
        if child.get("name") == "Wheels":
            for w in child.get("children", []):
                # The old wheel: a cylinder of this diameter and width, on the wheel node or on its Tyre child.
                parts = [w] + w.get("children", [])
                size = None
                for p in parts:
                    for c in p.get("components", []):
                        if c["type"] != "engine.MeshRenderer" or size is not None:
                            continue
                        if c["fields"].get("mesh") == "Cylinder":
                            size = c["fields"]["size"]
                        elif c["fields"].get("mesh") == "Models/Wheel":  # made by an earlier run
                            s = c["fields"]["size"]
                            size = [s[1], s[0] / 1.25, s[2]]
                if size is None:
                    size = [0.68, 0.3, 0.68]
                w["components"] = [c for c in w.get("components", []) if c["type"] != "engine.MeshRenderer"]
                w.pop("rotation", None)
                w["children"] = [{"name": "Tyre", "components": [wheel_renderer(placements["Wheel"], size[0], size[1] * 1.25)]}]
    # The wheel models follow the wheel colliders (CarWheels), in the order front left, front right, rear.
    colliders = next((c for c in obj["children"] if c.get("name") == "WheelColliders"), {"children": []})
    wheels = next((c for c in obj["children"] if c.get("name") == "Wheels"), {"children": []})
    comps = [c for c in obj["components"] if c["type"] != "CarWheels"]
    comps.append({"type": "CarWheels", "fields": {
        "wheelColliders": [{"ref": f"{obj['name']}/WheelColliders/{w['name']}"} for w in colliders["children"]],
        "wheels": [{"ref": f"{obj['name']}/Wheels/{w['name']}"} for w in wheels["children"]]}})
    obj["components"] = comps
    write_json(path, doc)


def wreck_template(name, placements):
    path = os.path.join(CARS_DIR, "Wrecks", name + ".json")
    with open(path, encoding="utf-8") as f:
        doc = json.load(f)
    obj = doc["object"]
    car = name[:-len("Wreck")]
    kept = []
    for child in obj.get("children", []):
        n = child.get("name")
        if n == "Shell":
            # A body of its own that flies apart from the roof and wheels: the crushed car about its centre.
            p = placements[name]
            y = child.get("position", [0, 0, 0])[1]
            others = [c for c in child.get("components", []) if c["type"] != "engine.MeshRenderer"]
            child["components"] = others + [renderer(name, {"size": p["size"], "offset": [p["offset"][0], round(p["offset"][1] - y, 4), p["offset"][2]]})]
            kept.append(child)
        elif n.startswith("Wheel") and n not in ("WheelLeft", "WheelRight"):
            size = [0.66, 0.3, 0.66]
            for c in child.get("components", []):
                if c["type"] == "engine.BoxCollider":
                    size = [c["fields"]["size"][1], c["fields"]["size"][0], c["fields"]["size"][2]]
            others = [c for c in child.get("components", []) if c["type"] != "engine.MeshRenderer"]
            child["components"] = others + [wheel_renderer(placements["Wheel"], size[0], size[1] * 1.25)]
            child["components"][-1]["fields"]["color"] = [0.35, 0.33, 0.32, 1]
            child["children"] = []  # the old tyre shape
            kept.append(child)
        elif n == "Chassis":
            p = dict(placements[name])
            child["components"] = [renderer(name, p)]
            child.pop("rotation", None)
            kept.append(child)
        elif n in ("WheelLeft", "WheelRight"):
            size = [0.68, 0.3, 0.68]
            for c in child.get("components", []):
                if c["type"] == "engine.MeshRenderer":
                    size = c["fields"]["size"]
                    if c["fields"].get("mesh") == "Models/Wheel":  # made by an earlier run
                        size = [size[1], size[0] / 1.25, size[2]]
            child["rotation"] = [0, 0, 0] if n == "WheelLeft" else [25, 0, 0]
            child["components"] = [wheel_renderer(placements["Wheel"], size[0], size[1] * 1.25)]
            for c in child["components"]:
                c["fields"]["color"] = [0.35, 0.33, 0.32, 1]
            kept.append(child)
        elif n == "Cabin":
            continue  # the cabin is part of the wreck's model
        else:
            kept.append(child)
    obj["children"] = kept
    write_json(path, doc)
    del car


def write_json(path, doc):
    text = json.dumps(doc, indent=2, ensure_ascii=False)
    text = re.sub(r"\[\s*([^\[\]{}]*?)\s*\]", lambda m: "[" + re.sub(r"\s*\n\s*", " ", m.group(1)) + "]", text)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text + "\n")
    print(path)


def main():
    os.makedirs(MODELS_DIR, exist_ok=True)
    placements = {}
    for name, mesh in all_models().items():
        size, offset = write_glb(mesh, os.path.join(MODELS_DIR, name + ".glb"))
        placements[name] = {"size": size, "offset": offset}
        print(f"{name}: {len(mesh.positions)} vertices, {len(mesh.indices) // 3} triangles, size {size}")
    with open(PLACEMENTS, "w", encoding="utf-8") as f:
        json.dump(placements, f, indent=1, sort_keys=True)
        f.write("\n")
    if "--no-templates" not in sys.argv:
        for name in ("Racer1", "Racer2", "Racer3", "TrafficCar1", "TrafficCar2", "Truck"):
            car_template(name, placements)
        for name in ("Racer1Wreck", "Racer2Wreck", "Racer3Wreck", "TrafficCar1Wreck", "TrafficCar2Wreck"):
            wreck_template(name, placements)


if __name__ == "__main__":
    main()
