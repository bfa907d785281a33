"""python3 -m tarvex.info FILE...: what each volume file holds, without
reading its image. Exit status 1 when any file could not be described."""

import sys

from ._volume_values import storage_name
from ._volumes import volume_info


def _numbers(values):
    return " ".join("%g" % value for value in values)


def describe(path):
    """The lines printed for one file."""
    info = volume_info(path)
    lines = ["file: %s" % path]
    if info.get("format") == "nifti":
        lines.append("format: NIfTI-%d" % info["version"])
    else:
        lines.append("format: VORN version %d (%s)"
                     % (info["version"], "netCDF" if info["version"] == 1 else "HDF5"))
        lines.append("version: %d" % info["version"])
    lines += ["image type: %s" % storage_name(info["stored_nc_type"], info["stored_signed"]),
             "dimensions: %s" % " ".join(
                 "%s=%d" % pair for pair in zip(info["file_dim_names"], info["file_shape"])),
             "steps: %s" % _numbers(info["steps"]),
             "starts: %s" % _numbers(info["starts"])]
    for name, cosine in zip(info["dim_names"], info["direction_cosines"]):
        lines.append("direction cosines of %s: %s" % (name, _numbers(cosine)))
    lines.append("real range: %s" % _numbers(info["real_range"]))
    lines.append("valid range: %s" % _numbers(info["valid_range"]))
    chunks = info["chunks"]
    lines.append("chunks: %s" % ("none" if chunks is None else " ".join(map(str, chunks))))
    if info["space_type"]:
        lines.append("space type: %s" % info["space_type"])
    if info["history"]:
        lines.append("history:")
        lines.extend("  " + line for line in info["history"].rstrip("\n").split("\n"))
    return lines


def main(argv=None):
    paths = sys.argv[1:] if argv is None else argv
    if not paths:
        print("usage: python3 -m tarvex.info FILE...", file=sys.stderr)
        return 1
    status = 0
    for number, path in enumerate(paths):
        try:
            lines = describe(path)
        except (OSError, ValueError) as error:
            print("tarvex.info: %s" % error, file=sys.stderr)
            status = 1
            continue
        if number > 0:
            print()
        print("\n".join(lines))
    return status


if __name__ == "__main__":
    sys.exit(main())
