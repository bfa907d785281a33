// Writes a volume as a compressed NIfTI file and reads it back: the name of
// the file chooses how it is written, its first bytes how it is read. Then
// writes it on as a VORN file, which keeps what the NIfTI header said.
#include <cmath>
#include <cstdio>

#include <dezava_vo.h>

int main() {
    // Signed shorts over x, y, z (stored slowest first), 1.5 mm apart along
    // x, with the corner voxel at (-30, -20, 10) mm; every voxel holds its
    // own real value 10 z + y - x, the shorts standing for them one to one.
    const char *names[] = {"zspace", "yspace", "xspace"};
    Volume volume = create_volume(3, names, NC_SHORT, TRUE, 0.0, 0.0);
    int sizes[] = {3, 4, 5};
    set_volume_sizes(volume, sizes);
    Real steps[] = {2.0, 2.0, 1.5};
    Real starts[] = {10.0, -20.0, -30.0};
    set_volume_separations(volume, steps);
    set_volume_starts(volume, starts);
    set_volume_real_range(volume, -32768.0, 32767.0);
    if (alloc_volume_data(volume) != OK) return 1;
    for (int z = 0; z < 3; ++z)
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 5; ++x)
                set_volume_real_value(volume, z, y, x, 0, 0, 10.0 * z + y - x);

    // ".nii.gz": a NIfTI-1 file, compressed; the history's last line becomes
    // its description.
    if (output_volume("head.nii.gz", NC_NAT, FALSE, 0.0, 0.0, volume, "made by nifti_files\n",
                      nullptr) != OK)
        return 1;
    delete_volume(volume);

    // Read as any volume file is read: here into floats of real values.
    Volume read = nullptr;
    if (input_volume("head.nii.gz", 3, nullptr, NC_FLOAT, FALSE, 0.0, 0.0, TRUE, &read,
                     nullptr) != OK)
        return 1;
    Real voxel[] = {2, 3, 4, 0, 0}; // z 2, y 3, x 4
    Real x, y, z;
    convert_voxel_to_world(read, voxel, &x, &y, &z);
    Real value = get_volume_real_value(read, 2, 3, 4, 0, 0);
    printf("voxel (z 2, y 3, x 4) = %g at (%g, %g, %g) mm\n", value, x, y, z);
    printf("sform code %d, qform code %d\n", read->nifti_codes.sform_code,
           read->nifti_codes.qform_code);

    // On to a VORN file; read again, it still carries the NIfTI codes, and a
    // NIfTI file written from it would get them back.
    bool ok = output_volume("head.vrn", NC_NAT, FALSE, 0.0, 0.0, read, nullptr, nullptr) == OK;
    Volume again = nullptr;
    ok = ok && input_volume("head.vrn", 3, nullptr, NC_NAT, FALSE, 0.0, 0.0, TRUE, &again,
                            nullptr) == OK;
    ok = ok && again->nifti_codes.set && again->nifti_codes.sform_code == 2;
    printf("the VORN copy keeps them: %s\n", ok ? "yes" : "no");

    ok = ok && value == 19.0 && std::fabs(x + 24.0) < 1e-9 && std::fabs(y + 14.0) < 1e-9 &&
         std::fabs(z - 14.0) < 1e-9;
    delete_volume(read);
    if (again != nullptr) delete_volume(again);
    return ok ? 0 : 1;
}
