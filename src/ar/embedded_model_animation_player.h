#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animation_clip.h"
#include "engine/anim/animation_clip_playable.h"
#include "engine/anim/avatar_mask.h"
#include "engine/anim/playable_graph.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"

namespace Pexor::Features::AR {

// Plays the animation clips stored with a model asset in a loop on the model
// instance it sits on: one clip playable per clip in a playable graph on the
// model's animator (added when the model has none), and, with several clips,
// a layer mixer with one transform mask per clip so that a clip named
// "Transform|Action" moves only that transform's part of the model.
//
// Enabling rebuilds everything (clips start again from 0); disabling or
// destroying frees the graph and its masks.
class EmbeddedModelAnimationPlayer : public Engine::Component {
public:
    // The resource path of the model whose clips play, and the clip names
    // asked for (blank entries dropped; none: the first usable clip); then
    // playback starts over.
    void Configure(std::string_view modelResourcePath, const std::vector<std::string>& clipNames);

    int PlayableClipCount() const { return static_cast<int>(_clipPlayables.size()); }
    int MaskedLayerCount() const { return static_cast<int>(_layerMasks.size()); }
    bool IsPlaying() const { return _graph.IsValid() && _graph.IsPlaying(); }
    const std::vector<std::string>& RequestedClipNames() const { return _requestedClipNames; }
    // Evaluates the graph once, advancing by max(0, deltaTimeSeconds), when it exists.
    void EvaluateForAudit(float deltaTimeSeconds);
    void StopPlayback() { DestroyGraph(); }

    // For inspection: the running graph, the clips in playing order and the
    // masks this component made.
    const Engine::Anim::PlayableGraph& Graph() const { return _graph; }
    const std::vector<std::shared_ptr<const Engine::Anim::AnimationClip>>& Clips() const { return _clips; }
    const std::vector<Engine::Anim::AnimationClipPlayable>& ClipPlayables() const { return _clipPlayables; }
    const std::vector<std::shared_ptr<Engine::Anim::AvatarMask>>& LayerMasks() const { return _layerMasks; }

    // The clips stored at the path that are to play: with no names the first
    // that is longer than 0 s and not a "__preview__" clip; otherwise, per
    // name in order, the first clip of that name longer than 0 s (a name asked
    // twice adds its clip twice), with a warning for each name not found.
    static void FindPlayableClips(const std::string& modelResourcePath,
                                  const std::vector<std::string>& requestedClipNames,
                                  std::vector<std::shared_ptr<const Engine::Anim::AnimationClip>>& result);
    // The mask of a "Transform|Action" clip over the root's hierarchy; none
    // without a bar, with the bar first, or (with a warning) when no transform
    // of that name exists.
    static std::shared_ptr<Engine::Anim::AvatarMask> CreateLayerMask(Engine::Transform* animatorRoot,
                                                                     const std::string& clipName);
    // "" for the root itself; otherwise the names from below the root down to
    // `current`, joined by "/" (up to the top of the scene when `current` is
    // not below the root).
    static std::string BuildRelativePath(const Engine::Transform* root, const Engine::Transform* current);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;

private:
    void Restart();
    void DestroyGraph();

    std::vector<std::string> _requestedClipNames;
    std::vector<std::shared_ptr<const Engine::Anim::AnimationClip>> _clips;
    std::vector<Engine::Anim::AnimationClipPlayable> _clipPlayables;
    std::vector<std::shared_ptr<Engine::Anim::AvatarMask>> _layerMasks;
    std::string _modelResourcePath;
    Engine::Anim::PlayableGraph _graph;
};

}  // namespace Pexor::Features::AR
