#!/usr/bin/env python3
"""Shared by the piece generators: colours, the primitive builders and the
table of pieces (length and exit height) that the course builder reads."""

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


def tilt_sign(x, top, z):
    """A yellow "TILT" board on a post, beside a landing whose top edge is at
    (top, z): it faces the kicker, so the driver reads it before take-off."""
    return [
        deco("signPost", (x, top - 2.0, z + 0.3), (0.3, 8.0, 0.3), STEEL),
        deco("signBoard", (x, top + 2.6, z), (6.0, 2.4, 0.2), YELLOW),
        {"name": "signText", "position": r3((x, top + 2.6, z - 0.15)),
         "components": [{"type": "Text3D", "text": "TILT", "fontSize": 64, "characterSize": 1.6,
                         "color": CHECK_DARK, "anchor": "MiddleCenter"}]},
    ]


PIECES = {}


def piece(name, length, exit_y, children, comment):
    PIECES[name] = {"length": length, "exit": exit_y}
    return name, {"name": name, "comment": comment, "children": [c for c in children if c]}
