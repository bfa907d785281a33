// The copy of one piece between the variable's layout and the caller's
// buffer under dimension conversion.
//
// The copy walks units: along a reduced dimension a unit is one presented
// pixel (a block of stored pixels), along an enlarged one a stored pixel (a
// group of presented pixels), elsewhere a pixel of both. A get averages the
// unit's stored values (block entries times vector components) and stores
// the mean in every presented pixel of the unit; a put averages the
// caller's pixels of the unit and stores the mean in every stored value.
// Units whose entries all lie in the piece and in the caller's region go
// through a flat loop over the two offset tables; the few at the edges go
// through a checked path that bounds every entry by its own dimension, by
// the piece and by the caller's region.
//
// A reduction block may straddle two pieces. Pieces follow each other in
// the variable's order, so the entries of a block that lie before the
// piece were averaged by earlier pieces into the caller's pixel: a get
// counts that mean once for each of them, which carries the mean across
// pieces. A put has the caller's whole buffer and needs no carrying.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

#include "vr_convert.h"
#include "vr_icv_dimconv.h"
#include "vr_log.h"
#include "vr_typed_values.h"

namespace {

using vr_values::type_count;
using vr_values::value_type;

enum dim_kind { PLAIN_DIM, REDUCED_DIM, ENLARGED_DIM };

// One walked dimension: a variable dimension up to the fastest one walked.
struct walk_dim {
    dim_kind kind;
    bool flip;
    int64_t m, scale, off;
    int64_t block;                 // stored pixels of a whole reduction block
    int64_t rs, re;                // the caller's region, in ICV coordinates
    int64_t ps, pe;                // the piece, in variable coordinates
    int64_t first, last;           // units the piece touches
    int64_t fast_first, fast_last; // units whose entries all lie in place
};

// Stored indices [lo, hi] of the entries of unit j, within the dimension.
void stored_range(const walk_dim &d, int64_t j, int64_t *lo, int64_t *hi) {
    if (d.kind == PLAIN_DIM) {
        *lo = *hi = j;
    } else if (d.kind == ENLARGED_DIM) {
        *lo = *hi = d.flip ? d.m - 1 - j : j;
    } else {
        // Blocks are counted in presented order: from the end when flipped.
        int64_t t_lo = j * d.scale, t_hi = std::min(d.m - 1, t_lo + d.scale - 1);
        *lo = d.flip ? d.m - 1 - t_hi : t_lo;
        *hi = d.flip ? d.m - 1 - t_lo : t_hi;
    }
}

// First presented pixel of unit j, and how many the unit covers.
int64_t presented_first(const walk_dim &d, int64_t j) {
    if (d.kind == PLAIN_DIM) return j;
    return d.kind == REDUCED_DIM ? d.off + j : d.off + j * d.scale;
}
int64_t presented_span(const walk_dim &d) {
    return d.kind == ENLARGED_DIM ? d.scale : 1;
}
// Moving to the next unit, in stored pixels and in presented pixels.
int64_t stored_step(const walk_dim &d) {
    int64_t step = d.kind == REDUCED_DIM ? d.scale : 1;
    return d.flip ? -step : step;
}

bool unit_in_place(const walk_dim &d, int64_t j) {
    if (d.kind == REDUCED_DIM) {
        int64_t lo, hi;
        stored_range(d, j, &lo, &hi);
        return hi - lo + 1 == d.block && lo >= d.ps && hi <= d.pe;
    }
    if (d.kind == ENLARGED_DIM) {
        int64_t p = presented_first(d, j);
        return p >= d.rs && p + d.scale - 1 <= d.re;
    }
    return true;
}

// The units that have entries in the piece and pixels in the caller's
// region, and among them the interval of units entirely in place.
void find_units(walk_dim *d) {
    if (d->kind == PLAIN_DIM) {
        d->first = std::max(d->ps, d->rs);
        d->last = std::min(d->pe, d->re);
    } else {
        int64_t t_lo = d->flip ? d->m - 1 - d->pe : d->ps;
        int64_t t_hi = d->flip ? d->m - 1 - d->ps : d->pe;
        if (d->kind == REDUCED_DIM) {
            d->first = std::max(t_lo / d->scale, d->rs - d->off);
            d->last = std::min(t_hi / d->scale, d->re - d->off);
        } else {
            d->first = std::max(t_lo, VR_floor_div(d->rs - d->off, d->scale));
            d->last = std::min(t_hi, VR_floor_div(d->re - d->off, d->scale));
        }
    }
    // Units out of place lie only at the two ends.
    d->fast_first = d->first;
    while (d->fast_first <= d->last && !unit_in_place(*d, d->fast_first))
        d->fast_first++;
    d->fast_last = d->last;
    while (d->fast_last >= d->fast_first && !unit_in_place(*d, d->fast_last))
        d->fast_last--;
}

typedef double (*load_func)(const unsigned char *);
typedef void (*store_func)(unsigned char *, double);

template <size_t... I>
constexpr std::array<load_func, type_count> loads(std::index_sequence<I...>) {
    return {&vr_values::load<typename value_type<I>::type>...};
}
template <size_t... I>
constexpr std::array<store_func, type_count> stores(std::index_sequence<I...>) {
    return {&vr_values::store_value<typename value_type<I>::type>...};
}
const std::array<load_func, type_count> load_of = loads(std::make_index_sequence<type_count>());
const std::array<store_func, type_count> store_of = stores(std::make_index_sequence<type_count>());

// The value conversion of the current slice.
struct value_rules {
    bool do_scale, do_fill;
    double scale, offset;
    double fill_low, fill_high, fill_value;

    bool out_of_range(double value) const {
        return do_fill && vr_values::outside_valid_range(value, fill_low, fill_high);
    }
    // The mean of what was counted (0 for nothing), or the fill value.
    double finish(double sum, int64_t counted, bool filled) const {
        if (filled) return fill_value;
        double value = counted > 0 ? sum / static_cast<double>(counted) : 0.0;
        return do_scale ? value * scale + offset : value;
    }
};

// A run of units in place along the fastest walked dimension.
struct unit_run {
    const unsigned char *src;
    unsigned char *dst;
    int64_t units, src_step, dst_step;
    const int64_t *src_table, *dst_table;
    int64_t src_entries, dst_entries;
    // The means only need to round to the right integer: they may be
    // multiplied by the reciprocal of their count instead of divided.
    bool integer_means;
};

// Units are moved in two passes over a short stretch: the values of the
// stretch (means, filled or scaled) into doubles, then those into the
// destination. Each pass is specialised for its one value type, and the
// first for the use of the fill test and for small numbers of entries.
const int64_t stretch_units = 512;

// The sum of the Entries integers at src plus each offset.
template <typename Src, int Entries>
int64_t integer_sum(const unsigned char *src, const int64_t offsets[]) {
    int64_t sum = 0;
    for (int k = 0; k < Entries; k++) {
        Src value;
        memcpy(&value, src + offsets[k], sizeof(Src));
        sum += value;
    }
    return sum;
}

// Means of Entries integers each, multiplied by the reciprocal.
template <typename Src, int Entries>
void gather_integer_means(const unsigned char *src, int64_t step, const int64_t offsets[],
                          int64_t units, double *values) {
    const double inverse = 1.0 / Entries;
    bool packed = step == Entries * static_cast<int64_t>(sizeof(Src));
    for (int k = 0; k < Entries; k++)
        packed = packed && offsets[k] == k * static_cast<int64_t>(sizeof(Src));
    if (packed) {
        // Entries side by side, as vector components are: one typed array,
        // which the compiler can vectorise.
        Src block[stretch_units * Entries];
        memcpy(block, src, static_cast<size_t>(units * Entries) * sizeof(Src));
        for (int64_t u = 0; u < units; u++) {
            int64_t sum = 0;
            for (int k = 0; k < Entries; k++)
                sum += block[u * Entries + k];
            values[u] = static_cast<double>(sum) * inverse;
        }
        return;
    }
    for (int64_t u = 0; u < units; u++, src += step)
        values[u] = static_cast<double>(integer_sum<Src, Entries>(src, offsets)) * inverse;
}

// Fields are copied to locals first: stores through byte pointers could
// alias them, which would reload them for every unit. Without the fill test
// every entry counts, and integer values are summed exactly as integers.
template <typename Src, bool Fill, int Entries>
void gather_values(const unit_run &r, int64_t first, int64_t units, const value_rules &rules,
                   double *values) {
    const int64_t entries = Entries > 0 ? Entries : r.src_entries;
    int64_t table[Entries > 0 ? Entries : 1];
    for (int k = 0; k < Entries; k++)
        table[k] = r.src_table[k];
    const int64_t *offsets = Entries > 0 ? table : r.src_table;
    const int64_t step = r.src_step;
    const value_rules rule = rules;
    const unsigned char *src = r.src + first * step;
    if constexpr (!Fill && Entries > 0 && std::is_integral_v<Src> && sizeof(Src) < 8) {
        // A mean of integers is a multiple of 1 / Entries, so a last bit
        // lost to the reciprocal never moves it across a rounding point
        // (Entries of 2 and 4 have exact reciprocals).
        if (r.integer_means && !rule.do_scale) {
            gather_integer_means<Src, Entries>(src, step, offsets, units, values);
            return;
        }
        const double count = Entries;
        for (int64_t u = 0; u < units; u++, src += step) {
            double mean = static_cast<double>(integer_sum<Src, Entries>(src, offsets)) / count;
            values[u] = rule.do_scale ? mean * rule.scale + rule.offset : mean;
        }
        return;
    }
    if constexpr (Fill && Entries > 0) {
        // A unit with any entry out of range is the fill value, so every
        // entry of the others counts: the test needs no branch per entry.
        const double low = rule.fill_low, high = rule.fill_high, fill = rule.fill_value;
        const double scale = rule.scale, offset = rule.offset;
        const bool do_scale = rule.do_scale;
        for (int64_t u = 0; u < units; u++, src += step) {
            double sum = 0.0;
            bool out = false;
            for (int k = 0; k < Entries; k++) {
                double value = vr_values::load<Src>(src + offsets[k]);
                out |= (value < low) | (value > high);
                sum += value;
            }
            double mean = sum / static_cast<double>(Entries);
            if (do_scale) mean = mean * scale + offset;
            values[u] = out ? fill : mean;
        }
        return;
    }
    for (int64_t u = 0; u < units; u++, src += step) {
        double sum = 0.0;
        int64_t counted = 0;
        bool filled = false;
        for (int64_t k = 0; k < entries; k++) {
            double value = vr_values::load<Src>(src + offsets[k]);
            if (Fill && rule.out_of_range(value)) {
                filled = true;
            } else {
                sum += value;
                counted++;
            }
        }
        values[u] = rule.finish(sum, counted, filled);
    }
}

// InRange: the values are known to be numbers within Dst's range (means
// of integers that Dst holds), and need no clamping.
template <typename Dst, bool InRange>
void store_values(const unit_run &r, int64_t first, int64_t units, const double *values) {
    const int64_t step = r.dst_step, entries = r.dst_entries;
    const int64_t *table = r.dst_table;
    unsigned char *dst = r.dst + first * step;
    if (entries == 1 && step == static_cast<int64_t>(sizeof(Dst))) {
        // Side by side: converted as one array, then copied.
        Dst converted[stretch_units];
        for (int64_t u = 0; u < units; u++)
            converted[u] = InRange ? vr_values::to_value_in_range<Dst>(values[u])
                                   : vr_values::to_value<Dst>(values[u]);
        memcpy(dst + table[0], converted, static_cast<size_t>(units) * sizeof(Dst));
        return;
    }
    if (entries == 1) {
        dst += table[0];
        for (int64_t u = 0; u < units; u++, dst += step)
            vr_values::store_value<Dst>(dst, values[u]);
        return;
    }
    for (int64_t u = 0; u < units; u++, dst += step)
        for (int64_t k = 0; k < entries; k++)
            vr_values::store_value<Dst>(dst + table[k], values[u]);
}

typedef void (*gather_func)(const unit_run &, int64_t, int64_t, const value_rules &, double *);
typedef void (*store_func_run)(const unit_run &, int64_t, int64_t, const double *);

// Gathers by source type, fill use and entries 1 to 4 (0: any number).
const int small_entries = 5;
template <typename Src, bool Fill, size_t... E>
constexpr std::array<gather_func, small_entries> gathers_of(std::index_sequence<E...>) {
    return {&gather_values<Src, Fill, static_cast<int>(E)>...};
}
template <size_t... T>
constexpr std::array<std::array<std::array<gather_func, small_entries>, 2>, type_count>
all_gathers(std::index_sequence<T...>) {
    return {{{gathers_of<typename value_type<T>::type, false>(
                  std::make_index_sequence<small_entries>()),
              gathers_of<typename value_type<T>::type, true>(
                  std::make_index_sequence<small_entries>())}...}};
}
const std::array<std::array<std::array<gather_func, small_entries>, 2>, type_count> gather_of =
    all_gathers(std::make_index_sequence<type_count>());

template <size_t... T>
constexpr std::array<std::array<store_func_run, 2>, type_count>
all_stores(std::index_sequence<T...>) {
    return {{{&store_values<typename value_type<T>::type, false>,
              &store_values<typename value_type<T>::type, true>}...}};
}
const std::array<std::array<store_func_run, 2>, type_count> store_run_of =
    all_stores(std::make_index_sequence<type_count>());

void copy_run(const unit_run &r, int src_index, int dst_index, const value_rules &rules) {
    size_t entries = r.src_entries < small_entries ? static_cast<size_t>(r.src_entries) : 0;
    gather_func gather = gather_of[static_cast<size_t>(src_index)][rules.do_fill ? 1 : 0][entries];
    bool in_range =
        !rules.do_scale && !rules.do_fill && vr_values::integers_within(src_index, dst_index);
    unit_run run = r;
    run.integer_means = in_range && vr_values::is_integer_index(dst_index);
    store_func_run store = store_run_of[static_cast<size_t>(dst_index)][in_range ? 1 : 0];
    double values[stretch_units];
    for (int64_t first = 0; first < r.units; first += stretch_units) {
        int64_t units = std::min(stretch_units, r.units - first);
        gather(run, first, units, rules, values);
        store(run, first, units, values);
    }
}

// Everything the copy of one piece needs.
struct piece_copy {
    bool get;
    int nwalk; // walked dimensions
    int nvar;  // variable dimensions
    bool averaged;
    int64_t vector_size;
    walk_dim dims[VR_MAX_VAR_DIMS];
    int64_t ps[VR_MAX_VAR_DIMS], pe[VR_MAX_VAR_DIMS];      // the piece, every variable dimension
    int64_t vstride[VR_MAX_VAR_DIMS];                      // bytes in the piece buffer
    int64_t rs[VR_MAX_VAR_DIMS], cstride[VR_MAX_VAR_DIMS]; // the caller's buffer
    unsigned char *piece, *caller;
    int var_index, usr_index;
    value_rules rules;
    const int64_t *var_table, *usr_table;
    int64_t var_entries, usr_entries;
    bool tables_ready;
};

// Calls visit with the byte offset of every point of the box [lo, hi]
// (inclusive, n dimensions) relative to origin, last dimension fastest.
template <typename Visit>
void for_each_offset(int n, const int64_t lo[], const int64_t hi[], const int64_t origin[],
                     const int64_t stride[], Visit visit) {
    int64_t at[VR_MAX_VAR_DIMS];
    int64_t offset = 0;
    for (int d = 0; d < n; d++) {
        if (lo[d] > hi[d]) return;
        at[d] = lo[d];
        offset += (lo[d] - origin[d]) * stride[d];
    }
    while (true) {
        visit(offset);
        int d = n - 1;
        for (; d >= 0; d--) {
            if (at[d] < hi[d]) {
                at[d]++;
                offset += stride[d];
                break;
            }
            offset -= (at[d] - lo[d]) * stride[d];
            at[d] = lo[d];
        }
        if (d < 0) return;
    }
}

// How many points of the box [lo, hi] come before point p in the
// variable's order.
int64_t points_before(int n, const int64_t lo[], const int64_t hi[], const int64_t p[]) {
    int64_t inner[VR_MAX_VAR_DIMS + 1];
    inner[n] = 1;
    for (int d = n - 1; d >= 0; d--)
        inner[d] = inner[d + 1] * (hi[d] - lo[d] + 1);
    int64_t before = 0;
    for (int d = 0; d < n; d++) {
        if (p[d] < lo[d]) break;
        if (p[d] > hi[d]) {
            before += inner[d];
            break;
        }
        before += (p[d] - lo[d]) * inner[d + 1];
    }
    return before;
}

// One unit through the checked path; j holds its index in every walked
// dimension.
void copy_unit_checked(const piece_copy &c, const int64_t j[]) {
    int64_t vlo[VR_MAX_VAR_DIMS], vhi[VR_MAX_VAR_DIMS]; // the unit's stored values
    int64_t ilo[VR_MAX_VAR_DIMS], ihi[VR_MAX_VAR_DIMS]; // those in the piece
    int64_t clo[VR_MAX_VAR_DIMS], chi[VR_MAX_VAR_DIMS]; // its pixels in the caller's region
    for (int d = 0; d < c.nwalk; d++) {
        const walk_dim &w = c.dims[d];
        stored_range(w, j[d], &vlo[d], &vhi[d]);
        int64_t p = presented_first(w, j[d]);
        clo[d] = std::max(p, w.rs);
        chi[d] = std::min(p + presented_span(w) - 1, w.re);
    }
    if (c.averaged) {
        vlo[c.nvar - 1] = 0;
        vhi[c.nvar - 1] = c.vector_size - 1;
    }
    for (int d = 0; d < c.nvar; d++) {
        ilo[d] = std::max(vlo[d], c.ps[d]);
        ihi[d] = std::min(vhi[d], c.pe[d]);
    }
    load_func load_var = load_of[static_cast<size_t>(c.var_index)];
    load_func load_usr = load_of[static_cast<size_t>(c.usr_index)];
    double sum = 0.0;
    int64_t counted = 0;
    bool filled = false;
    auto count_value = [&](double value, int64_t weight) {
        if (c.rules.out_of_range(value)) {
            filled = true;
        } else {
            sum += value * static_cast<double>(weight);
            counted += weight;
        }
    };

    if (c.get) {
        for_each_offset(c.nvar, ilo, ihi, c.ps, c.vstride,
                        [&](int64_t at) { count_value(load_var(c.piece + at), 1); });
        int64_t before = points_before(c.nvar, vlo, vhi, c.ps);
        if (before > 0) {
            // The mean of the entries that earlier pieces held.
            int64_t at = 0;
            for (int d = 0; d < c.nwalk; d++)
                at += (clo[d] - c.rs[d]) * c.cstride[d];
            double carried = load_usr(c.caller + at);
            if (c.rules.do_scale)
                carried = c.rules.scale != 0.0 ? (carried - c.rules.offset) / c.rules.scale : 0.0;
            count_value(carried, before);
        }
        double value = c.rules.finish(sum, counted, filled);
        store_func store = store_of[static_cast<size_t>(c.usr_index)];
        for_each_offset(c.nwalk, clo, chi, c.rs, c.cstride,
                        [&](int64_t at) { store(c.caller + at, value); });
    } else {
        for_each_offset(c.nwalk, clo, chi, c.rs, c.cstride,
                        [&](int64_t at) { count_value(load_usr(c.caller + at), 1); });
        double value = c.rules.finish(sum, counted, filled);
        store_func store = store_of[static_cast<size_t>(c.var_index)];
        for_each_offset(c.nvar, ilo, ihi, c.ps, c.vstride,
                        [&](int64_t at) { store(c.piece + at, value); });
    }
}

// Fills the offset tables for units in place of this piece: the variable's
// over whole reduction blocks and the vector components, the caller's over
// whole enlarged groups. False when no unit can be in place.
bool fill_tables(piece_copy *c, vr_icv_type *icvp) {
    for (int d = 0; d < c->nwalk; d++)
        if (c->dims[d].fast_first > c->dims[d].fast_last) return false;
    if (c->averaged && (c->ps[c->nvar - 1] != 0 || c->pe[c->nvar - 1] != c->vector_size - 1))
        return false;

    int64_t lo[VR_MAX_VAR_DIMS + 1], hi[VR_MAX_VAR_DIMS + 1], stride[VR_MAX_VAR_DIMS + 1];
    int n = 0;
    for (int d = 0; d < c->nwalk; d++) {
        if (c->dims[d].kind != REDUCED_DIM) continue;
        lo[n] = 0;
        hi[n] = c->dims[d].block - 1;
        stride[n++] = c->vstride[d];
    }
    if (c->averaged) {
        lo[n] = 0;
        hi[n] = c->vector_size - 1;
        stride[n++] = c->vstride[c->nvar - 1];
    }
    int64_t entries = 0;
    int64_t *table = icvp->derv_var_pix_off;
    for_each_offset(n, lo, hi, lo, stride, [&](int64_t at) {
        if (entries < icvp->derv_var_pix_num) table[entries] = at;
        entries++;
    });
    if (entries != icvp->derv_var_pix_num) return false;

    n = 0;
    for (int d = 0; d < c->nwalk; d++) {
        if (c->dims[d].kind != ENLARGED_DIM) continue;
        lo[n] = 0;
        hi[n] = c->dims[d].scale - 1;
        stride[n++] = c->cstride[d];
    }
    entries = 0;
    table = icvp->derv_usr_pix_off;
    for_each_offset(n, lo, hi, lo, stride, [&](int64_t at) {
        if (entries < icvp->derv_usr_pix_num) table[entries] = at;
        entries++;
    });
    if (entries != icvp->derv_usr_pix_num) return false;

    c->var_table = icvp->derv_var_pix_off;
    c->var_entries = icvp->derv_var_pix_num;
    c->usr_table = icvp->derv_usr_pix_off;
    c->usr_entries = icvp->derv_usr_pix_num;
    return true;
}

// The units in place [from, to] along the fastest walked dimension, the
// slower ones at j.
void copy_units_in_place(const piece_copy &c, int64_t j[], int64_t from, int64_t to) {
    int f = c.nwalk - 1;
    j[f] = from;
    int64_t var_at = 0, usr_at = 0;
    for (int d = 0; d < c.nwalk; d++) {
        int64_t lo, hi;
        stored_range(c.dims[d], j[d], &lo, &hi);
        var_at += (lo - c.ps[d]) * c.vstride[d];
        usr_at += (presented_first(c.dims[d], j[d]) - c.rs[d]) * c.cstride[d];
    }
    const walk_dim &w = c.dims[f];
    int64_t var_step = stored_step(w) * c.vstride[f];
    int64_t usr_step = (w.kind == ENLARGED_DIM ? w.scale : 1) * c.cstride[f];
    int64_t units = to - from + 1;
    if (c.get) {
        unit_run r{c.piece + var_at, c.caller + usr_at, units,         var_step,      usr_step,
                   c.var_table,      c.usr_table,       c.var_entries, c.usr_entries, false};
        copy_run(r, c.var_index, c.usr_index, c.rules);
    } else {
        unit_run r{c.caller + usr_at, c.piece + var_at, units,         usr_step,      var_step,
                   c.usr_table,       c.var_table,      c.usr_entries, c.var_entries, false};
        copy_run(r, c.usr_index, c.var_index, c.rules);
    }
}

// Walks every unit of the piece, the fastest walked dimension innermost.
void copy_piece(const piece_copy &c) {
    int64_t j[VR_MAX_VAR_DIMS] = {};
    for (int d = 0; d < c.nwalk; d++) {
        if (c.dims[d].first > c.dims[d].last) return;
        j[d] = c.dims[d].first;
    }
    if (c.nwalk == 0) {
        copy_unit_checked(c, j);
        return;
    }
    int f = c.nwalk - 1;
    const walk_dim &inner = c.dims[f];
    while (true) {
        bool in_place = c.tables_ready;
        for (int d = 0; d < f && in_place; d++)
            in_place = j[d] >= c.dims[d].fast_first && j[d] <= c.dims[d].fast_last;
        int64_t fast_first = in_place ? inner.fast_first : inner.last + 1;
        int64_t fast_last = in_place ? inner.fast_last : inner.last;
        for (j[f] = inner.first; j[f] < fast_first; j[f]++)
            copy_unit_checked(c, j);
        if (fast_first <= fast_last) copy_units_in_place(c, j, fast_first, fast_last);
        for (j[f] = fast_last + 1; j[f] <= inner.last; j[f]++)
            copy_unit_checked(c, j);

        int d = f - 1;
        for (; d >= 0; d--) {
            if (++j[d] <= c.dims[d].last) break;
            j[d] = c.dims[d].first;
        }
        if (d < 0) return;
    }
}

} // namespace

int VR_icv_dimconvert(int operation, vr_icv_type *icvp, long start[], long count[], void *values,
                      long bufstart[], long bufcount[], void *buffer) {
    VR_ENTRY("VR_icv_dimconvert");
    (void)start;
    (void)count;
    piece_copy c;
    c.get = operation == VR_PRIV_GET;
    c.nvar = icvp->var_ndims;
    c.averaged = icvp->var_is_vector && icvp->user_do_scalar;
    c.vector_size = icvp->var_vector_size;
    c.nwalk = icvp->derv_dimconv_fastdim + 1;
    c.piece = static_cast<unsigned char *>(buffer);
    c.caller = static_cast<unsigned char *>(values);
    c.var_index = vr_values::type_index(
        icvp->var_type, VR_get_sign(icvp->var_type, icvp->var_sign) == VR_PRIV_SIGNED);
    c.usr_index = vr_values::type_index(
        icvp->user_type, VR_get_sign(icvp->user_type, icvp->user_sign) == VR_PRIV_SIGNED);
    double eps = std::fabs(icvp->fill_valid_max - icvp->fill_valid_min) * 1.1920928955078125e-6;
    c.rules = {icvp->do_scale != 0, icvp->do_fillvalue != 0,    icvp->scale,
               icvp->offset,        icvp->fill_valid_min - eps, icvp->fill_valid_max + eps,
               icvp->user_fillvalue};

    for (int d = c.nvar - 1; d >= 0; d--) {
        c.ps[d] = bufstart[d];
        c.pe[d] = bufstart[d] + bufcount[d] - 1;
        c.vstride[d] = d == c.nvar - 1 ? icvp->var_typelen : c.vstride[d + 1] * bufcount[d + 1];
    }
    int last_image = c.nvar - 1 - (icvp->var_is_vector ? 1 : 0);
    for (int d = c.nwalk - 1; d >= 0; d--) {
        c.rs[d] = icvp->derv_icv_start[d];
        c.cstride[d] =
            d == c.nwalk - 1 ? icvp->user_typelen : c.cstride[d + 1] * icvp->derv_icv_count[d + 1];
        walk_dim &w = c.dims[d];
        w.kind = PLAIN_DIM;
        w.flip = false;
        w.m = w.scale = 1;
        w.off = 0;
        int i = last_image - d;
        if (i >= 0 && i < icvp->user_num_imgdims) {
            w.kind = icvp->derv_dim_grow[i] ? ENLARGED_DIM : REDUCED_DIM;
            w.flip = icvp->derv_dim_flip[i] != 0;
            w.m = icvp->var_dim_size[i];
            w.scale = icvp->derv_dim_scale[i];
            w.off = icvp->derv_dim_off[i];
        }
        w.block = std::min(w.scale, w.m);
        w.rs = icvp->derv_icv_start[d];
        w.re = w.rs + icvp->derv_icv_count[d] - 1;
        w.ps = c.ps[d];
        w.pe = c.pe[d];
        find_units(&w);
    }
    c.tables_ready = fill_tables(&c, icvp);
    copy_piece(c);
    VR_RETURN(VR_NOERROR);
}
