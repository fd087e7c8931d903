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

# mix NAME PART...: parts played together (parts are names of earlier sounds in $tmp).
mix() {
    local name="$1"
    shift
    sox "${opts[@]}" -m "$@" "$out/$name.wav" gain -n -3
    echo "[sounds] $name.wav"
}

# Knife: the stab's swish (also its wind-up and a miss), the charge's slower draw of breath, a
# blow that lands in a body, a blade on metal or stone, and the draw (a short scrape).
synth knife_stab 0.16 pinknoise highpass 1800 lowpass 7000 fade h 0.05 0.16 0.09
synth knife_charge 0.45 pinknoise bandpass 1400 900 tremolo 6 40 fade h 0.3 0.45 0.12
part thud 0.14 brownnoise lowpass 700 fade q 0.002 0.14 0.12
part thump 0.12 sine 160:60 fade q 0.002 0.12 0.1
mix knife_hit "$tmp/thud.wav" "$tmp/thump.wav"
part clinkLow 0.22 sine 2750 fade q 0.001 0.22 0.21
part clinkHigh 0.14 sine 4130 fade q 0.001 0.14 0.13
part scrape 0.05 whitenoise highpass 3000 fade q 0.001 0.05 0.045
mix knife_hit_object "$tmp/clinkLow.wav" "$tmp/clinkHigh.wav" "$tmp/scrape.wav"
synth knife_draw 0.3 whitenoise bandpass 5000 2000 fade h 0.06 0.3 0.2

# Grenades: the pin (a click and a ring of the lever), the throw's whoosh, a bounce (a knock on
# the casing), and the blasts: a frag's deep boom, a flashbang's sharp crack, a smoke's hiss.
part pinClick 0.03 whitenoise highpass 2500 fade q 0.001 0.03 0.025
part pinRing 0.3 sine 3300 vol 0.5 fade q 0.001 0.3 0.29
mix grenade_pin "$tmp/pinClick.wav" "$tmp/pinRing.wav"
synth grenade_throw 0.28 pinknoise bandpass 900 700 fade h 0.1 0.28 0.15
part knock 0.07 brownnoise bandpass 1400 600 fade q 0.001 0.07 0.06
part tonk 0.1 sine 820 vol 0.6 fade q 0.001 0.1 0.09
mix grenade_bounce "$tmp/knock.wav" "$tmp/tonk.wav"
part boom 2.2 brownnoise lowpass 500 overdrive 10 fade l 0.003 2.2 2.15 reverb 50
part punch 0.5 sine 70:28 fade q 0.002 0.5 0.45
mix explosion_frag "$tmp/boom.wav" "$tmp/punch.wav"
synth explosion_flashbang 0.9 whitenoise highpass 700 overdrive 20 fade l 0.001 0.9 0.85 reverb 35
synth smoke_hiss 4 whitenoise highpass 2500 lowpass 7500 tremolo 3 15 fade h 0.25 4 2.5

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
