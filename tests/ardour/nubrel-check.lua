-- Checks the exports of the Nubrel session against the dry take.
-- Prints "ok:"/"FAIL:" lines and a RESULT line.
--   ardour7-lua nubrel-check.lua <export folder>

local folder = assert(arg and arg[1], "usage: nubrel-check.lua <export folder>")
local rate = 48000
local settleSeconds = 1 -- envelopes and crossovers settle before we measure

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

-- RMS level in dB of each channel after the settling time; nil on NaN.
local function levels(name)
    local wav, err = readWav(folder .. "/" .. name .. ".wav")
    if not check(wav ~= nil, name .. ": export readable " .. (err or "")) then return nil end
    if not check(#wav == 2 and #wav[1] > 2 * settleSeconds * rate, name .. ": stereo, long enough") then return nil end
    local result = {}
    for c, samples in ipairs(wav) do
        local sum, n = 0, 0
        for i = settleSeconds * rate + 1, #samples do
            sum = sum + samples[i] * samples[i]
            n = n + 1
        end
        if not check(sum == sum, name .. ": no NaN on channel " .. c) then return nil end
        result[c] = 10 * math.log(math.max(sum / n, 1e-24), 10)
    end
    print(string.format("%s: L %.2f dB, R %.2f dB", name, result[1], result[2]))
    return result
end

local dry = levels("dry")
if dry then
    for c = 1, 2 do
        check(dry[c] > -30 and dry[c] < -10, "the sine was recorded on channel " .. c)
    end
    local defaults = levels("defaults")
    local clean = levels("clean")
    local squashed = levels("squashed")
    for c = 1, 2 do
        check(defaults and defaults[c] > dry[c] - 20 and defaults[c] < dry[c] + 1,
            "Nubrel at its defaults passes the sine on channel " .. c)
        check(clean and math.abs(clean[c] - dry[c] + 12) <= 0.5,
            string.format("output -12 dB lowers channel %d by 12 dB (%.2f)", c, clean and clean[c] - dry[c] or 0 / 0))
        check(squashed and squashed[c] < dry[c] - 12,
            string.format("low thresholds compress channel %d (%.2f dB)", c, squashed and squashed[c] - dry[c] or 0 / 0))
    end
end
print(failures == 0 and "RESULT: PASS" or ("RESULT: FAIL (" .. failures .. ")"))
