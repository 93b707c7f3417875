#!/usr/bin/env python3
# report.py: turns the raw numbers of bench/run.sh (raw.tsv) into RESULTS.md:
# medians with min-max, every time also as a ratio to the raw floor of the
# same run, the traffic per window, the goals, and the map-burst plot (through
# gnuplot). Hand-written findings in bench/findings.md and the font costs of
# bench/text.sh (bench/text.md) are appended as they are.
import os
import shutil
import statistics
import subprocess
import sys
from collections import defaultdict

raw_path, machine_path, out_dir = sys.argv[1], sys.argv[2], sys.argv[3]
here = os.path.dirname(os.path.abspath(__file__))

results = defaultdict(list)  # (case, wm, key) -> [values]
failed = []                  # (rep, case, wm, text)
traffic = defaultdict(dict)  # (case, wm) -> {"totals": {phase: {...}}, "req": {phase: {name: n}}, ...}
wms = []
for line in open(raw_path):
    parts = line.rstrip("\n").split("\t")
    if len(parts) < 6:
        continue
    rep, case, wm, kind, key, value = parts[:6]
    rest = parts[5:]  # the words after the kind and key (run.sh separates them with tabs)
    if wm not in wms:
        wms.append(wm)
    if kind == "result":
        results[(case, wm, key)].append(float(value))
    elif kind == "failed":
        failed.append((rep, case, wm, " ".join(rest)))
    elif kind == "TRAFFIC":
        words = rest
        phase = words[0]
        fields = dict(w.split("=", 1) for w in words[1:])
        traffic[(case, wm)].setdefault("totals", {})[phase] = {k: float(v) for k, v in fields.items()}
    elif kind in ("TRAFFIC_REQ", "TRAFFIC_REP", "TRAFFIC_EV", "TRAFFIC_ERR"):
        words = rest
        phase, count, name = words[0], float(words[-1]), " ".join(words[1:-1])
        traffic[(case, wm)].setdefault(kind, {}).setdefault(phase, {})[name] = count

machine = {}
for line in open(machine_path):
    k, _, v = line.rstrip("\n").partition("\t")
    machine[k] = v
managers = [w for w in wms if w != "floor"]


def values(case, wm, key):
    return results.get((case, wm, key), [])


def med(case, wm, key):
    v = values(case, wm, key)
    return statistics.median(v) if v else None


def fmt(x, digits=None):
    if x is None:
        return "—"
    if digits is None:
        digits = 0 if abs(x) >= 100 else (1 if abs(x) >= 10 else 2)
    return f"{x:,.{digits}f}"


def cell(case, wm, key, digits=None):
    v = values(case, wm, key)
    if not v:
        return "—"
    return f"{fmt(statistics.median(v), digits)} ({fmt(min(v), digits)}–{fmt(max(v), digits)})"


# Which floor figure a time is compared with.
FLOOR_OF = {"map_idle_ms": "map_ms", "storm_idle_ms": "storm_ms", "move_idle_ms": "move_ms"}


def floor_of(case, key):
    if key == "move_cpu_us_per_motion":
        f = med(case, "floor", "move_ms")
        return f * 1000.0 / 1000 if f is not None else None  # us per motion event of the floor's drag
    return med(case, "floor", FLOOR_OF.get(key, key))


def ratio(case, wm, key):
    m, f = med(case, wm, key), floor_of(case, key)
    if m is None or not f:
        return "—"
    return f"×{m / f:,.1f}"


def row(label, case, key, unit="ms", digits=None, with_floor=True, no_floor_cell=False):
    cells = [label]
    if no_floor_cell:  # a figure the floor has no counterpart of: a dash, no ratios
        cells.append("—")
        with_floor = False
    elif with_floor:
        cells.append(cell(case, "floor", FLOOR_OF.get(key, key), digits) if key != "move_cpu_us_per_motion"
                     else (fmt(floor_of(case, key), 1) if floor_of(case, key) is not None else "—"))
    for wm in managers:
        c = cell(case, wm, key, digits)
        if with_floor and c != "—":
            c += " " + ratio(case, wm, key)
        cells.append(c)
    return "| " + " | ".join(cells) + " |"


def header(first, with_floor=True):
    cols = [first] + (["raw floor"] if with_floor else []) + managers
    return "| " + " | ".join(cols) + " |\n|" + "---|" * len(cols)


out = []
w = out.append
w("# Benchmark results")
w("")
w("Measured by `bench/run.sh` (the driver `tresk_bench`, one fresh Xvfb 1280x1024x24 per run, the")
w("manager started with `bench/bench.treskvanerc`: clients give a user position, nothing is placed by hand).")
w(f"Machine: {machine.get('nproc', '?')} CPUs ({machine.get('cpu', '?')}), {machine.get('memory', '?')} memory,")
w(f"load averages (1, 5, 15 min) {machine.get('load', '?')}. **The machine is shared with other")
w("builds and test runs, so the figures are noisy**; compare the ratios to the floor, which is measured in")
w("the same run, interleaved with the manager runs, rather than the absolute times.")
w(f"Date {machine.get('date', '?')}, commit {machine.get('commit', '?')}, Xvfb {machine.get('xvfb', '?')}, "
  f"{machine.get('reps', '?')} repetitions of every case.")
w("")
w("Every cell is the median over the repetitions with the minimum–maximum in brackets. `×N` after a time")
w("is its median divided by the median of the raw floor for the same client operations in the same run")
w("(no window manager at all: the X server's own cost).")
if not machine.get("peers"):
    w("")
    w("No other window manager ran in this run (see the README for `--peer`).")
w("")

intro_end = len(out)

# ---- map-burst and its growth
sizes = sorted({int(c.split("-")[1]) for (c, _, _) in results if c.startswith("burst-")})
w("## Map-burst, unmap-burst, desk switch")
w("")
w("N windows (100x80, one client connection) mapped at once, until every one is reparented and viewable")
w("(VisibilityNotify after the ReparentNotify); then `Desk 0 1` and `Desk 0 0` sent through a bench module,")
w("until every frame is unmapped / mapped again (floor: the client unmaps / maps its windows itself); then")
w("all withdrawn, until every one is back on the root (floor: until unmapped).")
w("")
for key, label in (("map_ms", "map-burst"), ("map_idle_ms", "map-burst until the manager is idle"),
                   ("unmap_ms", "unmap-burst"), ("desk_out_ms", "Desk 0 1 (all frames unmapped)"),
                   ("desk_in_ms", "Desk 0 0 (all frames mapped)")):
    w(f"### {label} (ms)")
    w("")
    w(header("N"))
    for n in sizes:
        w(row(str(n), f"burst-{n}", key))
    w("")
if any(values(f"burst-{n}", wm, "map_cpu_ms") for n in sizes for wm in managers):
    w("### The manager's CPU time per window (µs)")
    w("")
    w("Its CPU time (schedstat) from the first request of the phase until it is idle again, divided by N.")
    w("A figure that grows with N is work per window that grows with the number of windows.")
    w("")
    for wm in managers:
        w(f"| N ({wm}) | map-burst | Desk 0 1 | Desk 0 0 | unmap-burst |")
        w("|---|---|---|---|---|")
        for n in sizes:
            cells = []
            for key in ("map_cpu_ms", "desk_out_cpu_ms", "desk_in_cpu_ms", "unmap_cpu_ms"):
                v = values(f"burst-{n}", wm, key)
                cells.append(f"{statistics.median(v) * 1000 / n:,.0f} ({min(v) * 1000 / n:,.0f}–{max(v) * 1000 / n:,.0f})"
                             if v else "—")
            w(f"| {n} | " + " | ".join(cells) + " |")
        w("")
if shutil.which("gnuplot") and sizes:
    dat = os.path.join(out_dir, "map-burst.dat")
    with open(dat, "w") as f:
        f.write("# N " + " ".join(f"{x}_med {x}_min {x}_max" for x in wms) + "\n")
        for n in sizes:
            cols = [str(n)]
            for x in wms:
                v = values(f"burst-{n}", x, "map_ms")
                cols += [f"{statistics.median(v):.3f}", f"{min(v):.3f}", f"{max(v):.3f}"] if v else ["NaN"] * 3
            f.write(" ".join(cols) + "\n")
    plots, ratios = [], []
    for i, x in enumerate(wms):
        c = 2 + 3 * i
        plots.append(f"'{dat}' using 1:{c}:{c + 1}:{c + 2} with yerrorlines title '{x}'")
        if x != "floor":
            ratios.append(f"'{dat}' using 1:(${c}/$2) with linespoints title '{x} / floor'")
    script = f"""set terminal pngcairo size 1200,500 font ',10'
set output '{os.path.join(out_dir, "map-burst.png")}'
set multiplot layout 1,2 title 'map-burst: N windows mapped at once until all are framed and viewable'
set xlabel 'N windows'
set ylabel 'ms (median, bars min-max)'
set key top left
set grid
plot {", ".join(plots)}
set ylabel 'ratio to the raw floor of the same run'
set yrange [0:*]
plot {", ".join(ratios) if ratios else "0 notitle"}
unset multiplot
"""
    subprocess.run(["gnuplot"], input=script, text=True, check=False)
    os.remove(dat)
    w("![map-burst time against N](map-burst.png)")
    w("")

# ---- configure storm
w("## Configure-storm")
w("")
w("One managed client alternates between two geometries with 2000 ConfigureWindow requests (the last")
w("one a third geometry, so that its arrival is seen) while 200 other windows are on screen. *Reflected*:")
w("until the client's ConfigureNotify shows the last size; *idle*: until the manager's CPU time has not")
w("moved for 300 ms (repainting what the storm uncovered counts), measured from the first request.")
w("")
w(header("figure"))
w(row("reflected (ms)", "storm-2000", "storm_ms"))
w(row("idle again (ms)", "storm-2000", "storm_idle_ms"))
w(row("idle after the last was reflected (ms)", "storm-2000", "storm_idle_after_ms", with_floor=False)
  .replace("| idle after the last was reflected (ms) |", "| idle after the last was reflected (ms) | — |"))
w(row("manager CPU during the storm (ms)", "storm-2000", "storm_cpu_ms", with_floor=False)
  .replace("| manager CPU during the storm (ms) |", "| manager CPU during the storm (ms) | — |"))
STORM_MEMORY = (("manager's RSS once idle again, over that before the storm (KiB)", "storm_rss_growth_kib"),
                ("manager's peak RSS over that before the storm (KiB)", "storm_hwm_growth_kib"))
for label, key in STORM_MEMORY:
    w(row(label, "storm-2000", key, digits=0, no_floor_cell=True))
w("")

# ---- the jumping storm, the death of a client, restart
jumps = sorted({int(c.split("-")[1]) for (c, _, _) in results if c.startswith("jump-")})
if jumps:
    w("## Configure-storm with a jumping window")
    w("")
    w("The top window jumps between (100,100) and (400,300) (400x300) with 2000 ConfigureWindow requests")
    w("over N other windows, the last request a third size; *reflected* and *idle* as above.")
    w("")
    w(header("figure"))
    for n in jumps:
        c = f"jump-{n}"
        w(row(f"N = {n}: reflected (ms)", c, "storm_ms"))
        w(row(f"N = {n}: idle again (ms)", c, "storm_idle_ms"))
        w(row(f"N = {n}: idle after the last was reflected (ms)", c, "storm_idle_after_ms", with_floor=False)
          .replace(f"| N = {n}: idle after the last was reflected (ms) |",
                   f"| N = {n}: idle after the last was reflected (ms) | — |"))
        for label, key in STORM_MEMORY:
            w(row(f"N = {n}: {label}", c, key, digits=0, no_floor_cell=True))
    w("")
deaths = sorted({int(c.split("-")[1]) for (c, _, _) in results if c.startswith("death-")})
if deaths:
    w("## The death of a client with N windows")
    w("")
    w("A second client maps N windows and closes its connection; until every frame is destroyed (floor:")
    w("until every window is destroyed).")
    w("")
    w(header("N"))
    for n in deaths:
        w(row(str(n), f"death-{n}", "death_ms"))
    for n in sorted({int(c.split("-")[1]) for (c, _, _) in results if c.startswith("piecedeath-")}):
        w(row(f"{n}, each window holding 13 mapped children (the X server alone)", f"piecedeath-{n}", "death_ms"))
    w("")
restarts = sorted({int(c.split("-")[1]) for (c, _, _) in results if c.startswith("restart-")})
if restarts:
    w("## Restart")
    w("")
    w("N windows framed, then SIGUSR1: until every window is framed again by the new instance.")
    w("")
    w(header("N", with_floor=False))
    for n in restarts:
        w(row(str(n), f"restart-{n}", "restart_ms", with_floor=False))
    w("")

# ---- startup capture
w("## Startup-capture")
w("")
w("N windows are mapped before the manager starts; from starting the manager's process until every")
w("one is framed and viewable again. The floor is the time the same N windows took to map on the bare")
w("server in the same run.")
w("")
w(header("N"))
for n in (200, 1000):
    w(row(str(n), f"startup-{n}", "startup_ms"))
w("")
for wm in managers:
    v = [(n, med(f"startup-{n}", wm, "startup_cpu_ms")) for n in (200, 1000)]
    if all(x is not None for _, x in v):
        w(f"The manager's CPU time from its start until idle ({wm}): " +
          ", ".join(f"N={n}: {x:,.0f} ms ({x * 1000 / n:,.0f} µs per window)" for n, x in v) + ".")
        w("")

# ---- opaque move
w("## Opaque move")
w("")
w("An XTest drag over a 100x80 window's title: press, 1000 motion events one pixel apart (each one")
w("XSync'd by the driver), release; until the frame is at the end. The floor is the same fake input")
w("with no manager. CPU per motion event is the manager's CPU time from the press until it is idle")
w("again, divided by 1000; its ratio is to the floor's wall time per motion event. Over 200 windows:")
w("the same drag with 200 windows under the dragged one (mapped last, over them); the lag is the time")
w("from the last motion until the frame is where the pointer left it. At a pointer's pace: the same")
w("drag over 200 windows with a motion sent every millisecond, whether the server keeps up or not.")
w("")
w(header("figure"))
w(row("drag until the frame is at the end (ms)", "move-1000", "move_ms"))
w(row("until the manager is idle (ms)", "move-1000", "move_idle_ms"))
w(row("manager CPU per motion event (µs)", "move-1000", "move_cpu_us_per_motion", digits=1))
if any(c == "move-over-200" for (c, _, _) in results):
    w(row("over 200 windows: drag until the frame is at the end (ms)", "move-over-200", "move_ms"))
    w(row("over 200 windows: lag of the frame after the last motion (ms)", "move-over-200", "move_lag_ms",
          digits=2, no_floor_cell=True))
    w(row("over 200 windows: until the manager is idle (ms)", "move-over-200", "move_idle_ms"))
    w(row("over 200 windows: manager CPU per motion event (µs)", "move-over-200", "move_cpu_us_per_motion",
          digits=1))
if any(c == "move-paced-200" for (c, _, _) in results):
    w(row("at a pointer's pace: lag of the frame after the last motion (ms)", "move-paced-200",
          "move_lag_ms", digits=2, no_floor_cell=True))
    w(row("at a pointer's pace: manager CPU per motion event (µs)", "move-paced-200",
          "move_cpu_us_per_motion", digits=1, no_floor_cell=True))
w("")

# ---- module fan-out
w("## Module fan-out")
w("")
w("10 bench modules, every packet type selected, while the client moves its window 1000 times (each")
w("a ConfigureWindow); until every module has the configuration packet of the last move. The floor")
w("is the same 1000 moves with no manager, until the last one is seen.")
w("")
w(header("figure"))
w(row("all 10 modules have every packet (ms)", "fanout-10", "fanout_ms"))
w(row("packets per module", "fanout-10", "fanout_packets_per_module", with_floor=False)
  .replace("| packets per module |", "| packets per module | — |"))
w("")

# ---- memory
w("## Memory")
w("")
w("The manager's resident set (VmRSS) and its peak (VmHWM) from /proc, in KiB: right after start-up,")
w("after the map-burst, and after every window was withdrawn again.")
w("")
w(header("figure", with_floor=False))
for n in sizes:
    c = f"burst-{n}"
    if n == sizes[0]:
        w(row("RSS with 0 windows", c, "empty_rss_kib", with_floor=False))
    w(row(f"RSS with {n} windows", c, "mapped_rss_kib", with_floor=False))
    w(row(f"peak RSS with {n} windows", c, "mapped_hwm_kib", with_floor=False))
    w(row(f"RSS after the {n} were withdrawn", c, "released_rss_kib", with_floor=False))
for n in sorted({int(c.split("-")[1]) for (c, _, _) in results if c.startswith("trickle-")}):
    c = f"trickle-{n}"
    w(row(f"RSS with 0 windows (before the one-by-one run)", c, "empty_rss_kib", with_floor=False))
    w(row(f"RSS with {n} windows mapped one at a time", c, "mapped_rss_kib", with_floor=False))
    w(row(f"RSS after the {n} were withdrawn at once", c, "released_rss_kib", with_floor=False))
per_window = {}
for wm in managers:
    cells = []
    for n in sizes:
        e, m = med(f"burst-{n}", wm, "empty_rss_kib"), med(f"burst-{n}", wm, "mapped_rss_kib")
        if e is not None and m is not None:
            per_window[(wm, n)] = (m - e) / n
    per_window_line = ", ".join(f"N={n}: {per_window[(wm, n)]:.1f}" for n in sizes if (wm, n) in per_window)
    w("")
    w(f"Growth per window, {wm} (KiB, (RSS with N − RSS with 0) / N), windows mapped in one burst: "
      f"{per_window_line}")
    e, m = med("trickle-1000", wm, "empty_rss_kib"), med("trickle-1000", wm, "mapped_rss_kib")
    if e is not None and m is not None:
        per_window[(wm, "trickle")] = (m - e) / 1000
        w(f"; windows mapped one at a time (each once the one before is viewable), N=1000: "
          f"{per_window[(wm, 'trickle')]:.1f}.")
w("")

# ---- idle
w("## Idle")
w("")
w("200 windows managed, the manager idle; over 10 s: its CPU time and the times it was put on a CPU")
w("(wake-ups, from /proc/PID/task/*/schedstat) and its context switches.")
w("")
w(header("figure", with_floor=False))
w(row("CPU in 10 s (ms)", "idle-10s", "idle_cpu_ms", with_floor=False))
w(row("wake-ups in 10 s", "idle-10s", "idle_wakeups", with_floor=False))
w(row("context switches in 10 s", "idle-10s", "idle_ctxsw", with_floor=False))
w("")

# ---- traffic
tcases = sorted({c for (c, _) in traffic})
for tc in tcases:
    n = tc.split("-")[1]
    w(f"## X traffic per window (RECORD, {n} windows)")
    w("")
    w("Everything the manager's connection sent and received, counted by RECORD, divided by the windows")
    w("of the phase (map, unmap) or by the 200 requests (configure). Replies are round trips: the manager")
    w("waits for each one.")
    w("")
    for wm in managers:
        t = traffic.get((tc, wm))
        if not t:
            continue
        w(f"### {wm}")
        w("")
        w("| phase | requests | replies (round trips) | events | errors |")
        w("|---|---|---|---|---|")
        for phase, tot in t.get("totals", {}).items():
            per = tot.get("per", 1) or 1
            w(f"| {phase} | {tot['requests'] / per:.1f} | {tot['replies'] / per:.1f} | {tot['events'] / per:.1f} "
              f"| {tot['errors'] / per:.2f} |")
        w("")
        for kind, label in (("TRAFFIC_REP", "Round trips per window, by request"),
                            ("TRAFFIC_REQ", "Requests per window, by request"),
                            ("TRAFFIC_EV", "Events per window, by type"),
                            ("TRAFFIC_ERR", "Errors per window, by request")):
            phases = t.get(kind, {})
            if not phases:
                continue
            w(f"{label}:")
            w("")
            for phase, names in phases.items():
                per = t.get("totals", {}).get(phase, {}).get("per", 1) or 1
                items = sorted(names.items(), key=lambda kv: -kv[1])
                w(f"- {phase}: " + ", ".join(f"{name} {v / per:.2f}".rstrip("0").rstrip(".") for name, v in items))
            w("")

# ---- side by side and the goals (moved up, after the introduction, once written)
goals_start = len(out)
TW = "treskvane"
peers = [x for x in managers if x != TW]
# The capture batch (core/capturereads.h): the attributes, geometry, tree and
# shape replies and one per property of its table; every reply but one of it
# comes without a wait of its own.
def batch_replies():
    import re
    try:
        text = open(os.path.join(here, "..", "core", "capturereads.h")).read()
    except OSError:
        return 1
    enum = text[text.index("enum CaptureProp"):text.index("CP_COUNT")]
    return 4 + len(re.findall(r"\bCP_[A-Z0-9_]+", enum))


BATCH_REPLIES = batch_replies()


def round_trips(tc, wm):
    t = traffic.get((tc, wm), {})
    tot = t.get("totals", {}).get("map")
    if not tot:
        return None
    replies = tot["replies"]
    if wm == TW:
        batches = t.get("TRAFFIC_REP", {}).get("map", {}).get("GetWindowAttributes", 0)
        replies -= (BATCH_REPLIES - 1) * batches
    return replies / tot["per"]


SIDE = [("map-burst 200 (ms)", "burst-200", "map_ms"),
        ("map-burst 1000 (ms)", "burst-1000", "map_ms"),
        ("unmap-burst 1000 (ms)", "burst-1000", "unmap_ms"),
        ("startup-capture 200 (ms)", "startup-200", "startup_ms"),
        ("startup-capture 1000 (ms)", "startup-1000", "startup_ms"),
        ("configure-storm 2000, small steps: reflected (ms)", "storm-2000", "storm_ms"),
        ("jumping storm over 200: reflected (ms)", "jump-200", "storm_ms"),
        ("jumping storm over 200: busy after the last (ms)", "jump-200", "storm_idle_after_ms"),
        ("jumping storm over 1000: reflected (ms)", "jump-1000", "storm_ms"),
        ("jumping storm over 1000: busy after the last (ms)", "jump-1000", "storm_idle_after_ms"),
        ("death of a client with 1000 windows (ms)", "death-1000", "death_ms"),
        ("opaque drag, 1000 motions (ms)", "move-1000", "move_ms"),
        ("RSS with 200 windows (KiB)", "burst-200", "mapped_rss_kib"),
        ("wake-ups in 10 s idle", "idle-10s", "idle_wakeups")]
if peers:
    w("## Side by side")
    w("")
    w("Medians of this run (the peers ran interleaved with treskvane and the floor, each on a fresh Xvfb,")
    w("configured to keep the position the client asks for). The last column is treskvane's median")
    w("divided by the best (smallest) peer median.")
    w("")
    w("| scenario | floor | " + " | ".join([TW] + peers) + f" | {TW} / best peer |")
    w("|---|" + "---|" * (len(peers) + 3))
    for label, case, key in SIDE:
        fl = med(case, "floor", FLOOR_OF.get(key, key)) if not key.startswith(("mapped_rss", "idle_")) and \
            key != "storm_idle_after_ms" else None
        cells = [label, fmt(fl) if fl is not None else "—"]
        cells += [fmt(med(case, x, key)) for x in [TW] + peers]
        pv = [(med(case, x, key), x) for x in peers if med(case, x, key) is not None]
        mine = med(case, TW, key)
        if pv and mine is not None:
            best, who = min(pv)
            cells.append(f"×{mine / best:.2f} ({who})" if best > 0 else f"{mine:g} against 0 ({who})")
        else:
            cells.append("—")
        w("| " + " | ".join(cells) + " |")
    rts = [(x, round_trips("traffic-200", x)) for x in [TW] + peers]
    if any(v is not None for _, v in rts):
        cells = ["round trips per mapped window (traffic-200)", "—"] + \
                [f"{v:.1f}" if v is not None else "—" for _, v in rts]
        pv = [(v, x) for x, v in rts[1:] if v is not None]
        cells.append(f"×{rts[0][1] / min(pv)[0]:.2f} ({min(pv)[1]})" if pv and rts[0][1] else "—")
        w("| " + " | ".join(cells) + " |")
    w("")
    w("Round trips: the replies the manager's connection received while the windows were mapped, per")
    w(f"window; for treskvane the {BATCH_REPLIES} replies of the capture batch count as one round trip.")
    w("")

w("## Goals")
w("")
w("Ratios within this run.")
w("")
w("| goal | measured here | verdict |")
w("|---|---|---|")


def goal(text, measured, ok):
    verdict = "—" if ok is None else ("met" if ok else "**missed**")
    w(f"| {text} | {measured} | {verdict} |")


def peer_med(case, key, who):
    return med(case, who, key) if who in managers else None


for n in (200, 1000):
    m, t = med(f"burst-{n}", TW, "map_ms"), peer_med(f"burst-{n}", "map_ms", "twm")
    if m is not None and t:
        goal(f"map-burst {n}: at most 0.8 × twm", f"{m:.0f} ms against {t:.0f} ms = ×{m / t:.2f}", m <= 0.8 * t)
for n in (200, 1000):
    m, t = med(f"startup-{n}", TW, "startup_ms"), peer_med(f"startup-{n}", "startup_ms", "twm")
    if m is not None and t:
        goal(f"startup-capture {n}: at most twm's", f"{m:.0f} ms against {t:.0f} ms = ×{m / t:.2f}", m <= t)
m, o = med("burst-1000", TW, "unmap_ms"), peer_med("burst-1000", "unmap_ms", "openbox")
if m is not None and o:
    goal("unmap-burst 1000: at most openbox's", f"{m:.0f} ms against {o:.0f} ms = ×{m / o:.2f}", m <= o)
for n in jumps:
    ia = med(f"jump-{n}", TW, "storm_idle_after_ms")
    if ia is not None:
        goal(f"jumping storm of 2000 requests over {n}: idle within 1 s of the last", f"{ia:.0f} ms", ia <= 1000)
    g = med(f"jump-{n}", TW, "storm_rss_growth_kib")
    if g is not None:
        goal(f"jumping storm of 2000 requests over {n}: RSS grows by at most 1 MB", f"{g:,.0f} KiB", g <= 1024)
do, di = med("burst-1000", TW, "desk_out_ms"), med("burst-1000", TW, "desk_in_ms")
if do is not None and di:
    goal("`Desk 0 1` with 1000 windows: at most 2 × `Desk 0 0`", f"{do:.0f} ms against {di:.0f} ms = ×{do / di:.2f}",
         do <= 2 * di)
for label, prefix, key in (("map-burst", "burst", "map_ms"), ("death of a client", "death", "death_ms"),
                           ("restart", "restart", "restart_ms")):
    a, b = med(f"{prefix}-1000", TW, key), med(f"{prefix}-5000", TW, key)
    if a and b:
        pa, pb = a / 1000, b / 5000
        goal(f"{label}: time per window at N = 5000 at most 1.5 × N = 1000",
             f"{pa * 1000:.0f} µs → {pb * 1000:.0f} µs per window = ×{pb / pa:.2f}", pb <= 1.5 * pa)
r2 = med("restart-2000", TW, "restart_ms")
if r2 is not None:
    goal("restart with 2000 windows within 3 s", f"{r2:.0f} ms", r2 <= 3000)
rt = round_trips("traffic-200", TW)
if rt is not None:
    goal("round trips per mapped window: at most 8 (listed in the findings)", f"{rt:.1f}", rt <= 8)
wk = med("idle-10s", TW, "idle_wakeups")
if wk is not None:
    goal("no wake-up when idle (10 s)", f"{wk:.0f} wake-ups, {med('idle-10s', TW, 'idle_cpu_ms'):.2f} ms CPU",
         wk == 0)
rss200, twr = med("burst-200", TW, "mapped_rss_kib"), peer_med("burst-200", "mapped_rss_kib", "twm")
if rss200 and twr:
    goal("RSS with 200 windows below twm's", f"{rss200:,.0f} KiB against {twr:,.0f} KiB", rss200 < twr)
w("")
w("A goal missed by a ratio within the spread (min–max) of its cells is within this machine's noise.")
w("")
# The raw floor's own growth, and the growth of what the manager adds to it:
# the part of a growth figure that is the X server's and the part that is ours.
apart = []
for label, prefix, key in (("map-burst", "burst", "map_ms"), ("death of a client", "death", "death_ms")):
    fa, fb = floor_of(f"{prefix}-1000", key), floor_of(f"{prefix}-5000", key)
    a, b = med(f"{prefix}-1000", TW, key), med(f"{prefix}-5000", TW, key)
    if None in (fa, fb, a, b) or fa <= 0:
        continue
    text = f"{label}: the raw floor ×{(fb / 5000) / (fa / 1000):.2f}"
    if a > fa and b > fb:
        da, db = (a - fa) / 1000, (b - fb) / 5000
        text += (f", the manager's time over the floor's {da * 1000:.0f} µs → {db * 1000:.0f} µs per window"
                 f" = ×{db / da:.2f}")
    apart.append(text)
pa, pb = floor_of("piecedeath-1000", "death_ms"), floor_of("piecedeath-5000", "death_ms")
if pa and pb:
    apart.append(f"death of a client whose windows hold 13 mapped children each, as a frame holds its "
                 f"pieces: the raw floor ×{(pb / 5000) / (pa / 1000):.2f}")
if apart:
    w("Growth of the time per window from N = 1000 to N = 5000 with no manager at all (the X server")
    w("alone), and of the time the manager adds to it (medians): " + "; ".join(apart) + ".")
    w("")
goals = out[goals_start:]
del out[goals_start:]
out[intro_end:intro_end] = goals
if failed:
    w("## Runs that failed")
    w("")
    for rep, case, wm, text in failed:
        w(f"- repetition {rep}, {case}, {wm}: {text}")
    w("")

findings = os.path.join(here, "findings.md")
if os.path.exists(findings):
    out.append(open(findings).read().rstrip("\n"))
    w("")

# The font costs of bench/text.sh, a run of their own.
text = os.path.join(here, "text.md")
if os.path.exists(text):
    out.append(open(text).read().rstrip("\n"))
    w("")

with open(os.path.join(out_dir, "RESULTS.md"), "w") as f:
    f.write("\n".join(out) + "\n")
print(f"report.py: wrote {os.path.join(out_dir, 'RESULTS.md')}")
