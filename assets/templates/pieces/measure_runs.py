#!/usr/bin/env python3
"""Drives a truck course headless with a scripted input file and reports what
a par time is set from: where the run ended, the finish time, the points, the
restarts, and (with --track) the truck's path every few frames.

  python3 assets/templates/pieces/measure_runs.py VelkLevel-4 tests/scripts/velk4_clean.txt
  python3 assets/templates/pieces/measure_runs.py VelkLevel-4 SCRIPT --track 30 --until 2400

Needs a built binary: STUNTYARD_BIN (default build/t/stuntyard).
"""

import json
import os
import re
import subprocess
import sys
import tempfile

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", ".."))
BIN = os.environ.get("STUNTYARD_BIN", os.path.join(ROOT, "build", "t", "stuntyard"))


def run(scene, script, frames=None, seed=1):
    with tempfile.TemporaryDirectory() as d:
        cmd = [BIN, "--headless", "--quiet", "--scene", scene, "--data-dir", os.path.join(d, "data"),
               "--input", script, "--dump", os.path.join(d, "dump.json"), "--log", os.path.join(d, "run.log"),
               "--seed", str(seed)]
        if frames:
            cmd += ["--frames", str(frames)]
        env = dict(os.environ, STUNTYARD_ASSETS=os.path.join(ROOT, "assets"))
        subprocess.run(cmd, env=env, capture_output=True, text=True)
        try:
            dump = json.load(open(os.path.join(d, "dump.json")))
        except (OSError, ValueError):
            dump = {}
        log = open(os.path.join(d, "run.log")).read() if os.path.exists(os.path.join(d, "run.log")) else ""
    return dump, log


def truck(dump):
    for o in dump.get("objects", []):
        if o.get("tag") == "Player":
            return o["position"]
    return None


def summary(scene, script):
    dump, log = run(scene, script)
    f = dump.get("fields", {})
    spawns = len(re.findall(r"biketoload=", log))
    finish = re.search(r"\[frame (\d+)\] debug: TotalScore (-?\d+)", log)
    return {"scene": dump.get("scene"), "frame": dump.get("frame"), "restarts": spawns - 1,
            "finishFrame": int(finish.group(1)) if finish else None,
            "totalSeconds": f.get("JControlledCar.totalSeconds"), "points": f.get("gamewin.levelscore"),
            "score": dump.get("settings", {}).get("Score")}


def frame_at(scene, script_lines, z, lo, hi):
    """First frame in lo..hi at which the truck (driven by script_lines) is past z."""
    with tempfile.NamedTemporaryFile("w", suffix=".txt", delete=False) as f:
        f.write("\n".join(script_lines + ["%d quit" % (hi + 1)]) + "\n")
        path = f.name
    try:
        # Scan forward first: a fall restarts the truck further back, so where
        # it is does not grow with the frame over the whole run.
        step = 60
        start = lo
        while start < hi:
            p = truck(run(scene, path, frames=min(start + step, hi))[0])
            if p is not None and p[2] >= z:
                break
            start += step
        lo, hi = start, min(start + step, hi)
        while lo < hi:
            mid = (lo + hi) // 2
            p = truck(run(scene, path, frames=mid)[0])
            if p is not None and p[2] >= z:
                hi = mid
            else:
                lo = mid + 1
        return lo
    finally:
        os.unlink(path)


def position_at(scene, script_lines, frame):
    """Where the truck is after `frame` frames of the script."""
    with tempfile.NamedTemporaryFile("w", suffix=".txt", delete=False) as f:
        f.write("\n".join(script_lines + ["%d quit" % (frame + 1)]) + "\n")
        path = f.name
    try:
        return truck(run(scene, path, frames=frame)[0])
    finally:
        os.unlink(path)


def restarts(scene, script_lines):
    """Frames at which the course was loaded again (a fall or a crash)."""
    with tempfile.NamedTemporaryFile("w", suffix=".txt", delete=False) as f:
        f.write("\n".join(script_lines) + "\n")
        path = f.name
    try:
        _, log = run(scene, path)
    finally:
        os.unlink(path)
    return [int(m) for m in re.findall(r"\[frame (\d+)\] debug: biketoload=", log)][1:]


def plan(scene, header, steps, end, start=None):
    """A scripted drive: skip the intro and hold drive, then for each step
    (z, [(offset, command), ...]) run the commands that many frames after the
    truck first passes z. `start`: (lines, frame) to go on from instead.
    Returns the script's lines."""
    lines = list(header) + ["5 tap 973 588", "6 key down up"]
    frame = 6
    if start:
        lines, frame = list(header) + start[0], start[1]
    for step in steps:
        z, choices = step[0], step[1]
        at = frame_at(scene, lines, z, frame + 1, end)
        # A timed piece gives several ways through (hold back so many frames);
        # take the first with which the truck is past check_z in time.
        if len(step) > 2:
            check_z, within = step[2], step[3]
        for commands in (choices if len(step) > 2 else [choices]):
            tried = lines + ["# past z %g" % z] + ["%d %s" % (at + off, cmd) for off, cmd in commands]
            if len(step) <= 2 or frame_at(scene, tried, check_z, at + 1, at + within + 1) <= at + within:
                break
        lines = tried
        frame = at + max(off for off, _ in commands)
    lines.append("%d quit" % end)
    return lines


def main():
    scene, script = sys.argv[1], sys.argv[2]
    if "--track" in sys.argv:
        every = int(sys.argv[sys.argv.index("--track") + 1])
        until = int(sys.argv[sys.argv.index("--until") + 1]) if "--until" in sys.argv else 2400
        for n in range(every, until + 1, every):
            dump, _ = run(scene, script, frames=n)
            p = truck(dump)
            print("%5d %s %s" % (n, dump.get("scene"), "" if p is None else "x %.1f y %.2f z %.1f" % tuple(p)))
    print(json.dumps(summary(scene, script)))


if __name__ == "__main__":
    main()
