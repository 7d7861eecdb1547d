#!/usr/bin/env python3
"""Writes the classic bikes: their templates (assets/templates/classic/*.json)
and scenes (assets/scenes/START.json, LEVELS.json, LEVEL1.json .. LEVEL5.json).

The courses run along world +x from the origin, seen from the side by the
camera (sideCam) at -z; the course pieces are the truck pieces turned a
quarter about y. Bikes are held upright in the x-y plane (position z and
rotation about x and y frozen).

  GearBike   bikemove: forward is its own +x (it pitches about its own z);
             the wheel objects are turned so their +z drives along +x.
  GearBike3  bikemove_3: forward is its own +z (it pitches about its own x),
             turned a quarter in the scene.
  MeshBike   newbike, and TouchBike newbike1: forward is their own +z, the
             visible wheels are separate meshes laid on the wheel colliders.

Every course carries "Time", "speed", a "Finish" trigger and the controls
its bike reads. Run from anywhere: python3 assets/templates/classic/generate_classic.py
"""

import json
import os

HERE = os.path.dirname(os.path.abspath(__file__))
ASSETS = os.path.normpath(os.path.join(HERE, "..", ".."))
SCENES = os.path.join(ASSETS, "scenes")
IGNORE_RAYCAST = "Ignore Raycast"

with open(os.path.join(ASSETS, "templates", "pieces", "pieces.meta.json")) as f:
    META = json.load(f)

WHEEL_R = 0.38
TRAVEL = 0.25
# Root height above the road when the bike rests on its wheels.
REST = WHEEL_R + TRAVEL * 0.5


def r3(v):
    return [round(x, 4) for x in v]


def part(name, pos, size, color, shape="box", rot=None, material="Paint", emission=0.0, flat=True):
    comps = [{"type": "MeshFilter", "shape": shape},
             {"type": "MeshRenderer", "material": material, "color": color, "flatShading": flat}]
    if emission:
        comps[1]["emission"] = emission
    o = {"name": name, "position": r3(pos), "scale": r3(size), "components": comps}
    if rot:
        o["rotation"] = r3(rot)
    return o


def group(name, pos, children, rot=None, components=None, layer=None, tag=None):
    o = {"name": name, "position": r3(pos), "children": children}
    if rot:
        o["rotation"] = r3(rot)
    if components:
        o["components"] = components
    if layer:
        o["layer"] = layer
    if tag:
        o["tag"] = tag
    return o


# ---------------------------------------------------------------- the bike

def rider(suit, helmet):
    return group("rider", (0, 0, 0), [
        part("hips", (0, 0.98, -0.28), (0.34, 0.2, 0.3), "#2b2b33"),
        part("thighL", (-0.16, 0.9, -0.05), (0.12, 0.12, 0.45), "#2b2b33", rot=(10, 0, 0)),
        part("thighR", (0.16, 0.9, -0.05), (0.12, 0.12, 0.45), "#2b2b33", rot=(10, 0, 0)),
        part("shinL", (-0.18, 0.62, 0.12), (0.11, 0.45, 0.11), "#2b2b33", rot=(-20, 0, 0)),
        part("shinR", (0.18, 0.62, 0.12), (0.11, 0.45, 0.11), "#2b2b33", rot=(-20, 0, 0)),
        part("torso", (0, 1.3, -0.12), (0.4, 0.55, 0.26), suit, rot=(35, 0, 0)),
        part("armL", (-0.22, 1.32, 0.18), (0.1, 0.1, 0.5), suit, rot=(25, 0, 0)),
        part("armR", (0.22, 1.32, 0.18), (0.1, 0.1, 0.5), suit, rot=(25, 0, 0)),
        part("helmet", (0, 1.66, 0.08), (0.34, 0.34, 0.36), helmet, shape="sphere", flat=False),
        part("visor", (0, 1.66, 0.24), (0.26, 0.1, 0.08), "#1b2633", material="Glass"),
    ])


def frame_model(paint, trim):
    """The bike's body along +z, wheels at z = +-0.8 on y = 0."""
    chrome = "#c9ccd1"
    return [
        part("frame", (0, 0.45, 0), (0.16, 0.16, 1.25), "#2a2d33", material="Steel", rot=(-8, 0, 0)),
        part("engine", (0, 0.32, 0.05), (0.32, 0.34, 0.5), "#3a3d44", material="Steel"),
        part("tank", (0, 0.72, 0.22), (0.38, 0.26, 0.55), paint),
        part("tankStripe", (0, 0.86, 0.22), (0.12, 0.02, 0.55), trim),
        part("seat", (0, 0.74, -0.32), (0.3, 0.1, 0.6), "#151515"),
        part("tail", (0, 0.7, -0.72), (0.26, 0.14, 0.3), paint, rot=(-12, 0, 0)),
        part("plate", (0, 0.62, -0.9), (0.2, 0.14, 0.02), trim),
        part("fork", (0, 0.55, 0.7), (0.07, 0.85, 0.07), chrome, material="Chrome", rot=(-24, 0, 0)),
        part("swingarm", (0, 0.2, -0.45), (0.08, 0.08, 0.75), chrome, material="Chrome", rot=(-8, 0, 0)),
        part("bars", (0, 0.98, 0.52), (0.66, 0.05, 0.05), "#202020"),
        part("headlight", (0, 0.82, 0.74), (0.18, 0.16, 0.06), "#fff3c4", emission=0.9),
        part("mudguard", (0, 0.45, 0.82), (0.16, 0.05, 0.5), paint, rot=(-10, 0, 0)),
        part("exhaust", (0.2, 0.28, -0.45), (0.1, 0.7, 0.1), chrome, shape="cylinder", rot=(80, 0, 0),
             material="Chrome", flat=False),
    ]


def tyre_parts(axis_rot):
    return [
        part("tyre", (0, 0, 0), (2 * WHEEL_R, 0.16, 2 * WHEEL_R), "#1d1d1f", shape="cylinder", rot=axis_rot,
             material="Rubber", flat=False),
        part("rim", (0, 0, 0), (1.2 * WHEEL_R, 0.18, 1.2 * WHEEL_R), "#c9ccd1", shape="cylinder", rot=axis_rot,
             material="Chrome", flat=False),
        part("hub", (0, 0, 0), (0.4 * WHEEL_R, 0.2, 0.4 * WHEEL_R), "#444444", shape="cylinder", rot=axis_rot,
             material="Steel", flat=False),
    ]


def wheel_collider(spring, damper):
    return {"type": "WheelCollider", "radius": WHEEL_R, "suspensionDistance": TRAVEL, "mass": 12,
            "suspensionSpring": {"spring": spring, "damper": damper, "targetPosition": 0.5},
            "forwardFriction": {"extremumSlip": 0.5, "extremumValue": 1.3, "asymptoteSlip": 2.0,
                                "asymptoteValue": 0.9, "stiffness": 1.0},
            "sidewaysFriction": {"extremumSlip": 0.3, "extremumValue": 1.3, "asymptoteSlip": 1.2,
                                 "asymptoteValue": 0.9, "stiffness": 1.0},
            "rollingResistance": 0.015}


def body_components(mass, drag):
    # The drag sets the top speed: the drive has no torque curve of its own.
    return [{"type": "Rigidbody", "mass": mass, "drag": drag, "angularDrag": 2.0,
             "constraints": ["FreezePositionZ", "FreezeRotationX", "FreezeRotationY"]}]


def chassis_collider(along_x):
    size = [1.5, 0.45, 0.36] if along_x else [0.36, 0.45, 1.5]
    return {"type": "BoxCollider", "center": [0, 0.55, 0], "size": size,
            "material": {"dynamicFriction": 0.4, "staticFriction": 0.4, "bounciness": 0.05}}


def gear_bike(name, controller, paint, trim, suit, helmet, along_x, drag):
    """bikemove kind. along_x: forward is the root's +x (bikemove), else +z (bikemove_3)."""
    turn = (0, 90, 0) if along_x else None
    # The tyre's axis is the wheel object's x (the axle across the bike).
    wheels = []
    for wname, z in (("front wheel", 0.8), ("rear wheel", -0.8)):
        pos = (z, 0, 0) if along_x else (0, 0, z)
        wheels.append({"name": wname, "position": r3(pos), "rotation": list(turn) if turn else [0, 0, 0],
                       "components": [wheel_collider(30000, 2600)],
                       "children": [group("model", (0, 0, 0), tyre_parts((0, 0, 90)))]})
    model = group("model", (0, 0, 0), frame_model(paint, trim) + [rider(suit, helmet)], rot=turn)
    comps = body_components(120, drag) + [chassis_collider(along_x), controller]
    if controller["type"] == "bikemove_3":
        # bikemove_3 writes no texts of its own; its course shows them all the same
        comps.append({"type": "newbikeFinish", "courseRules": False})
    return {"name": name, "tag": "Player", "layer": "Default", "components": comps,
            "children": [model] + wheels}


def mesh_bike(name, controller, paint, trim, suit, helmet, drag):
    """newbike kind: forward +z; WFmesh / WRmesh are placed by the controller."""
    wheels, meshes = [], []
    for wname, mname, z in (("front wheel", "WFmesh", 0.8), ("rear wheel", "WRmesh", -0.8)):
        wheels.append({"name": wname, "position": r3((0, 0, z)), "components": [wheel_collider(30000, 2600)]})
        # Spin axis: the mesh's own z, which the controller's (0, steer - 90, -spin) turns onto the axle.
        meshes.append(group(mname, (0, -TRAVEL * 0.5, z), tyre_parts((90, 0, 0))))
    model = group("model", (0, 0, 0), frame_model(paint, trim) + [rider(suit, helmet)])
    com = {"name": "CoM", "position": [0, -0.35, 0.05]}
    comps = body_components(120, drag) + [chassis_collider(False), controller, {"type": "newbikeFinish"}]
    return {"name": name, "tag": "Player", "components": comps, "children": [model, com] + wheels + meshes}


def templates():
    common_gears = [2.6, 1.9, 1.45, 1.15]
    return {
        "GearBike": gear_bike("GearBike", {
            "type": "bikemove", "frontwheel": {"ref": "front wheel"}, "rearwheel": {"ref": "rear wheel"},
            "gearratio": common_gears, "engtorque": 360, "maxengrpm": 1300, "minengrpm": 600, "mass": 800,
            # a phone tilted a quarter turn gives about 1 g: enough to pitch this bike in a jump
            "tiltvalue": 300}, "#d6322a", "#f2c230", "#1f4e9c", "#f4f4f4", True, 0.3),
        "GearBike3": gear_bike("GearBike3", {
            "type": "bikemove_3", "frontwheel": {"ref": "front wheel"}, "rearwheel": {"ref": "rear wheel"},
            "gearratio": common_gears, "engtorque": 420, "maxengrpm": 1300, "minengrpm": 600, "mass": 800,
            # four times the extra gravity: it needs the speed a light drag leaves it for the jumps
            "tiltvalue": 50}, "#2f7fd1", "#efe9dc", "#d4463a", "#222222", False, 0.08),
        "MeshBike": mesh_bike("MeshBike", {
            "type": "newbike", "CoM": {"ref": "CoM"}, "WheelF": {"ref": "front wheel"},
            "WheelR": {"ref": "rear wheel"}, "WFmesh": {"ref": "WFmesh"}, "WRmesh": {"ref": "WRmesh"},
            "engtorque": 140, "mass": 40}, "#3fa35a", "#1e1e1e", "#f08a24", "#3fa35a", 0.3),
        "TouchBike": mesh_bike("TouchBike", {
            "type": "newbike1", "CoM": {"ref": "CoM"}, "WheelF": {"ref": "front wheel"},
            "WheelR": {"ref": "rear wheel"}, "WFmesh": {"ref": "WFmesh"}, "WRmesh": {"ref": "WRmesh"},
            "engtorque": 140, "MaxSpeed": 60, "tiltvalue": 60}, "#f08a24", "#1e1e1e", "#2b2b33", "#f2c230", 0.15),
    }


# ---------------------------------------------------------------- HUD and controls

def screen_image(name, pos, inset, texture=None, color=(1, 1, 1, 0.85), components=None, scale=(0, 0, 1)):
    comp = {"type": "ScreenImage", "pixelInset": inset, "color": list(color)}
    if texture:
        comp["texture"] = texture
    return {"name": name, "position": pos, "scale": list(scale), "components": [comp] + (components or [])}


def screen_text(name, pos, size, text="", anchor="UpperLeft", color="#ffffff", font="DejaVuSans-Bold"):
    return {"name": name, "position": pos, "scale": [0, 0, 1],
            "components": [{"type": "ScreenText", "text": text, "font": font, "fontSize": size, "color": color,
                            "anchor": anchor},
                           # Sizes are for the 1280 x 720 page; they follow how much of it the window holds.
                           {"type": "ScaledText"}]}


# Where the pictures sit (lower-left corners, screen fractions) and their side
# as a share of the screen width.
SIDE = 0.085


def control(picture_name, collider_name, x, y, texture, extra=None, picture_components=None):
    """A picture, and the box under it that rays from the camera meet; the
    box rides on the camera (see camera_children), so it moves with the view."""
    pic = screen_image(picture_name, [x, y, 10], [0, 0, 100, 100], texture, components=picture_components)
    box = {"name": collider_name, "components": [
        {"type": "BoxCollider", "size": [1, 1, 1]},
        {"type": "multiAnchor", "image": {"ref": picture_name}, "sizeByWidth": SIDE}] + (extra or [])}
    return [pic], [box]


def hud(kind):
    """Screen objects, and the control boxes that hang from the camera."""
    boxes = []

    def add(pair):
        out.extend(pair[0])
        boxes.extend(pair[1])

    out = [screen_text("Time", [0.02, 0.97, 20], 26, "TIME :: 0.0"),
           screen_text("speed", [0.02, 0.91, 20], 22, "SPEED ::0.0km/h", color="#ffe9a8")]
    if kind == "bikemove":
        out += [{"name": "TouchScanner", "components": [{"type": "multi"}]}]
        add(control("btn1 picture", "btn1", 0.895, 0.04, "hud/btn_drive"))
        add(control("btn2 picture", "btn2", 0.795, 0.04, "hud/btn_reverse"))
        add(control("tilt back picture", "TiltBack", 0.02, 0.04, "hud/btn_tiltback", [{"type": "tiltrigth"}]))
        add(control("tilt forward picture", "TiltForward", 0.12, 0.04, "hud/btn_tiltforward",
                    [{"type": "tiltleft"}]))
        add(control("stop picture", "Stop", 0.895, 0.24, "classic/btn_stop", [{"type": "stop"}]))
        # after the scanner: it clears the flags while no finger is down
        out += [{"name": "Keys", "components": [{"type": "multiKeys", "bike": "bikemove"}]},
                screen_text("hint", [0.5, 0.02, 20], 18, "keys: UP ride, DOWN brake, LEFT / RIGHT lean",
                            anchor="LowerCenter", color="#ffffff")]
    elif kind == "newbike1":
        add(control("Accelarate picture", "Accelarate", 0.895, 0.04, "hud/btn_drive",
                    picture_components=[{"type": "multipletouch"}]))
        add(control("Left picture", "Left", 0.02, 0.04, "hud/btn_tiltback"))
        add(control("Right picture", "Right", 0.12, 0.04, "hud/btn_tiltforward"))
        out += [{"name": "Keys", "components": [{"type": "multiKeys", "bike": "newbike1"}]},
                screen_text("hint", [0.5, 0.02, 20], 18, "keys: UP ride, LEFT / RIGHT lean",
                            anchor="LowerCenter", color="#ffffff")]
    elif kind == "bikemove_3":
        out += [screen_text("hint", [0.5, 0.06, 20], 24, "hold SPACE to ride", anchor="LowerCenter",
                            color="#ffffff")]
    elif kind == "newbike":
        out += [screen_text("hint", [0.02, 0.06, 20], 20, "in the air: W / S pitch", anchor="LowerLeft",
                            color="#ffffff")]
    return out, boxes


# ---------------------------------------------------------------- courses

def lay(items):
    """Pieces end to end along +x; items as in the truck courses' builder."""
    x = 0.0
    out = []
    for i, it in enumerate(items):
        name, opt = (it, {}) if isinstance(it, str) else it
        x0 = x + opt.get("gap", 0.0) + opt.get("dx", 0.0)
        y0 = opt.get("y", 0.0)
        out.append({"name": "%02d %s" % (i, name), "template": "pieces/" + name,
                    "position": [round(x0, 4), round(y0, 4), 0], "rotation": [0, 90, 0]})
        x = x0 + META[name]["length"]
    return out, x


def scenery(length, ground, hills, seed):
    import random
    rnd = random.Random(seed)
    out = [{"name": "Ground", "position": [length / 2, -30, 60], "scale": [length + 400, 1, 200],
            "components": [{"type": "MeshFilter", "shape": "box"},
                           {"type": "MeshRenderer", "color": ground, "texture": "noise",
                            "textureScale": [40, 20], "castShadows": False}]}]
    x, i = -60.0, 0
    while x < length + 120:
        w, h = rnd.uniform(30, 70), rnd.uniform(20, 55)
        z = rnd.uniform(60, 110)
        out.append({"name": "hill%d" % i, "position": [round(x, 2), round(-30 + h / 2, 2), round(z, 2)],
                    "rotation": [0, round(rnd.uniform(0, 60), 1), 0],
                    "scale": [round(w, 2), round(h, 2), round(w * 0.8, 2)],
                    "components": [{"type": "MeshFilter", "shape": "box"},
                                   {"type": "MeshRenderer", "color": hills, "texture": "noise",
                                    "textureScale": [2, 3]}]})
        x += rnd.uniform(25, 50)
        i += 1
    return out


def finish_trigger(x):
    # Tall, so a bike flying over the gate still passes through it.
    return {"name": "Finish", "layer": IGNORE_RAYCAST, "position": [round(x, 3), 10.0, 0],
            "components": [{"type": "BoxCollider", "isTrigger": True, "size": [1.0, 30.0, 6.0]}]}


def course_scene(title, items, finish_offset, kind, bike, sky, ground, hills, seed):
    pieces, length = lay(items)
    finish_x = finish_offset(pieces)
    screen, boxes = hud(kind)
    objects = [
        {"name": "Environment", "comment": title, "components": [{"type": "RenderSettings", **sky}],
         "children": [{"name": "Sun", "rotation": [58, -35, 0],
                       "components": [{"type": "Light", "shadowDistance": 60}]}]},
        {"name": "Scenery", "children": scenery(length, ground, hills, seed)},
        {"name": "Course", "children": pieces},
        finish_trigger(finish_x),
        bike,
        {"name": "Main Camera", "tag": "MainCamera", "position": [4, 3, -14], "rotation": [6, 0, 0],
         # A portrait window keeps a 4:3 view's sides, as the truck courses do: the bike stays in view.
         "components": [{"type": "Camera", "fieldOfView": 50, "farClip": 600, "narrowestAspect": 1.3333},
                        {"type": "sideCam", "offset": [4, 2.6, -14]},
                        {"type": "AudioListener"}],
         "children": boxes},
    ] + screen
    header = ("// %s. Generated by assets/templates/classic/generate_classic.py; edit that, not this file.\n"
              % title)
    return header + json.dumps({"objects": objects}, indent=1) + "\n"


def bike_at(template, x, y, turn):
    o = {"template": "classic/" + template, "position": [x, round(y + REST + 0.05, 3), 0]}
    if turn:
        o["rotation"] = [0, 90, 0]
    return o


def finish_at_gate(pieces):
    for p in pieces:
        if p["template"] == "pieces/FinishGate":
            return p["position"][0] + 7.0
    raise SystemExit("course without a FinishGate")


SKY_DAY = {"skyTop": "#3f86d6", "skyHorizon": "#cfe6f5", "skyBottom": "#7aa35c", "fogDensity": 0.003}
SKY_EVE = {"skyTop": "#2d5fae", "skyHorizon": "#f0b888", "skyBottom": "#8a5a3a", "fogDensity": 0.004}
SKY_DUSK = {"skyTop": "#1d2f66", "skyHorizon": "#e58a5c", "skyBottom": "#5a3a2a", "fogDensity": 0.005,
            "ambientIntensity": 0.55}

# Ridden with the throttle held, every course reaches its finish; the jumps
# want speed, and a bike that comes to them slowly drops into the gap. Road
# runs on past the finish for the second the finish is celebrated.
COURSES = {
    "LEVEL1": ("Meadow Run: gentle hills, whoops and two small jumps (bikemove)", "bikemove", "GearBike", False,
               [("StartGate", {"dx": -7}), "Road20", "Hill", "Road20", "Ramp10", ("Landing10", {"gap": 3}),
                "Road20", "Whoops", "Road20", "Hill", "Road20", "Ramp10", ("Landing10", {"gap": 4}), "Road20",
                "FinishGate", "Road20", "Road40"], SKY_DAY, "#6f9a4a", "#4f7a3a", 21),
    "LEVEL2": ("Quarry Jumps: jumps, a table-top and a ledge (bikemove)", "bikemove", "GearBike", False,
               [("StartGate", {"dx": -7}), "Road20", "Ramp10", ("Landing10", {"gap": 4}), "Road20",
                "TableTop", "Road20", "Whoops", "Road20", "Ramp15", ("Landing15", {"gap": 5}), "Road20",
                "Ramp15", ("Road20", {"gap": 4, "y": 2.0}), ("Road10", {"y": 2.0}), ("Road20", {"gap": 4}),
                "Hill", "Road20", "FinishGate", "Road20", "Road40"], SKY_EVE, "#9a7a52", "#a8482c", 22),
    "LEVEL3": ("Green Valley: hills, a kicker and a table-top (newbike)", "newbike", "MeshBike", True,
               [("StartGate", {"dx": -7}), "Road20", "Hill", "Road20", "Kicker", ("Road20", {"gap": 3}),
                "Hill", "Road20", "TableTop", "Road20", "Whoops", "Road20", "Hill", "Road20",
                "FinishGate", "Road20", "Road40"], SKY_DAY, "#5f8a3a", "#3f6a2a", 23),
    "LEVEL4": ("Dusk Ridge: a long ridge of hills and whoops (newbike1, multi-touch)", "newbike1", "TouchBike",
               True,
               [("StartGate", {"dx": -7}), "Road20", "Road20", "Hill", "Road20", "Hill", "Road20", "Whoops",
                "Road20", "Hill", "Hill", "Road20", "Whoops", "Road20", "FinishGate", "Road20", "Road40"],
               SKY_DUSK, "#5a4a3a", "#7a3b2a", 24),
    "LEVEL5": ("Red Canyon: ride it with the space bar (bikemove_3)", "bikemove_3", "GearBike3", True,
               [("StartGate", {"dx": -7}), "Road20", "Ramp10", ("Landing10", {"gap": 3}), "Road20", "Hill",
                "Road20", "Whoops", "Road20", "Ramp10", ("Landing10", {"gap": 3}), "Road20", "Hill", "Road20",
                "FinishGate", "Road20", "Road40"], SKY_EVE, "#9a6a42", "#a8482c", 25),
}

CAPTIONS = ["Meadow Run", "Quarry Jumps", "Green Valley", "Dusk Ridge", "Red Canyon"]


# ---------------------------------------------------------------- START and LEVELS

def display_bike(x, y, z, yaw, tpl):
    """A bike to look at: the template's body and wheels without its working parts."""
    t = templates()[tpl]
    children = [c for c in t["children"] if c["name"] in ("model",)]
    for c in t["children"]:
        if c["name"] in ("front wheel", "rear wheel", "WFmesh", "WRmesh"):
            kids = c.get("children", [])
            shown = {"name": c["name"], "position": c["position"], "children": kids}
            if c.get("rotation"):
                shown["rotation"] = c["rotation"]
            children.append(shown)
    return {"name": "display " + tpl, "position": [x, y, z], "rotation": [0, yaw, 0], "children": children}


def menu_scene(title, screen_objects, sky, bikes, camera):
    """A grass field with a dirt strip, hills behind, the bikes on show and the screen's controls."""
    flat = [
        {"name": "Field", "position": [0, -0.5, 40], "scale": [400, 1, 200],
         "components": [{"type": "MeshFilter", "shape": "box"},
                        {"type": "MeshRenderer", "color": "#6f9a4a", "texture": "noise", "textureScale": [40, 20],
                         "castShadows": False}]},
        {"name": "Track", "position": [0, -0.48, 1.5], "scale": [60, 1, 4],
         "components": [{"type": "MeshFilter", "shape": "box"},
                        {"type": "MeshRenderer", "color": "#b5804c", "texture": "noise", "textureScale": [12, 1],
                         "castShadows": False}]},
    ]
    objects = [
        {"name": "Environment", "components": [{"type": "RenderSettings", **sky}],
         "children": [{"name": "Sun", "rotation": [40, 30, 0], "components": [{"type": "Light"}]}]},
        {"name": "Scenery", "children": flat + scenery(120, "#6f9a4a", "#4f7a3a", 7)[1:]},
    ] + bikes + screen_objects + [
        {"name": "Main Camera", "tag": "MainCamera", "position": camera[0], "rotation": camera[1],
         # Portrait windows keep the bikes in view: the sides seen stay a 16:9 view's.
         "components": [{"type": "Camera", "fieldOfView": 50, "narrowestAspect": 1.7778}, {"type": "AudioListener"}]},
    ]
    header = "// %s. Generated by assets/templates/classic/generate_classic.py; edit that, not this file.\n" % title
    return header + json.dumps({"objects": objects}, indent=1) + "\n"


def start_scene():
    screen = [
        screen_text("title", [0.5, 0.95, 20], 52, "CLASSIC BIKES", anchor="UpperCenter", color="#ffffff"),
        screen_text("subtitle", [0.5, 0.83, 20], 24, "five courses, four bikes", anchor="UpperCenter",
                    color="#ffe9a8"),
        {"name": "StartButton", "components": [{"type": "start"}]},
    ]
    # Side on, to the right of the START button.
    # GearBike's own forward is +x already; the others' is +z.
    bikes = [display_bike(1.7, REST, 1.0, 0, "GearBike"), display_bike(3.9, REST, 2.8, 90, "TouchBike")]
    return menu_scene("START: the classic bikes' title screen", screen, SKY_DAY, bikes,
                      ([0.4, 1.5, -5.5], [6, 0, 0]))


def levels_scene():
    screen = [
        screen_text("title", [0.5, 0.93, 20], 52, "CHOOSE A COURSE", anchor="UpperCenter", color="#ffffff"),
        {"name": "CourseList", "components": [{"type": "startLevels", "captions": CAPTIONS}]},
    ]
    # Low in the view, under the row of courses.
    bikes = [display_bike(-2.2, REST, 3.5, 90, "MeshBike"), display_bike(2.2, REST, 3.5, -90, "GearBike3")]
    return menu_scene("LEVELS: the classic bikes' course list", screen, SKY_EVE, bikes,
                      ([0, 3.2, -6.5], [-2, 0, 0]))


def main():
    for name, tpl in templates().items():
        with open(os.path.join(HERE, name + ".json"), "w") as f:
            f.write("// Generated by generate_classic.py; edit that, not this file.\n")
            f.write(json.dumps(tpl, indent=1) + "\n")
    for name, (title, kind, tpl, turn, items, sky, ground, hills, seed) in COURSES.items():
        text = course_scene(title, items, finish_at_gate, kind, bike_at(tpl, 0, 0, turn), sky, ground, hills, seed)
        with open(os.path.join(SCENES, name + ".json"), "w") as f:
            f.write(text)
    with open(os.path.join(SCENES, "START.json"), "w") as f:
        f.write(start_scene())
    with open(os.path.join(SCENES, "LEVELS.json"), "w") as f:
        f.write(levels_scene())


if __name__ == "__main__":
    main()
