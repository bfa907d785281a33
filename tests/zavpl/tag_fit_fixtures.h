#ifndef TARVEX_TEST_TAG_FIT_FIXTURES_H
#define TARVEX_TEST_TAG_FIT_FIXTURES_H

// Tag lists for the fit tests: source points spread in all three directions
// and their images under a known map.

#include <cmath>
#include <functional>
#include <vector>

#include <zavpl.h>

#include "Transforms/tag_fit_hook.h"

namespace tarvex_test {

// Rows of three coordinates, with the Real ** view the fit takes.
class TagList {
  public:
    TagList() = default;
    explicit TagList(std::vector<std::vector<Real>> rows) : rows_(std::move(rows)) { index(); }
    TagList(const TagList &other) : rows_(other.rows_) { index(); }
    TagList &operator=(const TagList &) = delete;

    Real **get() { return pointers_.data(); }
    int size() const { return (int)rows_.size(); }
    const std::vector<Real> &operator[](int i) const { return rows_[(size_t)i]; }

    // The image of every row under map.
    TagList mapped(const std::function<void(const Real *, Real *)> &map) const {
        std::vector<std::vector<Real>> out;
        for (const auto &row : rows_) {
            std::vector<Real> image(3);
            map(row.data(), image.data());
            out.push_back(image);
        }
        return TagList(out);
    }

  private:
    void index() {
        for (auto &row : rows_)
            pointers_.push_back(row.data());
    }
    std::vector<std::vector<Real>> rows_;
    std::vector<Real *> pointers_;
};

// n points spread through a box, none three on a line, not all in a plane.
inline TagList spread_tags(int n) {
    std::vector<std::vector<Real>> rows;
    for (int i = 0; i < n; ++i)
        rows.push_back({20.0 * std::sin(1.3 * i + 0.2), 15.0 * std::cos(0.7 * i * i + 1.0),
                        10.0 * std::sin(2.1 * i + 0.5) + 0.3 * i});
    return TagList(rows);
}

inline std::function<void(const Real *, Real *)> by_matrix(const Transform &t) {
    return [t](const Real *in, Real *out) {
        transform_point(&t, in[0], in[1], in[2], &out[0], &out[1], &out[2]);
    };
}

// Sets the child fault for a scope.
class ScopedFitFault {
  public:
    explicit ScopedFitFault(Tag_fit_fault fault) { set_tag_fit_fault(fault); }
    ~ScopedFitFault() { set_tag_fit_fault(TAG_FIT_NO_FAULT); }
    ScopedFitFault(const ScopedFitFault &) = delete;
    ScopedFitFault &operator=(const ScopedFitFault &) = delete;
};

} // namespace tarvex_test

#endif
