#!/usr/bin/env python3
"""Builds the four side-view vehicles ("Coupe", "PickUp", "BigFoot", "Moto")
and the scene "SideViewShowcase".

The vehicles are laid out exactly as the assembly tools make them
(Vehicle2DConctructor.CreateVehicle2D, then AddWheel per wheel): a body with a
"Service" child holding "CenterOfMass" and one "<wheel>_Limit" marker per
suspension, and one copy of V2DObjects/SuspensionJoint per wheel named
"<wheel>_Suspension" holding "<wheel>" ("Wheel", "Wheel 1", ...). Only the
values the tools leave to the author (positions, sizes, masses, springs,
torques) differ per vehicle. Run it from anywhere; it rewrites the files.
"""
import copy
import json
import os
import re

HERE = os.path.dirname(os.path.abspath(__file__))
SCENES = os.path.normpath(os.path.join(HERE, "..", "..", "scenes"))


def read_json(path):
    text = open(path).read()
    text = re.sub(r"^\s*//.*$", "", text, flags=re.M)
    return json.loads(text)


SUSPENSION = read_json(os.path.join(HERE, "SuspensionJoint.json"))
COM = read_json(os.path.join(HERE, "COM.json"))
LIMIT = read_json(os.path.join(HERE, "SuspensionLmitRenderer.json"))


def wheel_names(n):
    return ["Wheel"] + ["Wheel %d" % i for i in range(1, n)]


def component(obj, kind):
    return next(c for c in obj["components"] if c["type"] == kind)


def box(name, pos, size, color, material, collider=False, rotation=None):
    o = {"name": name, "position": pos, "scale": size,
         "components": [{"type": "MeshFilter", "shape": "box"},
                        {"type": "MeshRenderer", "material": material, "color": color}]}
    if rotation:
        o["rotation"] = rotation
    if collider:
        o["components"].append({"type": "BoxCollider"})
    return o


def shape(name, kind, pos, size, color, material, rotation=None):
    o = box(name, pos, size, color, material, rotation=rotation)
    o["components"][0]["shape"] = kind
    return o


def suspension(vehicle, wheel, spec):
    s = copy.deepcopy(SUSPENSION)
    s["name"] = wheel + "_Suspension"
    s["position"] = [spec["x"], spec["y"], 0]
    s["scale"] = [spec["size"]] * 3
    limit, drive = spec["limit"], spec["drive"]
    joint = component(s, "ConfigurableJoint")
    joint["connectedBody"] = {"ref": vehicle}
    joint["linearLimit"] = {"limit": limit}
    joint["yDrive"] = drive
    joint["targetPosition"] = [0, limit, 0]
    sus = component(s, "Suspension2D")
    sus["suspensionLimit"] = {"limit": limit}
    sus["suspensionDrive"] = drive
    sus["limitRendererLink"] = {"ref": "%s/Service/%s_Limit" % (vehicle, wheel)}
    w = s["children"][0]
    w["name"] = wheel
    component(w, "Rigidbody")["mass"] = spec["mass"]
    component(w, "SphereCollider")["material"]["dynamicFriction"] = spec["grip"]
    component(w, "ConfigurableJoint")["connectedBody"] = {"ref": "%s/%s_Suspension" % (vehicle, wheel)}
    if not spec.get("engine", True):
        component(w, "Wheel2D")["IsConnectedToEngine"] = False
    return s


def vehicle(name, v):
    names = wheel_names(len(v["wheels"]))
    com = copy.deepcopy(COM)
    com["name"] = "CenterOfMass"
    com["position"] = v["com"] + [0]
    component(com, "MeshRenderer")["enabled"] = False
    service = {"name": "Service", "children": [com]}
    for wheel, spec in zip(names, v["wheels"]):
        marker = copy.deepcopy(LIMIT)
        marker["name"] = wheel + "_Limit"
        marker["position"] = [spec["x"], spec["y"] + spec["limit"], 0]
        marker["scale"] = [0.05, 0.05, 0.05]
        component(marker, "MeshRenderer")["enabled"] = False
        service["children"].append(marker)
    body = {
        "name": name,
        "components": [
            {"type": "Rigidbody", "mass": v["mass"], "drag": 0.05, "angularDrag": 0.5,
             "constraints": ["FreezePositionZ", "FreezeRotationX", "FreezeRotationY"]},
            dict({"type": "Vehicle2D", "COM": {"ref": name + "/Service/CenterOfMass"}}, **v["drive"]),
            {"type": "Vehicle2DParts",
             "wheels": [{"ref": "%s/%s_Suspension/%s" % (name, w, w)} for w in names]},
            {"type": "V2DGameSettingPanel"},
        ],
        "children": [{"name": "Chassis", "position": v["chassis"][0], "scale": v["chassis"][1],
                      "components": [{"type": "BoxCollider"}]},
                     {"name": "Look", "children": v["look"]},
                     service] +
                    [suspension(name, w, s) for w, s in zip(names, v["wheels"])],
    }
    return body


def wheels(pairs, y, size, limit, drive, mass=1, grip=1.2):
    return [{"x": x, "y": y, "size": size, "limit": limit, "drive": drive, "mass": mass, "grip": grip,
             "engine": engine} for x, engine in pairs]


def drive(spring, damper, force=100):
    return {"positionSpring": spring, "positionDamper": damper, "maximumForce": force}


# Each chassis collider sits above the highest point its wheels reach
# (suspension y + limit + radius), so a fully compressed wheel never rubs
# the body it hangs from; the looks reach lower, over the wheels.
VEHICLES = {
    "Coupe": {
        "mass": 5, "com": [0, -0.25],
        "drive": {"tiltPower": 14, "torque": 12, "maxSpeed": 13, "initialVelo": 1},
        "chassis": [[0, 0.42, 0], [3.2, 0.5, 1.0]],
        "wheels": wheels([(1.2, True), (-1.2, True)], -0.55, 0.8, 0.25, drive(100, 14)),
        "look": [box("Body", [0, 0.22, 0], [3.3, 0.62, 1.1], "#d8342c", "Paint"),
                 box("Cabin", [-0.25, 0.78, 0], [1.7, 0.5, 1.0], "#b22a24", "Paint"),
                 box("Glass", [-0.25, 0.8, -0.52], [1.45, 0.36, 0.04], "#9fd3f0", "Glass"),
                 box("Lamp", [1.63, 0.3, -0.3], [0.06, 0.14, 0.3], "#fff3b0", "Lamp")],
    },
    "PickUp": {
        "mass": 7, "com": [0.2, -0.3],
        "drive": {"tiltPower": 18, "torque": 15, "maxSpeed": 13, "initialVelo": 1},
        "chassis": [[0, 0.55, 0], [3.9, 0.6, 1.1]],
        "wheels": wheels([(1.5, True), (-1.5, True)], -0.6, 0.9, 0.3, drive(100, 16)),
        "look": [box("Body", [0, 0.33, 0], [4.0, 0.66, 1.2], "#2f6fb5", "Paint"),
                 box("Cabin", [0.75, 0.98, 0], [1.5, 0.7, 1.1], "#2a62a0", "Paint"),
                 box("Glass", [0.8, 1.05, -0.57], [1.2, 0.44, 0.04], "#9fd3f0", "Glass"),
                 box("Bed", [-1.1, 0.8, 0], [1.8, 0.3, 1.15], "#24528a", "Paint")],
    },
    "BigFoot": {
        "mass": 10, "com": [0.15, -0.45],
        "drive": {"tiltPower": 28, "torque": 22, "maxSpeed": 13, "initialVelo": 1},
        "chassis": [[0, 0.72, 0], [3.4, 0.7, 1.2]],
        "wheels": wheels([(1.35, True), (-1.35, True)], -0.9, 1.5, 0.4, drive(100, 20), mass=2, grip=1.4),
        "look": [box("Body", [0, 0.72, 0], [3.6, 0.7, 1.3], "#3fa34d", "Paint"),
                 box("Cabin", [-0.2, 1.35, 0], [1.6, 0.6, 1.2], "#34883f", "Paint"),
                 box("Glass", [-0.2, 1.38, -0.62], [1.3, 0.4, 0.04], "#9fd3f0", "Glass"),
                 box("Frame", [0, 0.1, 0], [2.9, 0.18, 0.5], "#3a3a40", "Frame")],
    },
    "Moto": {
        "mass": 3, "com": [0, -0.2],
        "drive": {"tiltPower": 9, "torque": 12, "maxSpeed": 15, "initialVelo": 1},
        "chassis": [[0, 0.38, 0], [1.3, 0.5, 0.5]],
        "wheels": wheels([(0.78, False), (-0.78, True)], -0.45, 0.7, 0.15, drive(80, 10)),
        "look": [box("Tank", [0.15, 0.3, 0], [1.1, 0.34, 0.45], "#f08a24", "Paint"),
                 box("Seat", [-0.4, 0.5, 0], [0.7, 0.14, 0.4], "#2b2b30", "Seat"),
                 box("Fork", [0.6, -0.1, 0], [0.1, 0.75, 0.08], "#c9ccd2", "Frame", rotation=[0, 0, -20]),
                 shape("Rider", "capsule", [-0.25, 1.05, 0], [0.36, 0.42, 0.36], "#3552a8", "Rider"),
                 shape("Helmet", "sphere", [-0.15, 1.6, 0], [0.36, 0.36, 0.36], "#f2f2f2", "Helmet")],
    },
}

SPAWN = [0, 2.6, 0]
STATIONS = {"Coupe": -30, "PickUp": -23, "BigFoot": -15, "Moto": -7}


def ground(name, x0, x1, color="#8d6e4a"):
    # Deep enough that the camera never sees under it.
    return box(name, [(x0 + x1) / 2, -4, 0], [x1 - x0, 8, 6], color, "Dirt", collider=True)


def wedge(name, x0, x1, height, rising):
    """A ramp from x0 to x1 on the ground, rising toward +x or falling."""
    o = shape(name, "wedge", [(x0 + x1) / 2, 0, 0], [5.8, height, x1 - x0], "#d9a862", "Ramp",
              rotation=[0, 90 if rising else -90, 0])
    o["components"].append({"type": "MeshCollider"})
    return o


def course():
    import math
    # The ground runs on past both end walls so the view never ends in sky.
    objs = [ground("Ground", -70, 46), ground("Landing", 51, 200)]
    # Three bumps: boxes turned 45 degrees and half buried. Pieces that dip
    # into the ground are a little narrower than it, so their buried parts
    # stay hidden behind its front face.
    for i, x in enumerate([14, 19, 24]):
        objs.append(box("Bump%d" % (i + 1), [x, -0.55, 0], [1.6, 1.6, 5.6], "#a57c52", "Dirt",
                        collider=True, rotation=[0, 0, 45]))
    # The jump: a kicker up to a lip over a short pit, and a long landing
    # ramp down on the far side. Solid wedges (the mesh is the collider).
    lip = 1.8
    objs.append(wedge("Kicker", 34, 46, lip, rising=True))
    objs.append(wedge("LandingRamp", 51, 65, lip, rising=False))
    objs.append(box("Pit", [48.5, -5, 0], [5, 8, 6], "#5f4a33", "Dirt", collider=True))
    objs.append(box("WallStart", [-40.5, 2, 0], [1, 6, 6], "#6d5a46", "Wall", collider=True))
    objs.append(box("WallEnd", [170.5, 2, 0], [1, 6, 6], "#6d5a46", "Wall", collider=True))
    # Scenery behind the track: far hills and a few posts for a sense of speed.
    for i, x in enumerate(range(-76, 220, 28)):
        objs.append(shape("Hill%d" % i, "sphere", [x + 7, -4, 38], [40, 22, 12], "#6f9a5a", "Hill"))
    for i, x in enumerate(range(-36, 170, 12)):
        objs.append(box("Post%d" % i, [x, 0.6, 2.4], [0.2, 1.2, 0.2], "#f2f2f2", "Post"))
    return {"name": "Course", "children": objs}


def scene():
    objects = [
        {"name": "Environment",
         "components": [{"type": "RenderSettings", "skyTop": "#3f86d6", "skyHorizon": "#cfe6f5",
                         "fogDensity": 0.004}],
         "children": [{"name": "Sun", "rotation": [40, 30, 0], "components": [{"type": "Light"}]}]},
        {"name": "Main Camera", "tag": "MainCamera", "position": [0, 4, -21],
         "components": [{"type": "Camera", "fieldOfView": 40, "farClip": 500},
                        {"type": "SideViewCamera"}]},
        course(),
        {"name": "StartingPos", "position": SPAWN},
        {"name": "SpawnPoint", "position": SPAWN},
    ]
    for name in VEHICLES:
        objects.append({"name": name, "template": "V2DObjects/" + name,
                        "position": [STATIONS[name], SPAWN[1], 0]})
    objects.append({"name": "VehicleChoose",
                    "components": [{"type": "VehicleChoose", "Coupe": {"ref": "Coupe"},
                                    "PickUp": {"ref": "PickUp"}, "BigFoot": {"ref": "BigFoot"},
                                    "Moto": {"ref": "Moto"}, "spawnPoint": {"ref": "SpawnPoint"}}]})
    objects.append({"name": "Controls", "components": [{"type": "V2DControl"}]})
    return {"objects": objects}


def write(path, data, note):
    with open(path, "w") as f:
        f.write("// %s Generated by assets/templates/V2DObjects/build_showcase.py; edit that, not this file.\n" % note)
        json.dump(data, f, indent=1)
        f.write("\n")


def main():
    for name, v in VEHICLES.items():
        write(os.path.join(HERE, name + ".json"), vehicle(name, v), "The side-view %s." % name)
    write(os.path.join(SCENES, "SideViewShowcase.json"), scene(),
          "The side-view showcase: choose a vehicle, drive it over bumps and a jump, tune it live.")


if __name__ == "__main__":
    main()
