#pragma once
#include <memory>
#include <string_view>
#include <vector>

namespace vx {

// An RGBA image. Loaded from PNG (sprites) or made from pixels (generated art); uploaded on first use.
class Texture {
public:
    int width = 0, height = 0;
    std::vector<unsigned char> pixels;  // RGBA8, row 0 at the top
    bool repeat = true;
    bool filter = true;
    // Set by RenderTexture: the GPU holds the image (rows bottom-up, as drawn), `pixels` stays empty.
    bool renderTarget = false;

    // "sprites/coin" names assets/sprites/coin.png; null (and one log line) when it cannot be read.
    static std::shared_ptr<Texture> Load(std::string_view path);
    static std::shared_ptr<Texture> FromPixels(int width, int height, std::vector<unsigned char> rgba);
    static std::shared_ptr<Texture> White();
    // Decodes PNG/JPEG bytes (null and a log line when they do not decode).
    static std::shared_ptr<Texture> Decode(const unsigned char* data, std::size_t size, std::string_view name = "");

    void MarkChanged() { ++revision; }
    uint64_t revision = 1;
    struct Gpu;
    std::shared_ptr<Gpu> gpu;
};

// A render target: a camera with a target texture draws into it; images and materials can show it.
class RenderTexture : public Texture {
public:
    RenderTexture(int w, int h) {
        width = w;
        height = h;
        renderTarget = true;
        repeat = false;
    }
};

}  // namespace vx
