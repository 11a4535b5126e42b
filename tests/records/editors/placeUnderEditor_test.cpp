/*
 * Tests PlaceUnderEditor, which places a dialog rect under a cell editor, given the editor's
 * top-left corner, its height and the screen work area. The dialog goes below the cell if it fits
 * and is clamped to the work area's left and right edges. It goes above when there is more room
 * there, and is shrunk to whichever side it is placed on. For example, with a cell at y 700 in an
 * 800-high area there are 80 pixels below and 700 above, so the dialog moves up to y 700−312 =
 * 388.
 */
#include "placeUnderEditor.h"

#include <gtest/gtest.h>

using namespace tav;

namespace {

// One placement case; what is printed on failure and expected is the rect the dialog should get.
struct Placement {
    const char* what;
    QRect workArea;
    QPoint cell;       // the cell editor's top-left corner
    int cellHeight;
    QRect expected;
};

// The field editor is 207 x 312; the cell editor 20 high.
const Placement placements[] = {
    {"below the cell", {0, 0, 1000, 800}, {100, 100}, 20, {100, 120, 207, 312}},
    {"ending exactly at the bottom stays below", {0, 0, 1000, 432}, {100, 100}, 20, {100, 120, 207, 312}},
    {"moved left to the right edge", {0, 0, 1000, 800}, {900, 100}, 20, {793, 120, 207, 312}},
    {"as wide as a narrow work area", {0, 0, 150, 800}, {60, 100}, 20, {0, 120, 150, 312}},
    {"never left of the work area", {100, 0, 900, 800}, {50, 100}, 20, {100, 120, 207, 312}},
    {"above when more room there", {0, 0, 1000, 800}, {100, 700}, 20, {100, 388, 207, 312}},
    {"below and shrunk when more room below", {0, 0, 1000, 500}, {100, 200}, 20, {100, 220, 207, 280}},
    {"above and shrunk to the work area's top", {0, 40, 1000, 360}, {100, 250}, 20, {100, 40, 207, 210}},
};

class PlaceUnderEditorTest : public ::testing::TestWithParam<Placement> {};

// Every case places the same 207 × 312 dialog.
TEST_P(PlaceUnderEditorTest, PlacesTheDialog) {
    const Placement& p = GetParam();
    EXPECT_EQ(PlaceUnderEditor(QRect(0, 0, 207, 312), p.cell, p.cellHeight, p.workArea), p.expected) << p.what;
}

INSTANTIATE_TEST_SUITE_P(Cases, PlaceUnderEditorTest, ::testing::ValuesIn(placements));

} // namespace
