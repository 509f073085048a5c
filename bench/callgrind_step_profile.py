#!/usr/bin/env python3
"""Where one step's instructions go: the difference of two callgrind profiles of the same game
(bench/callgrind_waves.sh with CALLGRIND_KEEP), per function, divided by the frames between them.
  bench/callgrind_step_profile.py SHORT.out LONG.out FRAMES [--inclusive] [--top N]"""
import argparse
import re
import subprocess


def per_function(path, inclusive):
    out = subprocess.run(["callgrind_annotate", "--auto=no", "--threshold=100", f"--inclusive={'yes' if inclusive else 'no'}", path],
                         check=True, capture_output=True, text=True).stdout
    costs = {}
    for line in out.splitlines():
        m = re.match(r"^\s*([\d,]+)\s+(?:\([^)]*\)\s+)?(\S.*)$", line)
        if not m or ":" not in m.group(2) or "=>" in line:
            continue
        name = m.group(2).split(":", 1)[1].strip() if not m.group(2).startswith("???") else m.group(2)
        name = re.sub(r" \[[^\]]*\]$", "", name)
        costs[name] = costs.get(name, 0) + int(m.group(1).replace(",", ""))
    return costs


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("short")
    ap.add_argument("long")
    ap.add_argument("frames", type=int)
    ap.add_argument("--inclusive", action="store_true")
    ap.add_argument("--top", type=int, default=30)
    a = ap.parse_args()
    s, l = per_function(a.short, a.inclusive), per_function(a.long, a.inclusive)
    diff = {k: (l.get(k, 0) - s.get(k, 0)) / a.frames for k in set(s) | set(l)}
    total = sum(v for v in diff.values()) if not a.inclusive else None
    if total is not None:
        print(f"{total:12.0f}  instructions a step, all functions")
    for name, v in sorted(diff.items(), key=lambda kv: -kv[1])[: a.top]:
        print(f"{v:12.0f}  {name[:150]}")


if __name__ == "__main__":
    main()
