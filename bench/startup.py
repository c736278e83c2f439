#!/usr/bin/env python3
"""Start-up side by side: a bare GLFW window with a GL context against the game.

Usage: startup.py BUILD_BIN_DIR HOOK_SO [RUNS] [OTHER_GAME]
Runs bench_bare_window and the game alternately (bare, game, bare, game, ...)
RUNS times each, every run in a fresh working folder with no saved state, the
audio on OpenAL's null output. OTHER_GAME, another build of the game (an
earlier tree, say), joins the rotation (bare, game, other, bare, ...) and is
reported beside it. The preloaded hook (first_frame_hook.c) logs
the first swap and, for the game, the first swap of a menu frame; the time is
counted from just before the process is started. Prints the medians, the
ratio game / bare, the CPU time of the process up to its first frame (which
the load of a shared machine moves far less than the wall time) and the
resident memory at those points.
"""
import os
import statistics
import subprocess
import sys
import tempfile
import time


def loader_offset(game):
    out = subprocess.run(["nm", game], capture_output=True, text=True, check=True).stdout
    for line in out.splitlines():
        parts = line.split()
        if len(parts) == 3 and "ZEMA_Loader" in parts[2]:
            return parts[0]
    raise SystemExit("no ZEMA_Loader symbol in " + game)


def run(binary, hook, stop, extra_env):
    with tempfile.TemporaryDirectory() as work:
        log = os.path.join(work, "frames.log")
        env = dict(os.environ, LD_PRELOAD=hook, QB_FRAME_LOG=log, QB_FRAME_STOP=stop,
                   ALSOFT_DRIVERS="null", HOME=work, **extra_env)
        start = time.monotonic()
        output = os.path.join(work, "output.txt")
        with open(output, "w") as out:
            proc = subprocess.Popen([binary], cwd=work, env=env, stdout=out, stderr=subprocess.STDOUT)
            _, status, usage = os.wait4(proc.pid, 0)
            proc.returncode = os.waitstatus_to_exitcode(status)
        if not os.path.exists(log):
            raise SystemExit("%s ended with status %d before its first frame:\n%s"
                             % (binary, proc.returncode, open(output, errors="replace").read()[-2000:]))
        events = {"cpu": usage.ru_utime + usage.ru_stime}  # all threads, up to the stopping event
        with open(log) as f:
            for line in f:
                name, at, kb = line.split()
                events.setdefault(name, (float(at) - start, int(kb)))
        return events


def main():
    bindir, hook = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    runs = int(sys.argv[3]) if len(sys.argv) > 3 else 9
    bare = os.path.join(bindir, "bench_bare_window")
    games = [("game", os.path.join(bindir, "quelbrook"))]
    if len(sys.argv) > 4:
        games.append(("other", os.path.abspath(sys.argv[4])))
    offsets = {name: loader_offset(path) for name, path in games}
    bare_first, bare_rss, bare_cpu = [], [], []
    first = {name: [] for name, _ in games}
    cpu = {name: [] for name, _ in games}
    menu = {name: [] for name, _ in games}
    rss = {name: {"first": [], "menu": []} for name, _ in games}
    for _ in range(runs):
        # To the first frame (the process ends there, so its CPU time is that
        # of the start-up alone), then each game again to its menu.
        b = run(bare, hook, "first", {})
        bare_first.append(b["first"][0])
        bare_rss.append(b["first"][1])
        bare_cpu.append(b["cpu"])
        for name, path in games:
            g = run(path, hook, "first", {"QB_LOADER_AT": offsets[name]})
            first[name].append(g["first"][0])
            cpu[name].append(g["cpu"])
            rss[name]["first"].append(g["first"][1])
        for name, path in games:
            g = run(path, hook, "menu", {"QB_LOADER_AT": offsets[name]})
            menu[name].append(g["menu"][0])
            rss[name]["menu"].append(g["menu"][1])
    med = statistics.median
    print("%-34s %9s %9s %9s" % ("start-up, %d runs each, alternating" % runs, "median s", "min s", "max s"))
    rows = [("bare GLFW window, first frame", bare_first)]
    for name, _ in games:
        rows += [(name + ", first drawn frame", first[name]), (name + ", first menu frame", menu[name])]
    for label, v in rows:
        print("%-34s %9.3f %9.3f %9.3f" % (label, med(v), min(v), max(v)))
    for name, _ in games:
        ratios = [g / b for g, b in zip(first[name], bare_first)]
        print("first frame, %s / bare: median of the ratios %.2f, ratio of the medians %.2f (goal: at most 1.25)"
              % (name, med(ratios), med(first[name]) / med(bare_first)))
    print("CPU time to the first frame (all threads), median s: bare %.3f" % med(bare_cpu) +
          "".join(", %s %.3f (%.2f x bare)" % (name, med(cpu[name]), med(cpu[name]) / med(bare_cpu))
                  for name, _ in games))
    print("resident at that moment, median MB: bare %.1f" % (med(bare_rss) / 1024) +
          "".join(", %s first frame %.1f, %s menu %.1f" % (name, med(rss[name]["first"]) / 1024, name,
                                                           med(rss[name]["menu"]) / 1024) for name, _ in games))


if __name__ == "__main__":
    main()
