"""The check every docs page with a complete example makes: the page quotes
the example whole, the example runs, and the page shows what it prints."""

import contextlib
import io
import os
import runpy

HERE = os.path.dirname(os.path.abspath(__file__))
EXAMPLES = os.path.join(HERE, "..", "examples")
DOCS = os.path.join(HERE, "..", "..", "docs")


def run_quoted_example(page_name, example_name):
    """Runs python/examples/<example_name> in the current folder after
    checking docs/<page_name> quotes it whole; asserts the page shows what
    it printed, and returns that text."""
    with open(os.path.join(DOCS, page_name), encoding="utf-8") as file:
        page = file.read()
    example_path = os.path.join(EXAMPLES, example_name)
    with open(example_path, encoding="utf-8") as file:
        example = file.read()
    assert "```python\n" + example + "```\n" in page
    printed = io.StringIO()
    with contextlib.redirect_stdout(printed):
        runpy.run_path(example_path, run_name="__main__")
    assert "```text\n" + printed.getvalue() + "```\n" in page
    return printed.getvalue()
