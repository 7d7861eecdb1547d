#!/usr/bin/env python3
"""Writes the five monster-truck templates of the "trucks" pack:
monsterbike.json and monsterbike_truck2.json .. monsterbike_truck5.json.

Every truck has the same working parts, which the truck controller, the
driver fall detector and the rider body triggers look up:
  root            Rigidbody, chassis BoxCollider, JControlledCar, BodyTriggerCs,
                  camTrigger (the save-point banner for "SavePoint1" / "SavePoint2"),
                  AudioSource (engine hum)
  front wheel x2, rear wheel x2
                  WheelCollider; child "model" is the visible wheel
  cage            roll cage collider on "Ignore Raycast", so the driver's head
                  ray passes through it but the truck lands on it upside down
  charwithanimray the seated driver; thrown off as a free body on a head hit
    charwithanim  the animated figure (tilt animations)
  Particle SystemDust_F / _R, Particle SystemDust2_F / _R
                  dust at the four wheels
  playerColDetect the driver fall detector; its ray starts 1 unit toward
                  world -x from it, so it sits 1 unit to the right of the head

They differ in look and in tuning (mass, engine, suspension, tyres).

Run from anywhere: python3 assets/packs/trucks/generate_trucks.py
"""

import json
import os

HERE = os.path.dirname(os.path.abspath(__file__))
IGNORE_RAYCAST = "Ignore Raycast"


def r3(v):
    return [round(x, 4) for x in v]


def part(name, pos, size, color, shape="box", rot=None, material="Paint", emission=0.0, flat=True, children=None):
    comps = [{"type": "MeshFilter", "shape": shape},
             {"type": "MeshRenderer", "material": material, "color": color, "flatShading": flat}]
    if emission:
        comps[1]["emission"] = emission
    o = {"name": name, "position": r3(pos), "scale": r3(size), "components": comps}
    if rot:
        o["rotation"] = r3(rot)
    if children:
        o["children"] = children
    return o


def group(name, pos, children, rot=None, components=None, layer=None):
    o = {"name": name, "position": r3(pos), "children": children}
    if rot:
        o["rotation"] = r3(rot)
    if components:
        o["components"] = components
    if layer:
        o["layer"] = layer
    return o


# ---------------------------------------------------------------- the driver

def driver(suit, helmet, lift):
    skin = "#e0b48f"
    figure = group("charwithanim", (0, 0, 0), [
        part("pelvis", (0, 0.05, 0), (0.42, 0.22, 0.32), suit),
        group("torso", (0, 0.15, 0), [
            part("chest", (0, 0.25, 0), (0.46, 0.5, 0.3), suit),
            part("belt", (0, 0.38, 0.155), (0.3, 0.06, 0.02), "#222222"),
            group("head", (0, 0.62, 0), [
                part("face", (0, 0, 0.02), (0.24, 0.26, 0.24), skin, shape="sphere", flat=False),
                part("helmet", (0, 0.04, -0.01), (0.32, 0.32, 0.33), helmet, shape="sphere", flat=False),
                part("visor", (0, 0.03, 0.13), (0.24, 0.1, 0.08), "#1b2633", material="Glass"),
            ]),
            group("armL", (-0.3, 0.42, 0), [part("upperArmL", (0, -0.12, 0.1), (0.13, 0.13, 0.36), suit,
                                                  rot=(30, 0, 0)),
                                             part("gloveL", (0.04, -0.26, 0.34), (0.12, 0.12, 0.12), "#202020")]),
            group("armR", (0.3, 0.42, 0), [part("upperArmR", (0, -0.12, 0.1), (0.13, 0.13, 0.36), suit,
                                                 rot=(30, 0, 0)),
                                            part("gloveR", (-0.04, -0.26, 0.34), (0.12, 0.12, 0.12), "#202020")]),
        ]),
        part("legs", (0, 0.02, 0.32), (0.38, 0.16, 0.5), "#2b2b33"),
    ], components=[{"type": "Animation", "clips": driver_clips()}])
    ray = group("charwithanimray", (0, 0.6 + lift, -0.3), [figure], layer=IGNORE_RAYCAST, components=[
        {"type": "CapsuleCollider", "center": [0, 0.45, 0.05], "radius": 0.27, "height": 1.05, "direction": 1},
        {"type": "Animation", "clips": {"CharAnim_Falling": falling_clip("charwithanim/")}},
    ])
    return ray


def key(t, pos, euler):
    return [t] + list(pos) + list(euler)


def driver_clips():
    torso0 = (0, 0.15, 0)
    head0 = (0, 0.62, 0)
    back = {"length": 0.25, "tracks": [
        {"path": "torso", "keys": [key(0, torso0, (0, 0, 0)), key(0.25, (0, 0.15, -0.06), (-22, 0, 0))]},
        {"path": "torso/head", "keys": [key(0, head0, (0, 0, 0)), key(0.25, head0, (-10, 0, 0))]}]}
    back2 = {"length": 0.3, "tracks": [
        {"path": "torso", "keys": [key(0, (0, 0.15, -0.06), (-22, 0, 0)), key(0.3, torso0, (0, 0, 0))]},
        {"path": "torso/head", "keys": [key(0, head0, (-10, 0, 0)), key(0.3, head0, (0, 0, 0))]}]}
    front = {"length": 0.25, "tracks": [
        {"path": "torso", "keys": [key(0, torso0, (0, 0, 0)), key(0.25, (0, 0.13, 0.08), (28, 0, 0))]},
        {"path": "torso/head", "keys": [key(0, head0, (0, 0, 0)), key(0.25, head0, (-12, 0, 0))]}]}
    front2 = {"length": 0.3, "tracks": [
        {"path": "torso", "keys": [key(0, (0, 0.13, 0.08), (28, 0, 0)), key(0.3, torso0, (0, 0, 0))]},
        {"path": "torso/head", "keys": [key(0, head0, (-12, 0, 0)), key(0.3, head0, (0, 0, 0))]}]}
    return {"CharAnim_Back": back, "CharAnim_Back2": back2, "CharAnim_Front": front, "CharAnim_Front2": front2,
            "CharAnim_Falling": falling_clip("")}


def falling_clip(prefix):
    # Arms flail and the body curls while the driver tumbles off.
    arm = (0.3, 0.42, 0)
    return {"length": 1.2, "loop": False, "tracks": [
        {"path": prefix + "torso", "keys": [key(0, (0, 0.15, 0), (0, 0, 0)), key(0.4, (0, 0.15, 0), (35, 0, 15)),
                                            key(1.2, (0, 0.15, 0), (60, 0, -10))]},
        {"path": prefix + "torso/armL", "keys": [key(0, (-arm[0], arm[1], 0), (0, 0, 0)),
                                                 key(0.3, (-arm[0], arm[1], 0), (-140, 0, -40)),
                                                 key(0.7, (-arm[0], arm[1], 0), (-60, 0, -80)),
                                                 key(1.2, (-arm[0], arm[1], 0), (-150, 0, -30))]},
        {"path": prefix + "torso/armR", "keys": [key(0, arm, (0, 0, 0)), key(0.3, arm, (-120, 0, 50)),
                                                 key(0.7, arm, (-50, 0, 85)), key(1.2, arm, (-160, 0, 35))]},
    ]}


# ---------------------------------------------------------------- wheels

def wheel(name, side, x, y, z, t):
    R, w = t["radius"], t["tyreWidth"]
    tyre = part("tyre", (0, 0, 0), (2 * R, w, 2 * R), "#1d1d1f", shape="cylinder", rot=(0, 0, 90),
                material="Rubber", flat=False)
    rim = part("rim", (side * (w / 2 - 0.02), 0, 0), (1.05 * R, 0.08, 1.05 * R), t["rim"], shape="cylinder",
               rot=(0, 0, 90), material="Chrome", flat=False)
    lugs = [part("lug%d" % i, (side * (w / 2 + 0.02), 0, 0), (0.1, 0.9 * R, 0.16), "#3a3a3a",
                 rot=(i * 60, 0, 0)) for i in range(3)]
    treads = [part("tread%d" % i, (0, 0, 0), (w * 1.02, 0.16, 2 * R + 0.05), "#2a2a2c", rot=(i * 30, 0, 0),
                   material="Rubber") for i in range(6)]
    model = group("model", (0, 0, 0), [tyre, rim] + lugs + treads)
    return {"name": name, "position": r3((x, y, z)), "components": [{
        "type": "WheelCollider", "radius": R, "suspensionDistance": t["travel"], "mass": t["wheelMass"],
        "suspensionSpring": {"spring": t["spring"], "damper": t["damper"], "targetPosition": t["target"]},
        "forwardFriction": {"extremumSlip": 0.5, "extremumValue": t["grip"], "asymptoteSlip": 2.0,
                            "asymptoteValue": t["grip"] * 0.7, "stiffness": 1.0},
        "sidewaysFriction": {"extremumSlip": 0.3, "extremumValue": t["grip"] * 1.1, "asymptoteSlip": 1.2,
                             "asymptoteValue": t["grip"] * 0.8, "stiffness": 1.0},
        "rollingResistance": 0.02}], "children": [model]}


def dust(name, x, y, z):
    return {"name": name, "position": r3((x, y, z)),
            "components": [{"type": "ParticleSystem", "preset": "dust", "playOnAwake": True, "loop": True,
                            "enableEmission": False, "sizeScale": 1.3}]}


# ---------------------------------------------------------------- bodies

def body_pickup(t):
    c, c2 = t["color"], t["trim"]
    return [
        part("frame", (0, 0.05, 0), (1.5, 0.28, 4.1), "#2a2d33", material="Steel"),
        part("hood", (0, 0.55, 1.15), (2.3, 0.5, 1.7), c),
        part("grille", (0, 0.45, 2.02), (1.7, 0.36, 0.06), "#1c1c1c"),
        part("lightL", (-0.75, 0.65, 2.03), (0.3, 0.16, 0.05), "#fff3c4", emission=0.9),
        part("lightR", (0.75, 0.65, 2.03), (0.3, 0.16, 0.05), "#fff3c4", emission=0.9),
        part("bed", (0, 0.5, -1.4), (2.3, 0.45, 1.4), c),
        part("bedRimL", (-1.1, 0.78, -1.4), (0.1, 0.12, 1.4), c2),
        part("bedRimR", (1.1, 0.78, -1.4), (0.1, 0.12, 1.4), c2),
        part("doorL", (-1.12, 0.55, -0.25), (0.06, 0.5, 1.2), c),
        part("doorR", (1.12, 0.55, -0.25), (0.06, 0.5, 1.2), c),
        part("stripe", (0, 0.81, 1.15), (0.5, 0.02, 1.7), c2),
        part("bumperF", (0, 0.1, 2.15), (2.1, 0.22, 0.22), "#c0c4c8", material="Chrome"),
        part("bumperR", (0, 0.1, -2.12), (2.1, 0.22, 0.22), "#c0c4c8", material="Chrome"),
    ] + cage_bars(t) + fenders(t)


def body_wedge(t):
    c, c2 = t["color"], t["trim"]
    return [
        part("frame", (0, 0.05, 0), (1.5, 0.28, 4.1), "#2a2d33", material="Steel"),
        part("nose", (0, 0.3, 1.25), (2.3, 0.6, 1.7), c, shape="wedge", rot=(0, 180, 0)),
        part("deck", (0, 0.45, -0.9), (2.3, 0.45, 2.4), c),
        part("wing", (0, 1.25, -1.9), (2.2, 0.08, 0.5), c2),
        part("wingPostL", (-0.8, 0.95, -1.9), (0.08, 0.55, 0.2), "#222222"),
        part("wingPostR", (0.8, 0.95, -1.9), (0.08, 0.55, 0.2), "#222222"),
        part("stripe", (0, 0.69, -0.9), (0.4, 0.02, 2.4), c2),
        part("lightL", (-0.8, 0.35, 2.08), (0.25, 0.08, 0.05), "#fff3c4", emission=0.9),
        part("lightR", (0.8, 0.35, 2.08), (0.25, 0.08, 0.05), "#fff3c4", emission=0.9),
    ] + cage_bars(t) + fenders(t)


def body_army(t):
    c, c2 = t["color"], t["trim"]
    return [
        part("frame", (0, 0.05, 0), (1.6, 0.32, 4.2), "#2a2d33", material="Steel"),
        part("hood", (0, 0.6, 1.1), (2.4, 0.6, 1.9), c),
        part("box", (0, 0.6, -1.35), (2.4, 0.6, 1.5), c),
        part("crate", (0, 1.02, -1.45), (1.3, 0.3, 0.9), c2),
        part("exhaustL", (-1.05, 1.05, -0.85), (0.16, 1.1, 0.16), "#8c8f93", shape="cylinder", material="Chrome", flat=False),
        part("exhaustR", (1.05, 1.05, -0.85), (0.16, 1.1, 0.16), "#8c8f93", shape="cylinder", material="Chrome", flat=False),
        part("winch", (0, 0.3, 2.15), (1.0, 0.3, 0.3), "#3a3d42", material="Steel"),
        part("star", (0, 0.91, 1.1), (0.5, 0.02, 0.5), c2),
        part("lightL", (-0.85, 0.75, 2.06), (0.22, 0.22, 0.05), "#fff3c4", shape="cylinder", rot=(90, 0, 0), emission=0.9),
        part("lightR", (0.85, 0.75, 2.06), (0.22, 0.22, 0.05), "#fff3c4", shape="cylinder", rot=(90, 0, 0), emission=0.9),
    ] + cage_bars(t) + fenders(t)


def body_round(t):
    c, c2 = t["color"], t["trim"]
    return [
        part("frame", (0, 0.05, 0), (1.5, 0.28, 4.1), "#2a2d33", material="Steel"),
        part("shell", (0, 0.55, 0.2), (2.3, 0.7, 3.8), c, shape="capsule", rot=(90, 0, 0), flat=False),
        part("belly", (0, 0.4, 0.2), (2.32, 0.4, 3.4), c2),
        part("lightL", (-0.6, 0.6, 2.05), (0.28, 0.28, 0.05), "#fff3c4", shape="cylinder", rot=(90, 0, 0), emission=0.9),
        part("lightR", (0.6, 0.6, 2.05), (0.28, 0.28, 0.05), "#fff3c4", shape="cylinder", rot=(90, 0, 0), emission=0.9),
        part("antenna", (0.9, 1.5, -1.6), (0.04, 1.6, 0.04), "#222222", shape="cylinder"),
        part("flag", (0.98, 2.15, -1.6), (0.02, 0.3, 0.45), c2),
    ] + cage_bars(t) + fenders(t)


def cage_bars(t):
    bar = t.get("cageColor", "#2c2f35")
    out = []
    for i, z in enumerate((0.35, -0.95)):
        out.append(part("hoopL%d" % i, (-0.8, 0.98, z), (0.09, 0.75, 0.09), bar, shape="cylinder", material="Steel", flat=False))
        out.append(part("hoopR%d" % i, (0.8, 0.98, z), (0.09, 0.75, 0.09), bar, shape="cylinder", material="Steel", flat=False))
        out.append(part("hoopTop%d" % i, (0, 1.35, z), (0.09, 1.6, 0.09), bar, shape="cylinder", rot=(0, 0, 90),
                        material="Steel", flat=False))
    out.append(part("topRailL", (-0.8, 1.35, -0.3), (0.09, 1.3, 0.09), bar, shape="cylinder", rot=(90, 0, 0), material="Steel", flat=False))
    out.append(part("topRailR", (0.8, 1.35, -0.3), (0.09, 1.3, 0.09), bar, shape="cylinder", rot=(90, 0, 0), material="Steel", flat=False))
    out.append(part("seat", (0, 0.62, -0.45), (0.6, 0.5, 0.12), "#222226"))
    out.append(part("steering", (0, 1.02, 0.2), (0.34, 0.04, 0.34), "#111111", shape="cylinder", rot=(60, 0, 0)))
    return out


def fenders(t):
    c = t["trim"]
    x, z = t["track"], t["base"]
    return [part("fender%d" % i, (sx * x, 0.85 + t["radius"] - 0.75, sz * z), (t["tyreWidth"] + 0.1, 0.08, 1.3), c)
            for i, (sx, sz) in enumerate(((-1, 1), (1, 1), (-1, -1), (1, -1)))]


# ---------------------------------------------------------------- a truck

def truck(name, t, body):
    x, z = t["track"], t["base"]
    # The root sits at the centre of mass, so the truck's own pitching (it
    # turns its transform about its origin) does not shove the body about.
    lift = t["lift"]
    wy = t["wheelY"] + lift
    root = {
        "name": name,
        "components": [
            {"type": "Rigidbody", "mass": t["mass"], "drag": t["drag"], "angularDrag": t["angularDrag"],
             "centerOfMass": [0, 0, 0],
             # The courses run straight along +z: the truck pitches and flips
             # but never yaws, rolls or slides off sideways.
             "constraints": ["FreezePositionX", "FreezeRotationY", "FreezeRotationZ"]},
            {"type": "BoxCollider", "center": [0, 0.3 + lift, 0], "size": [2.2, 0.8, 4.3],
             "material": {"dynamicFriction": 0.5, "staticFriction": 0.5, "bounciness": 0.05}},
            {"type": "JControlledCar", "engineTorque": t["torque"], "peakTorqueRPM": t["peakRPM"],
             "brakeTorque": t["brake"], "wheelDrive": 3, "limitFallHeight": -15,
             "airAngularDrag": t["airAngularDrag"],
             "pauseStyle": "pauseButton"},
            {"type": "BodyTriggerCs"},
            {"type": "camTrigger"},
            {"type": "AudioSource", "clip": "engine", "loop": True, "playOnAwake": True, "volume": 0.5},
        ],
        # Rear wheels first: the car base takes the last wheel's ground contact
        # as the truck's, so a front wheel lifting under power ends the
        # truck's nose-up pitching and the wheelie settles by itself.
        "children": [
            wheel("rear wheel", -1, -x, wy, -z, t),
            wheel("rear wheel", 1, x, wy, -z, t),
            wheel("front wheel", -1, -x, wy, z, t),
            wheel("front wheel", 1, x, wy, z, t),
            {"name": "cage", "layer": IGNORE_RAYCAST, "position": [0, lift, 0],
             "components": [{"type": "BoxCollider", "center": [0, 1.05, -0.3], "size": [1.8, 0.7, 1.9]}]},
            group("body", (0, lift, 0), body(t)),
            driver(t["suit"], t["helmet"], lift),
            dust("Particle SystemDust_F", -x, wy - t["radius"] + 0.1, z),
            dust("Particle SystemDust2_F", x, wy - t["radius"] + 0.1, z),
            dust("Particle SystemDust_R", -x, wy - t["radius"] + 0.1, -z),
            dust("Particle SystemDust2_R", x, wy - t["radius"] + 0.1, -z),
            {"name": "playerColDetect", "position": [1, 1.0 + lift, -0.3], "components": [{"type": "playerColDetect"}]},
        ],
    }
    return root


BASE = {
    "track": 1.3, "base": 1.5, "wheelY": -0.15, "radius": 0.75, "tyreWidth": 0.62, "travel": 0.5,
    "wheelMass": 45, "spring": 120000, "damper": 9000, "target": 0.45, "grip": 1.1,
    "mass": 1800, "drag": 0.1, "angularDrag": 0.6, "airAngularDrag": 5.0, "lift": 0.35, "torque": 1300, "peakRPM": 3200, "brake": 4000,
    "rim": "#c9ccd1", "suit": "#d8342c", "helmet": "#f5f5f5",
}

TRUCKS = [
    ("monsterbike", "Red classic pickup: balanced, the one to learn on.", body_pickup,
     {"color": "#c8322b", "trim": "#f2f2f2"}),
    ("monsterbike_truck2", "Blue wedge: light and quick to rotate, soft bouncy springs.", body_wedge,
     {"color": "#2d6fd6", "trim": "#ffd23f", "mass": 1550, "torque": 1100, "spring": 85000, "damper": 5500,
      "travel": 0.6, "angularDrag": 0.45, "airAngularDrag": 3.0, "suit": "#20304f", "helmet": "#ffd23f"}),
    ("monsterbike_truck3", "Green army truck: heavy and stiff, lots of pull.", body_army,
     {"color": "#4f6b3a", "trim": "#c9b47c", "mass": 2300, "torque": 1750, "spring": 170000, "damper": 13000,
      "travel": 0.42, "radius": 0.8, "wheelY": -0.12, "angularDrag": 0.8, "airAngularDrag": 6.0, "rim": "#6b6f57", "suit": "#3d4b2e",
      "helmet": "#6b7a4a"}),
    ("monsterbike_truck4", "Yellow bubble: long-travel suspension that soaks up landings.", body_round,
     {"color": "#f2b705", "trim": "#303030", "mass": 1850, "torque": 1400, "spring": 100000, "damper": 10000,
      "travel": 0.7, "wheelY": -0.05, "radius": 0.78, "suit": "#303030", "helmet": "#f2b705"}),
    ("monsterbike_truck5", "Black racer: the most power, light on its feet.", body_wedge,
     {"color": "#1e1f24", "trim": "#ff6a13", "mass": 1650, "torque": 1600, "spring": 120000, "damper": 8500,
      "grip": 1.2, "peakRPM": 3600, "suit": "#ff6a13", "helmet": "#1e1f24", "rim": "#ff6a13",
      "cageColor": "#ff6a13"}),
]


def main():
    for name, comment, body, over in TRUCKS:
        t = dict(BASE)
        t.update(over)
        with open(os.path.join(HERE, name + ".json"), "w") as f:
            f.write("// %s\n// Generated by generate_trucks.py; edit that, not this file.\n" % comment)
            json.dump(truck(name, t, body), f, indent=1)
            f.write("\n")


if __name__ == "__main__":
    main()
