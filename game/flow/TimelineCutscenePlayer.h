#pragma once
// The one design behind the game's four timeline cutscenes (the intro and the three endings): a scene singleton
// that plays a timeline behind a full-screen black fade screen of its own, turns the scene's other sounds down
// (background-audio ducking), and learns that its timeline has ended only through the director's stopped
// notice. This base holds what all four share: the fade screen, the director search, the background sources
// with their recorded volumes, the screen and sound fades, and the playing and completed flags.
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"

namespace engine {
class AudioListener;
class AudioSource;
class Camera;
class Canvas;
class Image;
class PlayableDirector;
}  // namespace engine

namespace game {

class TimelineCutscenePlayer : public engine::Behaviour {
public:
    // ---- settings every player has ----
    /// The player's view camera; when none is set, found at creation.
    engine::Ref<engine::Camera> gameplayCamera;
    /// Seconds of the fade to black.
    float fadeOutDuration = 1;
    /// Seconds of the fade from black.
    float fadeInDuration = 1;
    /// The sources turned down while the cutscene plays; when empty, found at creation.
    std::vector<engine::Ref<engine::AudioSource>> backgroundAudioSources;

    /// True from the first step of the cutscene until the last step of its finish.
    bool IsPlayingCutscene() const { return isPlayingCutscene; }
    /// The end has been handled; the cutscene can never start again.
    bool IsCutsceneCompleted() const { return cutsceneCompleted; }
    /// The fade screen's object and its black image, built at creation (none once destroyed).
    engine::Object* FadeScreen() const { return fadeScreenObject.get(); }
    engine::Image* FadeImage() const;
    /// A background source's volume as recorded at creation, or nullptr when it has none.
    const float* RecordedVolume(const engine::AudioSource* source) const;

    static constexpr int kSortingOrder = 9998;

protected:
    struct FadeScreenStyle {
        const char* name;
        int sortingOrder = kSortingOrder;
        /// The black image is a touch target, so the screen catches every touch while its object is active.
        bool blocksTouches = false;
        /// A root object kept across scene loads (else a child of the player's object).
        bool keptRoot = false;
    };

    /// Builds the screen: a canvas object drawn over everything, with a child "BlackImage" stretched over
    /// the whole canvas, black at the given opacity; the object is active.
    void CreateFadeScreen(const FadeScreenStyle& style, float alpha);
    /// The fade image's opacity, its colour unchanged; nothing without a fade image.
    void SetFadeAlpha(float alpha);
    /// The first director on an active object whose timeline asset is named exactly so, or nullptr.
    engine::PlayableDirector* FindDirectorByName(const std::string& timelineName) const;
    /// When backgroundAudioSources is empty: every source on an active object except the excluded ones, those
    /// on or under an object with a director, those on excludedObject, and the end screen's own source.
    void FindBackgroundAudioSources(const std::vector<const engine::AudioSource*>& excluded,
                                    const engine::Object* excludedObject = nullptr);
    /// Records each present background source's volume now.
    void BackupBackgroundAudioVolumes();
    /// Every present background source at volume 0 at once.
    void MuteAllBackgroundAudio();
    /// From the recorded volumes down to 0 (every present background source ends at 0).
    engine::Task FadeOutBackgroundAudio(float duration);
    /// From 0 up to the recorded volumes.
    engine::Task FadeInBackgroundAudio(float duration);
    /// The fade image 0 -> 1 over fadeOutDuration (always from 0), scaled time.
    engine::Task FadeToBlack();
    /// The fade image 1 -> 0 over fadeInDuration (always from 1), scaled time.
    engine::Task FadeFromBlack();
    /// Runs task as a sequence of this player and waits for it (for use inside the player's own sequences).
    engine::SequenceHandle Run(engine::Task task) { return startSequence(std::move(task)); }

    void onDestroy() override;

    bool cutsceneCompleted = false;
    bool isPlayingCutscene = false;
    engine::Ref<engine::Object> fadeScreenObject;
    engine::Ref<engine::Canvas> fadeCanvas;
    engine::Ref<engine::Image> fadeImage;
    engine::Ref<engine::AudioListener> gameplayAudioListener;
    /// In the order the sources were found (a list, so no order depends on addresses).
    std::vector<std::pair<engine::Ref<engine::AudioSource>, float>> backgroundAudioVolumes;
};

}  // namespace game
