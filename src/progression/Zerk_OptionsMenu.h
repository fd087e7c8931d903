#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

#include <string>

namespace Zerk {

class Dropdown;
class PrefStore;
class Runtime;
class SceneObject;
class Slider;
class Text;
class Toggle;

// Every option as the store holds it under its "options..." key.
struct StoredOptions {
    bool fullscreen = false;
    int resolution = 0;
    int anisotropicFiltering = 2;
    int textureQuality = 0;
    bool vSync = true;
    int shadows = 2;
    int shadowQuality = 3;
    float shadowDistance = 50;
    int shadowProjectionMode = 1;
    int shadowmaskMode = 1;
    int shadowCascades = 2; // the list index: 0 none, 1 two, 2 four
    float lodBias = 1;
    bool realtimeReflectionProbes = true;
    bool softParticles = true;
    float volume = 100;
    int audioMode = 1; // the speaker mode minus one
    int voiceChatMode = 0;
    std::string microphone;
    float hipSensitivity = 1;
    float aimSensitivity = 0.8f;
    float scopeSensitivity = 0.2f;
    bool aimingToggle = true;
    bool crouchToggle = true;
    bool autoShootToggle = true;
    float fieldOfView = 60;

    // What the store holds, each absent or unusable value at its default (an index outside its
    // list is brought inside, with one log line).
    static StoredOptions read(Runtime& runtime);
    // False when the store refused a value. The screen's two keys are written only once the
    // player has chosen a screen, the microphone only while there is a recorder.
    bool write(PrefStore& store, bool withScreen, bool withMicrophone) const;
};

// Puts the stored options into effect: screen, quality, audio output, the player's settings and
// the microphone. The menu calls it once per client when it starts, so that what was chosen
// holds from the start and not only once the page has been opened.
void applyStoredOptions(Runtime& runtime);

// The settings page: graphics, audio, voice, controls and field of view. Each change takes effect
// at once and is stored. The page is inactive when its scene loads; its first activation fills the
// lists and sets every control from the store.
class Zerk_OptionsMenu : public Cloneable<Zerk_OptionsMenu> {
public:
    Ref<Dropdown> resolution;
    Ref<Dropdown> anisotropicFiltering;
    Ref<Dropdown> textureQuality;
    Ref<Toggle> vSync;
    Ref<Dropdown> shadows;
    Ref<Dropdown> shadowQuality;
    Ref<Slider> shadowDistance;
    Ref<Dropdown> shadowProjectionMode;
    Ref<Dropdown> shadowmaskMode;
    Ref<Dropdown> shadowCascades;
    Ref<Toggle> fullscreen;
    Ref<Toggle> softParticles;
    Ref<Toggle> realtimeReflectionProbes;
    Ref<Slider> lodBias;
    Ref<Slider> masterVolume;
    Ref<Dropdown> audioMode;
    Ref<Dropdown> voiceChatMode;
    Ref<Dropdown> voiceChatDevices;
    Ref<Slider> controlsHipSensitivity;
    Ref<Slider> controlsAimSensitivity;
    Ref<Slider> controlsScopeSensitivity;
    Ref<Toggle> controlsAimingToggle;
    Ref<Toggle> controlsCrouchToggle;
    Ref<Toggle> autoAimShoot;
    Ref<Slider> gameplayFieldOfView;
    Ref<Text> gameplayFieldOfViewText;
    // Shown again when the page closes (the pause menu's buttons); may be empty.
    Ref<SceneObject> backTo;
    bool loadDone = false;

    void Load();
    void Save();
    // Hides the page and shows backTo.
    void Close();
    void RedrawVoiceChatDevices();

    void ResolutionValueChanged(int index);
    void AnisotropicValueChanged(int index);
    void TextureQualityValueChanged(int index);
    void VSyncValueChanged(bool on);
    void ShadowsValueChanged(int index);
    void ShadowQualityValueChanged(int index);
    void ShadowDistanceValueChanged(float value);
    void ShadowCascadeModeChanged(int index);
    void ShadowmaskModeChanged(int index);
    void ShadowProjectionModeChanged(int index);
    void OnFullscreenValueChanged(bool on);
    void SoftParticlesChanged(bool on);
    void RealtimeReflectionProbesChanged(bool on);
    void LODBiasChanged(float value);
    void MasterVolumeValueChanged(float value);
    void AudioSpeakerModeChanged(int index);
    void VoiceChatModeChanged(int index);
    void VoiceChatDeviceChanged(int index);
    void ControlsHipSensitivityChanged(float value);
    void ControlsAimSensitivityChanged(float value);
    void ControlsScopeSensitivityChanged(float value);
    void ControlsAimingToggleChanged(bool on);
    void ControlsCrouchingToggleChanged(bool on);
    void ControlsAutoAimShoot(bool on);
    void GameplayFieldOfViewChanged(float value);

    void remapRefs(const RefRemap& remap) override;

protected:
    // The first activation.
    void onCreate() override;

private:
    void fillResolutions();
    void connect();

    // The player has chosen a resolution or full screen (now or before): only then is the screen
    // stored and set at the next start.
    bool screenChosen_ = false;
};

// The page's Back button.
class Zerk_OptionsButton : public Cloneable<Zerk_OptionsButton> {
public:
    Ref<Zerk_OptionsMenu> options;

    void remapRefs(const RefRemap& remap) override;

protected:
    void onCreate() override;
};

} // namespace Zerk
