#pragma once
// The layout check of a screen: every text fits its own box (best fit may shrink it), keeps a margin from the edges
// of the card, pill or key it sits on, and covers no other text and no key it does not belong to. Numbers are
// checked at their longest: every count a screen shows is set to seven digits first.
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vx {
class GameObject;
class Text;
struct Rect;
}  // namespace vx

namespace vx::test {

class LayoutCheck {
public:
    // Room a text's letters keep from the sides of the box it sits on, canvas units.
    static constexpr float kEdgeMargin = 14;

    std::string language;
    std::vector<std::string> problems;

    // Checks the texts under each root at the reference canvas and at the half-size window. Hidden texts are
    // checked for fit; edges and overlaps only between what is shown together (active under one root).
    void Check(std::string_view state, std::initializer_list<GameObject*> roots);
    // Sets every number a text under `root` shows (a count, a score, "+20", "3/5", "x 2") to seven digits, and
    // every localized label with a number to 9999999.
    static void LongestNumbers(GameObject& root);
    // Where the letters of a text stand on its canvas, canvas units (none when it draws nothing).
    static std::optional<Rect> InkOf(Text& text);
    // The report for a failed expectation.
    std::string Report() const;
};

}  // namespace vx::test
