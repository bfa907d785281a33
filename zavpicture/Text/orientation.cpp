/*
 * Names world directions by anatomical letters: orientation_letter takes the axis of largest
 * magnitude and its sign, and edge_letters applies it to a panel's four edges, the left and bottom
 * edges being the negated row and column directions.
 */
#include "Text/orientation.h"

#include <cmath>

char orientation_letter(const double direction[3]) {
    int axis = 0;
    for (int c = 1; c < 3; ++c)
        if (std::fabs(direction[c]) > std::fabs(direction[axis])) axis = c;
    static const char positive[3] = {'R', 'A', 'S'}, negative[3] = {'L', 'P', 'I'};
    return direction[axis] >= 0 ? positive[axis] : negative[axis];
}

void edge_letters(const double rightwards[3], const double upwards[3], char letters[4]) {
    double leftwards[3], downwards[3];
    for (int c = 0; c < 3; ++c) {
        leftwards[c] = -rightwards[c];
        downwards[c] = -upwards[c];
    }
    letters[0] = orientation_letter(leftwards);
    letters[1] = orientation_letter(rightwards);
    letters[2] = orientation_letter(upwards);
    letters[3] = orientation_letter(downwards);
}
