#!/usr/bin/env python3
"""Writes the five side-view stunt trucks of the "stunt" pack:
monsterbike.json and monsterbike_truck2.json .. monsterbike_truck5.json, the
same names as the truck tour's, so the garage's choice and unlocks serve both.

They drive along +x and are seen side-on. Working parts, which the stunt
controller, the rider triggers and the course objects look up:
  root "monsterbike"    chassis: Rigidbody (held to the x-y plane), body
                        BoxCollider, Motorcycle_Controller; layer "Motorcycle"
  front wheel           sphere wheel, own Rigidbody, hinged to the chassis
  rear wheel            the driven rear wheel (field rearWheel)
  rearLeft/rear wheel   its twin on the far side (field rearWheelleft)
  frontAxle, rearAxle   the visible tyres, set on the ground by wheelalignment
                        from the probes below; the front strut (BikeFork)
                        and the rear trailing arm (BikeBackFork) follow them
  frontProbe, rearProbe kinematic WheelColliders that only look for ground
  driver                the rider: Hips, Spine, Head001, armL, armR, each a
                        small Rigidbody with a trigger collider and
                        BodyTriggerCs, hinged one to the next (motor-damped),
                        on layer "Ragdoll"
  fan                   the engine's cooling fan (tireRevolve)

They differ in look and handling (mass, top wheel speed, air spin, grip).

Run from anywhere: python3 assets/packs/stunt/generate_stunt.py
"""

import json
import os

HERE = os.path.dirname(os.path.abspath(__file__))
BIKE, RIDER = "Motorcycle", "Ragdoll"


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


def group(name, pos, children=None, components=None, layer=None, rot=None):
    o = {"name": name, "position": r3(pos)}
    if rot:
        o["rotation"] = r3(rot)
    if layer:
        o["layer"] = layer
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o


def ref(path):
    return {"ref": path}


# ---------------------------------------------------------------- wheels

def sphere_wheel(name, pos, t, root, mass):
    return group(name, pos, layer=BIKE, components=[
        {"type": "Rigidbody", "mass": mass, "angularDrag": 0.05},
        {"type": "SphereCollider", "radius": t["radius"],
         "material": {"dynamicFriction": t["grip"], "staticFriction": t["grip"], "bounciness": 0.0}},
        {"type": "HingeJoint", "connectedBody": ref(root), "axis": [0, 0, 1]},
    ])


def tyre(name, z, t):
    R, w = t["radius"], t["tyreWidth"]
    out = [part(name + "Tyre", (0, 0, z), (2 * R, w, 2 * R), "#1d1d1f", shape="cylinder", rot=(90, 0, 0),
                material="Rubber", flat=False),
           part(name + "Rim", (0, 0, z - 0.02 * (1 if z > 0 else -1) + (w / 2) * (-1 if z > 0 else 1)),
                (1.1 * R, 0.06, 1.1 * R), t["rim"], shape="cylinder", rot=(90, 0, 0), material="Chrome", flat=False)]
    # Tread blocks and spokes, so the spin reads from the side.
    for i in range(8):
        out.append(part("%sTread%d" % (name, i), (0, 0, z), (2 * R + 0.08, 0.14, w * 1.02), "#2c2c2e",
                        rot=(0, 0, i * 22.5), material="Rubber"))
    for i in range(3):
        out.append(part("%sSpoke%d" % (name, i), (0, 0, z + (w / 2 + 0.03) * (-1 if z > 0 else 1)),
                        (1.6 * R, 0.12, 0.04), "#3a3a3a", rot=(0, 0, i * 60)))
    return out


def axle(name, x, y, t, probe):
    tyres = tyre(name + "N", -t["track"], t) + tyre(name + "F", t["track"], t)
    return group(name, (x, y, 0), tyres, components=[{"type": "wheelalignment", "corresponding": ref(probe)}])


def probe(name, x, y, t):
    # Kinematic: it never pushes the chassis; faces +x so its rpm is the roll.
    return group(name, (x, y, 0), layer=BIKE, rot=(0, 90, 0), components=[
        {"type": "Rigidbody", "isKinematic": True, "mass": 1},
        {"type": "WheelCollider", "radius": t["radius"], "suspensionDistance": 0.15, "mass": 10,
         "suspensionSpring": {"spring": 1, "damper": 0, "targetPosition": 0}},
    ])


# ---------------------------------------------------------------- the rider

def limb(name, pos, collider, parent, lo, hi, mass, visuals, force=40):
    return group(name, pos, visuals, layer=RIDER, components=[
        {"type": "Rigidbody", "mass": mass, "angularDrag": 2},
        dict(collider, isTrigger=True),
        {"type": "BodyTriggerCs"},
        {"type": "HingeJoint", "connectedBody": ref(parent), "axis": [0, 0, 1], "useLimits": True,
         "minAngle": lo, "maxAngle": hi, "useMotor": True, "motorTargetVelocity": 0, "motorForce": force},
    ])


def rider(t, root):
    suit, helmet, skin = t["suit"], t["helmet"], "#e0b48f"
    d = root + "/driver"
    head = limb("Head001", (0.05, 0.55, 0), {"type": "SphereCollider", "radius": 0.2}, d + "/Hips/Spine", -20, 20,
                4, [part("helmet", (0, 0, 0), (0.42, 0.42, 0.42), helmet, shape="sphere", flat=False),
                    part("visor", (0.16, 0.0, 0), (0.14, 0.14, 0.3), "#1b2633", material="Glass"),
                    part("stripe", (0, 0.12, 0), (0.44, 0.06, 0.1), t["trim"])], force=15)
    arms = [limb("arm" + s, (0.12, 0.3, z), {"type": "CapsuleCollider", "radius": 0.07, "height": 0.5,
                                             "direction": 0, "center": [0.2, -0.1, 0]},
                 d + "/Hips/Spine", -30, 30, 2,
                 [part("upper" + s, (0.12, -0.05, 0), (0.32, 0.13, 0.13), suit, rot=(0, 0, -25)),
                  part("glove" + s, (0.33, -0.17, 0), (0.12, 0.12, 0.12), "#202020")], force=8)
            for s, z in (("L", 0.26), ("R", -0.26))]
    spine = limb("Spine", (0, 0.15, 0), {"type": "BoxCollider", "size": [0.3, 0.5, 0.4], "center": [0, 0.2, 0]},
                 d + "/Hips", -15, 15, 8,
                 [part("chest", (0, 0.2, 0), (0.32, 0.5, 0.44), suit),
                  part("number", (-0.17, 0.22, 0), (0.02, 0.22, 0.22), "#ffffff"),
                  head] + arms, force=60)
    hips = limb("Hips", (-0.35, 0.55, 0), {"type": "BoxCollider", "size": [0.35, 0.22, 0.4]}, root, -8, 8, 10,
                [part("pelvis", (0, 0, 0), (0.4, 0.22, 0.44), suit),
                 part("thighs", (0.28, -0.02, 0), (0.45, 0.16, 0.4), "#2b2b33"),
                 spine], force=120)
    return group("driver", (0, 0, 0), [hips])


# ---------------------------------------------------------------- bodies

def cab_common(t, c, c2):
    return [
        part("frame", (0, -0.1, 0), (3.4, 0.22, 1.0), "#2a2d33", material="Steel"),
        part("seat", (-0.55, 0.45, 0), (0.15, 0.6, 0.6), "#222226"),
        part("wheelHub", (0.35, 0.75, 0), (0.05, 0.34, 0.34), "#111111", shape="cylinder", rot=(0, 0, 60)),
        part("bumperF", (1.95, 0.0, 0), (0.2, 0.22, 1.9), "#c0c4c8", material="Chrome"),
        part("bumperR", (-1.95, 0.0, 0), (0.2, 0.22, 1.9), "#c0c4c8", material="Chrome"),
        part("lightF", (1.98, 0.35, 0.65), (0.05, 0.16, 0.3), "#fff3c4", emission=0.9),
        part("lightF2", (1.98, 0.35, -0.65), (0.05, 0.16, 0.3), "#fff3c4", emission=0.9),
        part("lightR", (-1.98, 0.35, 0.65), (0.05, 0.12, 0.25), "#ff3b2f", emission=0.7),
    ] + cage(t)


def cage(t):
    bar = t.get("cageColor", "#2c2f35")
    out = []
    for i, x in enumerate((0.25, -0.9)):
        for s, z in (("N", -0.7), ("F", 0.7)):
            out.append(part("hoop%s%d" % (s, i), (x, 0.95, z), (0.08, 0.8, 0.08), bar, shape="cylinder",
                            material="Steel", flat=False))
    out.append(part("roofN", (-0.32, 1.35, -0.7), (1.25, 0.08, 0.08), bar, material="Steel"))
    out.append(part("roofF", (-0.32, 1.35, 0.7), (1.25, 0.08, 0.08), bar, material="Steel"))
    return out


def body_pickup(t):
    c, c2 = t["color"], t["trim"]
    return cab_common(t, c, c2) + [
        part("hood", (1.15, 0.35, 0), (1.6, 0.5, 1.8), c),
        part("grille", (1.96, 0.3, 0), (0.04, 0.3, 1.2), "#1c1c1c"),
        part("bed", (-1.35, 0.3, 0), (1.3, 0.45, 1.8), c),
        part("door", (-0.3, 0.3, 0), (0.9, 0.45, 1.82), c),
        part("stripe", (0.3, 0.35, 0), (3.2, 0.08, 1.84), c2),
    ]


def body_wedge(t):
    c, c2 = t["color"], t["trim"]
    return cab_common(t, c, c2) + [
        part("nose", (1.2, 0.1, 0), (1.8, 0.55, 1.5), c, shape="wedge", rot=(0, -90, 0)),
        part("deck", (-0.8, 0.3, 0), (2.2, 0.45, 1.8), c),
        part("wing", (-1.8, 1.2, 0), (0.5, 0.08, 1.9), c2),
        part("wingPost", (-1.8, 0.85, 0), (0.15, 0.6, 0.1), "#222222"),
        part("stripe", (-0.8, 0.4, 0), (2.2, 0.1, 1.84), c2),
    ]


def body_army(t):
    c, c2 = t["color"], t["trim"]
    return cab_common(t, c, c2) + [
        part("hood", (1.1, 0.4, 0), (1.7, 0.6, 1.9), c),
        part("box", (-1.3, 0.4, 0), (1.4, 0.6, 1.9), c),
        part("crate", (-1.35, 0.85, 0), (0.9, 0.3, 1.2), c2),
        part("exhaust", (0.5, 0.9, 0.85), (0.14, 1.0, 0.14), "#8c8f93", shape="cylinder", material="Chrome",
             flat=False),
        part("star", (1.1, 0.71, 0), (0.5, 0.02, 0.5), c2),
    ]


def body_round(t):
    c, c2 = t["color"], t["trim"]
    return cab_common(t, c, c2) + [
        part("shell", (0.1, 0.35, 0), (1.6, 3.6, 1.8), c, shape="capsule", rot=(0, 0, 90), flat=False),
        part("belly", (0.1, 0.15, 0), (3.4, 0.3, 1.84), c2),
        part("antenna", (-1.6, 1.3, 0.7), (0.04, 1.6, 0.04), "#222222", shape="cylinder"),
        part("flag", (-1.8, 2.0, 0.7), (0.45, 0.3, 0.02), c2),
    ]


# ---------------------------------------------------------------- a truck

def truck(name, t, body):
    root = name
    base, y = t["base"], t["wheelY"]
    fan = group("fan", (1.9, 0.35, 0), [part("blade%d" % i, (0, 0, 0), (0.03, 0.5, 0.08), "#777777", rot=(i * 60, 0, 0))
                                        for i in range(3)],
                components=[{"type": "tireRevolve", "_x": 18, "_y": 0, "_z": 0}])
    strut = part("frontStrut", (base, y + 0.55, 0), (0.14, 0.7, 0.14), "#b0b3b8", shape="cylinder",
                 material="Chrome", flat=False)
    arm = part("rearArm", (-base + 0.7, y + 0.1, 0), (0.12, 0.12, 1.3), "#50545a", material="Steel")
    return {
        "name": name, "layer": BIKE,
        "components": [
            {"type": "Rigidbody", "mass": t["mass"], "drag": 0.05, "angularDrag": t["angularDrag"],
             "centerOfMass": t["com"],
             # Side-on: the truck moves in the x-y plane and turns only about z.
             "constraints": ["FreezePositionZ", "FreezeRotationX", "FreezeRotationY"]},
            {"type": "BoxCollider", "center": t["boxCentre"], "size": t["box"],
             "material": {"dynamicFriction": 0.4, "staticFriction": 0.4, "bounciness": 0.0}},
            {"type": "Motorcycle_Controller", "body": ref(root), "frontWheel": ref(root + "/front wheel"),
             "rearWheel": ref(root + "/rear wheel"), "rearWheelleft": ref(root + "/rearLeft/rear wheel"),
             "speed": t["speed"], "frontTireSpeed": t["frontSpeed"], "inAirRotationSpeed": t["airSpin"]},
            {"type": "BikeFork", "fork": ref(root + "/frontStrut"), "suspension": ref(root + "/frontAxle")},
            {"type": "BikeBackFork", "fork": ref(root + "/rearArm"), "suspension": ref(root + "/rearAxle")},
            {"type": "AudioSource", "clip": "engine", "loop": True, "playOnAwake": True, "volume": 0.5},
        ],
        "children": [
            sphere_wheel("front wheel", (base, y, 0), t, root, t["wheelMass"]),
            sphere_wheel("rear wheel", (-base, y, t["track"] * 0.5), t, root, t["rearMass"]),
            group("rearLeft", (0, 0, 0), [sphere_wheel("rear wheel", (-base, y, -t["track"] * 0.5), t, root, t["rearMass"])]),
            probe("frontProbe", base, y, t),
            probe("rearProbe", -base, y, t),
            axle("frontAxle", base, y, t, root + "/frontProbe"),
            axle("rearAxle", -base, y, t, root + "/rearProbe"),
            strut, arm,
            group("body", (0, 0, 0), body(t)),
            fan,
            rider(t, root),
        ],
    }


BASE = {
    "base": 1.45, "track": 0.85, "wheelY": -0.45, "radius": 0.62, "tyreWidth": 0.5, "wheelMass": 12, "rearMass": 60, "grip": 1.2,
    "mass": 60, "angularDrag": 16, "com": [-0.3, -0.4, 0], "box": [2.0, 0.5, 1.6], "boxCentre": [0, 0.2, 0], "speed": 26, "frontSpeed": 26, "airSpin": 4,
    "rim": "#c9ccd1", "suit": "#d8342c", "helmet": "#f5f5f5",
}

TRUCKS = [
    ("monsterbike", "Red classic pickup: balanced, the one to learn on.", body_pickup,
     {"color": "#c8322b", "trim": "#f2f2f2"}),
    ("monsterbike_truck2", "Blue wedge: light, flips quickly in the air.", body_wedge,
     {"color": "#2d6fd6", "trim": "#ffd23f", "mass": 55, "airSpin": 5, "angularDrag": 13,
      "suit": "#20304f", "helmet": "#ffd23f"}),
    ("monsterbike_truck3", "Green army truck: heavy and sure-footed, slow to turn over.", body_army,
     {"color": "#4f6b3a", "trim": "#c9b47c", "mass": 75, "rearMass": 70, "speed": 32, "frontSpeed": 32, "airSpin": 3,
      "grip": 1.4, "radius": 0.66, "angularDrag": 18, "rim": "#6b6f57", "suit": "#3d4b2e", "helmet": "#6b7a4a"}),
    ("monsterbike_truck4", "Yellow bubble: big soft tyres that grip anything.", body_round,
     {"color": "#f2b705", "trim": "#303030", "mass": 62, "radius": 0.68, "grip": 1.5, "wheelMass": 14,
      "suit": "#303030", "helmet": "#f2b705"}),
    ("monsterbike_truck5", "Black racer: the fastest wheels and a quick spin.", body_wedge,
     {"color": "#1e1f24", "trim": "#ff6a13", "mass": 58, "speed": 38, "frontSpeed": 38, "airSpin": 5,
      "suit": "#ff6a13", "helmet": "#1e1f24", "rim": "#ff6a13", "cageColor": "#ff6a13"}),
]


def main():
    for name, comment, body, over in TRUCKS:
        t = dict(BASE)
        t.update(over)
        with open(os.path.join(HERE, name + ".json"), "w") as f:
            f.write("// %s\n// Generated by generate_stunt.py; edit that, not this file.\n" % comment)
            json.dump(truck(name, t, body), f, indent=1)
            f.write("\n")


if __name__ == "__main__":
    main()
