/*
 * Draws the interface's quads as instanced strips of four corners. DrawUi turns the built list
 * into views, UiAdd filters them and packs them into arrays, and UiFlush uploads the lot and draws
 * it in runs. Everything lives in the one ui state, so UiInit has to succeed before anything is
 * drawn, and each frame goes UiBegin, UiAdd, UiFlush in that order.
 */
#include <algorithm>
#include <glm/gtc/type_ptr.hpp>

#include "engine/Log.h"
#include "engine/render/gles3/GlBackend.h"
#include "engine/render/gles3/GlShaders.h"

// The UI builds its list of quads in src/engine/ui; the renderer only draws them.
#include "engine/ui/UiDrawList.h"

namespace vx::gl {

namespace {
struct UiInstance {
    // The order matches shader locations 1 to 4. Each field is 16 bytes, which is why the
    // attribute offsets are 16 * (a - 1) and an instance takes 64 bytes.
    glm::vec4 rect, color, uv, params;
};

// A linked interface program and where its uniforms are.
struct UiProgram {
    GLuint id = 0;
    GLint screen = -1, texture = -1;
};

// Entry i of instances, textures and radialFill describes the same quad, so the three are filled
// and cleared together.
struct UiState {
    UiProgram plain, radial;  // the radial one is linked when a radial fill is first drawn
    GLuint vao = 0, corners = 0, buffer = 0;
    // The fragment-counting program (made when first asked for) and whether it is in use.
    GLuint countProgram = 0;
    GLint countScreen = -1;
    bool counting = false;
    // Size in bytes of the storage behind buffer; it grows but does not shrink until shutdown.
    GLsizeiptr capacity = 0;
    int width = 1, height = 1;
    std::vector<UiInstance> instances;
    std::vector<const Texture*> textures;
    std::vector<unsigned char> radialFill;  // per instance: drawn with the radial program
    // Keeps a failed link from being tried again for every radial run.
    bool radialFailed = false;
};
UiState ui;

// On failure the id stays 0, which is what callers test.
UiProgram LinkUiProgram(bool radialFill, const char* name) {
    UiProgram p;
    p.id = CompileProgram(shaders::kUiVertex, shaders::UiSource(radialFill).c_str(), name);
    if (!p.id) return p;
    p.screen = glGetUniformLocation(p.id, "uScreen");
    p.texture = glGetUniformLocation(p.id, "uTexture");
    return p;
}

// Uniform values belong to a program, so the screen size is set again at each switch.
void UseUiProgram(const UiProgram& p) {
    glUseProgram(p.id);
    glUniform2f(p.screen, static_cast<float>(ui.width), static_cast<float>(ui.height));
    glUniform1i(p.texture, 0);
}
}  // namespace

bool UiInit() {
    ui.plain = LinkUiProgram(false, "ui");
    if (!ui.plain.id) return false;
    glGenVertexArrays(1, &ui.vao);
    glGenBuffers(1, &ui.corners);
    glGenBuffers(1, &ui.buffer);
    glBindVertexArray(ui.vao);
    // Strip order: bottom-left, bottom-right, top-left, top-right.
    const float corners[8] = {0, 0, 1, 0, 0, 1, 1, 1};
    glBindBuffer(GL_ARRAY_BUFFER, ui.corners);
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    // glVertexAttribPointer records the buffer bound at the time, so attribute 0 stays on the
    // corners while 1 to 4 read the instances.
    glBindBuffer(GL_ARRAY_BUFFER, ui.buffer);
    ui.capacity = sizeof(UiInstance) * 128;
    glBufferData(GL_ARRAY_BUFFER, ui.capacity, nullptr, GL_STREAM_DRAW);
    for (GLuint a = 1; a <= 4; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
        glVertexAttribPointer(a, 4, GL_FLOAT, GL_FALSE, sizeof(UiInstance),
                              reinterpret_cast<const void*>(16 * (a - 1)));
    }
    glBindVertexArray(0);
    return true;
}

// Needs the context still current. Resetting the state zeroes the names, so a second call deletes
// nothing.
void UiShutdown() {
    if (ui.plain.id) glDeleteProgram(ui.plain.id);
    if (ui.radial.id) glDeleteProgram(ui.radial.id);
    if (ui.countProgram) glDeleteProgram(ui.countProgram);
    if (ui.vao) glDeleteVertexArrays(1, &ui.vao);
    if (ui.corners) glDeleteBuffers(1, &ui.corners);
    if (ui.buffer) glDeleteBuffers(1, &ui.buffer);
    ui = UiState{};
}

void UiBegin(int screenWidth, int screenHeight) {
    // At least 1, because the vertex shader divides by the screen size.
    ui.width = std::max(1, screenWidth);
    ui.height = std::max(1, screenHeight);
    ui.instances.clear();
    ui.textures.clear();
    ui.radialFill.clear();
}

void UiAdd(const UiQuadView& q) {
    if (q.width <= 0 || q.height <= 0 || q.color.a <= 0) return;
    // A negative method means no fill, and then the amount is not looked at.
    if (q.fillMethod >= 0 && q.fillAmount <= 0) return;
    glm::vec4 uv = q.uv;
    // Images upload top row first, as the coordinates count; render targets hold their rows bottom-up.
    if (q.texture && q.texture->renderTarget) uv = {uv.x, 1 - uv.y, uv.z, 1 - uv.w};
    ui.instances.push_back({{q.x, q.y, q.width, q.height},
                            q.color,
                            uv,
                            {static_cast<float>(q.fillMethod), std::clamp(q.fillAmount, 0.f, 1.f),
                             q.fillClockwise ? 1.f : 0.f, std::max(0.f, q.cornerRadius)}});
    ui.textures.push_back(q.texture);
    // A full radial fill hides nothing, so it goes with the plain quads and can share their run.
    ui.radialFill.push_back(q.fillMethod == 2 && q.fillAmount < 1);
}

int UiFlush() {
    if (!ui.plain.id || ui.instances.empty()) return 0;
    const auto bytes = static_cast<GLsizeiptr>(ui.instances.size() * sizeof(UiInstance));
    glBindBuffer(GL_ARRAY_BUFFER, ui.buffer);
    // Half as much again is reserved: 200 quads need 12800 bytes, more than the initial 8192, so
    // capacity becomes 19200, room for 300.
    if (bytes > ui.capacity) ui.capacity = bytes + bytes / 2;
    // Fresh storage at each flush lets the driver avoid waiting for earlier draws that still read
    // the old contents.
    glBufferData(GL_ARRAY_BUFFER, ui.capacity, nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, ui.instances.data());

    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    if (ui.counting) {
        // Each fragment adds its 1/255 unscaled. The counting shader discards nothing, so pixels
        // cut by fills or rounded corners count too.
        glBlendFunc(GL_ONE, GL_ONE);
        glUseProgram(ui.countProgram);
        glUniform2f(ui.countScreen, static_cast<float>(ui.width), static_cast<float>(ui.height));
    } else {
        // Alpha has its own factors so that coverage builds up: 0.5 drawn over 0.5 gives 0.75,
        // where the colour factors would give 0.5.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        UseUiProgram(ui.plain);
    }
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(ui.vao);
    int draws = 0;
    // Starts false to match the plain program bound above; the two must agree or a switch is
    // missed.
    bool radialInUse = false;
    // Runs of quads with the same image and program draw at once; order is kept (later quads cover earlier ones).
    for (std::size_t i = 0; i < ui.instances.size();) {
        std::size_t j = i + 1;
        while (j < ui.instances.size() && ui.textures[j] == ui.textures[i] && ui.radialFill[j] == ui.radialFill[i]) ++j;
        if (!ui.counting) {
            bool radial = ui.radialFill[i] != 0;
            if (radial && !ui.radial.id && !ui.radialFailed) {
                ui.radial = LinkUiProgram(true, "ui radial");
                // Without it a radial fill shows whole rather than not at all.
                ui.radialFailed = !ui.radial.id;
            }
            radial = radial && ui.radial.id;
            if (radial != radialInUse) UseUiProgram(radial ? ui.radial : ui.plain);
            radialInUse = radial;
        }
        // A quad without an image gets the white texture, leaving just its colour. Prepare may
        // return a name without binding it, hence the bind below.
        const GLuint tex = Prepare(ui.textures[i], false);
        glBindVertexArray(ui.vao);
        glBindBuffer(GL_ARRAY_BUFFER, ui.buffer);
        glBindTexture(GL_TEXTURE_2D, tex);
        // GLES 3.0 has no first-instance argument, so the pointers move to the run's start: for i
        // = 5, attribute 3 begins at 5 * 64 + 32 = 352.
        for (GLuint a = 1; a <= 4; ++a)
            glVertexAttribPointer(a, 4, GL_FLOAT, GL_FALSE, sizeof(UiInstance),
                                  reinterpret_cast<const void*>(i * sizeof(UiInstance) + 16 * (a - 1)));
        glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(j - i));
        ++draws;
        i = j;
    }
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    return draws;
}

void UiCounting(bool on) {
    if (on && !ui.countProgram) {
        ui.countProgram = CompileProgram(shaders::kUiVertex, shaders::kCountFragment, "ui counter");
        ui.countScreen = ui.countProgram ? glGetUniformLocation(ui.countProgram, "uScreen") : -1;
    }
    // If the counter does not compile, drawing carries on as usual.
    ui.counting = on && ui.countProgram;
}

int DrawUi(int screenWidth, int screenHeight, int& drawCalls) {
    static std::vector<UiQuad> quads;
    UiDrawList::Build(quads);
    UiBegin(screenWidth, screenHeight);
    for (const UiQuad& q : quads) {
        UiQuadView v;
        v.x = q.screen.x;
        v.y = q.screen.y;
        v.width = q.screen.width;
        v.height = q.screen.height;
        v.color = q.color;
        v.texture = q.texture;
        v.uv = q.uv;
        // The list crops horizontal and vertical fills itself; only the radial one reaches the shader.
        switch (q.fillMethod) {
            case UiFillHorizontal:
                v.fillMethod = 0;
                break;
            case UiFillVertical:
                v.fillMethod = 1;
                break;
            case UiFillRadial360:
                v.fillMethod = 2;
                break;
            default:
                // UiAdd keeps such a quad even when its fill amount is 0.
                v.fillMethod = -1;
                break;
        }
        v.fillAmount = q.fillAmount;
        v.fillClockwise = q.fillClockwise;
        v.cornerRadius = q.cornerRadius;
        UiAdd(v);
    }
    drawCalls = UiFlush();
    // UiFlush leaves the instances in place, so this counts the quads UiAdd accepted.
    return static_cast<int>(ui.instances.size());
}

}  // namespace vx::gl
