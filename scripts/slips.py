#!/usr/bin/python3
"""Tries single-line slips in the code changed since a commit and reports
those no test notices.

    scripts/slips.py --base REF [--count N] [--seed S] [--all]
                     [--confirm | --no-confirm] [--build-dir DIR]
                     [--timeout SECONDS] [--jobs N] [--list] [PATH...]
    scripts/slips.py --restore

From the lines of C++ and Python sources (tests, benchmarks, fuzzing
harnesses and examples left out) that differ between REF (where the branch
left it, when it has moved on since) and the working tree, only under the
PATHs given (files or folders) when there are any, it makes slips of a
fixed set of kinds: a comparison turned (< and <=, > and >=, == and !=),
&& and || (and, or) swapped, a ! (not) dropped, a clause of a condition
dropped, an integer one more or one less, min and max swapped, a statement
that returns, frees or flushes dropped, an arithmetic operator swapped (+
and -, * and /), a name swapped with a sibling of the same shape on the
line or the line before (sizes[1] and sizes[2], n_a and n_b, x and y), two
arguments of a call swapped, a real constant changed (4.0 to 3.0, 0.5 to
1.0). When there are more lines than
--count (default 15), the seed (default 0) chooses which; one slip a line,
the seed choosing which kind.

Each slip in turn is written into its file, the build tree (the one
scripts/test.sh uses, or --build-dir; configured as that script does when it
does not exist yet) rebuilds what the tests of that part of the tree need,
and those tests run (the ctest label of its folder, every test with --all),
stopping at the first that fails, within --timeout seconds (default four
times as long as they took without a slip, and at least 60). The file is
put back before the next slip, also when the run is interrupted. A slip
whose tests all pass then gets the whole suite (--confirm; the default when
fewer than ten survive), so that a survivor, printed at the end as

    path:line  the slip: the line with the slip in it

is one that no test anywhere catches.

The exit status is 0 when every slip that built was caught, 1 when some
survived, 2 when the run could not be made and 128 + the signal when it was
interrupted.

While a slip is in a file, the file's original is kept in .slips-backup at
the top of the checkout; a run refuses to start while that file exists (a
run was killed beyond catching) and --restore puts the original back."""

import argparse
import os
import random
import re
import shutil
import signal
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import slip_kinds  # noqa: E402  (beside this script)

BACKUP = ".slips-backup"
# Signals that end a run early; the slip is taken out first.
HANDLED_SIGNALS = (signal.SIGINT, signal.SIGTERM, signal.SIGHUP)

# The tests of each part of the tree, where they are not those labelled with
# the folder's name (a library's NAME/ or a program's tools/NAME/) from the
# test program test_NAME: the ctest label and the targets those tests need
# built. A file whose label no test carries takes the whole suite.
AREAS = (
    ("zavpl/", "zavpl", ("test_zavpl", "test_voxscan")),
    # The library's own tests, and those whose operator new fails on demand.
    ("dezava_vo/", "dezava_vo", ("test_dezava_vo", "test_failing_allocations")),
    # The picture library's own tests, and the program that draws with it.
    ("zavpicture/", "zavpicture|ivsnap", ("test_zavpicture", "test_ivsnap", "make_sample_volume")),
    ("tools/ParseArgv.", "ParseArgv", ("test_ParseArgv",)),
    ("tools/tarvex/", "tarvex_cli", ("test_tarvex_cli",)),
    ("tools/ivsnap/", "ivsnap", ("test_ivsnap", "make_sample_volume")),
    ("tools/vornsurface/", "surface_programs", ("test_surface_programs",)),
    ("tools/vornsample/", "surface_programs", ("test_surface_programs",)),
    ("tools/surface_programs/", "surface_programs", ("test_surface_programs",)),
    ("python/", "python", ("_tarvex", "tarvex_python", "ivsnap", "tarvex")),
    ("scripts/slip", "slips", ()),
)
WHOLE_SUITE = ("all tests", None, None)

# Folders whose code is no library or program code of its own.
NOT_SOURCES = ("tests/", "python/tests/", "bench/", "fuzz/", "examples/", "web/", "data/",
               "docs/", "cmake/", "build/")


class Refusal(Exception):
    """The run cannot be made; the message says why."""


class Interrupted(Exception):
    def __init__(self, signum):
        super().__init__(signum)
        self.signum = signum


def area_of(path, whole_suite):
    """(name, ctest label, build targets) of the tests for path; the label
    and targets are None for the whole suite."""
    if whole_suite:
        return WHOLE_SUITE
    for prefix, label, targets in AREAS:
        if path.startswith(prefix):
            return label, label, targets
    folder = re.match(r"(?:tools/)?(\w+)/", path)
    if folder is None:
        return WHOLE_SUITE
    return folder.group(1), folder.group(1), ("test_" + folder.group(1),)


def is_source(path):
    name = os.path.basename(path)
    return (slip_kinds.language_of(path) is not None and not path.startswith(NOT_SOURCES)
            and not name.startswith("test_") and name not in ("conftest.py", "setup.py"))


# ---- the lines changed ---------------------------------------------------

def git(root, *args):
    result = subprocess.run(("git", "-C", root) + args, stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE)
    if result.returncode != 0:
        raise Refusal("git %s: %s" % (" ".join(args),
                                      result.stderr.decode("utf-8", "replace").strip()))
    return result.stdout.decode("utf-8", "surrogateescape")


_HUNK = re.compile(r"^@@ -\d+(?:,\d+)? \+(\d+)(?:,(\d+))? @@")


def changed_lines(root, base, paths=()):
    """{path: set of line numbers} of the lines added or changed in the
    working tree since base (moved files count only for what changed), under
    the paths given (relative to the top of the checkout) or anywhere. A
    base the branch has since left behind (main, moved on) counts from where
    the branch left it, so its later commits are no change of ours."""
    git(root, "rev-parse", "--verify", "--quiet", base + "^{commit}")
    diff = git(root, "diff", "--no-color", "--no-ext-diff", "-M", "--unified=0",
               "--diff-filter=AMR", "--merge-base", base, "--", *paths)
    lines = {}
    path = None
    for text in diff.splitlines():
        if text.startswith("+++ "):
            path = text[6:] if text.startswith("+++ b/") else None
        elif text.startswith("@@") and path is not None:
            m = _HUNK.match(text)
            first, count = int(m.group(1)), int(m.group(2) or 1)
            lines.setdefault(path, set()).update(range(first, first + count))
    return lines


# ---- the slips -----------------------------------------------------------

class Slip:
    def __init__(self, path, line, kind, new_text, what):
        self.path, self.line, self.kind = path, line, kind
        self.new_text, self.what = new_text, what

    def __str__(self):
        shown = self.new_text.strip()
        if len(shown) > 100:
            shown = shown[:97] + "..."
        return "%s:%d  %s: %s" % (self.path, self.line, self.what, shown)


def read_text(path):
    with open(path, "rb") as f:
        return f.read().decode("utf-8", "surrogateescape")


def slips_in_file(root, path, numbers):
    """Every slip on the given lines of path, by line: {line: [Slip]}."""
    language = slip_kinds.language_of(path)
    text = read_text(os.path.join(root, path))
    lines = text.split("\n")
    code_lines = slip_kinds.blank_code(text, language).split("\n")
    found = {}
    for number in sorted(numbers):
        if number > len(lines):
            continue
        index = number - 1
        # The next line of code, past the braces that close inner blocks: a
        # brace at the margin there means the function ends.
        following = next((c for c in code_lines[index + 1:]
                          if c.strip() and not (c.strip() == "}" and c[0].isspace())), None)
        # The line of code before, for the siblings a name may be confused with.
        previous = next((c for c in reversed(code_lines[:index]) if c.strip()), None)
        slips = [Slip(path, number, kind, new, what)
                 for kind, new, what in slip_kinds.slips_of_line(
                     lines[index], code_lines[index], language, following, previous)]
        if slips:
            found[number] = slips
    return found


def choose(by_line, count, seed):
    """count slips, a line at most once while lines last: the lines and the
    slip of each drawn with the seed; in file and line order."""
    rng = random.Random(seed)
    keys = sorted(by_line)
    rng.shuffle(keys)
    pools = {key: list(by_line[key]) for key in keys}
    chosen = []
    while len(chosen) < count and any(pools.values()):
        for key in keys:
            if len(chosen) == count:
                break
            if pools[key]:
                chosen.append(pools[key].pop(rng.randrange(len(pools[key]))))
    return sorted(chosen, key=lambda s: (s.path, s.line))


# ---- running children ----------------------------------------------------

class Runner:
    """Runs one child at a time in a process group of its own, its output
    to a log, and ends that group when it runs too long or the run is
    interrupted."""

    def __init__(self, log_path):
        self.log_path = log_path
        self.child = None

    def run(self, command, timeout=None, env=None):
        """(exit status or None after the timeout, seconds taken)."""
        start = time.monotonic()
        with open(self.log_path, "wb") as log:
            self.child = subprocess.Popen(command, stdout=log, stderr=subprocess.STDOUT,
                                          stdin=subprocess.DEVNULL, env=env,
                                          start_new_session=True)
            try:
                status = self.child.wait(timeout=timeout)
            except subprocess.TimeoutExpired:
                self.stop()
                status = None
            finally:
                self.stop()
        return status, time.monotonic() - start

    def stop(self):
        """Ends the child's process group, if the child is still there."""
        child, self.child = self.child, None
        if child is None or child.poll() is not None:
            return
        for sig, wait in ((signal.SIGTERM, 5), (signal.SIGKILL, 30)):
            try:
                os.killpg(child.pid, sig)
            except ProcessLookupError:
                return
            try:
                child.wait(timeout=wait)
                return
            except subprocess.TimeoutExpired:
                pass

    def log(self):
        try:
            return read_text(self.log_path)
        except OSError:
            return ""


class Build:
    """The build tree and the ctest runs in it."""

    def __init__(self, root, build_dir, jobs, runner):
        self.root, self.dir, self.jobs, self.runner = root, build_dir, jobs, runner
        self.known = None
        self.env = dict(os.environ)
        self.env.setdefault("UBSAN_OPTIONS", "print_stacktrace=1:halt_on_error=1")
        # pytest under ctest stops at its first failure too: one is enough.
        self.env["PYTEST_ADDOPTS"] = (self.env.get("PYTEST_ADDOPTS", "") + " -x").strip()

    def configure(self):
        if os.path.exists(os.path.join(self.dir, "CMakeCache.txt")):
            return
        command = ["cmake", "-S", self.root, "-B", self.dir, "-DCMAKE_BUILD_TYPE=Debug",
                   "-DTARVEX_SANITIZE=ON", "-DTARVEX_BUILD_BENCH=OFF"]
        if shutil.which("ccache"):
            command += ["-DCMAKE_C_COMPILER_LAUNCHER=ccache",
                        "-DCMAKE_CXX_COMPILER_LAUNCHER=ccache"]
        status, _ = self.runner.run(command, env=self.env)
        if status != 0:
            raise Refusal("cannot configure %s:\n%s" % (self.dir, tail(self.runner.log())))

    def targets(self):
        """The names of the build tree's targets."""
        if self.known is None:
            status, _ = self.runner.run(["cmake", "--build", self.dir, "--target", "help"],
                                        env=self.env)
            # "... name" from make, "name: phony" from ninja.
            self.known = set(re.findall(r"^(?:\.\.\. )?([\w.+-]+)(?=:|\s|$)",
                                        self.runner.log(), re.M)) if status == 0 else set()
        return self.known

    def build(self, targets):
        """Whether the targets (None: everything) built; those this tree
        does not have (a part left out when it was configured) are left out."""
        if targets is not None:
            targets = [t for t in targets if t in self.targets()]
            if not targets:
                return True
        command = ["cmake", "--build", self.dir, "--parallel", str(self.jobs)]
        if targets:
            command += ["--target"] + targets
        status, _ = self.runner.run(command, env=self.env)
        return status == 0

    def test(self, label, timeout):
        """(failed test names or ["(timeout)"], seconds); [] when all
        passed."""
        command = ["ctest", "--test-dir", self.dir, "--stop-on-failure", "--no-tests=error",
                   "--parallel", str(self.jobs)]
        if label is not None:
            # An area's label, or several, separated by "|".
            alternatives = "|".join(re.escape(name) for name in label.split("|"))
            command += ["--label-regex", "^(%s)$" % alternatives]
        if timeout is not None:
            command += ["--timeout", str(int(timeout) + 1)]
        status, seconds = self.runner.run(command, timeout=timeout, env=self.env)
        if status is None:
            return ["(timeout)"], seconds
        if status == 0:
            return [], seconds
        failed = listed_tests(self.runner.log(), "The following tests FAILED:")
        return ["%s (%s)" % (name, why) if why != "Failed" else name
                for name, why in failed] or ["ctest status %d" % status], seconds

    def count_tests(self, label):
        """How many tests carry the label (or one of several, separated by
        "|")."""
        alternatives = "|".join(re.escape(name) for name in label.split("|"))
        status, _ = self.runner.run(["ctest", "--test-dir", self.dir, "--show-only",
                                     "--label-regex", "^(%s)$" % alternatives], env=self.env)
        m = re.search(r"^Total Tests: (\d+)", self.runner.log(), re.M)
        return int(m.group(1)) if status == 0 and m else 0

    def skipped(self):
        """The tests the last run skipped (a tool they need is missing)."""
        return [name for name, _ in listed_tests(self.runner.log(),
                                                 "The following tests did not run:")]


def listed_tests(log, heading):
    """(name, why) of the tests ctest lists under heading: "  12 - name (why)"."""
    _, found, rest = log.partition(heading)
    tests = []
    for line in rest.split("\n")[1:] if found else []:
        m = re.match(r"^\s*\d+ - (.+?) \((.+?)\)\s*$", line)
        if m is None:
            break
        tests.append(m.groups())
    return tests


def tail(text, lines=20):
    return "\n".join(text.rstrip().split("\n")[-lines:])


# ---- the slip in its file, and always out of it ---------------------------

class SlipInPlace:
    """Writes a slip into its file, its original kept in the backup file
    first, and puts the original back however the block ends."""

    def __init__(self, root, slip):
        self.root, self.slip = root, slip
        self.path = os.path.join(root, slip.path)

    def __enter__(self):
        with open(self.path, "rb") as f:
            self.original = f.read()
        lines = self.original.decode("utf-8", "surrogateescape").split("\n")
        lines[self.slip.line - 1] = self.slip.new_text
        with signals_held():
            write_atomically(os.path.join(self.root, BACKUP),
                             self.slip.path.encode("utf-8", "surrogateescape") + b"\n" +
                             self.original)
            write_in_place(self.path, "\n".join(lines).encode("utf-8", "surrogateescape"))
        return self

    def __exit__(self, *exc):
        restore(self.root, self.slip.path, self.original)
        return False


def write_atomically(path, data):
    partial = path + ".partial"
    with open(partial, "wb") as f:
        f.write(data)
        f.flush()
        os.fsync(f.fileno())
    os.replace(partial, path)


def write_in_place(path, data):
    # In place, so the file keeps its mode and links. Its time is left new:
    # the build then compiles the original again (from the compiler cache),
    # never keeping an object made with the slip.
    with open(path, "r+b") as f:
        f.write(data)
        f.truncate()
        f.flush()
        os.fsync(f.fileno())


def restore(root, relative, original):
    """Puts the original back, then drops the backup."""
    with signals_held():
        write_in_place(os.path.join(root, relative), original)
        os.remove(os.path.join(root, BACKUP))


class signals_held:
    """Holds the signals that interrupt a run until the block is done, so
    that a file and its backup are never left half changed."""

    def __enter__(self):
        self.mask = signal.pthread_sigmask(signal.SIG_BLOCK, HANDLED_SIGNALS)

    def __exit__(self, *exc):
        signal.pthread_sigmask(signal.SIG_SETMASK, self.mask)
        return False


def restore_from_backup(root):
    backup = os.path.join(root, BACKUP)
    if not os.path.exists(backup):
        print("slips: no slip to put back (%s is not there)" % BACKUP)
        return
    with open(backup, "rb") as f:
        relative, _, original = f.read().partition(b"\n")
    relative = relative.decode("utf-8", "surrogateescape")
    restore(root, relative, original)
    print("slips: %s put back as it was" % relative)


def on_signal(signum, frame):
    raise Interrupted(signum)


# ---- the run -------------------------------------------------------------

def parse_arguments(argv):
    parser = argparse.ArgumentParser(
        prog="slips.py", description="Tries single-line slips in the code changed since a "
        "commit and prints those no test notices.")
    parser.add_argument("--base", help="the commit the change began from")
    parser.add_argument("--count", type=int, default=15, help="slips to try (default 15)")
    parser.add_argument("--seed", type=int, default=0, help="chooses the lines (default 0)")
    parser.add_argument("--all", action="store_true",
                        help="run every test for each slip, not only those of its folder")
    parser.add_argument("--build-dir", help="the build tree (default: scripts/test.sh's)")
    parser.add_argument("--timeout", type=float,
                        help="seconds the tests of one slip may take (default: 4 times "
                        "their time without a slip, at least 60)")
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 2,
                        help="parallel build and test jobs (default: the cores)")
    parser.add_argument("--confirm", dest="confirm", action="store_true", default=None,
                        help="run the whole suite for each survivor of its area's tests "
                        "(default: when fewer than ten survive)")
    parser.add_argument("--no-confirm", dest="confirm", action="store_false",
                        help="report the survivors of each area's tests as they are")
    parser.add_argument("--list", action="store_true",
                        help="print the slips chosen and stop")
    parser.add_argument("--restore", action="store_true",
                        help="put back a file an interrupted run left with a slip")
    parser.add_argument("paths", nargs="*", metavar="PATH",
                        help="only the changes under these files or folders")
    args = parser.parse_args(argv)
    if not args.restore and not args.base:
        parser.error("--base is needed: the commit the change began from")
    if args.count < 1:
        parser.error("--count must be at least 1")
    if args.jobs < 1:
        parser.error("--jobs must be at least 1")
    if args.timeout is not None and args.timeout <= 0:
        parser.error("--timeout must be a positive number of seconds")
    return args


def checkout_root():
    try:
        return git(os.getcwd(), "rev-parse", "--show-toplevel").strip()
    except (Refusal, OSError) as error:
        raise Refusal("not inside a git checkout (%s)" % error)


def refuse_leftover(root):
    backup = os.path.join(root, BACKUP)
    if os.path.exists(backup):
        with open(backup, "rb") as f:
            relative = f.readline().decode("utf-8", "replace").strip()
        raise Refusal("%s may still hold a slip from a run that was stopped (its original is "
                      "in %s); run scripts/slips.py --restore to put it back" % (relative, backup))


def collect(root, base, paths):
    """Every slip of the changed lines, by (path, line)."""
    by_line = {}
    for path, numbers in sorted(changed_lines(root, base, paths).items()):
        if not is_source(path) or not os.path.isfile(os.path.join(root, path)):
            continue
        for number, slips in slips_in_file(root, path, numbers).items():
            by_line[(path, number)] = slips
    return by_line


def main(argv=None):
    args = parse_arguments(sys.argv[1:] if argv is None else argv)
    for sig in HANDLED_SIGNALS:
        signal.signal(sig, on_signal)
    try:
        root = checkout_root()
        if args.restore:
            restore_from_backup(root)
            return 0
        refuse_leftover(root)
        by_line = collect(root, args.base, [os.path.relpath(os.path.abspath(p), root)
                                             for p in args.paths])
        chosen = choose(by_line, args.count, args.seed)
        print("slips: %d slip%s on %d of %d changed lines with slips (seed %d)"
              % (len(chosen), "" if len(chosen) == 1 else "s",
                 len({(s.path, s.line) for s in chosen}), len(by_line), args.seed), flush=True)
        if args.list or not chosen:
            for slip in chosen:
                print(slip)
            return 0
        return run_slips(root, args, chosen)
    except Refusal as refusal:
        print("slips: %s" % refusal, file=sys.stderr)
        return 2
    except Interrupted as interrupted:
        print("\nslips: interrupted; every file is as it was (the next build compiles "
              "them again)", file=sys.stderr)
        return 128 + interrupted.signum


def run_slips(root, args, chosen):
    build_dir = os.path.join(root, args.build_dir or os.environ.get("TARVEX_TEST_BUILD_DIR",
                                                                      "build/asan"))
    os.makedirs(build_dir, exist_ok=True)
    runner = Runner(os.path.join(build_dir, "slips.log"))
    build = Build(root, build_dir, args.jobs, runner)
    survivors, unbuilt, caught = [], [], 0
    built_areas = {}
    whole_suite_areas = set()
    try:
        build.configure()
        timeouts, areas = {}, {}
        for number, slip in enumerate(chosen, 1):
            area = area_of(slip.path, args.all)
            if area not in areas:
                areas[area] = with_tests(build, *area)
            name, label, targets = areas[area]
            if label is None:
                whole_suite_areas.add((slip.path, slip.line, slip.new_text))
            if name not in timeouts:
                timeouts[name] = baseline(build, name, label, targets, args.timeout)
                built_areas[name] = targets
            prefix = "[%*d/%d] %s:%d  %s" % (len(str(len(chosen))), number, len(chosen),
                                             slip.path, slip.line, slip.what)
            print(prefix + " ...", end="", flush=True)
            with SlipInPlace(root, slip):
                if not build.build(targets):
                    unbuilt.append(slip)
                    print(" did not build")
                    continue
                failed, seconds = build.test(label, timeouts[name])
            if failed:
                caught += 1
                print(" caught by %s (%.0f s)" % (", ".join(failed[:3]), seconds))
            else:
                survivors.append(slip)
                print(" SURVIVED (%.0f s)" % seconds)
        confirm = args.confirm if args.confirm is not None else 0 < len(survivors) < 10
        unconfirmed = [s for s in survivors
                       if (s.path, s.line, s.new_text) not in whole_suite_areas]
        if confirm and unconfirmed:
            built_areas[WHOLE_SUITE[0]] = None
            caught_elsewhere = confirm_survivors(root, build, unconfirmed, timeouts, args.timeout)
            caught += len(caught_elsewhere)
            survivors = [s for s in survivors if s not in caught_elsewhere]
    finally:
        runner.stop()
    # The tree's own code built again, so that no program keeps a slip (after
    # an interruption the next build does it: the files' times are new).
    for targets in built_areas.values():
        build.build(targets)
    tried = len(chosen) - len(unbuilt)
    print("slips: %d of %d caught%s; %d did not build"
          % (caught, tried, " (%.0f%%)" % (100.0 * caught / tried) if tried else "", len(unbuilt)))
    if survivors:
        print("Survivors (no test failed):")
        for slip in survivors:
            print(slip)
    return 1 if survivors else 0


def confirm_survivors(root, build, survivors, timeouts, timeout):
    """Runs the whole suite for each survivor of its area's tests; gives
    those some test elsewhere catches."""
    print("slips: %d survived the tests of their part of the tree; the whole suite runs "
          "for each" % len(survivors), flush=True)
    name, label, targets = WHOLE_SUITE
    if name not in timeouts:
        timeouts[name] = baseline(build, name, label, targets, timeout)
    caught = []
    for number, slip in enumerate(survivors, 1):
        prefix = "[%*d/%d] %s:%d  %s" % (len(str(len(survivors))), number, len(survivors),
                                         slip.path, slip.line, slip.what)
        print(prefix + " ... the whole suite ...", end="", flush=True)
        with SlipInPlace(root, slip):
            if not build.build(None):
                # It built for its own area: a program elsewhere does not
                # build with it, which the suite notices.
                caught.append(slip)
                print(" caught: the tree does not build")
                continue
            failed, seconds = build.test(None, timeouts[name])
        if failed:
            caught.append(slip)
            print(" caught elsewhere by %s (%.0f s)" % (", ".join(failed[:3]), seconds))
        else:
            print(" SURVIVED (%.0f s)" % seconds)
    return caught


def with_tests(build, name, label, targets):
    """The area itself when some test carries its label, else the whole
    suite."""
    if label is None:
        return name, label, targets
    if not build.build(targets):
        raise Refusal("the tree does not build without a slip:\n%s" % tail(build.runner.log()))
    if build.count_tests(label) > 0:
        return name, label, targets
    print("slips: no test is labelled %s: the whole suite runs for slips there" % label,
          flush=True)
    return WHOLE_SUITE


def baseline(build, name, label, targets, timeout):
    """The tests of an area without a slip: they must build and pass. Gives
    the timeout for a slip's run."""
    print("slips: building and running %s without a slip ..."
          % (name if label is None else "the tests labelled %s" % label), end="", flush=True)
    if not build.build(targets):
        print()
        raise Refusal("the tree does not build without a slip:\n%s" % tail(build.runner.log()))
    failed, seconds = build.test(label, timeout)
    print(" %.0f s" % seconds, flush=True)
    if failed:
        raise Refusal("tests fail without any slip (%s); a slip's run would prove nothing"
                      % ", ".join(failed[:5]))
    skipped = build.skipped()
    if skipped:
        print("slips: %d test%s skipped here (%s%s): a slip only they would catch survives"
              % (len(skipped), "" if len(skipped) == 1 else "s", ", ".join(skipped[:3]),
                 ", ..." if len(skipped) > 3 else ""), flush=True)
    return timeout if timeout is not None else max(60.0, 4 * seconds)


if __name__ == "__main__":
    sys.exit(main())
