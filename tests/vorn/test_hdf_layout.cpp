// Version 2 files as HDF5 sees them: where datasets go, their dimension
// order, types, signs, compression and chunking, checked with h5dump and the
// HDF5 library directly as well as through the adaptor.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vorn_files.h"

using namespace tarvex_test;

namespace {

// Reads a property of a dataset of a closed file with HDF5 itself.
struct dataset_facts {
    // Set only when the dataset opens; otherwise every field keeps the default shown here, so a
    // missing dataset reads as no class, no sign, size 0, no chunks, level -1, empty dimorder and
    // length -1.
    bool exists = false;
    H5T_class_t type_class = H5T_NO_CLASS;
    // Filled only for integer classes, so a float dataset keeps H5T_SGN_ERROR.
    H5T_sign_t sign = H5T_SGN_ERROR;
    size_t type_size = 0;
    // Empty unless the layout is chunked; otherwise holds one extent per dataset dimension.
    std::vector<hsize_t> chunk;
    // Stays -1 when no deflate filter is in the pipeline.
    int deflate_level = -1;
    std::string dimorder;
    // Stays -1 when the dataset has no "length" attribute, as for an image, which is described by
    // dimorder instead.
    long length = -1;
};

// Works only on a closed file, since it opens the file itself read-only; a file that cannot be
// opened yields a default dataset_facts with exists false.
dataset_facts inspect(const std::string &file_name, const std::string &path) {
    dataset_facts facts;
    hid_t file = H5Fopen(file_name.c_str(), H5F_ACC_RDONLY, H5P_DEFAULT);
    if (file < 0) return facts;
    // The current automatic error handler is saved so it can be put back at the end; in between it
    // is switched off so that probing a missing dataset or attribute prints no HDF5 error stack.
    H5E_auto2_t func;
    void *data;
    H5Eget_auto2(H5E_DEFAULT, &func, &data);
    H5Eset_auto2(H5E_DEFAULT, nullptr, nullptr);
    hid_t dset = H5Dopen2(file, path.c_str(), H5P_DEFAULT);
    if (dset >= 0) {
        facts.exists = true;
        hid_t type = H5Dget_type(dset);
        facts.type_class = H5Tget_class(type);
        facts.type_size = H5Tget_size(type);
        if (facts.type_class == H5T_INTEGER) facts.sign = H5Tget_sign(type);
        H5Tclose(type);
        hid_t dcpl = H5Dget_create_plist(dset);
        if (H5Pget_layout(dcpl) == H5D_CHUNKED) {
            // Room for up to eight dimensions is made first, then the vector is cut to the rank
            // H5Pget_chunk returns, e.g. three for a (zspace, yspace, xspace) image.
            facts.chunk.resize(8);
            facts.chunk.resize(static_cast<size_t>(H5Pget_chunk(dcpl, 8, facts.chunk.data())));
        }
        // Every filter is walked, but only deflate is recorded; its first client value is the
        // compression level.
        for (int i = 0; i < H5Pget_nfilters(dcpl); i++) {
            unsigned flags, values[4];
            size_t nvalues = 4;
            // nvalues is in/out: it says values holds four entries and receives how many the
            // filter has.
            if (H5Pget_filter2(dcpl, static_cast<unsigned>(i), &flags, &nvalues, values, 0, nullptr,
                               nullptr) == H5Z_FILTER_DEFLATE)
                facts.deflate_level = static_cast<int>(values[0]);
        }
        H5Pclose(dcpl);
        hid_t attr = H5Aopen(dset, "dimorder", H5P_DEFAULT);
        if (attr >= 0) {
            hid_t atype = H5Aget_type(attr);
            // One byte more than the string type's size, all zero, so the read text ends in a NUL
            // even when the stored string does not.
            std::vector<char> text(H5Tget_size(atype) + 1, '\0');
            H5Aread(attr, atype, text.data());
            facts.dimorder = text.data();
            H5Tclose(atype);
            H5Aclose(attr);
        }
        attr = H5Aopen(dset, "length", H5P_DEFAULT);
        if (attr >= 0) {
            // HDF5 converts the stored length to native unsigned on read; a failed read leaves 0.
            unsigned length = 0;
            H5Aread(attr, H5T_NATIVE_UINT, &length);
            facts.length = length;
            H5Aclose(attr);
        }
        H5Dclose(dset);
    }
    // Restored before the file is closed, whether or not the dataset existed.
    H5Eset_auto2(H5E_DEFAULT, func, data);
    H5Fclose(file);
    return facts;
}

// Version 2 files only; create() and dir come from VornFileTest.
class HdfLayoutTest : public VornFileTest {
  protected:
    // A version 2 file with dimensions xspace 10 and yspace 20.
    int create_with_dimensions(const std::string &name) {
        // The dimension ids are kept in the fixture so each test can build its own dims array in
        // the order it wants.
        int fd = create(2, name);
        EXPECT_GE(fd, 0);
        xspace_ = VR2dimdef(fd, "xspace", 10);
        yspace_ = VR2dimdef(fd, "yspace", 20);
        EXPECT_GE(xspace_, 0);
        EXPECT_GE(yspace_, 0);
        return fd;
    }
    int xspace_ = -1, yspace_ = -1;
};

TEST_F(HdfLayoutTest, ImageAndDimensionsGoWhereReadersLookForThem) {
    int fd = create_with_dimensions("layout.h5");
    // This order is what dimorder must record, "xspace,yspace", and what VR2varinq returns after
    // reopening.
    int dims[] = {xspace_, yspace_};
    int image = VR2vardef(fd, "image", NC_SHORT, 2, dims);
    // A scalar variable has no dimensions and is expected under the info group, as checked further
    // down.
    int acquisition = VR2vardef(fd, "acquisition", NC_INT, 0, nullptr);
    ASSERT_GE(image, 0);
    ASSERT_GE(acquisition, 0);
    // Closed before inspecting, because inspect opens the file with HDF5 directly.
    ASSERT_EQ(vrclose(fd), 0);

    std::string path = dir.file("layout.h5");
    dataset_facts facts = inspect(path, "/vorn-2.0/image/0/image");
    EXPECT_TRUE(facts.exists);
    EXPECT_EQ(facts.dimorder, "xspace,yspace");
    EXPECT_EQ(facts.type_class, H5T_INTEGER);
    // NC_SHORT with no signtype set is stored as a signed two-byte integer.
    EXPECT_EQ(facts.sign, H5T_SGN_2);
    EXPECT_EQ(facts.type_size, 2u);
    // Dimensions without a variable became scalar datasets at close.
    EXPECT_EQ(inspect(path, "/vorn-2.0/dimensions/xspace").length, 10);
    EXPECT_EQ(inspect(path, "/vorn-2.0/dimensions/yspace").length, 20);
    EXPECT_TRUE(inspect(path, "/vorn-2.0/info/acquisition").exists);

    // The independent reader sees the same.
    std::string dump = h5dump("layout.h5", {"-A"});
    // h5dump -A prints the structure and attributes, so the group, the dimorder text, the scalar
    // dataset and the stored type must all appear in its output.
    EXPECT_NE(dump.find("GROUP \"vorn-2.0\""), std::string::npos) << dump;
    EXPECT_NE(dump.find("\"xspace,yspace\""), std::string::npos) << dump;
    EXPECT_NE(dump.find("DATASET \"acquisition\""), std::string::npos) << dump;
    EXPECT_NE(dump.find("H5T_STD_I16LE"), std::string::npos) << dump;

    // Reopened, the registry finds everything again.
    fd = vropen(path.c_str(), NC_NOWRITE);
    ASSERT_GE(fd, 0);
    long length = 0;
    char name[NC_MAX_NAME + 1];
    int x = VR2dimid(fd, "xspace");
    ASSERT_GE(x, 0);
    ASSERT_EQ(VR2diminq(fd, x, name, &length), 0);
    EXPECT_STREQ(name, "xspace");
    EXPECT_EQ(length, 10);
    image = VR2varid(fd, "image");
    nc_type type;
    int ndims, image_dims[4], natts;
    ASSERT_EQ(VR2varinq(fd, image, name, &type, &ndims, image_dims, &natts), 0);
    EXPECT_EQ(type, NC_SHORT);
    ASSERT_EQ(ndims, 2);
    // The dimension order survives the round trip: the first image dimension is the xspace id
    // found by name.
    EXPECT_EQ(image_dims[0], x);
    EXPECT_EQ(image_dims[1], VR2dimid(fd, "yspace"));
    EXPECT_GE(VR2varid(fd, "acquisition"), 0);
    EXPECT_EQ(vrclose(fd), 0);
}

TEST_F(HdfLayoutTest, RootVariableIsEmulated) {
    int fd = create(2, "root.h5");
    ASSERT_GE(fd, 0);
    // Whatever type is asked for, the definition answers the fixed id 2001, and the same id is
    // found by name.
    EXPECT_EQ(VR2vardef(fd, "rootvariable", NC_DOUBLE, 0, nullptr), 2001);
    EXPECT_EQ(VR2varid(fd, "rootvariable"), 2001);
    char name[NC_MAX_NAME + 1];
    nc_type type;
    int ndims = -1, natts = -1;
    ASSERT_EQ(VR2varinq(fd, 2001, name, &type, &ndims, nullptr, &natts), 0);
    EXPECT_STREQ(name, "rootvariable");
    // Inquiry reports NC_INT with no dimensions and no attributes, not the NC_DOUBLE requested.
    EXPECT_EQ(type, NC_INT);
    EXPECT_EQ(ndims, 0);
    EXPECT_EQ(natts, 0);
    // Attributes and values are accepted and kept nowhere.
    EXPECT_EQ(vrattputstr(fd, 2001, "children", "image"), 0);
    int value = 7;
    // A written 7 is dropped: reading back gives 0, and the attribute written above is not found.
    EXPECT_EQ(VR2varput(fd, 2001, nullptr, nullptr, &value), 0);
    EXPECT_EQ(VR2varget(fd, 2001, nullptr, nullptr, &value), 0);
    EXPECT_EQ(value, 0);
    EXPECT_LT(VR2attinq(fd, 2001, "children", nullptr, nullptr), 0);
    ASSERT_EQ(vrclose(fd), 0);
    // After closing, no dataset was made for the emulated variable.
    EXPECT_FALSE(inspect(dir.file("root.h5"), "/vorn-2.0/info/rootvariable").exists);
}

TEST_F(HdfLayoutTest, TreeLinksAndFillValuesAreNotStored) {
    int fd = create(2, "links.h5");
    int var = VR2vardef(fd, "patient", NC_INT, 0, nullptr);
    ASSERT_GE(var, 0);
    // Each of these four names is accepted with status 0, yet none is counted, as natts 0 shows
    // below.
    for (const char *name : {"parent", "children", "image-min", "image-max"})
        EXPECT_EQ(VR2attput(fd, var, name, NC_CHAR, 4, "abc"), 0) << name;
    double fill = 1.0;
    // Accepted, but the value 1.0 is not kept: reading it back through the NC_INT variable gives
    // 0.
    EXPECT_EQ(VR2attput(fd, var, "_FillValue", NC_DOUBLE, 1, &fill), 0);
    int natts = -1;
    ASSERT_EQ(VR2varinq(fd, var, nullptr, nullptr, nullptr, nullptr, &natts), 0);
    EXPECT_EQ(natts, 0);
    // The fill value is the dataset's own.
    int stored_fill = -1;
    EXPECT_EQ(VR2attget(fd, var, "_FillValue", &stored_fill), 0);
    EXPECT_EQ(stored_fill, 0);
    // Neither _FillValue nor signtype exists as a global attribute.
    EXPECT_LT(VR2attget(fd, NC_GLOBAL, "_FillValue", &stored_fill), 0);
    char sign[16];
    EXPECT_LT(VR2attget(fd, NC_GLOBAL, "signtype", sign), 0);
    EXPECT_EQ(vrclose(fd), 0);
}

TEST_F(HdfLayoutTest, SigntypeFollowsTheTypeAndRewritingKeepsValuesAndAttributes) {
    int fd = create_with_dimensions("sign.h5");
    int dims[] = {xspace_};
    int image = VR2vardef(fd, "image", NC_SHORT, 1, dims);
    ASSERT_GE(image, 0);
    char sign[16] = "";
    // The test expects status 1, not 0, when reading the emulated signtype, and the same from
    // VR2attinq below.
    ASSERT_EQ(VR2attget(fd, image, "signtype", sign), 1);
    EXPECT_STREQ(sign, "signed__");
    nc_type type;
    int length;
    ASSERT_EQ(VR2attinq(fd, image, "signtype", &type, &length), 1);
    EXPECT_EQ(type, NC_CHAR);
    // Nine characters: the eight of "signed__" plus its NUL.
    EXPECT_EQ(length, 9);

    // Switched to unsigned before writing, so 40000 and 65535 fit the stored type.
    ASSERT_EQ(vrattputstr(fd, image, "signtype", "unsigned"), 0);
    ASSERT_EQ(vrattputstr(fd, image, "units", "mm"), 0);
    unsigned short values[10] = {40000, 1, 65535, 0, 2, 3, 4, 5, 6, 7};
    long start = 0, count = 10;
    ASSERT_EQ(VR2varput(fd, image, &start, &count, values), 0);

    // Changing the sign now must neither lose the values nor the attributes.
    ASSERT_EQ(vrattputstr(fd, image, "signtype", "signed__"), 0);
    short read_back[10] = {};
    ASSERT_EQ(VR2varget(fd, image, &start, &count, read_back), 0);
    EXPECT_EQ(read_back[0], -25536);
    EXPECT_EQ(read_back[1], 1);
    EXPECT_EQ(read_back[2], -1);
    EXPECT_EQ(read_back[9], 7);
    char units[8] = "";
    // Attributes added before the sign change, and dimorder, are still there afterwards.
    EXPECT_NE(vrattgetstr(fd, image, "units", sizeof(units), units), nullptr);
    EXPECT_STREQ(units, "mm");
    char dimorder[16] = "";
    EXPECT_STREQ(vrattgetstr(fd, image, "dimorder", sizeof(dimorder), dimorder), "xspace");
    // Values other than the two names are refused; equal signs change nothing.
    EXPECT_LT(VR2attput(fd, image, "signtype", NC_CHAR, 9, "sometimes"), 0);
    EXPECT_EQ(VR2attput(fd, image, "signtype", NC_CHAR, 9, "signed__"), 0);
    ASSERT_EQ(vrclose(fd), 0);

    dataset_facts facts = inspect(dir.file("sign.h5"), "/vorn-2.0/image/0/image");
    // On disk the dataset is signed again, and h5dump shows the reinterpreted values.
    EXPECT_EQ(facts.sign, H5T_SGN_2);
    std::string dump = h5dump("sign.h5", {"-d", "/vorn-2.0/image/0/image"});
    EXPECT_NE(dump.find("-25536, 1, -1, 0, 2"), std::string::npos) << dump;
    EXPECT_EQ(h5dump("sign.h5", {"-A"}).find("junk"), std::string::npos);
}

TEST_F(HdfLayoutTest, SigntypeOfAnUnsignedImageReadsUnsigned) {
    int fd = create_with_dimensions("unsigned.h5");
    int dims[] = {yspace_, xspace_};
    int image = VR2vardef(fd, "image", NC_SHORT, 2, dims);
    // Set before close, so the dataset is written with an unsigned type.
    ASSERT_EQ(vrattputstr(fd, image, "signtype", "unsigned"), 0);
    ASSERT_EQ(vrclose(fd), 0);
    EXPECT_EQ(inspect(dir.file("unsigned.h5"), "/vorn-2.0/image/0/image").sign, H5T_SGN_NONE);

    fd = vropen(dir.file("unsigned.h5").c_str(), NC_NOWRITE);
    image = VR2varid(fd, "image");
    char sign[16] = "";
    // Reopened, signtype is derived from the dataset's type and reads "unsigned".
    EXPECT_STREQ(vrattgetstr(fd, image, "signtype", sizeof(sign), sign), "unsigned");
    // The emulated attribute is counted and named for "image".
    int natts = 0;
    ASSERT_EQ(VR2varinq(fd, image, nullptr, nullptr, nullptr, nullptr, &natts), 0);
    char name[NC_MAX_NAME + 1];
    // The emulated signtype is the last attribute index, natts - 1; index natts is past the end
    // and fails.
    ASSERT_GE(VR2attname(fd, image, natts - 1, name), 0);
    EXPECT_STREQ(name, "signtype");
    EXPECT_LT(VR2attname(fd, image, natts, name), 0);
    EXPECT_EQ(vrclose(fd), 0);
}

struct storage_case {
    const char *compress;
    const char *chunking;
    std::vector<hsize_t> chunk; // empty: contiguous
    int level;                  // -1: no deflate
};

// Each parameter sets the two environment values for one file and states the chunk shape and
// deflate level expected.
class HdfStorageTest : public VornFileTest, public ::testing::WithParamInterface<storage_case> {};

TEST_P(HdfStorageTest, ConfigurationChoosesChunksAndCompression) {
    const storage_case &c = GetParam();
    // Both values are set only for the scope of this test body.
    ScopedEnv compress("VORN_COMPRESS", c.compress);
    ScopedEnv chunking("VORN_CHUNKING", c.chunking);
    int fd = create(2, "stored.h5");
    ASSERT_GE(fd, 0);
    int dims[] = {VR2dimdef(fd, "zspace", 100), VR2dimdef(fd, "yspace", 200),
                  VR2dimdef(fd, "xspace", 5)};
    int image = VR2vardef(fd, "image", NC_BYTE, 3, dims);
    ASSERT_GE(image, 0);
    // Every byte is 9, so any element read back must be 9 whatever the storage.
    std::vector<unsigned char> values(100 * 200 * 5, 9);
    long start[3] = {0, 0, 0}, count[3] = {100, 200, 5};
    ASSERT_EQ(VR2varput(fd, image, start, count, values.data()), 0);
    ASSERT_EQ(vrclose(fd), 0);

    dataset_facts facts = inspect(dir.file("stored.h5"), "/vorn-2.0/image/0/image");
    EXPECT_EQ(facts.chunk, c.chunk);
    EXPECT_EQ(facts.deflate_level, c.level);
    // Whatever the settings, the file reads back.
    std::string dump =
        h5dump("stored.h5", {"-d", "/vorn-2.0/image/0/image", "-s", "99,199,4", "-c", "1,1,1"});
    EXPECT_NE(dump.find("(99,199,4): 9"), std::string::npos) << dump;
}

// Traced per case: no settings give contiguous storage with no deflate; level 4 gives 32x32 chunks
// capped to 5 along xspace; level 0 with chunking 8 gives 8x8x5 chunks but no deflate; 12 is
// stored as level 9; level 3 with chunking 2 still gets 32x32x5; -3 gives contiguous storage;
// level 1 with chunking 64 gives 64x64x5.
INSTANTIATE_TEST_SUITE_P(Storage, HdfStorageTest,
                         ::testing::Values(storage_case{nullptr, nullptr, {}, -1},
                                           storage_case{"4", nullptr, {32, 32, 5}, 4},
                                           storage_case{"0", "8", {8, 8, 5}, -1},
                                           storage_case{"12", nullptr, {32, 32, 5}, 9},
                                           storage_case{"3", "2", {32, 32, 5}, 3},
                                           storage_case{"-3", nullptr, {}, -1},
                                           storage_case{"1", "64", {64, 64, 5}, 1}));

// The bytes of chunk cache of the open dataset at path, or 0 when none is
// open there.
size_t open_chunk_cache_bytes(const std::string &path) {
    // Open datasets of every open file are listed, matched by full path name, and the byte size of
    // the chunk cache is read from the dataset access property list; if several match, the last
    // one wins, and 0 is answered when none do.
    ssize_t count = H5Fget_obj_count(H5F_OBJ_ALL, H5F_OBJ_DATASET);
    // A negative count from HDF5 is treated as zero so the vector size cannot wrap.
    std::vector<hid_t> ids(static_cast<size_t>(count > 0 ? count : 0));
    // count is reset to how many ids were actually fetched, and only those are looped over.
    count = H5Fget_obj_ids(H5F_OBJ_ALL, H5F_OBJ_DATASET, ids.size(), ids.data());
    size_t bytes = 0;
    for (ssize_t i = 0; i < count; i++) {
        char name[256] = "";
        H5Iget_name(ids[static_cast<size_t>(i)], name, sizeof(name));
        // Names longer than 255 characters are cut by H5Iget_name and so never match.
        if (path != name) continue;
        hid_t dapl = H5Dget_access_plist(ids[static_cast<size_t>(i)]);
        size_t slots = 0;
        double w0 = 0;
        H5Pget_chunk_cache(dapl, &slots, &bytes, &w0);
        H5Pclose(dapl);
    }
    return bytes;
}

// Slices written one by one must find the chunks of their layer still in the
// cache, or each chunk is compressed again for every slice it spans; so
// too after a change of sign, which rebuilds the dataset.
TEST_F(HdfLayoutTest, ChunkCacheHoldsALayerOfChunks) {
    // Compression is turned on so the image is chunked and the cache size matters.
    ScopedEnv compress("VORN_COMPRESS", "4");
    const char *image_path = "/vorn-2.0/image/0/image";
    // Chunks of 32 over 150 x 200: more than the library's default cache.
    const size_t layer = 32 * 160 * 224 * sizeof(short);
    // The second pass sets "unsigned", which rebuilds the dataset; the enlarged cache must be set
    // on the rebuilt dataset too.
    for (const char *sign : {"signed__", "unsigned"}) {
        int fd = create(2, "layer.h5");
        ASSERT_GE(fd, 0);
        int dims[] = {VR2dimdef(fd, "zspace", 40), VR2dimdef(fd, "yspace", 150),
                      VR2dimdef(fd, "xspace", 200)};
        int image = VR2vardef(fd, "image", NC_SHORT, 3, dims);
        ASSERT_GE(image, 0);
        ASSERT_EQ(vrattputstr(fd, image, "signtype", sign), 0);
        // Checked right after the sign is set, while the dataset is still open.
        EXPECT_GE(open_chunk_cache_bytes(image_path), layer) << sign;
        // A one-dimensional variable keeps the default.
        int range = VR2vardef(fd, "image-max", NC_DOUBLE, 1, dims);
        ASSERT_GE(range, 0);
        EXPECT_LT(open_chunk_cache_bytes("/vorn-2.0/image/0/image-max"), layer);

        std::vector<short> slice(150 * 200);
        for (long z = 0; z < 40; z++) {
            for (size_t i = 0; i < slice.size(); i++)
                slice[i] = static_cast<short>(z * 100 + static_cast<long>(i % 97));
            long start[3] = {z, 0, 0}, count[3] = {1, 150, 200};
            // One z-slice per call, which is the pattern that needs a whole layer of chunks in the
            // cache.
            ASSERT_EQ(VR2varput(fd, image, start, count, slice.data()), 0);
        }
        ASSERT_EQ(vrclose(fd), 0);
        std::string dump =
            h5dump("layer.h5", {"-d", image_path, "-s", "39,149,199", "-c", "1,1,1"});
        // For (39,149,199): i = 149 * 200 + 199 = 29999 and 29999 % 97 = 26, so the expected text
        // is 3926.
        EXPECT_NE(dump.find("(39,149,199): " + std::to_string(3900 + (149 * 200 + 199) % 97)),
                  std::string::npos)
            << dump;
    }
}

TEST_F(HdfLayoutTest, CreationOptionsOverrideTheConfiguration) {
    // The environment asks for level 9, but the options passed at creation must win.
    ScopedEnv compress("VORN_COMPRESS", "9");
    // The test expects these options to give a chunk of 16 over the 40 elements and deflate level
    // 2.
    vr2opts opts = {1, 1, 2, 0, 16};
    int fd = vrcreatex(dir.file("opts.h5").c_str(), VR_CREATE_V2, &opts);
    ASSERT_GE(fd, 0);
    int dims[] = {VR2dimdef(fd, "xspace", 40)};
    ASSERT_GE(VR2vardef(fd, "image", NC_FLOAT, 1, dims), 0);
    ASSERT_EQ(vrclose(fd), 0);
    dataset_facts facts = inspect(dir.file("opts.h5"), "/vorn-2.0/image/0/image");
    EXPECT_EQ(facts.chunk, std::vector<hsize_t>{16});
    EXPECT_EQ(facts.deflate_level, 2);
    EXPECT_EQ(facts.type_class, H5T_FLOAT);
}

// An RGB image written by another program: a compound of three bytes per
// pixel, read as a last dimension "vector_dimension".
void write_rgb_file(const std::string &path) {
    hid_t file = H5Fcreate(path.c_str(), H5F_ACC_TRUNC, H5P_DEFAULT, H5P_DEFAULT);
    // Parents come before children in this list, since each group is created on its own without
    // intermediate groups.
    for (const char *group : {"/vorn-2.0", "/vorn-2.0/dimensions", "/vorn-2.0/info",
                              "/vorn-2.0/image", "/vorn-2.0/image/0"})
        H5Gclose(H5Gcreate2(file, group, H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT));
    hid_t scalar = H5Screate(H5S_SCALAR);
    // Lengths are given as unsigned, matching the native type used for the write.
    for (auto dim : {std::make_pair("yspace", 2u), std::make_pair("xspace", 3u)}) {
        hid_t dset = H5Dcreate2(file, (std::string("/vorn-2.0/dimensions/") + dim.first).c_str(),
                                H5T_STD_I32LE, scalar, H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT);
        hid_t attr = H5Acreate2(dset, "length", H5T_STD_U32LE, scalar, H5P_DEFAULT, H5P_DEFAULT);
        H5Awrite(attr, H5T_NATIVE_UINT, &dim.second);
        H5Aclose(attr);
        H5Dclose(dset);
    }
    // Three one-byte fields at offsets 0, 1 and 2 make up each pixel.
    hid_t rgb = H5Tcreate(H5T_COMPOUND, 3);
    H5Tinsert(rgb, "r", 0, H5T_NATIVE_UCHAR);
    H5Tinsert(rgb, "g", 1, H5T_NATIVE_UCHAR);
    H5Tinsert(rgb, "b", 2, H5T_NATIVE_UCHAR);
    hsize_t extent[2] = {2, 3};
    hid_t space = H5Screate_simple(2, extent, nullptr);
    hid_t image = H5Dcreate2(file, "/vorn-2.0/image/0/image", rgb, space, H5P_DEFAULT, H5P_DEFAULT,
                             H5P_DEFAULT);
    // Bytes 0..17 in order, so channel c of pixel (y, x) holds (y * 3 + x) * 3 + c.
    unsigned char pixels[18];
    for (int i = 0; i < 18; i++)
        pixels[i] = static_cast<unsigned char>(i);
    H5Dwrite(image, rgb, H5S_ALL, H5S_ALL, H5P_DEFAULT, pixels);
    hid_t text = H5Tcopy(H5T_C_S1);
    // sizeof counts the NUL, so the stored string is 14 bytes.
    H5Tset_size(text, sizeof("yspace,xspace"));
    hid_t attr = H5Acreate2(image, "dimorder", text, scalar, H5P_DEFAULT, H5P_DEFAULT);
    H5Awrite(attr, text, "yspace,xspace");
    H5Aclose(attr);
    H5Tclose(text);
    H5Dclose(image);
    H5Sclose(space);
    H5Tclose(rgb);
    H5Sclose(scalar);
    H5Fclose(file);
}

TEST_F(HdfLayoutTest, CompoundImageHasAnEmulatedVectorDimension) {
    write_rgb_file(dir.file("rgb.h5"));
    int fd = vropen(dir.file("rgb.h5").c_str(), NC_NOWRITE);
    ASSERT_GE(fd, 0);
    int image = VR2varid(fd, "image");
    nc_type type;
    int ndims, dims[4];
    // The compound becomes NC_BYTE with a third dimension added after yspace and xspace.
    ASSERT_EQ(VR2varinq(fd, image, nullptr, &type, &ndims, dims, nullptr), 0);
    EXPECT_EQ(type, NC_BYTE);
    ASSERT_EQ(ndims, 3);
    char name[NC_MAX_NAME + 1];
    long lengths[3];
    for (int i = 0; i < 3; i++)
        ASSERT_EQ(VR2diminq(fd, dims[i], i == 2 ? name : nullptr, &lengths[i]), 0);
    EXPECT_STREQ(name, "vector_dimension");
    EXPECT_EQ(lengths[0], 2);
    EXPECT_EQ(lengths[1], 3);
    EXPECT_EQ(lengths[2], 3);

    unsigned char pixels[18] = {};
    // Row y = 1, all three pixels, all three channels: values 9 through 17, so the first is 9 and
    // the ninth is 17.
    long start[3] = {1, 0, 0}, count[3] = {1, 3, 3};
    ASSERT_EQ(VR2varget(fd, image, start, count, pixels), 0);
    EXPECT_EQ(pixels[0], 9);
    EXPECT_EQ(pixels[8], 17);

    // Asking for one channel of three is a subset of the emulated dimension and is refused with a
    // message.
    long part[3] = {1, 3, 1};
    StreamCapture err(STDERR_FILENO);
    EXPECT_LT(VR2varget(fd, image, start, part, pixels), 0);
    EXPECT_EQ(err.finish(), "ERROR: can't read subset of emulated vector dimension\n");
    EXPECT_EQ(vrclose(fd), 0);
}

TEST_F(HdfLayoutTest, GeneralisedAccessWalksStridesAndMaps) {
    int fd = create(2, "general.h5");
    // A 3x4 int image; the null arguments below write all twelve values row by row, so element (y,
    // x) is y * 4 + x.
    int dims[] = {VR2dimdef(fd, "yspace", 3), VR2dimdef(fd, "xspace", 4)};
    int image = VR2vardef(fd, "image", NC_INT, 2, dims);
    int values[12];
    for (int i = 0; i < 12; i++)
        values[i] = i;
    ASSERT_EQ(VR2varputg(fd, image, nullptr, nullptr, nullptr, nullptr, values), 0);

    // Every other column, transposed into the caller's buffer by the map.
    long start[2] = {0, 0}, edges[2] = {3, 2}, stride[2] = {1, 2};
    // The map is in bytes: one row step moves one int in the buffer and one picked-column step
    // moves three ints, so the result is column-major: 0, 4, 8 then 2, 6, 10.
    long map[2] = {static_cast<long>(sizeof(int)), static_cast<long>(3 * sizeof(int))};
    int picked[6] = {};
    ASSERT_EQ(VR2vargetg(fd, image, start, edges, stride, map, picked), 0);
    EXPECT_EQ(std::vector<int>(picked, picked + 6), (std::vector<int>{0, 4, 8, 2, 6, 10}));

    // An edge of zero reads nothing and still succeeds.
    long zero_edges[2] = {0, 2};
    EXPECT_EQ(VR2vargetg(fd, image, start, zero_edges, nullptr, nullptr, picked), 0);
    // A stride of zero is refused.
    long zero_stride[2] = {0, 1};
    EXPECT_LT(VR2vargetg(fd, image, start, edges, zero_stride, nullptr, picked), 0);
    // Starting at row 2 with two rows would need row 3 of a three-row image, so it is refused.
    long too_far[2] = {2, 0}, two_rows[2] = {2, 4};
    EXPECT_LT(VR2vargetg(fd, image, too_far, two_rows, nullptr, nullptr, picked), 0);
    EXPECT_EQ(vrclose(fd), 0);
}

} // namespace

namespace {

TEST_F(HdfLayoutTest, LongAttributesFitInVersion2Files) {
    int fd = create(2, "history.h5");
    // 100000 characters with a different last one, so a cut string would not compare equal.
    std::string history(100000, 'h');
    history.back() = 'e';
    ASSERT_EQ(vrattputstr(fd, NC_GLOBAL, "history", history.c_str()), 0);
    ASSERT_EQ(vrclose(fd), 0);
    fd = vropen(dir.file("history.h5").c_str(), NC_NOWRITE);
    // One byte more for the terminating NUL.
    std::vector<char> text(history.size() + 1);
    ASSERT_NE(vrattgetstr(fd, NC_GLOBAL, "history", static_cast<int>(text.size()), text.data()),
              nullptr);
    EXPECT_EQ(std::string(text.data()), history);
    EXPECT_EQ(vrclose(fd), 0);
    // The stored string size is 100001: the text plus its NUL.
    EXPECT_NE(h5dump("history.h5", {"-A"}).find("STRSIZE 100001;"), std::string::npos);
}

} // namespace
