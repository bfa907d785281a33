#include "Picture/png_encode.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <cstring>
#include <system_error>
#include <thread>
#include <vector>

#include <zlib.h>

namespace {

constexpr int COLOUR_GREY = 0, COLOUR_RGB = 2, COLOUR_PALETTE = 3;

// The rows as the file stores them: one or three bytes a pixel.
struct StoredRows {
    int colour_type = COLOUR_RGB;
    int bytes_per_pixel = 3;
    std::vector<uint32_t> palette; // 0xRRGGBB, for COLOUR_PALETTE
    std::vector<unsigned char> indices;
    const unsigned char *data = nullptr;
    size_t row_bytes = 0;
};

// At most 256 colours, each with its place in the order they were added:
// open addressing on the colour.
class ColourSet {
  public:
    // The colour's place; -1 when it is new and the set is full.
    int place(uint32_t colour) {
        uint32_t slot = (colour * 2654435761u) >> 22;
        while (keys_[slot] != empty && keys_[slot] != colour)
            slot = (slot + 1) & 1023;
        if (keys_[slot] == empty) {
            if (colours.size() == 256) return -1;
            keys_[slot] = colour;
            places_[slot] = (unsigned char)colours.size();
            colours.push_back(colour);
        }
        return places_[slot];
    }

    std::vector<uint32_t> colours; // in the order added

  private:
    static constexpr uint32_t empty = 0xffffffffu;
    std::vector<uint32_t> keys_ = std::vector<uint32_t>(1024, empty);
    std::vector<unsigned char> places_ = std::vector<unsigned char>(1024, 0);
};

uint32_t colour_at(const unsigned char *p) {
    return (uint32_t)p[0] << 16 | (uint32_t)p[1] << 8 | p[2];
}

// Whether every 16th row has at most 256 colours: most pictures with more
// show it there, at a sixteenth of the cost of looking at every pixel.
bool few_colours_likely(const RgbImage &image) {
    ColourSet seen;
    for (int y = 0; y < image.height; y += 16) {
        const unsigned char *p = &image.pixels[3 * (size_t)y * image.width];
        for (int x = 0; x < image.width; ++x, p += 3)
            if (seen.place(colour_at(p)) < 0) return false;
    }
    return true;
}

// One byte a pixel for a picture of at most 256 colours: a palette in the
// order the colours first appear, or the grey level itself when every
// colour is a grey. False, having set nothing, for more colours.
bool index_colours(const RgbImage &image, StoredRows *out) {
    if (!few_colours_likely(image)) return false;
    ColourSet set;
    const size_t n = (size_t)image.width * image.height;
    std::vector<unsigned char> indices(n);
    const unsigned char *p = image.pixels.data();
    // Most pixels repeat the one before.
    uint32_t last = 0xffffffffu;
    int last_place = 0;
    for (size_t i = 0; i < n; ++i, p += 3) {
        uint32_t colour = colour_at(p);
        if (colour != last) {
            last_place = set.place(colour);
            if (last_place < 0) return false;
            last = colour;
        }
        indices[i] = (unsigned char)last_place;
    }
    const std::vector<uint32_t> &colours = set.colours;
    bool grey = true;
    for (uint32_t colour : colours)
        grey =
            grey && (colour >> 16) == (colour & 0xff) && ((colour >> 8) & 0xff) == (colour & 0xff);
    if (grey) {
        for (size_t i = 0; i < n; ++i)
            indices[i] = (unsigned char)(colours[indices[i]] & 0xff);
        out->colour_type = COLOUR_GREY;
    } else {
        out->colour_type = COLOUR_PALETTE;
        out->palette = colours;
    }
    out->indices.swap(indices);
    out->bytes_per_pixel = 1;
    return true;
}

// Rows first to last filtered "up" and deflated as raw blocks; the last
// piece of the stream finishes it, any other ends on a byte boundary so
// that the next piece may follow.
struct Piece {
    int first = 0, last = 0; // rows, last excluded
    bool finish = false;
    std::unique_ptr<Bytef[]> deflated;
    size_t deflated_size = 0;
    uLong adler = 1;
    uLong length = 0; // bytes before deflating
    bool ok = false;
};

// A row filtered "up": each byte less the one above it (none above the
// first row).
void filter_up(const unsigned char *row, const unsigned char *above, size_t n, unsigned char *out) {
    out[0] = 2;
    if (above == nullptr) {
        memcpy(out + 1, row, n);
        return;
    }
    for (size_t k = 0; k < n; ++k)
        out[k + 1] = (unsigned char)(row[k] - above[k]);
}

void deflate_piece(const StoredRows &rows, Piece *piece) {
    z_stream stream;
    memset(&stream, 0, sizeof(stream));
    if (deflateInit2(&stream, 1, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) return;
    const size_t line = rows.row_bytes + 1;
    piece->length = (uLong)(line * (piece->last - piece->first));
    const size_t room = deflateBound(&stream, piece->length) + 64;
    piece->deflated.reset(new Bytef[room]);
    stream.next_out = piece->deflated.get();
    stream.avail_out = (uInt)room;
    std::vector<unsigned char> filtered(line);
    bool ok = true;
    for (int r = piece->first; r < piece->last && ok; ++r) {
        const unsigned char *row = rows.data + rows.row_bytes * r;
        filter_up(row, r > 0 ? row - rows.row_bytes : nullptr, rows.row_bytes, filtered.data());
        piece->adler = adler32(piece->adler, filtered.data(), (uInt)line);
        stream.next_in = filtered.data();
        stream.avail_in = (uInt)line;
        bool end = r + 1 == piece->last;
        int flush = !end ? Z_NO_FLUSH : piece->finish ? Z_FINISH : Z_SYNC_FLUSH;
        int status = deflate(&stream, flush);
        ok = stream.avail_in == 0 && status == (flush == Z_FINISH ? Z_STREAM_END : Z_OK);
    }
    piece->deflated_size = stream.total_out;
    deflateEnd(&stream);
    piece->ok = ok;
}

void put_u32(std::string *out, uint32_t value) {
    const char bytes[4] = {(char)(value >> 24), (char)(value >> 16), (char)(value >> 8),
                           (char)value};
    out->append(bytes, 4);
}

// A chunk written in place: its length (set by end_chunk) and type, then
// the data the caller appends, then the checksum of type and data. The
// pixels' chunk, most of the file, is then never copied.
size_t begin_chunk(std::string *out, const char type[4]) {
    const size_t at = out->size();
    put_u32(out, 0);
    out->append(type, 4);
    return at;
}

void end_chunk(std::string *out, size_t at) {
    const uint32_t length = (uint32_t)(out->size() - at - 8);
    for (int k = 0; k < 4; ++k)
        (*out)[at + k] = (char)(length >> (24 - 8 * k));
    uLong crc = crc32(0, reinterpret_cast<const Bytef *>(out->data() + at + 4), (uInt)length + 4);
    put_u32(out, (uint32_t)crc);
}

void put_chunk(std::string *out, const char type[4], const std::string &data) {
    const size_t at = begin_chunk(out, type);
    out->append(data);
    end_chunk(out, at);
}

} // namespace

std::string encode_png(const RgbImage &image, PngColours colours) {
    StoredRows rows;
    if (!(colours == PngColours::FEWEST && index_colours(image, &rows))) {
        rows.colour_type = COLOUR_RGB;
        rows.bytes_per_pixel = 3;
    }
    rows.data = rows.bytes_per_pixel == 1 ? rows.indices.data() : image.pixels.data();
    rows.row_bytes = (size_t)image.width * rows.bytes_per_pixel;

    // A large picture in two halves, the lower one on a second thread.
    const bool halves = (size_t)image.height * rows.row_bytes >= (1u << 18) && image.height >= 2;
    Piece pieces[2];
    pieces[0].first = 0;
    pieces[0].last = halves ? image.height / 2 : image.height;
    pieces[0].finish = !halves;
    pieces[1].first = pieces[0].last;
    pieces[1].last = image.height;
    pieces[1].finish = true;
    std::thread helper;
    if (halves) {
        try {
            helper = std::thread(deflate_piece, std::cref(rows), &pieces[1]);
        } catch (const std::system_error &) {
            deflate_piece(rows, &pieces[1]);
        }
    }
    deflate_piece(rows, &pieces[0]);
    if (helper.joinable()) helper.join();
    if (!pieces[0].ok || (halves && !pieces[1].ok)) return "";

    std::string png("\x89PNG\r\n\x1a\n", 8);
    std::string header;
    put_u32(&header, (uint32_t)image.width);
    put_u32(&header, (uint32_t)image.height);
    header += std::string{8, (char)rows.colour_type, 0, 0, 0};
    put_chunk(&png, "IHDR", header);
    if (rows.colour_type == COLOUR_PALETTE) {
        std::string palette;
        for (uint32_t colour : rows.palette)
            palette += std::string{(char)(colour >> 16), (char)(colour >> 8), (char)colour};
        put_chunk(&png, "PLTE", palette);
    }
    // The zlib stream: its header (deflate, the fastest level), the pieces,
    // and the checksum of everything they deflated.
    png.reserve(png.size() + pieces[0].deflated_size + pieces[1].deflated_size + 64);
    const size_t idat = begin_chunk(&png, "IDAT");
    png.append("\x78\x01", 2);
    uLong adler = pieces[0].adler;
    png.append(reinterpret_cast<const char *>(pieces[0].deflated.get()), pieces[0].deflated_size);
    if (halves) {
        png.append(reinterpret_cast<const char *>(pieces[1].deflated.get()),
                   pieces[1].deflated_size);
        adler = adler32_combine(adler, pieces[1].adler, (z_off_t)pieces[1].length);
    }
    put_u32(&png, (uint32_t)adler);
    end_chunk(&png, idat);
    put_chunk(&png, "IEND", "");
    return png;
}
