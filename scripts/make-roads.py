#!/usr/bin/python3
"""Writes the road piece templates of the race levels, assets/Roads/<Set><n>.json.

Each level drives on one set of pieces that follow each other in a fixed cycle (the list `roadPrefabs` of
every piece's NextTrigger). A piece is PIECE_LENGTH units long along +z and starts at its root's origin:

  * the root carries the road surface (a static box tagged "Road" whose mesh renderer gives the piece's
    length), the trigger volume near the start of the piece and the NextTrigger that appends the next piece;
  * two side walls (tagged "Road") keep cars on the road, dashed lane lines mark the four lanes;
  * traffic cars and trucks from the car templates stand in the lanes, facing +z, until the piece wakes them;
  * boost (N2Trigger) and repair (HealthTrigger) pickups float over some lanes;
  * the scenery of the level beside the road, without colliders (so the race plays the same): the City's
    pavements, buildings, street lights and an overpass over some pieces; the Coast's cliffs on the left and
    beach, palms and sea on the right. It is part of each piece, so it repeats with the road, is left out of a
    frame with its piece and drawn with one instanced draw per model.

The models and their sizes come from scripts/make-models.py (scripts/model-sizes.json); run it first.
The layouts and colours below are the level design; edit them here and re-run:

    /usr/bin/python3 scripts/make-roads.py
"""
import json
import os
import random
import re

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT_DIR = os.path.join(ROOT, "assets", "Roads")

PIECE_LENGTH = 200.0
LANE_WIDTH = 3.5
LANES = [-1.5 * LANE_WIDTH, -0.5 * LANE_WIDTH, 0.5 * LANE_WIDTH, 1.5 * LANE_WIDTH]  # x of the lane centres
ROAD_WIDTH = 4 * LANE_WIDTH
WALL_WIDTH = 0.6
WALL_HEIGHT = 1.2
TRIGGER_Z = 10.0  # where along the piece the next piece is appended; the start spawn point lies before it

TRAFFIC = {"car1": "Cars/TrafficCar1", "car2": "Cars/TrafficCar2", "truck": "Cars/Truck"}

with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "model-sizes.json"), encoding="utf-8") as f:
    MODEL_SIZES = json.load(f)

# Per set: colours and the layout of each piece as (kind, lane, z along the piece).
SETS = {
    "City": {
        "surface": [0.23, 0.24, 0.26, 1],
        "wall": [0.75, 0.75, 0.72, 1],
        "lines": [0.95, 0.95, 0.9, 1],
        "pieces": [
            [("car1", 1, 60), ("car2", 3, 85), ("truck", 0, 120), ("car1", 2, 150), ("boost", 3, 175)],
            [("car2", 0, 30), ("car1", 2, 55), ("boost", 1, 80), ("car1", 1, 110), ("car2", 3, 135),
             ("truck", 2, 175)],
            [("truck", 2, 35), ("car1", 0, 60), ("health", 1, 80), ("truck", 3, 105), ("car2", 1, 130),
             ("car1", 3, 165)],
        ],
    },
    "Coast": {
        "surface": [0.30, 0.28, 0.25, 1],
        "wall": [0.93, 0.88, 0.74, 1],
        "lines": [1.0, 0.85, 0.3, 1],
        "pieces": [
            [("car2", 2, 50), ("car1", 0, 70), ("truck", 3, 95), ("car1", 1, 125), ("car2", 2, 150),
             ("boost", 0, 180)],
            [("truck", 1, 30), ("car1", 3, 55), ("car2", 0, 80), ("health", 2, 100), ("car1", 2, 130),
             ("truck", 0, 160), ("car2", 3, 185)],
            [("car1", 0, 40), ("car1", 3, 45), ("boost", 2, 70), ("truck", 1, 95), ("car2", 2, 125),
             ("car1", 0, 150), ("truck", 3, 180)],
        ],
    },
}


def mesh(shape, size, color, offset=(0, 0, 0)):
    return {"type": "engine.MeshRenderer",
            "fields": {"mesh": shape, "size": list(size), "color": color, "offset": list(offset)}}


def model(name, color=(1, 1, 1, 1), scale=(1, 1, 1)):
    """A mesh renderer of a model at its own size (times scale), its pivot where the model was built."""
    placed = MODEL_SIZES[name]
    return {"type": "engine.MeshRenderer",
            "fields": {"mesh": "Models/" + name, "size": [round(a * b, 4) for a, b in zip(placed["size"], scale)],
                       "offset": [round(a * b, 4) for a, b in zip(placed["offset"], scale)], "color": list(color)}}


def prop(name, model_name, position, yaw=0, scale=(1, 1, 1), color=(1, 1, 1, 1)):
    o = {"name": name, "position": [round(v, 3) for v in position], "components": [model(model_name, color, scale)]}
    if yaw:
        o["rotation"] = [0, yaw, 0]
    return o


def city_scenery(index, rnd):
    items = []
    side_x = ROAD_WIDTH / 2 + WALL_WIDTH
    for s in (-1, 1):
        items.append({"name": f"Pavement{'L' if s < 0 else 'R'}", "position": [s * (side_x + 2.0), 0, 0],
                      "components": [mesh("Box", (4.0, 0.3, PIECE_LENGTH), [0.62, 0.62, 0.6, 1], (0, 0.15, PIECE_LENGTH / 2))]})
        items.append({"name": f"Ground{'L' if s < 0 else 'R'}", "position": [s * (side_x + 24.0), 0, 0],
                      "components": [mesh("Box", (40.0, 0.1, PIECE_LENGTH), [0.3, 0.32, 0.3, 1], (0, 0.05, PIECE_LENGTH / 2))]})
        z = rnd.uniform(0, 6)
        n = 0
        while z < PIECE_LENGTH - 6:
            kind = rnd.choice(["Building1", "Building2", "Building3"])
            size = MODEL_SIZES[kind]["size"]
            height = rnd.uniform(0.7, 1.3)
            depth = size[0] if kind != "Building3" else size[2]
            x = s * (side_x + 4.5 + depth / 2 + rnd.uniform(0, 3))
            length = size[2] if kind != "Building3" else size[0]
            if z + length / 2 > PIECE_LENGTH:
                break
            yaw = 0 if kind != "Building3" else 90
            tint = [round(rnd.uniform(0.85, 1.1), 3)] * 3 + [1]
            items.append(prop(f"Building{'L' if s < 0 else 'R'}{n}", kind, (x, 0, z + length / 2), yaw, (1, height, 1), tint))
            z += length + rnd.uniform(2, 6)
            n += 1
        for k, lz in enumerate(range(20, int(PIECE_LENGTH), 40)):
            # The lamp's arm reaches over the road: towards -x on the right, turned round on the left.
            items.append(prop(f"StreetLight{'L' if s < 0 else 'R'}{k}", "StreetLight", (s * (side_x + 0.8), 0, lz + (20 if s < 0 else 0)),
                              180 if s < 0 else 0))
    if index != 1:
        items.append(prop("Overpass", "Overpass", (0, 0, 150 if index == 0 else 60)))
    return items


def coast_scenery(index, rnd):
    items = []
    side_x = ROAD_WIDTH / 2 + WALL_WIDTH
    for k in range(5):
        # The rock rises away from the road: turned round, it rises towards -x on the left.
        items.append(prop(f"Cliff{k}", "Cliff", (-(side_x + 0.5 + rnd.uniform(0, 1.5)), 0, 20 + k * 40), 180,
                          (1, rnd.uniform(0.8, 1.2), 1)))
    items.append(prop("Beach", "Beach", (side_x + 7.0, 0, PIECE_LENGTH / 2)))
    items.append(prop("Sea", "Sea", (side_x + 13.5, -0.25, PIECE_LENGTH / 2)))  # its pivot on the near shore
    z = rnd.uniform(5, 15)
    n = 0
    while z < PIECE_LENGTH - 5:
        items.append(prop(f"Palm{n}", rnd.choice(["Palm1", "Palm2"]), (side_x + rnd.uniform(3.5, 12.0), 0, z),
                          rnd.uniform(0, 360), (1, rnd.uniform(0.85, 1.2), 1)))
        z += rnd.uniform(14, 26)
        n += 1
    return items


SCENERY = {"City": city_scenery, "Coast": coast_scenery}


def box(size, center=(0, 0, 0), trigger=False):
    fields = {"size": list(size), "center": list(center)}
    if trigger:
        fields["isTrigger"] = True
    return {"type": "engine.BoxCollider", "fields": fields}


def pickup(kind, name, x, z):
    behaviour = "N2Trigger" if kind == "boost" else "HealthTrigger"
    return {
        "name": name, "position": [x, 0, z],
        "components": [box((1.8, 1.6, 1.8), (0, 0.8, 0), trigger=True), {"type": behaviour}],
        "children": [
            {"name": "Canister", "components": [model("BoostCanister" if kind == "boost" else "RepairKit")]},
        ],
    }


def piece(set_name, index, style, layout, count):
    name = f"{set_name}{index}"
    paths = [f"Roads/{set_name}{i}" for i in range(count)]
    half = PIECE_LENGTH / 2
    wall_x = ROAD_WIDTH / 2 + WALL_WIDTH / 2
    children = []
    for side, x in (("WallLeft", -wall_x), ("WallRight", wall_x)):
        children.append({
            "name": side, "tag": "Road", "position": [x, 0, 0],
            "components": [box((WALL_WIDTH, WALL_HEIGHT, PIECE_LENGTH), (0, WALL_HEIGHT / 2, half)),
                           mesh("Box", (WALL_WIDTH, WALL_HEIGHT, PIECE_LENGTH), style["wall"], (0, WALL_HEIGHT / 2, half))],
        })
    lines = []
    for i in range(1, 4):
        x = -ROAD_WIDTH / 2 + i * LANE_WIDTH
        lines.append({"name": f"Line{i}", "position": [x, 0.01, 0], "components": [model("LaneDashes", style["lines"])]})
    children.append({"name": "Lines", "children": lines})
    traffic, pickups = [], []
    for n, (kind, lane, z) in enumerate(layout):
        x = LANES[lane]
        if kind in TRAFFIC:
            traffic.append({"template": TRAFFIC[kind], "name": f"{kind.capitalize()}_{n}", "position": [x, 0, z]})
        else:
            pickups.append(pickup(kind, f"{'Boost' if kind == 'boost' else 'Repair'}_{n}", x, z))
    children.append({"name": "Traffic", "children": traffic})
    children.append({"name": "Pickups", "children": pickups})
    rnd = random.Random(f"{set_name}{index}")
    children.append({"name": "Scenery", "children": SCENERY[set_name](index, rnd)})
    return {
        "object": {
            "name": name, "tag": "Road",
            "components": [
                mesh("Box", (ROAD_WIDTH + 2 * WALL_WIDTH, 0.4, PIECE_LENGTH), style["surface"], (0, -0.2, half)),
                box((ROAD_WIDTH + 2 * WALL_WIDTH, 0.4, PIECE_LENGTH), (0, -0.2, half)),
                box((ROAD_WIDTH, 3.0, 2.0), (0, 1.5, TRIGGER_Z), trigger=True),
                {"type": "NextTrigger", "fields": {"roadPrefabs": paths, "root": {"ref": name}, "startDelay": 1.0}},
            ],
            "children": children,
        }
    }


def main():
    os.makedirs(OUT_DIR, exist_ok=True)
    for set_name, style in SETS.items():
        count = len(style["pieces"])
        for i, layout in enumerate(style["pieces"]):
            path = os.path.join(OUT_DIR, f"{set_name}{i}.json")
            text = json.dumps(piece(set_name, i, style, layout, count), indent=2, ensure_ascii=False)
            # Lists of numbers and strings on one line.
            text = re.sub(r"\[\s*([^\[\]{}]*?)\s*\]", lambda m: "[" + re.sub(r"\s*\n\s*", " ", m.group(1)) + "]", text)
            with open(path, "w", encoding="utf-8") as f:
                f.write(text + "\n")
            print(path)


if __name__ == "__main__":
    main()
