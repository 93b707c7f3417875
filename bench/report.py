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


def row(label, case, key, unit="ms", digits=None, with_floor=True):
    cells = [label]
    if with_floor:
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
    w("No other window manager ran in this run (see the README for `--peer`); the peer figures quoted")
    w("in the goals below were measured elsewhere and are listed only for orientation.")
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
w("again, divided by 1000; its ratio is to the floor's wall time per motion event.")
w("")
w(header("figure"))
w(row("drag until the frame is at the end (ms)", "move-1000", "move_ms"))
w(row("until the manager is idle (ms)", "move-1000", "move_idle_ms"))
w(row("manager CPU per motion event (µs)", "move-1000", "move_cpu_us_per_motion", digits=1))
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

# ---- goals (moved up, after the introduction, once written)
goals_start = len(out)
w("## Goals")
w("")
w("The goals are ratios within one run. Peer figures (twm, icewm, openbox) are quoted from the issue,")
w("measured on another machine; they are converted to ratios with the floor quoted with them.")
w("")
w("| goal | measured here | verdict |")
w("|---|---|---|")


def goal(text, measured, ok):
    verdict = "—" if ok is None else ("met" if ok else "**missed**")
    w(f"| {text} | {measured} | {verdict} |")


TW = "treskvane"
m200, f200 = med("burst-200", TW, "map_ms"), med("burst-200", "floor", "map_ms")
m1000, f1000 = med("burst-1000", TW, "map_ms"), med("burst-1000", "floor", "map_ms")
if m200 and f200:
    goal("map-burst 200 faster than twm (quoted 108 ms = ×14.4 the quoted floor 7.5 ms)",
         f"{m200:.0f} ms = ×{m200 / f200:.1f} floor", m200 / f200 < 108 / 7.5)
if m1000 and f1000:
    goal("map-burst 1000 faster than twm (quoted 1096 ms = ×14.2 the quoted floor 77 ms)",
         f"{m1000:.0f} ms = ×{m1000 / f1000:.1f} floor", m1000 / f1000 < 1096 / 77)
s200, s1000 = med("startup-200", TW, "startup_ms"), med("startup-1000", TW, "startup_ms")
if s200 and f200:
    goal("startup-capture 200 faster than twm (quoted 239 ms = ×32 the quoted map floor)",
         f"{s200:.0f} ms = ×{s200 / med('startup-200', 'floor', 'startup_ms'):.1f} floor",
         s200 / med("startup-200", "floor", "startup_ms") < 239 / 7.5)
if s1000 and f1000:
    goal("startup-capture 1000 faster than twm (quoted 1403 ms = ×18.2 the quoted map floor)",
         f"{s1000:.0f} ms = ×{s1000 / med('startup-1000', 'floor', 'startup_ms'):.1f} floor",
         s1000 / med("startup-1000", "floor", "startup_ms") < 1403 / 77)
st, sf = med("storm-2000", TW, "storm_ms"), med("storm-2000", "floor", "storm_ms")
if st and sf:
    goal("configure-storm within half of the best peer (icewm quoted 1004 ms = ×7.1 floor; ×10.6 allowed)",
         f"{st:.0f} ms = ×{st / sf:.1f} floor", st / sf <= 1.5 * 1004 / 142)
ia = med("storm-2000", TW, "storm_idle_after_ms")
if ia is not None:
    goal("idle again within 1 s after the storm's last request", f"{ia:.0f} ms", ia <= 1000)
rss200 = med("burst-200", TW, "mapped_rss_kib")
if rss200:
    goal("RSS with 200 windows below twm's (quoted 6.2 MB)", f"{rss200 / 1024:.1f} MiB", rss200 / 1024 < 6.2)
for n in sizes:
    if (TW, n) in per_window and n in (200, 1000, 2000):
        goal(f"growth per window at most 5 KiB (N = {n}, one burst)", f"{per_window[(TW, n)]:.1f} KiB",
             per_window[(TW, n)] <= 5)
if (TW, "trickle") in per_window:
    goal("growth per window at most 5 KiB (N = 1000, one at a time)", f"{per_window[(TW, 'trickle')]:.1f} KiB",
         per_window[(TW, "trickle")] <= 5)
wk = med("idle-10s", TW, "idle_wakeups")
if wk is not None:
    goal("no wake-up at all in 10 s idle", f"{wk:.0f} wake-ups, {med('idle-10s', TW, 'idle_cpu_ms'):.2f} ms CPU",
         wk == 0)
rs = [(n, med(f"burst-{n}", TW, "map_ms") / med(f"burst-{n}", "floor", "map_ms")) for n in (200, 1000, 2000)
      if med(f"burst-{n}", TW, "map_ms") and med(f"burst-{n}", "floor", "map_ms")]
if len(rs) >= 2:
    goal("map-burst ratio to the floor does not grow from 200 to 1000 to 2000",
         ", ".join(f"N={n}: ×{r:.1f}" for n, r in rs),
         all(rs[i + 1][1] <= rs[i][1] * 1.1 for i in range(len(rs) - 1)))
for tc in tcases:
    t = traffic.get((tc, TW), {}).get("totals", {}).get("map")
    if t:
        goal(f"round trips per mapped window (twm quoted 15; {tc})",
             f"{t['replies'] / t['per']:.0f} round trips, {t['requests'] / t['per']:.0f} requests", None)
w("")
w("A goal missed by a ratio within the spread (min–max) of its cells is within this machine's noise.")
w("The findings at the end say why a goal is missed and what would close it.")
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
