"""tarvex.register: known transforms found again on nibabel's anatomical.nii
and the project's sample head, carried through them by the project's
resampler (with noise, a bias, another contrast, a slab and masks); the two
ways round, threads and repeats; elastix's answer on the same pairs as a
second opinion; the report; refused input."""

import os
import subprocess

import nibabel
import numpy as np
import pytest

import tarvex
from conftest import ticks_while
from elastix_runs import PROGRAM as ELASTIX, run_elastix, write_nifti

ANATOMICAL = "/usr/lib/python3/dist-packages/nibabel/tests/data/anatomical.nii"


def anatomical():
    """nibabel's anatomical.nii (2 mm, its brain filling the field of view)
    as a float Volume."""
    volume = tarvex.from_nibabel(nibabel.load(ANATOMICAL))
    return tarvex.Volume.from_array(volume.real_values().astype(np.float32),
                                    affine=volume.affine)


@pytest.fixture(scope="module")
def sample_head(tmp_path_factory):
    """The project's sample head (2 mm), made by its own maker."""
    folder = tmp_path_factory.mktemp("sample")
    subprocess.run([os.environ["TARVEX_SAMPLE_MAKER"], str(folder)], check=True)
    return tarvex.load_volume(folder / "sample_head.vrn", dtype="float")


def coarser(volume, step):
    """The volume on a grid of step mm over the same box (linear)."""
    shape = tuple(int(round(n * abs(volume.affine[i, 2 - i]) / step))
                  for i, n in zip(range(3), volume.shape[::-1]))[::-1]
    affine = np.eye(4)
    affine[:3, :3] = np.eye(3)[[2, 1, 0]].T * step
    corner = volume.affine @ np.array([0, 0, 0, 1.0])
    affine[:3, 3] = corner[:3] + (step - abs(volume.affine[0, 2])) / 2
    return tarvex.resample(volume, None, affine=affine, shape=shape, order=1, dtype="float")


def turn(axis, degrees, about=(0, 0, 0)):
    a = np.radians(degrees)
    x, y, z = np.eye(3)[axis]
    k = np.array([[0, -z, y], [z, 0, -x], [-y, x, 0]])
    m = np.eye(4)
    m[:3, :3] = np.eye(3) + np.sin(a) * k + (1 - np.cos(a)) * k @ k
    m[:3, 3] = np.asarray(about) - m[:3, :3] @ np.asarray(about)
    return m


def shift(*offset):
    m = np.eye(4)
    m[:3, 3] = offset
    return m


def stretch(scales, shears, about=(0, 0, 0)):
    m = np.eye(4)
    m[:3, :3] = np.diag(scales) @ np.array([[1, shears[0], shears[1]], [0, 1, shears[2]],
                                            [0, 0, 1]])
    m[:3, 3] = np.asarray(about) - m[:3, :3] @ np.asarray(about)
    return m


def centre_of(volume):
    return (volume.affine @ np.r_[(np.array(volume.shape) - 1) / 2.0, 1.0])[:3]


def moved(volume, truth):
    """The volume carried by truth's inverse onto its own grid (cubic): the
    source that truth carries onto volume."""
    return tarvex.resample(volume, np.linalg.inv(truth), like=volume, order=3, dtype="float")


def with_values(volume, values):
    return tarvex.Volume.from_array(np.asarray(values, dtype=np.float32), affine=volume.affine)


def rim_mask(volume, rim):
    """1 inside the field of view less rim voxels at each side."""
    inside = np.zeros(volume.shape, np.uint8)
    inside[tuple(slice(rim, n - rim) for n in volume.shape)] = 1
    return tarvex.Volume.from_array(inside, affine=volume.affine)


def mean_error(target, found, truth, where):
    """The mean distance, over the target's voxels where `where` holds,
    between the source points found and truth carry onto them."""
    index = np.argwhere(where)
    world = target.affine @ np.c_[index, np.ones(len(index))].T
    a = np.linalg.inv(found) @ world
    b = np.linalg.inv(truth) @ world
    return float(np.mean(np.linalg.norm((a - b)[:3], axis=0)))


def brain_of(volume, rim=3):
    """The brain (or head) voxels: above the median, off the rim."""
    values = volume.real_values()
    inside = rim_mask(volume, rim).real_values() > 0
    return inside & (values > np.percentile(values[inside], 50))


def t2_like(values):
    """A contrast that is not monotone in the T1-like values (scaled to 0 to 1
    first): dark background, bright middle values, darker top."""
    v = (values - values.min()) / (values.max() - values.min())
    return 1000.0 * (0.1 + 2.2 * v - 2.0 * v * v)


def bias(volume, amount=0.08):
    """A smooth multiplicative field of +-amount across the field of view."""
    z, y, x = np.meshgrid(*[np.linspace(-1, 1, n) for n in volume.shape], indexing="ij")
    return 1.0 + amount * np.sin(1.5 * x + 0.5) * np.cos(y)


def noise(volume, fraction, seed):
    """Gaussian noise of fraction of the brain's median intensity."""
    values = volume.real_values()
    level = np.median(values[brain_of(volume)])
    return np.random.default_rng(seed).normal(0.0, fraction * level, volume.shape)


# ---- Known answers ----------------------------------------------------------

ANATOMICAL_CASES = [
    # name, model, cost, truth (about the volume's centre), what is done to the pair
    ("rigid_x30", "rigid", "nc", lambda c: shift(0, 6, 2) @ turn(0, 30, c), ()),
    ("rigid_y-25_noise", "rigid", "nc", lambda c: shift(4, -3, 2) @ turn(1, -25, c), ("noise",)),
    ("rigid_z30_20mm", "rigid", "nc", lambda c: shift(0, 20, 0) @ turn(2, 30, c), ()),
    ("affine_nmi_bias", "affine", "nmi",
     lambda c: shift(3, -6, 2) @ turn(2, 10, c) @ stretch([1.1, 0.9, 1.0], [0.1, 0, 0], c),
     ("bias",)),
    ("affine_nmi_t2", "affine", "nmi",
     lambda c: shift(-4, 10, 0) @ turn(0, -15, c) @ stretch([0.9, 1.05, 1.1], [0, 0.1, -0.05], c),
     ("t2",)),
    ("affine_cr_t2", "affine", "cr",
     lambda c: shift(-4, 10, 0) @ turn(0, -15, c) @ stretch([0.9, 1.05, 1.1], [0, 0.1, -0.05], c),
     ("t2",)),
]


def prepared_pair(target, truth, changes, seed=1):
    """The source truth carries onto target, and the target, after the
    changes named: noise (2% of the brain's intensity, in both), bias (of
    the source, +-8%) or t2 (the source's contrast)."""
    source = moved(target, truth)
    for change in changes or ():
        if change == "noise":
            target = with_values(target, target.real_values() + noise(target, 0.02, seed))
            source = with_values(source, source.real_values() + noise(source, 0.02, seed + 1))
        elif change == "bias":
            source = with_values(source, source.real_values() * bias(source))
        elif change == "t2":
            source = with_values(source, t2_like(source.real_values()))
    return source, target


@pytest.mark.parametrize("name, model, cost, make_truth, changes", ANATOMICAL_CASES,
                         ids=[c[0] for c in ANATOMICAL_CASES])
def test_anatomical_known_transforms(name, model, cost, make_truth, changes):
    target = anatomical()
    truth = make_truth(centre_of(target))
    source, target = prepared_pair(target, truth, changes)
    # The brain fills the field of view: a rim of the target is left out.
    found = tarvex.register(source, target, model=model, cost=cost,
                            target_mask=rim_mask(target, 2))
    limit = 0.2 if cost == "nc" else 0.5
    assert mean_error(target, found.matrix, truth, brain_of(target)) <= limit


def test_sample_head_rigid_normalised_correlation(sample_head):
    """At the sample head's own 2 mm, a turn of 30 degrees and a shift; the
    head's sharp tissue edges need its own resolution for 0.2 mm."""
    truth = shift(5, -10, 12) @ turn(0, 30)
    source = moved(sample_head, truth)
    found = tarvex.register(source, sample_head, model="rigid", cost="nc", samples=10000)
    assert mean_error(sample_head, found.matrix, truth, sample_head.real_values() > 300) <= 0.2


SAMPLE_HEAD_CASES = [
    ("noise_and_bias", "nmi",
     shift(3, -6, 2) @ turn(2, 10) @ stretch([1.1, 0.9, 1.0], [0.1, 0, 0]), ("noise", "bias")),
    ("t2_correlation_ratio", "cr",
     shift(-4, 10, 0) @ turn(0, -15) @ stretch([0.9, 1.05, 1.1], [0, 0.1, -0.05]), ("t2",)),
]


@pytest.mark.parametrize("name, cost, truth, changes", SAMPLE_HEAD_CASES,
                         ids=[c[0] for c in SAMPLE_HEAD_CASES])
def test_sample_head_affine(sample_head, name, cost, truth, changes):
    """Affine on the sample head at 3 mm (at 4 mm its tissue shells, 5 mm
    thick, are more blur than edge)."""
    source, target = prepared_pair(coarser(sample_head, 3.0), truth, changes)
    found = tarvex.register(source, target, model="affine", cost=cost)
    assert mean_error(target, found.matrix, truth, target.real_values() > 300) <= 0.5


def test_slab_with_masks(sample_head):
    """The source a slab of the head (a third of the field of view along
    z), a target mask leaving a rim out and a source mask leaving the bright
    sphere out: the transform is found all the same."""
    target = coarser(sample_head, 3.0)
    truth = shift(4, -5, 3) @ turn(1, 12) @ turn(2, -8)
    whole = moved(target, truth)
    first, end = 18, 36  # of 53 slices
    slab_values = whole.real_values()[first:end]
    affine = whole.affine.copy()
    affine[:3, 3] = (whole.affine @ [first, 0, 0, 1])[:3]
    slab = tarvex.Volume.from_array(slab_values.astype(np.float32), affine=affine)
    sphere = (np.abs(slab_values - 1000) > 1).astype(np.uint8)
    found = tarvex.register(slab, target, model="rigid", cost="nmi",
                            target_mask=rim_mask(target, 3),
                            source_mask=tarvex.Volume.from_array(sphere, affine=affine))
    assert mean_error(target, found.matrix, truth, target.real_values() > 300) <= 0.5


# ---- Consistency ------------------------------------------------------------

def test_both_ways_threads_and_repeats():
    a = anatomical()
    c = centre_of(a)
    truth = shift(2, -4, 3) @ turn(2, 12, c) @ stretch([1.05, 0.97, 1.0], [0.04, 0, 0], c)
    b = moved(a, truth)
    mask = rim_mask(a, 2)
    forward = tarvex.register(b, a, target_mask=mask, threads=1)
    backward = tarvex.register(a, b, source_mask=mask, threads=2)
    # B onto A and A onto B: inverses of each other.
    assert mean_error(a, forward.matrix, np.linalg.inv(backward.matrix), brain_of(a)) <= 0.5
    again = tarvex.register(b, a, target_mask=mask, threads=2)
    np.testing.assert_array_equal(again.matrix, forward.matrix)
    assert again.report.final_cost == forward.report.final_cost
    assert forward.report.threads == 1 and again.report.threads == 2


# ---- elastix as a second opinion ---------------------------------------------

@pytest.mark.skipif(ELASTIX is None, reason="the elastix program is not installed")
@pytest.mark.parametrize("index", [0, 3])
def test_no_further_from_the_truth_than_elastix(tmp_path, index):
    """elastix's affine registration (advanced Mattes mutual information,
    four levels) and ours on the same pair, from the same files."""
    name, _, _, make_truth, changes = ANATOMICAL_CASES[index]
    target = anatomical()
    truth = make_truth(centre_of(target))
    source, target = prepared_pair(target, truth, changes)
    write_nifti(target, tmp_path / "target.nii")
    write_nifti(source, tmp_path / "source.nii")
    theirs, _ = run_elastix(tmp_path / "target.nii", tmp_path / "source.nii", tmp_path / "el")
    ours = tarvex.register(source, target, model="affine", cost="nmi")
    where = brain_of(target)
    our_error = mean_error(target, ours.matrix, truth, where)
    their_error = mean_error(target, np.linalg.inv(theirs), truth, where)
    assert our_error <= their_error, (name, our_error, their_error)


# ---- The report ---------------------------------------------------------------

def test_report_and_transform():
    target = anatomical()
    c = centre_of(target)
    truth = shift(3, -2, 4) @ turn(2, 20, c)
    found = tarvex.register(moved(target, truth), target, model="rigid", cost="nc",
                            target_mask=rim_mask(target, 2), levels=[6, 2])
    assert isinstance(found, tarvex.Transform) and found.kind == "linear"
    report = found.report
    assert isinstance(report, tarvex.RegistrationReport)
    assert report.levels == (6.0, 2.0)
    assert len(report.iterations) == 2 and min(report.iterations) >= 0
    assert report.final_cost == report.level_costs[-1] < -0.95
    np.testing.assert_allclose(report.centre, c, atol=1e-9)
    np.testing.assert_allclose(report.rotations, [0, 0, 20], atol=0.3)
    np.testing.assert_allclose(report.translations, [3, -2, 4], atol=0.3)
    np.testing.assert_allclose(report.scales, 1, atol=1e-9)
    assert report.as_dict()["model"] == "rigid"
    # The transform lines the source up with the target through resample.
    lined_up = tarvex.resample(moved(target, truth), found, like=target)
    where = brain_of(target)
    difference = lined_up.real_values()[where] - target.real_values()[where]
    assert np.median(np.abs(difference)) < 0.02 * np.median(target.real_values()[where])


def test_the_interpreter_runs_on_while_it_registers():
    target = anatomical()
    source = moved(target, shift(2, 0, 0) @ turn(2, 5, centre_of(target)))
    seconds, ticks = ticks_while(
        lambda: tarvex.register(source, target, samples=0, tolerance=1e-4, threads=1))
    assert seconds > 0.03
    assert ticks > 3


# ---- Refusals -----------------------------------------------------------------

def test_refusals_raise_with_the_reason(tmp_path):
    target = anatomical()
    far = tarvex.Volume.from_array(target.real_values(), affine=shift(400, 0, 0) @ target.affine)
    constant = with_values(target, np.full(target.shape, 7.0))
    empty = with_values(target, np.zeros(target.shape))
    flat = tarvex.Volume.from_array(target.real_values()[:1], affine=target.affine)
    picture = tarvex.Volume.from_array(np.ones((8, 9), np.float32),
                                       dim_names=("yspace", "xspace"))
    with pytest.raises(ValueError, match="do not overlap"):
        tarvex.register(far, target, init="none")
    with pytest.raises(ValueError, match="constant"):
        tarvex.register(constant, target)
    with pytest.raises(ValueError, match="mask holds no voxel"):
        tarvex.register(target, target, target_mask=empty)
    with pytest.raises(ValueError, match="1 voxel along z"):
        tarvex.register(flat, target)
    with pytest.raises(ValueError, match="not a 3-D volume"):
        tarvex.register(target, picture)
    with pytest.raises(FileNotFoundError):
        tarvex.register(tmp_path / "none.vrn", target)
    bad = [dict(model="bent"), dict(cost="mi"), dict(bins=2), dict(bins=1.5),
           dict(samples=-1), dict(levels=[8, -2]), dict(levels=[]), dict(levels=[1] * 9),
           dict(init=np.eye(3)), dict(init="middle"), dict(search=100), dict(tolerance=0),
           dict(max_iterations=0), dict(threads=0), dict(seed=-1)]
    for options in bad:
        with pytest.raises((ValueError, FileNotFoundError)):
            tarvex.register(target, target, **options)
    with pytest.raises(ValueError, match="Volume or a volume file"):
        tarvex.register(np.zeros((4, 4, 4)), target)


# ---- Other contrasts, failures, real pairs ------------------------------------

REORIENTED = "/usr/lib/python3/dist-packages/nibabel/tests/data/reoriented_anat_moved.nii"
SLAB = "/usr/lib/python3/dist-packages/nibabel/tests/data/resampled_anat_moved.nii"


def nibabel_volume(path):
    volume = tarvex.from_nibabel(nibabel.load(path))
    return tarvex.Volume.from_array(volume.real_values().astype(np.float32),
                                    affine=volume.affine)


def remapped(volume, table):
    """The volume's values carried through a table (np.interp from evenly
    spaced points over its range): an exact contrast of another kind."""
    values = volume.real_values()
    points = np.linspace(values.min(), values.max(), len(table))
    return with_values(volume, np.interp(values, points, table))


# Tables through which a source's values are an exact remap of the
# target's: the first makes the background bright (which moves a centre of
# mass far off), the second folds distant tissues onto one value (which
# fools the correlation ratio taken the target's way alone).
REMAP_TABLES = {"bright_background": [637.0, 270.0, 41.0, 17.0, 813.0, 913.0, 607.0, 729.0],
                "folded": [512.0, 950.0, 144.0, 949.0, 312.0, 423.0, 828.0, 409.0]}


@pytest.mark.parametrize("cost", ["cr", "nmi"])
@pytest.mark.parametrize("table", sorted(REMAP_TABLES))
def test_exact_non_monotone_remap(cost, table):
    """A source whose values are an exact, non-monotone remap of the
    target's is found again by both histogram costs, with the defaults."""
    target = anatomical()
    truth = shift(6, -8, 4) @ turn(1, 20, centre_of(target))
    source = remapped(moved(target, truth), REMAP_TABLES[table])
    found = tarvex.register(source, target, model="rigid", cost=cost)
    assert mean_error(target, found.matrix, truth, brain_of(target)) <= 0.5


def test_correlation_ratio_ranks_the_truth_first():
    """Started at the truth of a T1/T2-like pair, the correlation ratio
    stays there: its cost is least at the true pose."""
    target = anatomical()
    c = centre_of(target)
    truth = shift(-4, 10, 0) @ turn(0, -15, c)
    source, target = prepared_pair(target, truth, ("t2",))
    found = tarvex.register(source, target, model="rigid", cost="cr", init=truth, search=0,
                            levels=[2])
    # Where the cost ranked a wrong pose first, it moved 16 mm away.
    assert mean_error(target, found.matrix, truth, brain_of(target)) <= 1.0
    assert found.report.final_cost <= found.report.start_cost


def test_a_failed_cross_contrast_registration_is_not_success():
    """A T2-like copy onto a target that fills its field of view, without a
    mask: the registration either finds the truth or says it failed; it
    never reports a result far from the truth as success."""
    target = anatomical()
    c = centre_of(target)
    truth = shift(-4, 10, 0) @ turn(0, -15, c) @ stretch([0.9, 1.05, 1.1], [0, 0.1, -0.05], c)
    source, target = prepared_pair(target, truth, ("t2",))
    for cost in ("nmi", "cr"):
        try:
            found = tarvex.register(source, target, cost=cost)
        except ValueError as refused:
            assert "the registration failed" in str(refused)
            continue
        assert mean_error(target, found.matrix, truth, brain_of(target)) <= 1.0, cost
        assert 0.5 <= min(found.report.scales) and max(found.report.scales) <= 2.0


def test_thin_slab_of_three_slices():
    """nibabel's resampled_anat_moved.nii (3 slices of 8 mm) onto its
    anatomical.nii, rigid: the same transform as the whole moved head
    (reoriented_anat_moved.nii) gives, within a millimetre."""
    a = anatomical()
    whole = tarvex.register(nibabel_volume(REORIENTED), a, model="rigid")
    slab = tarvex.register(nibabel_volume(SLAB), a, model="rigid")
    assert mean_error(a, slab.matrix, whole.matrix, brain_of(a)) <= 1.0


def test_result_checks_and_max_scale():
    """A result outside max_scale is refused as failed; None accepts it;
    max_scale below 1 is refused before any work."""
    target = anatomical()
    c = centre_of(target)
    truth = shift(1, 0, 0) @ stretch([1.0, 1.0, 1.2], [0, 0, 0], c)
    source = moved(target, truth)
    options = dict(cost="nc", target_mask=rim_mask(target, 2), search=0)
    failed = r"the registration failed: the transform found scales z by 1\.[12]"
    with pytest.raises(ValueError, match=failed):
        tarvex.register(source, target, max_scale=1.1, **options)
    found = tarvex.register(source, target, max_scale=None, **options)
    assert found.report.scales[2] == pytest.approx(1.2, abs=0.02)
    assert found.report.overlap[1] >= 0.5 * found.report.overlap[0]
    assert found.report.as_dict()["start_cost"] == found.report.start_cost
    for bad in (0.5, 0, float("nan"), "big"):
        with pytest.raises(ValueError, match="max_scale"):
            tarvex.register(source, target, max_scale=bad)


def test_real_pair_both_ways_with_the_mask_the_docs_advise():
    """nibabel's anatomical.nii (its brain cut by the field of view) and
    reoriented_anat_moved.nii, each onto the other, affine, with a mask that
    leaves a rim of anatomical.nii out: inverses within 0.5 mm."""
    a = anatomical()
    b = nibabel_volume(REORIENTED)
    mask = rim_mask(a, 2)
    b_onto_a = tarvex.register(b, a, target_mask=mask)
    a_onto_b = tarvex.register(a, b, source_mask=mask)
    assert mean_error(a, b_onto_a.matrix, np.linalg.inv(a_onto_b.matrix), brain_of(a)) <= 0.5
