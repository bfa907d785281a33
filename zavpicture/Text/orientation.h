#ifndef ZAVPICTURE_TEXT_ORIENTATION_H
#define ZAVPICTURE_TEXT_ORIENTATION_H

// The letters that say which way a picture's edges face the subject.

// The letter of a world direction by its nearest world axis: R or L (+x or
// -x), A or P (+y, -y), S or I (+z, -z); of two equally near, the first.
char orientation_letter(const double direction[3]);

// The letters of a panel's left, right, top and bottom edges, from the
// world directions of its rows (rightwards) and columns (upwards).
void edge_letters(const double rightwards[3], const double upwards[3], char letters[4]);

#endif
