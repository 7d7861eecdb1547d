#!/usr/bin/env python3
"""Writes the course-piece templates (assets/templates/pieces/*.json).

Every piece starts at its own origin: the road's centre line, the driving
surface at y = 0 where the truck enters, and runs along +z. `PIECES` below
also records each piece's length and exit height, which the course builder
(build_courses.py) uses to lay pieces end to end.

Run from anywhere: python3 assets/templates/pieces/generate.py
"""

import json
import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))

ROAD_W = 8.0
DECK_T = 1.0

DIRT = "#b5804c"
DIRT_DARK = "#8f6238"
PLY = "#d9a862"
PLY_DARK = "#b9853f"
KERB_R = "#d4463a"
KERB_W = "#efe9dc"
CONCRETE = "#9aa0a6"
STEEL = "#56606b"
BLUE = "#2f7fd1"
ORANGE = "#f08a24"
GREEN = "#3fa35a"
CHECK_DARK = "#1e1e1e"
YELLOW = "#f2c230"

IGNORE_RAYCAST = "Ignore Raycast"


def r3(v):
    return [round(x, 4) for x in v]


def renderer(color, texture=None, tex_scale=None, flat=True, emission=0.0, shadows=True):
    c = {"type": "MeshRenderer", "color": color, "flatShading": flat}
    if texture:
        c["texture"] = texture
    if tex_scale:
        c["textureScale"] = r3(tex_scale)
    if emission:
        c["emission"] = emission
    if not shadows:
        c["castShadows"] = False
    return c


def block(name, pos, size, color, collide=True, rot=None, texture=None, tex_scale=None, shape="box"):
    """A visible box (or other primitive) whose collider, when it has one, is its unit shape scaled."""
    comps = [{"type": "MeshFilter", "shape": shape}, renderer(color, texture, tex_scale)]
    if collide:
        comps.append({"type": "BoxCollider", "size": [1, 1, 1]})
    o = {"name": name, "position": r3(pos), "scale": r3(size), "components": comps}
    if rot:
        o["rotation"] = r3(rot)
    return o


def deco(name, pos, size, color, rot=None, shape="box", texture=None, tex_scale=None, flat=True, emission=0.0):
    o = {"name": name, "position": r3(pos), "scale": r3(size),
         "components": [{"type": "MeshFilter", "shape": shape},
                        renderer(color, texture, tex_scale, flat=flat, emission=emission)]}
    if rot:
        o["rotation"] = r3(rot)
    return o


def trigger(name, pos, size):
    return {"name": name, "layer": IGNORE_RAYCAST, "position": r3(pos),
            "components": [{"type": "BoxCollider", "size": r3(size), "isTrigger": True}]}


def deck(name, z0, length, y=0.0, width=ROAD_W, color=DIRT):
    return block(name, (0, y - DECK_T / 2, z0 + length / 2), (width, DECK_T, length), color,
                 texture="noise", tex_scale=(width / 4, length / 4))


def kerbs(z0, length, y=0.0, width=ROAD_W):
    out = []
    for side, x in (("L", -width / 2 - 0.2), ("R", width / 2 + 0.2)):
        out.append(deco("kerb" + side, (x, y - 0.35, z0 + length / 2), (0.4, 0.9, length), KERB_R,
                        texture="stripes", tex_scale=(1, length / 2)))
    return out


def pillars(z0, length, top, every=16.0, width=2.4):
    out = []
    n = max(1, int(length // every))
    for i in range(n):
        z = z0 + (i + 0.5) * length / n
        h = 40.0
        out.append(deco("pillar%d" % i, (0, top - DECK_T - h / 2, z), (width, h, width), CONCRETE))
    return out


def slope(name, z0, y0, z1, y1, width=ROAD_W, color=PLY):
    """A plank whose top face runs from (z0, y0) to (z1, y1)."""
    dz, dy = z1 - z0, y1 - y0
    a = math.atan2(dy, dz)
    hyp = math.hypot(dz, dy)
    mz, my = (z0 + z1) / 2, (y0 + y1) / 2
    nz, ny = -math.sin(a), math.cos(a)
    cz, cy = mz - nz * DECK_T / 2, my - ny * DECK_T / 2
    return block(name, (0, cy, cz), (width, DECK_T, hyp), color, rot=(-math.degrees(a), 0, 0),
                 texture="stripes", tex_scale=(width / 2, hyp / 2))


def filler(name, z0, y0, z1, y1, width=ROAD_W, color=PLY_DARK):
    """Visible body under a slope, down to the lower end's level (the wedge shape)."""
    base = min(y0, y1)
    h = abs(y1 - y0)
    if h < 1e-3:
        return None
    rot = None if y1 > y0 else (0, 180, 0)
    return deco(name, (0, base, (z0 + z1) / 2), (width - 0.05, h, abs(z1 - z0)), color, rot=rot, shape="wedge")


def arch(name, z, color, width=ROAD_W, height=6.0, banner=None, banner_color=None, text=None):
    kids = [
        deco("postL", (-width / 2 - 0.8, height / 2 - 0.5, 0), (0.8, height + 1, 0.8), color),
        deco("postR", (width / 2 + 0.8, height / 2 - 0.5, 0), (0.8, height + 1, 0.8), color),
        deco("beam", (0, height, 0), (width + 2.4, 1.2, 0.6), banner_color or color,
             texture=banner, tex_scale=(8, 1) if banner else None),
    ]
    if text:
        kids.append({"name": "label", "position": [0, height, -0.35], "rotation": [0, 0, 0],
                     "components": [{"type": "Text3D", "text": text, "fontSize": 64, "characterSize": 1.0,
                                     "color": "#ffffff", "anchor": "MiddleCenter"}]})
    return {"name": name, "position": [0, 0, z], "children": kids}


PIECES = {}


def piece(name, length, exit_y, children, comment):
    PIECES[name] = {"length": length, "exit": exit_y}
    return name, {"name": name, "comment": comment, "children": [c for c in children if c]}


def road(length):
    return piece("Road%d" % length, length, 0.0,
                 [deck("deck", 0, length)] + kerbs(0, length) + pillars(0, length, 0),
                 "Flat dirt road, %d long." % length)


def ramp(name, angle, length, comment):
    rise = length * math.tan(math.radians(angle))
    return piece(name, length, rise,
                 [slope("ramp", 0, 0, length, rise), filler("body", 0, 0, length, rise),
                  deco("lip", (0, rise - 0.05, length - 0.1), (ROAD_W, 0.12, 0.2), KERB_W)]
                 + pillars(0, length, 0, every=100),
                 comment + " Rises %.2f over %.1f (%d deg); the truck leaves it in the air." % (rise, length, angle))


def landing(name, angle, length, comment):
    drop = length * math.tan(math.radians(angle))
    return piece(name, length, 0.0,
                 [slope("slope", 0, drop, length, 0), filler("body", 0, drop, length, 0)]
                 + pillars(0, length, 0, every=100),
                 comment + " Starts %.2f up and comes down to 0 over %.1f (%d deg); its top sits at y = %.2f."
                 % (drop, length, angle, drop))


def table_top():
    up, top, down, ang = 7.0, 12.0, 9.0, 20
    h = up * math.tan(math.radians(ang))
    dang = math.degrees(math.atan2(h, down))
    return piece("TableTop", up + top + down, 0.0,
                 [slope("up", 0, 0, up, h), filler("upBody", 0, 0, up, h),
                  block("top", (0, h - DECK_T / 2, up + top / 2), (ROAD_W, DECK_T, top), PLY,
                        texture="noise", tex_scale=(2, 3)),
                  deco("topBody", (0, h / 2 - DECK_T / 2, up + top / 2), (ROAD_W - 0.05, h - DECK_T, top), PLY_DARK),
                  slope("down", up + top, h, up + top + down, 0), filler("downBody", up + top, h, up + top + down, 0)]
                 + pillars(0, up + top + down, 0, every=100),
                 "Table-top: up at 20 deg, a flat top %.2f high and %d long, down at %.0f deg." % (h, top, dang))


def hill():
    half, ang = 9.0, 11
    h = half * math.tan(math.radians(ang))
    return piece("Hill", 2 * half, 0.0,
                 [slope("up", 0, 0, half, h, color=DIRT), filler("upBody", 0, 0, half, h, color=DIRT_DARK),
                  slope("down", half, h, 2 * half, 0, color=DIRT), filler("downBody", half, h, 2 * half, 0, color=DIRT_DARK)]
                 + kerbs(0, 2 * half) + pillars(0, 2 * half, 0, every=100),
                 "A low hill, up and down at 11 deg; a fast truck floats over its crest.")


def whoops():
    kids = [deck("deck", 0, 24)] + kerbs(0, 24) + pillars(0, 24, 0)
    for i in range(4):
        z = 2 + i * 5.5
        kids.append(slope("upA%d" % i, z, 0, z + 1.6, 0.45, color=DIRT))
        kids.append(slope("downA%d" % i, z + 1.6, 0.45, z + 3.2, 0, color=DIRT))
    return piece("Whoops", 24, 0.0, kids, "Four small bumps in 24 of road: the suspension works.")


def bridge(length=24):
    w = 4.6
    kids = [deck("deck", 0, length, width=w, color=PLY)]
    for side, x in (("L", -w / 2 - 0.15), ("R", w / 2 + 0.15)):
        kids.append(deco("rail" + side, (x, 0.9, length / 2), (0.15, 0.15, length), STEEL))
        for i in range(int(length // 4) + 1):
            kids.append(deco("post%s%d" % (side, i), (x, 0.45, i * length / (length // 4)), (0.15, 0.9, 0.15), STEEL))
    kids += pillars(0, length, 0, every=12, width=1.4)
    return piece("Bridge%d" % length, length, 0.0, kids,
                 "A narrow plank bridge (%.1f wide) with low rails that do not stop a truck." % w)


def walls(length=20):
    kids = []
    for side, x in (("L", -ROAD_W / 2 - 0.3), ("R", ROAD_W / 2 + 0.3)):
        kids.append(block("wall" + side, (x, 0.6, length / 2), (0.6, 1.2, length), CONCRETE,
                          texture="grid", tex_scale=(1, length / 2)))
    return piece("Walls%d" % length, length, 0.0, kids,
                 "Side walls only (place over a road piece): keep the truck on the road.")


def platform():
    length, w = 24.0, 14.0
    return piece("Platform", length, 0.0,
                 [deck("deck", 0, length, width=w)] + kerbs(0, length, width=w)
                 + pillars(0, length, 0, every=12, width=4),
                 "A wide landing platform, 14 wide.")


def gate(name, length, trigger_name, color, banner, text, comment, banner_color=None):
    kids = [deck("deck", 0, length)] + kerbs(0, length) + pillars(0, length, 0)
    kids.append(arch("arch", length / 2, color, banner=banner, banner_color=banner_color, text=text))
    if trigger_name:
        kids.append(trigger(trigger_name, (0, 1.2, length / 2), (ROAD_W + 1, 2.4, 1.5)))
    return piece(name, length, 0.0, kids, comment)


def barrier():
    kids = [deck("deck", 0, 12)] + kerbs(0, 12) + pillars(0, 12, 0)
    for i, x in enumerate((-2.5, 0.0, 2.5)):
        kids.append(deco("cone%d" % i, (x, 0.4, 11.6), (0.6, 0.8, 0.6), ORANGE, shape="cylinder", flat=False))
    kids.append(deco("endSign", (0, 1.2, 11.9), (ROAD_W, 0.5, 0.1), YELLOW, texture="stripes", tex_scale=(6, 1)))
    return piece("GapEdge", 12, 0.0, kids, "Road ending at a gap, with a warning board at its edge (visual only).")


def build():
    out = []
    for n in (10, 20, 40):
        out.append(road(n))
    out.append(ramp("Kicker", 25, 3.0, "A short steep kicker."))
    out.append(ramp("Ramp10", 10, 10.0, "A long shallow take-off ramp."))
    out.append(ramp("Ramp15", 15, 9.0, "A take-off ramp."))
    out.append(ramp("Ramp20", 20, 8.0, "A steep take-off ramp."))
    out.append(ramp("Ramp30", 30, 5.5, "A very steep take-off ramp for big air."))
    out.append(landing("Landing10", 10, 8.0, "A long landing slope."))
    out.append(landing("Landing15", 15, 8.0, "A landing slope."))
    out.append(landing("Landing20", 20, 7.0, "A steep landing slope."))
    out.append(table_top())
    out.append(hill())
    out.append(whoops())
    out.append(bridge())
    out.append(walls())
    out.append(platform())
    out.append(barrier())
    out.append(gate("StartGate", 14, None, GREEN, "stripes", "START", "Start line under a green arch.",
                    banner_color=GREEN))
    out.append(gate("SavePointGate", 10, "SavePoint", BLUE, "stripes", "SAVE",
                    "Save point: its trigger \"SavePoint\" records where a fall restarts.", banner_color=BLUE))
    out.append(gate("SavePoint2Gate", 10, "SavePoint2", BLUE, "stripes", "SAVE 2",
                    "Second save point: its trigger is \"SavePoint2\".", banner_color=BLUE))
    out.append(gate("FinishGate", 14, "DestinationPoint", CHECK_DARK, "checker", "FINISH",
                    "Finish line: its trigger \"DestinationPoint\" ends the course.", banner_color="#ffffff"))
    return out


def main():
    for name, obj in build():
        comment = obj.pop("comment")
        with open(os.path.join(HERE, name + ".json"), "w") as f:
            f.write("// " + comment + "\n// Generated by generate.py; edit that, not this file.\n")
            json.dump(obj, f, indent=1)
            f.write("\n")
    with open(os.path.join(HERE, "pieces.meta.json"), "w") as f:
        json.dump(PIECES, f, indent=1, sort_keys=True)
        f.write("\n")


if __name__ == "__main__":
    main()
