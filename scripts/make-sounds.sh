#!/usr/bin/env bash
# Makes the game's placeholder sounds in content/sounds/ from nothing but sox and espeak-ng
# (both installed by scripts/install-deps.sh). Every sound is a short mono 16-bit 22050 Hz WAV,
# the format the audio layer reads; noise is seeded (sox -R), so running it again gives the same
# files. Run it from anywhere; it replaces the folder's WAV files.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="$root/content/sounds"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$out/voice"

# Repeatable noise (-R), no dither (-D); a few clipped samples of a noise burst are no fault,
# so only failures are shown (-V1).
opts=(-R -D -V1)
format=(-r 22050 -c 1 -b 16)

# synth NAME SECONDS SOX-EFFECTS...: a generated sound, normalised to -3 dB.
synth() {
    local name="$1" length="$2"
    shift 2
    sox "${opts[@]}" "${format[@]}" -n "$tmp/raw.wav" synth "$length" "$@"
    sox "${opts[@]}" "$tmp/raw.wav" "$out/$name.wav" gain -n -3
    echo "[sounds] $name.wav"
}

# join NAME PART...: parts one after the other (parts are names of earlier sounds in $tmp).
join() {
    local name="$1"
    shift
    sox "${opts[@]}" "$@" "$out/$name.wav" gain -n -3
    echo "[sounds] $name.wav"
}

part() {
    local name="$1" length="$2"
    shift 2
    sox "${opts[@]}" "${format[@]}" -n "$tmp/$name.wav" synth "$length" "$@"
}

# Gunshots by weapon class: a noise crack whose length and colour grow with the calibre.
synth gunshot_pistol 0.25 whitenoise lowpass 4000 overdrive 10 fade q 0.002 0.25 0.22
synth gunshot_smg 0.16 whitenoise lowpass 5000 overdrive 8 fade q 0.002 0.16 0.14
synth gunshot_rifle 0.35 whitenoise lowpass 3000 overdrive 15 fade q 0.002 0.35 0.32
synth gunshot_shotgun 0.5 brownnoise lowpass 2000 overdrive 20 fade q 0.002 0.5 0.46
synth gunshot_sniper 0.8 whitenoise lowpass 2500 overdrive 25 reverb 40 fade q 0.002 0.8 0.75
synth dryfire 0.04 whitenoise highpass 3000 fade q 0.001 0.04 0.035

# Reload: magazine out, a pause, magazine in, bolt.
part click1 0.05 whitenoise highpass 1500 fade q 0.001 0.05 0.045
part gap 0.25 sine 0 vol 0
part click2 0.07 whitenoise bandpass 1200 400 fade q 0.001 0.07 0.06
part bolt 0.12 whitenoise bandpass 800 300 fade q 0.002 0.12 0.1
join reload "$tmp/click1.wav" "$tmp/gap.wav" "$tmp/click2.wav" "$tmp/gap.wav" "$tmp/bolt.wav"

# Footsteps by surface.
synth footstep_concrete 0.12 brownnoise lowpass 1200 fade q 0.002 0.12 0.1
synth footstep_metal 0.2 whitenoise bandpass 2500 150 fade q 0.001 0.2 0.18
synth footstep_wood 0.14 pinknoise bandpass 500 200 fade q 0.002 0.14 0.12
synth footstep_grass 0.18 whitenoise highpass 2500 lowpass 6000 fade h 0.03 0.18 0.12
synth footstep_water 0.3 brownnoise tremolo 18 80 lowpass 2000 fade h 0.02 0.3 0.25

# Jump (a short rising breath) and land (a low thud).
synth jump 0.2 pinknoise highpass 800 fade h 0.05 0.2 0.15
synth land 0.25 sine 90:40 fade q 0.002 0.25 0.22

# Interface.
synth hitmarker 0.06 sine 2200 fade q 0.001 0.06 0.05
synth ui_click 0.03 square 1000 fade q 0.001 0.03 0.025
synth pickup 0.15 sine 700:1400 fade q 0.005 0.15 0.1
synth countdown 0.12 sine 880 fade q 0.005 0.12 0.08
synth flashbang_ring 1.5 sine 3500 vol 0.3 fade q 0.01 1.5 1.2
synth water_enter 0.5 brownnoise lowpass 1500 tremolo 9 60 fade q 0.01 0.5 0.4

# Voice-line placeholders, spoken: the blue team's voice set in voice/, the red team's (a lower,
# slower voice) in voice/red/.
mkdir -p "$out/voice/red"
speak() {
    local name="$1" text="$2"
    shift 2
    espeak-ng "$@" -w "$tmp/voice.wav" "$text"
    sox "${opts[@]}" "$tmp/voice.wav" -r 22050 -c 1 -b 16 "$out/voice/$name.wav" gain -n -3
    echo "[sounds] voice/$name.wav"
}
say() {
    speak "$1" "$2" -v en-us -s 170
}
say_red() {
    speak "red/$1" "$2" -v en-gb -s 150 -p 30
}

say enemy_spotted "Enemy spotted!"
say reloading "Reloading!"
say grenade_out "Grenade out!"
say man_down "Man down!"
say need_backup "I need backup!"
say affirmative "Affirmative."
say death_cry "Argh!"
say death_cry_2 "Aaah!"
say enemy_down "Enemy down!"
say hit "I'm hit!"
say hurt "Ugh!"
say flashbang_out "Flashbang out!"
say smoke_out "Smoke out!"
say melee "Take that!"

for line in "enemy_spotted:Contact!" "reloading:Changing mag!" "grenade_out:Frag out!" \
    "man_down:Got one!" "death_cry:Argh!" "death_cry_2:Oof!" "enemy_down:Target down!" \
    "hit:I'm hit!" "hurt:Ouch!" "flashbang_out:Flash out!" "smoke_out:Smoke out!" \
    "melee:Get down!"; do
    say_red "${line%%:*}" "${line#*:}"
done

echo "[sounds] done: $(find "$out" -name '*.wav' | wc -l) files in $out"
