"""The complete example of docs/functional.md is
python/examples/functional_run.py, quoted whole; it runs, prints what the
page says, and draws the page's picture."""

import contextlib
import io
import os
import runpy

HERE = os.path.dirname(os.path.abspath(__file__))
EXAMPLE = os.path.join(HERE, "..", "examples", "functional_run.py")
DOCS = os.path.join(HERE, "..", "..", "docs")


def test_the_page_quotes_the_example_and_what_it_shows():
    with open(os.path.join(DOCS, "functional.md"), encoding="utf-8") as file:
        page = file.read()
    with open(EXAMPLE, encoding="utf-8") as file:
        example = file.read()
    assert "```python\n" + example + "```\n" in page
    printed = io.StringIO()
    with contextlib.redirect_stdout(printed):
        runpy.run_path(EXAMPLE, run_name="__main__")
    assert "```text\n" + printed.getvalue() + "```\n" in page
    with open("functional_z.png", "rb") as made, \
            open(os.path.join(DOCS, "functional_z.png"), "rb") as shown:
        assert made.read() == shown.read()
