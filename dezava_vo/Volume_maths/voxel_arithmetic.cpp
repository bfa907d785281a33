/*
 * Evaluates one expression at every voxel of several volumes on one grid and writes the values
 * into a new result volume. evaluate checks the inputs and grids and compiles one muparser
 * instance per thread, where compile binds each volume name to a slot of voxel_parser::values. It
 * then creates the result and has run_shared_runs hand out rows to evaluate_rows, which reads one
 * row from every volume, loads each voxel's values into its thread's slots and writes out the row
 * of results. The first failure inside any thread is recorded in the shared evaluation and
 * reported after the pass, and bad_alloc that escapes the local handlers reaches
 * evaluate_voxel_expression.
 */
#include "Volume_maths/voxel_arithmetic.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <deque>
#include <memory>
#include <new>
#include <set>
#include <vector>

#include <muParser.h>

#include "Prog_utils/messages.h"
#include "Prog_utils/shared_runs.h"
#include "Volume_maths/result_volumes.h"
#include "Volume_maths/volume_grids.h"
#include "Volumes/hyperslab.h"
#include "Volumes/volume_access.h"

namespace {

const char *const caller = "evaluate_voxel_expression";

// Any condition other than 0 picks a; NaN also picks a, because NaN != 0.0 is true.
mu::value_type if_then_else(mu::value_type c, mu::value_type a, mu::value_type b) {
    return c != 0.0 ? a : b;
}
mu::value_type both(mu::value_type a, mu::value_type b) {
    return a != 0.0 && b != 0.0 ? 1.0 : 0.0;
}
mu::value_type either(mu::value_type a, mu::value_type b) {
    return a != 0.0 || b != 0.0 ? 1.0 : 0.0;
}
mu::value_type natural_log(mu::value_type v) {
    return std::log(v);
}

// A parser with our words: and, or, if(c, a, b), and log as the natural
// logarithm whatever the library's version takes it for.
void add_our_words(mu::Parser &parser) {
    // The words are defined at muparser's own logical-and and logical-or priorities, so "and"
    // binds like && and "or" like ||.
    parser.DefineOprt("and", both, mu::prLAND);
    parser.DefineOprt("or", either, mu::prLOR);
    parser.DefineFun("if", if_then_else, false);
    parser.DefineFun("log", natural_log);
}

std::string joined(const std::vector<std::string> &names) {
    std::string text;
    for (const std::string &name : names)
        text += (text.empty() ? "" : ", ") + name;
    return text;
}

// Why a name cannot name a volume, or "".
std::string name_refusal(const mu::Parser &parser, const std::string &name) {
    // A name must start with a letter or an underscore, and every later character must be a
    // letter, a digit or an underscore.
    const bool first_ok = !name.empty() && (std::isalpha((unsigned char)name[0]) || name[0] == '_');
    bool rest_ok = first_ok;
    for (char c : name)
        rest_ok = rest_ok && (std::isalnum((unsigned char)c) || c == '_');
    if (!rest_ok)
        return "\"" + name +
               "\" is not a name of letters, digits and underscores starting with a letter";
    // This runs after add_our_words, so "if" and "log" count as function names here, alongside the
    // library's own functions and constants.
    if (name == "and" || name == "or" || parser.GetFunDef().count(name) != 0 ||
        parser.GetConst().count(name) != 0)
        return "\"" + name + "\" is a word of the expressions and cannot name a volume";
    return "";
}

// Variables the expression meets but that are not given: the parser makes
// them here, so that they can be listed.
struct unknown_names {
    // A deque keeps the addresses of earlier elements when it grows, so pointers already handed to
    // the parser stay valid as more unknown names turn up.
    std::deque<mu::value_type> storage;
    std::vector<std::string> names;
};

// The parser calls this for each undefined variable and gets a slot back, so parsing goes on and
// every unknown name is collected rather than only the first.
mu::value_type *make_unknown(const mu::char_type *name, void *data) {
    unknown_names *unknown = static_cast<unknown_names *>(data);
    unknown->names.push_back(name);
    unknown->storage.push_back(0.0);
    return &unknown->storage.back();
}

// A compiled parser whose variables are values[0 .. n).
struct voxel_parser {
    mu::Parser parser;
    std::vector<mu::value_type> values;
};

// Compiles expression with names bound to parser->values; false after
// *why.
bool compile(const char *expression, int n_names, const char *const names[], voxel_parser *vp,
             std::string *why, std::string *used) {
    try {
        add_our_words(vp->parser);
        // The parser keeps the addresses of these slots, so values must not be resized once
        // DefineVar has bound them.
        vp->values.assign(n_names, 0.0);
        std::set<std::string> seen;
        for (int v = 0; v < n_names; ++v) {
            const std::string name = names[v] != nullptr ? names[v] : "";
            *why = name_refusal(vp->parser, name);
            // Duplicates are checked only for a name that is otherwise acceptable, so each refusal
            // gives one reason.
            if (why->empty() && !seen.insert(name).second)
                *why = "the name \"" + name + "\" is given twice";
            if (!why->empty()) return false;
            vp->parser.DefineVar(name, &vp->values[v]);
        }
        unknown_names unknown;
        vp->parser.SetVarFactory(make_unknown, &unknown);
        vp->parser.SetExpr(expression);
        // Eval forces the parse with every variable at 0; a bad expression throws ParserError,
        // while arithmetic such as 1/a just gives inf here.
        vp->parser.Eval();
        if (!unknown.names.empty()) {
            std::vector<std::string> given(names, names + n_names);
            *why = "the expression names " + joined(unknown.names) + ", which " +
                   (unknown.names.size() == 1 ? "is" : "are") + " not given" +
                   (given.empty() ? "" : " (given: " + joined(given) + ")");
            return false;
        }
        // The factory is cleared because unknown is a local that goes out of scope when this
        // function returns.
        vp->parser.SetVarFactory(nullptr, nullptr);
        if (used != nullptr) {
            std::vector<std::string> names_used;
            for (const auto &entry : vp->parser.GetUsedVar())
                names_used.push_back(entry.first);
            *used = joined(names_used);
        }
        return true;
    } catch (const mu::ParserError &error) {
        *why = "the expression \"" + std::string(expression) +
               "\" does not parse: " + error.GetMsg();
        return false;
    }
}

struct evaluation {
    Volume result;
    std::vector<Volume> volumes;
    std::vector<std::unique_ptr<voxel_parser>> parsers; // one per thread
    int sizes[MAX_DIMENSIONS];
    int n_dimensions;
    int64_t row_length, n_rows;
    // failed is atomic because every thread reads it; the first thread that sets it is the only
    // one that writes failure.
    std::atomic<bool> failed{false};
    std::string failure;
};

// Row r of a volume of n dimensions: its start index, all but the last
// dimension, last index fastest.
void row_start(const evaluation &e, int64_t r, int start[MAX_DIMENSIONS]) {
    for (int d = 0; d < MAX_DIMENSIONS; ++d)
        start[d] = 0;
    for (int d = e.n_dimensions - 2; d >= 0; --d) {
        start[d] = (int)(r % e.sizes[d]);
        r /= e.sizes[d];
    }
}

// For sizes {4,5,6} this gives count {1,1,6,0,0}: one row, with 0 for the dimensions the volume
// lacks.
void counts_of_row(const evaluation &e, int count[MAX_DIMENSIONS]) {
    for (int d = 0; d < MAX_DIMENSIONS; ++d)
        count[d] = d < e.n_dimensions - 1 ? 1 : d == e.n_dimensions - 1 ? e.sizes[d] : 0;
}

void evaluate_rows(void *data, int64_t first, int64_t end, int thread) {
    evaluation &e = *static_cast<evaluation *>(data);
    voxel_parser &vp = *e.parsers[thread];
    const size_t n_volumes = e.volumes.size();
    try {
        std::vector<std::vector<Real>> rows(n_volumes, std::vector<Real>(e.row_length));
        std::vector<Real> out(e.row_length);
        int start[MAX_DIMENSIONS], count[MAX_DIMENSIONS];
        counts_of_row(e, count);
        const Data_types type = get_volume_data_type(e.result);
        // Once any thread has failed, the others stop before their next row.
        for (int64_t r = first; r < end && !e.failed; ++r) {
            row_start(e, r, start);
            for (size_t v = 0; v < n_volumes; ++v)
                get_volume_value_hyperslab(e.volumes[v], start[0], start[1], start[2], start[3],
                                           start[4], count[0], count[1], count[2], count[3],
                                           count[4], rows[v].data());
            for (int64_t k = 0; k < e.row_length; ++k) {
                for (size_t v = 0; v < n_volumes; ++v)
                    vp.values[v] = rows[v][k];
                out[k] = vp.parser.Eval();
            }
            // Real results keep infinities, which the value hyperslab would
            // limit to the type's range.
            if (type == FLOAT) {
                // Row r's voxels are written directly at offset r * row_length from the start of
                // the result's data.
                float *to = static_cast<float *>(get_volume_data_start(e.result)) + r * e.row_length;
                for (int64_t k = 0; k < e.row_length; ++k)
                    to[k] = (float)out[k];
            } else if (type == DOUBLE) {
                std::copy(out.begin(), out.end(),
                          static_cast<double *>(get_volume_data_start(e.result)) +
                              r * e.row_length);
            } else {
                // Integer results go through the value hyperslab, which converts each real value
                // to the stored type.
                set_volume_value_hyperslab(e.result, start[0], start[1], start[2], start[3],
                                           start[4], count[0], count[1], count[2], count[3],
                                           count[4], out.data());
            }
        }
    } catch (const mu::ParserError &error) {
        // exchange returns the earlier flag, so only the first failing thread writes the message
        // and the string is not written concurrently.
        if (!e.failed.exchange(true)) e.failure = error.GetMsg();
    } catch (const std::bad_alloc &) {
        if (!e.failed.exchange(true)) e.failure = "not enough memory";
    }
}

// Only these five netCDF types are accepted as result types.
bool known_type(nc_type type) {
    return type == NC_BYTE || type == NC_SHORT || type == NC_INT || type == NC_FLOAT ||
           type == NC_DOUBLE;
}

} // namespace

void set_default_voxel_arithmetic_options(voxel_arithmetic_options *options) {
    options->nc_data_type = NC_FLOAT;
    options->signed_flag = TRUE;
    options->n_threads = 0;
}

Status check_voxel_expression(const char *expression, int n_names, const char *const names[],
                              std::string *used) {
    // n_names may be 0 with names null, so an expression that uses no volumes can be checked.
    if (expression == nullptr || n_names < 0 || (n_names > 0 && names == nullptr)) {
        print_error("check_voxel_expression: no expression or names were given.\n");
        return ERROR;
    }
    voxel_parser vp;
    std::string why;
    if (!compile(expression, n_names, names, &vp, &why, used)) {
        print_error("%s.\n", why.c_str());
        return ERROR;
    }
    return OK;
}

namespace {

// The evaluation; memory that runs out where no handler below expects it
// throws to evaluate_voxel_expression, which refuses the call.
Volume evaluate(const char *expression, int n_volumes, const char *const names[],
                Volume volumes[], const voxel_arithmetic_options *options) {
    voxel_arithmetic_options defaults;
    set_default_voxel_arithmetic_options(&defaults);
    // defaults is a local, so it outlives every use of options in this call.
    if (options == nullptr) options = &defaults;
    if (n_volumes < 1 || volumes == nullptr || names == nullptr || expression == nullptr) {
        print_error("%s: an expression and at least one volume are needed.\n", caller);
        return nullptr;
    }
    if (!known_type(options->nc_data_type)) {
        print_error("%s: the result type must be byte, short, int, float or double.\n", caller);
        return nullptr;
    }
    for (int v = 0; v < n_volumes; ++v) {
        const std::string what = std::string("volume ") + (names[v] != nullptr ? names[v] : "");
        if (check_volume_in_memory(caller, volumes[v], what.c_str()) != OK) return nullptr;
        // Each volume is compared against volume 0, so together these checks put every volume on
        // one grid.
        if (v > 0 && check_same_grid(caller, volumes[0], (std::string("volume ") + names[0]).c_str(),
                                     volumes[v], what.c_str()) != OK)
            return nullptr;
    }

    evaluation e;
    try {
        // Each thread gets its own parser because evaluating an expression writes that parser's
        // value slots; evaluate_rows picks e.parsers[thread]. The first compile failure ends the
        // call.
        const int n_threads = volume_pass_threads(options->n_threads);
        for (int t = 0; t < n_threads; ++t) {
            e.parsers.push_back(std::make_unique<voxel_parser>());
            std::string why;
            if (!compile(expression, n_volumes, names, e.parsers.back().get(), &why, nullptr)) {
                print_error("%s: %s.\n", caller, why.c_str());
                return nullptr;
            }
        }
    } catch (const std::bad_alloc &) {
        print_error("%s: not enough memory.\n", caller);
        return nullptr;
    }
    e.result = create_result_volume(caller, volumes[0], options->nc_data_type, options->signed_flag);
    if (e.result == nullptr) return nullptr;
    // The result is deleted unless it is handed over, also when memory
    // runs out below.
    struct result_guard {
        Volume *result;
        ~result_guard() {
            if (*result != nullptr) delete_volume(*result);
        }
    } guard{&e.result};
    e.volumes.assign(volumes, volumes + n_volumes);
    e.n_dimensions = get_volume_n_dimensions(volumes[0]);
    get_volume_sizes(volumes[0], e.sizes);
    // For sizes {4,5,6}, row_length is 6 and n_rows is 4 * 5 = 20.
    e.row_length = e.sizes[e.n_dimensions - 1];
    e.n_rows = 1;
    for (int d = 0; d < e.n_dimensions - 1; ++d)
        e.n_rows *= e.sizes[d];
    check_real_conversion_lookup();
    // Runs are sized at about 16384 voxels: with rows of 6 voxels that is 2730 rows per run, and
    // rows longer than 16384 voxels go one at a time.
    run_shared_runs(e.n_rows, std::max<int64_t>(1, 16384 / e.row_length), (int)e.parsers.size(),
                    nullptr, evaluate_rows, &e);
    if (e.failed) {
        print_error("%s: %s.\n", caller, e.failure.c_str());
        return nullptr;
    }
    // The voxel range is set only after every row has been written and no thread has failed.
    set_result_voxel_range(e.result);
    Volume result = e.result;
    e.result = nullptr;
    return result;
}

} // namespace

Volume evaluate_voxel_expression(const char *expression, int n_volumes, const char *const names[],
                                 Volume volumes[], const voxel_arithmetic_options *options) {
    try {
        return evaluate(expression, n_volumes, names, volumes, options);
    } catch (const std::bad_alloc &) {
        print_error("%s: not enough memory.\n", caller);
        return nullptr;
    }
}
