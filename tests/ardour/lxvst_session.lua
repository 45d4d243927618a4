-- lxvst_session.lua: the VST 2.4 module (Linux VST) in a real, headless Ardour 7 session,
-- beside the VST3 of the same plug-in. Run by lxvst_check.sh, once per phase, each phase in
-- a fresh ardour7-lua process (as if the DAW were restarted between them):
--   ardour7-lua lxvst_session.lua <create|render|reopen> <work-dir> <vst2-id> <vst3-id>
--   create  new 48 kHz session (Dummy backend), track "VST2" with the Linux VST and track
--           "VST3" with the VST3; lists the VST2's parameters and programs; sets the same
--           values on both; saves
--   render  puts a test signal on both tracks, reopens, checks the values, bounces both
--           tracks and compares the VST2's output with the VST3's, sample by sample; then
--           bypasses the VST2 insert in Ardour and checks that the signal passes unchanged
--   reopen  reopens once more and checks the values set in 'create'
-- Every failure prints "LXVST FAIL: <why>" and exits 1; success ends with "LXVST PASS".

local PHASE, WORK, VST2_ID, VST3_ID = arg[1], arg[2], arg[3], arg[4]
local RATE = 48000
local SECONDS = 1
local SUPERCLOCK = 282240000 -- Ardour 7 superclock ticks per second
local NAME = "lxvst"
local DIR = WORK .. "/" .. NAME
local BACKEND = "None (Dummy)"

-- What is set in 'create' and checked after each reopen (normalised values). The analog
-- stages stay off: their noise comes from the C library's generator, shared by both
-- plug-ins in one process, so their outputs could not be compared sample by sample.
local SETTINGS = {
  { "Input gain", 0.7 }, { "Output level", 0.4 }, { "Hi boost", 0.6 }, { "Low boost", 0.45 },
  { "Analog", 0 }, { "Lowpass frequency", 0.8 }, { "Low filter on", 1 },
}
local EXPECTED_PROGRAMS = 11
local EXPECTED_PARAMETERS = 17

local function out(...)
  local t = {}
  for i = 1, select("#", ...) do t[#t + 1] = tostring(select(i, ...)) end
  io.stdout:write(table.concat(t, " "), "\n")
  io.stdout:flush()
end

local FAIL = {}
local function fail(msg) error(setmetatable({ msg = msg }, FAIL), 0) end
local session_open = false

local function read_file(path)
  local f = io.open(path, "rb")
  if not f then return nil end
  local s = f:read("a")
  f:close()
  return s
end

local function write_file(path, s)
  local f = io.open(path, "wb")
  if not f then fail("cannot write " .. path) end
  f:write(s)
  f:close()
end

-- mono 32-bit float WAV files ------------------------------------------------------

local function write_wav(path, samples)
  local parts = {}
  for i = 1, #samples do parts[i] = string.pack("<f", samples[i]) end
  local body = table.concat(parts)
  write_file(path, "RIFF" .. string.pack("<I4", 36 + #body) .. "WAVE"
    .. "fmt " .. string.pack("<I4I2I2I4I4I2I2", 16, 3, 1, RATE, RATE * 4, 4, 32)
    .. "data" .. string.pack("<I4", #body) .. body)
end

-- the samples of a mono 32-bit float RIFF file (WAV or broadcast WAV)
local function read_wav(path)
  local s = read_file(path)
  if not s or s:sub(1, 4) ~= "RIFF" or s:sub(9, 12) ~= "WAVE" then fail("not a RIFF WAVE file: " .. path) end
  local pos, format, bits, channels = 13, nil, nil, nil
  while pos + 8 <= #s do
    local id, size = s:sub(pos, pos + 3), string.unpack("<I4", s, pos + 4)
    if id == "fmt " then
      format, channels = string.unpack("<I2I2", s, pos + 8)
      bits = string.unpack("<I2", s, pos + 22)
    elseif id == "data" then
      if format ~= 3 or bits ~= 32 or channels ~= 1 then
        fail(string.format("%s: format %s, %s bits, %s channels; expected mono float", path, tostring(format),
          tostring(bits), tostring(channels)))
      end
      local samples = {}
      for i = 0, size // 4 - 1 do samples[i + 1] = string.unpack("<f", s, pos + 8 + 4 * i) end
      return samples
    end
    pos = pos + 8 + size + (size % 2)
  end
  fail("no data chunk in " .. path)
end

-- the test signal: 1 kHz left, 440 Hz plus a little 7 kHz right
local function test_signal(channel)
  local samples = {}
  for i = 0, SECONDS * RATE - 1 do
    local t = i / RATE
    if channel == 1 then
      samples[i + 1] = 0.25 * math.sin(2 * math.pi * 1000 * t)
    else
      samples[i + 1] = 0.25 * math.sin(2 * math.pi * 440 * t) + 0.05 * math.sin(2 * math.pi * 7000 * t)
    end
  end
  return samples
end

-- sessions -------------------------------------------------------------------------

local function start_engine()
  if AudioEngine:current_backend_name() == BACKEND then return end
  local backend = AudioEngine:set_backend(BACKEND, "", "")
  if not backend or backend:isnil() then fail("cannot select the backend '" .. BACKEND .. "'") end
end

local function open()
  start_engine()
  if not load_session(DIR, NAME) then fail("cannot open the session") end
  session_open = true
end

local function save_and_close()
  collectgarbage("collect"); collectgarbage("collect")
  if Session:save_state("", false, false, false, false, false) ~= 0 then fail("save_state failed") end
  close_session()
  session_open = false
  collectgarbage("collect")
end

local function insert_on(track_name)
  local route = Session:route_by_name(track_name)
  if route:isnil() then fail("no track " .. track_name) end
  local proc = route:nth_plugin(0)
  if proc:isnil() then fail("no plug-in on track " .. track_name) end
  return route, proc:to_insert()
end

-- the insert's automatable controls by name
local function controls(pi)
  local au = pi:to_automatable()
  local list = {}
  for prm in au:all_automatable_params():iter() do
    local ac = au:automation_control(prm, false)
    if not ac:isnil() and prm:type() == ARDOUR.AutomationType.PluginAutomation then
      list[#list + 1] = { name = ac:name(), ac = ac, id = prm:id() }
    end
  end
  return list
end

local function control(pi, name)
  for _, c in ipairs(controls(pi)) do
    if c.name == name then return c.ac end
  end
  fail("no parameter named '" .. name .. "'")
end

local function check_settings(label, track_name)
  local _, pi = insert_on(track_name)
  for _, s in ipairs(SETTINGS) do
    local v = control(pi, s[1]):get_value()
    if math.abs(v - s[2]) > 1e-4 then
      fail(string.format('%s: "%s" on %s reads %.6g, was set to %.6g', label, s[1], track_name, v, s[2]))
    end
  end
  out(string.format("%s: the %d values set on %s are all as set", label, #SETTINGS, track_name))
end

-- phases ---------------------------------------------------------------------------

local PHASES = {}

function PHASES.create()
  start_engine()
  if not create_session(DIR, NAME, RATE) then fail("create_session failed") end
  session_open = true
  local ids = {}
  for _, t in ipairs({ { "VST2", VST2_ID, ARDOUR.PluginType.LXVST }, { "VST3", VST3_ID, ARDOUR.PluginType.VST3 } }) do
    local tl = Session:new_audio_track(2, 2, nil, 1, t[1], ARDOUR.PresentationInfo.max_order,
      ARDOUR.TrackMode.Normal, true, false)
    if tl:empty() then fail("cannot add track " .. t[1]) end
    local track = tl:front()
    local proc = ARDOUR.LuaAPI.new_plugin(Session, t[2], t[3], "")
    if proc:isnil() then fail("Ardour cannot find or instantiate the " .. t[1] .. " plug-in '" .. t[2] .. "'") end
    if track:add_processor_by_index(proc, 0, nil, true) ~= 0 then fail("cannot insert the " .. t[1] .. " plug-in") end
    ids[t[1]] = track:playlist():to_stateful():id():to_s()
  end

  local _, pi = insert_on("VST2")
  local plug = pi:plugin(0)
  local info = plug:get_info()
  out("vst2.type: " .. tostring(info.type == ARDOUR.PluginType.LXVST and "LXVST" or info.type))
  out("vst2.id: " .. plug:unique_id())
  out("vst2.name: " .. plug:name())
  out("vst2.maker: " .. plug:maker())
  out("vst2.category: " .. tostring(info.category))
  out(string.format("vst2.io: %d in, %d out; insert runs %d -> %d", info.n_inputs:n_audio(), info.n_outputs:n_audio(),
    pi:input_streams():n_audio(), pi:output_streams():n_audio()))
  out("vst2.latency: " .. tostring(pi:signal_latency()))
  if plug:name() ~= "9V-210" or plug:maker() ~= "Tessaro" then fail("the VST2 presents itself wrongly") end
  if info.n_inputs:n_audio() ~= 2 or info.n_outputs:n_audio() ~= 2 then fail("the VST2 is not 2 in, 2 out") end

  -- the plug-in's own parameters; Ardour adds a "Plugin Enable" control of its own (a
  -- high id) for a plug-in that accepts the host's bypass request
  local list, own = controls(pi), 0
  out("vst2.parameters: " .. #list .. " controls")
  for _, c in ipairs(list) do
    out(string.format('  [%d] "%s" = %.6g', c.id, c.name, c.ac:get_value()))
    if c.id < EXPECTED_PARAMETERS then own = own + 1 end
  end
  if own ~= EXPECTED_PARAMETERS then fail("the VST2 shows " .. own .. " parameters of its own") end

  local presets = info:get_presets(false)
  out("vst2.programs: " .. presets:size())
  for ps in presets:iter() do out(string.format('  "%s" %s', ps.label, ps.uri)) end
  if presets:size() ~= EXPECTED_PROGRAMS then fail("Ardour lists " .. presets:size() .. " programs") end

  for _, track_name in ipairs({ "VST2", "VST3" }) do
    local _, p = insert_on(track_name)
    for _, s in ipairs(SETTINGS) do control(p, s[1]):set_value(s[2], PBD.GroupControlDisposition.NoGroup) end
  end
  -- the plug-ins take parameter changes in their process calls
  ARDOUR.LuaAPI.wait_for_process_callback(8, 3000)
  check_settings("set", "VST2")
  list, presets, info, plug, pi = nil, nil, nil, nil, nil
  save_and_close()
  write_file(WORK .. "/playlists.txt", ids.VST2 .. "\n" .. ids.VST3 .. "\n")
end

-- put the test signal on both tracks while the session is closed: what an import with
-- "copy files to session" leaves in the session (mono files, a whole-file region, a region
-- on each track's playlist, the session range); Ardour 7's Lua has no headless import
local function add_signal_to_session(playlists)
  local path = DIR .. "/" .. NAME .. ".ardour"
  local x = read_file(path) or fail("cannot read " .. path)
  local next_id = tonumber(x:match('<Session[^>]-%sid%-counter="(%d+)"')) or fail("no id-counter")
  next_id = next_id + 100
  local function new_id() next_id = next_id + 1; return tostring(next_id) end
  local length = "a" .. tostring(SECONDS * RATE * (SUPERCLOCK // RATE))

  local sources, source_ids = {}, {}
  for channel = 1, 2 do
    local file = string.format("lxvst-input-%d.wav", channel)
    write_wav(DIR .. "/interchange/" .. NAME .. "/audiofiles/" .. file, test_signal(channel))
    source_ids[channel] = new_id()
    sources[#sources + 1] = string.format('<Source name="%s" type="audio" flags="" id="%s" natural-position="a0" '
      .. 'captured-for="" channel="0" origin="" gain="1"/>', file, source_ids[channel])
  end
  local function region(name, whole)
    return string.format('<Region name="%s" muted="0" opaque="1" locked="0" video-locked="0" automatic="%d" '
      .. 'whole-file="%d" import="%d" external="0" sync-marked="0" left-of-split="0" right-of-split="0" hidden="0" '
      .. 'position-locked="0" valid-transients="0" start="a0" length="%s@a0" sync-position="a0" ancestral-start="a0" '
      .. 'ancestral-length="a0@a0" stretch="1" shift="1" layering-index="0" tags="" contents="0" envelope-active="0" '
      .. 'default-fade-in="0" default-fade-out="0" fade-in-active="0" fade-out-active="0" scale-amplitude="1" '
      .. 'id="%s" type="audio" first-edit="nothing" source-0="%s" source-1="%s" master-source-0="%s" '
      .. 'master-source-1="%s" channels="2"/>', name, whole and 1 or 0, whole and 1 or 0, whole and 1 or 0, length,
      new_id(), source_ids[1], source_ids[2], source_ids[1], source_ids[2])
  end
  local function add_children(tag, children)
    local s, e = x:find("<" .. tag .. "/>", 1, true)
    if s then
      x = x:sub(1, s - 1) .. "<" .. tag .. ">\n" .. children .. "\n</" .. tag .. ">" .. x:sub(e + 1)
      return
    end
    s = x:find("</" .. tag .. ">", 1, true) or fail("no <" .. tag .. "> in the session file")
    x = x:sub(1, s - 1) .. children .. "\n" .. x:sub(s)
  end

  add_children("Sources", table.concat(sources, "\n"))
  add_children("Regions", region("lxvst-input", true))
  for n, id in ipairs(playlists) do
    local s = x:find('<Playlist id="' .. id .. '"', 1, true) or fail("no playlist " .. id)
    local e = x:find(">", s, true)
    local r = region("lxvst-input." .. n, false)
    if x:sub(e - 1, e) == "/>" then
      x = x:sub(1, e - 2) .. ">\n" .. r .. "\n</Playlist>" .. x:sub(e + 1)
    else
      x = x:sub(1, e) .. "\n" .. r .. x:sub(e + 1)
    end
  end
  local range = x:match('<Location [^>]-flags="IsSessionRange"[^>]*/>')
  if range then
    local s, e = x:find(range, 1, true)
    x = x:sub(1, s - 1) .. range:gsub(' start="[^"]*"', ' start="a0"'):gsub(' end="[^"]*"', ' end="' .. length .. '"')
      .. x:sub(e + 1)
  else
    add_children("Locations", string.format('<Location id="%s" name="session" start="a0" end="%s" '
      .. 'flags="IsSessionRange" locked="0" timestamp="%d" cue="0"/>', new_id(), length, os.time()))
  end
  x = x:gsub('(<Session[^>]-%sid%-counter=")(%d+)(")', "%1" .. tostring(next_id + 1) .. "%3", 1)
  write_file(path, x)
end

-- the track bounced through its plug-in and fader: one list of samples per channel
local function bounce(track_name)
  local route = Session:route_by_name(track_name)
  local track = route:to_track()
  if track:playlist():n_regions() ~= 1 then fail("the signal is not on track " .. track_name) end
  local itt = ARDOUR.InterThreadInfo()
  local region = track:bounce_range(0, SECONDS * RATE, itt, track:main_outs(), false, "lxvst-" .. track_name)
  if region:isnil() then fail("bouncing " .. track_name .. " failed") end
  local audio = region:to_audioregion()
  local channels = {}
  for c = 0, audio:n_channels() - 1 do channels[c + 1] = read_wav(audio:source(c):to_filesource():path()) end
  return channels
end

function PHASES.render()
  local playlists = {}
  for id in (read_file(WORK .. "/playlists.txt") or fail("run 'create' first")):gmatch("%S+") do
    playlists[#playlists + 1] = id
  end
  add_signal_to_session(playlists)
  open()
  check_settings("reopen #1", "VST2")
  local a, b = bounce("VST2"), bounce("VST3")
  -- the input as the session holds it (single precision)
  local input = {}
  for c = 1, 2 do
    input[c] = read_wav(string.format("%s/interchange/%s/audiofiles/lxvst-input-%d.wav", DIR, NAME, c))
  end
  local n, differing, worst, change = 0, 0, 0, 0
  for c = 1, 2 do
    if #a[c] ~= SECONDS * RATE or #b[c] ~= SECONDS * RATE then fail("a bounce has the wrong length") end
    for i = 1, #a[c] do
      n = n + 1
      local d = math.abs(a[c][i] - b[c][i])
      if d > 0 then differing = differing + 1 end
      worst = math.max(worst, d)
      change = math.max(change, math.abs(a[c][i] - input[c][i]))
    end
  end
  out(string.format("bounce: %d samples per track; VST2 vs VST3: %d differ, largest difference %.3g; "
    .. "largest change from the input %.3g", n, differing, worst, change))
  if change < 1e-3 then fail("the VST2 did not process the signal") end
  if worst > 1e-6 then fail(string.format("the VST2's bounce differs from the VST3's by up to %.3g", worst)) end

  -- Ardour's own bypass of the insert: for a plug-in that accepts the host's bypass
  -- request it keeps the plug-in running and sends the request; the signal passes unchanged
  local _, pi = insert_on("VST2")
  local enable = nil
  for _, c in ipairs(controls(pi)) do
    if c.name == "Plugin Enable" then enable = c.ac end
  end
  if not enable then fail("Ardour shows no \"Plugin Enable\" control for the VST2") end
  enable:set_value(0, PBD.GroupControlDisposition.NoGroup)
  ARDOUR.LuaAPI.wait_for_process_callback(8, 3000)
  local bypassed = bounce("VST2")
  local moved = 0
  for c = 1, 2 do
    for i = 1, #bypassed[c] do moved = math.max(moved, math.abs(bypassed[c][i] - input[c][i])) end
  end
  out(string.format("bypass: the insert disabled in Ardour; largest change from the input %.3g", moved))
  if moved > 0 then fail("the bypassed VST2 changes the signal") end
  enable:set_value(1, PBD.GroupControlDisposition.NoGroup)
  ARDOUR.LuaAPI.wait_for_process_callback(8, 3000)
  enable, pi, bypassed = nil, nil, nil
  a, b = nil, nil
  save_and_close()
end

function PHASES.reopen()
  open()
  check_settings("reopen #2", "VST2")
  collectgarbage("collect"); collectgarbage("collect")
  close_session()
  session_open = false
  out("LXVST PASS")
end

if not PHASES[PHASE] or not WORK or not VST2_ID or not VST3_ID then
  out("usage: ardour7-lua lxvst_session.lua <create|render|reopen> <work-dir> <vst2-id> <vst3-id>")
  os.exit(2)
end
local ok, err = xpcall(PHASES[PHASE], function(e)
  if getmetatable(e) == FAIL then return e end
  return debug.traceback(tostring(e), 2)
end)
if not ok then
  out("LXVST FAIL: " .. (getmetatable(err) == FAIL and err.msg or ("script error: " .. tostring(err))))
  if session_open then
    collectgarbage("collect"); collectgarbage("collect")
    pcall(close_session)
  end
  os.exit(1)
end
os.exit(0)
