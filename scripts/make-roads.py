#!/usr/bin/python3
"""Writes the road piece templates of the race levels, assets/Roads/<Set><n>.json.

Each level drives on one set of pieces that follow each other in a fixed cycle (the list `roadPrefabs` of
every piece's NextTrigger). A piece is PIECE_LENGTH units long along +z and starts at its root's origin:

  * the root carries the road surface (a static box tagged "Road" whose mesh renderer gives the piece's
    length), the trigger volume near the start of the piece and the NextTrigger that appends the next piece;
  * two side walls (tagged "Road") keep cars on the road, lane lines mark the four lanes;
  * traffic cars and trucks from the car templates stand in the lanes, facing +z, until the piece wakes them;
  * boost (N2Trigger) and repair (HealthTrigger) pickups float over some lanes.

The layouts and colours below are the level design; edit them here and re-run:

    /usr/bin/python3 scripts/make-roads.py
"""
import json
import os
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


def box(size, center=(0, 0, 0), trigger=False):
    fields = {"size": list(size), "center": list(center)}
    if trigger:
        fields["isTrigger"] = True
    return {"type": "engine.BoxCollider", "fields": fields}


def pickup(kind, name, x, z):
    behaviour = "N2Trigger" if kind == "boost" else "HealthTrigger"
    color = [0.2, 0.55, 1.0, 1] if kind == "boost" else [0.25, 0.9, 0.35, 1]
    return {
        "name": name, "position": [x, 0, z],
        "components": [box((1.8, 1.6, 1.8), (0, 0.8, 0), trigger=True), {"type": behaviour}],
        "children": [
            {"name": "Canister", "components": [mesh("Cylinder", (0.9, 1.2, 0.9), color, (0, 0.9, 0))]},
            {"name": "Base", "components": [mesh("Box", (1.4, 0.08, 1.4), [1, 1, 1, 1], (0, 0.04, 0))]},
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
        lines.append({"name": f"Line{i}", "position": [x, 0.01, 0],
                      "components": [mesh("Box", (0.15, 0.02, PIECE_LENGTH), style["lines"], (0, 0, half))]})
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
