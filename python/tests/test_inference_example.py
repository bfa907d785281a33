"""The complete example of docs/inference.md is
python/examples/group_inference.py, quoted whole; it runs, prints what the
page says, and draws the page's picture, whose pixels show the corrected
map in the map's colours."""

import contextlib
import io
import os
import runpy

import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
EXAMPLE = os.path.join(HERE, "..", "examples", "group_inference.py")
DOCS = os.path.join(HERE, "..", "..", "docs")


def test_the_page_quotes_the_example_and_what_it_shows():
    from PIL import Image

    with open(os.path.join(DOCS, "inference.md"), encoding="utf-8") as file:
        page = file.read()
    with open(EXAMPLE, encoding="utf-8") as file:
        example = file.read()
    assert "```python\n" + example + "```\n" in page
    printed = io.StringIO()
    with contextlib.redirect_stdout(printed):
        runpy.run_path(EXAMPLE, run_name="__main__")
    assert "```text\n" + printed.getvalue() + "```\n" in page
    with open("corrected_map.png", "rb") as made, \
            open(os.path.join(DOCS, "inference_corrected_map.png"), "rb") as shown:
        assert made.read() == shown.read()
    # The map is drawn: coloured pixels (not grey) are there.
    pixels = np.asarray(Image.open("corrected_map.png").convert("RGB")).astype(int)
    coloured = (np.abs(pixels[..., 0] - pixels[..., 1]) > 40) | \
        (np.abs(pixels[..., 1] - pixels[..., 2]) > 40)
    assert coloured.sum() > 200
