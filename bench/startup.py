#!/usr/bin/env python3
"""Start-up time of Quorin File Manager beside an empty Qt window and a peer file manager.

Starts, in one run and on one virtual display, the real program, the empty window of
bench/empty_window.cpp and Debian's pcmanfm-qt (installed with apt-get when missing), each
several times and interleaved, and times each from process start to the moment its first
top-level window is mapped on the display. The map is seen
from outside, by an X client listening to the root window's child events (xev), so the
program carries nothing for the benchmark.

The program runs in a sandbox: HOME and the XDG folders in a temporary folder, its
uninstall entry written there with qzn-reg (as scripts/run.sh writes it), and fake
hardware from a small QZN_FAKEHW file, so no real device is read. Like a desktop session,
it has a message bus of its own and a runtime folder on tmpfs. Two cases:

  normal     the settings file and the program's folders already exist (an ordinary start)
  first-run  the program's Documents folder is missing, so start-up makes the folders and
             writes the settings file

The peer opens a folder of the same sandbox (HOME) in a window of its own; its settings
are its defaults, made on its first start, which is not counted.

Prints the medians and the program's ratio to each of the others per case, and exits with 1
when the normal start takes more than LIMIT times the empty window or more than PEER_LIMIT
times the peer.

Usage: python3 bench/startup.py [--runs N] [--limit 1.7] [--peer-limit 0.6] [--build DIR]
                                [--no-build]
"""

import argparse
import os
import select
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
UNINSTALL_KEY = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Quorin File Manager"
SCREEN = "1920x1080x24"
MAP_TIMEOUT_S = 30.0
INNER_FLAG = "QZN_STARTUP_BENCH_INNER"
PEER = "pcmanfm-qt"


def parse_args():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--runs", type=int, default=15, help="starts of each program per case")
    p.add_argument("--limit", type=float, default=1.7,
                   help="largest allowed ratio to the empty window")
    p.add_argument("--peer-limit", type=float, default=0.6,
                   help=f"largest allowed ratio to {PEER}")
    p.add_argument("--build", default=os.path.join(ROOT, "build"), help="build folder")
    p.add_argument("--no-build", action="store_true", help="use the build folder as it is")
    return p.parse_args()


def ensure_tools():
    if not all(shutil.which(t) for t in ("xvfb-run", "Xvfb", "xauth", "xev", "stdbuf",
                                             "dbus-daemon")):
        subprocess.run(["bash", os.path.join(ROOT, "scripts", "setup.sh")], check=True)
    if not shutil.which(PEER):
        sudo = [] if os.geteuid() == 0 else ["sudo"]
        env = dict(os.environ, DEBIAN_FRONTEND="noninteractive")
        subprocess.run(sudo + ["apt-get", "update", "-qq"], check=True, env=env)
        subprocess.run(sudo + ["apt-get", "install", "-y", "-qq", "--no-install-recommends", PEER],
                       check=True, env=env)


def build(build_dir):
    if not os.path.exists(os.path.join(build_dir, "build.ninja")):
        subprocess.run(["cmake", "-S", ROOT, "-B", build_dir, "-G", "Ninja",
                        "-DCMAKE_BUILD_TYPE=RelWithDebInfo"], check=True,
                       stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", build_dir, "--target", "Quorin_File_Manager", "qzn-reg",
                    "qzn_mp3_player", "qzn_version_page", "startup_empty_window"], check=True,
                   stdout=subprocess.DEVNULL)


class Sandbox:
    """HOME and the XDG folders in a temporary folder, with the program's registry entry
    and a fake drives file."""

    def __init__(self, build_dir):
        self.top = tempfile.mkdtemp(prefix="qzn-startup-")
        # A desktop session's runtime folder is a tmpfs (/run/user/UID); so is this one.
        self.runtime = tempfile.mkdtemp(prefix="qzn-startup-runtime-",
                                        dir="/dev/shm" if os.path.isdir("/dev/shm") else None)
        home = os.path.join(self.top, "home")
        env = dict(os.environ)
        env.update({
            "HOME": home,
            "XDG_CONFIG_HOME": os.path.join(home, ".config"),
            "XDG_DATA_HOME": os.path.join(home, ".local", "share"),
            "XDG_CACHE_HOME": os.path.join(home, ".cache"),
            "XDG_STATE_HOME": os.path.join(home, ".local", "state"),
            "XDG_RUNTIME_DIR": self.runtime,
            "TMPDIR": os.path.join(self.top, "tmp"),
            "QZN_FAKEHW": os.path.join(self.top, "drives.txt"),
        })
        env.pop("QT_QPA_PLATFORM", None)
        for key in ("HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME",
                    "XDG_STATE_HOME", "TMPDIR"):
            os.makedirs(env[key], exist_ok=True)
        os.makedirs(os.path.join(home, "Documents"), exist_ok=True)
        organ = os.path.join(self.top, "organ1")
        os.makedirs(os.path.join(organ, "QUORIN"), exist_ok=True)
        with open(env["QZN_FAKEHW"], "w", encoding="utf-8") as f:
            f.write('E: removable FAT32 "ORGAN1" 1A2B3C4D organ1\n')
        self.env = env
        self.documents = os.path.join(home, "Documents", "Quorin File Manager")

        reg = os.path.join(build_dir, "bin", "qzn-reg")
        with open(os.path.join(build_dir, "program-version.txt"), encoding="ascii") as f:
            version = f.read().strip()
        for name, value in (("InstallLocation", os.path.join(build_dir, "bin")),
                            ("DisplayVersion", version)):
            subprocess.run([reg, "add", "HKLM", UNINSTALL_KEY, name, "REG_SZ", value],
                           env=env, check=True, stdout=subprocess.DEVNULL)

    def forget_first_run(self):
        shutil.rmtree(self.documents, ignore_errors=True)

    def remove(self):
        shutil.rmtree(self.top, ignore_errors=True)
        shutil.rmtree(self.runtime, ignore_errors=True)


class SessionBus:
    """A message bus of the session's own. A desktop session has one, which Qt asks about
    accessibility and global menus; without one Qt tries to start a bus at every start."""

    def __init__(self, env):
        self.proc = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                                     stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=env)
        env["DBUS_SESSION_BUS_ADDRESS"] = self.proc.stdout.readline().decode().strip()

    def stop(self):
        self.proc.kill()
        self.proc.wait()


class MapWatcher:
    """Reports top-level windows being mapped on the display."""

    def __init__(self, env):
        self.proc = subprocess.Popen(["stdbuf", "-oL", "xev", "-root", "-event", "substructure"],
                                     stdout=subprocess.PIPE, env=env)
        self.buffer = b""
        # xev prints nothing until the first event; give it time to select them.
        time.sleep(0.5)

    def _lines(self, deadline):
        while True:
            while b"\n" in self.buffer:
                line, self.buffer = self.buffer.split(b"\n", 1)
                yield line
            left = deadline - time.monotonic()
            if left <= 0:
                return
            ready, _, _ = select.select([self.proc.stdout], [], [], left)
            if not ready:
                return
            chunk = os.read(self.proc.stdout.fileno(), 65536)
            if not chunk:
                return
            self.buffer += chunk

    def drain(self, seconds):
        for _ in self._lines(time.monotonic() + seconds):
            pass

    def wait_for_map(self, timeout):
        """Time at which a window that is not a popup is mapped, or None."""
        in_map = False
        for line in self._lines(time.monotonic() + timeout):
            if line.startswith(b"MapNotify event"):
                in_map = True
            elif in_map and b"override" in line:
                if b"override NO" in line:
                    return time.monotonic()
                in_map = False
        return None

    def stop(self):
        self.proc.kill()
        self.proc.wait()


def time_one(command, env, watcher, log):
    watcher.drain(0.05)
    start = time.monotonic()
    proc = subprocess.Popen(command, env=env, stdout=log, stderr=log)
    mapped = watcher.wait_for_map(MAP_TIMEOUT_S)
    proc.send_signal(signal.SIGTERM)
    try:
        proc.wait(timeout=10)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait()
    watcher.drain(0.1)
    if mapped is None:
        raise RuntimeError(f"{os.path.basename(command[0])} showed no window within "
                           f"{MAP_TIMEOUT_S:.0f} s; its output is in {log.name}")
    return (mapped - start) * 1000.0


def time_peer(command, env, watcher, log):
    """On a busy machine pcmanfm-qt now and then shows no window at all; such a start says
    nothing of its start-up time, and it is started once more."""
    try:
        return time_one(command, env, watcher, log)
    except RuntimeError as error:
        print(f"note: {error}; started once more", file=sys.stderr)
        return time_one(command, env, watcher, log)


def run_case(name, sandbox, commands, watcher, runs, log):
    """Medians of each command's times, keyed by label; the program's is under "program"."""
    times = {label: [] for label in commands}
    labels = list(commands)
    for i in range(runs):
        # Rotating the order keeps a slow phase of the machine from favouring one side.
        shift = i % len(labels)
        for label in labels[shift:] + labels[:shift]:
            if name == "first-run" and label == "program":
                sandbox.forget_first_run()
            timer = time_peer if label == PEER else time_one
            times[label].append(timer(commands[label], sandbox.env, watcher, log))
    medians = {label: statistics.median(t) for label, t in times.items()}
    prog = medians["program"]
    parts = "   ".join(f"{label} {medians[label]:7.1f} ms" for label in labels)
    ratios = "   ".join(f"ratio to {label} {prog / medians[label]:.2f}" for label in labels[1:])
    mins = ", ".join(f"{label} {min(times[label]):.1f}" for label in labels)
    print(f"{name:9}  {parts}   {ratios}   (medians of {runs}; minimums {mins})")
    return {label: prog / medians[label] for label in labels[1:]}


def inner(args):
    bindir = os.path.join(args.build, "bin")
    sandbox = Sandbox(args.build)
    commands = {
        "program": [os.path.join(bindir, "Quorin_File_Manager")],
        "empty window": [os.path.join(bindir, "startup_empty_window")],
        PEER: [shutil.which(PEER), os.path.join(sandbox.env["HOME"], "Documents")],
    }
    bus = SessionBus(sandbox.env)
    watcher = MapWatcher(sandbox.env)
    log = open(os.path.join(sandbox.top, "output.log"), "w+b")
    try:
        # One start of each that is not counted: it fills the file caches and makes the
        # program's folders and settings file for the normal case, and the peer's settings.
        for label, command in commands.items():
            (time_peer if label == PEER else time_one)(command, sandbox.env, watcher, log)
        normal = run_case("normal", sandbox, commands, watcher, args.runs, log)
        run_case("first-run", sandbox, commands, watcher, args.runs, log)
        log.seek(0)
        output = log.read()
        if output:
            print("The programs printed:\n" + output.decode(errors="replace"), file=sys.stderr)
    finally:
        watcher.stop()
        bus.stop()
        log.close()
    sandbox.remove()
    sys.stdout.flush()
    failed = False
    for label, limit in (("empty window", args.limit), (PEER, args.peer_limit)):
        ratio = normal[label]
        if ratio > limit:
            print(f"FAIL: the program takes {ratio:.2f} times as long as {label} to start "
                  f"(at most {limit} allowed)")
            failed = True
        else:
            print(f"OK: ratio to {label} {ratio:.2f} is within {limit}")
    return 1 if failed else 0


def main():
    args = parse_args()
    if os.environ.get(INNER_FLAG) == "1":
        return inner(args)
    groups = subprocess.run(["id", "-Gn"], capture_output=True, text=True).stdout.split()
    if os.geteuid() != 0 and not {"sudo", "wheel", "admin"} & set(groups):
        print("The program starts only with administrator rights: run this as root or as a"
              " user in the group sudo, wheel or admin.", file=sys.stderr)
        return 2
    ensure_tools()
    if not args.no_build:
        build(args.build)
    env = dict(os.environ, **{INNER_FLAG: "1"})
    command = ["xvfb-run", "-a", "-s", f"-screen 0 {SCREEN} -nolisten tcp", sys.executable, os.path.abspath(__file__), "--runs", str(args.runs),
               "--limit", str(args.limit), "--peer-limit", str(args.peer_limit),
               "--build", os.path.abspath(args.build)]
    return subprocess.run(command, env=env).returncode


if __name__ == "__main__":
    sys.exit(main())
