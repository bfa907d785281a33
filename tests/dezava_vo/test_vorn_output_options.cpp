// Options of volume file output: defaults, copies with their own names,
// setters.

#include <gtest/gtest.h>

#include <dezava_vo.h>

#include "print_capture.h"

using tarvex_test::CapturePrint;

TEST(VornOutputOptions, DefaultsCopiesAndSetters) {
    vorn_output_options options;
    set_default_vorn_output_options(&options);
    EXPECT_EQ(options.global_image_range[0], 0.0);
    EXPECT_EQ(options.global_image_range[1], -1.0);
    EXPECT_EQ(options.dimension_names[0], nullptr);
    EXPECT_FALSE(options.use_starts_set);
    EXPECT_FALSE(options.use_volume_starts_and_steps);

    const char *order[] = {"zspace", "yspace", "xspace"};
    set_vorn_output_dimensions_order(&options, 3, order);
    const char *reorder[] = {"time"};
    set_vorn_output_dimensions_order(&options, 1, reorder); // the old first name is freed
    set_vorn_output_real_range(&options, -2.0, 8.0);
    set_vorn_output_use_volume_starts_and_steps_flag(&options, FALSE);
    EXPECT_TRUE(options.use_starts_set);
    EXPECT_FALSE(options.use_volume_starts_and_steps);
    EXPECT_STREQ(options.dimension_names[0], "time");
    EXPECT_STREQ(options.dimension_names[2], "xspace");
    EXPECT_EQ(options.dimension_names[3], nullptr);

    vorn_output_options copy;
    copy_vorn_output_options(&options, &copy);
    EXPECT_EQ(copy.global_image_range[1], 8.0);
    EXPECT_TRUE(copy.use_starts_set);
    EXPECT_STREQ(copy.dimension_names[1], "yspace");
    EXPECT_NE(copy.dimension_names[1], options.dimension_names[1]);
    EXPECT_EQ(copy.dimension_names[4], nullptr);
    copy_vorn_output_options(&copy, &copy); // no duplicate names to lose
    delete_vorn_output_options(&options);
    EXPECT_EQ(options.dimension_names[0], nullptr);
    EXPECT_STREQ(copy.dimension_names[0], "time");
    delete_vorn_output_options(&copy);

    copy_vorn_output_options(nullptr, &copy);
    EXPECT_EQ(copy.global_image_range[1], -1.0);
    EXPECT_EQ(copy.dimension_names[2], nullptr);

    CapturePrint capture;
    set_vorn_output_dimensions_order(&copy, 6, order);
    set_vorn_output_dimensions_order(&copy, 2, nullptr);
    EXPECT_EQ(capture.err(),
              "set_vorn_output_dimensions_order(): n_dimensions (6) not in range 0 to 5.\n"
              "set_vorn_output_dimensions_order(): no dimension names given.\n");
    EXPECT_EQ(copy.dimension_names[0], nullptr);
}
