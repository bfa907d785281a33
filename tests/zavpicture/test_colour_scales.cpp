// Colour scales by name or from a colour-coding file; a name that is
// neither is refused, saying so.

#include <gtest/gtest.h>

#include <string>

#include "Picture/colour_scales.h"
#include "test_helpers.h"

TEST(ColourScales, ANameThatIsNeitherIsRefusedSayingSo) {
    tarvex_test::TempDir dir;
    tarvex_test::write_file(dir.file("empty.ccd"), "");
    for (const std::string &name : {std::string("no_such_scale"), dir.file("empty.ccd")}) {
        SCOPED_TRACE(name);
        colour_coding_struct coding;
        std::string why;
        EXPECT_FALSE(load_colour_scale(name, &coding, &why));
        EXPECT_NE(why.find("is neither a colour-coding scale nor a colour-coding file"),
                  std::string::npos)
            << why;
    }
    colour_coding_struct hot;
    std::string why;
    ASSERT_TRUE(load_colour_scale("hot", &hot, &why)) << why;
    unsigned char rgb[3];
    colour_scale_at(hot, 1.0, rgb);
    EXPECT_EQ(rgb[0], 255);
    delete_colour_coding(&hot);
}
