// Conversion of values between types and signs, with an ICV's scaling and
// fill value, and the walk of a hyperslab in bounded pieces.

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <vector>

#include <vorn.h>

#include "stream_capture.h"

using tarvex_test::StreamCapture;

namespace {

// The expectations follow three rules: an explicit sign holds for integer types, floating types
// come back signed whatever sign is asked, and the default makes bytes unsigned and wider integers
// signed.
TEST(VornSign, DefaultsFollowTheType) {
    struct {
        nc_type type;
        int sign;
        int expected;
    } cases[] = {
        {NC_BYTE, VR_PRIV_DEFSIGN, VR_PRIV_UNSIGNED}, {NC_SHORT, VR_PRIV_DEFSIGN, VR_PRIV_SIGNED},
        {NC_INT, VR_PRIV_UNSIGNED, VR_PRIV_UNSIGNED}, {NC_BYTE, VR_PRIV_SIGNED, VR_PRIV_SIGNED},
        {NC_FLOAT, VR_PRIV_UNSIGNED, VR_PRIV_SIGNED}, {NC_DOUBLE, VR_PRIV_DEFSIGN, VR_PRIV_SIGNED}};
    for (const auto &c : cases)
        EXPECT_EQ(VR_get_sign(c.type, c.sign), c.expected) << c.type << " " << c.sign;
    EXPECT_EQ(VR_get_sign_from_string(NC_SHORT, "unsigned"), VR_PRIV_UNSIGNED);
    EXPECT_EQ(VR_get_sign_from_string(NC_BYTE, "signed__"), VR_PRIV_SIGNED);
    // A plain "signed", a trailing space, an empty string and null all fall back to the type's
    // default, which for bytes is unsigned; only the exact strings on the lines above pick a sign.
    for (const char *other : {"signed", "", "unsigned ", static_cast<const char *>(nullptr)})
        EXPECT_EQ(VR_get_sign_from_string(NC_BYTE, other), VR_PRIV_UNSIGNED);
}

// Converts doubles to one type and sign and reads the results back as
// doubles of that type.
std::vector<double> convert(const std::vector<double> &in, nc_type type, int sign,
                            const vr_icv_type *icv = nullptr) {
    // Eight bytes a value leave room for the widest target, a double, so one buffer serves every
    // type asked.
    std::vector<unsigned char> out(in.size() * 8);
    EXPECT_EQ(VR_convert_type(static_cast<long>(in.size()), NC_DOUBLE, VR_PRIV_SIGNED, in.data(),
                              type, sign, out.data(), icv),
              0);
    std::vector<double> result;
    for (size_t i = 0; i < in.size(); i++) {
        // Each value is read back at the width VR2typelen gives for the target; for NC_SHORT value
        // i starts at byte 2 * i.
        const unsigned char *at = out.data() + i * static_cast<size_t>(VR2typelen(type));
        // The sign is resolved as the conversion resolves it, so a default sign on NC_BYTE reads
        // the bytes as unsigned.
        bool is_signed = VR_get_sign(type, sign) == VR_PRIV_SIGNED;
        switch (type) {
        case NC_BYTE:
            result.push_back(is_signed ? *reinterpret_cast<const int8_t *>(at) : at[0]);
            break;
        case NC_SHORT: {
            int16_t s;
            // memcpy reads from the byte buffer without depending on its alignment or breaking
            // aliasing rules.
            memcpy(&s, at, 2);
            result.push_back(is_signed ? s : static_cast<uint16_t>(s));
            break;
        }
        case NC_INT: {
            int32_t v;
            memcpy(&v, at, 4);
            // Casting the unsigned arm to double keeps the conditional's common type double; with
            // a bare uint32_t, a signed -1 would come back as 4294967295.
            result.push_back(is_signed ? v : static_cast<double>(static_cast<uint32_t>(v)));
            break;
        }
        case NC_FLOAT: {
            float f;
            memcpy(&f, at, 4);
            result.push_back(f);
            break;
        }
        default: {
            double d;
            memcpy(&d, at, 8);
            result.push_back(d);
        }
        }
    }
    return result;
}

TEST(VornConvert, IntegersAreClampedAndRoundedHalfAwayFromZero) {
    // Traced for unsigned bytes: 2.5 rounds to 3, -2.5 rounds to -3 and is clamped up to 0, 300 is
    // clamped to 255, -1e10 to 0, and NaN becomes 0 in every integer type here.
    std::vector<double> in{2.5, -2.5, 300, -1e10, NAN};
    EXPECT_EQ(convert(in, NC_BYTE, VR_PRIV_UNSIGNED), (std::vector<double>{3, 0, 255, 0, 0}));
    EXPECT_EQ(convert(in, NC_BYTE, VR_PRIV_SIGNED), (std::vector<double>{3, -3, 127, -128, 0}));
    EXPECT_EQ(convert(in, NC_SHORT, VR_PRIV_SIGNED), (std::vector<double>{3, -3, 300, -32768, 0}));
    EXPECT_EQ(convert({70000.4, 1e12}, NC_SHORT, VR_PRIV_UNSIGNED),
              (std::vector<double>{65535, 65535}));
    // 4294967295.4 rounds down to the largest unsigned 32-bit value, -0.4 rounds to 0, and 1e12 is
    // clamped to that same largest value.
    EXPECT_EQ(convert({4294967295.4, -0.4, 1e12}, NC_INT, VR_PRIV_UNSIGNED),
              (std::vector<double>{4294967295.0, 0, 4294967295.0}));
    // Rounding half away from zero takes -2147483648.6 to -2147483649, which is then clamped back
    // to the signed minimum; 2147483647.4 rounds down to the maximum.
    EXPECT_EQ(convert({-2147483648.6, 2147483647.4}, NC_INT, VR_PRIV_SIGNED),
              (std::vector<double>{-2147483648.0, 2147483647.0}));
    // Floats are clamped to plus or minus FLT_MAX instead of turning infinite, and 0.1 comes back
    // as its nearest float, not as the double 0.1.
    EXPECT_EQ(convert({1e40, -1e40, 0.1}, NC_FLOAT, VR_PRIV_SIGNED),
              (std::vector<double>{FLT_MAX, -FLT_MAX, 0.1f}));
}

TEST(VornConvert, UnsignedInputsAndEqualTypesCopy) {
    const unsigned char bytes[] = {200, 5};
    short out[2];
    ASSERT_EQ(
        VR_convert_type(2, NC_BYTE, VR_PRIV_DEFSIGN, bytes, NC_SHORT, VR_PRIV_SIGNED, out, nullptr),
        0);
    // With the default sign the byte 200 is read as unsigned, so the short holds 200.
    EXPECT_EQ(out[0], 200);
    ASSERT_EQ(
        VR_convert_type(2, NC_BYTE, VR_PRIV_SIGNED, bytes, NC_SHORT, VR_PRIV_SIGNED, out, nullptr),
        0);
    // Read as signed, the same byte is two's complement -56, that is 200 - 256.
    EXPECT_EQ(out[0], -56);
    // Same type and sign: the bits, NaN payloads included.
    double nan_in = std::nan("7"), nan_out = 0;
    ASSERT_EQ(VR_convert_type(1, NC_DOUBLE, 0, &nan_in, NC_DOUBLE, 0, &nan_out, nullptr), 0);
    // The bits are compared with memcmp because a NaN never compares equal to itself with ==.
    EXPECT_EQ(memcmp(&nan_in, &nan_out, sizeof(double)), 0);
}

TEST(VornConvert, IcvScalesAndFillsOutOfRangeValues) {
    vr_icv_type icv;
    memset(&icv, 0, sizeof(icv));
    icv.do_scale = TRUE;
    icv.scale = 2.0;
    icv.offset = 1.0;
    // Scaling is value * scale + offset: 3.0 * 2 + 1 = 7.0 and -0.25 * 2 + 1 = 0.5.
    EXPECT_EQ(convert({3.0, -0.25}, NC_DOUBLE, 0, &icv), (std::vector<double>{7.0, 0.5}));

    icv.do_fillvalue = TRUE;
    icv.fill_valid_min = 0.0;
    icv.fill_valid_max = 10.0;
    icv.user_fillvalue = -1.0;
    // The range is widened by |10 - 0| * 1.1920928955078125e-6 at both ends.
    std::vector<double> out = convert({10.00001, 11.0, -0.0001, 5.0}, NC_DOUBLE, 0, &icv);
    ASSERT_EQ(out.size(), 4u);
    // 10.00001 lies inside the widened top, about 10.0000119, so it is kept and scaled to
    // 21.00002; EXPECT_DOUBLE_EQ allows for the rounding of that product.
    EXPECT_DOUBLE_EQ(out[0], 21.00002);
    EXPECT_EQ(out[1], -1.0); // filled values are not scaled
    // -0.0001 is below the widened bottom of about -0.0000119, so it is filled.
    EXPECT_EQ(out[2], -1.0);
    // 5.0 is in range and is scaled to 5 * 2 + 1 = 11.
    EXPECT_EQ(out[3], 11.0);
}

TEST(VornConvert, NanAndInfinitiesAreNeitherFilledNorClamped) {
    vr_icv_type icv;
    memset(&icv, 0, sizeof(icv));
    icv.do_fillvalue = TRUE;
    icv.fill_valid_min = 3.0;
    icv.fill_valid_max = 23.0;
    icv.user_fillvalue = 0.0;
    const double inf = HUGE_VAL;
    for (nc_type type : {NC_FLOAT, NC_DOUBLE}) {
        // The same ICV is applied to both floating targets; 2.0 is finite and below the minimum of
        // 3, while NaN and the infinities are outside the range and yet pass through unchanged.
        std::vector<double> out = convert({NAN, inf, -inf, 2.0, 5.0}, type, 0, &icv);
        ASSERT_EQ(out.size(), 5u);
        EXPECT_TRUE(std::isnan(out[0])) << type;
        EXPECT_EQ(out[1], inf) << type;
        EXPECT_EQ(out[2], -inf) << type;
        EXPECT_EQ(out[3], 0.0) << type; // a finite value outside is filled
        EXPECT_EQ(out[4], 5.0) << type;
    }
    // Without an ICV an infinity also survives a float conversion unchanged, while the finite 1e40
    // is clamped to FLT_MAX.
    EXPECT_EQ(convert({inf, -inf, 1e40}, NC_FLOAT, VR_PRIV_SIGNED),
              (std::vector<double>{inf, -inf, FLT_MAX}));
}

// Long runs of narrow integers scaled into floats take a vectorised path
// that stores past the caches from the first aligned float on; a value
// converted alone takes the plain loop. Both must agree bit for bit at
// every alignment of the output, for lengths that leave a tail, and for
// every stored value of each type.
TEST(VornConvert, LongScaledRunsIntoFloatsEqualValueByValue) {
    struct run_case {
        nc_type type;
        int sign;
        size_t size;
    };
    const run_case cases[] = {{NC_SHORT, VR_PRIV_SIGNED, 2},
                              {NC_SHORT, VR_PRIV_UNSIGNED, 2},
                              {NC_BYTE, VR_PRIV_SIGNED, 1},
                              {NC_BYTE, VR_PRIV_UNSIGNED, 1}};
    vr_icv_type icv;
    memset(&icv, 0, sizeof(icv));
    icv.do_scale = TRUE;
    // A slice's scale: neither factor is exact in binary.
    icv.scale = 100.3 / 65535.0;
    icv.offset = -7.1;
    const size_t n = 65536 + 13; // every short, and a tail past a multiple of 8
    for (const run_case &c : cases) {
        // Failures are tagged with type * 10 + sign to show which case was running.
        SCOPED_TRACE(c.type * 10 + c.sign);
        std::vector<unsigned char> in(n * c.size);
        // The pattern mixes each byte's index with its high byte, so neighbouring values differ
        // and the bytes do not simply repeat every 256.
        for (size_t i = 0; i < in.size(); i++)
            in[i] = static_cast<unsigned char>((i * 7) ^ (i >> 8));
        // Offsets in floats move the first aligned float; the last one is
        // not even a whole float off.
        for (size_t offset_bytes : {0, 4, 12, 28, 2}) {
            SCOPED_TRACE(offset_bytes);
            // The 64 spare bytes leave room for the largest offset; single is filled one value at
            // a time as the reference.
            std::vector<unsigned char> whole(n * 4 + 64), single(n * 4);
            unsigned char *out = whole.data() + offset_bytes;
            ASSERT_EQ(VR_convert_type(static_cast<long>(n), c.type, c.sign, in.data(), NC_FLOAT,
                                      VR_PRIV_SIGNED, out, &icv),
                      0);
            for (size_t i = 0; i < n; i++) {
                // Converting a single value takes the plain loop, so this gives the reference for
                // the long run.
                ASSERT_EQ(VR_convert_type(1, c.type, c.sign, &in[i * c.size], NC_FLOAT,
                                          VR_PRIV_SIGNED, &single[i * 4], &icv),
                          0);
                // The product is rounded before the offset is added.
                double stored;
                if (c.size == 2) {
                    int16_t s16;
                    uint16_t u16;
                    memcpy(&s16, &in[i * 2], 2);
                    memcpy(&u16, &in[i * 2], 2);
                    stored = c.sign == VR_PRIV_SIGNED ? s16 : u16;
                } else {
                    stored = c.sign == VR_PRIV_SIGNED ? int8_t(in[i]) : in[i];
                }
                // volatile forces the product to be stored as a double, so it is rounded before
                // the offset is added, matching what the conversion is expected to do.
                volatile double product = stored * icv.scale;
                float expected = static_cast<float>(product + icv.offset);
                ASSERT_EQ(memcmp(&single[i * 4], &expected, 4), 0) << i;
            }
            // The whole run, written at this offset, must match the reference byte for byte.
            ASSERT_EQ(memcmp(out, single.data(), n * 4), 0);
        }
    }
}

TEST(VornConvert, TextIsNotConverted) {
    char text[2] = "a";
    double out;
    StreamCapture err(STDERR_FILENO);
    // NC_CHAR input is refused with -1 and a message on standard error; only the message's ending
    // is checked.
    EXPECT_EQ(VR_convert_type(1, NC_CHAR, 0, text, NC_DOUBLE, 0, &out, nullptr), -1);
    EXPECT_NE(err.finish().find("): Non-numeric datatype\n"), std::string::npos);
}

// Records the pieces of a walk.
struct walk_record {
    // Each call's start and count, kept in the order of the calls.
    std::vector<std::vector<long>> starts, counts;
    // How many times each index of the hyperslab was covered over all pieces, so that both gaps
    // and overlaps show.
    std::map<std::vector<long>, int> visits;
    long max_values = 0;
    // The piece number at which the callback returns -1; the default of -1 never equals a count of
    // pieces, so that walk never fails.
    int fail_at = -1;
};

int record_piece(int ndims, long start[], long count[], long nvalues, void *, void *data) {
    auto *record = static_cast<walk_record *>(data);
    // The failing call returns before it records anything, so with fail_at = 2 exactly two pieces
    // are kept.
    if (static_cast<int>(record->starts.size()) == record->fail_at) return -1;
    record->starts.emplace_back(start, start + ndims);
    record->counts.emplace_back(count, count + ndims);
    record->max_values = std::max(record->max_values, nvalues);
    long expected = 1;
    for (int i = 0; i < ndims; i++)
        expected *= count[i];
    // nvalues must equal the product of the counts; counts of {2, 3, 40} give 240.
    EXPECT_EQ(nvalues, expected);
    // Every position of the piece, counted.
    std::vector<long> index(start, start + ndims);
    // An odometer over the piece: the last dimension moves fastest, and when it reaches start +
    // count it wraps back to start and carries into the dimension before; a carry out of dimension
    // 0 ends the loop. With no dimensions the empty index is counted once.
    while (true) {
        record->visits[index]++;
        int d = ndims - 1;
        for (; d >= 0; d--) {
            if (++index[d] < start[d] + count[d]) break;
            index[d] = start[d];
        }
        if (d < 0) break;
    }
    return 0;
}

TEST(VornVarLoop, PiecesCoverTheHyperslabOnceWithinTheBuffer) {
    struct {
        std::vector<long> start, count;
        int value_size;
        std::vector<int> step;
    } cases[] = {{{0, 0, 0}, {20, 30, 40}, 2, {}},
                 {{3, 1}, {7, 5000}, 8, {}},
                 {{0}, {25000}, 1, {}},
                 {{1, 2, 0}, {5, 6, 7}, 8, {}},
                 {{0, 0}, {100, 1300}, 8, {1, 4}},
                 {{0, 0, 0}, {30, 60, 9}, 4, {1, 5, 1}}};
    for (const auto &c : cases) {
        walk_record record;
        int ndims = static_cast<int>(c.start.size());
        // The buffer limit is 10000 bytes; a step, when the case has one, is passed per dimension,
        // and null otherwise.
        ASSERT_EQ(VR_var_loop(ndims, c.start.data(), c.count.data(), c.value_size,
                              c.step.empty() ? nullptr : c.step.data(), 10000, &record,
                              record_piece),
                  0);
        long total = 1;
        for (long n : c.count)
            total *= n;
        // Every position of the hyperslab must be visited, and none of them twice.
        EXPECT_EQ(static_cast<long>(record.visits.size()), total);
        for (const auto &visit : record.visits)
            ASSERT_EQ(visit.second, 1);
        // Each piece fits the buffer, or holds one value if that value were larger than the
        // buffer; 25000 one-byte values in 10000 bytes need at least three pieces.
        EXPECT_LE(record.max_values * c.value_size, std::max(10000, c.value_size));
        // The last piece is skipped because it may be a remainder, and so are dimensions taken
        // whole or one at a time; with steps of {1, 4}, a partial run of the 1300-long dimension
        // must be a multiple of 4.
        if (!c.step.empty()) {
            // Full pieces of the stepping dimension are multiples of its step.
            for (size_t p = 0; p + 1 < record.counts.size(); p++)
                for (int d = 0; d < ndims; d++)
                    if (record.counts[p][d] != c.count[d] && record.counts[p][d] > 1) {
                        EXPECT_EQ(record.counts[p][d] % c.step[d], 0);
                    }
        }
    }
}

TEST(VornVarLoop, EdgeCases) {
    walk_record scalar;
    // With no dimensions the walk makes exactly one call, for the single scalar value.
    EXPECT_EQ(VR_var_loop(0, nullptr, nullptr, 4, nullptr, 10000, &scalar, record_piece), 0);
    EXPECT_EQ(scalar.starts.size(), 1u);

    walk_record empty;
    long start[2] = {0, 0}, count[2] = {5, 0};
    // A zero count in any dimension empties the hyperslab, and the callback is never called.
    EXPECT_EQ(VR_var_loop(2, start, count, 4, nullptr, 10000, &empty, record_piece), 0);
    EXPECT_TRUE(empty.starts.empty());

    walk_record failing;
    failing.fail_at = 2;
    long big[1] = {100000};
    long zero[1] = {0};
    // 100000 eight-byte values need many pieces of 10000 bytes; the third call fails, so the walk
    // returns -1 with two pieces recorded.
    EXPECT_EQ(VR_var_loop(1, zero, big, 8, nullptr, 10000, &failing, record_piece), -1);
    EXPECT_EQ(failing.starts.size(), 2u);
}

} // namespace
