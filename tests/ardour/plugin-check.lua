-- Checks the exports of one plug-in's session against its expectations in
-- plugin-cases.lua. Prints "ok:"/"FAIL:" lines and a RESULT line.
--   ardour7-lua plugin-check.lua <cases file> <class> <export folder>

local usage = "usage: plugin-check.lua <cases file> <class> <export folder>"
local casesFile = assert(arg and arg[1], usage)
local class = assert(arg[2], usage)
local folder = assert(arg[3], usage)
local all = dofile(casesFile)
local input = all.input
local settle = input.settleSeconds * input.rate

local failures = 0
local function check(ok, what)
    print((ok and "ok: " or "FAIL: ") .. what)
    if not ok then failures = failures + 1 end
    return ok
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
            dataPos, dataLen = pos + 8, math.min(n, #d - pos - 7)
        end
        pos = pos + 8 + n + (n % 2)
    end
    if format ~= 3 or bits ~= 32 or not dataPos then return nil, "not 32-bit float" end
    local out = {}
    for c = 1, channels do out[c] = {} end
    local p = dataPos
    for i = 1, dataLen // (4 * channels) do
        for c = 1, channels do
            out[c][i] = string.unpack("<f", d, p)
            p = p + 4
        end
    end
    return out
end

-- Each export read once: its samples and the RMS level in dB of each channel
-- after the settling time; false when unreadable or out of bounds.
local exports = {}
local function export(name)
    if exports[name] ~= nil then return exports[name] end
    exports[name] = false
    local wav, err = readWav(folder .. "/" .. name .. ".wav")
    if not check(wav ~= nil, name .. ": export readable " .. (err or "")) then return false end
    if not check(#wav == 2 and #wav[1] > 2 * settle, name .. ": stereo, long enough") then return false end
    -- A processor never puts out a non-finite sample or one beyond +40 dBFS.
    for c, samples in ipairs(wav) do
        for i = 1, #samples do
            local x = samples[i]
            if x ~= x or math.abs(x) > 100 then
                check(false, string.format("%s: sample %d of channel %d is %g", name, i - 1, c, x))
                return false
            end
        end
    end
    check(true, name .. ": every sample finite and within +40 dBFS")
    local levels = {}
    for c, samples in ipairs(wav) do
        local sum = 0
        for i = settle + 1, #samples do sum = sum + samples[i] * samples[i] end
        levels[c] = 10 * math.log(math.max(sum / (#samples - settle), 1e-24), 10)
    end
    print(string.format("%s: L %.2f dB, R %.2f dB", name, levels[1], levels[2]))
    exports[name] = { samples = wav, levels = levels }
    return exports[name]
end

-- Largest sample difference between two exports, or nil when their lengths differ.
local function largestDifference(a, b, c)
    local x, y = a.samples[c], b.samples[c]
    if #x ~= #y then return nil end
    local largest = 0
    for i = 1, #x do largest = math.max(largest, math.abs(x[i] - y[i])) end
    return largest
end

local function judge(e)
    local subject, reference = export(e[1]), export(e[2])
    if not (subject and reference) then
        check(false, e.what .. ": exports missing")
        return
    end
    for c = 1, 2 do
        local where = " on channel " .. c
        if e.same then
            local d = largestDifference(subject, reference, c)
            check(d ~= nil and d <= 1e-6,
                e.what .. where .. (d and string.format(" (largest difference %.3g)", d) or " (lengths differ)"))
        else
            local change = subject.levels[c] - reference.levels[c]
            local ok = true
            if e.gain then ok = ok and math.abs(change - e.gain) <= e.within end
            if e.above then ok = ok and change > e.above end
            if e.below then ok = ok and change < e.below end
            check(ok, string.format("%s%s (%+.2f dB against %s)", e.what, where, change, e[2]))
            if e.exact then
                local x, y, g = subject.samples[c], reference.samples[c], 10 ^ (e.gain / 20)
                local largest = math.huge
                if #x == #y then
                    largest = 0
                    for i = settle + 1, #x do largest = math.max(largest, math.abs(x[i] - g * y[i])) end
                end
                check(largest <= 1e-6, string.format("%s%s: every sample is %s's times %+g dB (largest difference %.3g)",
                    e.what, where, e[2], e.gain, largest))
            end
        end
    end
end

local ok, err = pcall(function()
    local case = all.plugins[class]
    if not check(case ~= nil, class .. " has a case in " .. casesFile) then return end
    -- The session without the plug-in gives back exactly what its region holds.
    local dry = export("dry")
    if dry then
        local frames = input.seconds * input.rate
        for c = 1, 2 do
            local x = dry.samples[c]
            local worst, worstAt = 0, 0
            for i = 1, math.min(#x, frames) do
                local d = math.abs(x[i] - input.sample(c, i - 1))
                if d > worst then worst, worstAt = d, i - 1 end
            end
            check(#x == frames and worst <= 1e-6, string.format(
                "dry: channel %d is the input (%d samples of %d, largest difference %.3g at sample %d)",
                c, #x, frames, worst, worstAt))
        end
    end
    for _, snapshot in ipairs(case.snapshots) do export(snapshot[1]) end
    for _, e in ipairs(case.expect) do judge(e) end
end)
check(ok, "check script ran" .. (ok and "" or (": " .. tostring(err))))
print(failures == 0 and "RESULT: PASS" or ("RESULT: FAIL (" .. failures .. ")"))
