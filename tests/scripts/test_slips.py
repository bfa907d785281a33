"""scripts/slips.py: the slips it makes of a line (in code only), and whole
runs on a small checkout of its own: a slip caught, a survivor reported, a
hang ended by the timeout, the file put back after an interruption, a run
refused while a slip may be left in the tree."""

import importlib.util
import os
import re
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
    ("py", "    return low + \\", []),
])
def test_the_slips_of_a_line(language, line, expected):
    # The kinds of the table above; those a reviewer makes have their own.
    assert [s for s in slips_of(line, language) if s[0] not in REVIEWER_KINDS] == expected


REVIEWER_KINDS = ("arithmetic", "sibling", "arguments", "real")


def reviewer_slips(line, language="cpp", previous=None, kinds=REVIEWER_KINDS):
    code = slip_kinds.blank_code(line, language)
    before = None if previous is None else slip_kinds.blank_code(previous, language)
    return [(kind, new.strip()) for kind, new, _ in
            slip_kinds.slips_of_line(line, code, language, None, before) if kind in kinds]


@pytest.mark.parametrize("language, line, expected", [
    # Binary operators with spaces round them, compound assignments too; not
    # a sign, a pointer, ++, ->, ** or //.
    ("cpp", "x = a + b * c;", [("arithmetic", "x = a - b * c;"), ("arithmetic", "x = a + b / c;")]),
    ("cpp", "int v = -1; char *p = &q; i++; s->t; n /= 4;", [("arithmetic", "int v = -1; char *p = &q; i++; s->t; n *= 4;")]),
    ("cpp", "return (lo + hi) / 2;", [("arithmetic", "return (lo - hi) / 2;"),
                                      ("arithmetic", "return (lo + hi) * 2;")]),
    ("py", "y = a ** 2 // b - c[1] * -d", [("arithmetic", "y = a ** 2 // b + c[1] * -d"),
                                          ("arithmetic", "y = a ** 2 // b - c[1] / -d")]),
    ("py", "s = 'a + b' + f\"{x * y}\"", [("arithmetic", "s = 'a + b' - f\"{x * y}\"")]),
])
def test_arithmetic_operators_swapped(language, line, expected):
    assert reviewer_slips(line, language, kinds=("arithmetic",)) == expected


@pytest.mark.parametrize("language, line, previous, expected", [
    # The index of a name another index of it has on the line or the line
    # before; two indices of one name exchanged.
    ("cpp", "k = peak / sizes[2] % sizes[1];", None,
     [("sibling", "k = peak / sizes[1] % sizes[2];")]),
    ("cpp", "f->intent_p[1] = h.intent_p2;", "f->intent_p[0] = h.intent_p1;",
     [("sibling", "f->intent_p[1] = h.intent_p1;")]),
    ("cpp", 'v = sizes[2] + f("a]") + sizes[1];', None,
     [("sibling", 'v = sizes[1] + f("a]") + sizes[2];')]),
    ("cpp", "y = sizes[2];", "x = sizes[0];",
     [("sibling", "y = sizes[0];"), ("sibling", "x = sizes[2];")]),
    # Names that differ in one part: a letter of a family, a number, a word
    # beside a common part; never a call, a keyword or a type.
    ("py", "df = b * b / (n_b - 1)", "a, b = var_a / n_a, var_b / n_b",
     [("sibling", "df = a * b / (n_b - 1)"), ("sibling", "df = b * a / (n_b - 1)"),
      ("sibling", "df = b * b / (n_a - 1)"), ("sibling", "df = b * b / (var_b - 1)")]),
    ("cpp", "c = (Real)total->index_sums[d] / (Real)total->n_voxels;", "n = total->n_values;",
     [("sibling", "c = (Real)total->index_sums[d] / (Real)total->n_values;")]),
    ("cpp", "point(x, z) + rotate(y);", None,
     [("sibling", "point(y, z) + rotate(y);"), ("sibling", "point(z, z) + rotate(y);"),
      ("sibling", "point(x, x) + rotate(y);"), ("sibling", "point(x, y) + rotate(y);"),
      ("sibling", "point(x, z) + rotate(x);"), ("sibling", "point(x, z) + rotate(z);")]),
    # Names a declaration or a def introduces stay; letters of no one
    # family are no siblings.
    ("cpp", "int larger(int a, int b) {", None, []),
    ("cpp", "char *p = &q; int &s = t;", None, [("sibling", "char *p = &p; int &s = t;"),
                                                ("sibling", "char *p = &q; int &s = s;")]),
    # The right operand of a product is no declaration.
    ("cpp", "x = a * b & c;", None,
     [("sibling", "x = b * b & c;"), ("sibling", "x = c * b & c;"), ("sibling", "x = a * a & c;"),
      ("sibling", "x = a * c & c;"), ("sibling", "x = a * b & a;"), ("sibling", "x = a * b & b;")]),
    ("cpp", "const double x = q + k;", None, []),
    ("py", "def f(a, b):", None, []),
    ("cpp", "v = std::min(load(a), load(b));", None,
     [("sibling", "v = std::min(load(b), load(b));"), ("sibling", "v = std::min(load(a), load(a));")]),
])
def test_names_swapped_with_a_sibling(language, line, previous, expected):
    assert reviewer_slips(line, language, previous, kinds=("sibling",)) == expected


@pytest.mark.parametrize("language, line, expected", [
    ("cpp", "set_value(volume, i, j + 1, f(a, b));",
     [("arguments", "set_value(i, volume, j + 1, f(a, b));"),
      ("arguments", "set_value(volume, j + 1, i, f(a, b));"),
      ("arguments", "set_value(volume, i, f(a, b), j + 1);"),
      ("arguments", "set_value(volume, i, j + 1, f(b, a));")]),
    # Not a control statement, a definition or declaration, named or spread
    # arguments, or arguments alike.
    ("cpp", "if (a, b) while (c, d)", []),
    ("cpp", "Status keep(Volume volume, int64_t *n) {", []),
    ("cpp", "std::vector<int> v(n, 0);", []),
    ("cpp", "g(x, x);", []),
    ("py", "def f(a, b):", []),
    ("py", "y = f(a, b=2, *rest)", []),
    ("py", "return combine(left, right[1:3])", [("arguments", "return combine(right[1:3], left)")]),
    # Strings are swapped whole, as written.
    ("cpp", 'print_error("%s: %d", caller, n);',
     [("arguments", 'print_error(caller, "%s: %d", n);'),
      ("arguments", 'print_error("%s: %d", n, caller);')]),
])
def test_arguments_of_a_call_swapped(language, line, expected):
    assert reviewer_slips(line, language, kinds=("arguments",)) == expected


@pytest.mark.parametrize("language, line, expected", [
    # A whole real one up and one down, a fraction doubled; suffixes kept;
    # integers, hexadecimals and names left to the other kinds.
    ("cpp", "x = s * 4.0 + 255.0 - 0.5f;",
     [("real", "x = s * 5.0 + 255.0 - 0.5f;"), ("real", "x = s * 3.0 + 255.0 - 0.5f;"),
      ("real", "x = s * 4.0 + 256.0 - 0.5f;"), ("real", "x = s * 4.0 + 254.0 - 0.5f;"),
      ("real", "x = s * 4.0 + 255.0 - 1.0f;")]),
    ("cpp", "y = 0.0 + 1e-6 + 0x1.8p3 + 2 + a1.5;",
     [("real", "y = 1.0 + 1e-6 + 0x1.8p3 + 2 + a1.5;"), ("real", "y = 0.0 + 2e-06 + 0x1.8p3 + 2 + a1.5;")]),
    ("py", "z = 1. * .25  # 3.0", [("real", "z = 2. * .25  # 3.0"), ("real", "z = 0. * .25  # 3.0"),
                                   ("real", "z = 1. * 0.5  # 3.0")]),
])
def test_real_constants_changed(language, line, expected):
    assert reviewer_slips(line, language, kinds=("real",)) == expected


def test_an_exponent_is_no_integer_of_its_own():
    assert [s for s in slips_of("x = 1e-6 + 2.5E+3;") if s[0] == "integer"] == []


def test_a_slip_is_told_in_the_line_s_own_words():
    line = '    if (!ok && name != "a < b") return failure->set("no " + name);'
    told = [what for kind, _, what in
            slip_kinds.slips_of_line(line, slip_kinds.blank_code(line, "cpp"), "cpp")
            if kind not in REVIEWER_KINDS]
    assert told == ["'!=' -> '=='", "'&&' -> '||'", "drop '!'", "drop '!ok &&'",
                    """drop '&& name != "a < b"'""",
                    """drop 'return failure->set("no " + name);'"""]


def test_a_function_s_last_return_is_kept_and_an_inner_one_dropped():
    assert slips_of("    return v;", next_line="}") == []
    assert slips_of("        return v;", next_line="    }") == [("statement", ";")]
    assert slips_of("    return v;", next_line="    int w = 0;") == [("statement", ";")]


def test_a_return_that_ends_its_function_from_inner_blocks_is_kept(tmp_path):
    (tmp_path / "f.cpp").write_text(textwrap.dedent("""\
        int f(int v) {
            try {
                if (v > 0) {
                    return v;
                }
                g();
                return 0;
            } catch (...) {
                return -1;
            }
        }
        """))
    found = slips.slips_in_file(str(tmp_path), "f.cpp", {4, 7, 9})
    dropped = {line: [s.new_text.strip() for s in found[line] if s.kind == "statement"]
               for line in found}
    # Line 7 is dropped: the catch block after it is no closing brace.
    assert dropped == {4: [";"], 7: [";"], 9: []}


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
    ("tools/tool_support/output_file.cpp", True, "tool_support"),
    ("tools/vornstats/vornstats.cpp", True, "vornstats"),
    ("vorn/vr_open.cpp", True, "vorn"),
    ("zavpl/Volumes/isosurface.cpp", True, "zavpl"),
    ("pixels/draw.cpp", True, "pixels"),  # a library the table does not know
    ("setup_tool.py", True, "all tests"),
    ("data/make.py", False, None),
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


def test_every_test_program_of_a_label_is_built_for_its_slips():
    # The library's tests with the out-of-memory ones, which carry its label.
    assert slips.area_of("dezava_vo/Volume_maths/voxel_arithmetic.cpp", False) == (
        "dezava_vo", "dezava_vo", ("test_dezava_vo", "test_failing_allocations"))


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


class StubRunner:
    """What ctest said and how it ended, for Build.test."""

    def __init__(self, status, log):
        self.status, self.text = status, log

    def run(self, command, timeout=None, env=None):
        return self.status, 1.0

    def log(self):
        return self.text


@pytest.mark.parametrize("status, log, failed", [
    (0, "100% tests passed", []),
    (8, "The following tests FAILED:\n\t  3 - A.b (Failed)\n\t  4 - A.c (Timeout)\n"
        "Errors while running CTest\n", ["A.b", "A.c (Timeout)"]),
    # A run that fails before any test does (a test program that cannot list
    # its tests) is caught all the same.
    (8, "CMake Error: test_zavpl --gtest_list_tests failed\n", ["ctest status 8"]),
    # Tests that did not run are not the ones that failed.
    (8, "The following tests did not run:\n\t  2 - needs_a_tool (Skipped)\n\n"
        "The following tests FAILED:\n\t  3 - A.b (Failed)\n", ["A.b"]),
    (None, "", ["(timeout)"]),
])
def test_what_ctest_says_is_read_as_the_tests_that_failed(status, log, failed):
    build = slips.Build("/nowhere", "/nowhere/build", 1, StubRunner(status, log))
    assert build.test("zavpl", 10)[0] == failed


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
# A test that cannot run here (a tool it needs is missing).
add_test(NAME needs_a_tool COMMAND sh -c "exit 77")
set_tests_properties(needs_a_tool PROPERTIES LABELS zavpl SKIP_RETURN_CODE 77)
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

# Eleven slips: the tie of larger survives; the others are caught, two by
# the timeout (an odd i, or one going down, never meets n).
CALC = """\
// The checkout's one source.
int larger(int a, int b) {
    return a > b ? a : b;
}

int doubled(int v) {
    return v * 2;
}

int up_to(int n, int step) {
    long long i = 0;
    while (i != n)
        i += step;
    return (int)i;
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
    # The tests of zavpl/ alone: no whole suite for the survivor.
    result = run_slips(checkout, "--base", "HEAD~1", "--count", "50", "--timeout", "5",
                       "--jobs", "1", "--no-confirm")
    out = result.stdout
    assert result.returncode == 1, out + result.stderr
    assert "11 slips on 5 of 5 changed lines" in out
    assert "the tests labelled zavpl" in out
    assert "1 test skipped here (needs_a_tool)" in out
    survivors = out.split("Survivors (no test failed):\n")[1].splitlines()
    assert survivors == ["zavpl/calc.cpp:3  '>' -> '>=': return a >= b ? a : b;"]
    assert "zavpl/calc.cpp:7  '2' -> '3' ... caught by calc_results (" in out
    assert "zavpl/calc.cpp:12  '!=' -> '==' ... caught by calc_results (" in out
    # The hang ended at the timeout asked for, not the default of a minute.
    hang = re.search(r"zavpl/calc.cpp:11  '0' -> '1' \.\.\. caught by \(timeout\) \((\d+) s\)",
                     out)
    assert hang is not None and int(hang.group(1)) < 30, out
    assert "zavpl/calc.cpp:13  '+=' -> '-=' ... caught by (timeout)" in out
    assert "zavpl/calc.cpp:7  '*' -> '/' ... caught by calc_results (" in out
    assert "10 of 11 caught (91%); 0 did not build" in out
    assert_untouched(checkout)
    assert not (checkout / "build" / "asan" / "elsewhere_ran").exists()
    # The build was left with the tree's own code.
    subprocess.run(["ctest", "--test-dir", str(checkout / "build" / "asan"), "-L", "zavpl"],
                   check=True, stdout=subprocess.DEVNULL)


def test_list_prints_the_chosen_slips_and_runs_nothing(checkout):
    result = run_slips(checkout, "--base", "HEAD~1", "--count", "2", "--seed", "4", "--list")
    assert result.returncode == 0, result.stderr
    lines = result.stdout.splitlines()
    assert lines[0] == "slips: 2 slips on 2 of 5 changed lines with slips (seed 4)"
    assert len(lines) == 3 and all(line.startswith("zavpl/calc.cpp:") for line in lines[1:])
    assert run_slips(checkout, "--base", "HEAD~1", "--count", "2", "--seed", "4",
                     "--list").stdout == result.stdout
    nothing = run_slips(checkout, "--base", "HEAD")
    assert nothing.returncode == 0 and "0 slips" in nothing.stdout
    # Only the changes under the paths given.
    assert "11 slips on 5 of 5" in run_slips(checkout, "--base", "HEAD~1", "--list",
                                           "zavpl/calc.cpp").stdout
    assert "0 slips" in run_slips(checkout, "--base", "HEAD~1", "--list", "tests").stdout
    # A base that moved on after the branch left it counts from where it
    # was left: its later commits are no change of the branch's.
    git(checkout, "checkout", "-q", "-b", "ahead")
    (checkout / "zavpl" / "calc.cpp").write_text(CALC.replace("v * 2", "v + v"))
    git(checkout, "commit", "-q", "-am", "ahead")
    git(checkout, "checkout", "-q", "-")
    assert "0 slips" in run_slips(checkout, "--base", "ahead", "--list").stdout
    assert_untouched(checkout)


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


def test_a_folder_whose_label_no_test_carries_runs_the_whole_suite(checkout):
    # Last of the module: it adds a commit of its own.
    (checkout / "tools" / "widget").mkdir(parents=True)
    (checkout / "tools" / "widget" / "widget.cpp").write_text("int widget() { return 7; }\n")
    git(checkout, "add", ".")
    git(checkout, "commit", "-q", "-m", "widget")
    result = run_slips(checkout, "--base", "HEAD~1", "--count", "1", "--timeout", "30",
                       "--jobs", "1")
    assert result.returncode == 1, result.stdout + result.stderr
    assert "no test is labelled widget: the whole suite runs" in result.stdout
    assert "running all tests without a slip" in result.stdout
    assert "Survivors (no test failed):\ntools/widget/widget.cpp:1  '7' -> " in result.stdout
    assert (checkout / "build" / "asan" / "elsewhere_ran").exists()


HALF = """\
int halved(int v) {
    return v / 2;
}

int at_least_zero(int v) {
    return v < 0 ? 0 : v;
}
"""

HALF_TEST = """\
int halved(int v);
int at_least_zero(int v);

int main() {
    return halved(9) == 4 && at_least_zero(-3) == 0 && at_least_zero(5) == 5 ? 0 : 1;
}
"""

HALF_CMAKE = """
add_library(half STATIC zavpl/half.cpp)
add_executable(test_half tests/vorn/test_half.cpp)
target_link_libraries(test_half half)
# Another part's test is the only one that calls zavpl/half.cpp.
add_test(NAME halves COMMAND test_half)
set_tests_properties(halves PROPERTIES LABELS vorn)
"""


def test_survivors_of_their_part_get_the_whole_suite(checkout):
    # After the folder test: a commit of its own, on top.
    (checkout / "zavpl" / "half.cpp").write_text(HALF)
    (checkout / "tests" / "vorn").mkdir(parents=True)
    (checkout / "tests" / "vorn" / "test_half.cpp").write_text(HALF_TEST)
    with open(checkout / "CMakeLists.txt", "a") as f:
        f.write(HALF_CMAKE)
    git(checkout, "add", ".")
    git(checkout, "commit", "-q", "-m", "half")
    marker = checkout / "build" / "asan" / "elsewhere_ran"
    if marker.exists():
        marker.unlink()

    # The tests of zavpl/ alone see none of them.
    alone = run_slips(checkout, "--base", "HEAD~1", "--count", "50", "--timeout", "30",
                      "--jobs", "1", "--no-confirm")
    assert alone.returncode == 1, alone.stdout + alone.stderr
    assert "0 of 6 caught (0%)" in alone.stdout
    assert "the whole suite" not in alone.stdout and not marker.exists()

    # Confirmed (the default with fewer than ten), the halves test of
    # another part catches those of halved; the tie at 0 survives anywhere.
    result = run_slips(checkout, "--base", "HEAD~1", "--count", "50", "--timeout", "30",
                       "--jobs", "1")
    out = result.stdout
    assert result.returncode == 1, out + result.stderr
    assert "slips: 6 survived the tests of their part of the tree; the whole suite runs " \
           "for each" in out
    assert "building and running all tests without a slip" in out
    assert marker.exists()
    for what in ("'/' -> '*'", "'2' -> '3'", "'2' -> '1'"):
        assert "zavpl/half.cpp:2  %s ... the whole suite ... caught elsewhere by halves (" \
               % what in out
    survivors = out.split("Survivors (no test failed):\n")[1].splitlines()
    assert "zavpl/half.cpp:6  '<' -> '<=': return v <= 0 ? 0 : v;" in survivors
    assert all(line.startswith("zavpl/half.cpp:6") for line in survivors)
    assert len(survivors) == 2 and "4 of 6 caught (67%)" in out
    assert (checkout / "zavpl" / "half.cpp").read_text() == HALF
    assert not (checkout / ".slips-backup").exists()
