"""Pieces of scene files that the scene scripts share: UI rects, texts, images, buttons, sliders, toggles and
dropdowns as the engine's object JSON, persistent calls, and writing a scene the way the scripts lay it out
(short arrays on one line). Imported by make-race-scenes.py and make-garage-scene.py."""
import json
import os
import re

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SCENES = os.path.join(ROOT, "assets", "Scenes")

WHITE = [1, 1, 1, 1]
DARK = [0.1, 0.1, 0.12, 0.85]


def car_list():
    """The garage's car order and price lists (assets/Cars/CarList.json)."""
    with open(os.path.join(ROOT, "assets", "Cars", "CarList.json"), encoding="utf-8") as f:
        return json.load(f)


def call(target, method, *args):
    """A persistent call of a registered method on the target object's component."""
    c = {"target": {"ref": target}, "method": method}
    if args:
        c["args"] = list(args)
    return c


def rect(anchor=(0.5, 0.5), pos=(0, 0), size=(100, 40), pivot=None):
    fields = {"anchorMin": list(anchor), "anchorMax": list(anchor), "anchoredPosition": list(pos), "sizeDelta": list(size)}
    if pivot is not None:
        fields["pivot"] = list(pivot)
    return {"type": "UI.RectTransform", "fields": fields}


def stretch():
    return {"type": "UI.RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}}


def text(name, value, anchor=(0.5, 0.5), pos=(0, 0), size=(300, 40), font=26, align="MiddleCenter", color=WHITE):
    return {"name": name, "components": [
        rect(anchor, pos, size),
        {"type": "UI.Text", "fields": {"text": value, "fontSize": font, "alignment": align, "color": color,
                                        "raycastTarget": False}}]}


def image(name, color, anchor=(0.5, 0.5), pos=(0, 0), size=(100, 40), children=None, extra=None, full=False,
          raycast=True):
    fields = {"color": color}
    if not raycast:
        fields["raycastTarget"] = False
    o = {"name": name, "components": [stretch() if full else rect(anchor, pos, size),
                                      {"type": "UI.Image", "fields": fields}] + (extra or [])}
    if children:
        o["children"] = children
    return o


def group(name, anchor=(0.5, 0.5), pos=(0, 0), size=(100, 40), children=None, full=False, active=True, extra=None):
    """A rect that only holds others."""
    o = {"name": name, "components": [stretch() if full else rect(anchor, pos, size)] + (extra or [])}
    if not active:
        o["active"] = False
    if children:
        o["children"] = children
    return o


def button(name, label, target, method, anchor=(0.5, 0.5), pos=(0, 0), size=(240, 64), color=(0.2, 0.6, 0.95, 1),
           args=None, font=26, calls=None, children=None):
    """A button with a label; its click calls method on target (or the calls given)."""
    if calls is None:
        c = {"target": {"ref": target}, "method": method}
        if args is not None:
            c["args"] = args
        calls = [c]
    return image(name, list(color), anchor, pos, size,
                 children=[text("Text", label, (0.5, 0.5), (0, 0), size, font)] + (children or []),
                 extra=[{"type": "UI.Button", "fields": {"onClick": calls}}])


def slider(name, path, minimum, maximum, value, anchor, pos, size, fill_color, on_change=None, interactable=True,
           whole=False, handle=False):
    fields = {"minValue": minimum, "maxValue": maximum, "value": value, "interactable": interactable,
              "fillRect": {"ref": f"{path}/FillArea/Fill"}}
    if whole:
        fields["wholeNumbers"] = True
    if on_change:
        fields["onValueChanged"] = [on_change]
    children = [
        image("Background", [0.15, 0.15, 0.18, 0.8], full=True),
        {"name": "FillArea", "components": [stretch()], "children": [
            {"name": "Fill", "components": [
                {"type": "UI.RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
                {"type": "UI.Image", "fields": {"color": fill_color, "raycastTarget": False}}]}]},
    ]
    if handle:
        fields["handleRect"] = {"ref": f"{path}/HandleArea/Handle"}
        children.append({"name": "HandleArea", "components": [stretch()], "children": [
            {"name": "Handle", "components": [
                {"type": "UI.RectTransform", "fields": {"anchorMin": [1, 0], "anchorMax": [1, 1],
                                                         "sizeDelta": [18, 10]}},
                {"type": "UI.Image", "fields": {"color": WHITE, "raycastTarget": False}}]}]})
    return {"name": name, "components": [rect(anchor, pos, size), {"type": "UI.Slider", "fields": fields}],
            "children": children}


def toggle(name, path, label, on_change, anchor, pos, size=(220, 48), is_on=False):
    """A switch: a box with a checkmark and its label to the right; the whole row is the toggle."""
    box = 40
    return {"name": name, "components": [
        rect(anchor, pos, size),
        {"type": "UI.Image", "fields": {"color": [1, 1, 1, 0.001]}},
        {"type": "UI.Toggle", "fields": {"isOn": is_on, "graphic": {"ref": f"{path}/Box/Checkmark"},
                                          "onValueChanged": [on_change]}}],
        "children": [
            image("Box", [0.92, 0.92, 0.95, 1], (0, 0.5), (box / 2 + 4, 0), (box, box), raycast=False, children=[
                image("Checkmark", [0.2, 0.75, 0.35, 1], (0.5, 0.5), (0, 0), (box - 12, box - 12), raycast=False)]),
            text("Label", label, (0, 0.5), (box + 16 + (size[0] - box - 16) / 2, 0), (size[0] - box - 16, size[1]), 26,
                 "MiddleLeft"),
        ]}


def dropdown(name, path, on_change, anchor, pos, size=(240, 48), options=None):
    fields = {"captionText": {"ref": f"{path}/Label"}, "onValueChanged": [on_change]}
    if options is not None:
        fields["options"] = options
    return {"name": name, "components": [
        rect(anchor, pos, size),
        {"type": "UI.Image", "fields": {"color": [0.92, 0.92, 0.95, 1]}},
        {"type": "UI.Dropdown", "fields": fields}],
        "children": [
            text("Label", "", (0.5, 0.5), (-14, 0), (size[0] - 48, size[1]), 24, "MiddleLeft", [0.1, 0.1, 0.12, 1]),
            text("Arrow", "▼", (1, 0.5), (-22, 0), (30, size[1]), 20, "MiddleCenter", [0.1, 0.1, 0.12, 1])]}


def write_scene(name, scene):
    """assets/Scenes/NAME.json, indented, with arrays of plain values on one line."""
    text_out = json.dumps(scene, indent=2, ensure_ascii=False)
    text_out = re.sub(r"\[\s*([^\[\]{}]*?)\s*\]", lambda m: "[" + re.sub(r"\s*\n\s*", " ", m.group(1)) + "]", text_out)
    path = os.path.join(SCENES, f"{name}.json")
    with open(path, "w", encoding="utf-8") as f:
        f.write(text_out + "\n")
    print(path)
