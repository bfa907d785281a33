#ifndef ZAVPICTURE_PICTURE_DESIGN_PICTURE_H
#define ZAVPICTURE_PICTURE_DESIGN_PICTURE_H

// A picture of a linear model's design matrix: one grey column per column
// of the design (its lowest value black, its highest white; a constant
// column white), one band of rows per row, top to bottom, the columns'
// names written upwards above them.

#include <string>
#include <vector>

#include "Picture/rgb_image.h"

// Pixels of each column and, at most, of each row (rows get fewer when
// there are many, so the picture stays under about 800 pixels tall).
constexpr int DESIGN_COLUMN_PIXELS = 24;

// columns[c][r] is row r of column c. False with *why when the font cannot
// be had.
bool draw_design_picture(const std::vector<std::string> &names,
                         const std::vector<std::vector<double>> &columns, RgbImage *picture,
                         std::string *why);

#endif
