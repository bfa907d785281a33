#ifndef DEZAVA_VO_T_TO_Z_H
#define DEZAVA_VO_T_TO_Z_H

// Student's t turned into the standard normal z with the same one-sided
// p value, P(Z > z) = P(T > t), carried through logarithms so that a t far
// out (p below the smallest double) still gets its exact z.

// log P(T > |t|) for T with dof degrees of freedom (dof > 0).
double log_t_upper_tail(double t, double dof);

// P(T > t), the one-sided p of t (NaN for NaN).
double t_upper_p(double t, double dof);

// log P(Z > z) for the standard normal.
double log_normal_upper_tail(double z);

// The z with P(Z > z) = P(T > t); NaN for a NaN t, +-inf for an infinite
// one.
double z_of_t(double t, double dof);

#endif
