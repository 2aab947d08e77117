// The title picture, as the real game shows it.
#include "e2e_fixture.h"
#include "reference.h"

namespace e2e {
namespace {

class TitleScreen : public GameOnScreen {};

// Where the picture lies in the root window, found by lining up what is not black in
// each.
std::optional<Point> place_of(const Image &root, const Image &picture, const Box &picture_box)
{
    // The two boxes must be equal in size. While the picture is only partly drawn, or something
    // else is showing, there is no place to return and the caller tries again.
    std::optional<Box> seen = non_black_box(root);
    if (!seen || seen->right - seen->left != picture_box.right - picture_box.left ||
        seen->bottom - seen->top != picture_box.bottom - picture_box.top)
        return std::nullopt;
    // If the picture's own box begins at x 10 and is seen from x 122, the picture begins at x 112.
    Point origin{seen->left - picture_box.left, seen->top - picture_box.top};
    // The picture may have black edges outside its box, so the whole of it must fit in the root
    // window before it is compared pixel by pixel.
    if (!root.contains(origin.x, origin.y) ||
        !root.contains(origin.x + picture.width() - 1, origin.y + picture.height() - 1))
        return std::nullopt;
    return origin;
}

TEST_F(TitleScreen, ShowsThePictureWhole800By600InItsOwnPalette)
{
    std::optional<Image> title = picture_as_shown(media_file("title.pcx"));
    ASSERT_TRUE(title) << "the build's title.pcx cannot be read";
    ASSERT_EQ(title->width(), 800);
    ASSERT_EQ(title->height(), 600);
    std::optional<Box> title_box = non_black_box(*title);
    ASSERT_TRUE(title_box) << "the title picture is all black";

    std::optional<Point> origin;
    Comparison last;
    bool shown = wait_for([&](const Image &root) {
        // `origin` and `last` live outside the lambda so that the messages below can tell how the
        // last attempt went.
        origin = place_of(root, *title, *title_box);
        if (!origin)
            return false;
        last = compare(GameView(root, *origin), {0, 0}, *title);
        return last.mismatches == 0;
    });
    // This comes first because without a place `origin` cannot be dereferenced below.
    ASSERT_TRUE(origin) << "nothing on the screen lines up with the picture; " << game_state();
    EXPECT_TRUE(shown) << last.mismatches << " pixels differ from the file, first " << last.first
                       << "; " << game_state();
    RecordProperty("title_origin", std::to_string(origin->x) + "," + std::to_string(origin->y));
}

}  // namespace
}  // namespace e2e
