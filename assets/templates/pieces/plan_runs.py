#!/usr/bin/env python3
"""Writes the scripted clean runs of the truck courses (tests/scripts/velkN_clean.txt)
from the course layouts: hold drive, and where a piece wants it, brake and
wait or tilt (the rules below), each found by where the truck is, not by
guessing frames. Then measures every course's clean run, throttle-only run
and the clean line with its tilt left out; for the courses in RETRIED it
also writes velkN_retry.txt (a nose-up landing, the restart, the tilted one).
The clean times go into build_courses.py's TOUR by hand. Also writes the
benchmark drive (course 10's clean run).

  python3 assets/templates/pieces/plan_runs.py            # all courses
  python3 assets/templates/pieces/plan_runs.py 4 5        # some

Needs a built binary (see measure_runs.py).
"""

import os
import sys

import build_courses as bc
import measure_runs as mr

SCRIPTS = os.path.join(mr.ROOT, "tests", "scripts")
BENCH_DRIVE = os.path.join(mr.ROOT, "assets", "bench", "VelkLevel-10.drive.txt")

# Where a piece wants the driver to act, from the piece's start: brake from
# 13 before the sliding track's plate, let go, wait for the track, drive on.
RULES = {}


def brake_and_wait(hold):
    return [(0, "key up up"), (0, "key down down"), (hold, "key up down"), (330, "key down up")]


# The sliding track: brake from about 13 before its plate at first (30
# frames after passing 25 before it), from 25 before it when that is not
# enough, longer from higher speed (too long backs the truck away); wait for
# the track, drive on. The truck must be 20 past the gap within 15 s.
def shifted(commands, by):
    return [(off + by, c) for off, c in commands]


SLIDE = (2.0 - 25.0, [shifted(brake_and_wait(h), d) for d in (30, 0) for h in (150, 125, 100, 175)],
         30.0 + 16.0 + 20.0, 900)

# Hammers swing on the game clock: from 30 before the gantry, brake for a
# while (none at first, then longer) until the truck gets under it while the
# hammer is swung out; it must be 40 on within 6 s.
HOLD_BACK = [[(0, "key up up"), (0, "key down down"), (k, "key up down"), (k, "key down up")]
             for k in range(6, 120, 8)]
# The bouncer: come to it slowly enough to stop on the pad against the wall
# (brake from 30 before it, longer and longer), ride it up, drive on.
BOUNCE = (-30.0, [[(0, "key down up")]] + [brake_and_wait(h)[:3] + [(h + 1, "key down up")]
                                          for h in (40, 60, 80, 100, 120)], 13.0 + 20.0, 600)
# The big air (build_courses.big_air): from 40 before the kicker's lip
# (62 before the tall landing; about 100 frames at full speed), tilt forward
# (the right arrow) from about the lip for a third to two thirds of a second
# so the truck comes down along the 30-degree slope; when none works, ease
# off the throttle first (a truck at full speed flies past the landing). It
# must be past the second gap (92 beyond the landing's top) within 7 s.
def tilt_forward(start, hold):
    return [(start, "key down right"), (start + hold, "key up right")]


def ease_off(frames):
    return [(0, "key up up"), (frames, "key down up")] if frames else []


TILTS = ((10, 30), (10, 20), (0, 30), (0, 20), (15, 30), (5, 25), (10, 40), (20, 30), (20, 20))
AIR = (-62.0, [ease_off(e) + tilt_forward(100 + e // 3 + s, h) for e in (0, 20, 40) for s, h in TILTS], 92.0, 430)
TIMED = {"Bouncer": BOUNCE, "PendulumGate": (-30.0, [[(0, "key down up")]] + HOLD_BACK, 40.0, 360), "SlideTrack": SLIDE,
         "Landing30": AIR}

FRAMES = {n: 3600 for n in range(1, 8)}
FRAMES.update({8: 6600, 9: 6600, 10: 6600})


def courses():
    return {int(name.split("-")[1]): (name, items) for name, _, items, *_ in bc.TOUR}


def clean_script(n, start=None, after_z=None, end=None):
    """start, after_z: go on from a script's first lines (see retry_script),
    planning only the pieces beyond after_z."""
    name, items = courses()[n]
    _, marks = bc.lay(items)
    steps = []
    for piece, z0, _y in marks["layout"]:
        if after_z is not None and z0 < after_z:
            continue
        if piece in RULES:
            dz, commands = RULES[piece]
            steps.append((z0 + dz, commands))
        if piece in TIMED:
            dz, choices, past, within = TIMED[piece]
            steps.append((z0 + dz, choices, z0 + past, within))
    header = ["# %s with truck 1, a clean run planned by plan_runs.py from the layout:" % name,
              "# skip the intro, hold drive, brake and wait where a track slides in, hold",
              "# back before a hammer until it swings out of the way, tilt forward off",
              "# the big kicker to land along the tall slope."]
    return mr.plan(name, header, steps, end or FRAMES[n], start)


# Courses whose scripted retry (nose-up landing, restart, tilted landing)
# the tests drive (course 10's hammers, swinging from the start after a
# restart, defeat the hold-back search).
RETRIED = (2, 3, 4, 5, 6, 7, 8, 9)
RETRY_HEADER = ["# The clean line without its tilt lands the big air",
                "# nose-up and falls short of the gap after it; from where it restarts the truck",
                "# drives the course again and tilts forward off the kicker this time."]


def retry_script(n, lines):
    """A player who lands the big air nose-up once, restarts, and then flies
    it tilted: the clean line without its tilt up to the first restart, then
    drive on and plan the rest from the restart point. None when the line
    never restarts."""
    name = courses()[n][0]
    untilted = without_tilt(lines)
    again = mr.restarts(name, untilted)
    if not again:
        return None
    at = again[0]
    kept = [l for l in untilted if l[:1].isdigit() and int(l.split()[0]) < at and not l.endswith("quit")]
    kept += ["%d key up down" % (at + 1), "%d key down up" % (at + 1)]
    p = mr.position_at(name, kept, at + 30)
    return clean_script(n, (kept, at + 1), p[2] - 1.0, FRAMES[n] + 3000)


def without_tilt(lines):
    """The same line with the air control taken out: what a player who never
    tilts would drive."""
    return [l for l in lines if not l.endswith(("key down right", "key up right"))]


def main():
    wanted = [int(a) for a in sys.argv[1:]] or sorted(courses())
    for n in wanted:
        name = courses()[n][0]
        lines = clean_script(n)
        path = os.path.join(SCRIPTS, "velk%d_clean.txt" % n)
        with open(path, "w") as f:
            f.write("\n".join(lines) + "\n")
        throttle = os.path.join(SCRIPTS, "throttle_only.txt")
        print(name, "clean", mr.summary(name, path))
        print(name, "throttle", mr.summary(name, throttle))
        untilted = os.path.join(SCRIPTS, ".velk%d_untilted.txt" % n)
        with open(untilted, "w") as f:
            f.write("\n".join(without_tilt(lines)) + "\n")
        print(name, "no tilt", mr.summary(name, untilted))
        os.unlink(untilted)
        retry = retry_script(n, lines) if n in RETRIED else None
        if n in RETRIED and retry is None:
            print(name, "retry: the untilted line never restarts")
        elif retry:
            path = os.path.join(SCRIPTS, "velk%d_retry.txt" % n)
            head = ["# %s with truck 1, planned by plan_runs.py." % name] + RETRY_HEADER
            with open(path, "w") as f:
                f.write("\n".join(head + [l for l in retry if not l.startswith("#")]) + "\n")
            print(name, "retry", mr.summary(name, path))
        if n == 10:
            # The benchmark drives course 10's clean run.
            with open(BENCH_DRIVE, "w") as f:
                f.write("# The benchmark drive: VelkLevel-10 with truck 1 from start to finish (a clean run\n"
                        + "\n".join(lines[1:]) + "\n")


if __name__ == "__main__":
    main()
