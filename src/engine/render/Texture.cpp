/*
 * Turns image files, encoded bytes or raw pixels into textures held in memory as RGBA8; no GL call
 * happens here. Load passes a file's bytes to Decode, which passes its pixels to FromPixels, where
 * the size is checked. The first two answer failure with null, FromPixels with a white pixel.
 */
#include "engine/render/Texture.h"

#include <stb/stb_image.h>

#include <fstream>
#include <iterator>
#include <string>

#include "engine/Log.h"
#include "engine/Resources.h"

namespace vx {

std::shared_ptr<Texture> Texture::Decode(const unsigned char* data, std::size_t size, std::string_view name) {
    int w = 0, h = 0, channels = 0;
    // stb takes the length as an int, hence the upper bound; the 4 asks for RGBA whatever channels
    // the file has.
    unsigned char* rgba = data && size > 0 && size < 0x7fffffff
                              ? stbi_load_from_memory(data, static_cast<int>(size), &w, &h, &channels, 4)
                              : nullptr;
    if (!rgba || w <= 0 || h <= 0) {
        Log::Warn("Texture '{}' does not decode: {}", name, rgba ? "empty image" : stbi_failure_reason());
        if (rgba) stbi_image_free(rgba);
        return nullptr;
    }
    std::vector<unsigned char> pixels(rgba, rgba + static_cast<std::size_t>(w) * h * 4);
    stbi_image_free(rgba);
    return FromPixels(w, h, std::move(pixels));
}

std::shared_ptr<Texture> Texture::Load(std::string_view path) {
    const auto file = Resources::Find(path, {".png", ".jpg", ".jpeg"});
    if (!file) {
        Log::Warn("Texture '{}' not found in the assets", path);
        return nullptr;
    }
    std::ifstream in(*file, std::ios::binary);
    // An unreadable file yields no bytes, so Decode returns null.
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return Decode(bytes.data(), bytes.size(), path);
}

std::shared_ptr<Texture> Texture::FromPixels(int width, int height, std::vector<unsigned char> rgba) {
    // Widened before multiplying, so that the product is not computed in int; 2 x 3 pixels need 24
    // bytes.
    const std::size_t expected = width > 0 && height > 0 ? static_cast<std::size_t>(width) * height * 4 : 0;
    auto t = std::make_shared<Texture>();
    if (expected == 0 || rgba.size() != expected) {
        Log::Warn("Texture of {} x {} given {} bytes; using a white pixel", width, height, rgba.size());
        t->width = t->height = 1;
        t->pixels = {255, 255, 255, 255};
        return t;
    }
    t->width = width;
    t->height = height;
    t->pixels = std::move(rgba);
    return t;
}

std::shared_ptr<Texture> Texture::White() {
    // Callers share this one object, so a change made through one pointer shows through the
    // others.
    static const std::shared_ptr<Texture> white = FromPixels(1, 1, {255, 255, 255, 255});
    return white;
}

}  // namespace vx
