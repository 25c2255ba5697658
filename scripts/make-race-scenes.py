#!/usr/bin/python3
"""Writes the race scenes assets/Scenes/Level1.json and Level2.json.

Both levels share one layout: the first road piece of the level's set (the rest follow through its
NextTrigger), the spawn point of the chosen car, the camera rig, the keyboard input with the boost bar, and
the canvas with the race HUD (health, distance, time limit, coin balance with its "+N", speedometer, boost bar
and the boost button that acts on the touch, pause button, the on-screen steering of the Mobile mode, which the
control chooser shows on a phone), the help panel naming the controls in use, the pause panel with the steering slider, and the finish panel with the distance, the best distance,
the coin balance, retry and exit; the music starter (SettingsLoader) with the music template, the engine hum on the
canvas, which the crash rules silence when the car is wrecked, and the race's sounds: the engine note that follows
the car's speed and the tyres and horn of near misses. They differ in their road set and colours.
Edit here and re-run:

    /usr/bin/python3 scripts/make-race-scenes.py
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from sceneui import DARK, WHITE, button, car_list, image, rect, slider, stretch, text, write_scene  # noqa: E402

# The garage's car order (assets/Cars/CarList.json).
CARS = car_list()

# Per level: the road set, the sky (horizon and top), the fog the distance turns into and where, the sun.
LEVELS = {
    "Level1": {"road": "Roads/City0", "sky": [0.45, 0.62, 0.82, 1], "light": [1.0, 0.97, 0.9, 1],
               "sun": [50, -30, 0], "skyTop": [0.16, 0.36, 0.72, 1], "skyHorizon": [0.74, 0.83, 0.92, 1],
               "fog": [0.70, 0.76, 0.84, 1], "fogStart": 110, "fogEnd": 520},
    "Level2": {"road": "Roads/Coast0", "sky": [0.95, 0.66, 0.42, 1], "light": [1.0, 0.86, 0.7, 1],
               "sun": [32, -55, 0], "skyTop": [0.30, 0.32, 0.62, 1], "skyHorizon": [1.0, 0.72, 0.46, 1],
               "fog": [0.95, 0.72, 0.55, 1], "fogStart": 140, "fogEnd": 560},
}

# InputSystem.controllType: 0 Mobile (the on-screen steering), 1 Keyboard (the axis "Horizontal", which the
# headless autopilot drives too). The scene starts in the keyboard's; ControlMode switches to Mobile and shows the
# on-screen steering once a finger touches the screen or the run has --mobile.
CONTROLL_TYPE = 1
MOBILE = 0

KEYBOARD_HELP = "← → 方向键转向，空格键使用氮气加速\n撞毁车辆赚取金币，避开卡车！"
MOBILE_HELP = "按住左右两侧的 ← → 转向，另一只手指按加速\n撞毁车辆赚取金币，避开卡车！"

# The music template of every game scene's music starter (its copy is "LevelMusic(Clone)").
MUSIC = "Music/LevelMusic"


def hold(name, label, value):
    """An on-screen steering control: Steer(value) every frame while held, SteerUp() while neither is."""
    call = {"target": {"ref": "InputSystem"}, "method": "Steer", "args": [value]}
    release = {"target": {"ref": "InputSystem"}, "method": "SteerUp"}
    anchor = (0, 0) if value < 0 else (1, 0)
    pos = (110, 210) if value < 0 else (-110, 210)
    return image(name, [0.1, 0.1, 0.12, 0.45], anchor, pos, (160, 120),
                 children=[text("Text", label, (0.5, 0.5), (0, 0), (160, 120), 48)],
                 extra=[{"type": "UI.HoldButton", "fields": {"group": "Steer", "onHold": [call], "onRelease": [release]}}])


def canvas():
    c = "Canvas"
    health = {"name": "HealthPanel", "components": [rect((0, 1), (190, -40), (340, 60))], "children": [
        text("Caption", "生命", (0, 0.5), (40, 0), (80, 40), 24),
        slider("HealthSlider", f"{c}/HealthPanel/HealthSlider", 0, 100, 100, (0, 0.5), (200, 0), (240, 26),
               [0.9, 0.25, 0.25, 1], interactable=False)]}
    distance = {"name": "DistancePanel", "components": [rect((0.5, 1), (0, -48), (360, 90))], "children": [
        text("Caption", "距离 (公里)", (0.5, 1), (0, -16), (360, 30), 22),
        text("Distance", "0", (0.5, 0), (0, 28), (360, 54), 44)]}
    time_limit = {"name": "TimeLimitPanel", "components": [rect((1, 1), (-230, -40), (260, 60))], "children": [
        text("Caption", "剩余时间", (0, 0.5), (70, 0), (140, 40), 24),
        text("TimeText", "30", (1, 0.5), (-50, 0), (100, 40), 34)]}
    boost = {"name": "BoostPanel", "components": [rect((0, 0), (190, 48), (340, 60))], "children": [
        text("Caption", "氮气", (0, 0.5), (40, 0), (80, 40), 24),
        slider("BoostBar", f"{c}/BoostPanel/BoostBar", 0, 100, 100, (0, 0.5), (200, 0), (240, 26),
               [0.25, 0.6, 1.0, 1], interactable=False)]}
    coins = {"name": "CoinPanel", "components": [
        rect((0, 1), (190, -100), (340, 50)),
        {"type": "CoinCounter", "fields": {"coinsText": {"ref": f"{c}/CoinPanel/Coins"},
                                           "gainText": {"ref": f"{c}/CoinPanel/Gain"}}}], "children": [
        text("Caption", "金币", (0, 0.5), (40, 0), (80, 40), 24),
        text("Coins", "0", (0, 0.5), (150, 0), (140, 40), 30, "MiddleLeft", [1.0, 0.84, 0.3, 1]),
        text("Gain", "+0", (0, 0.5), (280, 0), (110, 40), 30, "MiddleLeft", [1.0, 0.9, 0.4, 1])]}
    speed = {"name": "SpeedPanel", "components": [
        rect((0.5, 0), (0, 60), (240, 90)),
        {"type": "Speedometer", "fields": {"speedText": {"ref": f"{c}/SpeedPanel/Speed"}}}], "children": [
        text("Speed", "0", (0.5, 0.5), (-20, 8), (160, 70), 56, "MiddleRight"),
        text("Unit", "km/h", (0.5, 0.5), (110, -8), (80, 40), 24, "MiddleLeft")]}
    help_panel = image("HelpPanel", DARK, (0.5, 0.5), (0, 120), (720, 150), children=[
        text("Title", "操作说明", (0.5, 1), (0, -26), (700, 40), 30),
        text("Body", KEYBOARD_HELP, (0.5, 0.5), (0, -18), (700, 80), 24)],
        extra=[{"type": "StartingHelp"}])
    pause_panel = image("PausePanel", DARK, full=True, children=[
        text("Title", "暂停", (0.5, 0.5), (0, 230), (400, 60), 44),
        button("ResumeButton", "继续", c, "Resume", pos=(0, 120)),
        button("RetryButton", "重新开始", c, "Retry", pos=(0, 40)),
        button("ExitButton", "返回车库", c, "Exit", pos=(0, -40), color=(0.85, 0.4, 0.3, 1)),
        text("SteerCaption", "转向灵敏度", (0.5, 0.5), (-160, -130), (200, 40), 24),
        slider("SteerSlider", f"{c}/PausePanel/SteerSlider", 5, 30, 14, (0.5, 0.5), (60, -130), (240, 26),
               [0.95, 0.75, 0.25, 1], on_change={"target": {"ref": c}, "method": "SetSteerSens"}),
        text("SteerText", "14", (0.5, 0.5), (230, -130), (80, 40), 26)])
    pause_panel["active"] = False
    # The wait text of Exit sits on the canvas itself: Exit is pressed on the pause panel and on the finish panel.
    exit_loading = text("ExitLoading", "", (0.5, 0.5), (0, -220), (400, 40), 24)
    finish = image("FinishPanel", DARK, full=True, children=[
        text("Title", "比赛结束", (0.5, 0.5), (0, 220), (500, 60), 44),
        text("CurrentCaption", "本次距离", (0.5, 0.5), (-120, 120), (220, 40), 26),
        text("CurrentRecord", "0", (0.5, 0.5), (120, 120), (220, 40), 30),
        text("BestCaption", "最佳记录", (0.5, 0.5), (-120, 60), (220, 40), 26),
        text("BestRecord", "0", (0.5, 0.5), (120, 60), (220, 40), 30),
        text("CoinsCaption", "金币", (0.5, 0.5), (-120, 0), (220, 40), 26),
        text("TotalCoins", "0", (0.5, 0.5), (120, 0), (220, 40), 30),
        button("RetryButton", "重新开始", c, "Retry", pos=(-140, -110)),
        button("ExitButton", "返回车库", c, "Exit", pos=(140, -110), color=(0.85, 0.4, 0.3, 1))])
    finish["active"] = False
    steering = {"name": "SteerControls", "active": CONTROLL_TYPE == MOBILE, "components": [stretch()],
                "children": [hold("SteerLeft", "←", -1), hold("SteerRight", "→", 1)]}
    return {
        "name": c,
        "components": [
            {"type": "UI.RectTransform"},
            {"type": "UI.Canvas", "fields": {"sortingOrder": 0}},
            {"type": "UI.GraphicRaycaster"},
            # The engine hum; the music is the music starter's object, kept across scene loads.
            {"type": "engine.AudioSource", "fields": {"clip": "Sounds/engine", "volume": 0.2, "loop": True, "playOnAwake": True}},
            {"type": "ScoreManager", "fields": {
                "playerHealthSlider": {"ref": f"{c}/HealthPanel/HealthSlider"},
                "distanceText": {"ref": f"{c}/DistancePanel/Distance"},
                "timeDownTXT": {"ref": f"{c}/TimeLimitPanel/TimeText"},
                "totalCoins": {"ref": f"{c}/FinishPanel/TotalCoins"},
                "lostMenu": {"ref": f"{c}/FinishPanel"},
                "currentRecord": {"ref": f"{c}/FinishPanel/CurrentRecord"},
                "bestRecord": {"ref": f"{c}/FinishPanel/BestRecord"},
                "timeLimitPanel": {"ref": f"{c}/TimeLimitPanel"},
                "healthPanel": {"ref": f"{c}/HealthPanel"},
                "coinCounter": {"ref": f"{c}/CoinPanel"},
                # "LevelID" indexes the level menu's list, which holds these levels.
                "levelCount": len(LEVELS)}},
            {"type": "ControlMode", "fields": {
                "inputSystem": {"ref": "InputSystem"},
                "mobileControls": {"ref": f"{c}/SteerControls"},
                "helpText": {"ref": f"{c}/HelpPanel/Body"},
                "keyboardHelp": KEYBOARD_HELP,
                "mobileHelp": MOBILE_HELP}},
            {"type": "PauseMenu", "fields": {
                "pauseMenu": {"ref": f"{c}/PausePanel"},
                "garageName": "Garage",
                "exitLoadingText": {"ref": f"{c}/ExitLoading"},
                "steerText": {"ref": f"{c}/PausePanel/SteerText"},
                "steerSlider": {"ref": f"{c}/PausePanel/SteerSlider"}}},
        ],
        "children": [
            health, distance, time_limit, coins, speed, boost,
            # The boost acts on the touch, not on letting go.
            image("BoostButton", [0.25, 0.6, 1.0, 0.9], (1, 0), (-120, 70), (180, 90),
                  children=[text("Text", "加速", (0.5, 0.5), (0, 0), (180, 90), 26)],
                  extra=[{"type": "UI.HoldButton", "fields": {"onPress": [
                      {"target": {"ref": "InputSystem"}, "method": "Boost"}]}}]),
            button("PauseButton", "暂停", c, "Pause", anchor=(1, 1), pos=(-60, -110), size=(100, 50),
                   color=(0.3, 0.3, 0.35, 0.9)),
            steering, help_panel, pause_panel, finish, exit_loading,
        ],
    }


def scene(name, level):
    return {"objects": [
        {"name": "Directional Light", "rotation": level["sun"],
         "components": [{"type": "engine.Light", "fields": {"color": level["light"], "intensity": 1.0,
                                                            "shadows": True, "shadowDistance": 90,
                                                            "shadowStrength": 0.6}}]},
        {"name": "Atmosphere", "components": [{"type": "engine.Atmosphere", "fields": {
            "skyTopColor": level["skyTop"], "skyHorizonColor": level["skyHorizon"], "fogColor": level["fog"],
            "fogStart": level["fogStart"], "fogEnd": level["fogEnd"]}}]},
        {"name": "RoadManager", "components": [{"type": "RoadManager"}]},
        {"template": level["road"], "position": [0, 0, 0]},
        {"name": "SpawnPoint", "position": [1.75, 0.3, 2],
         "components": [{"type": "SpawnPoint", "fields": {"cars": [{"template": p} for p in CARS["cars"]]}}]},
        {"name": "CameraRig", "position": [0, 0, -12], "components": [{"type": "CameraFollow"}],
         "children": [{"name": "CameraAnchor", "position": [0, 4.5, 0]}]},
        {"name": "Main Camera", "tag": "MainCamera", "position": [0, 4.5, -12], "rotation": [12, 0, 0],
         "components": [
             {"type": "engine.Camera", "fields": {"fieldOfView": 60, "nearClipPlane": 0.3, "farClipPlane": 600,
                                                  "backgroundColor": level["sky"]}},
             {"type": "CameraShake", "fields": {"parent": {"ref": "CameraRig/CameraAnchor"}}},
             # Wider view and speed lines while boosting.
             {"type": "SpeedEffects"}]},
        {"name": "InputSystem", "components": [
            {"type": "engine.AudioSource", "fields": {"clip": "Sounds/boost", "volume": 0.6}},
            {"type": "InputSystem", "fields": {
                "controllType": CONTROLL_TYPE, "autoSwitch": False,
                "boostBar": {"ref": "Canvas/BoostPanel/BoostBar"},
                "nitroBurst": {"ref": "InputSystem"},
                "boostUpgrade": CARS["boostUpgrade"]}}]},
        canvas(),
        # The engine note that rises with the car's speed (layers by pitch, scripts/make-sounds.py) and the tyres
        # and horn of a near miss.
        {"name": "RaceSounds", "components": [
            {"type": "EngineSound", "fields": {"layers": [f"Sounds/engine_{i}" for i in range(1, 7)]}},
            {"type": "NearMiss"}]},
        # Last, so that it starts after the camera's shake: the captured screen proportions are the camera's aspect.
        {"name": "SettingsLoader", "components": [{"type": "SettingsLoader", "fields": {"musicPrefab": {"template": MUSIC}}}]},
    ]}


def main():
    for name, level in LEVELS.items():
        write_scene(name, scene(name, level))


if __name__ == "__main__":
    main()
