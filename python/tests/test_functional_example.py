"""The complete example of docs/functional.md is
python/examples/functional_run.py, quoted whole; it runs, prints what the
page says, and draws the page's picture."""

import os

from docs_examples import DOCS, run_quoted_example


def test_the_page_quotes_the_example_and_what_it_shows():
    run_quoted_example("functional.md", "functional_run.py")
    with open("functional_z.png", "rb") as made, \
            open(os.path.join(DOCS, "functional_z.png"), "rb") as shown:
        assert made.read() == shown.read()
