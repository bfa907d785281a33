/*
 * Opens one volume file, finds an attribute of a named variable or of the file's globals, and
 * turns it into a string. Character attributes come back as they are. Any other type is read as
 * doubles and joined by blanks through number_text. read_attribute_value opens and closes the file
 * around value_of, whatever value_of returns.
 */
#include "vorninfo_attribute.h"

#include <vector>

#include <dezava_vo.h>
#include <vorn.h>

#include "vorninfo_text.h"

namespace {

bool value_of(int cdfid, const std::string &variable, const std::string &name, std::string *value) {
    VR_quiet_netcdf quiet;
    // An empty variable selects NC_GLOBAL. A negative id from VR2varid means the named variable is
    // absent.
    const int varid = variable.empty() ? NC_GLOBAL : VR2varid(cdfid, variable.c_str());
    if (varid < 0 && !variable.empty()) {
        print_error("The file has no variable \"%s\".\n", variable.c_str());
        return false;
    }
    nc_type type = NC_NAT;
    int length = 0;
    if (VR2attinq(cdfid, varid, name.c_str(), &type, &length) < 0) {
        print_error("%s has no attribute \"%s\".\n",
                    variable.empty() ? "The file" : ("\"" + variable + "\"").c_str(), name.c_str());
        return false;
    }
    if (type == NC_CHAR) {
        // One extra zeroed byte ensures the text ends even when the stored characters carry no
        // terminator.
        std::vector<char> text((size_t)length + 1, '\0');
        if (vrattgetstr(cdfid, varid, name.c_str(), length + 1, text.data()) == nullptr)
            return false;
        *value = text.data();
        return true;
    }
    // At least one element, so data() is usable for a zero-length attribute. The loop stops at
    // whichever of n and length is smaller.
    std::vector<double> numbers((size_t)(length > 0 ? length : 1));
    int n = 0;
    if (vrattget(cdfid, varid, name.c_str(), NC_DOUBLE, length, numbers.data(), &n) < 0)
        return false;
    value->clear();
    for (int i = 0; i < n && i < length; ++i) {
        if (i > 0) *value += ' ';
        *value += number_text(numbers[(size_t)i]);
    }
    return true;
}

} // namespace

bool read_attribute_value(const std::string &path, const std::string &variable,
                          const std::string &name, std::string *value) {
    STRING expanded = expand_filename(path.c_str());
    const int cdfid = open_volume_file(expanded != nullptr ? expanded : path.c_str());
    delete_string(expanded);
    if (cdfid < 0) return false;
    const bool found = value_of(cdfid, variable, name, value);
    vrclose(cdfid);
    return found;
}
