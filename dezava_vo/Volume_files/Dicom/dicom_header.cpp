// One DICOM file's header, read by GDCM, into the fields grouping, geometry
// and the sidecar need: one dicom_image per frame (an enhanced object's
// per-frame functional groups give each frame its own position,
// orientation, scaling and time).

#include <charconv>
#include <cmath>
#include <cstring>
#include <mutex>
#include <sstream>

#include <gdcmDataSet.h>
#include <gdcmMediaStorage.h>
#include <gdcmReader.h>
#include <gdcmSequenceOfItems.h>
#include <gdcmStringFilter.h>
#include <gdcmTrace.h>

#include "Volume_files/Dicom/dicom_internal.h"

namespace {

const double not_known = std::nan("");

const gdcm::Tag pixel_data_tag(0x7fe0, 0x0010);
const gdcm::Tag float_pixel_data_tag(0x7fe0, 0x0008);
const gdcm::Tag double_pixel_data_tag(0x7fe0, 0x0009);

std::string trimmed(const std::string &text) {
    size_t begin = text.find_first_not_of(" \t\r\n");
    if (begin == std::string::npos) return "";
    size_t end = text.find_last_not_of(std::string(" \t\r\n\0", 5));
    if (end == std::string::npos || end < begin) return "";
    return text.substr(begin, end + 1 - begin);
}

// The numbers of a text such as "1.5\-2\3e1", read whatever the locale.
std::vector<double> numbers_of(const std::string &text) {
    std::vector<double> numbers;
    size_t at = 0;
    while (at <= text.size()) {
        size_t end = text.find('\\', at);
        if (end == std::string::npos) end = text.size();
        std::string part = trimmed(text.substr(at, end - at));
        if (!part.empty() && part[0] == '+') part.erase(0, 1);
        double value = 0.0;
        auto [last, error] = std::from_chars(part.data(), part.data() + part.size(), value);
        if (part.empty() || error != std::errc() || last != part.data() + part.size() ||
            !std::isfinite(value))
            numbers.push_back(not_known);
        else
            numbers.push_back(value);
        at = end + 1;
    }
    return numbers;
}

// A sequence's items, or null. One stored as bytes (UN, or a binary kind;
// implicit syntaxes keep many so) GDCM parses believing every length inside
// (the fuzzer found it asking for 2.6 GB): its bytes are walked first.
gdcm::SmartPointer<gdcm::SequenceOfItems> sequence_of(const gdcm::DataElement &de) {
    if (dynamic_cast<const gdcm::SequenceOfItems *>(&de.GetValue()) == nullptr) {
        const gdcm::ByteValue *bytes = de.GetByteValue();
        if (bytes == nullptr || bytes->GetPointer() == nullptr ||
            !dicom_sequence_bytes_plausible(bytes->GetPointer(), bytes->GetLength()))
            return nullptr;
    }
    return de.GetValueAsSQ();
}

// What GDCM's string filter turns into text: text and numbers, or what
// the dictionary says when the file does not (implicit syntaxes, UN). It
// asserts on the other binary kinds, which a damaged file can give any
// element that should be text.
bool readable_as_text(const gdcm::VR &vr) {
    typedef gdcm::VR V;
    const V::VRType type = (V::VRType)vr;
    if (type == V::INVALID || type == V::UN) return true;
    if (type & V::VRASCII) return true;
    return type == V::AT || type == V::FL || type == V::FD || type == V::SL || type == V::SS ||
           type == V::UL || type == V::US;
}

// Reads elements of one data set (the file's, or an item of a functional
// group) as text and numbers.
class element_reader {
  public:
    element_reader(const gdcm::StringFilter &filter, const gdcm::DataSet &set)
        : filter_(filter), set_(set) {}

    std::string text(uint16_t group, uint16_t element) const {
        gdcm::Tag tag(group, element);
        if (!set_.FindDataElement(tag)) return "";
        const gdcm::DataElement &de = set_.GetDataElement(tag);
        if (de.IsEmpty() || !readable_as_text(de.GetVR())) return "";
        return trimmed(filter_.ToString(de));
    }
    std::vector<double> numbers(uint16_t group, uint16_t element) const {
        std::string value = text(group, element);
        return value.empty() ? std::vector<double>() : numbers_of(value);
    }
    double number(uint16_t group, uint16_t element) const {
        std::vector<double> values = numbers(group, element);
        return values.empty() ? not_known : values[0];
    }
    int count(uint16_t group, uint16_t element) const {
        double value = number(group, element);
        if (!std::isfinite(value) || value < -2147483647.0 || value > 2147483647.0) return -1;
        return (int)value;
    }
    // The first item's data set of a sequence, or null; valid while this
    // reader lives (the sequence is kept here: one stored as bytes is parsed
    // by GDCM into a new object, its items dying with it).
    const gdcm::DataSet *item(uint16_t group, uint16_t element) const {
        gdcm::Tag tag(group, element);
        if (!set_.FindDataElement(tag)) return nullptr;
        gdcm::SmartPointer<gdcm::SequenceOfItems> items = sequence_of(set_.GetDataElement(tag));
        if (!items || items->GetNumberOfItems() < 1) return nullptr;
        kept_.push_back(items);
        return &items->GetItem(1).GetNestedDataSet();
    }
    const gdcm::StringFilter &filter() const { return filter_; }

  private:
    const gdcm::StringFilter &filter_;
    const gdcm::DataSet &set_;
    mutable std::vector<gdcm::SmartPointer<gdcm::SequenceOfItems>> kept_;
};

// The functional groups of one frame: its own item first, then the shared
// one; what neither holds is left as the file's top level gave it.
void apply_functional_groups(const element_reader &frame, dicom_image *image) {
    const gdcm::StringFilter &filter = frame.filter();
    if (const gdcm::DataSet *set = frame.item(0x0020, 0x9113)) { // plane position
        std::vector<double> p = element_reader(filter, *set).numbers(0x0020, 0x0032);
        if (p.size() == 3 && std::isfinite(p[0] + p[1] + p[2])) {
            image->has_position = true;
            for (int c = 0; c < 3; ++c)
                image->position[c] = p[(size_t)c];
        }
    }
    if (const gdcm::DataSet *set = frame.item(0x0020, 0x9116)) { // plane orientation
        std::vector<double> o = element_reader(filter, *set).numbers(0x0020, 0x0037);
        if (o.size() == 6) {
            image->has_orientation = true;
            for (int c = 0; c < 6; ++c)
                image->orientation[c] = o[(size_t)c];
        }
    }
    if (const gdcm::DataSet *set = frame.item(0x0028, 0x9110)) { // pixel measures
        element_reader measures(filter, *set);
        std::vector<double> s = measures.numbers(0x0028, 0x0030);
        if (s.size() == 2) image->spacing[0] = s[0], image->spacing[1] = s[1];
        double thickness = measures.number(0x0018, 0x0050);
        if (std::isfinite(thickness)) image->slice_thickness = thickness;
    }
    if (const gdcm::DataSet *set = frame.item(0x0028, 0x9145)) { // pixel value transformation
        element_reader scaling(filter, *set);
        double slope = scaling.number(0x0028, 0x1053), intercept = scaling.number(0x0028, 0x1052);
        if (std::isfinite(slope)) image->slope = slope;
        if (std::isfinite(intercept)) image->intercept = intercept;
    }
    if (const gdcm::DataSet *set = frame.item(0x0020, 0x9111)) { // frame content
        element_reader content(filter, *set);
        int temporal = content.count(0x0020, 0x9128);
        if (temporal >= 0) image->temporal_position = temporal;
        std::string when = content.text(0x0018, 0x9074); // YYYYMMDDhhmmss.ffffff
        if (when.size() > 8) {
            double seconds = dicom_time_seconds(when.substr(8));
            if (std::isfinite(seconds)) {
                image->acquisition_seconds = seconds;
                image->acquisition_time = when.substr(8);
            }
        }
    }
    if (const gdcm::DataSet *set = frame.item(0x0018, 0x9114)) { // MR echo
        double echo = element_reader(filter, *set).number(0x0018, 0x9082);
        if (std::isfinite(echo)) image->echo_time = echo;
    }
    if (const gdcm::DataSet *set = frame.item(0x0018, 0x9112)) { // MR timing and related
        element_reader timing(filter, *set);
        double tr = timing.number(0x0018, 0x0080), flip = timing.number(0x0018, 0x1314);
        if (std::isfinite(tr)) image->repetition_time = tr;
        if (std::isfinite(flip)) image->flip_angle = flip;
    }
}

void read_common_fields(const element_reader &top, dicom_image *image) {
    image->sop_class_uid = top.text(0x0008, 0x0016);
    image->series_uid = top.text(0x0020, 0x000e);
    image->series_number = top.count(0x0020, 0x0011);
    image->series_description = top.text(0x0008, 0x103e);
    image->protocol_name = top.text(0x0018, 0x1030);
    image->modality = top.text(0x0008, 0x0060);
    image->manufacturer = top.text(0x0008, 0x0070);
    image->model = top.text(0x0008, 0x1090);
    image->image_type = top.text(0x0008, 0x0008);
    image->acquisition_time = top.text(0x0008, 0x0032);
    image->acquisition_seconds = dicom_time_seconds(image->acquisition_time);
    if (!std::isfinite(image->acquisition_seconds)) {
        std::string when = top.text(0x0008, 0x002a);
        if (when.size() > 8) {
            image->acquisition_time = when.substr(8);
            image->acquisition_seconds = dicom_time_seconds(image->acquisition_time);
        }
    }
    image->field_strength = top.number(0x0018, 0x0087);
    image->echo_time = top.number(0x0018, 0x0081);
    image->repetition_time = top.number(0x0018, 0x0080);
    image->flip_angle = top.number(0x0018, 0x1314);
    image->slice_thickness = top.number(0x0018, 0x0050);
    image->gantry_tilt = top.number(0x0018, 0x1120);
    image->echo_number = top.count(0x0018, 0x0086);
    image->temporal_position = top.count(0x0020, 0x0100);
    image->acquisition_number = top.count(0x0020, 0x0012);
    image->instance_number = top.count(0x0020, 0x0013);
    image->phase_encoding = top.text(0x0018, 0x1312);
    image->rows = top.count(0x0028, 0x0010);
    image->columns = top.count(0x0028, 0x0011);
    image->samples = top.count(0x0028, 0x0002);
    if (image->samples < 0) image->samples = 1;
    image->bits_allocated = top.count(0x0028, 0x0100);
    image->bits_stored = top.count(0x0028, 0x0101);
    if (image->bits_stored <= 0) image->bits_stored = image->bits_allocated;
    image->pixel_representation = top.count(0x0028, 0x0103) == 1 ? 1 : 0;
    image->high_bit = top.count(0x0028, 0x0102);
    image->planar_configuration = top.count(0x0028, 0x0006) == 1 ? 1 : 0;
    image->photometric = top.text(0x0028, 0x0004);
    image->n_frames = top.count(0x0028, 0x0008);
    if (image->n_frames < 1) image->n_frames = 1;
    std::vector<double> p = top.numbers(0x0020, 0x0032);
    if (p.size() == 3 && std::isfinite(p[0] + p[1] + p[2])) {
        image->has_position = true;
        for (int c = 0; c < 3; ++c)
            image->position[c] = p[(size_t)c];
    }
    std::vector<double> o = top.numbers(0x0020, 0x0037);
    if (o.size() == 6 && std::isfinite(o[0] + o[1] + o[2] + o[3] + o[4] + o[5])) {
        image->has_orientation = true;
        for (int c = 0; c < 6; ++c)
            image->orientation[c] = o[(size_t)c];
    }
    std::vector<double> s = top.numbers(0x0028, 0x0030);
    if (s.size() == 2 && s[0] > 0 && s[1] > 0) image->spacing[0] = s[0], image->spacing[1] = s[1];
    double slope = top.number(0x0028, 0x1053), intercept = top.number(0x0028, 0x1052);
    if (std::isfinite(slope) && slope != 0.0) image->slope = slope;
    if (std::isfinite(intercept)) image->intercept = intercept;
}

// The files a DICOMDIR names, relative to its folder, '\' between parts.
std::vector<std::string> directory_files(const element_reader &top, const gdcm::DataSet &set,
                                         const std::string &path) {
    std::vector<std::string> files;
    std::string folder = path.substr(0, path.find_last_of('/') + 1);
    gdcm::Tag records(0x0004, 0x1220);
    if (!set.FindDataElement(records)) return files;
    gdcm::SmartPointer<gdcm::SequenceOfItems> items =
        sequence_of(set.GetDataElement(records));
    if (!items) return files;
    for (size_t i = 1; i <= items->GetNumberOfItems(); ++i) {
        element_reader record(top.filter(), items->GetItem(i).GetNestedDataSet());
        std::string id = record.text(0x0004, 0x1500);
        if (id.empty()) continue;
        std::string relative;
        for (char c : id)
            relative += c == '\\' ? '/' : c;
        // A name that climbs out of the DICOMDIR's folder is not followed.
        if (relative[0] == '/' || relative.find("..") != std::string::npos) continue;
        files.push_back(folder + relative);
    }
    return files;
}

} // namespace

void silence_gdcm(void) {
    static std::once_flag once;
    std::call_once(once, [] {
        gdcm::Trace::DebugOff();
        gdcm::Trace::WarningOff();
        gdcm::Trace::ErrorOff();
    });
}

double dicom_time_seconds(const std::string &text) {
    std::string t = trimmed(text);
    // hh, hhmm, hhmmss, hhmmss.f...; the old form hh:mm:ss too.
    std::string digits;
    for (char c : t)
        if (c != ':') digits += c;
    if (digits.size() < 2) return not_known;
    for (size_t i = 0; i < digits.size() && digits[i] != '.'; ++i)
        if (digits[i] < '0' || digits[i] > '9') return not_known;
    double hours = (digits[0] - '0') * 10 + (digits[1] - '0');
    double minutes = 0, seconds = 0;
    if (digits.size() >= 4 && digits[2] != '.') minutes = (digits[2] - '0') * 10 + (digits[3] - '0');
    if (digits.size() >= 6 && digits[4] != '.') {
        std::vector<double> s = numbers_of(digits.substr(4));
        if (s.empty() || !std::isfinite(s[0])) return not_known;
        seconds = s[0];
    }
    if (hours > 24 || minutes > 59 || seconds >= 61) return not_known;
    return hours * 3600 + minutes * 60 + seconds;
}

dicom_file_kind read_dicom_header(const std::string &path, std::vector<dicom_image> *images,
                                  std::vector<std::string> *referenced, std::string *why) {
    silence_gdcm();
    bool damaged = false, has_pixels = false;
    if (!dicom_bytes_plausible(path, &damaged, why, &has_pixels))
        return damaged ? DICOM_DAMAGED : DICOM_NOT_DICOM;
    gdcm::Reader reader;
    reader.SetFileName(path.c_str());
    bool read = false;
    try {
        // Up to the pixel data, which decoding reads later.
        read = reader.ReadUpToTag(float_pixel_data_tag);
    } catch (const std::exception &error) {
        *why = std::string("damaged DICOM file (") + error.what() + ")";
        return DICOM_DAMAGED;
    }
    if (!read) {
        *why = "damaged DICOM file";
        return DICOM_DAMAGED;
    }
    const gdcm::File &file = reader.GetFile();
    const gdcm::DataSet &set = file.GetDataSet();
    gdcm::StringFilter filter;
    filter.SetFile(file);
    element_reader top(filter, set);

    std::string media = trimmed(std::string(file.GetHeader().GetMediaStorageAsString()));
    if (media == "1.2.840.10008.1.3.10" || set.FindDataElement(gdcm::Tag(0x0004, 0x1220))) {
        *referenced = directory_files(top, set, path);
        return DICOM_DIRECTORY;
    }
    dicom_image image;
    read_common_fields(top, &image);
    image.path = path;
    image.transfer_syntax = trimmed(file.GetHeader().GetDataSetTransferSyntax().GetString()
                                        ? file.GetHeader().GetDataSetTransferSyntax().GetString()
                                        : "");
    if (!has_pixels || image.rows <= 0 || image.columns <= 0) {
        gdcm::MediaStorage ms;
        ms.SetFromFile(file);
        const char *name = gdcm::MediaStorage::GetMSString(ms);
        *why = std::string("not an image (") +
               (name != nullptr && *name != '\0' ? name
                : image.sop_class_uid.empty()     ? "no pixel data"
                                                  : image.sop_class_uid) +
               ")";
        return DICOM_NOT_IMAGE;
    }
    // Float pixel data has no BitsStored or PixelRepresentation to speak of.
    image.float_pixels = top.text(0x0028, 0x0103).empty() && image.bits_allocated == 32 &&
                         top.text(0x0028, 0x0101).empty();
    if (image.bits_allocated == 1) {
        // Eight pixels a byte (segmentations, overlays): not read here.
        *why = "1-bit pixels are not supported";
        return DICOM_DAMAGED;
    }
    if (image.bits_allocated != 8 && image.bits_allocated != 16 && image.bits_allocated != 32) {
        *why = "damaged DICOM file (" + std::to_string(image.bits_allocated) + " bits a value)";
        return DICOM_DAMAGED;
    }
    if (image.bits_stored > image.bits_allocated) image.bits_stored = image.bits_allocated;
    // The stored bits are read as the lowest ones, as pydicom reads them:
    // any other HighBit is taken as BitsStored - 1 (GDCM asserts on one
    // at or above BitsStored).
    if (image.high_bit != image.bits_stored - 1) image.high_bit = image.bits_stored - 1;
    if (image.samples != 1 && image.samples != 3) {
        *why = "damaged DICOM file (" + std::to_string(image.samples) + " samples a pixel)";
        return DICOM_DAMAGED;
    }

    // Frames: an enhanced object's per-frame groups, else copies of the
    // one header (placed by the caller one after another).
    const gdcm::Tag shared_tag(0x5200, 0x9229), per_frame_tag(0x5200, 0x9230);
    if (const gdcm::DataSet *shared = top.item(0x5200, 0x9229))
        apply_functional_groups(element_reader(filter, *shared), &image);
    gdcm::SmartPointer<gdcm::SequenceOfItems> per_frame;
    if (set.FindDataElement(per_frame_tag))
        per_frame = sequence_of(set.GetDataElement(per_frame_tag));
    images->clear();
    images->reserve((size_t)image.n_frames);
    for (int f = 0; f < image.n_frames; ++f) {
        dicom_image frame = image;
        frame.frame = f;
        if (per_frame && (size_t)f < per_frame->GetNumberOfItems())
            apply_functional_groups(
                element_reader(filter, per_frame->GetItem((size_t)f + 1).GetNestedDataSet()),
                &frame);
        images->push_back(frame);
    }
    (void)shared_tag;
    return DICOM_IMAGES;
}
