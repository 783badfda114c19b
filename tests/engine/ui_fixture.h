// A small UI world for the UI tests: the engine core with an exact frame time, a 1080 x 1920 screen and helpers
// that build canvases and boxes the way scene builders do.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace vx::test {

class UiWorld : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Init(std::make_unique<FixedStepClock>(0.02));
        Screen::width = 1080;
        Screen::height = 1920;
        EventSystem::enabled = true;
        Input::Reset();
    }
    void TearDown() override {
        EventSystem::CancelAll();
        Engine::Shutdown();
        Screen::width = 1080;
        Screen::height = 1920;
    }

    static GameObject& MakeCanvas(const std::string& name, int sortingOrder = 0) {
        GameObject& go = GameObject::Create(name);
        go.AddComponent<RectTransform>();
        go.AddComponent<Canvas>().sortingOrder = sortingOrder;
        return go;
    }
    // A centred box of the given size at a position from the parent's centre, with an Image that takes pointers.
    static GameObject& Box(const std::string& name, GameObject& parent, glm::vec2 position, glm::vec2 size) {
        GameObject& go = GameObject::Create(name, &parent.transform());
        auto& rt = go.AddComponent<RectTransform>();
        rt.anchoredPosition = position;
        rt.sizeDelta = size;
        go.AddComponent<Image>();
        return go;
    }
    static void Frame(int n = 1) {
        for (int i = 0; i < n; ++i) Engine::Frame();
    }
};

}  // namespace vx::test
