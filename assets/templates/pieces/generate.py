#!/usr/bin/env python3
"""Writes the course-piece templates (assets/templates/pieces/*.json).

Every piece starts at its own origin: the road's centre line, the driving
surface at y = 0 where the truck enters, and runs along +z. `PIECES`
(piece_kit.py) also records each piece's length and exit height, which the course builder
(build_courses.py) uses to lay pieces end to end.

The standard pieces are here, the ones that move or react in
reacting_pieces.py.

Run from anywhere: python3 assets/templates/pieces/generate.py
"""

import json
import math
import os

from piece_kit import *  # noqa: F401,F403 (the primitives and the piece table)
from piece_kit import HERE, PIECES
import reacting_pieces as rp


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


def big_landing():
    """The tall landing of the big air, with a board beside its top edge that
    the driver reads from the kicker: the slope drops away out of sight."""
    angle, length = 30, 22.0
    drop = length * math.tan(math.radians(angle))
    name, obj = landing("Landing30", angle, length, "A tall landing slope for big air: sits below the course level "
                        "(the course drops by it); a truck tilted nose-down to match it keeps its speed. A "
                        "\"TILT\" board stands beside its top edge.")
    obj["children"] += tilt_sign(-ROAD_W / 2 - 2.0, drop, 0)
    return name, obj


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


def banner_gate():
    """Save point with the banner: "SavePoint1" only sets the flag (the truck's
    banner trigger reacts to it), so a "SavePoint" beside it records where a
    fall restarts."""
    name, length = "SavePoint1Gate", 10
    kids = [deck("deck", 0, length)] + kerbs(0, length) + pillars(0, length, 0)
    kids.append(arch("arch", length / 2, BLUE, banner="stripes", banner_color=BLUE, text="SAVE"))
    kids.append(trigger("SavePoint", (0, 1.2, length / 2 - 1.0), (ROAD_W + 1, 2.4, 1.0)))
    kids.append(trigger("SavePoint1", (0, 1.2, length / 2 + 1.0), (ROAD_W + 1, 2.4, 1.0)))
    return piece(name, length, 0.0, kids,
                 "Save point with the sliding banner: \"SavePoint\" records the restart position, "
                 "\"SavePoint1\" just after it shows the banner.")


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
    out.append(big_landing())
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
    out.append(banner_gate())
    out += [rp.falling_blocks(), rp.crumble_bridge(), rp.drawbridge(), rp.glide_ramp(), rp.danger_light(),
            rp.pendulum_gate(), rp.barge(), rp.lift(), rp.swing_deck(),
            rp.fill_track("FillTrack", "TrackFill", "y", "A green plate raises the track into the gap 28 "
                       "ahead with a spring (in place about 1.6 s later, overshooting first): early trucks get "
                       "lifted.", 8.0),
            rp.fill_track("SlideTrack", "TrackFill2", "x", "A green plate slides the track in from the side into "
                       "the gap 28 ahead; it covers the road about 4 s later: brake and wait for it.", 14.0),
            rp.pop_steps(), rp.bouncer(), rp.train_crossing()]
    return out


def main():
    for name, obj in build():
        comment = obj.pop("comment")
        with open(os.path.join(HERE, name + ".json"), "w") as f:
            f.write("// " + comment + "\n// Generated by generate.py; edit that, not this file.\n")
            json.dump(obj, f, indent=1)
            f.write("\n")
    for name, links in rp.LINKS.items():
        PIECES[name]["links"] = links
    with open(os.path.join(HERE, "pieces.meta.json"), "w") as f:
        json.dump(PIECES, f, indent=1, sort_keys=True)
        f.write("\n")


if __name__ == "__main__":
    main()
