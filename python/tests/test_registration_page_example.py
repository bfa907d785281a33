"""The deformable example of docs/registration.md is
python/examples/bend_brain.py, quoted whole; it runs, prints what the page
says (each label of the atlas carried onto the subject landing better than
the atlas as it lies), and draws the page's picture."""

import os
import re

from docs_examples import DOCS, run_quoted_example


def test_the_page_quotes_the_bending_example_and_what_it_shows(tmp_path, monkeypatch):
    monkeypatch.chdir(tmp_path)
    printed = run_quoted_example("registration.md", "bend_brain.py")
    # Every label lands better than the atlas as it lies.
    pairs = re.findall(r"Dice (\d\.\d+), unregistered (\d\.\d+)", printed)
    assert len(pairs) == 3
    assert all(float(after) > float(before) for after, before in pairs)
    for name in ("subject_to_template.xfm", "subject_to_template_grid_0.vrn",
                 "template_to_subject.xfm", "template_to_subject_grid_0.vrn",
                 "subject_on_template.vrn"):
        assert os.path.isfile(name)
    with open("bend_jacobian.png", "rb") as made, \
            open(os.path.join(DOCS, "registration_bend_jacobian.png"), "rb") as shown:
        assert made.read() == shown.read()
