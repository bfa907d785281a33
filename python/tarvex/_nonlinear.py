"""Deformable registration: a smooth invertible deformation after an affine
(see tarvex.register with model="nonlinear"), and the Jacobian determinant
of any transform on a volume's grid (tarvex.jacobian)."""

import os

from . import _tarvex
from ._transforms import Transform, write_transform
from ._volumes import Volume

NONLINEAR_COSTS = {"cc": 0, "ms": 1}
_MAX_LEVELS = 8


class NonlinearRegistration:
    """What tarvex.register(..., model="nonlinear") finds. transform: the
    Transform from source world to target world (its linear part, then a
    grid transform), for tarvex.resample(source, transform, like=target);
    inverse: the Transform from target world to source world, a grid of its
    own. report: a dict of the deformation's levels (iterations,
    similarity), least_jacobian (of the deformation over the target's
    grid), inverse_error (mm: the largest distance between a target voxel
    and where the inverse, then the transform, carry it) and threads."""

    def __init__(self, transform, inverse, report):
        self.transform = transform
        self.inverse = inverse
        self.report = report
        # So result.transform.inverse works too.
        transform.inverse = inverse

    def write(self, path, inverse_path=None, comments=None):
        """Writes the transform file (its displacement volume beside it, as
        <name>_grid_0.vrn) and, when inverse_path is given, the inverse's."""
        write_transform(path, self.transform, comments)
        if inverse_path is not None:
            write_transform(inverse_path, self.inverse, comments)

    def __repr__(self):
        return ("<tarvex.NonlinearRegistration iterations %s, least Jacobian %.3g>"
                % (list(self.report["iterations"]), self.report["least_jacobian"]))


def nonlinear_options(cost, radius, iterations, fluid, elastic):
    """The deformation's options checked, as the library takes them."""
    from ._register import _choice, _number, _whole
    cost_number = _choice("cc" if cost is None else cost, NONLINEAR_COSTS, "cost")
    radius = _whole(radius, "radius", 1, 8)
    try:
        counts = [_whole(count, "a level's iterations", 0, 100000) for count in iterations]
    except TypeError:
        raise ValueError("iterations must be a list of counts, coarsest level first, not %r"
                         % (iterations,)) from None
    if not 1 <= len(counts) <= _MAX_LEVELS:
        raise ValueError("iterations must give 1 to %d levels, not %d"
                         % (_MAX_LEVELS, len(counts)))
    fluid = _number(fluid, "fluid")
    elastic = _number(elastic, "elastic")
    for value, what in ((fluid, "fluid"), (elastic, "elastic")):
        if not 0 <= value <= 50:
            raise ValueError("%s must be 0 to 50 voxels, not %r" % (what, value))
    return cost_number, radius, counts, fluid, elastic


def register_nonlinear(source, target, cost, initial, options, radius, iterations, fluid,
                       elastic):
    """tarvex.register's work for model="nonlinear"."""
    from ._register import COSTS, _init_of, _volume_argument, _whole, _number
    cost_number, radius, counts, fluid, elastic = nonlinear_options(cost, radius, iterations,
                                                                    fluid, elastic)
    if initial is not None:
        init_number, matrix = _init_of(initial)
    else:
        init_number, matrix = _init_of(options.get("init", "centres"))
    linear_cost = COSTS[options.get("linear_cost", "nmi")]
    threads = options.get("threads")
    threads = 0 if threads is None else _whole(threads, "threads", 1)
    search = _number(options.get("search", 30.0), "search")
    if not 0 <= search <= 90:
        raise ValueError("search must be 0 to 90 degrees, not %r" % (search,))
    forward, inverse, report = _tarvex.register_nonlinear(
        _volume_argument(source, "source"), _volume_argument(target, "target"), init_number,
        matrix, linear_cost, _whole(options.get("bins", 32), "bins", 4, 256),
        _whole(options.get("samples", 50000), "samples", 0),
        _whole(options.get("seed", 1), "seed", 0, 2 ** 64 - 1), search, cost_number, radius,
        counts, fluid, elastic, threads)
    return NonlinearRegistration(Transform(forward), Transform(inverse), dict(report))


def jacobian(transform, like, threads=None):
    """The determinant of the derivative of transform at like's voxel
    centres, taken as points in the transform's source world (give the
    source volume, or any volume on its grid): a float Volume on like's
    grid, above 1 where the transform stretches, below where it shrinks
    (what a morphometry study multiplies its tissue maps by). transform: a
    Transform, a transform file or a NonlinearRegistration; like: a Volume
    or a volume file of three dimensions."""
    from ._register import _whole
    from ._transforms import read_transform
    from ._volumes import load_volume
    if isinstance(transform, NonlinearRegistration):
        transform = transform.transform
    if isinstance(transform, (str, bytes, os.PathLike)):
        transform = read_transform(transform)
    if not isinstance(transform, Transform):
        raise ValueError("transform must be a Transform, a transform file or a "
                         "NonlinearRegistration, not %s" % type(transform).__name__)
    if isinstance(like, (str, bytes, os.PathLike)):
        like = load_volume(like)
    if not isinstance(like, Volume):
        raise ValueError("like must be a Volume or a volume file, not %s" % type(like).__name__)
    if like.ndim != 3:
        raise ValueError("like must have three dimensions, not %d" % like.ndim)
    threads = 0 if threads is None else _whole(threads, "threads", 1)
    return Volume(_tarvex.transform_jacobian(transform._handle, like._handle, threads))
