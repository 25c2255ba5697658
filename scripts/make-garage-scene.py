#!/usr/bin/python3
"""Writes the garage scene assets/Scenes/Garage.json, the first game scene.

The 3D garage: a floor with parking lines, walls with light strips, tool chests and tyre stacks, a turntable with
the spawn point of the show car, and the camera that looks at it from the front left. The canvas runs the menus:
the top bar (coin balance, free coins with the video icon, settings, service, exit), the car menu (the upgrade
panel with three rows of bar, price and buy button, browsing arrows, the lock over a locked car, the car's price,
buy and choose), the level menu (a card per level with its record), the difficulty menu (four difficulties and the
realistic-control switch), the pop-ups (settings, service pages, the shop offer when coins run short) over one
backdrop, and the loading screen. The car list and every price come from assets/Cars/CarList.json; the level
list is the race scenes'. Edit here and re-run:

    /usr/bin/python3 scripts/make-garage-scene.py
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from sceneui import (WHITE, button, call, car_list, dropdown, group, image, rect, slider, stretch, text,  # noqa: E402
                     toggle, write_scene)

CARS = car_list()
C = "Canvas"
MUSIC = "Music/LevelMusic"

# The levels in level index order: the scene each loads, its name on the card and the card's colours.
LEVELS = [
    {"scene": "Level1", "name": "城市", "sub": "车流密集的市区大道", "sky": [0.45, 0.62, 0.82, 1], "view": "city"},
    {"scene": "Level2", "name": "海岸", "sub": "夕阳下的滨海公路", "sky": [0.95, 0.66, 0.42, 1], "view": "coast"},
]

# The difficulties 0 … 3 as the race plays them: coins per wrecked car are the difficulty times 10, health counts
# from 2 on, the clock at 3.
DIFFICULTIES = [
    ("练习", "不会受伤\n撞车没有金币", [0.3, 0.62, 0.4, 1]),
    ("简单", "不会受伤\n每辆车 10 金币", [0.2, 0.55, 0.9, 1]),
    ("困难", "碰撞扣除生命\n每辆车 20 金币", [0.9, 0.55, 0.15, 1]),
    ("极限", "生命与限时\n每辆车 30 金币", [0.85, 0.25, 0.25, 1]),
]

UPGRADES = [
    ("Health", "生命", "healthPrice", "UpgradeHealth", [0.9, 0.3, 0.3, 1]),
    ("Speed", "速度", "speedPrice", "UpgradeSpeed", [0.3, 0.8, 0.4, 1]),
    ("Boost", "氮气", "boostPrice", "UpgradeBoost", [0.3, 0.6, 1.0, 1]),
]

PANEL = [0.08, 0.09, 0.12, 0.82]
POPUP = [0.13, 0.14, 0.19, 0.98]
GOLD = [1.0, 0.82, 0.25, 1]
GREY = [0.32, 0.35, 0.42, 1]


def span(name, anchor_min, anchor_max, pos, size, components=(), children=None, active=True):
    o = {"name": name, "components": [
        {"type": "UI.RectTransform", "fields": {"anchorMin": list(anchor_min), "anchorMax": list(anchor_max),
                                                 "anchoredPosition": list(pos), "sizeDelta": list(size)}}] + list(components)}
    if children:
        o["children"] = children
    if not active:
        o["active"] = False
    return o


def video_icon(pos):
    """The rewarded-video mark on a free-coin button; VideoIcon shows it only where the ad component says so."""
    return image("VideoIcon", [0.85, 0.15, 0.2, 1], (0, 0.5), pos, (34, 26), raycast=False,
                 children=[text("Play", "▶", (0.5, 0.5), (1, 0), (34, 26), 16)],
                 extra=[{"type": "VideoIcon"}])


def free_coin_button(name, pos, anchor, calls):
    return image(name, [0.2, 0.68, 0.32, 1], anchor, pos, (250, 52), children=[
        video_icon((24, 0)),
        text("Text", "免费金币 +1000", (0.5, 0.5), (12, 0), (200, 52), 24)],
        extra=[{"type": "UI.Button", "fields": {"onClick": calls}}])


def top_bar():
    return span("TopBar", (0, 1), (1, 1), (0, -38), (0, 76), [{"type": "UI.Image", "fields": {"color": PANEL}}], [
        text("Title", "车库", (0, 0.5), (78, 0), (140, 60), 38, color=GOLD),
        image("CoinPanel", [0, 0, 0, 0.45], (0, 0.5), (300, 0), (230, 52), raycast=False, children=[
            image("CoinIcon", GOLD, (0, 0.5), (28, 0), (34, 34), raycast=False,
                  children=[text("Mark", "$", (0.5, 0.5), (0, 0), (34, 34), 24, color=[0.35, 0.22, 0.0, 1])]),
            text("TotalCoins", "0", (0, 0.5), (130, 0), (150, 52), 30, "MiddleLeft", GOLD)]),
        free_coin_button("FreeCoinButton", (565, 0), (0, 0.5), [call(C, "GetFreeCoin")]),
        button("SettingsButton", "设置", C, "ToggleObject", (1, 0.5), (-345, 0), (120, 52), GREY,
               args=[f"{C}/SettingsPanel"]),
        button("ServiceButton", "服务", C, "ToggleObject", (1, 0.5), (-210, 0), (120, 52), GREY,
               args=[f"{C}/ServicePanel"]),
        button("ExitButton", "退出", C, "Exit", (1, 0.5), (-78, 0), (112, 52), [0.8, 0.3, 0.28, 1]),
    ])


def upgrade_row(index, key, label, prices, method, colour):
    path = f"{C}/CarMenu/UpgradePanel/{key}Row"
    levels = len(CARS[prices])
    bar = slider("Bar", f"{path}/Bar", 0, levels, 0, (0, 0), (128, 26), (228, 22), colour, interactable=False,
                 whole=True)
    # Notches between the levels, so the bar reads as steps.
    for i in range(1, levels):
        bar["children"].append(image(f"Notch{i}", [0.08, 0.09, 0.12, 1], (i / levels, 0.5), (0, 0), (3, 22), raycast=False))
    return group(f"{key}Row", (0.5, 1), (0, -110 - 108 * index), (340, 96), children=[
        text("Caption", label, (0, 1), (44, -20), (88, 36), 26, "MiddleLeft"),
        text("Price", "", (0, 1), (160, -20), (150, 36), 24, "MiddleLeft", GOLD),
        bar,
        button("Buy", "升级", C, method, (1, 0.5), (-40, 0), (76, 76), [0.2, 0.65, 0.35, 1], font=24),
    ])


def lock_icon():
    """What a locked car shows: the padlock over it, its price and the buy button (none of it for a car owned)."""
    metal = [0.78, 0.8, 0.85, 1]
    padlock = group("Padlock", (0.5, 0.5), (60, 70), (160, 190), children=[
        image("Back", [0, 0, 0, 0.5], (0.5, 0.5), (0, 0), (160, 190), raycast=False),
        image("ShackleLeft", metal, (0.5, 0.5), (-28, 42), (14, 52), raycast=False),
        image("ShackleRight", metal, (0.5, 0.5), (28, 42), (14, 52), raycast=False),
        image("ShackleTop", metal, (0.5, 0.5), (0, 66), (70, 14), raycast=False),
        image("Body", GOLD, (0.5, 0.5), (0, -4), (96, 76), raycast=False, children=[
            image("Keyhole", [0.25, 0.18, 0.05, 1], (0.5, 0.5), (0, 4), (14, 30), raycast=False)]),
        text("Label", "未解锁", (0.5, 0), (0, 22), (160, 36), 26),
    ])
    return group("LockIcon", full=True, children=[
        padlock,
        image("PricePanel", [0, 0, 0, 0.5], (0.5, 0), (60, 165), (280, 58), raycast=False, children=[
            text("Caption", "价格", (0, 0.5), (48, 0), (80, 58), 24, "MiddleLeft"),
            text("VehiclePrice", "0 $", (0.5, 0.5), (30, 0), (180, 58), 34, "MiddleCenter", GOLD)]),
        # Over the choose button, which a locked car does not take.
        button("BuyButton", "购买", C, "BuyCar", (0.5, 0), (60, 78), (220, 72), [0.92, 0.55, 0.12, 1], font=30),
    ])


def car_menu():
    panel = image("UpgradePanel", PANEL, (0, 0.5), (205, -30), (370, 450), children=[
        text("Title", "车辆升级", (0.5, 1), (0, -34), (340, 44), 30, color=GOLD),
    ] + [upgrade_row(i, *u) for i, u in enumerate(UPGRADES)] + [
        text("Note", "升级只对当前车辆有效", (0.5, 0), (0, 30), (340, 30), 20, color=[0.75, 0.77, 0.83, 1])])
    return group("CarMenu", full=True, children=[
        panel,
        button("PrevButton", "◀", C, "PrevCar", (0.5, 0.5), (-200, 20), (70, 120), [0, 0, 0, 0.45], font=44),
        button("NextButton", "▶", C, "NextCar", (0.5, 0.5), (350, 20), (70, 120), [0, 0, 0, 0.45], font=44),
        button("SelectButton", "选择", C, "SelectCar", (0.5, 0), (60, 78), (220, 72), [0.2, 0.6, 0.95, 1], font=30),
        lock_icon(),
    ])


def menu_page(name, title, children, back_calls):
    return group(name, full=True, active=False, children=[
        image("Backdrop", [0.04, 0.05, 0.08, 0.78], full=True),
        text("Title", title, (0.5, 1), (0, -130), (600, 60), 42, color=GOLD),
    ] + children + [
        button("BackButton", "返回", C, None, (0, 0), (120, 60), (180, 64), GREY, calls=back_calls),
    ])


def skyline(kind):
    """The view on a level's card: a city's towers, or the sea with an island and the low sun."""
    if kind == "city":
        towers = [(20, 60), (62, 88), (100, 48), (140, 76), (186, 96), (228, 56), (268, 82), (312, 64), (350, 44)]
        return [image(f"Tower{i}", [0.16, 0.2, 0.3, 1], (0, 0), (x, h / 2), (34, h), raycast=False)
                for i, (x, h) in enumerate(towers)]
    return [
        image("Sun", [1.0, 0.88, 0.5, 1], (0, 0), (270, 46), (46, 46), raycast=False),
        image("Island", [0.42, 0.3, 0.3, 1], (0, 0), (90, 34), (120, 20), raycast=False),
        image("Sea", [0.2, 0.45, 0.65, 1], (0.5, 0), (0, 14), (370, 28), raycast=False, children=[
            image(f"Wave{i}", [0.6, 0.8, 0.9, 1], (0, 0.5), (34 + 75 * i, 2 * (i % 2)), (32, 3), raycast=False)
            for i in range(5)]),
    ]


def level_card(index, level):
    x = -220 + 440 * index
    return image(f"Level{index + 1}", [0.12, 0.13, 0.17, 1], (0.5, 0.5), (x, -10), (390, 280), children=[
        image("Sky", level["sky"], (0.5, 1), (0, -60), (370, 110), raycast=False, children=skyline(level["view"])),
        image("Road", [0.23, 0.24, 0.26, 1], (0.5, 1), (0, -132), (370, 34), raycast=False, children=[
            image("Line", [0.95, 0.95, 0.9, 1], (0.5, 0.5), (0, 0), (300, 4), raycast=False)]),
        text("Name", level["name"], (0.5, 0), (0, 98), (370, 44), 36),
        text("Sub", level["sub"], (0.5, 0), (0, 64), (370, 30), 20, color=[0.8, 0.82, 0.88, 1]),
        text("Record", "记录 : 0 公里", (0.5, 0), (0, 26), (370, 36), 26, color=GOLD),
    ], extra=[{"type": "UI.Button", "fields": {"onClick": [call(C, "SelectLevel", index)]}}])


def difficulty_button(level, name, description, colour):
    x = -435 + 290 * level
    return image(f"Difficulty{level}", colour, (0.5, 0.5), (x, 40), (270, 180), children=[
        text("Name", name, (0.5, 0.5), (0, 42), (260, 50), 38),
        text("Description", description, (0.5, 0.5), (0, -30), (250, 70), 21),
    ], extra=[{"type": "UI.Button", "fields": {"onClick": [call(C, "SelectDifficulty", level)]}}])


def popup(name, size, title, children, extra=()):
    return image(name, POPUP, (0.5, 0.5), (0, 0), size, children=[
        text("Title", title, (0.5, 1), (0, -38), (size[0] - 40, 50), 34, color=GOLD),
    ] + children, extra=[{"type": "VeloraGame.PopUpsManager", "fields": {"bg": {"ref": f"{C}/Backdrop"}}}] + list(extra))


def settings_panel():
    path = f"{C}/SettingsPanel"
    p = popup("SettingsPanel", (580, 450), "设置", [
        toggle("MusicToggle", f"{path}/MusicToggle", "音乐", call(C, "Set_Music"), (0.5, 0.5), (-120, 110)),
        toggle("EffectToggle", f"{path}/EffectToggle", "音效", call(C, "Set_Effect"), (0.5, 0.5), (150, 110)),
        text("QualityCaption", "画质", (0.5, 0.5), (-170, 30), (140, 48), 26, "MiddleLeft"),
        dropdown("QualityDrop", f"{path}/QualityDrop", call(C, "SetQualityLevel"), (0.5, 0.5), (70, 30), (280, 48)),
        text("VolumeCaption", "音乐音量", (0.5, 0.5), (-170, -50), (140, 48), 26, "MiddleLeft"),
        slider("VolumeSlider", f"{path}/VolumeSlider", 0, 1, 1, (0.5, 0.5), (70, -50), (280, 26), [0.3, 0.6, 1.0, 1],
               on_change=call(C, "Set_MusicVolume"), handle=True),
        text("Note", "音乐设置在下次进入车库时生效", (0.5, 0), (0, 118), (520, 30), 20, color=[0.75, 0.77, 0.83, 1]),
        button("CloseButton", "关闭", C, "SetFalse", (0.5, 0), (0, 56), (200, 60), GREY, args=[path]),
    ])
    p["active"] = False
    return p


def service_panel():
    path = f"{C}/ServicePanel"
    entries = [("PolicyButton", "隐私政策", "OnClickPolicy"), ("PersonalButton", "个人信息保护", "OnClickPersonal"),
               ("SdkButton", "第三方SDK目录", "OnClickSDK"), ("ConnectButton", "联系客服", "OnClickConnect"),
               ("MoreButton", "更多游戏", "OnClickMoreGame")]
    rows = [button(n, label, path, method, (0.5, 1), (0, -112 - 66 * i), (360, 56), [0.22, 0.42, 0.7, 1])
            for i, (n, label, method) in enumerate(entries)]
    p = popup("ServicePanel", (480, 520), "服务", rows + [
        button("CloseButton", "关闭", C, "SetFalse", (0.5, 0), (0, 48), (200, 56), GREY, args=[path])],
        extra=[{"type": "VeloraGame.ServicePanel", "fields": {"moreBtn": {"ref": f"{path}/MoreButton"}}}])
    p["active"] = False
    return p


def shop_offer():
    path = f"{C}/ShopOffer"
    p = popup("ShopOffer", (600, 360), "金币不足", [
        text("Body", "金币不够了！\n看一段视频即可免费获得 1000 金币，\n撞毁车流中的车辆也能赚取金币。", (0.5, 0.5), (0, 35),
             (560, 120), 24),
        free_coin_button("FreeCoinButton", (-130, -70), (0.5, 0.5), [call(C, "GetFreeCoin"), call(C, "SetFalse", path)]),
        button("CloseButton", "关闭", C, "SetFalse", (0.5, 0.5), (150, -70), (200, 52), GREY, args=[path]),
    ])
    p["active"] = False
    return p


def loading():
    o = image("Loading", [0.02, 0.02, 0.04, 0.94], full=True, children=[
        text("Text", "加载中...", (0.5, 0.5), (0, 20), (600, 70), 48, color=GOLD),
        text("Hint", "小提示：撞毁车流中的车辆可以赚取金币，卡车要躲开！", (0.5, 0.5), (0, -50), (900, 40), 24),
    ], extra=[{"type": "LoadingScene"}])
    o["active"] = False
    return o


def canvas():
    upgrades = {}
    for key, _, prices, _, _ in UPGRADES:
        lower = key.lower()
        upgrades[f"{lower}Progress"] = {"ref": f"{C}/CarMenu/UpgradePanel/{key}Row/Bar"}
        upgrades[f"{lower}PriceText"] = {"ref": f"{C}/CarMenu/UpgradePanel/{key}Row/Price"}
        upgrades[prices] = CARS[prices]
    level_menu = menu_page("LevelMenu", "选择关卡", [level_card(i, l) for i, l in enumerate(LEVELS)],
                           [call(C, "SetFalse", f"{C}/LevelMenu"), call(C, "SetTrue", f"{C}/CarMenu")])
    difficulty_menu = menu_page("DifficultyMenu", "选择难度", [
        difficulty_button(i, *d) for i, d in enumerate(DIFFICULTIES)] + [
        toggle("RealisticToggle", f"{C}/DifficultyMenu/RealisticToggle", "真实操控（转向与油门）",
               call(C, "SetRealisticControl"), (0.5, 0.5), (0, -125), (420, 48)),
    ], [call(C, "SetFalse", f"{C}/DifficultyMenu"), call(C, "SetTrue", f"{C}/LevelMenu")])
    backdrop = image("Backdrop", [0, 0, 0, 0.55], full=True)
    backdrop["active"] = False
    return {
        "name": C,
        "components": [
            {"type": "UI.RectTransform"},
            {"type": "UI.Canvas", "fields": {"sortingOrder": 0}},
            {"type": "UI.GraphicRaycaster"},
            # The purchase sound.
            {"type": "engine.AudioSource", "fields": {"clip": "Sounds/coin", "volume": 0.9}},
            {"type": "MainMenu", "fields": dict(**upgrades, **{
                "totalCoins": {"ref": f"{C}/TopBar/CoinPanel/TotalCoins"},
                "vehiclePrice": {"ref": f"{C}/CarMenu/LockIcon/PricePanel/VehiclePrice"},
                "spawnPoint": {"ref": "Turntable/SpawnPoint"},
                "carList": [{"template": p} for p in CARS["cars"]],
                "carPrices": CARS["carPrices"],
                "lockIcon": {"ref": f"{C}/CarMenu/LockIcon"},
                "shopOfferWindow": {"ref": f"{C}/ShopOffer"},
                "nextMenu": {"ref": f"{C}/LevelMenu"},
                "currentMenu": {"ref": f"{C}/CarMenu"}})},
            {"type": "LevelSelect", "fields": {
                "currentMenu": {"ref": f"{C}/LevelMenu"},
                "nextMenu": {"ref": f"{C}/DifficultyMenu"},
                "bestRecords": [{"ref": f"{C}/LevelMenu/Level{i + 1}/Record"} for i in range(len(LEVELS))]}},
            {"type": "GameMode", "fields": {
                "loading": {"ref": f"{C}/Loading"},
                "levelNames": [l["scene"] for l in LEVELS],
                "realisticControl": {"ref": f"{C}/DifficultyMenu/RealisticToggle"}}},
            {"type": "Settings", "fields": {
                "Music": {"ref": f"{C}/SettingsPanel/MusicToggle"},
                "Effect": {"ref": f"{C}/SettingsPanel/EffectToggle"},
                "qualityDrop": {"ref": f"{C}/SettingsPanel/QualityDrop"},
                "musicVolume": {"ref": f"{C}/SettingsPanel/VolumeSlider"}}},
        ],
        "children": [car_menu(), level_menu, difficulty_menu, top_bar(), backdrop, settings_panel(), service_panel(),
                     shop_offer(), loading()],
    }


def box(name, position, size, colour, rotation=None, collider=False):
    o = {"name": name, "position": list(position), "components": [
        {"type": "engine.MeshRenderer", "fields": {"mesh": "Box", "size": list(size), "color": colour}}]}
    if rotation:
        o["rotation"] = list(rotation)
    if collider:
        o["components"].append({"type": "engine.BoxCollider", "fields": {"size": list(size)}})
    return o


def cylinder(name, position, size, colour):
    return {"name": name, "position": list(position), "components": [
        {"type": "engine.MeshRenderer", "fields": {"mesh": "Cylinder", "size": list(size), "color": colour}}]}


def tyres(name, x, z, count):
    return {"name": name, "position": [x, 0, z], "children": [
        cylinder(f"Tyre{i}", (0, 0.2 + 0.42 * i, 0), (1.3, 0.38, 1.3), [0.08, 0.08, 0.09, 1]) for i in range(count)]}


def garage():
    floor = {"name": "Floor", "components": [
        {"type": "engine.MeshRenderer", "fields": {"mesh": "Box", "size": [60, 1, 60], "offset": [0, -0.5, 0],
                                                   "color": [0.19, 0.2, 0.22, 1]}},
        {"type": "engine.BoxCollider", "fields": {"size": [60, 1, 60], "center": [0, -0.5, 0]}}],
        "children": [box(f"Line{i}", (-13.5 + 4.5 * i, 0.005, 6), (0.14, 0.01, 5), [0.95, 0.78, 0.2, 1])
                     for i in range(7) if i != 3]}
    back = [0.25, 0.27, 0.31, 1]
    walls = {"name": "Walls", "children": [
        box("Back", (0, 4, 11), (40, 8, 0.4), back),
        box("Left", (-13, 4, 0), (0.4, 8, 40), [0.22, 0.24, 0.28, 1]),
        box("Right", (13, 4, 0), (0.4, 8, 40), [0.22, 0.24, 0.28, 1]),
        box("Ceiling", (0, 8, 0), (40, 0.3, 40), [0.12, 0.13, 0.15, 1]),
        box("Door", (0, 2.6, 10.75), (9, 5.2, 0.1), [0.42, 0.45, 0.5, 1]),
    ] + [box(f"DoorSlat{i}", (0, 0.5 + 0.7 * i, 10.68), (9, 0.06, 0.05), [0.3, 0.32, 0.36, 1]) for i in range(7)] + [
        box("StripBack", (0, 6.4, 10.75), (24, 0.18, 0.1), [0.95, 0.97, 1.0, 1]),
        box("StripLeft", (-12.75, 6.4, 0), (0.1, 0.18, 20), [0.95, 0.97, 1.0, 1]),
        box("StripRight", (12.75, 6.4, 0), (0.1, 0.18, 20), [0.95, 0.97, 1.0, 1]),
        box("Stripe", (0, 1.1, 10.75), (40, 0.5, 0.08), [0.9, 0.45, 0.1, 1]),
    ]}
    props = {"name": "Props", "children": [
        box("ToolChest", (-8.5, 0.9, 9.6), (3, 1.8, 1.2), [0.75, 0.15, 0.15, 1]),
        box("ToolChestTop", (-8.5, 1.95, 9.6), (3, 0.3, 1.2), [0.6, 0.12, 0.12, 1]),
        box("Cabinet", (8.8, 1.4, 9.6), (2.4, 2.8, 1.0), [0.2, 0.35, 0.65, 1]),
        box("Crate", (10.5, 0.5, 6.5), (1.2, 1.0, 1.2), [0.55, 0.4, 0.22, 1]),
        tyres("TyresLeft", -10.5, 6, 4),
        tyres("TyresRight", 6.5, 9.2, 3),
    ]}
    turntable = {"name": "Turntable", "components": [], "children": [
        cylinder("Ring", (0, 0.02, 0), (7.6, 0.04, 7.6), [0.95, 0.6, 0.12, 1]),
        cylinder("Disc", (0, 0.05, 0), (7.0, 0.06, 7.0), [0.34, 0.35, 0.38, 1]),
        {"name": "SpawnPoint", "position": [0, 0.3, 0], "rotation": [0, 215, 0]},
    ]}
    return [
        {"name": "Directional Light", "rotation": [48, -35, 0],
         "components": [{"type": "engine.Light", "fields": {"color": [1.0, 0.96, 0.9, 1], "intensity": 1.0,
                                                             "ambient": 0.45}}]},
        {"name": "Main Camera", "tag": "MainCamera", "position": [-1.9, 2.9, -8.6], "rotation": [14, 6, 0],
         "components": [{"type": "engine.Camera", "fields": {"fieldOfView": 50, "nearClipPlane": 0.3,
                                                              "farClipPlane": 120,
                                                              "backgroundColor": [0.1, 0.11, 0.13, 1]}}]},
        floor, walls, props, turntable,
        {"name": "SettingsLoader", "components": [{"type": "SettingsLoader", "fields": {"musicPrefab": {"template": MUSIC}}}]},
    ]


def main():
    write_scene("Garage", {"objects": garage() + [canvas()]})


if __name__ == "__main__":
    main()
