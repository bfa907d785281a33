"""The complete example of docs/inference.md is
python/examples/group_inference.py, quoted whole; it runs, prints what the
page says, and draws the page's picture, whose pixels show the corrected
map in the map's colours."""

import os

import numpy as np

from docs_examples import DOCS, run_quoted_example


def test_the_page_quotes_the_example_and_what_it_shows():
    from PIL import Image

    run_quoted_example("inference.md", "group_inference.py")
    with open("corrected_map.png", "rb") as made, \
            open(os.path.join(DOCS, "inference_corrected_map.png"), "rb") as shown:
        assert made.read() == shown.read()
    # The map is drawn: coloured pixels (not grey) are there.
    pixels = np.asarray(Image.open("corrected_map.png").convert("RGB")).astype(int)
    coloured = (np.abs(pixels[..., 0] - pixels[..., 1]) > 40) | \
        (np.abs(pixels[..., 1] - pixels[..., 2]) > 40)
    assert coloured.sum() > 200
