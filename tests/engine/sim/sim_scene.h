/*
 * Builds two scene objects, one for the session and one for the camera, and keeps plain pointers
 * to their components so a test can switch one off or read it directly. The constructor does all
 * the work, so declaring a SimScene at the top of a test is enough.
 */
#pragma once
#include "engine/core/runtime.h"
#include "engine/xr/ar_anchor_manager.h"
#include "engine/xr/ar_camera_background.h"
#include "engine/xr/ar_camera_manager.h"
#include "engine/xr/ar_earth_manager.h"
#include "engine/xr/ar_geospatial_extension.h"
#include "engine/xr/ar_session.h"
#include "engine/xr/camera.h"

// The AR objects of the app's scene: a session object with the geospatial
// extension and the earth and anchor managers, and the AR camera.
struct SimScene {
    Engine::XR::ARSession* session = nullptr;
    Engine::XR::ARGeospatialExtension* extension = nullptr;
    Engine::XR::AREarthManager* earth = nullptr;
    Engine::XR::ARAnchorManager* anchors = nullptr;
    Engine::XR::ARCameraManager* cameraManager = nullptr;
    Engine::Camera* camera = nullptr;

    // Session, extension, earth manager and anchor manager share one object, while the camera, its
    // manager and its background sit on a second one.
    SimScene() {
        Engine::GameObject* sessionObject = Engine::GameObject::Create("AR Session");
        session = sessionObject->AddComponent<Engine::XR::ARSession>();
        extension = sessionObject->AddComponent<Engine::XR::ARGeospatialExtension>();
        earth = sessionObject->AddComponent<Engine::XR::AREarthManager>();
        anchors = sessionObject->AddComponent<Engine::XR::ARAnchorManager>();
        Engine::GameObject* cameraObject = Engine::GameObject::Create("AR Camera");
        camera = cameraObject->AddComponent<Engine::Camera>();
        // The tag is what marks this camera as the main one; the walk tests expect XR::MainCamera
        // to hand back this object's transform.
        camera->tag = Engine::Camera::MainCameraTag;
        cameraManager = cameraObject->AddComponent<Engine::XR::ARCameraManager>();
        cameraObject->AddComponent<Engine::XR::ARCameraBackground>();
    }
};
