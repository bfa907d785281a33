"""The deformable example of docs/registration.md is
python/examples/bend_brain.py, quoted whole; it runs, prints what the page
says (each label of the atlas carried onto the subject landing better than
the atlas as it lies), and draws the page's picture."""

import contextlib
import io
import os
import re
import runpy

HERE = os.path.dirname(os.path.abspath(__file__))
EXAMPLE = os.path.join(HERE, "..", "examples", "bend_brain.py")
DOCS = os.path.join(HERE, "..", "..", "docs")


def test_the_page_quotes_the_bending_example_and_what_it_shows(tmp_path, monkeypatch):
    monkeypatch.chdir(tmp_path)
    with open(os.path.join(DOCS, "registration.md"), encoding="utf-8") as file:
        page = file.read()
    with open(EXAMPLE, encoding="utf-8") as file:
        example = file.read()
    assert "```python\n" + example + "```\n" in page
    printed = io.StringIO()
    with contextlib.redirect_stdout(printed):
        runpy.run_path(EXAMPLE, run_name="__main__")
    assert "```text\n" + printed.getvalue() + "```\n" in page
    # Every label lands better than the atlas as it lies.
    pairs = re.findall(r"Dice (\d\.\d+), unregistered (\d\.\d+)", printed.getvalue())
    assert len(pairs) == 3
    assert all(float(after) > float(before) for after, before in pairs)
    for name in ("subject_to_template.xfm", "subject_to_template_grid_0.vrn",
                 "template_to_subject.xfm", "template_to_subject_grid_0.vrn",
                 "subject_on_template.vrn"):
        assert os.path.isfile(name)
    with open("bend_jacobian.png", "rb") as made, \
            open(os.path.join(DOCS, "registration_bend_jacobian.png"), "rb") as shown:
        assert made.read() == shown.read()
