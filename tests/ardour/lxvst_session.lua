-- The VST 2.4 module (Linux VST) in a real, headless Ardour 7 session, beside the VST3 of
-- the same plug-in (run-ardour.sh --type lxvst --with vst3 ..., from lxvst_check.sh); each
-- phase in a fresh ardour7-lua process, as if the DAW were restarted between them:
--   create  new session, track "VST2" with the Linux VST and track "VST3" with the VST3
--           (T9V_VST3_ID); lists the VST2's identity, parameters and programs; sets the
--           same values on both; saves
--   render  puts the input on both tracks, reopens, checks the values, bounces both tracks
--           and compares the VST2's output with the VST3's, sample by sample; then bypasses
--           the VST2 insert in Ardour and checks that the signal passes unchanged
--   reopen  reopens once more and checks the values set in 'create'
local L = dofile(os.getenv("T9V_ARDOUR_LIB"))
local VST3_ID = os.getenv("T9V_VST3_ID") or "9V-210"

-- What is set in 'create' and checked after each reopen (normalised values). The analog
-- stages stay off: their noise comes from the C library's generator, shared by both
-- plug-ins in one process, so their outputs could not be compared sample by sample.
local SETTINGS = {
  { "Input gain", 0.7 }, { "Output level", 0.4 }, { "Hi boost", 0.6 }, { "Low boost", 0.45 },
  { "Analog", 0 }, { "Lowpass frequency", 0.8 }, { "Low filter on", 1 },
}
local EXPECTED_PROGRAMS = 11
local EXPECTED_PARAMETERS = 17
-- The unique ID 'TQx4' as Ardour keeps it (a decimal number).
local UNIQUE_ID = tostring(0x54517834)

-- The plug-in's own parameters (Ardour adds controls of its own).
local function own_controls(pi)
  local list = {}
  for _, c in ipairs(L.controls(pi)) do
    if c.plugin then list[#list + 1] = c end
  end
  return list
end

local function control(pi, name)
  for _, c in ipairs(own_controls(pi)) do
    if c.name == name then return c.ac end
  end
  L.fail("no parameter named '" .. name .. "'")
end

local function check_settings(label, track_name)
  local _, pi = L.insert(track_name)
  for _, s in ipairs(SETTINGS) do
    local v = control(pi, s[1]):get_value()
    if math.abs(v - s[2]) > 1e-4 then
      L.fail(string.format('%s: "%s" on %s reads %.6g, was set to %.6g', label, s[1], track_name, v, s[2]))
    end
  end
  L.out(string.format("%s: the %d values set on %s are all as set", label, #SETTINGS, track_name))
end

-- A bounced track: one list of samples per channel.
local function bounce(track_name, samples)
  local _, files = L.bounce(samples, track_name)
  local channels = {}
  for c, f in ipairs(files) do channels[c] = L.read_mono_float(f) end
  return channels
end

local phases = {}

function phases.create()
  L.create_session()
  local playlists = {
    L.add_track_with_plugin("VST2", 2, L.ID, "lxvst"),
    L.add_track_with_plugin("VST3", 2, VST3_ID, "vst3"),
  }

  local _, pi = L.insert("VST2")
  local plug = pi:plugin(0)
  local info = plug:get_info()
  L.out("vst2.type: " .. tostring(info.type == ARDOUR.PluginType.LXVST and "LXVST" or info.type))
  L.out("vst2.id: " .. plug:unique_id())
  L.out("vst2.name: " .. plug:name())
  L.out("vst2.maker: " .. plug:maker())
  L.out("vst2.category: " .. tostring(info.category))
  L.out(string.format("vst2.io: %d in, %d out; insert runs %d -> %d", info.n_inputs:n_audio(),
    info.n_outputs:n_audio(), pi:input_streams():n_audio(), pi:output_streams():n_audio()))
  L.out("vst2.latency: " .. tostring(pi:signal_latency()))
  if plug:unique_id() ~= UNIQUE_ID then L.fail("the VST2's unique ID is " .. plug:unique_id()) end
  if plug:name() ~= "9V-210" or plug:maker() ~= "Tessaro" then L.fail("the VST2 presents itself wrongly") end
  if info.n_inputs:n_audio() ~= 2 or info.n_outputs:n_audio() ~= 2 then L.fail("the VST2 is not 2 in, 2 out") end

  -- the plug-in's own parameters; Ardour adds a "Plugin Enable" control of its own (a
  -- high id) for a plug-in that accepts the host's bypass request
  local list, own = own_controls(pi), 0
  L.out("vst2.parameters: " .. #list .. " controls")
  for _, c in ipairs(list) do
    L.out(string.format('  [%d] "%s" = %.6g', c.id, c.name, c.ac:get_value()))
    if c.id < EXPECTED_PARAMETERS then own = own + 1 end
  end
  if own ~= EXPECTED_PARAMETERS then L.fail("the VST2 shows " .. own .. " parameters of its own") end

  local presets = info:get_presets(false)
  L.out("vst2.programs: " .. presets:size())
  for ps in presets:iter() do L.out(string.format('  "%s" %s', ps.label, ps.uri)) end
  if presets:size() ~= EXPECTED_PROGRAMS then L.fail("Ardour lists " .. presets:size() .. " programs") end

  for _, track_name in ipairs({ "VST2", "VST3" }) do
    local _, p = L.insert(track_name)
    for _, s in ipairs(SETTINGS) do control(p, s[1]):set_value(s[2], PBD.GroupControlDisposition.NoGroup) end
  end
  -- the plug-ins take parameter changes in their process calls
  L.run_cycles(8)
  check_settings("set", "VST2")
  list, presets, info, plug, pi = nil, nil, nil, nil, nil
  L.save_and_close()
  L.save_state({ vst2 = playlists[1], vst3 = playlists[2] })
end

function phases.render()
  local t = L.load_state()
  local input = L.inject_import({ t.vst2, t.vst3 }, L.INPUT)
  L.open_session("to render")
  check_settings("reopen #1", "VST2")
  local a, b = bounce("VST2", input.samples), bounce("VST3", input.samples)
  -- the input as the session holds it (single precision)
  local held = {}
  for c = 1, 2 do
    held[c] = L.read_mono_float(string.format("%s/interchange/%s/audiofiles/input-%d.wav", L.SESSION_DIR,
      L.SESSION_NAME, c))
  end
  local n, differing, worst, change = 0, 0, 0, 0
  for c = 1, 2 do
    if #a[c] ~= input.samples or #b[c] ~= input.samples then L.fail("a bounce has the wrong length") end
    for i = 1, #a[c] do
      n = n + 1
      local d = math.abs(a[c][i] - b[c][i])
      if d > 0 then differing = differing + 1 end
      worst = math.max(worst, d)
      change = math.max(change, math.abs(a[c][i] - held[c][i]))
    end
  end
  L.out(string.format("bounce: %d samples per track; VST2 vs VST3: %d differ, largest difference %.3g; "
    .. "largest change from the input %.3g", n, differing, worst, change))
  if change < 1e-3 then L.fail("the VST2 did not process the signal") end
  if worst > 1e-6 then L.fail(string.format("the VST2's bounce differs from the VST3's by up to %.3g", worst)) end

  -- Ardour's own bypass of the insert: for a plug-in that accepts the host's bypass
  -- request it keeps the plug-in running and sends the request; the signal passes unchanged
  local _, pi = L.insert("VST2")
  local enable = nil
  for _, c in ipairs(own_controls(pi)) do
    if c.name == "Plugin Enable" then enable = c.ac end
  end
  if not enable then L.fail("Ardour shows no \"Plugin Enable\" control for the VST2") end
  enable:set_value(0, PBD.GroupControlDisposition.NoGroup)
  L.run_cycles(8)
  local bypassed = bounce("VST2", input.samples)
  local moved = 0
  for c = 1, 2 do
    for i = 1, #bypassed[c] do moved = math.max(moved, math.abs(bypassed[c][i] - held[c][i])) end
  end
  L.out(string.format("bypass: the insert disabled in Ardour; largest change from the input %.3g", moved))
  if moved > 0 then L.fail("the bypassed VST2 changes the signal") end
  enable:set_value(1, PBD.GroupControlDisposition.NoGroup)
  L.run_cycles(8)
  enable, pi, bypassed = nil, nil, nil
  a, b = nil, nil
  L.save_and_close()
end

function phases.reopen()
  L.open_session("to check it")
  check_settings("reopen #2", "VST2")
  L.close()
  L.out("ARDOUR-TEST PASS")
end

L.run(phases, arg[1])
