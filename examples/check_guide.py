"""Checks that docs/guide.md quotes every example program exactly.

A quoted program is a fenced code block whose opening line names the file
after the language, as in

    ```cpp examples/make_volume.cpp

and its text must equal that file's text. Every program (examples/*.cpp)
and the lines it prints (examples/*.out, which its test compares with what
it prints) must be quoted, and only once.

    check_guide.py GUIDE EXAMPLES_DIR
"""

import difflib
import pathlib
import re
import sys

OPENING = re.compile(r"^```\w+\s+examples/(\S+)\s*$")


def quoted_blocks(guide_text):
    """(file name, block text) for every block that names a file."""
    blocks = []
    lines = guide_text.splitlines(keepends=True)
    i = 0
    while i < len(lines):
        match = OPENING.match(lines[i])
        i += 1
        if not match:
            continue
        body = []
        while i < len(lines) and lines[i].rstrip("\n") != "```":
            body.append(lines[i])
            i += 1
        if i == len(lines):
            raise SystemExit(f"guide: the block quoting {match.group(1)} is not closed")
        i += 1
        blocks.append((match.group(1), "".join(body)))
    return blocks


def main():
    guide, examples = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
    blocks = quoted_blocks(guide.read_text(encoding="utf-8"))
    failures = []
    seen = {}
    for name, text in blocks:
        seen[name] = seen.get(name, 0) + 1
        path = examples / name
        if not path.is_file():
            failures.append(f"{guide.name} quotes examples/{name}, which does not exist")
            continue
        actual = path.read_text(encoding="utf-8")
        if text != actual:
            diff = difflib.unified_diff(actual.splitlines(keepends=True),
                                        text.splitlines(keepends=True),
                                        f"examples/{name}", f"{guide.name}")
            failures.append(f"{guide.name} differs from examples/{name}:\n" + "".join(diff))
    for path in sorted([*examples.glob("*.cpp"), *examples.glob("*.out")]):
        count = seen.get(path.name, 0)
        if count != 1:
            failures.append(f"examples/{path.name} is quoted {count} times in {guide.name}")
    for failure in failures:
        print(failure, file=sys.stderr)
    if not failures:
        print(f"{len(blocks)} files quoted exactly")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
