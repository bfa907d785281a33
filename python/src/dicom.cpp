// DICOM series: read into volumes, or converted to files, by the DICOM back
// end of the volume library. The series are grouped and assembled there;
// here they are only handed over.

#include <pybind11/stl.h>

#include "library_call.h"
#include "memory_only.h"
#include "module_parts.h"

namespace py = pybind11;

namespace tarvex_python {
namespace {

std::vector<dicom_series> found_series(const std::vector<std::string> &paths, int threads,
                                       int *n_damaged) {
    return group_dicom_series(find_dicom_images(paths, threads, n_damaged));
}

// One entry per series: (volume handle or None, sidecar JSON, name, label,
// refusal); and the number of files that could not be read.
py::tuple read_dicom(const std::vector<std::string> &paths, int threads) {
    std::vector<std::tuple<std::unique_ptr<VolumeHandle>, std::string, std::string, std::string,
                           std::string>>
        entries;
    int n_damaged = 0;
    {
        LibraryCall call;
        MemoryOnly memory_only;
        for (dicom_series &series : found_series(paths, threads, &n_damaged)) {
            std::string why;
            Volume volume = dicom_series_volume(series, threads, &why);
            std::unique_ptr<VolumeHandle> handle;
            if (volume != nullptr)
                handle = std::make_unique<VolumeHandle>(
                    volume, std::string("converted from DICOM by ") + dicom_conversion_version());
            entries.emplace_back(std::move(handle),
                                 volume != nullptr ? dicom_series_sidecar(series) : "",
                                 series.name, series.label, volume != nullptr ? "" : why);
        }
    }
    py::list list;
    for (auto &[handle, sidecar, name, label, refusal] : entries) {
        py::object volume = handle ? py::cast(std::move(handle)) : py::none();
        list.append(py::make_tuple(volume, sidecar, name, label, refusal));
    }
    return py::make_tuple(list, n_damaged);
}

// Every series written into out_dir: (name, label, refusal) each, and the
// number of files that could not be read.
py::tuple convert_dicom(const std::vector<std::string> &paths, const std::string &out_dir,
                        const std::string &format, bool overwrite, int threads) {
    std::vector<std::tuple<std::string, std::string, std::string>> rows;
    int n_damaged = 0;
    {
        LibraryCall call;
        MemoryOnly memory_only;
        for (dicom_series &series : found_series(paths, threads, &n_damaged)) {
            std::string why;
            if (write_dicom_series(series, out_dir, format, overwrite, threads, &why) == OK)
                why.clear();
            rows.emplace_back(series.name, series.label, why);
        }
    }
    return py::make_tuple(rows, n_damaged);
}

} // namespace

void register_dicom(py::module_ &module) {
    module.def("read_dicom", &read_dicom, py::arg("paths"), py::arg("threads"));
    module.def("convert_dicom", &convert_dicom, py::arg("paths"), py::arg("out_dir"),
               py::arg("format"), py::arg("overwrite"), py::arg("threads"));
}

} // namespace tarvex_python
