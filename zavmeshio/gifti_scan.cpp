/*
 * Checks a GIFTI file with expat before the GIFTI library reads it, and records each DataArray's
 * type, encoding, order, dimensions and external file in a gifti_scan_struct. scan_gifti_file
 * feeds the file in 64 KiB blocks to a Scanner, whose static handlers forward to its members.
 * These keep the path of known elements, skip unknown ones with their contents, refuse elements
 * out of place or repeated, and count the numbers or base64 characters in each Data and MatrixData
 * element. The first failure is kept and stops every later check; finish adds the checks that need
 * the whole file.
 */
#include "gifti_scan.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

#include <expat.h>

#include <zavpl.h>

namespace {

// The DataType names that are read, with the bytes per value of each. gifti_value_bytes answers 0
// for any other name, which array_attributes refuses.
const struct {
    const char *name;
    int bytes;
} DATA_TYPES[] = {
    {"NIFTI_TYPE_UINT8", 1},   {"NIFTI_TYPE_INT8", 1},   {"NIFTI_TYPE_INT16", 2},
    {"NIFTI_TYPE_UINT16", 2},  {"NIFTI_TYPE_INT32", 4},  {"NIFTI_TYPE_UINT32", 4},
    {"NIFTI_TYPE_INT64", 8},   {"NIFTI_TYPE_UINT64", 8}, {"NIFTI_TYPE_FLOAT32", 4},
    {"NIFTI_TYPE_FLOAT64", 8},
};
// The only values accepted for Encoding, Endian and ArrayIndexingOrder; Endian may be absent only
// for ASCII arrays.
const char *const ENCODINGS[] = {"ASCII", "Base64Binary", "GZipBase64Binary", "ExternalFileBinary"};
const char *const ENDIANS[] = {"BigEndian", "LittleEndian"};
const char *const ORDERS[] = {"RowMajorOrder", "ColumnMajorOrder"};

// Where each element GIFTI defines may stand: its parent (a MetaData element
// also inside a DataArray), and whether a parent holds one at most. The
// library fails, crashes or loses memory on one elsewhere, or on a second.
struct place_struct {
    const char *name, *parent;
    bool once;
};
// GIFTI's parent is empty because it stands at depth 1. start_element also allows MetaData inside
// DataArray, apart from this table.
const place_struct PLACES[] = {
    {"GIFTI", "", true},
    {"MetaData", "GIFTI", true},
    {"MD", "MetaData", false},
    {"Name", "MD", true},
    {"Value", "MD", true},
    {"LabelTable", "GIFTI", true},
    {"Label", "LabelTable", false},
    {"DataArray", "GIFTI", false},
    {"CoordinateSystemTransformMatrix", "DataArray", false},
    {"Data", "DataArray", true},
    {"DataSpace", "CoordinateSystemTransformMatrix", true},
    {"TransformedSpace", "CoordinateSystemTransformMatrix", true},
    {"MatrixData", "CoordinateSystemTransformMatrix", true},
};

// The place of an element GIFTI defines; null for any other.
const place_struct *place_of(const char *name) {
    // Matching is exact and case-sensitive, so "dataarray" counts as unknown and is skipped.
    for (const place_struct &place : PLACES)
        if (strcmp(name, place.name) == 0) return &place;
    return nullptr;
}

// The elements whose text the library keeps, from a CDATA section.
bool holds_cdata(const std::string &name) {
    // These are the elements start_element refuses to let hold a child, and the only ones whose
    // CDATA section ends the text.
    for (const char *text : {"Name", "Value", "Label", "DataSpace", "TransformedSpace"})
        if (name == text) return true;
    return false;
}

// The library's stack of elements holds the GIFTI element and ten levels
// below it, unknown elements included.
const int MOST_DEPTH = 11;

// Deflate cannot shrink data by more than this (a run of one byte).
const int64_t MOST_DEFLATE_RATIO = 1032;

template <size_t N> bool one_of(const std::string &text, const char *const (&names)[N]) {
    for (const char *name : names)
        if (text == name) return true;
    return false;
}

bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

bool is_base64(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
           c == '/';
}

// A whole decimal integer within [0, most].
bool whole_number(const std::string &text, int64_t most, int64_t *value) {
    // from_chars takes no blanks or "+": "+5", " 5" and "12x" fail, "-3" parses but fails the
    // range test, and an empty string fails.
    const char *end = text.data() + text.size();
    const std::from_chars_result read = std::from_chars(text.data(), end, *value);
    return !text.empty() && read.ptr == end && read.ec == std::errc() && *value >= 0 &&
           *value <= most;
}

std::string quoted(const std::string &text) {
    // Cuts long text to its first 64 characters plus "...", so a message stays one readable line.
    return "\"" + (text.size() > 64 ? text.substr(0, 64) + "..." : text) + "\"";
}

std::string directory_of(const char *filename) {
    // Keeps the trailing slash. A name without a slash gives an empty directory, so external names
    // are then taken as given, relative to the working folder.
    const char *slash = strrchr(filename, '/');
    return slash == nullptr ? std::string() : std::string(filename, size_t(slash - filename) + 1);
}

// Where the scan is, and what it found; the parser's handlers fill it.
class Scanner {
  public:
    Scanner(const char *filename, gifti_scan_struct *scan)
        : directory_(directory_of(filename)), scan_(scan) {}

    // expat takes C callbacks; each static handler recovers the Scanner from the user data and
    // calls its member.
    static void XMLCALL start(void *self, const XML_Char *name, const XML_Char **attributes) {
        static_cast<Scanner *>(self)->start_element(name, attributes);
    }
    static void XMLCALL end(void *self, const XML_Char *name) {
        static_cast<Scanner *>(self)->end_element(name);
    }
    static void XMLCALL text(void *self, const XML_Char *text, int length) {
        static_cast<Scanner *>(self)->characters(text, size_t(length));
    }
    // A second CDATA section in a text element whose first has closed fails at once.
    static void XMLCALL cdata_start(void *self) {
        Scanner *scanner = static_cast<Scanner *>(self);
        if (scanner->cdata_closed_) scanner->fail_after_cdata();
    }
    static void XMLCALL cdata_end(void *self) {
        Scanner *scanner = static_cast<Scanner *>(self);
        // Set only when the current element is a known text element and no unknown one is being
        // skipped. Until that element ends, any further text or section fails.
        scanner->cdata_closed_ = scanner->skip_from_ == 0 && !scanner->path_.empty() &&
                                 holds_cdata(scanner->path_.back());
    }

    // Checks what can be told only at the end.
    bool finish() {
        // A file that parsed as XML but whose root was never a GIFTI element is refused here.
        if (!failed() && !seen_root_) fail("it holds no GIFTI element");
        // Checked only when NumberOfDataArrays was given; -1 means it was absent.
        if (!failed() && declared_arrays_ >= 0 && declared_arrays_ != int64_t(scan_->arrays.size()))
            fail("it declares " + std::to_string(declared_arrays_) + " data arrays but holds " +
                 std::to_string(scan_->arrays.size()));
        return !failed();
    }

    bool failed() const { return !why_.empty(); }
    const std::string &why() const { return why_; }
    // Keeps only the first reason; later calls leave it as it is.
    void fail(const std::string &why) {
        if (why_.empty()) why_ = why;
    }

  private:
    enum Collecting { NOTHING, DATA, MATRIX };

    // Counts the arrays seen so far, so inside the third DataArray this reads "array 3".
    std::string array_name() const { return "array " + std::to_string(scan_->arrays.size()); }

    void start_element(const char *name, const char **attributes) {
        if (failed()) return;
        // Every element counts toward the depth, unknown ones included, as in the library's stack.
        ++depth_;
        if (depth_ > MOST_DEPTH)
            return fail("its elements nest deeper than " + std::to_string(MOST_DEPTH));
        // The library skips what it does not know, with all inside it.
        if (skip_from_ > 0) return;
        // Data and MatrixData must hold only text.
        if (collecting_ != NOTHING)
            return fail(array_name() + "'s numbers hold an element <" + std::string(name) + ">");
        // The library loses its place in a text element that holds another.
        if (!path_.empty() && holds_cdata(path_.back()))
            return fail("its <" + path_.back() + "> holds an element <" + std::string(name) + ">");
        const place_struct *place = place_of(name);
        if (depth_ == 1 && strcmp(name, "GIFTI") != 0)
            return fail("it is not a GIFTI file: its first element is <" + std::string(name) + ">");
        // An unknown element is skipped with everything inside it. end_element clears skip_from_
        // when the depth falls back to it.
        if (place == nullptr) {
            skip_from_ = depth_;
            return;
        }
        const std::string &enclosing = depth_ > 1 ? path_.back() : std::string();
        if (enclosing != place->parent &&
            !(strcmp(name, "MetaData") == 0 && enclosing == "DataArray"))
            return fail("its element <" + std::string(name) + "> stands " +
                        (enclosing.empty() ? std::string("first") : "inside <" + enclosing + ">") +
                        ", not inside <" + place->parent + ">");
        // seen_.back() holds the once-only children the parent has had so far; the root itself is
        // never checked.
        if (depth_ > 1 && place->once) {
            std::vector<std::string> &seen = seen_.back();
            if (std::find(seen.begin(), seen.end(), name) != seen.end())
                return fail("its <" + enclosing + "> holds more than one <" + name + ">");
            seen.push_back(name);
        }
        // path_ and seen_ are pushed here and popped together in end_element, so each stays one
        // entry per open known element.
        path_.push_back(name);
        seen_.emplace_back();
        cdata_closed_ = false;
        if (depth_ == 1) {
            seen_root_ = true;
            // expat's attributes come as name and value pairs, ending with a null name.
            for (const char **a = attributes; a[0] != nullptr; a += 2)
                if (strcmp(a[0], "NumberOfDataArrays") == 0 &&
                    !whole_number(a[1], INT_MAX, &declared_arrays_))
                    fail("its NumberOfDataArrays " + quoted(a[1]) + " is not a count");
        } else if (strcmp(name, "DataArray") == 0) {
            // The entry is added before its attributes are read, so array_name already names this
            // array in their messages.
            scan_->arrays.emplace_back();
            array_attributes(attributes);
        } else if (strcmp(name, "Data") == 0) {
            collecting_ = DATA;
            // The counters start afresh for each Data element, so every array is checked alone.
            tokens_ = base64_chars_ = padding_ = 0;
            token_.clear();
        } else if (strcmp(name, "MatrixData") == 0) {
            collecting_ = MATRIX;
            tokens_ = 0;
            token_.clear();
        }
    }

    void end_element(const char *) {
        if (failed()) return;
        if (skip_from_ > 0) {
            // Post-decrement ends the skip only when the element that started it closes. An
            // unknown element at depth 3 with a child at depth 4: the child's end leaves 3, which
            // does not match; the unknown element's end matches 3 and clears it.
            if (depth_-- == skip_from_) skip_from_ = 0;
            return;
        }
        if (collecting_ != NOTHING) {
            // Flushes a last number that no blank followed.
            end_token();
            if (collecting_ == DATA) check_data();
            if (collecting_ == MATRIX && tokens_ != 16)
                fail(array_name() + "'s coordinate system matrix holds " + std::to_string(tokens_) +
                     " numbers, not 16");
            collecting_ = NOTHING;
        }
        const std::vector<std::string> &seen = seen_.back();
        // Each DataArray must hold a Data element.
        if (path_.back() == "DataArray" &&
            std::find(seen.begin(), seen.end(), "Data") == seen.end())
            fail(array_name() + " holds no Data element");
        path_.pop_back();
        seen_.pop_back();
        cdata_closed_ = false;
        --depth_;
    }

    // The library takes a text element's CDATA section for its whole text:
    // anything after it, a blank or another section, crashes it.
    void fail_after_cdata() {
        fail("its <" + path_.back() + "> holds more after its CDATA section");
    }

    void array_attributes(const char **attributes) {
        gifti_array_scan_struct &array = scan_->arrays.back();
        const std::string named = array_name();
        // Attributes not given stay empty, except the order, which defaults to RowMajorOrder.
        std::string dims[6], n_dims_text, order = "RowMajorOrder", endian, offset, external;
        for (const char **a = attributes; a[0] != nullptr; a += 2) {
            const std::string key = a[0], value = a[1];
            if (key == "Intent") array.intent = value;
            if (key == "DataType") array.data_type = value;
            if (key == "Encoding") array.encoding = value;
            if (key == "ArrayIndexingOrder") order = value;
            if (key == "Dimensionality") n_dims_text = value;
            if (key == "Endian") endian = value;
            if (key == "ExternalFileName") external = value;
            if (key == "ExternalFileOffset") offset = value;
            // Only Dim0 to Dim5 are kept; any other Dim attribute is ignored.
            if (key.size() == 4 && key.compare(0, 3, "Dim") == 0 && key[3] >= '0' && key[3] <= '5')
                dims[key[3] - '0'] = value;
        }
        array.value_bytes = gifti_value_bytes(array.data_type);
        int64_t n_dims = 0;
        if (array.value_bytes == 0)
            return fail(named + " has the DataType " + quoted(array.data_type) +
                        ", none we read (integers and reals)");
        if (!one_of(array.encoding, ENCODINGS))
            return fail(named + " has the encoding " + quoted(array.encoding) +
                        ", which GIFTI does not define");
        if (!one_of(order, ORDERS))
            return fail(named + " has the ArrayIndexingOrder " + quoted(order) +
                        ", which GIFTI does not define");
        if (array.encoding != "ASCII" && !one_of(endian, ENDIANS))
            return fail(named + " has the Endian " + quoted(endian) +
                        ", which GIFTI does not define");
        // Dimensionality must be a whole number from 1 to 6.
        if (!whole_number(n_dims_text, 6, &n_dims) || n_dims < 1)
            return fail(named + " has the Dimensionality " + quoted(n_dims_text) + ", not 1 to 6");
        array.column_major = order == "ColumnMajorOrder";
        array.n_dims = int(n_dims);
        // Only the first n_dims Dim attributes are read, each a whole number up to INT_MAX; one
        // left out is empty and fails.
        for (int d = 0; d < array.n_dims; ++d)
            if (!whole_number(dims[d], INT_MAX, &array.dims[d]))
                return fail(named + "'s Dim" + std::to_string(d) + " " + quoted(dims[d]) +
                            " is not a size");
        // n_values is size_product over the dimensions with a factor of 1, and n_bytes the same
        // with the value size as factor.
        array.n_values = int64_t(size_product(array.n_dims, array.dims, 1));
        const uint64_t n_bytes = size_product(array.n_dims, array.dims, array.value_bytes);
        // Keeps each array's byte count well inside int64_t before it is added to the file's
        // total.
        if (n_bytes > uint64_t(INT64_MAX) / 2)
            return fail(named + "'s dimensions call for more values than can be held");
        scan_->n_bytes += int64_t(n_bytes);
        if (array.encoding == "ExternalFileBinary") external_data(external, offset);
    }

    void external_data(const std::string &name, const std::string &offset) {
        gifti_array_scan_struct &array = scan_->arrays.back();
        const std::string named = array_name();
        if (name.empty()) return fail(named + " is external but names no file");
        // An offset left out stays 0.
        if (!offset.empty() && !whole_number(offset, INT64_MAX, &array.external_offset))
            return fail(named + "'s ExternalFileOffset " + quoted(offset) + " is not an offset");
        // Relative names are joined to the GIFTI file's own directory, not the working folder.
        array.external_path = name[0] == '/' ? name : directory_ + name;
        struct stat info;
        if (stat(array.external_path.c_str(), &info) != 0)
            return fail(named + "'s external file " + quoted(array.external_path) +
                        " cannot be read: " + strerror(errno));
        const int64_t wanted = array.n_values * array.value_bytes;
        // Example: a 1000-byte file, an offset of 900 and 50 FLOAT32 values want 200 bytes but
        // only 100 remain, so it fails.
        if (!S_ISREG(info.st_mode) || array.external_offset > int64_t(info.st_size) ||
            int64_t(info.st_size) - array.external_offset < wanted)
            fail(named + "'s external file " + quoted(array.external_path) + " holds fewer than " +
                 std::to_string(wanted) + " bytes after offset " +
                 std::to_string(array.external_offset));
    }

    void characters(const char *text, size_t length) {
        if (failed()) return;
        // After a closed CDATA section any text fails, blanks included.
        if (cdata_closed_ && length > 0) return fail_after_cdata();
        if (collecting_ == NOTHING) return;
        const gifti_array_scan_struct &array = scan_->arrays.back();
        // Matrix text and ASCII data are read as numbers separated by blanks; any other encoding
        // is counted as base64 characters.
        const bool numbers = collecting_ == MATRIX || array.encoding == "ASCII";
        for (size_t i = 0; i < length && !failed(); ++i) {
            const char c = text[i];
            if (is_space(c)) {
                if (numbers) end_token();
            } else if (numbers) {
                // A number longer than 64 characters is refused.
                if (token_.size() < 64)
                    token_.push_back(c);
                else
                    return fail(array_name() + " holds a number longer than 64 characters");
            } else if (array.encoding == "ExternalFileBinary") {
                // External arrays may hold only blanks in their Data element.
                return fail(array_name() + " is external but holds data of its own");
            } else if (c == '=') {
                // Padding is counted apart from the data characters, and any base64 character
                // after it fails.
                ++padding_;
            } else if (is_base64(c) && padding_ > 0) {
                return fail(array_name() + "'s base64 data goes on after its padding");
            } else if (is_base64(c)) {
                ++base64_chars_;
            } else {
                return fail(array_name() + "'s data is not base64: it holds " +
                            quoted(std::string(1, c)));
            }
        }
    }

    void end_token() {
        if (token_.empty()) return;
        // Data of an integer type must hold integers, so "1.0" fails for INT32. Matrix numbers and
        // float data are read as reals.
        const bool integer = collecting_ == DATA &&
                             scan_->arrays.back().data_type.find("FLOAT") == std::string::npos;
        const char *end = token_.data() + token_.size();
        bool number;
        if (integer) {
            long long value;
            const std::from_chars_result read = std::from_chars(token_.data(), end, value);
            number = read.ptr == end && read.ec == std::errc();
        } else {
            double value;
            const std::from_chars_result read = std::from_chars(token_.data(), end, value);
            // A real out of range such as "1e999" still counts as a number.
            number = read.ptr == end &&
                     (read.ec == std::errc() || read.ec == std::errc::result_out_of_range);
        }
        if (!number)
            fail(array_name() + " holds " + quoted(token_) +
                 (integer ? ", not an integer" : ", not a number"));
        ++tokens_;
        token_.clear();
    }

    // Compares what a Data element held with what its dimensions call for. External arrays were
    // checked against their file in external_data.
    void check_data() {
        const gifti_array_scan_struct &array = scan_->arrays.back();
        const std::string named = array_name();
        const int64_t wanted = array.n_values * array.value_bytes;
        if (array.encoding == "ASCII") {
            if (tokens_ != array.n_values)
                fail(named + " holds " + std::to_string(tokens_) + " numbers where its " +
                     "dimensions call for " + std::to_string(array.n_values));
            return;
        }
        if (array.encoding == "ExternalFileBinary") return;
        // Four base64 characters carry three bytes; a last group of two or
        // three carries one or two, padded with "=" to four or not.
        const int64_t chars = base64_chars_;
        // A lone last character carries no byte, and more than two "=" is never valid. With
        // padding, characters and padding together must fill whole groups of four.
        if (chars % 4 == 1 || padding_ > 2 || (padding_ > 0 && (chars + padding_) % 4 != 0))
            return fail(named + "'s base64 data is cut short");
        // Example: 6 characters give 6 / 4 * 3 = 3 bytes, plus 6 % 4 - 1 = 1, so 4 bytes, whether
        // or not "==" follows.
        const int64_t decoded = chars / 4 * 3 + (chars % 4 == 0 ? 0 : chars % 4 - 1);
        if (array.encoding == "Base64Binary" && decoded != wanted)
            fail(named + " holds " + std::to_string(decoded) + " bytes where its dimensions call " +
                 "for " + std::to_string(wanted));
        // Example: 10 compressed bytes may stand for at most 1032 * 10 + 64 = 10384 bytes;
        // dimensions calling for more are refused.
        if (array.encoding == "GZipBase64Binary" && wanted > MOST_DEFLATE_RATIO * decoded + 64)
            fail(named + "'s dimensions call for " + std::to_string(wanted) + " bytes, more " +
                 "than its " + std::to_string(decoded) + " compressed bytes can hold");
    }

    std::string directory_;
    gifti_scan_struct *scan_;
    std::string why_, token_;
    int depth_ = 0;
    std::vector<std::string> path_; // the known elements from the root down
    // While non-zero, start_element and end_element only track depth.
    int skip_from_ = 0;             // the depth of an unknown element being skipped, or 0
    std::vector<std::vector<std::string>> seen_; // the once-only children each has
    bool seen_root_ = false;
    bool cdata_closed_ = false; // a text element's CDATA section has ended
    int64_t declared_arrays_ = -1;
    Collecting collecting_ = NOTHING;
    // Count a Data or MatrixData element's numbers, its base64 characters and its "=" padding.
    int64_t tokens_ = 0, base64_chars_ = 0, padding_ = 0;
};

} // namespace

int gifti_value_bytes(const std::string &data_type) {
    for (const auto &type : DATA_TYPES)
        if (data_type == type.name) return type.bytes;
    return 0;
}

// The result is reset first, so a failure leaves no arrays from an earlier scan.
bool scan_gifti_file(const char *filename, gifti_scan_struct *scan, std::string *why) {
    *scan = gifti_scan_struct();
    FILE *file = fopen(filename, "rb");
    if (file == nullptr) {
        *why = std::string("it cannot be opened: ") + strerror(errno);
        return false;
    }
    Scanner scanner(filename, scan);
    XML_Parser parser = XML_ParserCreate(nullptr);
    if (parser == nullptr) {
        fclose(file);
        *why = "no memory for its XML parser";
        return false;
    }
    XML_SetUserData(parser, &scanner);
    XML_SetElementHandler(parser, Scanner::start, Scanner::end);
    XML_SetCharacterDataHandler(parser, Scanner::text);
    XML_SetCdataSectionHandler(parser, Scanner::cdata_start, Scanner::cdata_end);
    char buffer[1 << 16];
    bool done = false;
    while (!done && !scanner.failed()) {
        const size_t got = fread(buffer, 1, sizeof buffer, file);
        // A short read means the end of the file or an error. The last XML_Parse with isFinal true
        // lets expat report an element left open.
        done = got < sizeof buffer;
        if (done && ferror(file)) {
            scanner.fail(std::string("reading it failed: ") + strerror(errno));
            break;
        }
        // The loop stops at the first XML error or scan failure, whichever comes first.
        if (XML_Parse(parser, buffer, int(got), done) == XML_STATUS_ERROR) {
            scanner.fail("its XML is damaged at line " +
                         std::to_string(XML_GetCurrentLineNumber(parser)) + ": " +
                         XML_ErrorString(XML_GetErrorCode(parser)));
        }
    }
    XML_ParserFree(parser);
    fclose(file);
    // finish runs even after a failure, but adds its own reason only when there is none.
    if (!scanner.finish()) {
        *why = scanner.why();
        return false;
    }
    return true;
}

// A quick test of the first 4095 bytes. It skips a UTF-8 byte order mark and leading blanks, then
// wants an XML declaration or a GIFTI element, with "<GIFTI" somewhere in those bytes.
bool looks_like_gifti(const char *filename) {
    FILE *file = fopen(filename, "rb");
    if (file == nullptr) return false;
    char head[4096];
    const size_t got = fread(head, 1, sizeof head - 1, file);
    fclose(file);
    // The terminator lets strncmp and strstr stop at the end of what was read.
    head[got] = '\0';
    size_t at = 0;
    if (got >= 3 && memcmp(head, "\xEF\xBB\xBF", 3) == 0) at = 3; // a byte order mark
    while (at < got && is_space(head[at]))
        ++at;
    const bool xml = strncmp(head + at, "<?xml", 5) == 0 || strncmp(head + at, "<GIFTI", 6) == 0;
    return xml && strstr(head + at, "<GIFTI") != nullptr;
}
