#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/Graphic.h"

namespace vx {

class GameObject;
struct TextGlyphs;

// A line or block of text, laid out from glyphs or rasterised once per change (not per frame).
class Text : public Graphic {
public:
    // Room for a typical label, so that texts changing during a run (counters, banners) do not allocate.
    Text() { value.reserve(47); }

    FontFace font = FontFace::Sans;
    int fontSize = 48;  // canvas units
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool bold = false;
    bool wrap = true;
    glm::vec4 outlineColor{0, 0, 0, 0};  // alpha 0: no outline
    // Best fit: a text that does not fit its rectangle at `fontSize` is drawn at the largest size down to
    // `minFontSize` at which it does (a long German or Russian label shrinks instead of spilling out).
    bool bestFit = false;
    int minFontSize = 10;  // canvas units

    const std::string& text() const { return value; }
    // Changing the text re-rasterises it at the next draw; the same text costs nothing.
    void SetText(std::string_view t);
    uint64_t revision() const { return rev; }

    // The text's pixels for a canvas of this scale (screen pixels per canvas unit), wrapped at `wrapWidth` canvas
    // units and, with best fit, made to fit `boxHeight` canvas units too. Rasterised again only when the text,
    // size, font, style, box or outline changed (the colour is applied when drawn, except with an outline). Null
    // when there is nothing to draw (empty text, missing font).
    const Texture* Rasterize(float canvasScale, float wrapWidth, float boxHeight = 0);
    // The text as glyphs of its font's atlases when it is drawn that way: one line (a counter, a timer, most
    // labels), outlined or not, fitted to its box as Rasterize() fits it with best fit. A change then costs a layout
    // and a quad per glyph, not a rasterisation. Laid out again only when the text, size, font, style, box or alignment
    // changed. Null when the text is drawn from Rasterize()'s pixels instead (or there is nothing to draw).
    const TextGlyphs* Glyphs(float canvasScale, float wrapWidth, float boxHeight = 0);
    // Rasterises the text now where it stands on its canvas, as its next draw would (nothing outside a canvas):
    // a text that changes while hidden then has its pixels before it shows, and one shown later in a run finds
    // its buffers already there.
    void Prepare();
    // Prepare() two frames from now, once the screen it was built with has been shown (a text on screen is drawn
    // at its next draw anyway): a scene's first frame is not held up by the pixels of panels nobody sees yet, and
    // they are made well before a player can open one.
    void PrepareSoon();
    // Prepares the hidden texts whose time came (UiDrawList::Build calls it every drawn frame).
    static void PreparePending();
    void OnDetach() override;
    ~Text() override;
    // The pixel size the text was last drawn at: of its glyphs when it is drawn from them, else of the last
    // rasterisation (below fontSize times the scale when best fit shrank it).
    int rasterizedPixelSize() const;
    // Pixels the outline of the last rasterisation adds on each side (0 without an outline).
    int outlinePixels() const;
    // Pixels of its widest word (of a script that spaces its words) at the last rasterisation's size; measured
    // for best-fit texts only (0 otherwise).
    int widestWordPixels() const;
    // Every rasterisation of any text since start-up (the frame meter and tests watch it).
    static inline uint64_t rasterizations = 0;
    // Every layout of a text from glyphs since start-up.
    static inline uint64_t layouts = 0;

    struct Gpu;
    std::shared_ptr<Gpu> gpu;

private:
    std::string value;
    uint64_t rev = 1;
    bool pendingPrepare = false;
};

// The lines a Japanese or Chinese text is drawn in at a wrap width: broken at the zero-width spaces (U+200B) put
// between its phrases, else between characters, never before a small kana, a long-vowel mark or closing
// punctuation nor after an opening bracket; the zero-width spaces left out. Other texts come back unchanged (the
// library breaks them at their spaces).
std::string LinesOf(std::string_view text, FontFace face, bool bold, int pixelSize, int wrapPixels);

// A text that needs more room than its rectangle gives it, as the layout check reports it.
struct TextOverflow {
    const Text* text;
    std::string path;           // the object's names from its canvas down, "Canvas/finishPanel/ScoreCard/..."
    float width, height;        // what the pixels need, canvas units
    float boxWidth, boxHeight;  // the rectangle, canvas units
};

// The layout check: rasterises every active text of every active canvas (shown or transparent, so that a panel
// is checked before it fades in) at `canvasScale` and reports each one wider or taller than its rectangle by
// more than `tolerance` canvas units. The element's own scale (pulses, pops) is not counted.
std::vector<TextOverflow> FindTextOverflows(float canvasScale, float tolerance = 1);
// The same for the texts at and below one object, active or not (a hidden panel before it is shown).
std::vector<TextOverflow> FindTextOverflows(const GameObject& root, float canvasScale, float tolerance = 1);

}  // namespace vx
