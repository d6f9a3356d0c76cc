"""Renders the looping background music from the score.

Every note is laid onto buses exactly one loop long; a note that rings past
the end continues at the start. Effects run circularly (see dsp.py), so the
last sample of the loop flows into the first with no step at all.
"""

import dsp
import score
import voices
from dsp import SR

ONSET_GUARD = 0.05  # no note may start this close to the loop point


def _jitter(rng, seconds):
    return (rng.random() - 0.5) * 2.0 * seconds


class Buses:
    def __init__(self, length):
        self.length = length
        self.pluck = ([0.0] * length, [0.0] * length)
        self.flute = ([0.0] * length, [0.0] * length)
        self.pad = ([0.0] * length, [0.0] * length)
        self.onsets = []

    def place(self, bus, signal, start_s, pan, gain=1.0):
        start = int(round(start_s * SR))
        self.onsets.append(start % self.length)
        gl, gr = dsp.pan_gains(pan)
        dsp.mix_into(bus[0], signal, start, gain * gl)
        dsp.mix_into(bus[1], signal, start, gain * gr)


def _zither_pan(midi):
    # Low strings sit a little left and high strings a little right, as if
    # the zither lay across the listener.
    return max(-0.45, min(0.45, (midi - 62) / 28.0))


def _place_pluck(buses, rng, start_s, note, velocity, flageolet=False):
    midi = dsp.note_to_midi(note)
    velocity *= 1.0 + _jitter(rng, 0.06)
    start_s += _jitter(rng, 0.008)
    if flageolet:
        signal = voices.harmonic(midi, velocity)
    else:
        signal = voices.pluck(midi, velocity, rng, position=0.12 + 0.05 * rng.random())
    buses.place(buses.pluck, signal, start_s, _zither_pan(midi))


def render_dry(rng):
    length = int(round(score.LENGTH_SECONDS * SR))
    buses = Buses(length)

    for bar, chord, figure in score.ACCOMPANIMENT:
        voicing = score.CHORDS[chord]
        for beat, voice, velocity in score.FIGURES[figure]:
            _place_pluck(buses, rng, score.at(bar, beat), voicing[voice], velocity)

    for bar, beat, note, velocity in score.ZITHER_MELODY:
        _place_pluck(buses, rng, score.at(bar, beat), note, velocity)

    (g_bar, g_beat), g_notes, g_step, g_velocity = score.GLISS
    for i, note in enumerate(g_notes):
        _place_pluck(buses, rng, score.at(g_bar, g_beat) + i * g_step, note, g_velocity * (0.8 + 0.04 * i))

    for bar, beat, note, velocity, flageolet in score.CODA:
        _place_pluck(buses, rng, score.at(bar, beat), note, velocity, flageolet)

    for phrase in score.FLUTE:
        start = score.at(phrase[0][0], phrase[0][1])
        notes = []
        for bar, beat, beats, note, velocity, grace in phrase:
            grace_midi = dsp.note_to_midi(grace) if grace else None
            notes.append((score.at(bar, beat) - start, beats * score.BEAT,
                          dsp.note_to_midi(note), velocity, grace_midi))
        buses.place(buses.flute, voices.flute_phrase(notes, rng), start, 0.1)

    for bar, beat, seconds, notes, level, attack, release in score.PADS:
        left, right = voices.pad([dsp.note_to_midi(n) for n in notes], seconds, level, rng,
                                 attack=attack, release=release)
        start = int(round(score.at(bar, beat) * SR))
        buses.onsets.append(start % length)
        dsp.mix_into(buses.pad[0], left, start)
        dsp.mix_into(buses.pad[1], right, start)

    guard = int(ONSET_GUARD * SR)
    for onset in buses.onsets:
        if onset < guard or onset > length - guard:
            raise RuntimeError("a note starts %.3f s from the loop point" % (onset / SR))
    return buses


def mix(buses):
    """Balances the voices, colours them, and adds the hall and the echo."""
    length = buses.length
    # A gentle body resonance and a soft top for the zither.
    pluck = [dsp.filter_chain_circular(ch, [dsp.Biquad.peaking(240.0, 2.5, q=0.9),
                                            dsp.Biquad.peaking(3200.0, -2.0, q=0.8),
                                            dsp.Biquad.lowpass(9000.0)])
             for ch in buses.pluck]
    flute = [dsp.filter_chain_circular(ch, [dsp.Biquad.lowpass(7500.0)]) for ch in buses.flute]
    pad = [dsp.filter_chain_circular(ch, [dsp.Biquad.highpass(40.0), dsp.Biquad.lowpass(900.0)])
           for ch in buses.pad]

    g_pluck, g_flute, g_pad = 0.55, 0.20, 0.075

    # The flute answers itself from the far side a beat and a half later.
    delay = int(round(1.5 * score.BEAT * SR))

    def echo_of(ch):
        return dsp.run_circular(lambda s: dsp.feedback_echo(s, delay, 0.32), ch, 8 * delay)

    echo_l = echo_of(flute[1])
    echo_r = echo_of(flute[0])
    echo_gain = 0.16

    send_l = [0.35 * g_pluck * p + 0.5 * g_flute * f + 0.25 * g_pad * d
              for p, f, d in zip(pluck[0], flute[0], pad[0])]
    send_r = [0.35 * g_pluck * p + 0.5 * g_flute * f + 0.25 * g_pad * d
              for p, f, d in zip(pluck[1], flute[1], pad[1])]
    send_l = dsp.filter_chain_circular(send_l, [dsp.Biquad.highpass(150.0), dsp.Biquad.lowpass(6000.0)])
    send_r = dsp.filter_chain_circular(send_r, [dsp.Biquad.highpass(150.0), dsp.Biquad.lowpass(6000.0)])
    hall_l, hall_r = dsp.FdnReverb(t60=3.4, damping=0.35).run_circular(send_l, send_r)
    hall_gain = 0.55

    out = []
    for c, (hall, echo) in enumerate(((hall_l, echo_l), (hall_r, echo_r))):
        out.append([g_pluck * p + g_flute * f + g_pad * d + hall_gain * h + echo_gain * g_flute * e
                    for p, f, d, h, e in zip(pluck[c], flute[c], pad[c], hall, echo)])
    assert len(out[0]) == length
    return out


def master(channels, target_lufs, peak_ceiling_db):
    """Brings the loop to the target loudness, keeping the sample peak under the ceiling."""
    loudness = dsp.integrated_loudness(*channels)
    gain = dsp.db_to_gain(target_lufs - loudness)
    top = dsp.peak(*channels) * gain
    ceiling = dsp.db_to_gain(peak_ceiling_db)
    if top > ceiling:
        gain *= ceiling / top
    return [[v * gain for v in ch] for ch in channels], loudness, gain


def render(rng, target_lufs=-16.0, peak_ceiling_db=-1.5):
    buses = render_dry(rng)
    channels = mix(buses)
    mastered, raw_lufs, gain = master(channels, target_lufs, peak_ceiling_db)
    final_lufs = dsp.integrated_loudness(*mastered)
    return mastered, {"raw_lufs": raw_lufs, "gain_db": dsp.gain_to_db(gain), "lufs": final_lufs,
                      "peak_db": dsp.gain_to_db(dsp.peak(*mastered))}
