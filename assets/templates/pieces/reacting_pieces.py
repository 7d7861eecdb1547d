#!/usr/bin/env python3
"""The course pieces that move or react to the truck (written by generate.py
with the others)."""

from piece_kit import (BLUE, CONCRETE, DECK_T, DIRT_DARK, GREEN, ORANGE, PLY, PLY_DARK, ROAD_W, STEEL,
                       block, deck, deco, kerbs, piece, pillars)

# --- course objects that move or react ----------------------------------
# Every piece below names the objects its components link to by paths within
# the piece; LINKS records them so that the course builder can point each
# placed copy at its own parts (scene references resolve across the scene).

LINKS = {}
RED = "#d8342c"
RUST = "#a4552a"
WATER = "#2b6f9e"
HAZARD = "#f2c230"


def comp(obj, *components):
    obj.setdefault("components", []).extend(components)
    return obj


def link(piece_name, holder, ctype, field, target):
    LINKS.setdefault(piece_name, []).append({"path": holder, "type": ctype, "field": field, "target": target})


def hazard_piece(name, length, children, comment, fields):
    """A piece whose file comment documents the fields of its components."""
    doc = comment + " Fields: " + "; ".join(fields) + "."
    return piece(name, length, 0.0, children, doc)


def falling_blocks():
    n, size = 5, 4.0
    kids = [comp(block("block%d" % i, (0, -DECK_T / 2, i * size + size / 2), (ROAD_W, DECK_T, size - 0.08), RUST,
                       texture="noise", tex_scale=(2, 1)),
                 {"type": "fallingCube", "secsToWait": 0.4, "forceVals": [0, 0, 0]}) for i in range(n)]
    for i in range(n):
        kids.append(deco("crack%d" % i, (0.8 - 1.6 * (i % 2), 0.005, i * size + size / 2), (2.2, 0.02, 0.12),
                         DIRT_DARK, rot=(0, 35 - 70 * (i % 2), 0)))
    return hazard_piece("FallingBlocks", n * size, kids,
                        "Five loose blocks over a gap, each falling 0.4 s after a wheel lands on it: keep moving.",
                        ["fallingCube on each block: secsToWait (s, 0.4), forceVals (x and z of the push; "
                         "its y is a random -600..-200)"])


def crumble_bridge():
    planks, pl = 8, 1.5
    length = planks * pl + 3.0
    kids = [deck("approach", 0, 1.0, color=PLY)]
    pk = []
    for i in range(planks):
        pk.append(block("plank%d" % i, (0, -0.25, 1.0 + i * pl + pl / 2), (4.6, 0.5, pl - 0.1),
                        PLY if i % 2 else PLY_DARK, texture="stripes", tex_scale=(2, 0.5)))
    kids.append({"name": "planks", "children": pk})
    kids.append(comp(block("plate", (0, -DECK_T / 2, length - 1.0), (ROAD_W, DECK_T, 2.0), STEEL,
                           texture="grid", tex_scale=(4, 1)),
                     {"type": "fallingObjectTrigger", "objtoFall": {"ref": "planks"}, "forceVals": [0, 0, 0]}))
    link("CrumbleBridge", "plate", "fallingObjectTrigger", "objtoFall", "planks")
    for side, x in (("L", -2.45), ("R", 2.45)):
        kids.append(deco("rope" + side, (x, 0.8, length / 2), (0.08, 0.08, length), "#5c3a1e"))
    return hazard_piece("CrumbleBridge", length, kids,
                        "A plank bridge that drops into the canyon 0.4 s after a wheel reaches the steel plate "
                        "at its far end.",
                        ["fallingObjectTrigger on 'plate': objtoFall (every direct child drops), forceVals"])


def drawbridge():
    plate_len, gap = 8.0, 14.0
    kids = [deck("deck", 0, plate_len)] + kerbs(0, plate_len) + pillars(0, plate_len, 0)
    kids.append(comp(block("plate", (0, 0.02, plate_len / 2), (ROAD_W - 1, 0.06, 3.0), HAZARD,
                           texture="stripes", tex_scale=(4, 1)),
                     {"type": "AngleRotateTrigger", "delay": 0.3, "duration": 1.6,
                      "objectToMove": {"ref": "span"}, "targetObj": {"ref": "spanDown"}}))
    link("Drawbridge", "plate", "AngleRotateTrigger", "objectToMove", "span")
    link("Drawbridge", "plate", "AngleRotateTrigger", "targetObj", "spanDown")
    span = {"name": "span", "position": [0, 0, plate_len], "rotation": [-78, 0, 0],
            "children": [block("leaf", (0, -DECK_T / 2, gap / 2), (ROAD_W, DECK_T, gap + 0.2), STEEL,
                               texture="grid", tex_scale=(4, 7)),
                         deco("stripe", (0, 0.01, gap - 0.6), (ROAD_W, 0.02, 0.8), HAZARD,
                              texture="stripes", tex_scale=(4, 1))]}
    kids.append(span)
    kids.append({"name": "spanDown", "position": [0, 0, plate_len]})
    for side, x in (("L", -ROAD_W / 2 - 0.8), ("R", ROAD_W / 2 + 0.8)):
        kids.append(deco("tower" + side, (x, 3.0, plate_len), (0.9, 7.0, 0.9), STEEL))
    return hazard_piece("Drawbridge", plate_len + gap, kids,
                        "A yellow plate lowers the drawbridge over the gap ahead; it comes down in about two "
                        "seconds, so wait for it.",
                        ["AngleRotateTrigger on 'plate': delay (s), duration (ease rate), objectToMove, targetObj"])


def glide_ramp():
    length = 12.0
    # The road stops around the slot, so the ramp lying in it is what the wheels touch.
    kids = [deck("deckIn", 0, 2.0), deck("deckOut", 10.0, 2.0)] + kerbs(0, length) + pillars(0, length, 0)
    ramp_obj = comp({"name": "ramp", "position": [0, 0, 2.0], "rotation": [0, 0, 0],
                     "children": [deco("face", (0, -0.3, 4.0), (ROAD_W - 0.6, 0.6, 8.0), ORANGE,
                                       texture="stripes", tex_scale=(4, 4))]},
                    {"type": "BoxCollider", "center": [0, -0.3, 4.0], "size": [ROAD_W - 0.6, 0.6, 8.0]},
                    {"type": "circleComponent1", "delay": 0.0, "duration": 6.0,
                     "targetObj": {"ref": "rampUp"}})
    link("GlideRamp", "ramp", "circleComponent1", "targetObj", "rampUp")
    kids.append(ramp_obj)
    kids.append({"name": "rampUp", "position": [0, 0.05, 2.0], "rotation": [-16, 0, 0]})
    return hazard_piece("GlideRamp", length, kids,
                        "A ramp lying in a slot of the road that glides up to 16 deg once anything touches it: "
                        "it kicks the truck up when taken fast.",
                        ["circleComponent1 on 'ramp': delay (s), duration (ease rate), targetObj (the raised pose)"])


def danger_light():
    length = 10.0
    kids = [deck("deck", 0, length)] + kerbs(0, length) + pillars(0, length, 0)
    kids.append(comp(block("plate", (0, 0.02, length / 2), (ROAD_W - 1, 0.06, 2.0), RED,
                           texture="stripes", tex_scale=(4, 1)),
                     {"type": "DangerAlert", "dangerLight": {"ref": "beacon"}, "refObject": {"ref": "beaconSpot"}}))
    link("DangerLight", "plate", "DangerAlert", "dangerLight", "beacon")
    link("DangerLight", "plate", "DangerAlert", "refObject", "beaconSpot")
    kids.append({"name": "beacon", "position": [0, -30, 0],
                 "children": [deco("lamp", (0, 0, 0), (1.6, 1.6, 1.6), "#ff2a1a", shape="sphere", flat=False,
                                   emission=1.0),
                              deco("sign", (0, -1.6, 0), (3.2, 1.0, 0.15), HAZARD, texture="stripes",
                                   tex_scale=(3, 1))]})
    kids.append({"name": "beaconSpot", "position": [0, 7.5, length + 14]})
    kids.append(deco("mast", (ROAD_W / 2 + 1, 3.5, length + 14), (0.4, 8, 0.4), STEEL))
    return hazard_piece("DangerLight", length, kids,
                        "A red plate that lights a warning beacon high over the road 14 ahead (place a hazard there).",
                        ["DangerAlert on 'plate': dangerLight (hidden at start), refObject (where it shows)"])


def pendulum_gate():
    length = 16.0
    kids = [deck("deck", 0, length)] + kerbs(0, length) + pillars(0, length, 0)
    # A long arm: the head sweeps low over the road near the bottom of its
    # swing and clears the truck's roof once swung out beyond about 15 deg.
    top, arm = 25.0, 23.2
    for side, x in (("L", -ROAD_W / 2 - 0.9), ("R", ROAD_W / 2 + 0.9)):
        kids.append(deco("post" + side, (x, top / 2, length / 2), (0.8, top, 0.8), STEEL))
    kids.append(deco("beam", (0, top, length / 2), (ROAD_W + 2.6, 0.8, 0.8), STEEL))
    kids.append(comp(block("trigger", (0, 0.02, 1.5), (ROAD_W - 1, 0.06, 2.0), HAZARD,
                           texture="stripes", tex_scale=(4, 1)), {"type": "pendulumTrigger"}))
    arm = comp({"name": "hammer", "position": [0, top, length / 2],
                "children": [deco("rod", (0, -(arm - 1.6) / 2, 0), (0.35, arm - 1.6, 0.35), STEEL),
                             block("head", (0, -arm + 0.8, 0), (2.6, 1.6, 1.6), RED, texture="stripes",
                                   tex_scale=(2, 1))]},
               {"type": "Pend", "angle": -40, "speed": 1.5, "factor": 1, "Angles": [1, 0, 0],
                "pendTrigger": {"ref": "trigger"}})
    link("PendulumGate", "hammer", "Pend", "pendTrigger", "trigger")
    kids.append(arm)
    return hazard_piece("PendulumGate", length, kids,
                        "A hammer swinging along the road under a gantry; the yellow plate at the entry sets "
                        "every gated hammer swinging (for the rest of the run).",
                        ["Pend on 'hammer': angle (deg, -40), speed (1.5), factor (1), Angles (axis), "
                         "pendTrigger (empty: swings from the start); pendulumTrigger on 'trigger'"])


def carrier(name, vertical):
    """The barge (along the road, drifting a little to the side as its own x
    axis is turned 80 deg) or the lift (its own -z turned up)."""
    w, l = (16.0, 12.0) if not vertical else (ROAD_W + 1, 10.0)
    gate_h, travel = 2.4, 2.6
    inner = (0, 80, 0) if not vertical else (-90, 0, 0)
    outer = (0, -80, 0) if not vertical else (90, 0, 0)
    xoff = -w / 2 + ROAD_W / 2 if not vertical else 0.0
    body = {"name": "frame", "rotation": list(inner), "children": [
        block("deck", (xoff, -0.3, 0), (w, 0.6, l), STEEL if vertical else "#7b5a3a", texture="grid",
              tex_scale=(w / 2, l / 2)),
        block("backGate", (xoff, -gate_h / 2 - 0.6, -l / 2 + 0.3), (w, gate_h, 0.5), RED, texture="stripes",
              tex_scale=(w / 2, 1)),
        block("frontGate", (xoff, gate_h / 2 - 0.6 + 0.6, l / 2 - 0.3), (w, gate_h, 0.5), RED,
              texture="stripes", tex_scale=(w / 2, 1)),
    ]}
    ctype = "truckCarrierVerticle" if vertical else "truckCarrier"
    holder = comp({"name": "carrier", "position": [0, 0, l / 2 + 0.2], "rotation": list(outer), "children": [body]},
                  {"type": "Rigidbody", "isKinematic": True},
                  {"type": ctype, "backGate": {"ref": "backGate"},
                   "frontGate": {"ref": "frontGate"}, "targetObj": {"ref": "stop"},
                   "posToIncrease": travel})
    for field, tgt in (("backGate", "carrier/frame/backGate"), ("frontGate", "carrier/frame/frontGate"),
                       ("targetObj", "stop")):
        link(name, "carrier", ctype, field, tgt)
    return holder, l


def barge():
    river = 40.0
    holder, l = carrier("Barge", False)
    length = river + l + 0.4
    # The barge's own x axis is turned 80 deg toward the road: it sails about
    # `river` along z while drifting this far along x (the trucks are held in x).
    drift = 0.1736 * (river - 0.3) / 0.9848
    kids = [holder, {"name": "stop", "position": [round(drift, 3), 0, 0]},
            deco("water", (0, -3.2, length / 2), (60, 0.4, length + 20), WATER, texture="noise",
                 tex_scale=(12, 12))]
    return hazard_piece("Barge", length, kids,
                        "A barge over %d of water: drive on, the back gate rises 2 s later, it sails from the "
                        "60th frame after and drops the front gate at the far bank." % river,
                        ["truckCarrier on 'carrier': backGate, frontGate, targetObj (its world x ends the trip), "
                         "posToIncrease (gate travel)"])


def lift():
    rise = 8.0
    holder, l = carrier("Lift", True)
    kids = [holder, {"name": "stop", "position": [0, rise - 0.05, 0]},
            deco("shaftL", (-ROAD_W / 2 - 1.0, rise / 2 - 2, l / 2), (0.6, rise + 4, l), CONCRETE),
            deco("shaftR", (ROAD_W / 2 + 1.0, rise / 2 - 2, l / 2), (0.6, rise + 4, l), CONCRETE)]
    kids += pillars(0, l, -0.5, every=100, width=3)
    return piece("Lift", l + 0.4, rise, kids,
                 "A lift: drive on, the back gate rises 2 s later, it climbs %.0f from the 60th frame after and "
                 "drops the front gate at the top (the road goes on %.0f higher). Fields: truckCarrierVerticle "
                 "on 'carrier': backGate, frontGate, targetObj (its world y ends the climb), posToIncrease."
                 % (rise, rise))


def swing_deck():
    gap = 18.0
    kids = [comp({"name": "deck", "position": [0, 0, gap / 2],
                  "children": [deco("top", (0, -0.4, 0), (ROAD_W, 0.8, gap - 1), BLUE, texture="grid",
                                    tex_scale=(4, 8))]},
                 {"type": "BoxCollider", "center": [0, -0.4, 0], "size": [ROAD_W, 0.8, gap - 1]},
                 {"type": "Rigidbody", "isKinematic": True},
                 {"type": "pingPongMove", "startPos": [0, -1.0, 0], "endPos": [0, 0.6, 0], "speed": 1.6,
                  "factor": 1, "isTriggerControled": False})]
    return hazard_piece("SwingDeck", gap, kids,
                        "A deck bobbing up and down over a gap between -1.0 and +0.6: its lip kicks a fast truck.",
                        ["pingPongMove on 'deck': startPos, endPos (offsets), speed (1.5), factor (1), "
                         "isTriggerControled (true: waits for a wheel)"])


def fill_track(name, ctype, axis, comment, time):
    # The plate sits 28 before the gap, room to brake from full speed.
    plate_len, gap = 30.0, 16.0
    kids = [deck("deck", 0, plate_len)] + kerbs(0, plate_len) + pillars(0, plate_len, 0)
    kids.append(comp(block("plate", (0, 0.02, 2.0), (ROAD_W - 1, 0.06, 2.0), GREEN, texture="stripes",
                           tex_scale=(4, 1)),
                     {"type": ctype, "axisToMove": axis, "objectToMove": {"ref": "track"},
                      "refObject": {"ref": "trackHome"}, "timeTravel": time}))
    link(name, "plate", ctype, "objectToMove", "track")
    link(name, "plate", ctype, "refObject", "trackHome")
    start = (0, -9.0, plate_len) if axis == "y" else (-22.0, 0, plate_len)
    kids.append({"name": "track", "position": list(start),
                 "children": [block("slab", (0, -DECK_T / 2, gap / 2), (ROAD_W, DECK_T, gap + 0.1), GREEN,
                                    texture="grid", tex_scale=(4, 8))]})
    kids.append({"name": "trackHome", "position": [0, 0, plate_len]})
    return hazard_piece(name, plate_len + gap, kids, comment,
                        ["%s on 'plate': axisToMove (\"x\", \"y\" or \"z\"), objectToMove, refObject, "
                         "timeTravel (s)" % ctype])


def pop_steps():
    # The plate 13 before the gap: the stones are out before a fast truck gets there.
    length, gap = 14.0, 15.0
    kids = [deck("deck", 0, length)] + kerbs(0, length) + pillars(0, length, 0)
    plate = block("plate", (0, 0.02, 1.5), (ROAD_W - 1, 0.06, 2.0), ORANGE, texture="stripes",
                  tex_scale=(4, 1))
    for i in range(3):
        side = -1 if i % 2 == 0 else 1
        z = length + 1.0 + i * 5.0 + 2.0
        kids.append({"name": "step%d" % i, "position": [side * 12.0, 0, z],
                     "children": [block("stone", (0, -0.5 + 0.15 * i, 0), (ROAD_W, 1.0, 4.2), ORANGE,
                                        texture="noise", tex_scale=(3, 2))]})
        plate["components"].append({"type": "steps", "objectToMove": {"ref": "step%d" % i}, "xPos": -side * 12.0})
        link("PopSteps", "plate", "steps", "objectToMove", "step%d" % i)
    kids.append(plate)
    return hazard_piece("PopSteps", length + gap, kids,
                        "An orange plate that pops three stepping stones out from the canyon walls into the gap "
                        "ahead (0.3 s each).",
                        ["steps on 'plate' (one per stone): objectToMove, xPos (slide along x), colOnce"])


def bouncer():
    length, ledge = 12.0, 9.0
    kids = [comp(block("pad", (0, -0.4, length / 2), (ROAD_W - 0.4, 0.8, length - 0.6), "#e0306a",
                       texture="grid", tex_scale=(4, 6)),
                 {"type": "springPush", "force": 30000, "totalTime": 3.0, "Delay": 1.0}),
            block("wall", (0, ledge / 2 - 0.5, length + 0.5), (ROAD_W, ledge + 1, 1.0), CONCRETE,
                  texture="grid", tex_scale=(4, 5)),
            block("pit", (0, -1.3, length / 2), (ROAD_W, 1.0, length), DIRT_DARK)]
    kids += pillars(0, length, -0.8, every=100, width=3)
    return piece("Bouncer", length + 1.0, ledge + 1.0 - 0.5 + 0.5, kids,
                 "A bouncer pad at the foot of a wall: the first touch raises it 10 (after 1 s) and flings the "
                 "truck up to the road on top; every touch pushes the truck. Fields: springPush on 'pad': "
                 "bikeBody (empty: whatever touches), force, totalTime, Delay (s), colOnce.")


def train_crossing():
    gap = 16.0
    cars = []
    for i in range(10):
        color = RED if i == 0 else ("#3b5b8c" if i % 2 else "#5a7d3a")
        cars.append(block("car%d" % i, (0, 0, -i * 13.0), (2.8, 3.2, 12.0), color, texture="grid",
                          tex_scale=(1, 4)))
    # Its head reaches the road about 7 s after the course starts, the last car
    # leaves it some 20 s later: the early crossings of a course see it below.
    train = comp({"name": "train", "position": [-40.0, -6.0, gap / 2], "rotation": [0, 90, 0], "children": cars},
                 {"type": "Rigidbody", "isKinematic": True},
                 {"type": "MovingTrain", "val": [0, 0, 0.1]})
    kids = [train, deco("rails", (0, -7.7, gap / 2), (400, 0.2, 2.0), STEEL)]
    return hazard_piece("TrainCrossing", gap, kids,
                        "A gap over a railway: a train of ten cars (0.1 a frame, on and on) runs across below early in a course.",
                        ["MovingTrain on 'train': val (step per frame, own axes)"])
