// The renderer on a real OpenGL ES 3 context (SDL's offscreen driver over EGL: no display needed, identical
// images from run to run). Each test draws a small scene and reads the pixels back.
#include <GLES3/gl3.h>
#include <SDL.h>
#include <gtest/gtest.h>
#include <stb/stb_image.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <glm/gtc/matrix_transform.hpp>
#include <memory>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/gles3/GlBackend.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

using namespace vx;

namespace {

constexpr int kW = 160, kH = 120;
const glm::vec4 kSky{0.2f, 0.4f, 0.8f, 1};

class GlScene : public ::testing::Test {
protected:
    static inline SDL_Window* window = nullptr;
    static inline SDL_GLContext context = nullptr;

    // Linked programs of these tests are cached here, never in the user's cache.
    static inline std::filesystem::path programCache;

    static void SetUpTestSuite() {
        programCache = std::filesystem::temp_directory_path() / ("vx_program_cache_" + std::to_string(::getpid()));
        std::filesystem::remove_all(programCache);
        Renderer::programCacheDirectory = programCache;
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return;
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        window = SDL_CreateWindow("render test", 0, 0, kW, kH, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (window) context = SDL_GL_CreateContext(window);
        if (context) SDL_GL_MakeCurrent(window, context);
    }
    static void TearDownTestSuite() {
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        context = nullptr;
        window = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        std::filesystem::remove_all(programCache);
        Renderer::programCacheDirectory.clear();
    }

    void SetUp() override {
        if (!context) GTEST_SKIP() << "no OpenGL ES 3 context from SDL's offscreen driver: " << SDL_GetError();
        Engine::Init(std::make_unique<FixedStepClock>(0.02));
        Screen::width = kW;
        Screen::height = kH;
        Renderer::SetQualityLevel(1);
        ASSERT_TRUE(Renderer::Init());
        RenderSettings::fog = false;
    }
    void TearDown() override {
        if (!context) return;
        // Every path the test drew must have been valid GL.
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        Renderer::Shutdown();
        Engine::Shutdown();
        Renderer::SetQualityLevel(2);
        Screen::width = 1080;
        Screen::height = 1920;
    }

    // The race layout: a camera behind the origin looking towards -z, a light from above and behind.
    static Camera& RaceCamera() {
        GameObject& go = GameObject::Create("Main Camera");
        go.tag = "MainCamera";
        go.transform().SetPosition({0, 2, 8});
        go.transform().SetEulerAngles({10, 180, 0});
        auto& cam = go.AddComponent<Camera>();
        cam.backgroundColor = kSky;
        GameObject& sun = GameObject::Create("Sun");
        sun.transform().SetEulerAngles({50, 150, 0});
        sun.AddComponent<Light>();
        return cam;
    }
    static MeshRenderer& Object(const char* name, std::shared_ptr<Mesh> mesh, glm::vec4 color, glm::vec3 pos,
                                glm::vec3 scale = glm::vec3(1)) {
        GameObject& go = GameObject::Create(name);
        go.transform().SetPosition(pos);
        go.transform().SetLocalScale(scale);
        auto& r = go.AddComponent<MeshRenderer>();
        r.mesh = std::move(mesh);
        r.material = Material::Create(color);
        return r;
    }
    static glm::vec4 Pixel(glm::vec2 at) {
        unsigned char px[4] = {};
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        glReadPixels(static_cast<int>(at.x), static_cast<int>(at.y), 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
        return glm::vec4(px[0], px[1], px[2], px[3]) / 255.f;
    }
    static bool Near(glm::vec4 a, glm::vec4 b, float tolerance = 0.03f) {
        return glm::all(glm::lessThanEqual(glm::abs(glm::vec3(a) - glm::vec3(b)), glm::vec3(tolerance)));
    }
};

TEST_F(GlScene, LitBoxAppearsWhereTheCameraProjectsItAtEveryQuality) {
    Camera& cam = RaceCamera();
    Object("Box", Mesh::Box(), {0.9f, 0.1f, 0.1f, 1}, {2, 0.5f, 0});  // +x: the left of the screen
    const glm::vec3 s = cam.WorldToScreenPoint({2, 0.5f, 0});
    ASSERT_LT(s.x, kW / 2.f);
    for (int level : {0, 1, 2}) {
        Renderer::SetQualityLevel(level);
        Renderer::RenderFrame();
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "level " << level;
        const glm::vec4 c = Pixel(s);
        EXPECT_GT(c.r, 0.3f) << "level " << level;
        EXPECT_LT(c.g, c.r * 0.5f) << "level " << level;
        EXPECT_TRUE(Near(Pixel({kW - s.x, s.y}), kSky)) << "level " << level;  // nothing on the right side
        EXPECT_TRUE(Near(Pixel({2, kH - 2}), kSky)) << "level " << level;
    }
    const auto stats = Renderer::lastFrame();
    EXPECT_EQ(stats.meshes, 1);
    EXPECT_EQ(stats.triangles, 12);
}

TEST_F(GlScene, LightingShadesFacesAndFogFadesDistance) {
    Camera& cam = RaceCamera();
    cam.transform().SetPosition({0, 4, 6});
    cam.transform().SetEulerAngles({30, 180, 0});
    Object("Crate", Mesh::Box(), {0.8f, 0.8f, 0.8f, 1}, {0, 0.5f, 0}, glm::vec3(2));
    Renderer::RenderFrame();
    // Top face (facing the light, which shines down) brighter than the face towards the camera.
    const glm::vec4 top = Pixel(cam.WorldToScreenPoint({0, 1.5f, -0.3f}));
    const glm::vec4 front = Pixel(cam.WorldToScreenPoint({0, 0.6f, 1}));
    EXPECT_GT(top.r, front.r + 0.05f);
    RenderSettings::fog = true;
    RenderSettings::fogColor = {1, 0, 1};
    RenderSettings::fogStart = 0;
    RenderSettings::fogEnd = 1;
    Renderer::RenderFrame();
    EXPECT_TRUE(Near(Pixel(cam.WorldToScreenPoint({0, 1.5f, -0.3f})), {1, 0, 1, 1}));
    RenderSettings::fog = false;
}

TEST_F(GlScene, CamerasDrawByDepthAndRenderTexturesKeepTheirOrientation) {
    // A confetti-style camera renders a red box in the upper half of a green target.
    GameObject& rtGo = GameObject::Create("Target Camera");
    rtGo.transform().SetPosition({100, 0, -4});
    auto& rtCam = rtGo.AddComponent<Camera>();
    rtCam.depth = -1;
    rtCam.backgroundColor = {0, 1, 0, 1};
    rtCam.targetTexture = std::make_shared<RenderTexture>(64, 64);
    auto& box = Object("Red", Mesh::Box(), {1, 0, 0, 1}, {100, 1, 0});
    box.material->unlit = true;
    // The main camera looks at a quad that shows the target.
    GameObject& camGo = GameObject::Create("Main Camera");
    camGo.transform().SetPosition({0, 0, -2});
    auto& cam = camGo.AddComponent<Camera>();
    auto& screen = Object("Screen", Mesh::Quad(), {1, 1, 1, 1}, {0, 0, 0}, glm::vec3(2));
    screen.material->mainTexture = rtCam.targetTexture;
    screen.material->unlit = true;
    Renderer::RenderFrame();
    EXPECT_TRUE(Near(Pixel(cam.WorldToScreenPoint({0, 0.7f, 0})), {1, 0, 0, 1}));
    EXPECT_TRUE(Near(Pixel(cam.WorldToScreenPoint({0, -0.7f, 0})), {0, 1, 0, 1}));
    EXPECT_EQ(Renderer::lastFrame().cameras, 2);

    // A later camera that does not clear colour draws over the first.
    GameObject& overGo = GameObject::Create("Overlay Camera");
    overGo.transform().SetPosition({200, 0, -4});
    auto& over = overGo.AddComponent<Camera>();
    over.depth = 5;
    over.clearColor = false;
    auto& marker = Object("Marker", Mesh::Box(), {0, 0, 1, 1}, {200.8f, 0, 0}, glm::vec3(0.5f));
    marker.material->unlit = true;
    Renderer::RenderFrame();
    EXPECT_TRUE(Near(Pixel(over.WorldToScreenPoint({200.8f, 0, 0})), {0, 0, 1, 1}));
    EXPECT_TRUE(Near(Pixel(cam.WorldToScreenPoint({0, 0.7f, 0})), {1, 0, 0, 1}));  // still there
}

TEST_F(GlScene, TransparencyTextureOffsetAndBlobShadows) {
    Camera& cam = RaceCamera();
    auto& ground = Object("Ground", Mesh::Plane(), {1, 1, 1, 1}, {0, 0, 0}, glm::vec3(80, 1, 80));
    ground.material->unlit = true;
    // A two-pixel texture (left black, right white) scrolled by half a texture turns black to white.
    auto& sign = Object("Sign", Mesh::Quad(), {1, 1, 1, 1}, {-2, 1.2f, 0}, glm::vec3(1));
    sign.transform().SetEulerAngles({0, 180, 0});  // face the camera
    sign.material->unlit = true;
    sign.material->mainTexture = Texture::FromPixels(2, 1, {0, 0, 0, 255, 255, 255, 255, 255});
    sign.material->mainTexture->filter = false;
    GameObject& car = GameObject::Create("Car");
    car.transform().SetPosition({2, 0.5f, 0});
    car.AddComponent<BlobShadow>().opacity = 0.8f;

    Renderer::SetQualityLevel(1);
    Renderer::RenderFrame();
    const glm::vec3 under = cam.WorldToScreenPoint({2, 0, 0});
    EXPECT_LT(Pixel(under).r, 0.5f);                                           // darkened ground
    const glm::vec3 signLeft = cam.WorldToScreenPoint({-2 + 0.25f, 1.2f, 0});  // -x of the sign: screen right
    const float before = Pixel(signLeft).r;
    sign.material->mainTextureOffset = {0.5f, 0};
    Renderer::RenderFrame();
    EXPECT_NE(Pixel(signLeft).r > 0.5f, before > 0.5f);

    Renderer::SetQualityLevel(0, false);  // shadows off, no new buffers
    Renderer::RenderFrame();
    EXPECT_GT(Pixel(under).r, 0.95f);

    sign.material->transparent = true;
    sign.material->mainTexture = nullptr;
    sign.material->color = {0, 0, 0, 0.5f};
    Renderer::RenderFrame();
    EXPECT_NEAR(Pixel(signLeft).r, 0.5f, 0.05f);  // half black over the white ground
}

TEST_F(GlScene, ParticlesDrawAsCameraFacingQuads) {
    Camera& cam = RaceCamera();
    Scene::BeginBuild();
    GameObject& go = GameObject::Create("Sparks");
    go.transform().SetPosition({0, 1, 0});
    auto& ps = go.AddComponent<ParticleSystem>();
    ps.startSpeed = 0;
    ps.startSize = ps.endSize = 1;
    ps.startColor = ps.endColor = {1, 1, 0, 1};
    ps.texture = Texture::White();
    ps.emissionRate = 0;
    Scene::EndBuild();
    ps.Emit(3);
    Renderer::RenderFrame();
    EXPECT_EQ(Renderer::lastFrame().particles, 3);
    EXPECT_TRUE(Near(Pixel(cam.WorldToScreenPoint({0, 1, 0})), {1, 1, 0, 1}));
}

// The default particle is a soft disc: solid in the middle, fading to its rim, nothing in its square's corners;
// only the disc costs fragments (not the whole square, nor less than the disc), and the fog reaches it.
TEST_F(GlScene, DefaultParticleIsASoftDiscThatCostsOnlyItsDisc) {
    Camera& cam = RaceCamera();
    Scene::BeginBuild();
    const auto particle = [](const char* name, std::shared_ptr<Texture> texture) -> ParticleSystem& {
        GameObject& go = GameObject::Create(name);
        go.transform().SetPosition({0, 1, 0});
        auto& ps = go.AddComponent<ParticleSystem>();
        ps.startSpeed = 0;
        ps.startSize = ps.endSize = 4;
        ps.startColor = ps.endColor = {1, 1, 0, 1};
        ps.lifetime = 100;
        ps.emissionRate = 0;
        ps.texture = std::move(texture);
        return ps;
    };
    ParticleSystem& disc = particle("Smoke", nullptr);
    ParticleSystem& square = particle("Sparks", Texture::White());
    Scene::EndBuild();
    const Transform& ct = cam.transform();
    const auto at = [&](float right, float up) {
        return Pixel(cam.WorldToScreenPoint(glm::vec3(0, 1, 0) + ct.right() * right + ct.up() * up));
    };
    disc.Emit(1);
    Renderer::RenderFrame();
    EXPECT_TRUE(Near(at(0, 0), {1, 1, 0, 1}));
    const glm::vec4 rim = at(1.4f, 0);  // 0.7 of the way out: a little yellow over the sky
    EXPECT_GT(rim.r, kSky.r + 0.02f);
    EXPECT_LT(rim.r, 0.5f);
    EXPECT_TRUE(Near(at(1.9f, 1.9f), kSky, 0.01f));
    const double discFragments = Renderer::CountFragments().scene;

    disc.Stop(true);
    square.Emit(1);
    Renderer::RenderFrame();
    const double squareFragments = Renderer::CountFragments().scene;
    ASSERT_GT(squareFragments, 0.05);
    EXPECT_LT(discFragments, 0.8 * squareFragments);
    EXPECT_GT(discFragments, 0.7 * squareFragments);  // the circle is 0.785 of its square

    square.Stop(true);
    disc.Emit(1);
    RenderSettings::fog = true;
    RenderSettings::fogColor = {1, 0, 1};
    RenderSettings::fogStart = 0;
    RenderSettings::fogEnd = 1;
    Renderer::RenderFrame();
    EXPECT_TRUE(Near(at(0, 0), {1, 0, 1, 1}));
    RenderSettings::fog = false;
}

TEST_F(GlScene, UiQuadsFillRadiallyAndRoundTheirCorners) {
    RaceCamera();
    Renderer::RenderFrame();
    gl::UiBegin(kW, kH);
    gl::UiQuadView q;
    q.x = 20;
    q.y = 20;
    q.width = q.height = 80;
    q.color = {1, 0, 0, 1};
    q.fillMethod = 2;
    q.fillAmount = 0.25f;  // from 12 o'clock, clockwise: the top-right quarter
    gl::UiAdd(q);
    gl::UiQuadView r;
    r.x = 110;
    r.y = 20;
    r.width = r.height = 40;
    r.color = {1, 1, 1, 1};
    r.cornerRadius = 12;
    gl::UiAdd(r);
    gl::UiFlush();
    EXPECT_TRUE(Near(Pixel({80, 80}), {1, 0, 0, 1}));   // top right of the first quad
    EXPECT_TRUE(Near(Pixel({40, 80}), kSky));           // top left: not yet filled
    EXPECT_TRUE(Near(Pixel({80, 40}), kSky));           // bottom right
    EXPECT_TRUE(Near(Pixel({130, 40}), {1, 1, 1, 1}));  // middle of the rounded one
    EXPECT_TRUE(Near(Pixel({111, 21}), kSky));          // its cut-off corner
    EXPECT_TRUE(Near(Pixel({111, 40}), {1, 1, 1, 1}));  // its straight edge
}

TEST_F(GlScene, CanvasImagesShowSpritesAndRenderTexturesUpright) {
    RaceCamera();
    GameObject& canvas = GameObject::Create("Canvas");
    canvas.AddComponent<RectTransform>();
    canvas.AddComponent<Canvas>();
    auto image = [&](const char* name, float left, float right) -> Image& {
        GameObject& go = GameObject::Create(name, &canvas.transform());
        go.AddComponent<RectTransform>().SetInsets(left, right, 0, 0);
        return go.AddComponent<Image>();
    };
    const float half = canvas.GetComponent<Canvas>()->size().x / 2;
    // Left half: a sprite whose first row (the top of the image) is red, its second green.
    auto sprite = Texture::FromPixels(1, 2, {255, 0, 0, 255, 0, 255, 0, 255});
    sprite->filter = false;
    image("Sprite", 0, half).sprite = sprite;
    // Right half: a confetti-style target showing a blue box above its centre on black.
    GameObject& rtGo = GameObject::Create("Confetti Camera");
    rtGo.transform().SetPosition({100, 0, -4});
    auto& rtCam = rtGo.AddComponent<Camera>();
    rtCam.backgroundColor = {0, 0, 0, 1};
    rtCam.targetTexture = std::make_shared<RenderTexture>(64, 64);
    Object("Piece", Mesh::Box(), {0, 0, 1, 1}, {100, 1.2f, 0}).material->unlit = true;
    image("Confetti", half, 0).sprite = rtCam.targetTexture;
    Renderer::RenderFrame();
    EXPECT_EQ(Renderer::lastFrame().uiQuads, 2);
    EXPECT_TRUE(Near(Pixel({kW / 4.f, kH * 0.9f}), {1, 0, 0, 1}));
    EXPECT_TRUE(Near(Pixel({kW / 4.f, kH * 0.1f}), {0, 1, 0, 1}));
    EXPECT_TRUE(Near(Pixel({kW * 0.75f, kH * 0.72f}), {0, 0, 1, 1}));
    EXPECT_TRUE(Near(Pixel({kW * 0.75f, kH * 0.28f}), {0, 0, 0, 1}));
}

TEST_F(GlScene, ScreenshotIsTheWindowTopRowFirst) {
    GameObject& camGo = GameObject::Create("Main Camera");
    camGo.transform().SetPosition({0, 0, -5});
    auto& cam = camGo.AddComponent<Camera>();
    cam.backgroundColor = {0, 0, 0, 1};
    auto& box = Object("Marker", Mesh::Box(), {1, 1, 1, 1}, {0, 1.5f, 0});
    box.material->unlit = true;
    Renderer::RenderFrame();
    const auto file = std::filesystem::temp_directory_path() / "vx_render_test" / "shot.png";
    std::filesystem::remove(file);
    ASSERT_TRUE(Renderer::SaveScreenshot(file));
    int w = 0, h = 0, n = 0;
    unsigned char* img = stbi_load(file.string().c_str(), &w, &h, &n, 4);
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(w, kW);
    EXPECT_EQ(h, kH);
    const glm::vec3 s = cam.WorldToScreenPoint({0, 1.5f, 0});
    const int row = h - 1 - static_cast<int>(s.y);  // PNG rows from the top
    EXPECT_EQ(img[(row * w + static_cast<int>(s.x)) * 4], 255);
    EXPECT_EQ(img[((h - 1 - row) * w + static_cast<int>(s.x)) * 4], 0);
    stbi_image_free(img);
    EXPECT_FALSE(Renderer::SaveScreenshot("/proc/no/such/dir/shot.png"));
}

TEST_F(GlScene, OpaqueSurfacesDrawNearestFirstSoHiddenOnesAreNotShaded) {
    Camera& cam = RaceCamera();
    cam.transform().SetPosition({0, 0, 8});
    cam.transform().SetEulerAngles({0, 180, 0});
    // Two walls that each fill the view, the far one made first, and a far floor queued behind everything.
    auto wall = [](const char* name, float z, glm::vec4 color) -> MeshRenderer& {
        auto& r = Object(name, Mesh::Quad(), color, {0, 0, z}, glm::vec3(60));
        r.transform().SetEulerAngles({0, 180, 0});  // facing the camera
        return r;
    };
    wall("Far", -20, {0, 1, 0, 1});
    wall("Near", 0, {1, 0, 0, 1});
    auto& back = wall("Backdrop", -10, {0, 0, 1, 1});
    back.material->renderQueue = 1000;
    Renderer::RenderFrame();
    EXPECT_TRUE(Near(Pixel({kW / 2.f, kH / 2.f}), {1, 0, 0, 1}, 0.2f));
    Renderer::FragmentCount f = Renderer::CountFragments();
    ASSERT_TRUE(f.valid);
    EXPECT_NEAR(f.scene, 1.0, 0.02);  // the near wall only: both others fail the depth test
    EXPECT_EQ(f.ui, 0);

    // A see-through pane over the left half adds its fragments; an interface quad over a quarter counts apart.
    auto& pane = Object("Pane", Mesh::Quad(), {1, 1, 1, 0.5f}, {30, 0, 2}, glm::vec3(60));
    pane.transform().SetEulerAngles({0, 180, 0});
    pane.material->transparent = true;
    GameObject& canvas = GameObject::Create("Canvas");
    canvas.AddComponent<RectTransform>();
    const glm::vec2 size = canvas.AddComponent<Canvas>().size();
    GameObject& go = GameObject::Create("Quarter", &canvas.transform());
    go.AddComponent<RectTransform>().SetInsets(0, size.x / 2, 0, size.y / 2);
    go.AddComponent<Image>();
    f = Renderer::CountFragments();
    EXPECT_NEAR(f.scene, 1.5, 0.03);
    EXPECT_NEAR(f.ui, 0.25, 0.01);
    // Counting leaves the frame on screen as it was drawn.
    EXPECT_TRUE(Near(Pixel({kW / 2.f, kH / 2.f}), {1, 0, 0, 1}, 0.2f));
}

TEST_F(GlScene, DoubleSidedMaterialsShowTheirBackFacesLit) {
    Camera& cam = RaceCamera();
    // A quad turned away from the camera: culled when single-sided, lit like its front when double-sided.
    auto& sheet = Object("Sheet", Mesh::Quad(), {0.8f, 0.8f, 0.8f, 1}, {0, 1, 0}, glm::vec3(2));
    const glm::vec3 at = cam.WorldToScreenPoint({0, 1, 0});
    Renderer::RenderFrame();
    EXPECT_TRUE(Near(Pixel(at), kSky));
    sheet.material->doubleSided = true;
    Renderer::RenderFrame();
    const glm::vec4 back = Pixel(at);
    EXPECT_FALSE(Near(back, kSky));
    sheet.transform().SetEulerAngles({0, 180, 0});
    Renderer::RenderFrame();
    EXPECT_TRUE(Near(Pixel(at), back, 0.12f)) << "front and back of a double-sided sheet are lit alike";
}

TEST_F(GlScene, DistantTexturesAverageTheirDetail) {
    Camera& cam = RaceCamera();
    // Black and white stripes a pixel wide on a plane so far away that each screen pixel covers many of them.
    std::vector<unsigned char> px(64 * 64 * 4);
    for (int i = 0; i < 64 * 64; ++i) {
        const unsigned char v = (i % 64) % 2 ? 255 : 0;
        px[i * 4] = px[i * 4 + 1] = px[i * 4 + 2] = v;
        px[i * 4 + 3] = 255;
    }
    auto& board = Object("Board", Mesh::Quad(), {1, 1, 1, 1}, {0, 2, -60}, glm::vec3(6));
    board.transform().SetEulerAngles({0, 180, 0});
    board.material->unlit = true;
    board.material->mainTexture = Texture::FromPixels(64, 64, std::move(px));
    Renderer::RenderFrame();
    const glm::vec4 c = Pixel(cam.WorldToScreenPoint({0, 2, -60}));
    EXPECT_NEAR(c.r, 0.5f, 0.12f);
}

TEST_F(GlScene, LinkedProgramsComeBackFromTheCacheAndBadEntriesAreRebuilt) {
    // A cache of this test's own, filled by the first start.
    Renderer::Shutdown();
    const std::filesystem::path shared = Renderer::programCacheDirectory;
    Renderer::programCacheDirectory = programCache / "own";
    ASSERT_TRUE(Renderer::Init());
    RaceCamera();
    Object("Box", Mesh::Box(), {0.9f, 0.1f, 0.1f, 1}, {0, 0.5f, 0});
    Renderer::RenderFrame();  // every program this scene needs
    auto restart = [] {
        Renderer::Shutdown();
        const Renderer::ProgramCounts before = Renderer::programCounts();
        EXPECT_TRUE(Renderer::Init());
        Renderer::RenderFrame();
        const Renderer::ProgramCounts after = Renderer::programCounts();
        return Renderer::ProgramCounts{after.compiled - before.compiled, after.loaded - before.loaded};
    };
    std::vector<std::filesystem::path> entries;
    for (const auto& e : std::filesystem::directory_iterator(Renderer::programCacheDirectory))
        entries.push_back(e.path());
    if (entries.empty()) {
        Renderer::programCacheDirectory = shared;
        GTEST_SKIP() << "this GL keeps no program binaries";
    }

    const Renderer::ProgramCounts warm = restart();
    EXPECT_EQ(warm.compiled, 0);
    EXPECT_EQ(warm.loaded, static_cast<int>(entries.size()));

    // A damaged entry (flipped bytes), a cut-off one and one that is not a cache file at all.
    ASSERT_GE(entries.size(), 2u);
    {
        std::fstream f(entries[0], std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(static_cast<std::streamoff>(std::filesystem::file_size(entries[0]) - 8));
        f.write("garbage!", 8);
    }
    std::filesystem::resize_file(entries[1], std::filesystem::file_size(entries[1]) / 2);
    if (entries.size() > 2) std::ofstream(entries[2], std::ios::trunc) << "not a program";
    const int bad = std::min<int>(3, static_cast<int>(entries.size()));
    const Renderer::ProgramCounts repaired = restart();
    EXPECT_EQ(repaired.compiled, bad);
    EXPECT_EQ(repaired.loaded, static_cast<int>(entries.size()) - bad);
    EXPECT_TRUE(Near(Pixel(Camera::main()->WorldToScreenPoint({0, 0.5f, 0})), {0.9f, 0.1f, 0.1f, 1}, 0.35f));
    // They were written again.
    const Renderer::ProgramCounts again = restart();
    EXPECT_EQ(again.compiled, 0);
    EXPECT_EQ(again.loaded, static_cast<int>(entries.size()));
    Renderer::programCacheDirectory = shared;
}

}  // namespace
