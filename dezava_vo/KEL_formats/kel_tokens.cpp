/*
 * Reads the tokens of the KEL text formats from a stdio stream one character at a time, and writes
 * comment lines that these readers skip. kel_get_nonwhite_character skips blanks and comments, and
 * read_word then gathers one word into a WordText up to one of its terminators. The string,
 * keyword and number readers are built on these two. A number reader that fails pushes back the
 * first character of its word, so the caller can read the same place again as another token.
 * kel_input_reals uses this to stop at the ";" that ends a list.
 */
#include "KEL_formats/kel_tokens.h"

#include <climits>
#include <string>

#include "KEL_formats/kel_numbers.h"
#include "Prog_utils/alloc.h"
#include "Prog_utils/messages.h"
#include "Prog_utils/string_funcs.h"

namespace {

bool is_blank(int ch) {
    return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r';
}

// The characters of one word. Number words fit in the local buffer, so the
// readers of long number lists do not touch the heap.
class WordText {
  public:
    // Characters go to local_ until its 64 places are full. The 65th character copies them into
    // spill_, and every later character goes there, so a non-empty spill_ marks which store holds
    // the word.
    void add(char ch) {
        if (spill_.empty() && length_ < sizeof(local_)) {
            local_[length_++] = ch;
            return;
        }
        if (spill_.empty()) spill_.assign(local_, length_);
        spill_ += ch;
    }
    const char *data() const { return spill_.empty() ? local_ : spill_.data(); }
    size_t size() const { return spill_.empty() ? length_ : spill_.size(); }
    // Only spaces are dropped, not tabs, so an unquoted "ab  " becomes "ab".
    void drop_trailing_spaces() {
        if (spill_.empty()) {
            while (length_ > 0 && local_[length_ - 1] == ' ')
                --length_;
        } else {
            while (!spill_.empty() && spill_.back() == ' ')
                spill_.pop_back();
            if (spill_.empty()) length_ = 0; // all spaces: back to the empty local form
        }
    }
    std::string str() const { return std::string(data(), size()); }

  private:
    char local_[64];
    size_t length_ = 0;
    std::string spill_;
};

// One word as kel_input_string reads it, with a third terminator that number
// words use for the tab. The word is not trimmed.
Status read_word(FILE *file, WordText &word, char termination1, char termination2,
                 char termination3) {
    char first;
    // Leading blanks and comments are skipped even before a quote, so a word never starts with a
    // blank.
    Status status = kel_get_nonwhite_character(file, &first);
    if (status != OK) return status;

    bool quoted = first == '"';
    // Inside quotes all three terminators become the quote, so blanks, ";" and "=" stay in the
    // word. The second call still skips blanks and comments right after the opening quote.
    if (quoted) {
        status = kel_get_nonwhite_character(file, &first);
        if (status != OK) return status;
        termination1 = termination2 = termination3 = '"';
    }

    // ch keeps the int form, so EOF stays distinct from every byte in the loop test.
    int ch = (unsigned char)first;
    // Only termination1 is tested before the first character is stored. A ";" is therefore stored
    // when termination2 is ";". For a quoted word, "\"\"" skips the loop and consumes the closing
    // quote, giving an empty word.
    if (first != termination1) {
        do {
            // A carriage return is dropped but does not end the word; a newline ends it even
            // inside quotes.
            if (ch != '\r') word.add((char)ch);
            ch = getc_unlocked(file);
        } while (ch != EOF && ch != '\n' && (char)ch != termination1 && (char)ch != termination2 &&
                 (char)ch != termination3);
    }
    // The caller of an unquoted word sees what ended it; a closing quote is
    // consumed.
    if (!quoted && ch != EOF && ungetc(ch, file) == EOF) return ERROR;
    // An input that ends inside a word still gives OK with the characters read so far.
    return OK;
}

// Reads a number word, then converts it with parse; a word that is not a
// number has its first character pushed back.
template <typename T, typename Parse> Status input_number(FILE *file, T *value, Parse parse) {
    WordText word;
    Status status = read_word(file, word, ' ', ';', '\t');
    if (status != OK) return status;
    // The whole word must parse, so "1.5abc" fails. In "1.5;" the ";" ended the word and stays
    // unread for the caller.
    if (parse(word.data(), word.size(), value)) return OK;
    // The ";" that closes a list reaches here as the word ";", fails to parse, and is pushed back
    // for kel_skip_expected_character.
    std::string text = word.str();
    (void)unget_string(file, text.c_str());
    return ERROR;
}

} // namespace

Status kel_get_nonwhite_character(FILE *file, char *ch) {
    bool in_comment = false;
    int byte;
    while ((byte = getc_unlocked(file)) != EOF) {
        if (in_comment) {
            // The newline ending a comment is itself blank, so the scan goes on with the next
            // line.
            if (byte == '\n') in_comment = false;
        } else if (byte == '%' || byte == '#') {
            in_comment = true;
        } else if (!is_blank(byte)) {
            *ch = (char)byte;
            return OK;
        }
    }
    // The input ending inside a comment also gives END_OF_FILE.
    return END_OF_FILE;
}

Status kel_skip_expected_character(FILE *file, char expected_ch) {
    char ch;
    Status status = kel_get_nonwhite_character(file, &ch);
    if (status != OK) {
        print_error("Expected '%c', found end of file.\n", expected_ch);
        return status;
    }
    if (ch != expected_ch) {
        print_error("Expected '%c', found '%c'.\n", expected_ch, ch);
        return ERROR;
    }
    return OK;
}

Status kel_input_line(FILE *file, STRING *string) {
    *string = nullptr;
    std::string text;
    int byte = getc_unlocked(file);
    // An empty line gives OK with an empty string; only an input already at its end gives
    // END_OF_FILE.
    if (byte == EOF) return END_OF_FILE;
    for (; byte != EOF && byte != '\n'; byte = getc_unlocked(file)) {
        if (byte != '\r') text += (char)byte;
    }
    *string = create_string(text.c_str());
    return *string != nullptr ? OK : ERROR;
}

Status kel_input_string(FILE *file, STRING *string, char termination_char1,
                        char termination_char2) {
    *string = nullptr;
    WordText word;
    // termination_char2 is passed as the third terminator too, so it adds nothing new.
    Status status = read_word(file, word, termination_char1, termination_char2, termination_char2);
    if (status != OK) return status;
    // For example, "Volumes =" read up to "=" gives "Volumes ", which becomes "Volumes".
    word.drop_trailing_spaces();
    *string = create_string(word.str().c_str());
    return *string != nullptr ? OK : ERROR;
}

Status kel_input_keyword_and_equal_sign(FILE *file, const char keyword[],
                                        BOOLEAN print_error_message) {
    STRING word;
    Status status = kel_input_string(file, &word, '=', '\0');
    // An input that ends before the keyword is passed on without a message, so a caller can tell
    // an ended file from a wrong one.
    if (status == END_OF_FILE) return status;

    bool found = status == OK && equal_strings(word, keyword);
    delete_string(word);
    char ch;
    // read_word pushed the "=" back, so it must be the next non-blank character.
    found = found && kel_get_nonwhite_character(file, &ch) == OK && ch == '=';
    if (!found) {
        if (print_error_message) print_error("Expected \"%s =\"\n", keyword);
        return ERROR;
    }
    return OK;
}

Status kel_input_real(FILE *file, Real *d) {
    return input_number(file, d, kel_parse_real);
}

Status kel_input_int(FILE *file, int *i) {
    return input_number(file, i, kel_parse_int);
}

Status kel_input_reals(FILE *file, int *n, Real *reals[]) {
    *n = 0;
    *reals = nullptr;
    Real value;
    // Stopping at INT_MAX keeps the post-increment from overflowing. The loop also ends at the
    // first word that is not a number.
    while (*n < INT_MAX && kel_input_real(file, &value) == OK) {
        SET_ARRAY_SIZE(*reals, *n, *n + 1, DEFAULT_CHUNK_SIZE);
        // When growth fails the count is reset and ERROR is returned without reading the ";".
        if (*reals == nullptr) {
            *n = 0;
            return ERROR;
        }
        (*reals)[(*n)++] = value;
    }
    // A stray word such as "abc" was pushed back as "a", so this gives ERROR with "Expected ';',
    // found 'a'".
    return kel_skip_expected_character(file, ';');
}

Status unget_string(FILE *file, const char *str) {
    if (str == nullptr) return OK;
    while (*str == ' ' || *str == '\t')
        ++str;
    if (*str == '\0') return OK;
    // Only one character is pushed back, not the whole string.
    return ungetc((unsigned char)*str, file) == EOF ? ERROR : OK;
}

Status output_comments(FILE *file, const char comments[]) {
    if (comments == nullptr) return OK;
    bool written = putc_unlocked('%', file) != EOF;
    const char *ch = comments;
    for (; *ch != '\0' && written; ++ch) {
        written = putc_unlocked(*ch, file) != EOF;
        // A "%" follows only a newline that has more text after it. So "a\nb" becomes "%a\n%b\n",
        // and "a\n" becomes "%a\n" with no empty "%" line.
        if (*ch == '\n' && ch[1] != '\0' && written) written = putc_unlocked('%', file) != EOF;
    }
    // ch[-1] is the last character written. The ch != comments test keeps this inside the string
    // when the comment is empty.
    if (written && ch != comments && ch[-1] != '\n') written = putc_unlocked('\n', file) != EOF;
    return written ? OK : ERROR;
}
