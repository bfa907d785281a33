// Label statistics from Python: the library's rows for each data volume as
// columns of NumPy arrays, and files of label names as dicts.

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include <dezava_vo.h>

#include "library_call.h"
#include "module_parts.h"
#include "volume_handle.h"

namespace tarvex_python {

namespace py = pybind11;

namespace {

// The dict's columns after frame and label. The first two are integer counts; the other nine are
// reals, in the same order as the numbers array below.
const char *const column_names[] = {"voxels",     "values",     "volume_mm3", "mean",
                                    "std",        "min",        "max",        "median",
                                    "centroid_x", "centroid_y", "centroid_z"};

// One dict of columns (frame, label, then column_names) per data volume, a
// series' frames one after another.
py::list label_statistics(const std::vector<py::object> &data, py::object labels, py::object mask,
                          bool include_background, bool resample_labels,
                          std::optional<std::vector<int64_t>> wanted, int threads) {
    // The handles are cast before the LibraryCall, since the casts need the interpreter lock.
    std::vector<Volume> volumes;
    for (const py::object &d : data)
        volumes.push_back(d.cast<const VolumeHandle &>().volume());
    Volume label_volume = labels.is_none() ? nullptr : labels.cast<const VolumeHandle &>().volume();
    Volume mask_volume = mask.is_none() ? nullptr : mask.cast<const VolumeHandle &>().volume();
    label_statistics_options options;
    set_default_label_statistics_options(&options);
    options.include_background = include_background ? TRUE : FALSE;
    options.resample_labels = resample_labels ? TRUE : FALSE;
    if (wanted) {
        // The pointer refers to the optional vector, which lives for the whole call.
        options.wanted_labels = wanted->data();
        options.n_wanted_labels = (int64_t)wanted->size();
    }
    options.n_threads = threads;
    std::vector<std::vector<label_statistics_row>> results;
    std::vector<int64_t> rows_per_frame;
    {
        LibraryCall call;
        for (Volume volume : volumes) {
            int64_t n_frames = 0, n = 0;
            label_statistics_row *rows = nullptr;
            // Each data volume gives n_frames * n rows, frame by frame with n rows per frame. The
            // rows are copied into a vector and the library's buffer is freed at once.
            if (compute_frame_label_statistics(volume, label_volume, mask_volume, &options,
                                               &n_frames, &n, &rows) != OK)
                call.fail_argument("cannot compute the label statistics");
            results.emplace_back(rows, rows + n_frames * n);
            rows_per_frame.push_back(n);
            delete_label_statistics(rows);
        }
    }
    // The NumPy arrays are filled only after the library lock is released.
    py::list tables;
    for (size_t v = 0; v < results.size(); ++v) {
        const auto &rows = results[v];
        const py::ssize_t n = (py::ssize_t)rows.size();
        py::array_t<int64_t> frame(n), label(n), voxels(n), values(n);
        std::vector<py::array_t<double>> reals;
        for (int c = 0; c < 9; ++c)
            reals.emplace_back(n);
        for (py::ssize_t r = 0; r < n; ++r) {
            const label_statistics_row &row = rows[r];
            // The frame number comes from the row index. With 4 labels per frame, row 9 is frame
            // 2. max keeps the divisor at least 1.
            frame.mutable_at(r) = r / std::max<int64_t>(1, rows_per_frame[v]);
            label.mutable_at(r) = row.label;
            voxels.mutable_at(r) = row.n_voxels;
            values.mutable_at(r) = row.n_values;
            const double numbers[9] = {row.volume_mm3,  row.mean,        row.std_dev,
                                       row.minimum,     row.maximum,     row.median,
                                       row.centroid[0], row.centroid[1], row.centroid[2]};
            for (int c = 0; c < 9; ++c)
                reals[c].mutable_at(r) = numbers[c];
        }
        py::dict table;
        table["frame"] = frame;
        table["label"] = label;
        table[column_names[0]] = voxels;
        table[column_names[1]] = values;
        for (int c = 0; c < 9; ++c)
            table[column_names[2 + c]] = reals[c];
        tables.append(table);
    }
    return tables;
}

py::dict label_names(const std::string &path) {
    std::map<int, std::string> names;
    std::string why;
    {
        LibraryCall call;
        // When the file cannot be opened, fail_reading raises the OSError. Otherwise the text in
        // why becomes a ValueError.
        if (!read_label_names(path, &names, &why)) {
            if (file_access_error(path, false) != 0) call.fail_reading(path, why);
            call.fail_argument(why);
        }
    }
    py::dict out;
    for (const auto &entry : names)
        out[py::int_(entry.first)] = py::str(entry.second);
    return out;
}

} // namespace

void register_label_statistics(py::module_ &module) {
    module.def("label_statistics", &label_statistics, py::arg("data"), py::arg("labels"),
               py::arg("mask"), py::arg("include_background"), py::arg("resample_labels"),
               py::arg("wanted"), py::arg("threads"));
    module.def("read_label_names", &label_names, py::arg("path"));
}

} // namespace tarvex_python
