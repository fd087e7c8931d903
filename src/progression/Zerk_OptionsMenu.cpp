/*
 * Keeps the game's options in three places at once: the preference store, the running engine and
 * game settings, and the controls of the options page. StoredOptions::read gathers stored values
 * over defaults, and applyStoredOptions pushes them out without any page. The page fills its
 * lists, subscribes its handlers and then loads, which shows the values and applies them. From
 * then on a change handler applies its own value first and calls Save, which reads several values
 * back from the engine and the game settings. The screen mode is stored and applied only once it
 * has been chosen, which screenChosen_ tracks.
 */
#include "progression/Zerk_OptionsMenu.h"

#include "contracts/Zerk_GameSettings.h"
#include "platform/audio/Audio.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"
#include "platform/prefs/PrefStore.h"
#include "platform/prefs/PrefsExtended.h"
#include "platform/render/Graphics.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "platform/voice/VoiceService.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

namespace Zerk {

namespace {

// Choices run from 0 to 6 and stand for SpeakerMode values 1 to 7, see applySpeakerMode.
constexpr int kSpeakerModes = 7;
constexpr int kVoiceModes = 3;

// Without an audio service the list is empty, which callers treat as having no microphone. The
// order matters, since the page's device list uses positions in it.
std::vector<std::string> microphones(Runtime& runtime) {
    Audio* audio = runtime.service<Audio>();
    return audio ? audio->microphoneDevices() : std::vector<std::string>{};
}

// The entry of the screen's list that is showing now, or the last one.
int currentResolutionIndex(Runtime& runtime) {
    Graphics& g = graphics(runtime);
    const std::vector<Resolution> list = g.resolutions();
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].width == g.width() && list[i].height == g.height())
            return static_cast<int>(i);
    // An empty list gives -1. clampIndex turns that into 0 and applyResolution handles an empty
    // list itself.
    return static_cast<int>(list.size()) - 1;
}

// Brings a stored index into 0 to count - 1: with 3 choices, 7 becomes 2 and -1 becomes 0. The
// store is not corrected here, so the warning returns at the next read until a valid value is
// saved.
int clampIndex(Runtime& runtime, std::string_view key, int index, int count) {
    // The inner max keeps the upper bound at 0 when count is 0; std::clamp requires that its upper
    // bound is not below the lower one.
    const int clamped = std::clamp(index, 0, std::max(count - 1, 0));
    if (clamped != index)
        runtime.log().warning("[Options] {} holds {}, outside its {} choices; {} is used.", key,
                              index, count, clamped);
    return clamped;
}

// Sets the size, refresh rate and full-screen state of one list entry. The index is clamped again
// because it can come straight from the control or from a read without a store.
void applyResolution(Runtime& runtime, int index, bool fullScreen) {
    Graphics& g = graphics(runtime);
    const std::vector<Resolution> list = g.resolutions();
    // With no entry to choose, only the full-screen state can be applied; clamping against size()
    // - 1 would also have an upper bound of -1.
    if (list.empty()) {
        g.setFullScreen(fullScreen);
        return;
    }
    const Resolution& r =
        list[static_cast<size_t>(std::clamp<int>(index, 0, static_cast<int>(list.size()) - 1))];
    g.setResolution(r.width, r.height, fullScreen, r.refreshRate);
}

// Copies the current quality settings, lets the caller edit the copy, and hands the whole set
// back. Fields the caller leaves alone therefore keep their current values, and several edits in
// one call reach the engine together.
template <class F>
void changeQuality(Runtime& runtime, F&& change) {
    Graphics& g = graphics(runtime);
    QualitySettings q = g.quality();
    change(q);
    g.setQuality(q);
}

// Turns a list position into a number of cascades: 0, 1 and 2 give 0, 2 and 4. The store and the
// control hold the position, the engine holds the number, so the two must not be mixed.
int cascadeCount(int index) {
    // Indices past the list's three are passed on unchanged.
    return index == 0 ? 0 : index == 1 ? 2 : index == 2 ? 4 : index;
}

// The list starts at 0 but the modes used here start at 1, so choice 1, the stored default,
// becomes mode 2. Callers pass an index already limited to 0 to 6.
void applySpeakerMode(Runtime& runtime, int index) {
    Audio* audio = runtime.service<Audio>();
    if (!audio)
        return;
    AudioConfig config = audio->audioConfig();
    const auto mode = static_cast<SpeakerMode>(index + 1);
    // The audio output is reset only when the mode really changes, since Load applies the stored
    // mode even if it is already in use.
    if (config.speakerMode == mode)
        return;
    config.speakerMode = mode;
    if (!audio->resetAudio(config))
        runtime.log().warning("[Options] The audio output refused speaker mode {}.", index + 1);
}

// Does nothing without a voice service or a primary recorder, and leaves a recorder that already
// uses this microphone alone.
void applyMicrophone(Runtime& runtime, const std::string& name) {
    VoiceService* voice = VoiceService::of(runtime);
    VoiceRecorder* recorder = voice ? voice->primaryRecorder() : nullptr;
    if (recorder && recorder->microphone() != name)
        recorder->setMicrophone(name);
}

// Everything but the screen, which changes only when the player asks for it.
void applyAllButScreen(Runtime& runtime, const StoredOptions& o) {
    // One edit for the whole group, so the engine receives the quality settings once instead of
    // once per field.
    changeQuality(runtime, [&](QualitySettings& q) {
        q.anisotropicFiltering = o.anisotropicFiltering;
        q.mipmapLimit = o.textureQuality;
        q.vSyncCount = o.vSync ? 1 : 0;
        q.shadows = o.shadows;
        q.shadowResolution = o.shadowQuality;
        q.shadowDistance = o.shadowDistance;
        q.shadowProjection = o.shadowProjectionMode;
        q.shadowmaskMode = o.shadowmaskMode;
        q.shadowCascades = cascadeCount(o.shadowCascades);
        q.lodBias = o.lodBias;
        q.realtimeReflectionProbes = o.realtimeReflectionProbes;
        q.softParticles = o.softParticles;
    });
    // The option runs from 0 to 100 and the audio service gets a fraction: 50 becomes 0.5.
    if (Audio* audio = runtime.service<Audio>())
        audio->setMasterVolume(o.volume / 100);
    applySpeakerMode(runtime, o.audioMode);
    Zerk_GameSettings& s = Zerk_GameSettings::of(runtime);
    s.voiceChatTransmitMode = static_cast<VoiceTransmitMode>(o.voiceChatMode);
    s.hipSensitivity = o.hipSensitivity;
    s.aimSensitivity = o.aimSensitivity;
    s.fullScreenAimSensitivity = o.scopeSensitivity;
    s.isAimingToggle = o.aimingToggle;
    s.isCrouchToggle = o.crouchToggle;
    s.isAutoShootToggle = o.autoShootToggle;
    s.baseFov = o.fieldOfView;
    // The name is empty when nothing was stored and no device exists. A stored device may also
    // have been unplugged since, so it is passed on only if it is in the present list.
    if (!o.microphone.empty()) {
        const std::vector<std::string> present = microphones(runtime);
        if (std::find(present.begin(), present.end(), o.microphone) != present.end())
            applyMicrophone(runtime, o.microphone);
    }
}

// A float that is not a number reads as its default.
float finite(float value, float fallback) {
    return std::isfinite(value) ? value : fallback;
}

} // namespace

// Starts with the current screen and the first microphone, then lets stored values override them.
// Because missing keys are filled in this way, the result does not tell whether a value was really
// stored; callers that need to know ask the store with hasKey.
StoredOptions StoredOptions::read(Runtime& runtime) {
    StoredOptions o;
    PrefStore* store = runtime.service<PrefStore>();
    Graphics& g = graphics(runtime);
    o.fullscreen = g.fullScreen();
    o.resolution = currentResolutionIndex(runtime);
    const std::vector<std::string> mics = microphones(runtime);
    o.microphone = mics.empty() ? "" : mics.front();
    // Without a store the screen and microphone found above are returned, and the other fields
    // keep the values StoredOptions starts with.
    if (!store)
        return o;
    PrefsExtended p(*store);
    // Reads a list position and limits it to the choices the list has, so a damaged or outdated
    // value cannot select past the end.
    const auto index = [&](const char* key, int fallback, int count) {
        return clampIndex(runtime, key, store->getInt(key, fallback), count);
    };
    const auto number = [&](const char* key, float fallback) {
        return finite(store->getFloat(key, fallback), fallback);
    };
    o.fullscreen = p.GetBool("optionsFullscreen", o.fullscreen);
    // The number of choices is that of the present screen list, which can differ from the one in
    // use when the index was stored. An index of 12 with 10 entries left becomes 9.
    o.resolution =
        index("optionsResolution", o.resolution, static_cast<int>(g.resolutions().size()));
    o.anisotropicFiltering = index("optionsAnisotropicFiltering", 2, 3);
    o.textureQuality = index("optionsTextureQuality", 0, 4);
    o.vSync = p.GetBool("optionsVerticalSync", true);
    o.shadows = index("optionsShadows", 2, 3);
    o.shadowQuality = index("optionsShadowsQuality", 3, 4);
    o.shadowDistance = number("optionsShadowDistance", 50);
    o.shadowProjectionMode = index("optionsShadowProjectionMode", 1, 2);
    o.shadowmaskMode = index("optionsShadowmaskMode", 1, 2);
    o.shadowCascades = index("optionsShadowCascades", 2, 3);
    o.lodBias = number("optionsLodBias", 1);
    o.realtimeReflectionProbes = p.GetBool("optionsRealtimeReflectionProbes", true);
    o.softParticles = p.GetBool("optionsSoftParticles", true);
    // The finite check has to come before the clamp, because NaN compares false with both bounds
    // and would pass through std::clamp unchanged.
    o.volume = std::clamp(number("optionsVolume", 100), 0.0f, 100.0f);
    o.audioMode = index("optionsAudioMode", 1, kSpeakerModes);
    o.voiceChatMode = index("optionsVoiceChatMode", 0, kVoiceModes);
    // The name is not checked against the present devices here; Load and applyAllButScreen each
    // look it up before using it.
    o.microphone = store->getString("optionsVoiceChatMicrophone", o.microphone);
    o.hipSensitivity = number("optionsHipSensitivity", 1);
    o.aimSensitivity = number("optionsAimSensitivity", 0.8f);
    o.scopeSensitivity = number("optionsScopeSensitivity", 0.2f);
    o.aimingToggle = p.GetBool("optionsAimingToggle", true);
    o.crouchToggle = p.GetBool("optionsCrouchToggle", true);
    // This key belongs to autoShootToggle, while the similar "optionsAimingToggle" above belongs
    // to aimingToggle. write uses the same pairing, and swapping them would exchange players'
    // stored choices.
    o.autoShootToggle = p.GetBool("optionsAimToggle", true);
    o.fieldOfView = number("optionsFieldOfView", 60);
    return o;
}

// Stores the fields under the keys that read uses, so a key changed in one must change in the
// other. The screen and microphone are skipped on request, which leaves their stored values as
// they were instead of recording a value nobody chose.
bool StoredOptions::write(PrefStore& store, bool withScreen, bool withMicrophone) const {
    PrefsExtended p(store);
    // The calls are chained with &&, so the first refused value ends the chain and makes the
    // callback return false.
    return store.writeTogether([&] {
        return (!withScreen || (p.SetBool("optionsFullscreen", fullscreen) &&
                                store.setInt("optionsResolution", resolution))) &&
               store.setInt("optionsAnisotropicFiltering", anisotropicFiltering) &&
               store.setInt("optionsTextureQuality", textureQuality) &&
               p.SetBool("optionsVerticalSync", vSync) && store.setInt("optionsShadows", shadows) &&
               store.setInt("optionsShadowsQuality", shadowQuality) &&
               store.setFloat("optionsShadowDistance", shadowDistance) &&
               store.setInt("optionsShadowProjectionMode", shadowProjectionMode) &&
               store.setInt("optionsShadowmaskMode", shadowmaskMode) &&
               store.setInt("optionsShadowCascades", shadowCascades) &&
               store.setFloat("optionsLodBias", lodBias) &&
               p.SetBool("optionsRealtimeReflectionProbes", realtimeReflectionProbes) &&
               p.SetBool("optionsSoftParticles", softParticles) &&
               store.setFloat("optionsVolume", volume) &&
               store.setInt("optionsAudioMode", audioMode) &&
               store.setInt("optionsVoiceChatMode", voiceChatMode) &&
               (!withMicrophone || store.setString("optionsVoiceChatMicrophone", microphone)) &&
               store.setFloat("optionsHipSensitivity", hipSensitivity) &&
               store.setFloat("optionsAimSensitivity", aimSensitivity) &&
               store.setFloat("optionsScopeSensitivity", scopeSensitivity) &&
               p.SetBool("optionsAimingToggle", aimingToggle) &&
               p.SetBool("optionsCrouchToggle", crouchToggle) &&
               p.SetBool("optionsAimToggle", autoShootToggle) &&
               store.setFloat("optionsFieldOfView", fieldOfView);
    });
}

// Applies the stored options without needing the page or its controls.
void applyStoredOptions(Runtime& runtime) {
    const StoredOptions o = StoredOptions::read(runtime);
    applyAllButScreen(runtime, o);
    PrefStore* store = runtime.service<PrefStore>();
    // read always supplies a screen mode, so the keys themselves are checked. With neither stored,
    // the screen stays as it is; with only one, the other part comes from the current screen.
    if (store && (store->hasKey("optionsResolution") || store->hasKey("optionsFullscreen")))
        applyResolution(runtime, o.resolution, o.fullscreen);
}

// ---- the page

void Zerk_OptionsMenu::remapRefs(const RefRemap& remap) {
    // A Ref added to the page needs a line here too, or the remapping passes it by.
    remap(resolution);
    remap(anisotropicFiltering);
    remap(textureQuality);
    remap(vSync);
    remap(shadows);
    remap(shadowQuality);
    remap(shadowDistance);
    remap(shadowProjectionMode);
    remap(shadowmaskMode);
    remap(shadowCascades);
    remap(fullscreen);
    remap(softParticles);
    remap(realtimeReflectionProbes);
    remap(lodBias);
    remap(masterVolume);
    remap(audioMode);
    remap(voiceChatMode);
    remap(voiceChatDevices);
    remap(controlsHipSensitivity);
    remap(controlsAimSensitivity);
    remap(controlsScopeSensitivity);
    remap(controlsAimingToggle);
    remap(controlsCrouchToggle);
    remap(autoAimShoot);
    remap(gameplayFieldOfView);
    remap(gameplayFieldOfViewText);
    remap(backTo);
}

// The resolution list must be filled before Load selects an entry in it. Subscribing before Load
// is harmless, because Load sets the controls without notifying.
void Zerk_OptionsMenu::onCreate() {
    fillResolutions();
    connect();
    Load();
}

void Zerk_OptionsMenu::fillResolutions() {
    if (!resolution)
        return;
    // Entries keep the order of the screen's list, so a position in the control is also the index
    // applyResolution expects. A mode of 1920 by 1080 at 60 reads "1920x1080@60Hz".
    resolution->clearOptions();
    std::vector<std::string> texts;
    for (const Resolution& r : graphics(runtime()).resolutions())
        texts.push_back(fmt::format("{}x{}@{}Hz", r.width, r.height, r.refreshRate));
    resolution->addOptions(texts);
}

namespace {

// Subscribes a page method to a control's change event, or does nothing if the page lacks that
// control. Value is deduced from the handler's parameter: an index, a switch state or a number.
template <class Control, class Value>
void bind(Zerk_OptionsMenu& menu, const Ref<Control>& control,
          void (Zerk_OptionsMenu::*handler)(Value)) {
    if (!control)
        return;
    Ref<Zerk_OptionsMenu> self(&menu);
    // The callback holds a Ref rather than a bare this and tests it on each call, so the handler
    // runs only while the Ref still leads to the page.
    control->onValueChanged.subscribe([self, handler](Value v) {
        if (self)
            ((*self).*handler)(v);
    });
}

} // namespace

// Pairs each control with the handler for its option. A control missing here would still show its
// stored value, but changing it would neither apply nor save anything.
void Zerk_OptionsMenu::connect() {
    using M = Zerk_OptionsMenu;
    bind(*this, resolution, &M::ResolutionValueChanged);
    bind(*this, anisotropicFiltering, &M::AnisotropicValueChanged);
    bind(*this, textureQuality, &M::TextureQualityValueChanged);
    bind(*this, vSync, &M::VSyncValueChanged);
    bind(*this, shadows, &M::ShadowsValueChanged);
    bind(*this, shadowQuality, &M::ShadowQualityValueChanged);
    bind(*this, shadowDistance, &M::ShadowDistanceValueChanged);
    bind(*this, shadowProjectionMode, &M::ShadowProjectionModeChanged);
    bind(*this, shadowmaskMode, &M::ShadowmaskModeChanged);
    bind(*this, shadowCascades, &M::ShadowCascadeModeChanged);
    bind(*this, fullscreen, &M::OnFullscreenValueChanged);
    bind(*this, softParticles, &M::SoftParticlesChanged);
    bind(*this, realtimeReflectionProbes, &M::RealtimeReflectionProbesChanged);
    bind(*this, lodBias, &M::LODBiasChanged);
    bind(*this, masterVolume, &M::MasterVolumeValueChanged);
    bind(*this, audioMode, &M::AudioSpeakerModeChanged);
    bind(*this, voiceChatMode, &M::VoiceChatModeChanged);
    bind(*this, voiceChatDevices, &M::VoiceChatDeviceChanged);
    bind(*this, controlsHipSensitivity, &M::ControlsHipSensitivityChanged);
    bind(*this, controlsAimSensitivity, &M::ControlsAimSensitivityChanged);
    bind(*this, controlsScopeSensitivity, &M::ControlsScopeSensitivityChanged);
    bind(*this, controlsAimingToggle, &M::ControlsAimingToggleChanged);
    bind(*this, controlsCrouchToggle, &M::ControlsCrouchingToggleChanged);
    bind(*this, autoAimShoot, &M::ControlsAutoAimShoot);
    bind(*this, gameplayFieldOfView, &M::GameplayFieldOfViewChanged);
}

namespace {

// The show overloads set a control without raising its change event. Otherwise displaying a stored
// value would run the handler, applying and saving it again. A dropdown also needs its visible
// text refreshed.
void show(const Ref<Dropdown>& d, int value) {
    if (!d)
        return;
    d->setValueWithoutNotify(value);
    d->refreshShownValue();
}
void show(const Ref<Toggle>& t, bool on) {
    if (t)
        t->setIsOnWithoutNotify(on);
}
void show(const Ref<Slider>& s, float value) {
    if (s)
        s->setValueWithoutNotify(value);
}

} // namespace

// Reads the options once, shows them, and applies the same values, so controls and engine start
// out agreeing. The screen is not applied here.
void Zerk_OptionsMenu::Load() {
    const StoredOptions o = StoredOptions::read(runtime());
    show(fullscreen, o.fullscreen);
    show(resolution, o.resolution);
    show(anisotropicFiltering, o.anisotropicFiltering);
    show(textureQuality, o.textureQuality);
    show(vSync, o.vSync);
    show(shadows, o.shadows);
    show(shadowQuality, o.shadowQuality);
    show(shadowDistance, o.shadowDistance);
    show(shadowProjectionMode, o.shadowProjectionMode);
    show(shadowmaskMode, o.shadowmaskMode);
    show(shadowCascades, o.shadowCascades);
    show(lodBias, o.lodBias);
    show(realtimeReflectionProbes, o.realtimeReflectionProbes);
    show(softParticles, o.softParticles);
    show(masterVolume, o.volume);
    show(audioMode, o.audioMode);
    show(voiceChatMode, o.voiceChatMode);
    // The device list is rebuilt first, since the selection below is a position in it. If the
    // wanted microphone is absent, no entry is selected for it.
    RedrawVoiceChatDevices();
    const std::vector<std::string> mics = microphones(runtime());
    const auto mic = std::find(mics.begin(), mics.end(), o.microphone);
    if (mic != mics.end())
        show(voiceChatDevices, static_cast<int>(mic - mics.begin()));
    show(controlsHipSensitivity, o.hipSensitivity);
    show(controlsAimSensitivity, o.aimSensitivity);
    show(controlsScopeSensitivity, o.scopeSensitivity);
    show(controlsAimingToggle, o.aimingToggle);
    show(controlsCrouchToggle, o.crouchToggle);
    show(autoAimShoot, o.autoShootToggle);
    show(gameplayFieldOfView, o.fieldOfView);
    // Rounds to the nearest whole degree: 59.6 shows as 60, where the cast alone would give 59.
    if (gameplayFieldOfViewText)
        gameplayFieldOfViewText->setText(
            fmt::format("Field of View: {}\u00b0 ", static_cast<int>(std::lround(o.fieldOfView))));
    applyAllButScreen(runtime(), o);
    PrefStore* store = runtime().service<PrefStore>();
    // A screen mode stored earlier counts as chosen, so later saves keep writing it. Otherwise it
    // stays unwritten until one of the two screen handlers sets the flag.
    screenChosen_ =
        store && (store->hasKey("optionsResolution") || store->hasKey("optionsFullscreen"));
    // Set last, because Save does nothing until it is true and must not store controls that are
    // only partly filled.
    loadDone = true;
}

void Zerk_OptionsMenu::Save() {
    if (!loadDone)
        return;
    PrefStore* store = runtime().service<PrefStore>();
    if (!store)
        return;
    // The stored options are the base, so an option whose control is absent from the page keeps
    // its stored value instead of falling back to a default.
    StoredOptions o = StoredOptions::read(runtime());
    const Graphics& g = graphics(runtime());
    const QualitySettings& q = g.quality();
    const Zerk_GameSettings& s = Zerk_GameSettings::of(runtime());
    // Taken from the engine rather than from the toggle, while the resolution index comes from the
    // control.
    o.fullscreen = g.fullScreen();
    if (resolution)
        o.resolution = resolution->value();
    if (anisotropicFiltering)
        o.anisotropicFiltering = anisotropicFiltering->value();
    if (textureQuality)
        o.textureQuality = textureQuality->value();
    if (vSync)
        o.vSync = vSync->isOn();
    if (shadows)
        o.shadows = shadows->value();
    if (shadowQuality)
        o.shadowQuality = shadowQuality->value();
    if (shadowDistance)
        o.shadowDistance = shadowDistance->value();
    // These five are the engine's current values, whatever the controls show.
    o.shadowProjectionMode = q.shadowProjection;
    o.shadowmaskMode = q.shadowmaskMode;
    // Stored from the control, not from the quality settings, which hold the number of cascades. A
    // count of 2 stored by mistake would be read back as position 2 and give 4 cascades.
    if (shadowCascades)
        o.shadowCascades = shadowCascades->value();
    o.lodBias = q.lodBias;
    o.realtimeReflectionProbes = q.realtimeReflectionProbes;
    o.softParticles = q.softParticles;
    if (masterVolume)
        o.volume = masterVolume->value();
    if (audioMode)
        o.audioMode = audioMode->value();
    if (voiceChatMode)
        o.voiceChatMode = voiceChatMode->value();
    // The microphone is stored only while there is a recorder to say which one it uses.
    VoiceService* voice = VoiceService::of(runtime());
    VoiceRecorder* recorder = voice ? voice->primaryRecorder() : nullptr;
    if (recorder)
        o.microphone = recorder->microphone();
    // The handlers write these to the game settings before they call Save, so the current values
    // are found there even for options without a control.
    o.hipSensitivity = s.hipSensitivity;
    o.aimSensitivity = s.aimSensitivity;
    o.scopeSensitivity = s.fullScreenAimSensitivity;
    o.aimingToggle = s.isAimingToggle;
    o.crouchToggle = s.isCrouchToggle;
    o.autoShootToggle = s.isAutoShootToggle;
    o.fieldOfView = s.baseFov;
    // Screen keys are written only after a choice, and the microphone key only when a recorder
    // supplied the name. A failed write is logged and the applied options stay in effect.
    if (!o.write(*store, screenChosen_, recorder != nullptr))
        log().error("[Options] Could not store the options.");
}

// Nothing is saved here, since each change handler has already saved. Without a page to go back
// to, this one is simply hidden.
void Zerk_OptionsMenu::Close() {
    if (backTo)
        backTo->setActive(true);
    object().setActive(false);
}

void Zerk_OptionsMenu::RedrawVoiceChatDevices() {
    if (!voiceChatDevices)
        return;
    // Clearing first keeps repeated calls from listing devices twice. Load makes the selection
    // afterwards.
    voiceChatDevices->clearOptions();
    voiceChatDevices->addOptions(microphones(runtime()));
    voiceChatDevices->refreshShownValue();
}

void Zerk_OptionsMenu::ResolutionValueChanged(int index) {
    // Must be set before Save, which otherwise leaves the screen keys out.
    screenChosen_ = true;
    // The toggle decides the full-screen state if the page has one, else the engine's current
    // state is kept.
    applyResolution(runtime(), index,
                    fullscreen ? fullscreen->isOn() : graphics(runtime()).fullScreen());
    Save();
}

void Zerk_OptionsMenu::AnisotropicValueChanged(int index) {
    changeQuality(runtime(), [&](QualitySettings& q) { q.anisotropicFiltering = index; });
    Save();
}

void Zerk_OptionsMenu::TextureQualityValueChanged(int index) {
    changeQuality(runtime(), [&](QualitySettings& q) { q.mipmapLimit = index; });
    Save();
}

void Zerk_OptionsMenu::VSyncValueChanged(bool on) {
    changeQuality(runtime(), [&](QualitySettings& q) { q.vSyncCount = on ? 1 : 0; });
    Save();
}

void Zerk_OptionsMenu::ShadowsValueChanged(int index) {
    changeQuality(runtime(), [&](QualitySettings& q) { q.shadows = index; });
    Save();
}

void Zerk_OptionsMenu::ShadowQualityValueChanged(int index) {
    changeQuality(runtime(), [&](QualitySettings& q) { q.shadowResolution = index; });
    Save();
}

void Zerk_OptionsMenu::ShadowDistanceValueChanged(float value) {
    changeQuality(runtime(), [&](QualitySettings& q) { q.shadowDistance = value; });
    Save();
}

void Zerk_OptionsMenu::ShadowCascadeModeChanged(int index) {
    // The engine gets the converted number, while Save stores the position from the control.
    changeQuality(runtime(), [&](QualitySettings& q) { q.shadowCascades = cascadeCount(index); });
    Save();
}

void Zerk_OptionsMenu::ShadowmaskModeChanged(int index) {
    changeQuality(runtime(), [&](QualitySettings& q) { q.shadowmaskMode = index; });
    Save();
}

void Zerk_OptionsMenu::ShadowProjectionModeChanged(int index) {
    changeQuality(runtime(), [&](QualitySettings& q) { q.shadowProjection = index; });
    Save();
}

void Zerk_OptionsMenu::OnFullscreenValueChanged(bool on) {
    screenChosen_ = true;
    // Changes only the full-screen state; the resolution is left to its own handler.
    graphics(runtime()).setFullScreen(on);
    Save();
}

void Zerk_OptionsMenu::SoftParticlesChanged(bool on) {
    changeQuality(runtime(), [&](QualitySettings& q) { q.softParticles = on; });
    Save();
}

void Zerk_OptionsMenu::RealtimeReflectionProbesChanged(bool on) {
    changeQuality(runtime(), [&](QualitySettings& q) { q.realtimeReflectionProbes = on; });
    Save();
}

void Zerk_OptionsMenu::LODBiasChanged(float value) {
    // The engine must be changed before Save, which stores this value from the quality settings
    // and not from the slider. The same holds for the soft particle, reflection probe, shadowmask
    // and projection handlers.
    changeQuality(runtime(), [&](QualitySettings& q) { q.lodBias = value; });
    Save();
}

void Zerk_OptionsMenu::MasterVolumeValueChanged(float value) {
    if (Audio* audio = runtime().service<Audio>())
        audio->setMasterVolume(value / 100);
    Save();
}

void Zerk_OptionsMenu::AudioSpeakerModeChanged(int index) {
    // Limiting the index to 0 to 6 keeps the resulting mode within 1 to 7.
    applySpeakerMode(runtime(), std::clamp(index, 0, kSpeakerModes - 1));
    Save();
}

void Zerk_OptionsMenu::VoiceChatModeChanged(int index) {
    // The limit keeps the cast within the three known modes, 0 to 2.
    Zerk_GameSettings::of(runtime()).voiceChatTransmitMode =
        static_cast<VoiceTransmitMode>(std::clamp(index, 0, kVoiceModes - 1));
    Save();
}

void Zerk_OptionsMenu::VoiceChatDeviceChanged(int index) {
    const std::vector<std::string> mics = microphones(runtime());
    // The devices are listed anew, so a position past the end of the present list is ignored.
    // Without a recorder nothing is applied, and Save leaves the stored microphone as it was.
    if (index >= 0 && static_cast<size_t>(index) < mics.size())
        applyMicrophone(runtime(), mics[static_cast<size_t>(index)]);
    Save();
}

void Zerk_OptionsMenu::ControlsHipSensitivityChanged(float value) {
    // Save reads the sensitivities, the aiming, crouch and auto-shoot switches and the field of
    // view from the game settings, so these handlers must assign before they save.
    Zerk_GameSettings::of(runtime()).hipSensitivity = value;
    Save();
}

void Zerk_OptionsMenu::ControlsAimSensitivityChanged(float value) {
    Zerk_GameSettings::of(runtime()).aimSensitivity = value;
    Save();
}

void Zerk_OptionsMenu::ControlsScopeSensitivityChanged(float value) {
    Zerk_GameSettings::of(runtime()).fullScreenAimSensitivity = value;
    Save();
}

void Zerk_OptionsMenu::ControlsAimingToggleChanged(bool on) {
    Zerk_GameSettings::of(runtime()).isAimingToggle = on;
    Save();
}

void Zerk_OptionsMenu::ControlsCrouchingToggleChanged(bool on) {
    Zerk_GameSettings::of(runtime()).isCrouchToggle = on;
    Save();
}

void Zerk_OptionsMenu::ControlsAutoAimShoot(bool on) {
    Zerk_GameSettings::of(runtime()).isAutoShootToggle = on;
    Save();
}

void Zerk_OptionsMenu::GameplayFieldOfViewChanged(float value) {
    Zerk_GameSettings::of(runtime()).baseFov = value;
    // Uses the same text and rounding as Load, so the label reads the same whether the value was
    // loaded or dragged.
    if (gameplayFieldOfViewText)
        gameplayFieldOfViewText->setText(
            fmt::format("Field of View: {}\u00b0 ", static_cast<int>(std::lround(value))));
    Save();
}

// Makes the button on the same object close the options page. Without a button the problem is
// logged and nothing is subscribed.
void Zerk_OptionsButton::onCreate() {
    Button* button = getComponent<Button>();
    if (!button) {
        log().error("[Options] {} has an options button binding but no Button.", name());
        return;
    }
    Ref<Zerk_OptionsButton> self(this);
    button->onClick.subscribe([self] {
        // The page is looked up at the click, not at creation, so options may be set or remapped
        // later. A click without a page does nothing.
        if (self && self->options)
            self->options->Close();
    });
}

void Zerk_OptionsButton::remapRefs(const RefRemap& remap) {
    remap(options);
}

} // namespace Zerk
