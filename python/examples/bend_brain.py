import numpy as np
import tarvex


def main():
    # A template head of 3 mm voxels with an atlas of three labels (brain,
    # ventricles, a nucleus), and a subject: the same head bent by a smooth
    # field of up to 6 mm, so its ventricles and nucleus lie elsewhere.
    shape = (30, 36, 32)  # array axes z, y, x
    affine = np.array([[0, 0, 3.0, -46.5], [0, 3.0, 0, -52.5], [3.0, 0, 0, -43.5],
                       [0, 0, 0, 1]])
    z, y, x = np.meshgrid(*[np.arange(n) for n in shape], indexing="ij")
    grid = np.stack([x * 3.0 - 46.5, y * 3.0 - 52.5, z * 3.0 - 43.5])

    def inside(p, centre, radii):
        r = sum(((p[a] - centre[a]) / radii[a]) ** 2 for a in range(3))
        return 1 / (1 + np.exp((np.sqrt(r) - 1) * 20))

    def head(p):
        brain = inside(p, (0, 0, 0), (36, 44, 34))
        ventricles = inside(p, (-8, 2, 6), (5, 16, 8)) + inside(p, (8, 2, 6), (5, 16, 8))
        nucleus = inside(p, (-16, 12, 12), (8, 8, 8))
        return (300 * inside(p, (0, 0, 0), (42, 50, 40)) + 200 * brain - 300 * ventricles
                + 250 * nucleus)

    def atlas_of(p):
        labels = np.where(inside(p, (0, 0, 0), (36, 44, 34)) > 0.5, 1, 0)
        labels = np.where(inside(p, (-8, 2, 6), (5, 16, 8)) > 0.5, 2, labels)
        labels = np.where(inside(p, (8, 2, 6), (5, 16, 8)) > 0.5, 2, labels)
        return np.where(inside(p, (-16, 12, 12), (8, 8, 8)) > 0.5, 3, labels).astype(np.uint8)

    def bend(p):
        moved = np.array(p, dtype=float)
        for centre, amplitude, width in (((-14, 10, 8), (5, -3, 2), 18),
                                         ((14, -16, -4), (-4, 2, 3), 16)):
            g = np.exp(-sum((p[a] - centre[a]) ** 2 for a in range(3)) / (2 * width ** 2))
            for a in range(3):
                moved[a] += amplitude[a] * g
        return moved

    tarvex.save_volume("template.vrn", head(grid).astype(np.float32), affine=affine)
    tarvex.save_volume("atlas.vrn", atlas_of(grid), affine=affine)
    # The subject's voxel at x shows the template's head at bend(x).
    tarvex.save_volume("subject.vrn", head(bend(grid)).astype(np.float32), affine=affine)
    truth = atlas_of(bend(grid))

    # Register: an affine, then the deformation; the transform file (with
    # its displacement volume beside it) and its inverse.
    found = tarvex.register("subject.vrn", "template.vrn", model="nonlinear")
    found.write("subject_to_template.xfm", inverse_path="template_to_subject.xfm")
    print("steps per level %s, least Jacobian %.2f"
          % (found.report["iterations"], found.report["least_jacobian"]))

    # The Jacobian over the subject: where its brain had to grow or shrink.
    subject = tarvex.load_volume("subject.vrn")
    jacobian = tarvex.jacobian(found.transform, like=subject)
    print("Jacobian from %.2f to %.2f" % (jacobian.data.min(), jacobian.data.max()))

    # The atlas carried onto the subject (nearest neighbour, through the
    # inverse), and how well its labels land, against the atlas as it lies.
    atlas = tarvex.resample("atlas.vrn", found.inverse, like=subject, order=0)
    unmoved = atlas_of(grid)

    def dice(a, b):
        return 2 * (a & b).sum() / (a.sum() + b.sum())

    for label, name in ((1, "brain"), (2, "ventricles"), (3, "nucleus")):
        print("%-10s Dice %.3f, unregistered %.3f"
              % (name, dice(atlas.data == label, truth == label),
                 dice(unmoved == label, truth == label)))

    # The subject carried onto the template, as a group study would.
    on_template = tarvex.resample(subject, found.transform, like="template.vrn")
    tarvex.save_volume("subject_on_template.vrn", on_template)

    # The picture: the Jacobian's change from 1 over the subject.
    tarvex.plot_volume(subject, stat=tarvex.Volume.from_array(jacobian.data - 1, affine),
                       threshold=0.05, two_sided=True, cut=(-14, 10, 8),
                       title="Jacobian - 1 of subject to template",
                       out="bend_jacobian.png")


if __name__ == "__main__":
    main()
