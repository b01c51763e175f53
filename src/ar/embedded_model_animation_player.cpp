/*
 * Builds a playable graph that loops a model's embedded clips. Configure and OnEnable both go
 * through Restart, which frees the old graph, selects the clips, prepares the animator and
 * connects one playable per clip, directly or through a masked layer mixer. The clips, playables
 * and masks belong to the current graph and are cleared with it. The graph advances the playables
 * by itself, while Update only wraps their times to make them loop.
 */
#include "src/ar/embedded_model_animation_player.h"

#include <cmath>
#include <limits>

#include "engine/anim/animation_layer_mixer_playable.h"
#include "engine/anim/animation_playable_output.h"
#include "engine/anim/animator.h"
#include "engine/anim/model_asset.h"
#include "engine/core/log.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "src/navigation/blank_text.h"

namespace Pexor::Features::AR {
namespace {

using Engine::Anim::AnimationClip;

// Clips with this prefix are passed over only when no names were requested; one that is asked for
// by name still plays.
constexpr std::string_view PreviewPrefix = "__preview__";

// Every transform of the hierarchy, the root first, inactive ones included.
void CollectHierarchy(Engine::GameObject& object, std::vector<Engine::Transform*>& out) {
    // A parent comes before its children. CreateLayerMask relies on this order for its name search
    // and uses each position as the index in the mask.
    out.push_back(object.transform());
    for (const auto& child : object.children()) CollectHierarchy(*child, out);
}

void KeepSkinnedBoundsUpdated(Engine::GameObject& object) {
    // Animation can carry a mesh outside the bounds of its rest pose, and stale bounds could get
    // it culled while it is in view.
    for (auto* renderer : object.GetComponents<Engine::Render::SkinnedMeshRenderer>())
        renderer->updateWhenOffscreen = true;
    for (const auto& child : object.children()) KeepSkinnedBoundsUpdated(*child);
}

bool IsAncestorOf(const Engine::Transform* ancestor, const Engine::Transform* t) {
    // Starts at the parent, so a transform is not its own ancestor, and a null `t` gives false.
    for (const Engine::Transform* p = t ? t->parent() : nullptr; p; p = p->parent())
        if (p == ancestor) return true;
    return false;
}

}  // namespace

void EmbeddedModelAnimationPlayer::Configure(std::string_view modelResourcePath,
                                             const std::vector<std::string>& clipNames) {
    _modelResourcePath.assign(modelResourcePath);
    _requestedClipNames.clear();
    for (const std::string& name : clipNames)
        if (!Navigation::IsBlankText(name)) _requestedClipNames.push_back(name);
    Restart();
}

void EmbeddedModelAnimationPlayer::EvaluateForAudit(float deltaTimeSeconds) {
    if (_graph.IsValid()) _graph.Evaluate(std::max(0.0f, deltaTimeSeconds));
}

void EmbeddedModelAnimationPlayer::OnEnable() { Restart(); }
void EmbeddedModelAnimationPlayer::OnDisable() { DestroyGraph(); }
void EmbeddedModelAnimationPlayer::OnDestroy() { DestroyGraph(); }

void EmbeddedModelAnimationPlayer::Update() {
    for (std::size_t i = 0; i < _clipPlayables.size(); ++i) {
        auto& playable = _clipPlayables[i];
        if (!playable.IsValid()) continue;
        const auto clip = playable.GetAnimationClip();
        if (!clip) continue;
        const double length = clip->length();
        // Written as a negation so that a NaN length is skipped as well as zero or a negative one;
        // fmod needs a positive length.
        if (!(length > 0)) continue;
        const double time = playable.GetTime();
        // The overshoot is kept, so the loop doesn't lose time: a 2 s clip at 2.3 s goes on from
        // 0.3 s.
        if (time >= length) playable.SetTime(std::fmod(time, length));
    }
}

void EmbeddedModelAnimationPlayer::Restart() {
    // Must come first: FindPlayableClips appends to its result, so old entries in _clips would
    // otherwise play again.
    DestroyGraph();
    // OnEnable can run before Configure has given a path; there is then nothing to play yet.
    if (Navigation::IsBlankText(_modelResourcePath)) return;

    FindPlayableClips(_modelResourcePath, _requestedClipNames, _clips);
    if (_clips.empty()) {
        Engine::Log::Warning("[Pexor] Model '" + _modelResourcePath + "' has no requested embedded AnimationClip.");
        return;
    }

    Engine::GameObject* object = gameObject();
    // An animator already in the hierarchy is preferred, and may sit on a child. Masks and their
    // paths are therefore built from the animator's transform, not from this object's.
    auto* animator = object->GetComponentInChildren<Engine::Anim::Animator>();
    if (!animator) animator = object->AddComponent<Engine::Anim::Animator>();
    // Keeps root motion in a clip from moving the instance away from where it was placed.
    animator->applyRootMotion = false;
    animator->cullingMode = Engine::Anim::AnimatorCullingMode::AlwaysAnimate;
    KeepSkinnedBoundsUpdated(*object);

    _graph = Engine::Anim::PlayableGraph::Create(object->name + "_EmbeddedAnimation");
    _graph.SetTimeUpdateMode(Engine::Anim::DirectorUpdateMode::GameTime);
    for (const auto& clip : _clips) {
        auto playable = Engine::Anim::AnimationClipPlayable::Create(_graph, clip);
        playable.SetApplyFootIK(false);
        // Without an end, the playable's time runs on past the clip's length, and Update does the
        // looping.
        playable.SetDuration(std::numeric_limits<double>::infinity());
        _clipPlayables.push_back(playable);
    }

    auto output = Engine::Anim::AnimationPlayableOutput::Create(_graph, "EmbeddedAnimation", animator);
    // A single clip drives the output directly and gets no mask, even when its name has the
    // "Transform|Action" form.
    if (_clipPlayables.size() == 1) {
        output.SetSourcePlayable(_clipPlayables.front());
    } else {
        auto mixer = Engine::Anim::AnimationLayerMixerPlayable::Create(_graph, static_cast<int>(_clipPlayables.size()));
        for (std::size_t i = 0; i < _clipPlayables.size(); ++i) {
            const int layer = static_cast<int>(i);
            mixer.ConnectInput(layer, _clipPlayables[i]);
            mixer.SetInputWeight(layer, 1.0f);
            // Layers above the first override what lies below them instead of adding to it, which
            // is why each should be limited to its own part by a mask.
            if (i > 0) mixer.SetLayerAdditive(layer, false);
            if (auto mask = CreateLayerMask(animator->transform(), _clips[i]->name)) {
                // The mixer gets the mask before the move below, which leaves the local pointer
                // empty.
                mixer.SetLayerMaskFromAvatarMask(layer, mask);
                _layerMasks.push_back(std::move(mask));
            }
        }
        output.SetSourcePlayable(mixer);
    }
    // Playback starts only once the output has its source.
    _graph.Play();
}

void EmbeddedModelAnimationPlayer::DestroyGraph() {
    // The check lets this run repeatedly, as when OnDisable is followed by OnDestroy.
    if (_graph.IsValid()) _graph.Destroy();
    _graph = {};
    _clips.clear();
    _clipPlayables.clear();
    _layerMasks.clear();
}

void EmbeddedModelAnimationPlayer::FindPlayableClips(const std::string& modelResourcePath,
                                                     const std::vector<std::string>& requestedClipNames,
                                                     std::vector<std::shared_ptr<const AnimationClip>>& result) {
    const auto clips = Engine::Anim::ModelAsset::LoadClips(modelResourcePath);
    auto usable = [](const std::shared_ptr<const AnimationClip>& clip) { return clip && clip->length() > 0; };

    if (requestedClipNames.empty()) {
        for (const auto& clip : clips) {
            if (usable(clip) && !clip->name.starts_with(PreviewPrefix)) {
                result.push_back(clip);
                break;
            }
        }
        return;
    }
    // Names form the outer loop, so the result follows the requested order and not the asset's.
    // That order becomes the layer order in the mixer, where later layers override earlier ones.
    for (const std::string& name : requestedClipNames) {
        bool found = false;
        for (const auto& clip : clips) {
            if (usable(clip) && clip->name == name) {
                result.push_back(clip);
                found = true;
                break;
            }
        }
        if (!found)
            Engine::Log::Warning("[Pexor] AnimationClip '" + name + "' was not found in '" + modelResourcePath + "'.");
    }
}

std::shared_ptr<Engine::Anim::AvatarMask> EmbeddedModelAnimationPlayer::CreateLayerMask(
    Engine::Transform* animatorRoot, const std::string& clipName) {
    // "Arm|Wave" has its bar at index 3, so the transform looked for is "Arm".
    const std::size_t bar = clipName.find('|');
    if (!animatorRoot || bar == std::string::npos || bar == 0) return nullptr;
    const std::string transformName = clipName.substr(0, bar);

    std::vector<Engine::Transform*> transforms;
    CollectHierarchy(*animatorRoot->gameObject(), transforms);
    Engine::Transform* target = nullptr;
    // The first match wins, so with duplicate names it is the one met first when walking down from
    // the root.
    for (Engine::Transform* t : transforms)
        if (t->gameObject()->name == transformName) {
            target = t;
            break;
        }
    if (!target) {
        Engine::Log::Warning("[Pexor] Could not isolate animation layer '" + clipName + "': transform '" +
                             transformName + "' is missing.");
        return nullptr;
    }

    auto mask = std::make_shared<Engine::Anim::AvatarMask>();
    mask->name = transformName + "_RuntimeMask";
    mask->SetTransformCount(static_cast<int>(transforms.size()));
    for (std::size_t i = 0; i < transforms.size(); ++i) {
        Engine::Transform* t = transforms[i];
        // Besides the target and everything below it, the chain from the root down to it stays
        // active. With Root/Spine/Arm/Hand, Root/Spine/Head and target Arm, the active ones are
        // Root, Spine, Arm and Hand, while Head is off.
        const bool active =
            t == animatorRoot || t == target || IsAncestorOf(target, t) || IsAncestorOf(t, target);
        mask->SetTransformPath(static_cast<int>(i), BuildRelativePath(animatorRoot, t));
        mask->SetTransformActive(static_cast<int>(i), active);
    }
    return mask;
}

std::string EmbeddedModelAnimationPlayer::BuildRelativePath(const Engine::Transform* root,
                                                            const Engine::Transform* current) {
    if (!current || current == root) return "";
    std::string path;
    // Walks upwards and puts each name in front: for a Hand below an Arm below the root, the path
    // grows from "Hand" to "Arm/Hand".
    for (const Engine::Transform* t = current; t && t != root; t = t->parent())
        path = path.empty() ? t->gameObject()->name : t->gameObject()->name + "/" + path;
    return path;
}

}  // namespace Pexor::Features::AR
