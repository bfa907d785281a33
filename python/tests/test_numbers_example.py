"""The complete example of docs/numbers.md is python/examples/group_study.py,
quoted whole; it runs, prints what the page says, and draws the page's
picture."""

import os

from docs_examples import DOCS, run_quoted_example


def test_the_page_quotes_the_example_and_what_it_shows():
    run_quoted_example("numbers.md", "group_study.py")
    with open("group_map.png", "rb") as made, \
            open(os.path.join(DOCS, "numbers_group_map.png"), "rb") as shown:
        assert made.read() == shown.read()
