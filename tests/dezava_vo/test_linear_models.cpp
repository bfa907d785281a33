// The linear-model library: contrasts, events and confounds tables, the
// design's refusals, the fit against the normal equations, and z of t.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <dezava_vo.h>

namespace {

// The order of these names fixes the position of each weight in the vectors that parse_contrast
// returns.
const std::vector<std::string> names = {"faces", "houses", "trans_x", "intercept"};

// An empty string means success. Weights follow the order of names, with 0 for any column that is
// not mentioned. A column named twice has its weights summed, and a division becomes a fractional
// weight: houses*2 - faces/4 gives -0.25 and 2.
TEST(LinearModelContrasts, ExpressionsGiveTheirWeights) {
    const struct {
        const char *expression;
        std::vector<double> weights;
    } cases[] = {
        {"faces - houses", {1, -1, 0, 0}},
        {"0.5*faces + 0.5*houses", {0.5, 0.5, 0, 0}},
        {"houses*2 - faces/4", {-0.25, 2, 0, 0}},
        {"-(faces - houses)/2", {-0.5, 0.5, 0, 0}},
        {"trans_x", {0, 0, 1, 0}},
        {"  +faces-1e-1*intercept ", {1, 0, 0, -0.1}},
        {"faces + faces - houses", {2, -1, 0, 0}},
    };
    for (const auto &c : cases) {
        std::vector<double> weights;
        EXPECT_EQ(parse_contrast(c.expression, names, &weights), "") << c.expression;
        EXPECT_EQ(weights, c.weights) << c.expression;
    }
}

TEST(LinearModelContrasts, BadExpressionsSayWhy) {
    const struct {
        const char *expression, *why;
    } cases[] = {
        {"faces - chairs", "no column is named \"chairs\""},
        {"faces * houses", "multiplies two columns"},
        {"faces + 2", "adds a number"},
        {"3", "names no column"},
        {"faces / houses", "divides by a column"},
        {"faces / 0", "divides by 0"},
        {"(faces - houses", "not closed"},
        {"faces houses", "unexpected \"h\""},
        {"faces -", "ends where"},
        {"faces $", "unexpected \"$\""},
    };
    for (const auto &c : cases) {
        // Pre-filled so the test can see that a failed parse leaves the output vector exactly as
        // it was.
        std::vector<double> weights = {7};
        const std::string why = parse_contrast(c.expression, names, &weights);
        EXPECT_NE(why.find(c.why), std::string::npos) << c.expression << ": " << why;
        // Each reason must be a single line.
        EXPECT_EQ(why.find('\n'), std::string::npos);
        EXPECT_EQ(weights, std::vector<double>{7}) << "weights untouched on failure";
    }
}

TEST(LinearModelTables, EventsReadWhateverTheLocaleAndRefuseDamage) {
    std::vector<design_event> events;
    // The header names the columns. A CRLF line ending and blank lines at the end are accepted,
    // and the two data rows become two events.
    ASSERT_EQ(parse_events_text("onset\tduration\ttrial_type\tmodulation\r\n"
                                "1.5\t2\tfaces\t0.25\n30\t0\thouses\t-1\n\n",
                                &events),
              "");
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].onset, 1.5);
    EXPECT_EQ(events[0].modulation, 0.25);
    EXPECT_EQ(events[1].trial_type, "houses");
    // A duration of 0 is accepted. Only a negative or non-numeric duration is refused, as the
    // cases below show.
    EXPECT_EQ(events[1].duration, 0.0);
    const struct {
        const char *text, *why;
    } bad[] = {
        {"onset\tduration\n1\t2\n", "no \"trial_type\" column"},
        {"onset\tduration\ttrial_type\n1,5\t2\tfaces\n", "events row 2: the onset \"1,5\""},
        {"onset\tduration\ttrial_type\n1\t-2\tfaces\n", "the duration \"-2\""},
        {"onset\tduration\ttrial_type\n1\tn/a\tfaces\n", "the duration \"n/a\""},
        {"onset\tduration\ttrial_type\n1\t2\n", "has 2 cells"},
        {"onset\tduration\ttrial_type\n", "no events"},
        {"", "empty"},
    };
    for (const auto &b : bad) {
        const std::string why = parse_events_text(b.text, &events);
        // The same events vector is reused after the earlier success, and only the reason is
        // checked here.
        EXPECT_NE(why.find(b.why), std::string::npos) << b.text << " -> " << why;
    }
}

TEST(LinearModelTables, ColumnsRoundTripExactly) {
    // 1/3 and 0.1 need every digit of a double to survive the text round trip.
    named_columns table{{"a", "b"}, {{0.1, 1.0 / 3.0, -2e-300}, {1e17, 5.0, -0.0}}};
    named_columns back;
    ASSERT_EQ(parse_columns_text(columns_text(table), &back), "");
    EXPECT_EQ(back.names, table.names);
    // The == comparison of doubles treats -0.0 and 0.0 as equal, so the sign of zero is not
    // checked.
    EXPECT_EQ(back.columns, table.columns);
    EXPECT_NE(parse_columns_text("a\tb\n1\tx\n", &back).find("\"x\" is not a number"),
              std::string::npos);
}

TEST(LinearModelDesign, RefusesWhatCannotBeModelled) {
    design_options options;
    set_default_design_options(&options);
    const std::vector<design_event> events = {{10, 5, 1, "faces"}, {500, 5, 1, "houses"}};
    named_columns design;
    // 100 volumes of 2 s: houses starts after the run.
    std::string why = make_first_level_design(events, nullptr, 100, 2.0, options, &design);
    EXPECT_NE(why.find("\"houses\" has no onset inside the run"), std::string::npos) << why;
    const std::vector<design_event> faces = {events[0]};
    named_columns short_confounds{{"x"}, {{1, 2, 3}}};
    why = make_first_level_design(faces, &short_confounds, 100, 2.0, options, &design);
    EXPECT_NE(why.find("3 rows, the run 100 volumes"), std::string::npos) << why;
    // A confound column named like an event type is refused.
    named_columns clash{{"faces"}, {std::vector<double>(100, 1.0)}};
    why = make_first_level_design(faces, &clash, 100, 2.0, options, &design);
    EXPECT_NE(why.find("name of another column"), std::string::npos) << why;
    options.high_pass = 0.3;
    why = make_first_level_design(faces, nullptr, 100, 2.0, options, &design);
    EXPECT_NE(why.find("cosine drifts"), std::string::npos) << why;
}

// A design of n rows: a trend, a sine and an intercept.
std::vector<double> small_design(int n) {
    // Builds an n by 3 matrix, row-major: row i is (i / n, sin 0.3i, 1).
    std::vector<double> x;
    for (int i = 0; i < n; ++i) {
        x.push_back(i / double(n));
        x.push_back(std::sin(0.3 * i));
        x.push_back(1.0);
    }
    return x;
}

// Solves the normal equations directly (Gaussian elimination, 3 by 3).
std::vector<double> normal_equations(const std::vector<double> &x, const std::vector<double> &y,
                                     int n) {
    // An augmented matrix [X^T X | X^T y] in columns 0 to 2 and 3.
    double a[3][4] = {};
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < 3; ++j) {
            for (int k = 0; k < 3; ++k)
                a[j][k] += x[i * 3 + j] * x[i * 3 + k];
            a[j][3] += x[i * 3 + j] * y[i];
        }
    // Forward elimination without pivoting works here because X^T X of a full-rank design is
    // symmetric positive definite, so every pivot is positive.
    for (int j = 0; j < 3; ++j)
        for (int r = j + 1; r < 3; ++r) {
            const double f = a[r][j] / a[j][j];
            for (int k = j; k < 4; ++k)
                a[r][k] -= f * a[j][k];
        }
    std::vector<double> b(3);
    // Back-substitution from the last unknown upward.
    for (int j = 2; j >= 0; --j) {
        double s = a[j][3];
        for (int k = j + 1; k < 3; ++k)
            s -= a[j][k] * b[k];
        b[j] = s / a[j][j];
    }
    return b;
}

TEST(LinearModelFit, OlsEqualsTheNormalEquationsAndIgnoresThreadsAndMask) {
    const int n = 37, v = 150; // three blocks, the last one short
    const std::vector<double> x = small_design(n);
    factored_design design;
    ASSERT_EQ(factor_design(x.data(), n, 3, {"trend", "sine", "intercept"}, &design), "");
    std::mt19937 random(3);
    std::normal_distribution<float> normal;
    // Laid out time-major: the value of voxel i at time t is y[t * v + i].
    std::vector<float> y(n * v);
    // The true betas are 2 for the trend, -(i % 5) for the sine and 10 for the intercept, plus
    // unit normal noise from a fixed seed.
    for (int t = 0; t < n; ++t)
        for (int i = 0; i < v; ++i)
            y[t * v + i] = 2.0f * x[t * 3] - float(i % 5) * x[t * 3 + 1] + 10.0f + normal(random);
    std::vector<unsigned char> mask(v, 1);
    // Voxels 3 and 149 are left out, and their fits must be NaN.
    mask[3] = mask[149] = 0;
    voxel_fits one, two;
    fit_voxels(design, {y.data(), false, v, v, mask.data()}, NOISE_OLS, 1, &one);
    fit_voxels(design, {y.data(), false, v, v, mask.data()}, NOISE_OLS, 2, &two);
    // The same bits whatever the threads (NaN outside the mask included).
    ASSERT_EQ(one.betas.size(), two.betas.size());
    EXPECT_EQ(std::memcmp(one.betas.data(), two.betas.data(), one.betas.size() * sizeof(double)),
              0);
    // 37 rows minus 3 columns gives 34 degrees of freedom.
    EXPECT_EQ(one.dof, n - 3);
    for (int i : {0, 64, 100, 148}) {
        std::vector<double> series(n);
        for (int t = 0; t < n; ++t)
            series[t] = y[t * v + i];
        const std::vector<double> b = normal_equations(x, series, n);
        double rss = 0.0;
        for (int t = 0; t < n; ++t) {
            const double r = series[t] - b[0] * x[t * 3] - b[1] * x[t * 3 + 1] - b[2];
            rss += r * r;
        }
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(one.betas[i * 3 + c], b[c], 1e-9 * (1 + std::fabs(b[c])));
        // The variance must be the residual sum of squares over n - 3.
        EXPECT_NEAR(one.sigma2[i], rss / (n - 3), 1e-9);
    }
    EXPECT_TRUE(std::isnan(one.betas[3 * 3 + 1]));
    EXPECT_TRUE(std::isnan(one.sigma2[149]));
    contrast_maps maps;
    // The weights {1, -1, 0} make the effect beta_trend - beta_sine, and t divides it by the root
    // of its variance.
    contrast_voxels(design, one, {1.0, -1.0, 0.0}, 2, &maps);
    EXPECT_TRUE(std::isnan(maps.z[3]));
    EXPECT_DOUBLE_EQ(maps.effect[7], one.betas[7 * 3] - one.betas[7 * 3 + 1]);
    EXPECT_DOUBLE_EQ(maps.t[7], maps.effect[7] / std::sqrt(maps.variance[7]));
}

TEST(LinearModelFit, RankDeficientDesignsAreRefusedByColumn) {
    const int n = 20;
    std::vector<double> x = small_design(n);
    std::vector<double> dependent;
    for (int i = 0; i < n; ++i) {
        dependent.insert(dependent.end(), x.begin() + i * 3, x.begin() + i * 3 + 3);
        // 3 * trend - 2 * intercept is an exact linear combination of earlier columns. The refusal
        // names the column that adds nothing new.
        dependent.push_back(3.0 * x[i * 3] - 2.0); // trend and intercept combined
    }
    factored_design design;
    std::string why = factor_design(dependent.data(), n, 4, {"t", "s", "i", "combo"}, &design);
    EXPECT_NE(why.find("rank-deficient: the column \"combo\""), std::string::npos) << why;
    // Independence is judged relative to each column's length: a design in
    // tiny units is still of full rank.
    std::vector<double> tiny = x;
    for (double &value : tiny)
        value *= 1e-12;
    EXPECT_EQ(factor_design(tiny.data(), n, 3, {"t", "s", "i"}, &design), "");
    // 3 rows and 3 columns leave no degrees of freedom for the noise.
    why = factor_design(x.data(), 3, 3, {"t", "s", "i"}, &design);
    EXPECT_NE(why.find("no degrees of freedom"), std::string::npos) << why;
}

TEST(LinearModelFit, Ar1TableRisesAndStartsBiasedLow) {
    const int n = 60;
    const std::vector<double> x = small_design(n);
    factored_design design;
    ASSERT_EQ(factor_design(x.data(), n, 3, {"t", "s", "i"}, &design), "");
    // The test reads entry 99 + k of the table as rho = k / 100, so 199 entries span -0.99 to
    // 0.99.
    ASSERT_EQ(design.table_rho.size(), 199u);
    for (size_t i = 1; i < design.table_expected.size(); ++i)
        EXPECT_GT(design.table_expected[i], design.table_expected[i - 1]);
    // Residuals of a fitted model are less correlated than the noise.
    EXPECT_LT(design.table_expected[99 + 30], 0.3);
    // Mapping the expected residual autocorrelation for rho 0.3 back through the table gives 0.3
    // exactly.
    EXPECT_NEAR(ar1_of_autocorrelation(design, design.table_expected[99 + 30]), 0.3, 1e-12);
    const double between = 0.5 * (design.table_expected[120] + design.table_expected[121]);
    // Halfway between the entries for 0.20 and 0.21, interpolation gives about 0.205.
    EXPECT_NEAR(ar1_of_autocorrelation(design, between), 0.215, 1e-3);
    // Values beyond the table clamp to its ends, ±0.99.
    EXPECT_EQ(ar1_of_autocorrelation(design, 2.0), 0.99);
    EXPECT_EQ(ar1_of_autocorrelation(design, -2.0), -0.99);
}

TEST(LinearModelZ, ZOfTKnownValues) {
    // With many degrees of freedom t is nearly normal (values from an
    // independent implementation); 1 dof is Cauchy.
    EXPECT_NEAR(z_of_t(1.959963984540054, 1e5), 1.9599402622882707, 1e-9);
    // For large degrees of freedom, z is slightly smaller than t.
    EXPECT_NEAR(z_of_t(-1.0, 1e5), -0.9999950000249994, 1e-9);
    // Cauchy: P(T > 1) = 1/4, z = 0.6744897501960817.
    EXPECT_NEAR(z_of_t(1.0, 1.0), 0.6744897501960817, 1e-12);
    // t = 0 maps exactly to z = 0, and NaN passes through.
    EXPECT_EQ(z_of_t(0.0, 10.0), 0.0);
    EXPECT_TRUE(std::isnan(z_of_t(NAN, 10.0)));
    // Far out, p below the smallest double: z still finite and rising.
    const double far = z_of_t(1e30, 20.0), farther = z_of_t(1e40, 20.0);
    EXPECT_TRUE(std::isfinite(far));
    // The upper-tail p underflows a double here, yet z must stay finite and keep rising with t.
    EXPECT_GT(far, 38.0);
    EXPECT_GT(farther, far);
    EXPECT_NEAR(t_upper_p(1.0, 1.0), 0.25, 1e-15);
    // The two tails of the Cauchy sum to 1.
    EXPECT_NEAR(t_upper_p(-1.0, 1.0), 0.75, 1e-15);
}

TEST(LinearModelHrf, ResponsesHaveUnitAreaAndTheirShape) {
    for (hrf_kind kind : {HRF_SPM, HRF_GLOVER}) {
        double sum = 0.0;
        const double dt = 1e-3;
        // A midpoint rule with 1 ms steps over [0, HRF_LENGTH) must integrate each response to 1.
        for (double t = dt / 2; t < HRF_LENGTH; t += dt)
            sum += hrf_value(kind, t) * dt;
        EXPECT_NEAR(sum, 1.0, 1e-6);
        // hrf_integral must agree with the value at the midpoint of the last millisecond, 6.9995,
        // times the step.
        EXPECT_NEAR(hrf_integral(kind, 7.0),
                    hrf_integral(kind, 6.999) + hrf_value(kind, 6.9995) * 0.001, 1e-9);
        // The derivative is checked against a central difference with h = 1e-6.
        EXPECT_NEAR(hrf_derivative(kind, 3.0),
                    (hrf_value(kind, 3.0 + 1e-6) - hrf_value(kind, 3.0 - 1e-6)) / 2e-6, 1e-7);
        EXPECT_EQ(hrf_value(kind, -1.0), 0.0);
        EXPECT_EQ(hrf_value(kind, 32.5), 0.0);
        // Past the response, the integral is exactly 1.
        EXPECT_EQ(hrf_integral(kind, 40.0), 1.0);
    }
    // The spm response peaks near 5 s, the glover one near 5.4 s.
    EXPECT_GT(hrf_value(HRF_SPM, 5.0), hrf_value(HRF_SPM, 4.0));
    // A peak between 4 s and 6 s.
    EXPECT_GT(hrf_value(HRF_SPM, 5.0), hrf_value(HRF_SPM, 6.0));
    // Reference values of the regularized lower incomplete gamma function.
    EXPECT_NEAR(incomplete_gamma_p(6.0, 6.0), 0.5543203586353885, 1e-14);
    EXPECT_NEAR(incomplete_gamma_p(16.0, 30.0), 0.9980525202221276, 1e-13);
}

} // namespace
