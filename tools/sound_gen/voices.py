"""The three voices of the music: a plucked zither, a bamboo flute and a low pad.

Each function returns the samples of one note or phrase (mono); the caller
places them on the loop and pans them.
"""

import math

from dsp import SR, Biquad, midi_to_hz, smoothstep


# ---------------------------------------------------------------- zither

def pluck(midi, velocity, rng, position=0.14):
    """A zither string by Karplus-Strong.

    The excitation is low-passed noise: softer plucks get a darker burst,
    which is what makes a finger pluck sound gentle rather than picked. The
    pluck position notches the spectrum like a real string does. Low strings
    ring longer than high ones.
    """
    freq = midi_to_hz(midi)
    period = SR / freq
    # A lighter loop filter on high strings keeps them from dulling too fast.
    stretch = 0.5 if freq < 500.0 else 0.42
    # The loop filter delays by `stretch` samples; the all-pass takes the
    # fractional rest so the string is in tune.
    length = int(math.floor(period - stretch - 0.1))
    frac = period - stretch - length
    ap = (1.0 - frac) / (1.0 + frac)

    t60 = max(2.2, min(8.0, 5.5 * math.sqrt(220.0 / freq)))
    rho = 0.001 ** (1.0 / (freq * t60))

    brightness = 0.25 + 0.45 * velocity
    noise = [rng.uniform(-1.0, 1.0) for _ in range(length)]
    smooth = []
    state = 0.0
    for _ in range(2):  # two passes of a one-pole low-pass
        smooth = []
        for v in noise:
            state += brightness * (v - state)
            smooth.append(state)
        noise = smooth
    notch = max(1, int(position * length))
    excite = [smooth[i] - (smooth[i - notch] if i >= notch else 0.0) for i in range(length)]
    mean = sum(excite) / length
    excite = [v - mean for v in excite]
    top = max(abs(v) for v in excite) or 1.0
    line = [v / top for v in excite]

    total = int(min(t60 * 0.85, 6.5) * SR)
    out = [0.0] * total
    idx = 0
    prev = 0.0
    ax1 = 0.0
    ay1 = 0.0
    keep = 1.0 - stretch
    for n in range(total):
        y = line[idx]
        f = rho * (keep * y + stretch * prev)
        prev = y
        a = ap * f + ax1 - ap * ay1
        ax1 = f
        ay1 = a
        line[idx] = a
        idx += 1
        if idx == length:
            idx = 0
        out[n] = y

    attack = int(0.004 * SR)
    for n in range(attack):
        out[n] *= smoothstep(n / attack)
    fade = int(0.4 * SR)
    for n in range(fade):
        out[total - fade + n] *= 0.5 + 0.5 * math.cos(math.pi * n / fade)
    return [v * velocity for v in out]


def harmonic(midi, velocity):
    """A flageolet tone: nearly pure, touched lightly, fading like a bell."""
    freq = midi_to_hz(midi)
    total = int(3.5 * SR)
    w1 = 2.0 * math.pi * freq / SR
    out = [0.0] * total
    attack = int(0.006 * SR)
    for n in range(total):
        t = n / SR
        env = math.exp(-t / 0.9)
        if n < attack:
            env *= smoothstep(n / attack)
        out[n] = velocity * env * (math.sin(w1 * n) + 0.12 * math.exp(-t / 0.25) * math.sin(2.0 * w1 * n))
    fade = int(0.3 * SR)
    for n in range(fade):
        out[total - fade + n] *= 0.5 + 0.5 * math.cos(math.pi * n / fade)
    return out


# ---------------------------------------------------------------- flute

HARMONICS = (1.0, 0.30, 0.13, 0.055, 0.025)


def flute_phrase(notes, rng, release=0.35):
    """One breath of a bamboo flute: notes = [(start_s, dur_s, midi, velocity, grace_midi)].

    Times are relative to the phrase start. The tone is continuous through
    the phrase: pitches glide briefly into each other, a small dip in level
    marks each new note, vibrato grows in on held notes, and a little breath
    noise rides on the tone (stronger at each onset).
    """
    end = notes[-1][0] + notes[-1][1]
    total = int((end + release) * SR)

    # Pitch segments (start, midi); a grace note is a short upper neighbour.
    segments = []
    for start, dur, midi, _vel, grace in notes:
        if grace is not None:
            segments.append((start, grace))
            segments.append((start + min(0.09, dur * 0.3), midi))
        else:
            segments.append((start, midi))
    glide = 0.035

    vib_rate = 5.0 + 0.4 * rng.random()
    vib_phase = rng.random() * 2.0 * math.pi

    hp = Biquad.highpass(1200.0, q=0.6)
    lp = Biquad.lowpass(5200.0, q=0.6)
    breath = lp.run(hp.run([rng.uniform(-1.0, 1.0) for _ in range(total)]))

    out = [0.0] * total
    phase = 0.0
    seg_i = 0
    note_i = 0
    for n in range(total):
        t = n / SR
        while seg_i + 1 < len(segments) and t >= segments[seg_i + 1][0]:
            seg_i += 1
        while note_i + 1 < len(notes) and t >= notes[note_i + 1][0]:
            note_i += 1
        seg_start, seg_midi = segments[seg_i]
        pitch = seg_midi
        if seg_i > 0 and t - seg_start < glide:
            prev_midi = segments[seg_i - 1][1]
            pitch = prev_midi + (seg_midi - prev_midi) * smoothstep((t - seg_start) / glide)
        elif seg_i == 0 and t < 0.06:
            pitch -= 0.25 * (1.0 - smoothstep(t / 0.06))  # slight scoop into the first note

        n_start, n_dur, _m, n_vel, _g = notes[note_i]
        local = t - n_start
        depth = 0.0
        if n_dur > 0.6:
            depth = 0.17 * smoothstep((local - 0.25) / 0.5)
        vib = math.sin(2.0 * math.pi * vib_rate * t + vib_phase)
        pitch += depth * vib

        # Level: phrase envelope, note dynamics, a swell on long notes.
        env = smoothstep(t / 0.16)
        if t > end:
            env *= 1.0 - smoothstep((t - end) / release)
        if note_i > 0 and local < 0.12:
            prev_vel = notes[note_i - 1][3]
            level = prev_vel + (n_vel - prev_vel) * smoothstep(local / 0.12)
        else:
            level = n_vel
        if n_dur > 1.0:
            level *= 1.0 + 0.12 * math.sin(math.pi * min(1.0, local / n_dur))
        dip = 1.0
        chiff = 0.0
        # Only the current note's onset and the next one can be near.
        for k in (note_i, note_i + 1):
            if k == 0 or k >= len(notes):
                continue
            d = t - notes[k][0]
            if -0.03 < d < 0.05:
                dip -= 0.3 * math.sin(math.pi * (d + 0.03) / 0.08)
                if d > 0:
                    chiff += math.sin(math.pi * d / 0.05)
        if t < 0.05:
            chiff += math.sin(math.pi * t / 0.05)
        amp = env * level * dip * (1.0 + 0.05 * depth / 0.17 * vib)

        freq = 440.0 * 2.0 ** ((pitch - 69.0) / 12.0)
        phase += 2.0 * math.pi * freq / SR
        if phase > 2.0 * math.pi:
            phase -= 2.0 * math.pi
        # Louder breath gives a brighter tone.
        bright = 0.55 + 0.45 * min(1.0, amp)
        s1 = math.sin(phase)
        c2 = 2.0 * math.cos(phase)
        sk_prev = 0.0
        sk = s1
        tone = 0.0
        weight = 1.0
        for h in HARMONICS:
            tone += h * weight * sk
            sk_prev, sk = sk, c2 * sk - sk_prev
            weight *= bright
        out[n] = amp * tone + amp * (0.045 + 0.12 * chiff) * breath[n]
    return out


# ---------------------------------------------------------------- pad

def pad(midis, dur, level, rng, attack=4.0, release=5.0):
    """A soft sustained drone of a few pitches, each two slightly detuned sines.

    Returns (left, right): the detuned pair is split between the sides, so the
    slow beating moves gently across the stereo field.
    """
    total = int(dur * SR)
    left = [0.0] * total
    right = [0.0] * total
    for k, midi in enumerate(midis):
        freq = midi_to_hz(midi)
        amp = level / (1.0 + 0.9 * k)
        for side, detune in ((left, -0.09), (right, 0.11)):
            w = 2.0 * math.pi * (freq + detune) / SR
            w2 = 2.0 * w
            p0 = rng.random() * 2.0 * math.pi
            for n in range(total):
                x = w * n + p0
                side[n] += amp * (math.sin(x) + 0.18 * math.sin(w2 * n + p0))
    a_n = int(attack * SR)
    r_n = int(release * SR)
    for n in range(total):
        env = 1.0
        if n < a_n:
            env = smoothstep(n / a_n)
        if n > total - r_n:
            env *= smoothstep((total - n) / r_n)
        left[n] *= env
        right[n] *= env
    return left, right
