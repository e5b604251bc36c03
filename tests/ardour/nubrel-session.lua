-- Builds a headless Ardour session for the Nubrel check: records the dummy
-- backend's sine input on a stereo track, inserts Nubrel by name, sets its
-- parameters through Ardour and saves one snapshot per setting. Each snapshot
-- is then exported by a fresh Ardour process, so the plug-in's state comes
-- back from the saved session every time.
-- Prints "ok:"/"FAIL:" lines and a RESULT line.
--   ardour7-lua nubrel-session.lua <session folder> <seconds>

local sessionDir = assert(arg and arg[1], "usage: nubrel-session.lua <session folder> <seconds>")
local seconds = tonumber(arg[2] or "3")
local rate = 48000
local sessionName = "nubrel"

local failures = 0
local function check(ok, what)
    print((ok and "ok: " or "FAIL: ") .. what)
    if not ok then failures = failures + 1 end
    return ok
end

local function waitUntil(condition, timeoutSeconds)
    for _ = 1, timeoutSeconds * 20 do
        if condition() then return true end
        ARDOUR.LuaAPI.usleep(50000)
    end
    return condition()
end

local function save(snapshot)
    -- Let the process thread hand the latest values to the plug-in first.
    ARDOUR.LuaAPI.usleep(200000)
    check(Session:save_state(snapshot, false, false, false, false, false) == 0, "snapshot '" .. snapshot .. "' saved")
end

local function run()
    local backend = AudioEngine:set_backend("None (Dummy)", "", "")
    if not check(backend and not backend:isnil(), "dummy backend") then return end
    backend:set_device_name("Sine Wave")
    backend:set_sample_rate(rate)
    backend:set_buffer_size(512)
    if not check(AudioEngine:start(false) == 0, "engine started") then return end
    if not check(create_session(sessionDir, sessionName, rate) ~= nil, "session created") then return end

    local tracks = Session:new_audio_track(2, 2, nil, 1, "Sine", ARDOUR.PresentationInfo.max_order,
        ARDOUR.TrackMode.Normal, true)
    if not check(tracks:size() == 1, "stereo track") then return end
    local track = tracks:front()
    -- Ardour connects new tracks to the physical inputs on a thread of its own.
    check(waitUntil(function() return track:input():audio(0):connected() and track:input():audio(1):connected() end, 10),
        "track input on the sine")

    -- Record the sine, then play the take back through the plug-in.
    track:rec_enable_control():set_value(1, PBD.GroupControlDisposition.NoGroup)
    Session:maybe_enable_record(false)
    ARDOUR.LuaAPI.usleep(200000)
    Session:request_roll(ARDOUR.TransportRequestSource.TRS_UI)
    check(waitUntil(function() return Session:actively_recording() end, 5), "recording")
    ARDOUR.LuaAPI.usleep(math.floor((seconds + 0.3) * 1e6))
    Session:request_stop(false, false, ARDOUR.TransportRequestSource.TRS_UI)
    check(waitUntil(function() return not Session:transport_rolling() end, 5), "transport stopped")
    Session:disable_record(false, false)
    track:rec_enable_control():set_value(0, PBD.GroupControlDisposition.NoGroup)
    if not check(waitUntil(function() return track:playlist():region_list():size() == 1 end, 5), "one take recorded")
    then return end
    for region in track:playlist():region_list():iter() do
        check(region:length():samples() >= seconds * rate, "take holds " .. seconds .. " s")
    end
    Session:goto_start(false)
    save("dry")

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
        local label = plug:parameter_label(p[1])
        check(label == p[2], "parameter " .. p[1] .. " (" .. id .. ") is '" .. p[2] .. "': '" .. label .. "'")
    end
    local function set(values)
        for id, v in pairs(values) do
            local p = params[id]
            check(ARDOUR.LuaAPI.set_processor_param(proc, p[1], (v - p[3]) / (p[4] - p[3])), "set " .. id .. " " .. v)
        end
    end
    save("defaults")

    -- Thresholds at the top and floating bands idle: only the output gain acts.
    set({ t1 = 0, t2 = 0, t3 = 0, t4 = 0, fa_r = 0, fb_r = 0, out = -12 })
    save("clean")

    -- Thresholds at the bottom, ratios at the top: the bands compress hard.
    set({ t1 = -60, t2 = -60, t3 = -60, t4 = -60, r1 = 20, r2 = 20, r3 = 20, r4 = 20, out = 0 })
    save("squashed")
end

local ok, err = pcall(run)
check(ok, "session script ran" .. (ok and "" or (": " .. tostring(err))))
ARDOUR.LuaAPI.usleep(200000)
close_session()
AudioEngine:stop(false)
print(failures == 0 and "RESULT: PASS" or ("RESULT: FAIL (" .. failures .. ")"))
