// A recursive-descent parser of linear contrast expressions.

#include "Linear_models/contrasts.h"

#include <cctype>
#include <charconv>
#include <cmath>

namespace {

// A value of the expression so far: weights over the columns plus a
// constant, so that "2*a" and "a*2" and "(a+b)/2" all work; a contrast may
// not end with a constant part or multiply two terms holding names.
struct linear_value {
    // One weight per column name, sized by zero(); a number alone leaves every weight 0 and
    // carries its value in constant.
    std::vector<double> weights;
    double constant = 0.0;
    // Set once any name takes part, and it stays set even when the weights cancel, as in "a - a".
    // product reads it to refuse two named factors, and parse reads it to refuse a result with no
    // name.
    bool has_names = false;
};

// Grammar: sum is an optional sign, then products joined by + or -; a product is factors joined by
// * or /; a factor is a bracketed sum, a minus before a factor, a number or a name. The parser
// holds references, so text and names must outlive it.
class contrast_parser {
  public:
    contrast_parser(const std::string &text, const std::vector<std::string> &names)
        : text_(text), names_(names) {}

    // After an error, steps keep running but change nothing that is reported, and *weights is left
    // untouched. With names {a, b}, "2*a - b/2" gives weights {2, -0.5}.
    std::string parse(std::vector<double> *weights) {
        linear_value value = sum();
        skip_blanks();
        // A complete sum can stop before the end of the text: "a b" stops after "a", and the "b"
        // is reported here.
        if (error_.empty() && at_ < text_.size())
            fail(std::string("unexpected \"") + text_[at_] + "\"");
        if (error_.empty() && !value.has_names) fail("it names no column");
        // For example, "a + 1" reaches this check with constant 1.
        if (error_.empty() && value.constant != 0.0) fail("it adds a number to the columns");
        if (!error_.empty()) return "the contrast \"" + text_ + "\": " + error_;
        *weights = value.weights;
        return "";
    }

  private:
    const std::string &text_;
    const std::vector<std::string> &names_;
    size_t at_ = 0;
    std::string error_;

    // Keeps only the first message, so the reason given is the earliest problem even though
    // parsing goes on.
    void fail(const std::string &why) {
        if (error_.empty()) error_ = why;
    }
    void skip_blanks() {
        while (at_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[at_])))
            ++at_;
    }
    // Skips blanks first, so callers never need to.
    bool take(char c) {
        skip_blanks();
        if (at_ < text_.size() && text_[at_] == c) {
            ++at_;
            return true;
        }
        return false;
    }
    // Every value starts from this, so its weights have one slot per name and add_to can index the
    // target by the source's size.
    linear_value zero() const {
        linear_value v;
        v.weights.assign(names_.size(), 0.0);
        return v;
    }
    static void add_to(linear_value *into, const linear_value &v, double sign) {
        for (size_t c = 0; c < v.weights.size(); ++c)
            into->weights[c] += sign * v.weights[c];
        into->constant += sign * v.constant;
        into->has_names = into->has_names || v.has_names;
    }
    static void scale(linear_value *v, double by) {
        for (double &w : v->weights)
            w *= by;
        v->constant *= by;
    }

    linear_value sum() {
        linear_value total = zero();
        // A leading sign applies to the first term only; a leading "+" is taken and ignored (the
        // comma operator yields 1).
        double sign = take('-') ? -1.0 : (take('+'), 1.0);
        while (error_.empty()) {
            // The operator before a term signs the whole term: in "a - 2*b", the product 2*b is
            // added with sign -1, giving b the weight -2.
            add_to(&total, product(), sign);
            if (take('+')) sign = 1.0;
            else if (take('-')) sign = -1.0;
            else break;
        }
        return total;
    }

    // The value stays linear: at most one factor may hold names, and the other factor's constant
    // scales it. In "3*a", the 3 scales the named value, which then replaces the left side.
    linear_value product() {
        linear_value value = factor();
        while (error_.empty()) {
            const bool times = take('*');
            if (!times && !take('/')) break;
            linear_value other = factor();
            if (!error_.empty()) break;
            // Only a pure number can divide: "(a+b)/2" halves both weights.
            if (!times) {
                if (other.has_names) fail("it divides by a column");
                else if (other.constant == 0.0) fail("it divides by 0");
                else scale(&value, 1.0 / other.constant);
            } else if (value.has_names && other.has_names) {
                fail("it multiplies two columns");
            } else if (other.has_names) {
                scale(&other, value.constant);
                value = other;
            } else {
                scale(&value, other.constant);
            }
        }
        return value;
    }

    linear_value factor() {
        skip_blanks();
        linear_value value = zero();
        // Brackets restart at sum. In "-(a - b)/2", the bracket gives {1, -1}, the /2 gives {0.5,
        // -0.5}, and the leading minus gives {-0.5, 0.5}.
        if (take('(')) {
            value = sum();
            if (!take(')')) fail("a bracket is not closed");
            return value;
        }
        // A minus inside a product, as in "2*-a", binds only to the next factor.
        if (take('-')) {
            value = factor();
            scale(&value, -1.0);
            return value;
        }
        if (at_ >= text_.size()) {
            fail("it ends where a name or number should be");
            return value;
        }
        const unsigned char c = static_cast<unsigned char>(text_[at_]);
        // A sign is never part of the number here, because signs are operators. from_chars reads
        // the same in every locale, and a lone "." fails to read.
        if (std::isdigit(c) || c == '.') {
            double number = 0.0;
            const auto parsed = std::from_chars(text_.data() + at_, text_.data() + text_.size(),
                                                number);
            // A too-large literal such as "1e999" fails here instead of becoming infinity.
            if (parsed.ec != std::errc() || !std::isfinite(number)) {
                fail("a number does not read");
                return value;
            }
            at_ = parsed.ptr - text_.data();
            value.constant = number;
            return value;
        }
        // Names start with a letter or "_" and may hold dots, so "cond.a" is one name. The match
        // is exact and case-sensitive, and when names repeat the first column matching wins.
        if (std::isalpha(c) || c == '_') {
            const size_t start = at_;
            while (at_ < text_.size() &&
                   (std::isalnum(static_cast<unsigned char>(text_[at_])) || text_[at_] == '_' ||
                    text_[at_] == '.'))
                ++at_;
            const std::string name = text_.substr(start, at_ - start);
            for (size_t col = 0; col < names_.size(); ++col)
                if (names_[col] == name) {
                    value.weights[col] = 1.0;
                    value.has_names = true;
                    return value;
                }
            fail("no column is named \"" + name + "\"");
            return value;
        }
        fail(std::string("unexpected \"") + text_[at_] + "\"");
        return value;
    }
};

} // namespace

std::string parse_contrast(const std::string &expression, const std::vector<std::string> &names,
                           std::vector<double> *weights) {
    return contrast_parser(expression, names).parse(weights);
}
