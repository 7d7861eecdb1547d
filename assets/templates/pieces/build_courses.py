#!/usr/bin/env python3
"""Writes the truck courses assets/scenes/VelkLevel-1.json .. VelkLevel-3.json
from short lists of placed pieces (see generate.py for the pieces).

A course runs along +z from the world origin, which sits just above the
start deck: the truck is created at the origin when only the second save
point has been passed, so the origin must be a place it can stand.

Run from anywhere: python3 assets/templates/pieces/build_courses.py
"""

import json
import math
import os

from piece_kit import ROAD_W, tilt_sign

HERE = os.path.dirname(os.path.abspath(__file__))
SCENES = os.path.normpath(os.path.join(HERE, "..", "..", "scenes"))

with open(os.path.join(HERE, "pieces.meta.json")) as f:
    META = json.load(f)

# Height of the truck's root above the road when it stands on its wheels;
# the whole course sits this much below the world origin.
REST_HEIGHT = 0.78


def lay(items):
    """items: piece names, or (name, options) with options
       gap : empty space before the piece (a jump lands on what follows)
       y   : the piece's base height (default 0: every piece sits on the course level;
             ramps end in the air and landings start high on their own)
       dz  : start this far from the running position instead of end to end
       level: the course level from this piece on (after a lift or a bouncer)
       drop: the course level falls by this much from this piece on (a tall landing)
    Returns (children, marks); marks["end"] is where the last piece ends."""
    z, level = 0.0, 0.0
    out, marks = [], {}
    for i, it in enumerate(items):
        name, opt = (it, {}) if isinstance(it, str) else it
        meta = META[name]
        z0 = z + opt.get("gap", 0.0) + opt.get("dz", 0.0)
        level = opt.get("level", level) - opt.get("drop", 0.0)
        y0 = opt.get("y", level)
        inst = "%02d %s" % (i, name)
        o = {"name": inst, "template": "pieces/" + name, "position": [0, round(y0, 4), round(z0, 4)]}
        # Scene references resolve across the whole scene: point each copy at its own parts.
        for ln in meta.get("links", []):
            o.setdefault("override", []).append(
                {"type": ln["type"], "path": ln["path"], ln["field"]: {"ref": "Course/%s/%s" % (inst, ln["target"])}})
        out.append(o)
        marks.setdefault("layout", []).append((name, z0, y0))
        z = z0 + meta["length"]
    marks["end"] = (z, 0.0)
    return out, marks


def screen_image(name, pos, inset, color, texture=None, active=True, children=None):
    comp = {"type": "ScreenImage", "pixelInset": inset, "color": color}
    if texture:
        comp["texture"] = texture
    o = {"name": name, "position": pos, "scale": [0, 0, 1], "components": [comp]}
    if not active:
        o["active"] = False
    if children:
        o["children"] = children
    return o


def screen_text(name, pos, size, color="#ffffff", anchor="MiddleCenter", text="", font="DejaVuSans-Bold"):
    return {"name": name, "position": pos, "scale": [0, 0, 1],
            "components": [{"type": "ScreenText", "text": text, "font": font, "fontSize": size, "color": color,
                            "anchor": anchor}]}


def save_banner():
    """"savePointText": the truck writes "Save Point" on it at a "SavePoint",
    the banner trigger slides it in and out at a "SavePoint1" (hidden until then)."""
    o = screen_text("savePointText", [0.5, 0.2, 20], 40, color="#7fd4ff")
    o["components"].append({"type": "ScreenImage", "pixelInset": [0, 0, 320, 160], "color": [0.1, 0.35, 0.7, 0.6],
                            "texture": "panel"})
    # The banner's own words, riding with it from its lower-left corner (the
    # banner is a quarter of the screen wide, so this fits at every width).
    label = screen_text("bannerText", [0, 0, 1], 26, color="#ffffff", anchor="LowerLeft", text="SAVE POINT")
    label["components"][0]["pixelOffset"] = [14, 12]
    o["children"] = [label]
    return o


def pause_panel():
    """The pause panel the truck's pause button shows. The panel's own image is
    only the anchor (the truck sizes it, it draws nothing); its six images hang
    from that anchor by pixel offsets that pauseScreen computes from the
    screen width, so their positions here give only the drawing order (the
    panel's zero scale cancels x and y). Insets: the pictures' size on the
    1280-pixel page (art by tools/levelcomplete_art --pause)."""
    def part(name, z, size, picture):
        return screen_image(name, [0, 0, z], [0, 0] + size, [1, 1, 1, 1], "pause/" + picture)
    panel = screen_image("pauseScreen", [0.245, 0.204, 30], [0, 0, 673, 360], [1, 1, 1, 0],
                         children=[part("pause-1", 1, [674, 512], "backdrop"),
                                   part("pausetitle", 2, [350, 96], "title"),
                                   part("reset", 2, [140, 150], "btn_retry"),
                                   part("home", 2, [140, 150], "btn_home"),
                                   part("Tgame", 2, [228, 88], "btn_more"),
                                   part("closebutton", 2, [64, 64], "btn_close")])
    panel["components"].append({"type": "pauseScreen"})
    return panel


def hud():
    """Touch buttons and pedal images: coloured icons by tools/levelcomplete_art --hud,
    drawn untinted."""
    return [
        screen_text("TextOnFlip", [0.5, 0.72, 20], 56),
        save_banner(),
        pause_panel(),
        screen_image("helpScreen", [0, 0, 40], [0, 0, 1280, 720], [1, 1, 1, 1], "panel"),
        screen_image("Acceleration", [0.85, 0.05, 10], [0, 0, 160, 160], [1, 1, 1, 0.8], "hud/btn_drive"),
        screen_image("back", [0.7, 0.05, 10], [0, 0, 160, 160], [1, 1, 1, 0.8], "hud/btn_reverse"),
        screen_image("tiltleft", [0.05, 0.05, 10], [0, 0, 160, 160], [1, 1, 1, 0.8], "hud/btn_tiltback"),
        screen_image("tiltright", [0.2, 0.05, 10], [0, 0, 160, 160], [1, 1, 1, 0.8], "hud/btn_tiltforward"),
        {"name": "TouchControls",
         "components": [{"type": "multitouchdemo",
                         "buttonDrive": {"ref": "TouchControls/btnDrive"},
                         "buttonDriveBackwards": {"ref": "TouchControls/btnReverse"},
                         "buttonTurnLeft": {"ref": "TouchControls/btnTiltBack"},
                         "buttonTurnRight": {"ref": "TouchControls/btnTiltForward"}}],
         "children": [
             screen_image("btnTiltBack", [0.025, 0.04, 10], [0, 0, 106, 106], [1, 1, 1, 0.8], "hud/btn_tiltback"),
             screen_image("btnTiltForward", [0.125, 0.04, 10], [0, 0, 106, 106], [1, 1, 1, 0.8], "hud/btn_tiltforward"),
             screen_image("btnReverse", [0.79, 0.04, 10], [0, 0, 106, 106], [1, 1, 1, 0.8], "hud/btn_reverse"),
             screen_image("btnDrive", [0.89, 0.04, 10], [0, 0, 106, 106], [1, 1, 1, 0.8], "hud/btn_drive"),
         ]},
    ]


def scenery(length, seed, rock):
    import random
    rnd = random.Random(seed)
    out = [{"name": "CanyonFloor", "position": [0, -48, length / 2], "scale": [700, 1, length + 500],
            "components": [{"type": "MeshFilter", "shape": "box"},
                           {"type": "MeshRenderer", "color": "#7a5a3c", "texture": "noise",
                            "textureScale": [60, 60], "castShadows": False}]}]
    z = -80.0
    i = 0
    while z < length + 120:
        for side in (-1, 1):
            w = rnd.uniform(14, 40)
            h = rnd.uniform(25, 75)
            x = side * rnd.uniform(48, 130)
            out.append({"name": "mesa%d" % i, "position": [round(x, 2), round(-48 + h / 2, 2), round(z, 2)],
                        "rotation": [0, round(rnd.uniform(0, 90), 1), 0], "scale": [round(w, 2), round(h, 2), round(w * rnd.uniform(0.7, 1.4), 2)],
                        "components": [{"type": "MeshFilter", "shape": "box"},
                                       {"type": "MeshRenderer", "color": rock, "texture": "noise",
                                        "textureScale": [2, 4]}]})
            i += 1
        z += rnd.uniform(30, 60)
    return out


# Where following starts: the camera's start point after the intro and the
# point it then looks at (the truck at "playerPoint" plus the "cam1" look offset).
CAMERA_POS = [-3, 3.1, -10]
FIRST_LOOK = [5, 0.1, 0]


def intro_sweep(length, side=-10.0, high=34.0):
    """The level camera's intro flight, as (camera point, look point) pairs: from
    high over the finish, back along the course looking down the road toward the
    start, swinging round the truck into the follow view. Keep the points within
    12 units of the road's centre line (the mesas stand outside) or above them."""
    return [
        ([side, high, length + 30], [0, 0, length - 60]),
        ([side, high * 0.7, length * 0.5], [0, 0, length * 0.5 - 60]),
        ([-12, 8, 14], [0, 0.5, 0]),
        (CAMERA_POS, FIRST_LOOK),
    ]


def camera_override(intro):
    """The course's settings of the level camera; `intro` as intro_sweep gives it."""
    r = lambda v: [round(float(c), 2) for c in v]
    return {"type": "camer", "CameraPos": {"ref": "CameraPos"}, "countDownSeconds": 0,
            "isLevelStart": False, "noSavePoints": False,
            "introPath": [r(p) for p, _ in intro], "introLook": [r(l) for _, l in intro]}


def tour_sweep(length, marks, piece):
    """The standard flight with one more point: low beside the course's
    signature piece (its first copy), looking at it, so the intro shows what
    is coming before the truck sets off."""
    z = next(z0 for name, z0, _y in marks["layout"] if name == piece)
    y = next(y0 for name, _z, y0 in marks["layout"] if name == piece)
    sweep = intro_sweep(length)
    return sweep[:2] + [([-11, y + 9, z - 12], [0, y, z + 10])] + sweep[2:]


def three_star_note(course, clean):
    """The par and its margin, as the level-complete table rates course `course`."""
    air = (" The line needs the forward tilt over the big air: landed nose-up the truck misses the gap after it."
           if course >= 2 else "")
    if course < 8:
        return ("Par (measured clean run, plan_runs.py): %d s; three stars below 0:51, margin %d s.%s"
                % (clean, 51 - clean, air))
    return ("Par (measured clean run, plan_runs.py): %d s; three stars from 1:00 to 1:50 (0:51 to 0:59 earn "
            "two), margin %d s either way.%s" % (clean, min(clean - 60, 110 - clean), air))


def course_scene(title, items, sky, rock, seed, clean_time, notes, intro=None, course_no=1, sign=None):
    """intro: the camera's intro flight (see intro_sweep); None flies the standard one.
    sign: (piece, height of its top edge): a "TILT" board beside the last copy of that piece."""
    children, marks = lay(items)
    if sign:
        # After the pieces, so the pieces keep their numbered names.
        z = [z0 for name, z0, _y in marks["layout"] if name == sign[0]][-1]
        children.append({"name": "tiltSign", "position": [0, 0, round(z, 4)],
                         "children": tilt_sign(-ROAD_W / 2 - 2.0, sign[1], 0)})
    length = marks["end"][0]
    if intro is None:
        intro = intro_sweep(length)
    elif isinstance(intro, str):
        intro = tour_sweep(length, marks, intro)
    objects = [
        {"name": "Environment", "comment": title,
         "components": [{"type": "RenderSettings", **sky}],
         "children": [{"name": "Sun", "rotation": [48, 35, 0], "components": [{"type": "Light", "shadowDistance": 80}]}]},
        {"name": "Scenery", "children": scenery(length, seed, rock)},
        {"name": "Course", "position": [0, -REST_HEIGHT, 0], "children": children},
        {"name": "playerPoint", "position": [0, 0.1, 0]},
        {"name": "CameraPos", "position": CAMERA_POS},
    ] + hud() + [
        {"name": "Main Camera", "template": "course/LevelCamera", "position": [300, 12, 40], "rotation": [10, -90, 0],
         "override": [camera_override(intro)],
         "children": [{"name": "FireWorksMount", "position": [0, 1.5, 16],
                       "children": [{"name": "FireWorks",
                                     "components": [{"type": "ParticleSystem", "preset": "fireworks",
                                                     "playOnAwake": False}]}]}]},
    ]
    header = ("// %s. Generated by assets/templates/pieces/build_courses.py; edit that, not this file.\n"
              "// %s %s\n" % (title, three_star_note(course_no, clean_time), notes))
    return header + json.dumps({"packs": ["trucks"], "objects": objects}, indent=1) + "\n", marks


def big_air():
    """The air-control test: a 30-degree kicker over a wide gap onto a tall
    30-degree landing that drops the course by 7, then a gap that only a truck
    carrying its speed clears. Off the kicker the truck flies nose-up (it
    keeps its pitch in the air); tilted forward to land along the slope it
    keeps its speed, landed nose-up it slaps down, slows and falls short of
    the second gap. Both gaps are set for the speed the truck has after 80 of
    flat road, which it brings along (about 23 to 25 at the lip): place it
    where the truck comes in slower than full speed (after a piece it brakes
    or climbs for, or a restart point), or the truck flies past the landing."""
    return ["Road40", "Road40", "Ramp30", ("Landing30", {"gap": 22, "drop": 7.0}), "Road10", "Ramp15", ("Landing15", {"gap": 23})]


# --- the courses -----------------------------------------------------------

SKY1 = {"skyTop": "#3f86d6", "skyHorizon": "#f4d9b0", "skyBottom": "#b58b62", "fogDensity": 0.004}
SKY2 = {"skyTop": "#2d5fae", "skyHorizon": "#f0b888", "skyBottom": "#8a5a3a", "fogDensity": 0.005}
SKY3 = {"skyTop": "#1d2f66", "skyHorizon": "#e58a5c", "skyBottom": "#5a3a2a", "fogDensity": 0.006,
        "ambientIntensity": 0.5}

# Gaps are set from the jump each ramp gives at the slowest speed a course
# expects (course 1: 14 m/s, course 2: 16, course 3: 17 units/s): the truck
# lands on the slope beyond, not against its face.

# Course 1, "Dust Bowl": wide, forgiving jumps; learn the throttle and the tilt
# (the TILT board at its last landing, see SIGNS).
COURSE1 = [
    ("StartGate", {"dz": -7}),
    "Road20", "Road20", "Hill", "Road20",
    "Ramp10", ("Landing10", {"gap": 4}),
    "Road20", "Whoops", "Road20",
    "TableTop", "Road20",
    "Ramp15", ("Landing15", {"gap": 6}),
    "Road20", "SavePointGate", "Road20",
    "Hill", "Hill", "Road20",
    # a jump up onto a ledge and a drop back down over a gap that wants speed
    "Ramp20", ("Road20", {"gap": 6, "y": 2.6}), ("Road10", {"y": 2.6}),
    ("Road20", {"gap": 8}), "TableTop", "Road20",
    "SavePoint2Gate", "Road20", "Whoops", "Road20",
    "Ramp20", ("Landing20", {"gap": 8}),
    "Road40", "FinishGate", "Road20",
]

# Course 2, "Red Mesa": longer gaps that want speed, a ledge with a drop, a table-top,
# and behind the save point a track that slides in only when you wait for it.
COURSE2 = [
    ("StartGate", {"dz": -7}),
    "Road20", "Road20", "Ramp15", ("Landing15", {"gap": 7}),
    "Road10", "Bridge24", "Road20",
    "Ramp20", ("Road20", {"gap": 7, "y": 2.4}), ("Bridge24", {"y": 2.4}),
    ("Road20", {"gap": 6}), "Road20",
    "SavePointGate",
    "Road40", "SlideTrack", "Road40", "Road20",
    "Ramp20", ("Landing20", {"gap": 10}), "Road20",
    "TableTop", "Road20",
    "Kicker", ("Platform", {"gap": 7}), "Road20",
    "SavePoint2Gate",
] + big_air() + [
    "Road20", "FinishGate", "Road20",
]

# Course 3, "Night Canyon": big air over long gaps, high ledges and drops (tilt to land),
# and a sliding track to brake for.
COURSE3 = [
    ("StartGate", {"dz": -7}),
    "Road20", "Road20", "Road20", "Ramp20", ("Landing20", {"gap": 11}),
    "Road20", "Hill", "Road10",
    "Ramp20", ("Bridge24", {"gap": 8, "y": 2.6}), ("Road10", {"y": 2.6}),
    ("Road20", {"gap": 7}), "Road20",
    "SavePointGate",
    "Road40", "SlideTrack", "Road40", "Road20",
    "Ramp30", ("Landing20", {"gap": 15}), "Road20",
    "Road10", "Ramp20", ("Platform", {"gap": 11, "y": 1.2}), ("Road10", {"y": 1.2}),
    ("Road20", {"gap": 5}),
    "SavePoint2Gate",
] + big_air() + [
    "Road20", "FinishGate", "Road20",
]


# --- the new tour: each course brings in pieces that move or react ------

SKY4 = {"skyTop": "#4a8fd8", "skyHorizon": "#f6e2bf", "skyBottom": "#9c7a58", "fogDensity": 0.004}

SKY5 = {"skyTop": "#365f9c", "skyHorizon": "#e9c79a", "skyBottom": "#6f5443", "fogDensity": 0.005}
SKY6 = {"skyTop": "#5a9ad0", "skyHorizon": "#dfe8e0", "skyBottom": "#5d7a6a", "fogDensity": 0.004}
SKY7 = {"skyTop": "#2b3f73", "skyHorizon": "#d9a27a", "skyBottom": "#4b3a33", "fogDensity": 0.005,
        "ambientIntensity": 0.6}
SKY8 = {"skyTop": "#6d8fb8", "skyHorizon": "#f1d3a5", "skyBottom": "#8a6b4e", "fogDensity": 0.0035}
SKY9 = {"skyTop": "#3c78c8", "skyHorizon": "#f7c6a0", "skyBottom": "#8d5a3e", "fogDensity": 0.004}
SKY10 = {"skyTop": "#1a2450", "skyHorizon": "#f08a5a", "skyBottom": "#3d2a24", "fogDensity": 0.005,
         "ambientIntensity": 0.55}

# Course 4, "Quarry Slide": loose blocks, a crumbling bridge and the first
# track that slides in only after its plate is touched: brake and wait.
COURSE4 = [
    ("StartGate", {"dz": -7}),
    "Road20", "Road20", "FallingBlocks", "Road20",
    "Ramp15", ("Landing15", {"gap": 7}), "Road20",
    "SavePoint1Gate", "Road40", "SlideTrack", "Road20",
    "CrumbleBridge", "Road20", "Hill", "Road20",
    "SavePoint2Gate",
] + big_air() + [
    "Road20", "FinishGate", "Road20",
]

# Course 5, "Hammer Alley": a warning light over a row of gated hammers, a
# drawbridge that comes down as you arrive, and a sliding track to wait for.
COURSE5 = [
    ("StartGate", {"dz": -7}),
    "Road20", "Road20", "Ramp15", ("Landing15", {"gap": 7}), "Road10",
    "DangerLight", "PendulumGate", "Road10", "PendulumGate", "Road20",
    "SavePoint1Gate", "Road20", "Drawbridge", "Road20",
    "Road40", "SlideTrack", "Road20",
    "SavePoint2Gate", "Road20", "GlideRamp", ("Road20", {"gap": 8}),
] + big_air() + [
    "Road20", "FinishGate", "Road20",
]

# Course 6, "River Barge": a barge across a river, a track rising out of the
# canyon, loose blocks and the sliding track.
COURSE6 = [
    ("StartGate", {"dz": -7}),
    "Road20",
] + big_air() + [
    "Road20", "FallingBlocks", "Road20",
    "SavePoint1Gate", "Road10", "Barge", "Road20",
    "FillTrack", "Road20",
    "SavePoint2Gate", "Road40", "SlideTrack", "Road40",
    "FinishGate", "Road20",
]

# Course 7, "Lift Works": a lift up to the high road, a bobbing deck,
# pop-out stepping stones and the sliding track up there.
COURSE7 = [
    ("StartGate", {"dz": -7}),
    "Road20", "Road20", "Whoops", "Road10",
    "SavePoint1Gate", "Road10", "Lift", ("Road20", {"level": 8.0}), "SwingDeck", "Road20",
    "PopSteps", "Road20",
    "SavePoint2Gate", "Road40", "SlideTrack", "Road20",
] + big_air() + [
    "Road20", "FinishGate", "Road20",
]

# Course 8, "Rail Yard": long; jumps over a train line, a barge, a drawbridge
# and two sliding tracks.
COURSE8 = [
    ("StartGate", {"dz": -7}),
    "Road20", "Road40", "Ramp15", "TrainCrossing", "Landing15", "Road20",
    "FallingBlocks", "Road20",
    "SavePoint1Gate", "Road40", "SlideTrack", "Road20",
    "Barge", "Road20", "Drawbridge", "Road20",
    "DangerLight", "PendulumGate", "Road20",
    "SavePoint2Gate", "Road40", "SlideTrack", "Road20",
] + big_air() + [
    "Road20", "Ramp15", "TrainCrossing", "Landing10", "Road20",
    "CrumbleBridge", "Road40",
    "FinishGate", "Road20",
]

# Course 9, "Spring Valley": a bouncer up a wall, stepping stones, a bobbing
# deck, a lift and a sliding track, in that order.
COURSE9 = [
    ("StartGate", {"dz": -7}),
    "Road20", "Road40", "Whoops", "Road20",
    "SavePoint1Gate", "Road20", "Bouncer", ("Road20", {"level": 9.0}), "PopSteps", "Road20",
    "SwingDeck", "Road20", "FallingBlocks", "Road40",
    "SavePoint2Gate", "Road40", "SlideTrack", "Road20",
    "Lift", ("Road40", {"level": 17.0}), "Road20", "GlideRamp", ("Road20", {"gap": 8}), "Road20",
    "CrumbleBridge", "Road20", "FillTrack",
    # A run-out long enough that a clean run takes over a minute: on the
    # later courses 0:51 to 0:59 earns less than 1:00 to 1:50.
] + big_air() + [
    "Road40", "TableTop", "Road20", "Whoops", "Road40",
    "FinishGate", "Road20",
]

# Course 10, "Grand Tour": every piece of the tour, two sliding tracks.

# Courses 2 to 10 each take the truck over one big_air(): three stars
# need the forward tilt there (a nose-up landing misses the gap after it).
COURSE10 = [
    ("StartGate", {"dz": -7}),
    "Road20", "Road40", "FallingBlocks", "Road20", "Ramp15", "TrainCrossing", "Landing15", "Road20",
    "SavePoint1Gate", "Road40", "SlideTrack", "Road20",
    "DangerLight", "PendulumGate", "Road10", "PendulumGate", "Road20",
    "Barge", "Road20", "Drawbridge", "Road20",
    "SavePoint2Gate", "Road20", "Lift", ("Road20", {"level": 8.0}), "SwingDeck", "Road20",
    "PopSteps", "Road20", "Road40", "SlideTrack", "Road20",
    "CrumbleBridge", "Road20", "GlideRamp", ("Road20", {"gap": 8}),
] + big_air() + [
    "Road20", "FinishGate", "Road20",
]


# The piece each intro flies past (courses 1 to 3 fly the standard sweep).
INTRO = {2: "SlideTrack", 3: "SlideTrack", 4: "FallingBlocks", 5: "PendulumGate", 6: "Barge", 7: "Lift",
         8: "TrainCrossing", 9: "Bouncer", 10: "Barge"}

# Course 1 asks for no tilting, but its last landing shows the board that
# stands at every big air of the later courses: tilting forward there lands
# along the slope.
SIGNS = {1: ("Landing20", 7.0 * math.tan(math.radians(20)))}

# Clean times below are measured (plan_runs.py), seed 1, 60 frames a second.
TOUR = [
    ("VelkLevel-1", "Dust Bowl: wide and forgiving, one table-top and two small gaps", COURSE1, SKY1,
     "#c26a3a", 11, 35, ""),
    ("VelkLevel-2", "Red Mesa: longer gaps, a narrow bridge, twin table-tops", COURSE2, SKY2, "#a8482c", 12,
     44, ""),
    ("VelkLevel-3", "Night Canyon: big air over long gaps and a kicker onto a bridge", COURSE3, SKY3,
     "#7a3b2a", 13, 46, ""),
    ("VelkLevel-4", "Quarry Slide: loose blocks, a crumbling bridge, a track that slides in", COURSE4, SKY4,
     "#b0703e", 14, 38, ""),
    ("VelkLevel-5", "Hammer Alley: gated hammers under a warning light, a drawbridge, a sliding track",
     COURSE5, SKY5, "#8c5a3c", 15, 42, ""),
    ("VelkLevel-6", "River Barge: a barge over the river, a rising track, a sliding track", COURSE6, SKY6,
     "#9a8a6a", 16, 43, ""),
    ("VelkLevel-7", "Lift Works: a lift to the high road, a bobbing deck, pop-out steps", COURSE7, SKY7,
     "#6a4a3a", 17, 46, ""),
    ("VelkLevel-8", "Rail Yard: over the train line twice, a barge, a drawbridge, two sliding tracks",
     COURSE8, SKY8, "#a07a50", 18, 75, ""),
    ("VelkLevel-9", "Spring Valley: a bouncer up the wall, stepping stones, a lift, a sliding track",
     COURSE9, SKY9, "#b0603a", 19, 70, ""),
    ("VelkLevel-10", "Grand Tour: every piece of the tour", COURSE10, SKY10, "#5a3a30", 20, 85, ""),
]


def main():
    for name, title, items, sky, rock, seed, clean, notes in TOUR:
        n = int(name.split("-")[1])
        text, marks = course_scene(title, items, sky, rock, seed, clean, notes, INTRO.get(n), n, SIGNS.get(n))
        with open(os.path.join(SCENES, name + ".json"), "w") as f:
            f.write(text)
        print(name, "length %.0f" % marks["end"][0])
        if os.environ.get("LAYOUT"):
            for c in lay(items)[1]["layout"]:
                print("   %-16s z %6.1f  y %4.1f" % c)


if __name__ == "__main__":
    main()
