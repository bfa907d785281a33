// The scene writer of our own: the same text as a default write action, for
// the nodes the converters make. The layout it reproduces: the header and
// two empty lines; per node its indentation (two blanks a level), "DEF "
// and its name when it has one, its type name and " {"; one line per field
// that is not at its default, two blanks deeper; an empty line; the
// children one level deeper; "}". Multiple values go between "[ " and " ]"
// separated by ", ", with a line break and four more blanks after every
// line's worth (one vector or colour, eight ints); one value stands alone
// and none is "[  ]". Floats are "%.8g" with exponents of three digits.

#include "iv_scene_text.h"

#include <charconv>
#include <cstring>
#include <memory>
#include <unordered_set>
#include <vector>

#include <Inventor/SbName.h>
#include <Inventor/SoOutput.h>
#include <Inventor/actions/SoWriteAction.h>
#include <Inventor/fields/SoFieldData.h>
#include <Inventor/fields/SoMFColor.h>
#include <Inventor/fields/SoMFInt32.h>
#include <Inventor/fields/SoMFVec3f.h>
#include <Inventor/fields/SoSFEnum.h>
#include <Inventor/fields/SoSFFloat.h>
#include <Inventor/fields/SoSFInt32.h>
#include <Inventor/fields/SoSFVec3f.h>
#include <Inventor/nodes/SoBaseColor.h>
#include <Inventor/nodes/SoCoordinate3.h>
#include <Inventor/nodes/SoCube.h>
#include <Inventor/nodes/SoIndexedFaceSet.h>
#include <Inventor/nodes/SoIndexedLineSet.h>
#include <Inventor/nodes/SoMaterialBinding.h>
#include <Inventor/nodes/SoNormal.h>
#include <Inventor/nodes/SoNormalBinding.h>
#include <Inventor/nodes/SoQuadMesh.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoSphere.h>
#include <Inventor/nodes/SoTransform.h>

#include <dezava_vo.h>

namespace {

// The node types the writer knows, with the field layout of a plain
// instance: a node whose fields differ from its class's (fields added to
// the instance) is not known.
struct KnownType {
    SoType type;
    const char *name;
    bool is_group;
    const SoFieldData *fields;
};

const std::vector<KnownType> &known_types() {
    static std::vector<KnownType> types;
    if (!types.empty()) return types;
    const struct {
        SoType type;
        const char *name;
    } table[] = {
        {SoSeparator::getClassTypeId(), "Separator"},
        {SoMaterialBinding::getClassTypeId(), "MaterialBinding"},
        {SoBaseColor::getClassTypeId(), "BaseColor"},
        {SoNormalBinding::getClassTypeId(), "NormalBinding"},
        {SoNormal::getClassTypeId(), "Normal"},
        {SoCoordinate3::getClassTypeId(), "Coordinate3"},
        {SoIndexedFaceSet::getClassTypeId(), "IndexedFaceSet"},
        {SoIndexedLineSet::getClassTypeId(), "IndexedLineSet"},
        {SoQuadMesh::getClassTypeId(), "QuadMesh"},
        {SoTransform::getClassTypeId(), "Transform"},
        {SoCube::getClassTypeId(), "Cube"},
        {SoSphere::getClassTypeId(), "Sphere"},
    };
    for (const auto &entry : table) {
        // A plain instance, kept for the life of the process, gives the
        // class's field layout.
        SoNode *plain = static_cast<SoNode *>(entry.type.createInstance());
        plain->ref();
        bool is_group = entry.type == SoSeparator::getClassTypeId();
        types.push_back({entry.type, entry.name, is_group, plain->getFieldData()});
    }
    return types;
}

const KnownType *known_type(const SoNode *node) {
    for (const KnownType &known : known_types()) {
        if (node->getTypeId() == known.type) return &known;
    }
    return nullptr;
}

bool is_field_type(const SoField *field, SoType type) {
    return field->getTypeId() == type;
}

// The first name the enum gives value, or null when it has none.
const char *enum_name(const SoSFEnum *field) {
    int value = field->getValue();
    SbName name;
    for (int i = 0; i < field->getNumEnums(); ++i) {
        if (field->getEnum(i, name) == value) return name.getString();
    }
    return nullptr;
}

bool field_known(const SoField *field) {
    if (field->isIgnored() || field->isConnected()) return false;
    bool written = !field->isDefault();
    if (field->shouldWrite() != written) return false;
    if (!written) return true;
    if (is_field_type(field, SoSFEnum::getClassTypeId()))
        return enum_name(static_cast<const SoSFEnum *>(field)) != nullptr;
    return is_field_type(field, SoSFFloat::getClassTypeId()) ||
           is_field_type(field, SoSFInt32::getClassTypeId()) ||
           is_field_type(field, SoSFVec3f::getClassTypeId()) ||
           is_field_type(field, SoMFVec3f::getClassTypeId()) ||
           is_field_type(field, SoMFColor::getClassTypeId()) ||
           is_field_type(field, SoMFInt32::getClassTypeId());
}

// A name as the write action writes it: a letter, digit or underscore (not
// a digit first) and the other characters it keeps.
bool name_known(const SbName &name) {
    const char *text = name.getString();
    if (text[0] == '\0') return true;
    if (!SbName::isBaseNameStartChar(text[0])) return false;
    for (const char *p = text + 1; *p != '\0'; ++p) {
        if (!SbName::isBaseNameChar(*p)) return false;
    }
    return true;
}

bool node_known(SoNode *node, std::unordered_set<const SoNode *> &seen) {
    // A node reached twice would be written with USE.
    if (node == nullptr || !seen.insert(node).second) return false;
    const KnownType *type = known_type(node);
    if (type == nullptr || node->isOverride() || node->getFieldData() != type->fields ||
        !name_known(node->getName()))
        return false;
    const SoFieldData *fields = node->getFieldData();
    for (int i = 0; i < fields->getNumFields(); ++i) {
        if (!field_known(fields->getField(node, i))) return false;
    }
    if (type->is_group) {
        SoGroup *group = static_cast<SoGroup *>(node);
        for (int i = 0; i < group->getNumChildren(); ++i) {
            if (!node_known(group->getChild(i), seen)) return false;
        }
    }
    return true;
}

// Text collected in a large buffer and written to the stream in pieces.
class SceneText {
  public:
    explicit SceneText(FILE *file) : file_(file), buffer_(new char[BUFFER_BYTES]) {}

    // At least n bytes of room at the returned position, which advance()
    // then moves past what was written there.
    char *room(size_t n) {
        if (used_ + n > BUFFER_BYTES) flush();
        return buffer_.get() + used_;
    }
    void advance(const char *end) { used_ = (size_t)(end - buffer_.get()); }

    void text(const char *text, size_t length) {
        while (length > 0) {
            size_t piece = length < BUFFER_BYTES ? length : BUFFER_BYTES;
            memcpy(room(piece), text, piece);
            used_ += piece;
            text += piece;
            length -= piece;
        }
    }
    void text(const char *text) { this->text(text, strlen(text)); }
    void blanks(int n) {
        char *p = room((size_t)n);
        memset(p, ' ', (size_t)n);
        advance(p + n);
    }

    // False once any byte failed to go out.
    bool flush() {
        if (ok_ && used_ > 0) ok_ = fwrite_unlocked(buffer_.get(), 1, used_, file_) == used_;
        used_ = 0;
        return ok_;
    }

    static constexpr size_t BUFFER_BYTES = 1 << 20;

  private:
    FILE *file_;
    std::unique_ptr<char[]> buffer_;
    size_t used_ = 0;
    bool ok_ = true;
};

// Room for one value: three floats and their separators.
constexpr size_t VALUE_ROOM = 3 * (NUMBER_TEXT_MAX + 1);

char *put_float(char *p, float value) {
    return format_general(p, value, 8, 3);
}

char *put_vec3f(char *p, const SbVec3f &value) {
    p = put_float(p, value[0]);
    *p++ = ' ';
    p = put_float(p, value[1]);
    *p++ = ' ';
    return put_float(p, value[2]);
}

char *put_int32(char *p, int32_t value) {
    return std::to_chars(p, p + NUMBER_TEXT_MAX, value).ptr;
}

// The values of a multiple-value field; indent is the field line's.
template <typename T, typename Put>
void put_values(SceneText &out, const T *values, int n, int per_line, int indent, Put put) {
    if (n == 0) {
        out.text("[  ]");
        return;
    }
    if (n == 1) {
        out.advance(put(out.room(VALUE_ROOM), values[0]));
        return;
    }
    out.text("[ ");
    for (int i = 0; i < n; ++i) {
        char *p = put(out.room(VALUE_ROOM + 2), values[i]);
        if (i == n - 1) {
            out.advance(p);
            break;
        }
        *p++ = ',';
        if ((i + 1) % per_line == 0) {
            *p++ = '\n';
            out.advance(p);
            out.blanks(indent + 4);
        } else {
            *p++ = ' ';
            out.advance(p);
        }
    }
    out.text(" ]");
}

void put_field_value(SceneText &out, const SoField *field, int indent) {
    SoType type = field->getTypeId();
    if (type == SoSFEnum::getClassTypeId()) {
        out.text(enum_name(static_cast<const SoSFEnum *>(field)));
    } else if (type == SoSFFloat::getClassTypeId()) {
        out.advance(
            put_float(out.room(VALUE_ROOM), static_cast<const SoSFFloat *>(field)->getValue()));
    } else if (type == SoSFInt32::getClassTypeId()) {
        out.advance(
            put_int32(out.room(VALUE_ROOM), static_cast<const SoSFInt32 *>(field)->getValue()));
    } else if (type == SoSFVec3f::getClassTypeId()) {
        out.advance(
            put_vec3f(out.room(VALUE_ROOM), static_cast<const SoSFVec3f *>(field)->getValue()));
    } else if (type == SoMFVec3f::getClassTypeId()) {
        const SoMFVec3f *values = static_cast<const SoMFVec3f *>(field);
        put_values(out, values->getValues(0), values->getNum(), 1, indent, put_vec3f);
    } else if (type == SoMFColor::getClassTypeId()) {
        const SoMFColor *values = static_cast<const SoMFColor *>(field);
        put_values(out, values->getValues(0), values->getNum(), 1, indent,
                   [](char *p, const SbColor &colour) { return put_vec3f(p, colour); });
    } else if (type == SoMFInt32::getClassTypeId()) {
        const SoMFInt32 *values = static_cast<const SoMFInt32 *>(field);
        put_values(out, values->getValues(0), values->getNum(), 8, indent, put_int32);
    }
}

void put_node(SceneText &out, SoNode *node, int depth) {
    const KnownType *type = known_type(node);
    int indent = 2 * depth;
    out.blanks(indent);
    const char *name = node->getName().getString();
    if (name[0] != '\0') {
        out.text("DEF ");
        out.text(name);
        out.text(" ");
    }
    out.text(type->name);
    out.text(" {\n");

    const SoFieldData *fields = node->getFieldData();
    for (int i = 0; i < fields->getNumFields(); ++i) {
        const SoField *field = fields->getField(node, i);
        if (field->isDefault()) continue;
        out.blanks(indent + 2);
        out.text(fields->getFieldName(i).getString());
        out.text(" ");
        put_field_value(out, field, indent + 2);
        out.text("\n");
    }
    out.text("\n");

    if (type->is_group) {
        SoGroup *group = static_cast<SoGroup *>(node);
        for (int i = 0; i < group->getNumChildren(); ++i)
            put_node(out, group->getChild(i), depth + 1);
    }
    out.blanks(indent);
    out.text("}\n");
}

} // namespace

bool iv_scene_text_known(SoNode *root) {
    std::unordered_set<const SoNode *> seen;
    return node_known(root, seen);
}

Iv_text_status write_iv_scene_text(SoNode *root, FILE *file) {
    if (!iv_scene_text_known(root)) return IV_TEXT_UNKNOWN;
    SceneText out(file);
    out.text("#Inventor V2.1 ascii\n\n\n");
    put_node(out, root, 0);
    bool written = out.flush() && fflush(file) == 0 && ferror(file) == 0;
    return written ? IV_TEXT_WRITTEN : IV_TEXT_FAILED;
}

bool write_iv_scene_with_action(SoNode *root, FILE *file) {
    SoWriteAction writer;
    writer.getOutput()->setFilePointer(file);
    writer.apply(root);
    return fflush(file) == 0 && ferror(file) == 0;
}
