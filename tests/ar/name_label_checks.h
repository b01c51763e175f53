#pragma once
// The name label the spawners put above a point's visual: a white, centred
// 3D text 1.2 m above it that turns to the camera.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/game_object.h"
#include "engine/render/text_mesh.h"
#include "src/ar/billboard_to_camera.h"

namespace Pexor::Features::AR {

inline void ExpectNameLabel(const Engine::GameObject* label, const std::string& text) {
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->transform()->localPosition, Engine::Vector3(0.0f, 1.2f, 0.0f));
    const auto* mesh = label->GetComponent<Engine::Render::TextMesh>();
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->text, text);
    EXPECT_EQ(mesh->fontSize, 56);
    EXPECT_FLOAT_EQ(mesh->characterSize, 0.07f);
    EXPECT_EQ(mesh->anchor, Engine::UI::TextAnchor::MiddleCenter);
    EXPECT_EQ(mesh->alignment, Engine::Render::TextAlignment::Center);
    EXPECT_EQ(mesh->color, Engine::UI::Color::White());
    EXPECT_NE(label->GetComponent<BillboardToCamera>(), nullptr);
}

}  // namespace Pexor::Features::AR
