// A second reference for the game's peak memory and start-up: the bare window (bench/bare_window.cpp) drawing 500
// lit cubes with one small shader, in raw GL; with --libraries it also starts what the game starts of its libraries
// (an OpenAL mixer with the game's voice count, a font drawing one line, a physics world, an SQLite database and an
// HTTP handle), without any game. tools/measure_race.sh sets the game beside both.
//
//   lit_cubes [--window WxH] [--frames N] [--libraries]      (other arguments are ignored, so that it also runs as a
//                                                             quick test)
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <GLES3/gl3.h>
#include <SDL.h>
#include <SDL2/SDL_ttf.h>
#include <btBulletDynamicsCommon.h>
#include <curl/curl.h>
#include <sqlite3.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "ReferenceWindow.h"

namespace {

// Both vectors in the dot product have length 1, so light runs from 0.25 (facing away) to 1
// (facing the light). The offset is added before projection, which places each cube with one vec3
// instead of a matrix of its own.
constexpr const char* kVertex = R"(#version 300 es
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
uniform mat4 viewProjection;
uniform vec3 offset;
out float light;
void main() {
    light = 0.25 + 0.75 * max(dot(normal, normalize(vec3(0.4, 0.8, 0.3))), 0.0);
    gl_Position = viewProjection * vec4(position + offset, 1.0);
})";

// GLSL ES gives fragment shaders no default float precision, so without the precision line this
// would not compile.
constexpr const char* kFragment = R"(#version 300 es
precision mediump float;
in float light;
out vec4 colour;
void main() { colour = vec4(vec3(0.9, 0.5, 0.2) * light, 1.0); })";

// The compile status is not read here: a shader that fails to compile makes the program fail to
// link, which main tests.
GLuint Compile(GLenum kind, const char* source) {
    const GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    return s;
}

// Six faces of a unit cube, two triangles each: position and normal per vertex.
void CubeVertices(float* out) {
    // Writes 36 vertices of 6 floats, so out needs room for 216. The normals come in pairs per
    // axis, which is what lets f / 2 find the axis.
    const float n[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    const int corners[6][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 0}, {1, 1}, {0, 1}};
    for (int f = 0; f < 6; ++f) {
        // u and v are the two axes lying in the face. For f = 3, normal (0, -1, 0), axis is 1, u
        // is 2 and v is 0: y stays at -0.5 while z and x take the corner values.
        const int axis = f / 2, u = (axis + 1) % 3, v = (axis + 2) % 3;
        for (int c = 0; c < 6; ++c) {
            float p[3];
            p[axis] = n[f][axis] * 0.5f;
            p[u] = corners[c][0] - 0.5f;
            p[v] = corners[c][1] - 0.5f;
            for (int i = 0; i < 3; ++i) *out++ = p[i];
            for (int i = 0; i < 3; ++i) *out++ = n[f][i];
        }
    }
}

// A perspective camera looking down the rows of cubes (column-major, as GL takes it).
void ViewProjection(float aspect, float* m) {
    // The vertical field of view is 1.1 radians, so f = 1 / tan(0.55), about 1.63. Dividing by the
    // aspect in m[0] keeps cubes from stretching in a window that is not square.
    const float f = 1.f / std::tan(0.5f * 1.1f), nearZ = 0.5f, farZ = 200.f;
    std::memset(m, 0, 16 * sizeof(float));
    m[0] = f / aspect;
    m[5] = f;
    m[10] = (farZ + nearZ) / (nearZ - farZ);
    m[11] = -1;
    m[14] = 2 * farZ * nearZ / (nearZ - farZ);
    // The camera stands at (0, 6, 12): move the world the other way.
    m[12] = 0;
    // These are the projection times a translation by (0, -6, -12), multiplied out by hand. m[14]
    // is added to because it already holds the projection's own term. With m[11] = -1 and m[15] =
    // 12, a point at z = 0 gets w = 12, its depth from the camera.
    m[13] = -6 * m[5];
    m[14] += -12 * m[10];
    m[15] = 12;
}

// What the game starts of its libraries, kept until exit as the game keeps them.
struct Libraries {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    TTF_Font* font = nullptr;
    // The world keeps raw pointers to the four objects above it, so it is declared last and
    // destroyed first.
    std::unique_ptr<btDefaultCollisionConfiguration> collision;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btDbvtBroadphase> broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<btDiscreteDynamicsWorld> world;
    sqlite3* db = nullptr;
    CURL* http = nullptr;

    void Start() {
        // A loopback device mixes into memory on request and needs no sound hardware. It is an
        // extension, looked up at run time; without it device and context stay null and the audio
        // part is skipped.
        auto openLoopback =
            reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
        device = openLoopback ? openLoopback(nullptr) : nullptr;
        // Name and value pairs: the first 0 is the number of auxiliary sends, the second ends the
        // list.
        const ALCint attrs[] = {ALC_FORMAT_CHANNELS_SOFT,
                                ALC_STEREO_SOFT,
                                ALC_FORMAT_TYPE_SOFT,
                                ALC_FLOAT_SOFT,
                                ALC_FREQUENCY,
                                44100,
                                ALC_MAX_AUXILIARY_SENDS,
                                0,
                                0};
        if (device) context = alcCreateContext(device, attrs);
        if (context) {
            alcMakeContextCurrent(context);
            // Sources belong to the context and go with it, so their names need not be kept.
            ALuint sources[32];
            alGenSources(32, sources);
        }
        if (TTF_Init() == 0) font = TTF_OpenFont("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 32);
        if (font) SDL_FreeSurface(TTF_RenderUTF8_Blended(font, "Score 12 345", SDL_Color{255, 255, 255, 255}));
        collision = std::make_unique<btDefaultCollisionConfiguration>();
        dispatcher = std::make_unique<btCollisionDispatcher>(collision.get());
        broadphase = std::make_unique<btDbvtBroadphase>();
        solver = std::make_unique<btSequentialImpulseConstraintSolver>();
        world = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(),
                                                          collision.get());
        // Bullet's default fixed step is 1/60 s, about 0.0167, so 0.02 is enough for one real step
        // to run.
        world->stepSimulation(0.02f);
        // SQLite can hand back a handle even when opening fails, which is why the destructor tests
        // db and not the result.
        if (sqlite3_open(":memory:", &db) == SQLITE_OK)
            sqlite3_exec(db, "CREATE TABLE prefs(key TEXT PRIMARY KEY, value TEXT)", nullptr, nullptr, nullptr);
        curl_global_init(CURL_GLOBAL_DEFAULT);
        http = curl_easy_init();
    }
    // Also runs when Start was not called, so each handle is tested for null first. The context is
    // released before it is destroyed, and the device is closed last because it cannot close while
    // it has a context.
    ~Libraries() {
        if (http) curl_easy_cleanup(http);
        if (db) sqlite3_close(db);
        world.reset();
        if (font) TTF_CloseFont(font);
        if (context) {
            alcMakeContextCurrent(nullptr);
            alcDestroyContext(context);
        }
        if (device) alcCloseDevice(device);
    }
};

}  // namespace

int main(int argc, char** argv) {
    int width = 720, height = 1280, frames = 1;
    bool libraries = false;
    for (int i = 1; i < argc; ++i) {
        // A flag given last without its value falls through all the branches and is ignored like
        // an unknown argument.
        const bool hasValue = i + 1 < argc;
        if (std::strcmp(argv[i], "--window") == 0 && hasValue) {
            if (std::sscanf(argv[++i], "%dx%d", &width, &height) != 2) {
                std::fprintf(stderr, "lit_cubes: bad --window '%s'\n", argv[i]);
                return 2;
            }
        } else if (std::strcmp(argv[i], "--frames") == 0 && hasValue) {
            // atoi gives 0 for text that is not a number, so "--frames abc" draws one frame.
            frames = std::max(1, std::atoi(argv[++i]));
        } else if (std::strcmp(argv[i], "--libraries") == 0) {
            libraries = true;
        }
    }
    vx::bench::ReferenceWindow w;
    if (!w.Open("lit_cubes", width, height)) return 1;
    {
        // The inner block ends before w is destroyed, so the libraries and GL objects are released
        // while the window still exists.
        Libraries started;
        if (libraries) started.Start();

        const GLuint program = glCreateProgram();
        glAttachShader(program, Compile(GL_VERTEX_SHADER, kVertex));
        glAttachShader(program, Compile(GL_FRAGMENT_SHADER, kFragment));
        glLinkProgram(program);
        GLint linked = 0;
        glGetProgramiv(program, GL_LINK_STATUS, &linked);
        if (!linked) {
            std::fprintf(stderr, "lit_cubes: the shader did not link\n");
            return 1;
        }
        float vertices[36 * 6];
        CubeVertices(vertices);
        GLuint vao = 0, vbo = 0;
        glGenVertexArrays(1, &vao);
        glBindVertexArray(vao);
        glGenBuffers(1, &vbo);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        glBufferData(GL_ARRAY_BUFFER, sizeof vertices, vertices, GL_STATIC_DRAW);
        // Each vertex takes 24 bytes: position at byte 0, normal at byte 12, matching locations 0
        // and 1 in the vertex shader.
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float),
                              reinterpret_cast<const void*>(3 * sizeof(float)));
        glEnableVertexAttribArray(0);
        glEnableVertexAttribArray(1);
        // glUniform calls act on the program in use, so this must come before the matrix and the
        // offsets are set.
        glUseProgram(program);
        float viewProjection[16];
        ViewProjection(static_cast<float>(width) / static_cast<float>(height), viewProjection);
        glUniformMatrix4fv(glGetUniformLocation(program, "viewProjection"), 1, GL_FALSE, viewProjection);
        const GLint offset = glGetUniformLocation(program, "offset");
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_CULL_FACE);
        glViewport(0, 0, width, height);
        for (int frame = 0; frame < frames; ++frame) {
            // Events are drained and dropped; the frame count alone ends the run.
            SDL_Event e;
            while (SDL_PollEvent(&e)) {
            }
            glClearColor(0.5f, 0.7f, 0.9f, 1);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            // Twenty rows of twenty-five cubes on the ground, turning slowly.
            for (int i = 0; i < 500; ++i) {
                // x runs from -24 to 24 and z from 0 back to -57 (i = 499 gives 24, -57). The sine
                // slides each cube sideways by up to 1; neighbours are 1 radian apart in phase, so
                // their centres stay at least 1.04 apart and the unit cubes do not overlap.
                const float x = static_cast<float>(i % 25) * 2.f - 24.f, z = -static_cast<float>(i / 25) * 3.f;
                glUniform3f(offset, x + std::sin(0.05f * static_cast<float>(frame) + static_cast<float>(i)), 0, z);
                glDrawArrays(GL_TRIANGLES, 0, 36);
            }
            SDL_GL_SwapWindow(w.window);
        }
        // Waits until the GPU has finished the drawing, so the run includes that work before
        // anything is deleted.
        glFinish();
        glDeleteBuffers(1, &vbo);
        glDeleteVertexArrays(1, &vao);
        glDeleteProgram(program);
    }
    return 0;
}
