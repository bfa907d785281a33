"""scripts/slips.py: the slips it makes of a line (in code only), and whole
runs on a small checkout of its own: a slip caught, a survivor reported, a
hang ended by the timeout, the file put back after an interruption, a run
refused while a slip may be left in the tree."""

import importlib.util
import os
import signal
import subprocess
import sys
import textwrap
import time

import pytest

SCRIPT = os.environ.get("TARVEX_SLIPS_SCRIPT") or os.path.join(
    os.path.dirname(__file__), "..", "..", "scripts", "slips.py")
sys.path.insert(0, os.path.dirname(os.path.abspath(SCRIPT)))
slip_kinds = importlib.import_module("slip_kinds")
_spec = importlib.util.spec_from_file_location("slips", SCRIPT)
slips = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(slips)


def slips_of(line, language="cpp", next_line=None):
    code = slip_kinds.blank_code(line, language)
    following = None if next_line is None else slip_kinds.blank_code(next_line, language)
    return [(kind, new.strip()) for kind, new, _ in
            slip_kinds.slips_of_line(line, code, language, following)]


@pytest.mark.parametrize("language, line, expected", [
    # Comparisons with spaces round them; template brackets, shifts and
    # arrows are no comparison.
    ("cpp", "if (largest < n_points)", [("comparison", "if (largest <= n_points)")]),
    ("cpp", "std::vector<int> v; std::cout << a->b >> c;", []),
    ("cpp", "if (a == b) x = c;", [("comparison", "if (a != b) x = c;")]),
    # && and || swapped, either clause dropped, a ! dropped; the ! of != kept.
    ("cpp", "if (!ok && x != 0)",
     [("comparison", "if (!ok && x == 0)"), ("logic", "if (!ok || x != 0)"),
      ("negation", "if (ok && x != 0)"), ("clause", "if (x != 0)"), ("clause", "if (!ok)"),
      ("integer", "if (!ok && x != 1)")]),
    # A clause ends at its own depth, at a scope's :: it goes on, and an
    # assignment or return before it stays.
    ("cpp", "bool in = f(a, b) && std::isfinite(c);",
     [("logic", "bool in = f(a, b) || std::isfinite(c);"), ("clause", "bool in = std::isfinite(c);"),
      ("clause", "bool in = f(a, b);")]),
    ("cpp", "return x || (y && z);",
     [("logic", "return x && (y && z);"), ("logic", "return x || (y || z);"),
      ("clause", "return (y && z);"), ("clause", "return x;"), ("clause", "return x || (z);"),
      ("clause", "return x || (y);"), ("statement", ";")]),
    # Integers: not in names, reals, other bases, or octal; suffixes kept.
    ("cpp", "int a2 = 0x1F + 1.5 + 1e3 + 007 + 10u;",
     [("integer", "int a2 = 0x1F + 1.5 + 1e3 + 007 + 11u;"),
      ("integer", "int a2 = 0x1F + 1.5 + 1e3 + 007 + 9u;")]),
    # min and max called, not a variable or a type's limit.
    ("cpp", "n = std::min<int64_t>(a, b) + max + std::numeric_limits<int>::max();",
     [("minmax", "n = std::max<int64_t>(a, b) + max + std::numeric_limits<int>::max();")]),
    # Statements that return, free or flush, alone or after a condition.
    ("cpp", "if (colours.size() == 256) return -1;",
     [("comparison", "if (colours.size() != 256) return -1;"),
      ("integer", "if (colours.size() == 257) return -1;"),
      ("integer", "if (colours.size() == 255) return -1;"),
      ("integer", "if (colours.size() == 256) return -2;"),
      ("integer", "if (colours.size() == 256) return -0;"),
      ("statement", "if (colours.size() == 256) ;")]),
    ("cpp", "if (file) fclose(file);", [("statement", "if (file) ;")]),
    ("cpp", "FREE(points);", [("statement", ";")]),
    ("cpp", "fflush(stdout);", [("statement", ";")]),
    ("cpp", "delete[] rows;", [("statement", ";")]),
    # Comments, strings and directives hold no code.
    ("cpp", 'print_error("a < b && !c %d", 3); // x < 1 || y',
     [("integer", 'print_error("a < b && !c %d", 4); // x < 1 || y'),
      ("integer", 'print_error("a < b && !c %d", 2); // x < 1 || y')]),
    ("cpp", "#if X > 1 && !Y", []),
    ("py", "if not lazy and x is not None:",
     [("logic", "if not lazy or x is not None:"), ("negation", "if lazy and x is not None:"),
      ("negation", "if not lazy and x is None:"), ("clause", "if x is not None:"),
      ("clause", "if not lazy:")]),
    ("py", "value = min(a, b)  # max(a, b) < 3", [("minmax", "value = max(a, b)  # max(a, b) < 3")]),
    ("py", "x = 'a < b and not c' if f(\"1 or 2\") else y", []),
    ("py", "    return low", [("statement", "pass")]),
    ("py", "        handle.close()", [("statement", "pass")]),
    ("py", "    return (low,", []),  # carried on to the next line
])
def test_the_slips_of_a_line(language, line, expected):
    assert slips_of(line, language) == expected


def test_a_function_s_last_return_is_kept_and_an_inner_one_dropped():
    assert slips_of("    return v;", next_line="}") == []
    assert slips_of("        return v;", next_line="    }") == [("statement", ";")]
    assert slips_of("    return v;", next_line="    int w = 0;") == [("statement", ";")]


def test_comments_strings_and_directives_over_several_lines_hold_no_code():
    cpp = textwrap.dedent('''\
        /* a < b
           && c */ int k = 1;
        #define TWICE(x) \\
            ((x) < 2 && (x) > 0)
        const char *s = R"(a < b
        && c)";
        ''')
    code = slip_kinds.blank_code(cpp, "cpp")
    assert len(code) == len(cpp) and code.count("\n") == cpp.count("\n")
    assert code.split("\n")[1].strip() == "int k = 1;"
    assert "<" not in code and "&&" not in code
    py = 'def f():\n    """a < b\n    and c"""\n    s = r"\\"" + "x < y"  # < 2\n'
    code = slip_kinds.blank_code(py, "py")
    assert "<" not in code and " and " not in code
    assert code.split("\n")[3].startswith('    s = r"')


@pytest.mark.parametrize("path, source, area", [
    ("dezava_vo/Volumes/resample_kernels.h", True, "dezava_vo"),
    ("zavmeshio/ply_reader.cpp", True, "zavmeshio"),
    ("tools/ivsnap/ivsnap_png_encode.cpp", True, "ivsnap"),
    ("tools/ParseArgv.cpp", True, "ParseArgv"),
    ("python/tarvex/_dask_moments.py", True, "python"),
    ("python/src/volume_module.cpp", True, "python"),
    ("tools/tool_support/output_file.cpp", True, "all tests"),
    ("tests/zavpl/test_isosurface.cpp", False, None),
    ("python/tests/test_dask.py", False, None),
    ("fuzz/fuzz_ply_file.cpp", False, None),
    ("bench/bench_resample.cpp", False, None),
    ("zavpl/README.md", False, None),
])
def test_sources_and_the_tests_that_cover_them(path, source, area):
    assert slips.is_source(path) == source
    if source:
        assert slips.area_of(path, False)[0] == area
        assert slips.area_of(path, True) == ("all tests", None, None)


def test_the_seed_chooses_lines_and_every_line_comes_before_a_second_slip():
    by_line = {("a.cpp", n): [slips.Slip("a.cpp", n, "integer", "", "slip %d" % k)
                              for k in range(3)] for n in range(1, 9)}

    def chosen(count, seed):
        return [(s.line, s.what) for s in slips.choose(by_line, count, seed)]

    first = chosen(5, 1)
    assert first == chosen(5, 1)
    assert len({line for line, _ in first}) == 5  # five lines, one slip each
    assert first == sorted(first)
    assert any(chosen(5, seed) != first for seed in range(2, 6))
    assert sorted(chosen(100, 1)) == sorted((n, "slip %d" % k) for n in range(1, 9)
                                            for k in range(3))
    ten = chosen(10, 3)  # every line once, then two lines a second time
    assert len(set(ten)) == 10 and {line for line, _ in ten} == set(range(1, 9))


# ---- whole runs on a checkout of the test's own ---------------------------

CMAKE = """\
cmake_minimum_required(VERSION 3.16)
project(fixture CXX)
enable_testing()
add_library(zavpl STATIC zavpl/calc.cpp)
add_executable(test_zavpl tests/zavpl/test_calc.cpp)
target_link_libraries(test_zavpl zavpl)
add_test(NAME calc_results COMMAND test_zavpl)
set_tests_properties(calc_results PROPERTIES LABELS zavpl)
# Another part's test: a slip in zavpl/ must not run it.
add_test(NAME elsewhere COMMAND ${CMAKE_COMMAND} -E touch ${CMAKE_BINARY_DIR}/elsewhere_ran)
set_tests_properties(elsewhere PROPERTIES LABELS vorn)
"""

TEST = """\
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

int larger(int a, int b);
int doubled(int v);
int up_to(int n, int step);

int main() {
    if (std::getenv("FIXTURE_FAIL")) return 1;
    const bool ok = larger(1, 2) == 2 && larger(2, 1) == 2 && doubled(3) == 6 && up_to(4, 2) == 4;
    const char *hold = std::getenv("FIXTURE_HOLD");
    if (!ok && hold) { // a slip caught: wait to be interrupted
        FILE *f = std::fopen(hold, "w");
        std::fprintf(f, "%d", (int)getpid());
        std::fclose(f);
        sleep(600);
    }
    return ok ? 0 : 1;
}
"""

# Five slips: the tie of larger survives; the others are caught, one by the
# timeout (an odd i never meets n).
CALC = """\
// The checkout's one source.
int larger(int a, int b) {
    return a > b ? a : b;
}

int doubled(int v) {
    return v * 2;
}

int up_to(int n, int step) {
    int i = 0;
    while (i != n)
        i += step;
    return i;
}
"""


def git(repo, *args):
    subprocess.run(["git", "-C", str(repo), "-c", "user.name=t", "-c", "user.email=t@t",
                    "-c", "commit.gpgsign=false"] + list(args), check=True,
                   stdout=subprocess.DEVNULL)


@pytest.fixture(scope="module")
def checkout(tmp_path_factory):
    repo = tmp_path_factory.mktemp("checkout")
    (repo / "tests" / "zavpl").mkdir(parents=True)
    (repo / "zavpl").mkdir()
    (repo / "CMakeLists.txt").write_text(CMAKE)
    (repo / "tests" / "zavpl" / "test_calc.cpp").write_text(TEST)
    (repo / "zavpl" / "calc.cpp").write_text("// The checkout's one source.\n")
    (repo / ".gitignore").write_text("build/\n.slips-backup\n")
    git(repo, "init", "-q")
    git(repo, "add", ".")
    git(repo, "commit", "-q", "-m", "base")
    (repo / "zavpl" / "calc.cpp").write_text(CALC)
    git(repo, "commit", "-q", "-am", "calc")
    return repo


def environment(**extra):
    env = {k: v for k, v in os.environ.items() if k != "TARVEX_TEST_BUILD_DIR"}
    env.update(extra)
    return env


def run_slips(repo, *args, **extra_env):
    return subprocess.run([sys.executable, SCRIPT] + list(args), cwd=str(repo),
                          env=environment(**extra_env), stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE, universal_newlines=True, timeout=600)


def assert_untouched(repo):
    assert (repo / "zavpl" / "calc.cpp").read_text() == CALC
    assert not (repo / ".slips-backup").exists()
    status = subprocess.run(["git", "-C", str(repo), "status", "--porcelain"],
                            stdout=subprocess.PIPE, universal_newlines=True, check=True)
    assert status.stdout == ""


def test_caught_slips_survivors_and_a_hang(checkout):
    result = run_slips(checkout, "--base", "HEAD~1", "--count", "50", "--timeout", "5",
                       "--jobs", "1")
    out = result.stdout
    assert result.returncode == 1, out + result.stderr
    assert "5 slips on 4 of 4 changed lines" in out
    assert "the tests labelled zavpl" in out
    survivors = out.split("Survivors (no test failed):\n")[1].splitlines()
    assert survivors == ["zavpl/calc.cpp:3  '>' -> '>=': return a >= b ? a : b;"]
    assert "zavpl/calc.cpp:7  '2' -> '3' ... caught by calc_results" in out
    assert "zavpl/calc.cpp:12  '!=' -> '==' ... caught by calc_results" in out
    assert "zavpl/calc.cpp:11  '0' -> '1' ... caught by (timeout)" in out
    assert "4 of 5 caught (80%); 0 did not build" in out
    assert_untouched(checkout)
    assert not (checkout / "build" / "asan" / "elsewhere_ran").exists()
    # The build was left with the tree's own code.
    subprocess.run(["ctest", "--test-dir", str(checkout / "build" / "asan"), "-L", "zavpl"],
                   check=True, stdout=subprocess.DEVNULL)


def test_list_prints_the_chosen_slips_and_runs_nothing(checkout):
    result = run_slips(checkout, "--base", "HEAD~1", "--count", "2", "--seed", "4", "--list")
    assert result.returncode == 0, result.stderr
    lines = result.stdout.splitlines()
    assert lines[0] == "slips: 2 slips on 2 of 4 changed lines with slips (seed 4)"
    assert len(lines) == 3 and all(line.startswith("zavpl/calc.cpp:") for line in lines[1:])
    assert run_slips(checkout, "--base", "HEAD~1", "--count", "2", "--seed", "4",
                     "--list").stdout == result.stdout
    nothing = run_slips(checkout, "--base", "HEAD")
    assert nothing.returncode == 0 and "0 slips" in nothing.stdout


@pytest.mark.parametrize("sig", [signal.SIGINT, signal.SIGTERM])
def test_an_interrupted_run_puts_the_file_back_and_ends_its_tests(checkout, tmp_path, sig):
    hold = tmp_path / "held"
    process = subprocess.Popen([sys.executable, SCRIPT, "--base", "HEAD~1", "--count", "50",
                                "--timeout", "300", "--jobs", "1"], cwd=str(checkout),
                               env=environment(FIXTURE_HOLD=str(hold)),
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                               universal_newlines=True)
    deadline = time.monotonic() + 300
    while not (hold.exists() and hold.read_text()) and time.monotonic() < deadline:
        assert process.poll() is None, process.communicate()
        time.sleep(0.2)
    assert (checkout / ".slips-backup").exists()
    assert (checkout / "zavpl" / "calc.cpp").read_text() != CALC
    held_pid = int(hold.read_text())
    process.send_signal(sig)
    out, err = process.communicate(timeout=60)
    assert process.returncode == 128 + sig, out + err
    assert "interrupted; every file is as it was" in err
    assert_untouched(checkout)
    assert not process_lives(held_pid)


def process_lives(pid):
    for _ in range(50):
        try:
            with open("/proc/%d/stat" % pid) as f:
                state = f.read().rsplit(")", 1)[1].split()[0]
        except FileNotFoundError:
            return False
        if state in "ZX":
            return False
        time.sleep(0.1)
    return True


def test_a_run_killed_outright_leaves_a_backup_that_stops_the_next(checkout, tmp_path):
    hold = tmp_path / "held"
    process = subprocess.Popen([sys.executable, SCRIPT, "--base", "HEAD~1", "--count", "50",
                                "--timeout", "300", "--jobs", "1"], cwd=str(checkout),
                               env=environment(FIXTURE_HOLD=str(hold)),
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    while not (hold.exists() and hold.read_text()):
        assert process.poll() is None
        time.sleep(0.2)
    process.kill()
    process.wait()
    os.kill(int(hold.read_text()), signal.SIGKILL)  # the test it left behind
    slipped = (checkout / "zavpl" / "calc.cpp").read_text()
    assert slipped != CALC

    refused = run_slips(checkout, "--base", "HEAD~1")
    assert refused.returncode == 2
    assert "zavpl/calc.cpp may still hold a slip" in refused.stderr
    assert "--restore" in refused.stderr
    assert (checkout / "zavpl" / "calc.cpp").read_text() == slipped

    restored = run_slips(checkout, "--restore")
    assert restored.returncode == 0 and "zavpl/calc.cpp put back" in restored.stdout
    assert_untouched(checkout)


def test_refusals(checkout):
    failing = run_slips(checkout, "--base", "HEAD~1", "--timeout", "30", "--jobs", "1",
                        FIXTURE_FAIL="1")
    assert failing.returncode == 2
    assert "tests fail without any slip (calc_results)" in failing.stderr
    assert_untouched(checkout)
    for args, message in [((), "--base is needed"),
                          (("--base", "HEAD", "--count", "0"), "--count must be at least 1"),
                          (("--base", "HEAD", "--timeout", "-1"), "--timeout must be a positive number"),
                          (("--base", "no-such-commit"), "git rev-parse")]:
        result = run_slips(checkout, *args)
        assert result.returncode == 2, args
        assert message in result.stderr, (args, result.stderr)
    outside = subprocess.run([sys.executable, SCRIPT, "--base", "HEAD"], cwd="/",
                             stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                             universal_newlines=True)
    assert outside.returncode == 2 and "not inside a git checkout" in outside.stderr
