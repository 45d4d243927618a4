-- Helpers for the project's Ardour scenarios (run by run-ardour.sh through ardour7-lua):
-- output and failures, files and sox measurements, the session with a track and the
-- plug-in under test (or more tracks, each with a plug-in), the controls, the import of a
-- WAV by writing the session file (Ardour 7.3's Lua has no import that works without its
-- GUI), the bounce, and state handed from one phase (one process) to the next.
local L = {}

L.WORK, L.TYPE, L.ID, L.INPUT = os.getenv("T9V_WORK"), os.getenv("T9V_TYPE"), os.getenv("T9V_ID"), os.getenv("T9V_INPUT")
L.RATE = 48000
L.SESSION_NAME = "t9v"
L.SESSION_DIR = L.WORK .. "/" .. L.SESSION_NAME
L.TRACK_NAME = "Track"
L.CHANNELS = tonumber(os.getenv("T9V_CHANNELS") or "") or 2 -- of the track under test
L.SUPERCLOCK = 282240000 -- Ardour 7.3's superclock ticks per second
local BACKEND = "None (Dummy)"
local FAIL = {}
local session_open = false

function L.out(...)
  local t = {}
  for i = 1, select("#", ...) do t[#t + 1] = tostring(select(i, ...)) end
  io.stdout:write(table.concat(t, " "), "\n")
  io.stdout:flush()
end

function L.fail(msg) error(setmetatable({ msg = msg }, FAIL), 0) end

function L.quote(s) return "'" .. tostring(s):gsub("'", "'\\''") .. "'" end

function L.capture(cmd)
  local p = io.popen(cmd .. " 2>&1")
  if not p then return "" end
  local s = p:read("a")
  p:close()
  return s
end

function L.read_file(path)
  local f = io.open(path, "rb")
  if not f then return nil end
  local s = f:read("a")
  f:close()
  return s
end

function L.write_file(path, s)
  local f = io.open(path, "wb")
  if not f then return false end
  f:write(s)
  f:close()
  return true
end

-- samples per channel, channels and overall RMS in dBFS, by sox
function L.audio_stats(path)
  local n = tonumber(L.capture("sox --i -s " .. L.quote(path)):match("%d+") or "")
  local c = tonumber(L.capture("sox --i -c " .. L.quote(path)):match("%d+") or "")
  local rms = L.capture("sox " .. L.quote(path) .. " -n stats"):match("RMS lev dB%s+(%S+)")
  return { samples = n, channels = c, rms = tonumber(rms) or (rms == "-inf" and -math.huge) or nil }
end

-- state between phases: key=value lines
function L.save_state(t)
  local lines = {}
  for k, v in pairs(t) do lines[#lines + 1] = k .. "=" .. tostring(v) end
  if not L.write_file(L.WORK .. "/phase-state.txt", table.concat(lines, "\n") .. "\n") then L.fail("cannot write the phase state") end
end

function L.load_state()
  local s = L.read_file(L.WORK .. "/phase-state.txt") or L.fail("no phase state: run the first phase first")
  local t = {}
  for k, v in s:gmatch("([%w_]+)=([^\n]*)") do t[k] = v end
  return t
end

local function start_engine()
  if AudioEngine:current_backend_name() == BACKEND then return end
  local backend = AudioEngine:set_backend(BACKEND, "", "")
  if not backend or backend:isnil() then L.fail("cannot select Ardour's backend '" .. BACKEND .. "'") end
end

local PLUGIN_TYPES = { vst3 = ARDOUR.PluginType.VST3, lv2 = ARDOUR.PluginType.LV2, lxvst = ARDOUR.PluginType.LXVST }

function L.create_session()
  start_engine()
  if not create_session(L.SESSION_DIR, L.SESSION_NAME, L.RATE) then L.fail("create_session failed") end
  session_open = true
end

-- A new track of the given channels with the plug-in (id, type) inserted first, with the
-- named preset loaded as Ardour creates it (empty: none); returns the playlist id of the
-- track (for the import).
function L.add_track_with_plugin(name, channels, id, type, preset)
  local tl = Session:new_audio_track(channels, channels, nil, 1, name, ARDOUR.PresentationInfo.max_order,
    ARDOUR.TrackMode.Normal, true, false)
  if tl:empty() then L.fail("cannot add track " .. name) end
  local track = tl:front()
  track:set_name(name)
  local proc = ARDOUR.LuaAPI.new_plugin(Session, id, PLUGIN_TYPES[type], preset or "")
  if proc:isnil() then L.fail("Ardour cannot find or load " .. type .. " plug-in '" .. id .. "'") end
  if track:add_processor_by_index(proc, 0, nil, true) ~= 0 then L.fail("cannot insert the " .. type .. " plug-in") end
  return track:playlist():to_stateful():id():to_s()
end

-- A new session with the track under test (T9V_CHANNELS, stereo by default) and the
-- plug-in under test; returns the track's playlist id.
function L.create_session_with_plugin(preset)
  L.create_session()
  return L.add_track_with_plugin(L.TRACK_NAME, L.CHANNELS, L.ID, L.TYPE, preset)
end

function L.open_session(what)
  start_engine()
  if not load_session(L.SESSION_DIR, L.SESSION_NAME) then L.fail("cannot open the session " .. what) end
  session_open = true
end

-- Lua keeps shared pointers to session objects alive: callers drop theirs first.
function L.save_and_close()
  collectgarbage("collect"); collectgarbage("collect")
  if Session:save_state("", false, false, false, false, false) ~= 0 then L.fail("save_state failed") end
  close_session()
  session_open = false
  collectgarbage("collect")
end

function L.close()
  collectgarbage("collect"); collectgarbage("collect")
  close_session()
  session_open = false
end

-- The route and plug-in insert of a track (by default the one under test).
function L.insert(track_name)
  track_name = track_name or L.TRACK_NAME
  local route = Session:route_by_name(track_name)
  if route:isnil() then L.fail("no track '" .. track_name .. "'") end
  local proc = route:nth_plugin(0)
  if proc:isnil() then L.fail("no plug-in on track '" .. track_name .. "'") end
  return route, proc:to_insert()
end

-- The insert's automatable controls: { name, ac, lower, upper, toggled, id, plugin } (id:
-- the parameter's number; plugin: one of the plug-in's own, not one of Ardour's).
function L.controls(pi)
  local au = pi:to_automatable()
  local list = {}
  for prm in au:all_automatable_params():iter() do
    local ac = au:automation_control(prm, false)
    if not ac:isnil() then
      local d = ac:desc()
      local name = ac:name()
      if name == "hidden" or name:match("^property%-") then name = d.label end
      list[#list + 1] = { name = name, ac = ac, lower = d.lower, upper = d.upper, toggled = d.toggled, id = prm:id(),
        plugin = prm:type() == ARDOUR.AutomationType.PluginAutomation }
    end
  end
  return list
end

function L.run_cycles(n)
  if not ARDOUR.LuaAPI.wait_for_process_callback(n, 3000) then L.out("note: the engine ran no cycle within 3 s") end
end

-- Writes what an import with "copy files to session" leaves behind into the closed
-- session: one mono float file per channel, its sources, a whole-file region, a region at
-- 0 on each given playlist (one id or a list) and the session range.
function L.inject_import(playlist_ids, input)
  if type(playlist_ids) ~= "table" then playlist_ids = { playlist_ids } end
  local st = L.audio_stats(input)
  if not st.samples or not st.channels then L.fail("cannot read " .. input) end
  local path = L.SESSION_DIR .. "/" .. L.SESSION_NAME .. ".ardour"
  local x = L.read_file(path) or L.fail("cannot read the session file")
  local counter = tonumber(x:match('<Session[^>]-%sid%-counter="(%d+)"') or "") or L.fail("session file has no id-counter")
  local nid = counter + 100
  local function newid() nid = nid + 1; return tostring(nid) end
  local len = "a" .. tostring(st.samples * (L.SUPERCLOCK // L.RATE))
  local audiodir = L.SESSION_DIR .. "/interchange/" .. L.SESSION_NAME .. "/audiofiles"
  local ids, sources = {}, {}
  for ch = 1, st.channels do
    local name = string.format("input-%d.wav", ch)
    local r = L.capture("sox " .. L.quote(input) .. " -e floating-point -b 32 " .. L.quote(audiodir .. "/" .. name)
      .. " remix " .. ch .. "; echo rc=$?")
    if not r:match("rc=0%s*$") then L.fail("sox cannot split the input: " .. r) end
    ids[ch] = newid()
    sources[#sources + 1] = string.format('    <Source name="%s" type="audio" flags="" id="%s" natural-position="a0" captured-for="" channel="0" origin="" gain="1"/>', name, ids[ch])
  end
  local function region(name, id, whole, indent)
    local w = whole and "1" or "0"
    local t = { string.format('%s<Region name="%s" muted="0" opaque="1" locked="0" video-locked="0" automatic="%s" whole-file="%s" import="%s" external="0" sync-marked="0" left-of-split="0" right-of-split="0" hidden="0" position-locked="0" valid-transients="0" start="a0" length="%s@a0" sync-position="a0" ancestral-start="a0" ancestral-length="a0@a0" stretch="1" shift="1" layering-index="0" tags="" contents="0" envelope-active="0" default-fade-in="0" default-fade-out="0" fade-in-active="0" fade-out-active="0" scale-amplitude="1" id="%s" type="audio" first-edit="nothing"', indent, name, w, w, w, len, id) }
    for ch = 1, st.channels do t[#t + 1] = string.format(' source-%d="%s"', ch - 1, ids[ch]) end
    for ch = 1, st.channels do t[#t + 1] = string.format(' master-source-%d="%s"', ch - 1, ids[ch]) end
    t[#t + 1] = string.format(' channels="%d"/>', st.channels)
    return table.concat(t)
  end
  local function add_children(doc, tag, children)
    local s, e = doc:find("<" .. tag .. "/>", 1, true)
    if s then return doc:sub(1, s - 1) .. "<" .. tag .. ">\n" .. children .. "\n  </" .. tag .. ">" .. doc:sub(e + 1) end
    s = doc:find("</" .. tag .. ">", 1, true) or L.fail("session file has no <" .. tag .. ">")
    while s > 1 and doc:sub(s - 1, s - 1) == " " do s = s - 1 end
    return doc:sub(1, s - 1) .. children .. "\n" .. doc:sub(s)
  end
  x = add_children(x, "Sources", table.concat(sources, "\n"))
  x = add_children(x, "Regions", region("input", newid(), true, "    "))
  for n, playlist_id in ipairs(playlist_ids) do
    local ps = x:find('<Playlist id="' .. playlist_id .. '"', 1, true) or L.fail("track playlist not in the session file")
    local pe = x:find(">", ps, true)
    local reg = region("input." .. n, newid(), false, "      ")
    if x:sub(pe - 1, pe) == "/>" then
      x = x:sub(1, pe - 2) .. ">\n" .. reg .. "\n    </Playlist>" .. x:sub(pe + 1)
    else
      x = x:sub(1, pe) .. "\n" .. reg .. x:sub(pe + 1)
    end
  end
  local loc = x:match('<Location [^>]-flags="IsSessionRange"[^>]*/>')
  if loc then
    local nloc = loc:gsub(' start="[^"]*"', ' start="a0"'):gsub(' end="[^"]*"', ' end="' .. len .. '"')
    local s, e = x:find(loc, 1, true)
    x = x:sub(1, s - 1) .. nloc .. x:sub(e + 1)
  else
    x = add_children(x, "Locations", string.format('    <Location id="%s" name="session" start="a0" end="%s" flags="IsSessionRange" locked="0" timestamp="%d" cue="0"/>', newid(), len, os.time()))
  end
  x = x:gsub('(<Session[^>]-%sid%-counter=")(%d+)(")', "%1" .. tostring(nid + 1) .. "%3", 1)
  if not L.write_file(path, x) then L.fail("cannot write the session file") end
  return st
end

-- Bounces the open session's track (the one under test unless named) through its
-- processors (plug-in, fader) to a WAV in the work folder; with just_the_plugin, through
-- the plug-in alone (no fader or panner: the plug-in's output as it is). Returns the
-- WAV's path and the bounced channel files.
function L.bounce(samples, track_name, just_the_plugin)
  track_name = track_name or L.TRACK_NAME
  local route = Session:route_by_name(track_name)
  local track = route:to_track()
  if track:playlist():n_regions() ~= 1 then L.fail("the imported region is not on track '" .. track_name .. "'") end
  local endpoint, include = track:main_outs(), false
  if just_the_plugin then endpoint, include = route:nth_plugin(0), true end
  if not track:bounceable(endpoint, include) then L.fail("Ardour cannot bounce track '" .. track_name .. "'") end
  local itt = ARDOUR.InterThreadInfo()
  local b = track:bounce_range(0, samples, itt, endpoint, include, "bounce-" .. track_name)
  if b:isnil() then L.fail("bounce_range failed") end
  local ab = b:to_audioregion()
  local files = {}
  for i = 0, ab:n_channels() - 1 do files[#files + 1] = ab:source(i):to_filesource():path() end
  local quoted = {}
  for i, f in ipairs(files) do quoted[i] = L.quote(f) end
  local out = track_name == L.TRACK_NAME and L.WORK .. "/bounce.wav" or L.WORK .. "/bounce-" .. track_name .. ".wav"
  local join = #files > 1 and "sox -V1 -M " or "sox -V1 "
  local r = L.capture(join .. table.concat(quoted, " ") .. " " .. L.quote(out) .. "; echo rc=$?")
  if not r:match("rc=0%s*$") then L.fail("sox cannot join the bounced channels: " .. r) end
  return out, files
end

-- The samples of a mono 32-bit float RIFF file (WAV or broadcast WAV), as Ardour writes
-- its sources.
function L.read_mono_float(path)
  local s = L.read_file(path)
  if not s or s:sub(1, 4) ~= "RIFF" or s:sub(9, 12) ~= "WAVE" then L.fail("not a RIFF WAVE file: " .. path) end
  local pos, format, bits, channels = 13, nil, nil, nil
  while pos + 8 <= #s do
    local id, size = s:sub(pos, pos + 3), string.unpack("<I4", s, pos + 4)
    if id == "fmt " then
      format, channels = string.unpack("<I2I2", s, pos + 8)
      bits = string.unpack("<I2", s, pos + 22)
    elseif id == "data" then
      if format ~= 3 or bits ~= 32 or channels ~= 1 then
        L.fail(string.format("%s: format %s, %s bits, %s channels; expected mono float", path, tostring(format),
          tostring(bits), tostring(channels)))
      end
      local samples = {}
      for i = 0, size // 4 - 1 do samples[i + 1] = string.unpack("<f", s, pos + 8 + 4 * i) end
      return samples
    end
    pos = pos + 8 + size + (size % 2)
  end
  L.fail("no data chunk in " .. path)
end

-- The two halves of a render around a restart: the created session, run a few cycles, saved
-- and closed with its track's playlist noted (callers drop their session objects first);
-- then, in the next process, the input imported onto that playlist, the session reopened
-- and the track bounced (see L.bounce). Returns the input's stats and the bounce's path.
function L.close_for_render(playlist)
  L.run_cycles(8)
  L.save_and_close()
  L.save_state({ playlist = playlist })
end

function L.import_and_bounce(just_the_plugin)
  local t = L.load_state()
  local input = L.inject_import(t.playlist, L.INPUT)
  L.open_session("after the import")
  return input, L.bounce(input.samples, nil, just_the_plugin)
end

-- Runs a phase function; a failure or a script error closes the session and exits 1.
function L.run(phases, phase)
  local f = phases[phase]
  if not f then L.out("ARDOUR-TEST FAIL: unknown phase '" .. tostring(phase) .. "'"); os.exit(2) end
  local ok, err = xpcall(f, function(e)
    if getmetatable(e) == FAIL then return e end
    return debug.traceback(tostring(e), 2)
  end)
  if not ok then
    L.out("ARDOUR-TEST FAIL: " .. (getmetatable(err) == FAIL and err.msg or ("script error: " .. tostring(err))))
    if session_open then pcall(L.close) end
    os.exit(1)
  end
  os.exit(0)
end

return L
