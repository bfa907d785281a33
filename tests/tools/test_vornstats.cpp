// vornstats as a child process: its table in each format holds the
// library's numbers exactly (read back with strtod and a JSON library), and
// bad input gets one line, status 1 and nothing on standard output.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <sstream>

#include <nlohmann/json.hpp>

#include "run_tarvex.h"
#include "volume_program_files.h"

using tarvex_test::MathsGrid;
using tarvex_test::OwnedVolume;

namespace {

// SetUp writes a data volume, a label volume on the same grid and a names file; the tests run
// vornstats on them and compare its output with compute_label_statistics.
class Vornstats : public tarvex_test::TempDirTest {
  protected:
    void SetUp() override {
        grid.sizes[0] = 7, grid.sizes[1] = 9, grid.sizes[2] = 11;
        // The product of the steps has magnitude 3, which is why the CSV test expects volume_mm3
        // to be three times the voxel count.
        grid.steps[0] = 2.0, grid.steps[1] = 1.5, grid.steps[2] = -1.0;
        grid.turn = 0.2;
        tarvex_test::write_maths_volume(data, grid, NC_FLOAT, TRUE, [](int i, int j, int k) {
            return 100.0 + std::sin(i * 0.9 + j * 0.4) * 33.3 + k / 3.0;
        });
        tarvex_test::write_maths_volume(labels, grid, NC_INT, TRUE, [](int i, int j, int k) {
            // Four labels over the 693 voxels: 0 where k < 4 (252 voxels), -2 where j < 5 (245), 7
            // where i < 3 (84) and 40000 elsewhere (112). The value 40000 does not fit in a 16-bit
            // short, hence NC_INT.
            return k < 4 ? 0.0 : j < 5 ? -2.0 : i < 3 ? 7.0 : 40000.0;
        });
        // The comment line is skipped, a name may hold spaces, and "right, top" holds a comma so
        // the CSV cell has to be quoted; 40000 has no name and gets an empty cell.
        tarvex_test::write_file(names, "# names\n-2 left part\n7 right, top\n");
    }
    MathsGrid grid;
    const std::string data = dir.file("data.vrn"), labels = dir.file("labels.vrn"),
                      names = dir.file("names.txt");
};

// A minimal CSV splitter: a quote toggles the quoted state and is dropped, and a comma splits only
// outside quotes, so 7,"right, top", gives the cells 7, right, top and an empty one.
std::vector<std::vector<std::string>> csv_rows(const std::string &text) {
    std::vector<std::vector<std::string>> rows;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string> cells;
        std::string cell;
        bool quoted = false;
        for (char c : line) {
            if (c == '"')
                quoted = !quoted;
            else if (c == ',' && !quoted)
                cells.push_back(cell), cell.clear();
            else
                cell += c;
        }
        // The last cell is pushed after the loop, so a trailing comma yields an empty final cell
        // and an empty line yields one empty cell.
        cells.push_back(cell);
        rows.push_back(cells);
    }
    return rows;
}

// The library's rows for the same files.
std::vector<label_statistics_row> library_rows(const std::string &data, const std::string &labels) {
    // EXPECT rather than ASSERT, since gtest's ASSERT macros can only be used in functions
    // returning void.
    OwnedVolume d(tarvex_test::read_maths_volume(data)), l(tarvex_test::read_maths_volume(labels));
    int64_t n = 0;
    label_statistics_row *rows = nullptr;
    EXPECT_EQ(compute_label_statistics(d.get(), l.get(), nullptr, nullptr, &n, &rows), OK);
    // The rows are copied before delete_label_statistics releases the library's array.
    std::vector<label_statistics_row> out(rows, rows + n);
    delete_label_statistics(rows);
    return out;
}

} // namespace

TEST_F(Vornstats, CsvHoldsTheLibrarysNumbersExactly) {
    RunResult result =
        run_tarvex(dir, "vornstats", {data, "-labels", labels, "-names", names, "-format", "csv"});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    const auto rows = csv_rows(result.out);
    const auto expected = library_rows(data, labels);
    // Without -background label 0 is left out, giving -2, 7 and 40000 in that order.
    ASSERT_EQ(expected.size(), 3u);
    // One header row plus the three label rows.
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"volume", "label", "name", "voxels", "values",
                                                 "volume_mm3", "mean", "std", "min", "max",
                                                 "median", "centroid_x", "centroid_y",
                                                 "centroid_z"}));
    const char *names_of[3] = {"left part", "right, top", ""};
    for (size_t r = 0; r < expected.size(); ++r) {
        const auto &cells = rows[r + 1];
        const label_statistics_row &e = expected[r];
        ASSERT_EQ(cells.size(), 14u);
        EXPECT_EQ(cells[0], data);
        EXPECT_EQ(cells[1], std::to_string(e.label));
        EXPECT_EQ(cells[2], names_of[r]);
        EXPECT_EQ(cells[3], std::to_string(e.n_voxels));
        const Real numbers[9] = {e.volume_mm3, e.mean,   e.std_dev,     e.minimum,     e.maximum,
                                  e.median,     e.centroid[0], e.centroid[1], e.centroid[2]};
        // Exact equality after strtod means the program must print each number with enough digits
        // to read back the same double.
        for (int c = 0; c < 9; ++c)
            EXPECT_EQ(std::strtod(cells[5 + c].c_str(), nullptr), numbers[c]) << cells[5 + c];
    }
    EXPECT_EQ(expected[2].label, 40000);
    EXPECT_EQ(expected[0].volume_mm3, expected[0].n_voxels * 3.0);
}

TEST_F(Vornstats, JsonAndTextCarryTheSameRows) {
    const std::string mask = dir.file("mask.vrn");
    // An unsigned byte mask selecting the plane i = 0, which holds 9*11 = 99 voxels.
    tarvex_test::write_maths_volume(mask, grid, NC_BYTE, FALSE,
                                    [](int i, int, int) { return i == 0 ? 1.0 : 0.0; });
    // Without -labels each volume gets one row for the whole mask; giving the same file twice must
    // give two rows with equal means.
    RunResult json = run_tarvex(dir, "vornstats", {data, data, "-mask", mask, "-format", "json"});
    ASSERT_EQ(json.status, 0) << json.err;
    const nlohmann::json parsed = nlohmann::json::parse(json.out);
    ASSERT_EQ(parsed.size(), 2u); // the whole mask, once per volume
    EXPECT_EQ(parsed[0]["volume"], data);
    EXPECT_EQ(parsed[0]["voxels"], 9 * 11);
    EXPECT_FALSE(parsed[0].contains("label"));
    EXPECT_EQ(parsed[0]["mean"], parsed[1]["mean"]);

    // Default text format; -background adds label 0 to the three other labels.
    RunResult text = run_tarvex(dir, "vornstats", {data, "-labels", labels, "-background"});
    ASSERT_EQ(text.status, 0) << text.err;
    std::istringstream lines(text.out);
    std::string header, line;
    std::getline(lines, header);
    EXPECT_EQ(header.find("volume"), 0u);
    int n_rows = 0;
    while (std::getline(lines, line))
        ++n_rows;
    EXPECT_EQ(n_rows, 4); // labels -2, 0, 7, 40000
}

TEST_F(Vornstats, RefusesWithOneLineAndPrintsNothing) {
    MathsGrid other = grid;
    // Six voxels on the first axis instead of seven, so this volume mismatches the data's grid.
    other.sizes[0] = 6;
    const std::string elsewhere = dir.file("elsewhere.vrn"), fractions = dir.file("fractions.vrn"),
                      empty = dir.file("empty.vrn"), bad_names = dir.file("bad_names.txt");
    tarvex_test::write_maths_volume(elsewhere, other, NC_BYTE, FALSE,
                                    [](int, int, int) { return 1.0; });
    // k = 0 gives the whole value 0, and k = 1 gives 0.5, the value the message is expected to
    // name.
    tarvex_test::write_maths_volume(fractions, grid, NC_FLOAT, TRUE,
                                    [](int, int, int k) { return k * 0.5; });
    tarvex_test::write_maths_volume(empty, grid, NC_BYTE, FALSE, [](int, int, int) { return 0; });
    tarvex_test::write_file(bad_names, "1 one\ntwo 2\n");
    struct Case {
        std::vector<std::string> args;
        const char *says;
    } cases[] = {
        {{data, "-labels", elsewhere}, "the label volume lies on another grid than the data: sizes"},
        {{data, "-labels", fractions}, "holds 0.5, which is not a whole number"},
        {{data, "-mask", empty}, "the mask selects no voxel"},
        {{data, "-mask", elsewhere}, "the mask lies on another grid than the data"},
        {{data, "-names", names}, "-names goes with -labels"},
        {{data, "-labels", labels, "-names", bad_names}, "line 2 is not a label value and a name"},
        {{data, "-format", "xml"}, "-format must be text, csv or json, not \"xml\""},
        {{dir.file("absent.vrn")}, "cannot read the volume file"},
        {{data, "-labels", labels, "-bogus"}, "unknown option"},
        {{}, "usage: vornstats"},
    };
    // Every case must exit with status 1, write exactly one line to standard error and print
    // nothing to standard output.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.says);
        RunResult result = run_tarvex(dir, "vornstats", c.args);
        EXPECT_EQ(result.status, 1);
        EXPECT_NE(result.err.find(c.says), std::string::npos) << result.err;
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
        EXPECT_EQ(result.out, "");
    }
    RunResult help = run_tarvex(dir, "vornstats", {"-help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.err.find("-labels"), std::string::npos);
}
