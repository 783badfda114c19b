// Compresses the long sound clips of the browser build: WAV in, Ogg Vorbis out (libsndfile on the build machine).
// Usage: oggenc IN.wav OUT.ogg [QUALITY 0..1]
#include <sndfile.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: oggenc IN.wav OUT.ogg [QUALITY]\n");
        return 2;
    }
    SF_INFO in{};
    SNDFILE* src = sf_open(argv[1], SFM_READ, &in);
    if (!src) {
        std::fprintf(stderr, "oggenc: %s: %s\n", argv[1], sf_strerror(nullptr));
        return 1;
    }
    SF_INFO out{};
    out.samplerate = in.samplerate;
    out.channels = in.channels;
    out.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    SNDFILE* dst = sf_open(argv[2], SFM_WRITE, &out);
    if (!dst) {
        std::fprintf(stderr, "oggenc: %s: %s\n", argv[2], sf_strerror(nullptr));
        sf_close(src);
        return 1;
    }
    double quality = argc > 3 ? std::atof(argv[3]) : 0.4;
    sf_command(dst, SFC_SET_VBR_ENCODING_QUALITY, &quality, sizeof quality);
    std::vector<float> buf(4096 * static_cast<std::size_t>(in.channels));
    sf_count_t n;
    while ((n = sf_readf_float(src, buf.data(), 4096)) > 0) sf_writef_float(dst, buf.data(), n);
    sf_close(src);
    return sf_close(dst) == 0 ? 0 : 1;
}
