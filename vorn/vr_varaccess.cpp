/*
 * Moves a start/count box of a variable between its file and a caller's buffer in pieces of
 * bounded size. shape_pieces decides how many values a piece holds, walk_pieces steps through the
 * box handing each piece to an action, and VR_var_loop owns the buffer the pieces pass through.
 * VR_varaccess does one whole get or put when stored and caller types, signs and options agree;
 * otherwise it runs the loop with VR_var_action, whose access_state carries the caller's position
 * from piece to piece.
 */
#include "vr_varaccess.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "vr_convert.h"
#include "vr_dispatch.h"
#include "vr_dispatch_table.h"
#include "vr_log.h"

// Every caller in the library moves at most this many bytes per piece.
static const long piece_bytes = 10000;

namespace {

// The pieces of a walk: the fastest dimensions folded into one block while
// it fits, never the slowest one; the first dimension not folded is the
// stepping one, taken ntimes rows at a time.
struct piece_shape {
    int stepping;
    long block, ntimes;
};

piece_shape shape_pieces(int ndims, const long count[], int value_size, const int *bufsize_step,
                         long max_buffer_size) {
    piece_shape shape{ndims - 1, 1, 1};
    // Dividing the budget instead of multiplying count by block keeps the product from ever being
    // formed, so it cannot overflow.
    while (shape.stepping >= 1 &&
           count[shape.stepping] <= max_buffer_size / (value_size * shape.block)) {
        shape.block *= count[shape.stepping];
        shape.stepping--;
    }
    // With count {10, 20, 30}, 4-byte values and 10000 bytes, dimensions 2 and 1 fold into a block
    // of 600 and dimension 0 steps. ntimes is 10000 / 2400 = 4, giving pieces of 4, 4 and 2 rows;
    // a bufsize_step of 3 there cuts ntimes to 3.
    long rows = count[shape.stepping];
    shape.ntimes = max_buffer_size / (shape.block * value_size);
    if (shape.ntimes > rows) shape.ntimes = rows;
    if (shape.ntimes < rows && bufsize_step != nullptr && bufsize_step[shape.stepping] > 1)
        shape.ntimes -= shape.ntimes % bufsize_step[shape.stepping];
    // Rounding down to a multiple of the step can leave zero, as with 2 rows and a step of 3, so
    // at least one row is always taken.
    if (shape.ntimes < 1) shape.ntimes = 1;
    return shape;
}

int walk_pieces(int ndims, const long start[], const long count[], const piece_shape &shape,
                void *buffer, void *caller_data, VR_var_loop_action action_func) {
    size_t n = static_cast<size_t>(ndims);
    int stepping = shape.stepping;
    // Dimensions faster than the stepping one are moved whole in every piece; slower ones move one
    // index at a time, starting at start.
    std::vector<long> piece_start(start, start + n), piece_count(n, 1);
    for (size_t i = static_cast<size_t>(stepping) + 1; i < n; i++)
        piece_count[i] = count[i];
    while (true) {
        // The last piece of the stepping dimension takes only the rows that remain.
        long remaining = start[stepping] + count[stepping] - piece_start[stepping];
        piece_count[stepping] = remaining < shape.ntimes ? remaining : shape.ntimes;
        long nvalues = piece_count[stepping] * shape.block;
        if (action_func(ndims, piece_start.data(), piece_count.data(), nvalues, buffer,
                        caller_data) < 0)
            return VR_ERROR;
        // Advance like an odometer: the stepping dimension by its piece,
        // slower ones by one.
        piece_start[stepping] += piece_count[stepping];
        // When the stepping dimension runs past its end it is reset to its start and the next
        // slower one advances by one; the walk ends once dimension 0 runs past its end.
        for (int i = stepping; i >= 0; i--) {
            if (piece_start[i] < start[i] + count[i]) break;
            if (i == 0) return VR_NOERROR;
            piece_start[i] = start[i];
            piece_start[i - 1]++;
        }
    }
}

} // namespace

int VR_var_loop(int ndims, const long start[], const long count[], int value_size,
                const int *bufsize_step, long max_buffer_size, void *caller_data,
                VR_var_loop_action action_func) {
    VR_ENTRY("VR_var_loop");
    if (value_size <= 0 || ndims < 0) VR_RETURN_ERROR(VR_ERROR);
    // A budget smaller than one value still moves one value per piece.
    if (max_buffer_size < value_size) max_buffer_size = value_size;

    // A variable without dimensions gets a single call for one value, with start and count
    // pointing at one zero.
    if (ndims == 0) {
        std::vector<unsigned char> buffer(static_cast<size_t>(value_size));
        long none = 0;
        VR_RETURN_STATUS(action_func(0, &none, &none, 1, buffer.data(), caller_data) < 0
                             ? VR_ERROR
                             : VR_NOERROR);
    }
    for (int i = 0; i < ndims; i++)
        if (count[i] <= 0) VR_RETURN(VR_NOERROR); // nothing to move

    piece_shape shape = shape_pieces(ndims, count, value_size, bufsize_step, max_buffer_size);
    size_t buffer_size = static_cast<size_t>(shape.ntimes) * static_cast<size_t>(shape.block) *
                         static_cast<size_t>(value_size);
    void *buffer = malloc(buffer_size);
    if (buffer == nullptr) {
        vrlog_message(VR_MSG_OUTOFMEM, static_cast<int>(buffer_size));
        VR_RETURN_ERROR(VR_ERROR);
    }
    int status = walk_pieces(ndims, start, count, shape, buffer, caller_data, action_func);
    free(buffer);
    VR_RETURN_STATUS(status);
}

// Walks the box through the caller's buffer, which must hold max_buffer_size bytes: a piece never
// exceeds that. Unlike VR_var_loop it needs at least one dimension, ignores any step and logs
// nothing.
int VR_var_loop_in(int ndims, const long start[], const long count[], int value_size,
                   long max_buffer_size, void *buffer, void *caller_data,
                   VR_var_loop_action action_func) {
    if (value_size <= 0 || ndims < 1 || max_buffer_size < value_size) return VR_ERROR;
    for (int i = 0; i < ndims; i++)
        if (count[i] <= 0) return VR_NOERROR; // nothing to move
    piece_shape shape = shape_pieces(ndims, count, value_size, nullptr, max_buffer_size);
    return walk_pieces(ndims, start, count, shape, buffer, caller_data, action_func);
}

// Leaves sign empty unless "signtype" is a text attribute that fits in maxlen with its terminator;
// a failed read also leaves it empty. A missing attribute is not reported.
void VR_read_signtype(int cdfid, int varid, char *sign, int maxlen) {
    sign[0] = '\0';
    VR_ncopts_scope quiet(0);
    nc_type type;
    int length;
    if (VR2attinq(cdfid, varid, "signtype", &type, &length) < 0 || type != NC_CHAR || length < 0 ||
        length > maxlen - 1)
        return;
    if (VR2attget(cdfid, varid, "signtype", sign) < 0) length = 0;
    sign[length] = '\0';
}

namespace {

struct access_state {
    int operation;
    int cdfid, varid;
    nc_type var_type, call_type;
    int var_sign, call_sign;
    int call_value_size;
    unsigned char *values; // the caller's buffer, advanced piece by piece
    void *all_values;      // the caller's whole buffer
    vr_icv_type *icvp;
};

// A get reads the piece in the stored type into var_buffer and converts it into the caller's
// values at the current position; a put converts first and then writes. A dimension conversion
// instead receives the caller's whole buffer and places the piece by its start and count.
int VR_var_action(int, long start[], long count[], long nvalues, void *var_buffer,
                  void *caller_data) {
    auto *state = static_cast<access_state *>(caller_data);
    bool dimconvert = state->icvp != nullptr && state->icvp->do_dimconvert &&
                      state->icvp->dimconvert_func != nullptr;
    if (state->operation == VR_PRIV_GET) {
        if (VR2varget(state->cdfid, state->varid, start, count, var_buffer) < 0) return VR_ERROR;
        if (dimconvert)
            return state->icvp->dimconvert_func(state->operation, state->icvp, start, count,
                                                state->all_values, start, count, var_buffer);
        if (VR_convert_type(nvalues, state->var_type, state->var_sign, var_buffer, state->call_type,
                            state->call_sign, state->values, state->icvp) < 0)
            return VR_ERROR;
    } else {
        if (dimconvert) {
            if (state->icvp->dimconvert_func(state->operation, state->icvp, start, count,
                                             state->all_values, start, count, var_buffer) < 0)
                return VR_ERROR;
        } else if (VR_convert_type(nvalues, state->call_type, state->call_sign, state->values,
                                   state->var_type, state->var_sign, var_buffer, state->icvp) < 0) {
            return VR_ERROR;
        }
        if (VR2varput(state->cdfid, state->varid, start, count, var_buffer) < 0) return VR_ERROR;
    }
    // Without a dimension conversion the caller's values are consumed in order, so the position
    // moves past this piece's values in the caller's type.
    if (!dimconvert) state->values += nvalues * state->call_value_size;
    return VR_NOERROR;
}

} // namespace

int VR_varaccess(int operation, int cdfid, int varid, const long start[], const long count[],
                 nc_type datatype, int sign, void *values, const int *bufsize_step,
                 vr_icv_type *icvp) {
    VR_ENTRY("VR_varaccess");
    if (operation != VR_PRIV_GET && operation != VR_PRIV_PUT) {
        vrlog_message(VR_MSG_BADOP);
        VR_RETURN_ERROR(VR_ERROR);
    }
    nc_type var_type;
    int ndims;
    if (VR2varinq(cdfid, varid, nullptr, &var_type, &ndims, nullptr, nullptr) < 0)
        VR_RETURN_ERROR(VR_ERROR);
    if (var_type == NC_CHAR || datatype == NC_CHAR) {
        vrlog_message(VR_MSG_VARNOTNUM);
        VR_RETURN_ERROR(VR_ERROR);
    }
    int var_size = VR2typelen(var_type);
    int call_size = VR2typelen(datatype);
    if (var_size < 0 || call_size < 0) VR_RETURN_ERROR(VR_ERROR);

    // Room for a signtype of up to 64 characters.
    char signtype[65];
    VR_read_signtype(cdfid, varid, signtype, sizeof(signtype));
    int var_sign = VR_get_sign_from_string(var_type, signtype);
    int call_sign = VR_get_sign(datatype, sign);

    // Any difference of type or sign, or any scaling, dimension conversion or fill value, needs
    // the piece loop.
    bool convert =
        var_type != datatype || var_sign != call_sign ||
        (icvp != nullptr && (icvp->do_scale || icvp->do_dimconvert || icvp->do_fillvalue));
    if (!convert) {
        int status = operation == VR_PRIV_GET ? VR2varget(cdfid, varid, start, count, values)
                                              : VR2varput(cdfid, varid, start, count, values);
        VR_RETURN_STATUS(status < 0 ? VR_ERROR : VR_NOERROR);
    }
    access_state state{operation, cdfid,     varid,
                       var_type,  datatype,  var_sign,
                       call_sign, call_size, static_cast<unsigned char *>(values),
                       values,    icvp};
    // Pieces are sized in stored bytes, so each one fits the 10000-byte budget in the variable's
    // own type.
    VR_RETURN_STATUS(VR_var_loop(ndims, start, count, var_size, bufsize_step, piece_bytes, &state,
                                 VR_var_action));
}
