#!/usr/bin/env python3
"""Writes the career courses assets/scenes/Level1.json .. Level10.json: side-on
stunt courses laid out along +x for the trucks of the "stunt" pack.

A course is a list of segments laid end to end from x = 0 at height 0:
  ("flat", L)            level road
  ("slope", L, dy)       a straight incline rising (or falling) dy over L
  ("hump", L, h)         up h and down again over L
  ("gap", L, dy)         nothing for L; the next piece starts dy higher
  ("save",)              a "SavePoint" trigger at the running position
  ("cam2",)              a "camera2" trigger: the wide view for 4 s
  ("coins", n)           n coins (tag "Coin") over the next 10 units
Ground pieces are tagged "Ground"; the finish deck and its "Finish" trigger
come after the last segment.

The truck spawns at "playerPoint", just above the start; "DeadPoint" lies
well below the lowest road, so a truck that falls off is caught there.

Run from anywhere: python3 assets/templates/career/build_career.py
"""

import json
import math
import os
import random

HERE = os.path.dirname(os.path.abspath(__file__))
SCENES = os.path.normpath(os.path.join(HERE, "..", "..", "scenes"))
THICK = 1.0      # ground slab thickness
DEPTH = 6.0      # road width (z), the trucks run at z = 0
SPAWN_Y = 1.3    # the truck's root above the road when it stands


def box(name, centre, size, color, rot_z=0.0, tag=None, collider=True, texture="noise", tex_scale=None):
    comps = [{"type": "MeshFilter", "shape": "box"},
             {"type": "MeshRenderer", "color": color, "flatShading": True, "texture": texture,
              "textureScale": tex_scale or [max(1.0, round(size[0] / 4, 2)), 1.0]}]
    if collider:
        comps.append({"type": "BoxCollider", "material": {"dynamicFriction": 0.9, "staticFriction": 0.9,
                                                          "bounciness": 0.0}})
    o = {"name": name, "position": [round(c, 4) for c in centre], "scale": [round(s, 4) for s in size],
         "components": comps}
    if rot_z:
        o["rotation"] = [0, 0, round(rot_z, 4)]
    if tag:
        o["tag"] = tag
    return o


def slab(name, x0, y0, x1, y1, color):
    """A ground slab whose top surface runs from (x0, y0) to (x1, y1)."""
    dx, dy = x1 - x0, y1 - y0
    length = math.hypot(dx, dy)
    ang = math.atan2(dy, dx)
    # Centre: the top's midpoint moved half a thickness along the inward normal.
    nx, ny = -math.sin(ang), math.cos(ang)
    cx = (x0 + x1) / 2 - nx * THICK / 2
    cy = (y0 + y1) / 2 - ny * THICK / 2
    # A little longer than the top, so joints between slabs leave no step.
    return box(name, (cx, cy, 0), (length + 0.3, THICK, DEPTH), color, math.degrees(ang), tag="Ground")


def trigger(name, pos, size, tag=None, components=None, visual=None):
    comps = [{"type": "BoxCollider", "isTrigger": True}] + (components or [])
    o = {"name": name, "position": [round(c, 3) for c in pos], "scale": list(size), "components": comps}
    if tag:
        o["tag"] = tag
    if visual:
        o["children"] = visual
    return o


def post(name, x, y, color, h=4.0):
    return box(name, (x, y + h / 2, DEPTH / 2 + 0.3), (0.3, h, 0.3), color, collider=False, texture=None)


def lay(segments, road, edge):
    x = y = 0.0
    ground, extras, low = [], [], 0.0
    n = 0
    pending_coins = 0
    for seg in segments:
        kind = seg[0]
        if kind in ("flat", "slope", "hump"):
            L = seg[1]
            pts = [(x, y)]
            if kind == "flat":
                pts.append((x + L, y))
            elif kind == "slope":
                pts.append((x + L, y + seg[2]))
            else:
                h = seg[2]
                k = 6
                for i in range(1, k + 1):
                    t = i / k
                    pts.append((x + L * t, y + h * math.sin(math.pi * t)))
            for (ax, ay), (bx, by) in zip(pts, pts[1:]):
                ground.append(slab("ground%02d" % n, ax, ay, bx, by, road if n % 2 == 0 else edge))
                n += 1
            if pending_coins:
                for i in range(pending_coins):
                    cx = x + (i + 0.5) * min(L, 10) / pending_coins
                    extras.append(coin(len(extras), cx, height_at(pts, cx) + 1.6))
                pending_coins = 0
            x, y = pts[-1]
        elif kind == "gap":
            x += seg[1]
            y += seg[2]
        elif kind == "save":
            extras.append(trigger("SavePoint", (x, y + 2, 0), [1, 4, DEPTH],
                                  visual=[post("flagPole", 0, -2, "#7fd4ff")]))
        elif kind == "cam2":
            extras.append(trigger("camera2", (x, y + 3, 0), [1, 6, DEPTH]))
        elif kind == "coins":
            pending_coins = seg[1]
        low = min(low, y)
    return ground, extras, x, y, low


def height_at(pts, x):
    for (ax, ay), (bx, by) in zip(pts, pts[1:]):
        if ax <= x <= bx:
            return ay + (by - ay) * (x - ax) / (bx - ax)
    return pts[-1][1]


def coin(i, x, y):
    return {"name": "coin%d" % i, "tag": "Coin", "position": [round(x, 3), round(y, 3), 0],
            "rotation": [90, 0, 0], "scale": [0.7, 0.12, 0.7],
            "components": [{"type": "MeshFilter", "shape": "cylinder"},
                           {"type": "MeshRenderer", "color": "#ffcc33", "material": "Chrome", "emission": 0.4},
                           {"type": "SphereCollider", "isTrigger": True, "radius": 0.6},
                           {"type": "tireRevolve", "_x": 0, "_y": 0, "_z": 3}]}


def finish(x, y, road):
    deck = slab("finishDeck", x, y, x + 40, y, road)
    banner = [box("bannerPost1", (0, 0, -1), (0.3, 6, 0.3), "#222222", collider=False, texture=None),
              box("bannerPost2", (0, 0, DEPTH / 2 + 0.6), (0.3, 6, 0.3), "#222222", collider=False, texture=None),
              box("banner", (0, 2.7, DEPTH / 4), (0.2, 0.8, DEPTH / 2 + 1.6), "#f2f2f2", collider=False,
                  texture=None)]
    line = trigger("Finish", (x + 6, y + 3, 0), [1, 6, DEPTH], tag="Finish",
                   components=[{"type": "destinationCheck"}])
    flag = {"name": "finishBanner", "position": [round(x + 6, 3), round(y + 3, 3), 0], "children": banner}
    return [deck, line, flag]


# ---------------------------------------------------------------- the screen

def screen_image(name, pos, inset, texture, color=(1, 1, 1, 0.85), active=True):
    o = {"name": name, "position": pos, "scale": [0, 0, 1],
         "components": [{"type": "ScreenImage", "pixelInset": inset, "color": list(color), "texture": texture}]}
    if not active:
        o["active"] = False
    return o


def scaled(o):
    """Keeps the image's share of the screen width (sizes given on the 1280-pixel page)."""
    o["components"].append({"type": "ScaledImage"})
    return o


def pause_overlay():
    """The pause button while playing; Resume, Retry, Home and More on a
    panel while paused. Every button passes its own name to the overlay.
    Centred for a 16:9 screen; the sizes follow the screen width."""
    def button(name, pos, size, texture, z=32):
        o = scaled(screen_image(name, [pos[0], pos[1], z], [0, 0] + size, texture, color=(1, 1, 1, 1)))
        o["components"].append({"type": "ImageButton", "target": {"ref": "PauseOverlay"},
                                "message": "OnButtonClick", "argument": name})
        return o
    pw, ph = 540.0, 410.0  # the panel on the 1280 x 720 page

    def at(x, y):  # pixel place on the panel -> screen fraction
        return [round((640 - pw / 2 + x) / 1280, 4), round((360 - ph / 2 + y) / 720, 4)]
    panel = [scaled(screen_image("pauseBackdrop", at(0, 0) + [30], [0, 0, pw, ph], "pause/backdrop",
                                 color=(1, 1, 1, 1))),
             scaled(screen_image("pauseTitle", at(120, 300) + [31], [0, 0, 300, 82], "pause/title",
                                 color=(1, 1, 1, 1))),
             button("Resume", at(40, 130), [130, 130], "menu/btn_resume"),
             button("Retry", at(205, 130), [122, 130], "pause/btn_retry"),
             button("Home", at(370, 130), [122, 130], "pause/btn_home"),
             button("More", at(172, 30), [196, 76], "pause/btn_more")]
    return [
        {"name": "PauseGroup", "children": [button("Pause", [0.925, 0.85], [80, 80], "hud/btn_pause")]},
        {"name": "ResumePanel", "children": panel},
        {"name": "PauseOverlay", "components": [{"type": "pausemenu", "ResumeMenuParent": {"ref": "ResumePanel"},
                                                 "Pausemenu": {"ref": "PauseGroup"}}]},
    ]


def help_screen():
    """What the first course shows when it is entered from the garage: the
    controls, until a tap (art by tools/career_art). The level camera sizes
    it to the whole screen and hides it."""
    return screen_image("helpScreen", [0, 0, 40], [0, 0, 1280, 720], "career/help", color=(1, 1, 1, 1))


def hud():
    """The pedals follow the truck tour's look (hud/ icons, the same corners,
    a twelfth of the screen width each). The level camera also wants its own
    four pedal images and the help screen, which it hides."""
    return [
        scaled(screen_image("leanBackPedal", [0.025, 0.04, 10], [0, 0, 106, 106], "hud/btn_tiltback")),
        scaled(screen_image("leanForwardPedal", [0.125, 0.04, 10], [0, 0, 106, 106], "hud/btn_tiltforward")),
        scaled(screen_image("brakePedal", [0.79, 0.04, 10], [0, 0, 106, 106], "hud/btn_reverse")),
        scaled(screen_image("throttlePedal", [0.89, 0.04, 10], [0, 0, 106, 106], "hud/btn_drive")),
        {"name": "frontFlip", "position": [0.5, 0.72, 20], "scale": [0, 0, 1],
         "components": [{"type": "ScreenText", "text": "FRONT FLIP!", "font": "DejaVuSans-Bold", "fontSize": 56,
                         "color": "#ffd23f", "anchor": "MiddleCenter"}]},
        help_screen(),
        screen_image("Acceleration", [0.85, 0.05, 10], [0, 0, 160, 160], "hud/btn_drive"),
        screen_image("back", [0.7, 0.05, 10], [0, 0, 160, 160], "hud/btn_reverse"),
        screen_image("tiltleft", [0.05, 0.05, 10], [0, 0, 160, 160], "hud/btn_tiltback"),
        screen_image("tiltright", [0.2, 0.05, 10], [0, 0, 160, 160], "hud/btn_tiltforward"),
    ]


def touch_controls():
    """Colliders one unit in front of the camera, under the four pedals
    (for a 16:9 view; the outer two reach far past the screen's edges, so
    wider screens still find them)."""
    hh = math.tan(math.radians(30))  # half height at distance 1, 60 degree view
    hw = hh * 16 / 9

    def ctl(name, fx0, fx1):
        x0, x1 = (2 * fx0 - 1) * hw, (2 * fx1 - 1) * hw
        y0, y1 = -hh * 1.5, -hh * 0.62
        return {"name": name, "layer": "UI", "position": [round((x0 + x1) / 2, 4), round((y0 + y1) / 2, 4), 1.0],
                "scale": [round(x1 - x0, 4), round(y1 - y0, 4), 0.02],
                "components": [{"type": "BoxCollider", "isTrigger": True}]}
    return [ctl("left_control", -1.0, 0.11), ctl("right_control", 0.12, 0.21),
            ctl("back_control", 0.78, 0.88), ctl("forward_control", 0.89, 2.0)]


def scenery(length, seed, hill, far):
    rnd = random.Random(seed)
    out = [box("backdrop", (length / 2, -20, 120), (length + 600, 80, 2), far, collider=False,
               tex_scale=[40, 4])]
    x = -60.0
    i = 0
    while x < length + 80:
        w = rnd.uniform(22, 48)
        out.append({"name": "hill%d" % i, "position": [round(x, 2), round(-16 - w * 0.2, 2), round(rnd.uniform(70, 120), 2)],
                    "rotation": [0, 0, 45], "scale": [round(w, 2), round(w, 2), 10],
                    "components": [{"type": "MeshFilter", "shape": "box"},
                                   {"type": "MeshRenderer", "color": hill, "texture": "noise",
                                    "textureScale": [3, 3]}]})
        x += rnd.uniform(25, 55)
        i += 1
    # Under the road: a distant floor so the view never ends in sky.
    out.append(box("valley", (length / 2, -40, 30), (length + 600, 1, 200), hill, collider=False,
                   tex_scale=[60, 20]))
    return out


def course(number, title, segments, look, par, drifting=False):
    road, edge, sky, hill, far = look
    ground, extras, end_x, end_y, low = lay(segments, road, edge)
    fin = finish(end_x, end_y, road)
    length = end_x + 40
    start = [slab("startDeck", -25, 0, 0.2, 0, road)]
    camera_override = [{"type": "camer", "CameraPos": {"ref": "CameraPos"}, "countDownSeconds": 0,
                        "isLevelStart": True, "noSavePoints": False}]
    cam = {"name": "Main Camera", "template": "course/LevelCamera",
           "position": [round(min(length, 780), 1), 8, -16], "rotation": [8, 0, 0],
           "override": camera_override, "children": touch_controls()}
    if drifting:
        # Drifts toward the middle of the course, higher and wider while airborne.
        mid = round(length / 2, 1)
        cam["components"] = [{"type": "camera", "relCameraPos": [-3, 3, -12], "notInAirPos": [mid, 6, -24],
                              "relcampos": [mid, 14, -40]}]
    objects = [
        {"name": "Environment", "comment": title,
         "components": [{"type": "RenderSettings", **sky}],
         "children": [{"name": "Sun", "rotation": [50, -30, 0],
                       "components": [{"type": "Light", "shadowDistance": 60}]}]},
        {"name": "Scenery", "children": scenery(length, number * 7, hill, far)},
        {"name": "Course", "children": start + ground + fin},
        {"name": "Pickups", "children": extras},
        {"name": "DeadPoint", "position": [0, round(low - 8, 2), 0]},
        {"name": "playerPoint", "position": [0, SPAWN_Y, 0]},
        {"name": "CameraPos", "position": [-3, SPAWN_Y + 3, -10]},
        # An arrow that rides above the truck, so it can be found in the wide view.
        {"name": "PlayerArrow", "position": [0, SPAWN_Y + 0.5, 0], "components": [{"type": "BikeFollowObject"}],
         "children": [{"name": "arrow", "position": [0, 2.6, 0], "rotation": [0, 0, 45], "scale": [0.35, 0.35, 0.1],
                       "components": [{"type": "MeshFilter", "shape": "box"},
                                      {"type": "MeshRenderer", "color": "#ffd23f", "emission": 0.6}]}]},
    ] + hud() + pause_overlay() + [cam]
    header = ("// Level%d, %s. Generated by assets/templates/career/build_career.py; edit that, not this file.\n"
              "// Clean scripted run: about %d s after the intro (three stars need %s).\n"
              % (number, title, par, "under 2 minutes and less than 51 s past the minute" if number >= 8
                 else "less than 51 s"))
    return header + json.dumps({"packs": ["stunt"], "objects": objects}, indent=1) + "\n", length


LOOKS = {
    "meadow": ("#8a6a45", "#7c5e3c", {"skyTop": "#4a90e2", "skyHorizon": "#d9ecff", "skyBottom": "#7fae5a",
                                      "fogDensity": 0.003}, "#5f9a45", "#a9c98a"),
    "desert": ("#c8955a", "#b9854d", {"skyTop": "#3f86d6", "skyHorizon": "#f4d9b0", "skyBottom": "#c89a63",
                                      "fogDensity": 0.003}, "#c26a3a", "#e8c28f"),
    "quarry": ("#7a5f4a", "#6a5240", {"skyTop": "#5a7fb0", "skyHorizon": "#dfe6ee", "skyBottom": "#8f8a80",
                                      "fogDensity": 0.004}, "#6d6a66", "#b6b2aa"),
    "dusk": ("#9a6a4a", "#875a3c", {"skyTop": "#2d3f86", "skyHorizon": "#f0a070", "skyBottom": "#5a3a3a",
                                    "fogDensity": 0.004, "ambientIntensity": 0.6}, "#5a3a44", "#c98070"),
    "snow": ("#8fa6bd", "#7f97b0", {"skyTop": "#6a9ad0", "skyHorizon": "#f2f6fa", "skyBottom": "#dfe8f0",
                                    "fogDensity": 0.005}, "#b8c8d8", "#f4f8fc"),
    "night": ("#6a5a7a", "#5a4a6a", {"skyTop": "#0d1433", "skyHorizon": "#3a3f7a", "skyBottom": "#1a1a2a",
                                     "fogDensity": 0.006, "ambientIntensity": 0.5}, "#2a2a44", "#4a4a6a"),
}

F, S, H, G = "flat", "slope", "hump", "gap"


def table(up, top, rise):
    """Up a ramp, across a flat top, down the other side."""
    return [(S, up, rise), (F, top), (S, up, -rise)]


def jump(ramp, rise, gap, land):
    """A kick ramp, a gap, and a landing ramp that brings the road back down."""
    # The landing starts below the kicker's lip, so the wheels meet its slope, never its edge.
    return [(S, ramp, rise), (G, gap, -0.6), (S, land, 0.6 - rise)]


def drop(gap, dy):
    return [(G, gap, dy)]

# The long courses add a second lap of ground after their first finish-worthy stretch.
LONG_TAIL = [
    (F, 20), ("save",), (F, 15), (H, 24, 2.0), (F, 15), *table(16, 20, 2.5), (F, 25), ("coins", 5), (F, 15),
    (H, 20, 1.5), (F, 8), (H, 20, 1.5), (F, 25), (S, 16, 2.5), (F, 30), *drop(5, -2.5), (F, 25),
    (H, 30, 2.5), (F, 20), *table(14, 16, 2.0), (F, 25), ("coins", 5), (F, 20), (H, 18, 1.2), (F, 30),
]


COURSES = [
    # number, title, segments, look, clean time (s)
    (1, "Green Start: rolling humps and a table-top", [
        (F, 30), (H, 14, 1.0), (F, 20), *table(12, 10, 1.6), (F, 25), ("coins", 4), (F, 20), (H, 18, 1.2),
        (F, 20), ("save",), (F, 20), (H, 16, 1.0), (F, 10), (H, 16, 1.0), (F, 25), *table(14, 14, 2.0),
        ("coins", 5), (F, 30), (H, 20, 1.5), (F, 30),
    ], "meadow", 25),
    (2, "Sand Dunes: long dunes and a first drop", [
        (F, 30), (H, 24, 2.0), (F, 15), (H, 24, 2.0), (F, 20), (S, 20, 3.0), (F, 25), ("coins", 5), (F, 15),
        *drop(4, -3.0), (F, 25), ("save",), (F, 15), *table(14, 20, 2.5), (F, 20), (H, 30, 3.0), (F, 20),
        (H, 18, 1.5), (F, 15), ("coins", 4), (F, 30),
    ], "desert", 25),
    (3, "Quarry Steps: climb the ledges, drop back down", [
        (F, 30), (S, 14, 2.0), (F, 15), (S, 14, 2.0), (F, 15), (S, 14, 2.0), (F, 25), ("coins", 5), (F, 15),
        *drop(5, -3.0), (F, 20), *drop(5, -3.0), (F, 25), ("save",), (F, 15), (H, 20, 2.0), (F, 10),
        (H, 20, 2.0), (F, 20), *table(16, 18, 3.0), (F, 30),
    ], "quarry", 23),
    (4, "Dusk Jumps: the first gaps", [
        (F, 35), *jump(12, 1.8, 5, 12), (F, 25), (H, 20, 1.6), (F, 20), ("coins", 5), (F, 15),
        *jump(14, 2.2, 6, 14), (F, 25), ("save",), (F, 15), *table(14, 15, 2.5), (F, 15), *drop(5, -2.5),
        (F, 25), ("cam2",), (F, 10), *jump(14, 2.4, 7, 16), (F, 35),
    ], "dusk", 24),
    (5, "Snow Ridge: ridges, drops and a long leap", [
        (F, 35), (H, 26, 2.5), (F, 15), (H, 26, 2.5), (F, 20), *jump(14, 2.0, 6, 14), (F, 25),
        ("coins", 5), (F, 15), *drop(5, -3.0), (F, 25), ("save",), (F, 15), (S, 18, 3.0), (F, 25),
        *drop(6, -3.0), (F, 20), ("cam2",), (F, 10), *jump(16, 2.6, 8, 16), (F, 20), (H, 22, 2.0), (F, 35),
    ], "snow", 28),
    (6, "Night Rails: tight humps and twin gaps", [
        (F, 35), (H, 14, 1.4), (F, 6), (H, 14, 1.4), (F, 6), (H, 14, 1.4), (F, 25), *jump(14, 2.2, 6, 14),
        (F, 12), *jump(14, 2.2, 6, 14), (F, 25), ("coins", 5), (F, 15), ("save",), (F, 15),
        *table(16, 12, 3.0), (F, 12), *drop(6, -2.5), (F, 20), ("cam2",), (F, 10), *jump(16, 2.8, 8, 18),
        (F, 20), (H, 18, 1.6), (F, 6), (H, 18, 1.6), (F, 35),
    ], "night", 33),
    (7, "Canyon Run: high ledges and deep drops", [
        (F, 35), (S, 18, 3.0), (F, 20), (S, 18, 3.0), (F, 25), *drop(6, -3.5), (F, 20), *drop(6, -2.5),
        (F, 25), ("coins", 5), (F, 15), *jump(16, 2.6, 8, 16), (F, 25), ("save",), (F, 15),
        (H, 24, 2.5), (F, 10), (H, 24, 2.5), (F, 20), ("cam2",), (F, 10), *jump(18, 3.0, 9, 18), (F, 25),
        *table(18, 20, 3.5), (F, 35),
    ], "desert", 32),
    (8, "Glacier Marathon: a long course of everything", [
        (F, 35), (H, 24, 2.0), (F, 15), *jump(14, 2.2, 6, 14), (F, 25), (S, 16, 2.5), (F, 20),
        *drop(6, -2.5), (F, 25), ("coins", 5), (F, 15), *table(16, 15, 3.0), (F, 20), ("save",), (F, 15),
        (H, 16, 1.5), (F, 6), (H, 16, 1.5), (F, 6), (H, 16, 1.5), (F, 25), *jump(16, 2.6, 8, 16), (F, 25),
        (S, 18, 3.0), (F, 20), *drop(6, -3.0), (F, 25), ("save",), (F, 15), ("cam2",), (F, 10),
        *jump(18, 3.0, 9, 18), (F, 25), (H, 28, 3.0), (F, 20), ("coins", 5), (F, 20), *table(18, 18, 3.5),
        *LONG_TAIL, (F, 40),
    ], "snow", 78),
    (9, "Midnight Gauntlet: big air after big air", [
        (F, 35), *jump(14, 2.4, 7, 14), (F, 20), *jump(16, 2.6, 8, 16), (F, 25), (H, 18, 1.8), (F, 6),
        (H, 18, 1.8), (F, 25), ("coins", 5), (F, 15), (S, 18, 3.0), (F, 20), *drop(7, -3.0), (F, 25),
        ("save",), (F, 15), *table(18, 12, 3.5), (F, 20), ("cam2",), (F, 10), *jump(18, 3.0, 10, 18),
        (F, 25), (H, 26, 2.8), (F, 20), ("save",), (F, 15), *jump(16, 2.8, 9, 16), (F, 15),
        *jump(16, 2.8, 9, 16), (F, 25), ("coins", 5), (F, 20), (S, 20, 3.5), (F, 20), *drop(8, -3.5),
        *LONG_TAIL, (F, 40),
    ], "night", 80),
    (10, "Stuntyard Final: the whole yard, end to end", [
        (F, 35), (H, 20, 2.0), (F, 10), *jump(16, 2.6, 8, 16), (F, 25), (S, 18, 3.0), (F, 15),
        (S, 18, 3.0), (F, 25), *drop(7, -3.0), (F, 20), *drop(7, -3.0), (F, 25), ("coins", 5), (F, 15),
        ("save",), (F, 15), (H, 16, 1.6), (F, 6), (H, 16, 1.6), (F, 6), (H, 16, 1.6), (F, 25),
        ("cam2",), (F, 10), *jump(18, 3.0, 10, 18), (F, 25), *table(18, 14, 3.5), (F, 20), ("save",),
        (F, 15), *jump(16, 2.8, 9, 16), (F, 15), *jump(16, 2.8, 9, 16), (F, 25), (H, 28, 3.0), (F, 20),
        ("coins", 5), (F, 20), ("cam2",), (F, 10), *jump(20, 3.2, 11, 20), *LONG_TAIL, (F, 45),
    ], "quarry", 85),
]


# Courses whose main camera also drifts (the "camera" component).
DRIFTING = {3}


def main():
    for number, title, segs, look, par in COURSES:
        text, length = course(number, title, segs, LOOKS[look], par, drifting=number in DRIFTING)
        with open(os.path.join(SCENES, "Level%d.json" % number), "w") as f:
            f.write(text)
        print("Level%d length %.0f" % (number, length))


if __name__ == "__main__":
    main()
