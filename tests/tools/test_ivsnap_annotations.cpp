// End-to-end tests of what volume pictures say about themselves, read back
// from their pixels: orientation letters, slice positions, colour bars,
// label legends, titles and crosshairs; statistics maps over the image,
// and NaN in any volume drawn.
//
// Text is found by drawing the text expected with the program's own font
// and colours over the colour behind it, and looking for that block of
// pixels where it should be. Text is an eighteenth of the panels' height
// (9 to 28 pixels), a title 1.3 times as large.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Text/font.h"
#include "Text/text_draw.h"
#include "ivsnap_volume_snap.h"

namespace {

const std::string minus = "\xe2\x88\x92";
const uint8_t black[3] = {0, 0, 0};

int text_pixels(int panel_height) {
    return std::clamp((int)std::lround(panel_height / 18.0), 9, 28);
}

// The grey of value 100 on a range of 0 to 200.
const uint8_t mid_grey[3] = {128, 128, 128};

class AnnotatedSnap : public VolumeSnap {
  protected:
    void SetUp() override {
        VolumeSnap::SetUp();
        std::string why;
        ASSERT_TRUE(font.open(&why)) << why;
    }

    // The pixels the text makes over the colour under it, halo included,
    // on a picture of the given background.
    PixelBlock text_block(const std::string &text, int pixels, const uint8_t under[3],
                          const uint8_t background[3] = black) const {
        TextMask mask = font.render(text, pixels);
        RgbImage canvas;
        canvas.width = mask.width + 2;
        canvas.height = mask.height + 2;
        for (int k = 0; k < canvas.width * canvas.height; ++k)
            canvas.pixels.insert(canvas.pixels.end(), under, under + 3);
        draw_text(mask, 1, 1, text_colours_on(background), whole_picture(canvas), &canvas);
        return {canvas.width, canvas.height, canvas.pixels};
    }

    // How often the text shows within the rectangle (the part of it inside
    // the picture).
    size_t count_text(const PngImage &image, const PixelRect &where, const std::string &text,
                      int pixels, const uint8_t under[3]) const {
        return find_block(image, std::max(0, where.left), std::max(0, where.top),
                          std::min(image.width, where.right()) - 1,
                          std::min(image.height, where.bottom()) - 1,
                          text_block(text, pixels, under))
            .size();
    }

    // The one orientation letter found in the rectangle, or '?'.
    char letter_in(const PngImage &image, const PixelRect &where, int pixels,
                   const uint8_t under[3]) const {
        std::string found;
        for (char letter : std::string("LRAPSI"))
            if (count_text(image, where, std::string(1, letter), pixels, under) > 0)
                found += letter;
        return found.size() == 1 ? found[0] : '?';
    }

    TextFont font;
};

// The panels of a picture of a cube (count of them in its first row),
// found along their top row: the first row with count runs of side pixels
// that are not the background's black, left to right, as squares (letters
// beside them are narrower).
std::vector<PixelRect> square_panels(const PngImage &image, int side, size_t count = 3) {
    std::vector<PixelRect> panels;
    for (int y = 0; y < image.height && panels.empty(); ++y) {
        for (int x = 0; x < image.width;) {
            if (rgb_text(image.at(x, y)) == "0 0 0") {
                ++x;
                continue;
            }
            int end = x;
            while (end < image.width && rgb_text(image.at(end, y)) != "0 0 0")
                ++end;
            if (end - x == side) panels.push_back({x, y, side, side});
            x = end;
        }
        if (panels.size() != count) panels.clear();
    }
    return panels;
}

// The regions beside a panel where its left, right, top and bottom letters
// belong: outside it, a tenth of its side deep (short of a neighbour's
// letters), along the middle half of the edge.
PixelRect edge_region(const PixelRect &panel, int edge) {
    const int q = panel.width / 4, deep = panel.width / 10;
    switch (edge) {
    case 0:
        return {panel.left - deep, panel.top + q, deep, 2 * q};
    case 1:
        return {panel.right(), panel.top + q, deep, 2 * q};
    case 2:
        return {panel.left + q, panel.top - deep, 2 * q, deep};
    default:
        return {panel.left + q, panel.bottom(), 2 * q, deep};
    }
}

// A 24 mm cube of value 100 with a bright block at voxels 18 to 21 across,
// on the subject's right (+x) as written; flipped, the same voxels run
// along -x, so that the block lies on the left.
TestVolume block_on_one_side(bool flipped) {
    TestVolume layout = centred_cube(24, 100);
    layout.value = [](int x, int y, int z) {
        return x >= 18 && x <= 21 && y >= 10 && y <= 13 && z >= 10 && z <= 13 ? 200.0 : 100.0;
    };
    if (flipped) {
        layout.cosines[0][0] = -1;
        layout.starts[0] = -11.5;
    }
    return layout;
}

// Sagittal P A S I, coronal L R S I and axial L R A P, each letter
// beside its edge, outside the panel; a volume whose x runs the other way
// shows its block beside the other letter, while the letters stay where
// they are.
TEST_F(AnnotatedSnap, EachPanelShowsTheLettersOfItsEdges) {
    const int side = 24 * 12, pixels = text_pixels(side);
    const char *want[3] = {"PASI", "LRSI", "LRAP"};
    for (bool flipped : {false, true}) {
        SCOPED_TRACE(flipped ? "x flipped" : "x as written");
        std::string volume = dir.file(flipped ? "flipped.vrn" : "plain.vrn");
        ASSERT_TRUE(write_test_volume(volume, block_on_one_side(flipped), 2));
        PngImage image = render_as_is(volume, {"-scale", "12", "-range", "0", "200"});
        std::vector<PixelRect> panels = square_panels(image, side);
        ASSERT_EQ(panels.size(), 3u);
        for (int panel = 0; panel < 3; ++panel) {
            SCOPED_TRACE("panel " + std::to_string(panel));
            for (int edge = 0; edge < 4; ++edge)
                EXPECT_EQ(letter_in(image, edge_region(panels[panel], edge), pixels, black),
                          want[panel][edge])
                    << "edge " << edge;
            // Over the data, none.
            EXPECT_EQ(letter_in(image, panels[panel], pixels, mid_grey), '?');
        }
        // The block, in the coronal and axial panels, lies beside R as
        // written and beside L when flipped.
        for (int panel = 1; panel < 3; ++panel) {
            const PixelRect &p = panels[panel];
            PixelSet bright = pixels_where(image, p.left, p.top, p.right() - 1, p.bottom() - 1,
                                           [](const uint8_t *q) { return q[0] == 255; });
            ASSERT_GT(bright.box.count, 100);
            bool on_right = bright.mean_x > p.left + side / 2;
            EXPECT_EQ(on_right, !flipped);
            EXPECT_EQ(letter_in(image, edge_region(p, on_right ? 1 : 0), pixels, black),
                      flipped ? 'L' : 'R');
        }
    }
}

// "x = −12.5", "y = 3" and "z = 7.2" at the cut (-12.5, 3, 7.25), below
// each panel from its left edge; montage tiles carry their own positions,
// and their letters only on the montage's outer edges, so that those of
// neighbouring tiles never meet.
TEST_F(AnnotatedSnap, PanelsPrintTheirSlicePositions) {
    std::string volume = dir.file("cube.vrn");
    ASSERT_TRUE(write_test_volume(volume, centred_cube(40, 100), 1));
    const int side = 40 * 8, pixels = text_pixels(side);
    PngImage image =
        render_as_is(volume, {"-scale", "8", "-range", "0", "200", "-cut", "-12.5", "3", "7.25"});
    std::vector<PixelRect> panels = square_panels(image, side);
    ASSERT_EQ(panels.size(), 3u);
    const std::string texts[3] = {"x = " + minus + "12.5", "y = 3", "z = 7.2"};
    for (int panel = 0; panel < 3; ++panel) {
        SCOPED_TRACE(texts[panel]);
        const PixelRect &p = panels[panel];
        PixelRect below{p.left - 2, p.bottom(), side / 2, side / 4};
        EXPECT_EQ(count_text(image, below, texts[panel], pixels, black), 1u);
        // Nor is another panel's text there, nor any over the data.
        EXPECT_EQ(count_text(image, below, texts[(panel + 1) % 3], pixels, black), 0u);
        EXPECT_EQ(count_text(image, p, texts[panel], pixels, mid_grey), 0u);
    }

    // Four tiles from z = -20 to 20: at -15, -5, 5 and 15.
    PngImage montage = render_as_is(volume, {"-scale", "4", "-range", "0", "200", "-montage", "4"});
    const int tile = 40 * 4, tile_pixels = text_pixels(tile);
    std::vector<PixelRect> tiles = square_panels(montage, tile, 2); // the first row's
    ASSERT_EQ(tiles.size(), 2u);
    const std::string positions[4] = {minus + "15", minus + "5", "5", "15"};
    const int row_step = montage.height / 2;
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(positions[k]);
        const PixelRect &p = tiles[k % 2];
        PixelRect below{p.left - 2, p.bottom() + row_step * (k / 2), tile / 2, tile / 4};
        EXPECT_EQ(count_text(montage, below, "z = " + positions[k], tile_pixels, black), 1u);
    }
    // L and R only at the montage's sides, A and P only above and below it.
    EXPECT_EQ(letter_in(montage, edge_region(tiles[0], 0), tile_pixels, black), 'L');
    EXPECT_EQ(letter_in(montage, edge_region(tiles[0], 1), tile_pixels, black), '?');
    EXPECT_EQ(letter_in(montage, edge_region(tiles[1], 0), tile_pixels, black), '?');
    EXPECT_EQ(letter_in(montage, edge_region(tiles[1], 1), tile_pixels, black), 'R');
    EXPECT_EQ(letter_in(montage, edge_region(tiles[0], 2), tile_pixels, black), 'A');
    EXPECT_EQ(letter_in(montage, edge_region(tiles[0], 3), tile_pixels, black), '?');
}

// The bar of the range 0 to 800 in hot-metal colours: black at the bottom,
// white at the top, no channel falling on the way up, and ticks 0 to 800 by
// 200 beside it, 800 at the top. Shown by default with a colour coding,
// asked for with grey, left out on request.
TEST_F(AnnotatedSnap, ColourBarRunsFromTheScalesLowEndToItsHighEnd) {
    std::string volume = dir.file("cube.vrn");
    TestVolume layout = centred_cube(20, 400);
    ASSERT_TRUE(write_test_volume(volume, layout, 1));
    const int side = 20 * 16, pixels = text_pixels(side);
    const std::vector<std::string> common{"-scale", "16", "-range", "0", "800"};
    auto with = [&](std::vector<std::string> more) {
        more.insert(more.begin(), common.begin(), common.end());
        return more;
    };
    PngImage image = render_as_is(volume, with({"-colour_coding", "hot_metal"}));
    std::vector<PixelRect> panels = square_panels(image, side);
    ASSERT_EQ(panels.size(), 3u);

    // The bar's frame: the first column right of the panels mostly white.
    int frame = -1;
    for (int x = panels[2].right(); x < image.width && frame < 0; ++x) {
        int white = 0;
        for (int y = 0; y < image.height; ++y)
            white += rgb_text(image.at(x, y)) == "255 255 255";
        if (white > image.height / 2) frame = x;
    }
    ASSERT_GE(frame, 0);
    int top = 0;
    while (top < image.height && rgb_text(image.at(frame, top)) != "255 255 255")
        ++top;
    int bottom = top;
    while (bottom + 1 < image.height && rgb_text(image.at(frame, bottom + 1)) == "255 255 255")
        ++bottom;
    const int inside = frame + 3;
    EXPECT_EQ(rgb_text(image.at(inside, top + 1)), "255 255 255");
    EXPECT_EQ(rgb_text(image.at(inside, bottom - 1)), "0 0 0");
    int colours = 0;
    for (int y = bottom - 2; y > top; --y) {
        const uint8_t *above = image.at(inside, y), *below = image.at(inside, y + 1);
        for (int c = 0; c < 3; ++c)
            ASSERT_GE(above[c], below[c]) << "row " << y << " channel " << c;
        colours += memcmp(above, below, 3) != 0;
    }
    EXPECT_GT(colours, 100);

    // The values start in one column right of the bar, rising upwards.
    PixelRect strip{frame, 0, image.width - frame, image.height};
    std::vector<Spot> top_tick = find_block(image, strip.left, 0, image.width - 1, image.height - 1,
                                            text_block("800", pixels, black));
    ASSERT_EQ(top_tick.size(), 1u);
    PixelRect column{top_tick[0].x, 0, 1, image.height};
    int last_y = image.height;
    for (const char *tick : {"0", "200", "400", "600", "800"}) {
        SCOPED_TRACE(tick);
        std::vector<Spot> spots = find_block(image, column.left, 0, column.left, image.height - 1,
                                             text_block(tick, pixels, black));
        ASSERT_EQ(spots.size(), 1u);
        EXPECT_LT(spots[0].y, last_y);
        last_y = spots[0].y;
    }
    EXPECT_EQ(count_text(image, strip, "1000", pixels, black), 0u);

    const int plain = render_as_is(volume, common).width;
    EXPECT_GT(image.width, plain);
    EXPECT_GT(render_as_is(volume, with({"-colour_bar"})).width, plain);
    EXPECT_EQ(render_as_is(volume, with({"-colour_coding", "hot_metal", "-no_colour_bar"})).width,
              plain);
}

// The legend lists the labels the panels show, by the names the file gives
// them (or their number), each beside a swatch of its colour.
TEST_F(AnnotatedSnap, LegendNamesTheLabelsShown) {
    std::string volume = dir.file("grey.vrn");
    ASSERT_TRUE(write_test_volume(volume, centred_cube(20, 100), 2));
    TestVolume label_spec = centred_cube(20, 0);
    label_spec.type = NC_BYTE;
    label_spec.real_max = 255;
    label_spec.value = [](int x, int y, int z) {
        if (x >= 4 && x <= 11 && y >= 4 && y <= 11 && z >= 4 && z <= 11) return 3.0;
        return x >= 14 && y >= 14 && z >= 14 ? 5.0 : 0.0;
    };
    std::string labels = dir.file("labels.vrn");
    ASSERT_TRUE(write_test_volume(labels, label_spec, 1));
    std::string names = dir.file("names.txt");
    tarvex_test::write_file(names, "# label names\n3 grey matter\n\n7   absent  \n");

    const int side = 20 * 16, pixels = text_pixels(side);
    PngImage image = render_as_is(volume, {"-scale", "16", "-labels", labels, "-label_names", names,
                                           "-cut", "-2", "-2", "-2"});
    std::vector<PixelRect> panels = square_panels(image, side);
    ASSERT_EQ(panels.size(), 3u);
    // The strip right of the panels (and of the axial one's R).
    const int right = panels[2].right() + side / 10;
    PixelRect strip{right, 0, image.width - right, image.height};
    // Label 5 is not in the panels through (-2, -2, -2); 7 is nowhere.
    EXPECT_EQ(count_text(image, strip, "grey matter", pixels, black), 1u);
    EXPECT_EQ(count_text(image, strip, "absent", pixels, black), 0u);
    EXPECT_EQ(count_text(image, strip, "5", pixels, black), 0u);
    PixelSet swatch = pixels_where(image, strip.left, 0, image.width - 1, image.height - 1,
                                   [](const uint8_t *p) { return rgb_text(p) == "255 225 25"; });
    ASSERT_GT(swatch.box.count, 0);
    EXPECT_EQ(swatch.box.width(), swatch.box.height());
    EXPECT_EQ(swatch.box.count, (long)swatch.box.width() * swatch.box.height());

    // Through label 5 as well (the axial plane z = 7), it shows by its
    // number, after 3.
    PngImage both = render_as_is(
        volume, {"-scale", "16", "-labels", labels, "-label_names", names, "-cut", "0", "0", "7"});
    std::vector<Spot> named = find_block(both, strip.left, 0, both.width - 1, both.height - 1,
                                         text_block("grey matter", pixels, black));
    std::vector<Spot> numbered = find_block(both, strip.left, 0, both.width - 1, both.height - 1,
                                            text_block("5", pixels, black));
    ASSERT_EQ(named.size(), 1u);
    ASSERT_EQ(numbered.size(), 1u);
    EXPECT_GT(numbered[0].y, named[0].y);
}

// A legend longer than the strip is high: the lines that fit, the last
// saying how many more labels there are.
TEST_F(AnnotatedSnap, LegendSaysHowManyLabelsItLeavesOut) {
    std::string volume = dir.file("grey.vrn");
    ASSERT_TRUE(write_test_volume(volume, centred_cube(20, 100), 2));
    TestVolume label_spec = centred_cube(20, 0);
    label_spec.type = NC_BYTE;
    label_spec.real_max = 255;
    label_spec.value = [](int x, int, int) { return x + 1.0; }; // labels 1 to 20 across
    std::string labels = dir.file("labels.vrn");
    ASSERT_TRUE(write_test_volume(labels, label_spec, 1));
    std::string names = dir.file("names.txt");
    tarvex_test::write_file(names, "1 first\n");

    const int side = 20 * 8, pixels = text_pixels(side);
    PngImage image = render_as_is(
        volume, {"-scale", "8", "-labels", labels, "-label_names", names, "-label_opacity", "1"});
    // With every label opaque the panels hold no grey: the first row with
    // three runs of side pixels is theirs.
    std::vector<PixelRect> panels = square_panels(image, side);
    ASSERT_EQ(panels.size(), 3u);
    const int right = panels[2].right() + side / 10;
    // The swatches drawn, right of the panels: one colour each, labels 1 to
    // 20 having twenty; the text is grey.
    std::vector<std::string> swatches;
    for (int y = 0; y < image.height; ++y)
        for (int x = right; x < image.width; ++x) {
            const uint8_t *p = image.at(x, y);
            std::string colour = rgb_text(p);
            bool grey = p[0] == p[1] && p[1] == p[2];
            if (!grey && std::find(swatches.begin(), swatches.end(), colour) == swatches.end())
                swatches.push_back(colour);
        }
    ASSERT_GT(swatches.size(), 1u);
    ASSERT_LT(swatches.size(), 20u);
    PixelRect strip{right, 0, image.width - right, image.height};
    EXPECT_EQ(count_text(image, strip, "first", pixels, black), 1u);
    EXPECT_EQ(count_text(image, strip, "+ " + std::to_string(20 - swatches.size()) + " more",
                         pixels, black),
              1u);
}

// A statistics map on its own grid: a block of 5 and one of -5 in noise
// below the threshold, a ring of values exactly at it, and NaN outside a
// mask. Coloured pixels show exactly where the nearest voxel of the map
// passes the threshold, in the scale's colour of 5 on 0 to 10 (negatives
// with red and blue swapped, when two-sided); everywhere else the image
// alone. A map on a coarser grid with the same values in world space
// draws the same picture.
TEST_F(AnnotatedSnap, StatisticsMapShowsWhereItPassesTheThreshold) {
    std::string volume = dir.file("anatomy.vrn");
    ASSERT_TRUE(write_test_volume(volume, centred_cube(40, 100), 1));
    // World value of the map at a point: 1 mm voxels of the image are
    // centred on half millimetres, 2 mm voxels of the map's coarse grid on
    // odd millimetres, so both grids hold the same values.
    auto value_at = [](double x, double y, double z) {
        if (x < -14) return (double)NAN;
        bool inside_y = y > -4 && y<4, inside_z = z> - 2 && z < 6;
        if (x > 2 && x < 8 && inside_y && inside_z) return 5.0;
        if (x > -10 && x < -4 && inside_y && inside_z) return -5.0;
        if (x > 10 && x < 12 && inside_y && inside_z) return 2.5; // at the threshold
        if (x > 12 && x < 14 && inside_y && inside_z) return 2.25;
        return 1.0 + 0.5 * std::sin(x * 0.7 + y * 1.3 + z);
    };
    auto map_on = [&](int n, double step) {
        TestVolume layout;
        layout.nx = layout.ny = layout.nz = n;
        layout.steps[0] = layout.steps[1] = layout.steps[2] = step;
        layout.starts[0] = layout.starts[1] = layout.starts[2] = -20 + step / 2;
        layout.type = NC_FLOAT;
        layout.real_min = -10;
        layout.real_max = 10;
        layout.value = [=](int x, int y, int z) {
            return value_at(-20 + (x + 0.5) * step, -20 + (y + 0.5) * step, -20 + (z + 0.5) * step);
        };
        return layout;
    };
    std::string fine = dir.file("fine.vrn"), coarse = dir.file("coarse.vrn");
    ASSERT_TRUE(write_test_volume(fine, map_on(40, 1), 2));
    ASSERT_TRUE(write_test_volume(coarse, map_on(20, 2), 1));

    const std::vector<std::string> common{"-range", "0",          "200", "-cut",        "5", "0",
                                          "3",      "-threshold", "2.5", "-stat_range", "0", "10"};
    PngImage plain = render(volume, {"-range", "0", "200", "-cut", "5", "0", "3"});
    ASSERT_EQ(plain.width, 120);
    for (bool two_sided : {false, true}) {
        SCOPED_TRACE(two_sided ? "two-sided" : "one-sided");
        std::vector<std::string> options = common;
        options.insert(options.end(), {"-stat", fine});
        if (two_sided) options.push_back("-two_sided");
        PngImage image = render(volume, options);
        ASSERT_EQ(image.width, 120);
        long drawn = 0;
        for (int panel = 0; panel < 3; ++panel) {
            const int h = panel == 0 ? 1 : 0, v = panel == 2 ? 1 : 2;
            const double cut[3] = {5, 0, 3};
            for (int y = 0; y < 40; ++y)
                for (int x = 0; x < 40; ++x) {
                    double world[3] = {cut[0], cut[1], cut[2]};
                    world[h] = -20 + x + 0.5;
                    world[v] = 20 - y - 0.5;
                    double value = value_at(world[0], world[1], world[2]);
                    const uint8_t *p = image.at(40 * panel + x, y);
                    std::string want = rgb_text(plain.at(40 * panel + x, y));
                    // Hot metal at a half and at a quarter of the way.
                    if (value == 5)
                        want = "255 85 0";
                    else if (value == 2.5)
                        want = "170 0 0";
                    else if (two_sided && value == -5)
                        want = "0 85 255";
                    drawn += want != rgb_text(plain.at(40 * panel + x, y));
                    ASSERT_EQ(rgb_text(p), want)
                        << "panel " << panel << " at " << x << "," << y << " value " << value;
                }
        }
        EXPECT_GT(drawn, 100);
        std::vector<std::string> on_coarse = common;
        on_coarse.insert(on_coarse.end(), {"-stat", coarse});
        if (two_sided) on_coarse.push_back("-two_sided");
        render(volume, on_coarse, "coarse.png");
        EXPECT_EQ(tarvex_test::read_file(dir.file("coarse.png")),
                  tarvex_test::read_file(dir.file("out.png")));
    }

    // The two-sided bar runs from -10, the scale reversed and swapped, to
    // 10; the gap below the threshold shows the background.
    PngImage image =
        render_as_is(volume, {"-scale", "8", "-range", "0", "200", "-stat", fine, "-two_sided",
                              "-stat_range", "0", "10", "-threshold", "2.5"});
    ASSERT_GT(image.width, 3 * 320);
    // Yellow near 7.5, and its swapped twin, cyan, near -7.5.
    PixelSet yellow =
        pixels_where(image, 960, 0, image.width - 1, image.height - 1, [](const uint8_t *p) {
            return p[0] == 255 && p[1] > 200 && p[1] < 255 && p[2] == 0;
        });
    PixelSet cyan =
        pixels_where(image, 960, 0, image.width - 1, image.height - 1, [](const uint8_t *p) {
            return p[2] == 255 && p[1] > 200 && p[1] < 255 && p[0] == 0;
        });
    ASSERT_GT(yellow.box.count, 0);
    ASSERT_GT(cyan.box.count, 0);
    EXPECT_LT(yellow.mean_y, image.height / 2);
    EXPECT_GT(cyan.mean_y, image.height / 2);
}

// NaN in the image takes the background; NaN in a label volume is no
// label, showing the image.
TEST_F(AnnotatedSnap, NanVoxelsShowTheBackgroundOrTheImageBelow) {
    TestVolume layout = centred_cube(20, 0);
    layout.type = NC_FLOAT;
    layout.value = [](int x, int, int z) { return x < 5 ? NAN : 10.0 * z; };
    std::string volume = dir.file("masked.vrn");
    ASSERT_TRUE(write_test_volume(volume, layout, 2));
    TestVolume label_spec = centred_cube(20, 0);
    label_spec.type = NC_FLOAT;
    label_spec.value = [](int, int y, int) { return y < 10 ? NAN : 2.0; };
    std::string labels = dir.file("labels.vrn");
    ASSERT_TRUE(write_test_volume(labels, label_spec, 1));

    const std::vector<std::string> common{"-background", "0 0 1",          "-range", "0",
                                          "200",         "-cut",           "-2",     "-2",
                                          "4",           "-interpolation", "nearest"};
    PngImage image = render(volume, common);
    std::vector<std::string> labelled = common;
    labelled.insert(labelled.end(), {"-labels", labels, "-label_opacity", "1"});
    PngImage over = render(volume, labelled, "labelled.png");
    // The coronal panel: x across, z up; the axial: x across, y up.
    for (int panel = 1; panel < 3; ++panel)
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x) {
                SCOPED_TRACE("panel " + std::to_string(panel) + " at " + std::to_string(x) + "," +
                             std::to_string(y));
                const uint8_t *p = image.at(20 * panel + x, y);
                if (x < 5) {
                    EXPECT_EQ(rgb_text(p), "0 0 255");
                } else {
                    EXPECT_NE(rgb_text(p), "0 0 255");
                }
                // Labels lie where y >= 10: the coronal plane y = -2 has
                // none, the axial panel's upper half all label 2.
                bool label = panel == 2 && y < 10;
                const uint8_t *q = over.at(20 * panel + x, y);
                EXPECT_EQ(rgb_text(q), label ? "60 180 75" : rgb_text(p));
            }
}

// A crosshair through the cut point: one green column and one green row in
// each panel, and nothing else green.
TEST_F(AnnotatedSnap, CrosshairCrossesEachPanelAtTheCut) {
    std::string volume = dir.file("cube.vrn");
    ASSERT_TRUE(write_test_volume(volume, centred_cube(40, 100), 1));
    PngImage image = render(volume, {"-cut", "2.5", "-3.5", "4.5", "-crosshair"});
    ASSERT_EQ(image.width, 120);
    const double cut[3] = {2.5, -3.5, 4.5};
    for (int panel = 0; panel < 3; ++panel) {
        SCOPED_TRACE("panel " + std::to_string(panel));
        const int h = panel == 0 ? 1 : 0, v = panel == 2 ? 1 : 2;
        const int column = 40 * panel + (int)std::floor(cut[h] + 20);
        const int row = (int)std::floor(20 - cut[v]);
        PixelSet green = pixels_where(image, 40 * panel, 0, 40 * panel + 39, 39, is_green);
        EXPECT_EQ(green.box.count, 40 + 40 - 1);
        EXPECT_EQ(pixels_where(image, column, 0, column, 39, is_green).box.count, 40);
        EXPECT_EQ(pixels_where(image, 40 * panel, row, 40 * panel + 39, row, is_green).box.count,
                  40);
    }
}

// A title, centred above the panels; with everything on, two runs give the
// same bytes.
TEST_F(AnnotatedSnap, TitleSitsAboveAndPicturesRepeatToTheByte) {
    std::string volume = dir.file("cube.vrn");
    ASSERT_TRUE(write_test_volume(volume, centred_cube(20, 100), 2));
    std::string labels = dir.file("labels.vrn");
    TestVolume label_spec = centred_cube(20, 1);
    label_spec.type = NC_BYTE;
    label_spec.real_max = 255;
    ASSERT_TRUE(write_test_volume(labels, label_spec, 2));
    std::string names = dir.file("names.txt");
    tarvex_test::write_file(names, "1 everything\n");
    const std::vector<std::string> options{
        "-scale",         "16",       "-title",       "Phantom \xc3\xa9t\xc3\xa9",
        "-labels",        labels,     "-label_names", names,
        "-colour_coding", "spectral", "-crosshair"};
    PngImage image = render_as_is(volume, options, "first.png");
    render_as_is(volume, options, "again.png");
    EXPECT_EQ(tarvex_test::read_file(dir.file("first.png")),
              tarvex_test::read_file(dir.file("again.png")));

    const int side = 20 * 16, pixels = (int)std::lround(text_pixels(side) * 1.3);
    ASSERT_GT(image.height, side);
    const int title_height = image.height - side;
    std::vector<Spot> spots = find_block(image, 0, 0, image.width - 1, title_height - 1,
                                         text_block("Phantom \xc3\xa9t\xc3\xa9", pixels, black));
    ASSERT_EQ(spots.size(), 1u);
    const int width = font.width("Phantom \xc3\xa9t\xc3\xa9", pixels);
    EXPECT_NEAR(spots[0].x + 1 + width / 2.0, image.width / 2.0, 1.0);
}

// A scene with a colour bar of its values and a title: the picture keeps
// its size, the scene drawn beside the bar, under the title.
TEST_F(AnnotatedSnap, SceneCarriesAColourBarAndATitle) {
    std::string scene = dir.file("scene.iv");
    tarvex_test::write_file(scene, "#Inventor V2.1 ascii\n\nSeparator { BaseColor { rgb 0 0 1 } "
                                   "Sphere {} }\n");
    PngImage image = render_as_is(
        scene, {"-size", "320", "200", "-colour_bar", "hot", "0", "5", "-title", "Values"});
    ASSERT_EQ(image.width, 320);
    ASSERT_EQ(image.height, 200);
    PixelSet sphere = pixels_where(image, 0, 0, 319, 199,
                                   [](const uint8_t *p) { return p[2] > 100 && p[0] < 50; });
    ASSERT_GT(sphere.box.count, 1000);
    // Red in the right half: the bar's (the axes' red arm is at the left).
    PixelSet red = pixels_where(image, 160, 0, 319, 199, [](const uint8_t *p) {
        return p[0] > 200 && p[1] < 60 && p[2] < 60;
    });
    ASSERT_GT(red.box.count, 0);
    EXPECT_GT(red.box.left, sphere.box.right);
    const int pixels = (int)std::lround(text_pixels(200) * 1.3);
    EXPECT_EQ(find_block(image, 0, 0, 319, 40, text_block("Values", pixels, black)).size(), 1u);
    EXPECT_GT(sphere.box.top, 10);
}

} // namespace

namespace {

// The colour type a PNG file's header gives.
int png_colour_type(const std::string &path) {
    std::string bytes = tarvex_test::read_file(path);
    return bytes.size() > 25 ? (unsigned char)bytes[25] : -1;
}

// Grey pictures take a byte a pixel of grey levels, pictures of up to 256
// colours a byte a pixel of a palette, others three; all read back the same.
TEST_F(AnnotatedSnap, PicturesTakeOneBytePerPixelWhenTheyCan) {
    // 101 values, as many greys or colours at nearest neighbour; many more
    // when cubic interpolation blends them.
    TestVolume layout = centred_cube(40, 0);
    layout.value = [](int x, int y, int z) { return (x * 7 + y * 13 + z * 29) % 101 * 8.0; };
    std::string volume = dir.file("pattern.vrn");
    ASSERT_TRUE(write_test_volume(volume, layout, 1));
    struct Case {
        std::vector<std::string> options;
        int colour_type; // 0 grey, 2 RGB, 3 palette
    } cases[] = {
        {{"-range", "0", "800", "-interpolation", "nearest"}, 0},
        {{"-range", "0", "800", "-interpolation", "nearest", "-colour_coding", "hot_metal"}, 3},
        {{"-range", "0", "800", "-colour_coding", "spectral", "-cut", "0.3", "0.3", "0.3"}, 2},
    };
    for (const Case &c : cases) {
        PngImage image = render(volume, c.options);
        EXPECT_EQ(png_colour_type(dir.file("out.png")), c.colour_type);
        EXPECT_GT(image.width, 0);
    }
}

} // namespace
