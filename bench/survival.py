#!/usr/bin/env python3
"""How far autoplay gets from wave 1 on a fresh install, for a newcomer's reaction and an expert's.

    python3 bench/survival.py [--binary build/release/game/westerndefense] [--seeds 20] [--jobs 4]

Each run starts from an empty data folder (so the first game shows how to play), taps through
the practice zombie and the character choice as a player does, then lets autoplay play with the
reaction of the profile until the game is lost. Prints the wave each run was lost on and a
summary per profile. A newcomer reacts in 0.7 to 1.1 s and misses one tap in five; the expert
uses the shipped autoplay settings' range.
"""
import argparse
import concurrent.futures
import json
import os
import statistics
import subprocess
import tempfile

PROFILES = {
    "newcomer": {"reactionMin": 0.7, "reactionMax": 1.1, "missChance": 0.2},
    "expert": {"reactionMin": 0.25, "reactionMax": 0.6, "missChance": 0.08},
}

SCRIPT = """wait 3
tap Canvas/Play
waitfor 10 Canvas/ComoJugar/panelPrimeraEn GameObject.active true
wait 1
tap Canvas/ComoJugar/Practica/zombieHowTo
wait 1.5
tap Canvas/PanelInicio/Marco/Char0
tap Canvas/PanelInicio/Marco/Jugar
autoplay on
set AutoPlay AutoPlay reactionMin {reactionMin}
set AutoPlay AutoPlay reactionMax {reactionMax}
set AutoPlay AutoPlay missChance {missChance}
waitfor {limit} Canvas/panelGameOver GameObject.active true
get GameCtrl GameCtrl waveActual
quit
"""


def run(binary, profile, seed, limit):
    with tempfile.TemporaryDirectory(prefix="wd-survival-") as data:
        script = SCRIPT.format(limit=limit, **PROFILES[profile])
        out = subprocess.run([binary, "--headless", "--seed", str(seed), "--lang", "en", "--data-dir", data,
                              "--log-level", "error", "--script", "-"],
                             input=script, capture_output=True, text=True, timeout=900).stdout
    answers = [json.loads(line) for line in out.splitlines() if line.startswith("{")]
    waits = [a for a in answers if a.get("cmd") == "waitfor"]
    wave = [a.get("value") for a in answers if a.get("cmd") == "get"]
    if len(waits) < 2 or not waits[-1].get("ok") or not wave:
        return seed, None  # still alive after the limit
    return seed, wave[-1]


def main():
    here = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    p = argparse.ArgumentParser()
    p.add_argument("--binary", default=os.path.join(here, "build/release/game/westerndefense"))
    p.add_argument("--seeds", type=int, default=20)
    p.add_argument("--jobs", type=int, default=4)
    p.add_argument("--limit", type=float, default=3600, help="game seconds before a run counts as unbeaten")
    p.add_argument("--profile", choices=sorted(PROFILES), action="append")
    a = p.parse_args()
    for profile in a.profile or ["newcomer", "expert"]:
        with concurrent.futures.ThreadPoolExecutor(a.jobs) as pool:
            results = sorted(pool.map(lambda s: run(a.binary, profile, s, a.limit), range(1, a.seeds + 1)))
        waves = [w for _, w in results if w is not None]
        unbeaten = sum(1 for _, w in results if w is None)
        print(f"{profile}: lost on waves " + " ".join(str(w) if w is not None else "-" for _, w in results))
        if waves:
            print(f"  past wave 1: {sum(1 for w in waves if w > 1) + unbeaten}/{a.seeds}, "
                  f"reached wave 5: {sum(1 for w in waves if w >= 5) + unbeaten}/{a.seeds}, "
                  f"reached wave 20: {sum(1 for w in waves if w >= 20) + unbeaten}/{a.seeds}, "
                  f"median wave lost {statistics.median(waves)}, still alive after {a.limit:.0f} s: {unbeaten}")


if __name__ == "__main__":
    main()
