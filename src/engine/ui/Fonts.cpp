/*
 * Keeps a table of font file paths by face and weight and leaves opening and closing to the text
 * backend, closing a face before its path changes.
 */
#include "engine/ui/Fonts.h"

#include <string>
#include <utility>

#include "engine/ui/TextBackend.h"

namespace vx {

namespace {
const char* const kSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* const kSansBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
const char* const kCjk = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

struct Paths {
    // Indexed [face][bold], so of[1][0] and of[1][1] both name the CJK file.
    std::string of[2][2] = {{kSans, kSansBold}, {kCjk, kCjk}};
};
// Allocated once and never destroyed, so references from Path() outlive other statics at exit.
std::string (&P())[2][2] {
    static auto* paths = new Paths;
    return paths->of;
}

int Index(FontFace f) { return f == FontFace::Cjk ? 1 : 0; }
}  // namespace

const std::string& Fonts::Path(FontFace face, bool bold) { return P()[Index(face)][bold ? 1 : 0]; }

void Fonts::SetPath(FontFace face, bool bold, std::string path) {
    text::CloseFace(face, bold);
    P()[Index(face)][bold ? 1 : 0] = std::move(path);
}

void Fonts::ResetPaths() {
    for (FontFace f : {FontFace::Sans, FontFace::Cjk})
        for (bool b : {false, true}) text::CloseFace(f, b);
    auto& p = P();
    p[0][0] = kSans;
    p[0][1] = kSansBold;
    p[1][0] = kCjk;
    p[1][1] = kCjk;
}

// Asks for the face at 16 pixels, so the check itself may open a font.
bool Fonts::Available(FontFace face, bool bold) { return text::Open(face, bold, 16) != nullptr; }

void Fonts::Shutdown() { text::Shutdown(); }

}  // namespace vx
