// Reading tag point files.

#include <climits>
#include <cstring>
#include <initializer_list>

#include "KEL_formats/kel_numbers.h"
#include "KEL_formats/kel_tokens.h"
#include "KEL_formats/tag_file_format.h"
#include "KEL_formats/tag_points.h"
#include "Prog_utils/alloc.h"
#include "Prog_utils/file_open.h"
#include "Prog_utils/messages.h"
#include "Prog_utils/string_funcs.h"

namespace {

bool is_space_or_tab(char ch) {
    return ch == ' ' || ch == '\t';
}

// Words of a tag line's fields: a word starts at a character other than a
// blank or tab after a blank, tab or the start, outside double quotes.
int count_words(const char *line) {
    int n_words = 0;
    bool inside_quotes = false, after_blank = true;
    for (const char *ch = line; *ch != '\0'; ++ch) {
        if (is_space_or_tab(*ch)) {
            after_blank = true;
            continue;
        }
        // Quotes toggle on any non-blank character, but words are counted only outside quotes. So
        // "a \"b c\" d" counts 3.
        if (after_blank && !inside_quotes) ++n_words;
        if (*ch == '"') inside_quotes = !inside_quotes;
        after_blank = false;
    }
    return n_words;
}

// The label at text: a double-quoted text (to the closing quote or the end),
// or a word up to a blank or tab.
STRING extract_label(const char *text) {
    while (is_space_or_tab(*text))
        ++text;
    size_t length = 0;
    // An opening quote with no closing one takes the rest of the text, and "\"\"" gives an empty
    // label.
    if (*text == '"') {
        ++text;
        while (text[length] != '\0' && text[length] != '"')
            ++length;
    } else {
        while (text[length] != '\0' && !is_space_or_tab(text[length]))
            ++length;
    }
    STRING label = alloc_string((int)length);
    if (label != nullptr) {
        memcpy(label, text, length);
        label[length] = '\0';
    }
    return label;
}

// The next word at *text (after blanks and tabs), which moves past it.
void next_word(const char **text, const char **start, size_t *length) {
    const char *p = *text;
    while (is_space_or_tab(*p))
        ++p;
    *start = p;
    while (*p != '\0' && !is_space_or_tab(*p))
        ++p;
    *length = (size_t)(p - *start);
    *text = p;
}

// Weight, structure id and patient id, each a whole word; *rest is left
// after the patient id.
bool parse_numeric_fields(const char *line, Real *weight, int *structure_id, int *patient_id,
                          const char **rest) {
    const char *start;
    size_t length;
    next_word(&line, &start, &length);
    // The order is fixed: weight, then structure id, then patient id. The first word that does not
    // parse fails the whole set.
    if (!kel_parse_real(start, length, weight)) return false;
    next_word(&line, &start, &length);
    if (!kel_parse_int(start, length, structure_id)) return false;
    next_word(&line, &start, &length);
    if (!kel_parse_int(start, length, patient_id)) return false;
    *rest = line;
    return true;
}

// The defaults are what a tag without numeric fields reports: weight 0, both ids -1, and no label.
struct TagFields {
    Real weight = 0.0;
    int structure_id = -1;
    int patient_id = -1;
    STRING label = nullptr;
};

// The fields after a tag's coordinates, from the rest of its line. A ";"
// ending the line is pushed back to end the list at the next read.
bool parse_tag_fields(FILE *file, char *line, bool want_label, TagFields *fields) {
    size_t end = strlen(line);
    while (end > 0 && is_space_or_tab(line[end - 1]))
        --end;
    // For example, " 0.5 1 2 \"a\";" loses its ";", which is pushed back. The next input_one_tag
    // then reads it as the word ";" and ends the list.
    if (end > 0 && line[end - 1] == ';') {
        if (ungetc(';', file) == EOF) return false;
        line[end - 1] = '\0';
    }

    const char *label_text = nullptr;
    // The word count chooses the layout: 0 means nothing, 1 a label alone, 3 the numbers, and 4
    // the numbers and a label. Two words, or more than four, is an error.
    switch (count_words(line)) {
    case 0:
        break;
    case 1:
        label_text = line;
        break;
    case 3:
    case 4: {
        const char *rest;
        if (!parse_numeric_fields(line, &fields->weight, &fields->structure_id, &fields->patient_id,
                                  &rest))
            return false;
        if (count_words(line) == 4) label_text = rest;
        break;
    }
    default:
        return false;
    }
    // A label that is not wanted is never allocated, though its word still counts toward the
    // layout.
    if (label_text != nullptr && want_label) {
        fields->label = extract_label(label_text);
        if (fields->label == nullptr) return false;
    }
    return true;
}

// Grows array to n + 1 elements (in chunks); false when it could not be.
template <typename T> bool grow(T **array, int n) {
    // A null array is one the caller did not ask for, so growing it succeeds without work.
    if (array == nullptr) return true;
    SET_ARRAY_SIZE(*array, n, n + 1, DEFAULT_CHUNK_SIZE);
    return *array != nullptr;
}

// The caller's arrays, each null when not wanted.
struct TagArrays {
    // Each member points at the caller's array pointer, so growth and freeing act on the caller's
    // arrays directly. input_tag_points nulls volume2 for files of one volume.
    Real ***volume1;
    Real ***volume2;
    Real **weights;
    int **structure_ids;
    int **patient_ids;
    STRING **labels;

    void clear() {
        set_null(volume1);
        set_null(volume2);
        set_null(weights);
        set_null(structure_ids);
        set_null(patient_ids);
        set_null(labels);
    }

    // Makes room for tag n in every wanted array.
    bool grow_all(int n) {
        // This stops at the first failure, so arrays after it keep n elements while earlier ones
        // have n + 1. release needs only the pointers, not the sizes.
        return grow(volume1, n) && grow(volume2, n) && grow(weights, n) && grow(structure_ids, n) &&
               grow(patient_ids, n) && grow(labels, n);
    }

    // Frees the first n tags and every array, however far it has grown.
    void release(int n) {
        for (Real ***coordinates : {volume1, volume2}) {
            // Only the first n slots were filled; any slot the last growth added holds nothing to
            // free.
            if (coordinates == nullptr || *coordinates == nullptr) continue;
            for (int i = 0; i < n; ++i)
                FREE((*coordinates)[i]);
        }
        if (labels != nullptr && *labels != nullptr) {
            for (int i = 0; i < n; ++i)
                delete_string((*labels)[i]);
        }
        free_if_present(volume1);
        free_if_present(volume2);
        free_if_present(weights);
        free_if_present(structure_ids);
        free_if_present(patient_ids);
        free_if_present(labels);
    }

  private:
    template <typename T> static void set_null(T **array) {
        if (array != nullptr) *array = nullptr;
    }
    // This also nulls the caller's pointer, so a released list reads as empty.
    template <typename T> static void free_if_present(T **array) {
        if (array != nullptr && *array != nullptr) FREE(*array);
        set_null(array);
    }
};

// A new block of three coordinates.
Real *copy_coordinates(const Real coordinates[3]) {
    Real *block;
    ALLOC(block, 3);
    if (block != nullptr) memcpy(block, coordinates, 3 * sizeof(Real));
    return block;
}

} // namespace

const char *get_default_tag_file_suffix(void) {
    return "tag";
}

Status initialize_tag_file_input(FILE *file, int *n_volumes) {
    if (file == nullptr) {
        print_error("initialize_tag_file_input(): passed NULL FILE ptr.\n");
        return ERROR;
    }

    STRING line;
    // With "\n" as both terminators the whole first line is one word, and trailing spaces are
    // dropped before the comparison.
    Status status = kel_input_string(file, &line, '\n', '\n');
    bool header_ok = status == OK && equal_strings(line, TAG_FILE_HEADER);
    delete_string(line);
    if (!header_ok) {
        print_error("input_tag_points(): invalid header in file.\n");
        return ERROR;
    }

    if (kel_input_keyword_and_equal_sign(file, VOLUMES_STRING, TRUE) != OK) return ERROR;
    int n;
    if (kel_input_int(file, &n) != OK) {
        print_error("input_tag_points(): expected # volumes after %s.\n", VOLUMES_STRING);
        return ERROR;
    }
    if (kel_skip_expected_character(file, ';') != OK) return ERROR;
    // The count is checked only after its ";", so "Volumes = 3;" is read completely before it is
    // rejected.
    if (n != 1 && n != 2) {
        print_error("input_tag_points(): invalid # volumes: %d \n", n);
        return ERROR;
    }
    if (kel_input_keyword_and_equal_sign(file, TAG_POINTS_STRING, TRUE) != OK) return ERROR;
    // *n_volumes is set only when the whole header was read.
    if (n_volumes != nullptr) *n_volumes = n;
    return OK;
}

BOOLEAN input_one_tag(FILE *file, int n_volumes, Real tag_volume1[], Real tag_volume2[],
                      Real *weight, int *structure_id, int *patient_id, STRING *label,
                      Status *status) {
    Status ignored;
    if (status == nullptr) status = &ignored;
    *status = ERROR;
    if (file == nullptr) {
        print_error("read_one_tag(): passed NULL FILE ptr.\n");
        return FALSE;
    }
    if (n_volumes != 1 && n_volumes != 2) {
        print_error("read_one_tag(): invalid # volumes: %d\n", n_volumes);
        return FALSE;
    }

    Real coordinates[6];
    Status read = kel_input_real(file, &coordinates[0]);
    // An input that ends where a tag could start is a normal end: the result is FALSE with status
    // OK.
    if (read == END_OF_FILE) {
        *status = OK;
        return FALSE;
    }
    if (read != OK) {
        // Anything but a number here must be the ";" that ends the list.
        if (kel_skip_expected_character(file, ';') == OK) *status = OK;
        return FALSE;
    }
    // Each volume has 3 coordinates, so two volumes need 6 numbers. After the first, a word that
    // is not a number is an error, not the end of the list.
    for (int c = 1; c < 3 * n_volumes; ++c) {
        if (kel_input_real(file, &coordinates[c]) != OK) {
            print_error("read_one_tag(): error reading tag point\n");
            return FALSE;
        }
    }

    TagFields fields;
    STRING line;
    // The rest of the line holds the optional fields. END_OF_FILE here means the coordinates ended
    // the input, and the defaults in fields are kept.
    read = kel_input_line(file, &line);
    if (read == OK) {
        bool parsed = parse_tag_fields(file, line, label != nullptr, &fields);
        delete_string(line);
        if (!parsed) {
            print_error("input_tag_points(): error reading tag point\n");
            return FALSE;
        }
    } else if (read != END_OF_FILE) {
        return FALSE;
    }

    // Outputs are written only after the whole tag has parsed, so a bad tag leaves the caller's
    // values as they were.
    if (tag_volume1 != nullptr) memcpy(tag_volume1, coordinates, 3 * sizeof(Real));
    // tag_volume2 is not written for a file of one volume.
    if (tag_volume2 != nullptr && n_volumes == 2)
        memcpy(tag_volume2, coordinates + 3, 3 * sizeof(Real));
    if (weight != nullptr) *weight = fields.weight;
    if (structure_id != nullptr) *structure_id = fields.structure_id;
    if (patient_id != nullptr) *patient_id = fields.patient_id;
    // The label string now belongs to the caller; input_tag_points stores it in *labels.
    if (label != nullptr) *label = fields.label;
    *status = OK;
    return TRUE;
}

Status input_tag_points(FILE *file, int *n_volumes, int *n_tag_points, Real ***tags_volume1,
                        Real ***tags_volume2, Real **weights, int **structure_ids,
                        int **patient_ids, STRING **labels) {
    int n_tags = 0, n_vols = 0;
    if (n_tag_points != nullptr) *n_tag_points = 0;
    TagArrays arrays = {tags_volume1, tags_volume2, weights, structure_ids, patient_ids, labels};
    // Every array starts empty, so that a failed read can always be freed.
    arrays.clear();

    Status status = initialize_tag_file_input(file, &n_vols);
    if (status != OK) return status;
    if (n_volumes != nullptr) *n_volumes = n_vols;
    // For one volume, tags_volume2 stays null and is never grown.
    if (n_vols != 2) arrays.volume2 = nullptr;

    Real coordinates1[3], coordinates2[3], weight;
    int structure_id, patient_id;
    STRING label = nullptr;
    // The loop ends when input_one_tag returns FALSE. status then tells a normal end (OK) from a
    // bad tag (ERROR).
    while (input_one_tag(file, n_vols, coordinates1, coordinates2, &weight, &structure_id,
                         &patient_id, labels != nullptr ? &label : nullptr, &status)) {
        Real *block1 = nullptr, *block2 = nullptr;
        // The INT_MAX test keeps n_tags + 1 within int before growing.
        bool stored = n_tags < INT_MAX && arrays.grow_all(n_tags);
        if (stored && arrays.volume1 != nullptr) {
            block1 = copy_coordinates(coordinates1);
            stored = block1 != nullptr;
        }
        if (stored && arrays.volume2 != nullptr) {
            block2 = copy_coordinates(coordinates2);
            stored = block2 != nullptr;
        }
        if (!stored) {
            // Out of memory (or of int counts): the arrays no longer agree, so
            // the list is given up.
            if (n_tags == INT_MAX) print_error("input_tag_points(): too many tags.\n");
            // block1 and label are not yet in the arrays, so release would not free them.
            if (block1 != nullptr) FREE(block1);
            delete_string(label);
            arrays.release(n_tags);
            // The count is reset so the caller sees no tags alongside its now-null arrays.
            n_tags = 0;
            status = ERROR;
            break;
        }
        if (arrays.volume1 != nullptr) (*arrays.volume1)[n_tags] = block1;
        if (arrays.volume2 != nullptr) (*arrays.volume2)[n_tags] = block2;
        if (weights != nullptr) (*weights)[n_tags] = weight;
        if (structure_ids != nullptr) (*structure_ids)[n_tags] = structure_id;
        if (patient_ids != nullptr) (*patient_ids)[n_tags] = patient_id;
        if (labels != nullptr) (*labels)[n_tags] = label;
        ++n_tags;
    }
    // After a bad tag the tags read before it are kept and counted, and status is ERROR.
    if (n_tag_points != nullptr) *n_tag_points = n_tags;
    return status;
}

void free_tag_points(int n_volumes, int n_tag_points, Real **tags_volume1, Real **tags_volume2,
                     Real weights[], int structure_ids[], int patient_ids[], STRING labels[]) {
    // A count of 0 or less frees nothing. input_tag_points leaves every array null when it stored
    // no tag.
    if (n_tag_points <= 0) return;
    // tags_volume2 is freed only for two volumes, matching input_tag_points, which leaves it null
    // otherwise.
    for (Real **coordinates : {tags_volume1, n_volumes == 2 ? tags_volume2 : nullptr}) {
        if (coordinates == nullptr) continue;
        for (int i = 0; i < n_tag_points; ++i)
            FREE(coordinates[i]);
        FREE(coordinates);
    }
    if (weights != nullptr) FREE(weights);
    if (structure_ids != nullptr) FREE(structure_ids);
    if (patient_ids != nullptr) FREE(patient_ids);
    if (labels != nullptr) {
        for (int i = 0; i < n_tag_points; ++i)
            delete_string(labels[i]);
        FREE(labels);
    }
}

Status input_tag_file(const char filename[], int *n_volumes, int *n_tag_points,
                      Real ***tags_volume1, Real ***tags_volume2, Real **weights,
                      int **structure_ids, int **patient_ids, STRING **labels) {
    TagArrays arrays = {tags_volume1, tags_volume2, weights, structure_ids, patient_ids, labels};
    // The arrays are cleared before the open, so even a failed open leaves the caller's pointers
    // null.
    arrays.clear();
    if (n_tag_points != nullptr) *n_tag_points = 0;

    FILE *file;
    Status status = open_file_with_default_suffix(filename, get_default_tag_file_suffix(),
                                                  READ_FILE, ASCII_FORMAT, &file);
    if (status != OK) return status;
    status = input_tag_points(file, n_volumes, n_tag_points, tags_volume1, tags_volume2, weights,
                              structure_ids, patient_ids, labels);
    Status closed = close_file(file);
    // A read error outranks a close error; otherwise the close status is returned.
    return status != OK ? status : closed;
}
