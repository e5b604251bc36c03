-- Builds a headless Ardour session for one plug-in: records the dummy
-- backend's sine input on a stereo track, inserts the plug-in by name, sets
-- its parameters through Ardour and saves one snapshot per setting (see
-- plugin-cases.lua). Each snapshot is then exported by a fresh Ardour
-- process, so the plug-in's state comes back from the saved session every time.
-- Prints "ok:"/"FAIL:" lines and a RESULT line.
--   ardour7-lua plugin-session.lua <cases file> <class> <session folder> <seconds>

local usage = "usage: plugin-session.lua <cases file> <class> <session folder> <seconds>"
local casesFile = assert(arg and arg[1], usage)
local class = assert(arg[2], usage)
local sessionDir = assert(arg[3], usage)
local seconds = tonumber(arg[4] or "3")
local rate = 48000
local sessionName = class:lower()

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

-- A range with a centre inside it is skewed so that the centre sits halfway.
local function normalised(p, v)
    local proportion = (v - p[3]) / (p[4] - p[3])
    local centre = p[5]
    if centre and centre > p[3] and centre < p[4] then
        return proportion ^ (math.log(0.5) / math.log((centre - p[3]) / (p[4] - p[3])))
    end
    return proportion
end

local function run(case)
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

    local proc = ARDOUR.LuaAPI.new_plugin(Session, class, ARDOUR.PluginType.VST3, "")
    if not check(not proc:isnil(), "Ardour creates " .. class .. " by name") then return end
    if not check(track:add_processor_by_index(proc, 0, nil, true) == 0, class .. " inserted on the track") then return end
    local plug = proc:to_insert():plugin(0)

    check(plug:parameter_count() >= case.count,
        class .. " shows its " .. case.count .. " parameters (" .. plug:parameter_count() .. ")")
    for id, p in pairs(case.params) do
        local label = plug:parameter_label(p[1])
        check(label == p[2], "parameter " .. p[1] .. " (" .. id .. ") is '" .. p[2] .. "': '" .. label .. "'")
    end
    for _, snapshot in ipairs(case.snapshots) do
        for id, v in pairs(snapshot[2]) do
            local p = case.params[id]
            if check(p ~= nil, "parameter '" .. id .. "' is in the table") then
                check(ARDOUR.LuaAPI.set_processor_param(proc, p[1], normalised(p, v)), "set " .. id .. " " .. v)
            end
        end
        save(snapshot[1])
    end
end

local ok, err = pcall(function()
    local case = dofile(casesFile)[class]
    if check(case ~= nil, class .. " has a case in " .. casesFile) then run(case) end
end)
check(ok, "session script ran" .. (ok and "" or (": " .. tostring(err))))
ARDOUR.LuaAPI.usleep(200000)
close_session()
AudioEngine:stop(false)
print(failures == 0 and "RESULT: PASS" or ("RESULT: FAIL (" .. failures .. ")"))
