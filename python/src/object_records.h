#ifndef TARVEX_PYTHON_OBJECT_RECORDS_H
#define TARVEX_PYTHON_OBJECT_RECORDS_H

// Python records of graphics objects (dicts made by the pure-Python layer)
// turned into library objects, for writing and scan conversion.

#include <string>
#include <vector>

#include <pybind11/pybind11.h>

#include <zavpl.h>

#include "library_call.h"

namespace tarvex_python {

// What one record holds, taken out of the Python record (which keeps its
// arrays alive) before the library is entered.
struct ObjectParts {
    std::string kind;
    bool visibility = true;
    const float *points = nullptr;
    const float *normals = nullptr;
    int n_points = 0;
    const int *end_indices = nullptr;
    int n_items = 0;
    const int *indices = nullptr;
    int n_indices = 0;
    int colour_flag = 0;
    const uint32_t *colours = nullptr;
    int n_colours = 0;
    Surfprop surfprop = {0.3f, 0.3f, 0.4f, 10.0f, 1.0f};
    float line_thickness = 1.0f;
    int m = 0, n = 0;
    bool m_closed = false, n_closed = false;
    int type = 0, patient_id = -1, structure_id = -1;
    double size = 1.0;
    uint32_t colour = 0xFFFFFFFFu;
    float position[3] = {0, 0, 0};
    std::string text;
    int x_size = 0, y_size = 0;
    const void *pixels = nullptr;
    std::vector<ObjectParts> children;
    // The arrays the pointers above point into (converted copies included).
    std::vector<pybind11::object> kept;
};

// Reads a record; needs the interpreter lock, as does destroying the parts.
ObjectParts parts_of(const pybind11::dict &record);

// A new library object (null for an unknown kind); needs the library lock.
object_struct *build_object(const ObjectParts &parts);

// The objects of the records, freed with the holder (under the library
// lock).
class BuiltObjects {
  public:
    BuiltObjects() = default;
    ~BuiltObjects() { delete_object_list(n_objects, objects); }
    BuiltObjects(const BuiltObjects &) = delete;
    BuiltObjects &operator=(const BuiltObjects &) = delete;
    int n_objects = 0;
    object_struct **objects = nullptr;
};

// The parts of each record of the list; needs the interpreter lock.
std::vector<ObjectParts> parts_of_records(const pybind11::list &records);

// Builds every object into *built, in order; an unknown kind fails the
// call with a ValueError. Needs the library lock (the call's).
void build_all(const std::vector<ObjectParts> &wanted, const LibraryCall &call,
               BuiltObjects *built);

} // namespace tarvex_python

#endif
