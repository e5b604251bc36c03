-- What each plug-in's Ardour session plays, does and what its exports must show.
-- Both plugin-session.lua and plugin-check.lua load this table.
--
-- input: the signal every session plays from a region on its stereo track,
--   one low sine per channel, far below any band split or sibilance. Left
--   and right differ in pitch and by 6 dB in level, so a swapped or mixed
--   channel shows; both fill whole periods of the measured span.
-- params: id = { Ardour parameter index, label Ardour shows, min, max [, centre] }.
--   Ardour sets VST3 parameters normalised: a range is linear unless a centre
--   inside it is given, which then sits halfway; a choice of n entries runs
--   0 .. n - 1.
-- snapshots: saved in order after the plug-in is inserted; each applies its
--   settings on top of the ones before. "dry" (the input without the
--   plug-in) is always saved first.
-- expect: level of a snapshot against a reference snapshot, per channel, in
--   dB of RMS after the settling time:
--     gain = g, within = w   the change is g dB, give or take w
--       exact = true         and every sample is the reference's times g dB
--                            (within 1e-6): a pure gain, no delay or colour
--     above = a, below = b   the change lies strictly between a and b dB
--     same = true            every sample equals the reference's
local input = {
    rate = 48000,
    seconds = 3,
    settleSeconds = 1, -- envelopes and crossovers settle before anything is measured
    { hz = 40, amplitude = 0.125 },
    { hz = 60, amplitude = 0.0625 },
}

-- Sample i (from 0) of channel c, as the WAV file holds it.
function input.sample(c, i)
    local tone = input[c]
    return string.unpack("<f", string.pack("<f", tone.amplitude * math.sin(2 * math.pi * tone.hz * i / input.rate)))
end

local cases = {}

cases.Nubrel = {
    count = 28,
    params = {
        t1 = { 3, "Low Thresh", -60, 0 }, r1 = { 4, "Low Ratio", 1, 20 },
        t2 = { 6, "Lo-Mid Thresh", -60, 0 }, r2 = { 7, "Lo-Mid Ratio", 1, 20 },
        t3 = { 9, "Hi-Mid Thresh", -60, 0 }, r3 = { 10, "Hi-Mid Ratio", 1, 20 },
        t4 = { 12, "High Thresh", -60, 0 }, r4 = { 13, "High Ratio", 1, 20 },
        fa_r = { 18, "Float A Range", -18, 18 }, fb_r = { 22, "Float B Range", -18, 18 },
        out = { 27, "Output", -18, 18 },
    },
    snapshots = {
        { "defaults", {} },
        -- Thresholds at the top and floating bands idle: only the output gain acts.
        { "clean", { t1 = 0, t2 = 0, t3 = 0, t4 = 0, fa_r = 0, fb_r = 0, out = -12 } },
        -- Thresholds at the bottom, ratios at the top: the bands compress hard.
        { "squashed", { t1 = -60, t2 = -60, t3 = -60, t4 = -60, r1 = 20, r2 = 20, r3 = 20, r4 = 20, out = 0 } },
    },
    expect = {
        { "defaults", "dry", above = -20, below = 1, what = "Nubrel at its defaults passes the sine" },
        { "clean", "dry", gain = -12, within = 0.5, what = "output -12 dB lowers the sine by 12 dB" },
        { "squashed", "dry", below = -12, what = "low thresholds compress" },
    },
}

cases.Wendro = {
    count = 15,
    params = {
        on1 = { 8, "EQ", 0, 1 }, on2 = { 9, "Comp", 0, 1 }, on3 = { 10, "De-ess On", 0, 1 },
        on4 = { 11, "Glisk On", 0, 1 }, on5 = { 12, "Opto", 0, 1 }, on6 = { 13, "Width On", 0, 1 },
        out = { 14, "Output", -18, 18 },
    },
    snapshots = {
        { "defaults", {} },
        { "quieter", { out = -12 } },
        { "layers-off", { on1 = 0, on2 = 0, on3 = 0, on4 = 0, on5 = 0, on6 = 0, out = 0 } },
    },
    expect = {
        -- The rack's opto and compressor at their defaults pull the steady sines down
        -- by several dB, each channel by its own level.
        { "defaults", "dry", above = -30, below = 6, what = "Wendro at its defaults keeps the sine" },
        { "quieter", "defaults", gain = -12, within = 0.5, exact = true, what = "output -12 dB lowers the rack by 12 dB" },
        { "layers-off", "dry", gain = 0, within = 0.5, exact = true, what = "with every layer off the sine passes unchanged" },
    },
}

cases.Krevin = {
    count = 25,
    params = {
        rg1 = { 4, "Low Range", -24, 24 }, rg2 = { 9, "Lo-Mid Range", -24, 24 },
        rg3 = { 14, "Hi-Mid Range", -24, 24 }, rg4 = { 19, "High Range", -24, 24 },
        g1 = { 7, "Low Gain", -12, 12 }, g2 = { 12, "Lo-Mid Gain", -12, 12 },
        g3 = { 17, "Hi-Mid Gain", -12, 12 }, g4 = { 22, "High Gain", -12, 12 },
        out = { 24, "Output", -18, 18 },
    },
    snapshots = {
        { "defaults", {} },
        -- No dynamic range: the bands sum back to the input, then the output gain.
        { "static", { rg1 = 0, rg2 = 0, rg3 = 0, rg4 = 0, out = -12 } },
        { "bands-down", { g1 = -6, g2 = -6, g3 = -6, g4 = -6, out = 0 } },
    },
    expect = {
        { "defaults", "dry", above = -30, below = 6, what = "Krevin at its defaults passes the sine" },
        { "static", "dry", gain = -12, within = 0.5, what = "zero range and output -12 dB lower the sine by 12 dB" },
        { "bands-down", "dry", gain = -6, within = 0.5, what = "every band at -6 dB lowers the sine by 6 dB" },
    },
}

cases.Doskel = {
    count = 13,
    params = { out = { 12, "Output", -18, 18 } },
    snapshots = {
        { "defaults", {} },
        { "quieter", { out = -12 } },
    },
    expect = {
        { "defaults", "dry", above = -20, below = 12, what = "Doskel at its defaults passes the sine" },
        { "quieter", "defaults", gain = -12, within = 0.5, exact = true, what = "output -12 dB lowers the sine by 12 dB" },
    },
}

cases.Pirrow = {
    count = 20,
    params = { hp = { 18, "Low Cut", 10, 500, 60 }, out = { 19, "Output", -18, 18 } },
    snapshots = {
        { "defaults", {} },
        { "quieter", { out = -12 } },
        { "low-cut", { hp = 500, out = 0 } },
    },
    expect = {
        { "defaults", "dry", gain = 0, within = 0.5, exact = true, what = "Pirrow at its defaults (all gains 0 dB) passes the sine" },
        { "quieter", "dry", gain = -12, within = 0.5, exact = true, what = "output -12 dB lowers the sine by 12 dB" },
        { "low-cut", "dry", below = -20, what = "a 500 Hz low cut removes the low sine" },
    },
}

cases.Lunvik = {
    count = 7,
    params = { gain = { 1, "Gain", -12, 30, 0 }, mix = { 6, "Mix", 0, 100 } },
    snapshots = {
        { "defaults", {} },
        { "quieter", { gain = -12 } },
        { "dry-mix", { mix = 0, gain = 0 } },
    },
    expect = {
        { "defaults", "dry", above = -20, below = 12, what = "Lunvik at its defaults passes the sine" },
        { "quieter", "defaults", gain = -12, within = 0.5, what = "gain -12 dB lowers the sine by 12 dB" },
        { "dry-mix", "dry", gain = 0, within = 0.5, exact = true, what = "mix 0 % passes the sine unchanged" },
    },
}

cases.Marnet = {
    count = 6,
    params = {
        thr = { 1, "Threshold", -60, 0 }, range = { 2, "Range", 0, 24 },
        listen = { 4, "Listen", 0, 1 }, out = { 5, "Output", -18, 18 },
    },
    snapshots = {
        { "defaults", {} },
        -- The sine lies far below any sibilance: even the hardest setting leaves it.
        { "hard", { thr = -60, range = 24, out = -12 } },
        { "listen", { listen = 1, out = 0 } },
    },
    expect = {
        { "defaults", "dry", gain = 0, within = 0.5, what = "Marnet at its defaults leaves the low sine" },
        { "hard", "dry", gain = -12, within = 0.5, what = "hard de-essing and output -12 dB lower the low sine by 12 dB" },
        { "listen", "dry", below = -20, what = "listening to the sibilance band drops the low sine" },
    },
}

cases.Hobrin = {
    count = 5,
    params = { amount = { 0, "Reduction", 0, 40 }, out = { 4, "Output", -18, 18 } },
    snapshots = {
        { "defaults", {} },
        { "quieter", { out = -12 } },
        { "no-reduction", { amount = 0, out = 0 } },
    },
    expect = {
        { "defaults", "dry", above = -45, below = 1, what = "Hobrin at its defaults gives a finite level" },
        { "quieter", "defaults", gain = -12, within = 0.5, exact = true, what = "output -12 dB lowers the sine by 12 dB" },
        { "no-reduction", "dry", gain = 0, within = 0.5, exact = true, what = "0 dB of reduction passes the sine unchanged" },
    },
}

cases.Yarrel = {
    count = 6,
    params = { out = { 5, "Output", -18, 18 } },
    snapshots = {
        { "defaults", {} },
        { "quieter", { out = -12 } },
    },
    expect = {
        { "defaults", "dry", above = -20, below = 12, what = "Yarrel at its defaults passes the sine" },
        { "quieter", "defaults", gain = -12, within = 0.5, what = "output -12 dB lowers the sine by 12 dB" },
    },
}

cases.Jaskow = {
    count = 6,
    params = { out = { 5, "Output", -18, 18 } },
    snapshots = {
        { "defaults", {} },
        { "quieter", { out = -12 } },
    },
    expect = {
        { "defaults", "dry", above = -20, below = 6, what = "Jaskow at its defaults passes the sine" },
        { "quieter", "defaults", gain = -12, within = 0.5, exact = true, what = "output -12 dB lowers the sine by 12 dB" },
    },
}

cases.Vorrin = {
    count = 5,
    params = { range = { 1, "Range", 0, 12 }, out = { 4, "Output", -18, 18 } },
    snapshots = {
        { "defaults", {} },
        -- With no range the rider cannot move: only the output gain acts.
        { "fixed", { range = 0, out = -12 } },
    },
    expect = {
        { "defaults", "dry", above = -7, below = 7, what = "Vorrin rides the sine by at most its 6 dB range" },
        { "fixed", "dry", gain = -12, within = 0.5, exact = true, what = "zero range and output -12 dB lower the sine by 12 dB" },
    },
}

-- The key finder only listens.
cases.Tamsel = {
    count = 4,
    params = { bass = { 0, "Bass Weight", 0, 100 }, memory = { 3, "Memory", 0, 60 } },
    snapshots = {
        { "defaults", {} },
        { "listening", { bass = 100, memory = 60 } },
    },
    expect = {
        { "defaults", "dry", same = true, what = "Tamsel passes the audio unchanged" },
        { "listening", "dry", same = true, what = "Tamsel with other settings passes the audio unchanged" },
    },
}

return { input = input, plugins = cases }
