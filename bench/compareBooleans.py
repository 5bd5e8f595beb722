#!/usr/bin/env python3
"""Runs the peer's boolean harness and bench_solids on the same peer-meshes files in
one run and prints both side by side, with our time as a multiple of the peer's.

Usage: compareBooleans.py PEER_DIR BENCH_SOLIDS [--reps N] CASE.json...
PEER_DIR holds booleans.mjs with its packages installed (see the peers' README);
BENCH_SOLIDS is the built bench_solids program.
"""
import json
import os
import subprocess
import sys


def last_json(text):
    for line in reversed(text.splitlines()):
        if line.startswith("{"):
            return json.loads(line)
    raise SystemExit("no JSON line in:\n" + text)


def run(cmd, cwd=None):
    done = subprocess.run(cmd, cwd=cwd, capture_output=True, text=True)
    sys.stdout.write(done.stdout)
    sys.stderr.write(done.stderr)
    return last_json(done.stdout), done.returncode


def main():
    args = sys.argv[1:]
    if len(args) < 3:
        raise SystemExit(__doc__)
    peer_dir, bench, rest = args[0], args[1], args[2:]
    reps = []
    if rest[0] == "--reps":
        reps, rest = rest[:2], rest[2:]
    files = [os.path.abspath(f) for f in rest]
    peer, peer_rc = run(["node", "booleans.mjs", *reps, *files], cwd=peer_dir)
    ours, ours_rc = run([bench, *reps, *files])
    print(f"\npeer: {peer['peer']}, ours: {ours['peer']}, median of {ours['reps']} runs (ms)")
    print(f"{'case':<14} {'figure':<13} {'peer':>10} {'ours':>10} {'ours/peer':>9}   "
          f"{'peer tri':>8} {'our tri':>8}  {'peer volume':>18} {'our volume':>18} {'rel diff':>8}  closed")
    worst = 0.0
    for p, o in zip(peer["cases"], ours["cases"]):
        for key in ("import", "union", "difference", "intersection", "volume"):
            if key not in p["ms"]:
                continue
            pm, om = p["ms"][key], o["ms"][key]
            line = f"{p['case']:<14} {key:<13} {pm:>10.4f} {om:>10.4f} {om / pm if pm else 0:>9.2f}"
            if key in p["volume"]:
                pv, ov = p["volume"][key], o["volume"][key]
                rel = abs(pv - ov) / max(abs(pv), 1.0)
                worst = max(worst, rel)
                line += (f"   {p['outputTriangles'][key]:>8} {o['outputTriangles'][key]:>8}"
                         f"  {pv:>18.6f} {ov:>18.6f} {rel:>8.1e}  {'yes' if o['closed'][key] else 'NO'}")
            print(line)
    print(f"largest relative volume difference: {worst:.1e}")
    return peer_rc or ours_rc


if __name__ == "__main__":
    sys.exit(main())
