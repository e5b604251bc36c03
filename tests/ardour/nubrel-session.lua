-- Headless Ardour session: the dummy backend's sine input on a stereo track,
-- Nubrel inserted by name, parameters set through Ardour, exports to WAV, and
-- a save and reload of the session. Prints "ok:"/"FAIL:" lines and a RESULT.
--   ardour7-lua nubrel-session.lua <work folder>

local work = assert(arg and arg[1], "usage: nubrel-session.lua <work folder>")
local rate = 48000
local seconds = 3
local settleSeconds = 1 -- envelopes and crossovers settle before we measure
local exportPreset = "6f1c0e52-8a0b-4d0e-9a53-2f6d3c1b7a02" -- export/orvane-float.preset
local sessionDir = work .. "/session"
local sessionName = "nubrel"
local trackName = "Sine"

local failures = 0
local function check(ok, what)
    print((ok and "ok: " or "FAIL: ") .. what)
    if not ok then failures = failures + 1 end
    return ok
end

local function finish()
    print(failures == 0 and "RESULT: PASS" or ("RESULT: FAIL (" .. failures .. ")"))
    io.stdout:flush()
end

-- 32-bit float WAV to one table of samples per channel.
local function readWav(path)
    local f = io.open(path, "rb")
    if not f then return nil, "cannot open " .. path end
    local d = f:read("a")
    f:close()
    if d:sub(1, 4) ~= "RIFF" or d:sub(9, 12) ~= "WAVE" then return nil, "not a WAV file" end
    local pos, format, channels, bits, dataPos, dataLen = 13
    while pos + 8 <= #d do
        local id, n = d:sub(pos, pos + 3), string.unpack("<I4", d, pos + 4)
        if id == "fmt " then
            format, channels = string.unpack("<I2I2", d, pos + 8)
            bits = string.unpack("<I2", d, pos + 22)
        elseif id == "data" then
            dataPos, dataLen = pos + 8, n
        end
        pos = pos + 8 + n + (n % 2)
    end
    if format ~= 3 or bits ~= 32 or not dataPos then return nil, "not 32-bit float" end
    local frames = dataLen // (4 * channels)
    local out = {}
    for c = 1, channels do out[c] = {} end
    local p = dataPos
    for i = 1, frames do
        for c = 1, channels do
            out[c][i] = string.unpack("<f", d, p)
            p = p + 4
        end
    end
    return out
end

-- RMS level in dB of each channel after the settling time.
local function levels(wav)
    local result = {}
    for c, samples in ipairs(wav) do
        local sum, n = 0, 0
        for i = settleSeconds * rate + 1, #samples do
            sum = sum + samples[i] * samples[i]
            n = n + 1
        end
        result[c] = 10 * math.log(math.max(sum / math.max(n, 1), 1e-24), 10)
    end
    return result
end

local function fmt(l) return string.format("L %.2f dB, R %.2f dB", l[1] or 0 / 0, l[2] or 0 / 0) end

-- Exports the session's first seconds into a folder of its own; returns the levels.
local function export(name)
    local folder = work .. "/export/" .. name
    os.execute("mkdir -p '" .. folder .. "'")
    local e = Session:simple_export()
    if not check(e:set_preset(exportPreset), name .. ": export preset found") then return nil end
    e:set_folder(folder)
    e:set_range(0, seconds * rate)
    if not check(e:run_export(), name .. ": export ran") then return nil end
    local ls = io.popen("ls '" .. folder .. "'/*.wav 2>/dev/null")
    local file = ls:read("l")
    ls:close()
    if not check(file ~= nil, name .. ": WAV written") then return nil end
    local wav, err = readWav(file)
    if not check(wav ~= nil, name .. ": WAV readable " .. (err or "")) then return nil end
    check(#wav == 2 and #wav[1] >= seconds * rate, name .. ": stereo, " .. seconds .. " s")
    local l = levels(wav)
    print(name .. ": " .. fmt(l))
    return l
end

local function near(a, b, tol) return a ~= nil and b ~= nil and math.abs(a - b) <= tol end

local function run()
    local backend = AudioEngine:set_backend("None (Dummy)", "", "")
    if not check(backend and not backend:isnil(), "dummy backend") then return end
    backend:set_device_name("Sine Wave")
    backend:set_sample_rate(rate)
    backend:set_buffer_size(512)
    if not check(AudioEngine:start(false) == 0, "engine started") then return end

    if not check(create_session(sessionDir, sessionName, rate) ~= nil, "session created") then return end
    local tracks = Session:new_audio_track(2, 2, nil, 1, trackName, ARDOUR.PresentationInfo.max_order,
        ARDOUR.TrackMode.Normal, true)
    if not check(tracks:size() == 1, "stereo track") then return end
    local track = tracks:front()
    -- No regions: the track plays its live input, the backend's sine, while exporting.
    track:monitoring_control():set_value(ARDOUR.MonitorChoice.MonitorInput, PBD.GroupControlDisposition.NoGroup)

    local dry = export("dry")
    if not dry then return end
    for c = 1, 2 do
        check(dry[c] > -30 and dry[c] < -10, "sine input reaches the track on channel " .. c)
    end

    local proc = ARDOUR.LuaAPI.new_plugin(Session, "Nubrel", ARDOUR.PluginType.VST3, "")
    if not check(not proc:isnil(), "Ardour creates Nubrel by name") then return end
    if not check(track:add_processor_by_index(proc, 0, nil, true) == 0, "Nubrel inserted on the track") then return end
    local plug = proc:to_insert():plugin(0)

    -- Ardour shows VST3 parameters normalised; these are linear or set at an end.
    local params = {
        t1 = { 3, "Thresh", -60, 0 }, r1 = { 4, "Ratio", 1, 20 },
        t2 = { 6, "Thresh", -60, 0 }, r2 = { 7, "Ratio", 1, 20 },
        t3 = { 9, "Thresh", -60, 0 }, r3 = { 10, "Ratio", 1, 20 },
        t4 = { 12, "Thresh", -60, 0 }, r4 = { 13, "Ratio", 1, 20 },
        fa_r = { 18, "Range", -18, 18 }, fb_r = { 22, "Range", -18, 18 },
        out = { 27, "Output", -18, 18 },
    }
    check(plug:parameter_count() >= 28, "Nubrel shows its 28 parameters (" .. plug:parameter_count() .. ")")
    for id, p in pairs(params) do
        check(plug:parameter_label(p[1]) == p[2],
            "parameter " .. p[1] .. " (" .. id .. ") is '" .. p[2] .. "': '" .. plug:parameter_label(p[1]) .. "'")
    end
    local function set(values)
        for id, v in pairs(values) do
            local p = params[id]
            check(ARDOUR.LuaAPI.set_processor_param(proc, p[1], (v - p[3]) / (p[4] - p[3])), "set " .. id)
        end
    end

    local defaults = export("defaults")
    if defaults then
        for c = 1, 2 do
            check(defaults[c] > dry[c] - 20 and defaults[c] < dry[c] + 1, "defaults pass the sine, channel " .. c)
        end
    end

    -- Thresholds at the top and floating bands idle: only the output gain acts.
    set({ t1 = 0, t2 = 0, t3 = 0, t4 = 0, fa_r = 0, fb_r = 0, out = -12 })
    local clean = export("clean")
    if clean then
        for c = 1, 2 do
            check(near(clean[c], dry[c] - 12, 0.5), string.format("output -12 dB lowers channel %d by 12 dB (%.2f)", c,
                clean[c] - dry[c]))
        end
    end

    -- Thresholds at the bottom, ratios at the top: the bands compress hard.
    set({ t1 = -60, t2 = -60, t3 = -60, t4 = -60, r1 = 20, r2 = 20, r3 = 20, r4 = 20, out = 0 })
    local squashed = export("squashed")
    if squashed then
        for c = 1, 2 do
            check(squashed[c] < dry[c] - 12, string.format("low thresholds compress channel %d (%.2f dB)", c,
                squashed[c] - dry[c]))
        end
    end

    -- Ardour keeps the plug-in's state in the session; a reload must sound the same.
    check(Session:save_state("", false, false, false, false, false) == 0, "session saved")
    close_session()
    if not check(load_session(sessionDir, sessionName) ~= nil, "session reloaded") then return end
    local route = Session:route_by_name(trackName)
    if not check(not route:isnil() and not route:nth_plugin(0):isnil(), "reloaded track keeps Nubrel") then return end
    check(route:nth_plugin(0):to_insert():plugin(0):name() == "Nubrel", "reloaded plug-in is Nubrel")
    local reloaded = export("reloaded")
    if reloaded and squashed then
        for c = 1, 2 do
            check(near(reloaded[c], squashed[c], 0.5),
                string.format("reloaded session sounds as saved on channel %d (%.2f dB)", c, reloaded[c] - squashed[c]))
        end
    end
    close_session()
end

local ok, err = pcall(run)
check(ok, "session script ran" .. (ok and "" or (": " .. tostring(err))))
finish()
