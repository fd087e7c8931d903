#!/usr/bin/env python3
"""Rooms of four headless zerk clients over zerk-server through lossy-proxy, on loopback.

For each wire condition and room: zerk-server, lossy-proxy in front of it, four autopilot players
(the creator is the master client; bots fill the room) playing one short Team Deathmatch at real
time; optionally the master's process is killed (SIGKILL) some seconds into play. Prints one line
per room and a table per condition: clients that finished, rooms whose clients all agree on the
match, the hand-over time after a kill, the first kill after the hand-over, the longest pause of
the kill feed, and the lines that say a call or state was dropped or a connection lost.

    bench/netplay/matrix.py --build build/release --rooms 3
    bench/netplay/matrix.py --build build/release --rooms 3 --kill-master-at 20
"""
import argparse
import json
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]


class Proc:
    """A child process whose output lines are kept with the time each arrived."""

    def __init__(self, args, log_path, t0):
        self.t0 = t0
        self.lines = []
        self.log = open(log_path, "w")
        self.p = subprocess.Popen(args, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                  stdin=subprocess.DEVNULL, text=True, bufsize=1)
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()

    def _read(self):
        for line in self.p.stdout:
            now = time.monotonic()
            self.lines.append((now, line.rstrip("\n")))
            self.log.write(f"{now - self.t0:8.3f} {line}")
        self.log.flush()

    def first(self, text, after=0.0):
        for t, line in list(self.lines):
            if t >= after and text in line:
                return t
        return None

    def wait_for(self, text, timeout):
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            if self.first(text) is not None:
                return True
            if self.p.poll() is not None:
                time.sleep(0.1)
                return self.first(text) is not None
            time.sleep(0.02)
        return False

    def stop(self):
        if self.p.poll() is None:
            self.p.terminate()
            try:
                self.p.wait(5)
            except subprocess.TimeoutExpired:
                self.p.kill()
                self.p.wait()
        self.reader.join(2)


def short_content(work, seconds, warm_up):
    content = work / "content"
    shutil.copytree(ROOT / "content", content)
    for f in (content / "gamemodes").iterdir():
        data = json.loads(f.read_text())
        assets = data if isinstance(data, list) else [data]
        for mode in assets:
            if "traditionalDurations" in mode:
                mode["traditionalDurations"][0] = seconds
                mode["preGameTime"] = warm_up
                mode["endGameTime"] = 2
                mode["mapVotingTime"] = 2
        f.write_text(json.dumps(data, indent=1))
    return content


def address_from(proc, pattern, timeout=10):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        for _, line in list(proc.lines):
            m = re.search(pattern, line)
            if m:
                return m.group(1)
        time.sleep(0.02)
    return None


def longest_pause(times):
    return max((b - a for a, b in zip(times, times[1:])), default=None)


def play_room(build, content, work, loss, delay, seed, kill_at, seconds):
    t0 = time.monotonic()
    server = Proc([str(build / "apps/zerk-server/zerk-server"), "--listen", "127.0.0.1:0"],
                  work / "server.log", t0)
    server_at = address_from(server, r"listening on (127\.0\.0\.1:[0-9]+)")
    proxy = Proc([str(build / "tests/netplay/proxy/lossy-proxy"), "--to", server_at, "--loss", str(loss),
                  "--delay", str(delay), "--jitter", str(delay / 5), "--seed", str(seed)],
                 work / "proxy.log", t0)
    proxy_at = address_from(proxy, r"listening on (127\.0\.0\.1:[0-9]+)")
    names = ["ann", "ben", "cat", "dan"]
    clients = []

    def start(i, entry):
        n = names[i]
        args = [str(build / "apps/zerk/zerk"), "--headless", "--profile", n, "--name", n,
                "--data-dir", str(work), "--content", str(content), "--server", proxy_at,
                "--team", str(i % 2), "--autopilot", "--matches", "1",
                "--quit-after", str(seconds * 4 + 120), "--seed", str(seed * 10 + i),
                "--summary", str(work / f"{n}.json")] + entry
        clients.append(Proc(args, work / f"{n}.log", t0))

    start(0, ["--create", "room", "--mode", "Team Deathmatch", "--duration", "0",
              "--max-players", "12", "--bots", "on", "--players-needed", "2"])
    clients[0].wait_for("Joined room room", 30)
    for i in range(1, 4):
        start(i, ["--join", "room"])
    killed_at = None
    if kill_at is not None:
        if clients[0].wait_for("[Match] Play starts", 60):
            time.sleep(kill_at)
            clients[0].p.send_signal(signal.SIGKILL)
            killed_at = time.monotonic()
            (work / "killed").write_text(f"{killed_at - t0:.3f}\n")
    for c in clients:
        try:
            c.p.wait(seconds * 4 + 180)
        except subprocess.TimeoutExpired:
            pass
        c.stop()
    proxy.stop()
    server.stop()

    survivors = clients[1:] if killed_at else clients
    finished, summaries = 0, []
    for c, n in zip(clients, names):
        if killed_at and c is clients[0]:
            continue
        try:
            s = json.loads((work / f"{n}.json").read_text())
        except (OSError, ValueError):
            s = {}
        if c.p.returncode == 0 and len(s.get("matches", [])) == 1:
            finished += 1
            m = s["matches"][0]
            summaries.append(json.dumps([m["winner"], m["players"]], sort_keys=True))
    agreed = finished == len(survivors) and len(set(summaries)) == 1
    kills = [t for t, line in survivors[0].lines if "[Kill Feed]" in line]
    result = {"finished": finished, "of": len(survivors), "agreed": agreed,
              "kills": len(kills), "pause": longest_pause(kills)}
    if killed_at:
        handovers = [c.first("We are the new Master Client", killed_at) for c in survivors]
        handovers = [t for t in handovers if t is not None]
        result["handover"] = min(handovers) - killed_at if handovers else None
        after = [t for t in kills if result["handover"] is not None and t > killed_at]
        result["first_kill_after"] = (after[0] - killed_at - result["handover"]) if after else None
        before = [t for t in kills if t <= killed_at]
        result["kills_before"] = len(before)
        result["kills_after"] = len(after)
        result["pause_across_kill"] = (after[0] - before[-1]) if after and before else None
    everyone = [line for c in clients for _, line in c.lines]
    result["forged"] = sum("only the entity's own client sends it" in l or "forged" in l
                           for l in everyone)
    result["malformed"] = sum("malformed" in l for l in everyone)
    result["lost"] = sum("Lost the connection" in l for l in everyone)
    result["master_silence"] = sum("silent" in l for _, l in server.lines)
    return result


def fmt(v, unit="s"):
    if v is None:
        return "-"
    if isinstance(v, float):
        return f"{v:.1f} {unit}".strip()
    return str(v)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawTextHelpFormatter)
    ap.add_argument("--build", default=str(ROOT / "build/release"))
    ap.add_argument("--rooms", type=int, default=3, help="rooms per condition")
    ap.add_argument("--conditions", default="0/0,0.1/100,0.2/150",
                    help="loss/delay-ms pairs, comma-separated (jitter is a fifth of the delay)")
    ap.add_argument("--kill-master-at", type=float, default=None,
                    help="seconds into play to SIGKILL the master's process")
    ap.add_argument("--seconds", type=int, default=60, help="match length")
    ap.add_argument("--warm-up", type=int, default=10,
                    help="seconds before play: a client in later never hears the kills before it")
    ap.add_argument("--parallel", type=int, default=3, help="rooms played at once")
    ap.add_argument("--keep", action="store_true", help="keep the logs (printed folder)")
    a = ap.parse_args()
    build = Path(a.build).resolve()
    top = Path(tempfile.mkdtemp(prefix="zerk-matrix-"))
    print(f"load average {' '.join(f'{x:.1f}' for x in os.getloadavg())} on {os.cpu_count()} cores",
          flush=True)
    content = short_content(top, a.seconds, a.warm_up)
    for cond in a.conditions.split(","):
        loss, delay = (float(x) for x in cond.split("/"))
        results = [None] * a.rooms

        def run(i):
            work = top / f"{cond.replace('/', '_')}-{i}"
            work.mkdir()
            results[i] = play_room(build, content, work, loss, delay, i + 1, a.kill_master_at,
                                   a.seconds)
            print(f"  loss {loss:.0%} delay {delay:.0f} ms room {i + 1}: {results[i]}",
                  file=sys.stderr, flush=True)

        pending = list(range(a.rooms))
        while pending:
            batch = [threading.Thread(target=run, args=(i,)) for i in pending[:a.parallel]]
            pending = pending[a.parallel:]
            for t in batch:
                t.start()
            for t in batch:
                t.join()
        fin = sum(r["finished"] for r in results)
        of = sum(r["of"] for r in results)
        agreed = sum(r["agreed"] for r in results)
        pauses = [r["pause"] for r in results if r["pause"] is not None]
        line = (f"loss {loss:.0%}, {delay:.0f} +- {delay / 5:.0f} ms: finished {fin}/{of}, "
                f"agreed {agreed}/{a.rooms} rooms, longest kill-feed pause "
                f"{fmt(max(pauses) if pauses else None)}, forged-call lines "
                f"{sum(r['forged'] for r in results)}, malformed "
                f"{sum(r['malformed'] for r in results)}, lost connections "
                f"{sum(r['lost'] for r in results)}")
        if a.kill_master_at is not None:
            hand = [r.get("handover") for r in results]
            first = [r.get("first_kill_after") for r in results]
            line += (f"; hand-over {', '.join(fmt(h) for h in hand)}; first kill after it "
                     f"{', '.join(fmt(f) for f in first)}")
        line += f"; load average now {os.getloadavg()[0]:.1f}"
        print(line, flush=True)
    if a.keep:
        print(f"logs in {top}")
    else:
        shutil.rmtree(top)


if __name__ == "__main__":
    main()
