"""Registration: the linear transform that carries one volume onto another,
found by the library coarse to fine (see tarvex.register)."""

import math
import os

import numpy as np

from . import _tarvex
from ._transforms import Transform, read_transform
from ._volumes import Volume

# Models and costs, and the library's numbers for them.
MODELS = {"translation": 0, "rigid": 1, "similarity": 2, "affine": 3}
# The deformation after an affine (see tarvex.register).
NONLINEAR = "nonlinear"
COSTS = {"nc": 0, "cr": 1, "nmi": 2}
_INIT_NONE, _INIT_CENTRES, _INIT_TRANSFORM = 0, 1, 2
MAX_LEVELS = 8


class RegistrationReport:
    """What a registration did. final_cost: the cost at the finest level
    (lower is better: -1 at best for "nc", 0 for "cr", -2 for "nmi").
    Per level, coarsest first: levels (steps in mm), iterations (optimiser
    steps, the coarsest level's search included), evaluations (of the
    cost), level_costs and samples. threads: how many shared the work.
    The transform as x' = centre + translations + R S H (x - centre):
    centre (of the target's field of view), rotations (degrees about x, y
    and z, R = Rz Ry Rx, each counterclockwise), scales and shears (xy, xz,
    yz). start_cost: the finest level's cost where the registration
    started; overlap: the share of that level's target samples inside the
    source at the start and at the end."""

    def __init__(self, fields, model, cost):
        self.model = model
        self.cost = cost
        self.final_cost = fields["final_cost"]
        self.levels = tuple(fields["levels"])
        self.iterations = tuple(fields["iterations"])
        self.evaluations = tuple(fields["evaluations"])
        self.level_costs = tuple(fields["level_costs"])
        self.samples = tuple(fields["samples"])
        self.threads = fields["threads"]
        self.start_cost = fields["start_cost"]
        self.overlap = tuple(fields["overlap"])
        for name in ("centre", "translations", "rotations", "scales", "shears"):
            setattr(self, name, np.asarray(fields[name], dtype=float))

    def as_dict(self):
        """The report's fields as plain Python values."""
        return {"model": self.model, "cost": self.cost, "final_cost": self.final_cost,
                "levels": list(self.levels), "iterations": list(self.iterations),
                "evaluations": list(self.evaluations), "level_costs": list(self.level_costs),
                "samples": list(self.samples), "threads": self.threads,
                "centre": self.centre.tolist(), "translations": self.translations.tolist(),
                "rotations": self.rotations.tolist(), "scales": self.scales.tolist(),
                "shears": self.shears.tolist(), "start_cost": self.start_cost,
                "overlap": list(self.overlap)}

    def __repr__(self):
        return ("<tarvex.RegistrationReport %s %s: cost %.6g, iterations %s>"
                % (self.model, self.cost, self.final_cost, list(self.iterations)))


def _volume_argument(value, what, optional=False):
    if value is None and optional:
        return None
    if isinstance(value, Volume):
        return value._handle
    if isinstance(value, (str, bytes, os.PathLike)):
        return os.fsdecode(value)
    raise ValueError("the %s must be a Volume or a volume file, not %s"
                     % (what, type(value).__name__))


def _choice(value, choices, what):
    if value not in choices:
        raise ValueError("%s must be one of %s, not %r" % (what, ", ".join(choices), value))
    return choices[value]


def _whole(value, what, low, high=None):
    if isinstance(value, bool) or not isinstance(value, (int, np.integer)):
        raise ValueError("%s must be a whole number, not %r" % (what, value))
    if value < low or (high is not None and value > high):
        raise ValueError("%s must be %s, not %d"
                         % (what, "%d or more" % low if high is None else "%d to %d" % (low, high),
                            value))
    return int(value)


def _number(value, what):
    try:
        number = float(value)
    except (TypeError, ValueError):
        raise ValueError("%s must be a number, not %r" % (what, value)) from None
    if not math.isfinite(number):
        raise ValueError("%s must be finite, not %r" % (what, value))
    return number


def _levels_of(levels):
    if levels is None:
        return []
    steps = [_number(step, "a level's step") for step in levels]
    if not 1 <= len(steps) <= MAX_LEVELS or min(steps) <= 0:
        raise ValueError("levels must be 1 to %d positive steps in mm, coarsest first, not %r"
                         % (MAX_LEVELS, levels))
    return steps


def _init_of(init):
    """The library's start and the initial matrix (or None)."""
    if isinstance(init, str) and init in ("none", "centres"):
        return (_INIT_NONE if init == "none" else _INIT_CENTRES), None
    if isinstance(init, (str, bytes, os.PathLike)):
        init = read_transform(init)
    if isinstance(init, Transform):
        if init.kind != "linear":
            raise ValueError("init must be a linear transform, not a %s one" % init.kind)
        init = init.matrix
    matrix = np.asarray(init, dtype=float)
    if matrix.shape != (4, 4) or not np.all(np.isfinite(matrix)):
        raise ValueError("init must be 'none', 'centres', a transform file, a Transform or a "
                         "4 by 4 matrix")
    if not np.allclose(matrix[3], [0, 0, 0, 1]) or abs(np.linalg.det(matrix[:3, :3])) < 1e-12:
        raise ValueError("init's matrix must end in the row 0 0 0 1 and be invertible")
    return _INIT_TRANSFORM, [list(map(float, row)) for row in matrix]


def register(source, target, model="affine", cost=None, source_mask=None, target_mask=None,
             levels=None, init="centres", bins=32, samples=50000, seed=1, search=30.0,
             tolerance=0.01, max_iterations=200, threads=None, max_scale=2.0, initial=None,
             radius=2, iterations=(100, 70, 40), fluid=3.0, elastic=0.5):
    """The linear Transform that carries source onto target (each a Volume
    or a volume file of three dimensions): it maps source world to target
    world, so tarvex.resample(source, transform, like=target) lines the two
    up. Its .report (a RegistrationReport) says what was done.

    model: "translation", "rigid", "similarity" or "affine". cost: "nc"
    (normalised correlation, for the same contrast), "cr" (correlation
    ratio) or "nmi" (normalised mutual information), for different
    contrasts. Masks (Volumes or files, on any grid): only target voxels
    where target_mask holds 0.5 or more are sampled, only samples landing
    where source_mask does count. levels: the pyramid's steps in mm,
    coarsest first (None: from 8 mm down to the volumes' own). init: where
    it starts: "centres" (of mass), "none" (as the volumes lie), or a
    transform (file, Transform or 4 by 4 matrix, source to target). bins:
    of cr's and nmi's histograms (4 to 256); samples: target voxels sampled
    a level at most (0 for every one), chosen with seed; search: degrees of
    the coarsest level's search over rotations (0 for none); a level stops
    when a step moves the target's points less than tolerance mm (scaled
    with the level), or after max_iterations. threads: None for every core;
    the result does not depend on it. max_scale: a result that scales an
    axis beyond it (or below its inverse), slides the source off the target
    (less than half the overlap it started with) or ends at a worse cost
    than it started is refused as failed (ValueError); None accepts any.

    model="nonlinear": an affine (found with the options above and the
    "nmi" cost, or initial: a linear transform file, Transform or 4 by 4
    matrix, which skips it), then a smooth invertible deformation. It gives
    a tarvex.NonlinearRegistration: .transform (source world to target
    world, for tarvex.resample), .inverse and .report. cost: "cc" (local
    cross-correlation in a box of radius voxels about each voxel, the
    default) or "ms" (mean squares); iterations: the most steps of each
    level, coarsest first, each level half the voxels of the next; fluid
    and elastic: the blurs of each update and of the deformation, in voxels
    of the level. Masks and levels are for the linear models only.

    A volume file that cannot be opened raises the OSError of why; volumes
    the library refuses (not 3-D, constant, an empty mask, no overlap where
    it starts, a failed result) raise ValueError with its reason. The interpreter lock is
    released while it runs."""
    if model == NONLINEAR:
        from ._nonlinear import register_nonlinear
        if source_mask is not None or target_mask is not None or levels is not None:
            raise ValueError("masks and levels are for the linear models, not nonlinear")
        return register_nonlinear(source, target, cost, initial,
                                  dict(init=init, bins=bins, samples=samples, seed=seed,
                                       search=search, threads=threads), radius, iterations,
                                  fluid, elastic)
    if initial is not None:
        init = initial
    cost = "nmi" if cost is None else cost
    arguments = _library_arguments(model, cost, levels, init, bins, samples, seed, search,
                                   tolerance, max_iterations, threads, max_scale)
    matrix, fields = _tarvex.register_volumes(
        _volume_argument(source, "source"), _volume_argument(target, "target"),
        _volume_argument(source_mask, "source mask", True),
        _volume_argument(target_mask, "target mask", True), *arguments)
    transform = Transform.from_matrix(matrix)
    transform.report = RegistrationReport(fields, model, cost)
    return transform


def _library_arguments(model, cost, levels, init, bins, samples, seed, search, tolerance,
                       max_iterations, threads, max_scale=2.0):
    """register's options checked, as the library call takes them."""
    model_number = _choice(model, MODELS, "model")
    cost_number = _choice(cost, COSTS, "cost")
    init_number, initial = _init_of(init)
    bins = _whole(bins, "bins", 4, 256)
    samples = _whole(samples, "samples", 0)
    seed = _whole(seed, "seed", 0, 2 ** 64 - 1)
    search = _number(search, "search")
    if not 0 <= search <= 90:
        raise ValueError("search must be 0 to 90 degrees, not %r" % (search,))
    tolerance = _number(tolerance, "tolerance")
    if tolerance <= 0:
        raise ValueError("tolerance must be positive, not %r" % (tolerance,))
    max_iterations = _whole(max_iterations, "max_iterations", 1)
    threads = 0 if threads is None else _whole(threads, "threads", 1)
    if max_scale is not None:
        max_scale = _number(max_scale, "max_scale")
        if max_scale < 1:
            raise ValueError("max_scale must be 1 or more (None accepts any result), not %r"
                             % (max_scale,))
    return (model_number, cost_number, _levels_of(levels), init_number, initial, bins, samples,
            seed, search, tolerance, max_iterations, threads,
            0.0 if max_scale is None else max_scale)


def check_register_options(**options):
    """ValueError (TypeError for an unknown name) when register would refuse
    these keyword options."""
    known = dict(model="affine", cost=None, levels=None, init="centres", bins=32,
                 samples=50000, seed=1, search=30.0, tolerance=0.01, max_iterations=200,
                 threads=None, max_scale=2.0)
    deformation = dict(initial=None, radius=2, iterations=(100, 70, 40), fluid=3.0,
                       elastic=0.5)
    unknown = sorted(set(options) - set(known) - set(deformation)
                     - {"source_mask", "target_mask"})
    if unknown:
        raise TypeError("register takes no option %s" % ", ".join(unknown))
    known.update((k, v) for k, v in options.items() if k in known)
    deformation.update((k, v) for k, v in options.items() if k in deformation)
    if known["model"] == NONLINEAR:
        from ._nonlinear import nonlinear_options
        nonlinear_options(known["cost"], deformation["radius"], deformation["iterations"],
                          deformation["fluid"], deformation["elastic"])
        if deformation["initial"] is not None:
            _init_of(deformation["initial"])
        known.update(model="affine", cost="nmi")
    elif known["cost"] is None:
        known["cost"] = "nmi"
    _library_arguments(**known)
