-- Builds a headless Ardour session for one plug-in: a stereo track plays a
-- region of the known input (see plugin-cases.lua), the plug-in is inserted
-- by name, its parameters are set through Ardour and one snapshot is saved
-- per setting. Each snapshot is then exported by a fresh Ardour process, so
-- the plug-in's state comes back from the saved session every time.
-- Headless Ardour has no import, so the input is written as two mono WAV
-- files into the session's audio folder and its sources, region and session
-- range are added to the saved session, which Ardour then loads again.
-- Runs twice, in two processes: "empty" creates the session with its track,
-- "plugin" adds the input and the plug-in and saves the snapshots.
-- Prints "ok:"/"FAIL:" lines and a RESULT line.
--   ardour7-lua plugin-session.lua <cases file> <class> <session folder> empty|plugin

local usage = "usage: plugin-session.lua <cases file> <class> <session folder> empty|plugin"
local casesFile = assert(arg and arg[1], usage)
local class = assert(arg[2], usage)
local sessionDir = assert(arg[3], usage):gsub("/+$", "")
local step = arg[4]
assert(step == "empty" or step == "plugin", usage)
local sessionName = class:lower()
local trackName = "Input"
local superclockRate = 282240000 -- Ardour's time unit, per second

local failures = 0
local function check(ok, what)
    print((ok and "ok: " or "FAIL: ") .. what)
    if not ok then failures = failures + 1 end
    return ok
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

local function writeMonoFloatWav(path, input, c, frames)
    local samples = {}
    for i = 0, frames - 1 do samples[#samples + 1] = string.pack("<f", input.sample(c, i)) end
    local data = table.concat(samples)
    local f = io.open(path, "wb")
    if not f then return false end
    f:write("RIFF", string.pack("<I4", 36 + #data), "WAVE",
        "fmt ", string.pack("<I4I2I2I4I4I2I2", 16, 3, 1, input.rate, input.rate * 4, 4, 32),
        "data", string.pack("<I4", #data), data)
    return f:close()
end

-- Puts the input's two sources, a region of both on the track's playlist and
-- the session range into the saved session file.
local function addInput(input)
    local frames = input.seconds * input.rate
    local audioFolder = sessionDir .. "/interchange/" .. sessionDir:match("[^/]+$") .. "/audiofiles/"
    local names = { "input-L.wav", "input-R.wav" }
    for c, file in ipairs(names) do
        if not check(writeMonoFloatWav(audioFolder .. file, input, c, frames), "input written to " .. audioFolder .. file)
        then return false end
    end

    local path = sessionDir .. "/" .. sessionName .. ".ardour"
    local f = io.open(path, "rb")
    if not check(f ~= nil, "session file " .. path .. " readable") then return false end
    local xml = f:read("a")
    f:close()
    local counter = tonumber(xml:match('<Session [^>]-id%-counter="(%d+)"'))
    if not check(counter ~= nil, "session file has an id counter") then return false end
    local left, right, whole, played, range = counter + 1, counter + 2, counter + 3, counter + 4, counter + 5
    local length = "a" .. frames * (superclockRate // input.rate)

    local source = '    <Source name="%s" type="audio" flags="" id="%d" natural-position="a0" channel="0" origin="" gain="1"/>\n'
    local region = '<Region name="input" muted="0" opaque="1" locked="0" whole-file="%d" start="a0" length="'
        .. length .. '@a0" sync-position="a0" ancestral-start="a0" ancestral-length="a0@a0" stretch="1" shift="1"'
        .. ' layering-index="0" envelope-active="0" fade-in-active="0" fade-out-active="0" scale-amplitude="1"'
        .. ' id="%d" type="audio" source-0="' .. left .. '" source-1="' .. right .. '" master-source-0="' .. left
        .. '" master-source-1="' .. right .. '" channels="2"/>'
    local edits = {
        { '(<Session [^>]-id%-counter=")%d+', "%1" .. (range + 1) },
        { "<Sources/>", "<Sources>\n" .. source:format(names[1], left) .. source:format(names[2], right) .. "  </Sources>" },
        { "<Regions/>", "<Regions>\n    " .. region:format(1, whole) .. "\n  </Regions>" },
        { "<Locations/>", '<Locations>\n    <Location id="' .. range .. '" name="session" start="a0" end="' .. length
            .. '" flags="IsSessionRange" locked="0" timestamp="0" cue="0"/>\n  </Locations>' },
        { '(<Playlist [^>]- name="' .. trackName .. '" [^>]-)/>', "%1>\n      " .. region:format(0, played) .. "\n    </Playlist>" },
    }
    for _, edit in ipairs(edits) do
        local n
        xml, n = xml:gsub(edit[1], edit[2], 1)
        if not check(n == 1, "session file has " .. edit[1]) then return false end
    end
    f = io.open(path, "wb")
    return check(f ~= nil and f:write(xml) and f:close(), "input added to " .. path)
end

local function waitUntil(condition, timeoutSeconds)
    for _ = 1, timeoutSeconds * 20 do
        if condition() then return true end
        ARDOUR.LuaAPI.usleep(50000)
    end
    return condition()
end

local function outputConnected(track)
    return track:output():audio(0):connected_to("Master/audio_in 1") and track:output():audio(1):connected_to("Master/audio_in 2")
end

local function startEngine(rate)
    local backend = AudioEngine:set_backend("None (Dummy)", "", "")
    if not check(backend and not backend:isnil(), "dummy backend") then return false end
    backend:set_device_name("Silence")
    backend:set_sample_rate(rate)
    backend:set_buffer_size(512)
    return check(AudioEngine:start(false) == 0, "engine started")
end

-- First process: an empty session with the stereo track.
local function createEmpty(input)
    if not startEngine(input.rate) then return end
    if not check(create_session(sessionDir, sessionName, input.rate) ~= nil, "session created") then return end
    local tracks = Session:new_audio_track(2, 2, nil, 1, trackName, ARDOUR.PresentationInfo.max_order,
        ARDOUR.TrackMode.Normal, true)
    if not check(tracks:size() == 1, "stereo track") then return end
    -- Ardour connects a new track on a thread of its own.
    local track = tracks:front()
    if not check(waitUntil(function() return outputConnected(track) and track:input():audio(0):connected()
        and track:input():audio(1):connected() end, 10), "track connected") then return end
    check(Session:save_state("", false, false, false, false, false) == 0, "empty session saved")
end

-- Second process (a session loaded again in the process that closed it hangs
-- at its close): the input goes in, then the plug-in and its snapshots.
local function addPlugin(case, input)
    if not addInput(input) or not startEngine(input.rate) then return end
    if not check(load_session(sessionDir, sessionName) ~= nil, "session with the input loaded") then return end
    local route = Session:route_by_name(trackName)
    if not check(not route:isnil() and not route:to_track():isnil(), "track '" .. trackName .. "' loaded") then return end
    local track = route:to_track()
    if not check(outputConnected(track), "track plays into the master bus") then return end
    local regions = track:playlist():region_list()
    if not check(regions:size() == 1, "one region on the track (" .. regions:size() .. ")") then return end
    for region in regions:iter() do
        check(region:position():samples() == 0 and region:length():samples() == input.seconds * input.rate
            and region:to_audioregion():n_channels() == 2,
            string.format("the region holds both channels of the input from the start (%d channels, %d samples at %d)",
                region:to_audioregion():n_channels(), region:length():samples(), region:position():samples()))
    end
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
    local all = dofile(casesFile)
    local case = all.plugins[class]
    if not check(case ~= nil, class .. " has a case in " .. casesFile) then return end
    if step == "empty" then createEmpty(all.input) else addPlugin(case, all.input) end
end)
check(ok, "session script ran" .. (ok and "" or (": " .. tostring(err))))
ARDOUR.LuaAPI.usleep(200000)
close_session()
AudioEngine:stop(false)
print(failures == 0 and "RESULT: PASS" or ("RESULT: FAIL (" .. failures .. ")"))
